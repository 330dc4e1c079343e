/*
 * Runs an export as a host command. The caller fills the command's data with stream, format and UI
 * flags; Do hands these and the item list to the controller found on the same object, then stores
 * the outcome back in the data. That stored result is what a caller should read, since a failure's
 * global error code is cleared before Do returns.
 */
#include <optional>

#include "lumapage/export_command_data.h"
#include "lumapage/export_options.h"
#include "lumapage/factory_record.h"
#include "lumapage/page_templates.h"
#include "tessaryn/command.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

// The result starts as kSuccess, so it says something about the export only once Do has stored
// one.
class LumapageExportCommandData : public CKXUnknown<ILumapageExportCommandData> {
 public:
  explicit LumapageExportCommandData(IBoss* boss) : CKXUnknown(boss) {}

  // Keeps a reference to the object's stream interface; an object without one leaves the stream
  // null.
  void SetStream(IKXUnknown* stream) override { stream_ = Query<IKXStream>(stream); }
  IKXStream* GetStream() const override { return stream_.get(); }
  void SetUIFlags(std::uint32_t flags) override { uiFlags_ = flags; }
  std::uint32_t GetUIFlags() const override { return uiFlags_; }
  void SetFormatName(const KXString& format) override { format_ = format; }
  KXString GetFormatName() const override { return format_; }
  void SetScaleMode(std::int32_t mode) override { scaleMode_ = mode; }
  std::int32_t GetScaleMode() const override { return scaleMode_; }
  void SetSelection(bool selection) override { selection_ = selection; }
  bool IsSelection() const override { return selection_; }
  void SetResult(ErrorCode result) override { result_ = result; }
  ErrorCode GetResult() const override { return result_; }

 private:
  Ref<IKXStream> stream_;
  std::uint32_t uiFlags_ = kExportUIInteractive;
  KXString format_;
  std::int32_t scaleMode_ = 0;
  bool selection_ = false;
  ErrorCode result_ = kSuccess;
};

class ZDLExportCommandData : public CKXUnknown<IZDLExportCommandData> {
 public:
  explicit ZDLExportCommandData(IBoss* boss) : CKXUnknown(boss) {}

  void SetFlag(std::uint16_t flag) override { flag_ = flag; }
  std::uint16_t GetFlag() const override { return flag_; }

 private:
  std::uint16_t flag_ = 0;
};

// A failed export leaves nothing behind, a cancelled one included.
void DeletePartialOutput(IKXStream* stream) {
  // A stream that yields no file leaves nothing to delete.
  std::optional<TsFile> file = GetStreamFile(stream);
  if (file && FileUtils::DoesFileExist(*file)) FileUtils::Delete(*file);
}

class LumapageExportCommand : public Command {
 public:
  explicit LumapageExportCommand(IBoss* boss) : Command(boss) { SetUndoability(Undoability::kNotUndoable); }

  void Do() override {
    Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(this);
    // Without the data there is no input and no place for a result, so nothing runs.
    if (!data) return;
    const ErrorCode result = RunController(*data);
    // Stored before the error state is touched, so the caller still gets the real code.
    data->SetResult(result);
    if (result == kSuccess || result == kCancel) return;
    // The code clears; a reason that the export noted stays for the caller that reports it.
    const KXString* noted = ErrorUtils::KXGetGlobalErrorString();
    // Copied first, because the call below rewrites the global error state that `noted` points
    // into.
    const std::optional<KXString> reason = noted ? std::optional(*noted) : std::nullopt;
    ErrorUtils::KXSetGlobalErrorCode(kSuccess, reason ? &*reason : nullptr);
    const KXString message = ErrorUtils::KXGetErrorString(result);
    // The alert takes its text from the result code, not from the noted reason, and appears for
    // the interactive flag value alone.
    if (!message.empty() && data->GetUIFlags() == kExportUIInteractive) CAlert::ErrorAlert(message);
  }

 private:
  ErrorCode RunController(const ILumapageExportCommandData& data) {
    const UIDList& items = GetItemList();
    // This return and the next come before the controller runs, so they leave the output alone.
    if (!items.GetDataBase()) return kFailure;
    Ref<ILumapageExportController> controller = Query<ILumapageExportController>(this);
    if (!controller) return kGenericFailure;
    IKXStream* stream = data.GetStream();
    ErrorCode result = controller->Export(stream, &items, std::int32_t(data.GetUIFlags()),
                                          data.GetFormatName(), data.IsSelection());
    if (result == kSuccess) return result;
    DeletePartialOutput(stream);
    // A controller's kFailure deletes the file and reaches Do as kGenericFailure; kCancel also
    // deletes it but passes unchanged, so Do stays silent.
    return result == kFailure ? kGenericFailure : result;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumapageExportCommandData, kExportCommandDataImpl)
LUMAPAGE_IMPLEMENTATION(ZDLExportCommandData, kZDLExportCommandDataImpl)
LUMAPAGE_IMPLEMENTATION(LumapageExportCommand, kExportCommandImpl)

}  // namespace lumapage
