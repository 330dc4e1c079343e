// Keeps a button's timing in step with its behaviours, the navigation points of its behaviours with
// the media they play, and refreshes the references of owners whose records changed.

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/class_info.h"
#include "tessaryn/host_state.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "timing_listener_table.h"

namespace lumapage {
namespace {

using namespace timing_listeners;

inline constexpr ProtocolID kBehaviorListProtocol{0x15601};
inline constexpr ProtocolID kBehaviorProtocol{0x15607};
inline constexpr ProtocolID kMediaAttributesProtocol{0x14008};
inline constexpr ChangeID kButtonTimingRepaired{0x20539};
inline constexpr ClassID kGroupClass{0x401};

// Behaviour event to the behaviours that act on an item, in order.
using BehaviorEventMap = std::map<std::uint32_t, std::vector<UID>>;

// The events that BuildBehaviorEventMap visits; behaviours of other events never enter a map and
// so take no part in the comparison of maps.
constexpr BehaviorEventID kButtonEvents[] = {behavior_events::kPress, behavior_events::kRelease,
                                             behavior_events::kRollover, behavior_events::kRolloff};

std::int32_t KindOf(std::uint32_t event) { return BehaviorEventIDToEventCode(std::int32_t(event)); }
// Serves both as a probe for lookups in the manager and as a fresh entry with the default kind and
// action.
TargetRef NewTarget(IDynamicEventTimingMgr& manager, UID uid) {
  return manager.CreateTarget(uid, TimingTargetKind::kOther, kDefaultTargetAction);
}

void BuildBehaviorEventMap(const IBehaviorList& list, IDataBase* database, BehaviorEventMap& map) {
  for (BehaviorEventID event : kButtonEvents) {
    std::vector<UID> uids = list.GetBehaviorsOf(event).Values();
    // Pruning comes before the test for emptiness, so an event whose behaviours are all invalid
    // gets no entry. A missing key therefore means that the event has no live behaviours.
    PruneInvalidTargetUIDs(database, uids);
    if (!uids.empty()) map[event.Get()] = std::move(uids);
  }
}

void TransferMap(IKXStream* stream, BehaviorEventMap& map) {
  std::int32_t count = std::int32_t(map.size());
  // When reading, the transferred count replaces the size of the map. The layout is the count,
  // then for each event its id, its number of behaviours and their references; both directions
  // must keep this order.
  stream->XferInt32(count);
  if (stream->IsReading()) {
    map.clear();
    // The stream state is tested on each pass, so a count from a damaged stream cannot keep the
    // loop running after a read has failed.
    for (std::int32_t i = 0; i < count && stream->GetStreamState() == StreamState::kGood; ++i) {
      std::int32_t event = 0, n = 0;
      stream->XferInt32(event);
      stream->XferInt32(n);
      std::vector<UID>& uids = map[std::uint32_t(event)];
      for (std::int32_t j = 0; j < n && stream->GetStreamState() == StreamState::kGood; ++j) {
        UID uid;
        stream->XferReference(uid);
        uids.push_back(uid);
      }
    }
    return;
  }
  for (auto& [event, uids] : map) {
    std::int32_t id = std::int32_t(event), n = std::int32_t(uids.size());
    stream->XferInt32(id);
    stream->XferInt32(n);
    for (UID& uid : uids) stream->XferReference(uid);
  }
}

// The timing matches when every event of the fresh map has its behaviours as targets, in order, and
// no event of the recorded map is gone from the fresh one while the list still holds it.
bool TimingMatchesBehaviors(IDynamicEventTimingMgr& manager, const BehaviorEventMap& fresh,
                            const BehaviorEventMap& recorded) {
  // An empty side is never a match, so the caller goes on to compare the maps and can remove the
  // events that were recorded before.
  if (fresh.empty() || manager.CountEvents() == 0) return false;
  for (const auto& [event, uids] : fresh) {
    const std::int32_t kind = KindOf(event);
    if (kind == kNoEvent) continue;
    UIDList targets;
    CollectEventTargets(&manager, kind, targets);
    // The targets are compared as one flat list, so order matters but grouping does not:
    // behaviours 5 and 7 match whether they play together or one after the other.
    if (targets.Values() != uids) return false;
  }
  for (const auto& [event, uids] : recorded)
    if (!fresh.contains(event) && manager.CountGroups(KindOf(event)) > 0) return false;
  return true;
}

// The new groups of one event: old play-together groups are kept where their behaviours still
// follow each other.
std::vector<TargetList> RegroupEvent(IDynamicEventTimingMgr& manager, std::int32_t kind,
                                     const std::vector<UID>& uids) {
  // Reads the old groups from the manager, so it must run before the event is removed. With an old
  // group {5, 7, 9} and the new order 5, 7, 8, 9, the run stops at 8 and the result is {5, 7},
  // {8}, {9}.
  std::vector<TargetList> groups;
  std::size_t p = 0;
  std::int32_t lastRun = -1;
  // Prefers the manager's own target to a new one, so that a rebuilt event keeps the targets it
  // already had instead of default ones. The probe itself is returned when nothing is stored.
  auto stored = [&](UID uid) {
    TargetRef probe = NewTarget(manager, uid);
    TargetList mates;
    const std::int32_t g = manager.FindTargetGroup(kind, *probe, mates, nullptr);
    TargetRef found = g >= 0 ? manager.GetTarget(kind, *probe, g) : nullptr;
    return found ? found : probe;
  };
  while (p < uids.size()) {
    TargetRef t = NewTarget(manager, uids[p]);
    TargetList mates;
    const std::int32_t g = manager.FindTargetGroup(kind, *t, mates, nullptr);
    // A behaviour that the event does not know yet, or one that was alone in its group, becomes a
    // group of its own.
    if (g < 0 || mates.size() < 2) {
      groups.push_back({g < 0 ? t : stored(uids[p])});
      ++p;
      continue;
    }
    TargetList run;
    for (std::size_t j = 0; j < mates.size() && p + j < uids.size(); ++j) {
      TargetRef next = NewTarget(manager, uids[p + j]);
      // Only membership in the old group is tested, not position, so behaviours that swapped
      // places within a group still stay together.
      if (manager.FindTarget(mates, *next) < 0) break;
      run.push_back(stored(uids[p + j]));
    }
    // A group that was split keeps only its first run. With an old group {5, 7, 9, 10} and the new
    // order 5, 7, 8, 9, 10, the pair 9, 10 finds the same group index as lastRun, and both end up
    // alone.
    if (run.size() < 2 || g == lastRun) {
      groups.push_back({stored(uids[p])});
      ++p;
      continue;
    }
    lastRun = g;
    p += run.size();
    groups.push_back(std::move(run));
  }
  return groups;
}

// Brings the manager in line with the button's behaviour list, using the map recorded earlier to
// see what changed. The result tells the caller whether to broadcast: true after the update steps
// have run, and on the early exits true only if something had been recorded.
bool ReconcileFormFieldTiming(const BehaviorEventMap& recorded, const UIDRef& button) {
  Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(button);
  Ref<IBehaviorList> list = Query<IBehaviorList>(button);
  if (!manager || !list) return !recorded.empty();
  BehaviorEventMap current;
  BuildBehaviorEventMap(*list, button.GetDataBase(), current);
  if (TimingMatchesBehaviors(*manager, current, recorded)) return !recorded.empty();

  // Sorts the events into three sets. With press [5], release [6], rollover [8] recorded and press
  // [5, 7], release [6], rolloff [9] now, rollover is removed, press is changed, release is left
  // alone, and rolloff stays in current as new.
  std::vector<std::uint32_t> removed;
  BehaviorEventMap changed;
  for (const auto& [event, uids] : recorded) {
    auto found = current.find(event);
    if (found == current.end()) {
      removed.push_back(event);
      continue;
    }
    if (found->second != uids) changed[event] = found->second;
    // Erased only after its behaviours were copied, since erasing ends the life of found. What is
    // left in current after the loop was not recorded before.
    current.erase(found);
  }
  for (std::uint32_t event : removed) manager->RemoveEvent(KindOf(event));
  for (const auto& [event, uids] : changed) {
    const std::int32_t kind = KindOf(event);
    // The groups must be worked out before RemoveEvent, which takes away the stored groups they
    // are built from.
    const std::vector<TargetList> groups = RegroupEvent(*manager, kind, uids);
    manager->RemoveEvent(kind);
    for (const TargetList& group : groups) {
      // An index of -1 opens a new group, which is then the last one, so its index is the count
      // less one. For {5, 7}, {8}, behaviour 5 opens group 0, 7 joins it, and 8 opens group 1.
      manager->AddTarget(kind, group.front(), -1);
      const std::int32_t at = std::int32_t(manager->CountGroups(kind)) - 1;
      for (std::size_t i = 1; i < group.size(); ++i) manager->AddTarget(kind, group[i], at);
    }
  }
  // New events have no old grouping to keep, so each behaviour gets a group of its own, in list
  // order.
  for (const auto& [event, uids] : current)
    for (UID uid : uids)
      if (uid != kInvalidUID) manager->AddTarget(KindOf(event), NewTarget(*manager, uid), -1);
  return true;
}

// Follows one button through a change: the constructor decides whether the button matters,
// RecordState stores its behaviours by event, and HandleMessages compares that record with the
// list as it is then.
class DynamicEventTimingListnerData : public Base {
 public:
  DynamicEventTimingListnerData() = default;
  explicit DynamicEventTimingListnerData(Helper& helper) {
    const auto* first = helper.FirstMessage();
    if (!first || first->protocol != kBehaviorListProtocol) return;
    const UIDRef button = helper.GetObjectRef();
    spread_ = GetItemSpreadUID(button);
    auto state = UtilsBoss::QueryUtils<IHostStateUtils>();
    if (state && state->IsReadingInterchange()) {
      // While an interchange file is being read, a button counts only if its spread's content
      // manager already lists it as a form field. Otherwise the spread is cleared, which switches
      // off both recording and reconciling.
      auto content = Query<ISpreadDynamicContentMgr>(UIDRef{button.GetDataBase(), spread_});
      if (!content || content->IndexOfFormField(button.GetUID()) < 0) spread_ = kInvalidUID;
    }
  }

