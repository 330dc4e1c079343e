// The timing suite of a selection of page items in a layout view. From the selected items it
// decides whose timing the selection stands for: the current spread, or a state or a button found
// from the selection itself.

#include <algorithm>

#include "dynamic_event_timing_suite_csb.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"

namespace lumapage {
namespace {

// GetTimingOwnerClass reports one of these three for a mode that has an owner, and kInvalidClass
// for kNone.
inline constexpr ClassID kSpreadClass{0x501};
inline constexpr ClassID kMultiStateObjectClass{0x145D8};
// Also the class that ChooseOwner passes to FindEnclosing to find the button around a selected
// item.
inline constexpr ClassID kFormFieldClass{0x1450C};
// Every selectable item answers it; the suite ignores the others.
inline constexpr InterfaceID kAttributeKindSetsIID{0x6E08};

// Whose timing the operations use.
enum class LayoutTimingMode : std::int32_t {
  kNone = 0,       // nothing: every operation answers its default
  kContext = 1,    // the current spread, as the default side does
  kState = 2,      // a multi-state-object state, or an owner the host says is like one
  kFormField = 3,  // a button
};

// Works lazily: notifications set the refresh flag, and the next operation's Prepare turns the
// selection into mode_ and an owner. The overrides here branch on mode_ and hand the spread case
// back to the base. Base operations that run through OnOwner reach the chosen owner without an
// override, because Prepare, Available and Owner are virtual.
class DynamicEventTimingSuiteLayoutCSB final : public DynamicEventTimingSuiteBaseCSB {
 public:
  // The base starts with the refresh flag off, so Reset has to set it, or the first operation
  // would run with mode kNone and never look at the selection.
  explicit DynamicEventTimingSuiteLayoutCSB(IBoss* boss) : DynamicEventTimingSuiteBaseCSB(boss) { Reset(); }

  bool IsMultipleSelection() override {
    Prepare();
    return multiple_;
  }
  bool HasTimingOwner() override {
    Prepare();
    return true;
  }
  void GetTimingOwnerClass(ClassID& out) override {
    Prepare();
    switch (mode_) {
      case LayoutTimingMode::kNone: out = kInvalidClass; break;
      case LayoutTimingMode::kContext: out = kSpreadClass; break;
      case LayoutTimingMode::kState: out = kMultiStateObjectClass; break;
      case LayoutTimingMode::kFormField: out = kFormFieldClass; break;
    }
  }

  // For a button, for kNone, or without the animation utilities, out stays as the caller passed
  // it; it is not cleared here.
  void GetAvailableEvents(const std::int32_t& leaveOut, std::vector<std::int32_t>& out) override {
    Prepare();
    if (mode_ == LayoutTimingMode::kContext)
      return DynamicEventTimingSuiteBaseCSB::GetAvailableEvents(leaveOut, out);
    auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
    if (mode_ != LayoutTimingMode::kState || !utils) return;
    utils->GetEventKindsForOwner(selectionOwner_, out);
    WithoutSelfEvents(out, leaveOut);
  }
  void GetAvailableEventsForTarget(const std::int32_t& leaveOut, const TargetRef& target,
                                   std::vector<std::int32_t>& out) override {
    Prepare();
    if (mode_ == LayoutTimingMode::kContext)
      return DynamicEventTimingSuiteBaseCSB::GetAvailableEventsForTarget(leaveOut, target, out);
    auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
    if (mode_ != LayoutTimingMode::kState || !utils || !target) return;
    // A target carries a UID without a database, so the owner's database completes the reference.
    utils->GetEventKindsForTarget(selectionOwner_, {selectionOwner_.GetDataBase(), target->GetUID()}, out);
    WithoutSelfEvents(out, leaveOut);
  }

  // A state's or a button's list counts every event, also those without groups.
  std::int32_t CountEvents() override {
    Prepare();
    if (mode_ == LayoutTimingMode::kContext) return DynamicEventTimingSuiteBaseCSB::CountEvents();
    Facade::IDynamicEventTimingFacade* facade = Facade();
    return facade ? std::int32_t(facade->CountEvents(Owner())) : 0;
  }
  // n counts in the same full list as CountEvents, from zero. It must not be negative: the cast
  // would turn -1 into 4294967295.
  std::int32_t GetNthEventKind(std::int32_t n) override {
    Prepare();
    if (mode_ == LayoutTimingMode::kContext) return DynamicEventTimingSuiteBaseCSB::GetNthEventKind(n);
    Facade::IDynamicEventTimingFacade* facade = Facade();
    return facade && OnSelectionOwner() ? facade->GetNthEventKind(Owner(), std::uint32_t(n)) : kNoEvent;
  }

