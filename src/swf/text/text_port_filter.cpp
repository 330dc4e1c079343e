// The two text filters. Each is a set of port procedures registered once under its own interface
// name; a port that carries the name reaches the filter first, and the filter hands on what it
// does not take to the procedure it replaced.

#include "lumapage/swf/text_port_filter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lumapage/error_conversion.h"
#include "lumapage/ids.h"
#include "lumapage/info_records.h"
#include "lumapage/lumo_utils.h"
#include "tessaryn/drawing.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using drw::PortProc;
// The function pointer type of one port procedure. It supplies the return type of the forwarding
// templates and the type that looked-up addresses are cast to.
template <PortProc Row>
using RowProc = typename drw::PortProcTraits<Row>::Proc;

constexpr ErrorCode kTextRasterFailure = 0x20508;
constexpr const char* kTextSpanGroup = "Ts_Lumo_TextSpan";
constexpr const char* kTextFrameGroup = "Ts_Lumo_TextFrame";
constexpr const char* kVectorTextGroup = "Ts_Lumo_VectorText";
constexpr const char* kNoConsolidationGroup = "DRWTV_DISABLE_PATH_CONSOLIDATION";
constexpr std::int32_t kOutlineAllText = 2;
constexpr std::int32_t kPassTextThrough = 3;

// Built on first use and then kept, so registration, installation and every record lookup use the
// same name object. The language makes this first initialisation thread-safe.
const zov::String& VectorizingName() {
  static const zov::String name(kTextVectorizingFilter);
  return name;
}
const zov::String& RasterizingName() {
  static const zov::String name(kTextRasterizingFilter);
  return name;
}

// A null name gives an empty view, which equals none of the group names, so an unnamed group is
// handed on like any foreign one.
std::string_view GroupName(ZOVObject name) {
  return name ? zov::String::Share(name).view() : std::string_view();
}

// The error already recorded on the port. The overrides ask for it first and return it, so that
// nothing more is drawn once a call has failed.
ZOVError PendingError(ZOVObject port) { return zov::Procs<drw::PortProcs>().GetZOVError(port); }

// Null stands for a missing dictionary as well as for a missing key. The pointer comes back
// untyped, so the caller must cast it to the type that was stored.
void* DictionaryEntry(ZOVObject dictionary, const char* key) {
  if (!dictionary) return nullptr;
  DRWDictionaryValue value;
  zov::Check(zov::Procs<drw::DictionaryProcs>().Get(dictionary, zov::String(key).get(), &value));
  return value.kind == kDRWNone ? nullptr : value.pointer;
}

// Points are row vectors, so `first` acts before `then` and the order matters. Scaling by 2 and
// then moving by 10 gives tx = 10 and takes x = 3 to 16; with the arguments swapped tx is 20 and x
// = 3 goes to 26.
DRWMatrix Multiply(const DRWMatrix& first, const DRWMatrix& then) {
  return {first.a * then.a + first.b * then.c,
          first.a * then.b + first.b * then.d,
          first.c * then.a + first.d * then.c,
          first.c * then.b + first.d * then.d,
          first.tx * then.a + first.ty * then.c + then.tx,
          first.tx * then.b + first.ty * then.d + then.ty};
}

// ---- Vectorizing -------------------------------------------------------------------------------

struct TextVectorizingFilter {
  // Whether text shown now is to become outlines. The span groups switch it, except in
  // kOutlineAllText, where it keeps its starting value.
  bool spanFlag;
  std::int32_t mode;
};

TextVectorizingFilter* VectorizingOf(ZOVObject port) {
  return static_cast<TextVectorizingFilter*>(drw::GetInstanceRecord(port, VectorizingName()));
}

// Calls the procedure that this filter replaced, so a call made through it does not come back into
// the filter.
template <PortProc Row, class... A>
auto VectorParent(ZOVObject port, A... a) {
  auto parent = drw::ParentProc<Row>(port, VectorizingName());
  using R = std::invoke_result_t<RowProc<Row>, ZOVObject, A...>;
  // For a procedure that returns an error this is null, so a missing parent counts as success.
  if (!parent) return R();
  return parent(port, a...);
}