  void RecordState(Helper& helper) override {
    const auto* first = helper.FirstMessage();
    if (!first || first->protocol != kBehaviorListProtocol || spread_ == kInvalidUID) return;
    if (auto list = Query<IBehaviorList>(helper.GetObjectRef()))
      BuildBehaviorEventMap(*list, helper.GetObjectRef().GetDataBase(), recorded_);
  }

  void HandleMessages(Helper& helper) override {
    const UIDRef button = helper.GetObjectRef();
    // The button may be gone by the time the messages are handled, so its UID is tested before any
    // query.
    if (!button.database || !button.database->IsValidUID(button.uid)) return;
    bool changed = false;
    for (const auto* message = helper.FirstMessage(); message; message = helper.NextMessage()) {
      if (message->protocol == kBehaviorListProtocol) {
        if (spread_ != kInvalidUID) changed = ReconcileFormFieldTiming(recorded_, button);
      } else if (message->protocol == kTimingReferenceProtocol) {
        auto tests = UtilsBoss::QueryUtils<IPageItemTests>();
        // A page item that is on no spread is left alone. The test for a page item comes first
        // because other kinds of owner are refreshed without regard to a spread.
        if (tests && tests->IsPageItem(button) && GetItemSpreadUID(button) == kInvalidUID) continue;
        if (auto data = Query<IPrivateDynamicEventStateData>(button)) data->Refresh();
      }
    }
    if (changed) BroadcastTimingChange(button.GetDataBase(), kButtonTimingRepaired);
  }

