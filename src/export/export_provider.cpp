/*
 * Exports a document to a stream in one of two formats, each a row of a table. ExportToStream
 * creates the format's command, fills it from the session's preferences or from a dialog that the
 * user confirms, and turns the page range into the list of items to export. The document check
 * comes next, then the command runs between a before signal and an after or failed signal.
 * Preferences are copied before the items are collected, because the range comes from the same
 * source. Failures of the preparation or of the command reach non-interactive callers through the
 * global error code.
 */
#include "tessaryn/export_provider.h"

#include <optional>

#include "lumapage/export_check.h"
#include "lumapage/export_command_data.h"
#include "lumapage/export_facades.h"
#include "lumapage/export_ids.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/page_templates.h"
#include "session_prefs_change.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/dialog.h"
#include "tessaryn/document.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/locale.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

using namespace id_literals;

struct ExportFormat {
  const char* name;
  const char* extension;
  ClassID command;
  ScriptID script;
  ResourceID dialog;
};
// The position of a row is the index that GetNthFormatName takes, and CountFormats follows the
// size of the table.
constexpr ExportFormat kExportFormats[] = {
    {kZDLFormatName, "vxd", kZDLExportCommandBoss, "ezdl"_id, ResourceID{2000}},
    {"SWF", "swf", kSWFExportCommandBoss, "eswf"_id, ResourceID{1000}},
};

// The whole name must match; an unknown name gives null, which the callers test before they use
// the row.
const ExportFormat* FindFormat(const KXString& name) {
  for (const auto& format : kExportFormats)
    if (name == KXString(format.name)) return &format;
  return nullptr;
}

// Some products of the host family offer no export formats.
bool FormatsOffered() {
  const std::uint8_t features = WLocaleSetting::GetLocale().FeatureSet();
  return features != 0x02 && features != 0xFF;
}

// Tells a range text that gives no usable pages, or a missing page list, from the plain failure of
// an empty export list.
constexpr ErrorCode kUnusablePageRange = 0x7711;
constexpr InterfaceID kIntegerDataIID{0x1002};

// The items selected in the active layout view, on `document`.
UIDList SelectedItems(IDataBase* document, bool& hasSelection) {
  // The flag turns true once a layout selection exists, even if the list comes back empty: a
  // selection in another document sets it and still yields no items.
  hasSelection = false;
  Ref<IActiveContext> context = Ref<IActiveContext>::Adopt(
      static_cast<IActiveContext*>(GetExecutionContextSession()->QueryActiveContext()));
  if (!context) return UIDList(document);
  Ref<ILayoutSelection> selection = Ref<ILayoutSelection>::Adopt(
      static_cast<ILayoutSelection*>(context->QueryContextView(ILayoutSelection::kDefaultIID)));
  if (!selection) return UIDList(document);
  hasSelection = true;
  UIDList items = selection->GetSelectedItems();
  // UIDs have meaning only within their own database, so items of another document must not enter
  // this export.
  if (items.GetDataBase() != document) return UIDList(document);
  return items;
}

struct PageRange {
  std::int32_t kind = 0;
  KXString text;
};

