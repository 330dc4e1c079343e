// Brings the timing and the dynamic content of documents that older versions stored up to date
// when they open. It edits the lists directly: opening leaves no undo step.

#include <functional>
#include <optional>
#include <vector>

#include "dynamic_target.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/conversion.h"
#include "tessaryn/document.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

constexpr ImplementationID kSpreadAndTimingConverterImpl{0x20586};

constexpr BehaviorEventID kButtonEvents[] = {behavior_events::kPress, behavior_events::kRelease,
                                             behavior_events::kRollover, behavior_events::kRolloff};

// Which repairs a stored version needs; a document that recorded none counts as {0, 0}.
struct RepairSteps {
  bool registerItems = false;  // content lists of masters, spreads and every item, and buttons
  bool reclassify = false;
  bool convertButtons = false;
  bool moveIntoStates = false;

  static RepairSteps For(std::optional<VersionID> stored) {
    const VersionID v = stored.value_or(VersionID{});
    constexpr VersionID k94{9, 4}, k96{9, 6}, k99{9, 9}, k910{9, 10};
    return {.registerItems = !stored || v < k94,
            .reclassify = v < k96,
            .convertButtons = k94 < v && v < k99,
            .moveIntoStates = k94 < v && v < k910};
  }
};

// `node` and its descendants, depth-first, children in order.
void WalkHierarchy(const UIDRef& node, const std::function<void(const UIDRef&)>& visit) {
  visit(node);
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(node);
  if (!hierarchy) return;
  for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
    WalkHierarchy({node.GetDataBase(), hierarchy->GetChildUID(i)}, visit);
}

TargetRef NewTarget(IDynamicEventTimingMgr& manager, UID uid) {
  return manager.CreateTarget(uid, TimingTargetKind::kOther, kDefaultTargetAction);
}

class SpreadAndTimingPhase2Converter : public CResponder {
 public:
  explicit SpreadAndTimingPhase2Converter(IBoss* boss) : CResponder(boss) {}

  void Respond(ISignalMgr* signalManager) override {
    Ref<IDocumentSignalData> signal = Query<IDocumentSignalData>(signalManager);
    if (!signal) return;
    const DocumentSignalKind kind = signal->GetSignalKind();
    if (kind != DocumentSignalKind::kOpen && kind != DocumentSignalKind::kRevert) return;
    const UIDRef document = signal->GetDocument();
    if (!document.GetDataBase()) return;
    const RepairSteps steps = RepairSteps::For(signal->GetPluginVersion(kPluginID));
    const std::vector<UIDRef> spreads = Spreads(document), masters = Masters(document);
    const std::vector<UIDRef> buttonSpreads = SpreadsOrListed(document);
    if (steps.registerItems) {
      for (const UIDRef& master : masters) RegisterTree(master);
      for (const UIDRef& spread : spreads) RegisterTree(spread);
      for (const UIDRef& spread : buttonSpreads) ConvertButtonsOf(spread);
      RepairEveryItemOf(document);
    }
    if (steps.reclassify)
      for (const auto* list : {&spreads, &masters})
        for (const UIDRef& spread : *list)
          WalkHierarchy(spread, [](const UIDRef& node) {
            if (Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(node))
              ReclassifyTimingTargets(*manager);
          });
    if (steps.convertButtons)
      for (const UIDRef& spread : buttonSpreads) ConvertButtonsOf(spread);
    if (steps.moveIntoStates)
      for (const auto* list : {&spreads, &masters})
        for (const UIDRef& spread : *list) MoveTimingIntoStates(spread);
  }

 private:
  static std::vector<UIDRef> Spreads(const UIDRef& document) {
    std::vector<UIDRef> out;
    if (Ref<ISpreadList> list = Query<ISpreadList>(document))
      for (std::int32_t i = 0; i < list->GetSpreadCount(); ++i)
        out.push_back({document.GetDataBase(), list->GetNthSpreadUID(i)});
    return out;
  }
  // A document of the earlier stored form lists its spreads without a spread list.
  static std::vector<UIDRef> SpreadsOrListed(const UIDRef& document) {
    if (Query<ISpreadList>(document)) return Spreads(document);
    std::vector<UIDRef> out;
    if (Ref<ISpreadUIDList> list = Query<ISpreadUIDList>(document))
      for (UID spread : list->GetSpreadUIDs()) out.push_back({document.GetDataBase(), spread});
    return out;
  }
  static std::vector<UIDRef> Masters(const UIDRef& document) {
    std::vector<UIDRef> out;
    if (Ref<IMasterSpreadList> list = Query<IMasterSpreadList>(document))
      for (std::int32_t i = 0; i < list->GetMasterSpreadCount(); ++i)
        out.push_back({document.GetDataBase(), list->GetNthMasterSpreadUID(i)});
    return out;
  }

