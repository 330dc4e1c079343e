// A page item's animation as a script object. The setters of one access collect their changes on a
// copy of the item's animation, which is committed once when the access closes; the duration, the
// preset and the methods act at once.

#include <cmath>
#include <limits>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/script_provider_ids.h"
#include "lumapage/facades/timing_script_helpers.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/script.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using namespace id_literals;

// Returned when Open and Close calls don't pair up, when a nested access doesn't match the open
// one, and when a setter runs in an access that has no edit copy.
constexpr ErrorCode kAccessMismatch = 1;
constexpr ErrorCode kEasingRefusedError = 0x2052C;
constexpr ErrorCode kPathRefusedError = 0x20519;
constexpr ScriptID kEasingReturn = "zERO"_id;
// In seconds. It absorbs floating-point noise both when rounding up to whole frames and when
// deciding whether a duration has changed at all.
constexpr double kTolerance = 1e-8;
// Both limits are in seconds and apply to the rounded duration. Interchange requests skip them and
// have only the frame-count limit.
constexpr double kShortestDuration = 0.125;
constexpr double kLongestDuration = 60;

// Asked each time: a reference kept for the process would outlive the session and the module.
Ref<Facade::IAnimationFacade> AnimationFacade() { return UtilsBoss::QueryUtils<Facade::IAnimationFacade>(); }

// An object without a boss gives the null reference instead of failing, so the validity test is
// left to the caller, as in HandleMethod.
UIDRef RefOf(IKXUnknown* object) {
  Ref<IBoss> boss = Query<IBoss>(object);
  return boss ? boss->GetUIDRef() : UIDRef::gNull;
}

// The duration the facade would store: whole frames at `rate`, rounded up.
double RoundToFrames(double seconds, double rate) {
  // At 24 frames a second, 1.01 s is 24.24 frames; 1.01 lies past 24/24, so the result is 25/24,
  // about 1.0417 s. Exactly 1.0 s comes back unchanged, and so does 1.000000001 s, because the
  // excess is below the tolerance. Without the tolerance such noise would cost a whole extra
  // frame.
  const double frames = std::trunc(seconds * rate);
  return seconds - kTolerance > frames / rate ? (frames + 1) / rate : seconds;
}

// One access runs as Open, then one handler per property through AccessProperty, then Close.
// Getters read current_, setters change editCopy_ and raise a bit in mask_, and Close hands both
// to the facade. A getter in a writing access therefore doesn't see changes still waiting in the
// edit copy. HandleMethod stands apart: it finds its item from the target and uses none of this
// state.
class AnimationSettingsScriptProvider : public PrefsScriptProvider {
 public:
  explicit AnimationSettingsScriptProvider(IBoss* boss) : PrefsScriptProvider(boss) {
    DefinePreference("cAmS"_id, "pAmS"_id, kPreferenceProxyClass);
  }

