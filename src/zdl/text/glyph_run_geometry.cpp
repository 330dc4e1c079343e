/*
 * Collects the outlines of a text list's runs into one path and works out the box around them.
 * Each run gets a shared path of its own, whose points and kinds are copied out, unscaled, mapped
 * by the matrix and appended to one buffer. The caller's path is assigned only once every run has
 * been read, so a false result leaves it as it was.
 */
#include "glyph_run_geometry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drw/drw_interfaces.h"
#include "lumapage/graphics_state.h"

namespace lumapage::zdl::text {
namespace {

constexpr std::uint32_t kSharedPathCapacity = 1024;
constexpr float kUnscale = 1.0f / kGQOutlineScale;  // a power of two: undoes the scale exactly

DRWPoint Place(DRWPoint p, const DRWMatrix& m) {
  p = {p.x * kUnscale, p.y * kUnscale};
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

// Appends the outlines of one run, which the font engine writes into a shared path.
bool AppendOutlines(PathPointBuffer& out, ZOVObject text, const DRWMatrix& m) {
  zov::Object shared, pointsBuffer, kindsBuffer;
  zov::Check(zov::Procs<drw::SharedBezierPathProcs>().NewPath(kSharedPathCapacity, shared.Out()));
  zov::Check(
      zov::Procs<drw::SharedBezierPathProcs>().GetState(shared.get(), pointsBuffer.Out(), kindsBuffer.Out()));
  // The error is released here, so the caller learns of the failure only through false.
  if (ZOVError error = zov::Procs<drw::TextProcs>().WriteOutlines(text, kGQOutlinesScaled, shared.get())) {
    zov::Release(error);
    return false;
  }
  const zov::SharedBuffer points = zov::SharedBuffer::Share(pointsBuffer.get());
  const zov::SharedBuffer kinds = zov::SharedBuffer::Share(kindsBuffer.get());
  const std::size_t count = kinds.size() / sizeof(std::uint32_t);
  // Each point has one 32-bit kind: 12 bytes of kinds mean exactly 3 points. The match also keeps
  // the copies below within their vectors.
  if (points.size() != count * sizeof(DRWPoint)) return false;
  std::vector<DRWPoint> p(count);
  std::vector<std::uint32_t> k(count);
  if (count) {
    std::memcpy(p.data(), points.data(), points.size());
    std::memcpy(k.data(), kinds.data(), kinds.size());
  }
  out.Reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (k[i]) {
      case kDRWMoveTo: out.MoveTo(Place(p[i], m)); break;
      case kDRWLineTo: out.LineTo(Place(p[i], m)); break;
      case kDRWCurveTo:
        // A curve takes three entries, its own and the next two. With 5 entries, one at index 2
        // fits and one at index 3 does not.
        if (i + 2 >= count) return false;
        out.CurveTo(Place(p[i], m), Place(p[i + 1], m), Place(p[i + 2], m));
        i += 2;
        break;
      case kDRWClosePath: out.ClosePath(); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

bool BuildGlyphRunOutlinePath(zov::Object& path, ZOVObject textList, const DRWMatrix* matrix) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const DRWMatrix m = matrix ? *matrix : DRWMatrix{1, 0, 0, 1, 0, 0};
  PathPointBuffer buffer;
  const std::uint32_t count = lists.GetNumText(textList);
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object text;
    zov::Check(lists.GetNthText(textList, i, text.Out()));
    if (!AppendOutlines(buffer, text.get(), m)) return false;
  }
  path = buffer.MakePath(kDRWNonZero);
  return true;
}

void UnionGlyphRunBounds(ZOVObject textList, const DRWMatrix* matrix, DRWIntRect& bounds) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const std::uint32_t count = lists.GetNumText(textList);
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object text;
    zov::Check(lists.GetNthText(textList, i, text.Out()));
    DRWIntRect box{};
    zov::Check(zov::Procs<drw::TextProcs>().GetBoundingBox(text.get(), matrix, &box));
    // The first run's box replaces what the caller passed in: {0,0,0,0} and a box {10,10,20,20}
    // give {10,10,20,20}, not {0,0,20,20}.
    if (i == 0) {
      bounds = box;
      continue;
    }
    bounds = {std::min(bounds.x0, box.x0), std::min(bounds.y0, box.y0), std::max(bounds.x1, box.x1),
              std::max(bounds.y1, box.y1)};
  }
}

}  // namespace lumapage::zdl::text
