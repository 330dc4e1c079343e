// Each scene is drawn into the raster port and into an SWF movie; the movie, read back and painted,
// must look as the raster port's picture: at most 0.5% of the pixels may differ.

#include <cmath>
#include <functional>
#include <numbers>

#include "swf_test_support.h"

namespace drwtest {
namespace {

// Side of both pictures. The scenes use coordinates from 0 to 200 directly, so changing this means
// changing them as well.
constexpr int kSize = 200;

using Draw = std::function<void(const drw::PortProcs&, ZOVObject)>;

// Steps of 4π/5, or 144 degrees, join every second corner of a pentagon: -90, 54, 198 degrees and
// so on. The outline crosses itself and winds twice round the centre, so Fill paints the middle
// while EOFill leaves a hole. It starts a new path itself, unlike Circle.
void Star(const drw::PortProcs& p, ZOVObject port, float cx, float cy, float r) {
  p.NewPath(port);
  for (int i = 0; i < 5; ++i) {
    double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    float x = cx + r * float(std::cos(angle)), y = cy + r * float(std::sin(angle));
    if (i == 0)
      p.MoveTo(port, x, y);
    else
      p.LineTo(port, x, y);
  }
  p.ClosePath(port);
}

void SetColor(const drw::PortProcs& p, ZOVObject port, float r, float g, float b, float a = 1) {
  // The local reference to the paint ends with this function, so later fills rely on the port
  // holding on to what it was given.
  zov::Object paint = Constant(r, g, b, a);
  p.SetColorServer(port, paint.get(), nullptr, 0);
}

// A dark band across the middle, so that what lies over it shows its transparency.
void DarkBand(const drw::PortProcs& p, ZOVObject port) {
  // The dark colour stays set in the port, so a scene sets its own paint after drawing the band.
  SetColor(p, port, 0.2f, 0.2f, 0.2f);
  p.NewPath(port);
  p.Rect(port, 0, 90, 200, 20);
  zov::Check(p.Fill(port));
}

// Adds a closed subpath and does not call NewPath, so the caller must do so first or the circle
// joins the path already there. Handles of 0.5523 times the radius make each cubic a close quarter
// circle; for a radius of 50 they are about 27.6 long.
void Circle(const drw::PortProcs& p, ZOVObject port, float cx, float cy, float r) {
  const float k = 0.5523f * r;
  p.MoveTo(port, cx + r, cy);
  p.CurveTo(port, cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  p.CurveTo(port, cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  p.CurveTo(port, cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  p.CurveTo(port, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  p.ClosePath(port);
}

zov::Object Shading(DRWShadingKind kind, float x0, float y0, float r0, float x1, float y1, float r1) {
  DRWShadingRecord s;
  s.kind = kind;
  s.x0 = x0, s.y0 = y0, s.r0 = r0, s.x1 = x1, s.y1 = y1, s.r1 = r1;
  // The count must match the stops filled in below. All three are opaque, so differences in a
  // gradient scene come from colour and geometry, not from transparency.
  s.stopCount = 3;
  s.stops[0] = {0, {0.9f, 0.1f, 0.1f, 1}};
  s.stops[1] = {0.5f, {0.95f, 0.85f, 0.1f, 1}};
  s.stops[2] = {1, {0.1f, 0.2f, 0.8f, 1}};
  zov::Object paint;
  zov::Check(P<drw::PaintProcs>().NewShadingServer(&s, paint.Out()));
  return paint;
}

zov::Object AlphaImage() {
  zov::Object image = NewImage(60, 40, true);
  std::uint8_t* pixels = P<drw::ImageProcs>().GetPixels(image.get());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      std::uint8_t* p = pixels + (std::size_t(y) * 60 + x) * 4;
      // Integer division gives 0 at x = 0, 129 at x = 30 and 255 at x = 59, so the picture runs
      // from fully clear to fully opaque.
      p[0] = std::uint8_t(255 * x / 59);  // alpha rises left to right
      // The largest value is 40 + 3 * 59 = 217 and the smallest on the next line is 200 - 4 * 39 =
      // 44, so neither wraps round in a byte.
      p[1] = std::uint8_t(40 + 3 * x);
      p[2] = std::uint8_t(200 - 4 * y);
      // A checkerboard of 10 pixel squares gives hard edges, which make a shifted, flipped or
      // badly scaled picture easy to notice.
      p[3] = (x / 10 + y / 10) % 2 ? 220 : 30;
    }
  return image;
}

// An EPS paint that draws two overlapping shapes of its own wherever it is filled.
struct TwoShapesEPS {
  // Reports a failed fill through its return value, stopping at the first one. The circle spans x
  // 25 to 115 and the rectangle x 60 to 150, so they overlap. That matters under a mask, which
  // must apply to the finished pair and not to each shape in turn.
  static ZOVError Draw(void*, ZOVObject port) {
    const auto& p = P<drw::PortProcs>();
    SetColor(p, port, 0.9f, 0.6f, 0.1f);
    p.NewPath(port);
    Circle(p, port, 70, 60, 45);
    if (ZOVError error = p.Fill(port)) return error;
    SetColor(p, port, 0.2f, 0.2f, 0.7f);
    p.NewPath(port);
    p.Rect(port, 60, 40, 90, 30);
    return p.Fill(port);
  }
};

zov::Object EPSPaint() {
  // Draw does not use its first argument, so a null context is enough.
  DRWEPSCallbacks callbacks{nullptr, &TwoShapesEPS::Draw, nullptr};
  DRWRect area{0, 0, 200, 200};
  zov::Object paint;
  zov::Check(P<drw::PaintProcs>().NewEPSServer(&callbacks, &area, paint.Out()));
  return paint;
}

// A soft mask of a picture whose alpha rises from left to right over (x, y, 120, 80).
zov::Object PictureMask(float x, float y) {
  zov::Object image = AlphaImage(), mask;
  // Scaling the 60 by 40 picture by 2 gives the 120 by 80 area. PictureMask(40, 50), for example,
  // covers x 40 to 160 and y 50 to 130.
  DRWMatrix place{2, 0, 0, 2, x, y};
  zov::Check(P<drw::PaintProcs>().NewImageServer(image.get(), &place, 0, mask.Out()));
  return mask;
}

struct Scene {
  // Serves as the test's name and as the name of the saved picture. GoogleTest requires such names
  // to be unique and made of letters, digits and underscores.
  const char* name;
  Draw draw;
};

// Each scene gets just a procedure table and a port, so the same function can draw into either
// kind of port. It runs twice, on a fresh port each time, and must draw the same both times. No
// state passes from one scene to another.
const Scene kScenes[] = {
    {"star_nonzero",
     [](const drw::PortProcs& p, ZOVObject port) {
       SetColor(p, port, 0.8f, 0.1f, 0.2f);
       Star(p, port, 100, 105, 90);
       zov::Check(p.Fill(port));
     }},
    {"star_evenodd",
     [](const drw::PortProcs& p, ZOVObject port) {
       SetColor(p, port, 0.1f, 0.3f, 0.7f);
       Star(p, port, 100, 105, 90);
       zov::Check(p.EOFill(port));
     }},
    {"curves",
     [](const drw::PortProcs& p, ZOVObject port) {
       SetColor(p, port, 0.2f, 0.6f, 0.2f);
       p.NewPath(port);
       Circle(p, port, 70, 70, 50);
       zov::Check(p.Fill(port));
       SetColor(p, port, 0.7f, 0.2f, 0.6f);
       p.NewPath(port);
       p.MoveTo(port, 10, 190);
       // The control points at y = 60 and y = 260 pull the curve both ways, and the second lies
       // off the page. The curve itself stays on it.
       p.CurveTo(port, 60, 60, 140, 260, 190, 120);
       p.LineTo(port, 190, 190);
       p.ClosePath(port);
       zov::Check(p.Fill(port));
     }},
    {"strokes",
     [](const drw::PortProcs& p, ZOVObject port) {
       struct Line {
         std::uint32_t cap, join;
         float width;
         // An empty list means a solid line.
         std::vector<float> dash;
       };
       const Line lines[] = {{kDRWRoundCap, kDRWRoundJoin, 12, {}},
                             {kDRWButtCap, kDRWMiterJoin, 10, {}},
                             {kDRWSquareCap, kDRWBevelJoin, 10, {}},
                             {kDRWButtCap, kDRWMiterJoin, 6, {14, 6}}};
       float y = 30;
       for (const Line& line : lines) {
         SetColor(p, port, 0.1f, 0.1f, 0.1f);
         p.SetLineWidth(port, line.width);
         p.SetLineCap(port, line.cap);
         p.SetLineJoin(port, line.join);
         // Set for each line, even when empty, because the dash stays in the port until it is
         // replaced.
         p.SetLineDash(port, std::uint32_t(line.dash.size()), line.dash.data(), 0);
         p.NewPath(port);
         p.MoveTo(port, 20, y);
         p.LineTo(port, 90, y + 25);
         p.LineTo(port, 160, y);
         zov::Check(p.Stroke(port));
         // The lines start at y = 30, 65, 100 and 135; the last reaches down to 160, above the
         // ellipse drawn next.
         y += 35;
       }
       // A stroke under an uneven scale cannot be a line style of the movie.
       zov::Check(p.GSave(port));
       p.Translate(port, 100, 175);
       // The circle of radius 12 becomes an ellipse 72 wide and 24 high, and the pen of 4 becomes
       // 12 wide across and 4 up and down. A line style has a single width, so it cannot describe
       // this.
       p.Scale(port, 3, 1);
       p.SetLineWidth(port, 4);
       // The last line left a dash of 14 on and 6 off in the port; a count of zero turns it off
       // for the ellipse.
       p.SetLineDash(port, 0, nullptr, 0);
       SetColor(p, port, 0.8f, 0.3f, 0.1f);
       p.NewPath(port);
       Circle(p, port, 0, 0, 12);
       zov::Check(p.Stroke(port));
       zov::Check(p.GRestore(port));
       // Nor can a stroke painted with a gradient.
       zov::Object linear = Shading(kDRWAxialShading, 0, 15, 0, 0, 150, 0);
       p.SetColorServer(port, linear.get(), nullptr, 0);
       p.SetLineWidth(port, 6);
       p.NewPath(port);
       p.MoveTo(port, 175, 15);
       p.LineTo(port, 190, 150);
       zov::Check(p.Stroke(port));
     }},
    {"gradients",
     [](const drw::PortProcs& p, ZOVObject port) {
       // The axis runs from (10, 10) to (190, 60), at a slant to the rectangle, so a gradient
       // matrix with x and y mixed up would show.
       zov::Object linear = Shading(kDRWAxialShading, 10, 10, 0, 190, 60, 0);
       p.SetColorServer(port, linear.get(), nullptr, 0);
       p.NewPath(port);
       p.Rect(port, 10, 10, 180, 70);
       zov::Check(p.Fill(port));
       // Both circles share a centre and the outer radius equals that of the filled circle, so the
       // last stop falls on the rim.
       zov::Object radial = Shading(kDRWRadialShading, 100, 140, 0, 100, 140, 55);
       p.SetColorServer(port, radial.get(), nullptr, 0);
       p.NewPath(port);
       Circle(p, port, 100, 140, 55);
       zov::Check(p.Fill(port));
     }},
    {"clipped_and_transparent_groups",
     [](const drw::PortProcs& p, ZOVObject port) {
       zov::Check(p.GSave(port));
       p.NewPath(port);
       Circle(p, port, 60, 60, 50);
       // Two fills follow under this clip, meeting at y = 60, the circle's middle. The clip has to
       // hold for several items, not just for the next one.
       zov::Check(p.Clip(port));
       SetColor(p, port, 0.9f, 0.5f, 0.1f);
       p.NewPath(port);
       p.Rect(port, 0, 0, 120, 60);
       zov::Check(p.Fill(port));
       SetColor(p, port, 0.1f, 0.5f, 0.9f);
       p.NewPath(port);
       p.Rect(port, 0, 60, 120, 60);
       zov::Check(p.Fill(port));
       zov::Check(p.GRestore(port));
       // Half transparent as a whole: where the squares overlap it is no darker.
       zov::Check(p.GSave(port));
       // Set before the group starts, so it applies to the finished group. Over white, the colour
       // (0.1, 0.6, 0.1) becomes (0.55, 0.8, 0.55) throughout; applied to each square separately,
       // the overlap from 120 to 160 would come out darker.
       p.SetAlpha(port, 0.5f, false);
       // The bounds enclose both squares, which span 90 to 190, so they cut nothing off.
       DRWRect bounds{80, 80, 200, 200};
       zov::Check(p.StartTransparencyGroup(port, &bounds, nullptr, true, false));
       SetColor(p, port, 0.1f, 0.6f, 0.1f);
       p.NewPath(port);
       p.Rect(port, 90, 90, 70, 70);
       zov::Check(p.Fill(port));
       p.NewPath(port);
       p.Rect(port, 120, 120, 70, 70);
       zov::Check(p.Fill(port));
       zov::Check(p.EndTransparencyGroup(port));
       zov::Check(p.GRestore(port));
       // And a group drawn in multiply mode.
       zov::Check(p.GSave(port));
       p.SetBlendingMode(port, kDRWBlendMultiply);
       SetColor(p, port, 0.9f, 0.2f, 0.9f);
       p.NewPath(port);
       p.Rect(port, 20, 130, 60, 60);
       zov::Check(p.Fill(port));
       zov::Check(p.GRestore(port));
     }},
    {"rotated_image_with_alpha",
     [](const drw::PortProcs& p, ZOVObject port) {
       DarkBand(p, port);
       zov::Object image = AlphaImage();
       zov::Check(p.GSave(port));
       p.Translate(port, 100, 100);
       p.Rotate(port, 30);
       p.Scale(port, 2.2f, 2.2f);
       // Moves the middle of the 60 by 40 image to the origin, so the rotation and the scale turn
       // it about its centre. The translation then puts that centre at (100, 100).
       DRWMatrix place{1, 0, 0, 1, -30, -20};
       zov::Check(p.Image(port, image.get(), &place, kDRWImageSmooth));
       zov::Check(p.GRestore(port));
     }},
    {"text",
     [](const drw::PortProcs& p, ZOVObject port) {
       zov::Object font, text, list;
       zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
       const std::u16string words = u"Lumapage fi ffl";
       // The scene's y runs down while glyph outlines run up, so the negative 28 keeps the letters
       // upright.
       DRWMatrix em{28, 0, 0, -28, 0, 0};
       zov::Check(P<drw::TextProcs>().NewText(font.get(), words.data(), std::uint32_t(words.size()), &em, 10,
                                              60, text.Out()));
       zov::Check(P<drw::TextListProcs>().NewTextList(text.get(), list.Out()));
       SetColor(p, port, 0.05f, 0.05f, 0.3f);
       zov::Check(p.Show(port, list.get(), nullptr, kDRWTextFill));
       // Turns the text by about 18 degrees and shrinks it to about 0.95. The start of the text,
       // (10, 60), lands at (47, 171), and the line rises to the right.
       DRWMatrix turned{0.9f, -0.3f, 0.3f, 0.9f, 20, 120};
       SetColor(p, port, 0.7f, 0.1f, 0.1f);
       zov::Check(p.Show(port, list.get(), &turned, kDRWTextFill));
       // The same glyphs again, in outline.
       DRWMatrix below{1, 0, 0, 1, 0, 110};
       p.SetLineWidth(port, 0.8f);
       zov::Check(p.Show(port, list.get(), &below, kDRWTextStroke));
     }},
    {"soft_masked_groups",
     [](const drw::PortProcs& p, ZOVObject port) {
       DarkBand(p, port);
       // The picture's alpha masks the group as a whole.
       zov::Object image = AlphaImage(), imageMask;
       DRWMatrix place{2, 0, 0, 2, 10, 10};
       zov::Check(P<drw::PaintProcs>().NewImageServer(image.get(), &place, 0, imageMask.Out()));
       zov::Check(p.GSave(port));
       // The mask is in place when the group starts. Inside the group blue simply covers red, and
       // the mask then fades the result; masking the two shapes one by one would let red show
       // through the overlap.
       p.SetAlphaServer(port, imageMask.get(), nullptr, 0);
       zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, false));
       SetColor(p, port, 0.9f, 0.2f, 0.1f);
       p.NewPath(port);
       Circle(p, port, 60, 50, 40);
       zov::Check(p.Fill(port));
       SetColor(p, port, 0.1f, 0.3f, 0.9f);
       p.NewPath(port);
       p.Rect(port, 60, 20, 70, 60);
       zov::Check(p.Fill(port));
       zov::Check(p.EndTransparencyGroup(port));
       zov::Check(p.GRestore(port));
       // A shading whose alpha fades outward, over a group in multiply mode.
       DRWShadingRecord s;
       s.kind = kDRWRadialShading;
       s.x0 = s.x1 = 120, s.y0 = s.y1 = 150, s.r0 = 0, s.r1 = 50;
       s.stopCount = 2;
       s.stops[0] = {0, {1, 1, 1, 1}};
       // Just the alpha changes between the stops: halfway out, 25 from the centre, the mask lets
       // half the group through.
       s.stops[1] = {1, {1, 1, 1, 0}};
       zov::Object shadingMask;
       zov::Check(P<drw::PaintProcs>().NewShadingServer(&s, shadingMask.Out()));
       zov::Check(p.GSave(port));
       p.SetAlphaServer(port, shadingMask.get(), nullptr, 0);
       // Mask and mode both apply to the group as it lands on the page. Part of the rectangle lies
       // over the dark band, where multiply differs from plain painting.
       p.SetBlendingMode(port, kDRWBlendMultiply);
       zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, false));
       SetColor(p, port, 0.2f, 0.8f, 0.3f);
       p.NewPath(port);
       p.Rect(port, 60, 85, 120, 110);
       zov::Check(p.Fill(port));
       zov::Check(p.EndTransparencyGroup(port));
       zov::Check(p.GRestore(port));
     }},
    {"eps_paint_in_a_soft_masked_group",
     [](const drw::PortProcs& p, ZOVObject port) {
       DarkBand(p, port);
       zov::Object mask = PictureMask(10, 10), eps = EPSPaint();
       zov::Check(p.GSave(port));
       p.SetAlphaServer(port, mask.get(), nullptr, 0);
       zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, false));
       p.SetColorServer(port, eps.get(), nullptr, 0);
       p.NewPath(port);
       p.Rect(port, 20, 10, 150, 110);
       // One fill with the EPS paint runs its callback, so two overlapping shapes appear inside
       // the masked group although the scene itself fills a single rectangle.
       zov::Check(p.Fill(port));
       zov::Check(p.EndTransparencyGroup(port));
       zov::Check(p.GRestore(port));
     }},
    {"knockout_group",
     [](const drw::PortProcs& p, ZOVObject port) {
       DarkBand(p, port);
       zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, false, true));
       SetColor(p, port, 0.9f, 0.1f, 0.1f, 0.6f);
       p.NewPath(port);
       Circle(p, port, 80, 90, 60);
       zov::Check(p.Fill(port));
       SetColor(p, port, 0.1f, 0.2f, 0.9f, 0.6f);
       // Star starts its own path, so no NewPath is needed. Where it meets the circle, the star
       // must show over the band or the white page and not over red: its red value is 0.6 * 0.1 +
       // 0.4 * 1 = 0.46 on white.
       Star(p, port, 120, 110, 75);
       zov::Check(p.Fill(port));
       zov::Check(p.EndTransparencyGroup(port));
     }},
};

