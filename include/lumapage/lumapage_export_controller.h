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
};

}  // namespace lumapage
