// Where a page item stands for event timing: its timing owner, its kind as a timing target and what
// a button behaviour points at.

#include <algorithm>
#include <functional>

#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/notification.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

constexpr ClassID kGroupClass{0x401};
constexpr ClassID kMultiStateObjectClass{0x145D8};
constexpr ClassID kFormFieldClass{0x1450C};
constexpr ClassID kMediaAClass{0x14801};
constexpr ClassID kMediaBClass{0x14F01};
constexpr InterfaceID kSpreadIID{0x502};

ClassID ClassOf(const UIDRef& item) {
  return item.database && item.uid != kInvalidUID ? item.database->GetClass(item.uid) : kInvalidClass;
}

bool IsLive(const UIDRef& item) {
  return item.database && item.uid != kInvalidUID && item.database->IsValidUID(item.uid);
}

Ref<IMultiStateUtils> StateUtils() { return UtilsBoss::QueryUtils<IMultiStateUtils>(); }

// The state of the innermost multi-state object of the item's chain, when that object is live.
UID InnermostChainState(const UIDRef& item) {
  Ref<IMultiStateUtils> utils = StateUtils();
  if (!utils) return kInvalidUID;
  const auto chain = utils->GetStatePath(item);
  if (chain.empty()) return kInvalidUID;
  const auto [object, number] = chain.back();
  const UIDRef objectRef{item.database, object};
  if (!IsLive(objectRef)) return kInvalidUID;
  return utils->GetStateOfNumber(objectRef, number);
}

// Placed content and an item in a line of text are searched for at the object that owns them.
UIDRef OwningObjectOf(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = item.database ? Query<IHierarchy>(item) : nullptr;
  Ref<IChangeBroadcastUtils> broadcast = UtilsBoss::QueryUtils<IChangeBroadcastUtils>();
  const UIDRef owning = hierarchy && broadcast ? broadcast->GetOwningObject(hierarchy.get()) : UIDRef::gNull;
  return owning != UIDRef::gNull ? owning : item;
}

void ReportDroppedField(IDataBase* database, UID field, UID behavior) {
  if (auto report = Query<IDroppedFieldTargets>(UIDRef{database, database->GetRootUID()}))
    report->Report(field, behavior);
}

bool IsMediaOrMotionType(BehaviorTypeID type) {
  using namespace behavior_types;
  return type == kVideo || type == kSound || type == kMotion || type == kGoToState ||
         type == kGoToNextState || type == kGoToPreviousState;
}

}  // namespace

UID GetItemSpreadUID(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = item.database ? Query<IHierarchy>(item) : nullptr;
  return hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
}

UID GetDynamicEventOwnerUID(const UIDRef& item) {
  UID owner = kInvalidUID;
  UIDRef at = item;
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  if (tests && tests->SearchesAtOwningObject(item)) {
    owner = InnermostChainState(at);
    if (owner == kInvalidUID) at = OwningObjectOf(item);
  }
  if (owner == kInvalidUID) owner = InnermostChainState(at);
  if (owner == kInvalidUID) owner = GetItemSpreadUID(at);
  return owner;
}

UID GetLastChainMSOUID(const UIDRef& item) {
  Ref<IMultiStateUtils> utils = StateUtils();
  if (!utils) return kInvalidUID;
  const auto chain = utils->GetStatePath(item);
  return chain.empty() ? kInvalidUID : chain.back().first;
}

UIDRef GetContainingMSOStateRef(const UIDRef& item) {
  Ref<IMultiStateUtils> utils = StateUtils();
  if (!utils) return UIDRef::gNull;
  const auto [object, position] = utils->GetContainingState(item);
  const UIDRef objectRef{item.database, object};
  if (!IsLive(objectRef) || position == -1) return UIDRef::gNull;
  const UID state = utils->GetState(objectRef, position);
  return state != kInvalidUID ? UIDRef{item.database, state} : UIDRef::gNull;
}

bool IsItemInMSOState(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = item.database ? Query<IHierarchy>(item) : nullptr;
  if (!hierarchy || ClassOf(item) != kGroupClass) return false;
  return ClassOf({item.database, hierarchy->GetParentUID()}) == kMultiStateObjectClass;
}

void FilterUIDListByInterface(UIDList& list, InterfaceID iid) {
  std::vector<UID> kept;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (IsLive(list.GetRef(i)) && Ref<IKXUnknown>::Adopt(list.GetRef(i).Instantiate(iid)))
      kept.push_back(list[i]);
  list = UIDList(list.GetDataBase(), std::move(kept));
}

bool IsEventKindAllowedForOwner(const UIDRef& owner, std::int32_t kind) {
  if (Ref<IKXUnknown>::Adopt(owner.Instantiate(kSpreadIID))) return kind == 1 || kind == 2;
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(owner);
  return timing && timing->NormalizeEventKind(kind) != 0;
}