// A scene drawn into the raster port and into a movie, and the movie read back and painted.
struct Drawn {
  // RGBA pictures of kSize by kSize, with the raster port's as the reference.
  std::vector<std::uint8_t> expected, actual;
  swfreader::Movie movie;
};

// Calls draw twice, first on the raster port and then on the movie's, so whatever the function
// captures must still be valid and unchanged the second time.
Drawn DrawBoth(const Draw& draw) {
  const auto& p = P<drw::PortProcs>();
  Drawn drawn;
  Raster raster = Raster::Make(kSize, kSize);
  draw(p, raster.port.get());
  drawn.expected = raster.Pixels();

  SWFPage page(kSize, kSize);
  // The port's device space runs upward; the scenes are drawn with y going down.
  DRWMatrix flip{1, 0, 0, -1, 0, kSize};
  // Sends y to 200 - y, so 10 becomes 190. It is applied before the scene draws, so the scene's
  // own translations and scales build on it.
  p.Concat(page.port.get(), &flip);
  draw(p, page.port.get());
  drawn.movie = ReadMovie(page.Export());
  cairo_surface_t* painted = swfreader::PaintFrame(drawn.movie, 0);
  drawn.actual = SurfacePixels(painted);
  // The pixels are already copied into drawn.actual, so the surface can go.
  cairo_surface_destroy(painted);
  return drawn;
}

