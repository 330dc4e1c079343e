// The abstract side of the animation attribute suite, which passes every call to the one concrete
// suite of the selection, and the default side, which answers when nothing is selected.

#include <utility>

#include "lumapage/facades/animation_attribute_suite.h"
#include "lumapage/facades/motion_facade.h"
#include "lumapage/facades/selection_suite_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/selection.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// The fallback for ApplyPreset, the one method here that returns an ErrorCode; the others return
// bool or nothing.
constexpr ErrorCode kNotApplicable = 1;

// Writes a default through an optional output and skips a null pointer. T is deduced from both
// arguments, so their types must agree exactly: Reset(seconds, 0.0) compiles for a double*, while
// Reset(seconds, 0) does not.
template <class T>
void Reset(T* out, T value) {
  if (out) *out = std::move(value);
}

// Adds no fields of its own: an override names the interface member of the same name and lets
// Forward run it on the concrete suite. The first argument of Forward is the fallback, in the
// method's result type, for when there is no suite to pass the call to. Limits on indexes, tracks
// or values are not tested here, so arguments reach the concrete suite as given.
class AnimationAttrSuiteASB : public ForwardingSelectionSuite<IAnimationAttributeSuite> {
 public:
  using ForwardingSelectionSuite::ForwardingSelectionSuite;

