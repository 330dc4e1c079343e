/*
 * Decides whether an export may go ahead by running the host's own check over the items.
 * CheckDocumentBeforeExport reads the preferences off the export command, loads them with the
 * targets and a result collector into the data of a host check command, processes that command and
 * reads the verdict from the same data. Everything must be set before ProcessCommand, and the draw
 * event handlers must be installed by then; their holders unregister them on return. A passed
 * check can still be refused by the user in CheckBlendSpace.
 */
#include "lumapage/export_check.h"

#include <optional>

#include "lumapage/export_command_data.h"
#include "lumapage/export_draw_event_handlers.h"
#include "lumapage/export_preferences.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/export_check.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

// What the host's check looks at, and how the export will draw; an interactive export asks for more.
constexpr std::uint32_t kCheckFlags = 0x340007;
constexpr std::uint32_t kInteractiveCheckFlags = 0x1340007;
constexpr std::int32_t kDrawFlags = 1812;
constexpr std::int32_t kInteractiveDrawFlags = 1940;
constexpr std::uint32_t kEveryFinding = 0xFFFFFFFF;
constexpr std::uint32_t kNoFinding = 0;
constexpr std::uint32_t kProviderWarnedFlag = 1;
constexpr std::uint32_t kBlendSpaceAlert = 0x20C2E;
constexpr ClassID kHostDrawEventHandlerBoss{0xA2F};

// What the check needs of the export's preferences, of either format.
struct CheckedPreferences {
  // Borrowed from the command: the struct holds no reference of its own, so it must not outlive
  // the command.
  IKXUnknown* object;
  std::int32_t context;
  bool spreads;
  bool flatten;
  bool interactive;
};

// None when the command lacks this kind of preferences, which lets the caller try one format after
// the other.
template <class Prefs>
std::optional<CheckedPreferences> Read(IKXUnknown* command, std::int32_t context) {
  Ref<Prefs> prefs = Query<Prefs>(command);
  if (!prefs) return std::nullopt;
  return CheckedPreferences{prefs.get(), context, prefs->GetExportSpreads(),
                            prefs->GetFlattenTransparency() == 1, prefs->GetInteractivityMode() == 0};
}

}  // namespace

// False only when the user cancels the alert; with no transparency, no blend space to read or an
// RGB one, nothing is asked.
bool CheckBlendSpace(ICheckResultCollector* collector, IDataBase* document) {
  if (!collector || !document || collector->CountTransparency(document) <= 0) return true;
  Ref<IDocument> root = Query<IDocument>(UIDRef{document, document->GetRootUID()});
  Ref<ITransparencyBlendSpace> space =
      root ? Query<ITransparencyBlendSpace>(root->GetDocWorkspace()) : nullptr;
  if (!space || space->GetBlendSpace() == ITransparencyBlendSpace::kRGB) return true;
  const std::int16_t answer = CAlert::WarningAlertWithDontShowAgain(
      KXString::Translated("kLumo_BlendSpaceMismatchWarning"), kBlendSpaceAlert, true, 2);
  return answer != CAlert::kCancelled;
}

// True lets the export proceed. `warned` is optional and is reset first, so the early returns
// leave it false.
bool CheckDocumentBeforeExport(IKXUnknown* command, const UIDList& items, IDataBase* document,
                               std::uint32_t uiFlags, bool* warned) {
  if (warned) *warned = false;
  std::optional<CheckedPreferences> prefs = Read<ISWFExportPreferences>(command, kSWFExportCheck);
  if (!prefs) prefs = Read<IZDLExportPreferences>(command, kZDLExportCheck);
  if (!prefs) return false;

  Ref<ICommand> check = CmdUtils::CreateCommand(kExportCheckCmdBoss);
  Ref<IExportCheckData> data = Query<IExportCheckData>(check);
  // Without the host's check there is nothing to find.
  if (!data) return true;
  const DrawEventHandlerHolder hostHandler = InstallDrawEventHandler(kHostDrawEventHandlerBoss);
  Ref<ILumapageExportCommandData> commandData = Query<ILumapageExportCommandData>(command);
  const bool selection = commandData && commandData->IsSelection();
  DrawEventHandlerHolder selectionHandler;
  // Assigning to the outer holder keeps the handler registered past this statement, until the
  // function returns.
  if (selection) selectionHandler = InstallSelectionDrawEventHandler(items);

  data->SetIterationContext(prefs->context);
  data->SetExportPreferences(prefs->object);
  data->SetCheckFlags(prefs->interactive ? kInteractiveCheckFlags : kCheckFlags);
  data->SetFindingMessage(check_findings::kUndrawableImage,
                          KXString("kLumo_DCSFoundError", KXString::Translation::kTranslatable));
  // With uiFlags 0 nothing is reported, yet the verdict below still asks for every finding.
  data->SetReportMask(uiFlags == 0 ? kNoFinding : kEveryFinding);

  Ref<IIterationTargets> targets = CreateObject<IIterationTargets>(kIterationTargetsClass);
  // A selection is never targeted as whole spreads, even when the preferences ask for spreads.
  if (targets) targets->SetTargets(items, !selection && prefs->spreads);
  data->SetSpreads(prefs->spreads);
  data->SetIterationTargets(targets.get());
  data->SetDrawFlags(prefs->interactive ? kInteractiveDrawFlags : kDrawFlags);
  Ref<ICheckResultCollector> collector = CreateObject<ICheckResultCollector>(kCheckResultCollectorClass);
  data->SetResultCollector(collector.get());

  check->SetItemList(items);
  CmdUtils::ProcessCommand(check);
  bool passed = data->Passed() && !data->HasFindings(kEveryFinding);
  if (passed && uiFlags != 0) passed = CheckBlendSpace(collector.get(), document);
  // Independent of the verdict: a passed check with flattening on and one transparent object still
  // sets `warned`.
  if (warned)
    *warned = data->HasFlag(kProviderWarnedFlag) || data->HasFlag(kWarningShownFlag) ||
              (prefs->flatten && collector && collector->CountTransparency(document) > 0);
  data->SetIterationTargets(nullptr);
  data->SetResultCollector(nullptr);
  return passed;
}

}  // namespace lumapage
