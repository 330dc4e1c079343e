/*
 * Builds paths from caller arrays, reads them back, and derives new ones by transforming, tidying,
 * intersecting or stroking. A path is a pair of parallel arrays, points and kinds, plus a fill
 * rule and flags. The procedures check their arguments and leave the geometry to shared helpers,
 * mostly inside Guard so that a failed allocation becomes an error. Derived paths are new objects
 * and the source outline stays as it was; only GetPathData writes to its path, to keep a flattened
 * copy. Shared Bezier paths hold the same two arrays as byte buffers.
 */
#include <cfloat>
#include <cstring>

#include "drw/drw_interfaces.h"
#include "graphics.h"
#include "modules.h"

namespace drwlib {

Ref<Path> NewPath(PathData data) { return Make<Path>(std::move(data)); }

// Refills the existing buffers instead of replacing them, so holders of buffers from GetState see
// the new path. Three points take 24 bytes and their kinds 12. Resizing may move the bytes, so
// earlier data pointers must be fetched again.
void SharedBezierPath::Assign(const PathData& path) {
  static_assert(sizeof(DRWPoint) == 8);
  auto copy = [](std::vector<std::uint8_t>& bytes, const auto& values) {
    bytes.resize(values.size() * sizeof(values[0]));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  };
  copy(points->bytes, path.points);
  copy(kinds->bytes, path.kinds);
}

namespace {
namespace path {

ZOVError NewPath(const DRWPoint* points, const std::uint32_t* kinds, std::uint32_t count, std::uint32_t rule,
                 ZOVObject* out) {
  if (!out || (count && (!points || !kinds))) return BadArgument("NewPath needs points and kinds");
  if ((rule & ~(kDRWEvenOdd | kDRWPathAreaOnly)) != 0) return BadArgument("unknown fill rule");
  return Guard([&] {
    PathData data;
    // The rule argument carries both the fill rule and the area-only flag. They are stored apart
    // here and joined again by GetPathData.
    data.rule = rule & kDRWEvenOdd;
    data.flags = rule & kDRWPathAreaOnly;
    data.points.reserve(count);
    data.kinds.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t kind = kinds[i];
      if (kind > kDRWClosePath) return BadArgument("unknown path point kind");
      if (kind == kDRWCurveTo) {
        // The length test comes first so that the two kinds after it are not read past the end. A
        // move and three curve points make count 4: at i = 1, 3 >= 4 is false and the curve is
        // accepted; with count 3 it is refused.
        if (i + 2 >= count || kinds[i + 1] != kDRWCurveTo || kinds[i + 2] != kDRWCurveTo)
          return BadArgument("a curve takes three points");
        if (data.empty()) return BadArgument("a path starts with a move");
        data.CurveTo(points[i], points[i + 1], points[i + 2]);
        // Together with the loop's own step this passes all three curve points.
        i += 2;
        continue;
      }
      // A close also occupies an entry in both arrays, but its point is not used.
      if (kind != kDRWMoveTo && data.empty()) return BadArgument("a path starts with a move");
      if (kind == kDRWClosePath)
        data.Close();
      else
        data.Add(points[i], kind);
    }
    // Qualified because the NewPath of this namespace hides the one that takes a PathData.
    return Out(drwlib::NewPath(std::move(data)), out);
  });
}

// The arrays handed out belong to the path object and must not be used after it dies. Flattened
// data is rebuilt on each such request, which invalidates the pointers from the previous flattened
// one.
ZOVError GetPathData(ZOVObject object, std::uint32_t flags, const DRWPoint** points,
                     const std::uint32_t** kinds, std::uint32_t* count, std::uint32_t* rule) {
  Path* held = As<Path>(object);
  if (!held) return WrongObject("path");
  const PathData* data = &held->data;
  if (flags & kDRWPathFlattened) {
    held->flattened = {};
    held->flattened.rule = held->data.rule;
    held->flattened.flags = held->data.flags;
    for (const Polyline& line : Flatten(held->data, 0.05)) {
      // Each polyline becomes a subpath of its own: a closed one with four points turns into a
      // move, three lines and a close.
      for (std::size_t i = 0; i < line.points.size(); ++i)
        held->flattened.Add(line.points[i], i == 0 ? kDRWMoveTo : kDRWLineTo);
      if (line.closed) held->flattened.Close();
    }
    data = &held->flattened;
  }
  if (points) *points = data->points.data();
  if (kinds) *kinds = data->kinds.data();
  if (count) *count = std::uint32_t(data->points.size());
  if (rule) *rule = data->rule | data->flags;
  return nullptr;
}

ZOVError GetBoundingBox(ZOVObject object, const DRWMatrix* matrix, DRWRect* bounds) {
  Path* held = As<Path>(object);
  if (!held) return WrongObject("path");
  if (!bounds) return BadArgument("no bounds to fill");
  *bounds = Bounds(matrix ? Transformed(held->data, *matrix) : held->data);
  return nullptr;
}

ZOVError Transform(ZOVObject object, const DRWMatrix* matrix, ZOVObject* out) {
  Path* held = As<Path>(object);
  if (!held) return WrongObject("path");
  if (!out) return BadArgument("no result");
  // A null matrix makes a plain copy.
  return Guard(
      [&] { return Out(drwlib::NewPath(matrix ? Transformed(held->data, *matrix) : held->data), out); });
}

ZOVError Optimize(ZOVObject object, ZOVObject* out) {
  Path* held = As<Path>(object);
  if (!held) return WrongObject("path");
  if (!out) return BadArgument("no result");
  return Guard([&] {
    // Drops repeated points and moves that start nothing.
    PathData tidy;
    tidy.rule = held->data.rule;
    tidy.flags = held->data.flags;
    const PathData& data = held->data;
    tidy.points.reserve(data.points.size());
    tidy.kinds.reserve(data.kinds.size());
    // Moves (0,0) and (5,5) followed by lines to (5,5) and (9,5) become a move to (5,5) and a line
    // to (9,5): the second move replaces the first, and the line that goes nowhere is dropped.
    // Curve points and closes are copied unchanged.
    for (std::size_t i = 0; i < data.points.size(); ++i) {
      std::uint32_t kind = data.kinds[i];
      DRWPoint p = data.points[i];
      if (kind == kDRWMoveTo) {
        if (!tidy.empty() && tidy.kinds.back() == kDRWMoveTo) {
          tidy.points.back() = p;
          continue;
        }
      } else if (kind == kDRWLineTo && !tidy.empty() && tidy.points.back().x == p.x &&
                 tidy.points.back().y == p.y) {
        continue;
      }
      tidy.Add(p, kind);
    }
    // One removal is enough, because the loop leaves no two moves in a row.
    if (!tidy.empty() && tidy.kinds.back() == kDRWMoveTo) {
      tidy.points.pop_back();
      tidy.kinds.pop_back();
    }
    return Out(drwlib::NewPath(std::move(tidy)), out);
  });
}

ZOVError Intersect(ZOVObject first, ZOVObject second, ZOVObject* out) {
  Path *a = As<Path>(first), *b = As<Path>(second);
  if (!a || !b) return WrongObject("path");
  if (!out) return BadArgument("no result");
  return Guard([&] {
    PathData common = drwlib::Intersect(a->data, b->data);
    *out = nullptr;
    // Paths with nothing in common give a null result without an error, so callers must test the
    // result as well.
    return common.empty() ? nullptr : Out(drwlib::NewPath(std::move(common)), out);
  });
}

ZOVError Stroke(ZOVObject object, const DRWStrokeParams* params, ZOVObject* out) {
  Path* held = As<Path>(object);
  if (!held) return WrongObject("path");
  if (!params || !out) return BadArgument("Stroke needs parameters and a result");
  if (params->dashCount && !params->dashes) return BadArgument("dash count without dashes");
  return Guard([&] { return Out(drwlib::NewPath(StrokeOutline(held->data, *params)), out); });
}

// Compares the area shared by path and rectangle with the rectangle's own: 0 means outside, 1
// wholly covered, 2 partly covered.
ZOVError InPath(ZOVObject object, const DRWIntRect* rect, const DRWMatrix* matrix, std::int32_t* where) {
  Path* held = As<Path>(object);
  if (!held) return WrongObject("path");
  if (!rect || !where) return BadArgument("InPath needs a rectangle and a result");
  return Guard([&]() -> ZOVError {
    PathData box;
    box.AddRect(float(rect->x0), float(rect->y0), float(rect->x1), float(rect->y1));
    double boxArea = double(rect->x1 - rect->x0) * (rect->y1 - rect->y0);
    PathData shape = matrix ? Transformed(held->data, *matrix) : held->data;
    double common = Area(drwlib::Intersect(box, shape, 0.01), 0.01);
    // Computed areas are not exact, so both ends get some slack. A 10 by 10 rectangle has area 100
    // and slack 0.1: a common area of 0.05 gives 0, 50 gives 2 and 99.95 gives 1. The absolute
    // value handles a rectangle with swapped edges, and an empty one gives 0.
    double slack = 1e-3 * std::max(1.0, std::fabs(boxArea));
    *where = common <= slack ? 0 : (common >= std::fabs(boxArea) - slack ? 1 : 2);
    return nullptr;
  });
}

}  // namespace path

namespace shared_path {

// More points than this is no path a caller means.
constexpr std::uint32_t kMaxCapacity = 1u << 24;

ZOVError NewPath(std::uint32_t capacity, ZOVObject* out) {
  if (!out) return BadArgument("no result");
  // At the limit of 16777216 points the two reserves below come to 128 MiB and 64 MiB.
  if (capacity > kMaxCapacity) return MakeError(zov::ErrorID::kLimitExceeded, "shared path too large");
  return Guard([&] {
    auto path = Make<SharedBezierPath>();
    // Only reserves room; both buffers stay empty until Assign fills them.
    path->points->bytes.reserve(std::size_t(capacity) * sizeof(DRWPoint));
    path->kinds->bytes.reserve(std::size_t(capacity) * sizeof(std::uint32_t));
    return Out(std::move(path), out);
  });
}

ZOVError GetState(ZOVObject object, ZOVObject* points, ZOVObject* kinds) {
  auto* held = As<SharedBezierPath>(object);
  if (!held) return WrongObject("shared Bezier path");
  // Both results are checked before either is written, so a refused call hands out no reference.
  // On success the caller owns one reference to each live buffer.
  if (!points || !kinds) return BadArgument("GetState needs both results");
  *points = Ref<SharedBuffer>(held->points).Detach();
  *kinds = Ref<SharedBuffer>(held->kinds).Detach();
  return nullptr;
}

}  // namespace shared_path
}  // namespace

void RegisterPathProcs() {
// Both namespaces define a NewPath, and DRWLIB_NS decides which one a list's rows refer to.
#define DRWLIB_NS path
  DRWLIB_REGISTER_LIST(DRW_PATH_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS shared_path
  DRWLIB_REGISTER_LIST(DRW_SHARED_BEZIER_PATH_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
