#pragma once
// The path and matrix operations that the shape writers need, beside the drawing-port layer's
// graphics state. DRW errors are raised as zov::CZOVError.

#include <cstdint>

#include "drw/drw_types.h"
#include "lumapage/graphics_state.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl {

// An empty path for an empty operand.
zov::Object StrokeToOutline(ZOVObject path, const DRWStrokeParams& stroke);
// Starts as the widest box, which the library narrows.
DRWRect PathBounds(ZOVObject path, const DRWMatrix* matrix);
// 0 outside, 1 inside, 2 partly inside.
std::int32_t InPath(ZOVObject path, const DRWIntRect& rect, const DRWMatrix* matrix);
DRWIntRect RoundRectOutward(const DRWRect& rect);

// The absolute horizontal and vertical scale and the skew of a matrix.
struct MatrixScales {
  double x, y, skew;
};
MatrixScales TransformValues(const DRWMatrix& m);
bool IsNonUniformMatrix(const DRWMatrix& m);

}  // namespace lumapage::zdl
