/*
 * Stores the timing of one owner as a map from event kind to ordered groups of targets, and saves
 * and loads that map. Kinds given by callers pass through NormalizeEventKind before the map is
 * searched, so an animated owner's click and its self click are the same entry. Targets are found
 * by equality rather than identity, which lets callers pass freshly made probes. Changes announce
 * themselves with PreDirty before they touch the map. Removals and moves then end in
 * DropEmptyTimingGroups, so group and event indexes obtained earlier may no longer hold after an
 * edit.
 */
#include "dynamic_event_timing_mgr.h"

#include <algorithm>

#include "dynamic_target.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/motion_ids.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// Negative indexes are simply out of range. Several methods rely on this to let -1 mean "no
// particular place", which they treat as the end of a list.
bool InRange(std::int32_t index, std::size_t size) { return index >= 0 && std::size_t(index) < size; }

TimingTargetKind Classify(IDataBase* database, UID uid) {
  bool animated = false;
  switch (GetDynamicItemKind(UIDRef{database, uid}, &animated)) {
    case DynamicItemKind::kMediaA: return TimingTargetKind::kVideo;
    case DynamicItemKind::kMediaB: return TimingTargetKind::kSound;
    case DynamicItemKind::kAnimated: return TimingTargetKind::kAnimated;
    case DynamicItemKind::kMSOState: return TimingTargetKind::kMultiStateObject;
    // The kind alone does not settle the matter: an item of another kind can still carry an
    // animation, and the flag filled in by the call reports that.
    default: return animated ? TimingTargetKind::kAnimated : TimingTargetKind::kOther;
  }
}

// Returns the first entry that is equal, or -1. Equality is left to the target, so the probe need
// not be the stored object.
std::int32_t IndexOfEqual(const TargetList& list, const DynamicTarget& target) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->IsEqual(target)) return std::int32_t(i);
  return -1;
}

}  // namespace

TargetRef DynamicEventTimingMgr::CloneTarget(const DynamicTarget& source) {
  // The constructor arguments set the identity of the new target, and CopyFrom then brings over
  // the rest. The result is a separate object, so changing it leaves the source alone.
  TargetRef clone = CreateTarget(source.GetUID(), source.GetKind(), source.GetAction());
  clone->CopyFrom(source);
  return clone;
}

TargetRef DynamicEventTimingMgr::CreateTarget(UID uid, TimingTargetKind kind, std::int32_t action) {
  // Here kOther means "find out from the item". Any other kind is taken as the caller gives it,
  // without looking at the item.
  if (kind == TimingTargetKind::kOther) kind = Classify(OwnerDataBase(), uid);
  return MakeTarget(uid, kind, action);
}

TargetRef DynamicEventTimingMgr::MakeTarget(UID uid, TimingTargetKind kind, std::int32_t action) {
  return TargetRef(new DynamicTargetImpl(uid, kind, action));
}

// Matches by UID alone, so the first target of that item is taken whatever its action, where
// FindTarget asks for equality.
std::int32_t DynamicEventTimingMgr::FindTargetByUID(const TargetList& list, UID uid, DynamicTarget& target) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->GetUID() == uid) {
      target.CopyFrom(*list[i]);
      return std::int32_t(i);
    }
  return -1;
}

std::int32_t DynamicEventTimingMgr::FindTarget(const TargetList& list, DynamicTarget& target) {
  const std::int32_t index = IndexOfEqual(list, target);
  if (index >= 0) target.CopyFrom(*list[std::size_t(index)]);
  return index;
}

// Expects a kind that has already been normalised. A raw kClick on an animated owner would miss
// the entry stored under kSelfClick.
DynamicEventTimingMgr::Groups* DynamicEventTimingMgr::FindEvent(std::int32_t normalizedKind) {
  auto found = events_.find(normalizedKind);
  return found == events_.end() ? nullptr : &found->second;
}

// Points into the group list, so the result must not be used after groups have been added, erased
// or moved.
DynamicEventTimingMgr::TimingGroup* DynamicEventTimingMgr::FindGroup(std::int32_t kind, std::int32_t group) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  return groups && InRange(group, groups->size()) ? &(*groups)[std::size_t(group)] : nullptr;
}

