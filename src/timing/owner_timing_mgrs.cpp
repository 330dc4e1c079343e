// The timing lists of form fields and of multi-state-object states: the base list with a few
// operations replaced.

#include "dynamic_event_timing_mgr.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/motion_ids.h"
#include "tessaryn/host_state.h"
#include "tessaryn/interactive.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

bool IsBehavior(const UIDRef& item) { return item.uid != kInvalidUID && bool(Query<IBehavior>(item)); }

// Whether the host is reading interchange data, when empty placeholder groups are made.
bool ReadingInterchange() {
  auto state = UtilsBoss::QueryUtils<IHostStateUtils>();
  return state && state->IsReadingInterchange() && !state->IsConverting();
}

// Buttons time click, release, rollover and rolloff; page events are not theirs. Their targets may
// be behaviours, which stand for the items they act on.
class FormFieldDynamicEventTimingMgr : public DynamicEventTimingMgr {
 public:
  using DynamicEventTimingMgr::DynamicEventTimingMgr;

  std::int32_t NormalizeEventKind(std::int32_t kind) override {
    return kind == kPageLoad || kind == kPageClick ? kNoEvent : kind;
  }

  TargetRef CreateTarget(UID uid, TimingTargetKind kind, std::int32_t action) override {
    if (IsBehavior({OwnerDataBase(), uid})) return MakeTarget(uid, kind, action);
    return DynamicEventTimingMgr::CreateTarget(uid, kind, action);
  }

  std::int32_t FindTargetByUID(const TargetList& list, UID uid, DynamicTarget& target) override {
    if (std::int32_t found = DynamicEventTimingMgr::FindTargetByUID(list, uid, target); found >= 0)
      return found;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (const UID held = list[i]->GetUID();
          IsBehavior({OwnerDataBase(), held}) && BehaviorTarget(held) == uid) {
        target.CopyFrom(*list[i]);
        return std::int32_t(i);
      }
    return -1;
  }

  bool AddTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) override {
    if (!target) return false;
    if (target->GetUID() == kInvalidUID) {
      if (!ReadingInterchange()) return false;
    } else {
      const UIDRef self = GetUIDRef();
      // A button inside a state times only items of its own state.
      if (GetItemSpreadUID(self) != GetDynamicEventOwnerUID(self) &&
          !IsTargetInSameMSOStateAsOwner(self, {OwnerDataBase(), target->GetUID()}))
        return false;
    }
    return DynamicEventTimingMgr::AddTarget(kind, target, group);
  }

  void RecordItemsInStateData(const UIDList& items) override {
    if (items.empty()) return;
    if (IsBehavior(items.GetRef(0))) return DynamicEventTimingMgr::RecordItemsInStateData(items);
    PreDirty();
    for (UID uid : items)
      for (std::uint32_t e = 0; e < CountEvents(); ++e) {
        const std::int32_t kind = GetNthEventKind(e);
        TargetList collected;
        for (std::uint32_t g = 0; g < CountGroups(kind); ++g) {
          TargetList targets;
          GetGroupTargets(kind, std::int32_t(g), targets);
          for (const TargetRef& target : targets)
            if (BehaviorTarget(target->GetUID()) == uid) collected.push_back(target);
        }
        RecordPendingChecks(kind, *FindEvent(kind), collected, false);
      }
    DropEmptyTimingGroups();
  }

 private:
  UID BehaviorTarget(UID behavior) { return GetBehaviorTargetUID({OwnerDataBase(), behavior}); }
};

// A state keeps its load event and the self events of the objects directly inside it.
class MSOStateDynamicEventTimingMgr : public DynamicEventTimingMgr {
 public:
  using DynamicEventTimingMgr::DynamicEventTimingMgr;

  std::int32_t NormalizeEventKind(std::int32_t kind) override {
    return kind == kPageLoad || kind == kSelfClick || kind == kSelfRollover ? kind : kNoEvent;
  }

  bool AddTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) override {
    if (target && target->GetUID() != kInvalidUID && IsItemInMSOState({OwnerDataBase(), target->GetUID()}) &&
        kind != kSelfClick && kind != kSelfRollover)
      return false;
    return DynamicEventTimingMgr::AddTarget(kind, target, group);
  }
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(FormFieldDynamicEventTimingMgr, kFormFieldDynamicEventTimingMgrImpl)
LUMAPAGE_PERSISTENT_IMPLEMENTATION(MSOStateDynamicEventTimingMgr, kMSOStateDynamicEventTimingMgrImpl)

}  // namespace lumapage
