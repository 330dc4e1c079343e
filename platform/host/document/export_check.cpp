// The check before an export: every document-iteration provider that takes part sees each page item
// to be exported and may stop the export at the end.

#include "tessaryn/export_check.h"

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "document/document_ids.h"
#include "document/item_limits.h"
#include "drawing/drw_client.h"
#include "drw/drw_interfaces.h"
#include "object_model/host_registry.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"
#include "zov/zov_handle.h"

namespace host {
namespace {

// Checks the items of an export before it runs and gathers the outcome in one data object that
// sits on the command's own boss. The caller fills in targets and options there, processes the
// command and reads the verdict and findings back from the same object. The command expands the
// targets into one list of page items, tests each for transparency and undecodable pictures, then
// hands the same list to every iteration provider that takes part. The command turns the verdict
// false only when a provider's EndIteration does; an undecodable picture is a finding and leaves
// the verdict alone.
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
  // Flags accumulate, and HasFlag answers for any shared bit: after SetFlag(1) and SetFlag(4) the
  // value is 5, so HasFlag(6) is true through bit 4.
  void SetFlag(std::uint32_t flag) override { flags_ |= flag; }
  bool HasFlag(std::uint32_t flag) const override { return (flags_ & flag) != 0; }
  void ClearFlag(std::uint32_t flag) override { flags_ &= ~flag; }
  bool Passed() const override { return passed_; }
  void SetPassed(bool passed) override { passed_ = passed; }

  void SetCheckFlags(std::uint32_t flags) override { checkFlags_ = flags; }
  void SetDrawFlags(std::int32_t flags) override { drawFlags_ = flags; }
  void SetReportMask(std::uint32_t mask) override { reportMask_ = mask; }
  void SetFindingMessage(std::int32_t kind, const KXString& message) override { messages_[kind] = message; }
  void SetExportPreferences(IKXUnknown* preferences) override { preferences_ = Ref<IKXUnknown>(preferences); }
  IKXUnknown* GetExportPreferences() const override { return preferences_.get(); }
  // Takes over only the item list; the spreads flag keeps its value and is set through SetSpreads.
  // A null argument leaves the earlier targets in place.
  void SetIterationTargets(IIterationTargets* targets) override {
    if (!targets) return;
    targets_ = targets->GetItems();
  }
  void SetSpreads(bool spreads) override { spreads_ = spreads; }
  void SetResultCollector(ICheckResultCollector* collector) override {
    collector_ = Ref<ICheckResultCollector>(collector);
  }
  // The mask is made of bits 1 << kind, so a finding of kind 3 answers to mask 8. Findings stay
  // readable until the next run clears them.
  bool HasFindings(std::uint32_t mask) const override { return (findings_ & mask) != 0; }

  // For the command.
  ICheckResultCollector* Collector() const { return collector_.get(); }
  // Records a finding and shows it, once for each kind, when the caller wants it shown.
  void Find(std::int32_t kind, const std::string& what) {
    // A kind must lie between 0 and 31, as a larger shift of a 32-bit value is undefined.
    const std::uint32_t bit = 1u << kind;
    const bool first = (findings_ & bit) == 0;
    // Recorded before the tests for showing it, so HasFindings reports the kind even when its bit
    // is not in the report mask or it has no message.
    findings_ |= bit;
    auto message = messages_.find(kind);
    if (!first || !(reportMask_ & bit) || message == messages_.end()) return;
    // A copy, so that translating it leaves the stored message as the caller set it.
    KXString shown = message->second;
    if (shown.IsTranslatable()) shown.Translate();
    CAlert::ErrorAlert(KXString::FromUTF8(shown.GetUTF8String() + " (" + what + ")"));
  }
  void ClearFindings() { findings_ = 0; }

 private:
  std::int32_t context_ = 0;
  bool skipped_ = false;
  UIDList targets_;
  bool spreads_ = false;
  std::uint32_t flags_ = 0;
  bool passed_ = true;
  std::uint32_t checkFlags_ = 0;
  std::int32_t drawFlags_ = 0;
  std::uint32_t reportMask_ = 0;
  // Keyed by the plain kind number, unlike the masks, which use its bit.
  std::map<std::int32_t, KXString> messages_;
  Ref<IKXUnknown> preferences_;
  Ref<ICheckResultCollector> collector_;
  std::uint32_t findings_ = 0;
};
TESSARYN_HOST_IMPLEMENTATION(ExportCheckData, impl::kExportCheckData, false)

class IterationTargets : public CKXUnknown<IIterationTargets> {
 public:
  explicit IterationTargets(IBoss* boss) : CKXUnknown(boss) {}
  void SetTargets(const UIDList& items, bool spreads) override {
    items_ = items;
    spreads_ = spreads;
  }
  const UIDList& GetItems() const override { return items_; }
  bool GetSpreads() const override { return spreads_; }

 private:
  UIDList items_;
  bool spreads_ = false;
};
TESSARYN_HOST_IMPLEMENTATION(IterationTargets, impl::kIterationTargets, false)

class CheckResultCollector : public CKXUnknown<ICheckResultCollector> {
 public:
  explicit CheckResultCollector(IBoss* boss) : CKXUnknown(boss) {}
  // Looks up without inserting, so asking about a document that was never counted gives 0 and adds
  // no entry.
  std::int32_t CountTransparency(IDataBase* document) const override {
    auto found = counts_.find(document);
    return found == counts_.end() ? 0 : found->second;
  }
  // A new entry starts at 0, so the first call for a document makes it 1. Counts add up over every
  // run that shares this collector.
  void AddTransparency(IDataBase* document) override { ++counts_[document]; }

