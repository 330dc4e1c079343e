// The timing commands. Each edits one owner's timing list and keeps a button's behaviour list and
// media page-load flags in step with it.

#include "lumapage/timing/timing_commands.h"

#include <algorithm>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "tessaryn/command.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/notification.h"

namespace lumapage {
namespace {

// Edits an owner's timing events and carries the result over to what depends on them. A command
// reads its parameters from the shared data object, fetches the owner's timing manager and does
// its work in Do; the failures it reports go through the global error code. Where DoNotify is
// overridden, it sends the broadcasts, guided in several commands by flags that Do left behind. A
// button's behaviours are kept in the flat order of the event's targets, and media carry a
// page-load flag, so adding, removing and moving need a second step after the timing edit.
inline constexpr ProtocolID kMediaFlagProtocol{0x1401B};
inline constexpr ProtocolID kBehaviorChangedProtocol{0x1560B};
inline constexpr ProtocolID kBehaviorsReorderedProtocol{0x15619};

// Each value ties one command class to its registration at the foot of the file, so no two
// commands may share one.
constexpr ImplementationID kAddItemsCmdImpl{0x20570};
constexpr ImplementationID kRemoveItemsCmdImpl{0x20571};
constexpr ImplementationID kMoveItemCmdImpl{0x20572};
constexpr ImplementationID kSetItemDelayCmdImpl{0x20573};
constexpr ImplementationID kCreateEventCmdImpl{0x20574};
constexpr ImplementationID kRemoveEventCmdImpl{0x20575};
constexpr ImplementationID kReplaceItemCmdImpl{0x20579};
constexpr ImplementationID kSetGroupDataCmdImpl{0x2058C};
constexpr ImplementationID kPrivateAddItemsCmdImpl{0x20587};

// The base of every timing command: its data, the owner's list, and the broadcasts.
class TimingCommand : public Command {
 public:
  TimingCommand(IBoss* boss, const char* nameKey) : Command(boss), nameKey_(nameKey) {}

  KXString CreateName() override { return KXString(nameKey_, KXString::Translation::kTranslatable); }
  // The document to work on is taken from the owner, so the owner has to be set in the data before
  // this runs. Without one, no target is set.
  void SetUpTarget() override {
    if (Ref<IDynamicEventAndTimingCmdData> data = Data(); data && data->GetOwner() != UIDRef::gNull)
      SetTarget(data->GetOwner().GetDataBase());
  }

 protected:
  Ref<IDynamicEventAndTimingCmdData> Data() const { return Query<IDynamicEventAndTimingCmdData>(this); }
  // Null when the data is absent or the owner has no timing list. A manager that is not null
  // therefore also proves that Data() is there, which Owner() and ItemRef() rely on.
  Ref<IDynamicEventTimingMgr> Manager() const {
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    return data ? Query<IDynamicEventTimingMgr>(data->GetOwner()) : nullptr;
  }
  UIDRef Owner() const { return Data()->GetOwner(); }
  UIDRef ItemRef(UID uid) const { return {Owner().GetDataBase(), uid}; }
  Ref<IBehaviorList> Behaviors() const { return Query<IBehaviorList>(Owner()); }

  // The change is identified by the command's own class, so listeners can tell which command ran,
  // while the protocol says what kind of thing changed.
  void Broadcast(ProtocolID protocol, void* changedBy, ILazyNotificationData* data = nullptr) {
    if (auto broadcast = UtilsBoss::QueryUtils<IChangeBroadcastUtils>())
      broadcast->BroadcastModelChange(Owner().GetDataBase(), ChangeID(Query<IBoss>(this)->GetClass().Get()),
                                      protocol, changedBy, data);
  }
  void BroadcastTiming(ILazyNotificationData* data = nullptr) {
    Broadcast(kDynamicEventTimingProtocol, this, data);
  }

  // The button event of a timing event, or none.
  static BehaviorEventID ButtonEvent(std::int32_t kind) {
    return BehaviorEventID(std::uint32_t(EventCodeToBehaviorEventID(kind)));
  }
  // A media item timed by this owner on page load.
  bool IsOwnedMedia(UID uid) const {
    // The UID is checked before the item is queried, since a target can name an item that no
    // longer exists. The owner test keeps a command from touching the flag of media timed by
    // someone else.
    const UIDRef item = ItemRef(uid);
    return item.database && item.database->IsValidUID(uid) && Query<IMediaAttributes>(item) &&
           GetDynamicEventOwnerUID(item) == Owner().GetUID();
  }

