// What objects remember about their places in timing lists, so that stale entries go after a
// deletion or a move, and a returning item gets its entries back.

#include <algorithm>

#include "dynamic_target.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/m2m.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Each object keeps two lists: references to the timing entries an item had, and checks on entries
// that may no longer fit. Requests for checks are queued and a message is posted; Refresh later
// tests the entries and removes the stale ones. References are taken while an item is still
// listed, or copied from another item, and RestoreReferences uses them up when the item gets an
// owner. The subclasses for form fields, states and spreads change what counts as stale, how an
// entry is removed and what is recorded.
inline constexpr ProtocolID kTimingReferenceProtocol{0x20544};
inline constexpr ClassID kMotionBehaviorClass{0x1562F};

// Serves both lists. A reference fills owner and mates and leaves group and index at -1; a pending
// check fills group and index and leaves owner and mates empty.
struct TimingReferenceRecord {
  // Invalid for an entry copied from another item and for a self event; Restore chooses its path
  // by this.
  UID owner = kInvalidUID;
  std::int32_t kind = kNoEvent;  // kNoEvent: used up
  std::int32_t group = -1;
  std::int32_t indexInGroup = -1;
  TargetRef target;
  // The targets of the group as they stood at recording, in order. Restore uses them to find the
  // group again and the target's place in it.
  TargetList mates;
};

bool HasAnimation(const UIDRef& item) {
  auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  return animation && animation->HasAnimation(item);
}

class BasePrivateDynamicEventStateData : public CKXUnknown<IPrivateDynamicEventStateData> {
 public:
  explicit BasePrivateDynamicEventStateData(IBoss* boss) : CKXUnknown(boss) {}

  void RecordReference(UID owner, std::int32_t kind, const DynamicTarget& target,
                       const TargetList& groupTargets) override {
    // An item without animation leaves no reference, so nothing will be put back for it.
    if (!HasAnimation(Self())) return;
    AppendReference(owner, kind, target, groupTargets);
  }

  // Only queues: the entry is tested in Refresh. The target is cloned, so the check does not
  // depend on the list's own object.
  void AddPendingCheck(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                       std::int32_t indexInGroup) override {
    pending_.push_back({kInvalidUID, kind, group, indexInGroup, Copy(target), {}});
    Post();
  }
  void RequestFullCheck() override {
    fullCheck_ = true;
    Post();
  }
  // Does nothing here; form fields override it.
  void DropPendingChecksForItem(UID) override {}

  // Returns true only if at least one entry was removed. Without a manager it returns before
  // touching the requests, so they stay queued.
  bool Refresh() override {
    if (!fullCheck_ && pending_.empty()) return false;
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(this);
    if (!manager) return false;
    // While this is set, a form field ignores DropPendingChecksForItem.
    busy_ = true;
    bool removed = false;
    if (!fullCheck_) {
      // Removing runs commands that may add checks: work on the ones taken now.
      std::vector<TimingReferenceRecord> checks = std::exchange(pending_, {});
      for (const TimingReferenceRecord& check : checks) {
        if (!IsStale(*manager, check.kind, *check.target, check.group, check.indexInGroup)) continue;
        TargetList mates;
        // Earlier removals may have shifted the groups, so the target is looked up again and the
        // group number stored with the check is not used for removal. A target that is gone gives
        // -1 and is passed over.
        const std::int32_t group = manager->FindTargetGroup(check.kind, *check.target, mates, nullptr);
        if (group >= 0 && RemoveStale(Self(), check.kind, check.target, group)) removed = true;
      }
    } else {
      // Cleared before the walk, so a full check requested during it is kept for the next Refresh.
      fullCheck_ = false;
      // Events, groups and targets are walked from last to first, because a removal moves only
      // what follows it. With targets 0, 1 and 2, removing 2 leaves 0 and 1 where they were; going
      // forwards, removing 0 would make the loop miss one.
      for (std::int32_t e = std::int32_t(manager->CountEvents()) - 1; e >= 0; --e) {
        const std::int32_t kind = manager->GetNthEventKind(std::uint32_t(e));
        for (std::int32_t g = std::int32_t(manager->CountGroups(kind)) - 1; g >= 0; --g) {
          TargetList targets;
          manager->GetGroupTargets(kind, g, targets);
          for (std::int32_t i = std::int32_t(targets.size()) - 1; i >= 0; --i)
            if (IsStale(*manager, kind, *targets[std::size_t(i)], g, i) &&
                RemoveStale(Self(), kind, targets[std::size_t(i)], g))
              removed = true;
        }
      }
    }
    busy_ = false;
    return removed;
  }