// The preferences of the session, or of a confirmed dialog's panel, into the command.
std::optional<PageRange> CopyPreferences(IKXUnknown* command, IKXUnknown* source) {
  // The command decides the format: the preferences interface it carries picks the facade or the
  // copy below, with SWF tried first.
  Ref<ISWFExportPreferences> swf = Query<ISWFExportPreferences>(command);
  Ref<IZDLExportPreferences> zdl = Query<IZDLExportPreferences>(command);
  PageRange range;
  if (!source) {
    IKXUnknown* workspace = nullptr;
    UIDRef workspaceRef = GetExecutionContextSession()->GetWorkspace();
    // This reference keeps the workspace alive while its plain pointer is passed to the facade.
    Ref<IKXUnknown> workspaceObject = Query<IKXUnknown>(workspaceRef);
    workspace = workspaceObject.get();
    if (swf) {
      Ref<Facade::IVexalSWF_ExportFacade> facade = UtilsBoss::QueryUtils<Facade::IVexalSWF_ExportFacade>();
      if (!facade) return std::nullopt;
      facade->GetPreferences(workspace, swf.get());
      facade->GetPageRange(workspace, range.text, range.kind);
    } else if (zdl) {
      Ref<Facade::IVexalZDL_ExportFacade> facade = UtilsBoss::QueryUtils<Facade::IVexalZDL_ExportFacade>();
      if (!facade) return std::nullopt;
      facade->GetPreferences(workspace, zdl.get());
      facade->GetPageRange(workspace, range.text, range.kind);
    } else {
      return std::nullopt;
    }
    return range;
  }
  Ref<ISWFExportPreferences> sourceSWF = Query<ISWFExportPreferences>(source);
  Ref<IZDLExportPreferences> sourceZDL = Query<IZDLExportPreferences>(source);
  // Values are copied only between preferences of the same format; a mismatch gives none, and the
  // caller fails.
  if (swf && sourceSWF)
    swf->CopyFrom(sourceSWF.get());
  else if (zdl && sourceZDL)
    zdl->CopyFrom(sourceZDL.get());
  else
    return std::nullopt;
  auto sourceRange = Query<IExportPageRangePrefs>(source, sourceSWF ? kSWFPageRangeIID : kZDLPageRangeIID);
  if (!sourceRange) return std::nullopt;
  range.text = sourceRange->GetRange();
  range.kind = sourceRange->GetRangeKind();
  return range;
}

// A failure's `reasonKey` names what made it: the host's codes have no text of the plug-in's.
ErrorCode PrepareExportCommand(IKXUnknown* command, IKXUnknown* source, IDataBase* document, UIDList& items,
                               KXString& reasonKey) {
  // Set before anything can fail; the cases below replace it with a closer reason.
  reasonKey = "kLumapageNothingToExport";
  std::optional<PageRange> range = CopyPreferences(command, source);
  if (!range) return kFailure;
  Ref<IPageList> pages = Query<IPageList>(UIDRef{document, document->GetRootUID()});
  items = UIDList(document);
  // A kind without a case here leaves the list empty and so ends as kFailure.
  switch (PageRangeKind(range->kind)) {
    case PageRangeKind::kAllPages:
      if (pages)
        for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) items.push_back(pages->GetNthPageUID(i));
      break;
    case PageRangeKind::kRangeText:
      // The range is data and not a string key, so translation is turned off before the text is
      // parsed.
      range->text.SetTranslatable(false);
      if (!pages || pages->AppendPagesOfRange(range->text, items) != kSuccess) {
        reasonKey = "kLumapageUnusablePageRange";
        return kUnusablePageRange;
      }
      break;
    case PageRangeKind::kSelection: {
      bool hasSelection = false;
      items = SelectedItems(document, hasSelection);
      reasonKey = "kLumapageNothingSelected";
      if (hasSelection)
        if (Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(command))
          data->SetSelection(true);
      break;
    }
  }
  // An empty list fails for every kind, so the command does not run without items. All pages of a
  // document without a page list, for example, end here with the nothing-to-export reason.
  return items.empty() ? kFailure : kSuccess;
}

// The dialog's values into the session, through the format's set-preferences command: the values the
// user confirmed are the session's from now on.
template <class Prefs>
ErrorCode StoreDialogValues(IKXUnknown* panel) {
  // Every interface and the command are obtained before the first value is copied, so a missing
  // one leaves the session as it was.
  Ref<Prefs> values = Query<Prefs>(panel);
  Ref<IExportPageRangePrefs> range = Query<IExportPageRangePrefs>(panel, PrefsFormat<Prefs>::kRangeIID);
  if (!values || !range) return kFailure;
  PrefsChange<Prefs> change = MakePrefsCommand<Prefs>();
  if (!change) return kFailure;
  change.prefs->CopyFrom(values.get());
  change.range->SetRangeKind(range->GetRangeKind());
  change.range->SetRange(range->GetRange());
  return change.Process();
}

