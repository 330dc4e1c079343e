/*
 * Reads and edits the event timing of one owner on behalf of the concrete selection suites.
 * Methods that read Owner() themselves run Prepare first, which, while refresh_ is set, looks up
 * the active layout view and stores its current spread in contextOwner_. Group and target work
 * then goes to the timing facade, event counts come from the owner's timing manager, and the
 * available kinds come from the animation utilities. Selection and model notices do no reading:
 * they set refresh_ and mark the suite as changed, so the lookup waits for the next operation.
 */
#include "dynamic_event_timing_suite_csb.h"

#include <algorithm>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "named_sequence.h"
#include "tessaryn/command.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

inline constexpr ClassID kSpreadClass{0x501};

// Erases every occurrence of the kind; kNoEvent means that the caller wants nothing left out.
void LeaveOut(std::vector<std::int32_t>& kinds, std::int32_t kind) {
  if (kind != kNoEvent) std::erase(kinds, kind);
}

}  // namespace

// Walks from the session to the active context, its layout view and that view's spread, and each
// step tolerates a null before it. Without a view the previous contextOwner_ is kept; with a view
// that offers no layout data it becomes empty.
void DynamicEventTimingSuiteBaseCSB::RefreshContextOwner() {
  ISession* session = GetExecutionContextSession();
  // QueryActiveContext hands over a reference that Adopt takes without adding another, so the
  // Ref's destructor balances it.
  Ref<IKXUnknown> context = session ? Ref<IKXUnknown>::Adopt(session->QueryActiveContext()) : nullptr;
  Ref<IActiveContext> active = Query<IActiveContext>(context);
  IKXUnknown* view = active ? active->QueryContextView(ILayoutView::kDefaultIID) : nullptr;
  if (!view) return;
  Ref<ILayoutViewData> data = Query<ILayoutViewData>(view);
  // The view is a raw pointer whose reference is given back by hand. This comes after the query,
  // which needs the view alive, and is reached on each path where the view is not null.
  view->Release();
  contextOwner_ = data ? data->GetCurrentSpread() : UIDRef();
}

// Has to run before Owner() is read, or the answer may be about the spread that was current
// earlier.
void DynamicEventTimingSuiteBaseCSB::Prepare() {
  if (refresh_) RefreshContextOwner();
}

bool DynamicEventTimingSuiteBaseCSB::Available() { return HasTimingOwner(); }

// Fetched on first use and then kept in facade_, which owns it; callers must not release the
// pointer. A failed fetch leaves facade_ empty, so the next call tries again, and callers must
// check for null. The return type can still use the Facade namespace because a name before :: is
// never looked up as a function.
Facade::IDynamicEventTimingFacade* DynamicEventTimingSuiteBaseCSB::Facade() {
  if (!facade_) facade_ = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  return facade_.get();
}

bool DynamicEventTimingSuiteBaseCSB::HasTimingOwner() {
  Prepare();
  return Owner() != UIDRef::gNull;
}

// The base has no class to report; a derived suite that knows its owner's class overrides this.
void DynamicEventTimingSuiteBaseCSB::GetTimingOwnerClass(ClassID& out) { out = kInvalidClass; }

// Without the utilities the list is left as the caller passed it. The left-out kind is erased
// last, once the list has been filled.
void DynamicEventTimingSuiteBaseCSB::GetAvailableEvents(const std::int32_t& leaveOut,
                                                        std::vector<std::int32_t>& out) {
  Prepare();
  auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
  if (!utils) return;
  utils->GetEventKindsForOwner(Owner(), out);
  LeaveOut(out, leaveOut);
}

void DynamicEventTimingSuiteBaseCSB::GetAvailableEventsForTarget(const std::int32_t& leaveOut,
                                                                 const TargetRef& target,
                                                                 std::vector<std::int32_t>& out) {
  Prepare();
  auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
  if (!utils || !target) return;
  const UIDRef owner = Owner();
  // A target carries just a UID, so the owner's database completes the reference; the target must
  // therefore belong to the same database as the owner.
  utils->GetEventKindsForTarget(owner, {owner.GetDataBase(), target->GetUID()}, out);
  LeaveOut(out, leaveOut);
}

