#pragma once
// The progress of one export: a range bar with a step for each entry of the export list, naming the
// entry's pages, and a bar for the step in hand. Cancelling the range bar cancels the export.

#include <memory>

#include "tessaryn/kx_string.h"
#include "tessaryn/ui.h"
#include "tessaryn/uid.h"

namespace lumapage {

class ExportProgress {
 public:
  ExportProgress(UIDList items, bool exportSpreads)
      : items_(std::move(items)), exportSpreads_(exportSpreads) {}

  void CreateBars(const KXString& format, bool preview);
  // After an entry was drawn: 0, or 2 when the user cancelled.
  ErrorCode Advance(const UIDRef& item);
  // Before the flattening pass of an entry, with its own bar: 0, or 2 when the user cancelled.
  ErrorCode BeginFlattening(const UIDRef& item);

  bool HasBars() const { return rangeBar_ != nullptr; }
  std::int32_t Finished() const { return finished_; }

 private:
  ErrorCode Step(const UIDRef& item);

  UIDList items_;
  bool exportSpreads_;
  std::int32_t finished_ = 0;
  std::unique_ptr<RangeProgressBar> rangeBar_;
  std::unique_ptr<SubTaskFoldupProgressBar> subTaskBar_;
  KXString title_;
};

}  // namespace lumapage
