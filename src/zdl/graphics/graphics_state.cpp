#include "graphics_state.h"

#include <cmath>
#include <limits>

#include "drw/drw_interfaces.h"

namespace lumapage::zdl {
namespace {

const drw::GStateProcs& States() { return zov::Procs<drw::GStateProcs>(); }
const drw::PathProcs& Paths() { return zov::Procs<drw::PathProcs>(); }

}  // namespace

// The port keeps its path and clip in output space; the writers take them in the space that the
// state's matrix maps.
zov::Object GState::GetPath() const {
  zov::Object path;
  zov::Check(States().GetPath(port_, path.Out()));
  return TransformDRWPath(path.get(), InvertMatrix2x3(GetMatrix()));
}

zov::Object GState::GetClip() const {
  zov::Object clip;
  zov::Check(States().GetClip(port_, clip.Out()));
  return TransformDRWPath(clip.get(), InvertMatrix2x3(GetMatrix()));
}

DRWMatrix InvertMatrix2x3(const DRWMatrix& m) {
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  if (det == 0 || !std::isfinite(det)) return {};
  const double a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
  return {
      float(a), float(b), float(c), float(d), float(-(m.tx * a + m.ty * c)), float(-(m.tx * b + m.ty * d))};
}

PaintWithMatrix GState::GetPaint() const {
  PaintWithMatrix paint;
  std::uint32_t flag = 0;
  States().GetColorServer(port_, paint.paint.Out(), &paint.matrix, &flag);
  return paint;
}

PaintWithMatrix GState::GetAlphaPaint() const {
  PaintWithMatrix paint;
  std::uint32_t flag = 0;
  States().GetAlphaServer(port_, paint.paint.Out(), &paint.matrix, &flag);
  return paint;
}

DRWMatrix GState::GetMatrix() const {
  DRWMatrix matrix;
  States().GetMatrix(port_, &matrix);
  return matrix;
}

float GState::GetAlpha() const {
  bool flag = false;
  return States().GetAlpha(port_, &flag);
}

std::uint32_t GState::GetBlendingMode() const { return States().GetBlendingMode(port_); }

DRWStrokeParams GState::GetStrokeParams() const {
  DRWStrokeParams params;
  bool adjust = false;
  States().GetStrokeParams(port_, &params, &adjust);
  return params;
}

zov::Object TransformDRWPath(ZOVObject path, const DRWMatrix& matrix) {
  zov::Object out;
  if (path) zov::Check(Paths().Transform(path, &matrix, out.Out()));
  return out;
}

zov::Object IntersectDRWPaths(ZOVObject first, ZOVObject second) {
  zov::Object out;
  if (first && second) zov::Check(Paths().Intersect(first, second, out.Out()));
  return out;
}

zov::Object NormalizeDRWPath(ZOVObject path) {
  zov::Object out;
  if (path) zov::Check(Paths().Optimize(path, out.Out()));
  return out;
}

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

DRWIntRect RoundRectOutward(const DRWRect& r) {
  return {std::int32_t(std::floor(r.x0)), std::int32_t(std::floor(r.y0)), std::int32_t(std::ceil(r.x1)),
          std::int32_t(std::ceil(r.y1))};
}

MatrixScales TransformValues(const DRWMatrix& m) {
  const double sx = std::hypot(double(m.a), double(m.b));
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  const double sy = sx > 0 ? std::abs(det) / sx : std::hypot(double(m.c), double(m.d));
  const double skew = sx > 0 ? (double(m.a) * m.c + double(m.b) * m.d) / (sx * sx) : 0.0;
  return {sx, sy, skew};
}

bool IsNonUniformMatrix(const DRWMatrix& m) {
  const MatrixScales s = TransformValues(m);
  return std::abs(s.x - s.y) >= 1e-8 || std::abs(s.skew) >= 1e-8;
}

}  // namespace lumapage::zdl