  void RestoreReferences(UID owner) override {
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(UIDRef{Database(), owner});
    // Each record is used once, whether or not it could be restored and even if the owner has no
    // manager. Resetting sets its kind to kNoEvent, which marks it for the erase after the loop.
    for (TimingReferenceRecord& record : references_) {
      if (record.kind != kNoEvent && manager) Restore(*manager, owner, record);
      record = {};
    }
    std::erase_if(references_, [](const TimingReferenceRecord& r) { return r.kind == kNoEvent; });
  }

  // References already recorded by the other item come first, since an item taken out of the lists
  // can be found only there. Only if it has none are its owner's live lists searched.
  void CopyPageEventReferences(const UIDRef& item) override {
    Ref<IPrivateDynamicEventStateData> other = Query<IPrivateDynamicEventStateData>(item);
    std::vector<std::int32_t> kinds;
    if (other && other->GetRecordedPageEventKinds(kinds)) {
      for (std::int32_t kind : kinds) {
        TargetList targets;
        other->GetRecordedTargets(kind, targets);
        // The owner is left invalid, which makes Restore build a new target for this item instead
        // of putting back the other item's.
        for (const TargetRef& target : targets) AppendReference(kInvalidUID, kind, *target, {});
      }
      return;
    }
    auto facade = Facade();
    // Fills kinds with the page events that target the item, so only those lists are walked below.
    if (!facade || !facade->IsTargetOfPageEvent(item, &kinds)) return;
    Ref<IDynamicEventTimingMgr> manager =
        Query<IDynamicEventTimingMgr>(UIDRef{item.GetDataBase(), GetDynamicEventOwnerUID(item)});
    if (!manager) return;
    for (std::int32_t kind : kinds)
      for (std::uint32_t g = 0; g < manager->CountGroups(kind); ++g) {
        TargetList targets;
        manager->GetGroupTargets(kind, std::int32_t(g), targets);
        for (const TargetRef& target : targets)
          if (target->GetUID() == item.GetUID()) AppendReference(kInvalidUID, kind, *target, {});
      }
  }

  // Adds to kinds and then tests the whole vector, so callers must pass it in empty. Load is added
  // before click.
  bool GetRecordedPageEventKinds(std::vector<std::int32_t>& kinds) const override {
    for (std::int32_t kind : {std::int32_t(kPageLoad), std::int32_t(kPageClick)})
      if (std::ranges::any_of(references_, [kind](const auto& r) { return r.kind == kind; }))
        kinds.push_back(kind);
    return !kinds.empty();
  }
  void GetRecordedTargets(std::int32_t kind, TargetList& out) const override {
    out.clear();
    for (const TimingReferenceRecord& record : references_)
      if (record.kind == kind) out.push_back(record.target);
  }
  // No self event is recorded at this level; the state subclass overrides this.
  TargetRef GetRecordedSelfEvent(std::int32_t& kind) const override {
    kind = kNoEvent;
    return nullptr;
  }

 protected:
  IDataBase* Database() const { return GetDataBase(); }
  UIDRef Self() const { return GetUIDRef(); }
  UIDRef ItemRef(UID uid) const { return {Database(), uid}; }
  Ref<Facade::IDynamicEventTimingFacade> Facade() {
    // Fetched on first use and kept. A failed query is tried again next time, so callers test the
    // result.
    if (!facade_) facade_ = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    return facade_;
  }
  bool Busy() const { return busy_; }
  std::vector<TimingReferenceRecord>& Pending() { return pending_; }
  const std::vector<TimingReferenceRecord>& References() const { return references_; }