// Skips kinds that have an entry but no groups. If the manager lists kinds A, B and C with 2, 0
// and 1 groups, the result is A and C, so C is at index 1 here but at 2 in the manager.
std::vector<std::int32_t> DynamicEventTimingSuiteBaseCSB::EventsWithGroups(const UIDRef& owner) {
  std::vector<std::int32_t> kinds;
  Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(owner);
  if (!manager) return kinds;
  for (std::uint32_t n = 0; n < manager->CountEvents(); ++n)
    if (const std::int32_t kind = manager->GetNthEventKind(n); manager->CountGroups(kind) > 0)
      kinds.push_back(kind);
  return kinds;
}

// Counts the same filtered list that GetNthEventKind indexes, so the two agree as long as the
// timing is not edited between the calls.
std::int32_t DynamicEventTimingSuiteBaseCSB::CountEvents() {
  Prepare();
  return Available() ? std::int32_t(EventsWithGroups(Owner()).size()) : 0;
}

std::int32_t DynamicEventTimingSuiteBaseCSB::GetNthEventKind(std::int32_t n) {
  Prepare();
  if (!Available()) return kNoEvent;
  const std::vector<std::int32_t> kinds = EventsWithGroups(Owner());
  // The sign is tested before the cast, because a negative n would become a huge unsigned index.
  // With two kinds, n of 0 or 1 is valid, and -1 or 2 gives kNoEvent.
  return n >= 0 && std::size_t(n) < kinds.size() ? kinds[std::size_t(n)] : kNoEvent;
}

// The pattern of the simple calls from here on: OnOwner takes the fallback answer first, then a
// lambda that receives the facade and the owner and makes the one facade call.
std::int32_t DynamicEventTimingSuiteBaseCSB::CountGroups(const std::int32_t& kind) {
  return OnOwner(0, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return std::int32_t(facade.CountGroups(owner, kind));
  });
}
bool DynamicEventTimingSuiteBaseCSB::GetGroupTargets(const std::int32_t& kind, std::int32_t group,
                                                     TargetList& out) {
  // Cleared up front so that a false result never leaves targets from an earlier query in the
  // list.
  out.clear();
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.GetGroupTargets(owner, kind, group, out);
  });
}
std::int32_t DynamicEventTimingSuiteBaseCSB::GetGroupPlayCount(const std::int32_t& kind, std::int32_t group) {
  // The fallback is one play, the same count that a new timing group starts with.
  return OnOwner(1, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.GetGroupPlayCount(owner, kind, group);
  });
}
bool DynamicEventTimingSuiteBaseCSB::SetGroupPlayCount(const std::int32_t& kind, std::int32_t group,
                                                       std::int32_t count) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    // The facade takes an unsigned count, so callers must pass zero or more; -1 would arrive as
    // 4294967295.
    return facade.SetGroupPlayCount(owner, kind, group, std::uint32_t(count));
  });
}
bool DynamicEventTimingSuiteBaseCSB::GetGroupLoop(const std::int32_t& kind, std::int32_t group) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.GetGroupLoop(owner, kind, group);
  });
}
bool DynamicEventTimingSuiteBaseCSB::SetGroupLoop(const std::int32_t& kind, std::int32_t group, bool loop) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.SetGroupLoop(owner, kind, group, loop);
  });
}
bool DynamicEventTimingSuiteBaseCSB::UnlinkGroup(const std::int32_t& kind, std::int32_t group) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.UnlinkGroup(owner, kind, group);
  });
}
bool DynamicEventTimingSuiteBaseCSB::MoveGroup(const std::int32_t& kind, std::int32_t group,
                                               std::int32_t position) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.MoveGroup(owner, kind, group, position);
  });
}
bool DynamicEventTimingSuiteBaseCSB::AddTarget(const std::int32_t& kind, const TargetRef& target) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    // The suite's interface has no group parameter for adding, so the facade is given -1 in its
    // place.
    return facade.AddTarget(owner, kind, target, -1);
  });
}
bool DynamicEventTimingSuiteBaseCSB::RemoveTargetFromGroup(const std::int32_t& kind, const TargetRef& target,
                                                           std::int32_t group) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.RemoveTarget(owner, kind, target, group);
  });
}
bool DynamicEventTimingSuiteBaseCSB::MoveTargetToNewGroupBefore(const std::int32_t& kind,
                                                                const TargetRef& target, std::int32_t from,
                                                                std::int32_t to) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.MoveTargetToNewGroupBefore(owner, kind, target, from, to);
  });
}
bool DynamicEventTimingSuiteBaseCSB::SetTargetDelay(const std::int32_t& kind, const TargetRef& target,
                                                    std::int32_t group, double delay) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.SetTargetDelay(owner, kind, target, group, delay);
  });
}
double DynamicEventTimingSuiteBaseCSB::GetTargetDelay(const std::int32_t& kind, const TargetRef& target,
                                                      std::int32_t group) {
  return OnOwner(0.0, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.GetTargetDelay(owner, kind, target, group);
  });
}
bool DynamicEventTimingSuiteBaseCSB::UnlinkTarget(const std::int32_t& kind, const TargetRef& target,
                                                  std::int32_t group) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.UnlinkTarget(owner, kind, target, group);
  });
}
bool DynamicEventTimingSuiteBaseCSB::GroupTargets(const std::int32_t& kind, const TargetList& targets,
                                                  std::int32_t position) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.GroupTargets(owner, kind, targets, position);
  });
}
bool DynamicEventTimingSuiteBaseCSB::ReassignEventForTargets(const std::int32_t& oldKind,
                                                             const std::int32_t& newKind,
                                                             const TargetList& targets) {
  return OnOwner(false, [&](Facade::IDynamicEventTimingFacade& facade, const UIDRef& owner) {
    return facade.ReassignEventForTargets(owner, oldKind, newKind, targets);
  });
}

