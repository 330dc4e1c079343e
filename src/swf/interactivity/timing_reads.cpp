/*
 * Answers yes-or-no questions about page items, their behaviours and their event timing, without
 * changing any of them. Each answer comes from querying an interface on the item, and a missing
 * interface, facade or setting reads as false. The larger questions walk the timing manager's
 * events and groups and put each target to the smaller ones. The playable tests have to stay in
 * step with the actions that sequence_items.cpp writes.
 */
#include "timing_reads.h"

#include "lumapage/motion/i_animation_data.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "tessaryn/media.h"
#include "tessaryn/session.h"

namespace lumapage {

namespace {

// Items are recognised by whether they answer to these interface ids; the interface is not used
// further, so IKXUnknown is enough.
constexpr InterfaceID kVideoPageItemIID{0x14803};
constexpr InterfaceID kSoundPageItemIID{0x14F03};

bool IsPlayableBehavior(const IBehavior& behavior) {
  using namespace behavior_types;
  const BehaviorTypeID type = behavior.GetType();
  const BehaviorOperation operation = behavior.GetOperation();
  // These exclusions mirror the early returns of WriteBehaviorAction: no stop-all for video and
  // motion, no play-from-point for sound.
  if (type == kVideo || type == kMotion) return operation != BehaviorOperation::kStopAll;
  if (type == kSound) return operation != BehaviorOperation::kPlayFromPoint;
  return type >= kGoToState && type <= kGoToPreviousState;
}

bool IsPlayableTarget(const UIDRef& item) {
  if (HasAnimation(item)) return true;
  // An item with a behaviour is judged by that behaviour alone and does not fall through to the
  // media tests.
  if (Ref<IBehavior> behavior = Query<IBehavior>(item)) return IsPlayableBehavior(*behavior);
  return IsVideoPageItem(item) || IsSoundPageItem(item);
}

// A motion action that plays and reverses on roll-off.
bool IsReversibleMotionAction(const UIDRef& target) {
  Ref<IBehavior> behavior = Query<IBehavior>(target);
  return behavior && behavior->GetType() == behavior_types::kMotion &&
         behavior->GetOperation() != BehaviorOperation::kStopAll && behavior->GetReverseOnRollOff();
}

}  // namespace

bool IsVideoPageItem(const UIDRef& item) {
  return static_cast<bool>(Query<IKXUnknown>(item, kVideoPageItemIID));
}
bool IsSoundPageItem(const UIDRef& item) {
  return static_cast<bool>(Query<IKXUnknown>(item, kSoundPageItemIID));
}

bool HasAnimation(const UIDRef& item) {
  Ref<IAnimationAttributeData> data = Query<IAnimationAttributeData>(item);
  // Having the data is not enough, as an item can carry it with no animation set.
  return data && data->HasAnimation();
}

// Stops at the first playable target. Groups that cannot be read and null targets are passed over.
bool HasPlayableTimingTargets(IDynamicEventTimingMgr* timing, IDataBase* database) {
  if (!timing) return false;
  TargetList targets;
  for (std::uint32_t event = 0, events = timing->CountEvents(); event < events; ++event) {
    const std::int32_t kind = timing->GetNthEventKind(event);
    for (std::uint32_t group = 0, groups = timing->CountGroups(kind); group < groups; ++group) {
      if (!timing->GetGroupTargets(kind, std::int32_t(group), targets)) continue;
      for (const auto& target : targets)
        if (target && IsPlayableTarget({database, target->GetUID()})) return true;
    }
  }
  return false;
}

bool GetSelfTargetFlag(const UIDRef& item) {
  Ref<Facade::IDynamicEventTimingFacade> facade = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  if (!facade) return false;
  TargetRef target = facade->GetSelfEventTarget(item);
  ScriptData setting;
  bool on = false;
  // The order of the tests matters: the setting must be fetched before its type is checked, and
  // the type before the value is read. A setting of another type counts as off, as does a failed
  // read.
  return target && target->GetSetting(kTargetReverseSettingKey, setting) &&
         setting.GetType() == ScriptData::Type::kBoolean && setting.GetBoolean(on) == kSuccess && on;
}

bool HasReverseMotionAction(IDataBase* database, const TargetList& targets) {
  for (const auto& target : targets)
    if (target && IsReversibleMotionAction({database, target->GetUID()})) return true;
  return false;
}

// The two conditions look at different events: the reverse flag comes from the button's own target
// in its self event, the motion action from its kRollover groups. A button whose rollover only
// starts a sound fails the second one.
bool IsSelfRolloverButton(const UIDRef& button) {
  Ref<Facade::IDynamicEventTimingFacade> facade = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  if (!facade || facade->GetSelfEventKind(button) != kSelfRollover) return false;
  if (!GetSelfTargetFlag(button)) return false;
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(button);
  if (!timing) return false;
  TargetList targets;
  for (std::uint32_t group = 0, groups = timing->CountGroups(kRollover); group < groups; ++group) {
    if (timing->GetGroupTargets(kRollover, std::int32_t(group), targets) &&
        HasReverseMotionAction(button.database, targets))
      return true;
  }
  return false;
}

bool IsSWFMedia(const UIDRef& item) {
  Ref<IMediaData> media = Query<IMediaData>(item);
  return media && media->IsSWF();
}

}  // namespace lumapage