// Reads from a span's Info entry whether its text needs outlines, and swallows the group unless
// the mode is kPassTextThrough. In kOutlineAllText the groups pass untouched, because the decision
// does not depend on them.
ZOVError VectorizingBeginGroup(ZOVObject port, ZOVObject name, ZOVObject dictionary) {
  if (ZOVError error = PendingError(port)) return error;
  TextVectorizingFilter* filter = VectorizingOf(port);
  if (filter && GroupName(name) == kTextSpanGroup && filter->mode != kOutlineAllText) {
    // The entry is cast to the common base first and only then to the info type, because a void
    // pointer may only be turned back into the type it was stored as.
    auto* info = static_cast<lumo::TextSpanInfo*>(
        static_cast<GraphicsRefCountedObject*>(DictionaryEntry(dictionary, "Info")));
    filter->spanFlag = info && info->special;
    if (filter->mode != kPassTextThrough) return nullptr;
  }
  return VectorParent<PortProc::kBeginGroup>(port, name, dictionary);
}

ZOVError VectorizingEndGroup(ZOVObject port, ZOVObject name) {
  if (ZOVError error = PendingError(port)) return error;
  TextVectorizingFilter* filter = VectorizingOf(port);
  // This must be the same condition as in VectorizingBeginGroup; otherwise the port beneath would
  // receive an end without its begin, or the reverse.
  if (filter && GroupName(name) == kTextSpanGroup && filter->mode != kOutlineAllText) {
    filter->spanFlag = false;
    if (filter->mode != kPassTextThrough) return nullptr;
  }
  return VectorParent<PortProc::kEndGroup>(port, name);
}

// Whether a call failed; its error is released.
bool Fails(ZOVError error) {
  // The comparison has to come before the release, which gives up the error object.
  const bool failed = error != nullptr;
  zov::Release(error);
  return failed;
}

// The outlines of every text of the list, in user space.
std::optional<std::vector<zov::Object>> BuildOutlines(ZOVObject list, const DRWMatrix* matrix) {
  // All or nothing: one text that fails gives nullopt, which differs from an empty vector, the
  // result for a list without any outlines.
  const auto& lists = zov::Procs<drw::TextListProcs>();
  std::vector<zov::Object> paths;
  const std::uint32_t count = lists.GetNumText(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object text;
    if (Fails(lists.GetNthText(list, i, text.Out())) || !text) return std::nullopt;
    zov::Object path;
    if (Fails(zov::Procs<drw::TextProcs>().GetOutlines(text.get(), matrix, nullptr, path.Out())))
      return std::nullopt;
    // A text may yield no path without an error; it is left out and the others are still drawn.
    if (path) paths.push_back(std::move(path));
  }
  return paths;
}

// Replaces a text by path drawing on the port beneath: the outlines are collected, wrapped in two
// groups that describe them, then filled and stroked. Text that is not flagged goes on as text.
ZOVError VectorizingShow(ZOVObject port, ZOVObject list, const DRWMatrix* matrix, std::uint32_t flags) {
  if (ZOVError error = PendingError(port)) return error;
  TextVectorizingFilter* filter = VectorizingOf(port);
  if (!filter || !filter->spanFlag || filter->mode == kPassTextThrough)
    return VectorParent<PortProc::kShow>(port, list, matrix, flags);
  // Bit 0 asks for a fill and bit 1 for a stroke, so flags of 3 do both.
  const bool fill = flags & 1, stroke = flags & 2;
  // The outlines are complete before any group is opened, so a failure here leaves nothing half
  // drawn and no group to close.
  std::optional<std::vector<zov::Object>> paths = BuildOutlines(list, matrix);
  if (!paths) return ErrorCodeToZOVError(kGenericFailure).Share();

  DRWMatrix ctm;
  zov::Procs<drw::GStateProcs>().GetMatrix(port, &ctm);
  // Leads from glyph space through the call's own matrix to the port's current matrix. It is only
  // recorded in the inner group's dictionary; the paths are not drawn with it, as GetOutlines has
  // already been given `matrix`.
  const DRWMatrix full = Multiply(GlyphRunListMatrix(list), matrix ? Multiply(*matrix, ctm) : ctm);
  const auto& dictionaries = zov::Procs<drw::DictionaryProcs>();
  zov::Object outer, inner;
  zov::Check(dictionaries.NewDictionary(outer.Out()));
  zov::Check(dictionaries.NewDictionary(inner.Out()));
  auto info = MakeGraphicsObject<lumo::MatrixInfo>(
      std::array<float, 6>{full.a, full.b, full.c, full.d, full.tx, full.ty});
  SetDictionaryObjectEntry(inner.get(), "Matrix", info.get());

  const zov::String outerName(kNoConsolidationGroup), innerName(kVectorTextGroup);
  // Errors of the group calls are released and do not stop the drawing; only a fill or a stroke
  // decides the result.
  zov::Release(VectorParent<PortProc::kBeginGroup>(port, outerName.get(), outer.get()));
  zov::Release(VectorParent<PortProc::kBeginGroup>(port, innerName.get(), inner.get()));
  ZOVError error = nullptr;
  // All of the text is filled before any of it is stroked, as one outline would be.
  for (const zov::Object& path : *paths)
    if (fill && !error) error = VectorParent<PortProc::kFillPath>(port, path.get());
  for (const zov::Object& path : *paths)
    if (stroke && !error) error = VectorParent<PortProc::kStrokePath>(port, path.get());
  // Reached after a failed fill or stroke too, since the loops skip the remaining calls instead of
  // returning. The inner group closes first, so the nesting beneath stays balanced.
  zov::Release(VectorParent<PortProc::kEndGroup>(port, innerName.get()));
  zov::Release(VectorParent<PortProc::kEndGroup>(port, outerName.get()));
  return error;
}