  // On a state or a button the item is taken out of the event by its UID, with no group given; a
  // null target answers false.
  bool RemoveTarget(const std::int32_t& kind, const TargetRef& target) override {
    Prepare();
    if (!OnSelectionOwner()) return DynamicEventTimingSuiteBaseCSB::RemoveTarget(kind, target);
    Facade::IDynamicEventTimingFacade* facade = Facade();
    return facade && target &&
           facade->RemoveItemFromEvent(Owner(), kind, {Owner().GetDataBase(), target->GetUID()});
  }

  bool CanMoveTargets(const std::int32_t& kind) override {
    Prepare();
    // On the spread, targets move within the page load and page click events; on a state or a
    // button the kind makes no difference.
    if (mode_ == LayoutTimingMode::kContext) return kind == kPageLoad || kind == kPageClick;
    return OnSelectionOwner();
  }
  bool MoveTargetToNewGroupBefore(const std::int32_t& kind, const TargetRef& target, std::int32_t from,
                                  std::int32_t to) override {
    // CanMoveTargets also runs Prepare, so the mode is current before the base does the move.
    return CanMoveTargets(kind) &&
           DynamicEventTimingSuiteBaseCSB::MoveTargetToNewGroupBefore(kind, target, from, to);
  }

  bool GetUnassignedItems(std::vector<UID>& out) override {
    // Cleared before any return, so an answer of false comes with an empty list.
    out.clear();
    Prepare();
    if (mode_ == LayoutTimingMode::kContext) return DynamicEventTimingSuiteBaseCSB::GetUnassignedItems(out);
    if (mode_ != LayoutTimingMode::kState) return false;
    // The walk over the state is costly, so its result is kept until a selection change, a model
    // change or a reset marks it stale. Calls in between just copy it.
    if (unassignedStale_) {
      unassigned_ = UnassignedItemsOfState();
      BroadcastSelectionChange(this, kInvalidImpl, true);
      unassignedStale_ = false;
    }
    out = unassigned_;
    return true;
  }

  // A state's items only join its load event.
  bool ReassignEventForTargets(const std::int32_t& oldKind, const std::int32_t& newKind,
                               const TargetList& targets) override {
    Prepare();
    if (mode_ == LayoutTimingMode::kContext)
      return DynamicEventTimingSuiteBaseCSB::ReassignEventForTargets(oldKind, newKind, targets);
    // kNoEvent as the old kind stands for items without an event. So kNoEvent to kPageLoad goes on
    // to the facade, while kPageLoad to kPageClick answers false.
    if (mode_ != LayoutTimingMode::kState || oldKind != kNoEvent || newKind != kPageLoad) return false;
    Facade::IDynamicEventTimingFacade* facade = Facade();
    return facade && facade->ReassignEventForTargets(Owner(), oldKind, newKind, targets);
  }

  void StartSuite() override { Reset(); }
  void OnSelectionChanged(SelectionMessage* message) override {
    if (!message) return;
    BroadcastSelectionChange(this, kInvalidImpl, true);
    // Nothing is worked out here. Several notices between two operations cost one refresh, in the
    // next Prepare.
    SetRefresh();
    unassignedStale_ = true;
    MarkSuiteChanged(message, kDynamicEventTimingSuiteIID);
  }
  void OnModelChanged(SelectionMessage* message, std::int32_t messageID,
                      const SelectionModelChange& change) override {
    if (messageID != kSelectionModelChangeMessage) return;
    if (change.protocol != kDynamicEventTimingProtocol && change.protocol != kAnimationAttributeProtocol)
      return;
    BroadcastSelectionChange(this, kInvalidImpl, true);
    // Either protocol can change the unassigned list, since it depends on animations as well as on
    // events. An animation change alone keeps the chosen owner, so the refresh flag is left to
    // timing changes.
    unassignedStale_ = true;
    if (change.protocol == kDynamicEventTimingProtocol) SetRefresh();
    MarkSuiteChanged(message, kDynamicEventTimingSuiteIID);
  }

