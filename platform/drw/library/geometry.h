#pragma once
// Matrices and path data shared by every part of the library.

#include <cmath>
#include <cstdint>
#include <vector>

#include "drw/drw_types.h"

namespace drwlib {

inline DRWPoint Apply(const DRWMatrix& m, DRWPoint p) {
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}
// First `first`, then `second`.
inline DRWMatrix Multiply(const DRWMatrix& first, const DRWMatrix& second) {
  return {first.a * second.a + first.b * second.c,
          first.a * second.b + first.b * second.d,
          first.c * second.a + first.d * second.c,
          first.c * second.b + first.d * second.d,
          first.tx * second.a + first.ty * second.c + second.tx,
          first.tx * second.b + first.ty * second.d + second.ty};
}
inline double Determinant(const DRWMatrix& m) { return double(m.a) * m.d - double(m.b) * m.c; }
// The identity when `m` cannot be inverted.
inline DRWMatrix Invert(const DRWMatrix& m) {
  double det = Determinant(m);
  if (std::fabs(det) < 1e-30) return {};
  double r = 1.0 / det;
  DRWMatrix inverse;
  inverse.a = float(m.d * r);
  inverse.b = float(-m.b * r);
  inverse.c = float(-m.c * r);
  inverse.d = float(m.a * r);
  inverse.tx = float(-m.tx * inverse.a - m.ty * inverse.c);
  inverse.ty = float(-m.tx * inverse.b - m.ty * inverse.d);
  return inverse;
}
inline bool IsIdentity(const DRWMatrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
}
// True when the matrix scales both axes alike (a rotation and a uniform scale, perhaps mirrored).
inline bool IsUniform(const DRWMatrix& m, double tolerance = 1e-4) {
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx == 0 || sy == 0) return false;
  double dot = (double(m.a) * m.c + double(m.b) * m.d) / (sx * sy);
  return std::fabs(sx - sy) <= tolerance * std::max(sx, sy) && std::fabs(dot) <= tolerance;
}
inline double MeanScale(const DRWMatrix& m) { return std::sqrt(std::fabs(Determinant(m))); }

// Points with one kind each (DRWPathKind); a curve is three points of kind curve.
struct PathData {
  std::vector<DRWPoint> points;
  std::vector<std::uint32_t> kinds;
  std::uint32_t rule = kDRWNonZero;
  std::uint32_t flags = 0;  // kDRWPathAreaOnly

  bool empty() const { return points.empty(); }
  void MoveTo(DRWPoint p) { Add(p, kDRWMoveTo); }
  void LineTo(DRWPoint p) { Add(p, kDRWLineTo); }
  void CurveTo(DRWPoint c1, DRWPoint c2, DRWPoint p) {
    Add(c1, kDRWCurveTo);
    Add(c2, kDRWCurveTo);
    Add(p, kDRWCurveTo);
  }
  void Close();
  void Add(DRWPoint p, std::uint32_t kind) {
    points.push_back(p);
    kinds.push_back(kind);
  }
  void AddRect(float x0, float y0, float x1, float y1) {
    MoveTo({x0, y0});
    LineTo({x1, y0});
    LineTo({x1, y1});
    LineTo({x0, y1});
    Close();
  }
  void Append(const PathData& other) {
    points.insert(points.end(), other.points.begin(), other.points.end());
    kinds.insert(kinds.end(), other.kinds.begin(), other.kinds.end());
  }
};

PathData Transformed(const PathData& path, const DRWMatrix& m);

// A flattened subpath.
struct Polyline {
  std::vector<DRWPoint> points;
  bool closed = false;
};
std::vector<Polyline> Flatten(const PathData& path, double tolerance);

// Calls visit(kind, points) per segment: move (1 point), line (1), curve (3), close (0).
template <class Visit>
void ForEachSegment(const PathData& path, Visit&& visit) {
  const auto& pts = path.points;
  const auto& kinds = path.kinds;
  for (std::size_t i = 0; i < pts.size();) {
    switch (kinds[i]) {
      case kDRWCurveTo:
        if (i + 2 < pts.size()) visit(kDRWCurveTo, &pts[i]);
        i += 3;
        break;
      default: visit(kinds[i], &pts[i]); ++i;
    }
  }
}

// Bounds of the flattened path; x0 > x1 when it is empty.
DRWRect Bounds(const PathData& path);

// Clipper-based area operations; the results are polygons under the nonzero rule.
PathData Intersect(const PathData& first, const PathData& second, double tolerance = 0.02);
PathData Union(const PathData& path, double tolerance = 0.02);
double Area(const PathData& path, double tolerance = 0.05);
// The outline of the stroke, under the nonzero rule.
PathData StrokeOutline(const PathData& path, const DRWStrokeParams& params, double tolerance = 0.05);

}  // namespace drwlib
