// The animation attribute suite of the layout selection: the animatable items selected on a spread.
// Answers come from a cache of property states (one value over all items, or mixed) and a copy of
// the first item's animation; every change is one facade call per item in one command sequence.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "lumapage/facades/animation_attribute_suite.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/i_dynamic_target_script_data.h"
#include "lumapage/facades/motion_facade.h"
#include "lumapage/facades/selection_suite_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/motion/motion_ids.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/command.h"
#include "tessaryn/page_item.h"
#include "tessaryn/selection.h"
#include "tessaryn/session.h"
#include "tessaryn/tracker.h"

namespace lumapage {
namespace {

// What the cache knows of a property over the items.
enum class PropertyState : std::int32_t { kUniform = 0, kMixed = 1, kNoItems = 2 };

// The keys of the cache; a track's number is its key.
enum PropertyKey : std::int32_t {
  // The numbers 0 to 3 are taken by the four tracks, so the keys of the other properties start at
  // 4 and share one map with them.
  kAnimatedKey = 4,
  kCustomizedKey = 5,
  kPresetUIDKey = 6,
  kPresetNameKey = 7,
  // Uniform means exactly one item. RebuildPropertyStates turns it to mixed as soon as a second
  // item is met, and CanSaveAsPreset leaves it out of its test for that reason.
  kSeveralKey = 8,
  kDurationKey = 9,
  kPlayCountKey = 10,
  kLoopKey = 11,
  kAnimateModeKey = 12,
  kHideInitiallyKey = 13,
  kHideAfterKey = 14,
  kEasingKey = 15,
  kReferencePointKey = 16,
  kKeyedPointsKey = 17,
  kMotionPathKey = 18,
  // Bounds the constructor's loop, so a new key must come before it. CanSaveAsPreset then tests
  // the new key along with the others.
  kKeyCount = 19,
};

// The changes that can make the cache stale: animation, event timing and page-item geometry.
constexpr ProtocolID kPageItemGeometryProtocol{0x2C03};

// Indexed by track number. IsTrack has to pass first, because a number outside 0 to 3 would read
// past the array.
constexpr AnimationTrack kTrackOfNumber[] = {AnimationTrack::kAlpha, AnimationTrack::kRotation,
                                             AnimationTrack::kScaleX, AnimationTrack::kScaleY};

// Asked each time: a reference kept for the process would outlive the session and the module.
Ref<Facade::IAnimationFacade> Animation() { return UtilsBoss::QueryUtils<Facade::IAnimationFacade>(); }
Ref<Facade::IDynamicEventTimingFacade> Timing() {
  return UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
}

// A missing database, an invalid UID or an object without preset data all give an empty string, so
// two items without a preset compare as having the same name.
KXString PresetName(IDataBase* database, UID preset) {
  Ref<IMotionPresetData> data =
      database && preset.IsValid() ? Query<IMotionPresetData>(UIDRef{database, preset}) : nullptr;
  return data ? data->GetName() : KXString();
}

// The setters of one property: the facade call for one item.
struct PropertySetter {
  // The state under this key decides whether Set runs at all.
  PropertyKey key;
  // The lambdas passed in capture their arguments by reference. That holds because Set calls them
  // before it returns; a setter stored for later use would be left with dead references.
  std::function<bool(const UIDRef&)> set;
};

class AnimationAttrSuiteLayoutCSB : public CKXUnknown<IAnimationAttributeSuite> {
 public:
  explicit AnimationAttrSuiteLayoutCSB(IBoss* boss) : CKXUnknown(boss) {
    // Puts every key into the map from the start. SetAllStates walks only the entries that are
    // present, so a key left out here would miss a change of all states until something else had
    // added it.
    for (std::int32_t key = 0; key < kKeyCount; ++key) states_[key] = PropertyState::kUniform;
  }

  bool IsMultipleSelection() override {
    RefreshSelection();
    // Counts the animatable items the selection leads to, not the selected page items: motion
    // paths are dropped by RefreshSelection, so an item selected together with its path is still
    // one.
    return items_.size() > 1;
  }

  // What the selection extension passes on.
  void OnSelectionChanged(SelectionMessage* message) {
    if (!message) return;
    // Runs before the flags are raised, while current_ still names the item that was selected
    // until now. That item may have been deleted in the meantime, hence the UID check.
    if (current_.database && current_.database->IsValidUID(current_.uid)) InvalidateProxy();
    Broadcast();
    MarkAllDirty();
    MarkSuiteChanged(message, kAnimationAttributeSuiteIID);
  }
  void OnModelChanged(SelectionMessage* message, std::int32_t messageID, const SelectionModelChange& change) {
    if (messageID != kSelectionModelChangeMessage) return;
    const ProtocolID protocol = change.protocol;
    if (protocol == kDynamicEventTimingProtocol) {
      Broadcast();
      // Raised ahead of the return for messages that already list the suite, so a timing change
      // always reaches the event summary.
      timingDirty_ = true;
    }
    if (protocol != kAnimationAttributeProtocol && protocol != kPageItemGeometryProtocol &&
        protocol != kDynamicEventTimingProtocol)
      return;
    // A message that already lists this suite needs no second entry and no second broadcast.
    if (message && SortedIDVectorFind(message->changedSuites, kAnimationAttributeSuiteIID) >= 0) return;
    Broadcast();
    // Timing changes come here too, so they make both the event summary and the property values
    // stale. The set of items itself is kept.
    valuesDirty_ = true;
    MarkSuiteChanged(message, kAnimationAttributeSuiteIID);
  }
  std::vector<ProtocolID> GetObservedProtocols() const {
    return {kAnimationAttributeProtocol, kDynamicEventTimingProtocol, kPageItemGeometryProtocol};
  }
  void StartSuite() {
    Ref<ILayoutTarget> target = Query<ILayoutTarget>(this);
    // This is the raw selection. The dirty flags set below make the first RefreshSelection replace
    // it with the animatable items.
    items_ = target ? target->GetItemList() : UIDList();
    current_ = UIDRef::gNull;
    MarkAllDirty();
    proxyVisible_ = false;
    SetAllStates(PropertyState::kUniform);
  }
  void ResetSuite() {
    Broadcast();
    MarkAllDirty();
    proxyVisible_ = false;
    Forget();
  }
  // The proxy flag is all that outlives an undo; the rest is rebuilt from the model.
  void ReadWriteSnapshot(IKXStream* stream) {
    // The same call writes when the stream is writing and reads when it is reading, so one line
    // serves both directions. Only reading goes on to drop the cache.
    stream->XferBool(proxyVisible_);
    if (!stream->IsReading()) return;
    MarkAllDirty();
    Forget();
  }
  bool HasSelection() override {
    RefreshSelection();
    return !items_.empty();
  }
  bool GetPresetUID(UID* out) override {
    // Cleared first, so a caller that ignores the answer gets no leftover UID.
    if (out) *out = kInvalidUID;
    RefreshSelection();
    if (State(kPresetUIDKey) != PropertyState::kUniform || !first_) return false;
    if (out) *out = first_->GetPresetUID();
    return true;
  }
  bool HasTimingSelection() override {
    RefreshSelection();
    // Must follow RefreshSelection: the summary is collected by walking items_, which would
    // otherwise still be the old list.
    RefreshEventSummary();
    return !items_.empty();
  }