  void ReadWrite(IKXStream* stream) override {
    stream->XferReference(spread_);
    TransferMap(stream, recorded_);
  }

 private:
  // Doubles as a switch: while it is invalid, changes to the behaviour list are ignored, but
  // posted references are still refreshed.
  UID spread_ = kInvalidUID;
  BehaviorEventMap recorded_;
};

// One behaviour's target or timing value changed.
class BehaviorDataSubListnerData : public Base {
 public:
  BehaviorDataSubListnerData() = default;
  // Sets all three UIDs or none. The behaviour must be a media or motion one with a trigger event,
  // and its owner must be valid and on a spread; otherwise Live stays false and the later calls do
  // nothing.
  explicit BehaviorDataSubListnerData(Helper& helper) {
    const UIDRef behavior = helper.GetObjectRef();
    Ref<IBehavior> data = Query<IBehavior>(behavior);
    if (!data || !IsMediaOrMotionBehavior(behavior) ||
        GetBehaviorTriggerEvent(behavior) == std::int32_t(behavior_events::kNone.Get()))
      return;
    const UIDRef owner{behavior.GetDataBase(), data->GetButtonUID()};
    if (owner.uid == kInvalidUID || !owner.database->IsValidUID(owner.uid)) return;
    const UID spread = GetItemSpreadUID(owner);
    if (spread == kInvalidUID) return;
    behavior_ = behavior.uid;
    owner_ = owner.uid;
    ownerSpread_ = spread;
  }

