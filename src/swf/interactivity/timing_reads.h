#pragma once
// What the manager and the sequence writers ask of an owner's timing and of its behaviours.

#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "lumapage/timing/timing_events.h"
#include "tessaryn/interactive.h"

namespace lumapage {

// The setting of an item's own target that reverses its motion on roll-off.
inline constexpr std::int32_t kTargetReverseSettingKey = 0x20501;

// True when some target of some group of some event would play: an animated item, a media, motion
// or multi-state action, or a video or sound item.
bool HasPlayableTimingTargets(IDynamicEventTimingMgr* timing, IDataBase* database);
// The item's own target in its self event carries a true reverse setting.
bool GetSelfTargetFlag(const UIDRef& item);
// A self-rollover button whose own motion reverses and whose rollover plays a reversible motion.
bool IsSelfRolloverButton(const UIDRef& button);
bool HasReverseMotionAction(IDataBase* database, const TargetList& targets);
// Video and sound page items: they play when their timing starts them.
bool IsVideoPageItem(const UIDRef& item);
bool IsSoundPageItem(const UIDRef& item);
// The item's media data says it is an SWF file.
bool IsSWFMedia(const UIDRef& item);
bool HasAnimation(const UIDRef& item);

}  // namespace lumapage
