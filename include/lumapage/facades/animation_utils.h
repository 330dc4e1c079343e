#pragma once
// Small shared services of animation and event timing: display names of timing targets, the event
// kinds an owner or target may use, event keys, a motion summary for previews, the candidates of
// an owner's timing, and free conversions.

#include <cstdint>
#include <utility>
#include <vector>

#include "lumapage/motion/animation_tracks.h"
#include "lumapage/timing/timing_events.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

class IAnimationData;

inline constexpr InterfaceID kAnimationUtilsIID{0x2053C};
inline constexpr ImplementationID kAnimationUtilsImpl{0x20589};
inline constexpr InterfaceID kDynamicTargetsFacadeIID{0x2053E};
inline constexpr ImplementationID kDynamicTargetsFacadeImpl{0x2058D};

class IAnimationUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationUtilsIID;

  virtual KXString GetTargetDisplayName(const UIDRef& item) = 0;
  virtual void GetEventKindsForOwner(const UIDRef& owner, std::vector<std::int32_t>& kinds) = 0;
  virtual void GetEventKindsForTarget(const UIDRef& owner, const UIDRef& item,
                                      std::vector<std::int32_t>& kinds) = 0;
  virtual std::int32_t EventKeyToCode(const KXString& key) = 0;
  virtual KXString EventCodeToKey(const std::int32_t& code, const std::int32_t& ownerKind,
                                  bool buttonEvents) = 0;
  // First and last values of an item's motion, scale, rotation and opacity.
  virtual bool BuildTrackLists(const UIDRef& item, std::vector<std::pair<double, double>>& motion,
                               std::vector<std::pair<double, double>>& scale, std::vector<double>& rotation,
                               std::vector<double>& opacity) = 0;
  virtual bool HasAnimatableItem(const UIDRef& item) = 0;
  virtual UID GetItemSpreadUID(const UIDRef& item) = 0;
  virtual UID GetDynamicEventOwnerUID(const UIDRef& item) = 0;

 protected:
  ~IAnimationUtils() = default;
};

namespace Facade {
class IDynamicTargetsFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kDynamicTargetsFacadeIID;

  // The behaviour's target, or the item itself.
  virtual UIDRef GetTarget(const UIDRef& item) = 0;
  virtual KXString GetDisplayName(const UIDRef& item) = 0;
  virtual bool GetContainingState(const UIDRef& item, UIDRef& state) = 0;
  // The candidate timing targets of an owner, of one item kind (0: all).
  virtual bool CollectDynamicTargets(const UIDRef& owner, const std::int32_t& itemKind, std::vector<UID>& out,
                                     bool includeMasterItems) = 0;

 protected:
  ~IDynamicTargetsFacade() = default;
};
}  // namespace Facade

// True when low - 1e-8 <= value <= high + 1e-8; NaN gives false.
bool IsValueInRange(const double& value, const double& low, const double& high);
bool IsSelfEventCode(const std::int32_t& code);
std::int32_t EventCodeToBehaviorEventID(std::int32_t code);
std::int32_t BehaviorEventIDToEventCode(std::int32_t id);
ScriptID EventCodeToScriptEnum(std::int32_t code);
std::int32_t ScriptEnumToEventCode(const ScriptID& value);
std::int32_t ScriptEnumToAmAOMode(const ScriptID& value);
ScriptID AmAOModeToScriptEnum(const std::int32_t& mode);
std::int32_t ScriptEnumToEasing(const ScriptID& value);
ScriptID EasingToScriptEnum(const std::int32_t& easing);
// Sets the key on the track the script ID names and adds its mask bit; false for another ID.
bool SetTrackKeyByScriptID(const ScriptID& property, std::uint32_t& mask, IAnimationData* data,
                           std::int32_t frame, const double& value);
// p3 when it lies apart from p4, else p2 when that does, else p1.
KXPoint PickDistinctPoint(KXPoint p1, KXPoint p2, KXPoint p3, KXPoint p4);

}  // namespace lumapage