  static void RegisterTree(const UIDRef& spread) {
    Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(spread);
    if (!content) return;
    WalkHierarchy(spread, [&](const UIDRef& node) { RegisterDynamicItem(spread, *content, node.GetUID()); });
  }

  // The item joins its spread's content; a media item that plays on page load also joins the
  // spread's page load, in the first group.
  static void RegisterDynamicItem(const UIDRef& spread, ISpreadDynamicContentMgr& content, UID uid) {
    if (!content.IsDynamicContent(uid)) return;
    content.AddItem(uid);
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(spread);
    const std::int32_t at = content.IndexOfItem(uid);
    if (!manager || at < 0) return;
    const auto kind = DynamicItemKind(content.GetNthItemKind(at));
    if (kind != DynamicItemKind::kMediaA && kind != DynamicItemKind::kMediaB) return;
    Ref<IMediaAttributes> media = Query<IMediaAttributes>(UIDRef{spread.GetDataBase(), uid});
    // A page load that holds the item already, as a generic target that reclassifying turns into
    // this kind, would otherwise play it twice.
    if (media && media->GetFlagOr(media_keys::kPlayOnPageLoad, false) && !HoldsItem(*manager, kPageLoad, uid))
      manager->AddTarget(kPageLoad, NewTarget(*manager, uid), 0);
  }
  static bool HoldsItem(IDynamicEventTimingMgr& manager, std::int32_t kind, UID uid) {
    UIDList all(nullptr);
    CollectEventTargets(&manager, kind, all);
    return all.Contains(uid);
  }

  static void ConvertButtonsOf(const UIDRef& spread) {
    Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(spread);
    if (!content) return;
    WalkHierarchy(spread, [&](const UIDRef& node) { ConvertIfButton(node, spread, *content); });
  }
  static bool ConvertIfButton(const UIDRef& node, const UIDRef& spread, ISpreadDynamicContentMgr& content) {
    Ref<IBehaviorList> behaviors = Query<IBehaviorList>(node);
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(node);
    if (!behaviors || !manager) return false;
    ConvertFormFieldBehaviors(node, spread, content, *behaviors, *manager);
    return true;
  }

  // Every page item of the document's spreads, found by the host's walk over its items rather than
  // through the spread list, which a document of the earlier form lacks.
  static void RepairEveryItemOf(const UIDRef& document) {
    Ref<IDocumentUtils> utils = UtilsBoss::QueryUtils<IDocumentUtils>();
    if (!utils) return;
    IDataBase* database = document.GetDataBase();
    for (UID uid : utils->GetPageItems(database)) {
      const UIDRef item{database, uid};
      const UIDRef itemSpread{database, GetItemSpreadUID(item)};
      Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(itemSpread);
      if (itemSpread.uid == kInvalidUID || !content) continue;
      if (!ConvertIfButton(item, itemSpread, *content)) RegisterDynamicItem(itemSpread, *content, uid);
    }
  }

