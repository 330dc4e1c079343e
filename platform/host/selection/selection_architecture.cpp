/*
 * Tracks the live concrete selections and passes selection, model and undo events on to the
 * objects on their bosses. ConcreteMade adds a selection to the shared list and ConcreteGone
 * removes it; the list holds uncounted pointers, so ConcreteGone must run while the selection
 * still exists. Select and ModelChanged look up the extensions afresh for each event, while
 * AfterUndoOrRedo works on all implementations of the layout selections. The answering choice is
 * only stored here and handed back.
 */
#include "selection/selection_architecture.h"

#include <algorithm>

#include "database/byte_stream.h"
#include "object_model/boss.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "object_model/object_model.h"
#include "selection/layout_view.h"
#include "session/session_state.h"
#include "tessaryn/layout_view.h"

namespace host::selection {
namespace {

inline constexpr ImplementationID kSuiteChangeNoticeImpl{0x7F300090};

struct State {
  std::vector<IKXUnknown*> concrete;  // not counted: each says when it goes
  // No value means that no choice was made and the usual order applies; an empty vector is a
  // choice too, that none answers.
  std::optional<std::vector<Concrete>> answering;
};
// Never destroyed, so that the order in which static objects die does not matter.
State& TheState() {
  static auto* state = new State;
  return *state;
}

// The Ref ends with this function, so the returned pointer is not counted and is good only while
// the caller's object lives. Gives null for an object without a boss.
Boss* BossOf(IKXUnknown* object) {
  Ref<IBoss> boss = Query<IBoss>(object);
  return static_cast<Boss*>(boss.get());
}

// The extensions of a concrete selection: interfaces bound under their own implementation.
std::vector<ISelectionExtension*> Extensions(IKXUnknown* selection) {
  std::vector<ISelectionExtension*> out;
  Boss* boss = BossOf(selection);
  if (!boss) return out;
  for (const InterfaceBinding& binding : boss->Layout().bindings)
    if (binding.iid.Get() == binding.implementation.Get())
      if (IKXUnknown* object = boss->Instance(binding.implementation))
        out.push_back(static_cast<ISelectionExtension*>(object));
  return out;
}

// Panels would ask the suite again; here the notice is recorded. The host keeps no list of changed
// suites between rounds: the next message asks afresh.
class SuiteChangeNotice final : public CKXUnknown<ISuiteChangeNotice> {
 public:
  explicit SuiteChangeNotice(IBoss* boss) : CKXUnknown(boss) {}
  void SuiteChanged(IKXUnknown*, IKXUnknown*, ImplementationID implementation, bool flag) override {
    if (testing::Journal* journal = KeptJournal()) journal->suiteNotices.push_back({implementation, flag});
  }
};
TESSARYN_HOST_IMPLEMENTATION(SuiteChangeNotice, kSuiteChangeNoticeImpl, false)

HostDeclaration selectionNotices{[] {
  DeclareHostAddIn(kDefaultSelectionClass, {{ISuiteChangeNotice::kDefaultIID, kSuiteChangeNoticeImpl}});
  DeclareHostAddIn(kLayoutSelectionClass, {{ISuiteChangeNotice::kDefaultIID, kSuiteChangeNoticeImpl}});
}};

}  // namespace

void SetAnswering(std::optional<std::vector<Concrete>> answering) {
  TheState().answering = std::move(answering);
}
const std::optional<std::vector<Concrete>>& Answering() { return TheState().answering; }

void ConcreteMade(IKXUnknown* selection) {
  if (!selection) return;
  // Listed before Startup, so an event raised during a Startup already reaches this selection.
  TheState().concrete.push_back(selection);
  for (ISelectionExtension* extension : Extensions(selection)) {
    extension->Startup();
    // The answer is not kept: ModelChanged asks again for each change, so an extension may alter
    // its protocols later.
    extension->GetObservedProtocols();
  }
}

void ConcreteGone(IKXUnknown* selection) {
  if (!selection) return;
  // Shutdown comes while the selection is still listed and its boss can still be searched for
  // extensions.
  for (ISelectionExtension* extension : Extensions(selection)) extension->Shutdown();
  std::erase(TheState().concrete, selection);
}

void Select(const UIDList& items) {
  auto selection = Ref<ILayoutSelection>::Adopt(
      static_cast<ILayoutSelection*>(QueryLayoutView(ILayoutSelection::kDefaultIID)));
  // With no view open there is nothing to select in, but the extensions below are told all the
  // same.
  if (selection) {
    if (items.empty())
      selection->Deselect();
    else
      selection->Select(items);
  }
  // Walks a copy, because an extension may cause a concrete selection to come or go, and changing
  // the list would invalidate the loop. Each concrete selection gets one message, shared by its
  // extensions.
  for (IKXUnknown* concrete : std::vector(TheState().concrete)) {
    SelectionMessage message;
    for (ISelectionExtension* extension : Extensions(concrete)) extension->SelectionChanged(&message);
  }
}

void ModelChanged(IDataBase* database, ChangeID change, ProtocolID protocol) {
  const SelectionModelChange changed{database, change, protocol};
  for (IKXUnknown* concrete : std::vector(TheState().concrete)) {
    SelectionMessage message;
    for (ISelectionExtension* extension : Extensions(concrete))
      if (std::ranges::count(extension->GetObservedProtocols(), protocol) > 0)
        extension->ModelChanged(&message, kSelectionModelChangeMessage, changed);
  }
}

void AfterUndoOrRedo() {
  for (IKXUnknown* concrete : std::vector(TheState().concrete)) {
    Boss* boss = BossOf(concrete);
    // Default selections are passed over; only layout suites are refreshed after an undo or redo.
    if (!boss || boss->GetClass() != kLayoutSelectionClass) continue;
    for (ImplementationID id : boss->Layout().implementations) {
      const ImplementationRecord* record = ObjectModel::Get().FindImplementation(id);
      IKXUnknown* object = record ? boss->Instance(id) : nullptr;
      if (!object) continue;
      // The same procedure serves both directions: the first call writes the state to an empty
      // stream, the second reads it back into the same object from a new stream over those bytes.
      if (record->procs.snapshot) {
        ByteStream written;
        record->procs.snapshot(object, &written);
        ByteStream read(written.Bytes());
        record->procs.snapshot(object, &read);
      }
      // Comes after the snapshot has been read back, which would otherwise overwrite the state
      // that was just reset.
      if (record->procs.reset) record->procs.reset(object, id);
    }
  }
}

}  // namespace host::selection
