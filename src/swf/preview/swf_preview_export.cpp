/*
 * Sets up one SWF export command as a preview and runs it: it creates the command and an output
 * stream, loads the command's data and preference interfaces from the request, has the document
 * checked, and then processes the command. All settings must be in place before the processing
 * starts. The outcome is read back from the command's data, not from the processing call.
 */
#include "swf_preview_export.h"

#include "lumapage/export_command_data.h"
#include "lumapage/export_ids.h"
#include "lumapage/export_preferences.h"
#include "lumapage/ids.h"
#include "tessaryn/command.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// The scale mode that the description gives a preview shown in the panel.
constexpr std::int32_t kShowAll = 2;

}  // namespace

ErrorCode RunPreviewExport(const TsFile& file, const PreviewExport& request, bool& warned) {
  warned = false;
  Ref<ICommand> command = CmdUtils::CreateCommand(kSWFExportCommandBoss);
  Ref<IKXStream> stream =
      StreamUtil::CreateFileStreamWriteLazy(file, 10, MakeFourCC("????"), MakeFourCC("????"));
  Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(command);
  if (!command || !stream || !data) return kGenericFailure;

  data->SetStream(stream.get());
  command->SetItemList(request.items);
  data->SetFormatName(KXString("SWF"));
  data->SetUIFlags(kExportUIProgress);
  if (!request.keepScaleMode) data->SetScaleMode(kShowAll);
  data->SetSelection(request.selection);
  if (Ref<ISWFExportPreferences> own = Query<ISWFExportPreferences>(command); own && request.preferences)
    own->CopyFrom(request.preferences);
  if (Ref<ISWFExportPrivatePreferences> own = Query<ISWFExportPrivatePreferences>(command))
    own->SetIsPreview(true);

  // The check tells the caller whether it warned; a preview goes on whatever it answers.
  if (Ref<ILumoPublicUtils> utils = UtilsBoss::QueryUtils<ILumoPublicUtils>())
    utils->CheckDocumentBeforeExport(command.get(), request.items, request.items.GetDataBase(), 0, &warned);

  CmdUtils::ProcessCommand(command);
  // The stream is closed only after the command has been processed, since the command was given it
  // as its output.
  stream->Close();
  return data->GetResult();
}

}  // namespace lumapage