  // Suite is the private alias declared at the end of the class. It can be used this early because
  // member function bodies are compiled as if they followed the whole class.
  bool IsMultipleSelection() override { return Forward(false, &Suite::IsMultipleSelection); }
  ErrorCode ApplyPreset(const UIDRef& preset) override {
    return Forward(kNotApplicable, &Suite::ApplyPreset, preset);
  }
  bool HasSelection() override { return Forward(false, &Suite::HasSelection); }
  // The output is not preset here, so if the call is not forwarded it keeps whatever the caller
  // had in it. Check the result before reading it. GetPresetName, GetItemName and
  // GetReferencePoint work the same way.
  bool GetPresetUID(UID* out) override { return Forward(false, &Suite::GetPresetUID, out); }
  bool HasTimingSelection() override { return Forward(false, &Suite::HasTimingSelection); }
  bool GetPresetName(KXString* out) override { return Forward(false, &Suite::GetPresetName, out); }
  bool IsOwnedByState(bool* several) override {
    // The reset has to come before Forward. Done afterwards, it would wipe out the answer that the
    // concrete suite had just written.
    Reset(several, false);
    return Forward(false, &Suite::IsOwnedByState, several);
  }
  bool HasAnimation(bool* mixed) override {
    Reset(mixed, false);
    return Forward(false, &Suite::HasAnimation, mixed);
  }
  bool IsAnimationCustomized(bool* mixed) override {
    Reset(mixed, false);
    return Forward(false, &Suite::IsAnimationCustomized, mixed);
  }
  // A void method has no result to fall back to, so this uses the form of Forward that takes the
  // member pointer first.
  void SetProxyVisible(bool visible) override { Forward(&Suite::SetProxyVisible, visible); }
  bool IsProxyVisible() override { return Forward(false, &Suite::IsProxyVisible); }
  bool GetItemName(KXString* out) override { return Forward(false, &Suite::GetItemName, out); }
  bool SetItemName(const KXString& name) override { return Forward(false, &Suite::SetItemName, name); }
  bool GetMinhFlag(bool* out) override {
    Reset(out, false);
    return Forward(false, &Suite::GetMinhFlag, out);
  }
  bool SetMinhFlag(bool on) override { return Forward(false, &Suite::SetMinhFlag, on); }
  bool GetAmHaFlag(bool* out) override {
    Reset(out, false);
    return Forward(false, &Suite::GetAmHaFlag, out);
  }
  bool SetAmHaFlag(bool on) override { return Forward(false, &Suite::SetAmHaFlag, on); }
  bool GetDuration(double* seconds) override {
    // The 0.0 is only a defined value to go with a false result. The default suite differs: it
    // writes 1.0 and returns true. GetPlayCount has the same split, with 0 here and 1 there.
    Reset(seconds, 0.0);
    return Forward(false, &Suite::GetDuration, seconds);
  }
  bool SetDuration(const double& seconds) override { return Forward(false, &Suite::SetDuration, seconds); }
  bool SetPlayCount(const std::int32_t& count) override {
    return Forward(false, &Suite::SetPlayCount, count);
  }
  bool GetPlayCount(std::int32_t* out) override {
    Reset(out, 0);
    return Forward(false, &Suite::GetPlayCount, out);
  }
  bool GetLoop(bool* out) override {
    Reset(out, false);
    return Forward(false, &Suite::GetLoop, out);
  }
  bool SetLoop(bool on) override { return Forward(false, &Suite::SetLoop, on); }
  bool GetAvailableEvents(std::vector<std::int32_t>* out) override {
    // Emptied in place, so entries from an earlier call cannot be mistaken for events of this
    // selection.
    if (out) out->clear();
    return Forward(false, &Suite::GetAvailableEvents, out);
  }
  bool CountSelectionEvents(std::int32_t* count) override {
    // With the count at zero, a loop over GetNthSelectionEvent runs no rounds when the call fails,
    // even if the caller ignores the result.
    Reset(count, 0);
    return Forward(false, &Suite::CountSelectionEvents, count);
  }
  // Neither checks the index nor presets the event, so the event has meaning only when the result
  // says so.
  bool GetNthSelectionEvent(std::int32_t index, std::int32_t* event) override {
    return Forward(false, &Suite::GetNthSelectionEvent, index, event);
  }
  bool AddToEvent(const std::int32_t& event) override { return Forward(false, &Suite::AddToEvent, event); }
  bool RemoveFromEvent(const std::int32_t& event) override {
    return Forward(false, &Suite::RemoveFromEvent, event);
  }
  bool IsRolloverEvent(const std::int32_t& event) override {
    return Forward(false, &Suite::IsRolloverEvent, event);
  }
  bool GetRolloverOption(const std::int32_t& event, bool* out) override {
    // The result and the output say different things: the result tells whether the question was
    // answered, the output whether the option is on.
    Reset(out, false);
    return Forward(false, &Suite::GetRolloverOption, event, out);
  }
  bool SetRolloverOption(const std::int32_t& event, bool on) override {
    return Forward(false, &Suite::SetRolloverOption, event, on);
  }
  bool GetAmAOMode(std::int32_t* out) override {
    Reset(out, 0);
    return Forward(false, &Suite::GetAmAOMode, out);
  }
  bool SetAmAOMode(const std::int32_t& mode) override { return Forward(false, &Suite::SetAmAOMode, mode); }
  bool GetEasing(std::int32_t* out) override {
    Reset(out, 0);
    return Forward(false, &Suite::GetEasing, out);
  }
  bool SetEasing(const std::int32_t& easing) override { return Forward(false, &Suite::SetEasing, easing); }
  bool GetReferencePoint(KXPoint* out) override { return Forward(false, &Suite::GetReferencePoint, out); }
  bool SetReferencePoint(const KXPoint& point) override {
    return Forward(false, &Suite::SetReferencePoint, point);
  }
  bool GetMotionPath(MotionPath* out) override {
    // A path left over from an earlier call is dropped first, so a failed call leaves an empty
    // path and not an outdated one.
    if (out) out->clear();
    return Forward(false, &Suite::GetMotionPath, out);
  }
  bool GetKeyedPathPoints(KeyedPathPoints* out) override {
    if (out) out->clear();
    return Forward(false, &Suite::GetKeyedPathPoints, out);
  }
  bool SetMotionPath(const MotionPath& path) override { return Forward(false, &Suite::SetMotionPath, path); }
  bool SetKeyedPathPoints(const KeyedPathPoints& points) override {
    return Forward(false, &Suite::SetKeyedPathPoints, points);
  }
  bool CanEditMotionPath() override { return Forward(false, &Suite::CanEditMotionPath); }
  bool EditMotionPath() override { return Forward(false, &Suite::EditMotionPath); }
  bool CanApplyPathToTarget() override { return Forward(false, &Suite::CanApplyPathToTarget); }
  bool ApplyPathToTarget() override { return Forward(false, &Suite::ApplyPathToTarget); }
  bool GetDurationFrames(std::int32_t* frames) override {
    Reset(frames, 0);
    return Forward(false, &Suite::GetDurationFrames, frames);
  }
  bool CountTrackKeys(const std::int32_t& track, std::int32_t* count) override {
    Reset(count, 0);
    return Forward(false, &Suite::CountTrackKeys, track, count);
  }
  // Addresses a key by its position in the track and gives back its frame and value.
  // GetTrackValueAtKey, SetTrackKey and RemoveTrackKey take the frame instead, so the two numbers
  // must not be swapped.
  bool GetTrackKeyAtIndex(const std::int32_t& track, std::int32_t index, std::int32_t* frame,
                          double* value) override {
    return Forward(false, &Suite::GetTrackKeyAtIndex, track, index, frame, value);
  }
  bool GetTrackValueAtKey(const std::int32_t& track, std::int32_t frame, double* value) override {
    return Forward(false, &Suite::GetTrackValueAtKey, track, frame, value);
  }
  bool SetTrackKey(const std::int32_t& track, std::int32_t frame, const double& value) override {
    return Forward(false, &Suite::SetTrackKey, track, frame, value);
  }
  bool RemoveTrackKey(const std::int32_t& track, std::int32_t frame) override {
    return Forward(false, &Suite::RemoveTrackKey, track, frame);
  }
  bool ClearTrack(const std::int32_t& track) override { return Forward(false, &Suite::ClearTrack, track); }
  bool CanSaveAsPreset() override { return Forward(false, &Suite::CanSaveAsPreset); }
  bool SaveAsPreset(const KXString& name) override { return Forward(false, &Suite::SaveAsPreset, name); }
  bool CanExportPreset() override { return Forward(false, &Suite::CanExportPreset); }
  bool ExportPreset(const TsFile& file) override { return Forward(false, &Suite::ExportPreset, file); }
  bool CanDeletePreset() override { return Forward(false, &Suite::CanDeletePreset); }
  bool DeletePreset() override { return Forward(false, &Suite::DeletePreset); }