 private:
  // Only the pointer is kept, so the text must outlive the command; the constructors here pass
  // string literals, which do.
  const char* nameKey_;
};

// Scripts and the panel set at most a minute; no other road, an import's included, may store more.
bool IsHoldableDelay(double delay) { return IsValueInRange(delay, 0, kLongestTargetDelay); }

// The group in which the target stands now, for the delay of a freshly added target.
std::int32_t GroupOf(IDynamicEventTimingMgr* manager, std::int32_t kind, const DynamicTarget& target) {
  // The list is filled only because FindTargetGroup asks for it; the group number is all that is
  // used.
  TargetList targets;
  return manager->FindTargetGroup(kind, target, targets, nullptr);
}

class CreateDynamicEventCmd : public TimingCommand {
 public:
  explicit CreateDynamicEventCmd(IBoss* boss) : TimingCommand(boss, "kCreateDynamicEventCmd") {}
  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    const std::int32_t kind = Data()->GetEventKind();
    // An event that already has groups is left as it is, and no error is set, so running the
    // command twice does not wipe existing timing.
    if (manager && manager->CountGroups(kind) == 0) manager->CreateEvent(kind);
  }
};

class RemoveDynamicEventCmd : public TimingCommand {
 public:
  explicit RemoveDynamicEventCmd(IBoss* boss) : TimingCommand(boss, "kRemoveDynamicEventCmdBoss") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    if (!manager) return;
    const std::int32_t kind = Data()->GetEventKind();
    // The media have to be gathered before RemoveEvent, because afterwards the event no longer has
    // targets to collect them from. Only media owned here have their flag switched off.
    if (kind == kPageLoad) {
      UIDList media(Owner().GetDataBase()), all;
      CollectEventTargets(manager.get(), kind, all);
      for (UID uid : all)
        if (IsOwnedMedia(uid)) media.push_back(uid);
      ProcessItemFlagCmdForEach(media, false);
    }
    if (!manager->RemoveEvent(kind)) return ErrorUtils::KXSetGlobalErrorCode(kEventNotRemoved);
    Ref<IBehaviorList> behaviors = Behaviors();
    if (!behaviors) return;
    // Behaviours are disabled, not taken out of the button. Those already disabled or without a
    // target are passed over, so the behaviour broadcast is sent only if at least one really
    // changed.
    for (UID uid : behaviors->GetBehaviorsOf(ButtonEvent(kind))) {
      Ref<IBehavior> behavior = Query<IBehavior>(ItemRef(uid));
      if (behavior && behavior->IsEnabled() && GetBehaviorTargetUID(ItemRef(uid)) != kInvalidUID) {
        behavior->SetEnabled(false);
        behaviorChanged_ = true;
      }
    }
  }
  void DoNotify() override {
    BroadcastTiming();
    if (behaviorChanged_) Broadcast(kBehaviorChangedProtocol, nullptr);
  }

 private:
  bool behaviorChanged_ = false;
};

class RemoveItemsFromDynamicEventCmd : public TimingCommand {
 public:
  explicit RemoveItemsFromDynamicEventCmd(IBoss* boss)
      : TimingCommand(boss, "kRemoveItemsFromDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    if (!manager) return;
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    const std::int32_t kind = data->GetEventKind(), group = data->GetGroupIndex();
    // A copy, because an empty list means the whole group: it is then filled with the group's
    // targets, and the later steps need to know exactly what was removed.
    TargetList removed = data->GetTargets();
    if (removed.empty()) manager->GetGroupTargets(kind, group, removed);
    for (const TargetRef& target : removed) {
      // A negative group means that the target is removed from the event without naming a group;
      // otherwise it is removed from that group only. The first failure ends the command, before
      // flags and behaviours are touched.
      const bool done = group < 0 ? manager->RemoveTargetFromEvent(kind, *target)
                                  : manager->RemoveTarget(kind, *target, group);
      if (!done) return ErrorUtils::KXSetGlobalErrorCode(kTargetNotRemoved);
    }
    if (kind == kPageLoad)
      for (const TargetRef& target : removed)
        if (IsOwnedMedia(target->GetUID())) {
          // The query is not tested because IsOwnedMedia has just found the same interface on this
          // item.
          Query<IMediaAttributes>(ItemRef(target->GetUID()))->SetFlag(media_keys::kPlayOnPageLoad, false);
          mediaChanged_ = true;
        }
    Ref<IBehaviorList> behaviors = Behaviors();
    const BehaviorEventID event = ButtonEvent(kind);
    if (!behaviors || event == behavior_events::kNone) return;
    // This list is taken before the loop because kDropBehavior removes entries from the button
    // while the loop runs.
    const UIDList inButton = behaviors->GetBehaviorsOf(event);
    for (const TargetRef& target : removed) {
      if (!inButton.Contains(target->GetUID())) continue;
      // Set before the mode is applied, so the broadcast goes out even if that step returns false
      // and ends the loop.
      behaviorChanged_ = true;
      if (!ApplyBehaviorMode(*behaviors, data->GetBehaviorMode(), ItemRef(target->GetUID()))) break;
    }
  }
  void DoNotify() override {
    BroadcastTiming();
    if (behaviorChanged_) Broadcast(kBehaviorChangedProtocol, nullptr);
    if (mediaChanged_) Broadcast(kMediaFlagProtocol, this);
  }