bool DynamicEventTimingMgr::CreateEvent(std::int32_t kind) {
  kind = NormalizeEventKind(kind);
  if (kind == kNoEvent) return false;
  // An event that already exists is a success and does not mark the document as changed.
  if (FindEvent(kind)) return true;
  PreDirty();
  // Indexing inserts an event with no groups. It lasts only until the next DropEmptyTimingGroups
  // unless a group is added first.
  events_[kind];
  return true;
}

bool DynamicEventTimingMgr::RemoveEvent(std::int32_t kind) {
  kind = NormalizeEventKind(kind);
  // Removing an event that is not there also succeeds, but without calling PreDirty.
  if (FindEvent(kind)) {
    PreDirty();
    events_.erase(kind);
  }
  return true;
}

std::int32_t DynamicEventTimingMgr::GetNthEventKind(std::uint32_t n) const {
  if (n >= events_.size()) return kNoEvent;
  // The index follows the order of the map, so adding or removing an event can give the others a
  // different n.
  return std::next(events_.begin(), n)->first;
}

bool DynamicEventTimingMgr::RemoveGroup(std::int32_t kind, std::int32_t group) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups) return false;
  PreDirty();
  if (InRange(group, groups->size())) groups->erase(groups->begin() + group);
  DropEmptyTimingGroups();
  return false;
}

bool DynamicEventTimingMgr::MoveGroup(std::int32_t kind, std::int32_t from, std::int32_t to) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups || !InRange(from, groups->size())) return false;
  PreDirty();
  // Decided before the erase, while the size still counts the moved group. With 3 groups, a
  // destination of 3 or -1 means the end.
  const bool last = !InRange(to, groups->size());
  TimingGroup moved = std::move((*groups)[std::size_t(from)]);
  groups->erase(groups->begin() + from);
  if (last) {
    groups->push_back(std::move(moved));
  } else {
    // Erasing the group shifts every later one down by one. Moving group 0 of A, B, C to 2 leaves
    // B, C and lowers the destination to 1, which gives B, A, C: the group lands before the one
    // that was at the destination.
    if (to > from) --to;
    groups->insert(groups->begin() + to, std::move(moved));
  }
  return true;
}

bool DynamicEventTimingMgr::GetGroupPlayCount(std::int32_t kind, std::int32_t group, std::int32_t& out) {
  TimingGroup* found = FindGroup(kind, group);
  // On failure the output is left untouched, so the default a caller put there survives.
  if (!found) return false;
  out = found->playCount;
  return true;
}

bool DynamicEventTimingMgr::SetGroupPlayCount(std::int32_t kind, std::int32_t group, std::int32_t count) {
  // An equal count is not written, which keeps a repeated setting from marking the document as
  // changed.
  if (TimingGroup* found = FindGroup(kind, group); found && found->playCount != count) {
    PreDirty();
    found->playCount = count;
  }
  return false;
}

bool DynamicEventTimingMgr::GetGroupLoop(std::int32_t kind, std::int32_t group, bool& out) {
  TimingGroup* found = FindGroup(kind, group);
  if (!found) return false;
  out = found->loop;
  return true;
}

bool DynamicEventTimingMgr::SetGroupLoop(std::int32_t kind, std::int32_t group, bool loop) {
  if (TimingGroup* found = FindGroup(kind, group); found && found->loop != loop) {
    PreDirty();
    found->loop = loop;
  }
  return false;
}

std::uint32_t DynamicEventTimingMgr::CountGroups(std::int32_t kind) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  return groups ? std::uint32_t(groups->size()) : 0;
}

bool DynamicEventTimingMgr::GetGroupTargets(std::int32_t kind, std::int32_t group, TargetList& out) {
  out.clear();
  TimingGroup* found = FindGroup(kind, group);
  if (!found) return false;
  // Copies the list but not the targets behind it, so later edits to the group's membership do not
  // show in the caller's list.
  out = found->targets;
  return true;
}