 private:
  std::map<IDataBase*, std::int32_t> counts_;
};
TESSARYN_HOST_IMPLEMENTATION(CheckResultCollector, impl::kCheckResultCollector, false)

// A placed image whose file is there but cannot be decoded would be left out of the drawing unseen.
// Why the item's picture cannot be drawn, naming the item and the file, or none when it can.
std::optional<std::string> UndrawableImage(const UIDRef& item) {
  if (!Query<IPlacedImage>(item)) return std::nullopt;
  Ref<ILinkedFile> linked = Query<ILinkedFile>(item);
  if (!linked || !drawing::BindDRW()) return std::nullopt;
  const auto* images = zov::GetTable<drw::ImageProcs>();
  if (!images) return std::nullopt;
  // Only a file that opens can be reported: one that is missing or unreadable ends with no finding
  // here. Binary mode keeps the bytes as they are on disk for the decoder.
  std::ifstream in(linked->GetFile().Path(), std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  zov::Object image;
  const zov::CZOVError refused(images->Decode(bytes.data(), bytes.size(), image.Out()));
  // Both are tested because a call without an error may still hand back no image; that case is
  // reported as "no picture".
  if (!refused && image) return std::nullopt;
  const std::string file = linked->GetFile().Path().filename().string();
  return ItemReference(item) + ": " + file + ": " + (refused ? refused.what() : "no picture");
}

// The page items that the targets bring: a page or spread gives every item of its spread, a page item
// itself and what it holds.
std::vector<UIDRef> ItemsToCheck(const UIDList& targets) {
  IDataBase* database = targets.GetDataBase();
  std::vector<UIDRef> items;
  // Several pages may share a spread: with two pages of one spread as targets, the second insert
  // fails and the spread's items are listed once.
  std::set<UID> spreadsSeen;
  auto add = [&](const UIDList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) items.push_back(list.GetRef(i));
  };
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const UIDRef target = targets.GetRef(i);
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(target);
    if (!hierarchy) continue;
    // Having an item name is what marks a page item here. It is tested before the spread lookup,
    // since that would widen the target to its whole spread.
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
    // The cast reaches Collector, Find and ClearFindings, which the interface lacks. It holds
    // because the class declared below binds this interface to ExportCheckData; binding another
    // implementation there would break it.
    auto* check = static_cast<ExportCheckData*>(data.get());
    // Verdict and findings are reset first, so that running with the same data again does not
    // carry over an earlier result.
    data->SetPassed(true);
    check->ClearFindings();
    // Built once, so the tests here and all providers see the same items in the same order.
    const std::vector<UIDRef> items = ItemsToCheck(data->GetTargets());
    Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
    for (const UIDRef& item : items) {
      // Without a collector the transparency test is not run at all, as there is nowhere to count
      // the result.
      if (check->Collector() && transparency && transparency->ItemNeedsGroup(item))
        check->Collector()->AddTransparency(item.database);
      if (std::optional<std::string> undrawable = UndrawableImage(item))
        check->Find(check_findings::kUndrawableImage, *undrawable);
    }
    // Skipping affects the providers only: the tests above have already run, and the verdict stays
    // true.
    if (data->ProvidersSkipped()) return;
    Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
    if (!registry) return;
    for (const Ref<IKXUnknown>& boss : registry->QueryAllServiceProviders(kDocIterationService)) {
      Ref<IDocIterationProvider> provider = Query<IDocIterationProvider>(boss);
      if (!provider) continue;
      // The data is set before TakesPart, so that a provider can decide from the targets and
      // flags.
      provider->SetIterationData(data.get());
      if (!provider->TakesPart()) continue;
      provider->BeginIteration();
      for (const UIDRef& item : items) provider->IterateItem(item);
      // A failure does not stop the loop: the remaining providers still run, and a later success
      // does not turn the verdict back to true.
      if (!provider->EndIteration()) data->SetPassed(false);
      // The data belongs to this command, so the provider's pointer to it is cleared once its
      // iteration ends.
      provider->SetIterationData(nullptr);
    }
  }
};
TESSARYN_HOST_IMPLEMENTATION(ExportCheckCmd, impl::kExportCheckCommand, false)

HostDeclaration exportCheckClasses{[] {
  DeclareHostClass({kIterationTargetsClass,
                    kInvalidClass,
                    {{IIterationTargets::kDefaultIID, impl::kIterationTargets}},
                    "iteration targets"});
  DeclareHostClass({kCheckResultCollectorClass,
                    kInvalidClass,
                    {{ICheckResultCollector::kDefaultIID, impl::kCheckResultCollector}},
                    "check result collector"});
  // Command and data share one boss, which is how Do finds its input by querying itself.
  DeclareHostClass({kExportCheckCmdBoss,
                    kInvalidClass,
                    {{ICommand::kDefaultIID, impl::kExportCheckCommand},
                     {IExportCheckData::kDefaultIID, impl::kExportCheckData}},
                    "export check"});
}};

}  // namespace
}  // namespace host