  // Only a put opens the access for writing. A get has no edit copy, so Close has nothing to
  // commit for it.
  ErrorCode PreAccessProperty(ScriptID, IScriptRequestData* request, IScript* target) override {
    return Open(request, target, request->IsPropertyPut());
  }
  ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) override {
    return Open(request, target, request->IsPropertyPut());
  }
  // The arguments are ignored: Close relies on nesting_ alone, so each successful pre-access call
  // needs exactly one post-access call.
  ErrorCode PostAccessProperty(ScriptID, IScriptRequestData*, IScript*) override { return Close(); }
  ErrorCode PostAccessProperties(IScriptRequestData*, IScript*) override { return Close(); }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override;
  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override;

 private:
  using Handler = ErrorCode (AnimationSettingsScriptProvider::*)(ScriptID, IScriptRequestData*);
  // Ties a property to the method that serves both its get and its put. Several ids may share one
  // handler, which is why handlers receive the id.
  struct PropertyHandler {
    Handler handler;
    ScriptID id;
    bool needsData;  // served from the current data rather than the attribute
  };
  static const PropertyHandler kHandlers[];

  // Starts an access or joins the one in progress. On failure nesting_ stays 0, so a later access
  // can start afresh.
  ErrorCode Open(IScriptRequestData* request, IScript* script, bool mayWrite);
  // Leaves one nesting level; the outermost one commits and releases the state.
  ErrorCode Close();
  void ReleaseAccess();
  UIDRef Item() const { return RefOf(itemScript_.get()); }
  // Tells the facade whether the update is for an item that counts as animated. Interchange
  // requests count as such without asking, and so does an item that lies on no spread.
  bool AlreadyAnimated() const {
    if (interchange_) return true;
    return AnimationFacade()->HasAnimation(Item()) || GetItemSpreadUID(Item()) == kInvalidUID;
  }
  // Takes the item's animation afresh, after a change made at once.
  void Reload() {
    // The edit copy is replaced too, so changes not yet committed would be lost. Callers must
    // flush mask_ first, as AccessDuration does.
    current_ = attribute_->CreateSharedAnimationData();
    if (!current_) current_ = CreateAnimationDataObject();
    if (mayWrite_) editCopy_ = CloneAnimationDataObject(current_.get());
  }
  ErrorCode Answer(IScriptRequestData* request, ScriptID id, const ScriptData& value) {
    return request->AppendReturnData(script_, id, value);
  }
  // Common start of most setters. The missing edit copy is caught here, so after a successful call
  // they may use editCopy_ without a test of their own.
  ErrorCode Extract(IScriptRequestData* request, ScriptID id, ScriptData& value) const {
    if (!editCopy_) return kAccessMismatch;
    return request->ExtractRequestData(id, value);
  }

  ErrorCode AccessCustom(ScriptID, IScriptRequestData*);
  ErrorCode AccessPlayCount(ScriptID, IScriptRequestData*);
  ErrorCode AccessFlag(ScriptID, IScriptRequestData*);
  ErrorCode AccessAnimateMode(ScriptID, IScriptRequestData*);
  ErrorCode AccessDuration(ScriptID, IScriptRequestData*);
  ErrorCode AccessEasing(ScriptID, IScriptRequestData*);
  ErrorCode AccessPreset(ScriptID, IScriptRequestData*);
  ErrorCode AccessTrack(ScriptID, IScriptRequestData*);
  ErrorCode AccessKeyedPoints(ScriptID, IScriptRequestData*);
  ErrorCode AccessMotionPath(ScriptID, IScriptRequestData*);
  ErrorCode AccessReferencePoint(ScriptID, IScriptRequestData*);

  // Set by Open from the script itself or, failing that, from its parent.
  Ref<IAnimationAttributeData> attribute_;
  // The animation as the item has it. Setters leave it alone and work on the clone in editCopy_.
  Ref<IAnimationData> current_;
  Ref<IAnimationData> editCopy_;
  Ref<IScript> itemScript_;
  IScriptRequestData* request_ = nullptr;
  IDataBase* database_ = nullptr;
  // Collects the kUpdate bits of the properties set in this access. Zero means Close sends no
  // update.
  std::uint32_t mask_ = 0;
  // Waits for Close, which writes it by a command of its own; it has no bit in mask_.
  bool custom_ = false;
  // Number of opens not yet closed. Above zero, the fields around it belong to request_ and must
  // not be set up again.
  std::int32_t nesting_ = 0;
  bool mayWrite_ = false;
  bool interchange_ = false;
  // Makes getters answer "not applicable now" for values that are absent, where they would
  // otherwise return an empty or default value.
  bool reportUnset_ = false;
  // Raw pointers, used for the length of one access and cleared by ReleaseAccess.
  IScript* script_ = nullptr;
  IScript* parentScript_ = nullptr;
};