  // After an undo: tell the host, and start again from nothing.
  void ResetAfterUndo() {
    BroadcastSelectionChange(this, kInvalidImpl, true);
    Reset();
  }
  // Leaves unassigned_ as it is: the stale flag makes GetUnassignedItems replace it before it is
  // read again.
  void Reset() {
    SetRefresh();
    multiple_ = false;
    unassignedStale_ = true;
    anchor_ = {};
    selectionOwner_ = {};
    mode_ = LayoutTimingMode::kNone;
  }

 protected:
  void Prepare() override;
  bool Available() override { return mode_ != LayoutTimingMode::kNone; }
  // In kContext selectionOwner_ may still hold the owner found for the anchor, so it must not be
  // used there; the spread comes from the base.
  UIDRef Owner() const override {
    return mode_ == LayoutTimingMode::kContext ? ContextOwner() : selectionOwner_;
  }

 private:
  bool OnSelectionOwner() const {
    return mode_ == LayoutTimingMode::kState || mode_ == LayoutTimingMode::kFormField;
  }
  // Self events go whatever leaveOut is. A leaveOut of kNoEvent means that nothing further is left
  // out.
  static void WithoutSelfEvents(std::vector<std::int32_t>& kinds, std::int32_t leaveOut) {
    std::erase_if(kinds, [&](std::int32_t kind) {
      return IsSelfEventCode(kind) || (leaveOut != kNoEvent && kind == leaveOut);
    });
  }

  // What ClassifyAnchor finds out about the first selected item: whose timing it belongs to, and
  // what it is itself.
  struct Anchor {
    UIDRef owner;
    DynamicItemKind kind = DynamicItemKind::kNone;
    // Set when IsItemInMSOState accepted the anchor, and not when the kMSOState kind merely came
    // from the spread's item list.
    bool inState = false;
  };
  Anchor ClassifyAnchor(const UIDRef& anchor) const;
  void ChooseOwner(const UIDList& selected);
  std::vector<UID> UnassignedItemsOfState();