// The panel starts from the command's preferences and then shows the session's values.
template <class Prefs>
void LoadPanel(IKXUnknown* command, IKXUnknown* panel) {
  // RunExportDialog calls this for both formats; a format that the panel or the command lacks
  // returns here with nothing changed.
  Ref<Prefs> shown = Query<Prefs>(panel);
  Ref<Prefs> commands = Query<Prefs>(command);
  if (!shown || !commands) return;
  shown->CopyFrom(commands.get());
  Ref<IExportPageRangePrefs> range = Query<IExportPageRangePrefs>(panel, PrefsFormat<Prefs>::kRangeIID);
  if (!range) return;
  // The session's values replace the first copy, but only when the panel has a page range for the
  // format; otherwise it keeps showing the command's values.
  shown->CopyFrom(QuerySessionPreferences<Prefs>().get());
  range->CopyFrom(QuerySessionPageRange<Prefs>().get());
}

// The locale's product and language select the dialog resource. An empty result makes
// RunExportDialog fail.
Ref<IDialog> CreateExportDialog(ResourceID dialogID) {
  Ref<IKXUnknown> application = Ref<IKXUnknown>::Adopt(GetExecutionContextSession()->QueryApplication());
  Ref<IDialogMgr> manager = Query<IDialogMgr>(application);
  if (!manager) return {};
  const KXLocale locale = WLocaleSetting::GetLocale();
  const RsrcSpec resource{
      locale.productWord, locale.languageWord, kExportDialogModule, kViewResourceType, dialogID, 1};
  constexpr std::int32_t kModal = 1;
  return Ref<IDialog>::Adopt(manager->CreateNewDialog(resource, kModal, true, true, 0));
}

// The options dialog of an interactive export: the user confirms the options, which the session keeps,
// or cancels, which changes nothing and exports nothing (2).
ErrorCode RunExportDialog(IKXUnknown* command, IDataBase* document, UIDList& items, ResourceID dialogID) {
  Ref<IDialog> dialog = CreateExportDialog(dialogID);
  // Without a dialog nothing may be exported over the user's file with options never shown: the
  // export fails.
  if (!dialog) return kFailure;
  Ref<IKXUnknown> panel = Ref<IKXUnknown>::Adopt(dialog->QueryDialogPanel());
  if (!panel) return kFailure;
  // True only when the command and the panel both carry SWF preferences; it also chooses below
  // which set-preferences command stores the values.
  const bool swf = Query<ISWFExportPreferences>(command) && Query<ISWFExportPreferences>(panel);
  if (swf) {
    if (Ref<IDialogTitle> title = Query<IDialogTitle>(dialog))
      title->SetTitle(KXString("kSWFExport", KXString::Translation::kTranslatable));
    if (Ref<IExportPanelPage> page = Query<IExportPanelPage>(panel)) page->SetPage(0);
  }
  LoadPanel<ISWFExportPreferences>(command, panel.get());
  LoadPanel<IZDLExportPreferences>(command, panel.get());
  bool hasSelection = false;
  if (Ref<IUIDListData> selected = Query<IUIDListData>(panel))
    selected->Set(SelectedItems(document, hasSelection));
  Ref<IBoolData> confirmed = Query<IBoolData>(panel);
  // Cleared before the dialog opens, so that only a confirmation given in this run counts. A
  // dialog closed without one reads as cancelled, and so does a panel that lacks the flag.
  if (confirmed) confirmed->Set(false);

  dialog->Open(0, true);
  dialog->WaitForDialog(false);
  if (!confirmed || !confirmed->Get()) return kCancel;
  const ErrorCode stored = swf ? StoreDialogValues<ISWFExportPreferences>(panel.get())
                               : StoreDialogValues<IZDLExportPreferences>(panel.get());
  KXString reasonKey;  // an interactive export tells its failures in alerts
  // The command takes its values from the panel, and only after the session has stored them; a
  // failed store is returned and the export does not start.
  return stored == kSuccess ? PrepareExportCommand(command, panel.get(), document, items, reasonKey) : stored;
}

class LumapageExportProvider : public CExportProvider {
 public:
  explicit LumapageExportProvider(IBoss* boss) : CExportProvider(boss) {}

