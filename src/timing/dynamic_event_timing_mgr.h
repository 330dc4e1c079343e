/*
 * Keeps an owner's event timing as a map from event kind to a vector of groups, where each group
 * carries its targets, a play count and a loop flag. Callers address it in steps: the kind, then
 * the group's index, then a target or its index within the group. The map itself is private, so
 * derived variants reach it through the protected FindEvent and FindGroup. Groups sit in a vector,
 * so adding, dropping or moving one shifts those behind it, and a group index taken before such a
 * change may name another group afterwards.
 */
#pragma once
// The timing list of an owner, and the base of the form-field and state variants.

#include <map>
#include <vector>

#include "lumapage/timing/dynamic_event_timing_mgr.h"

namespace lumapage {

class DynamicEventTimingMgr : public CKXUnknown<IDynamicEventTimingMgr> {
 public:
  explicit DynamicEventTimingMgr(IBoss* boss) : CKXUnknown(boss) {}

  TargetRef CloneTarget(const DynamicTarget& source) override;
  TargetRef CreateTarget(UID uid, TimingTargetKind kind, std::int32_t action) override;
  std::int32_t FindTargetByUID(const TargetList& list, UID uid, DynamicTarget& target) override;
  std::int32_t FindTarget(const TargetList& list, DynamicTarget& target) override;

  // Counts map entries, so a kind whose group vector is empty still counts here. A caller that
  // wants just the kinds with something to play has to check CountGroups as well.
  std::uint32_t CountEvents() const override { return std::uint32_t(events_.size()); }
  bool CreateEvent(std::int32_t kind) override;
  bool RemoveEvent(std::int32_t kind) override;
  std::int32_t GetNthEventKind(std::uint32_t n) const override;

  bool RemoveGroup(std::int32_t kind, std::int32_t group) override;
  bool MoveGroup(std::int32_t kind, std::int32_t from, std::int32_t to) override;
  bool GetGroupPlayCount(std::int32_t kind, std::int32_t group, std::int32_t& out) override;
  bool SetGroupPlayCount(std::int32_t kind, std::int32_t group, std::int32_t count) override;
  bool GetGroupLoop(std::int32_t kind, std::int32_t group, bool& out) override;
  bool SetGroupLoop(std::int32_t kind, std::int32_t group, bool loop) override;
  std::uint32_t CountGroups(std::int32_t kind) override;
  bool GetGroupTargets(std::int32_t kind, std::int32_t group, TargetList& out) override;

  bool AddTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) override;
  std::int32_t FindTargetGroup(std::int32_t kind, const DynamicTarget& target, TargetList& groupTargets,
                               std::int32_t* indexInGroup) override;
  bool RemoveTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t group) override;
  bool ReplaceTarget(std::int32_t kind, const DynamicTarget& oldTarget, const TargetRef& newTarget,
                     std::int32_t group) override;
  bool SetNthTarget(std::int32_t kind, std::int32_t group, std::int32_t index,
                    const TargetRef& target) override;
  bool RemoveTargetFromEvent(std::int32_t kind, const DynamicTarget& target) override;
  bool RemoveItemFromAllEvents(UID uid) override;
  bool UnlinkTargetBefore(std::int32_t kind, const DynamicTarget& target, std::int32_t from,
                          std::int32_t to) override;
  bool UnlinkTargetAfter(std::int32_t kind, const DynamicTarget& target, std::int32_t from,
                         std::int32_t to) override;
  bool LinkTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t from, std::int32_t to,
                  std::int32_t indexInGroup) override;
  bool LinkTargetAt(std::int32_t kind, std::int32_t from, std::int32_t indexInFrom, std::int32_t to,
                    std::int32_t indexInGroup) override;
  bool SetTargetDelay(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                      double delay) override;
  bool SetTargetDelayAt(std::int32_t kind, std::int32_t group, std::int32_t index, double delay) override;
  bool GetTargetDelay(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                      double& out) override;
  bool UpdateTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) override;
  TargetRef GetTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t group) override;
  // Group and index are unsigned here, unlike in the neighbouring calls, so a -1 passed in arrives
  // as 4294967295 and not as a negative number.
  TargetRef GetNthTarget(std::int32_t kind, std::uint32_t group, std::uint32_t index) override;
  void RecordItemsInStateData(const UIDList& items) override;
  std::int32_t NormalizeEventKind(std::int32_t kind) override;

  void ReadWrite(IKXStream* stream, ImplementationID implementation);

 protected:
  // A new group plays once and does not loop until a setter says otherwise.
  struct TimingGroup {
    TargetList targets;
    std::int32_t playCount = 1;
    bool loop = false;
  };
  using Groups = std::vector<TimingGroup>;

  // A target of exactly this kind, unclassified.
  static TargetRef MakeTarget(UID uid, TimingTargetKind kind, std::int32_t action);
  // Expects a kind that has already been normalized, since the map is searched by key. The pointer
  // stays valid while other kinds come and go, but not once this kind's own entry is erased.
  Groups* FindEvent(std::int32_t normalizedKind);
  // The result points into the event's vector: growing that vector or erasing from it can leave
  // the pointer dangling, so look the group up again after such a change.
  TimingGroup* FindGroup(std::int32_t kind, std::int32_t group);
  // Tells the owner's state data of each equal target in the event, and the item's when `tellItem`.
  void RecordPendingChecks(std::int32_t kind, const Groups& groups, const TargetList& collected,
                           bool tellItem);
  void DropEmptyTimingGroups();
  IDataBase* OwnerDataBase() const { return GetDataBase(); }

 private:
  enum class MoveMode { kBefore, kAfter, kInto };
  // The target comes by pointer with a position beside it, which fits both the public calls that
  // name a target and LinkTargetAt, which names just a position in the source group.
  bool MoveTimingTarget(std::int32_t kind, const DynamicTarget* target, std::int32_t from,
                        std::int32_t indexInFrom, std::int32_t to, std::int32_t indexInGroup, MoveMode mode);

  // Sorted by kind, one entry per kind. With kinds 3 and 7 present, 7 is the second entry;
  // inserting 5 makes it the third.
  std::map<std::int32_t, Groups> events_;
};

}  // namespace lumapage
