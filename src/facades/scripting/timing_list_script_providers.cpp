// An owner's event timing as script objects: its timing settings, one list object per event and one
// group object per group of an event. Reads go to the owner's timing list; changes go through the
// timing facade.

#include <cmath>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/script_provider_ids.h"
#include "lumapage/facades/timing_script_helpers.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/command.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using namespace id_literals;

// Turns script requests on timing objects into calls on the timing facade, with one command for
// making an event. Most handlers work out the owner, the event kind and the object's index from
// the script object and its context before they act. The collection methods first make sure the
// owner has a timing manager, then count, then have AppendObjects make one script object per
// index. Handlers that change something check their arguments first, and those that create or move
// return a newly made script object for the resulting index.
constexpr ImplementationID kTimingSettingsScriptProviderImpl{0x20582};
constexpr ImplementationID kTimingListScriptProviderImpl{0x20583};
constexpr ImplementationID kTimingGroupScriptProviderImpl{0x20584};
constexpr InterfaceID kSpreadIID{0x502};

constexpr ErrorCode kNoEventError = 0x2051E;
constexpr ErrorCode kEmptyGroupNotMadeError = 0x20522;
constexpr ErrorCode kEventRefusedError = 0x20528;
constexpr ErrorCode kButtonEventKeptError = 0x2052D;
constexpr ErrorCode kGroupOutOfRangeError = 0x20534;
// A second script value for kPageLoad, not an event kind of its own: reads return it when the
// owner passes IsItemInMSOState, and Create turns it back into kPageLoad.
constexpr ScriptID kStateLoad = "tmSL"_id;

// Lifts the play count and delay limits and changes how Create adds a self event. If the utility
// is absent the answer is false, so the limits stay in force.
bool IsInterchange(const IScriptRequestData* request) {
  auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
  return utils && utils->IsInterchange(request->GetRequestContext());
}

// The collection of a provider's objects under one parent, each made by `make` from its index.
template <class Make>
ErrorCode AppendObjects(std::int32_t count, std::int32_t from, std::int32_t to, ScriptList& out,
                        Make&& make) {
  // The range is half open, from `from` up to but not including `to`, and only its start is
  // tested. With 3 objects, asking for index 3 fails here. An empty collection would fail too, so
  // callers that want all objects handle a count of 0 themselves.
  if (from < 0 || from >= count) return kScriptNoSuchObjectError;
  const std::size_t before = out.size();
  for (std::int32_t n = from; n < to; ++n)
    if (Ref<IScript> object = make(n)) out.push_back(object);
  // Objects that could not be made are skipped above, and a shortfall turns the result into an
  // error while those already appended remain.
  return out.size() - before == std::size_t(to - from) ? kSuccess : kScriptNoSuchObjectError;
}

class TimingSettingsScriptProvider : public PrefsScriptProvider {
 public:
  explicit TimingSettingsScriptProvider(IBoss* boss) : PrefsScriptProvider(boss) {
    DefinePreference(kTimingSettingsScriptClass, "pTST"_id, kPreferenceProxyClass);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    if (property != "TgUn"_id) return PrefsScriptProvider::AccessProperty(property, request, target);
    Ref<IScript> owner = QueryScriptParent(target, request->GetRequestContext());
    Ref<IDynamicEventTimingMgr> manager = owner ? Query<IDynamicEventTimingMgr>(owner) : nullptr;
    // QueryInterface hands back a counted reference; Adopt takes it over and releases it once the
    // test is done.
    const bool spread = owner && Ref<IKXUnknown>::Adopt(owner->QueryInterface(kSpreadIID));
    auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
    const bool inProgress = utils && utils->IsInterchangeInProgress();
    // An interchange in progress waives the demand for a spread with a timing manager; the list
    // returned in that case is empty.
    if (!inProgress && (!spread || !manager)) return kScriptNotApplicableError;
    // Comes after the applicability test, so a write to an unsuitable owner reports that instead
    // of read-only.
    if (request->IsPropertyPut()) return kScriptReadOnlyError;
    if (!request->IsPropertyGet()) return kSuccess;
    ScriptData::List items;
    if (!inProgress) {
      const UIDRef ownerRef = OwnerOfManager(manager.get());
      // An owner without a content manager gives an empty list, not an error.
      if (Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(ownerRef)) {
        // The list starts with the owner's database so that GetRef can pair each UID with it.
        UIDList untimed(ownerRef.database);
        content->GetUnassignedItems(untimed);
        // Items without a script object are left out of the answer.
        for (std::size_t i = 0; i < untimed.size(); ++i)
          if (Ref<IScript> item = Query<IScript>(untimed.GetRef(i))) items.emplace_back(item.get());
      }
    }
    return request->AppendReturnData(target, property, ScriptData(std::move(items)));
  }
};

class TimingListScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  // Without a timing list there are no events to count.
  std::int32_t GetNumObjects(const IScriptRequestData* request, IScript* parent) override {
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(parent, request->GetRequestContext());
    return manager ? std::int32_t(manager->CountEvents()) : 0;
  }
  ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* parent, std::int32_t n,
                            ScriptList& out) override {
    return Append(request, parent, n, n + 1, out);
  }
  ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* parent, ScriptList& out) override {
    const std::int32_t count = GetNumObjects(request, parent);
    // A count of 0 has two meanings, no events or no timing manager. ManagerOrError separates
    // them: the first succeeds with nothing appended, the second is an error.
    return count == 0 ? ManagerOrError(request, parent) : Append(request, parent, 0, count, out);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    if (property != "TgEt"_id) return RepresentScriptProvider::AccessProperty(property, request, target);
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    if (request->IsPropertyPut()) {
      auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
      // While an interchange is in progress a write is accepted and ignored, so that reading
      // stored properties back doesn't stop on it. At other times the event is read-only.
      return utils && utils->IsInterchangeInProgress() ? kSuccess : kScriptReadOnlyError;
    }
    if (!request->IsPropertyGet()) return kSuccess;
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(target, context);
    if (!manager) return kScriptNotApplicableError;
    const std::int32_t kind = GetTimingScriptObjectEventKind(context, target);
    // A negative index or a kind of 0 means that the script object stands for no event.
    if (TimingScriptObjectIndex(target) < 0 || kind == 0) return kNoEventError;
    const ScriptID value = kind == kPageLoad && IsItemInMSOState(OwnerOfManager(manager.get()))
                               ? kStateLoad
                               : EventCodeToScriptEnum(kind);
    return request->AppendReturnData(target, property, ScriptData(value));
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override {
    if (method == script_ids::kCreate) return Create(request, target);
    if (method == script_ids::kDelete) return Delete(request, target);
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }

 private:
  static ErrorCode ManagerOrError(const IScriptRequestData* request, IScript* parent) {
    return GetTimingMgrForScriptObject(parent, request->GetRequestContext()) ? kSuccess
                                                                             : kScriptNotApplicableError;
  }
  ErrorCode Append(const IScriptRequestData* request, IScript* parent, std::int32_t from, std::int32_t to,
                   ScriptList& out) {
    // Tested before the range, so a missing timing manager isn't reported as a missing object.
    if (ErrorCode error = ManagerOrError(request, parent)) return error;
    return AppendObjects(GetNumObjects(request, parent), from, to, out, [&](std::int32_t n) {
      return CreateTimingScriptObject(request->GetRequestContext(), kTimingListScriptClass, parent, n);
    });
  }

  ErrorCode Create(IScriptRequestData* request, IScript* parent) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(parent, context);
    if (!manager) return kScriptNotApplicableError;
    ScriptData value;
    if (ErrorCode error = request->ExtractRequestData("TgEt"_id, value)) return error;
    ScriptID event;
    if (value.GetEnumeration(event) != kSuccess)
      return ReportScriptError(request, "TgEt"_id, kScriptBadValueError);
    // Both script values for page load become the same kind, so the rest of the method needs no
    // special case.
    const std::int32_t kind = event == kStateLoad ? kPageLoad : ScriptEnumToEventCode(event);
    const UIDRef owner = OwnerOfManager(manager.get());
    // Refused before anything is changed.
    if (!IsEventKindAllowedForOwner(owner, kind)) return kEventRefusedError;
    ErrorCode result = kSuccess;
    // Three conditions must hold for the facade call: a self event, an animated owner and no
    // interchange. In all other cases the event is made by the command below.
    if (IsSelfEventCode(kind) && GetDynamicItemKind(owner) == DynamicItemKind::kAnimated &&
        !IsInterchange(request)) {
      result = FacadeCallResult(TimingFacade()->SetSelfEvent(owner, kind));
    } else {
      Ref<ICommand> command = CmdUtils::CreateCommand(kCreateDynamicEventCmdBoss);
      Ref<IDynamicEventAndTimingCmdData> data = Query<IDynamicEventAndTimingCmdData>(command);
      if (!data) return kFailure;
      data->SetOwner(owner);
      data->SetEventKind(kind);
      result = CmdUtils::ProcessCommand(command);
    }
    if (result != kSuccess) return result;
    // Neither way of adding returns a position, so the new event's index is looked up by its kind
    // afterwards.
    Ref<IScript> list = CreateTimingScriptObject(context, kTimingListScriptClass, parent,
                                                 TimingFacade()->IndexOfEvent(owner, kind));
    return request->AppendReturnData(parent, request->GetResultID(), ScriptData(list.get()));
  }

  ErrorCode Delete(IScriptRequestData* request, IScript* list) {
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(list, request->GetRequestContext());
    if (!manager) return kScriptNotApplicableError;
    const UIDRef owner = OwnerOfManager(manager.get());
    // Form fields keep their events, whichever event the script object stands for.
    if (GetDynamicItemKind(owner) == DynamicItemKind::kFormField) return kButtonEventKeptError;
    const std::int32_t index = TimingScriptObjectIndex(list);
    // The sign is tested before the cast, since -1 as an unsigned number would be 4294967295. With
    // 2 events, index 1 passes and 2 does not.
    if (index >= 0 && std::uint32_t(index) < manager->CountEvents())
      if (const std::int32_t kind = TimingFacade()->GetNthEventKind(owner, std::uint32_t(index)); kind != 0)
        if (TimingFacade()->RemoveEvent(owner, kind)) return kSuccess;
    // Reached by a bad index, a kind of 0 and a removal that did not succeed, so all three give
    // the same result.
    return FacadeCallResult(false);
  }
};

class TimingGroupScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  std::int32_t GetNumObjects(const IScriptRequestData* request, IScript* list) override {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(list, context);
    // Only the groups of the event that the list stands for are counted; without a timing manager
    // the count is 0.
    return manager ? std::int32_t(manager->CountGroups(GetTimingScriptObjectEventKind(context, list))) : 0;
  }
  ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* list, std::int32_t n,
                            ScriptList& out) override {
    return Append(request, list, n, n + 1, out);
  }
  ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* list, ScriptList& out) override {
    const std::int32_t count = GetNumObjects(request, list);
    // Must come before the count is judged, because GetNumObjects also gives 0 when there is no
    // manager.
    if (!GetTimingMgrForScriptObject(list, request->GetRequestContext())) return kScriptNotApplicableError;
    return count == 0 ? kSuccess : Append(request, list, 0, count, out);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* group) override {
    // "AmPl" and "AmPL" differ only in the case of the last letter and are separate properties:
    // the first is the play count, the second the loop switch.
    if (property != "AmPl"_id && property != "AmPL"_id && property != "TgPn"_id)
      return RepresentScriptProvider::AccessProperty(property, request, group);
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(group, context);
    if (!manager) return kScriptNotApplicableError;
    const UIDRef owner = OwnerOfManager(manager.get());
    const std::int32_t kind = GetTimingScriptObjectEventKind(context, group);
    const std::int32_t index = TimingScriptObjectIndex(group);
    if (request->IsPropertyGet()) {
      if (property == "AmPl"_id)
        return request->AppendReturnData(group, property,
                                         ScriptData(TimingFacade()->GetGroupPlayCount(owner, kind, index)));
      if (property == "AmPL"_id)
        return request->AppendReturnData(group, property,
                                         ScriptData(TimingFacade()->GetGroupLoop(owner, kind, index)));
      // What remains is "TgPn", which is the zero-based index of the group.
      return request->AppendReturnData(group, property, ScriptData(index));
    }
    if (!request->IsPropertyPut()) return kSuccess;
    ScriptData value;
    if (request->ExtractRequestData(property, value) != kSuccess)
      return ReportScriptError(request, property, kScriptBadValueError);
    // The loop switch is the one Boolean here, so it is handled before the value is read as a
    // number for the other two.
    if (property == "AmPL"_id) {
      bool loop = false;
      if (value.GetBoolean(loop) != kSuccess)
        return ReportScriptError(request, property, kScriptBadValueError);
      return FacadeCallResult(TimingFacade()->SetGroupLoop(owner, kind, index, loop));
    }
    std::int32_t number = 0;
    if (value.GetInt32(number) != kSuccess) return ReportScriptError(request, property, kScriptBadValueError);
    if (property == "AmPl"_id) {
      // The limit of 1 to 100 holds only outside interchange; there, 0 or 101 is reported as out
      // of range and the group stays unchanged.
      if (!IsInterchange(request) && !IsValueInRange(number, 1, 100))
        return ReportScriptError(request, property, kScriptOutOfRangeError);
      return FacadeCallResult(TimingFacade()->SetGroupPlayCount(owner, kind, index, std::uint32_t(number)));
    }
    // The unsigned cast catches negative numbers and numbers past the end in one test. With 4
    // groups, 2 stays 2, while 4 and -3 both become -1, the value Move also uses for the end.
    const std::int32_t position =
        std::uint32_t(number) < TimingFacade()->CountGroups(owner, kind) ? number : -1;
    return FacadeCallResult(TimingFacade()->MoveGroup(owner, kind, index, position));
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override {
    switch (method.Get()) {
      case script_ids::kCreate.Get(): return Create(request, target);
      case script_ids::kDelete.Get():
      // Deleting and unlinking need the same owner, kind and index, so they share the lookup and
      // part only at the facade call.
      case "unlk"_id.Get(): {
        const ScriptInfo::RequestContext& context = request->GetRequestContext();
        Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(target, context);
        if (!manager) return kScriptNotApplicableError;
        const UIDRef owner = OwnerOfManager(manager.get());
        const std::int32_t kind = GetTimingScriptObjectEventKind(context, target);
        const std::int32_t index = TimingScriptObjectIndex(target);
        return FacadeCallResult(method == script_ids::kDelete
                                    ? TimingFacade()->RemoveGroup(owner, kind, index)
                                    : TimingFacade()->UnlinkGroup(owner, kind, index));
      }
      case script_ids::kMove.Get(): return Move(request, target);
      default: return RepresentScriptProvider::HandleMethod(method, request, target);
    }
  }

 private:
  ErrorCode Append(const IScriptRequestData* request, IScript* list, std::int32_t from, std::int32_t to,
                   ScriptList& out) {
    if (!GetTimingMgrForScriptObject(list, request->GetRequestContext())) return kScriptNotApplicableError;
    return AppendObjects(GetNumObjects(request, list), from, to, out, [&](std::int32_t n) {
      return CreateTimingScriptObject(request->GetRequestContext(), kTimingGroupScriptClass, list, n);
    });
  }

  ErrorCode Create(IScriptRequestData* request, IScript* list) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(list, context);
    if (!manager) return kScriptNotApplicableError;
    const UIDRef owner = OwnerOfManager(manager.get());
    const std::int32_t kind = GetTimingScriptObjectEventKind(context, list);
    if (kind == 0) return kNoEventError;
    UIDRef item;
    // Success doesn't promise an item: the reference may still be invalid, and the branch further
    // down deals with that.
    if (ErrorCode error = ResolveTimingTargetArg(owner, request, item))
      return ReportScriptError(request, kTimingTargetParameter, error);
    double delay = 0;
    // The delay is optional and stays 0 when absent. The limit is skipped during interchange and
    // allows a tolerance of 1e-8; because it is written as a negated <=, a value that is not a
    // number is refused as well.
    if (ScriptData value; request->ExtractRequestData(kTimingDelayParameter, value) == kSuccess) {
      if (value.GetKXReal(delay) != kSuccess)
        return ReportScriptError(request, kTimingDelayParameter, kScriptBadValueError);
      // Checked before anything is added.
      if (!IsInterchange(request) && !(delay <= kLongestTargetDelay + 1e-8))
        return ReportScriptError(request, kTimingDelayParameter, kScriptOutOfRangeError);
    }
    TargetRef target;
    // Without a single resolved item the helper adds targets from the request itself, and `target`
    // stays null.
    if (!item.IsValid()) {
      if (!ScriptAddTargetsToDynamicEvent(owner, request, kind)) return kEmptyGroupNotMadeError;
    } else {
      target =
          TimingFacade()->CreateTargetForOwner(owner, item, TimingTargetKind::kOther, kDefaultTargetAction);
      if (!target) return kTargetRefused;
      // The target joins the event before its delay is set, since SetTargetDelay addresses it by
      // the index of its group.
      TimingFacade()->AddTarget(owner, kind, target, -1);
      // The result of AddTarget isn't used, so a failure is picked up from the global error code.
      if (ErrorCode error = ErrorUtils::KXGetGlobalErrorCode()) return error;
    }
    // The new group is taken to be the last one: with 3 groups after the addition, its index is 2.
    const std::int32_t index = std::int32_t(TimingFacade()->CountGroups(owner, kind)) - 1;
    // Needs a target made above and a delay greater than 1e-8, so a delay of 0 causes no extra
    // change.
    if (target && delay > 1e-8 && !TimingFacade()->SetTargetDelay(owner, kind, target, index, delay))
      return FacadeCallResult(false);
    Ref<IScript> group = CreateTimingScriptObject(context, kTimingGroupScriptClass, list, index);
    return request->AppendReturnData(list, request->GetResultID(), ScriptData(group.get()));
  }

  ErrorCode Move(IScriptRequestData* request, IScript* group) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    Ref<IDynamicEventTimingMgr> manager = GetTimingMgrForScriptObject(group, context);
    if (!manager) return kScriptNotApplicableError;
    const UIDRef owner = OwnerOfManager(manager.get());
    const std::int32_t kind = GetTimingScriptObjectEventKind(context, group);
    const std::int32_t index = TimingScriptObjectIndex(group);
    const std::int32_t count = std::int32_t(TimingFacade()->CountGroups(owner, kind));
    // The group's own index is checked against the current count before the destination is worked
    // out.
    if (index < 0 || index >= count) return kGroupOutOfRangeError;
    auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
    // The end is the starting value, and an unknown location is turned back into it after parsing.
    ScriptID location = script_ids::kEnd;
    Ref<IScript> reference;
    if (!utils) return kFailure;
    if (ErrorCode error = utils->ParseMoveLocation(request, location, reference)) return error;
    if (location == script_ids::kUnknown) location = script_ids::kEnd;
    const ScriptID referenceClass = reference ? reference->GetScriptClass(context) : ScriptID{};
    // The reference must belong to the same owner, because MoveGroup takes only one owner.
    if (reference && OwnerOfManager(GetTimingMgrForScriptObject(reference.get(), context).get()) != owner)
      return kScriptBadValueError;
    const bool atEnds = location == script_ids::kBeginning || location == script_ids::kEnd;
    const bool besides = location == script_ids::kBefore || location == script_ids::kAfter;
    // Two forms are accepted: beginning or end, with no reference or with an event list, and
    // before or after, with a group. Any other pairing, such as before a list, is a bad value.
    const bool allowed = ((!reference || referenceClass == kTimingListScriptClass) && atEnds) ||
                         (referenceClass == kTimingGroupScriptClass && besides);
    if (!allowed) return ReportScriptError(request, script_ids::kLocation, kScriptBadValueError);
    // Sharing an owner is not enough, since a group can only be moved within its own event here.
    if (reference && GetTimingScriptObjectEventKind(context, reference.get()) != kind)
      return ReportScriptError(request, script_ids::kLocation, kScriptBadValueError);
    const std::int32_t at = reference && besides ? TimingScriptObjectIndex(reference.get()) : 0;
    // Positions count the groups as they stand before the move. With a reference at index 2,
    // before gives 2 and after gives 3.
    const std::int32_t position = location == script_ids::kBeginning ? 0
                                  : location == script_ids::kEnd     ? -1
                                  : location == script_ids::kBefore  ? at
                                                                     : at + 1;
    // A position equal to the count lies past the last group and becomes -1: with 4 groups, after
    // index 3 gives 4, which is sent as the end.
    if (!TimingFacade()->MoveGroup(owner, kind, index, position < count ? position : -1))
      return FacadeCallResult(false);
    // Where the moved group now stands, counted after the move.
    const std::int32_t target = position < 0 || position >= count ? count - 1
                                : position > index                ? position - 1
                                                                  : position;
    Ref<IScript> list = QueryScriptParent(group, context);
    // A new object is made under the same parent list, so that the script gets one carrying the
    // group's new index.
    Ref<IScript> moved = CreateTimingScriptObject(context, kTimingGroupScriptClass, list.get(), target);
    return request->AppendReturnData(group, request->GetResultID(), ScriptData(moved.get()));
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(TimingSettingsScriptProvider, kTimingSettingsScriptProviderImpl)
LUMAPAGE_IMPLEMENTATION(TimingListScriptProvider, kTimingListScriptProviderImpl)
LUMAPAGE_IMPLEMENTATION(TimingGroupScriptProvider, kTimingGroupScriptProviderImpl)

}  // namespace lumapage