bool DynamicEventTimingMgr::AddTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) {
  if (!target) return false;
  kind = NormalizeEventKind(kind);
  auto newGroup = [&] {
    TimingGroup made;
    // A target without an item makes an empty group: a placeholder that interchange scripts use.
    if (target->GetUID() != kInvalidUID) made.targets.push_back(target);
    return made;
  };
  if (Groups* groups = FindEvent(kind)) {
    // An equal target anywhere in the event blocks the addition, whichever group was asked for.
    // For the two self kinds this counts as success, since the self event is then already set.
    for (const TimingGroup& existing : *groups)
      if (IndexOfEqual(existing.targets, *target) >= 0) return kind == kSelfClick || kind == kSelfRollover;
    PreDirty();
    // An existing index joins that group, and any other value, -1 included, appends a new group.
    if (InRange(group, groups->size()))
      (*groups)[std::size_t(group)].targets.push_back(target);
    else
      groups->push_back(newGroup());
    return true;
  }
  // Tested before PreDirty, so a request without a real kind changes nothing.
  if (kind == kNoEvent) return false;
  PreDirty();
  if (!CreateEvent(kind)) return false;
  events_[kind].push_back(newGroup());
  return true;
}

std::int32_t DynamicEventTimingMgr::FindTargetGroup(std::int32_t kind, const DynamicTarget& target,
                                                    TargetList& groupTargets, std::int32_t* indexInGroup) {
  // Set before any return, so a miss always reads as -1. The group list is an output as well:
  // after a miss it holds the last group examined, or is untouched if the event does not exist.
  if (indexInGroup) *indexInGroup = -1;
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups) return -1;
  for (std::size_t g = 0; g < groups->size(); ++g) {
    groupTargets = (*groups)[g].targets;
    if (std::int32_t at = IndexOfEqual(groupTargets, target); at >= 0) {
      if (indexInGroup) *indexInGroup = at;
      return std::int32_t(g);
    }
  }
  return -1;
}

bool DynamicEventTimingMgr::RemoveTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t group) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups) return false;
  PreDirty();
  bool removed = true;
  // A group of -1 means all groups, and counts as success even if no entry matched. Any other
  // index must exist and must contain the target.
  if (group == -1) {
    for (TimingGroup& each : *groups)
      std::erase_if(each.targets, [&](const TargetRef& held) { return held->IsEqual(target); });
  } else if (!InRange(group, groups->size())) {
    removed = false;
  } else {
    TargetList& targets = (*groups)[std::size_t(group)].targets;
    const std::int32_t at = IndexOfEqual(targets, target);
    if (at >= 0)
      targets.erase(targets.begin() + at);
    else
      removed = false;
  }
  // Removing the only target of a group removes the group too, so with 3 groups, emptying group 1
  // turns group 2 into group 1.
  DropEmptyTimingGroups();
  return removed;
}

bool DynamicEventTimingMgr::ReplaceTarget(std::int32_t kind, const DynamicTarget& oldTarget,
                                          const TargetRef& newTarget, std::int32_t group) {
  if (!newTarget) return false;
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups || !InRange(group, groups->size())) return false;
  // An equivalent target in any group refuses the replacement. This covers the entry being
  // replaced, so an update that changes nothing is turned down here, before PreDirty.
  for (const TimingGroup& each : *groups)
    for (const TargetRef& held : each.targets)
      if (held->IsEquivalent(*newTarget)) return false;
  TargetList& targets = (*groups)[std::size_t(group)].targets;
  const std::int32_t at = IndexOfEqual(targets, oldTarget);
  if (at < 0) return false;
  PreDirty();
  // Written into the same slot, so the target keeps its place in the group.
  targets[std::size_t(at)] = newTarget;
  return true;
}

bool DynamicEventTimingMgr::SetNthTarget(std::int32_t kind, std::int32_t group, std::int32_t index,
                                         const TargetRef& target) {
  TimingGroup* found = FindGroup(kind, group);
  // Only the slot is checked, not whether the target already occurs elsewhere in the event, as
  // ReplaceTarget does.
  if (!found || !target || !InRange(index, found->targets.size())) return false;
  PreDirty();
  found->targets[std::size_t(index)] = target;
  return true;
}

bool DynamicEventTimingMgr::RemoveTargetFromEvent(std::int32_t kind, const DynamicTarget& target) {
  return RemoveTarget(kind, target, -1);
}

