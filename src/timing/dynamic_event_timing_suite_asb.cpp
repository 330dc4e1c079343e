// The timing suite of the abstract selection: every call goes to the one concrete suite of the
// selection the user has; with none or several, the call answers its default.

#include <utility>

#include "lumapage/facades/selection_suite_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/timing/dynamic_event_timing_suite.h"
#include "tessaryn/selection.h"

namespace lumapage {
namespace {

// Adds no fields of its own. A call with a result hands Forward its default first, then the
// interface method and the arguments; a void call has no default, so its output stays as the
// caller passed it unless the method sets it beforehand. The method pointers name the interface,
// but a pointer to a virtual method is dispatched on the object, so the concrete suite's override
// runs. The Suite alias can stand at the end of the class because method bodies are compiled once
// the class is complete.
class DynamicEventTimingSuiteASB final : public ForwardingSelectionSuite<IDynamicEventTimingSuite> {
 public:
  using ForwardingSelectionSuite::ForwardingSelectionSuite;

  // Also false when several concrete suites are active, because the default answers then; it does
  // not report a mix of selections.
  bool IsMultipleSelection() override { return Forward(false, &Suite::IsMultipleSelection); }
  bool HasTimingOwner() override { return Forward(false, &Suite::HasTimingOwner); }
  void GetTimingOwnerClass(ClassID& out) override {
    // Set before forwarding, since the void call has no default and the caller would otherwise
    // read an old class when nothing answers.
    out = kInvalidClass;
    Forward(&Suite::GetTimingOwnerClass, out);
  }
  // The list is not cleared here, so with no single concrete suite the caller keeps whatever it
  // passed in.
  void GetAvailableEvents(const std::int32_t& leaveOut, std::vector<std::int32_t>& out) override {
    Forward(&Suite::GetAvailableEvents, leaveOut, out);
  }
  void GetAvailableEventsForTarget(const std::int32_t& leaveOut, const TargetRef& target,
                                   std::vector<std::int32_t>& out) override {
    Forward(&Suite::GetAvailableEventsForTarget, leaveOut, target, out);
  }
  // With the default of 0, a loop bounded by this count never gets to ask for a kind.
  std::int32_t CountEvents() override { return Forward(0, &Suite::CountEvents); }
  std::int32_t GetNthEventKind(std::int32_t n) override { return Forward(0, &Suite::GetNthEventKind, n); }
  std::int32_t CountGroups(const std::int32_t& kind) override {
    return Forward(0, &Suite::CountGroups, kind);
  }
  // On the default answer the list is untouched, so read it only after a true result.
  bool GetGroupTargets(const std::int32_t& kind, std::int32_t group, TargetList& out) override {
    return Forward(false, &Suite::GetGroupTargets, kind, group, out);
  }
  // Answers 0 when there is no single suite to ask, whereas the concrete base suite falls back to
  // 1.
  std::int32_t GetGroupPlayCount(const std::int32_t& kind, std::int32_t group) override {
    return Forward(0, &Suite::GetGroupPlayCount, kind, group);
  }
  bool SetGroupPlayCount(const std::int32_t& kind, std::int32_t group, std::int32_t count) override {
    return Forward(false, &Suite::SetGroupPlayCount, kind, group, count);
  }
  bool GetGroupLoop(const std::int32_t& kind, std::int32_t group) override {
    return Forward(false, &Suite::GetGroupLoop, kind, group);
  }
  bool SetGroupLoop(const std::int32_t& kind, std::int32_t group, bool loop) override {
    return Forward(false, &Suite::SetGroupLoop, kind, group, loop);
  }
  bool UnlinkGroup(const std::int32_t& kind, std::int32_t group) override {
    return Forward(false, &Suite::UnlinkGroup, kind, group);
  }
  bool MoveGroup(const std::int32_t& kind, std::int32_t group, std::int32_t position) override {
    return Forward(false, &Suite::MoveGroup, kind, group, position);
  }
  // The three numbers share one type, so swapped arguments would still compile; keep the order
  // source group, destination group, index.
  bool MoveGroupIntoGroup(const std::int32_t& kind, std::int32_t from, std::int32_t to,
                          std::int32_t index) override {
    return Forward(false, &Suite::MoveGroupIntoGroup, kind, from, to, index);
  }
  bool AddTarget(const std::int32_t& kind, const TargetRef& target) override {
    return Forward(false, &Suite::AddTarget, kind, target);
  }
  // As with the other edits, false covers both a call that reached no suite and one that the
  // concrete suite turned down.
  bool RemoveTarget(const std::int32_t& kind, const TargetRef& target) override {
    return Forward(false, &Suite::RemoveTarget, kind, target);
  }
  bool RemoveTargetFromGroup(const std::int32_t& kind, const TargetRef& target, std::int32_t group) override {
    return Forward(false, &Suite::RemoveTargetFromGroup, kind, target, group);
  }
  bool CanMoveTargets(const std::int32_t& kind) override {
    return Forward(false, &Suite::CanMoveTargets, kind);
  }
  bool MoveTargetToNewGroupBefore(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                  std::int32_t to) override {
    return Forward(false, &Suite::MoveTargetToNewGroupBefore, kind, target, from, to);
  }
  bool MoveTargetToNewGroupAfter(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                 std::int32_t to) override {
    return Forward(false, &Suite::MoveTargetToNewGroupAfter, kind, target, from, to);
  }
  bool MoveTargetIntoGroup(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                           std::int32_t to, std::int32_t index) override {
    return Forward(false, &Suite::MoveTargetIntoGroup, kind, target, from, to, index);
  }
  bool SetTargetDelay(const std::int32_t& kind, const TargetRef& target, std::int32_t group,
                      double delay) override {
    return Forward(false, &Suite::SetTargetDelay, kind, target, group, delay);
  }
  // A default of 0.0 looks the same as a real delay of zero, so the result alone does not show
  // that a target was found.
  double GetTargetDelay(const std::int32_t& kind, const TargetRef& target, std::int32_t group) override {
    return Forward(0.0, &Suite::GetTargetDelay, kind, target, group);
  }
  // The default -1 matches what the concrete base suite returns without an owner, facade or
  // target. On that default path indexInGroup keeps the caller's value.
  std::int32_t FindTargetGroup(const std::int32_t& kind, const TargetRef& target,
                               std::int32_t& indexInGroup) override {
    return Forward(-1, &Suite::FindTargetGroup, kind, target, indexInGroup);
  }
  bool UnlinkTarget(const std::int32_t& kind, const TargetRef& target, std::int32_t group) override {
    return Forward(false, &Suite::UnlinkTarget, kind, target, group);
  }
  bool GroupTargets(const std::int32_t& kind, const TargetList& targets, std::int32_t position) override {
    return Forward(false, &Suite::GroupTargets, kind, targets, position);
  }
  bool GetUnassignedItems(std::vector<UID>& out) override {
    return Forward(false, &Suite::GetUnassignedItems, out);
  }
  bool ReassignEventForTargets(const std::int32_t& oldKind, const std::int32_t& newKind,
                               const TargetList& targets) override {
    return Forward(false, &Suite::ReassignEventForTargets, oldKind, newKind, targets);
  }

 private:
  using Suite = IDynamicEventTimingSuite;
};

}  // namespace

// The class is in an unnamed namespace and cannot be named from other source files, so its
// registration under the implementation ID has to stay in this one.
LUMAPAGE_IMPLEMENTATION(DynamicEventTimingSuiteASB, kDynamicEventTimingSuiteASBImpl)

}  // namespace lumapage