  void RecordState(Helper& helper) override {
    if (!Live(helper)) return;
    // Target and enabled state are kept from before the change, because
    // UpdateTimingForBehaviorChange chooses its action by comparing them with the present ones.
    oldTarget_ = GetBehaviorTargetUID(helper.GetObjectRef());
    oldValue_ = Query<IBehavior>(helper.GetObjectRef())->IsEnabled();
  }

  void HandleMessages(Helper& helper) override {
    if (!Live(helper)) return;
    Ref<IBehavior> data = Query<IBehavior>(helper.GetObjectRef());
    // A behaviour that has moved to another owner since construction is left out, as the recorded
    // owner's timing no longer concerns it.
    if (!data || data->GetButtonUID() != owner_) return;
    const bool changed = UpdateTimingForBehaviorChange(helper.GetObjectRef(), *data);
    // Cleared only after the update, which still reads owner_ and oldValue_. From here on Live is
    // false, so a second call with the same data changes nothing.
    behavior_ = owner_ = ownerSpread_ = kInvalidUID;
    oldValue_ = false;
    if (changed) BroadcastTimingChange(helper.GetObjectRef().GetDataBase(), kButtonTimingRepaired);
  }

  void ReadWrite(IKXStream* stream) override {
    for (UID* uid : {&oldTarget_, &behavior_, &owner_, &ownerSpread_}) stream->XferReference(*uid);
    stream->XferBool(oldValue_);
  }

 private:
  bool Live(Helper& helper) const {
    return behavior_ != kInvalidUID && owner_ != kInvalidUID && ownerSpread_ != kInvalidUID &&
           helper.GetObjectRef().uid == behavior_;
  }