// AccessProperty dispatches from this table. A new flag property needs a row here and another in
// the table inside AccessFlag, which fails for ids it doesn't know.
const AnimationSettingsScriptProvider::PropertyHandler AnimationSettingsScriptProvider::kHandlers[] = {
    {&AnimationSettingsScriptProvider::AccessCustom, "AmCm"_id, false},
    {&AnimationSettingsScriptProvider::AccessPlayCount, "AmPl"_id, false},
    {&AnimationSettingsScriptProvider::AccessFlag, "AmPL"_id, false},
    {&AnimationSettingsScriptProvider::AccessFlag, "Minh"_id, false},
    {&AnimationSettingsScriptProvider::AccessFlag, "AmHa"_id, false},
    {&AnimationSettingsScriptProvider::AccessAnimateMode, "AmAO"_id, false},
    {&AnimationSettingsScriptProvider::AccessDuration, "AmDn"_id, false},
    {&AnimationSettingsScriptProvider::AccessEasing, "AmEz"_id, false},
    {&AnimationSettingsScriptProvider::AccessPreset, "Amps"_id, false},
    {&AnimationSettingsScriptProvider::AccessTrack, "AmOp"_id, true},
    {&AnimationSettingsScriptProvider::AccessTrack, "AmRt"_id, true},
    {&AnimationSettingsScriptProvider::AccessTrack, "AmSx"_id, true},
    {&AnimationSettingsScriptProvider::AccessTrack, "AmSy"_id, true},
    {&AnimationSettingsScriptProvider::AccessKeyedPoints, "AmPh"_id, true},
    {&AnimationSettingsScriptProvider::AccessMotionPath, "AmPp"_id, true},
    {&AnimationSettingsScriptProvider::AccessReferencePoint, "AmTx"_id, true},
};

ErrorCode AnimationSettingsScriptProvider::Open(IScriptRequestData* request, IScript* script, bool mayWrite) {
  // A nested open is accepted only for the same request on the same script or its parent. It can't
  // turn a reading access into a writing one, because the edit copy is made only at the outermost
  // open.
  if (nesting_ >= 1) {
    const bool sameAccess = request == request_ && (script == script_ || script == parentScript_);
    if (!sameAccess || (mayWrite && !mayWrite_)) return kAccessMismatch;
    ++nesting_;
    return kSuccess;
  }
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  Ref<IScript> parent = QueryScriptParent(script, context);
  request_ = request;
  script_ = script;
  parentScript_ = parent.get();  // the script keeps its parent alive
  itemScript_ = nullptr;
  current_ = nullptr;
  editCopy_ = nullptr;
  attribute_ = nullptr;
  mask_ = 0;
  custom_ = false;
  mayWrite_ = mayWrite;
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  interchange_ = utils && utils->IsInterchange(context);
  reportUnset_ = utils && utils->IsReportUnset(context);

  // The target may be the page item itself or the preference object below it. Whichever script
  // carries the attribute data is the item; in the second case that has to be the parent.
  if (Ref<IAnimationAttributeData> own = Query<IAnimationAttributeData>(script)) {
    itemScript_ = Ref<IScript>(script);
    attribute_ = own;
  } else {
    itemScript_ = parent;
    attribute_ = Query<IAnimationAttributeData>(parent);
  }
  if (!itemScript_ || !attribute_) {
    ReleaseAccess();
    return kScriptNotApplicableError;
  }
  // The item must be its own animatable item. If the lookup fails or leads to a different item,
  // the access is refused rather than redirected.
  UIDRef animatable;
  if (!GetAnimatableItemRef(Item(), animatable) || animatable != Item()) {
    // Copied first, because ReleaseAccess clears reportUnset_ before the return value is chosen.
    const bool unset = reportUnset_;
    itemScript_ = nullptr;
    ReleaseAccess();
    return unset ? kScriptNotApplicableNowError : kScriptNotApplicableError;
  }
  database_ = itemScript_->GetDataBase(context);
  current_ = attribute_->CreateSharedAnimationData();
  // An item without animation data is either reported as unset or given a fresh data object, so
  // that getters have something to read and setters something to clone.
  if (!current_) {
    if (reportUnset_) {
      ReleaseAccess();
      return kScriptNotApplicableNowError;
    }
    current_ = CreateAnimationDataObject();
  }
  if (mayWrite_) editCopy_ = CloneAnimationDataObject(current_.get());
  // Raised last, once everything the handlers use is in place; the early returns above leave it at
  // 0.
  nesting_ = 1;
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::Close() {
  if (nesting_ < 1) return kAccessMismatch;
  // An inner close commits nothing. With two opens, the first close takes nesting_ from 2 to 1 and
  // returns, and the second one commits.
  if (--nesting_ > 0) return kSuccess;
  ErrorCode result = kSuccess;
  if (mayWrite_ && attribute_ && editCopy_) {
    const UIDRef item = Item();
    // Asked before the update, so the answer describes the item as it was before this access
    // commits.
    const bool alreadyAnimated = AlreadyAnimated();
    if (mask_ != 0)
      result = AnimationFacade()->UpdateAnimation(item, editCopy_.get(), mask_, alreadyAnimated);
    if (interchange_) {
      // Every interchange write states the has-custom flag; a failed update still comes first.
      Ref<ICommand> command = CmdUtils::CreateCommand(kPrivateSetAnimationHasCustomCmdBoss);
      Ref<IBoolData> flag = Query<IBoolData>(command);
      // Starts as a failure, so a command or flag interface that can't be obtained is reported and
      // not passed over.
      ErrorCode marked = kFailure;
      if (command && flag) {
        // Open resets custom_ to false, so an interchange write that doesn't set "AmCm" states
        // false.
        flag->Set(custom_);
        command->SetItemList(UIDList(item));
        marked = CmdUtils::ProcessCommand(command);
      }
      // The first error wins: the command's result counts only if the update itself succeeded.
      if (result == kSuccess) result = marked;
    }
  }
  ReleaseAccess();
  return result;
}

void AnimationSettingsScriptProvider::ReleaseAccess() {
  database_ = nullptr;
  mask_ = 0;
  attribute_ = nullptr;
  editCopy_ = nullptr;
  request_ = nullptr;
  mayWrite_ = interchange_ = reportUnset_ = false;
  script_ = parentScript_ = nullptr;
  custom_ = false;
}

ErrorCode AnimationSettingsScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* request,
                                                          IScript* target) {
  for (const PropertyHandler& entry : kHandlers) {
    if (entry.id != property) continue;
    // With nothing to read from, the property is passed over with success, not reported as an
    // error.
    if (entry.needsData ? !current_ : !attribute_) return kSuccess;
    // Past this test a request that isn't a get is a put, and the handlers rely on that when they
    // check only IsPropertyGet.
    if (!request->IsPropertyGet() && !request->IsPropertyPut()) return kSuccess;
    return (this->*entry.handler)(property, request);
  }
  return PrefsScriptProvider::AccessProperty(property, request, target);
}

