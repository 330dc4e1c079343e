/*
 * Paints paths, text and transparency groups into an image through Cairo, and turns paints and
 * images into Cairo patterns and surfaces. A port copies its image into a premultiplied surface
 * when it is made, draws there, and changes the image again only in Sync, which GetImage calls
 * before handing the image out. The fill, stroke and show methods reduce their input to a
 * device-space outline and pass it to PaintArea, which applies clip, paint, alpha, mask and blend
 * mode. Groups redirect drawing to a temporary Cairo target, so each start needs its end before
 * the result reaches the surface. The stack of group frames runs parallel to Cairo's groups and
 * remembers painted areas for knockout.
 */
#include "raster.h"

#include <algorithm>

#include "drw/drw_interfaces.h"
#include "modules.h"

namespace drwlib {

namespace {

// A new surface of `format` and the image's size; `put` writes each pixel, read as RGBA, into its row.
template <class PutPixel>
cairo_surface_t* SurfaceFrom(const Image& image, cairo_format_t format, PutPixel put) {
  cairo_surface_t* surface = cairo_image_surface_create(format, image.Width(), image.Height());
  // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call below
  // tells it that they changed behind its back.
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint8_t rgba[4];
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    // Rows are found by stride, not width, because Cairo pads them: an A8 row of 5 pixels takes 8
    // bytes.
    std::uint8_t* row = data + std::size_t(y) * stride;
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      image.ReadRGBA(x, y, rgba);
      put(row, x, rgba);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace

cairo_surface_t* SurfaceOf(const Image& image) {
  return SurfaceFrom(image, CAIRO_FORMAT_ARGB32,
                     [](std::uint8_t* row, std::int32_t x, const std::uint8_t* rgba) {
                       // ARGB32 holds color already multiplied by alpha, in one native-endian word
                       // with alpha on top. Adding 127 rounds to nearest: 200 at alpha 130 gives
                       // (26000 + 127) / 255 = 102, where plain division would give 101.
                       const std::uint32_t a = rgba[3];
                       auto pre = [&](std::uint32_t c) { return (c * a + 127) / 255; };
                       reinterpret_cast<std::uint32_t*>(row)[x] =
                           (a << 24) | (pre(rgba[0]) << 16) | (pre(rgba[1]) << 8) | pre(rgba[2]);
                     });
}

cairo_surface_t* MaskSurfaceOf(const Image& image) {
  const bool alpha = image.HasAlpha();
  return SurfaceFrom(
      image, CAIRO_FORMAT_A8, [alpha](std::uint8_t* row, std::int32_t x, const std::uint8_t* rgba) {
        // The weights add up to 1000, so white stays 255 and the result fits a byte; pure red
        // gives 76245 / 1000 = 76.
        row[x] = alpha ? rgba[3] : std::uint8_t((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114) / 1000);
      });
}

cairo_operator_t OperatorOf(std::uint32_t blend) {
  // Modes without a case here, normal painting among them, compose with plain OVER.
  switch (blend) {
    case kDRWBlendMultiply: return CAIRO_OPERATOR_MULTIPLY;
    case kDRWBlendScreen: return CAIRO_OPERATOR_SCREEN;
    case kDRWBlendDifference: return CAIRO_OPERATOR_DIFFERENCE;
    case kDRWBlendDarken: return CAIRO_OPERATOR_DARKEN;
    case kDRWBlendLighten: return CAIRO_OPERATOR_LIGHTEN;
    case kDRWBlendHardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case kDRWBlendOverlay: return CAIRO_OPERATOR_OVERLAY;
    default: return CAIRO_OPERATOR_OVER;
  }
}

namespace {

void SetPatternMatrix(cairo_pattern_t* pattern, const DRWMatrix& toDevice) {
  // Cairo's pattern matrix maps device space to pattern space.
  DRWMatrix inverse = Invert(toDevice);
  // The six fields go over in order, since cairo_matrix_t lists xx, yx, xy, yy, x0, y0, which
  // matches a, b, c, d, tx, ty.
  cairo_matrix_t m{inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx, inverse.ty};
  cairo_pattern_set_matrix(pattern, &m);
}

}  // namespace

// Tries the paint's concrete type. The caller owns the returned pattern and must destroy it, and
// must be ready for null when the paint is neither a shading nor an image.
cairo_pattern_t* PatternOf(const Paint& paint, const DRWMatrix& toDevice) {
  if (auto* shading = dynamic_cast<const ShadingPaint*>(&paint)) {
    const DRWShadingRecord& s = shading->shading;
    cairo_pattern_t* pattern = s.kind == kDRWRadialShading
                                   ? cairo_pattern_create_radial(s.x0, s.y0, s.r0, s.x1, s.y1, s.r1)
                                   : cairo_pattern_create_linear(s.x0, s.y0, s.x1, s.y1);
    // The count comes from the record, so it is capped at the size the stops array is declared
    // for.
    for (std::uint32_t i = 0; i < std::min(s.stopCount, kDRWMaxShadingStops); ++i) {
      const DRWShadingStop& stop = s.stops[i];
      cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.rgba[0], stop.rgba[1], stop.rgba[2],
                                        stop.rgba[3]);
    }
    cairo_pattern_set_extend(pattern, s.extendStart || s.extendEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    SetPatternMatrix(pattern, toDevice);
    return pattern;
  }
  if (auto* image = dynamic_cast<const ImagePaint*>(&paint)) {
    cairo_surface_t* surface = SurfaceOf(*image->image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // The pattern holds its own reference to the surface, so this one can go at once.
    cairo_surface_destroy(surface);
    cairo_pattern_set_filter(pattern, image->image->smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Repeating the edge pixels keeps smoothing at the border from mixing in the transparency
    // outside the image.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Pixel (0, 0) is the image's bounds' origin.
    DRWMatrix origin{1, 0, 0, 1, float(image->image->bounds.x0), float(image->image->bounds.y0)};
    // Multiply applies its left operand first: pixels move to the bounds' origin, then through the
    // image's matrix, then to the device. With bounds starting at (10, 20), pixel (0, 0) enters
    // the image's matrix as (10, 20).
    SetPatternMatrix(pattern, Multiply(Multiply(origin, image->matrix), toDevice));
    return pattern;
  }
  return nullptr;
}

// Replaces the context's current path instead of adding to it. The fill rule is set along with the
// path because both cairo_fill and cairo_clip obey it, and a clip and the area painted through it
// may use different rules.
void AddPath(cairo_t* cr, const PathData& path) {
  cairo_new_path(cr);
  ForEachSegment(path, [&](std::uint32_t kind, const DRWPoint* p) {
    switch (kind) {
      case kDRWMoveTo: cairo_move_to(cr, p[0].x, p[0].y); break;
      case kDRWLineTo: cairo_line_to(cr, p[0].x, p[0].y); break;
      case kDRWCurveTo: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
      case kDRWClosePath: cairo_close_path(cr); break;
    }
  });
  cairo_set_fill_rule(cr, path.rule == kDRWEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

// The path goes back to user space, is outlined there and returns to the device, so a CTM that
// scales unevenly also distorts the pen: scaling x by 3 makes vertical lines three times as thick
// as horizontal ones.
PathData DeviceStroke(const Port& port, const PathData& device) {
  const DRWMatrix& ctm = port.state.ctm;
  // A CTM that flattens the plane cannot be inverted, so the stroke becomes an empty path.
  if (std::fabs(Determinant(ctm)) < 1e-12) return {};
  DRWStrokeParams params = port.StrokeParams();
  return Transformed(StrokeOutline(Transformed(device, Invert(ctm)), params), ctm);
}

// The surface starts with the image's present pixels, so new painting composes over them. From
// here on the two are separate copies, and Sync must run before painting shows in the image.
RasterPort::RasterPort(Ref<Image> target) : Port(kDRWRasterPort), image(std::move(target)) {
  surface = SurfaceOf(*image);
  cr = cairo_create(surface);
}

// Drops the two references the constructor took. It does not call Sync, so painting that was not
// copied back goes with the surface.
RasterPort::~RasterPort() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

DRWRect RasterPort::DeviceExtent() const { return {0, 0, float(image->Width()), float(image->Height())}; }

ZOVError RasterPort::Erase() {
  // The clip is lifted so that the whole target is covered, and SOURCE replaces the pixels where
  // OVER would leave them unchanged under a transparent color. The restore brings back the clip
  // and operator.
  cairo_save(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (image->HasAlpha())
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  else
    cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
  return nullptr;
}

// Reads the base surface only, so what was painted into a group that is still open is not included
// until the group ends.
void RasterPort::Sync() {
  cairo_surface_flush(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (std::int32_t y = 0; y < image->Height(); ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (std::int32_t x = 0; x < image->Width(); ++x) {
      std::uint32_t pixel = row[x], a = pixel >> 24;
      // Undoes the premultiplication with rounding: 102 at alpha 130 gives (26010 + 65) / 130 =
      // 200. Alpha 0 has no color to recover and would divide by zero, so it yields 0; the cap at
      // 255 covers a component larger than its alpha.
      auto unpre = [&](std::uint32_t c) {
        return std::uint8_t(a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0);
      };
      std::uint8_t rgba[4] = {unpre((pixel >> 16) & 0xFF), unpre((pixel >> 8) & 0xFF), unpre(pixel & 0xFF),
                              std::uint8_t(a)};
      if (!image->HasAlpha() && a < 255) {
        // Without alpha the picture lies on white.
        for (int c = 0; c < 3; ++c) rgba[c] = std::uint8_t((rgba[c] * a + 255 * (255 - a) + 127) / 255);
      }
      image->WriteRGBA(x, y, rgba);
    }
  }
}

DRWIntRect RasterPort::PaintedBounds() {
  cairo_surface_flush(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::int32_t width = image->Width(), height = image->Height();
  // Starts inside out, so the first painted row sets every edge and an untouched surface still
  // fails the x0 < x1 test at the end. The far edges are exclusive: paint in columns 3 to 6 of
  // rows 2 and 4 gives {3, 2, 7, 5}.
  DRWIntRect box{width, height, 0, 0};
  for (std::int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    std::int32_t first = 0;
    while (first < width && (row[first] >> 24) == 0) ++first;
    if (first == width) continue;
    // The scan from the right needs no bounds check, because it stops at `first` at the latest.
    std::int32_t last = width - 1;
    while ((row[last] >> 24) == 0) --last;
    box = {std::min(box.x0, first), std::min(box.y0, y), std::max(box.x1, last + 1), y + 1};
  }
  return box.x0 < box.x1 ? box : DRWIntRect{};
}

// Clears the area within the current clip, with the same antialiasing setting as the painting that
// follows, so both cover the same edge pixels. PaintArea calls it before drawing, and
// OnEndTransparencyGroup before a nested group lands.
void RasterPort::KnockOut(const PathData& device) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  if (state.clip) {
    AddPath(cr, state.clip->data);
    cairo_clip(cr);
  }
  AddPath(cr, device);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
}

ZOVError RasterPort::PaintArea(const PathData& device) {
  if (stored_) return Sticky();
  // What an EPS paint draws is one member, however many areas it paints.
  if (InKnockoutGroup() && !insideEPS_) KnockOut(device);
  // Recorded whenever some enclosing group knocks out, even if the innermost one does not, since
  // that group will have to clear these areas when it lands. A nonzero count means that frames_ is
  // not empty.
  if (openKnockouts_) frames_.back().painted.push_back(device);
  cairo_save(cr);
  // Both the clip and the area are already in device space, so the context must not transform them
  // again.
  cairo_identity_matrix(cr);
  cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  if (state.clip) {
    AddPath(cr, state.clip->data);
    cairo_clip(cr);
  }
  ZOVError error = nullptr;
  if (auto* eps = dynamic_cast<EPSPaint*>(state.color.get())) {
    // An EPS paint draws itself inside the area.
    AddPath(cr, device);
    cairo_clip(cr);
    // The callback draws through this same port, and nested calls apply state.clip themselves. The
    // area is therefore intersected into the port's clip as well as Cairo's, and the old clip is
    // put back afterwards.
    Ref<Path> clip = state.clip;
    PathData area = device;
    IntersectClip(std::move(area));
    // The previous value is kept so that an EPS paint inside another does not switch knockout back
    // on when it returns.
    bool outer = std::exchange(insideEPS_, true);
    error = eps->callbacks.draw(eps->callbacks.client, this);
    insideEPS_ = outer;
    state.clip = clip;
    cairo_restore(cr);
    return error;
  }
  float alpha = state.alpha;
  // A constant soft mask is a single factor: its alpha if its color space has one, otherwise its
  // luminance. It is folded into alpha here, so no mask pattern is built for it.
  if (auto* constantMask = dynamic_cast<ConstantPaint*>(state.alphaPaint.get())) {
    Color mask = constantMask->ToColor();
    alpha *= constantMask->space && constantMask->space->alpha
                 ? mask.a
                 : (mask.r * 0.299f + mask.g * 0.587f + mask.b * 0.114f);
  }
  DRWMatrix paintToDevice = Multiply(state.colorMatrix, state.ctm);
  if (auto* constant = dynamic_cast<ConstantPaint*>(state.color.get())) {
    Color c = constant->ToColor();
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
  } else if (cairo_pattern_t* pattern = PatternOf(*state.color, paintToDevice)) {
    cairo_set_source(cr, pattern);
    // The context keeps its own reference to the source.
    cairo_pattern_destroy(pattern);
  }
  cairo_set_operator(cr, OperatorOf(state.blend));
  AddPath(cr, device);
  bool patterned = !dynamic_cast<ConstantPaint*>(state.color.get());
  auto* imageMask = dynamic_cast<ImagePaint*>(state.alphaPaint.get());
  auto* shadingMask = dynamic_cast<ShadingPaint*>(state.alphaPaint.get());
  // A constant color with no image or shading mask carries alpha in its source, so a plain fill
  // does. A mask, or a translucent pattern, needs cairo_mask or cairo_paint_with_alpha, which
  // ignore the current path; the area is made the clip for them.
  if (imageMask || shadingMask || (patterned && alpha < 1)) {
    cairo_clip(cr);
    DRWMatrix maskToDevice = Multiply(state.alphaMatrix, state.ctm);
    cairo_pattern_t* mask = nullptr;
    if (imageMask) {
      cairo_surface_t* maskSurface = MaskSurfaceOf(*imageMask->image);
      // No extend mode is set, so Cairo's default applies: outside the mask image the mask is
      // transparent and nothing is painted.
      mask = cairo_pattern_create_for_surface(maskSurface);
      cairo_surface_destroy(maskSurface);
      DRWMatrix origin{1, 0, 0, 1, float(imageMask->image->bounds.x0), float(imageMask->image->bounds.y0)};
      SetPatternMatrix(mask, Multiply(Multiply(origin, imageMask->matrix), maskToDevice));
    } else if (shadingMask) {
      mask = PatternOf(*shadingMask, maskToDevice);
    }
    if (mask && alpha < 1) {
      cairo_push_group(cr);
      cairo_set_source(cr, mask);
      cairo_paint_with_alpha(cr, alpha);
      cairo_pattern_destroy(mask);
      mask = cairo_pop_group(cr);
    }
    if (mask) {
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
    } else {
      cairo_paint_with_alpha(cr, alpha);
    }
  } else {
    cairo_fill(cr);
  }
  cairo_restore(cr);
  return error;
}

ZOVError RasterPort::OnFill() {
  return Guard([&] { return PaintArea(DevicePath(kDRWNonZero)); });
}
ZOVError RasterPort::OnEOFill() {
  return Guard([&] { return PaintArea(DevicePath(kDRWEvenOdd)); });
}
ZOVError RasterPort::OnStroke() {
  // stored_ is tested here too, so that the outline is not computed just for PaintArea to turn it
  // down.
  return Guard([&] { return stored_ ? Sticky() : PaintArea(DeviceStroke(*this, DevicePath(kDRWNonZero))); });
}
ZOVError RasterPort::OnFillPath(ZOVObject path) {
  Path* held = As<Path>(path);
  if (!held) return WrongObject("path");
  return Guard([&] { return PaintArea(ToDevice(held->data)); });
}
ZOVError RasterPort::OnStrokePath(ZOVObject path) {
  Path* held = As<Path>(path);
  if (!held) return WrongObject("path");
  return Guard([&] { return stored_ ? Sticky() : PaintArea(DeviceStroke(*this, ToDevice(held->data))); });
}
ZOVError RasterPort::OnShow(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) {
  TextList* list = As<TextList>(textList);
  if (!list) return WrongObject("text list");
  if (stored_) return Sticky();
  return Guard([&]() -> ZOVError {
    DRWMatrix toDevice = Multiply(matrix ? *matrix : DRWMatrix{}, state.ctm);
    PathData outline = TextListOutline(*list, toDevice, nullptr);
    // Flags of 0 mean fill. When both bits are set, the fill goes first so that the stroke lies on
    // top, and a failed fill skips the stroke; nonzero flags with neither bit paint nothing.
    if (flags == 0 || (flags & kDRWTextFill))
      if (ZOVError error = PaintArea(outline)) return error;
    if (flags & kDRWTextStroke) return PaintArea(DeviceStroke(*this, outline));
    return nullptr;
  });
}

ZOVError RasterPort::OnStartTransparencyGroup(const DRWRect* bounds, ZOVObject colorSpace, bool isolated,
                                              bool knockout) {
  if (stored_) return Sticky();
  // The base class goes first and may refuse. Only then are the Cairo group and the frame pushed,
  // which keeps the two stacks the same depth.
  if (ZOVError error = Port::OnStartTransparencyGroup(bounds, colorSpace, isolated, knockout)) return error;
  cairo_push_group(cr);
  frames_.push_back({knockout, {}});
  openKnockouts_ += knockout;
  return nullptr;
}

ZOVError RasterPort::OnEndTransparencyGroup() {
  // If the base class refuses, nothing is popped; a pop without a matching push would put the
  // Cairo context into a lasting error state.
  if (ZOVError error = Port::OnEndTransparencyGroup()) return error;
  cairo_pattern_t* source = cairo_pop_group(cr);
  GroupFrame frame;
  if (!frames_.empty()) {
    frame = std::move(frames_.back());
    frames_.pop_back();
    openKnockouts_ -= frame.knockout;
  }
  // The group lands with the alpha, blend mode and soft mask that it set aside.
  ZOVError error = nullptr;
  {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (state.clip) {
      AddPath(cr, state.clip->data);
      cairo_clip(cr);
    }
    // The group's own frame is already off the stack, so this asks about the parent. The areas are
    // cleared there before the group is composed, and only afterwards moved into the parent's
    // list, since the move empties them.
    if (InKnockoutGroup() && !insideEPS_)
      for (const PathData& painted : frame.painted) KnockOut(painted);
    if (openKnockouts_)
      for (PathData& painted : frame.painted) frames_.back().painted.push_back(std::move(painted));
    cairo_set_source(cr, source);
    cairo_set_operator(cr, OperatorOf(state.blend));
    float alpha = state.alpha;
    if (auto* constantMask = dynamic_cast<ConstantPaint*>(state.alphaPaint.get()))
      alpha *= constantMask->ToColor().a;
    cairo_pattern_t* mask = nullptr;
    DRWMatrix maskToDevice = Multiply(state.alphaMatrix, state.ctm);
    if (auto* imageMask = dynamic_cast<ImagePaint*>(state.alphaPaint.get())) {
      cairo_surface_t* maskSurface = MaskSurfaceOf(*imageMask->image);
      mask = cairo_pattern_create_for_surface(maskSurface);
      cairo_surface_destroy(maskSurface);
      DRWMatrix origin{1, 0, 0, 1, float(imageMask->image->bounds.x0), float(imageMask->image->bounds.y0)};
      SetPatternMatrix(mask, Multiply(Multiply(origin, imageMask->matrix), maskToDevice));
    } else if (auto* shadingMask = dynamic_cast<ShadingPaint*>(state.alphaPaint.get())) {
      mask = PatternOf(*shadingMask, maskToDevice);
    }
    if (mask) {
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
    } else {
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
  }
  cairo_pattern_destroy(source);
  return error;
}

namespace {
namespace raster {

ZOVError NewImagePort(ZOVObject image, ZOVObject* out) {
  Image* held = As<Image>(image);
  if (!held) return WrongObject("image");
  if (!out) return BadArgument("no result");
  // Cairo's image surfaces go no further than 32767 pixels a side, so larger images are refused
  // before a port is made.
  if (held->Width() > 32767 || held->Height() > 32767)
    return MakeError(zov::ErrorID::kLimitExceeded, "image too large to draw into");
  return Guard([&] { return Out(Make<RasterPort>(Ref<Image>::Share(held)), out); });
}
bool IsRasterPort(ZOVObject port) { return As<RasterPort>(port) != nullptr; }
ZOVError Erase(ZOVObject port) {
  RasterPort* held = As<RasterPort>(port);
  return held ? held->Erase() : WrongObject("raster port");
}
ZOVError GetImage(ZOVObject port, ZOVObject* image, ZOVObject* colorSpace) {
  RasterPort* held = As<RasterPort>(port);
  if (!held) return WrongObject("raster port");
  return Guard([&] {
    // Brings the image up to date before a reference to it leaves. Either result pointer may be
    // null if the caller does not want it, and the port keeps its own references.
    held->Sync();
    if (image) *image = Ref<Image>(held->image).Detach();
    if (colorSpace) *colorSpace = Ref<ColorSpace>(held->image->space).Detach();
    return ZOVError{};
  });
}

}  // namespace raster
}  // namespace

void RegisterRasterProcs() {
#define DRWLIB_NS raster
  DRWLIB_REGISTER_LIST(DRW_RASTER_PORT_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