// Checks for an owner here and leaves the work to the variant below, which takes the owner as an
// argument.
bool DynamicEventTimingSuiteBaseCSB::MoveGroupIntoGroup(const std::int32_t& kind, std::int32_t from,
                                                        std::int32_t to, std::int32_t index) {
  Prepare();
  return Available() && MoveGroupIntoGroupOf(Owner(), kind, from, to, index);
}

// The targets join the group one after the other, in their old order.
bool DynamicEventTimingSuiteBaseCSB::MoveGroupIntoGroupOf(const UIDRef& owner, std::int32_t kind,
                                                          std::int32_t from, std::int32_t to,
                                                          std::int32_t index) {
  Facade::IDynamicEventTimingFacade* facade = Facade();
  if (!facade) return false;
  TargetList targets;
  // The targets are copied into a local list before the first move, since moving them changes the
  // very group being read.
  facade->GetGroupTargets(owner, kind, from, targets);
  NamedSequence sequence;
  // Starts as true, so an empty source group counts as moved.
  bool moved = true;
  for (const TargetRef& target : targets) {
    // Stops at the first refusal and returns false; this loop does not put back the targets that
    // have already moved.
    if (!(moved = facade->MoveTargetIntoGroup(owner, kind, target, from, to, index))) break;
    // Each target goes one place behind the last. Moving A, B and C to index 2 uses 2, 3 and 4;
    // keeping 2 for all would leave them reversed. A negative index is not a position, so it is
    // passed on unchanged each time.
    if (index >= 0) ++index;
  }
  // Reached after a failed move too, because the loop breaks instead of returning; an early return
  // would skip it.
  sequence.End();
  return moved;
}

// The caller names no group, so it is looked up first and the removal is limited to the one group
// reported. The lookup also fills a list of that group's targets, which is not needed here, and
// the null says that the position is not wanted either.
bool DynamicEventTimingSuiteBaseCSB::RemoveTarget(const std::int32_t& kind, const TargetRef& target) {
  Prepare();
  if (!Available() || !Facade() || !target) return false;
  TargetList mates;
  const std::int32_t group = Facade()->FindTargetGroup(Owner(), kind, *target, mates, nullptr);
  return Facade()->RemoveTarget(Owner(), kind, target, group);
}

