/*
 * Turns a painted path into elements of a symbol: a placed picture where the paint covers it
 * whole, otherwise a shape with path text and a fill or stroke. Fills and strokes are first cut
 * down by the clip in user space, then carried by the state's matrix, and the inline item's if
 * there is one, into output space; paths that would show nothing are dropped there. Solid colours
 * and plain images are written directly, while other paints are rasterized first. Strokes that the
 * package's stroke attributes cannot express are converted to outlines and written as fills.
 * Elements are opened by scopers, so the order of construction is the order of nesting.
 */
#include "shape_writer.h"

#include <algorithm>
#include <cmath>

#include "bitmap_writer.h"
#include "drw/drw_interfaces.h"
#include "lumapage/offscreen_rendering.h"
#include "path_data.h"
#include "zdl_port.h"

namespace lumapage::zdl {
namespace {

const drw::PaintProcs& Paints() { return zov::Procs<drw::PaintProcs>(); }

// A state without a paint counts as a constant one, so an image or constant result is never
// mistaken: an image kind implies a paint that is not null.
std::uint32_t PaintKind(const PaintWithMatrix& paint) {
  return paint.paint ? Paints().GetType(paint.paint.get()) : std::uint32_t(kDRWConstantPaint);
}

struct SolidPaint {
  tvlo::CTVColor color;
  double opacity;
};

// The state's alpha and the paint's own multiply, so 0.5 and 0.5 give an opacity of 0.25. With no
// paint set the colour stays black and only the state's alpha counts.
SolidPaint ReadSolidPaint(const PaintWithMatrix& paint, const GState& state) {
  float rgb[4] = {0, 0, 0, 0};
  double opacity = state.GetAlpha();
  if (paint.paint) {
    Paints().GetConstantColorValues(paint.paint.get(), rgb, 4);
    opacity *= double(Paints().GetConstantAlpha(paint.paint.get()));
  }
  return {ColorValuesToCTVColor(rgb), opacity};
}

void WriteSolidColor(IZDLHandler& writer, const SolidPaint& paint) {
  const tvlo::CTVReal opacity{paint.opacity};
  ThrowOnTervaloError(writer.WriteSolidColor(&paint.color, &opacity));
}

// Shape, path fill-properties and path, ended in reverse by the compound.
struct ShapeElement {
  ShapeElement(IZDLHandler& writer, const std::string& pathData) : shape(writer), parts(writer) {
    parts.Open<PropertyScoper<Property::kShapePath>>();
    parts.Open<PathScoper>(pathData.c_str(), 0u);
  }
  // Declared before the parts because members are destroyed in reverse: the parts must end before
  // the shape that holds them.
  ShapeScoper shape;
  CompoundScoper parts;
};

// Lets a path owned by the caller stand in the same variable as a newly made one; null gives an
// empty object.
zov::Object Shared(ZOVObject object) { return object ? zov::Object::Share(object) : zov::Object(); }

// A matrix into the output space, and on into the space of the inline item being drawn, if any.
DRWMatrix ToOutput(ZDLPort& port, const DRWMatrix& m) {
  // The inline matrix goes second, after the matrix into output space. A result must not be passed
  // through here again, or the inline space would be applied twice.
  const DRWMatrix* inlineSpace = port.InlineSpace();
  return inlineSpace ? Multiply(m, *inlineSpace) : m;
}

// An image paint: its picture and the matrix that maps the picture's pixels into user space.
struct ImagePaint {
  zov::Object image;
  DRWMatrix matrix;
};
// Needs a paint that is not null, which callers ensure by testing for the image kind first.
ImagePaint ReadImagePaint(const PaintWithMatrix& paint) {
  ImagePaint image;
  std::uint32_t flags = 0;
  zov::Check(Paints().GetImageParameters(paint.paint.get(), image.image.Out(), &image.matrix, &flags));
  return image;
}

// A fill whose visible area covers the whole picture is the picture itself. True when it was
// written so, successfully or not.
bool TryWriteFillAsBitmapInstance(ZDLPort& port, Symbol& symbol, ZOVObject path, const GState& state) {
  const PaintWithMatrix paint = state.GetPaint();
  if (PaintKind(paint) != kDRWImagePaint) return false;
  const ImagePaint image = ReadImagePaint(paint);
  if (!image.image) return false;
  const zov::Object clip = state.GetClip();
  // The clip and the path are both in user space here, so they can be intersected without a
  // matrix.
  const zov::Object visible =
      clip ? NormalizeDRWPath(IntersectDRWPaths(clip.get(), path).get()) : Shared(path);
  if (!visible) return false;
  const DRWIntRect b = zov::Procs<drw::ImageProcs>().GetBounds(image.image.get());
  const DRWMatrix origin{1, 0, 0, 1, float(b.x0), float(b.y0)};
  const DRWMatrix placed = Multiply(Multiply(origin, image.matrix), paint.matrix);
  // The visible area is brought back into the picture's pixels, so that it can be compared with
  // the picture's integer bounds whatever the placement.
  const DRWMatrix toPixels = InvertMatrix2x3(placed);
  if (InPath(visible.get(), b, &toPixels) != 1) return false;
  const DRWRect box = PathBounds(visible.get(), &toPixels);
  constexpr float kSlack = 0.1f;
  // The box may fall short of the picture by up to 0.1 pixel on each side. For a picture from 0 to
  // 100, a box from 0.05 to 99.95 passes, and one that starts at 0.2 does not.
  if (!(float(b.x0) >= box.x0 - kSlack && float(b.y0) >= box.y0 - kSlack && box.x1 + kSlack >= float(b.x1) &&
        box.y1 + kSlack >= float(b.y1)))
    return false;
  WriteBitmapInstance(port, symbol, image.image.get(), ToOutput(port, Multiply(placed, state.GetMatrix())));
  return true;
}

// Paints that a shape cannot state in its own terms, images with spot colours, and soft masks, are
// drawn as pictures.
bool FillNeedsRaster(const GState& state) {
  const PaintWithMatrix paint = state.GetPaint();
  const std::uint32_t kind = PaintKind(paint);
  if (state.GetAlphaPaint().paint || (kind != kDRWConstantPaint && kind != kDRWImagePaint)) return true;
  if (kind != kDRWImagePaint) return false;
  zov::Object space;
  zov::Check(Paints().GetColorSpace(paint.paint.get(), space.Out()));
  // An image that reports no colour space is treated as having no spot colours.
  return space && zov::Procs<drw::ColorSpaceProcs>().NumSpotComponents(space.get()) != 0;
}

DRWMatrix Translation(const DRWRect& r) { return {1, 0, 0, 1, r.x0, r.y0}; }

// A picture whose rectangle lies wholly inside the visible area is the picture itself.
bool TryWriteRasterAsBitmapInstance(ZDLPort& port, Symbol& symbol, ZOVObject visible, const DRWMatrix& m,
                                    const RasterizedImage& picture) {
  // False here also means there is no picture at all, so the caller has to check for that before
  // it writes a shape.
  if (!picture.image) return false;
  const zov::Object output = TransformDRWPath(NormalizeDRWPath(visible).get(), m);
  if (InPath(output.get(), RoundRectOutward(picture.bounds), nullptr) != 1) return false;
  WriteBitmapInstance(port, symbol, picture.image.get(), ToOutput(port, Translation(picture.bounds)));
  return true;
}

}  // namespace

// Fractions are cut off, not rounded: 0.5 gives 127.5 and so 127, while values below 0 or above 1
// end at 0 or 255. Only the first three values are read.
tvlo::CTVColor ColorValuesToCTVColor(const float* rgb) {
  auto component = [](float v) {
    return std::uint16_t(std::clamp(std::trunc(double(v) * 255.0), 0.0, 255.0));
  };
  return {component(rgb[0]), component(rgb[1]), component(rgb[2])};
}

tvlo::CZDLStrokeAttr StrokeAttributes(const DRWStrokeParams& stroke, const DRWMatrix& matrix) {
  const MatrixScales scales = TransformValues(matrix);
  // Where the two scales differ their mean is used: a width of 3 under scales 2 and 4 becomes 9.
  const double scale = std::abs(scales.x - scales.y) >= 1e-8 ? (scales.x + scales.y) / 2 : scales.x;
  double weight = double(stroke.width) * scale;
  // The weight is kept within 0.1 to 200, so a stroke of width 0 is still written, at 0.1. The
  // limits leave room for rounding errors.
  if (weight < 0.09999999) weight = 0.1;
  if (weight > 200.00000001) weight = 200.0;
  tvlo::CZDLStrokeAttr attributes;
  attributes.weight = weight;
  attributes.style = 1;
  // The two sides number these differently: caps 0, 1, 2 become 2, 0, 1, and joins 0, 1, 2 become
  // 1, 0, 2.
  attributes.caps = stroke.cap == 1 ? 0 : stroke.cap == 2 ? 1 : 2;
  attributes.joints = stroke.join == 1 ? 0 : stroke.join == 2 ? 2 : 1;
  attributes.miterLimit = std::clamp(double(stroke.miterLimit), 1.0, 60.0);
  return attributes;
}

// True for paths whose stroke has to be written as a filled outline: a null path, one with a new
// sub-path straight after a curve, or one with a sub-path that is a mere dot.
bool PathNeedsStrokeOutline(ZOVObject path) {
  if (!path) return true;
  const DRWPoint* points = nullptr;
  const std::uint32_t* kinds = nullptr;
  std::uint32_t count = 0, rule = 0;
  zov::Check(zov::Procs<drw::PathProcs>().GetPathData(path, 0, &points, &kinds, &count, &rule));
  for (std::uint32_t i = 0; i < count; ++i) {
    switch (kinds[i]) {
      case kDRWMoveTo:
        if (i > 0 && kinds[i - 1] == kDRWCurveTo) return true;
        break;
      case kDRWLineTo:
        // A dot is a move and one line of under 0.0001 in both directions, with nothing but a
        // close, a new move or the end after it, such as a move to 5,5 and a line to 5,5.
        if (i > 0 && kinds[i - 1] == kDRWMoveTo && std::abs(points[i].x - points[i - 1].x) < 0.0001f &&
            std::abs(points[i].y - points[i - 1].y) < 0.0001f &&
            (i + 1 == count || kinds[i + 1] == kDRWMoveTo || kinds[i + 1] == kDRWClosePath))
          return true;
        break;
      // A curve takes three entries, so two are skipped here and the loop steps over the third.
      case kDRWCurveTo: i += 2; break;
      default: break;
    }
  }
  return false;
}

// Tries a cheap box against the clip first and intersects the real outline only when the box gives
// no clear answer.
StrokeVisibility ClassifyStrokeVisibility(ZOVObject path, const GState& state) {
  zov::Object clip = state.GetClip();
  if (!clip) return StrokeVisibility::kInside;
  const DRWStrokeParams stroke = state.GetStrokeParams();
  const DRWMatrix m = state.GetMatrix();
  zov::Object outline;
  DRWRect box;
  // These joins and caps can reach further than half the width from the path, so the box is taken
  // from the true outline.
  if (stroke.join == 0 || stroke.cap != 0) {
    outline = StrokeToOutline(path, stroke);
    box = PathBounds(outline.get(), &m);
  } else {
    const MatrixScales s = TransformValues(m);
    box = PathBounds(path, &m);
    // Half the width, scaled per axis: a width of 4 under a horizontal scale of 2 widens the box
    // by 4 on the left and right.
    const float dx = float(stroke.width / 2 * s.x), dy = float(stroke.width / 2 * s.y);
    box = {box.x0 - dx, box.y0 - dy, box.x1 + dx, box.y1 + dy};
  }
  const std::int32_t where = InPath(clip.get(), RoundRectOutward(box), &m);
  // The answer is cast directly, so the enumeration's values 0 and 1 must keep matching those of
  // InPath.
  if (where == 0 || where == 1) return StrokeVisibility(where);
  if (!outline) outline = StrokeToOutline(path, stroke);
  zov::Object visible = NormalizeDRWPath(IntersectDRWPaths(clip.get(), outline.get()).get());
  if (!visible) return StrokeVisibility::kInvisible;
  const DRWRect bounds = PathBounds(visible.get(), &m);
  // What remains must have both width and height; a remainder that is only a line or a point
  // counts as invisible.
  return bounds.x0 < bounds.x1 && bounds.y0 < bounds.y1 ? StrokeVisibility::kPartlyClipped
                                                        : StrokeVisibility::kInvisible;
}

zov::CZOVError WriteFillShape(ZDLPort& port, Symbol& symbol, ZOVObject path, const GState& state) {
  return port.Run([&] {
    zov::Object clip = state.GetClip();
    zov::Object visible = clip ? IntersectDRWPaths(clip.get(), path) : Shared(path);
    if (!visible) return;
    const PaintWithMatrix paint = state.GetPaint();
    const DRWMatrix m = ToOutput(port, state.GetMatrix());
    zov::Object output = NormalizeDRWPath(TransformDRWPath(visible.get(), m).get());
    if (IsPathInvisible(output.get(), true)) return;
    const bool raster = FillNeedsRaster(state);
    const RasterizedImage picture =
        raster ? RasterizeFillImage(visible.get(), state, true) : RasterizedImage{};
    // The raster test takes the state's matrix and not m, because the picture's bounds do not
    // include the inline space yet; ToOutput adds it on writing. The other test gets the unclipped
    // path and applies the clip itself.
    if (raster ? TryWriteRasterAsBitmapInstance(port, symbol, visible.get(), state.GetMatrix(), picture)
               : TryWriteFillAsBitmapInstance(port, symbol, path, state))
      return;
    // Has to come before the shape is opened, which writes to the package at once.
    if (raster && !picture.image) return;
    IZDLHandler& writer = *symbol.writer();
    ShapeElement shape(writer, GetPathDataText(output.get(), true));
    shape.parts.Open<PropertyScoper<Property::kShapeFills>>();
    if (raster) {
      port.EndRasterImage(state);
      WriteBitmapFill(port, symbol, picture.image.get(), ToOutput(port, Translation(picture.bounds)));
    } else if (PaintKind(paint) == kDRWImagePaint) {
      const ImagePaint image = ReadImagePaint(paint);
      // No ToOutput here, since m already contains the inline space.
      WriteBitmapFill(port, symbol, image.image.get(), Multiply(Multiply(image.matrix, paint.matrix), m));
    } else {
      WriteSolidColor(writer, ReadSolidPaint(paint, state));
      port.AddInlineImageForSymbol();
    }
  });
}

// The path and the matrix must already be in output space, as neither is transformed here. There
// is no Run either, so errors thrown by the writers reach the caller.
void WritePictureShape(ZDLPort& port, Symbol& symbol, ZOVObject outputPath, ZOVObject image,
                       const DRWMatrix& matrix) {
  ShapeElement shape(*symbol.writer(), GetPathDataText(outputPath, true));
  shape.parts.Open<PropertyScoper<Property::kShapeFills>>();
  WriteBitmapFill(port, symbol, image, matrix);
}

zov::CZOVError WriteStrokeShape(ZDLPort& port, Symbol& symbol, ZOVObject path, const GState& state) {
  return port.Run([&] {
    const zov::Object clip = state.GetClip();
    const DRWStrokeParams stroke = state.GetStrokeParams();
    const DRWMatrix m = ToOutput(port, state.GetMatrix());
    const StrokeVisibility visibility = ClassifyStrokeVisibility(path, state);
    if (visibility == StrokeVisibility::kInvisible) return;
    const PaintWithMatrix paint = state.GetPaint();
    const PaintWithMatrix alpha = state.GetAlphaPaint();
    const std::uint32_t kind = PaintKind(paint);
    // A real stroke is kept only for an undashed constant paint without an alpha paint, under a
    // uniform matrix and not cut by the clip; with join 0 its width may also not exceed 1.
    const bool outline = stroke.dashCount != 0 || kind != kDRWConstantPaint || alpha.paint ||
                         PathNeedsStrokeOutline(path) || IsNonUniformMatrix(m) ||
                         visibility == StrokeVisibility::kPartlyClipped ||
                         (stroke.join == 0 && stroke.width > 1.0f);
    zov::Object shapePath = Shared(path);
    if (outline) {
      // The outline is made in user space, before the matrix, so that an uneven matrix distorts
      // the stroke's thickness too: scaled 2 by 1, vertical lines become twice as thick as
      // horizontal ones.
      shapePath = StrokeToOutline(shapePath.get(), stroke);
      if (visibility == StrokeVisibility::kPartlyClipped)
        shapePath = IntersectDRWPaths(shapePath.get(), clip.get());
      shapePath = NormalizeDRWPath(shapePath.get());
    }
    zov::Object output = TransformDRWPath(shapePath.get(), m);
    if (outline) output = NormalizeDRWPath(output.get());
    if (IsPathInvisible(output.get(), outline)) return;
    IZDLHandler& writer = *symbol.writer();
    // The flag says whether the path is a fill: outlines get their open sub-paths closed, while
    // the path of a real stroke stays open.
    ShapeElement shape(writer, GetPathDataText(output.get(), outline));
    // Other paints are outlines filled with a picture; an image paint's own matrix only places it.
    if (kind == kDRWImagePaint) {
      shape.parts.Open<PropertyScoper<Property::kShapeFills>>();
      const ImagePaint image = ReadImagePaint(paint);
      WriteBitmapFill(port, symbol, image.image.get(), Multiply(image.matrix, m));
      return;
    }
    if (kind != kDRWConstantPaint) {
      port.EndRasterImage(state);
      // Takes the path still in user space, because the state passed along carries the matrix.
      const RasterizedImage picture = RasterizeFillImage(shapePath.get(), state, true);
      if (!picture.image) return;
      shape.parts.Open<PropertyScoper<Property::kShapeFills>>();
      WriteBitmapFill(port, symbol, picture.image.get(), ToOutput(port, Translation(picture.bounds)));
      return;
    }
    const SolidPaint solid = ReadSolidPaint(paint, state);
    if (outline) {
      shape.parts.Open<PropertyScoper<Property::kShapeFills>>();
      WriteSolidColor(writer, solid);
      port.AddInlineImageForSymbol();
      return;
    }
    shape.parts.Open<PropertyScoper<Property::kStrokes>>();
    // The stroke's colour is a fill nested inside the stroke element. Both scopers are declared
    // after the shape and so end before it.
    StrokeScoper element(writer, StrokeAttributes(stroke, m));
    PropertyScoper<Property::kShapeFills> fills(writer);
    WriteSolidColor(writer, solid);
    port.AddInlineImageForSymbol();
  });
}

}  // namespace lumapage::zdl