// Every installation calls this, but the procedures are registered under the filter's name just
// once per process.
void RegisterVectorizingProcs() {
  static std::once_flag once;
  std::call_once(once, [] {
    const drw::ProcRegistration procs[] = {drw::Override<PortProc::kShow>(&VectorizingShow),
                                           drw::Override<PortProc::kBeginGroup>(&VectorizingBeginGroup),
                                           drw::Override<PortProc::kEndGroup>(&VectorizingEndGroup)};
    drw::RegisterProcedures(VectorizingName(), procs);
  });
}

// ---- Rasterizing -------------------------------------------------------------------------------

struct TextRasterizingFilter {
  // Held as a plain pointer: the database must stay open while text is drawn through the port, as
  // NewRasterPort reads it for each new image.
  IDataBase* document = nullptr;
  // Pixels per unit: at 2.0 a box 100 units wide becomes 200 pixels wide.
  double scale = 1.0;
  // Set while the outermost frame group is open and has pixels. Its presence is what sends drawing
  // calls into the image.
  drw::PortHandle raster;
  // From image pixels to the frame's text space. NewFrameRaster sets it and RasterizingEndGroup
  // uses it to place the image.
  DRWMatrix imageMatrix;
  // Counts the open frame groups, because only the outermost one gets an image.
  std::uint32_t depth = 0;
  bool emptyFrame = false;  // the open outermost frame has no pixels: it draws nothing
};

TextRasterizingFilter* RasterizingOf(ZOVObject port) {
  return static_cast<TextRasterizingFilter*>(drw::GetInstanceRecord(port, RasterizingName()));
}

template <PortProc Row, class... A>
auto RasterParent(ZOVObject port, A... a) {
  auto parent = drw::ParentProc<Row>(port, RasterizingName());
  using R = std::invoke_result_t<RowProc<Row>, ZOVObject, A...>;
  if (!parent) return R();
  return parent(port, a...);
}

// Records the failure on the port and returns it from there, so later calls that check
// PendingError stop as well.
ZOVError SetFilterError(ZOVObject port, ErrorCode code) {
  SetPortErrorFromErrorCode(drw::PortHandle::Share(port), code);
  return PendingError(port);
}

