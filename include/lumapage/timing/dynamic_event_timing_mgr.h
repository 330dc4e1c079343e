#pragma once
// The event timing list of one owner (a spread, a multi-state-object state, a form field or an
// animated page item): events, their play-together groups and the targets in each group.

#include <cstdint>
#include <span>
#include <vector>

#include "lumapage/timing/timing_events.h"
#include "lumapage/timing/timing_ids.h"
#include "tessaryn/script.h"
#include "tessaryn/unknown.h"

class IKXStream;

namespace lumapage {

// What kind of item a target plays.
enum class TimingTargetKind : std::int32_t {
  kOther = 0x20501,  // also the value that asks for classification
  kVideo = 0x20502,  // host class 0x14801
  kAnimated = 0x20503,
  kSound = 0x20504,  // host class 0x14F01
  kMultiStateObject = 0x20505,
};
inline constexpr std::int32_t kDefaultTargetAction = 0x20501;

// One entry of a timing list. Counted; made only by a manager's CreateTarget.
class DynamicTarget {
 public:
  DynamicTarget() = default;
  DynamicTarget(const DynamicTarget&) = delete;
  DynamicTarget& operator=(const DynamicTarget&) = delete;
  virtual ~DynamicTarget() = default;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

  virtual UID GetUID() const = 0;
  virtual TimingTargetKind GetKind() const = 0;
  virtual std::int32_t GetAction() const = 0;
  virtual void SetAction(std::int32_t action) = 0;
  virtual double GetDelay() const = 0;
  virtual void SetDelay(double seconds) = 0;
  // True when there is a setting; then `keys` (when given) holds them in ascending order.
  virtual bool GetSettingKeys(std::vector<std::int32_t>* keys) const = 0;
  virtual bool GetSetting(std::int32_t key, ScriptData& out) const = 0;
  virtual bool SetSetting(std::int32_t key, const ScriptData& value) = 0;
  virtual bool RemoveSetting(std::int32_t key) = 0;
  // Equal: the same UID, kind and action.
  virtual bool IsEqual(const DynamicTarget& other) const = 0;
  bool IsNotEqual(const DynamicTarget& other) const { return !IsEqual(other); }
  // Copies UID, kind, action, delay, and every setting of the source over this one's.
  virtual void CopyFrom(const DynamicTarget& source) = 0;
  // Equal, delays within 1e-8, and the same settings position by position.
  virtual bool IsEquivalent(const DynamicTarget& other) const = 0;
};
using TargetRef = Ref<DynamicTarget>;
using TargetList = std::vector<TargetRef>;

class IDynamicEventTimingMgr : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kDynamicEventTimingMgrIID;

  virtual TargetRef CloneTarget(const DynamicTarget& source) = 0;
  // Kind kOther is replaced by the item's classification.
  virtual TargetRef CreateTarget(UID uid, TimingTargetKind kind, std::int32_t action) = 0;
  // Index of the first target with the UID, or -1; when found, `target` receives its values.
  virtual std::int32_t FindTargetByUID(const TargetList& list, UID uid, DynamicTarget& target) = 0;
  // Index of the first target equal to `target`, or -1; when found, `target` receives its values.
  virtual std::int32_t FindTarget(const TargetList& list, DynamicTarget& target) = 0;

  virtual std::uint32_t CountEvents() const = 0;
  virtual bool CreateEvent(std::int32_t kind) = 0;
  virtual bool RemoveEvent(std::int32_t kind) = 0;
  virtual std::int32_t GetNthEventKind(std::uint32_t n) const = 0;

  virtual bool RemoveGroup(std::int32_t kind, std::int32_t group) = 0;
  virtual bool MoveGroup(std::int32_t kind, std::int32_t from, std::int32_t to) = 0;
  virtual bool GetGroupPlayCount(std::int32_t kind, std::int32_t group, std::int32_t& out) = 0;
  virtual bool SetGroupPlayCount(std::int32_t kind, std::int32_t group, std::int32_t count) = 0;
  virtual bool GetGroupLoop(std::int32_t kind, std::int32_t group, bool& out) = 0;
  virtual bool SetGroupLoop(std::int32_t kind, std::int32_t group, bool loop) = 0;
  virtual std::uint32_t CountGroups(std::int32_t kind) = 0;
  virtual bool GetGroupTargets(std::int32_t kind, std::int32_t group, TargetList& out) = 0;

