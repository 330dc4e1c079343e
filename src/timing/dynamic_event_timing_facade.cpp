// The event timing facade: reads the owners' lists, and edits them only through timing commands.

#include "lumapage/timing/dynamic_event_timing_facade.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/timing_commands.h"
#include "named_sequence.h"
#include "tessaryn/command.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

// Gives the timing list that sits on the owner itself, or null when the owner has none, so callers
// test the result before they use it.
Ref<IDynamicEventTimingMgr> ManagerOf(const UIDRef& owner) { return Query<IDynamicEventTimingMgr>(owner); }

// Maps the plain click and rollover kinds to the self kinds under which an animated item stores
// them. Any other kind passes through unchanged, so applying it twice does no harm.
std::int32_t SelfKind(std::int32_t kind) {
  if (kind == kClick) return kSelfClick;
  if (kind == kRollover) return kSelfRollover;
  return kind;
}

bool IsAnimatedItem(const UIDRef& item) { return GetDynamicItemKind(item) == DynamicItemKind::kAnimated; }

// An animated item keeps its own list of one self event.
bool IsSelfTimed(const UIDRef& owner, std::int32_t kind) {
  // Outside a state the kind does not matter: every request on an animated owner is about its self
  // event. Inside an MSO state the kind decides, because such an owner can also be asked about
  // events that are not its self event.
  return IsAnimatedItem(owner) && (!IsItemInMSOState(owner) || IsSelfEventCode(kind));
}

bool IsPageClickMedia(const UIDRef& item) {
  const DynamicItemKind kind = GetDynamicItemKind(item);
  return kind == DynamicItemKind::kMediaA || kind == DynamicItemKind::kMediaB;
}

// Returns false so that a caller can record the reason and leave in one statement. The code
// matters later: MoveOneTarget and ReassignEventForTargets read it back to tell a harmless refusal
// from a real failure.
bool Fail(ErrorCode code) {
  ErrorUtils::KXSetGlobalErrorCode(code);
  return false;
}

// The one way the facade runs a timing command: the owner, the kind, what `fill` sets, the items.
// An owner without a timing list has nothing to edit: the command would succeed doing nothing.
template <class Fill>
bool RunCommand(ClassID cls, const UIDRef& owner, std::int32_t kind, Fill fill, UIDList items = {}) {
  if (!ManagerOf(owner)) return false;
  Ref<ICommand> command = CmdUtils::CreateCommand(cls);
  Ref<IDynamicEventAndTimingCmdData> data = Query<IDynamicEventAndTimingCmdData>(command);
  if (!command || !data) return false;
  // The owner and kind are set before `fill` runs, so a caller's lambda adds only what its own
  // command needs, such as a group index, targets or a delay.
  data->SetOwner(owner);
  data->SetEventKind(kind);
  fill(*data);
  if (!items.empty()) command->SetItemList(std::move(items));
  return CmdUtils::ProcessCommand(command) == kSuccess;
}

// A target carries only a UID, so the owner's database is joined to it to make a full reference.
// This relies on owner and target living in the same database.
UIDList ItemsOf(const UIDRef& owner, UID uid) { return UIDList(UIDRef{owner.GetDataBase(), uid}); }

// Holds no state of its own: each call looks up the owner's manager again. Queries go straight to
// that manager, while edits go through RunCommand, and edits of several steps are wrapped in a
// NamedSequence. Owners for which IsSelfTimed holds are branched off early to the self event
// methods, or refused with an error code where the operation makes no sense for them.
class DynamicEventTimingFacade : public CKXUnknown<Facade::IDynamicEventTimingFacade> {
 public:
  explicit DynamicEventTimingFacade(IBoss* boss) : CKXUnknown(boss) {}