  // A button's behaviours become its timing. A behaviour whose item its button may time joins
  // as a group of its own; one whose item lies under another owner loses its target; one whose
  // item cannot play goes to the end of its event's list.
  static void ConvertFormFieldBehaviors(const UIDRef& button, const UIDRef& spread,
                                        ISpreadDynamicContentMgr& content, IBehaviorList& behaviors,
                                        IDynamicEventTimingMgr& manager) {
    IDataBase* database = button.GetDataBase();
    // A button inside a state times the items of its own state.
    const UID buttonOwner = GetDynamicEventOwnerUID(button);
    for (BehaviorEventID event : kButtonEvents) {
      const UIDList listed = behaviors.GetBehaviorsOf(event);
      if (listed.empty()) continue;
      const std::int32_t kind = BehaviorEventIDToEventCode(std::int32_t(event.Get()));
      std::vector<UID> clear, moveToEnd;
      for (UID behavior : listed) {
        const UIDRef ref{database, behavior};
        const UID target = GetBehaviorTargetUID(ref);
        const bool valid = target != kInvalidUID && database->IsValidUID(target);
        const UID owner = valid ? GetDynamicEventOwnerUID({database, target}) : kInvalidUID;
        const bool timedHere = owner == spread.uid || owner == buttonOwner;
        if (valid && timedHere && content.IndexOfItem(target) >= 0) {
          Ref<IBehavior> data = Query<IBehavior>(ref);
          if (data && data->IsEnabled()) manager.AddTarget(kind, NewTarget(manager, behavior), -1);
        } else if (valid && !timedHere) {
          clear.push_back(behavior);
        } else {
          moveToEnd.push_back(behavior);
        }
      }
      for (UID behavior : clear)
        if (!ClearBehaviorTarget({database, behavior})) break;
      for (UID behavior : moveToEnd) {
        behaviors.Remove(behavior);
        behaviors.Insert(event, behavior, -1);
      }
    }
  }

  // A generic target is made again, so that an item classified since takes its kind; its delay
  // and settings go with it. A replacement that changes nothing is refused as equivalent.
  static void ReclassifyTimingTargets(IDynamicEventTimingMgr& manager) {
    for (std::uint32_t e = 0; e < manager.CountEvents(); ++e) {
      const std::int32_t kind = manager.GetNthEventKind(e);
      const std::uint32_t groups = manager.CountGroups(kind);
      for (std::uint32_t g = 0; g < groups; ++g) {
        TargetList targets;
        manager.GetGroupTargets(kind, std::int32_t(g), targets);
        for (const TargetRef& target : targets) {
          if (target->GetKind() != TimingTargetKind::kOther) continue;
          TargetRef fresh = NewTarget(manager, target->GetUID());
          CopyDelayAndSettings(*target, *fresh);
          manager.ReplaceTarget(kind, *target, fresh, std::int32_t(g));
        }
      }
    }
  }

  // Items inside multi-state-object states are timed by their states. Every target is found
  // first, so that groups dropped on the way skip nothing.
  static void MoveTimingIntoStates(const UIDRef& spread) {
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(spread);
    Ref<ISpreadDynamicContentMgr> content = Query<ISpreadDynamicContentMgr>(spread);
    if (!manager || !content) return;
    IDataBase* database = spread.GetDataBase();
    struct InState {
      std::int32_t kind;
      TargetRef target;
      UIDRef state;
    };
    std::vector<InState> found;
    for (std::uint32_t e = 0; e < manager->CountEvents(); ++e) {
      const std::int32_t kind = manager->GetNthEventKind(e);
      for (std::uint32_t g = 0; g < manager->CountGroups(kind); ++g) {
        TargetList targets;
        manager->GetGroupTargets(kind, std::int32_t(g), targets);
        for (const TargetRef& target : targets)
          if (UIDRef state = GetContainingMSOStateRef({database, target->GetUID()}); state != UIDRef::gNull)
            found.push_back({kind, target, state});
      }
    }
    for (const InState& entry : found) {
      if (entry.kind == kPageLoad)
        if (Ref<IDynamicEventTimingMgr> state = Query<IDynamicEventTimingMgr>(entry.state))
          state->AddTarget(kPageLoad, state->CloneTarget(*entry.target), -1);
      TargetList mates;
      const std::int32_t group = manager->FindTargetGroup(entry.kind, *entry.target, mates, nullptr);
      if (group >= 0) manager->RemoveTarget(entry.kind, *entry.target, group);
    }
    UIDList fields;
    content->GetFormFields(fields);
    for (UID field : fields) {
      const UIDRef button{database, field};
      if (GetContainingMSOStateRef(button) != UIDRef::gNull) ConvertIfButton(button, spread, *content);
    }
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SpreadAndTimingPhase2Converter, kSpreadAndTimingConverterImpl)

}  // namespace lumapage