bool DynamicEventTimingMgr::RemoveItemFromAllEvents(UID uid) {
  PreDirty();
  const TargetRef probe = CreateTarget(uid, TimingTargetKind::kOther, kDefaultTargetAction);
  for (auto& [kind, groups] : events_)
    for (TimingGroup& each : groups)
      std::erase_if(each.targets, [&](const TargetRef& held) { return held->IsEqual(*probe); });
  // Done after the loops, because dropping an event while the map is being walked would invalidate
  // the iteration.
  DropEmptyTimingGroups();
  return true;
}

bool DynamicEventTimingMgr::MoveTimingTarget(std::int32_t kind, const DynamicTarget* target,
                                             std::int32_t from, std::int32_t indexInFrom, std::int32_t to,
                                             std::int32_t indexInGroup, MoveMode mode) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups) return false;
  PreDirty();
  const bool moved = [&] {
    if (!InRange(from, groups->size()) || !InRange(to, groups->size())) return false;
    TargetList& source = (*groups)[std::size_t(from)].targets;
    // The entry is named either by an equal target or, when that is null, by its position in the
    // source group.
    const std::int32_t at = target ? IndexOfEqual(source, *target) : indexInFrom;
    if (!InRange(at, source.size())) return false;
    // This reference keeps the target alive once it has been erased from the source.
    TargetRef taken = source[std::size_t(at)];
    source.erase(source.begin() + at);
    // A new group starts with the default play count and loop setting. Those of the source group
    // stay with the source.
    TimingGroup alone;
    alone.targets.push_back(taken);
    switch (mode) {
      case MoveMode::kBefore: groups->insert(groups->begin() + to, std::move(alone)); break;
      case MoveMode::kAfter: groups->insert(groups->begin() + to + 1, std::move(alone)); break;
      case MoveMode::kInto: {
        TargetList& destination = (*groups)[std::size_t(to)].targets;
        // The index is read after the target has left its source. Moving a within its own group a,
        // b, c to index 1 first leaves b, c and then gives b, a, c. Index 2 is past the end of
        // what remains, so a is appended.
        if (InRange(indexInGroup, destination.size()))
          destination.insert(destination.begin() + indexInGroup, taken);
        else
          destination.push_back(taken);
        break;
      }
    }
    return true;
  }();
  // An emptied source group is kept until now so that `to` still names the group the caller meant.
  // Moving a before group 2 of a, b, c inserts it at 2 beside the empty group 0, and dropping that
  // one leaves b, a, c.
  if (moved) DropEmptyTimingGroups();
  return moved;
}

bool DynamicEventTimingMgr::UnlinkTargetBefore(std::int32_t kind, const DynamicTarget& target,
                                               std::int32_t from, std::int32_t to) {
  // The -1 for the source position is never read here, since a target is given, and the last -1
  // has no meaning for a target that gets its own group.
  return MoveTimingTarget(kind, &target, from, -1, to, -1, MoveMode::kBefore);
}

bool DynamicEventTimingMgr::UnlinkTargetAfter(std::int32_t kind, const DynamicTarget& target,
                                              std::int32_t from, std::int32_t to) {
  return MoveTimingTarget(kind, &target, from, -1, to, -1, MoveMode::kAfter);
}

bool DynamicEventTimingMgr::LinkTarget(std::int32_t kind, const DynamicTarget& target, std::int32_t from,
                                       std::int32_t to, std::int32_t indexInGroup) {
  return MoveTimingTarget(kind, &target, from, -1, to, indexInGroup, MoveMode::kInto);
}

bool DynamicEventTimingMgr::LinkTargetAt(std::int32_t kind, std::int32_t from, std::int32_t indexInFrom,
                                         std::int32_t to, std::int32_t indexInGroup) {
  // The null target makes the position in the source group decide which entry moves.
  return MoveTimingTarget(kind, nullptr, from, indexInFrom, to, indexInGroup, MoveMode::kInto);
}

