/*
 * Declares per-item access to animations, with the page item named in the call instead of taken
 * from the selection. Single settings have a getter and setter each, motion paths can be exchanged
 * with drawn path items, and tracks are edited key by key. Larger changes travel as an
 * IAnimationData with a mask through UpdateAnimation or AddAnimation. Simple getters return the
 * value itself and have no way to report failure, unlike the path and key reads, which return a
 * bool and fill a reference.
 */
#pragma once
// The one entry through which the rest of the plug-in reads and changes a page item's animation.
// Reads go to the item's attribute; every change runs an animation command.

#include <cstdint>

#include "lumapage/motion/animation_data.h"
#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

// A forward declaration is enough because the methods below take only pointers to it; code that
// builds or reads the data must include its definition.
class IAnimationData;

inline constexpr InterfaceID kAnimationFacadeIID{0x20533};
inline constexpr ImplementationID kAnimationFacadeImpl{0x2056B};

namespace Facade {

class IAnimationFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationFacadeIID;

  // Worth asking before getters such as GetDuration or GetLoop, whose plain return values can't
  // show that an item has no animation.
  virtual bool HasAnimation(const UIDRef& item) const = 0;
  virtual bool IsPresetModified(const UIDRef& item) const = 0;
  virtual bool CollectAnimatedItems(const UIDRef& item, UIDList* out) const = 0;
  // The two flags exist only at this level; the selection suite's ApplyPreset takes just the
  // preset, so its callers can't choose them.
  virtual ErrorCode ApplyPreset(const UIDRef& item, const UIDRef& preset, bool skipTiming,
                                bool newDocumentCopy) = 0;
  virtual UIDRef GetPresetRef(const UIDRef& item) const = 0;
  virtual double GetDuration(const UIDRef& item) const = 0;
  virtual bool SetDuration(const UIDRef& item, const double& seconds) = 0;
  virtual KXPoint GetReferencePoint(const UIDRef& item) const = 0;
  virtual bool SetReferencePoint(const UIDRef& item, const KXPoint& point) = 0;
  virtual std::int32_t GetAmAOMode(const UIDRef& item) const = 0;
  virtual bool SetAmAOMode(const UIDRef& item, const std::int32_t& mode) = 0;
  virtual bool GetMinhFlag(const UIDRef& item) const = 0;
  virtual bool SetMinhFlag(const UIDRef& item, bool on) = 0;
  virtual bool GetAmHaFlag(const UIDRef& item) const = 0;
  virtual bool SetAmHaFlag(const UIDRef& item, bool on) = 0;
  virtual std::int32_t GetPlayCount(const UIDRef& item) const = 0;
  virtual bool SetPlayCount(const UIDRef& item, std::int32_t count) = 0;
  virtual bool GetLoop(const UIDRef& item) const = 0;
  virtual bool SetLoop(const UIDRef& item, bool on) = 0;
  virtual std::int32_t GetEasing(const UIDRef& item) const = 0;
  virtual bool SetEasing(const UIDRef& item, const std::int32_t& easing) = 0;
  virtual bool GetMotionPath(const UIDRef& item, MotionPath& out) const = 0;
  virtual bool GetKeyedPathPoints(const UIDRef& item, KeyedPathPoints& out) const = 0;
  // With `deletePathItem` set, the caller must not rely on `pathItem` afterwards.
  virtual bool SetMotionPathFromPathItem(const UIDRef& item, const UIDRef& pathItem, bool deletePathItem) = 0;
  virtual bool SetMotionPath(const UIDRef& item, const MotionPath& path) = 0;
  virtual bool SetKeyedPathPoints(const UIDRef& item, const KeyedPathPoints& points) = 0;
  // Goes the opposite way to SetMotionPathFromPathItem: the stored path becomes a page item, whose
  // reference is returned.
  virtual UIDRef CreatePathItemFromMotionPath(const UIDRef& item) = 0;
  // Takes an object pointer where the neighbouring methods take a UIDRef, so the caller must
  // already hold an interface on it.
  virtual ErrorCode DeleteLinkedPathItem(const IKXUnknown* object, bool deleteItem) = 0;
  virtual bool AlignItemToPathItem(const UIDRef& item, const UIDRef& pathItem) = 0;
  virtual bool IsMotionPathCandidate(const UIDRef& item) const = 0;

  // The four tracks.
  virtual std::int32_t GetKeyCount(const UIDRef& item, AnimationTrack track) const = 0;
  // `index` counts keys and `frame` is an output; use GetValueAtKey when the frame is already
  // known.
  virtual bool GetKeyAtIndex(const UIDRef& item, AnimationTrack track, std::int32_t index,
                             std::int32_t& frame, double& value) const = 0;
  virtual bool GetValueAtKey(const UIDRef& item, AnimationTrack track, std::int32_t frame,
                             double& value) const = 0;
  // The selection suite's rule that frame -1 means the last frame isn't stated for this method, so
  // callers should pass a real frame number.
  virtual bool SetKey(const UIDRef& item, AnimationTrack track, std::int32_t frame, const double& value) = 0;
  virtual bool RemoveKey(const UIDRef& item, AnimationTrack track, std::int32_t frame) = 0;
  virtual bool ClearTrack(const UIDRef& item, AnimationTrack track) = 0;

  // `data` and `mask` have to be built together. SetTrackKeyByScriptID, for instance, sets a key
  // in the data and adds that track's bit to the mask, so keys set on two tracks leave both bits
  // in the mask passed here.
  virtual ErrorCode UpdateAnimation(const UIDRef& item, const IAnimationData* data, const std::uint32_t& mask,
                                    bool alreadyKnown) = 0;
  virtual ErrorCode AddAnimation(const UIDRef& item, const IAnimationData* data, const std::uint32_t& mask,
                                 bool alreadyKnown) = 0;
  virtual ErrorCode RemoveAnimation(const UIDRef& item) = 0;
  // Despite the plural it takes a single reference, as RemoveAnimation does; the two are separate
  // operations and not interchangeable.
  virtual ErrorCode RemoveAnimationFromItems(const UIDRef& item) = 0;
  // `preset` is an output, so the caller needs a UIDRef variable to receive it.
  virtual ErrorCode SaveAsPreset(const UIDRef& item, const KXString& name, UIDRef& preset, bool apply) = 0;
  virtual ErrorCode SavePresetFile(const UIDRef& item, const TsFile& file) = 0;

 protected:
  ~IAnimationFacade() = default;
};

}  // namespace Facade

// Marks a path item as the drawing of a motion path (its refused kinds and the marker), or takes
// that marking back.
void MarkMotionPathItem(const UIDRef& item, bool mark);

}  // namespace lumapage