  // One property at a time.
  bool GetMinhFlag(bool* out) override {
    return Get(kHideInitiallyKey, out, &IAnimationData::GetHideInitially);
  }
  bool GetAmHaFlag(bool* out) override { return Get(kHideAfterKey, out, &IAnimationData::GetHideAfter); }
  bool GetDuration(double* out) override { return Get(kDurationKey, out, &IAnimationData::GetDuration); }
  bool GetPlayCount(std::int32_t* out) override {
    return Get(kPlayCountKey, out, &IAnimationData::GetPlayCount);
  }
  bool GetLoop(bool* out) override { return Get(kLoopKey, out, &IAnimationData::GetLoop); }
  bool GetAmAOMode(std::int32_t* out) override {
    return Get(kAnimateModeKey, out, &IAnimationData::GetAnimateMode);
  }
  bool GetEasing(std::int32_t* out) override { return Get(kEasingKey, out, &IAnimationData::GetEasing); }
  bool GetReferencePoint(KXPoint* out) override {
    return Get(kReferencePointKey, out, &IAnimationData::GetReferencePoint);
  }
  bool GetDurationFrames(std::int32_t* frames) override {
    if (frames) *frames = 0;
    // Get answers true without writing when the items agree but the first has no animation data.
    // Starting at 0 makes that case come out as 0 frames.
    double seconds = 0;
    if (!GetDuration(&seconds)) return false;
    // Seconds become frames at 24 per second, and a part of a frame is dropped: 1.5 s gives 36,
    // and 1.99 s gives 47.76 and so 47.
    if (frames) *frames = std::int32_t(std::trunc(seconds * 24.0));
    return true;
  }

  bool SetMinhFlag(bool on) override {
    return Set({kHideInitiallyKey, [&](const UIDRef& i) { return Animation()->SetMinhFlag(i, on); }});
  }
  bool SetAmHaFlag(bool on) override {
    return Set({kHideAfterKey, [&](const UIDRef& i) { return Animation()->SetAmHaFlag(i, on); }});
  }
  bool SetDuration(const double& seconds) override {
    return Set({kDurationKey, [&](const UIDRef& i) { return Animation()->SetDuration(i, seconds); }});
  }
  bool SetPlayCount(const std::int32_t& count) override {
    return Set({kPlayCountKey, [&](const UIDRef& i) { return Animation()->SetPlayCount(i, count); }});
  }
  bool SetLoop(bool on) override {
    return Set({kLoopKey, [&](const UIDRef& i) { return Animation()->SetLoop(i, on); }});
  }
  bool SetAmAOMode(const std::int32_t& mode) override {
    return Set({kAnimateModeKey, [&](const UIDRef& i) { return Animation()->SetAmAOMode(i, mode); }});
  }
  bool SetEasing(const std::int32_t& easing) override {
    return Set({kEasingKey, [&](const UIDRef& i) { return Animation()->SetEasing(i, easing); }});
  }
  bool SetReferencePoint(const KXPoint& point) override {
    return Set(
        {kReferencePointKey, [&](const UIDRef& i) { return Animation()->SetReferencePoint(i, point); }});
  }

  bool GetMotionPath(MotionPath* out) override {
    if (out) out->clear();
    // current_ is valid only while exactly one item is selected, so a path is never reported for
    // several items even if their states are uniform.
    if (State(kMotionPathKey) != PropertyState::kUniform || !current_.IsValid() || !out) return false;
    return Animation()->GetMotionPath(current_, *out);
  }
  bool GetKeyedPathPoints(KeyedPathPoints* out) override {
    if (out) out->clear();
    if (State(kKeyedPointsKey) != PropertyState::kUniform || !current_.IsValid() || !out) return false;
    return Animation()->GetKeyedPathPoints(current_, *out);
  }
  bool SetMotionPath(const MotionPath& path) override {
    // Unlike the setters that go through Set, this one changes a single item and refuses several.
    if (State(kMotionPathKey) != PropertyState::kUniform || !current_.IsValid()) return false;
    return Animation()->SetMotionPath(current_, path);
  }
  bool SetKeyedPathPoints(const KeyedPathPoints& points) override {
    if (State(kKeyedPointsKey) != PropertyState::kUniform || !current_.IsValid()) return false;
    return Animation()->SetKeyedPathPoints(current_, points);
  }

  bool CountTrackKeys(const std::int32_t& track, std::int32_t* count) override {
    if (count) *count = 0;
    if (State(track) != PropertyState::kUniform) return false;
    // The count stays 0 for a number that is no track and for an item without animation data; the
    // answer is still true if the state is uniform.
    if (first_ && IsTrack(track) && count) *count = first_->GetKeyCount(kTrackOfNumber[track]);
    return true;
  }
  bool GetTrackKeyAtIndex(const std::int32_t& track, std::int32_t index, std::int32_t* frame,
                          double* value) override {
    if (State(track) != PropertyState::kUniform || !first_ || !IsTrack(track)) return false;
    // The facade data works with an unsigned frame and a plain value. Both go to locals first, so
    // the caller's variables are untouched when the index has no key.
    std::uint32_t at = 0;
    double v = 0;
    if (!first_->GetKeyAtIndex(kTrackOfNumber[track], index, at, v)) return false;
    if (frame) *frame = std::int32_t(at);
    if (value) *value = v;
    return true;
  }
  bool GetTrackValueAtKey(const std::int32_t& track, std::int32_t frame, double* value) override {
    // A negative frame is refused before the cast to unsigned, where -1 would turn into
    // 4294967295. Unlike in the edits, -1 does not stand for the last frame here.
    if (State(track) != PropertyState::kUniform || !first_ || !IsTrack(track) || frame < 0) return false;
    double v = 0;
    if (!first_->GetValueOfKey(kTrackOfNumber[track], std::uint32_t(frame), v)) return false;
    if (value) *value = v;
    return true;
  }
  bool SetTrackKey(const std::int32_t& track, std::int32_t frame, const double& value) override {
    // A frame of -1 asks EditTrack for the last frame, so for a first item of 2 s the key lands on
    // frame 47.
    return EditTrack(track, frame, [&](const UIDRef& item, AnimationTrack t, std::int32_t f) {
      return Animation()->SetKey(item, t, f, value);
    });
  }
  bool RemoveTrackKey(const std::int32_t& track, std::int32_t frame) override {
    return EditTrack(track, frame, [&](const UIDRef& item, AnimationTrack t, std::int32_t f) {
      return Animation()->RemoveKey(item, t, f);
    });
  }
  bool ClearTrack(const std::int32_t& track) override {
    // The frame plays no part in clearing. Passing 0 keeps EditTrack from working out a last
    // frame, which it does for -1 alone.
    return EditTrack(track, 0, [&](const UIDRef& item, AnimationTrack t, std::int32_t) {
      return Animation()->ClearTrack(item, t);
    });
  }