  // The first selected item that passed the filter, or null when there is none. Prepare checks
  // that it still exists before it trusts the stored mode and owner.
  UIDRef anchor_;
  bool multiple_ = false;
  bool unassignedStale_ = true;
  LayoutTimingMode mode_ = LayoutTimingMode::kNone;
  UIDRef selectionOwner_;
  std::vector<UID> unassigned_;
};

// Has two paths. Without a pending refresh it just checks that the anchor still exists; with one
// it reads the selection again and sets multiple_, anchor_, mode_ and selectionOwner_ from it.
void DynamicEventTimingSuiteLayoutCSB::Prepare() {
  if (!NeedsRefresh()) {
    // A deleted anchor leaves nothing to work on until the state is worked out again.
    if (anchor_ == UIDRef::gNull ||
        (anchor_.GetDataBase() && anchor_.GetDataBase()->IsValidUID(anchor_.GetUID())))
      return;
    BroadcastSelectionChange(this, kInvalidImpl, true);
    anchor_ = {};
    selectionOwner_ = {};
    // The call that finds the anchor deleted runs with kNone; the flag makes the following call
    // read the selection. GetTimingOwnerClass, for example, answers kInvalidClass once and then
    // the class of the newly chosen owner.
    SetRefresh();
    mode_ = LayoutTimingMode::kNone;
    return;
  }
  BroadcastSelectionChange(this, kInvalidImpl, true);
  // Must come before ChooseOwner, which uses ContextOwner, and before ClearRefresh, because it
  // acts only while the flag is set.
  RefreshContextOwner();
  Ref<ILayoutTarget> target = Query<ILayoutTarget>(this);
  // Without a layout target the list is empty, and the suite is then treated as having no
  // selection.
  UIDList selected = target ? target->GetItemList() : UIDList();
  FilterUIDListByInterface(selected, kAttributeKindSetsIID);
  // Counted after the filter, so items that the suite ignores do not make the selection multiple.
  multiple_ = selected.size() > 1;
  anchor_ = selected.empty() ? UIDRef() : selected.GetRef(0);
  ChooseOwner(selected);
  ClearRefresh();
}

void DynamicEventTimingSuiteLayoutCSB::ChooseOwner(const UIDList& selected) {
  const Anchor anchor = ClassifyAnchor(anchor_);
  // A single button or state is timed itself, so it becomes the owner. In a multiple selection the
  // items' common owner is looked for instead.
  if (!multiple_ && (anchor.kind == DynamicItemKind::kFormField ||
                     (anchor.kind == DynamicItemKind::kMSOState && anchor.inState))) {
    selectionOwner_ = anchor_;
    mode_ =
        anchor.kind == DynamicItemKind::kFormField ? LayoutTimingMode::kFormField : LayoutTimingMode::kState;
    return;
  }
  if (anchor.owner == UIDRef::gNull) return;
  selectionOwner_ = anchor.owner;
  // Nothing is selected, so the operations work on the current spread.
  if (anchor_ == UIDRef::gNull) {
    mode_ = LayoutTimingMode::kContext;
    return;
  }
  auto states = UtilsBoss::QueryUtils<IMultiStateUtils>();
  UIDRef enclosing;
  // For an item inside a button, the button takes the place of the owner that ClassifyAnchor
  // found.
  if (states && states->FindEnclosing(anchor_, kFormFieldClass, enclosing) && enclosing != UIDRef::gNull)
    selectionOwner_ = enclosing;
  // The anchor at index 0 has set the owner; each further item must share it, or one mismatch
  // moves the whole selection to the spread. Say the anchor and item 1 belong to state 40 and item
  // 2 to spread 12: item 1 passes, item 2 gives 12 against 40, and the mode becomes kContext.
  for (std::size_t i = 1; i < selected.size(); ++i) {
    const UIDRef item = selected.GetRef(i);
    UIDRef itsButton;
    const bool sameButton = states && states->FindEnclosing(item, kFormFieldClass, itsButton) &&
                            itsButton != UIDRef::gNull && itsButton == selectionOwner_;
    // UIDs are unique within one database, so the databases are compared too.
    const bool sameOwner = GetDynamicEventOwnerUID(item) == selectionOwner_.GetUID() &&
                           selected.GetDataBase() == selectionOwner_.GetDataBase();
    if (!sameButton && !sameOwner) {
      selectionOwner_ = ContextOwner();
      mode_ = LayoutTimingMode::kContext;
      return;
    }
  }
  auto tests = UtilsBoss::QueryUtils<IPageItemTests>();
  // A button reached through its content is handled as kState; kFormField is set solely for a
  // single button that is itself selected.
  if (IsItemInMSOState(selectionOwner_) || (tests && tests->IsFormField(selectionOwner_)))
    mode_ = LayoutTimingMode::kState;
  else
    mode_ = LayoutTimingMode::kContext;
}

// The order of the tests decides: a button is recognised first, then a state, and then the kind
// that the spread's content manager recorded. An anchor that matches none keeps kNone but still
// gets an owner.
DynamicEventTimingSuiteLayoutCSB::Anchor DynamicEventTimingSuiteLayoutCSB::ClassifyAnchor(
    const UIDRef& anchor) const {
  Anchor out;
  Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(ContextOwner());
  if (anchor != UIDRef::gNull && content) {
    if (content->IndexOfFormField(anchor.GetUID()) >= 0) {
      out.kind = DynamicItemKind::kFormField;
    } else if (IsItemInMSOState(anchor)) {
      out.kind = DynamicItemKind::kMSOState;
      out.inState = true;
    } else if (const std::int32_t at = content->IndexOfItem(anchor.GetUID()); at >= 0) {
      out.kind = DynamicItemKind(content->GetNthItemKind(at));
    }
  }
  UID owner = anchor != UIDRef::gNull ? GetDynamicEventOwnerUID(anchor) : ContextOwner().GetUID();
  // An item with no owner of its own counts as timed by the current spread.
  if (owner == kInvalidUID) owner = ContextOwner().GetUID();
  out.owner = {ContextOwner().GetDataBase(), owner};
  // Without a current spread there is no owner to name, and a null reference says so.
  if (owner == kInvalidUID) out.owner = {};
  return out;
}

// The items inside the state that no event of the state, nor of a button timing them, uses yet.
std::vector<UID> DynamicEventTimingSuiteLayoutCSB::UnassignedItemsOfState() {
  const UIDRef state = selectionOwner_;
  IDataBase* database = state.GetDataBase();
  auto tests = UtilsBoss::QueryUtils<IPageItemTests>();
  auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  std::vector<UID> items, containers;
  // The lambda receives itself as self, since it cannot name itself in its own body. It lists each
  // child, then goes down into those that are neither containers nor buttons. Containers are put
  // aside for the next loop, and a button's content is not entered.
  auto walk = [&](auto& self, const UIDRef& parent) -> void {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(parent);
    if (!hierarchy) return;
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
      const UIDRef child{database, hierarchy->GetChildUID(i)};
      items.push_back(child.GetUID());
      if (tests && tests->IsContainer(child))
        containers.push_back(child.GetUID());
      else if (tests && !tests->IsFormField(child))
        self(self, child);
    }
  };
  walk(walk, state);
  // A container gives one level of children, and of those just the ones that can be animated or
  // already have an animation.
  for (UID container : containers) {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(UIDRef{database, container});
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
      const UIDRef child{database, hierarchy->GetChildUID(i)};
      if ((tests && tests->CanBeAnimated(child)) || (animation && animation->HasAnimation(child)))
        items.push_back(child.GetUID());
    }
  }
  // Takes every item that the groups of one event use out of items.
  auto removeTargets = [&](IDynamicEventTimingMgr& manager, std::int32_t kind) {
    for (std::uint32_t g = 0; g < manager.CountGroups(kind); ++g) {
      TargetList targets;
      manager.GetGroupTargets(kind, std::int32_t(g), targets);
      for (const TargetRef& target : targets) {
        UID uid = target->GetUID();
        // A target may be a behavior that acts on another item; then that item is the one in use.
        // If target 90 acts on item 55, 55 is removed. Otherwise the target's own UID is.
        if (const UID acted = GetBehaviorTargetUID({anchor_.GetDataBase(), uid}); acted != kInvalidUID)
          uid = acted;
        // An item may be a target in several groups; after the first removal the search finds
        // nothing and changes nothing.
        if (auto at = std::ranges::find(items, uid); at != items.end()) items.erase(at);
      }
    }
  };
  // The state's own manager is read for the load event, the one that ReassignEventForTargets lets
  // its items join.
  if (Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(state))
    removeTargets(*manager, kPageLoad);
  const UIDRef spread{database, GetItemSpreadUID(state)};
  Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(spread);
  if (!content) return {};
  UIDList fields;
  content->GetFormFields(fields);
  for (UID field : fields) {
    const UID owner = GetDynamicEventOwnerUID({database, field});
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(UIDRef{database, field});
    // Buttons owned by this state or by the spread itself can time the state's items. A button
    // owned by something else, such as another state, is passed over.
    if (!manager || (owner != state.GetUID() && owner != spread.GetUID())) continue;
    for (std::uint32_t e = 0; e < manager->CountEvents(); ++e)
      removeTargets(*manager, manager->GetNthEventKind(e));
  }
  // Plain items that the spread does not list as dynamic content are dropped.
  std::erase_if(items, [&](UID uid) { return content->IndexOfItem(uid) < 0; });
  // An item with a self event already has its trigger, so it is not unassigned.
  if (Facade::IDynamicEventTimingFacade* facade = Facade())
    std::erase_if(items, [&](UID uid) { return facade->GetSelfEventKind({database, uid}) != kNoEvent; });
  return items;
}

