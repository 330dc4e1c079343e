// The shared steps of the timing script providers: whose timing an object belongs to, which event
// and group it stands for, the objects themselves and the timing commands they run.

#include "lumapage/facades/timing_script_helpers.h"

#include <algorithm>
#include <functional>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/i_dynamic_target_script_data.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/interactive.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Timing script objects form a chain of target item, group and list, and this code climbs it to
// find the manager, event and group. A proxy made here carries its owner in ITimingOwnerRef, which
// GetTimingMgrForScriptObject reads before it tries the parents. The event kind is not stored on a
// proxy but read from the manager through the list's index. Changes run as commands that name
// owner, event kind, group and index, while a delay or move on an animated item's own self timing
// branches off first. Failures come back as null, gNull, 0, -1, false or an error code.
constexpr ImplementationID kTimingListScriptImpl{0x2057F};
constexpr ImplementationID kTimingGroupScriptImpl{0x20580};
constexpr ImplementationID kTimingTargetItemScriptImpl{0x20581};
constexpr InterfaceID kEmptyTargetFlagIID{0x2053A};

// Keeps the owner's UIDRef instead of a pointer to the manager, so the manager is queried afresh
// through ManagerOf when it is needed.
class TimingOwnerRef : public CKXUnknown<ITimingOwnerRef> {
 public:
  using CKXUnknown::CKXUnknown;
  // A null manager stores gNull, and ManagerOf later turns that into a null manager.
  void SetManager(const IDynamicEventTimingMgr* manager) override { owner_ = OwnerOfManager(manager); }
  UIDRef GetOwner() const override { return owner_; }

 private:
  UIDRef owner_ = UIDRef::gNull;
};

// The three proxies answer their own class, whatever they were made with.
template <const ScriptID& kClass>
class TimingScriptObject : public CProxyScript {
 public:
  using CProxyScript::CProxyScript;
  ScriptID GetScriptClass(const ScriptInfo::RequestContext&) const override { return kClass; }
};
using TimingListScript = TimingScriptObject<kTimingListScriptClass>;
using TimingGroupScript = TimingScriptObject<kTimingGroupScriptClass>;

// A target item names itself by the UID of its page item.
class TimingTargetItemScript : public TimingScriptObject<kTimingTargetScriptClass> {
 public:
  using TimingScriptObject::TimingScriptObject;
  ScriptObjectInfo GetObjectInfo(const ScriptInfo::RequestContext& context) const override {
    ScriptObjectInfo info = CProxyScript::GetObjectInfo(context);
    info.scriptClass = kTimingTargetScriptClass;
    // Without the data record, form and id stay as the base class filled them.
    if (Ref<IDynamicTargetScriptData> record = Query<IDynamicTargetScriptData>(this)) {
      info.form = ScriptObjectInfo::Form::kByID;
      info.id = record->GetTargetRef().uid;
    }
    return info;
  }
};

// An owner without a database or a valid UID gives null before anything is queried on it.
Ref<IDynamicEventTimingMgr> ManagerOf(const UIDRef& owner) {
  return owner.database && owner.uid.IsValid() ? Query<IDynamicEventTimingMgr>(owner) : nullptr;
}

// Carries the address shared by the timing commands; fill adds what a single command needs, after
// the address is set and before the command runs. A command without the data interface ends in
// kFailure and is not processed.
ErrorCode RunTimingCommand(ClassID cls, const UIDRef& owner, std::int32_t kind, std::int32_t group,
                           std::int32_t index,
                           const std::function<void(IDynamicEventAndTimingCmdData&)>& fill) {
  Ref<ICommand> command = CmdUtils::CreateCommand(cls);
  Ref<IDynamicEventAndTimingCmdData> data = Query<IDynamicEventAndTimingCmdData>(command);
  if (!data) return kFailure;
  data->SetOwner(owner);
  data->SetEventKind(kind);
  data->SetGroupIndex(group);
  data->SetIndexInGroup(index);
  if (fill) fill(*data);
  return CmdUtils::ProcessCommand(command);
}

bool IsInterchangeRequest(const IScriptRequestData* request) {
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  return utils && request && utils->IsInterchange(request->GetRequestContext());
}

// An animated item keeps its self events in a list of its own.
bool IsOwnSelfTiming(const UIDRef& owner, std::int32_t kind) {
  // An animated item outside a multi-state object's state counts whatever the event kind; inside a
  // state, only a self event kind does. The delay and move functions below test this before they
  // build a command.
  return GetDynamicItemKind(owner) == DynamicItemKind::kAnimated &&
         (!IsItemInMSOState(owner) || IsSelfEventCode(kind));
}

}  // namespace

