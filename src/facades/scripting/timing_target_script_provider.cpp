// The targets of a timing group as script objects. An ordinary request changes the timing at once;
// an interchange import collects the changes of one access on a scratch record and commits them
// when the access closes.

#include <algorithm>
#include <cmath>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/i_dynamic_target_script_data.h"
#include "lumapage/facades/timing_script_helpers.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/command.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using namespace id_literals;

// Script access runs in two modes. For an ordinary request, Open only notes the owner, and the
// setters call the facade and then bring the object's record into line. For an interchange, Open
// copies the record to a scratch object, AccessProperty writes there, and the last Close lets
// Commit compare scratch with record and run the commands needed. The setters read owner_, so Open
// must come before them; HandleMethod sets it itself for Create. Create and Move finish by
// building fresh script objects, because a change can shift groups and positions.
constexpr ImplementationID kTimingTargetScriptProviderImpl{0x20585};
// Returned when a nested access does not fit the open one, or when an interchange access is closed
// more often than it was opened.
constexpr ErrorCode kAccessMismatch = 1;
// Returned where a target object could not be built or cloned, before any command or facade change
// is tried with it.
constexpr ErrorCode kNoTargetMadeError = 0x20530;

// Without the script utilities the answer is false, so the request is handled as an ordinary one.
bool IsInterchange(const ScriptInfo::RequestContext& context) {
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  return utils && utils->IsInterchange(context);
}

// Where a target item object stands: its owner, event and group.
struct Place {
  UIDRef owner = UIDRef::gNull;
  std::int32_t kind = 0;
  // -1 means the object has no parent to read a group index from.
  std::int32_t group = -1;
};
// Expects a target item object: its parent is taken as the group, and the event kind is found by
// climbing on from the object.
Place PlaceOf(const ScriptInfo::RequestContext& context, IScript* object, const UIDRef& owner) {
  Ref<IScript> group = QueryScriptParent(object, context);
  return {owner, GetTimingScriptObjectEventKind(context, object),
          group ? TimingScriptObjectIndex(group.get()) : -1};
}

// Rebuilds a target from item, kind and action. The record's delay and settings are not handed
// over, and callers test the result for null.
TargetRef TargetOf(const UIDRef& owner, const IDynamicTargetScriptData& record) {
  return TimingFacade()->CreateTargetForOwner(owner, record.GetTargetRef(),
                                              TimingTargetKind(record.GetTargetKind()), record.GetAction());
}

class TimingTargetScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  // Single and plural access share Open and Close, so one nested in the other raises a counter and
  // does not start a second scratch record.
  ErrorCode PreAccessProperty(ScriptID, IScriptRequestData* request, IScript* target) override {
    return Open(request, target);
  }
  ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) override {
    return Open(request, target);
  }
  ErrorCode PostAccessProperty(ScriptID, IScriptRequestData*, IScript*) override { return Close(); }
  ErrorCode PostAccessProperties(IScriptRequestData*, IScript*) override { return Close(); }

  // 0 covers both an empty group and an object without a timing manager.
  std::int32_t GetNumObjects(const IScriptRequestData* request, IScript* group) override {
    TargetList targets;
    return GroupTargets(request->GetRequestContext(), group, targets) ? std::int32_t(targets.size()) : 0;
  }
  ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* group, std::int32_t n,
                            ScriptList& out) override {
    // Asks for the half-open range that holds n alone.
    return Append(request, group, n, n + 1, out);
  }
  ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* group, ScriptList& out) override {
    TargetList targets;
    if (!GroupTargets(request->GetRequestContext(), group, targets)) return kScriptNotApplicableError;
    // An empty group succeeds here because Append would refuse it: with no targets, the start
    // index 0 is already out of range.
    return targets.empty() ? kSuccess : Append(request, group, 0, std::int32_t(targets.size()), out);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override;
  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override;

 private:
  // False means there is no manager; an empty group still gives true with an empty list.
  static bool GroupTargets(const ScriptInfo::RequestContext& context, IScript* group, TargetList& out) {
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(group, context);
    if (!manager) return false;
    manager->GetGroupTargets(GetTimingScriptObjectEventKind(context, group), TimingScriptObjectIndex(group),
                             out);
    return true;
  }
  // Adds the targets from up to but not including to. Only from is checked against the group, so
  // callers must keep to within its size, as both do.
  ErrorCode Append(const IScriptRequestData* request, IScript* group, std::int32_t from, std::int32_t to,
                   ScriptList& out) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    TargetList targets;
    if (!GroupTargets(context, group, targets)) return kScriptNotApplicableError;
    // A negative n is no index either.
    if (from < 0 || from >= std::int32_t(targets.size())) return kScriptNoSuchObjectError;
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(group, context);
    const std::int32_t kind = GetTimingScriptObjectEventKind(context, group);
    const std::size_t before = out.size();
    for (std::int32_t n = from; n < to; ++n) {
      // Starts at 0 for each target, so no delay is carried over from the one before.
      double delay = 0;
      manager->GetTargetDelay(kind, *targets[std::size_t(n)], TimingScriptObjectIndex(group), delay);
      if (Ref<IScript> object =
              CreateTimingTargetScriptObject(context, group, *targets[std::size_t(n)], &delay, -1))
        out.push_back(object);
    }
    // Succeeds only when an object was made for the whole range. With a range of three and two
    // objects made, the result is an error, and the two stay in out.
    return out.size() - before == std::size_t(to - from) ? kSuccess : kScriptNoSuchObjectError;
  }

  ErrorCode Open(IScriptRequestData* request, IScript* script);
  ErrorCode Close();
  ErrorCode Commit();
  // Leaves nesting_ and mayWrite_ alone, since Open sets both for a new access. Close drops
  // scratchObject_ itself.
  void Release() {
    owner_ = UIDRef::gNull;
    record_ = nullptr;
    scratch_ = nullptr;
    itemScript_ = nullptr;
    request_ = nullptr;
    script_ = parentScript_ = nullptr;
    interchange_ = false;
  }

  ErrorCode SetTarget(IScriptRequestData* request, IScript* object, IDynamicTargetScriptData& record);
  ErrorCode SetDelay(IScriptRequestData* request, IScript* object, IDynamicTargetScriptData& record);
  ErrorCode SetRolloverOption(IScriptRequestData* request, IDynamicTargetScriptData& record);
  ErrorCode Create(IScriptRequestData* request, IScript* group);
  ErrorCode Move(IScriptRequestData* request, IScript* object, const UIDRef& owner);

  // Keeps the opened object referenced while script_ points at it, and receives the scratch data
  // after a successful replacement.
  Ref<IScript> itemScript_;
  // The opened object's own record: the state before the change, against which Commit compares.
  Ref<IDynamicTargetScriptData> record_;
  // Takes the values written during an interchange. It stays null for a read access, and Close
  // then commits nothing.
  Ref<IDynamicTargetScriptData> scratch_;
  // The script object that scratch_ was obtained from, held until the outermost Close.
  Ref<IScript> scratchObject_;
  IScript* script_ = nullptr;
  // Used only to compare addresses with the script of a nested access; it is not dereferenced.
  IScript* parentScript_ = nullptr;
  UIDRef owner_ = UIDRef::gNull;
  // Whether the outermost access was a put. A nested put inside a read is refused, because no
  // scratch record was prepared for it.
  bool mayWrite_ = false;
  // Counts open interchange accesses; ordinary requests leave it at 0.
  std::int32_t nesting_ = 0;
  bool interchange_ = false;
  IScriptRequestData* request_ = nullptr;
};

// Starts or joins an access. An object without a timing manager is refused before any state
// changes.
ErrorCode TimingTargetScriptProvider::Open(IScriptRequestData* request, IScript* script) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(script, context);
  if (!manager) return kScriptNotApplicableError;
  if (nesting_ < 1) owner_ = OwnerOfManager(manager.get());
  const bool interchange = IsInterchange(context);
  // An ordinary request stops here: its setters need owner_ but no scratch record, and the
  // matching Close has nothing to do.
  if (!interchange && nesting_ < 1) return kSuccess;
  const bool mayWrite = request->IsPropertyPut();
  if (nesting_ >= 1) {
    // A nested access must come from the same request and concern the opened object or its parent,
    // otherwise its writes would land on another target's scratch record.
    const bool same = request == request_ && (script == script_ || script == parentScript_);
    if (!same || (mayWrite && !mayWrite_)) return kAccessMismatch;
    ++nesting_;
    return kSuccess;
  }
  Release();
  // Set again because Release has just cleared it.
  owner_ = OwnerOfManager(manager.get());
  interchange_ = true;
  request_ = request;
  script_ = script;
  Ref<IScript> parent = QueryScriptParent(script, context);
  parentScript_ = parent.get();
  mayWrite_ = mayWrite;
  itemScript_ = Ref<IScript>(script);
  record_ = Query<IDynamicTargetScriptData>(script);
  if (!record_) {
    // Clears interchange_ as well, so a Close that follows this failure returns at once.
    Release();
    return kScriptNotApplicableError;
  }
  if (mayWrite_) {
    // The scratch object is made under the same parent from the record's target, delay and index,
    // then filled from the record, so an access that changes nothing leaves nothing for Commit to
    // find.
    TargetRef target = manager->CreateTarget(
        record_->GetTargetRef().uid, TimingTargetKind(record_->GetTargetKind()), record_->GetAction());
    double delay = 0;
    record_->GetDelay(delay);
    if (target)
      scratchObject_ =
          CreateTimingTargetScriptObject(context, parent.get(), *target, &delay, record_->GetIndexInGroup());
    if (scratchObject_) scratch_ = CopyTargetScriptData(*record_, scratchObject_.get());
  }
  // Set last, so that the failure above leaves the count at 0.
  nesting_ = 1;
  return kSuccess;
}