// A port on a new image of `width` x `height` pixels in the export's colour space for rasters; empty
// when the document gives no such space.
drw::PortHandle NewRasterPort(const TextRasterizingFilter& filter, std::uint32_t width,
                              std::uint32_t height) {
  Ref<ILumoUtils> utils = UtilsBoss::QueryUtils<ILumoUtils>();
  if (!utils || !filter.document) return {};
  zov::Object space = utils->NewExportColorSpace({filter.document, filter.document->GetRootUID()}, true);
  if (!space) return {};
  const DRWIntRect bounds{0, 0, std::int32_t(width), std::int32_t(height)};
  // Eight bits for each component: a space of three components needs 24 bits per pixel, one of
  // four needs 32.
  const std::uint32_t bitsPerPixel = 8 * zov::Procs<drw::ColorSpaceProcs>().NumComponents(space.get());
  zov::Object image;
  zov::Check(zov::Procs<drw::ImageProcs>().NewAlloc(&bounds, bitsPerPixel, space.get(), image.Out()));
  zov::Object port;
  zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
  // Clears the new image before the first drawing, so that pixels the text does not touch have a
  // defined content.
  zov::Check(zov::Procs<drw::RasterPortProcs>().Erase(port.get()));
  drw::PortHandle raster(std::move(port));
  if (raster) raster->PortOptions(raster.get(), 2, 0x2003);
  return raster;
}

// Undoes a matrix: {2, 0, 0, 2, 10, 0} takes x = 3 to 16, and its inverse, with a = 0.5 and tx =
// -5, takes 16 back to 3. A determinant of zero, infinity or NaN gives the default matrix instead
// of a division that has no usable result.
DRWMatrix Inverted(const DRWMatrix& m) {
  const float det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return {};
  return {m.d / det,
          -m.b / det,
          -m.c / det,
          m.a / det,
          (m.c * m.ty - m.d * m.tx) / det,
          (m.b * m.tx - m.a * m.ty) / det};
}

// The current path of the port beneath, in its user space, replayed on the raster port.
struct PathReplay {
  // Borrowed from CopyGState, whose local replay object lives just for one walk over the path.
  const drw::PortHandle* to;
  DRWMatrix toUser;

  // Uses the same row vector convention as Multiply.
  DRWPoint User(DRWPoint p) const {
    const DRWMatrix& m = toUser;
    return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
  }
  // The segment callbacks are plain functions, so the client pointer is what carries the replay
  // object to them.
  static PathReplay& Of(void* client) { return *static_cast<PathReplay*>(client); }
  static bool MoveTo(void* client, DRWPoint p) {
    const PathReplay& r = Of(client);
    const DRWPoint u = r.User(p);
    (*r.to)->MoveTo(r.to->get(), u.x, u.y);
    return true;
  }
  static bool LineTo(void* client, DRWPoint p) {
    const PathReplay& r = Of(client);
    const DRWPoint u = r.User(p);
    (*r.to)->LineTo(r.to->get(), u.x, u.y);
    return true;
  }
  // Mapping the two control points and the end point is enough, as an affine map of a Bézier curve
  // is the curve of its mapped points.
  static bool CurveTo(void* client, DRWPoint c1, DRWPoint c2, DRWPoint p) {
    const PathReplay& r = Of(client);
    const DRWPoint a = r.User(c1), b = r.User(c2), u = r.User(p);
    (*r.to)->CurveTo(r.to->get(), a.x, a.y, b.x, b.y, u.x, u.y);
    return true;
  }
  static bool ClosePath(void* client) {
    const PathReplay& r = Of(client);
    (*r.to)->ClosePath(r.to->get());
    return true;
  }
};