 private:
  // Returning false stops the caller's loop over the remaining targets. Dropping a behaviour
  // returns true whatever Remove did.
  static bool ApplyBehaviorMode(IBehaviorList& behaviors, TimingBehaviorMode mode, const UIDRef& behavior) {
    switch (mode) {
      case TimingBehaviorMode::kSwitchOff: return SetMediaBehaviorValue(behavior, false);
      case TimingBehaviorMode::kDropBehavior: behaviors.Remove(behavior.GetUID()); return true;
      case TimingBehaviorMode::kClearTarget: return ClearBehaviorTarget(behavior);
    }
    return true;
  }

  bool behaviorChanged_ = false;
  bool mediaChanged_ = false;
};

class AddItemsToDynamicEventCmd : public TimingCommand {
 public:
  explicit AddItemsToDynamicEventCmd(IBoss* boss) : TimingCommand(boss, "kAddTargetToDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    // Nothing to add: a target without an item would make an empty group.
    if (!manager || data->GetTargets().empty()) return;
    const std::int32_t kind = data->GetEventKind();
    bool pageClickRefused = false, refused = false;
    TargetList added;
    for (const TargetRef& target : data->GetTargets()) {
      const DynamicItemKind item = GetDynamicItemKind(ItemRef(target->GetUID()));
      // Media cannot be timed on page click. Such targets are skipped and noted, while the others
      // in the same command are still added.
      if (kind == kPageClick && (item == DynamicItemKind::kMediaA || item == DynamicItemKind::kMediaB)) {
        pageClickRefused = true;
        continue;
      }
      if (!manager->AddTarget(kind, target, data->GetGroupIndex())) {
        refused = true;
        continue;
      }
      added.push_back(target);
      // The command's group index may be -1, so the delay is set in the group where the target
      // actually landed, found by searching after the add.
      if (data->HasDelay())
        manager->SetTargetDelay(kind, *target, GroupOf(manager.get(), kind, *target), data->GetDelay());
    }
    // A refusal by AddTarget holds back the follow-up for the whole command, but a page-click
    // refusal does not. With one media item and two others on page click, the two are added and
    // followed up, and the error for page click is still set.
    if (!added.empty() && !refused) FollowAdded(*manager, kind, added);
    // When both kinds of refusal occur, the page-click error is the one reported, since it names a
    // more precise cause.
    if (pageClickRefused)
      ErrorUtils::KXSetGlobalErrorCode(kTargetRefusedForPageClick);
    else if (refused)
      ErrorUtils::KXSetGlobalErrorCode(kTargetRefused);
  }

  void DoNotify() override {
    BroadcastTiming();
    if (mediaChanged_) Broadcast(kMediaFlagProtocol, this);
  }