  virtual bool AddTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) = 0;
  // Index of the first group holding an equal target, or -1.
  virtual std::int32_t FindTargetGroup(std::int32_t kind, const DynamicTarget& target,
                                       TargetList& groupTargets, std::int32_t* indexInGroup) = 0;
  // Group -1: from every group.
  virtual bool RemoveTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t group) = 0;
  virtual bool ReplaceTarget(std::int32_t kind, const DynamicTarget& oldTarget, const TargetRef& newTarget,
                             std::int32_t group) = 0;
  virtual bool SetNthTarget(std::int32_t kind, std::int32_t group, std::int32_t index,
                            const TargetRef& target) = 0;
  virtual bool RemoveTargetFromEvent(std::int32_t kind, const DynamicTarget& target) = 0;
  virtual bool RemoveItemFromAllEvents(UID uid) = 0;
  virtual bool UnlinkTargetBefore(std::int32_t kind, const DynamicTarget& target, std::int32_t from,
                                  std::int32_t to) = 0;
  virtual bool UnlinkTargetAfter(std::int32_t kind, const DynamicTarget& target, std::int32_t from,
                                 std::int32_t to) = 0;
  virtual bool LinkTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t from, std::int32_t to,
                          std::int32_t indexInGroup) = 0;
  virtual bool LinkTargetAt(std::int32_t kind, std::int32_t from, std::int32_t indexInFrom, std::int32_t to,
                            std::int32_t indexInGroup) = 0;
  virtual bool SetTargetDelay(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                              double delay) = 0;
  virtual bool SetTargetDelayAt(std::int32_t kind, std::int32_t group, std::int32_t index, double delay) = 0;
  virtual bool GetTargetDelay(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                              double& out) = 0;
  // The given object takes the place of the stored equal target.
  virtual bool UpdateTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) = 0;
  // The stored object itself: changing it changes the timing without a dirty mark.
  virtual TargetRef GetTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t group) = 0;
  virtual TargetRef GetNthTarget(std::int32_t kind, std::uint32_t group, std::uint32_t index) = 0;
  // Tells the owner's and the items' private state data where the listed items stand.
  virtual void RecordItemsInStateData(const UIDList& items) = 0;
  // The kind this owner stores for `kind`; 0 when it does not take it.
  virtual std::int32_t NormalizeEventKind(std::int32_t kind) = 0;

 protected:
  ~IDynamicEventTimingMgr() = default;
};

// Where objects stood in timing lists when they left them (on owners and on target items).
class IPrivateDynamicEventStateData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kPrivateDynamicEventStateDataIID;

  // Where this object stood as a target of `owner`, with its group mates.
  virtual void RecordReference(UID owner, std::int32_t kind, const DynamicTarget& target,
                               const TargetList& groupTargets) = 0;
  // An entry of this owner's list to examine at the next Refresh.
  virtual void AddPendingCheck(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                               std::int32_t indexInGroup) = 0;
  virtual void RequestFullCheck() = 0;
  virtual void DropPendingChecksForItem(UID item) = 0;
  // Removes the stale entries of this owner's list; true when one went.
  virtual bool Refresh() = 0;
  // Puts this object back into `owner`'s list where it stood.
  virtual void RestoreReferences(UID owner) = 0;
  virtual void CopyPageEventReferences(const UIDRef& item) = 0;
  virtual bool GetRecordedPageEventKinds(std::vector<std::int32_t>& kinds) const = 0;
  virtual void GetRecordedTargets(std::int32_t kind, TargetList& out) const = 0;
  // The target and kind of the first recorded self event; null and 0 when there is none, and
  // always for objects other than states.
  virtual TargetRef GetRecordedSelfEvent(std::int32_t& kind) const = 0;

 protected:
  ~IPrivateDynamicEventStateData() = default;
};

}  // namespace lumapage