// What shapes the text's pixels in the graphics state of the port beneath: its stroke, its paint, its
// rendering options and its current path. Alpha, soft mask and blending stay with the port beneath,
// which applies them once, when the image lands.
void CopyGState(ZOVObject from, const drw::PortHandle& to) {
  const auto& g = zov::Procs<drw::GStateProcs>();
  // A port without a graphics state has nothing to copy, and the raster port keeps its own
  // settings.
  if (!g.IsGStatePort(from)) return;
  DRWStrokeParams stroke;
  stroke.miterLimit = 4;
  bool adjust = false;
  g.GetStrokeParams(from, &stroke, &adjust);
  to->SetLineWidth(to.get(), stroke.width);
  to->SetLineCap(to.get(), stroke.cap);
  to->SetLineJoin(to.get(), stroke.join);
  to->SetMiterLimit(to.get(), stroke.miterLimit);
  to->SetLineDash(to.get(), stroke.dashCount, stroke.dashes, stroke.dashPhase);
  to->SetStrokeAdjust(to.get(), adjust);
  to->SetOverPrint(to.get(), g.GetOverPrint(from));

  zov::Object paint;
  DRWMatrix paintMatrix;
  std::uint32_t paintFlag = 0;
  g.GetColorServer(from, paint.Out(), &paintMatrix, &paintFlag);
  // Without a paint the raster port keeps the one it has. Only the lowest bit of the flag is
  // handed on.
  if (paint) to->SetColorServer(to.get(), paint.get(), &paintMatrix, paintFlag & 1);

  zov::Check(to->SetRenderIntent(to.get(), g.GetRenderIntent(from)));
  zov::Check(to->SetOverPrintMode(to.get(), g.GetOverPrintMode(from)));
  to->SetColorConvertOptions(to.get(), zov::Procs<drw::PortProcs>().GetColorConvertOptions(from));

  DRWMatrix ctm;
  g.GetMatrix(from, &ctm);
  // The segments carry the source port's matrix, so its inverse takes them back to user space; the
  // raster port then applies its own matrix. That matrix must therefore be set before this
  // function is called.
  PathReplay replay{&to, Inverted(ctm)};
  const DRWPathSegmentCallbacks callbacks{&replay, &PathReplay::MoveTo, &PathReplay::LineTo,
                                          &PathReplay::CurveTo, &PathReplay::ClosePath};
  g.IteratePathSegs(from, &callbacks);
}

// The frame's image covers its inner bounds at the pixel density that the frame has on the page;
// the frame's drawing, begun in its text space, goes on in that space in the image and places the
// image from it.
drw::PortHandle NewFrameRaster(TextRasterizingFilter& filter, ZOVObject dictionary, bool& empty) {
  // There are three outcomes: a port, no port with `empty` set for a frame without pixels, and no
  // port with `empty` false for a failure. RasterizingBeginGroup depends on the difference.
  empty = false;
  auto* info = static_cast<lumo::TextFrameInfo*>(
      static_cast<GraphicsRefCountedObject*>(DictionaryEntry(dictionary, "Info")));
  Ref<IGeometry> geometry = info ? Query<IGeometry>(UIDRef{info->database, info->frame}) : nullptr;
  if (!geometry) return {};
  const KXRect b = geometry->GetInnerBounds();
  const KXMatrix toPasteboard = InnerToPasteboardMatrix(geometry.get());
  // Pixels per unit of the frame's inner space. A mirrored frame has a negative scale, hence the
  // absolute value. With a filter scale of 2 and a frame enlarged by 1.5, xs is 3.
  const double xs = std::abs(filter.scale * toPasteboard.GetXScale());
  const double ys = std::abs(filter.scale * toPasteboard.GetYScale());
  // Rounded up so that a partly covered last pixel is kept: 3 pixels per unit and a width of 100.2
  // give 301.
  const std::uint32_t w = std::uint32_t(std::max<double>(0, std::ceil(xs * b.Width())));
  const std::uint32_t h = std::uint32_t(std::max<double>(0, std::ceil(ys * b.Height())));
  // Leaving here also keeps a zero xs or ys out of the reciprocals below.
  if (w == 0 || h == 0) {
    empty = true;
    return {};
  }
  const KXMatrix textSpace = TextSpaceMatrix(geometry.get());
  const auto image =
      (KXMatrix(1 / xs, 0, 0, 1 / ys, b.left, b.top) * textSpace.Inverse()).GetDRWFloatMatrix();
  // Pixels are first scaled down and moved to the inner bounds, then taken to text space. With xs
  // = 3 and b.left = 10, pixel 300 lies at inner x = 110.
  filter.imageMatrix = {image[0], image[1], image[2], image[3], image[4], image[5]};
  drw::PortHandle raster = NewRasterPort(filter, w, h);
  if (!raster) return {};
  // The last call acts first on a point: text space goes to inner space, then the bounds' corner
  // moves to the origin, then units become pixels. Inner x = 110 with left = 10 and xs = 3 lands
  // on pixel 300, the reverse of imageMatrix.
  raster->Scale(raster.get(), float(xs), float(ys));
  raster->Translate(raster.get(), -float(b.left), -float(b.top));
  const auto space = textSpace.GetDRWFloatMatrix();
  const DRWMatrix concat{space[0], space[1], space[2], space[3], space[4], space[5]};
  raster->Concat(raster.get(), &concat);
  return raster;
}