ErrorCode AnimationSettingsScriptProvider::AccessCustom(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet()) return Answer(request, id, ScriptData(attribute_->HasCustom()));
  // Outside interchange the flag can be read but not set.
  if (!interchange_) return kScriptNotApplicableNowError;
  if (!editCopy_) return kScriptNotApplicableError;
  ScriptData value;
  if (ErrorCode error = request->ExtractRequestData(id, value)) return error;
  bool on = false;
  if (ErrorCode error = value.GetBoolean(on)) return error;
  custom_ = on;
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessPlayCount(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet()) return Answer(request, id, ScriptData(current_->GetPlayCount()));
  ScriptData value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  std::int32_t count = 0;
  // The count can arrive as a 32-bit or a 16-bit integer, and each type is read through its own
  // getter.
  if (value.GetType() == ScriptData::Type::kInt32) {
    value.GetInt32(count);
  } else if (std::int16_t shortCount = 0; value.GetType() == ScriptData::Type::kInt16) {
    value.GetInt16(shortCount);
    count = shortCount;
  }
  mask_ |= kUpdatePlayCount;
  editCopy_->SetPlayCount(count);
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessFlag(ScriptID id, IScriptRequestData* request) {
  // Pairs each flag with its update bit and its accessors, so one body serves all three. Setting
  // "AmHa", for instance, raises kUpdateHideAfter and calls SetHideAfter on the edit copy.
  struct Flag {
    ScriptID id;
    AnimationUpdateMask mask;
    bool (IAnimationData::*get)() const;
    bool (IAnimationData::*set)(bool);
  };
  static constexpr Flag kFlags[] = {
      {"AmPL"_id, kUpdateLoop, &IAnimationData::GetLoop, &IAnimationData::SetLoop},
      {"Minh"_id, kUpdateHideInitially, &IAnimationData::GetHideInitially, &IAnimationData::SetHideInitially},
      {"AmHa"_id, kUpdateHideAfter, &IAnimationData::GetHideAfter, &IAnimationData::SetHideAfter},
  };
  const Flag* flag = nullptr;
  for (const Flag& entry : kFlags)
    if (entry.id == id) flag = &entry;
  if (!flag) return kFailure;
  // The member pointer is read from the row first, since -> binds tighter than ->*. The outer
  // parentheses are needed because a call would otherwise bind before ->*.
  if (request->IsPropertyGet()) return Answer(request, id, ScriptData((current_.get()->*flag->get)()));
  ScriptData value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  bool on = false;
  if (ErrorCode error = value.GetBoolean(on)) return error;
  mask_ |= flag->mask;
  (editCopy_.get()->*flag->set)(on);
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessAnimateMode(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet())
    return Answer(request, id, ScriptData(AmAOModeToScriptEnum(current_->GetAnimateMode())));
  ScriptData value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  ScriptID mode;
  if (ErrorCode error = value.GetEnumeration(mode)) return error;
  // The bit is raised only after the value has been read, so a bad value leaves nothing to commit
  // for this property.
  mask_ |= kUpdateAnimateMode;
  editCopy_->SetAnimateMode(ScriptEnumToAmAOMode(mode));
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessEasing(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet())
    return Answer(request, id, ScriptData(EasingToScriptEnum(current_->GetEasing())));
  ScriptData value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  ScriptID easing;
  if (ErrorCode error = value.GetEnumeration(easing)) return error;
  // This easing is accepted only from interchange requests. The test comes before the mask and the
  // edit copy are touched, so a refused value changes neither.
  if (easing == kEasingReturn && !interchange_) return ReportScriptError(request, id, kEasingRefusedError);
  mask_ |= kUpdateEasing;
  editCopy_->SetEasing(ScriptEnumToEasing(easing));
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessDuration(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet()) return Answer(request, id, ScriptData(KXReal(current_->GetDuration())));
  ScriptData value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  KXReal seconds = 1.0;
  // A value that can't be read as a number counts as one second.
  if (value.GetKXReal(seconds) != kSuccess) seconds = 1.0;

  // Interchange durations are collected like other setters and are neither rounded nor held to the
  // shortest and longest duration.
  if (interchange_) {
    // The engine counts frames in 32 bits: a duration must give a count that fits.
    const double frames = seconds * std::max(1, editCopy_->GetFrameRate());
    // At 24 frames a second the limit is 2147483647 / 24, about 89.5 million seconds. The rate is
    // taken as at least 1, so a zero rate can't make every duration pass.
    if (!std::isfinite(seconds) || seconds < 0 || frames > double(std::numeric_limits<std::int32_t>::max()))
      return ReportScriptError(request, id, kScriptOutOfRangeError);
    mask_ |= kUpdateDuration;
    editCopy_->SetDuration(seconds);
    return kSuccess;
  }

  Ref<Facade::IAnimationFacade> facade = AnimationFacade();
  const UIDRef item = Item();
  // The duration acts on the item at once and Reload then replaces the edit copy, so the changes
  // collected so far must be committed first. Clearing the mask keeps Close from sending them a
  // second time.
  if (mask_ != 0) {
    const ErrorCode flushed =
        facade->UpdateAnimation(item, editCopy_.get(), mask_, facade->HasAnimation(item));
    mask_ = 0;
    if (flushed != kSuccess) return flushed;
    Reload();
  }
  // Tested before rounding, since infinity and NaN have no meaningful frame count.
  if (!std::isfinite(seconds)) return ReportScriptError(request, id, kScriptOutOfRangeError);
  const double rate = std::max(1, attribute_->GetFrameRate());
  const double rounded = RoundToFrames(seconds, rate);
  // The rounded value is what gets checked. At 10 frames a second, 0.11 s becomes 0.2 s and
  // passes, although 0.11 is below the shortest duration.
  if (!IsValueInRange(rounded, kShortestDuration, kLongestDuration))
    return ReportScriptError(request, id, kScriptOutOfRangeError);
  // Setting the duration the item already has succeeds without changing the item.
  if (std::fabs(rounded - current_->GetDuration()) < kTolerance) return kSuccess;
  // The facade reports only true or false, so the reason is taken from the global error code, with
  // kFailure as the fallback when none is set.
  if (!facade->SetDuration(item, seconds)) {
    const ErrorCode error = ErrorUtils::KXGetGlobalErrorCode();
    return error != kSuccess ? error : kFailure;
  }
  // The change re-timed the item's tracks; later setters of this access work on those.
  Reload();
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessPreset(ScriptID id, IScriptRequestData* request) {
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  if (request->IsPropertyGet()) {
    const UID preset = current_->GetPresetUID();
    Ref<IScript> object =
        preset.IsValid() && database_ ? Query<IScript>(UIDRef{database_, preset}) : Ref<IScript>();
    // Interchange gets the preset object or nothing, never the translated name or the "nothing"
    // value used below.
    if (interchange_) {
      if (!object && reportUnset_) return kScriptNotApplicableNowError;
      return Answer(request, id, ScriptData(object.get()));
    }
    // The preset object comes first, then the custom name for an animation flagged as custom, and
    // "nothing" only when neither applies.
    if (object) return Answer(request, id, ScriptData(object.get()));
    if (attribute_->HasCustom())
      return Answer(request, id, ScriptData(KXString::Translated("kReservedCustomPresetName")));
    return Answer(request, id, ScriptData(script_ids::kNothing));
  }
  UIDRef preset;
  const ErrorCode found = GetPresetRefFromScriptData(request, preset);
  Ref<Facade::IAnimationFacade> facade = AnimationFacade();
  const UIDRef item = Item();
  // A preset is applied to the item directly, without passing through the edit copy or mask_.
  if (found == kSuccess && preset.IsValid()) {
    const bool alreadyAnimated =
        interchange_ || GetItemSpreadUID(item) == kInvalidUID || facade->HasAnimation(item);
    return facade->ApplyPreset(item, preset, alreadyAnimated, false);
  }
  ScriptData value;
  // When no preset was found, only the explicit "nothing" value removes the animation. Anything
  // else is a bad value, so a mistyped preset can't delete the item's animation.
  if (request->ExtractRequestData(id, value) != kSuccess || !utils || !utils->IsNothing(value))
    return ReportScriptError(request, id, kScriptBadValueError);
  return facade->RemoveAnimation(item);
}

ErrorCode AnimationSettingsScriptProvider::AccessTrack(ScriptID id, IScriptRequestData* request) {
  const std::optional<AnimationTrack> track = FindTrack(id);
  if (!track) return kFailure;
  if (request->IsPropertyGet()) {
    ScriptData::List keys;
    TrackToScriptData(current_.get(), *track, keys);
    if (keys.empty() && reportUnset_) return kScriptNotApplicableNowError;
    return Answer(request, id, ScriptData(std::move(keys)));
  }
  if (!editCopy_) return kAccessMismatch;
  std::vector<TrackEntry> entries;
  // The whole list is read before the first key is set, so input that can't be read leaves the
  // edit copy as it was.
  if (ErrorCode error = ScriptDataToTrack(id, request, entries)) return ReportScriptError(request, id, error);
  // mask_ goes to the helper along with each key; this method raises no bit itself.
  for (const TrackEntry& entry : entries)
    if (!SetTrackKeyByScriptID(id, mask_, editCopy_.get(), std::int32_t(entry.frame), entry.value))
      return kAnimationUpdateFailedError;
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::AccessKeyedPoints(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet()) {
    KeyedPathPoints points;
    // For interchange, keyed points are filled in only when the item has no motion path, and
    // AccessMotionPath does the reverse, so one animation isn't written out in both forms. Other
    // requests can read either form.
    if (!interchange_ || !attribute_->HasMotionPath()) current_->GetKeyedPathPoints(points);
    if (points.empty() && reportUnset_) return kScriptNotApplicableNowError;
    ScriptData::List value;
    MakeKeyedPointsScriptValue(points, value);
    return Answer(request, id, ScriptData(std::move(value)));
  }
  if (!editCopy_) return kAccessMismatch;
  KeyedPathPoints points;
  if (ErrorCode error = ReadKeyedPointsScriptValue(request, points))
    return ReportScriptError(request, id, error);
  // Both path setters raise this same bit, so to the update a change of keyed points and one of
  // the motion path are the same kind of change.
  mask_ |= kUpdatePath;
  return editCopy_->SetKeyedPathPoints(points) ? kSuccess : kPathRefusedError;
}

ErrorCode AnimationSettingsScriptProvider::AccessMotionPath(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet()) {
    MotionPath path;
    bool isPath = false;
    if (!interchange_ || attribute_->HasMotionPath()) current_->GetMotionPath(path, isPath);
    if (path.empty() && reportUnset_) return kScriptNotApplicableNowError;
    ScriptData::List value;
    MakeMotionPathScriptValue(path, value);
    return Answer(request, id, ScriptData(std::move(value)));
  }
  if (!editCopy_) return kAccessMismatch;
  MotionPath path;
  if (ErrorCode error = ReadMotionPathScriptValue(request, path))
    return ReportScriptError(request, id, error);
  mask_ |= kUpdatePath;
  // The second argument corresponds to the isPath result that GetMotionPath gives in the getter
  // above.
  return editCopy_->SetMotionPath(path, true) ? kSuccess : kPathRefusedError;
}

