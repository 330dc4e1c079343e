/*
 * Checks that CopyExportOptions carries general export settings to the target but leaves
 * exportHyperlinks, rasterRootPort and curveTolerance as the target had them.
 */
#include "lumapage/export_options.h"

#include <gtest/gtest.h>

namespace lumapage {
namespace {

TEST(ExportOptionsTest, CopyLeavesTheSWFFieldsOfTheTarget) {
  ExportOptions from;
  from.rasterizePages = true;
  from.resolution = 150;
  from.outputSize.mode = 0;
  from.textExport = 3;
  from.drawLayersSeparately = true;
  from.exportHyperlinks = false;
  from.rasterRootPort = true;
  from.curveTolerance = 5.0f;

  ExportOptions to;
  CopyExportOptions(to, from);
  EXPECT_TRUE(to.rasterizePages);
  EXPECT_EQ(to.resolution, 150);
  EXPECT_EQ(to.outputSize.mode, 0);
  EXPECT_EQ(to.textExport, 3);
  EXPECT_TRUE(to.drawLayersSeparately);
  // Had these three been copied, they would read false, true and 5.0.
  EXPECT_TRUE(to.exportHyperlinks);
  EXPECT_FALSE(to.rasterRootPort);
  EXPECT_EQ(to.curveTolerance, 1.0f);
}

}  // namespace
}  // namespace lumapage
