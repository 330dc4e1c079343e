/*
 * Scans the items of an SWF or ZDL export check for unsupported media and turns the finding into a
 * single alert. The check's shared data decides whether the provider takes part. BeginIteration
 * resets the finding, IterateItem sets it and EndIteration acts on it, returning false when the
 * user cancels.
 */
#include "lumapage/export_check.h"
#include "lumapage/export_ids.h"
#include "lumapage/factory_record.h"
#include "tessaryn/export_check.h"
#include "tessaryn/media.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

constexpr std::uint32_t kUnsupportedMediaAlert = 0x14003;

// Warns once, at the end of the check, when the export holds media that the player cannot play; the
// user may stop the export there.
class CheckVexalUnsupportedMediaProvider : public CDocIterationProvider {
 public:
  explicit CheckVexalUnsupportedMediaProvider(IBoss* boss) : CDocIterationProvider(boss) {}

  bool TakesPart() override {
    IExportCheckData* data = GetIterationData();
    if (!data || data->ProvidersSkipped()) return false;
    const std::int32_t context = data->GetIterationContext();
    return context == kSWFExportCheck || context == kZDLExportCheck;
  }
  // Without this reset, a provider used for a second check would still hold the first one's
  // finding.
  void BeginIteration() override { found_ = false; }
  void IterateItem(const UIDRef& item) override {
    // One hit is enough for the alert, so later items are not queried.
    if (found_ || !item.database) return;
    Ref<IMediaUtils> media = UtilsBoss::QueryUtils<IMediaUtils>();
    found_ = media && media->IsUnsupported(item);
  }
  bool EndIteration() override {
    IExportCheckData* data = GetIterationData();
    if (!found_ || !data) return true;
    // The flag is set before the alert opens and stays set when the user continues; a cancelled
    // alert clears it again.
    data->SetFlag(kWarningShownFlag);
    KXString message = KXString::Translated("kExportVexalUnsupportedMediaWarning");
    StringUtils::ReplaceStringParameters(message, KXString::Translated("kVexalUnsupportedMediaInstructions"));
    const std::int16_t answer = CAlert::WarningAlertWithDontShowAgain(
        message, kUnsupportedMediaAlert, true, 2, KXString::Translated("kVexalUnsupportedMediaTitle"),
        KXString::Translated("kContinue"), KXString(), 1);
    if (answer != CAlert::kCancelled) return true;
    data->ClearFlag(kWarningShownFlag);
    return false;
  }

 private:
  bool found_ = false;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(CheckVexalUnsupportedMediaProvider, kUnsupportedMediaCheckImpl)

}  // namespace lumapage
