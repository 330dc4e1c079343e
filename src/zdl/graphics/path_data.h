#pragma once
// The geometry of a shape as one line of path-data text: sub-paths that draw nothing are dropped,
// open sub-paths of fills are closed, and coordinates are floored to four decimals.

#include <cstdint>
#include <span>
#include <string>

#include "drw/drw_types.h"
#include "zov/zov_core.h"

namespace lumapage::zdl {

class PathIterator {
 public:
  virtual ~PathIterator() = default;
  virtual void moveTo(float x, float y) = 0;
  virtual void lineTo(float x, float y) = 0;
  virtual void curveTo(float x1, float y1, float x2, float y2, float x3, float y3) = 0;
  virtual void closePath() = 0;
};

struct PathSpan {
  std::span<const DRWPoint> points;
  std::span<const std::uint32_t> kinds;
};

// False when a kind other than move, line, curve or close is met.
bool ConvertPathSegments(const PathSpan& path, PathIterator& out, bool closeWithLine, double scale,
                         bool filled);
bool IsDegenerateSubpath(std::size_t index, const PathSpan& path, bool filled);
bool IsPathInvisible(const PathSpan& path, bool filled);
// The text; empty when the walk fails.
std::string PathDataText(const PathSpan& path, bool filled);
float RoundPathCoordinate(float value);

// The same on DRW paths: a null path is invisible and has no text.
bool IsPathInvisible(ZOVObject path, bool filled);
std::string GetPathDataText(ZOVObject path, bool filled);

}  // namespace lumapage::zdl