  void AppendReference(UID owner, std::int32_t kind, const DynamicTarget& target, const TargetList& mates) {
    references_.push_back({owner, kind, -1, -1, Copy(target), mates});
  }

  // The checks every owner makes of a target item: it exists, belongs here and still plays.
  bool TargetStillFits(const UIDRef& item, const DynamicTarget& target) const {
    // Existence is tested first, because the ownership and animation tests need a real item.
    if (!item.database || !item.database->IsValidUID(item.uid)) return false;
    if (!IsTargetOnSameOwner(Self(), item, false)) return false;
    // Only targets of kind kAnimated depend on the item still having an animation.
    return target.GetKind() != TimingTargetKind::kAnimated || HasAnimation(item);
  }

  virtual bool IsStale(IDynamicEventTimingMgr&, std::int32_t kind, const DynamicTarget& target, std::int32_t,
                       std::int32_t) {
    // With the event itself gone there is no entry left to remove, so it does not count as stale.
    if (!EventExists(kind)) return false;
    const UIDRef item = ItemRef(target.GetUID());
    if (!TargetStillFits(item, target)) return true;
    const UID owner = GetDynamicEventOwnerUID(Self());
    // An owner directly on the spread accepts an item in any state that passed the tests above. An
    // owner inside a state requires the item to have the same owner: with the owner in state 7 and
    // the item in state 9, the entry is stale.
    return !(owner == GetItemSpreadUID(Self()) || owner == GetDynamicEventOwnerUID(item));
  }
  virtual bool RemoveStale(const UIDRef& owner, std::int32_t kind, const TargetRef& target,
                           std::int32_t group) {
    auto facade = Facade();
    return facade && facade->RemoveTarget(owner, kind, target, group);
  }
  bool EventExists(std::int32_t kind) {
    auto facade = Facade();
    return facade && facade->IndexOfEvent(Self(), kind) >= 0;
  }

 private:
  // Prefers the timing manager on this same object; an item without one goes through the facade.
  // The result can be null if neither is there, which is why Restore tests the target.
  TargetRef Copy(const DynamicTarget& target) {
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(this);
    if (manager) return manager->CloneTarget(target);
    auto facade = Facade();
    return facade ? facade->CloneTarget(Self(), target) : nullptr;
  }

  // The message goes through the database's root. Without a database nothing is posted, but the
  // queued request stays.
  void Post() {
    IDataBase* database = Database();
    if (!database) return;
    if (auto posting = Query<IM2MMessagePosting>(UIDRef{database, database->GetRootUID()}))
      posting->Post(this, kTimingReferenceProtocol);
  }