  bool HasAnimation(bool* mixed) override {
    if (mixed) *mixed = State(kAnimatedKey) == PropertyState::kMixed;
    return anyAnimated_;
  }
  bool IsAnimationCustomized(bool* mixed) override {
    if (mixed) *mixed = State(kCustomizedKey) == PropertyState::kMixed;
    if (!HasTimingSelection() && !anyAnimated_) return false;
    if (State(kPresetUIDKey) != PropertyState::kUniform)
      return State(kCustomizedKey) == PropertyState::kMixed && anyCustomized_;
    // Several items with one preset: the customized state is asked from the model again for each
    // of them, and one customized item is enough for a true answer.
    if (!current_.IsValid()) {
      RecomputeCustomizedState();
      return anyCustomized_;
    }
    return Animation()->IsPresetModified(current_);
  }
  void SetProxyVisible(bool visible) override {
    // Items that disagree on being animated, several items and an empty selection all leave the
    // flag as it is. This also ensures that InvalidateProxy has an item to work on.
    if (State(kAnimatedKey) != PropertyState::kUniform || !current_.IsValid()) return;
    // The proxy is invalidated on both sides of the change, once for what is shown now and once
    // for what is shown afterwards. Both calls are made even if the flag already has the wanted
    // value.
    InvalidateProxy();
    if (visible != proxyVisible_) {
      Broadcast();
      proxyVisible_ = visible;
    }
    InvalidateProxy();
  }
  bool IsProxyVisible() override { return proxyVisible_; }
  // The answer says only that one item is selected. The name is left untouched if the targets
  // facade is not available, so the caller should pass in an empty string.
  bool GetItemName(KXString* out) override {
    if (State(kSeveralKey) == PropertyState::kUniform && current_.IsValid() && out)
      if (auto targets = UtilsBoss::QueryUtils<Facade::IDynamicTargetsFacade>())
        *out = targets->GetDisplayName(current_);
    return current_.IsValid();
  }
  bool SetItemName(const KXString& name) override {
    if (State(kSeveralKey) == PropertyState::kUniform && current_.IsValid())
      if (auto names = UtilsBoss::QueryUtils<IItemNameUtils>()) names->Rename(current_, name);
    return current_.IsValid();
  }