  // Adds, removes or places the target of one behaviour in its event and returns whether to
  // broadcast. The cases are tested in order, and each later one relies on the earlier ones having
  // returned.
  bool UpdateTimingForBehaviorChange(const UIDRef& behavior, const IBehavior& data) {
    IDataBase* database = behavior.GetDataBase();
    const UIDRef owner{database, owner_};
    Ref<IBehaviorList> list = Query<IBehaviorList>(owner);
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(owner);
    if (!list || !manager) return false;
    const BehaviorEventID event{std::uint32_t(GetBehaviorTriggerEvent(behavior))};
    const std::int32_t kind = KindOf(event.Get());
    std::vector<UID> uids = list->GetBehaviorsOf(event).Values();
    // Pruned in the same way as in the recorded maps, so the position found below counts valid
    // behaviours only.
    PruneInvalidTargetUIDs(database, uids);
    const UID current = GetBehaviorTargetUID(behavior);
    TargetRef t = NewTarget(*manager, behavior.uid);
    const auto at = std::ranges::find(uids, behavior.uid);
    if (at == uids.end()) {
      // The behaviour is not among the valid ones of its event. Its target is removed if the
      // behaviour was disabled while keeping its target, or if it has just lost its target.
      if ((oldTarget_ == current && !data.IsEnabled()) || (current == kInvalidUID && current != oldTarget_)) {
        manager->RemoveTargetFromEvent(kind, *t);
        return true;
      }
      return false;
    }
    if (oldTarget_ == kInvalidUID) {
      manager->AddTarget(kind, t, -1);
      return true;
    }
    // A change from one target to another leaves the groups as they are, since timing refers to
    // the behaviour and not to what it acts on; only the broadcast is needed.
    if (oldTarget_ != current) return true;
    // Only a behaviour that was disabled and is now enabled goes on to be placed.
    if (!data.IsEnabled() || data.IsEnabled() == oldValue_) return false;
    // Added as the last group first, then moved to its place in the list. The last behaviour of
    // several needs no move, which is why neither branch below handles it.
    manager->AddTarget(kind, t, -1);
    const std::int32_t last = std::int32_t(manager->CountGroups(kind)) - 1;
    const std::size_t i = std::size_t(at - uids.begin());
    if (i == 0) {
      manager->UnlinkTargetBefore(kind, *t, last, 0);
    } else if (i + 1 < uids.size()) {
      TargetList mates;
      std::int32_t x = -1;
      // Looks up the behaviour just before this one; g is its group and x its position there. With
      // the list 5, 9, 7 and 9 newly enabled, old groups {5}, {7} put 9 in its own group after 5,
      // while an old group {5, 7} takes 9 in at position 1.
      const std::int32_t g = manager->FindTargetGroup(kind, *NewTarget(*manager, uids[i - 1]), mates, &x);
      if (g >= 0) {
        if (x + 1 == std::int32_t(mates.size()))
          manager->UnlinkTargetAfter(kind, *t, last, g);
        else
          manager->LinkTarget(kind, *t, last, g, x + 1);
      }
    }
    return true;
  }

  UID oldTarget_ = kInvalidUID, behavior_ = kInvalidUID, owner_ = kInvalidUID, ownerSpread_ = kInvalidUID;
  bool oldValue_ = false;
};

// A media item's navigation points: behaviours that play from a point that is gone play from none.
class MediaAttributeSubListnerData : public Base {
 public:
  MediaAttributeSubListnerData() = default;
  explicit MediaAttributeSubListnerData(Helper& helper) {
    auto points = Query<INavigationPoints>(helper.GetObjectRef());
    // An item that has no navigation points at this moment has none to lose, so the spread stays
    // invalid and the other methods return at once.
    if (points && points->GetCount() > 0) spread_ = GetItemSpreadUID(helper.GetObjectRef());
  }

  void RecordState(Helper& helper) override {
    if (spread_ == kInvalidUID) return;
    if (auto points = Query<INavigationPoints>(helper.GetObjectRef())) points_ = points->GetPoints();
  }

