// The selection road: a view's selection manager is an abstract selection boss whose concrete
// selections are made with it. It lives with the view's document, so that its suites' caches
// follow the notices instead of being built afresh at every query.

#include "document/document_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "selection/layout_view.h"
#include "selection/selection_architecture.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/selection.h"

namespace host {
namespace {

inline constexpr ImplementationID kSelectionUtilsImpl{0x7F300081};
inline constexpr ImplementationID kConcreteSuiteListImpl{0x7F300082};
inline constexpr ImplementationID kLayoutTargetImpl{0x7F300083};
inline constexpr ImplementationID kLayoutControlDataImpl{0x7F300084};

// Never destroyed: let go (ReleaseViewSelectionManager) whenever the view shows another document.
Ref<IKXUnknown>& ViewManager() {
  static auto* manager = new Ref<IKXUnknown>;
  return *manager;
}

class SelectionUtils : public CKXUnknown<ISelectionUtils> {
 public:
  explicit SelectionUtils(IBoss* boss) : CKXUnknown(boss) {}
  IKXUnknown* QueryViewSelectionManager(IKXUnknown* view) override {
    if (!view || !Query<ILayoutView>(view)) return nullptr;
    if (!ViewManager())
      ViewManager() = CreateObject<IKXUnknown>(kAbstractSelectionClass, IConcreteSuiteList::kDefaultIID);
    return ViewManager() ? ViewManager()->QueryInterface(IKXUnknown::kDefaultIID) : nullptr;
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
                  CreateObject<IKXUnknown>(kLayoutSelectionClass, IKXUnknown::kDefaultIID)} {
    for (const Ref<IKXUnknown>& concrete : concrete_) selection::ConcreteMade(concrete.get());
  }
  ~ConcreteSuiteList() override {
    for (const Ref<IKXUnknown>& concrete : concrete_) selection::ConcreteGone(concrete.get());
  }
  // One suite answers: the layout selection's, else the default selection's; or those that a test
  // chose.
  std::vector<Ref<IKXUnknown>> QueryConcreteSuites(InterfaceID suite) const override {
    std::vector<Ref<IKXUnknown>> suites;
    auto add = [&](const Ref<IKXUnknown>& concrete) {
      if (IKXUnknown* found = concrete ? concrete->QueryInterface(suite) : nullptr)
        suites.push_back(Ref<IKXUnknown>::Adopt(found));
    };
    if (const auto& chosen = selection::Answering()) {
      for (selection::Concrete kind : *chosen) add(concrete_[kind == selection::Concrete::kDefault ? 0 : 1]);
      return suites;
    }
    for (auto at = concrete_.rbegin(); at != concrete_.rend() && suites.empty(); ++at) add(*at);
    return suites;
  }

 private:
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

}  // namespace

void ReleaseViewSelectionManager() { ViewManager().reset(); }

}  // namespace host
