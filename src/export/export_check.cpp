#include "lumapage/export_check.h"

#include "lumapage/export_command_data.h"
#include "lumapage/export_preferences.h"
#include "tessaryn/command.h"
#include "tessaryn/export_check.h"

namespace lumapage {

bool CheckDocumentBeforeExport(IKXUnknown* command, const UIDList& items, IDataBase*, std::uint32_t,
                               bool* warned) {
  if (warned) *warned = false;
  Ref<ICommand> check = CmdUtils::CreateCommand(kExportCheckCmdBoss);
  Ref<IExportCheckData> data = Query<IExportCheckData>(check);
  // Without the host's check there is nothing to find.
  if (!data) return true;
  Ref<ISWFExportPreferences> swf = Query<ISWFExportPreferences>(command);
  Ref<IZDLExportPreferences> zdl = Query<IZDLExportPreferences>(command);
  Ref<ILumapageExportCommandData> commandData = Query<ILumapageExportCommandData>(command);
  const bool selection = commandData && commandData->IsSelection();
  const bool spreads = swf ? swf->GetExportSpreads() : zdl && zdl->GetExportSpreads();
  data->SetIterationContext(swf ? kSWFExportCheck : kZDLExportCheck);
  data->SetTargets(items, !selection && spreads);
  check->SetItemList(items);
  CmdUtils::ProcessCommand(check);
  if (warned) *warned = data->HasFlag(kWarningShownFlag);
  return data->Passed();
}

}  // namespace lumapage
