#include "lumapage/export_options.h"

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

}  // namespace lumapage
