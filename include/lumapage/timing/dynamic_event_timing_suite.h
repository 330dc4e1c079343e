/*
 * Gives panels one interface for reading and editing event timing, whatever kind of selection lies
 * behind it. The data is three levels deep: an owner holds event kinds, a kind holds an ordered
 * row of groups, and a group holds targets. Play count and loop belong to a group, a delay to one
 * target in one group, so calls name as much of that path as they need. Groups are addressed by
 * position, so an index read before an edit that moves, adds or removes groups may name another
 * group afterwards.
 */
#pragma once
// The event timing of the current selection, as panels edit it: a suite on the abstract selection
// that forwards to the concrete selection the user has.

#include <cstdint>
#include <vector>

#include "lumapage/timing/dynamic_event_timing_mgr.h"

namespace lumapage {

// The number 0x20538 is also kReplaceItemInDynamicEventCmdBoss; interfaces and boss classes are
// numbered apart.
inline constexpr InterfaceID kDynamicEventTimingSuiteIID{0x20538};
inline constexpr ImplementationID kDynamicEventTimingSuiteASBImpl{0x2057A};
inline constexpr ImplementationID kDynamicEventTimingSuiteLayoutCSBImpl{0x2057B};
inline constexpr ImplementationID kDynamicEventTimingSuiteLayoutExtImpl{0x2057C};
inline constexpr ImplementationID kDynamicEventTimingSuiteDefaultCSBImpl{0x2057D};
inline constexpr ImplementationID kDynamicEventTimingSuiteDefaultExtImpl{0x2057E};

class IDynamicEventTimingSuite : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kDynamicEventTimingSuiteIID;

  virtual bool IsMultipleSelection() = 0;
  virtual bool HasTimingOwner() = 0;
  // Returns no success flag, so HasTimingOwner is the call that tells whether there is an owner to
  // ask about.
  virtual void GetTimingOwnerClass(ClassID& out) = 0;
  // The event kinds the owner can hold, without `leaveOut` (0: none left out).
  virtual void GetAvailableEvents(const std::int32_t& leaveOut, std::vector<std::int32_t>& out) = 0;
  // The value 0 is kNoEvent in EventCode, so leaving it out costs no real kind, while 2 would drop
  // kPageClick from the list.
  virtual void GetAvailableEventsForTarget(const std::int32_t& leaveOut, const TargetRef& target,
                                           std::vector<std::int32_t>& out) = 0;
  virtual std::int32_t CountEvents() = 0;
  virtual std::int32_t GetNthEventKind(std::int32_t n) = 0;
  virtual std::int32_t CountGroups(const std::int32_t& kind) = 0;
  virtual bool GetGroupTargets(const std::int32_t& kind, std::int32_t group, TargetList& out) = 0;
  virtual std::int32_t GetGroupPlayCount(const std::int32_t& kind, std::int32_t group) = 0;
  virtual bool SetGroupPlayCount(const std::int32_t& kind, std::int32_t group, std::int32_t count) = 0;
  virtual bool GetGroupLoop(const std::int32_t& kind, std::int32_t group) = 0;
  virtual bool SetGroupLoop(const std::int32_t& kind, std::int32_t group, bool loop) = 0;
  virtual bool UnlinkGroup(const std::int32_t& kind, std::int32_t group) = 0;
  virtual bool MoveGroup(const std::int32_t& kind, std::int32_t group, std::int32_t position) = 0;
  // The targets of `from` join `to` one after the other from `index` (-1: each at the end).
  virtual bool MoveGroupIntoGroup(const std::int32_t& kind, std::int32_t from, std::int32_t to,
                                  std::int32_t index) = 0;
  virtual bool AddTarget(const std::int32_t& kind, const TargetRef& target) = 0;
  virtual bool RemoveTarget(const std::int32_t& kind, const TargetRef& target) = 0;
  virtual bool RemoveTargetFromGroup(const std::int32_t& kind, const TargetRef& target,
                                     std::int32_t group) = 0;
  virtual bool CanMoveTargets(const std::int32_t& kind) = 0;
  virtual bool MoveTargetToNewGroupBefore(const std::int32_t& kind, const TargetRef& target,
                                          std::int32_t from, std::int32_t to) = 0;
  virtual bool MoveTargetToNewGroupAfter(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                         std::int32_t to) = 0;
  virtual bool MoveTargetIntoGroup(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                   std::int32_t to, std::int32_t index) = 0;
  // The delay is in seconds; the timing commands refuse one above kLongestTargetDelay, which is
  // 60.
  virtual bool SetTargetDelay(const std::int32_t& kind, const TargetRef& target, std::int32_t group,
                              double delay) = 0;
  // A plain number with no sign of failure; FindTargetGroup, which gives -1 for an absent target,
  // tells first whether and where the target is present.
  virtual double GetTargetDelay(const std::int32_t& kind, const TargetRef& target, std::int32_t group) = 0;
  // The group holding an equal target, or -1, and the target's index in it; `indexInGroup` stays 0
  // when the suite has no owner.
  virtual std::int32_t FindTargetGroup(const std::int32_t& kind, const TargetRef& target,
                                       std::int32_t& indexInGroup) = 0;
  virtual bool UnlinkTarget(const std::int32_t& kind, const TargetRef& target, std::int32_t group) = 0;
  virtual bool GroupTargets(const std::int32_t& kind, const TargetList& targets, std::int32_t position) = 0;
  virtual bool GetUnassignedItems(std::vector<UID>& out) = 0;
  virtual bool ReassignEventForTargets(const std::int32_t& oldKind, const std::int32_t& newKind,
                                       const TargetList& targets) = 0;

 protected:
  // Protected and not virtual, so a holder cannot delete the suite through this interface and has
  // to let go of its reference instead.
  ~IDynamicEventTimingSuite() = default;
};

}  // namespace lumapage
