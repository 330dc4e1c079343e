/*
 * Wraps the DRW path calls so that failures go through zov::Check, and measures matrices for scale
 * and skew.
 */
#include "graphics_state.h"

#include <cmath>
#include <limits>

#include "drw/drw_interfaces.h"

namespace lumapage::zdl {
namespace {

const drw::PathProcs& Paths() { return zov::Procs<drw::PathProcs>(); }

}  // namespace

zov::Object StrokeToOutline(ZOVObject path, const DRWStrokeParams& stroke) {
  zov::Object out;
  if (path) zov::Check(Paths().Stroke(path, &stroke, out.Out()));
  return out;
}

DRWRect PathBounds(ZOVObject path, const DRWMatrix* matrix) {
  constexpr float kWide = std::numeric_limits<float>::max();
  DRWRect bounds{-kWide, -kWide, kWide, kWide};
  zov::Check(Paths().GetBoundingBox(path, matrix, &bounds));
  return bounds;
}

std::int32_t InPath(ZOVObject path, const DRWIntRect& rect, const DRWMatrix* matrix) {
  std::int32_t where = 0;
  zov::Check(Paths().InPath(path, &rect, matrix, &where));
  return where;
}

// Grows the box to whole units: {0.2, -0.2, 3.1, 4} becomes {0, -1, 4, 4}.
DRWIntRect RoundRectOutward(const DRWRect& r) {
  return {std::int32_t(std::floor(r.x0)), std::int32_t(std::floor(r.y0)), std::int32_t(std::ceil(r.x1)),
          std::int32_t(std::ceil(r.y1))};
}

MatrixScales TransformValues(const DRWMatrix& m) {
  const double sx = std::hypot(double(m.a), double(m.b));
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  // Area divided by horizontal scale gives the vertical one, so {2, 0, 1, 3} has scales 2 and 3
  // and skew 0.5. When sx is 0 the length of the second row is used, which avoids dividing by
  // zero.
  const double sy = sx > 0 ? std::abs(det) / sx : std::hypot(double(m.c), double(m.d));
  const double skew = sx > 0 ? (double(m.a) * m.c + double(m.b) * m.d) / (sx * sx) : 0.0;
  return {sx, sy, skew};
}

bool IsNonUniformMatrix(const DRWMatrix& m) {
  const MatrixScales s = TransformValues(m);
  // A quarter turn or a mirror image still counts as uniform, because both scales are absolute.
  return std::abs(s.x - s.y) >= 1e-8 || std::abs(s.skew) >= 1e-8;
}

}  // namespace lumapage::zdl