bool FindTimingReferencesToItem(const UIDRef& item, std::vector<std::int32_t>& kinds) {
  kinds.clear();
  const UID owner = GetDynamicEventOwnerUID(item);
  Ref<ISpreadDynamicContentMgr> content =
      Query<ISpreadDynamicContentMgr>(UIDRef{item.database, GetItemSpreadUID(item)});
  if (!content) return false;
  UIDList buttons(item.database);
  content->GetFormFields(buttons);
  for (std::size_t b = 0; b < buttons.size(); ++b) {
    const UIDRef button = buttons.GetRef(b);
    // A button inside a state points only at what shares that state.
    if (const UIDRef state = GetContainingMSOStateRef(button); state != UIDRef::gNull && state.uid != owner)
      continue;
    Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(button);
    if (!timing) continue;
    for (std::uint32_t n = 0; n < timing->CountEvents(); ++n) {
      const std::int32_t kind = timing->GetNthEventKind(n);
      bool found = false;
      for (std::uint32_t g = 0; g < timing->CountGroups(kind) && !found; ++g) {
        TargetList targets;
        timing->GetGroupTargets(kind, std::int32_t(g), targets);
        found = std::ranges::any_of(targets, [&](const TargetRef& target) {
          return target && GetBehaviorTargetUID({item.database, target->GetUID()}) == item.uid;
        });
      }
      if (found && std::ranges::find(kinds, kind) == kinds.end()) kinds.push_back(kind);
    }
  }
  return !kinds.empty();
}

bool IsMediaOrMotionBehavior(const UIDRef& item) {
  Ref<IBehavior> behavior = Query<IBehavior>(item);
  return behavior && IsMediaOrMotionType(behavior->GetType());
}

UID GetBehaviorTargetUID(const UIDRef& item) {
  Ref<IBehavior> behavior = Query<IBehavior>(item);
  return behavior && IsMediaOrMotionType(behavior->GetType()) ? behavior->GetTargetUID() : kInvalidUID;
}

// The behaviour's own edit command, starting from the behaviour's values, changed by `edit`.
bool EditBehaviorByCommand(const UIDRef& behavior, const std::function<void(IBehavior&)>& edit) {
  Ref<IBehaviorCommandFactory> factory = Query<IBehaviorCommandFactory>(behavior);
  Ref<ICommand> command = factory ? factory->CreateEditCommand() : Ref<ICommand>();
  Ref<IBehavior> values = Query<IBehavior>(command);
  Ref<IBehavior> current = Query<IBehavior>(behavior);
  if (!values || !current) return false;
  command->SetItemList(UIDList(behavior));
  values->CopyFrom(current.get());
  edit(*values);
  return CmdUtils::ProcessCommand(command) == kSuccess;
}

bool ClearBehaviorTarget(const UIDRef& behavior) {
  if (!IsMediaOrMotionBehavior(behavior)) return false;
  return EditBehaviorByCommand(behavior, [](IBehavior& values) {
    // A multi-state action also forgets its state.
    if (values.GetType().Get() >= behavior_types::kGoToState.Get()) values.SetState(kInvalidUID, -1);
    values.SetTargetUID(kInvalidUID);
  });
}

bool SetMediaBehaviorValue(const UIDRef& item, bool value) {
  Ref<IBehavior> behavior = Query<IBehavior>(item);
  if (!behavior) return true;
  if (!IsMediaOrMotionType(behavior->GetType())) return false;
  behavior->SetEnabled(value);
  return true;
}

// The behaviour's delete command, told to delete: the behaviour goes, and with it its entry in
// its button's timing.
ErrorCode ProcessItemTrueFlagCmd(const UIDRef& item) {
  Ref<IBehaviorCommandFactory> factory = Query<IBehaviorCommandFactory>(item);
  Ref<ICommand> command = factory ? factory->CreateDeleteCommand() : Ref<ICommand>();
  Ref<IBoolData> flag = Query<IBoolData>(command);
  if (!flag) return kFailure;
  command->SetItemList(UIDList(item));
  flag->Set(true);
  return CmdUtils::ProcessCommand(command);
}

bool ProcessItemFlagCmdForEach(const UIDList& items, bool flag) {
  ErrorCode last = kSuccess;
  for (std::size_t i = 0; i < items.size() && last == kSuccess; ++i) {
    Ref<ICommand> command = CmdUtils::CreateCommand(kSetMediaPageLoadCmdBoss);
    Ref<IMediaFlagData> data = Query<IMediaFlagData>(command);
    if (!data) return false;
    command->SetItemList(UIDList(items.GetRef(i)));
    data->SetFlag(flag);
    last = CmdUtils::ProcessCommand(command);
  }
  return last == kSuccess;
}