 private:
  using Suite = IAnimationAttributeSuite;
};

// With nothing selected: the panel's defaults, and the preset it last applied.
class AnimationAttrSuiteDefaultCSB : public CKXUnknown<IAnimationAttributeSuite> {
 public:
  using CKXUnknown::CKXUnknown;

  bool IsMultipleSelection() override { return false; }
  // There is nothing to apply the preset to, so it is only remembered for a later export or
  // delete. Just the UID is kept; those methods pair it again with the database of the current
  // preset manager.
  ErrorCode ApplyPreset(const UIDRef& preset) override {
    // Called before the field changes, in the same order as in DeletePreset.
    PreDirty();
    remembered_ = preset.uid;
    return kSuccess;
  }
  bool HasSelection() override { return false; }
  // The comma operator runs Reset for its effect and then returns the value on its right. This
  // form recurs below, so read the last word of the line for the result.
  bool GetPresetUID(UID* out) override { return Reset(out, kInvalidUID), false; }
  bool HasTimingSelection() override { return false; }
  bool GetPresetName(KXString* out) override { return Reset(out, KXString()), false; }
  bool IsOwnedByState(bool* several) override { return Reset(several, false), false; }
  bool HasAnimation(bool* mixed) override { return Reset(mixed, false), false; }
  bool IsAnimationCustomized(bool* mixed) override { return Reset(mixed, false), false; }
  void SetProxyVisible(bool) override {}
  // Constant, because SetProxyVisible ignores its argument in this class.
  bool IsProxyVisible() override { return true; }
  bool GetItemName(KXString* out) override { return Reset(out, KXString()), false; }
  bool SetItemName(const KXString&) override { return false; }
  // True means that a default exists, and the default itself is off. The matching setter returns
  // false, since there is nothing to change.
  bool GetMinhFlag(bool* out) override { return Reset(out, false), true; }
  bool SetMinhFlag(bool) override { return false; }
  bool GetAmHaFlag(bool* out) override { return Reset(out, false), true; }
  bool SetAmHaFlag(bool) override { return false; }
  // A usable default of 1.0 with a true result, although SetDuration refuses every value.
  bool GetDuration(double* seconds) override { return Reset(seconds, 1.0), true; }
  bool SetDuration(const double&) override { return false; }
  bool SetPlayCount(const std::int32_t&) override { return false; }
  bool GetPlayCount(std::int32_t* out) override { return Reset(out, 1), true; }
  bool GetLoop(bool* out) override { return Reset(out, false), true; }
  bool SetLoop(bool) override { return false; }
  bool GetAvailableEvents(std::vector<std::int32_t>* out) override {
    // This list, CountSelectionEvents and GetNthSelectionEvent describe the same single event and
    // must change together: the list is {1}, the count is 1, and index 0 gives event 1.
    return Reset(out, std::vector<std::int32_t>{1}), true;
  }
  bool CountSelectionEvents(std::int32_t* count) override { return Reset(count, 1), true; }
  bool GetNthSelectionEvent(std::int32_t index, std::int32_t* event) override {
    // Index 0 is the only valid one for a count of 1. For -1 or 1 the result is false and the
    // event is left untouched.
    if (index != 0) return false;
    return Reset(event, 1), true;
  }
  bool AddToEvent(const std::int32_t&) override { return false; }
  bool RemoveFromEvent(const std::int32_t&) override { return false; }
  bool IsRolloverEvent(const std::int32_t&) override { return false; }
  bool GetRolloverOption(const std::int32_t&, bool* out) override { return Reset(out, false), false; }
  bool SetRolloverOption(const std::int32_t&, bool) override { return false; }
  // Unlike the duration and play count, this has no default to offer: the 0 goes with a false
  // result and is not an answer. GetEasing does the same.
  bool GetAmAOMode(std::int32_t* out) override { return Reset(out, 0), false; }
  bool SetAmAOMode(const std::int32_t&) override { return false; }
  bool GetEasing(std::int32_t* out) override { return Reset(out, 0), false; }
  bool SetEasing(const std::int32_t&) override { return false; }
  bool GetReferencePoint(KXPoint*) override { return false; }
  bool SetReferencePoint(const KXPoint&) override { return false; }
  bool GetMotionPath(MotionPath* out) override {
    if (out) out->clear();
    return false;
  }
  bool GetKeyedPathPoints(KeyedPathPoints* out) override {
    if (out) out->clear();
    return false;
  }
  bool SetMotionPath(const MotionPath&) override { return false; }
  bool SetKeyedPathPoints(const KeyedPathPoints&) override { return false; }
  bool CanEditMotionPath() override { return false; }
  bool EditMotionPath() override { return false; }
  bool CanApplyPathToTarget() override { return false; }
  bool ApplyPathToTarget() override { return false; }
  bool GetDurationFrames(std::int32_t* frames) override { return Reset(frames, 0), false; }
  bool CountTrackKeys(const std::int32_t&, std::int32_t* count) override { return Reset(count, 0), false; }
  // CountTrackKeys reports 0 keys, so no index can be valid, and both outputs stay as they were.
  bool GetTrackKeyAtIndex(const std::int32_t&, std::int32_t, std::int32_t*, double*) override {
    return false;
  }
  bool GetTrackValueAtKey(const std::int32_t&, std::int32_t, double*) override { return false; }
  bool SetTrackKey(const std::int32_t&, std::int32_t, const double&) override { return false; }
  bool RemoveTrackKey(const std::int32_t&, std::int32_t) override { return false; }
  bool ClearTrack(const std::int32_t&) override { return false; }
  bool CanSaveAsPreset() override { return false; }
  bool SaveAsPreset(const KXString&) override { return false; }