  // Takes one of three paths: a recorded owner means the item's former entry is put back, a self
  // event is set again on this item, and a copied page event gets a new target.
  void Restore(IDynamicEventTimingMgr& manager, UID owner, const TimingReferenceRecord& record) {
    if (!record.target) return;
    if (record.owner != kInvalidUID) {
      // Entries recorded under this same owner are not added again.
      if (record.owner == owner) return;
      // A state's timing list has no page click event, so such an entry has no place there.
      if (IsItemInMSOState(ItemRef(owner)) && record.kind == kPageClick) return;
      TargetList found;
      if (manager.FindTargetGroup(record.kind, *record.target, found, nullptr) >= 0) return;
      std::int32_t group = -1;
      // The first mate still listed decides the group. If none is left the group stays -1, and
      // with no former neighbours there is no position to put back either.
      for (const TargetRef& mate : record.mates)
        if ((group = manager.FindTargetGroup(record.kind, *mate, found, nullptr)) >= 0) break;
      manager.AddTarget(record.kind, record.target, group);
      if (group < 0) return;
      TargetList mates = record.mates;
      TargetRef probe = manager.CloneTarget(*record.target);
      // The place in the recorded group, to compare with the place AddTarget gave it.
      const std::int32_t former = manager.FindTarget(mates, *probe);
      std::int32_t now = -1;
      manager.FindTargetGroup(record.kind, *record.target, found, &now);
      if (former != now && former >= 0) {
        const std::int32_t size = std::int32_t(found.size());
        // The place is capped by the present size: a target formerly at index 2, in a group that
        // now holds 2, goes to index 1.
        manager.LinkTarget(record.kind, *record.target, group, group, former < size ? former : size - 1);
      }
      return;
    }
    auto facade = Facade();
    // The event has to be set first, which gives this item a self target. Delay and settings are
    // then copied onto a clone of it and handed back through the facade.
    if (IsSelfEventCode(record.kind)) {
      if (!facade || !facade->SetSelfEvent(Self(), record.kind)) return;
      // An item whose self event could not be set has nothing to update.
      TargetRef self = facade->GetSelfEventTarget(Self());
      if (!self) return;
      TargetRef updated = manager.CloneTarget(*self);
      CopyDelayAndSettings(*record.target, *updated);
      facade->UpdateSelfEventTarget(Self(), updated);
      return;
    }
    // The recorded target names the item it was copied from, so a new one is made with this item's
    // UID and the same kind and action. It is added only if no equal target is listed yet.
    TargetRef made =
        manager.CreateTarget(Self().GetUID(), record.target->GetKind(), record.target->GetAction());
    CopyDelayAndSettings(*record.target, *made);
    TargetList found;
    if (manager.FindTargetGroup(record.kind, *made, found, nullptr) < 0)
      manager.AddTarget(record.kind, made, -1);
  }

  std::vector<TimingReferenceRecord> references_;
  std::vector<TimingReferenceRecord> pending_;
  bool fullCheck_ = false;
  bool busy_ = false;
  Ref<Facade::IDynamicEventTimingFacade> facade_;
};

using TargetPrivateDynamicEventStateData = BasePrivateDynamicEventStateData;

// The targets here may be behaviours, so the tests look at the item a behaviour acts on, and
// removal works on the behaviour.
class FormFieldPrivateDynamicEventStateData : public BasePrivateDynamicEventStateData {
 public:
  using BasePrivateDynamicEventStateData::BasePrivateDynamicEventStateData;

  void DropPendingChecksForItem(UID item) override {
    // During Refresh the queue is left alone, since removals made there can lead back to this
    // call.
    if (Busy()) return;
    std::erase_if(Pending(),
                  [item](const TimingReferenceRecord& r) { return r.target && r.target->GetUID() == item; });
  }
  bool Refresh() override {
    const bool removed = BasePrivateDynamicEventStateData::Refresh();
    // Runs after the base checks whatever they found; its effect does not show in the returned
    // value.
    PruneShowHideFieldTargets(Self());
    return removed;
  }

 protected:
  bool IsStale(IDynamicEventTimingMgr&, std::int32_t kind, const DynamicTarget& target, std::int32_t,
               std::int32_t) override {
    // Self events are never stale for a form field.
    if (!EventExists(kind) || IsSelfEventCode(kind)) return false;
    const UIDRef item = ItemRef(target.GetUID());
    if (!item.database || !item.database->IsValidUID(item.uid)) return true;
    // From here on the acted-on item is tested: the behaviour can still exist when that item is
    // gone or has moved elsewhere.
    const UIDRef acted = ItemRef(GetBehaviorTargetUID(item));
    if (acted.uid == kInvalidUID || !acted.database->IsValidUID(acted.uid)) return true;
    if (!IsTargetOnSameOwner(Self(), acted, false)) return true;
    // The class is asked of the behaviour, the animation of the item it acts on. Other behaviour
    // classes need no animation.
    if (acted.database->GetClass(item.uid) == kMotionBehaviorClass && !HasAnimation(acted)) return true;
    const UID owner = GetDynamicEventOwnerUID(Self());
    return !(owner == GetItemSpreadUID(Self()) || owner == GetDynamicEventOwnerUID(acted));
  }
  bool RemoveStale(const UIDRef&, std::int32_t kind, const TargetRef& target, std::int32_t) override {
    if (IsSelfEventCode(kind)) return true;
    // The command runs on the behaviour's own UID, and only its success counts as a removal.
    return ProcessItemTrueFlagCmd(ItemRef(target->GetUID())) == kSuccess;
  }
};

