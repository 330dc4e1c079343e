#pragma once
// The graphics state of one drawing call, read from its DRW port, and the path operations that the
// shape writers need. DRW errors are raised as zov::CZOVError.

#include <cstdint>

#include "drw/drw_types.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl {

struct PaintWithMatrix {
  zov::Object paint;  // empty when there is none
  DRWMatrix matrix;
};

class GState {
 public:
  explicit GState(ZOVObject port) : port_(port) {}

  zov::Object GetPath() const;
  zov::Object GetClip() const;  // empty without a clip
  PaintWithMatrix GetPaint() const;
  PaintWithMatrix GetAlphaPaint() const;
  DRWMatrix GetMatrix() const;
  float GetAlpha() const;
  std::uint32_t GetBlendingMode() const;
  DRWStrokeParams GetStrokeParams() const;
  ZOVObject port() const { return port_; }

 private:
  ZOVObject port_;
};

// What a symbol instance keeps of the state it was opened with.
struct GStateSnapshot {
  float alpha = 1.0f;
  std::uint32_t blendingMode = 0;
  static GStateSnapshot Of(const GState& state) { return {state.GetAlpha(), state.GetBlendingMode()}; }
};

// Each answers an empty path for an empty operand or result.
zov::Object TransformDRWPath(ZOVObject path, const DRWMatrix& matrix);
zov::Object IntersectDRWPaths(ZOVObject first, ZOVObject second);
zov::Object NormalizeDRWPath(ZOVObject path);
zov::Object StrokeToOutline(ZOVObject path, const DRWStrokeParams& stroke);
// Starts as the widest box, which the library narrows.
DRWRect PathBounds(ZOVObject path, const DRWMatrix* matrix);
// 0 outside, 1 inside, 2 partly inside.
std::int32_t InPath(ZOVObject path, const DRWIntRect& rect, const DRWMatrix* matrix);
DRWIntRect RoundRectOutward(const DRWRect& rect);
// The identity for a matrix that has no inverse.
DRWMatrix InvertMatrix2x3(const DRWMatrix& m);

// The absolute horizontal and vertical scale and the skew of a matrix.
struct MatrixScales {
  double x, y, skew;
};
MatrixScales TransformValues(const DRWMatrix& m);
bool IsNonUniformMatrix(const DRWMatrix& m);

}  // namespace lumapage::zdl
