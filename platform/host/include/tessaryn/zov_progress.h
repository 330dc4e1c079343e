#pragma once
// A host progress bar and cancel signal as a ZOV progress object, which DRW reports to and asks
// whether to stop.

#include <memory>

#include "tessaryn/ui.h"
#include "zov/zov_core.h"

class ZOVProgressWrapper {
 public:
  // `bar` goes from its minimum (nothing done) to its maximum (all done); both must outlive the
  // wrapper, which the bar's owner deletes first.
  ZOVProgressWrapper(BaseProgressBar* bar, std::unique_ptr<CancelSignal> signal);
  ~ZOVProgressWrapper();
  ZOVProgressWrapper(const ZOVProgressWrapper&) = delete;
  ZOVProgressWrapper& operator=(const ZOVProgressWrapper&) = delete;

  // The progress object (no reference added), or null when DRW is not bound.
  ZOVObject Get() const { return progress_; }

 private:
  struct Relay;
  Relay* relay_ = nullptr;  // owned by the progress object, which may outlive the wrapper
  std::unique_ptr<CancelSignal> signal_;
  ZOVObject progress_ = nullptr;
};
