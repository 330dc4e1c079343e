#pragma once
// What the manager and the sequence writers ask of an owner's timing and of its behaviours.

#include "lumapage/timing/dynamic_event_timing.h"
#include "tessaryn/interactive.h"

namespace lumapage {

// True when some target of some group of some event would play: an animated item, a media, motion
// or multi-state action, or a video or sound item.
bool HasPlayableTimingTargets(const IDynamicEventTimingMgr* timing, IDataBase* database);
// The item's own target in its self event carries a true reverse setting.
bool GetSelfTargetFlag(const UIDRef& item);
// A self-rollover button whose own motion reverses and whose rollover plays a reversible motion.
bool IsSelfRolloverButton(const UIDRef& button);
// A motion action that plays and reverses on roll-off.
bool IsReversibleMotionAction(const UIDRef& target);
bool HasReverseMotionAction(IDataBase* database,
                            const std::vector<Ref<IDynamicEventTimingMgr::DynamicTarget>>& targets);
// The item's media data says it is an SWF file.
bool IsSWFMedia(const UIDRef& item);
bool HasAnimation(const UIDRef& item);

}  // namespace lumapage
