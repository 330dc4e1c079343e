#pragma once
// The shared base of the concrete timing suites: each operation on one timing owner, through the
// timing facade. The default side works on the current spread of the active layout view.

#include "lumapage/facades/selection_suite_utils.h"
#include "lumapage/motion/motion_ids.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/dynamic_event_timing_suite.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/selection.h"

namespace lumapage {

class DynamicEventTimingSuiteBaseCSB : public CKXUnknown<IDynamicEventTimingSuite> {
 public:
  explicit DynamicEventTimingSuiteBaseCSB(IBoss* boss) : CKXUnknown(boss) {}

  bool IsMultipleSelection() override { return false; }
  bool HasTimingOwner() override;
  void GetTimingOwnerClass(ClassID& out) override;
  void GetAvailableEvents(const std::int32_t& leaveOut, std::vector<std::int32_t>& out) override;
  void GetAvailableEventsForTarget(const std::int32_t& leaveOut, const TargetRef& target,
                                   std::vector<std::int32_t>& out) override;
  std::int32_t CountEvents() override;
  std::int32_t GetNthEventKind(std::int32_t n) override;
  std::int32_t CountGroups(const std::int32_t& kind) override;
  bool GetGroupTargets(const std::int32_t& kind, std::int32_t group, TargetList& out) override;
  std::int32_t GetGroupPlayCount(const std::int32_t& kind, std::int32_t group) override;
  bool SetGroupPlayCount(const std::int32_t& kind, std::int32_t group, std::int32_t count) override;
  bool GetGroupLoop(const std::int32_t& kind, std::int32_t group) override;
  bool SetGroupLoop(const std::int32_t& kind, std::int32_t group, bool loop) override;
  bool UnlinkGroup(const std::int32_t& kind, std::int32_t group) override;
  bool MoveGroup(const std::int32_t& kind, std::int32_t group, std::int32_t position) override;
  bool MoveGroupIntoGroup(const std::int32_t& kind, std::int32_t from, std::int32_t to,
                          std::int32_t index) override;
  bool AddTarget(const std::int32_t& kind, const TargetRef& target) override;
  bool RemoveTarget(const std::int32_t& kind, const TargetRef& target) override;
  bool RemoveTargetFromGroup(const std::int32_t& kind, const TargetRef& target, std::int32_t group) override;
  bool CanMoveTargets(const std::int32_t& kind) override;
  bool MoveTargetToNewGroupBefore(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                  std::int32_t to) override;
  bool MoveTargetToNewGroupAfter(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                 std::int32_t to) override;
  bool MoveTargetIntoGroup(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                           std::int32_t to, std::int32_t index) override;
  bool SetTargetDelay(const std::int32_t& kind, const TargetRef& target, std::int32_t group,
                      double delay) override;
  double GetTargetDelay(const std::int32_t& kind, const TargetRef& target, std::int32_t group) override;
  std::int32_t FindTargetGroup(const std::int32_t& kind, const TargetRef& target,
                               std::int32_t& indexInGroup) override;
  bool UnlinkTarget(const std::int32_t& kind, const TargetRef& target, std::int32_t group) override;
  bool GroupTargets(const std::int32_t& kind, const TargetList& targets, std::int32_t position) override;
  bool GetUnassignedItems(std::vector<UID>& out) override;
  bool ReassignEventForTargets(const std::int32_t& oldKind, const std::int32_t& newKind,
                               const TargetList& targets) override;

  // What the selection extension tells the suite.
  virtual void StartSuite();
  std::vector<ProtocolID> GetObservedProtocols() const {
    return {kDynamicEventTimingProtocol, kAnimationAttributeProtocol};
  }
  virtual void OnSelectionChanged(SelectionMessage* message);
  virtual void OnModelChanged(SelectionMessage* message, std::int32_t messageID,
                              const SelectionModelChange& change);

 protected:
  // Brings the state up to date; every operation starts with it.
  virtual void Prepare();
  // Whether the operations can run on Owner().
  virtual bool Available();
  // The owner that the operations edit.
  virtual UIDRef Owner() const { return contextOwner_; }

  // The current spread of the active layout view, when the refresh flag is set.
  void RefreshContextOwner();
  const UIDRef& ContextOwner() const { return contextOwner_; }
  void SetRefresh() { refresh_ = true; }
  bool NeedsRefresh() const { return refresh_; }
  void ClearRefresh() { refresh_ = false; }

  Facade::IDynamicEventTimingFacade* Facade();
  // The answer of `call` (facade, owner) on the owner, or `unavailable`.
  template <class Result, class Call>
  Result OnOwner(Result unavailable, Call call) {
    Prepare();
    if (!Available() || !Facade()) return unavailable;
    return call(*Facade(), Owner());
  }
  // The kinds of the owner's events that hold groups, in the manager's order.
  std::vector<std::int32_t> EventsWithGroups(const UIDRef& owner);
  bool MoveGroupIntoGroupOf(const UIDRef& owner, std::int32_t kind, std::int32_t from, std::int32_t to,
                            std::int32_t index);

 private:
  UIDRef contextOwner_;
  bool refresh_ = false;
  Ref<Facade::IDynamicEventTimingFacade> facade_;
};

}  // namespace lumapage