// Only the outermost Close commits. After two calls of Open the count is 2; the first Close lowers
// it to 1 and returns, the second reaches 0 and commits.
ErrorCode TimingTargetScriptProvider::Close() {
  if (!interchange_) return kSuccess;
  if (nesting_ < 1) return kAccessMismatch;
  if (--nesting_ > 0) return kSuccess;
  // Commit reads request_, script_ and the records, so it must run before Release.
  const ErrorCode result = mayWrite_ && record_ && scratch_ ? Commit() : kSuccess;
  Release();
  scratchObject_ = nullptr;
  return result;
}

// One replacement when the target or its settings changed, else one delay change, then the move.
ErrorCode TimingTargetScriptProvider::Commit() {
  const Place place = PlaceOf(request_->GetRequestContext(), script_, owner_);
  // The index before the change. The commands below address the target by it, since the target
  // stays there until the move.
  const std::int32_t index = record_->GetIndexInGroup();
  // Built before anything is compared, so even a change of delay or position alone fails if the
  // scratch data give no target.
  TargetRef built = BuildTargetFromScriptData(owner_, *scratch_);
  if (!built) return kNoTargetMadeError;
  ErrorCode result = kSuccess;
  const bool sameTarget = scratch_->GetTargetRef() == record_->GetTargetRef() &&
                          scratch_->GetTargetKind() == record_->GetTargetKind() &&
                          scratch_->GetAction() == record_->GetAction();
  if (!sameTarget || !TargetScriptDataEquals(*scratch_, *record_)) {
    // A refusal becomes the pending global error, or kFailure if there is none, and the later
    // steps are then skipped.
    result = ProcessUpdateTimingTargetCmd(owner_, place.kind, place.group, index, built)
                 ? kSuccess
                 : FacadeCallResult(false);
    if (result == kSuccess) {
      CopyTargetScriptData(*scratch_, itemScript_.get());
      // The target has not moved yet, so the record gets its old index back after the copy.
      record_->SetIndexInGroup(index);
    }
  }
  double wanted = 0;
  double had = 0;
  scratch_->GetDelay(wanted);
  record_->GetDelay(had);
  // Differences under 1e-8 count as no change: 0.5 against 0.500000001 sends no command, 0.5
  // against 0.6 does.
  if (result == kSuccess && std::fabs(wanted - had) >= 1e-8) {
    // A refused delay is reported, not passed over.
    if (!ProcessSetTargetDelayCmd(owner_, place.kind, place.group, index, wanted))
      return FacadeCallResult(false);
    record_->SetDelay(wanted);
  }
  const std::int32_t position = scratch_->GetIndexInGroup();
  TargetList targets;
  // Read after the replacement, so the size used for the move is the current one.
  TimingFacade()->GetGroupTargets(owner_, place.kind, place.group, targets);
  if (result == kSuccess && position >= 0 && targets.size() > 1) {
    // A position beyond the group's size becomes -1: in a group of three, 5 turns into -1 while 1
    // stays 1. A negative position or a group with one target needs no move.
    const std::int32_t to = position > std::int32_t(targets.size()) ? -1 : position;
    if (to != index && !ProcessMoveTimingTargetCmd(owner_, place.kind, place.group, index, place.group, to))
      result = FacadeCallResult(false);
  }
  return result;
}