// The two further procedures of the suite's factory record: a snapshot read, and the reset at undo.
void SnapshotLayoutTimingSuite(IKXUnknown* object, IKXStream* stream) {
  // Acts on reading alone, when the stored choice may no longer fit the restored data. Writing
  // leaves the suite untouched, and no broadcast goes out, unlike at undo.
  if (stream && stream->IsReading()) static_cast<DynamicEventTimingSuiteLayoutCSB*>(object)->Reset();
}
void ResetLayoutTimingSuite(IKXUnknown* object, ImplementationID) {
  // The cast is unchecked, so object must be the suite that this record creates.
  static_cast<DynamicEventTimingSuiteLayoutCSB*>(object)->ResetAfterUndo();
}

FactoryRecord layoutSuiteRecord{kDynamicEventTimingSuiteLayoutCSBImpl,
                                &CreateImplementation<DynamicEventTimingSuiteLayoutCSB>,
                                &DestroyImplementation<DynamicEventTimingSuiteLayoutCSB>,
                                &ImplementationSize<DynamicEventTimingSuiteLayoutCSB>,
                                nullptr,
                                &SnapshotLayoutTimingSuite,
                                &ResetLayoutTimingSuite};
FactoryRecordLink layoutSuiteLink{layoutSuiteRecord};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SelectionExt<DynamicEventTimingSuiteLayoutCSB>, kDynamicEventTimingSuiteLayoutExtImpl)

}  // namespace lumapage
