#pragma once
// The export step that both formats share: the format's controller derives from this and gives the
// slots after Export.

#include "lumapage/export_options.h"

namespace lumapage {

class LumapageExportController : public CKXUnknown<ILumapageExportController> {
 public:
  explicit LumapageExportController(IBoss* boss) : CKXUnknown(boss) {}

  // Begins, draws each spread of the list into the port boss that the format makes for it, and
  // finishes; any failure abandons the spread in hand and aborts.
  ErrorCode Export(IKXStream* stream, const UIDList* items, std::int32_t uiFlags, const KXString& format,
                   bool selection) override;

  void GetStageSize(std::int32_t& width, std::int32_t& height) override {
    width = stageWidth_;
    height = stageHeight_;
  }
  void GetOptions(ExportOptions& options) override {
    ReadOptions();
    CopyExportOptions(options, options_);
  }
  void GetBounds(KXRect& bounds) override { bounds = bounds_; }

 protected:
  // Reads the format's preferences into `options_`, once an export; without any, the defaults hold.
  virtual void ReadOptions() {}

  // What every format keeps of the export in hand.
  ExportOptions options_;
  bool optionsRead_ = false;
  std::int32_t stageWidth_ = 0;
  std::int32_t stageHeight_ = 0;
  float scale_ = 1.0f;
  KXRect bounds_;
};

}  // namespace lumapage
