#include "selection/selection_architecture.h"

#include <algorithm>

#include "database/byte_stream.h"
#include "object_model/boss.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "object_model/object_model.h"
#include "selection/layout_view.h"

namespace host::selection {
namespace {

inline constexpr ImplementationID kConcreteSelectionListImpl{0x7F300090};
inline constexpr ImplementationID kSuiteChangeNoticeImpl{0x7F300091};
inline constexpr ImplementationID kLayoutTargetImpl{0x7F300092};

struct State {
  Ref<IKXUnknown> abstract, defaultSelection, layoutSelection;
  std::optional<std::vector<Concrete>> answering;
};
// Never destroyed, so that the order in which static objects die does not matter.
State& TheState() {
  static auto* state = new State;
  return *state;
}

bool LayoutViewShown() { return bool(Ref<IKXUnknown>::Adopt(QueryLayoutView(ILayoutView::kDefaultIID))); }

Boss* BossOf(const Ref<IKXUnknown>& object) {
  return object ? static_cast<Boss*>(Query<IBoss>(object).get()) : nullptr;
}

// The extensions of a concrete selection boss: interfaces bound under their own implementation.
std::vector<ISelectionExtension*> Extensions(const Ref<IKXUnknown>& selection) {
  std::vector<ISelectionExtension*> out;
  Boss* boss = BossOf(selection);
  if (!boss) return out;
  for (const InterfaceBinding& binding : boss->Layout().bindings)
    if (binding.iid.Get() == binding.implementation.Get())
      if (IKXUnknown* object = boss->Instance(binding.implementation))
        out.push_back(static_cast<ISelectionExtension*>(object));
  return out;
}

std::vector<Ref<IKXUnknown>> ConcreteSelections() {
  State& state = TheState();
  std::vector<Ref<IKXUnknown>> out;
  for (const Ref<IKXUnknown>& selection : {state.defaultSelection, state.layoutSelection})
    if (selection) out.push_back(selection);
  return out;
}

Ref<IKXUnknown> MakeConcrete(ClassID cls) {
  Ref<IKXUnknown> made = CreateObject<IKXUnknown>(cls, IKXUnknown::kDefaultIID);
  for (ISelectionExtension* extension : Extensions(made)) {
    extension->Startup();
    extension->GetObservedProtocols();
  }
  return made;
}

void EnsureBosses() {
  State& state = TheState();
  if (state.abstract) return;
  state.abstract = CreateObject<IKXUnknown>(kAbstractSelectionClass, IKXUnknown::kDefaultIID);
  state.defaultSelection = MakeConcrete(kDefaultSelectionClass);
  state.layoutSelection = MakeConcrete(kLayoutSelectionClass);
}

class ConcreteSelectionList final : public CKXUnknown<IConcreteSelectionList> {
 public:
  explicit ConcreteSelectionList(IBoss* boss) : CKXUnknown(boss) {}
  std::vector<Ref<IKXUnknown>> QueryConcreteSuites(InterfaceID iid) const override {
    State& state = TheState();
    const std::vector<Concrete> answering = state.answering.value_or(
        std::vector<Concrete>{LayoutViewShown() ? Concrete::kLayout : Concrete::kDefault});
    std::vector<Ref<IKXUnknown>> out;
    for (Concrete kind : answering)
      if (Ref<IKXUnknown> selection = QueryConcreteSelection(kind))
        if (IKXUnknown* suite = selection->QueryInterface(iid)) out.push_back(Ref<IKXUnknown>::Adopt(suite));
    return out;
  }
};
TESSARYN_HOST_IMPLEMENTATION(ConcreteSelectionList, kConcreteSelectionListImpl, false)

// The host keeps no list of changed suites between rounds: the next message asks afresh.
class SuiteChangeNotice final : public CKXUnknown<ISuiteChangeNotice> {
 public:
  explicit SuiteChangeNotice(IBoss* boss) : CKXUnknown(boss) {}
  void SuiteChanged(IKXUnknown*, IKXUnknown*, ImplementationID, bool) override { ++notices_; }

