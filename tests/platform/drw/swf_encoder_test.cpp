/*
 * Draws through the SWF port, exports the movie and reads it back to check its tags, geometry,
 * names and painted pixels. SWFPage supplies the animation, frame, context and port that a test
 * configures and draws on; Export turns them into bytes, ReadMovie parses those into a
 * swfreader::Movie, and Painted renders its first frame. Settings and drawing therefore come
 * before Export. Limits show up in two ways: running out of depths fails the drawing call and
 * stays stored in the port, while running out of character IDs or leaving a definition open makes
 * Export throw.
 */
#include <cmath>
#include <map>

#include "swf_test_support.h"

namespace drwtest {
namespace {

using SWFEncoderTest = BoundTest;

// Sets a new paint and path on the port and throws if the fill fails, which is how the depth test
// sees its error.
void Square(ZOVObject port, float x, float y, float size, const zov::Object& paint) {
  const auto& p = P<drw::PortProcs>();
  p.SetColorServer(port, paint.get(), nullptr, 0);
  p.NewPath(port);
  p.Rect(port, x, y, size, size);
  zov::Check(p.Fill(port));
}

// The caller owns the surface from PaintFrame, so it is destroyed here, after its pixels have been
// copied out.
std::vector<std::uint8_t> Painted(const swfreader::Movie& movie) {
  cairo_surface_t* surface = swfreader::PaintFrame(movie, 0);
  std::vector<std::uint8_t> pixels = SurfacePixels(surface);
  cairo_surface_destroy(surface);
  return pixels;
}

const std::uint8_t* At(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
  return &pixels[(std::size_t(y) * width + x) * 4];
}

TEST_F(SWFEncoderTest, AMovieIsCompressedVersion10WithItsAttributesFirst) {
  SWFPage page(120, 80);
  P<drw::SWFAnimationProcs>().SetBackgroundColor(page.animation.get(), 0, 0.5f, 1);
  P<drw::SWFAnimationProcs>().SetNetworkAccess(page.animation.get(), true);
  // A refused version must also leave the setting alone: the exported movie is still expected to
  // be version 10.
  EXPECT_FALSE(P<drw::SWFAnimationProcs>().SetSwfVersion(page.animation.get(), 9));
  std::vector<std::uint8_t> bytes = page.Export();
  ASSERT_GE(bytes.size(), 8u);
  // CWS marks a body compressed with zlib; an uncompressed movie starts with FWS.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "CWS");
  swfreader::Movie movie = ReadMovie(bytes);  // the reader insists on the attributes coming first
  EXPECT_EQ(movie.version, 10);
  EXPECT_TRUE(movie.as3);
  EXPECT_TRUE(movie.network);
  EXPECT_EQ(movie.width, 120);
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(movie.background.g, 128);
  EXPECT_EQ(movie.frameCount, 1);
  for (std::int32_t shader : {-1, 0, 1, 5, 8, 9})
    EXPECT_EQ(P<drw::SWFAnimationProcs>().GetGZB(shader), nullptr);
}

TEST_F(SWFEncoderTest, GlyphsAndImagesUsedOftenAreDefinedOnce) {
  SWFPage page(200, 100);
  const auto& p = P<drw::PortProcs>();
  zov::Object font, text, list;
  zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  const std::u16string a = u"aaaa";
  // The positive 20 in both directions keeps the text upright, because the page's device space
  // runs upward and no flip is applied here.
  DRWMatrix em{20, 0, 0, 20, 0, 0};
  zov::Check(P<drw::TextProcs>().NewText(font.get(), a.data(), 4, &em, 10, 30, text.Out()));
  zov::Check(P<drw::TextListProcs>().NewTextList(text.get(), list.Out()));
  zov::Object black = Constant(0, 0, 0);
  p.SetColorServer(page.port.get(), black.get(), nullptr, 0);
  zov::Check(p.Show(page.port.get(), list.get(), nullptr, kDRWTextFill));
  DRWMatrix lower{1, 0, 0, 1, 0, 40};
  // Showing the same list again 40 higher repeats the glyph without changing its outline, so a
  // second definition would be waste.
  zov::Check(p.Show(page.port.get(), list.get(), &lower, kDRWTextFill));
  zov::Object image = NewImage(8, 8, true);
  for (float x : {120.0f, 160.0f}) {
    DRWMatrix place{3, 0, 0, 3, x, 20};
    zov::Check(p.Image(page.port.get(), image.get(), &place, 0));
  }
  swfreader::Movie movie = ReadMovie(page.Export());
  EXPECT_EQ(movie.Count(36), 1u);  // one bitmap
  EXPECT_EQ(movie.Count(83), 3u);  // the glyph, and one shape for each bitmap fill
  std::size_t placed = 0;
  // Counts placements that name a character. The comparison yields 0 or 1, so it can be added
  // directly.
  for (const auto& [depth, place] : movie.sprites.begin()->second.frames.front())
    placed += place.character != 0;
  // Two lines of four glyphs and two images make 2 * 4 + 2 = 10 placements, against the three
  // shapes defined.
  EXPECT_EQ(placed, 10u);
}

// Every quadratic that stands for a cubic stays within the tolerance (in twips) of it: a circle of
// four cubics, read back, lies within the tolerance (and a twip of rounding) of its radius everywhere.
// The plug-in's qualities ask for 0.5 (best), 5 (its default) and 50 (least).
TEST_F(SWFEncoderTest, CubicsBecomeQuadraticsWithinTheTolerance) {
  // The lookups after the loop use the same float literals as the loop, so the keys match exactly.
  std::map<float, std::size_t> curves;
  for (float tolerance : {0.5f, 5.0f, 50.0f}) {
    SWFPage page(200, 200);
    P<drw::SWFAnimationProcs>().SetCubicCurveTolerance(page.animation.get(), tolerance);
    const auto& p = P<drw::PortProcs>();
    zov::Object blue = Constant(0, 0, 1);
    p.SetColorServer(page.port.get(), blue.get(), nullptr, 0);
    p.NewPath(page.port.get());
    // 0.5523 times the radius is the usual handle length for drawing a quarter circle as one
    // cubic. Here it is about 49.7 points, and the cubic strays from the true circle by about
    // 0.03% of the radius, or half a twip.
    const float cx = 100, cy = 100, r = 90, k = 0.5523f * r;
    p.MoveTo(page.port.get(), cx + r, cy);
    p.CurveTo(page.port.get(), cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    p.CurveTo(page.port.get(), cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    p.CurveTo(page.port.get(), cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    p.CurveTo(page.port.get(), cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    p.ClosePath(page.port.get());
    zov::Check(p.Fill(page.port.get()));
    swfreader::Movie movie = ReadMovie(page.Export());
    ASSERT_EQ(movie.shapes.size(), 1u);
    double worst = 0;
    std::size_t count = 0;
    for (const swfreader::ShapeLayer& layer : movie.shapes.begin()->second.layers)
      for (const swfreader::Edge& e : layer.edges) {
        count += e.curved;
        // Seventeen points along the edge are tested, both ends included, so a bulge between the
        // end points is noticed as well.
        for (int i = 0; i <= 16; ++i) {
          double t = i / 16.0, u = 1 - t;
          // A curved edge is evaluated as a quadratic, u²·start + 2ut·control + t²·end, and a
          // straight one as a plain mix of its ends.
          double x = e.curved ? u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1 : u * e.x0 + t * e.x1;
          double y = e.curved ? u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1 : u * e.y0 + t * e.y1;
          // Edges are in twips, 20 to a point, so the centre is at 2000 and the radius is 1800.
          // The centre lies in the middle of the 200 point page, so turning y over between port
          // and movie does not move it.
          worst = std::max(worst, std::fabs(std::hypot(x - cx * 20, y - cy * 20) - r * 20));
        }
      }
    // The 2 extra twips leave room for rounding coordinates to whole twips and for the cubic's own
    // distance from a circle.
    EXPECT_LE(worst, tolerance + 2) << tolerance;
    curves[tolerance] = count;
  }
  // A finer tolerance takes more quadratics, and a coarse one needs no more than the four cubics.
  EXPECT_GT(curves[0.5f], curves[5.0f]);
  // The counts must differ strictly, which shows that the setting reaches the conversion. A
  // tolerance that was ignored would give equal counts and still pass the distance check at the
  // coarse end.
  EXPECT_GT(curves[5.0f], curves[50.0f]);
  // Each of the four cubics needs at least one quadratic.
  EXPECT_GE(curves[50.0f], 4u);
}

TEST_F(SWFEncoderTest, RunningOutOfDepthsIsAnError) {
  SWFPage page(50, 50);
  zov::Object red = Constant(1, 0, 0);
  // Depths in a movie are 16-bit numbers, so 65535 is the last one. The first square takes it and
  // moves the counter to 65536; the second finds no depth left.
  P<drw::SWFNewPortProcs>().SetCurrentDepth(page.port.get(), 65535);
  Square(page.port.get(), 0, 0, 10, red);
  EXPECT_EQ(P<drw::SWFNewPortProcs>().GetCurrentDepth(page.port.get()), 65536u);
  EXPECT_THROW(Square(page.port.get(), 0, 0, 10, red), zov::CZOVError);
  // The failure is kept in the port as well as thrown, so code that ignored the result of a fill
  // can still find it.
  zov::CZOVError stored(P<drw::PortProcs>().GetZOVError(page.port.get()));
  EXPECT_EQ(stored.ID(), std::int32_t(zov::ErrorID::kLimitExceeded));
}

TEST_F(SWFEncoderTest, BlendGroupsAreNamedByTheSymbolContextAndUseTheMoviesModes) {
  SWFPage page(50, 50);
  zov::Object cyan = Constant(0, 1, 1);
  // A mode other than normal makes the port wrap the square in a clip of its own, and that clip
  // needs a name.
  P<drw::PortProcs>().SetBlendingMode(page.port.get(), kDRWBlendScreen);
  Square(page.port.get(), 5, 5, 20, cyan);
  // One blended square must ask the symbol context for a name just once.
  EXPECT_EQ(page.names.asked, 1);
  swfreader::Movie movie = ReadMovie(page.Export());
  // The clip may sit in any timeline, so the search covers the first frame of each sprite. Mode
  // and name have to match on the same placement; 4 is the number that SWF gives to screen.
  bool found = false;
  for (const auto& [id, timeline] : movie.sprites)
    for (const auto& [depth, place] : timeline.frames.front())
      if (place.blendMode == 4 && place.name == "BlendGroup2") found = true;
  EXPECT_TRUE(found);
}

TEST_F(SWFEncoderTest, EdgesTooLongForOneRecordAreSplit) {
  SWFPage page(4000, 20);
  zov::Object green = Constant(0, 0.8f, 0);
  const auto& p = P<drw::PortProcs>();
  p.SetColorServer(page.port.get(), green.get(), nullptr, 0);
  p.NewPath(page.port.get());
  p.MoveTo(page.port.get(), 0, 0);
  // 3990 points are 79800 twips. An edge record stores its deltas in at most 17 signed bits, up to
  // 65535, so this line needs at least two records.
  p.LineTo(page.port.get(), 3990, 0);
  p.CurveTo(page.port.get(), 4000, 5, 4000, 15, 3990, 20);
  p.LineTo(page.port.get(), 0, 20);
  p.ClosePath(page.port.get());
  zov::Check(p.Fill(page.port.get()));
  swfreader::Movie movie = ReadMovie(page.Export());
  std::vector<std::uint8_t> pixels = Painted(movie);
  // The samples lie near the start, in the middle and near the end, so a piece lost or misplaced
  // in the split would show white, with a red value of 255.
  for (int x : {5, 2000, 3985}) EXPECT_EQ(At(pixels, 4000, x, 10)[0], 0) << x;
  // 0.8 * 255 = 204, the green that was set.
  EXPECT_EQ(At(pixels, 4000, 3985, 10)[1], 204);
}

TEST_F(SWFEncoderTest, ObjectMatricesAreInTheDeviceSpaceOfTheirFrame) {
  SWFPage page(100, 100);
  const auto& frames = P<drw::SWFFrameProcs>();
  const auto& clips = P<drw::SWFMovieClipProcs>();
  zov::Object symbol = zov::Object::Adopt(frames.NewMovieClip(page.frame.get()));
  ASSERT_TRUE(clips.BeginDefinition(symbol.get()));
  // The frame is created between BeginDefinition and EndDefinition, and the port below draws into
  // it.
  zov::Object symbolFrame = zov::Object::Adopt(clips.NewFrame(symbol.get()));
  zov::Object port = zov::Object::Adopt(P<drw::SWFNewPortProcs>().NewPort5(
      20, 20, 10, symbolFrame.get(), page.frame.get(), page.animation.get(), page.context.get()));
  Square(port.get(), 0, 0, 20, Constant(1, 0, 0));
  // The drawing is flushed to the symbol's frame while the definition is still open.
  zov::Check(P<drw::SWFNewPortProcs>().FlushGraphics(port.get()));
  EXPECT_EQ(clips.NewObject(symbol.get()), nullptr);  // instances come after the definition
  ASSERT_TRUE(clips.EndDefinition(symbol.get()));
  zov::Object object = zov::Object::Adopt(clips.NewObject(symbol.get()));
  std::uint32_t depth = P<drw::SWFNewPortProcs>().GetCurrentDepth(page.port.get());
  // Depth 0 is refused, and the refusal does not stop the object from taking a proper depth next.
  EXPECT_FALSE(P<drw::SWFObjectProcs>().SetDepth(object.get(), 0));
  ASSERT_TRUE(P<drw::SWFObjectProcs>().SetDepth(object.get(), depth));
  // The symbol's top left lies at (50, 50) of the page's upward device space.
  const float matrix[6] = {1, 0, 0, -1, 50, 50};
  // The matrix sends (x, y) to (50 + x, 50 - y). The symbol's point (10, 10) goes to (60, 40) in
  // upward space, which is row 100 - 40 = 60 of the painted movie.
  P<drw::SWFObjectProcs>().SetMatrix(object.get(), matrix);
  zov::Object frame = zov::Object::Adopt(P<drw::SWFNewPortProcs>().GetCurrentFrame(page.port.get()));
  ASSERT_TRUE(frames.Show(frame.get(), object.get()));
  // The object was given its depth by hand, so the port's counter is moved past it; otherwise the
  // next item drawn could claim the same depth.
  P<drw::SWFNewPortProcs>().SetCurrentDepth(page.port.get(), depth + 1);
  std::vector<std::uint8_t> pixels = Painted(ReadMovie(page.Export()));
  EXPECT_EQ(At(pixels, 100, 60, 60)[1], 0);    // red: movie rows 50 to 70
  // Had the y axis not been turned over, the square would cover rows 30 to 50 and this pixel would
  // be red.
  EXPECT_EQ(At(pixels, 100, 60, 40)[1], 255);  // white above it
  EXPECT_EQ(At(pixels, 100, 40, 60)[1], 255);
}

TEST_F(SWFEncoderTest, ButtonsSymbolsAndBinaryData) {
  SWFPage page(60, 40);
  const auto& frames = P<drw::SWFFrameProcs>();
  const auto& clips = P<drw::SWFMovieClipProcs>();
  const auto& buttons = P<drw::SWFButtonProcs>();
  zov::Object button = zov::Object::Adopt(frames.NewButton(page.frame.get()));
  ASSERT_TRUE(buttons.BeginDefinition(button.get()));
  zov::Object up = zov::Object::Adopt(frames.NewMovieClip(page.frame.get()));
  // The up state is a clip with one empty frame. It is begun and ended before it is handed to the
  // button, whose own definition stays open until its state is set.
  clips.BeginDefinition(up.get());
  zov::Object upFrame = zov::Object::Adopt(clips.NewFrame(up.get()));
  clips.EndDefinition(up.get());
  ASSERT_TRUE(buttons.SetUpMovie(button.get(), up.get()));
  ASSERT_TRUE(buttons.EndDefinition(button.get()));
  zov::Object link = zov::Object::Adopt(buttons.NewObject(button.get()));
  P<drw::SWFObjectProcs>().SetDepth(link.get(), 5);
  P<drw::SWFObjectProcs>().SetName(link.get(), zov::String("link0").get());
  frames.Show(page.frame.get(), link.get());
  zov::SharedBuffer empty(std::span<const std::uint8_t>{});
  const std::uint8_t abc[] = {0x10, 0x00, 0x2E, 0x00};
  zov::SharedBuffer code(abc);
  // An empty buffer is legal and must come back as a binary entry of length zero, not be dropped.
  EXPECT_TRUE(frames.AddBinaryData(page.frame.get(), empty.get(), zov::String("pkg.Data").get()));
  EXPECT_TRUE(frames.AddABC(page.frame.get(), code.get()));
  // A null object names the movie itself, which is character 0; the names collected below mark it
  // with @main.
  EXPECT_TRUE(frames.AddSymbol(page.frame.get(), nullptr, zov::String("pkg.Main").get()));
  EXPECT_TRUE(frames.AddSymbol(page.frame.get(), link.get(), zov::String("pkg.Link").get()));
  // Symbols belong to the page's frame; a frame inside a movie clip refuses them.
  EXPECT_FALSE(frames.AddSymbol(upFrame.get(), nullptr, zov::String("nested").get()));
  swfreader::Movie movie = ReadMovie(page.Export());
  ASSERT_EQ(movie.buttons.size(), 1u);
  const swfreader::Button& read = movie.buttons.begin()->second;
  EXPECT_EQ(read.hit, read.up);  // hyperlinks get no hit area: the up state is hit
  EXPECT_EQ(read.over, read.up);
  ASSERT_EQ(movie.binaries.size(), 1u);
  EXPECT_TRUE(movie.binaries.begin()->second.empty());
  ASSERT_EQ(movie.abcs.size(), 1u);
  EXPECT_EQ(movie.abcs[0].size(), 4u);
  std::vector<std::string> names;
  for (const auto& [id, name] : movie.symbols) names.push_back(name + (id ? "" : "@main"));
  // The order is that of the calls. AddBinaryData enters its name among the symbols too, so
  // pkg.Data comes first.
  EXPECT_EQ(names, (std::vector<std::string>{"pkg.Data", "pkg.Main@main", "pkg.Link"}));
}

TEST_F(SWFEncoderTest, AnUnfinishedDefinitionFailsTheExport) {
  SWFPage page(20, 20);
  zov::Object open = zov::Object::Adopt(P<drw::SWFFrameProcs>().NewMovieClip(page.frame.get()));
  // The clip is begun but neither ended nor shown. Even so, the export must not pass over it.
  P<drw::SWFMovieClipProcs>().BeginDefinition(open.get());
  try {
    page.Export();
    // FAIL records the failure and returns from the test. It throws nothing, so the handler below
    // sees just errors from Export.
    FAIL() << "the export succeeded";
  } catch (const zov::CZOVError& error) {
    EXPECT_NE(std::string(error.what()).find("never ended"), std::string::npos);
  }
}

}  // namespace
}  // namespace drwtest

namespace drwtest {
namespace {

TEST_F(SWFEncoderTest, RasterCompressionChoosesTheBitmapTags) {
  struct Case {
    std::uint32_t compression;
    bool alpha;
    // JPEG data cannot carry alpha, so a JPEG with alpha goes into a different tag, 35, from an
    // opaque one, 21. For these flat images the automatic choice is 36, the same as the lossless
    // setting.
    std::uint16_t tag;
  };
  const Case cases[] = {{kDRWSWFRasterAuto, false, 36},
                        {kDRWSWFRasterAuto, true, 36},
                        {kDRWSWFRasterJPEG, false, 21},
                        {kDRWSWFRasterJPEG, true, 35},
                        {kDRWSWFRasterLossless, false, 36}};
  for (const Case& c : cases) {
    SWFPage page(40, 40);
    P<drw::SWFAnimationProcs>().SetRasterCompression(page.animation.get(), c.compression);
    P<drw::SWFAnimationProcs>().SetJPEGQuality(page.animation.get(), 95);
    zov::Object image = NewImage(10, 10, c.alpha);
    std::uint8_t* p = P<drw::ImageProcs>().GetPixels(image.get());
    std::size_t size = P<drw::ImageProcs>().GetBufferSize(image.get());
    // With alpha a pixel is 4 bytes starting with alpha, so each fourth byte gets 128 and the rest
    // 200. Without alpha the whole buffer is 200.
    for (std::size_t i = 0; i < size; ++i) p[i] = c.alpha && i % 4 == 0 ? 128 : 200;
    // Scaling 10 by 10 pixels by 4 fills the 40 by 40 page, so the sample at (20, 20) is well
    // inside the image.
    DRWMatrix place{4, 0, 0, 4, 0, 0};
    zov::Check(P<drw::PortProcs>().Image(page.port.get(), image.get(), &place, 0));
    swfreader::Movie movie = ReadMovie(page.Export());
    EXPECT_EQ(movie.Count(c.tag), 1u) << c.compression << " " << c.alpha;
    // With alpha the result is 200 * 128/255 + 255 * 127/255, about 227. The tolerance of 6 takes
    // in JPEG loss and rounding.
    std::vector<std::uint8_t> pixels = Painted(movie);
    // Grey 200, half covering white when it has alpha.
    EXPECT_NEAR(At(pixels, 40, 20, 20)[0], c.alpha ? 228 : 200, 6) << c.compression << " " << c.alpha;
  }
}

TEST_F(SWFEncoderTest, TheJPEGQualityIsTheOneSet) {
  // A busy picture: the lower the quality, the fewer its bytes and the further its pixels stray.
  auto encoded = [](std::uint32_t quality) {
    // Each call builds its own page, so the two sizes differ by the encoded picture and not by
    // anything left from the other run.
    SWFPage page(64, 64);
    P<drw::SWFAnimationProcs>().SetRasterCompression(page.animation.get(), kDRWSWFRasterJPEG);
    P<drw::SWFAnimationProcs>().SetJPEGQuality(page.animation.get(), quality);
    zov::Object image = NewImage(64, 64, false);
    std::uint8_t* p = P<drw::ImageProcs>().GetPixels(image.get());
    std::size_t size = P<drw::ImageProcs>().GetBufferSize(image.get());
    // A row is 64 * 3 = 192 bytes, so i / 192 is the row number and shifts the pattern from one
    // row to the next. The remainder by 251 keeps values in a byte and spreads them, leaving JPEG
    // little to compress away.
    for (std::size_t i = 0; i < size; ++i) p[i] = std::uint8_t((i * 37 + (i / 192) * 91) % 251);
    zov::Check(P<drw::PortProcs>().Image(page.port.get(), image.get(), nullptr, 0));
    return page.Export().size();
  };
  EXPECT_LT(encoded(10) * 2, encoded(95));
}

}  // namespace
}  // namespace drwtest

namespace drwtest {
namespace {

TEST_F(SWFEncoderTest, RunningOutOfCharacterIDsIsAnError) {
  // Each group is a clip of its own holding one shape: two characters, one depth.
  SWFPage page(20, 20);
  const auto& p = P<drw::PortProcs>();
  zov::Object grey = Constant(0.5f, 0.5f, 0.5f);
  p.SetColorServer(page.port.get(), grey.get(), nullptr, 0);
  // The path is set once and filled again in each group, which relies on Fill and the group calls
  // leaving it in place.
  p.NewPath(page.port.get());
  p.Rect(page.port.get(), 0, 0, 5, 5);
  // 32768 groups of two characters need 65536 IDs, one more than 65535 even before the page's
  // clip. Their 32768 depths stay well within the depth limit, so that error cannot come first.
  for (int i = 0; i < 32768; ++i) {
    zov::Check(p.StartTransparencyGroup(page.port.get(), nullptr, nullptr, true, false));
    zov::Check(p.Fill(page.port.get()));
    zov::Check(p.EndTransparencyGroup(page.port.get()));
  }
  try {
    // The drawing calls in the loop all pass their checks; the shortage of IDs is reported here,
    // when the movie is written.
    page.Export();
    FAIL() << "65536 characters and a page clip were written";
  } catch (const zov::CZOVError& error) {
    EXPECT_EQ(error.ID(), std::int32_t(zov::ErrorID::kLimitExceeded));
    EXPECT_NE(std::string(error.what()).find("than a movie holds (65535)"), std::string::npos);
  }
}

}  // namespace
}  // namespace drwtest