namespace {

// A button's timing holds its behaviours: each stands for the item it plays.
UIDRef PlayedItem(const UIDRef& target) {
  // A target that is no behaviour with a valid played item is returned unchanged.
  const UID played = GetBehaviorTargetUID(target);
  return played != kInvalidUID ? UIDRef{target.database, played} : target;
}

}  // namespace

ErrorCode TimingTargetScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* request,
                                                     IScript* target) {
  static constexpr ScriptID kProperties[] = {"TgTg"_id, "TgTr"_id, "TgTa"_id,
                                             "TgPn"_id, "TmDl"_id, "TgRA"_id};
  // Properties outside this list go to the base class, so the default cases below can only mean
  // TgRA.
  if (std::ranges::find(kProperties, property) == std::end(kProperties))
    return RepresentScriptProvider::AccessProperty(property, request, target);
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  Ref<IDynamicTargetScriptData> record = Query<IDynamicTargetScriptData>(target);
  if (!record) return kScriptNotApplicableError;
  const bool interchange = IsInterchange(context);
  const bool codes = property == "TgTr"_id || property == "TgTa"_id || property == "TgPn"_id;
  // Tested before get and put are told apart, so these three properties are refused both ways
  // outside an interchange.
  if (codes && !interchange) return kScriptNotApplicableNowError;
  if (request->IsPropertyGet()) {
    ScriptData value;
    switch (property.Get()) {
      case "TgTg"_id.Get():
        // The script sees the played item, while the record goes on holding the behaviour.
        value = ScriptData(Query<IScript>(PlayedItem(record->GetTargetRef())).get());
        break;
      case "TgTr"_id.Get(): value = ScriptData(record->GetTargetKind()); break;
      case "TgTa"_id.Get(): value = ScriptData(record->GetAction()); break;
      case "TgPn"_id.Get(): value = ScriptData(record->GetIndexInGroup()); break;
      case "TmDl"_id.Get(): {
        double delay = 0;
        value = ScriptData(record->GetDelay(delay));
        break;
      }
      default: {
        // A missing setting reads as false, which matches the setters: they remove the setting
        // when it is switched off.
        bool on = false;
        ScriptData setting;
        if (record->GetSetting(kReverseOnRolloffSetting, setting)) setting.GetBoolean(on);
        value = ScriptData(on);
      }
    }
    return request->AppendReturnData(target, property, value);
  }
  if (!request->IsPropertyPut()) return kSuccess;
  ScriptData value;
  if (request->ExtractRequestData(property, value) != kSuccess)
    return ReportScriptError(request, property, kScriptBadValueError);
  // Values only go into the scratch record here; the timing itself stays untouched until Commit.
  if (interchange && scratch_) {
    std::int32_t number = 0;
    double delay = 0;
    bool on = false;
    switch (property.Get()) {
      case "TgTg"_id.Get(): {
        Ref<IScript> object = value.QueryObject();
        Ref<IBoss> boss = object ? Query<IBoss>(object) : nullptr;
        // A value without an object clears the target to gNull but keeps kind and action.
        scratch_->Set(boss ? boss->GetUIDRef() : UIDRef::gNull, scratch_->GetTargetKind(),
                      scratch_->GetAction());
        return kSuccess;
      }
      case "TgTr"_id.Get():
      case "TgTa"_id.Get():
      case "TgPn"_id.Get():
        if (value.GetInt32(number) != kSuccess)
          return ReportScriptError(request, property, kScriptBadValueError);
        // Set takes item, kind and action together, so the two that do not change are passed back
        // in.
        if (property == "TgTr"_id) scratch_->Set(scratch_->GetTargetRef(), number, scratch_->GetAction());
        if (property == "TgTa"_id) scratch_->Set(scratch_->GetTargetRef(), scratch_->GetTargetKind(), number);
        if (property == "TgPn"_id) scratch_->SetIndexInGroup(number);
        return kSuccess;
      case "TmDl"_id.Get():
        if (value.GetKXReal(delay) != kSuccess)
          return ReportScriptError(request, property, kScriptBadValueError);
        scratch_->SetDelay(delay);
        return kSuccess;
      default:
        if (value.GetBoolean(on) != kSuccess)
          return ReportScriptError(request, property, kScriptBadValueError);
        if (on)
          scratch_->SetSetting(kReverseOnRolloffSetting, value);
        else
          scratch_->RemoveSetting(kReverseOnRolloffSetting);
        return kSuccess;
    }
  }
  // Reached by an interchange put without a scratch record: these codes are accepted and have no
  // effect.
  if (codes) return kSuccess;
  if (property == "TgTg"_id) return SetTarget(request, target, *record);
  if (property == "TmDl"_id) return SetDelay(request, target, *record);
  return SetRolloverOption(request, *record);
}

