// The selection road: the view's selection manager is one abstract selection boss over its concrete
// selections, made with the view and let go with it. The extensions beside the concrete suites hear
// every change of the selection and, after each command, undo and redo, the broadcasts they observe.

#include <algorithm>
#include <set>

#include "database/byte_stream.h"
#include "document/document_ids.h"
#include "object_model/boss.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "selection/layout_view.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/selection.h"

namespace host {
namespace {

inline constexpr ImplementationID kSelectionUtilsImpl{0x7F300081};
inline constexpr ImplementationID kConcreteSuiteListImpl{0x7F300082};
inline constexpr ImplementationID kLayoutTargetImpl{0x7F300083};
inline constexpr ImplementationID kLayoutControlDataImpl{0x7F300084};

// Never destroyed, like the view it lives with.
Ref<IKXUnknown>& Manager() {
  static auto* manager = new Ref<IKXUnknown>;
  return *manager;
}
std::set<ProtocolID>& Broadcasts() {
  static auto* broadcasts = new std::set<ProtocolID>;
  return *broadcasts;
}

class ModelChange final : public ISelectionModelChange {
 public:
  explicit ModelChange(ProtocolID protocol) : protocol_(protocol) {}
  ProtocolID GetProtocol() const override { return protocol_; }

 private:
  ProtocolID protocol_;
};

class SelectionUtils : public CKXUnknown<ISelectionUtils> {
 public:
  explicit SelectionUtils(IBoss* boss) : CKXUnknown(boss) {}
  IKXUnknown* QueryViewSelectionManager(IKXUnknown* view) override {
    if (!view || !Query<ILayoutView>(view) || !Manager()) return nullptr;
    return Manager()->QueryInterface(IKXUnknown::kDefaultIID);
  }
  IKXUnknown* QuerySuite(InterfaceID suite, IKXUnknown* manager) override {
    Ref<IKXUnknown> own;
    if (!manager) {
      Ref<IKXUnknown> view = Ref<IKXUnknown>::Adopt(QueryLayoutView(ILayoutView::kDefaultIID));
      own = Ref<IKXUnknown>::Adopt(QueryViewSelectionManager(view.get()));
      manager = own.get();
    }
    return manager ? manager->QueryInterface(suite) : nullptr;
  }
};
TESSARYN_HOST_IMPLEMENTATION(SelectionUtils, kSelectionUtilsImpl, false)

class ConcreteSuiteList : public CKXUnknown<IConcreteSuiteList> {
 public:
  explicit ConcreteSuiteList(IBoss* boss)
      : CKXUnknown(boss),
        concrete_{CreateObject<IKXUnknown>(kDefaultSelectionClass, IKXUnknown::kDefaultIID),
                  CreateObject<IKXUnknown>(kLayoutSelectionClass, IKXUnknown::kDefaultIID)} {}
  // One suite answers: the layout selection's, else the default selection's.
  std::vector<Ref<IKXUnknown>> QueryConcreteSuites(InterfaceID suite) const override {
    std::vector<Ref<IKXUnknown>> suites;
    for (auto at = concrete_.rbegin(); at != concrete_.rend() && suites.empty(); ++at)
      if (*at)
        if (IKXUnknown* found = (*at)->QueryInterface(suite)) suites.push_back(Ref<IKXUnknown>::Adopt(found));
    return suites;
  }

  void StartUp() {
    ForEachExtension([](ISelectionExtension& extension) { extension.StartUp(); });
  }
  void ShutDown() {
    ForEachExtension([](ISelectionExtension& extension) { extension.ShutDown(); });
  }
  void SelectionChanged() {
    ChangedSuiteList changed;
    ForEachExtension([&](ISelectionExtension& extension) { extension.SelectionChanged(&changed); });
  }
  // One round for each observed protocol that was broadcast.
  void ModelChanged(const std::set<ProtocolID>& broadcast) {
    for (ProtocolID protocol : broadcast) {
      ChangedSuiteList changed;
      const ModelChange change(protocol);
      ForEachExtension([&](ISelectionExtension& extension) {
        const std::vector<ProtocolID> observed = extension.GetObservedProtocols();
        if (std::find(observed.begin(), observed.end(), protocol) != observed.end())
          extension.ModelChanged(&changed, kSelectionModelChangeMessage, change);
      });
    }
  }
  // The suites that keep state across undo write it, are reset, and read it back.
  void ResetSuites() {
    for (const auto& concrete : concrete_) {
      auto* boss = concrete ? static_cast<host::Boss*>(Query<IBoss>(concrete).get()) : nullptr;
      if (!boss) continue;
      for (ImplementationID id : boss->Layout().implementations) {
        const ImplementationRecord* record = ObjectModel::Get().FindImplementation(id);
        IKXUnknown* object =
            record && (record->procs.snapshot || record->procs.reset) ? boss->Instance(id) : nullptr;
        if (!object) continue;
        ByteStream written;
        if (record->procs.snapshot) record->procs.snapshot(object, &written);
        if (record->procs.reset) record->procs.reset(object, id);
        if (!record->procs.snapshot) continue;
        std::vector<std::uint8_t> bytes = written.TakeBytes();
        ByteStream reading(bytes);
        record->procs.snapshot(object, &reading);
      }
    }
  }