 private:
  // Runs after all the adds, so that the flat order it reads is final. Going through the command's
  // targets for page load is the same as going through added: the page-click skip does not apply
  // to that event, and a refusal would have kept this method from being called.
  void FollowAdded(IDynamicEventTimingMgr& manager, std::int32_t kind, const TargetList& added) {
    if (kind == kPageLoad)
      for (const TargetRef& target : Data()->GetTargets())
        if (Ref<IMediaAttributes> media = Query<IMediaAttributes>(ItemRef(target->GetUID()))) {
          media->SetFlag(media_keys::kPlayOnPageLoad, true);
          mediaChanged_ = true;
        }
    Ref<IBehaviorList> behaviors = Behaviors();
    const BehaviorEventID event = ButtonEvent(kind);
    if (!behaviors || event == behavior_events::kNone) return;
    UIDList order;
    CollectEventTargets(&manager, kind, order);
    const UIDList inButton = behaviors->GetBehaviorsOf(event);
    for (const TargetRef& target : added) {
      const UID uid = target->GetUID();
      // The place in the button is the target's place in the flat order, or the end if it is not
      // found. With timing order A, B, C and a button holding A and C, adding B gives at = 1 and
      // held = -1, so B goes in between them.
      std::ptrdiff_t at = order.Location(uid);
      if (at < 0) at = std::ptrdiff_t(order.size());
      SetMediaBehaviorValue(ItemRef(uid), true);
      const std::ptrdiff_t held = inButton.Location(uid);
      if (held < 0) {
        // A behaviour moved here from another event must leave that event first, or the button
        // would list it twice.
        if (behaviors->GetEventOf(uid) != behavior_events::kNone ||
            IsListedUnderAnother(*behaviors, uid, event))
          behaviors->Remove(uid);
        behaviors->Insert(event, uid, std::int32_t(at));
      } else if (held != at) {
        behaviors->Remove(uid);
        behaviors->Insert(event, uid, std::int32_t(at));
      }
    }
  }
  static bool IsListedUnderAnother(const IBehaviorList& behaviors, UID uid, BehaviorEventID event) {
    // Pairs hold the event first and the behaviour second. The scan covers the button's whole
    // list, whereas GetEventOf answers with a single event.
    const auto all = behaviors.GetAll();
    return std::ranges::any_of(all,
                               [&](const auto& pair) { return pair.second == uid && pair.first != event; });
  }

  bool mediaChanged_ = false;
};

class MoveItemForDynamicEventCmd : public TimingCommand {
 public:
  explicit MoveItemForDynamicEventCmd(IBoss* boss) : TimingCommand(boss, "kMoveItemForDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    if (!manager) return;
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    const std::int32_t kind = data->GetEventKind(), group = data->GetGroupIndex();
    const std::int32_t to = data->GetMoveGroup(), toIndex = data->GetMoveIndex();
    const TimingMoveMode mode = data->GetMoveMode();
    // With an index in the group, the target is named by place. Only kIntoGroup is accepted then;
    // other modes return without an error, and the behaviours are not reordered.
    if (data->GetIndexInGroup() >= 0) {
      if (mode != TimingMoveMode::kIntoGroup) return;
      if (!manager->LinkTargetAt(kind, group, data->GetIndexInGroup(), to, toIndex)) Refused();
      return;
    }
    TargetList moved = data->GetTargets();
    bool done = false;
    // No targets means that the whole group moves. Its members are collected before the move,
    // while the old group number still points to them.
    if (moved.empty()) {
      manager->GetGroupTargets(kind, group, moved);
      done = manager->MoveGroup(kind, group, to);
    } else {
      const DynamicTarget& first = *moved.front();
      // Only the first target is moved, so the rest are cut off to keep ReorderBehaviors from
      // shifting them. The reference first stays valid, because the entry that holds its target is
      // kept.
      moved.resize(1);
      switch (mode) {
        case TimingMoveMode::kNewGroupBefore:
          done = manager->UnlinkTargetBefore(kind, first, group, to);
          break;
        case TimingMoveMode::kIntoGroup: done = manager->LinkTarget(kind, first, group, to, toIndex); break;
        case TimingMoveMode::kNewGroupAfter: done = manager->UnlinkTargetAfter(kind, first, group, to); break;
        default: return;
      }
    }
    if (!done) return Refused();
    // An empty group moved has no behaviours to follow it.
    if (!moved.empty()) ReorderBehaviors(*manager, kind, moved);
  }

  void DoNotify() override {
    BroadcastTiming();
    if (reordered_) Broadcast(kBehaviorsReorderedProtocol, this);
  }

 private:
  static void Refused() { ErrorUtils::KXSetGlobalErrorCode(kGenericFailure); }