// Swaps the target in its group through the facade. The order matters: the old target is rebuilt
// from the record, which may be overwritten only after the replacement succeeded.
ErrorCode TimingTargetScriptProvider::SetTarget(IScriptRequestData* request, IScript* object,
                                                IDynamicTargetScriptData& record) {
  UIDRef item;
  if (ErrorCode error = ResolveTimingTargetArg(owner_, request, item))
    return ReportScriptError(request, "TgTg"_id, error);
  // ResolveTimingTargetArg lets an interchange leave the argument out, but a replacement needs an
  // item.
  if (!item.IsValid()) return ReportScriptError(request, "TgTg"_id, kScriptBadValueError);
  if (item == record.GetTargetRef()) return kSuccess;
  const Place place = PlaceOf(request->GetRequestContext(), object, owner_);
  TargetRef old = TargetOf(owner_, record);
  // The new target starts with the default kind and action; those of the old one are not carried
  // over.
  TargetRef fresh =
      TimingFacade()->CreateTargetForOwner(owner_, item, TimingTargetKind::kOther, kDefaultTargetAction);
  if (!old || !fresh) return kNoTargetMadeError;
  if (!TimingFacade()->ReplaceTarget(owner_, place.kind, old, fresh, place.group))
    return FacadeCallResult(false);
  // Taken from the new target and not from the argument, so TargetOf finds what now stands in the
  // group.
  record.Set(UIDRef{item.database, fresh->GetUID()}, std::int32_t(fresh->GetKind()), fresh->GetAction());
  return kSuccess;
}

ErrorCode TimingTargetScriptProvider::SetDelay(IScriptRequestData* request, IScript* object,
                                               IDynamicTargetScriptData& record) {
  ScriptData value;
  request->ExtractRequestData("TmDl"_id, value);
  double delay = 0;
  // A value that cannot be read as a number counts as 0.
  if (value.GetKXReal(delay) != kSuccess) delay = 0;
  if (!IsValueInRange(delay, 0, kLongestTargetDelay))
    return ReportScriptError(request, "TmDl"_id, kScriptOutOfRangeError);
  const Place place = PlaceOf(request->GetRequestContext(), object, owner_);
  TargetRef target = TargetOf(owner_, record);
  if (!target) return kNoTargetMadeError;
  if (!TimingFacade()->SetTargetDelay(owner_, place.kind, target, place.group, delay))
    return FacadeCallResult(false);
  // Reached only after the facade accepted the delay, so a refused change leaves the record as it
  // was.
  record.SetDelay(delay);
  return kSuccess;
}

ErrorCode TimingTargetScriptProvider::SetRolloverOption(IScriptRequestData* request,
                                                        IDynamicTargetScriptData& record) {
  // The option belongs to the owner's self event, so it applies only when that event is a
  // rollover, whatever group the object stands in.
  if (TimingFacade()->GetSelfEventKind(owner_) != kSelfRollover) return kScriptNotApplicableError;
  ScriptData value;
  request->ExtractRequestData("TgRA"_id, value);
  bool on = false;
  if (value.GetBoolean(on) != kSuccess) return ReportScriptError(request, "TgRA"_id, kScriptBadValueError);
  TargetRef self = TimingFacade()->GetSelfEventTarget(owner_);
  // The change is made on a clone and handed back through UpdateSelfEventTarget, so the target
  // that was read is not altered if the update is refused.
  TargetRef copy = self ? TimingFacade()->CloneTarget(owner_, *self) : nullptr;
  if (!copy) return kNoTargetMadeError;
  if (on)
    copy->SetSetting(kReverseOnRolloffSetting, value);
  else
    copy->RemoveSetting(kReverseOnRolloffSetting);
  if (!TimingFacade()->UpdateSelfEventTarget(owner_, copy)) return FacadeCallResult(false);
  if (on)
    record.SetSetting(kReverseOnRolloffSetting, value);
  else
    record.RemoveSetting(kReverseOnRolloffSetting);
  return kSuccess;
}