  void ExportToStream(IKXStream* stream, IDocument* documentObject, IKXUnknown*, const KXString& formatName,
                      ExportUIFlags flags) override {
    const std::uint32_t uiFlags = std::uint32_t(flags);
    Ref<IBoss> root = Query<IBoss>(documentObject);
    IDataBase* document = root ? root->GetDataBase() : nullptr;
    if (!FormatsOffered() || !document) return;
    const ExportFormat* format = FindFormat(formatName);
    if (!format) return;
    Ref<ICommand> command = CmdUtils::CreateCommand(format->command);
    Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(command);
    if (!data) return;
    data->SetStream(stream);
    data->SetUIFlags(uiFlags);
    data->SetFormatName(formatName);
    // The scale mode comes from integer data on the provider itself; without that interface the
    // command keeps the mode it was created with.
    if (Ref<IIntData> scaleMode = Query<IIntData>(this, kIntegerDataIID))
      data->SetScaleMode(scaleMode->Get());

    UIDList items(document);
    KXString reasonKey = "kLumapageNothingToExport";
    // Only flags equal to the interactive value, for a format with a dialog, open one. Otherwise
    // the null source stands for the session's preferences.
    const ErrorCode prepared = uiFlags == kExportUIInteractive && format->dialog.IsValid()
                                   ? RunExportDialog(command.get(), document, items, format->dialog)
                                   : PrepareExportCommand(command.get(), nullptr, document, items, reasonKey);
    // A cancelled dialog ends here, before any signal is sent and with no error recorded.
    if (prepared == kCancel) return;
    if (prepared != kSuccess) return ReportFailure(prepared, uiFlags, reasonKey);

    if (!CheckDocumentBeforeExport(command.get(), items, document, uiFlags)) return;
    // A stream that has no file gives the signals an empty TsFile.
    const TsFile file = GetStreamFile(stream).value_or(TsFile());
    command->SetItemList(items);

    // An error from this signal skips the command, yet the failed signal below still goes out, so
    // a before signal is followed by a closing one either way.
    ErrorCode result = SendSignal(kBeforeExportSignal, documentObject, file, formatName, flags, 1);
    // The reason that the export noted, if any, stays with its code.
    std::optional<KXString> reason;
    if (result == kSuccess) {
      CmdUtils::ProcessCommand(command);
      result = data->GetResult();
      // The text is copied now, since the pointer leads into global error state that may change
      // while the closing signal is handled.
      if (const KXString* noted = ErrorUtils::KXGetGlobalErrorString()) reason = *noted;
    }
    SendSignal(result == kSuccess ? kAfterExportSignal : kFailedExportSignal, documentObject, file,
               formatName, flags, 1);
    // Set after the closing signal, so the export's own code is what remains. A cancel is
    // signalled as a failed export but is not recorded as an error.
    if (result != kSuccess && result != kCancel && uiFlags != kExportUIInteractive)
      ErrorUtils::KXSetGlobalErrorCode(result, reason ? &*reason : nullptr);
  }

  bool CanExportFormat(IDocument*, IKXUnknown*, const KXString& format) override {
    // ExportToStream returns without an error when either of these tests fails, so a caller that
    // needs to know must ask here first.
    return FormatsOffered() && FindFormat(format);
  }
  std::int32_t CountFormats() override { return std::int32_t(std::size(kExportFormats)); }
  KXString GetNthFormatName(std::int32_t index) override {
    // Valid indexes are 0 and 1 with the present table; a negative one, or 2, gives an empty name.
    if (index < 0 || index >= CountFormats()) return {};
    return KXString(kExportFormats[index].name);
  }
  KXString GetFormatExtension(const KXString& name) override {
    const ExportFormat* format = FindFormat(name);
    return format ? KXString(format->extension) : KXString();
  }
  ScriptID GetFormatScriptID(const KXString& name) override {
    const ExportFormat* format = FindFormat(name);
    return format ? format->script : ScriptID();
  }

 private:
  static void ReportFailure(ErrorCode code, std::uint32_t uiFlags, const KXString& reasonKey) {
    // Clears an earlier error before the text for this code is fetched; non-interactive callers
    // get the code back below, together with its reason.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    const KXString message = ErrorUtils::KXGetErrorString(code);
    if (!message.empty()) CAlert::ErrorAlert(message);
    // A caller without the alert learns of the failure from the global error code and its reason.
    if (uiFlags != kExportUIInteractive) ErrorUtils::KXSetGlobalErrorCode(code, &reasonKey);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumapageExportProvider, kExportProviderImpl)

}  // namespace lumapage
