/*
 * Fills and text are painted into temporary raster ports, and the resulting image is returned with
 * the device rectangle it covers. The area is measured in device space first;
 * CreateOffscreenRasterPort then makes an image of that size and copies matrix, stroke settings
 * and paints from the given state, so that drawing in user space lands where it would on the
 * original port. Text can also be turned into a single outline path, with no raster involved.
 * Where a port or image can't be had the result is empty, while a failed drawing call throws
 * through zov::Check.
 */
#include "lumapage/offscreen_rendering.h"

#include <cmath>
#include <limits>
#include <vector>

#include "drw/drw_interfaces.h"

namespace lumapage {
namespace {

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

constexpr float kWidest = std::numeric_limits<float>::max();
constexpr std::uint32_t kAntialiasEverything = 0x2003;

DRWRect Widened(const DRWRect& r, float by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

zov::Object ImageOf(const drw::PortHandle& port) {
  zov::Object image;
  zov::Check(P<drw::RasterPortProcs>().GetImage(port.get(), image.Out(), nullptr));
  return image;
}

// A null list gives no texts, and null entries are dropped, so callers can use each element
// without testing it.
std::vector<zov::Object> TextsOf(ZOVObject textList) {
  std::vector<zov::Object> texts;
  const auto& lists = P<drw::TextListProcs>();
  const std::uint32_t count = textList ? lists.GetNumText(textList) : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object text;
    zov::Check(lists.GetNthText(textList, i, text.Out()));
    if (text) texts.push_back(std::move(text));
  }
  return texts;
}

// The union of the glyph boxes of every text of the list under `matrix`.
DRWRect UnionOfTextBounds(ZOVObject textList, const DRWMatrix& matrix) {
  bool any = false;
  DRWIntRect all{0, 0, 0, 0};
  for (const zov::Object& text : TextsOf(textList)) {
    DRWIntRect box{0, 0, 0, 0};
    zov::Check(P<drw::TextProcs>().GetBoundingBox(text.get(), &matrix, &box));
    // Texts with no extent, such as a lone space, are skipped; their zero box would otherwise
    // stretch the union to the origin. If nothing is left, the result is a zero rectangle, which
    // RasterizeTextImage treats as nothing to draw.
    if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
    // Boxes {10, 10, 20, 20} and {15, 5, 30, 18} join to {10, 5, 30, 20}.
    all = any ? DRWIntRect{std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
                           std::max(all.y1, box.y1)}
              : box;
    any = true;
  }
  return {float(all.x0), float(all.y0), float(all.x1), float(all.y1)};
}

}  // namespace

zov::Object NewImageForRect(const DRWIntRect& rect, bool withAlpha) {
  const auto* colors = zov::GetTable<drw::ColorSpaceProcs>();
  const auto* images = zov::GetTable<drw::ImageProcs>();
  if (!colors || !images) return {};
  zov::Object space;
  const std::uint32_t flags = kDRWColorSpaceStandard | (withAlpha ? kDRWColorSpaceAlpha : 0);
  if (zov::CZOVError error(colors->NewBaseColorSpace(kDRWRGB, flags, space.Out())); error || !space)
    return {};
  // Only the size of the rectangle is kept: {10, 20, 40, 60} gives an image from (0, 0) to (30,
  // 40). Whoever draws into it has to shift by the original corner.
  const DRWIntRect bounds{0, 0, rect.x1 - rect.x0, rect.y1 - rect.y0};
  zov::Object image;
  zov::CZOVError error(
      images->NewAlloc(&bounds, 8 * colors->NumComponents(space.get()), space.get(), image.Out()));
  return error ? zov::Object() : image;
}

zov::Object NewImageForFloatRect(const DRWRect& r, bool withAlpha) {
  // Rounds outwards so that partly covered pixels at the edges get room: 1.4 to 5.2 becomes 1 to
  // 6, five pixels for a width of 3.8.
  return NewImageForRect({std::int32_t(std::floor(r.x0)), std::int32_t(std::floor(r.y0)),
                          std::int32_t(std::ceil(r.x1)), std::int32_t(std::ceil(r.y1))},
                         withAlpha);
}

drw::PortHandle CreateOffscreenRasterPort(const GState& state, const DRWRect& rect, bool withAlpha) {
  const DRWMatrix m = state.GetMatrix();
  const zov::Object image = NewImageForFloatRect(rect, withAlpha);
  if (!image) return {};
  const auto* rasters = zov::GetTable<drw::RasterPortProcs>();
  if (!rasters) return {};
  zov::Object object;
  if (zov::CZOVError error(rasters->NewImagePort(image.get(), object.Out())); error) return {};
  drw::PortHandle port(std::move(object));
  if (!port || !zov::GetTable<drw::GStateProcs>()) return {};
  zov::Check(rasters->Erase(port.get()));

  const auto& procs = port.procs();
  ZOVObject p = port.get();
  // The shift has to come before the matrix so that it acts in device space. With a scale of 2 and
  // rect.x0 at 30, user x 20 goes to 40 and then to 10; the other way round, the shift itself
  // would be scaled and the result would be -20.
  procs.Translate(p, -rect.x0, -rect.y0);
  procs.Concat(p, &m);

  bool strokeAdjust = false;
  const DRWStrokeParams stroke = state.GetStrokeParams(&strokeAdjust);
  procs.SetLineWidth(p, stroke.width);
  procs.SetLineCap(p, stroke.cap);
  procs.SetLineJoin(p, stroke.join);
  procs.SetMiterLimit(p, stroke.miterLimit);
  // Without a dash array the count is forced to 0, so a count is never passed along with a null
  // pointer.
  procs.SetLineDash(p, stroke.dashes ? stroke.dashCount : 0, stroke.dashes, stroke.dashPhase);
  procs.SetStrokeAdjust(p, strokeAdjust);
  procs.PortOptions(p, kDRWOptionAntialias, kAntialiasEverything);
  procs.SetOverPrint(p, state.GetOverPrint());

  // A state without a colour paint leaves the new port's own setting in place, and the same goes
  // for alpha below.
  if (const PaintWithMatrix paint = state.GetPaint(); paint.paint)
    procs.SetColorServer(p, paint.paint.get(), &paint.matrix, paint.flag & 1);
  if (const PaintWithMatrix alpha = state.GetAlphaPaint(); alpha.paint)
    procs.SetAlphaServer(p, alpha.paint.get(), &alpha.matrix, alpha.flag & 1);
  return port;
}

// The paint over the whole area, not only the path's shape: the format port clips it itself.
RasterizedImage RasterizeFillImage(ZOVObject path, const GState& state, bool withAlpha) {
  if (!path) return {};
  const DRWMatrix m = state.GetMatrix();
  const zov::Object device = TransformDRWPath(path, m);
  DRWRect box{-kWidest, -kWidest, kWidest, kWidest};
  zov::Check(P<drw::PathProcs>().GetBoundingBox(device.get(), nullptr, &box));
  // Written as a negated test so that a NaN edge is turned away along with an inverted box. A box
  // without width or height still passes, since a horizontal line has one; the margin added below
  // gives it an area.
  if (!(box.x0 <= box.x1 && box.y0 <= box.y1)) return {};
  RasterizedImage result;
  result.bounds = Widened(box, 1);
  const drw::PortHandle port = CreateOffscreenRasterPort(state, result.bounds, withAlpha);
  if (!port) return {};
  // The cover reaches well past the image, so the image's own edges are filled completely: a box
  // from 0 to 100 gives bounds of -1 to 101 and a cover of -11 to 111.
  const DRWRect area = Widened(result.bounds, 10);
  const PathPointBuffer cover(area.x0, area.y0, area.x1, area.y1);
  // The port already applies the state's matrix, so the device rectangle is taken back to user
  // space to cancel it out.
  const zov::Object user = TransformDRWPath(cover.MakePath(kDRWNonZero).get(), InvertMatrix2x3(m));
  zov::Check(port->FillPath(port.get(), user.get()));
  result.image = ImageOf(port);
  return result;
}

RasterizedImage RasterizeTextImage(ZOVObject textList, const DRWMatrix& textMatrix, std::uint32_t showFlags,
                                   const GState& state, bool withAlpha) {
  RasterizedImage result;
  // Measuring needs text matrix and current matrix together, to get device units. Show below gets
  // the text matrix alone, because the port already holds the other.
  result.bounds = UnionOfTextBounds(textList, ConcatMatrices(textMatrix, state.GetMatrix()));
  if (result.bounds.x0 >= result.bounds.x1 || result.bounds.y0 >= result.bounds.y1) return {};
  const drw::PortHandle port = CreateOffscreenRasterPort(state, result.bounds, withAlpha);
  if (!port) return {};
  zov::Check(port->Show(port.get(), textList, &textMatrix, showFlags));
  result.image = ImageOf(port);
  return result;
}

zov::Object MakeTextOutlinePath(ZOVObject textList, const DRWMatrix* textMatrix,
                                const DRWStrokeParams* stroke) {
  std::vector<DRWPoint> points;
  std::vector<std::uint32_t> kinds;
  for (const zov::Object& text : TextsOf(textList)) {
    zov::Object outline;
    zov::Check(P<drw::TextProcs>().GetOutlines(text.get(), textMatrix, stroke, outline.Out()));
    const DRWPoint* p = nullptr;
    const std::uint32_t* k = nullptr;
    std::uint32_t count = 0;
    zov::Check(P<drw::PathProcs>().GetPathData(outline.get(), 0, &p, &k, &count, nullptr));
    // The points and kinds are copied while the outline is still held. Both vectors grow by the
    // same count, which NewPath relies on, as it is given one length for the two.
    points.insert(points.end(), p, p + count);
    kinds.insert(kinds.end(), k, k + count);
  }
  zov::Object path;
  zov::Check(P<drw::PathProcs>().NewPath(points.data(), kinds.data(), std::uint32_t(points.size()),
                                         kDRWNonZero, path.Out()));
  return path;
}

}  // namespace lumapage
