#pragma once
// For a format port that cannot state a paint or a text in its own terms: the same drawing made in
// a DRW raster image, one pixel per unit of the port's output space. Each answers empty when DRW
// cannot make an object; DRW errors of the drawing are raised as zov::CZOVError.

#include <cstdint>

#include "drw/custom_port.h"
#include "lumapage/graphics_state.h"
#include "zov/zov_handle.h"

namespace lumapage {

// An image and the area of the port's output space that it covers.
struct RasterizedImage {
  zov::Object image;
  DRWRect bounds{0, 0, 0, 0};
};

// An RGB image (with alpha when `withAlpha`) of the rectangle's size, 8 bits for each component.
zov::Object NewImageForRect(const DRWIntRect& rect, bool withAlpha);
// The rectangle rounded outward first.
zov::Object NewImageForFloatRect(const DRWRect& rect, bool withAlpha);
// A cleared raster port over an image of `rect` that draws as the state's port would (matrix, line
// settings, overprint, paints), with `rect`'s corner at the image's origin.
drw::PortHandle CreateOffscreenRasterPort(const GState& state, const DRWRect& rect, bool withAlpha);
// What the state's paint puts over the area of `path` (user space), as an image one unit wider on
// every side than the path's box in output space.
RasterizedImage RasterizeFillImage(ZOVObject path, const GState& state, bool withAlpha);
// The text list shown with the state's paint, over the union of its glyphs' bounds.
RasterizedImage RasterizeTextImage(ZOVObject textList, const DRWMatrix& textMatrix, std::uint32_t showFlags,
                                   const GState& state, bool withAlpha);
// The glyph outlines of the text list placed as a Show with `textMatrix` (none: the identity) would
// place them; with `stroke`, the outlines of the glyphs stroked with it.
zov::Object MakeTextOutlinePath(ZOVObject textList, const DRWMatrix* textMatrix,
                                const DRWStrokeParams* stroke = nullptr);

}  // namespace lumapage
