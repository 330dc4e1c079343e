#pragma once
// One preview export: the SWF export command, run on a file with the given preferences.

#include "lumapage/swf/swf_preview.h"
#include "tessaryn/database.h"

namespace lumapage {

struct PreviewExport {
  UIDList items;
  const ISWFExportPreferences* preferences = nullptr;
  bool selection = false;
  bool keepScaleMode = false;  // otherwise the movie is shown at its own size
};

// 0x20501 when no command or no stream can be made; otherwise the result that the export command
// keeps. `warned` receives the answer of the check before the export.
ErrorCode RunPreviewExport(const TsFile& file, const PreviewExport& request, bool& warned);

}  // namespace lumapage
