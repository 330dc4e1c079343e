// The check before an export: every document-iteration provider that takes part sees each page item
// to be exported and may stop the export at the end.

#include "tessaryn/export_check.h"

#include <set>

#include "document/document_ids.h"
#include "object_model/host_registry.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace host {
namespace {

class ExportCheckData : public CKXUnknown<IExportCheckData> {
 public:
  explicit ExportCheckData(IBoss* boss) : CKXUnknown(boss) {}
  void SetIterationContext(std::int32_t context) override { context_ = context; }
  std::int32_t GetIterationContext() const override { return context_; }
  void SetProvidersSkipped(bool skipped) override { skipped_ = skipped; }
  bool ProvidersSkipped() const override { return skipped_; }
  void SetTargets(const UIDList& items, bool spreads) override {
    targets_ = items;
    spreads_ = spreads;
  }
  const UIDList& GetTargets() const override { return targets_; }
  bool GetSpreads() const override { return spreads_; }
  void SetFlag(std::uint32_t flag) override { flags_ |= flag; }
  bool HasFlag(std::uint32_t flag) const override { return (flags_ & flag) != 0; }
  void ClearFlag(std::uint32_t flag) override { flags_ &= ~flag; }
  bool Passed() const override { return passed_; }
  void SetPassed(bool passed) override { passed_ = passed; }

 private:
  std::int32_t context_ = 0;
  bool skipped_ = false;
  UIDList targets_;
  bool spreads_ = false;
  std::uint32_t flags_ = 0;
  bool passed_ = true;
};
TESSARYN_HOST_IMPLEMENTATION(ExportCheckData, impl::kExportCheckData, false)

// The page items that the targets bring: a page or spread gives every item of its spread, a page item
// itself and what it holds.
std::vector<UIDRef> ItemsToCheck(const UIDList& targets) {
  IDataBase* database = targets.GetDataBase();
  std::vector<UIDRef> items;
  std::set<UID> spreadsSeen;
  auto add = [&](const UIDList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) items.push_back(list.GetRef(i));
  };
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const UIDRef target = targets.GetRef(i);
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(target);
    if (!hierarchy) continue;
    if (Query<IItemName>(target)) {
      add(hierarchy->GetDescendants(IItemName::kDefaultIID, true));
      continue;
    }
    const UIDRef spread = Query<ISpread>(target) ? target : UIDRef{database, hierarchy->GetSpreadUID()};
    if (!spreadsSeen.insert(spread.uid).second) continue;
    if (Ref<IHierarchy> spreadHierarchy = Query<IHierarchy>(spread))
      add(spreadHierarchy->GetDescendants(IItemName::kDefaultIID));
  }
  return items;
}

class ExportCheckCmd : public Command {
 public:
  explicit ExportCheckCmd(IBoss* boss) : Command(boss) { SetUndoability(Undoability::kNotUndoable); }

  void Do() override {
    Ref<IExportCheckData> data = Query<IExportCheckData>(this);
    if (!data) return;
    data->SetPassed(true);
    if (data->ProvidersSkipped()) return;
    const std::vector<UIDRef> items = ItemsToCheck(data->GetTargets());
    Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
    if (!registry) return;
    for (const Ref<IKXUnknown>& boss : registry->QueryAllServiceProviders(kDocIterationService)) {
      Ref<IDocIterationProvider> provider = Query<IDocIterationProvider>(boss);
      if (!provider) continue;
      provider->SetIterationData(data.get());
      if (!provider->TakesPart()) continue;
      provider->BeginIteration();
      for (const UIDRef& item : items) provider->IterateItem(item);
      if (!provider->EndIteration()) data->SetPassed(false);
      provider->SetIterationData(nullptr);
    }
  }
};
TESSARYN_HOST_IMPLEMENTATION(ExportCheckCmd, impl::kExportCheckCommand, false)

HostDeclaration exportCheckClasses{[] {
  DeclareHostClass({kExportCheckCmdBoss,
                    kInvalidClass,
                    {{ICommand::kDefaultIID, impl::kExportCheckCommand},
                     {IExportCheckData::kDefaultIID, impl::kExportCheckData}},
                    "export check"});
}};

}  // namespace
}  // namespace host