// Both callers make sure that the filter holds no raster at this point; otherwise drawing on the
// port would be routed into an image again. `matrix` leads from pixels to the port's user space.
ZOVError DrawRasterImage(ZOVObject port, const drw::PortHandle& raster, const DRWMatrix& matrix) {
  zov::Object image, space;
  zov::Check(zov::Procs<drw::RasterPortProcs>().GetImage(raster.get(), image.Out(), space.Out()));
  if (!image) return SetFilterError(port, kTextRasterFailure);
  zov::Check(zov::Procs<drw::PortProcs>().Image(port, image.get(), &matrix, 0));
  return nullptr;
}

ZOVError RasterizingBeginGroup(ZOVObject port, ZOVObject name, ZOVObject dictionary) {
  if (ZOVError error = PendingError(port)) return error;
  TextRasterizingFilter* filter = RasterizingOf(port);
  // The increment stands last, so only frame groups are counted. The outermost group is swallowed
  // and opens the image, while a nested one reaches depth 2 and is handed on.
  if (filter && GroupName(name) == kTextFrameGroup && ++filter->depth == 1) {
    bool empty = false;
    filter->raster = NewFrameRaster(*filter, dictionary, empty);
    filter->emptyFrame = empty;
    if (!filter->raster && !empty) return SetFilterError(port, kTextRasterFailure);
    return nullptr;
  }
  return RasterParent<PortProc::kBeginGroup>(port, name, dictionary);
}

// Mirrors RasterizingBeginGroup. For two nested frames the first end lowers the depth to 1 and is
// handed on; the second reaches 0 and places the image.
ZOVError RasterizingEndGroup(ZOVObject port, ZOVObject name) {
  if (ZOVError error = PendingError(port)) return error;
  TextRasterizingFilter* filter = RasterizingOf(port);
  if (filter && GroupName(name) == kTextFrameGroup) {
    // An end without a begin is an error; decrementing the unsigned depth from 0 would wrap round
    // to a huge count.
    if (filter->depth == 0) return SetFilterError(port, kTextRasterFailure);
    if (--filter->depth == 0) {
      // The image leaves the filter before it is placed, so that the placing goes to the port
      // beneath.
      drw::PortHandle raster = std::move(filter->raster);
      filter->raster.reset();
      // A frame without pixels drew nothing and has nothing to place.
      if (std::exchange(filter->emptyFrame, false)) return nullptr;
      if (!raster) return SetFilterError(port, kTextRasterFailure);
      return DrawRasterImage(port, raster, filter->imageMatrix);
    }
  }
  return RasterParent<PortProc::kEndGroup>(port, name);
}

