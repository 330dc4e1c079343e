/*
 * Turns stored export preferences into the options for one export, and copies such options between
 * two sets while holding three fields back. ReadExportOptions takes the preference values first
 * and lets the environment's debug switches have the last word.
 */
#include "lumapage/export_options.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lumapage/export_preferences.h"

namespace lumapage {
namespace {

// What the drawing library saw, for whoever develops the export: no preference reaches these, only
// the environment's LUMAPAGE_EXPORT_DEBUG, a list of their names between commas.
struct DebugSwitch {
  const char* name;
  bool ExportOptions::*field;
};
// A new switch needs only a row here, because ApplyDebugSwitches walks the whole table.
constexpr std::array kDebugSwitches{
    DebugSwitch{"trace-drawing", &ExportOptions::traceDrawing},
    DebugSwitch{"trace-flattener", &ExportOptions::traceFlattener},
    DebugSwitch{"trace-flag1", &ExportOptions::traceFlag1},
    DebugSwitch{"trace-flag2", &ExportOptions::traceFlag2},
    DebugSwitch{"save-rasterized-page", &ExportOptions::saveRasterizedPage},
    DebugSwitch{"raster-root-port", &ExportOptions::rasterRootPort},
};

// Names must match exactly, with no trimming: "trace-drawing,trace-flag1" sets two fields, but a
// space after the comma would make the second name match nothing. Unknown names are ignored, and a
// switch is only turned on here, not reset.
void ApplyDebugSwitches(ExportOptions& options) {
  const char* list = std::getenv("LUMAPAGE_EXPORT_DEBUG");
  if (!list) return;
  std::istringstream names(list);
  for (std::string name; std::getline(names, name, ',');)
    for (const DebugSwitch& s : kDebugSwitches)
      if (name == s.name) options.*s.field = true;
}

}  // namespace

// The destination keeps its own values for the three saved fields. A field added to ExportOptions
// is copied unless it is saved and restored here too.
void CopyExportOptions(ExportOptions& to, const ExportOptions& from) {
  const bool exportHyperlinks = to.exportHyperlinks;
  const bool rasterRootPort = to.rasterRootPort;
  const float curveTolerance = to.curveTolerance;
  to = from;
  to.exportHyperlinks = exportHyperlinks;
  to.rasterRootPort = rasterRootPort;
  to.curveTolerance = curveTolerance;
}

void ReadExportOptions(const IExportPreferences& preferences, ExportOptions& options) {
  options.exportSpreads = preferences.GetExportSpreads();
  options.rasterizePages = preferences.GetRasterizePages();
  options.resolution = preferences.GetResolution();
  options.resampleResolution = preferences.GetResampleResolution();
  options.resampleMethod = preferences.GetResampleMethod();
  options.flattenerStyle = preferences.GetFlattenerStyle();
  options.flattenTransparency = preferences.GetFlattenTransparency();
  options.outputSize = preferences.GetOutputSize();
  options.textExport = preferences.GetTextExport();
  // Only mode 0 counts as interactive.
  options.interactive = preferences.GetInteractivityMode() == 0;
  options.bracketDrawing = false;
  ApplyDebugSwitches(options);
}

}  // namespace lumapage