// Returns what SetError answers, or the plain code when the error utilities are not available, so
// callers can return the result directly.
ErrorCode ReportScriptError(IScriptRequestData* request, ScriptID id, ErrorCode code) {
  auto errors = UtilsBoss::QueryUtils<IScriptErrorUtils>();
  return errors ? errors->SetError(request, id, code) : code;
}

// A pending global error wins even when done is true. With none pending, done decides between
// kSuccess and kFailure, so FacadeCallResult(false) is the usual way to turn a refused call into
// an error code.
ErrorCode FacadeCallResult(bool done) {
  const ErrorCode error = ErrorUtils::KXGetGlobalErrorCode();
  return error != kSuccess ? error : done ? kSuccess : kFailure;
}

Ref<Facade::IDynamicEventTimingFacade> TimingFacade() {
  return UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
}

// Gives gNull for a null manager and for one whose boss cannot be queried, so the result can be
// compared with another owner without a test first.
UIDRef OwnerOfManager(const IDynamicEventTimingMgr* manager) {
  Ref<IBoss> boss = manager ? Query<IBoss>(manager) : nullptr;
  return boss ? boss->GetUIDRef() : UIDRef::gNull;
}

Ref<IDynamicEventTimingMgr> GetTimingMgrForScriptObject(IScript* object,
                                                        const ScriptInfo::RequestContext& context) {
  if (!object) return nullptr;
  // A stored owner is final: if it no longer leads to a manager, the answer is null and the
  // parents are not tried.
  if (Ref<ITimingOwnerRef> owner = Query<ITimingOwnerRef>(object)) return ManagerOf(owner->GetOwner());
  Ref<IScript> parent = QueryScriptParent(object, context);
  // A list is one level further from the item with the manager than other objects without a stored
  // owner, so its search starts from the grandparent.
  if (parent && object->GetScriptClass(context) == kTimingListScriptClass)
    parent = QueryScriptParent(parent.get(), context);
  return parent ? Query<IDynamicEventTimingMgr>(parent) : nullptr;
}

// Reads the index that CreateTimingScriptObject stored; -1 means the object carries none.
std::int32_t TimingScriptObjectIndex(IScript* object) {
  Ref<IIntData> index = Query<IIntData>(object);
  return index ? index->Get() : -1;
}

Ref<IScript> CreateTimingScriptObject(const ScriptInfo::RequestContext& context, ScriptID scriptClass,
                                      IScript* parent, std::int32_t index) {
  // A class other than group or list maps to the invalid boss, so no proxy is made and the result
  // is null.
  const ClassID boss = scriptClass == kTimingGroupScriptClass  ? kTimingGroupScriptBoss
                       : scriptClass == kTimingListScriptClass ? kTimingListScriptBoss
                                                               : kInvalidClass;
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  Ref<IScript> object =
      utils && boss.IsValid() ? utils->CreateProxy(context, boss, scriptClass, parent, index) : nullptr;
  if (Ref<ITimingOwnerRef> owner = Query<ITimingOwnerRef>(object)) {
    // The owner is taken over from the parent, so later lookups on the new object need not climb.
    // The index is stored only on objects that carry an owner.
    owner->SetManager(GetTimingMgrForScriptObject(parent, context).get());
    if (Ref<IIntData> data = Query<IIntData>(object)) data->Set(index);
  }
  return object;
}

// Works from any level: a list is used as it is, a group goes up one level and a target item two.
// 0 stands for no event and is the answer whenever a level, the manager or a usable index is
// missing.
std::int32_t GetTimingScriptObjectEventKind(const ScriptInfo::RequestContext& context, IScript* object) {
  if (!object) return 0;
  Ref<IScript> list(object);
  if (object->GetScriptClass(context) != kTimingListScriptClass) {
    list = QueryScriptParent(object, context);
    if (list && list->GetScriptClass(context) == kTimingGroupScriptClass)
      list = QueryScriptParent(list.get(), context);
  }
  if (!list || list->GetScriptClass(context) != kTimingListScriptClass) return 0;
  Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(list.get(), context);
  const std::int32_t index = TimingScriptObjectIndex(list.get());
  // The sign is tested before the cast, which would turn -1 into 4294967295. With three events,
  // index 2 is the last accepted one and index 3 gives 0.
  if (!manager || index < 0 || std::uint32_t(index) >= manager->CountEvents()) return 0;
  return manager->GetNthEventKind(std::uint32_t(index));
}