ZOVError RasterizingShow(ZOVObject port, ZOVObject list, const DRWMatrix* matrix, std::uint32_t flags) {
  if (ZOVError error = PendingError(port)) return error;
  TextRasterizingFilter* filter = RasterizingOf(port);
  if (!filter) return RasterParent<PortProc::kShow>(port, list, matrix, flags);
  // Inside a frame the text joins the frame's image, and the error to report is the raster port's
  // own.
  if (filter->raster) {
    zov::Check(filter->raster->Show(filter->raster.get(), list, matrix, flags));
    return PendingError(filter->raster.get());
  }
  // A text outside any frame: rasterised alone, in an image just large enough for its glyphs.
  const DRWMatrix t = matrix ? *matrix : DRWMatrix{};
  const auto& lists = zov::Procs<drw::TextListProcs>();
  std::optional<DRWIntRect> box;
  for (std::uint32_t i = 0; i < lists.GetNumText(list); ++i) {
    zov::Object text;
    zov::Check(lists.GetNthText(list, i, text.Out()));
    if (!text) continue;
    DRWIntRect b{};
    // The boxes are measured without the call's matrix `t`, which comes in only when the image is
    // placed.
    const DRWMatrix identity;
    zov::Check(zov::Procs<drw::TextProcs>().GetBoundingBox(text.get(), &identity, &b));
    box = !box ? b
               : DRWIntRect{std::min(box->x0, b.x0), std::min(box->y0, b.y0), std::max(box->x1, b.x1),
                            std::max(box->y1, b.y1)};
  }
  // No text, or a box without area, leaves nothing to draw and is no error.
  if (!box || box->x1 <= box->x0 || box->y1 <= box->y0) return nullptr;
  const double s = filter->scale;
  // A narrow box at a small scale still gets one pixel, so that its text is not lost.
  const auto width = std::uint32_t(std::max(1.0, std::floor(s * (box->x1 - box->x0) + 0.5)));
  // Rounded to the nearest pixel: a height of 13 at scale 0.5 is 6.5 and becomes 7, while 1 at
  // scale 0.25 would be 0 and is raised to 1.
  const auto height = std::uint32_t(std::max(1.0, std::floor(s * (box->y1 - box->y0) + 0.5)));
  drw::PortHandle raster = NewRasterPort(*filter, width, height);
  if (!raster) return SetFilterError(port, kTextRasterFailure);
  raster->Scale(raster.get(), float(s), float(s));
  // Moves the box's corner to pixel 0. Both calls precede CopyGState, which replays a path through
  // the raster port's matrix.
  raster->Translate(raster.get(), -float(box->x0), -float(box->y0));
  CopyGState(port, raster);
  // The matrix is null here because `placed` already contains `t`; passing it as well would apply
  // it twice.
  zov::Check(raster->Show(raster.get(), list, nullptr, flags));
  const float fs = float(s), left = float(box->x0), top = float(box->y0);
  // Divides pixels by the scale, adds the box's corner and then applies `t`. With s = 2, left = 10
  // and a `t` that only moves x by 100, pixel 0 lands at 110 and pixel 40 at 130.
  const DRWMatrix placed{
      t.a / fs, t.b / fs, t.c / fs, t.d / fs, t.a * left + t.c * top + t.tx, t.b * left + t.d * top + t.ty};
  return DrawRasterImage(port, raster, placed);
}

// Every other drawing call goes into the frame's image while one is open, else to the port beneath.
template <PortProc Row, class... A>
auto RasterRoute(ZOVObject port, A... a) -> std::invoke_result_t<RowProc<Row>, ZOVObject, A...> {
  using R = std::invoke_result_t<RowProc<Row>, ZOVObject, A...>;
  TextRasterizingFilter* filter = RasterizingOf(port);
  // Procedures that return an error check the port first and report the raster port's error
  // afterwards. The others have no way to report one and just forward their result.
  if constexpr (std::is_same_v<R, ZOVError>) {
    if (ZOVError error = PendingError(port)) return error;
    if (!filter || !filter->raster) return RasterParent<Row>(port, a...);
    auto proc = reinterpret_cast<RowProc<Row>>(
        zov::GetLookup()(drw::PortProcTraits<Row>::kShortName, drw::PortProcTraits<Row>::kTypeName));
    zov::Check(proc(filter->raster.get(), a...));
    return PendingError(filter->raster.get());
  } else {
    // While a frame is open, a value returned here comes from the raster port, not from the port
    // beneath.
    if (!filter || !filter->raster) return RasterParent<Row>(port, a...);
    auto proc = reinterpret_cast<RowProc<Row>>(
        zov::GetLookup()(drw::PortProcTraits<Row>::kShortName, drw::PortProcTraits<Row>::kTypeName));
    return proc(filter->raster.get(), a...);
  }
}

// The position in the PortProc enumeration decides, so a new row placed up to kSetColorServer is
// routed too. The four exceptions have overrides of their own and must not be registered twice.
constexpr bool IsRasterRouted(PortProc row) {
  return row <= PortProc::kSetColorServer && row != PortProc::kBeginGroup && row != PortProc::kEndGroup &&
         row != PortProc::kShow && row != PortProc::kShowNoList;
}

// Wraps the single text in a list so that RasterizingShow handles both forms. The list is held
// until that call has returned.
ZOVError RasterizingShowNoList(ZOVObject port, ZOVObject text, const DRWMatrix* matrix, std::uint32_t flags) {
  zov::Object list;
  zov::Check(zov::Procs<drw::TextListProcs>().NewTextList(text, list.Out()));
  return RasterizingShow(port, list.get(), matrix, flags);
}

