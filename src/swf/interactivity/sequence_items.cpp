/*
 * Writes an owner's event timing as XML for the movie's runtime. SequenceActiveItem walks events,
 * then groups, then targets, and hands each target to WriteAction, which picks the element by what
 * the target is and leaves behaviours to WriteBehaviorAction. PlaySequenceActiveItem walks the
 * same events and writes what starts them. The two must agree: both build the id with
 * MakeSequenceIdentifier and both pass over the self-rollover of a rollover button, or a "PlaySeq"
 * would name a "Sequence" that was not written. The manager decides which media and motions exist
 * in the movie, and targets it does not know write nothing.
 */
#include "sequence_items.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "declaration_items.h"
#include "element_scope.h"
#include "interactivity_manager.h"
#include "lumapage/naming.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "timing_reads.h"

namespace lumapage {

namespace {

using Targets = TargetList;

// Delays smaller than this in magnitude count as zero, and the "d" attribute is then left out.
constexpr double kDelayTolerance = 1e-8;

// Selects the column of kOperations. Multi-state actions have no entry, since they write "p" in
// place of "op".
enum class ActionTarget : std::uint8_t { kVideo, kSound, kMotion };

// The "op" of an operation for each kind of target; null: no "op".
struct OperationRow {
  BehaviorOperation operation;
  const char* video;
  const char* sound;
  const char* motion;
};
// The same operation can read differently by target: kPlayFromPoint is "play" for a video, which
// adds its point as "np", but "reverse" for a motion. An operation without a row, such as
// kStopAll, gives no "op".
constexpr std::array kOperations{
    OperationRow{BehaviorOperation::kPlay, "play", "play", "play"},
    OperationRow{BehaviorOperation::kStop, "stop", "stop", "stop"},
    OperationRow{BehaviorOperation::kPause, "pause", "pause", "pause"},
    OperationRow{BehaviorOperation::kResume, "resume", "resume", "resume"},
    OperationRow{BehaviorOperation::kPlayFromPoint, "play", nullptr, "reverse"},
};

// Null comes back both for an operation without a row and for a null cell, so callers need only
// one test.
const char* OperationText(ActionTarget target, BehaviorOperation operation) {
  auto row = std::ranges::find(kOperations, operation, &OperationRow::operation);
  if (row == kOperations.end()) return nullptr;
  switch (target) {
    case ActionTarget::kVideo: return row->video;
    case ActionTarget::kSound: return row->sound;
    case ActionTarget::kMotion: return row->motion;
  }
  return nullptr;
}

void AddOperation(Attributes& attributes, ActionTarget target, BehaviorOperation operation) {
  if (const char* text = OperationText(target, operation)) attributes.Text("op", text);
}

// The prefix is part of the id, so each reference to one media item has to go through this choice
// to arrive at the same id.
const char* MediaPrefix(const UIDRef& media) { return IsSWFMedia(media) ? "SWF" : "Vid"; }

// The action of a media, sound, motion or state behaviour.
void WriteBehaviorAction(IXMLOutStream& out, const IBehavior& behavior, IDataBase* database,
                         std::uint32_t frame, Attributes attributes, LumoInteractivityManagerImpl& manager) {
  using namespace behavior_types;
  // Each branch tests the target before it writes, so an unsupported action leaves no element
  // behind. The attributes arrive with the delay already in them, if there is one.
  const BehaviorTypeID type = behavior.GetType();
  const BehaviorOperation operation = behavior.GetOperation();
  const UIDRef target{database, behavior.GetTargetUID()};
  if (type == kVideo) {
    // The same operations are ruled out in IsPlayableBehavior of timing_reads.cpp. Change both
    // together, or an owner could count as playable and then write no action.
    if (operation == BehaviorOperation::kStopAll || !manager.IsMediaItem(target.uid)) return;
    const char* prefix = MediaPrefix(target);
    attributes.Text("id", MakeUIDIdentifier(prefix, target));
    AddOperation(attributes, ActionTarget::kVideo, operation);
    // The point's value is looked up by its id on the target media. When the lookup fails, the
    // element is still written with "play" but without "np".
    if (operation == BehaviorOperation::kPlayFromPoint) {
      NavigationPoint point;
      Ref<INavigationPoints> points = Query<INavigationPoints>(target);
      if (points && points->Find(behavior.GetNavigationPointID(), point)) attributes.Int("np", point.value);
    }
    WriteEmptyElement(out, IsSWFMedia(target) ? "SWF" : "Video", attributes);
  } else if (type == kSound) {
    if (operation == BehaviorOperation::kPlayFromPoint || !manager.IsMediaItem(target.uid)) return;
    attributes.Text("id", MakeUIDIdentifier("Snd", target));
    AddOperation(attributes, ActionTarget::kSound, operation);
    WriteEmptyElement(out, "Sound", attributes);
  } else if (type == kMotion) {
    // The motion must be known to the manager for this frame; the id itself is built from the
    // target.
    if (operation == BehaviorOperation::kStopAll || !manager.MotionName(frame, target.uid)) return;
    attributes.Text("id", MakeIdentifierZOVString(MakeMotionName(target, 0)));
    attributes.Bool("aro", behavior.GetReverseOnRollOff());
    AddOperation(attributes, ActionTarget::kMotion, operation);
    // "aro" is written here whether true or false, whereas WriteAction writes it for an animated
    // item only when it is true.
    WriteEmptyElement(out, "Motion", attributes);
  } else if (type >= kGoToState && type <= kGoToPreviousState) {
    attributes.Text("id", MakeUIDIdentifier("MSO", target));
    switch (behavior.GetStateMode()) {
      case StateActionMode::kGoTo:
        // A jump names its state by the same kind of identifier that PlaySequenceActiveItem uses
        // for a state, made from the object and the state number. The next and previous modes name
        // none, as they depend on the state shown.
        attributes.Text("p", "e").Text("s", MakeItemIdentifier(target, "MSO", behavior.GetStateNumber()));
        if (behavior.GetStopAtEnd()) attributes.Bool("a", true);
        break;
      case StateActionMode::kNext:
      case StateActionMode::kPrevious:
        attributes.Text("p", behavior.GetStateMode() == StateActionMode::kNext ? "n" : "p");
        if (behavior.GetLoop()) attributes.Bool("lp", true);
        break;
    }
    WriteEmptyElement(out, "MSO", attributes);
  }
}

// Maps an event to the "e" code of its "PlaySeq". Page load is not in the table because its code
// depends on whether a state contains the owner.
struct Trigger {
  EventCode kind;
  const char* event;
  bool named;  // writes "t"
};
// Several events share a code: kSelfClick and kRelease are both "u", kSelfRollover and kRollover
// both "o". The page click is the one row without "t", since no single item triggers it.
constexpr std::array kTriggers{
    Trigger{kPageClick, "pc", false},  Trigger{kSelfClick, "u", true}, Trigger{kRelease, "u", true},
    Trigger{kSelfRollover, "o", true}, Trigger{kClick, "d", true},     Trigger{kRollover, "o", true},
    Trigger{kRolloff, "x", true},
};

// The id that the "Sequence" of an owner's event and its "PlaySeq" share.
zov::String MakeSequenceIdentifier(const UIDRef& owner, std::int32_t eventKind) {
  // The event kind serves as the number, so one owner gets a different id for each kind of event.
  return MakeItemIdentifier(owner, "Seq", eventKind);
}

}  // namespace

// The order of the tests matters: a behaviour is judged as a behaviour alone, and a video or sound
// item that also has an animation is written as media, not as "Motion".
void SequenceActiveItem::WriteAction(IXMLOutStream& out, const UIDRef& target, double delay,
                                     LumoInteractivityManagerImpl& manager) const {
  Attributes attributes;
  if (std::abs(delay) >= kDelayTolerance) attributes.Real("d", delay);
  if (Ref<IBehavior> behavior = Query<IBehavior>(target)) {
    WriteBehaviorAction(out, *behavior, target.database, frame_, std::move(attributes), manager);
  } else if (IsVideoPageItem(target)) {
    if (!manager.IsMediaItem(target.uid)) return;
    // A video page item is a "Video", also when its file is an SWF file.
    WriteEmptyElement(
        out, "Video",
        attributes.Text("id", MakeUIDIdentifier(MediaPrefix(target), target)).Text("op", "play"));
  } else if (IsSoundPageItem(target)) {
    if (!manager.IsMediaItem(target.uid)) return;
    WriteEmptyElement(out, "Sound",
                      attributes.Text("id", MakeUIDIdentifier("Snd", target)).Text("op", "play"));
  } else if (HasAnimation(target)) {
    // A null name means that the manager has no motion for this item in this frame, so there is
    // nothing to play.
    const zov::String* name = manager.MotionName(frame_, target.uid);
    if (!name) return;
    attributes.Text("id", *name).Text("op", "play");
    if (GetSelfTargetFlag(target)) attributes.Bool("aro", true);
    WriteEmptyElement(out, "Motion", attributes);
  }
}

// An owner without timing is no error: it writes nothing and succeeds.
ErrorCode SequenceActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) {
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(owner_);
  if (!timing) return kSuccess;
  IDataBase* database = owner_.database;
  const bool rolloverButton = manager.IsRolloverButton(owner_);
  // Set when the self-rollover event is passed over, and cleared by the first group that takes its
  // action in. The self-rollover must therefore come before that group's event in the manager's
  // order.
  bool rolloverPending = false;

  auto write = [&](const TargetRef& target, double delay) {
    if (target) WriteAction(out, {database, target->GetUID()}, delay, manager);
  };
  auto delayOf = [&](const TargetRef& target, std::int32_t kind, std::uint32_t group) {
    // The delay stays 0 when the timing manager supplies none.
    double delay = 0.0;
    timing->GetTargetDelay(kind, *target, std::int32_t(group), delay);
    return delay;
  };
  // The rollover's own action, merged into the first reversible group of a later event.
  auto writeRollover = [&] {
    Targets rollover;
    if (timing->GetGroupTargets(kSelfRollover, 0, rollover) && !rollover.empty())
      write(rollover.front(), delayOf(rollover.front(), kSelfRollover, 0));
  };

  Targets targets;
  for (std::uint32_t event = 0, events = timing->CountEvents(); event < events; ++event) {
    const std::int32_t kind = timing->GetNthEventKind(event);
    if (kind == kSelfRollover && rolloverButton) {
      rolloverPending = true;
      continue;
    }
    Attributes sequence;
    sequence.Text("id", MakeSequenceIdentifier(owner_, kind)).Int("f", frame_);
    if (kind == kPageClick) sequence.Bool("wc", true);
    // The element is opened before the groups are read, so an event whose groups are all empty
    // still has a "Sequence" for its "PlaySeq" to name.
    ElementScope element(out, "Sequence", sequence);
    for (std::uint32_t group = 0, groups = timing->CountGroups(kind); group < groups; ++group) {
      if (!timing->GetGroupTargets(kind, std::int32_t(group), targets) || targets.empty()) continue;
      // Clearing the flag at once keeps the rollover's action from being written again in a later
      // group.
      const bool merge = rolloverPending && HasReverseMotionAction(database, targets);
      if (merge) rolloverPending = false;
      // A single target needs no "Group" around it, and its play count and loop are not read. With
      // the rollover merged in there are two actions, so a "Group" played once holds them.
      if (targets.size() == 1) {
        if (merge) {
          ElementScope merged(out, "Group", Attributes().Int("ct", 1));
          writeRollover();
          write(targets.front(), delayOf(targets.front(), kind, group));
        } else {
          write(targets.front(), delayOf(targets.front(), kind, group));
        }
        continue;
      }
      Attributes groupAttributes;
      std::int32_t count = 0;
      if (timing->GetGroupPlayCount(kind, std::int32_t(group), count)) groupAttributes.Int("ct", count);
      bool loop = false;
      if (timing->GetGroupLoop(kind, std::int32_t(group), loop) && loop) groupAttributes.Bool("lp", true);
      ElementScope together(out, "Group", groupAttributes);
      // The rollover keeps its own delay and does not add to the sum below. With a rollover delay
      // of 0.5 and target delays of 1 and 2, the actions get 0.5, 1 and 3.
      if (merge) writeRollover();
      // Delays add up inside a group.
      double delay = 0.0;
      for (const auto& target : targets) {
        // Each stored delay counts from the target before it, while WriteAction gets the time from
        // the start of the group: 1, 0.5 and 0 become 1, 1.5 and 1.5.
        delay += delayOf(target, kind, group);
        write(target, delay);
      }
    }
  }
  return kSuccess;
}