  // Timing of the selected items.
  bool IsOwnedByState(bool* several) override {
    if (several) *several = IsMultipleSelection();
    if (!HasTimingSelection() || items_.size() > 1) return false;
    // Past the size check exactly one item is left, so current_ is set. An item owned directly by
    // its spread has the spread as event owner and answers false.
    const UID owner = GetDynamicEventOwnerUID(current_);
    return owner.IsValid() && owner != GetItemSpreadUID(current_);
  }
  bool GetAvailableEvents(std::vector<std::int32_t>* out) override {
    if (out) out->clear();
    if (!HasTimingSelection() || items_.size() > 1) return false;
    // The test for a multi-state item comes first and takes away both 1 and 2. An item with
    // another owner than its spread loses only 2, and one owned by the spread gets all four.
    std::vector<std::int32_t> events = IsItemInMSOState(current_) ? std::vector<std::int32_t>{3, 4}
                                       : IsOwnedByState(nullptr)  ? std::vector<std::int32_t>{1, 3, 4}
                                                                  : std::vector<std::int32_t>{1, 2, 3, 4};
    if (out) *out = std::move(events);
    return true;
  }
  bool CountSelectionEvents(std::int32_t* count) override {
    if (count) *count = 0;
    if (!HasTimingSelection()) return false;
    if (count) *count = std::int32_t(summary_.size());
    // The count is delivered for several items as well; the answer tells whether it belongs to a
    // single one.
    return items_.size() == 1;
  }
  bool GetNthSelectionEvent(std::int32_t index, std::int32_t* event) override {
    if (!HasTimingSelection()) return false;
    // The cast folds both range checks into one: an index of -1 becomes 4294967295 and fails like
    // one past the end.
    if (std::uint32_t(index) >= summary_.size()) {
      if (event) *event = 0;
      return false;
    }
    // The summary is a map, so events are numbered by rising event code and not in the order they
    // were added.
    auto at = std::next(summary_.begin(), index);
    if (event) *event = at->first;
    // The answer is the summary's flag, not success: false for a valid index means that not all
    // items share the event, and the event code is still delivered.
    return at->second;
  }
  // An earlier item's failure counts too, unless the item was in the event already.
  bool AddToEvent(const std::int32_t& event) override {
    if (!HasTimingSelection()) return false;
    // Lives to the end of the method, so the calls for all items fall into the same sequence.
    SequencePtr sequence;
    bool answer = true;
    ForEachItem([&](const UIDRef& item) {
      // Items without animation are passed over and do not count as failures, so a mixed selection
      // can still answer true.
      if (!Animation()->HasAnimation(item)) return;
      bool done = true;
      // The page events belong to the owner of the item and need a target that points back to it;
      // self events are set on the item itself. A code that fits neither branch changes nothing
      // and counts as done.
      if (!IsItemInMSOState(item) && (event == kPageLoad || event == kPageClick)) {
        const UIDRef owner{item.database, GetDynamicEventOwnerUID(item)};
        TargetRef target =
            Timing()->CreateTargetForOwner(owner, item, TimingTargetKind::kAnimated, kDefaultTargetAction);
        done = target && Timing()->AddTarget(owner, event, target, -1);
      } else if (IsSelfEventCode(event)) {
        done = Timing()->SetSelfEvent(item, event);
      }
      if (!done) {
        if (ErrorUtils::KXGetGlobalErrorCode() != kTargetAlreadyInEvent) answer = false;
        // Cleared after each failure, because the code is global: left standing, it would be taken
        // for the cause of the next item's failure.
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      }
    });
    return answer;
  }
  bool RemoveFromEvent(const std::int32_t& event) override {
    if (!HasTimingSelection()) return false;
    SequencePtr sequence;
    bool answer = true;
    ForEachItem([&](const UIDRef& item) {
      if (!Animation()->HasAnimation(item)) return;
      bool done = true;
      if (event == kPageLoad || event == kPageClick) {
        const UIDRef owner{item.database, GetDynamicEventOwnerUID(item)};
        TargetRef target =
            Timing()->CreateTargetForOwner(owner, item, TimingTargetKind::kAnimated, kDefaultTargetAction);
        TargetList group;
        const std::int32_t at =
            target ? Timing()->FindTargetGroup(owner, event, *target, group, nullptr) : -1;
        // A group number of -1 means the item is not in the event. There is nothing to remove
        // then, and done stays true.
        if (at >= 0) done = Timing()->RemoveTarget(owner, event, target, at);
      } else if (IsSelfEventCode(event) && Timing()->GetSelfEventKind(item) != 0) {
        done = Timing()->RemoveSelfEvent(item, event);
      }
      if (!done) {
        if (ErrorUtils::KXGetGlobalErrorCode() != kTargetAlreadyInEvent) answer = false;
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      }
    });
    return answer;
  }
  bool IsRolloverEvent(const std::int32_t& event) override {
    return HasTimingSelection() && event == kSelfRollover;
  }
  bool GetRolloverOption(const std::int32_t& event, bool* out) override {
    if (out) *out = false;
    // For any other event the option does not apply, which is answered as false for all items,
    // without disagreement.
    if (!IsRolloverEvent(event)) return true;
    bool first = true;
    bool value = false;
    bool mixed = false;
    std::int32_t having = 0;
    std::int32_t listing = 0;
    // The keys are bare UID numbers. They are joined with database_ again below, which works
    // because all items come from the one list of RefreshSelection.
    for (const auto& [uid, events] : perItemEvents_) {
      if (std::ranges::find(events, event) == events.end()) continue;
      ++listing;
      TargetRef self = Timing()->GetSelfEventTarget(UIDRef{database_, UID(uid)});
      ScriptData setting;
      bool on = false;
      // The number of items that carry the setting is kept apart from its value, since a missing
      // setting and one that is off both leave the value false.
      if (self && self->GetSetting(kReverseOnRolloffSetting, setting)) {
        ++having;
        setting.GetBoolean(on);
      }
      if (first)
        value = on;
      else if (on != value)
        mixed = true;
      first = false;
    }
    if (out) *out = value;
    // Agreement needs equal values and the setting on all listing items or on none. Two items, one
    // with the setting off and one without it, both read as false, yet having is 1 and listing 2,
    // so the answer is false.
    return !mixed && (having == 0 || having == listing);
  }
  bool SetRolloverOption(const std::int32_t& event, bool on) override {
    SequencePtr sequence;
    if (!IsRolloverEvent(event)) return true;
    ErrorCode first = kSuccess;
    for (const auto& [uid, events] : perItemEvents_) {
      const UIDRef item{database_, UID(uid)};
      // The cached events also include those found through references to the item, so the item's
      // own self event is asked for before its target is changed.
      if (std::ranges::find(events, event) == events.end() ||
          Timing()->GetSelfEventKind(item) != kSelfRollover)
        continue;
      TargetRef self = Timing()->GetSelfEventTarget(item);
      // The change is made on a copy and handed back through UpdateSelfEventTarget, so it goes
      // through the facade and not around it.
      TargetRef copy = self ? Timing()->CloneTarget(item, *self) : nullptr;
      bool done = false;
      if (copy) {
        // Off is stored by taking the setting away, not by storing false. GetRolloverOption reads
        // a missing setting as off.
        if (on)
          copy->SetSetting(kReverseOnRolloffSetting, ScriptData(true));
        else
          copy->RemoveSetting(kReverseOnRolloffSetting);
        done = Timing()->UpdateSelfEventTarget(item, copy);
      }
      if (!done) {
        // The first failure decides the answer, and kFailure stands in when a call fails without
        // leaving an error code. The remaining items are still tried.
        if (first == kSuccess)
          first = ErrorUtils::KXGetGlobalErrorCode() ? ErrorUtils::KXGetGlobalErrorCode() : kFailure;
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      }
    }
    return first == kSuccess;
  }

  ErrorCode ApplyPreset(const UIDRef& preset) override {
    RefreshSelection();
    // Nothing selected is a success without a sequence, so no empty step is opened.
    if (items_.empty()) return kSuccess;
    SequencePtr sequence;
    // Only the name depends on the sequence object; the items are changed even if there is none.
    // An invalid preset reference means that the animation is removed.
    if (sequence)
      sequence->SetName(KXString(preset.IsValid() ? "kApplyMotionToPageItem" : "kRemoveAnimation",
                                 KXString::Translation::kTranslatable));
    ErrorCode first = kSuccess;
    ForEachItem([&](const UIDRef& item) {
      const std::vector<std::int32_t>& events = perItemEvents_[item.uid.Get()];
      const bool known = !events.empty() || Animation()->HasAnimation(item);
      const ErrorCode result = preset.IsValid() ? Animation()->ApplyPreset(item, preset, known, false)
                                                : Animation()->RemoveAnimation(item);
      // Later failures do not replace the first one, and no failure stops the walk.
      if (result != kSuccess && first == kSuccess) {
        first = result;
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      }
    });
    return first;
  }