 private:
  template <class Visit>
  void ForEachExtension(Visit&& visit) const {
    for (const auto& concrete : concrete_)
      if (concrete)
        if (auto extension = Query<ISelectionExtension>(concrete)) visit(*extension);
  }

  std::vector<Ref<IKXUnknown>> concrete_;
};
TESSARYN_HOST_IMPLEMENTATION(ConcreteSuiteList, kConcreteSuiteListImpl, false)

class LayoutTarget : public CKXUnknown<ILayoutTarget> {
 public:
  explicit LayoutTarget(IBoss* boss) : CKXUnknown(boss) {}
  UIDList GetItemList() const override {
    auto selection = Ref<ILayoutSelection>::Adopt(
        static_cast<ILayoutSelection*>(QueryLayoutView(ILayoutSelection::kDefaultIID)));
    return selection ? selection->GetSelectedItems() : UIDList();
  }
};
TESSARYN_HOST_IMPLEMENTATION(LayoutTarget, kLayoutTargetImpl, false)

class LayoutControlData : public CKXUnknown<ILayoutControlData> {
 public:
  explicit LayoutControlData(IBoss* boss) : CKXUnknown(boss) {}
  void SetLayoutView(IKXUnknown* view) override { view_ = Ref<IKXUnknown>(view); }
  IKXUnknown* QueryLayoutView() const override {
    return view_ ? view_->QueryInterface(IKXUnknown::kDefaultIID) : nullptr;
  }

 private:
  Ref<IKXUnknown> view_;
};
TESSARYN_HOST_IMPLEMENTATION(LayoutControlData, kLayoutControlDataImpl, false)

HostDeclaration selectionSuites{[] {
  DeclareHostAddIn(kUtilsClass, {{ISelectionUtils::kDefaultIID, kSelectionUtilsImpl}});
  DeclareHostClass({kAbstractSelectionClass,
                    kInvalidClass,
                    {{IConcreteSuiteList::kDefaultIID, kConcreteSuiteListImpl}},
                    "abstract selection"});
  DeclareHostClass({kDefaultSelectionClass, kInvalidClass, {}, "default selection"});
  DeclareHostClass({kLayoutSelectionClass,
                    kInvalidClass,
                    {{ILayoutTarget::kDefaultIID, kLayoutTargetImpl}},
                    "layout selection"});
  DeclareDefaultImplementation(ILayoutControlData::kDefaultIID, kLayoutControlDataImpl);
}};

ConcreteSuiteList* ManagerSuites() {
  auto list = Manager() ? Query<IConcreteSuiteList>(Manager()) : nullptr;
  return static_cast<ConcreteSuiteList*>(list.get());
}

}  // namespace

void StartSelectionManager() {
  StopSelectionManager();
  Manager() = CreateObject<IKXUnknown>(kAbstractSelectionClass, IConcreteSuiteList::kDefaultIID);
  if (ConcreteSuiteList* suites = ManagerSuites()) suites->StartUp();
}

void StopSelectionManager() {
  if (ConcreteSuiteList* suites = ManagerSuites()) suites->ShutDown();
  Manager().reset();
  Broadcasts().clear();
}

void NoteSelectionChanged() {
  if (ConcreteSuiteList* suites = ManagerSuites()) suites->SelectionChanged();
}

void NoteModelBroadcast(ProtocolID protocol) {
  if (Manager()) Broadcasts().insert(protocol);
}

void DeliverSelectionNotices() {
  if (Broadcasts().empty()) return;
  const std::set<ProtocolID> broadcast = std::exchange(Broadcasts(), {});
  if (ConcreteSuiteList* suites = ManagerSuites()) suites->ModelChanged(broadcast);
}

void ResetSelectionSuites() {
  if (ConcreteSuiteList* suites = ManagerSuites()) suites->ResetSuites();
}

}  // namespace host
