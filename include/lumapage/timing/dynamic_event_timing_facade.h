/*
 * Declares the abstract interface through which callers inspect and change timing lists without
 * holding a manager themselves. Most calls name a place by owner, event kind and group index, and
 * find a target inside the group by equality rather than by address. Targets come from the create
 * and clone calls, go into a list through the add, replace and update calls, and come back as
 * counted references. The self-event calls need only the item, with no owner or group. Group
 * indexes are positions, so look them up again after an edit that adds, moves or removes groups.
 */
#pragma once
// The one entry through which panels, suites and scripts read and edit event timing. Reads go to
// the owner's timing list; every edit runs timing commands, several in one named sequence where
// one user action needs more than one.

#include <cstdint>
#include <vector>

#include "lumapage/timing/dynamic_event_timing_mgr.h"

namespace lumapage {

inline constexpr InterfaceID kDynamicEventTimingFacadeIID{0x20537};
inline constexpr ImplementationID kDynamicEventTimingFacadeImpl{0x20577};

namespace Facade {

class IDynamicEventTimingFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kDynamicEventTimingFacadeIID;

  // A target cannot be copied in C++, as its copy operations are deleted, so a clone is the way to
  // get a separate object whose delay or settings can change without touching a stored one.
  virtual TargetRef CloneTarget(const UIDRef& item, const DynamicTarget& target) = 0;
  // In the manager, kind kOther asks for the item to be classified; another kind is taken as
  // given.
  virtual TargetRef CreateTarget(const UIDRef& item, TimingTargetKind kind, std::int32_t action) = 0;
  virtual TargetRef CreateTargetForOwner(const UIDRef& owner, const UIDRef& item, TimingTargetKind kind,
                                         std::int32_t action) = 0;
  // The target is not const because the manager's search writes the match's values into it. UID,
  // kind and action stay the same, being what was matched, but delay and settings may change, so
  // pass an object that may be overwritten.
  virtual std::int32_t FindTargetInList(const UIDRef& owner, const TargetList& list,
                                        DynamicTarget& target) = 0;
  virtual bool IsTargetOfPageEvent(const UIDRef& item, std::vector<std::int32_t>* kinds) = 0;
  virtual std::int32_t IndexOfEvent(const UIDRef& owner, const std::int32_t& kind) = 0;
  virtual bool RemoveEvent(const UIDRef& owner, const std::int32_t& kind) = 0;
  virtual std::uint32_t CountEvents(const UIDRef& owner) = 0;
  virtual std::int32_t GetNthEventKind(const UIDRef& owner, std::uint32_t n) = 0;
  virtual std::uint32_t CountGroups(const UIDRef& owner, const std::int32_t& kind) = 0;
  virtual bool GetGroupTargets(const UIDRef& owner, const std::int32_t& kind, std::int32_t group,
                               TargetList& out) = 0;
  // The count itself is the result, with no separate sign of success, unlike the manager's call,
  // which answers a bool and fills an output.
  virtual std::int32_t GetGroupPlayCount(const UIDRef& owner, const std::int32_t& kind,
                                         std::int32_t group) = 0;
  // 1 to 100.
  virtual bool SetGroupPlayCount(const UIDRef& owner, const std::int32_t& kind, std::int32_t group,
                                 std::uint32_t count) = 0;
  virtual bool GetGroupLoop(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) = 0;
  virtual bool SetGroupLoop(const UIDRef& owner, const std::int32_t& kind, std::int32_t group, bool loop) = 0;
  virtual bool MoveGroup(const UIDRef& owner, const std::int32_t& kind, std::int32_t group,
                         std::int32_t position) = 0;
  virtual bool RemoveGroup(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) = 0;
  virtual bool UnlinkGroup(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) = 0;
  // Group -1 is a new last group.
  virtual bool AddTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                         std::int32_t group) = 0;
  // Use this when UID, kind or action changes: the old target is the key for the search and the
  // new one takes its place.
  virtual bool ReplaceTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& oldTarget,
                             const TargetRef& newTarget, std::int32_t group) = 0;
  // The manager reads group -1 as every group here, while for adding it means a new last group, so
  // the value must not be carried from one call to the other.
  virtual bool RemoveTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                            std::int32_t group) = 0;
  virtual bool RemoveItemFromEvent(const UIDRef& owner, const std::int32_t& kind, const UIDRef& item) = 0;
  virtual bool MoveTargetToNewGroupBefore(const UIDRef& owner, const std::int32_t& kind,
                                          const TargetRef& target, std::int32_t from, std::int32_t to) = 0;
  virtual bool MoveTargetToNewGroupAfter(const UIDRef& owner, const std::int32_t& kind,
                                         const TargetRef& target, std::int32_t from, std::int32_t to) = 0;
  // The source group is needed because equal targets can stand in several groups of one event.
  virtual bool MoveTargetIntoGroup(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                                   std::int32_t from, std::int32_t to, std::int32_t index) = 0;
  // 0 to 60 seconds.
  virtual bool SetTargetDelay(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                              std::int32_t group, double delay) = 0;
  // Zero is a valid delay, so a result of 0 does not by itself show that the target was missing.
  virtual double GetTargetDelay(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                                std::int32_t group) = 0;
  // The given target serves as a key. The manager answers its stored object, and changing that
  // directly leaves no dirty mark; clone it, change the clone and hand it to UpdateTarget.
  virtual TargetRef GetTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                              std::int32_t group) = 0;
  // The stored target is found by equality with the new one. A changed delay, say 1.0 to 2.5,
  // still matches; a changed action does not, and needs ReplaceTarget.
  virtual bool UpdateTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                            std::int32_t group) = 0;
  virtual bool GroupTargets(const UIDRef& owner, const std::int32_t& kind, const TargetList& targets,
                            std::int32_t position) = 0;
  virtual bool UnlinkTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                            std::int32_t group) = 0;
  // The manager stops at the first group with an equal target and answers -1 when there is none,
  // so later groups holding an equal one go unreported.
  virtual std::int32_t FindTargetGroup(const UIDRef& owner, const std::int32_t& kind,
                                       const DynamicTarget& target, TargetList& groupTargets,
                                       std::int32_t* indexInGroup) = 0;
  virtual std::int32_t IndexOfTargetInGroup(const UIDRef& owner, const std::int32_t& kind,
                                            DynamicTarget& target, std::int32_t group) = 0;
  virtual bool ReassignEventForTargets(const UIDRef& owner, const std::int32_t& oldKind,
                                       const std::int32_t& newKind, const TargetList& targets) = 0;
  virtual bool HasSelfEvent(const UIDRef& item) = 0;
  virtual std::int32_t GetSelfEventKind(const UIDRef& item) = 0;
  virtual bool SetSelfEvent(const UIDRef& item, const std::int32_t& kind) = 0;
  virtual bool RemoveSelfEvent(const UIDRef& item, const std::int32_t& kind) = 0;
  virtual bool SetSelfEventDelay(const UIDRef& item, double delay) = 0;
  virtual double GetSelfEventDelay(const UIDRef& item) = 0;
  virtual bool UpdateSelfEventTarget(const UIDRef& item, const TargetRef& target) = 0;
  virtual TargetRef GetSelfEventTarget(const UIDRef& item) = 0;

 protected:
  // Protected and not virtual, so code holding the interface cannot delete the object through it.
  ~IDynamicEventTimingFacade() = default;
};

}  // namespace Facade
}  // namespace lumapage