  bool GetPresetName(KXString* out) override {
    if (out) *out = KXString();
    if (State(kPresetUIDKey) != PropertyState::kUniform) return false;
    UID preset = kInvalidUID;
    // Items that agree on having no preset are a valid answer with an empty name, not a failure.
    if (!GetPresetUID(&preset) || preset == kInvalidUID) return true;
    Ref<IMotionPresetData> own = Query<IMotionPresetData>(UIDRef{database_, preset});
    Ref<IMotionPresetMgr> application = ApplicationPresets();
    // The document's preset is looked up by name among the application's presets. If either side
    // is missing the index is -1, and the name stays empty.
    const std::int32_t index = own && application ? application->FindPresetByName(own->GetName(), true) : -1;
    Ref<IMotionPresetData> shipped = index >= 0 ? application->QueryPresetData(index) : nullptr;
    // The same name is not enough: the contents must match too. A document preset that has drifted
    // from the application's preset of that name is reported with an empty name.
    if (out && shipped && shipped->GetContents() == own->GetContents()) *out = shipped->GetName();
    return true;
  }
  bool CanSaveAsPreset() override {
    if (!HasTimingSelection()) return false;
    // Every property, tracks included, has to agree, since a preset is made from the first item
    // alone. Several items are allowed, so kSeveralKey is left out.
    for (const auto& [key, state] : states_)
      if (key != kSeveralKey && state != PropertyState::kUniform) return false;
    // Uniform states can also mean that none of the items is animated, so the first is asked
    // directly. HasTimingSelection has already ensured that there is a first item.
    return Animation()->HasAnimation(items_.GetRef(0));
  }
  bool SaveAsPreset(const KXString& name) override {
    if (!CanSaveAsPreset()) return false;
    UIDRef preset = UIDRef::gNull;
    ErrorCode result = Animation()->SaveAsPreset(items_.GetRef(0), name, preset, true);
    if (!preset.IsValid() || items_.size() < 2) return result == kSuccess;
    auto motion = UtilsBoss::QueryUtils<Facade::IMotionFacade>();
    // The first item gave the preset its content, so only the rest have it applied. With items 5,
    // 8 and 9 the list holds 8 and 9.
    UIDList others(database_, std::vector<UID>(items_.Values().begin() + 1, items_.Values().end()));
    if (motion) result = motion->ApplyPreset(preset, others, true, false);
    return result == kSuccess;
  }
  bool CanExportPreset() override { return CanSaveAsPreset(); }
  // Only a single item's animation can be written.
  bool ExportPreset(const TsFile& file) override {
    if (!CanSaveAsPreset() || !current_.IsValid()) return false;
    return Animation()->SavePresetFile(current_, file) == kSuccess;
  }
  bool CanDeletePreset() override { return ApplicationPresetIndex() >= 0; }
  bool DeletePreset() override {
    const std::int32_t index = ApplicationPresetIndex();
    Ref<IMotionPresetMgr> application = ApplicationPresets();
    if (index < 0 || !application) return false;
    const UID preset = application->GetNthPresetUID(index);
    // A preset that no longer has a UID counts as deleted.
    if (preset == kInvalidUID) return true;
    auto motion = UtilsBoss::QueryUtils<Facade::IMotionFacade>();
    return motion && motion->DeletePreset({application->GetPresetDataBase(), preset}, true) == kSuccess;
  }

  // Two related selected items of which one lends its path to the other.
  // The path goes to an item that is not animated yet only from a path, or from a plain item that
  // takes the other's path; an animated item takes the path of a plain item.
  bool CanEditMotionPath() override {
    UIDRef a;
    UIDRef b;
    // Both references are filled in by PathPair, so the tests after it may run only when it
    // answered true.
    if (!PathPair(a, b) || IsPathPairExcluded(a, b)) return false;
    const bool pathA = IsPathCandidate(a);
    const bool pathB = IsPathCandidate(b);
    // At least one of the two has to be usable as a path, and they have to be close in the
    // hierarchy.
    if ((!pathA && !pathB) || !AreRelated(a, b)) return false;
    const bool animatedA = Animation()->HasAnimation(a);
    const bool animatedB = Animation()->HasAnimation(b);
    if (animatedA && animatedB) return false;
    // The animated item is the one that moves, so only the other one must be plain enough to serve
    // as the path.
    if (animatedA) return IsPlain(b);
    if (animatedB) return IsPlain(a);
    // Neither is animated. If only a is a path, pathA settles the right half and the left half
    // asks that a itself is plain. If both are paths, both halves hold without a further test.
    return (pathB || IsPlain(a)) && (pathA || IsPlain(b));
  }
  bool EditMotionPath() override {
    if (!CanEditMotionPath()) return false;
    // CanEditMotionPath has just seen exactly two selected items, so positions 0 and 1 exist.
    UIDList selected = SelectedPageItems();
    const UIDRef a = selected.GetRef(0);
    const UIDRef b = selected.GetRef(1);
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kEditMotionPath", KXString::Translation::kTranslatable));
    // The animated item moves along the other. An animation made by hand names no preset here, so
    // the preset reference alone would let such an item lend itself as the path and be deleted.
    const bool animatedA = Animation()->HasAnimation(a);
    const bool animatedB = Animation()->HasAnimation(b);
    if (animatedA && animatedB) return false;
    // If just one is animated, that one is the target: a animated gives true, b animated gives
    // false. The shape and the stacking order are asked only when neither is.
    const bool aIsTarget = animatedA != animatedB ? animatedA : FirstMovesAlongSecond(a, b);
    return aIsTarget ? Animation()->SetMotionPathFromPathItem(a, b, true)
                     : Animation()->SetMotionPathFromPathItem(b, a, true);
  }
  // The host offers no editing of a path as a motion path.
  // While a linked path is edited, the one selected motion-path item gives its path to the item it
  // stands for; the path item stays.
  bool CanApplyPathToTarget() override {
    Ref<IPathEditUtils> editing = UtilsBoss::QueryUtils<IPathEditUtils>();
    // The edit state is a set of bits, so the one for linked paths is tested on its own and others
    // may be set beside it.
    if (!editing || !(editing->GetEditState() & IPathEditUtils::kEditingLinkedPath)) return false;
    // Read from the selection and not from items_, because RefreshSelection leaves motion-path
    // items out of that list.
    const UIDList selected = SelectedPageItems();
    return selected.size() == 1 && Animation()->IsMotionPathCandidate(selected.GetRef(0));
  }
  bool ApplyPathToTarget() override {
    if (!CanApplyPathToTarget()) return false;
    const UIDRef pathItem = SelectedPageItems().GetRef(0);
    IDataBase* database = pathItem.database;
    // The item being edited for is recorded on the root object of the document, not on the path
    // item.
    Ref<IEditedPathTarget> edited = Query<IEditedPathTarget>(UIDRef{database, database->GetRootUID()});
    const UIDRef target = edited ? edited->GetTarget() : UIDRef::gNull;
    return target.IsValid() && Animation()->SetMotionPathFromPathItem(target, pathItem, false);
  }

 private:
  static bool IsTrack(std::int32_t track) { return track >= 0 && track < 4; }
  static Ref<IMotionPresetMgr> ApplicationPresets() {
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    return utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
  }

  // A plain read of the cache that refreshes nothing; callers that need the current selection call
  // RefreshSelection first, as HasSelection does. A number not in the map yet is added as uniform.
  PropertyState State(std::int32_t key) {
    return states_.try_emplace(key, PropertyState::kUniform).first->second;
  }
  void SetAllStates(PropertyState state) {
    for (auto& [key, value] : states_) value = state;
  }
  // Goes only one way, from the present state to mixed. A later item that agrees with the first
  // therefore cannot undo a difference found earlier.
  void Mark(std::int32_t key, bool differs) {
    if (differs) states_[key] = PropertyState::kMixed;
  }