  // The manager only acts as a factory here. The clone is not added to any event until it is
  // passed to AddTarget.
  TargetRef CloneTarget(const UIDRef& item, const DynamicTarget& target) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(TargetOwnerOf(item));
    return manager ? manager->CloneTarget(target) : nullptr;
  }
  TargetRef CreateTarget(const UIDRef& item, TimingTargetKind kind, std::int32_t action) override {
    return CreateTargetForOwner(TargetOwnerOf(item), item, kind, action);
  }
  TargetRef CreateTargetForOwner(const UIDRef& owner, const UIDRef& item, TimingTargetKind kind,
                                 std::int32_t action) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager ? manager->CreateTarget(item.GetUID(), kind, action) : nullptr;
  }
  // The target is both input and output: on a match the manager copies the stored entry into it. A
  // result of -1 means no match or no manager, and then the target keeps its values.
  std::int32_t FindTargetInList(const UIDRef& owner, const TargetList& list, DynamicTarget& target) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager ? manager->FindTarget(list, target) : -1;
  }

  bool IsTargetOfPageEvent(const UIDRef& item, std::vector<std::int32_t>* kinds) override {
    // Cleared before the manager lookup, so a caller never sees kinds left from an earlier call,
    // even when the item has no event owner with a timing list.
    if (kinds) kinds->clear();
    Ref<IDynamicEventTimingMgr> manager = ManagerOf({item.GetDataBase(), GetDynamicEventOwnerUID(item)});
    if (!manager) return false;
    bool found = false;
    for (std::uint32_t n = 0; n < manager->CountEvents(); ++n) {
      const std::int32_t kind = manager->GetNthEventKind(n);
      if (kind != kPageLoad && kind != kPageClick) continue;
      for (std::uint32_t g = 0; g < manager->CountGroups(kind); ++g) {
        TargetList targets;
        manager->GetGroupTargets(kind, std::int32_t(g), targets);
        // Only the UID is compared, so the item counts whatever action its target has.
        if (std::ranges::any_of(targets, [&](const TargetRef& t) { return t->GetUID() == item.GetUID(); })) {
          found = true;
          if (kinds) kinds->push_back(kind);
          // One group is enough to settle this kind. Leaving the group loop here also keeps a kind
          // from being reported twice when the item sits in two groups, while the outer loop goes
          // on to the other page event.
          break;
        }
      }
    }
    return found;
  }

  std::int32_t IndexOfEvent(const UIDRef& owner, const std::int32_t& kind) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    if (!manager) return -1;
    // Stored kinds are compared directly, so the wanted kind must first be put in its stored form.
    // For an animated owner a request for kClick therefore looks for kSelfClick.
    const std::int32_t wanted = IsAnimatedItem(owner) ? SelfKind(kind) : kind;
    for (std::uint32_t n = 0; n < manager->CountEvents(); ++n)
      if (manager->GetNthEventKind(n) == wanted) return std::int32_t(n);
    return -1;
  }

  bool RemoveEvent(const UIDRef& owner, const std::int32_t& kind) override {
    return RunCommand(kRemoveDynamicEventCmdBoss, owner, kind, [](auto&) {});
  }
  std::uint32_t CountEvents(const UIDRef& owner) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager ? manager->CountEvents() : 0;
  }
  std::int32_t GetNthEventKind(const UIDRef& owner, std::uint32_t n) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager ? manager->GetNthEventKind(n) : kNoEvent;
  }
  std::uint32_t CountGroups(const UIDRef& owner, const std::int32_t& kind) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager ? manager->CountGroups(kind) : 0;
  }
  bool GetGroupTargets(const UIDRef& owner, const std::int32_t& kind, std::int32_t group,
                       TargetList& out) override {
    // The list is emptied even when there is no manager, so after a false result it never holds
    // old targets.
    out.clear();
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager && manager->GetGroupTargets(kind, group, out);
  }
  std::int32_t GetGroupPlayCount(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) override {
    // Zero marks a missing group. It cannot be confused with a count set through this facade,
    // because SetGroupPlayCount accepts nothing below 1.
    std::int32_t count = 0;
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager && manager->GetGroupPlayCount(kind, group, count) ? count : 0;
  }
  bool SetGroupPlayCount(const UIDRef& owner, const std::int32_t& kind, std::int32_t group,
                         std::uint32_t count) override {
    // The range is tested before the owner, so a count of 0 or 101 is rejected for self timed
    // items too.
    if (!IsValueInRange(double(count), 1, 100)) return false;
    // The setting does not apply to a self timed owner. The request is accepted without running a
    // command, and nothing is stored.
    if (IsSelfTimed(owner, kind)) return true;
    return RunCommand(
        kSetGroupDataForDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(group);
          // Each flag says whether the value after it is to be applied. Here only the play count
          // is, and SetGroupLoop uses the opposite pair, so neither call overwrites the other's
          // setting.
          data.SetGroupData(true, std::int32_t(count), false, false);
        },
        UIDList(owner));
  }
  bool GetGroupLoop(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) override {
    // False stands both for a group that does not loop and for one that cannot be found.
    bool loop = false;
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager && manager->GetGroupLoop(kind, group, loop) && loop;
  }
  bool SetGroupLoop(const UIDRef& owner, const std::int32_t& kind, std::int32_t group, bool loop) override {
    if (IsSelfTimed(owner, kind)) return true;
    return RunCommand(
        kSetGroupDataForDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(group);
          data.SetGroupData(false, 1, true, loop);
        },
        UIDList(owner));
  }

  bool MoveGroup(const UIDRef& owner, const std::int32_t& kind, std::int32_t group,
                 std::int32_t position) override {
    return RunCommand(kMoveItemForDynamicEventCmdBoss, owner, kind, [&](IDynamicEventAndTimingCmdData& data) {
      // No target is set, which makes this a move of the whole group rather than of one entry. A
      // negative position selects the "after" mode and is handed on as it is.
      data.SetGroupIndex(group);
      data.SetMove(position >= 0 ? TimingMoveMode::kNewGroupBefore : TimingMoveMode::kNewGroupAfter, position,
                   -1);
    });
  }
  bool RemoveGroup(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) override {
    return RunCommand(kRemoveItemsFromDynamicEventCmdBoss, owner, kind,
                      [&](IDynamicEventAndTimingCmdData& data) { data.SetGroupIndex(group); });
  }

  bool UnlinkGroup(const UIDRef& owner, const std::int32_t& kind, std::int32_t group) override {
    if (!ManagerOf(owner)) return false;
    TargetList targets;
    // A missing group, an empty one or one with a single target has nothing to separate, so the
    // call succeeds without opening a sequence.
    if (!GetGroupTargets(owner, kind, group, targets) || targets.size() < 2) return true;
    NamedSequence sequence("kUnlinkGroupCmd");
    std::int32_t at = group;
    // Each target moved out in front pushes the rest of its group one place on, so source and
    // destination advance together. With a, b and c in group 3, a goes before 3 and leaves b and c
    // in group 4, then b goes before 4 and c remains in group 5. The last target is not moved, and
    // the order is kept.
    for (std::size_t i = 0; i + 1 < targets.size(); ++i, ++at)
      if (!MoveTargetToNewGroupBefore(owner, kind, targets[i], at, at)) break;
    return sequence.End() == kSuccess;
  }

  bool AddTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                 std::int32_t group) override {
    // A self timed owner has no groups to choose from, so the target and group arguments are
    // ignored and the owner's one self event is set to this kind.
    if (IsSelfTimed(owner, kind)) return SetSelfEvent(owner, kind);
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    if (!manager || !target) return false;
    TargetList targets;
    // The search covers all groups of the event, not only the requested one, since a target may
    // appear in an event once. The specific error code lets MoveOneTarget count this case as done.
    if (manager->FindTargetGroup(kind, *target, targets, nullptr) >= 0) return Fail(kTargetAlreadyInEvent);
    return RunCommand(
        kAddItemsToDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          // An index that names no existing group, such as -1, is how callers ask for a new group
          // at the end.
          data.SetGroupIndex(group);
          data.SetTargets({target});
        },
        ItemsOf(owner, target->GetUID()));
  }

  bool ReplaceTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& oldTarget,
                     const TargetRef& newTarget, std::int32_t group) override {
    if (IsSelfTimed(owner, kind)) return Fail(kReplaceOnSelfTiming);
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    if (!manager || !oldTarget || !newTarget) return false;
    TargetList targets;
    // Looks only in the named group, and gives the caller a precise error code. UpdateTarget goes
    // to Replace directly because this test would reject a target that replaces itself.
    if (manager->GetGroupTargets(kind, group, targets) &&
        std::ranges::any_of(targets, [&](const TargetRef& t) { return t->IsEqual(*newTarget); }))
      return Fail(kTargetAlreadyInEvent);
    return Replace(owner, kind, oldTarget, newTarget, group);
  }

  bool RemoveTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                    std::int32_t group) override {
    if (!target) return false;
    // Two ways to recognise the self event: within an MSO state by the kind, elsewhere by the
    // target being the owner itself. Other removals from an animated owner go on to the ordinary
    // command.
    if (IsAnimatedItem(owner) &&
        (IsItemInMSOState(owner) ? IsSelfEventCode(kind) : target->GetUID() == owner.GetUID()))
      return RemoveSelfEvent(owner, kind);
    // Worked out before the command runs, while the links between owner and target are still in
    // place to be examined.
    const TimingBehaviorMode mode = BehaviorModeOfRemoval(owner, target->GetUID());
    return RunCommand(
        kRemoveItemsFromDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(group);
          data.SetTargets({target});
          data.SetBehaviorMode(mode);
        },
        ItemsOf(owner, target->GetUID()));
  }

  bool RemoveItemFromEvent(const UIDRef& owner, const std::int32_t& kind, const UIDRef& item) override {
    if (IsSelfTimed(owner, kind)) return RemoveSelfEvent(owner, kind);
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    if (!manager) return false;
    // A probe with the default action stands for the item. Passing kOther makes the manager work
    // out the real target kind from the item.
    TargetRef probe = manager->CreateTarget(item.GetUID(), TimingTargetKind::kOther, kDefaultTargetAction);
    return RunCommand(
        kRemoveItemsFromDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) { data.SetTargets({probe}); }, UIDList(item));
  }

  bool MoveTargetToNewGroupBefore(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                                  std::int32_t from, std::int32_t to) override {
    // The index of -1 is a filler: a target that gets a group of its own has no place among others
    // to choose.
    return MoveTarget(owner, kind, target, from, TimingMoveMode::kNewGroupBefore, to, -1);
  }
  bool MoveTargetToNewGroupAfter(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                                 std::int32_t from, std::int32_t to) override {
    return MoveTarget(owner, kind, target, from, TimingMoveMode::kNewGroupAfter, to, -1);
  }
  bool MoveTargetIntoGroup(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                           std::int32_t from, std::int32_t to, std::int32_t index) override {
    return MoveTarget(owner, kind, target, from, TimingMoveMode::kIntoGroup, to, index);
  }

  bool SetTargetDelay(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                      std::int32_t group, double delay) override {
    // The limits hold for self events as well, so they are tested before the branch to
    // SetSelfEventDelay.
    if (!IsValueInRange(delay, 0, kLongestTargetDelay)) return false;
    if (IsSelfTimed(owner, kind)) return SetSelfEventDelay(owner, delay);
    if (!target) return false;
    return RunCommand(
        kSetItemDelayForDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(group);
          data.SetDelay(delay);
          data.SetTargets({target});
        },
        ItemsOf(owner, target->GetUID()));
  }
  double GetTargetDelay(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                        std::int32_t group) override {
    if (IsSelfTimed(owner, kind)) return GetSelfEventDelay(owner);
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    double delay = 0.0;
    // A target that cannot be found reads as 0.0, the same as one that starts at once. Callers
    // that must tell them apart can use GetTarget, which gives null for the first.
    return manager && target && manager->GetTargetDelay(kind, *target, group, delay) ? delay : 0.0;
  }
  TargetRef GetTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                      std::int32_t group) override {
    if (IsSelfTimed(owner, kind)) return GetSelfEventTarget(owner);
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    // What comes back is the entry held in the list, with its stored delay and settings, not the
    // probe that was passed in.
    return manager && target ? manager->GetTarget(kind, *target, group) : nullptr;
  }

  // The replacement of a target by itself would always meet the duplicate check; the command alone
  // tells a real change from an equivalent one.
  bool UpdateTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                    std::int32_t group) override {
    if (IsSelfTimed(owner, kind)) return UpdateSelfEventTarget(owner, target);
    if (!target || !ManagerOf(owner)) return false;
    NamedSequence sequence("kUpdateDynamicTargetDataCmd");
    // The result of Replace is left aside, and the outcome of the sequence decides what the caller
    // is told.
    Replace(owner, kind, target, target, group);
    return sequence.End() == kSuccess;
  }

  // Each target joins the group of the first, looked up again before each move.
  bool GroupTargets(const UIDRef& owner, const std::int32_t& kind, const TargetList& targets,
                    std::int32_t position) override {
    if (targets.size() < 2 || !ManagerOf(owner)) return false;
    NamedSequence sequence;
    bool ok = true;
    std::size_t next = 0;
    std::int32_t index = 0;
    const TargetRef& first = targets.front();
    // When the first target is already in the event it is moved into a group of its own, which
    // then collects the others. Otherwise the loop below starts with the first target itself, at
    // index 0.
    if (const std::int32_t from = GroupOf(owner, kind, *first); from >= 0) {
      sequence.Name("kGroupTargetsCmd");
      const std::int32_t count = std::int32_t(CountGroups(owner, kind));
      // A position outside the existing groups means the end. With 4 groups, position 2 puts the
      // new group before group 2, while position 6 or -1 puts it after group 3.
      ok = position >= 0 && position < count ? MoveTargetToNewGroupBefore(owner, kind, first, from, position)
                                             : MoveTargetToNewGroupAfter(owner, kind, first, from, count - 1);
      next = 1;
      index = 1;
    }
    for (; ok && next < targets.size(); ++next, ++index) {
      // Taking a target out can empty its group, and dropping that group shifts the later ones.
      // With a, b and c in groups 0, 1 and 2, joining a to c leaves c's group at 1, so an index
      // remembered as 2 would be wrong for the next move.
      const std::int32_t destination = GroupOf(owner, kind, *first);
      ok = MoveTargetIntoGroup(owner, kind, targets[next], GroupOf(owner, kind, *targets[next]),
                               destination >= 0 ? destination : position, index);
    }
    return sequence.End() == kSuccess && ok;
  }

  bool UnlinkTarget(const UIDRef& owner, const std::int32_t& kind, const TargetRef& target,
                    std::int32_t group) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    if (!manager || !target) return false;
    // A self event has a single target, so there is nothing it could be separated from.
    if (IsSelfTimed(owner, kind)) return Fail(kUnlinkOnSelfTiming);
    TargetList targets;
    manager->GetGroupTargets(kind, group, targets);
    if (targets.size() < 2) return true;
    // The delay is read while the target is still in its group. After the removal it could no
    // longer be looked up.
    double delay = 0.0;
    manager->GetTargetDelay(kind, *target, group, delay);
    NamedSequence sequence("kUnlinkTargetCmd");
    // The removal has to come first, as AddTarget refuses a target that is still in the event.
    if (RemoveTarget(owner, kind, target, group)) {
      AddTarget(owner, kind, target, -1);
      // The added target forms the last group, so its index is the count taken after the addition,
      // less one. If the event has 3 groups and one of them holds two targets, the removal leaves
      // 3, the addition makes 4, and the delay goes to group 3.
      SetTargetDelay(owner, kind, target, std::int32_t(manager->CountGroups(kind)) - 1, delay);
    }
    return sequence.End() == kSuccess;
  }

  std::int32_t FindTargetGroup(const UIDRef& owner, const std::int32_t& kind, const DynamicTarget& target,
                               TargetList& groupTargets, std::int32_t* indexInGroup) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    return manager ? manager->FindTargetGroup(kind, target, groupTargets, indexInGroup) : -1;
  }
  std::int32_t IndexOfTargetInGroup(const UIDRef& owner, const std::int32_t& kind, DynamicTarget& target,
                                    std::int32_t group) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    TargetList targets;
    // Tests the group before searching it, so a bad group index gives -1. On a match the caller's
    // target is overwritten with the stored entry.
    if (!manager || !manager->GetGroupTargets(kind, group, targets)) return -1;
    return manager->FindTarget(targets, target);
  }

  bool ReassignEventForTargets(const UIDRef& owner, const std::int32_t& oldKind, const std::int32_t& newKind,
                               const TargetList& targets) override {
    if (!ManagerOf(owner)) return false;
    // Holds a refusal until the end, so that one refused target does not stop the others and the
    // user gets at most one warning.
    ErrorCode remembered = kSuccess;
    NamedSequence sequence("kReassignEventForTargetsCmd");
    bool ok = true;
    // Media that page click refuses stay where they are: they are filtered before anything moves.
    auto refused = [&](const TargetRef& target) {
      return newKind == kPageClick && IsPageClickMedia({owner.GetDataBase(), target->GetUID()});
    };
    // Targets without an old event have no grouping to preserve, and a single target has no
    // companions, so each is moved by itself.
    if (oldKind == kNoEvent || targets.size() == 1) {
      for (const TargetRef& target : targets) {
        if (!ok) break;
        if (refused(target)) {
          remembered = kTargetRefusedForPageClick;
          continue;
        }
        // Declared inside the loop, so every target starts from -1 and gets a new group in the new
        // event.
        std::int32_t index = -1;
        ok = MoveOneTarget(owner, oldKind, newKind, target, index);
        // The command can refuse a target that passed the filter above. The error and the flag are
        // reset so that the remaining targets are still tried.
        if (!ok && ErrorUtils::KXGetGlobalErrorCode() == kTargetRefusedForPageClick) {
          remembered = kTargetRefusedForPageClick;
          ErrorUtils::KXSetGlobalErrorCode(kSuccess);
          ok = true;
        }
      }
    } else {
      // The ordered map visits the old groups by rising index, so the new groups appear in the
      // same order. Targets that are not in the old event gather under -1 and are met first.
      std::map<std::int32_t, TargetList> byGroup;
      for (const TargetRef& target : targets) byGroup[GroupOf(owner, oldKind, *target)].push_back(target);
      for (auto& [group, members] : byGroup) {
        if (!ok) break;
        TargetList kept;
        std::ranges::copy_if(members, std::back_inserter(kept),
                             [&](const TargetRef& t) { return !refused(t); });
        if (kept.empty()) remembered = kTargetRefusedForPageClick;
        // Shared by all members of one old group: the first one added starts a new group and
        // stores its index here, and the others join it.
        std::int32_t index = -1;
        for (const TargetRef& target : kept)
          if (!(ok = MoveOneTarget(owner, oldKind, newKind, target, index))) break;
      }
    }
    const ErrorCode ended = sequence.End();
    // The warning waits until the sequence has ended successfully, so no message about a partial
    // refusal appears on top of a failed change. A code without text shows nothing.
    if (ended == kSuccess && remembered != kSuccess)
      if (KXString text = ErrorUtils::KXGetErrorString(remembered); !text.IsEmpty())
        CAlert::WarningAlert(text);
    return ended == kSuccess;
  }

  bool HasSelfEvent(const UIDRef& item) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(item);
    if (!IsAnimatedItem(item) || !manager) return false;
    // In an MSO state the item's list may hold other events beside the self event, so it is enough
    // that a self kind is found. Elsewhere the self event must be the only one.
    if (IsItemInMSOState(item)) return IsSelfEventCode(GetSelfEventKind(item));
    return manager->CountEvents() == 1 && IsSelfEventCode(manager->GetNthEventKind(0));
  }
  std::int32_t GetSelfEventKind(const UIDRef& item) override {
    // Click is tested first, so it is the answer if both kinds are present.
    if (IndexOfEvent(item, kSelfClick) >= 0) return kSelfClick;
    if (IndexOfEvent(item, kSelfRollover) >= 0) return kSelfRollover;
    return kNoEvent;
  }

  bool SetSelfEvent(const UIDRef& item, const std::int32_t& kind) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(item);
    if (!manager) return false;
    const std::int32_t self = SelfKind(kind);
    NamedSequence sequence("kAddTargetToDynamicEventCmd");
    // An item has at most one self event, so the present one is removed before the new one is
    // added, even if both are of the same kind. If the removal fails nothing is added.
    if (const std::int32_t current = GetSelfEventKind(item);
        current != kNoEvent && !RemoveSelfEvent(item, current))
      return sequence.End() == kSuccess;
    TargetRef target = manager->CreateTarget(item.GetUID(), TimingTargetKind::kOther, kDefaultTargetAction);
    RunCommand(
        kAddItemsToDynamicEventCmdBoss, item, self,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(0);
          data.SetTargets({target});
        },
        UIDList(item));
    return sequence.End() == kSuccess;
  }

  bool RemoveSelfEvent(const UIDRef& item, const std::int32_t& kind) override {
    // SelfTarget makes an equal probe rather than fetching the stored entry. It is null when the
    // item has no timing list, which ends the call here.
    TargetRef target = SelfTarget(item);
    if (!target) return false;
    return RunCommand(
        kRemoveItemsFromDynamicEventCmdBoss, item, SelfKind(kind),
        [&](IDynamicEventAndTimingCmdData& data) { data.SetTargets({target}); }, UIDList(item));
  }

  bool SetSelfEventDelay(const UIDRef& item, double delay) override {
    TargetRef target = SelfTarget(item);
    if (!target) return false;
    return RunCommand(
        kSetItemDelayForDynamicEventCmdBoss, item, GetSelfEventKind(item),
        [&](IDynamicEventAndTimingCmdData& data) {
          // The self event is kept as one group with one target, so the group index is always 0 in
          // the self event methods.
          data.SetGroupIndex(0);
          data.SetDelay(delay);
          data.SetTargets({target});
        },
        UIDList(item));
  }
  double GetSelfEventDelay(const UIDRef& item) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(item);
    TargetRef target = SelfTarget(item);
    double delay = 0.0;
    return manager && target && manager->GetTargetDelay(GetSelfEventKind(item), *target, 0, delay) ? delay
                                                                                                   : 0.0;
  }

  // An item without a self event has nothing to update.
  bool UpdateSelfEventTarget(const UIDRef& item, const TargetRef& target) override {
    // Reads the stored entry first, because the command needs to know which entry to replace as
    // well as what to put there.
    TargetRef current = GetSelfEventTarget(item);
    if (!current || !target) return false;
    NamedSequence sequence("kUpdateDynamicTargetDataCmd");
    RunCommand(
        kReplaceItemInDynamicEventCmdBoss, item, GetSelfEventKind(item),
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(0);
          data.SetReplacementTarget(target);
          data.SetTargets({current});
        },
        UIDList(item));
    return sequence.End() == kSuccess;
  }
  TargetRef GetSelfEventTarget(const UIDRef& item) override {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(item);
    TargetRef target = SelfTarget(item);
    return manager && target ? manager->GetTarget(GetSelfEventKind(item), *target, 0) : nullptr;
  }

 private:
  // Buttons own their behaviours' targets; other items are timed by their spread, or by themselves.
  static UIDRef TargetOwnerOf(const UIDRef& item) {
    // A behaviour has no list of its own: its targets belong to the button it is attached to.
    if (Ref<IBehavior> behavior = Query<IBehavior>(item))
      return {item.GetDataBase(), behavior->GetButtonUID()};
    const UID spread = GetItemSpreadUID(item);
    // An item that is on no spread falls back to being its own owner.
    return spread != kInvalidUID ? UIDRef{item.GetDataBase(), spread} : item;
  }

  static TargetRef SelfTarget(const UIDRef& item) {
    // The target points at the item itself. It is built new on each call and serves to find the
    // stored entry by equality, so its own delay says nothing about the stored one.
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(item);
    return manager ? manager->CreateTarget(item.GetUID(), TimingTargetKind::kOther, kDefaultTargetAction)
                   : nullptr;
  }

  // Gives the current index of the group that holds the target, or -1. Indexes shift when groups
  // are added or dropped, so multi-step edits call this again instead of keeping a result.
  static std::int32_t GroupOf(const UIDRef& owner, std::int32_t kind, const DynamicTarget& target) {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    TargetList targets;
    return manager ? manager->FindTargetGroup(kind, target, targets, nullptr) : -1;
  }

  bool Replace(const UIDRef& owner, std::int32_t kind, const TargetRef& oldTarget, const TargetRef& newTarget,
               std::int32_t group) {
    // Puts the new target in the old one's place with no duplicate check of its own. Both targets
    // must be non-null, which the two callers ensure.
    return RunCommand(
        kReplaceItemInDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(group);
          data.SetReplacementTarget(newTarget);
          data.SetTargets({oldTarget});
        },
        ItemsOf(owner, oldTarget->GetUID()));
  }

  bool MoveTarget(const UIDRef& owner, std::int32_t kind, const TargetRef& target, std::int32_t from,
                  TimingMoveMode mode, std::int32_t to, std::int32_t index) {
    // Shared by the three public moves, so a self timed owner is refused with the same error code
    // whichever one is called.
    if (IsSelfTimed(owner, kind)) return Fail(kMoveOnSelfTiming);
    if (!target) return false;
    return RunCommand(
        kMoveItemForDynamicEventCmdBoss, owner, kind,
        [&](IDynamicEventAndTimingCmdData& data) {
          data.SetGroupIndex(from);
          data.SetMove(mode, to, index);
          data.SetTargets({target});
        },
        ItemsOf(owner, target->GetUID()));
  }

  // One step of a reassignment. A target already in the new event counts as moved.
  bool MoveOneTarget(const UIDRef& owner, std::int32_t oldKind, std::int32_t newKind, const TargetRef& target,
                     std::int32_t& index) {
    Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
    if (!manager) return false;
    TargetRef moving = target;
    bool ok = true;
    if (oldKind != kNoEvent) {
      const std::int32_t group = GroupOf(owner, oldKind, *target);
      // Takes the stored entry instead of the caller's target, so that its delay and other
      // settings travel to the new event. It must be fetched before the removal.
      moving = group >= 0 ? manager->GetTarget(oldKind, *target, group) : nullptr;
      if (!moving) return Fail(kGenericFailure);
      ok = RemoveTarget(owner, oldKind, moving, group);
    }
    if (ok) {
      ok = AddTarget(owner, newKind, moving, index);
      // Remembers the group the first added target received, for the rest of its old group. If the
      // new event now has 3 groups, the index becomes 2 and later targets join group 2.
      if (ok && index < 0) index = std::int32_t(CountGroups(owner, newKind)) - 1;
    }
    // The error is cleared because the wanted state already exists. The index is left as it was,
    // so if this was the first target the next one still starts the new group.
    if (!ok && ErrorUtils::KXGetGlobalErrorCode() == kTargetAlreadyInEvent) {
      ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      return true;
    }
    return ok;
  }

  static TimingBehaviorMode BehaviorModeOfRemoval(const UIDRef& owner, UID targetUID) {
    auto tests = UtilsBoss::QueryUtils<IPageItemTests>();
    // Only form fields need the closer tests below. For any other owner a removal just switches
    // the behaviour off.
    if (!tests || !tests->IsFormField(owner)) return TimingBehaviorMode::kSwitchOff;
    UIDRef item{owner.GetDataBase(), targetUID};
    // If the target is itself a behaviour, the tests that follow have to look at the item it acts
    // on, not at the behaviour.
    if (const UID acted = GetBehaviorTargetUID(item); acted != kInvalidUID) item.uid = acted;
    auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    const bool animated = animation && animation->HasAnimation(item);
    if (!animated && GetDynamicItemKind(owner) == DynamicItemKind::kNone)
      return TimingBehaviorMode::kClearTarget;
    if (!IsTargetOnSameOwner(owner, item, false)) return TimingBehaviorMode::kClearTarget;
    // Applies when the owner's events are not kept by its spread. The target is then still
    // reachable only if it lies in the same MSO state as the owner.
    if (GetDynamicEventOwnerUID(owner) != GetItemSpreadUID(owner) &&
        !IsTargetInSameMSOStateAsOwner(owner, item))
      return TimingBehaviorMode::kClearTarget;
    return TimingBehaviorMode::kSwitchOff;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(DynamicEventTimingFacade, kDynamicEventTimingFacadeImpl)

}  // namespace lumapage