// A state also keeps the self event of its object, which a copy or a return puts back.
class MSOStatePrivateDynamicEventStateData : public BasePrivateDynamicEventStateData {
 public:
  using BasePrivateDynamicEventStateData::BasePrivateDynamicEventStateData;

  void RecordReference(UID owner, std::int32_t kind, const DynamicTarget& target,
                       const TargetList& groupTargets) override {
    // An object inside a state keeps no list reference, only its self event, which is recorded
    // even without an animation.
    if (!IsItemInMSOState(Self()))
      BasePrivateDynamicEventStateData::RecordReference(owner, kind, target, groupTargets);
    RecordSelfEvent(Self());
  }
  void CopyPageEventReferences(const UIDRef& item) override {
    if (!IsItemInMSOState(Self())) BasePrivateDynamicEventStateData::CopyPageEventReferences(item);
    // Reads the self event from the item copied from, not from this object, unless one is already
    // recorded here.
    RecordSelfEvent(item);
  }
  TargetRef GetRecordedSelfEvent(std::int32_t& kind) const override {
    // The first recorded self event wins, so later records do not change the answer.
    for (const TimingReferenceRecord& record : References())
      if (IsSelfEventCode(record.kind)) {
        kind = record.kind;
        return record.target;
      }
    kind = kNoEvent;
    return nullptr;
  }

 protected:
  bool IsStale(IDynamicEventTimingMgr&, std::int32_t kind, const DynamicTarget& target, std::int32_t,
               std::int32_t) override {
    if (!EventExists(kind)) return false;
    const UIDRef item = ItemRef(target.GetUID());
    // Besides the common tests, this object must still be in a state and be the item's direct
    // owner. An item moved to another state, or out onto the spread, makes its entry stale.
    return !(TargetStillFits(item, target) && IsItemInMSOState(Self()) &&
             GetDynamicEventOwnerUID(item) == Self().GetUID());
  }

 private:
  // This data's own recorded self event is the one kept; else the item's current one.
  void RecordSelfEvent(const UIDRef& item) {
    std::int32_t kind = kNoEvent;
    if (TargetRef recorded = GetRecordedSelfEvent(kind))
      return AppendReference(kInvalidUID, kind, *recorded, {});
    auto facade = Facade();
    if (!facade) return;
    kind = facade->GetSelfEventKind(item);
    // An item without a self event adds no record.
    if (kind == kNoEvent) return;
    if (TargetRef current = facade->GetSelfEventTarget(item))
      AppendReference(kInvalidUID, kind, *current, {});
  }
};

// A spread owns lists but is not itself a listed item, so recording a reference does nothing and
// only the stale test matters.
class SpreadPrivateDynamicEventStateData : public BasePrivateDynamicEventStateData {
 public:
  using BasePrivateDynamicEventStateData::BasePrivateDynamicEventStateData;

  void RecordReference(UID, std::int32_t, const DynamicTarget&, const TargetList&) override {}

 protected:
  bool IsStale(IDynamicEventTimingMgr&, std::int32_t kind, const DynamicTarget& target, std::int32_t,
               std::int32_t) override {
    if (!EventExists(kind)) return false;
    const UIDRef item = ItemRef(target.GetUID());
    // An item moved from the spread into a state now has that state as its owner, so its entry
    // here is stale although it is still on the same spread.
    return !(TargetStillFits(item, target) && GetDynamicEventOwnerUID(item) == Self().GetUID());
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(TargetPrivateDynamicEventStateData, 0x20597)
LUMAPAGE_IMPLEMENTATION(FormFieldPrivateDynamicEventStateData, 0x20598)
LUMAPAGE_IMPLEMENTATION(MSOStatePrivateDynamicEventStateData, 0x20599)
LUMAPAGE_IMPLEMENTATION(SpreadPrivateDynamicEventStateData, 0x2059A)

}  // namespace lumapage