std::int32_t GetBehaviorTriggerEvent(const UIDRef& behavior) {
  Ref<IBehavior> data = Query<IBehavior>(behavior);
  if (!data || data->GetButtonUID() == kInvalidUID) return behavior_events::kNone.Get();
  Ref<IBehaviorList> list = Query<IBehaviorList>(UIDRef{behavior.database, data->GetButtonUID()});
  if (!list) return behavior_events::kNone.Get();
  for (const auto& [event, uid] : list->GetAll())
    if (uid == behavior.uid) return std::int32_t(event.Get());
  return behavior_events::kNone.Get();
}

// The master spread of the page that the item lies on, or kInvalidUID.
UID MasterSpreadOfPage(const UIDRef& item) {
  Ref<IDocumentUtils> utils = UtilsBoss::QueryUtils<IDocumentUtils>();
  Ref<IHierarchy> hierarchy = item.database ? Query<IHierarchy>(item) : nullptr;
  if (!utils || !hierarchy) return kInvalidUID;
  auto page = Ref<IPageMaster>::Adopt(
      static_cast<IPageMaster*>(utils->QueryPageOf(hierarchy.get(), IPageMaster::kDefaultIID)));
  return page ? page->GetMasterSpreadUID() : kInvalidUID;
}

bool IsTargetOnSameOwner(const UIDRef& owner, const UIDRef& target, bool deep) {
  UID t = GetBehaviorTargetUID(target);
  if (t == kInvalidUID) t = target.uid;
  const UID spread = GetItemSpreadUID({owner.database, t});
  const bool same = Ref<IKXUnknown>::Adopt(owner.Instantiate(kSpreadIID)) ? owner.uid == spread
                                                                          : GetItemSpreadUID(owner) == spread;
  // Deep: an item of the master spread of the owner's page counts as the owner's too.
  return same || (deep && spread != kInvalidUID && MasterSpreadOfPage(owner) == spread);
}

bool IsTargetInSameMSOStateAsOwner(const UIDRef& owner, const UIDRef& target) {
  UID t = GetBehaviorTargetUID(target);
  if (t == kInvalidUID) t = target.uid;
  const UIDRef targetRef{owner.database, t};
  const UID targetOwner = GetDynamicEventOwnerUID(targetRef);
  if (IsItemInMSOState({owner.database, targetOwner}) && targetOwner == GetDynamicEventOwnerUID(owner))
    return true;
  return IsLive(targetRef) && t == GetLastChainMSOUID(owner);
}

DynamicItemKind GetDynamicItemKind(const UIDRef& item, bool* hasAnimation) {
  if (item == UIDRef::gNull) {
    if (hasAnimation) *hasAnimation = false;
    return DynamicItemKind::kNone;
  }
  UIDRef target = item;
  if (UID behaviorTarget = GetBehaviorTargetUID(item); behaviorTarget != kInvalidUID)
    target.uid = behaviorTarget;
  Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(target);
  const bool animated = attribute && attribute->HasAnimation();
  if (hasAnimation) *hasAnimation = animated;
  const ClassID cls = ClassOf(target);
  if (cls == kFormFieldClass) return DynamicItemKind::kFormField;
  if (cls == kMultiStateObjectClass) return DynamicItemKind::kMSOState;
  if (cls == kMediaAClass) return DynamicItemKind::kMediaA;
  if (cls == kMediaBClass) return DynamicItemKind::kMediaB;
  return animated ? DynamicItemKind::kAnimated : DynamicItemKind::kNone;
}

void PruneInvalidTargetUIDs(IDataBase* database, std::vector<UID>& uids) {
  std::erase_if(uids, [&](UID uid) {
    const UIDRef ref{database, uid};
    if (GetBehaviorTargetUID(ref) == kInvalidUID) return true;
    Ref<IBehavior> behavior = Query<IBehavior>(ref);
    return !behavior || !behavior->IsEnabled();
  });
}

void PruneShowHideFieldTargets(const UIDRef& formField) {
  Ref<IBehaviorList> list = Query<IBehaviorList>(formField);
  if (!list) return;
  const UID owner = GetDynamicEventOwnerUID(formField);
  const UID spread = GetItemSpreadUID(formField);
  for (const auto& [event, uid] : list->GetAll()) {
    Ref<IBehavior> behavior = Query<IBehavior>(UIDRef{formField.database, uid});
    if (!behavior || behavior->GetType() != behavior_types::kShowHideFields) continue;
    std::vector<FieldVisibility> fields = behavior->GetFieldVisibility();
    const std::size_t before = fields.size();
    const UID behaviorUID = uid;  // a lambda may not capture a structured binding
    std::erase_if(fields, [&](const FieldVisibility& field) {
      const UIDRef entry{formField.database, field.field};
      const bool drop = !IsLive(entry) || !IsTargetOnSameOwner(formField, entry, true) ||
                        (owner != spread && owner != GetDynamicEventOwnerUID(entry));
      if (drop) ReportDroppedField(formField.database, field.field, behaviorUID);
      return drop;
    });
    if (fields.size() != before) behavior->SetFieldVisibility(std::move(fields));
  }
}

}  // namespace lumapage