  // Reads one property of the first item, which speaks for all of them when the state is uniform.
  // If that item has no animation data the answer is still true and the caller's value is left
  // alone.
  template <class T, class Getter>
  bool Get(PropertyKey key, T* out, Getter getter) {
    if (State(key) != PropertyState::kUniform) return false;
    if (first_ && out) *out = (first_.get()->*getter)();
    return true;
  }
  bool Set(const PropertySetter& setter) {
    // Mixed values are no obstacle, since setting is what makes them equal; only an empty
    // selection is refused.
    if (State(setter.key) == PropertyState::kNoItems) return false;
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kUpdateAnimation", KXString::Translation::kTranslatable));
    bool all = true;
    // The call stands to the left of the && so that it runs for every item. The other way round,
    // the first failure would keep all later items from being set.
    ForEachItem([&](const UIDRef& item) { all = setter.set(item) && all; });
    return all;
  }
  // Runs one edit of a track on every item. A frame of -1 is worked out during the walk: an item
  // of 2 s gives 48 - 1 = 47, and that frame is kept for all items after it. An item of 0 s gives
  // -1 again, so the next item is asked. A number that is no track fails for each item without
  // calling the edit.
  template <class Edit>
  bool EditTrack(std::int32_t track, std::int32_t frame, Edit&& edit) {
    if (State(track) == PropertyState::kNoItems) return false;
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kUpdateAnimation", KXString::Translation::kTranslatable));
    ErrorCode first = kSuccess;
    ForEachItem([&](const UIDRef& item) {
      // The last frame of the first item that has one.
      if (frame == -1) frame = std::int32_t(std::trunc(Animation()->GetDuration(item) * 24.0)) - 1;
      // A call that answers false counts, with or without an error code.
      const bool done = IsTrack(track) && edit(item, kTrackOfNumber[track], frame);
      if (!done) {
        if (first == kSuccess)
          first =
              ErrorUtils::KXGetGlobalErrorCode() != kSuccess ? ErrorUtils::KXGetGlobalErrorCode() : kFailure;
        // The code is global, so it is cleared for the next item once the first failure has been
        // noted.
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      }
    });
    return first == kSuccess;
  }
  // The one walk over the items, in selection order.
  template <class Visit>
  void ForEachItem(Visit&& visit) {
    // Indexes into the live list, so a visitor must not call anything that leads to
    // RefreshSelection, which replaces items_.
    for (std::size_t i = 0; i < items_.size(); ++i) visit(items_.GetRef(i));
  }

  // Asks the layout target anew each time and bypasses the cache. The motion-path methods depend
  // on this, as they need the path items that items_ does not hold.
  UIDList SelectedPageItems() const {
    Ref<ILayoutTarget> target = Query<ILayoutTarget>(this);
    UIDList selected = target ? target->GetItemList() : UIDList();
    FilterUIDListByInterface(selected, IAttributeKindSets::kDefaultIID);
    return selected;
  }

  // Brings items_, current_ and the property states up to date. With a known selection only stale
  // values are rebuilt; a changed selection rebuilds everything but the event summary, which waits
  // for RefreshEventSummary.
  void RefreshSelection() {
    if (!selectionDirty_) {
      if (valuesDirty_) {
        Broadcast();
        RebuildPropertyStates();
      }
      return;
    }
    Broadcast();
    // Lowered before the work below, so that a nested call takes the short way out and does not
    // start the rebuild again.
    selectionDirty_ = false;
    UIDList selected = SelectedPageItems();
    database_ = selected.GetDataBase();
    items_ = UIDList(database_);
    current_ = UIDRef::gNull;
    for (std::size_t i = 0; i < selected.size(); ++i) {
      const UIDRef item = selected.GetRef(i);
      // A motion path is skipped because it belongs to the animation of another item and is not
      // itself something to animate.
      if (Animation()->IsMotionPathCandidate(item)) continue;
      UIDRef animatable;
      // A selected item may stand for another one that carries the animation, and it is that one
      // that is stored. Items that map to nothing are dropped, so the list can be empty although
      // something is selected.
      if (GetAnimatableItemRef(item, animatable) && animatable.IsValid()) items_.push_back(animatable.uid);
    }
    // Stays null for several items, and the methods that work on one item only rely on that.
    if (items_.size() == 1) current_ = items_.GetRef(0);
    // The items changed, so their values are rebuilt whether or not a change marked them.
    if (valuesDirty_) Broadcast();
    RebuildPropertyStates();
  }

  // Compares each item with the first. The states can only go from uniform to mixed during the
  // walk, so one pass is enough.
  void RebuildPropertyStates() {
    valuesDirty_ = false;
    first_ = nullptr;
    anyAnimated_ = false;
    anyCustomized_ = false;
    // An empty list ends here with kNoItems under every key, which makes both the getters and the
    // setters refuse.
    SetAllStates(items_.empty() ? PropertyState::kNoItems : PropertyState::kUniform);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const UIDRef item = items_.GetRef(i);
      Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
      const bool animated = attribute && attribute->HasAnimation();
      const bool customized = Animation()->IsPresetModified(item);
      Ref<IAnimationData> data = QueryAnimationDataCopy(attribute.get());
      // The first item sets the values the others are measured against and cannot differ from
      // itself.
      if (i == 0) {
        states_[kSeveralKey] = PropertyState::kUniform;
        anyAnimated_ = animated;
        anyCustomized_ = customized;
        first_ = data;
        continue;
      }
      states_[kSeveralKey] = PropertyState::kMixed;
      // Comparing with the running "any" value finds every disagreement: until one is found, that
      // value equals the one all items so far share. For yes, yes, no the third item differs; for
      // no, yes, yes the second does, and the state stays mixed. The flag must be updated after
      // the comparison, not before.
      Mark(kAnimatedKey, animated != anyAnimated_);
      anyAnimated_ = anyAnimated_ || animated;
      Mark(kCustomizedKey, customized != anyCustomized_);
      anyCustomized_ = anyCustomized_ || customized;
      // If some items are animated and others are not, no property can be given for all, so every
      // key becomes mixed, tracks included.
      if (State(kAnimatedKey) == PropertyState::kMixed)
        SetAllStates(PropertyState::kMixed);
      else if (first_ && data)
        MarkDifferingProperties(*data);
    }
  }