  // The default selection keeps nothing that the selection or the model could make stale.
  void OnSelectionChanged(SelectionMessage*) {}
  // These hooks are not marked override, so the compiler will not report a signature that drifts
  // away from what a caller expects.
  void OnModelChanged(SelectionMessage*, std::int32_t, const SelectionModelChange&) {}
  std::vector<ProtocolID> GetObservedProtocols() const { return {}; }
  void StartSuite() {}

  // The preset is looked up again on each call, so one that has left the list since it was applied
  // can no longer be exported.
  bool CanExportPreset() override { return remembered_ != kInvalidUID && IndexOfRemembered() >= 0; }
  bool ExportPreset(const TsFile& file) override {
    auto motion = UtilsBoss::QueryUtils<Facade::IMotionFacade>();
    Ref<IMotionPresetMgr> presets = Presets();
    // All three conditions are tested before the facade is called, so a missing manager or facade,
    // or an unlisted preset, gives false without starting an export.
    if (!CanExportPreset() || !motion || !presets) return false;
    // Any code other than kSuccess becomes false, so the caller does not learn why an export
    // failed.
    return motion->ExportPresetFile({presets->GetPresetDataBase(), remembered_}, file) == kSuccess;
  }
  bool CanDeletePreset() override {
    Ref<IMotionPresetMgr> presets = Presets();
    const std::int32_t index = IndexOfRemembered();
    // The index test must stay ahead of IsBuiltInPreset: short-circuiting keeps the -1 for an
    // unlisted preset from being passed on as an index.
    return presets && index >= 0 && !presets->IsBuiltInPreset(index);
  }
  // A preset that is no longer listed is nothing to delete. The panel forgets the preset whatever
  // the delete answers: the user who cancelled it, or saw it refused, has been told why.
  bool DeletePreset() override {
    // This branch also covers a built-in preset and a missing manager, and it leaves remembered_
    // unchanged. A true result therefore does not prove that a preset was deleted.
    if (!CanDeletePreset()) return true;
    Ref<IMotionPresetMgr> presets = Presets();
    PreDirty();
    // Takes the UID out and clears the field in one step, before the delete runs. The local copy
    // is needed because the field no longer holds the UID when the reference is built.
    const UID preset = std::exchange(remembered_, kInvalidUID);
    // Without the facade nothing is deleted, but the preset has already been forgotten and the
    // result is still true.
    if (auto motion = UtilsBoss::QueryUtils<Facade::IMotionFacade>())
      motion->DeletePreset({presets->GetPresetDataBase(), preset}, true);
    return true;
  }

