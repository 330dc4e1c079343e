/*
 * Moves two progress bars through an export: one counts the finished entries of the export list,
 * the other stands for the entry in hand. CreateBars comes first; without it Advance and
 * BeginFlattening report success and show nothing. A flattening pass gets an entry bar of 100
 * steps, fed through the relay.
 */
#include "export_progress.h"

#include "lumapage/item_geometry.h"

namespace lumapage {

void ExportProgress::CreateBars(const KXString& format, bool preview) {
  KXString formatName = format;
  formatName.Translate();
  title_ = KXString::Translated(preview ? "kLumapagePreviewExportProgressBarTitle"
                                        : "kLumapageExportProgressBarTitle");
  if (!preview) StringUtils::ReplaceStringParameters(title_, formatName);

  subTaskBar_.reset();
  rangeBar_ =
      std::make_unique<RangeProgressBar>(title_, 0, std::int32_t(items_.size()), false, true, nullptr, true);
  finished_ = 0;
  if (!items_.empty()) {
    rangeBar_->SetPosition(0);
    rangeBar_->SetTaskText(MakeExportPagesTaskText(items_.GetRef(0), exportSpreads_));
  }
  subTaskBar_ = std::make_unique<SubTaskFoldupProgressBar>(title_, 0, 1);
}

ErrorCode ExportProgress::Advance(const UIDRef& item) {
  if (!rangeBar_) return kSuccess;
  if (rangeBar_->WasCancelled(true)) return kCancel;
  // Counted up before use: with three entries the bar goes from 0 to 1, 2 and 3. A cancel returns
  // before the count moves.
  rangeBar_->SetPosition(++finished_);
  rangeBar_->SetTaskText(MakeExportPagesTaskText(item, exportSpreads_));
  if (!subTaskBar_) subTaskBar_ = std::make_unique<SubTaskFoldupProgressBar>(title_, 0, 1);
  return kSuccess;
}

ErrorCode ExportProgress::BeginFlattening(const UIDRef& item, std::unique_ptr<ZOVProgressWrapper>& relay) {
  // The relay was given a plain pointer to the sub-task bar, so it must go before that bar is
  // reset.
  relay.reset();
  if (!rangeBar_) return kSuccess;
  subTaskBar_.reset();
  constexpr std::int32_t kFlatteningSteps = 100;
  subTaskBar_ = std::make_unique<SubTaskFoldupProgressBar>(
      KXString("kLumapageFlattening", KXString::Translation::kTranslatable), 0, kFlatteningSteps);
  relay = std::make_unique<ZOVProgressWrapper>(subTaskBar_.get(), CancelSignal::Create());
  rangeBar_->SetTaskText(MakeExportPagesTaskText(item, exportSpreads_));
  return rangeBar_->WasCancelled(true) ? kCancel : kSuccess;
}

}  // namespace lumapage