struct Rasterizing {
// Generates a forwarding function with the exact signature of each row. Rows that IsRasterRouted
// refuses get one as well, but it is not registered.
#define LUMAPAGE_RASTER_ROUTED_(name, type, ret, params, args) \
  static ret name DRW_PORT_PARAMS(params) { return RasterRoute<PortProc::k##name> DRW_PORT_ARGS(args); }
  DRW_PORT_PROCS(LUMAPAGE_RASTER_ROUTED_)
#undef LUMAPAGE_RASTER_ROUTED_
};

void RegisterRasterizingProcs() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<drw::ProcRegistration> procs;
// The static_cast makes the compiler compare the signature with the row's; after the
// reinterpret_cast to a plain address nothing checks it any more.
#define LUMAPAGE_RASTER_ROW_(name, type, ret, params, args) \
  if (IsRasterRouted(PortProc::k##name))                    \
    procs.push_back({#name, type,                           \
                     reinterpret_cast<ZOVProcAddress>(      \
                         static_cast<ret(*) DRW_PORT_PARAMS(params)>(&Rasterizing::name))});
    DRW_PORT_PROCS(LUMAPAGE_RASTER_ROW_)
#undef LUMAPAGE_RASTER_ROW_
    procs.push_back(drw::Override<PortProc::kShow>(&RasterizingShow));
    procs.push_back(drw::Override<PortProc::kShowNoList>(&RasterizingShowNoList));
    procs.push_back(drw::Override<PortProc::kBeginGroup>(&RasterizingBeginGroup));
    procs.push_back(drw::Override<PortProc::kEndGroup>(&RasterizingEndGroup));
    drw::RegisterProcedures(RasterizingName(), procs);
  });
}

}  // namespace

// A single text gives its own character matrix, with any slant and offset. Several texts share no
// such matrix, so the result is a uniform scale, the longest axis among them: sizes of 12 by 12
// and 10 by 14 give 14. A list without texts gives a scale of 0.
DRWMatrix GlyphRunListMatrix(ZOVObject list) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const auto& texts = zov::Procs<drw::TextProcs>();
  const std::uint32_t count = lists.GetNumText(list);
  float scale = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object text;
    zov::Check(lists.GetNthText(list, i, text.Out()));
    if (!text) continue;
    const DRWMatrix m = texts.GetCharMatrix(text.get());
    if (count == 1) return m;
    for (const float s : {std::hypot(m.c, m.d), std::hypot(m.a, m.b)})
      if (!(scale > s + 1e-8f)) scale = s;
  }
  return DRWMatrix{scale, 0, 0, scale, 0, 0};
}

// Mode 1 installs the rasterizing filter, any other mode the vectorizing one. False means that
// there was no port, no filter record or no usable handle afterwards.
bool InstallTextPortFilter(drw::PortHandle& port, std::int32_t textMode, IDataBase* document, double scale) {
  if (!port) return false;
  ZOVObject object = port.get();
  if (textMode == 1) {
    RegisterRasterizingProcs();
    if (drw::HasCustomPort(object, RasterizingName())) {
      TextRasterizingFilter* filter = RasterizingOf(object);
      if (!filter) return false;
      // On a port that already has the filter only the settings change; an open frame keeps its
      // image and depth.
      filter->document = document;
      filter->scale = scale;
      return true;
    }
    auto* filter = new TextRasterizingFilter{document, scale, {}, {}, 0, false};
    // The record is handed over together with the function that deletes it, so it must not be
    // deleted here.
    drw::InstallCustomPort(object, RasterizingName(), filter,
                           [](void* record) { delete static_cast<TextRasterizingFilter*>(record); });
  } else {
    RegisterVectorizingProcs();
    if (drw::HasCustomPort(object, VectorizingName())) return true;
    // When all text is to be outlined the flag starts true, since no span group will set it in
    // that mode.
    auto* filter = new TextVectorizingFilter{textMode == kOutlineAllText, textMode};
    drw::InstallCustomPort(object, VectorizingName(), filter,
                           [](void* record) { delete static_cast<TextVectorizingFilter*>(record); });
  }
  // Bound anew, the handle sees the filter's procedures.
  port = drw::PortHandle::Share(object);
  return static_cast<bool>(port);
}

}  // namespace lumapage