 private:
  // Fetched on each call and not cached. The result is null when the preset utilities are not
  // available, so callers test it.
  static Ref<IMotionPresetMgr> Presets() {
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    return utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
  }
  // Gives -1 both when there is no manager and when nothing is remembered, so callers need only
  // one test for a negative index. The invalid UID is never passed to FindPresetByUID.
  std::int32_t IndexOfRemembered() const {
    Ref<IMotionPresetMgr> presets = Presets();
    return presets && remembered_ != kInvalidUID ? presets->FindPresetByUID(remembered_) : -1;
  }

  // The one piece of state in this suite: ApplyPreset sets it, DeletePreset clears it, and the
  // export and delete checks read it through IndexOfRemembered.
  UID remembered_ = UID(0);
};

}  // namespace

// The default suite is registered twice under separate IDs, once as it is and once wrapped in
// SelectionExt, so a change to the class affects both registrations.
LUMAPAGE_IMPLEMENTATION(AnimationAttrSuiteASB, kAnimationAttrSuiteASBImpl)
LUMAPAGE_IMPLEMENTATION(AnimationAttrSuiteDefaultCSB, kAnimationAttrSuiteDefaultCSBImpl)
LUMAPAGE_IMPLEMENTATION(SelectionExt<AnimationAttrSuiteDefaultCSB>, kAnimationAttrSuiteDefaultExtImpl)

}  // namespace lumapage