  // Motion path and keyed points are not compared here; their getters answer for a single item
  // only. Must not be called while first_ is null.
  void MarkDifferingProperties(const IAnimationData& other) {
    const IAnimationData& first = *first_;
    const KXString nameA = PresetName(database_, first.GetPresetUID());
    const KXString nameB = PresetName(database_, other.GetPresetUID());
    // Names are compared apart from the UIDs, as two presets may carry the same name. A
    // translatable and a plain string count as different even if their text is equal.
    Mark(kPresetNameKey, nameA.IsTranslatable() != nameB.IsTranslatable() || !(nameA == nameB));
    Mark(kPresetUIDKey, first.GetPresetUID() != other.GetPresetUID());
    // Doubles are compared with a tolerance: 1.0 and 1.000000001 count as equal.
    Mark(kDurationKey, std::fabs(first.GetDuration() - other.GetDuration()) >= 1e-8);
    Mark(kPlayCountKey, first.GetPlayCount() != other.GetPlayCount());
    Mark(kLoopKey, first.GetLoop() != other.GetLoop());
    Mark(kAnimateModeKey, first.GetAnimateMode() != other.GetAnimateMode());
    Mark(kHideInitiallyKey, first.GetHideInitially() != other.GetHideInitially());
    Mark(kHideAfterKey, first.GetHideAfter() != other.GetHideAfter());
    Mark(kEasingKey, first.GetEasing() != other.GetEasing());
    const KXPoint a = first.GetReferencePoint();
    const KXPoint b = other.GetReferencePoint();
    // A coarser tolerance applies to each coordinate: 0.5 and 0.505 agree, 0.5 and 0.52 do not.
    Mark(kReferencePointKey, std::fabs(a.x - b.x) > 0.01 || std::fabs(a.y - b.y) > 0.01);
    // Has to come after the durations were marked. It reads the state and not this item's
    // difference, so a duration found to differ in an earlier item counts as well.
    const bool retimed = State(kDurationKey) == PropertyState::kMixed;
    for (std::int32_t track = 0; track < 4; ++track) {
      if (retimed) {
        states_[track] = PropertyState::kMixed;
        continue;
      }
      // A track already known to be mixed is not compared again, which also keeps a matching later
      // item from resetting it to uniform.
      if (State(track) != PropertyState::kUniform) continue;
      states_[track] =
          TracksDiffer(first, other, kTrackOfNumber[track]) ? PropertyState::kMixed : PropertyState::kUniform;
    }
  }
  static bool TracksDiffer(const IAnimationData& a, const IAnimationData& b, AnimationTrack track) {
    const std::int32_t count = a.GetKeyCount(track);
    // Equal counts let one index run over both tracks below.
    if (count != b.GetKeyCount(track)) return true;
    for (std::int32_t i = 0; i < count; ++i) {
      std::uint32_t frameA = 0;
      std::uint32_t frameB = 0;
      double valueA = 0;
      double valueB = 0;
      // A key that cannot be read on either side counts as a difference, so the track is not
      // reported as shared on doubtful data.
      if (!a.GetKeyAtIndex(track, i, frameA, valueA) || !b.GetKeyAtIndex(track, i, frameB, valueB))
        return true;
      // Frames must match exactly, values only to within 1e-8.
      if (frameA != frameB || std::fabs(valueA - valueB) >= 1e-8) return true;
    }
    return false;
  }

  // Repeats the customized part of RebuildPropertyStates from the model, without touching the
  // other states. The state is reset at the first item, so an earlier mixed result does not stick.
  void RecomputeCustomizedState() {
    anyCustomized_ = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const bool customized = Animation()->IsPresetModified(items_.GetRef(i));
      if (i == 0) {
        states_[kCustomizedKey] = PropertyState::kUniform;
        anyCustomized_ = customized;
        continue;
      }
      Mark(kCustomizedKey, customized != anyCustomized_);
      anyCustomized_ = anyCustomized_ || customized;
    }
  }

  void RefreshEventSummary() {
    // The flag is raised with every change of the selection, because MarkAllDirty sets all three
    // at once. That keeps the events in step with items_.
    if (!timingDirty_) return;
    Broadcast();
    timingDirty_ = false;
    perItemEvents_.clear();
    ForEachItem([&](const UIDRef& item) { perItemEvents_[item.uid.Get()] = CollectItemEvents(item); });
    summary_.clear();
    std::map<std::int32_t, std::size_t> counts;
    for (const auto& [uid, events] : perItemEvents_)
      for (std::int32_t event : events) ++counts[event];
    // An event is flagged as shared when it has as many entries as there are items. Entries 1 and
    // 3 for one item and 1 for another give 1 a count of 2, which is shared, and 3 a count of 1,
    // which is not.
    for (const auto& [event, count] : counts) summary_[event] = count == perItemEvents_.size();
  }
  // Gathers events from three places: the groups of the owner's events, the item's own self event,
  // and buttons that refer to the item. The order of the result follows these steps.
  static std::vector<std::int32_t> CollectItemEvents(const UIDRef& item) {
    std::vector<std::int32_t> events;
    const UIDRef owner{item.database, GetDynamicEventOwnerUID(item)};
    for (std::uint32_t n = 0; n < Timing()->CountEvents(owner); ++n) {
      const std::int32_t kind = Timing()->GetNthEventKind(owner, n);
      // Self events are passed over here and taken from the item itself after the loop.
      if (IsSelfEventCode(kind)) continue;
      for (std::uint32_t g = 0; g < Timing()->CountGroups(owner, kind); ++g) {
        TargetList targets;
        Timing()->GetGroupTargets(owner, kind, std::int32_t(g), targets);
        TargetRef target =
            Timing()->CreateTargetForOwner(owner, item, TimingTargetKind::kAnimated, kDefaultTargetAction);
        // The target is built only to be looked for in the group; nothing is added to the event.
        if (target && Timing()->FindTargetInList(owner, targets, *target) >= 0) events.push_back(kind);
      }
    }
    if (const std::int32_t self = Timing()->GetSelfEventKind(item); self != 0) events.push_back(self);
    // The events of buttons whose behaviours play the item.
    if (std::vector<std::int32_t> referenced; FindTimingReferencesToItem(item, referenced))
      events.insert(events.end(), referenced.begin(), referenced.end());
    return events;
  }

  // Answers the application's index of the preset that the one selected item uses, or -1 if there
  // is none that may be deleted. Both CanDeletePreset and DeletePreset rest on it.
  std::int32_t ApplicationPresetIndex() {
    UID preset = kInvalidUID;
    if (!CanSaveAsPreset() || !GetPresetUID(&preset) || preset == kInvalidUID || !current_.IsValid())
      return -1;
    Ref<IMotionPresetMgr> application = ApplicationPresets();
    const std::int32_t index =
        application ? application->FindPresetByName(PresetName(database_, preset), true) : -1;
    // An index of 0 or more can only come from a manager that exists, so the pointer may be used
    // after that test. Built-in presets are reported as -1 and so are never offered for deletion.
    return index >= 0 && !application->IsBuiltInPreset(index) ? index : -1;
  }