  void ReorderBehaviors(IDynamicEventTimingMgr& manager, std::int32_t kind, const TargetList& moved) {
    Ref<IBehaviorList> behaviors = Behaviors();
    const BehaviorEventID event = ButtonEvent(kind);
    if (!behaviors || event == behavior_events::kNone) return;
    TargetList groupTargets;
    // The move may have renumbered the groups, so the new group is searched for instead of being
    // taken from the command.
    const std::int32_t newGroup = manager.FindTargetGroup(kind, *moved.front(), groupTargets, nullptr);
    if (newGroup < 0) return;
    reordered_ = true;
    // GetFlatTargetIndex takes a target that it may modify, so it is given a clone and not the
    // moved one.
    TargetRef probe = manager.CloneTarget(*moved.front());
    std::int32_t at = std::max(GetFlatTargetIndex(&manager, kind, *probe, newGroup), 0);
    // All moved behaviours are removed before the first is inserted, so that leftovers do not
    // shift the places. If {C, D} moves ahead of {A, B}, at is 0: the button A, B, C, D shrinks to
    // A, B, then C goes in at 0 and D at 1, giving C, D, A, B.
    for (const TargetRef& target : moved) behaviors->Remove(target->GetUID());
    for (const TargetRef& target : moved) behaviors->Insert(event, target->GetUID(), at++);
  }

  bool reordered_ = false;
};

class ReplaceItemInDynamicEventCmd : public TimingCommand {
 public:
  explicit ReplaceItemInDynamicEventCmd(IBoss* boss) : TimingCommand(boss, "kAddTargetToDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    if (!manager) return;
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    const std::int32_t kind = data->GetEventKind(), group = data->GetGroupIndex(),
                       index = data->GetIndexInGroup();
    const TargetRef replacement = data->GetReplacementTarget();
    // Both the replacement's own delay and the command's separate one are tested before any edit,
    // so a delay out of range leaves the list untouched.
    if ((replacement && !IsHoldableDelay(replacement->GetDelay())) ||
        (data->HasDelay() && !IsHoldableDelay(data->GetDelay())))
      return ErrorUtils::KXSetGlobalErrorCode(kDelayNotSet);
    // Without an index, the old target is named by the target list, which must hold exactly one
    // entry.
    if (index < 0) {
      if (data->GetTargets().size() != 1) return ErrorUtils::KXSetGlobalErrorCode(kFailure);
      const DynamicTarget& old = *data->GetTargets().front();
      // Only an equivalent target already there is a quiet refusal; a missing place is an error.
      if (!replacement || !manager->GetTarget(kind, old, group))
        return ErrorUtils::KXSetGlobalErrorCode(kGenericFailure);
      // The separate delay is set only after a successful replacement, and on the replacement,
      // since the old target is no longer there to find.
      if (manager->ReplaceTarget(kind, old, replacement, group) && data->HasDelay())
        manager->SetTargetDelay(kind, *replacement, group, data->GetDelay());
      return;
    }
    // The place is looked up first, so that a missing one is reported as an error, while a false
    // from SetNthTarget passes quietly.
    if (!replacement || !manager->GetNthTarget(kind, std::uint32_t(group), std::uint32_t(index)))
      return ErrorUtils::KXSetGlobalErrorCode(kGenericFailure);
    if (manager->SetNthTarget(kind, group, index, replacement) && data->HasDelay())
      manager->SetTargetDelayAt(kind, group, index, data->GetDelay());
  }

  void DoNotify() override {
    // Whether a broadcast is sent depends on the command's item list, not on whether Do replaced
    // anything.
    if (!GetItemList().empty()) BroadcastTiming();
  }
};

class SetGroupDataForDynamicEventCmd : public TimingCommand {
 public:
  explicit SetGroupDataForDynamicEventCmd(IBoss* boss)
      : TimingCommand(boss, "kSetGroupDataForDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    if (!manager) return;
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    std::int32_t playCount = 1;
    bool loop = false;
    // Play count and loop are applied independently, each only if the caller set it, so changing
    // one leaves the other as it was.
    if (data->GetPlayCount(playCount))
      manager->SetGroupPlayCount(data->GetEventKind(), data->GetGroupIndex(), playCount);
    if (data->GetLoop(loop)) manager->SetGroupLoop(data->GetEventKind(), data->GetGroupIndex(), loop);
  }

  void DoNotify() override {
    ListLazyNotificationData<std::int32_t> groups;
    // The group index travels with the broadcast, so a listener can refresh that group alone.
    if (Ref<IDynamicEventAndTimingCmdData> data = Data()) groups.ItemChanged(data->GetGroupIndex());
    BroadcastTiming(&groups);
  }
};