// Makes the proxy and fills its record from the target, so that the target can be rebuilt from the
// record later. A null delay is stored as 0, and a negative index asks for the position to be
// looked up.
Ref<IScript> CreateTimingTargetScriptObject(const ScriptInfo::RequestContext& context, IScript* group,
                                            const DynamicTarget& target, const double* delay,
                                            std::int32_t index) {
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(group, context);
  if (!utils) return nullptr;
  // Where the target stands in its group; the host names the object by it.
  std::int32_t position = -1;
  if (manager) {
    TargetList targets;
    manager->GetGroupTargets(GetTimingScriptObjectEventKind(context, group), TimingScriptObjectIndex(group),
                             targets);
    // The search runs on a clone of the target; if no clone can be made, the position stays -1.
    TargetRef probe = manager->CloneTarget(target);
    position = probe ? manager->FindTarget(targets, *probe) : -1;
  }
  Ref<IScript> object = utils->CreateProxy(context, kTimingTargetScriptBoss, kTimingTargetScriptClass, group,
                                           index >= 0 ? index : position);
  if (!object) return nullptr;
  if (Ref<ITimingOwnerRef> owner = Query<ITimingOwnerRef>(object)) owner->SetManager(manager.get());
  // In an interchange the found position also goes into the record, which Commit later uses as the
  // index to address. An ordinary request leaves -1 there, although the proxy was created with the
  // position.
  if (index < 0 && utils->IsInterchange(context)) index = position;
  Ref<IDynamicTargetScriptData> record = Query<IDynamicTargetScriptData>(object);
  if (!record) return object;
  // The target supplies only a UID, so the database comes from the script object itself.
  record->Set(UIDRef{object->GetDataBase(context), target.GetUID()}, std::int32_t(target.GetKind()),
              target.GetAction());
  record->SetDelay(delay ? *delay : 0.0);
  record->SetIndexInGroup(index >= 0 ? index : -1);
  std::vector<std::int32_t> keys;
  // Settings are copied key by key, and a key whose value cannot be read is left out of the
  // record.
  if (target.GetSettingKeys(&keys))
    for (std::int32_t key : keys)
      if (ScriptData value; target.GetSetting(key, value)) record->SetSetting(key, value);
  return object;
}

// Runs only for an interchange request. The command gets the flag and group index -1 but no item
// list, unlike the single target function below.
bool ScriptAddTargetsToDynamicEvent(const UIDRef& owner, const IScriptRequestData* request,
                                    std::int32_t kind) {
  if (!IsInterchangeRequest(request)) return false;
  Ref<ICommand> command = CmdUtils::CreateCommand(kPrivateAddItemsToDynamicEventTVXCmdBoss);
  Ref<IDynamicEventAndTimingCmdData> data = Query<IDynamicEventAndTimingCmdData>(command);
  if (!data) return false;
  // The flag is an IIntData under an interface ID of its own, so it is asked for by that ID. Adopt
  // takes over the reference that QueryInterface returned.
  if (Ref<IIntData> flag =
          Ref<IIntData>::Adopt(static_cast<IIntData*>(command->QueryInterface(kEmptyTargetFlagIID))))
    flag->Set(1);
  data->SetOwner(owner);
  data->SetEventKind(kind);
  data->SetGroupIndex(-1);
  return CmdUtils::ProcessCommand(command) == kSuccess;
}

// Returns 0 outside an interchange, -1 when the command cannot be built or fails, and otherwise
// the index of the group's last target: with three targets afterwards, 2.
std::int32_t ScriptAddTargetToDynamicEvent(const UIDRef& owner, const IScriptRequestData* request,
                                           std::int32_t kind, std::int32_t group) {
  if (!IsInterchangeRequest(request)) return 0;
  Ref<ICommand> command = CmdUtils::CreateCommand(kPrivateAddItemsToDynamicEventTVXCmdBoss);
  Ref<IDynamicEventAndTimingCmdData> data = Query<IDynamicEventAndTimingCmdData>(command);
  if (!data) return -1;
  if (Ref<IIntData> flag =
          Ref<IIntData>::Adopt(static_cast<IIntData*>(command->QueryInterface(kEmptyTargetFlagIID))))
    flag->Set(1);
  data->SetOwner(owner);
  data->SetEventKind(kind);
  data->SetGroupIndex(group);
  // One invalid UID stands in the list as a target whose item is not known.
  command->SetItemList(UIDList(owner.database, {kInvalidUID}));
  if (CmdUtils::ProcessCommand(command) != kSuccess) return -1;
  Ref<IDynamicEventTimingMgr> manager = ManagerOf(owner);
  TargetList targets;
  if (manager) manager->GetGroupTargets(kind, group, targets);
  return std::int32_t(targets.size()) - 1;
}

