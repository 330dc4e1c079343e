#include "lumapage/export_options.h"

#include "lumapage/export_preferences.h"

namespace lumapage {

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
  options.interactive = preferences.GetInteractivityMode() == 0;
  options.bracketDrawing = false;
}

}  // namespace lumapage