  // The two selected items, mapped to what carries their animation; neither mapping is no pair.
  bool PathPair(UIDRef& a, UIDRef& b) const {
    UIDList selected = SelectedPageItems();
    if (selected.size() != 2) return false;
    const bool mappedA = GetAnimatableItemRef(selected.GetRef(0), a);
    const bool mappedB = GetAnimatableItemRef(selected.GetRef(1), b);
    // Both must map: an item that cannot carry an animation is never queried.
    return mappedA && mappedB;
  }
  // Placed images and their frames pair only with what is neither.
  static bool IsPathPairExcluded(const UIDRef& a, const UIDRef& b) {
    Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
    // Without the tests nothing can be told about the two items, so the pair is refused.
    if (!tests) return true;
    auto image = [&](const UIDRef& x) { return x.IsValid() && tests->IsImageItem(x); };
    auto frame = [&](const UIDRef& x) { return x.IsValid() && tests->IsGraphicFrame(x); };
    // An image with a frame or with another image is refused; an image with any other item, such
    // as a drawn line, is let through.
    if (image(a) || image(b)) return frame(a) || frame(b) || (image(a) && image(b));
    // Two frames may pair as long as both are empty; a child in either one excludes them.
    if (frame(a) && frame(b)) return HasChildren(a) || HasChildren(b);
    return false;
  }
  static bool HasChildren(const UIDRef& item) {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
    return hierarchy && hierarchy->GetChildCount() > 0;
  }
  static bool IsPlain(const UIDRef& item) {
    Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
    // Plain means an item without children that is no placed image. If the tests are not
    // available, no item counts as plain.
    return tests && !HasChildren(item) && !tests->IsImageItem(item);
  }
  static bool IsPathCandidate(const UIDRef& item) {
    Ref<IPathGeometry> path = item.IsValid() ? Query<IPathGeometry>(item) : nullptr;
    // Exactly one path is required, so a compound shape is no candidate.
    return path && path->GetNumPaths() == 1 && path->IsUsableAsMotionPath();
  }
  // Siblings, parent and child, or both at the top of their spread layers.
  static bool AreRelated(const UIDRef& a, const UIDRef& b) {
    Ref<IHierarchy> first = Query<IHierarchy>(a);
    Ref<IHierarchy> second = Query<IHierarchy>(b);
    if (!first || !second) return false;
    const UID parentA = first->GetParentUID();
    const UID parentB = second->GetParentUID();
    if (parentA == parentB || parentA == b.uid || parentB == a.uid) return true;
    // Each has its own spread layer as parent. An item directly under layer 40 and one directly
    // under layer 52 are related although their parents differ.
    return parentA.IsValid() && parentB.IsValid() && first->GetSpreadLayerUID() == parentA &&
           second->GetSpreadLayerUID() == parentB;
  }
  // Of two items without animation: an open path lends itself to the other, else an item of one
  // path does; else the item on top moves.
  static bool FirstMovesAlongSecond(const UIDRef& a, const UIDRef& b) {
    auto paths = [](const UIDRef& item, bool& open) {
      Ref<IPathGeometry> geometry = Query<IPathGeometry>(item);
      const bool one = geometry && geometry->GetNumPaths() == 1;
      // Whether the path is open is asked only for an item of exactly one path, so index 0 always
      // exists here.
      open = one && geometry->IsPathOpen(0);
      return one;
    };
    bool openA = false;
    bool openB = false;
    const bool oneA = paths(a, openA);
    const bool oneB = paths(b, openB);
    // If only one is open, the other one moves along it: a line as b and a closed shape as a give
    // true. Two open or two closed paths fall through to the next test.
    if (openA != openB) return openB;
    // The same reasoning with the number of paths: the item that is not a single path is the one
    // that moves.
    if (oneA != oneB) return oneB;
    Ref<IHierarchy> first = Query<IHierarchy>(a);
    Ref<IHierarchy> second = Query<IHierarchy>(b);
    // If either item has no hierarchy the answer is false, which makes the second item the one
    // that moves.
    return first && second && first->IsAbove(second.get());
  }

  // Works on current_, so callers check first that it names an item.
  void InvalidateProxy() {
    Ref<ICommand> command = CmdUtils::CreateCommand(kInvalAnimationProxyCmdBoss);
    if (!command) return;
    command->SetItemList(UIDList(current_));
    CmdUtils::ProcessCommand(command);
  }

  // The three flags are raised together so that items, values and events are all rebuilt for the
  // same selection.
  void MarkAllDirty() { selectionDirty_ = timingDirty_ = valuesDirty_ = true; }
  // Tells the host's selection that what the suite answers changed.
  void Broadcast() { BroadcastSelectionChange(this, kInvalidImpl, true); }
  // Drops what belongs to the old items but leaves states_ and database_ alone. Callers raise the
  // dirty flags first, so the next RefreshSelection fills everything again.
  void Forget() {
    current_ = UIDRef::gNull;
    items_ = UIDList(database_);
    perItemEvents_.clear();
    summary_.clear();
    first_ = nullptr;
  }

  UIDList items_;
  // The one selected animatable item, or null if there are none or several.
  UIDRef current_ = UIDRef::gNull;
  IDataBase* database_ = nullptr;
  // The events of each item, keyed by its UID number.
  std::map<std::uint32_t, std::vector<std::int32_t>> perItemEvents_;
  // Each event found on any item, with a flag that tells whether the items share it.
  std::map<std::int32_t, bool> summary_;
  bool selectionDirty_ = true;
  bool timingDirty_ = true;
  bool valuesDirty_ = true;
  bool anyAnimated_ = false;
  bool anyCustomized_ = false;
  bool proxyVisible_ = false;
  // The first item's animation data as it was at the last rebuild; it is null if there are no
  // items or the first has no data.
  Ref<IAnimationData> first_;
  std::map<std::int32_t, PropertyState> states_;
};

// The cast is unchecked and rests on the registration below, which ties this function to this one
// class.
void ReadWriteSuiteSnapshot(IKXUnknown* object, IKXStream* stream) {
  if (object && stream) static_cast<AnimationAttrSuiteLayoutCSB*>(object)->ReadWriteSnapshot(stream);
}
void ResetSuiteProc(IKXUnknown* object, ImplementationID) {
  if (object) static_cast<AnimationAttrSuiteLayoutCSB*>(object)->ResetSuite();
}

}  // namespace

// Ties the snapshot and reset functions to the implementation, so the object passed to them is of
// the class they cast to.
LUMAPAGE_SNAPSHOT_IMPLEMENTATION(AnimationAttrSuiteLayoutCSB, kAnimationAttrSuiteLayoutCSBImpl,
                                 &ReadWriteSuiteSnapshot, &ResetSuiteProc)
LUMAPAGE_IMPLEMENTATION(SelectionExt<AnimationAttrSuiteLayoutCSB>, kAnimationAttrSuiteLayoutExtImpl)

}  // namespace lumapage