ErrorCode PlaySequenceActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) {
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(owner_);
  if (!timing) return kSuccess;
  const bool rolloverButton = manager.IsRolloverButton(owner_);
  for (std::uint32_t event = 0, events = timing->CountEvents(); event < events; ++event) {
    const std::int32_t kind = timing->GetNthEventKind(event);
    // The matching "Sequence" is not written either, because its action goes into another event's
    // group.
    if (kind == kSelfRollover && rolloverButton) continue;
    const zov::String id = MakeSequenceIdentifier(owner_, kind);
    zov::String trigger = identifier_;
    zov::String state = stateName_;
    // Inside a multi-state object, the load event belongs to the state that holds the owner, so
    // the innermost state replaces the trigger and state given to the constructor.
    if (kind == kPageLoad) {
      if (std::optional<ContainingState> containing = InnermostContainingState(owner_)) {
        const UIDRef object{owner_.database, containing->object};
        trigger = MakeUIDIdentifier("MSO", object);
        state = MakeItemIdentifier(object, "MSO", containing->state);
      }
    }
    // When the manager refuses the entry, no element is written. The strings are copied out of
    // their views, so the entry does not depend on the local identifiers.
    if (!manager.RegisterPlaySequence({owner_, kind, frame_, std::string(id.view()),
                                       std::string(trigger.view()), std::string(state.view())}))
      continue;
    Attributes attributes;
    attributes.Int("f", frame_).Text("id", id);
    if (kind == kPageLoad) {
      // With a state the event is "sl" and names both object and state; without one it is "pl",
      // which needs no trigger.
      if (!state.view().empty()) {
        attributes.Text("e", "sl").Text("t", trigger).Text("s", state);
      } else {
        attributes.Text("e", "pl");
      }
    } else {
      auto row = std::ranges::find(kTriggers, EventCode(kind), &Trigger::kind);
      // Events without a row, and so without a code for the runtime, write no "PlaySeq".
      if (row == kTriggers.end()) continue;
      attributes.Text("e", row->event);
      if (row->named) attributes.Text("t", trigger);
      if (row->kind == kSelfRollover) {
        attributes.Bool("sro", true);
        if (GetSelfTargetFlag(owner_)) attributes.Bool("aro", true);
      }
    }
    WriteEmptyElement(out, "PlaySeq", attributes);
  }
  return kSuccess;
}

}  // namespace lumapage
