#pragma once
// The progress of one export: a range bar with a step for each entry of the export list, naming the
// entry's pages, and a bar for the step in hand, which follows the flattener while it works.
// Cancelling the range bar cancels the export.

#include <memory>

#include "tessaryn/kx_string.h"
#include "tessaryn/ui.h"
#include "tessaryn/uid.h"
#include "tessaryn/zov_progress.h"

namespace lumapage {

class ExportProgress {
 public:
  ExportProgress(UIDList items, bool exportSpreads)
      : items_(std::move(items)), exportSpreads_(exportSpreads) {}

  void CreateBars(const KXString& format, bool preview);
  // After an entry was drawn: 0, or 2 when the user cancelled.
  ErrorCode Advance(const UIDRef& item);
  // Before an entry's flattening pass: 0, or 2 when the user cancelled. With bars, `relay` then
  // carries the flattener's reports to a sub-task bar of its own and its cancel back; the pass drops
  // it when it ends, and the entry advances the range bar once it is drawn.
  ErrorCode BeginFlattening(const UIDRef& item, std::unique_ptr<ZOVProgressWrapper>& relay);

 private:
  UIDList items_;
  bool exportSpreads_;
  std::int32_t finished_ = 0;
  std::unique_ptr<RangeProgressBar> rangeBar_;
  std::unique_ptr<SubTaskFoldupProgressBar> subTaskBar_;
  KXString title_;
};

}  // namespace lumapage