bool DynamicEventTimingMgr::SetTargetDelay(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                                           double delay) {
  TimingGroup* found = FindGroup(kind, group);
  if (!found) return false;
  const std::int32_t at = IndexOfEqual(found->targets, target);
  if (at < 0) return false;
  PreDirty();
  // Changes the stored object in place, so its position stays the same. The value is taken as
  // given, since the facade has already tested the range.
  found->targets[std::size_t(at)]->SetDelay(delay);
  return true;
}

bool DynamicEventTimingMgr::SetTargetDelayAt(std::int32_t kind, std::int32_t group, std::int32_t index,
                                             double delay) {
  TimingGroup* found = FindGroup(kind, group);
  if (!found || !InRange(index, found->targets.size())) return false;
  PreDirty();
  found->targets[std::size_t(index)]->SetDelay(delay);
  return true;
}

bool DynamicEventTimingMgr::GetTargetDelay(std::int32_t kind, const DynamicTarget& target, std::int32_t group,
                                           double& out) {
  TargetRef stored = GetTarget(kind, target, group);
  if (!stored) return false;
  out = stored->GetDelay();
  return true;
}

bool DynamicEventTimingMgr::UpdateTarget(std::int32_t kind, const TargetRef& target, std::int32_t group) {
  TimingGroup* found = FindGroup(kind, group);
  if (!found || !target) return false;
  // The new version looks up its own predecessor: the two must be equal, yet may differ in
  // settings that equality ignores. There is no test for an unchanged target.
  const std::int32_t at = IndexOfEqual(found->targets, *target);
  if (at < 0) return false;
  PreDirty();
  found->targets[std::size_t(at)] = target;
  return true;
}

TargetRef DynamicEventTimingMgr::GetTarget(std::int32_t kind, const DynamicTarget& target,
                                           std::int32_t group) {
  TimingGroup* found = FindGroup(kind, group);
  if (!found) return {};
  const std::int32_t at = IndexOfEqual(found->targets, target);
  // Hands out the stored object itself. Changing it directly would bypass PreDirty, so edits
  // belong in the setters.
  return at < 0 ? TargetRef() : found->targets[std::size_t(at)];
}

TargetRef DynamicEventTimingMgr::GetNthTarget(std::int32_t kind, std::uint32_t group, std::uint32_t index) {
  Groups* groups = FindEvent(NormalizeEventKind(kind));
  if (!groups || group >= groups->size() || index >= (*groups)[group].targets.size()) return {};
  return (*groups)[group].targets[index];
}

// Notes for the owner in which group and at which position each collected target sits. With
// `tellItem` the target's item also gets a record of the owner, the kind and the targets that
// share its group. State data is optional on both sides, and whichever is absent is skipped.
void DynamicEventTimingMgr::RecordPendingChecks(std::int32_t kind, const Groups& groups,
                                                const TargetList& collected, bool tellItem) {
  Ref<IPrivateDynamicEventStateData> ownerData = Query<IPrivateDynamicEventStateData>(this);
  for (const TargetRef& target : collected)
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const std::int32_t at = IndexOfEqual(groups[g].targets, *target);
      if (at < 0) continue;
      if (ownerData) ownerData->AddPendingCheck(kind, *target, std::int32_t(g), at);
      if (!tellItem) continue;
      if (auto itemData = Query<IPrivateDynamicEventStateData>(UIDRef{OwnerDataBase(), target->GetUID()}))
        itemData->RecordReference(GetUIDRef().GetUID(), kind, *target, groups[g].targets);
    }
}

void DynamicEventTimingMgr::RecordItemsInStateData(const UIDList& items) {
  PreDirty();
  for (UID uid : items)
    for (auto& [kind, groups] : events_) {
      // Collected per event, because one item can be a target in several events and more than once
      // in the same one, for example with different actions.
      TargetList collected;
      for (const TimingGroup& each : groups)
        for (const TargetRef& target : each.targets)
          if (target->GetUID() == uid) collected.push_back(target);
      RecordPendingChecks(kind, groups, collected, true);
    }
  DropEmptyTimingGroups();
}

