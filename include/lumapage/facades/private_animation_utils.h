#pragma once
// Services for other modules of the host that work with this plug-in's animations: hooks for tests
// of presets, and the steps that keep animations and timing consistent when items are replaced,
// copied or removed and when a document's presets fall out of use.

#include <vector>

#include "lumapage/motion/i_animation_core.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"
#include "tessaryn/wide_string.h"

class IDataBase;

namespace lumapage {

inline constexpr InterfaceID kPrivateAnimationFacadeIID{0x205C2};
inline constexpr ImplementationID kPrivateAnimationFacadeImpl{0x20530};
inline constexpr InterfaceID kMotionTestUtilsIID{0x205C0};
inline constexpr ImplementationID kMotionTestUtilsImpl{0x20531};
inline constexpr InterfaceID kPrivateDynamicEventTimingUtilsIID{0x205C1};
inline constexpr ImplementationID kPrivateDynamicEventTimingUtilsImpl{0x20593};

namespace Facade {
// A page item's motion, frame by frame.
class IPrivateAnimationFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPrivateAnimationFacadeIID;

  // Properties by number: Motion_X, Motion_Y, Motion_Z, Scale_X, Scale_Y, Skew_X, Skew_Y,
  // Rotation_Z, Rotation_X, Rotation_Y, and Rotation_Z again.
  class MotionObject {
   public:
    virtual ~MotionObject() = default;
    virtual std::int32_t GetFrameCount() const = 0;
    virtual bool Is3D() const = 0;
    virtual bool HasTransformationPoint() const = 0;
    virtual bool GetTransformationPoint(double* x, double* y, double* z) const = 0;
    // The property's value at every frame; false for a number above 10.
    virtual bool GetValue(std::int32_t property, std::vector<double>& out) const = 0;
  };
  // Owned by the caller; null for an item without animation.
  virtual MotionObject* CreateMotionObject(const UIDRef& item) = 0;

 protected:
  ~IPrivateAnimationFacade() = default;
};
}  // namespace Facade

class IMotionTestUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kMotionTestUtilsIID;

  // No timing is added; a failure is told in `errorText`.
  virtual bool ApplyPresetToItems(const UIDList& items, const UIDRef& preset, KXString* errorText) = 0;
  virtual SharedBytes GetItemMotionDescription(const UIDRef& item, std::int64_t& length) = 0;
  virtual bool GetItemPresetMotionXml(const UIDRef& item, KXString* out) = 0;
  virtual void TouchItemTiming(const UIDRef& item) = 0;

 protected:
  ~IMotionTestUtils() = default;
};

class IPrivateDynamicEventTimingUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPrivateDynamicEventTimingUtilsIID;

  virtual void RemoveItemFromOwnerTiming(const UIDRef& owner, const UID& item, const ClassID& change) = 0;
  // The presets of a document that nothing uses any more.
  virtual void RemoveUnusedDocumentPresets(IDataBase* database) = 0;
  virtual void LinkOrUnmarkPathItem(const UIDRef& pathItem, const UIDRef& item) = 0;
  // The animation and timing of `from` go to the other item or items; a failed copy keeps them.
  virtual ErrorCode TransferAnimation(const UIDRef& from, const UIDRef& to) = 0;
  virtual ErrorCode MoveAnimationToItems(const UIDRef& from, const UIDList& to) = 0;

 protected:
  ~IPrivateDynamicEventTimingUtils() = default;
};

}  // namespace lumapage