class SetItemDelayForDynamicEventCmd : public TimingCommand {
 public:
  explicit SetItemDelayForDynamicEventCmd(IBoss* boss)
      : TimingCommand(boss, "kSetItemDelayForDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    // Without a delay set there is nothing to do, and this is not an error.
    if (!manager || !data->HasDelay()) return;
    if (!IsHoldableDelay(data->GetDelay())) return ErrorUtils::KXSetGlobalErrorCode(kDelayNotSet);
    const std::int32_t kind = data->GetEventKind(), group = data->GetGroupIndex();
    const TargetList& targets = data->GetTargets();
    bool done = true;
    // With no targets, the index picks the place. One target is found by itself, whatever the
    // index. Several are handled only if an index of 0 or more is given, stopping at the first
    // failure; otherwise done stays true and no error is set.
    if (targets.empty()) {
      if (data->GetIndexInGroup() < 0) return;
      done = manager->SetTargetDelayAt(kind, group, data->GetIndexInGroup(), data->GetDelay());
    } else if (targets.size() == 1) {
      done = manager->SetTargetDelay(kind, *targets.front(), group, data->GetDelay());
    } else if (data->GetIndexInGroup() >= 0) {
      for (const TargetRef& target : targets)
        if (!(done = manager->SetTargetDelay(kind, *target, group, data->GetDelay()))) break;
    }
    if (!done) ErrorUtils::KXSetGlobalErrorCode(kDelayNotSet);
  }

  void DoNotify() override {
    if (GetItemList().empty()) return;
    ListLazyNotificationData<UID> changed;
    // The changed UIDs come from the target list, so a delay set by place sends an empty list of
    // changes.
    if (Ref<IDynamicEventAndTimingCmdData> data = Data())
      for (const TargetRef& target : data->GetTargets()) changed.ItemChanged(target->GetUID());
    BroadcastTiming(&changed);
  }
};

// Run by the host's reader of interchange data: no checks, no side effects, no broadcast.
class PrivateAddItemsToDynamicEventTVXCmd : public TimingCommand {
 public:
  explicit PrivateAddItemsToDynamicEventTVXCmd(IBoss* boss)
      : TimingCommand(boss, "kAddTargetToDynamicEventCmd") {}

  void Do() override {
    Ref<IDynamicEventTimingMgr> manager = Manager();
    if (!manager) return;
    Ref<IDynamicEventAndTimingCmdData> data = Data();
    const std::int32_t kind = data->GetEventKind();
    // An empty list still adds one target without an item, so that a group read as empty keeps its
    // place. AddItemsToDynamicEventCmd returns early in the same case.
    if (data->GetTargets().empty()) {
      manager->AddTarget(kind,
                         manager->CreateTarget(kInvalidUID, TimingTargetKind::kOther, kDefaultTargetAction),
                         data->GetGroupIndex());
      return;
    }
    // A target that cannot be added is passed over without an error, and the others still go in.
    // As in the checked command, the delay is set in the group where the target landed.
    for (const TargetRef& target : data->GetTargets())
      if (manager->AddTarget(kind, target, data->GetGroupIndex()) && data->HasDelay())
        manager->SetTargetDelay(kind, *target, GroupOf(manager.get(), kind, *target), data->GetDelay());
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(AddItemsToDynamicEventCmd, kAddItemsCmdImpl)
LUMAPAGE_IMPLEMENTATION(RemoveItemsFromDynamicEventCmd, kRemoveItemsCmdImpl)
LUMAPAGE_IMPLEMENTATION(MoveItemForDynamicEventCmd, kMoveItemCmdImpl)
LUMAPAGE_IMPLEMENTATION(SetItemDelayForDynamicEventCmd, kSetItemDelayCmdImpl)
LUMAPAGE_IMPLEMENTATION(CreateDynamicEventCmd, kCreateEventCmdImpl)
LUMAPAGE_IMPLEMENTATION(RemoveDynamicEventCmd, kRemoveEventCmdImpl)
LUMAPAGE_IMPLEMENTATION(ReplaceItemInDynamicEventCmd, kReplaceItemCmdImpl)
LUMAPAGE_IMPLEMENTATION(SetGroupDataForDynamicEventCmd, kSetGroupDataCmdImpl)
LUMAPAGE_IMPLEMENTATION(PrivateAddItemsToDynamicEventTVXCmd, kPrivateAddItemsCmdImpl)

}  // namespace lumapage