  void HandleMessages(Helper& helper) override {
    const UIDRef media = helper.GetObjectRef();
    if (spread_ == kInvalidUID || !media.database || !media.database->IsValidUID(media.uid)) return;
    auto points = Query<INavigationPoints>(media);
    const std::vector<NavigationPoint> now = points ? points->GetPoints() : std::vector<NavigationPoint>{};
    // Other media attributes can change without touching the points; leaving here avoids a walk
    // over all the behaviours of the spread.
    if (now == points_) return;
    auto content = Query<ISpreadDynamicContentMgr>(UIDRef{media.GetDataBase(), spread_});
    if (!content) return;
    UIDList fields;
    content->GetFormFields(fields);
    for (UID field : fields) {
      auto list = Query<IBehaviorList>(UIDRef{media.GetDataBase(), field});
      if (!list) continue;
      for (const auto& [event, uid] : list->GetAll()) {
        const UIDRef behavior{media.GetDataBase(), uid};
        if (GetBehaviorTargetUID(behavior) != media.uid) continue;
        Ref<IBehavior> data = Query<IBehavior>(behavior);
        NavigationPoint found;
        // An ID of -1 means that no point is set. If the item no longer offers navigation points
        // at all, every ID that is set counts as gone.
        if (data && data->GetNavigationPointID() != -1 &&
            !(points && points->Find(data->GetNavigationPointID(), found)))
          data->SetNavigationPointID(-1);
      }
    }
  }

  void ReadWrite(IKXStream* stream) override {
    stream->XferReference(spread_);
    std::int32_t count = std::int32_t(points_.size());
    stream->XferInt32(count);
    if (stream->IsReading()) points_.clear();
    for (std::int32_t i = 0; i < count && stream->GetStreamState() == StreamState::kGood; ++i) {
      // Entries are added one at a time while the stream is good, so a damaged count does not lead
      // to one large allocation.
      if (stream->IsReading()) points_.emplace_back();
      NavigationPoint& point = points_[std::size_t(i)];
      stream->XferInt32(point.id);
      point.name.ReadWrite(stream);
      stream->XferInt32(point.value);
    }
  }

 private:
  UID spread_ = kInvalidUID;
  std::vector<NavigationPoint> points_;
};

// A state's own references: refreshed when its state data posts.
using MSOTimingListnerData = ReferenceRefreshData;

// Both interfaces are required, because reconciling needs the behaviour list as well as the timing
// manager.
bool IsButtonClass(ClassID cls) {
  return ClassInformation::HasImplementation(cls, IBehaviorList::kDefaultIID) &&
         ClassInformation::HasImplementation(cls, IDynamicEventTimingMgr::kDefaultIID);
}
bool IsBehaviorClass(ClassID cls) { return ClassInformation::HasImplementation(cls, IBehavior::kDefaultIID); }
bool IsMediaClass(ClassID cls) {
  return ClassInformation::HasImplementation(cls, IMediaAttributes::kDefaultIID);
}
bool IsGroupClass(ClassID cls) { return cls == kGroupClass; }

constexpr ProtocolID kButtonProtocols[] = {kBehaviorListProtocol, kTimingReferenceProtocol};
constexpr ProtocolID kBehaviorProtocols[] = {kBehaviorProtocol};
constexpr ProtocolID kMediaProtocols[] = {kMediaAttributesProtocol};
constexpr ProtocolID kStateProtocols[] = {kTimingReferenceProtocol};

// The size is deduced and passed on to TableListener, so a new row also raises the reported count.
// The protocol arrays above live as long as the program, as the spans in the rows need.
const std::array kSubListeners{
    Row<DynamicEventTimingListnerData>(&IsButtonClass, kButtonProtocols),
    Row<BehaviorDataSubListnerData>(&IsBehaviorClass, kBehaviorProtocols),
    Row<MediaAttributeSubListnerData>(&IsMediaClass, kMediaProtocols),
    Row<MSOTimingListnerData>(&IsGroupClass, kStateProtocols),
};

class DynamicEventTimingM2MListner : public TableListener<kSubListeners.size()> {
 public:
  explicit DynamicEventTimingM2MListner(IBoss* boss) : TableListener(boss, kSubListeners) {}
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(DynamicEventTimingM2MListner, 0x20578)

}  // namespace lumapage