ErrorCode AnimationSettingsScriptProvider::AccessReferencePoint(ScriptID id, IScriptRequestData* request) {
  if (request->IsPropertyGet()) {
    const KXPoint point = current_->GetReferencePoint();
    return Answer(request, id,
                  ScriptData(ScriptData::List{ScriptData(KXReal(point.x)), ScriptData(KXReal(point.y))}));
  }
  ScriptData value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  ScriptData::List xy;
  // At least two entries are needed; further ones are ignored.
  if (value.GetList(xy) != kSuccess || xy.size() < 2)
    return ReportScriptError(request, id, kScriptBadValueError);
  KXPoint point{0, 0};
  // A coordinate that can't be read becomes 0 while the other is kept: a list of 12 and an
  // unreadable entry gives (12, 0). Resetting it here means the result doesn't depend on what the
  // failed call left behind.
  if (xy[0].GetKXReal(point.x) != kSuccess) point.x = 0;
  if (xy[1].GetKXReal(point.y) != kSuccess) point.y = 0;
  mask_ |= kUpdateReferencePoint;
  editCopy_->SetReferencePoint(point);
  return kSuccess;
}

ErrorCode AnimationSettingsScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* request,
                                                        IScript* target) {
  if (method != "save"_id && method != "savc"_id)
    return PrefsScriptProvider::HandleMethod(method, request, target);
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  // The same choice as in Open: the target if it carries the attribute data, otherwise its parent.
  Ref<IScript> itemScript =
      Query<IAnimationAttributeData>(target) ? Ref<IScript>(target) : QueryScriptParent(target, context);
  const UIDRef item = RefOf(itemScript.get());
  if (!item.IsValid()) return kScriptNotApplicableError;
  Ref<Facade::IAnimationFacade> facade = AnimationFacade();
  auto errors = UtilsBoss::QueryUtils<IScriptErrorUtils>();

  if (method == "savc"_id) {
    ScriptData value;
    // The file is required. Its absence is reported through the error utilities if they are
    // available, and as a plain error code if not.
    if (request->ExtractRequestData("kfil"_id, value) != kSuccess)
      return errors ? errors->SetMissingParameterError(request, method) : kScriptMissingError;
    TsFile file;
    if (ErrorCode error = value.GetFile(file, &context)) return ReportScriptError(request, method, error);
    return facade->SavePresetFile(item, file);
  }
  KXString name;
  // The name is checked before the facade is called, so a refused name creates no preset.
  if (ErrorCode error = ValidateCustomPresetName(request, name, true)) return error;
  UIDRef preset;
  if (ErrorCode error = facade->SaveAsPreset(item, name, preset, true)) return error;
  Ref<IScript> object = Query<IScript>(preset);
  // The script gets the new preset's object as the method's result.
  return request->AppendReturnData(target, request->GetResultID(), ScriptData(object.get()));
}

}  // namespace

LUMAPAGE_IMPLEMENTATION(AnimationSettingsScriptProvider, kAnimationSettingsScriptProviderImpl)

}  // namespace lumapage