// Needs an owner and one of two kinds, page load or page click; for other kinds the answer is
// false even when they have several groups.
bool DynamicEventTimingSuiteBaseCSB::CanMoveTargets(const std::int32_t& kind) {
  return HasTimingOwner() && (kind == kPageLoad || kind == kPageClick);
}

bool DynamicEventTimingSuiteBaseCSB::MoveTargetToNewGroupAfter(const std::int32_t& kind,
                                                               const TargetRef& target, std::int32_t from,
                                                               std::int32_t to) {
  Prepare();
  // The checks run left to right, so for a kind that cannot be moved the facade is not even
  // fetched.
  return CanMoveTargets(kind) && Facade() &&
         Facade()->MoveTargetToNewGroupAfter(Owner(), kind, target, from, to);
}

bool DynamicEventTimingSuiteBaseCSB::MoveTargetIntoGroup(const std::int32_t& kind, const TargetRef& target,
                                                         std::int32_t from, std::int32_t to,
                                                         std::int32_t index) {
  Prepare();
  return CanMoveTargets(kind) && Facade() &&
         Facade()->MoveTargetIntoGroup(Owner(), kind, target, from, to, index);
}

std::int32_t DynamicEventTimingSuiteBaseCSB::FindTargetGroup(const std::int32_t& kind,
                                                             const TargetRef& target,
                                                             std::int32_t& indexInGroup) {
  // Set first so that the output is defined on the early return. A 0 therefore means the first
  // position only when the returned group is not -1.
  indexInGroup = 0;
  Prepare();
  if (!Available() || !Facade() || !target) return -1;
  TargetList mates;
  return Facade()->FindTargetGroup(Owner(), kind, *target, mates, &indexInGroup);
}

// False means either that the items could not be read or that there are none. The caller's list is
// replaced, not added to, and stays untouched if the owner or its content manager is missing.
bool DynamicEventTimingSuiteBaseCSB::GetUnassignedItems(std::vector<UID>& out) {
  Prepare();
  if (!Available()) return false;
  Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(Owner());
  if (!content) return false;
  UIDList items;
  content->GetUnassignedItems(items);
  out = items.Values();
  return !out.empty();
}

// Forgets the old owner as well as setting the flag. Since a refresh without a view keeps the
// stored owner, a suite started again could otherwise work on a spread from its previous use.
void DynamicEventTimingSuiteBaseCSB::StartSuite() {
  refresh_ = true;
  contextOwner_ = {};
}

// Unlike StartSuite, this keeps contextOwner_ until the next Prepare replaces it.
void DynamicEventTimingSuiteBaseCSB::OnSelectionChanged(SelectionMessage* message) {
  refresh_ = true;
  MarkSuiteChanged(message, kDynamicEventTimingSuiteIID);
}

void DynamicEventTimingSuiteBaseCSB::OnModelChanged(SelectionMessage* message, std::int32_t,
                                                    const SelectionModelChange& change) {
  // Changes to timing or to animation attributes can alter the answers given here; those made
  // through other protocols return early, so they cause neither a refresh nor a change mark.
  if (change.protocol != kDynamicEventTimingProtocol && change.protocol != kAnimationAttributeProtocol)
    return;
  refresh_ = true;
  MarkSuiteChanged(message, kDynamicEventTimingSuiteIID);
}

namespace {

// With no page items selected: the current spread's timing. Once stale, it reads the spread
// again for every operation.
class DynamicEventTimingSuiteDefaultCSB final : public DynamicEventTimingSuiteBaseCSB {
 public:
  using DynamicEventTimingSuiteBaseCSB::DynamicEventTimingSuiteBaseCSB;
  // The owner is the current spread, so the class is known without asking the database.
  void GetTimingOwnerClass(ClassID& out) override { out = kSpreadClass; }
};

}  // namespace

// Registered twice under separate IDs: the suite itself, and the same class wrapped in
// SelectionExt.
LUMAPAGE_IMPLEMENTATION(DynamicEventTimingSuiteDefaultCSB, kDynamicEventTimingSuiteDefaultCSBImpl)
LUMAPAGE_IMPLEMENTATION(SelectionExt<DynamicEventTimingSuiteDefaultCSB>,
                        kDynamicEventTimingSuiteDefaultExtImpl)

}  // namespace lumapage