 private:
  std::size_t notices_ = 0;
};
TESSARYN_HOST_IMPLEMENTATION(SuiteChangeNotice, kSuiteChangeNoticeImpl, false)

class LayoutTarget final : public CKXUnknown<ILayoutTarget> {
 public:
  explicit LayoutTarget(IBoss* boss) : CKXUnknown(boss) {}
  UIDList GetItemList(std::int32_t, std::int32_t) const override {
    auto selection = Ref<ILayoutSelection>::Adopt(
        static_cast<ILayoutSelection*>(QueryLayoutView(ILayoutSelection::kDefaultIID)));
    return selection ? selection->GetSelectedItems() : UIDList();
  }
};
TESSARYN_HOST_IMPLEMENTATION(LayoutTarget, kLayoutTargetImpl, false)

HostDeclaration selectionClasses{[] {
  DeclareHostClass({kAbstractSelectionClass,
                    kInvalidClass,
                    {{IConcreteSelectionList::kDefaultIID, kConcreteSelectionListImpl}},
                    "abstract selection"});
  DeclareHostClass({kDefaultSelectionClass,
                    kInvalidClass,
                    {{ISuiteChangeNotice::kDefaultIID, kSuiteChangeNoticeImpl}},
                    "default selection"});
  DeclareHostClass({kLayoutSelectionClass,
                    kInvalidClass,
                    {{ISuiteChangeNotice::kDefaultIID, kSuiteChangeNoticeImpl},
                     {ILayoutTarget::kDefaultIID, kLayoutTargetImpl}},
                    "layout selection"});
}};

}  // namespace

void SetAnswering(std::optional<std::vector<Concrete>> answering) {
  TheState().answering = std::move(answering);
}

Ref<IKXUnknown> QueryConcreteSelection(Concrete kind) {
  EnsureBosses();
  return kind == Concrete::kDefault ? TheState().defaultSelection : TheState().layoutSelection;
}

void Select(const UIDList& items) {
  auto selection = Ref<ILayoutSelection>::Adopt(
      static_cast<ILayoutSelection*>(QueryLayoutView(ILayoutSelection::kDefaultIID)));
  if (selection) {
    if (items.empty())
      selection->Deselect();
    else
      selection->Select(items);
  }
  EnsureBosses();
  for (const Ref<IKXUnknown>& concrete : ConcreteSelections()) {
    SelectionMessage message;
    for (ISelectionExtension* extension : Extensions(concrete)) extension->SelectionChanged(&message);
  }
}

void ModelChanged(IDataBase* database, ChangeID change, ProtocolID protocol) {
  if (!TheState().abstract) return;
  const SelectionModelChange changed{database, change, protocol};
  for (const Ref<IKXUnknown>& concrete : ConcreteSelections()) {
    SelectionMessage message;
    for (ISelectionExtension* extension : Extensions(concrete))
      if (std::ranges::count(extension->GetObservedProtocols(), protocol) > 0)
        extension->ModelChanged(&message, kSelectionModelChangeMessage, changed);
  }
}

void AfterUndoOrRedo() {
  Boss* boss = BossOf(TheState().layoutSelection);
  if (!boss) return;
  for (ImplementationID id : boss->Layout().implementations) {
    const ImplementationRecord* record = ObjectModel::Get().FindImplementation(id);
    IKXUnknown* object = record ? boss->Instance(id) : nullptr;
    if (!object) continue;
    if (record->procs.snapshot) {
      ByteStream written;
      record->procs.snapshot(object, &written);
      ByteStream read(written.Bytes());
      record->procs.snapshot(object, &read);
    }
    if (record->procs.reset) record->procs.reset(object, id);
  }
}

void Release() {
  State& state = TheState();
  for (const Ref<IKXUnknown>& concrete : ConcreteSelections())
    for (ISelectionExtension* extension : Extensions(concrete)) extension->Shutdown();
  state.abstract.reset();
  state.defaultSelection.reset();
  state.layoutSelection.reset();
}

}  // namespace host::selection

Ref<IKXUnknown> QueryAbstractSelection() {
  host::selection::EnsureBosses();
  return host::selection::TheState().abstract;
}
