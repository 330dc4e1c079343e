// Exports part of the document for the host's SWF preview panel, with the session's SWF preferences;
// the session's preferences stay as they are.

#include <cmath>

#include "lumapage/export_ids.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/ids.h"
#include "lumapage/output_size.h"
#include "swf_preview_export.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/document.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/page_item.h"
#include "tessaryn/selection.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

constexpr std::int32_t kRangeText = 1;

// False when the registry, the panel's provider or the panel itself can't be had; Do then returns
// without exporting.
bool PreviewPanelReady() {
  Ref<IServiceRegistry> services = Query<IServiceRegistry>(GetExecutionContextSession());
  if (!services) return false;
  auto provider =
      Ref<IKXUnknown>::Adopt(services->QueryServiceProviderByClassID(kPanelService, kSWFPreviewPanelClass));
  Ref<ISWFPreviewPanel> panel = Query<ISWFPreviewPanel>(provider);
  return panel && panel->IsReady();
}

UIDList AllPages(IDataBase* document) {
  UIDList pages(document);
  if (Ref<IPageList> list = Query<IPageList>(UIDRef{document, document->GetRootUID()}))
    for (std::int32_t i = 0; i < list->GetPageCount(); ++i) pages.push_back(list->GetNthPageUID(i));
  return pages;
}

// The pages that a range names; all pages when it names none or cannot be read.
UIDList PagesOfRange(IDataBase* document, const IExportPageRangePrefs* range) {
  if (range && range->GetRangeKind() == kRangeText)
    if (Ref<IPageList> list = Query<IPageList>(UIDRef{document, document->GetRootUID()})) {
      // The range text fills a fresh list. When parsing fails, pages gathered so far are discarded
      // with it and the whole document is used, as it is for a text that parses but names no page.
      UIDList pages(document);
      KXString text = range->GetRange();
      // A range such as 2-5 is data, not a user interface string, so it is marked as not to be
      // translated.
      text.SetTranslatable(false);
      if (list->AppendPagesOfRange(text, pages) == kSuccess && !pages.empty()) return pages;
    }
  return AllPages(document);
}

UIDList PagesOfSpread(const UIDRef& spread) {
  UIDList pages(spread.database);
  if (Ref<ISpread> s = Query<ISpread>(spread))
    for (std::int32_t i = 0; i < s->GetNumPages(); ++i) pages.push_back(s->GetNthPageUID(i));
  return pages;
}

class SWFPreviewCmd : public Command {
 public:
  explicit SWFPreviewCmd(IBoss* boss) : Command(boss) { SetUndoability(Undoability::kNotUndoable); }

  // The target is null when the command carries no reference; Do reads the same interface and
  // stops if it yields no document.
  void SetUpTarget() override {
    Ref<IUIDRefData> target = Query<IUIDRefData>(this);
    SetTarget(target ? target->GetDataBase() : nullptr);
  }

  void Do() override {
    if (!PreviewPanelReady()) return;
    Ref<IFileData> file = Query<IFileData>(this);
    Ref<IUIDRefData> target = Query<IUIDRefData>(this);
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    Ref<ISWFPreviewPreferences> mode = Query<ISWFPreviewPreferences>(this);
    IDataBase* document = target ? target->GetDataBase() : nullptr;
    if (!file || !preferences || !mode || !document) return;

    // The command has preferences of its own and fills them from the session's, so the changes
    // below don't reach the session. The copy must come first, or it would overwrite them.
    if (Ref<ISWFExportPreferences> session = QuerySessionPreferences<ISWFExportPreferences>())
      preferences->CopyFrom(session.get());
    Ref<IExportPageRangePrefs> range = QuerySessionPreferences<IExportPageRangePrefs>(kSWFPageRangeIID);
    // Whatever the session holds for a normal export, a preview starts with both off; the HTML
    // mode alone turns them on again.
    preferences->SetViewAfterExport(false);
    preferences->SetGenerateHTML(false);

    bool warned = false;
    switch (SWFPreviewMode(mode->GetPreviewMode())) {
      case SWFPreviewMode::kPageRangeWithHTML:
        preferences->SetGenerateHTML(true);
        preferences->SetViewAfterExport(true);
        RunPreviewExport(file->Get(), {PagesOfRange(document, range.get()), preferences.get(), false, true},
                         warned);
        break;
      case SWFPreviewMode::kPageRange:
        RunPreviewExport(file->Get(), {PagesOfRange(document, range.get()), preferences.get(), false, false},
                         warned);
        break;
      case SWFPreviewMode::kSelection: warned = PreviewSelection(file->Get(), *preferences); break;
      case SWFPreviewMode::kViewSpread: {
        const std::optional<UIDRef> spread = ViewSpread();
        if (!spread) return;
        // This changes the command's copy and has to happen before the export reads it. If the
        // spread can't be queried, the copied size stays.
        FitOutputToSpread(*spread, *preferences);
        RunPreviewExport(file->Get(), {PagesOfSpread(*spread), preferences.get(), false, false}, warned);
        break;
      }
      // An unknown mode exports nothing and leaves the command's result flag as it was, like the
      // missing spread above.
      default: return;
    }
    // The command's own flag tells the caller whether the export gave warnings.
    if (Ref<IBoolData> flag = Query<IBoolData>(this)) flag->Set(warned);
  }

 private:
  // Empty when the command has no layout data; ViewSpread then gives no spread and
  // PreviewSelection gives up.
  Ref<IKXUnknown> View() const {
    Ref<ILayoutControlData> layout = Query<ILayoutControlData>(this);
    return layout ? Ref<IKXUnknown>::Adopt(layout->QueryLayoutView()) : Ref<IKXUnknown>();
  }

  std::optional<UIDRef> ViewSpread() const {
    Ref<ILayoutViewData> view = Query<ILayoutViewData>(View());
    if (!view) return std::nullopt;
    return view->GetCurrentSpread();
  }

  // The movie takes the spread's size; the mode, preset and scale stay.
  static void FitOutputToSpread(const UIDRef& spread, ISWFExportPreferences& preferences) {
    Ref<ISpread> s = Query<ISpread>(spread);
    if (!s) return;
    const KXRect bounds = s->GetPagesBounds();
    OutputSize size = preferences.GetOutputSize();
    // The cast drops the fraction: a spread 595.276 wide and 841.89 high gives 595 by 841.
    size.width = std::int32_t(bounds.Width());
    size.height = std::int32_t(bounds.Height());
    preferences.SetOutputSize(size);
  }

  bool PreviewSelection(const TsFile& file, const ISWFExportPreferences& preferences) const {
    Ref<IKXUnknown> view = View();
    Ref<ISelectionUtils> selection = UtilsBoss::QueryUtils<ISelectionUtils>();
    if (!view || !selection) return false;
    // The selection looked at is that of this view: the manager comes from the view, and the suite
    // from the manager. Without a suite nothing is exported and the result is false, the same as
    // for an export without warnings.
    auto manager = Ref<IKXUnknown>::Adopt(selection->QueryViewSelectionManager(view.get()));
    auto suite = Ref<ISWFPreviewSuite>::Adopt(
        static_cast<ISWFPreviewSuite*>(selection->QuerySuite(kSWFPreviewSuiteIID, manager.get())));
    bool warned = false;
    if (suite) suite->PreviewSelection(file, &preferences, warned);
    return warned;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFPreviewCmd, kSWFPreviewCmdImpl)

}  // namespace lumapage