// For Create the object passed in is the group; for the other methods handled here it is the
// target item. An object without a manager goes to the base class.
ErrorCode TimingTargetScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* request,
                                                   IScript* target) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(target, context);
  if (!manager) return RepresentScriptProvider::HandleMethod(method, request, target);
  const UIDRef owner = OwnerOfManager(manager.get());
  if (method == script_ids::kCreate) {
    // Create works from owner_ and not from an argument, and a method call does not pass through
    // Open here.
    owner_ = owner;
    return Create(request, target);
  }
  if (method == script_ids::kMove) return Move(request, target, owner);
  if (method != script_ids::kDelete && method != "unlk"_id)
    return RepresentScriptProvider::HandleMethod(method, request, target);
  Ref<IDynamicTargetScriptData> record = Query<IDynamicTargetScriptData>(target);
  TargetRef timingTarget = record ? TargetOf(owner, *record) : nullptr;
  if (!timingTarget) return kNoTargetMadeError;
  const Place place = PlaceOf(context, target, owner);
  return FacadeCallResult(method == script_ids::kDelete
                              ? TimingFacade()->RemoveTarget(owner, place.kind, timingTarget, place.group)
                              : TimingFacade()->UnlinkTarget(owner, place.kind, timingTarget, place.group));
}

// Adds a target to the group and returns its script object. The delay is optional, and in an
// interchange so is the item.
ErrorCode TimingTargetScriptProvider::Create(IScriptRequestData* request, IScript* group) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  const std::int32_t kind = GetTimingScriptObjectEventKind(context, group);
  const std::int32_t groupIndex = TimingScriptObjectIndex(group);
  double delay = 0;
  if (ScriptData value; request->ExtractRequestData(kTimingDelayParameter, value) == kSuccess) {
    if (value.GetKXReal(delay) != kSuccess)
      return ReportScriptError(request, kTimingDelayParameter, kScriptBadValueError);
    // Written as a negated comparison so that NaN is refused too. The limit has a tolerance of
    // 1e-8 and is not applied to an interchange.
    if (!IsInterchange(context) && !(delay <= kLongestTargetDelay + 1e-8))
      return ReportScriptError(request, kTimingDelayParameter, kScriptOutOfRangeError);
  }
  UIDRef item;
  if (ErrorCode error = ResolveTimingTargetArg(owner_, request, item))
    return ReportScriptError(request, kTimingTargetParameter, error);
  std::int32_t index = -1;
  if (item.IsValid()) {
    TargetRef target =
        TimingFacade()->CreateTargetForOwner(owner_, item, TimingTargetKind::kOther, kDefaultTargetAction);
    if (!target || !TimingFacade()->AddTarget(owner_, kind, target, -1)) return kTargetRefused;
    if (!TimingFacade()->HasSelfEvent(owner_)) {
      // The added target is looked for in the last group and moved from there. With four groups
      // and groupIndex 1, it goes from group 3 to group 1.
      const std::int32_t last = std::int32_t(TimingFacade()->CountGroups(owner_, kind)) - 1;
      TimingFacade()->MoveTargetIntoGroup(owner_, kind, target, last, groupIndex, -1);
    }
    // Must follow the move, because the target is addressed by the group it has reached.
    if (delay > 1e-8) TimingFacade()->SetTargetDelay(owner_, kind, target, groupIndex, delay);
  } else {
    // Without an item, an interchange gets a target with an invalid UID, and the index returned
    // tells the new object where it stands. The requested delay is dropped.
    index = ScriptAddTargetToDynamicEvent(owner_, request, kind, groupIndex);
    delay = 0;
  }
  // The results of the move and the delay call are not looked at above; their failure shows only
  // through the global error.
  if (ErrorCode error = ErrorUtils::KXGetGlobalErrorCode()) return error;
  TargetRef made =
      TimingFacade()->CreateTargetForOwner(owner_, item, TimingTargetKind::kOther, kDefaultTargetAction);
  // If no target can be built from the item, the call still succeeds but returns no object.
  if (!made) return kSuccess;
  Ref<IScript> object = CreateTimingTargetScriptObject(context, group, *made, &delay, index);
  return request->AppendReturnData(group, request->GetResultID(), ScriptData(object.get()));
}

