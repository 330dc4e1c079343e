#pragma once
// What the export step does to one spread's drawing: the initial matrix, the paper, the layers.

#include <array>
#include <vector>

#include "lumapage/asset_manager.h"
#include "lumapage/export_options.h"
#include "tessaryn/geometry.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"
#include "zov/zov_handle.h"

class IGraphicsPort;

namespace lumapage {

inline constexpr const char* kInitialMatrixGroup = "Ts_Lumo_InitialMatrix";

// Puts the stage's corner at the top left of `bounds`, announced to the format as a group that
// carries the matrix; undone when the holder goes.
class InitialMatrix {
 public:
  InitialMatrix(IGraphicsPort* port, const KXRect& bounds);
  ~InitialMatrix();
  InitialMatrix(const InitialMatrix&) = delete;
  InitialMatrix& operator=(const InitialMatrix&) = delete;

 private:
  Ref<IGraphicsPort> port_;
  zov::Object dictionary_;
};

// Fills `rect` with an RGB colour (0 to 1) on a DRW port; a DRW error is raised.
void PaintRect(ZOVObject port, const KXRect& rect, const std::array<double, 3>& rgb);

// The spread drawn as one raster image at the stage's scale and the export's resolution, placed over
// `bounds` (the spread's or page's, in spread coordinates) on `port`. 0x20508 when no image results.
// With the option to save it and `assets`, the image is also a "RasterizedPage" asset.
ErrorCode DrawRasterizedPage(const KXRect& bounds, const UIDRef& spread, IGraphicsPort* port,
                             std::int32_t flags, const ExportOptions& options, AssetManager* assets);

// The document's layers that are drawn, the last one first.
std::vector<UIDRef> CollectDrawLayers(IDataBase* document);

}  // namespace lumapage