// Joining the bound fixture with a parameter makes each scene a test of its own, so one that fails
// does not hide the others.
class SceneTest : public BoundTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(SceneTest, MovieLooksAsTheRasterPicture) {
  const Scene& scene = GetParam();
  // The names bind to the members of Drawn in the order of their declaration; reordering those
  // members would swap the pictures without a compile error.
  auto [expected, actual, movie] = DrawBoth(scene.draw);

  // The raster port's picture on the left, the movie's on the right.
  std::vector<std::uint8_t> both;
  // Rows are joined in pairs: 800 bytes of the expected picture, then 800 of the movie's, giving
  // one picture 400 pixels wide.
  for (int y = 0; y < kSize; ++y)
    for (const auto* picture : {&expected, &actual})
      both.insert(both.end(), picture->begin() + std::ptrdiff_t(y) * kSize * 4,
                  picture->begin() + std::ptrdiff_t(y + 1) * kSize * 4);
  SavePNG(both, 2 * kSize, kSize, scene.name);
  // 0.005 of 40000 pixels allows 200 to differ, enough for edges that the two renderers smooth
  // differently. The check below wants more than 800 pixels that are not white.
  EXPECT_LE(DifferingShare(expected, actual), 0.005) << scene.name;
  // A blank picture would pass too easily: every scene paints something.
  EXPECT_GT(DifferingShare(expected, std::vector<std::uint8_t>(expected.size(), 255)), 0.02) << scene.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

using CaptureTest = BoundTest;

// A group that the movie cannot state becomes a bitmap of what it paints, however large the port
// or its clip: an unclipped soft-masked or knockout group of a small item is a small bitmap.
TEST_F(CaptureTest, ABitmapOfAGroupCoversWhatTheGroupPaints) {
  struct Case {
    const char* name;
    bool clipped;
    bool knockout;
  };
  for (const Case c : {Case{"unclipped soft mask", false, false}, Case{"clipped soft mask", true, false},
                       Case{"knockout", false, true}}) {
    Drawn drawn = DrawBoth([&](const drw::PortProcs& p, ZOVObject port) {
      zov::Check(p.GSave(port));
      // This clip is much larger than the two squares and cuts off neither, so a bitmap sized to
      // the clip would exceed the limits below.
      if (c.clipped) {
        p.NewPath(port);
        p.Rect(port, 0, 0, 150, 150);
        zov::Check(p.Clip(port));
      }
      zov::Object mask = PictureMask(40, 50);
      // The knockout case goes without a mask, so there the group's own kind is the one reason for
      // a bitmap.
      if (!c.knockout) p.SetAlphaServer(port, mask.get(), nullptr, 0);
      zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, c.knockout));
      SetColor(p, port, 0.1f, 0.5f, 0.8f, 0.7f);
      p.NewPath(port);
      p.Rect(port, 50, 60, 40, 30);
      zov::Check(p.Fill(port));
      SetColor(p, port, 0.8f, 0.2f, 0.1f, 0.7f);
      p.NewPath(port);
      p.Rect(port, 70, 75, 40, 30);
      zov::Check(p.Fill(port));
      zov::Check(p.EndTransparencyGroup(port));
      zov::Check(p.GRestore(port));
    });
    // A fatal check, because the next line takes the first bitmap and there must be one.
    ASSERT_EQ(drawn.movie.bitmaps.size(), 1u) << c.name;
    const swfreader::Bitmap& bitmap = drawn.movie.bitmaps.begin()->second;
    // The two squares span 60 by 45 points; the mask leaves their left edge almost clear.
    EXPECT_LE(bitmap.width, 62) << c.name;
    EXPECT_LE(bitmap.height, 47) << c.name;
    // The lower limits are looser because the mask fades the left edge: at x = 50 it samples
    // picture column 5, whose alpha is 21 of 255, so the nearly clear columns there may be
    // trimmed.
    EXPECT_GE(bitmap.width, 40) << c.name;
    EXPECT_GE(bitmap.height, 40) << c.name;
    // A small bitmap is worth nothing if it is put in the wrong place, so the painted movie is
    // compared with the raster picture as well.
    EXPECT_LE(DifferingShare(drawn.expected, drawn.actual), 0.005) << c.name;
  }
}

}  // namespace
}  // namespace drwtest