// Read target only after kSuccess: it is cleared at the start, but a later refusal leaves the
// rejected item in it. An interchange may omit the argument and then gets kSuccess with gNull, so
// callers must test for that.
ErrorCode ResolveTimingTargetArg(const UIDRef& owner, IScriptRequestData* request, UIDRef& target) {
  target = UIDRef::gNull;
  const bool interchange = IsInterchangeRequest(request);
  ScriptData value;
  if (request->ExtractRequestData(kTimingTargetParameter, value) != kSuccess)
    return interchange ? kSuccess : kScriptMissingError;
  Ref<IScript> object = value.IsObject() ? value.QueryObject() : nullptr;
  Ref<IBoss> boss = object ? Query<IBoss>(object) : nullptr;
  if (!boss) return kScriptBadValueError;
  target = boss->GetUIDRef();
  // An interchange accepts whatever object was given; the checks below apply to ordinary requests.
  if (interchange) return kSuccess;
  UIDRef classified = target;
  // For an owner with a behaviour list, the kind test looks at the item a behaviour plays, while
  // the search in the allowed list still uses the UID that was passed in.
  if (Query<IBehaviorList>(owner))
    if (const UID behaviorTarget = GetBehaviorTargetUID(target); behaviorTarget.IsValid())
      classified = UIDRef{target.database, behaviorTarget};
  if (GetDynamicItemKind(classified) == DynamicItemKind::kNone) return kScriptBadValueError;
  auto targets = UtilsBoss::QueryUtils<Facade::IDynamicTargetsFacade>();
  std::vector<UID> allowed;
  if (!targets || !targets->CollectDynamicTargets(UIDRef{owner.database, GetDynamicEventOwnerUID(owner)}, 0,
                                                  allowed, true))
    return kScriptBadValueError;
  return std::ranges::find(allowed, target.uid) != allowed.end() ? kSuccess : kScriptBadValueError;
}

// Replaces the target at one index of one group; an owner without a manager is refused before a
// command is made.
bool ProcessUpdateTimingTargetCmd(const UIDRef& owner, std::int32_t kind, std::int32_t group,
                                  std::int32_t index, const TargetRef& target) {
  if (!ManagerOf(owner)) return false;
  return RunTimingCommand(kReplaceItemInDynamicEventCmdBoss, owner, kind, group, index,
                          [&](IDynamicEventAndTimingCmdData& data) { data.SetReplacementTarget(target); }) ==
         kSuccess;
}

bool ProcessSetTargetDelayCmd(const UIDRef& owner, std::int32_t kind, std::int32_t group, std::int32_t index,
                              double delay) {
  // Group and index play no part here, because the facade addresses the self event by its owner
  // alone.
  if (IsOwnSelfTiming(owner, kind)) {
    return TimingFacade() && TimingFacade()->SetSelfEventDelay(owner, delay);
  }
  return RunTimingCommand(kSetItemDelayForDynamicEventCmdBoss, owner, kind, group, index,
                          [&](IDynamicEventAndTimingCmdData& data) { data.SetDelay(delay); }) == kSuccess;
}

bool ProcessMoveTimingTargetCmd(const UIDRef& owner, std::int32_t kind, std::int32_t group,
                                std::int32_t index, std::int32_t toGroup, std::int32_t toIndex) {
  if (IsOwnSelfTiming(owner, kind)) {
    // The global error is set because false alone carries no reason; a caller's
    // FacadeCallResult(false) then returns this code.
    ErrorUtils::KXSetGlobalErrorCode(kMoveOnSelfTiming);
    return false;
  }
  return RunTimingCommand(kMoveItemForDynamicEventCmdBoss, owner, kind, group, index,
                          [&](IDynamicEventAndTimingCmdData& data) {
                            data.SetMove(TimingMoveMode::kIntoGroup, toGroup, toIndex);
                          }) == kSuccess;
}

LUMAPAGE_IMPLEMENTATION(TimingOwnerRef, kTimingOwnerRefImpl)
LUMAPAGE_IMPLEMENTATION(TimingListScript, kTimingListScriptImpl)
LUMAPAGE_IMPLEMENTATION(TimingGroupScript, kTimingGroupScriptImpl)
LUMAPAGE_IMPLEMENTATION(TimingTargetItemScript, kTimingTargetItemScriptImpl)

}  // namespace lumapage