// Works in three stages: check the location and reference, work out the destination event and
// group and move there, then build new list, group and target objects for the result.
ErrorCode TimingTargetScriptProvider::Move(IScriptRequestData* request, IScript* object,
                                           const UIDRef& owner) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  Ref<IDynamicTargetScriptData> record = Query<IDynamicTargetScriptData>(object);
  if (!record || !record->GetTargetRef().IsValid()) return kScriptNotApplicableError;
  TargetRef target = TargetOf(owner, *record);
  if (!target) return kNoTargetMadeError;
  const Place here = PlaceOf(context, object, owner);
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  ScriptID location = script_ids::kEnd;
  Ref<IScript> reference;
  if (!utils) return kFailure;
  if (ErrorCode error = utils->ParseMoveLocation(request, location, reference)) return error;
  if (location == script_ids::kUnknown) location = script_ids::kEnd;
  // The reference must belong to the same owner; one without a manager yields gNull and is refused
  // as well.
  if (reference && OwnerOfManager(GetTimingMgrForScriptObject(reference.get(), context).get()) != owner)
    return kScriptBadValueError;
  ScriptID referenceClass = reference ? reference->GetScriptClass(context) : ScriptID{};
  // A reference that is no list, group or target item is replaced by the group of the moved
  // object.
  if (reference && referenceClass != kTimingListScriptClass && referenceClass != kTimingGroupScriptClass &&
      referenceClass != kTimingTargetScriptClass)
    reference = QueryScriptParent(object, context), referenceClass = kTimingGroupScriptClass;
  const bool atEnds = location == script_ids::kBeginning || location == script_ids::kEnd;
  const bool besides = location == script_ids::kBefore || location == script_ids::kAfter;
  // Without a reference or with a list, only beginning and end make sense; a group takes all four
  // locations; a target item takes only before and after.
  const bool allowed = ((!reference || referenceClass == kTimingListScriptClass) && atEnds) ||
                       (referenceClass == kTimingGroupScriptClass && (atEnds || besides)) ||
                       (referenceClass == kTimingTargetScriptClass && besides);
  if (!allowed) return ReportScriptError(request, script_ids::kLocation, kScriptBadValueError);

  // The destination event and group.
  std::int32_t kind = here.kind;
  std::int32_t group = here.group;
  TargetRef referenceTarget;
  if (referenceClass == kTimingListScriptClass) {
    kind = GetTimingScriptObjectEventKind(context, reference.get());
    group = -1;
  } else if (referenceClass == kTimingGroupScriptClass) {
    kind = GetTimingScriptObjectEventKind(context, reference.get());
    group = TimingScriptObjectIndex(reference.get());
  } else if (referenceClass == kTimingTargetScriptClass) {
    const Place there = PlaceOf(context, reference.get(), owner);
    kind = there.kind;
    group = there.group;
    // If the record is missing or gives no target, referenceTarget stays null and the move is
    // refused further down.
    if (Ref<IDynamicTargetScriptData> other = Query<IDynamicTargetScriptData>(reference))
      referenceTarget = TargetOf(owner, *other);
  }
  auto animation = UtilsBoss::QueryUtils<IAnimationUtils>();
  std::vector<std::int32_t> kinds;
  if (animation) animation->GetEventKindsForOwner(owner, kinds);
  // Without the animation utilities the list stays empty and the move is refused. A self event is
  // no destination either.
  if (std::ranges::find(kinds, kind) == kinds.end() || IsSelfEventCode(kind))
    return ReportScriptError(request, script_ids::kLocation, kScriptBadValueError);

  bool done = false;
  if (kind != here.kind) {
    // To another event: taken out and added in one sequence, which a refusal rolls back whole.
    if (referenceClass == kTimingTargetScriptClass)
      return ReportScriptError(request, script_ids::kLocation, kScriptBadValueError);
    SequencePtr sequence;
    done = TimingFacade()->RemoveTarget(owner, here.kind, target, here.group);
    if (done && referenceClass == kTimingListScriptClass && location == script_ids::kBeginning) {
      // The target is added at the front and then given a new group before group 0, so it does not
      // share the former first group.
      done = TimingFacade()->AddTarget(owner, kind, target, 0) &&
             TimingFacade()->MoveTargetToNewGroupBefore(owner, kind, target, 0, 0);
    } else if (done) {
      done = TimingFacade()->AddTarget(owner, kind, target, -1);
      // Counted after the add, because the moves below take the target from the last group. For
      // the end of a list, the add alone is enough.
      const std::int32_t last = std::int32_t(TimingFacade()->CountGroups(owner, kind)) - 1;
      if (done && referenceClass == kTimingGroupScriptClass) {
        if (location == script_ids::kBeginning || location == script_ids::kEnd)
          done = TimingFacade()->MoveTargetIntoGroup(owner, kind, target, last, group,
                                                     location == script_ids::kBeginning ? 0 : -1);
        else if (location == script_ids::kBefore)
          done = TimingFacade()->MoveTargetToNewGroupBefore(owner, kind, target, last, group);
        else
          done = TimingFacade()->MoveTargetToNewGroupAfter(owner, kind, target, last, group);
      }
    }
    // A facade call may answer false without an error; one is set here so that the sequence ends
    // as failed and the removal does not stand.
    if (!done && ErrorUtils::KXGetGlobalErrorCode() == kSuccess) ErrorUtils::KXSetGlobalErrorCode(kFailure);
    const ErrorCode ended = sequence.End();
    if (ended != kSuccess) return ended;
  } else if (referenceClass == kTimingListScriptClass) {
    // Within one event, a list reference means a new group of the target's own, after the last
    // group or before the first.
    const std::int32_t last = std::int32_t(TimingFacade()->CountGroups(owner, kind)) - 1;
    done = location == script_ids::kEnd
               ? TimingFacade()->MoveTargetToNewGroupAfter(owner, kind, target, here.group, last)
               : TimingFacade()->MoveTargetToNewGroupBefore(owner, kind, target, here.group, 0);
  } else if (referenceClass == kTimingTargetScriptClass) {
    TargetList destination;
    std::int32_t at = -1;
    // Fills destination with the reference target's group and at with its position there.
    const std::int32_t to =
        referenceTarget ? TimingFacade()->FindTargetGroup(owner, kind, *referenceTarget, destination, &at)
                        : -1;
    if (to < 0) return ReportScriptError(request, script_ids::kLocation, kScriptBadValueError);
    // Counted in the destination group without the moved target.
    std::int32_t mine = -1;
    if (to == here.group) mine = TimingFacade()->FindTargetInList(owner, destination, *target);
    // In the group A, B, C, D, moving A after C gives at 2 and mine 0, so 2 - 1 + 1 = 2 and the
    // order B, C, A, D. Moving D before B gives 1, because D stands behind B and shifts nothing.
    std::int32_t index = at - (mine >= 0 && mine < at ? 1 : 0) + (location == script_ids::kAfter ? 1 : 0);
    const std::int32_t without = std::int32_t(destination.size()) - (mine >= 0 ? 1 : 0);
    // Moving A after D in that group gives 3, and three targets remain without A, so the place
    // becomes -1, the value also used for the end.
    if (index >= without) index = -1;
    done = TimingFacade()->MoveTargetIntoGroup(owner, kind, target, here.group, to, index);
  } else if (location == script_ids::kBeginning || location == script_ids::kEnd) {
    done = TimingFacade()->MoveTargetIntoGroup(owner, kind, target, here.group, group,
                                               location == script_ids::kBeginning ? 0 : -1);
  } else {
    // Before or after a group means a new group beside it, not a place inside it.
    done = location == script_ids::kBefore
               ? TimingFacade()->MoveTargetToNewGroupBefore(owner, kind, target, here.group, group)
               : TimingFacade()->MoveTargetToNewGroupAfter(owner, kind, target, here.group, group);
  }
  if (!done) return FacadeCallResult(false);
  // The target where it now stands.
  TargetList groupTargets;
  // Looked up again because the move may have added groups and shifted the numbers, so neither
  // here.group nor group can be relied on.
  const std::int32_t now = TimingFacade()->FindTargetGroup(owner, kind, *target, groupTargets, nullptr);
  Ref<IScript> list;
  // Climbs from the target item over its group and list to the list's parent. The new list and
  // group objects are built under it, since the old ones may stand for another event or group.
  Ref<IScript> settings =
      QueryScriptParent(QueryScriptParent(QueryScriptParent(object, context).get(), context).get(), context);
  list = CreateTimingScriptObject(context, kTimingListScriptClass, settings.get(),
                                  TimingFacade()->IndexOfEvent(owner, kind));
  Ref<IScript> groupObject = CreateTimingScriptObject(context, kTimingGroupScriptClass, list.get(), now);
  double delay = TimingFacade()->GetTargetDelay(owner, kind, target, now);
  // Index -1 lets the function find the target's present position itself.
  Ref<IScript> moved = CreateTimingTargetScriptObject(context, groupObject.get(), *target, &delay, -1);
  return request->AppendReturnData(object, request->GetResultID(), ScriptData(moved.get()));
}

}  // namespace

LUMAPAGE_IMPLEMENTATION(TimingTargetScriptProvider, kTimingTargetScriptProviderImpl)

}  // namespace lumapage