std::int32_t DynamicEventTimingMgr::NormalizeEventKind(std::int32_t kind) {
  Ref<IAnimationAttributeData> animation = Query<IAnimationAttributeData>(this);
  // The answer depends on whether the owner has an animation at this moment, so the same kind can
  // lead to a different entry once an animation is added or removed. The mapping has to agree with
  // SelfKind in the facade.
  if (!animation || !animation->HasAnimation()) return kind;
  if (kind == kClick) return kSelfClick;
  if (kind == kRollover) return kSelfRollover;
  return kind;
}

void DynamicEventTimingMgr::DropEmptyTimingGroups() {
  for (auto event = events_.begin(); event != events_.end();) {
    // This also takes away the empty placeholder groups that AddTarget can create, so they last
    // only until the next edit that ends here.
    std::erase_if(event->second, [](const TimingGroup& group) { return group.targets.empty(); });
    // Erasing returns the following event, so the loop must not advance the iterator a second
    // time.
    event = event->second.empty() ? events_.erase(event) : std::next(event);
  }
}

// Lists grow as their entries are read, so a damaged count cannot claim memory; reading stops at a
// negative count or when the stream fails or ends.
void DynamicEventTimingMgr::ReadWrite(IKXStream* stream, ImplementationID) {
  auto good = [stream] { return stream->GetStreamState() == StreamState::kGood; };
  if (stream->IsWriting()) {
    // Each count precedes its entries, and a group's play count and loop flag follow its targets.
    // The reading half below takes the fields in exactly this order, so a change to one half needs
    // the same change in the other.
    std::int32_t eventCount = std::int32_t(events_.size());
    stream->XferInt32(eventCount);
    for (auto& [kind, groups] : events_) {
      // Copies are passed because the stream call works on a variable for both directions, and the
      // key of a map entry cannot be modified.
      std::int32_t storedKind = kind, groupCount = std::int32_t(groups.size());
      stream->XferInt32(storedKind);
      stream->XferInt32(groupCount);
      for (TimingGroup& group : groups) {
        std::int32_t targetCount = std::int32_t(group.targets.size());
        stream->XferInt32(targetCount);
        for (TargetRef& target : group.targets) {
          // Relies on the lists holding only targets made by this implementation. Another class
          // behind a TargetRef would make this cast invalid.
          auto* impl = static_cast<DynamicTargetImpl*>(target.get());
          impl->ReadWriteUID(stream);
          impl->ReadWriteFields(stream);
        }
        stream->XferInt32(group.playCount);
        stream->XferBool(group.loop);
      }
    }
    return;
  }
  events_.clear();
  std::int32_t eventCount = 0;
  stream->XferInt32(eventCount);
  // A negative count is damage: what follows it is no longer where the fields say.
  bool damaged = false;
  for (std::int32_t e = 0; e < eventCount && good() && !damaged; ++e) {
    std::int32_t kind = 0, groupCount = 0;
    stream->XferInt32(kind);
    stream->XferInt32(groupCount);
    damaged = groupCount < 0;
    Groups groups;
    for (std::int32_t g = 0; g < groupCount && good() && !damaged; ++g) {
      TimingGroup group;
      std::int32_t targetCount = 0;
      stream->XferInt32(targetCount);
      if ((damaged = targetCount < 0)) break;
      for (std::int32_t t = 0; t < targetCount && good(); ++t) {
        auto* impl = new DynamicTargetImpl(kInvalidUID, TimingTargetKind::kOther, kDefaultTargetAction);
        // The reference takes ownership at once, so a target whose fields cannot be read is
        // released when it is not added to the group.
        TargetRef target(impl);
        impl->ReadWriteUID(stream);
        impl->ReadWriteFields(stream);
        if (good()) group.targets.push_back(std::move(target));
      }
      stream->XferInt32(group.playCount);
      stream->XferBool(group.loop);
      // A group without targets is kept if it was read completely, so a placeholder group survives
      // saving and loading.
      if (good()) groups.push_back(std::move(group));
    }
    if (!good()) break;
    // Reached after a negative count as well, so the groups read before the damage are kept. If
    // the stream itself failed, the event in progress is dropped whole and only the earlier ones
    // remain.
    events_[kind] = std::move(groups);
  }
}

LUMAPAGE_PERSISTENT_IMPLEMENTATION(DynamicEventTimingMgr, kDynamicEventTimingMgrImpl)

}  // namespace lumapage
