/*
 * Paints small rasters through the port procedures and checks single pixels or the share of pixels
 * that differ from a picture built another way. FillRect does the painting under whatever blending
 * mode, mask, clip or group the port has at that moment, so the tests set that state first.
 * Raster::Pixels then gives RGBA bytes, and At finds one pixel in them.
 */
#include "drw_test_support.h"

namespace drwtest {
namespace {

using RasterPortTest = BoundTest;

// Rows are packed without padding: (2, 2) in a raster 4 wide is byte (2 * 4 + 2) * 4 = 40. The
// width must be that of the raster, and nothing here checks the range.
const std::uint8_t* At(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
  return &pixels[(std::size_t(y) * width + x) * 4];
}

// NewPath drops the path of an earlier call, so one rectangle is filled at a time. The paint and
// path stay set afterwards. A failing Fill throws, which the stored error test relies on.
void FillRect(ZOVObject port, const zov::Object& paint, float x, float y, float w, float h) {
  const auto& p = P<drw::PortProcs>();
  p.SetColorServer(port, paint.get(), nullptr, 0);
  p.NewPath(port);
  p.Rect(port, x, y, w, h);
  zov::Check(p.Fill(port));
}

TEST_F(RasterPortTest, BlendModesMixWithWhatIsBelow) {
  struct Case {
    std::uint32_t mode;
    // Multiply gives 1 * 0.5, 0.5 * 1 and 0 * 1, hence 128, 128, 0. Difference gives |1 - 0.5|,
    // |0.5 - 1| and |0 - 1|, hence 128, 128, 255.
    std::uint8_t expected[3];
  };
  // (1, 0.5, 0) below, (0.5, 1, 1) above.
  const Case cases[] = {{kDRWBlendNormal, {128, 255, 255}},  {kDRWBlendMultiply, {128, 128, 0}},
                        {kDRWBlendScreen, {255, 255, 255}},  {kDRWBlendDarken, {128, 128, 0}},
                        {kDRWBlendLighten, {255, 255, 255}}, {kDRWBlendDifference, {128, 128, 255}}};
  for (const Case& c : cases) {
    Raster raster = Raster::Make(4, 4);
    FillRect(raster.port.get(), Constant(1, 0.5f, 0), 0, 0, 4, 4);
    // The mode is set after the lower colour is down, so it governs just the second fill.
    P<drw::PortProcs>().SetBlendingMode(raster.port.get(), c.mode);
    FillRect(raster.port.get(), Constant(0.5f, 1, 1), 0, 0, 4, 4);
    std::vector<std::uint8_t> pixels = raster.Pixels();
    const std::uint8_t* pixel = At(pixels, 4, 2, 2);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(pixel[k], c.expected[k], 2) << "mode " << c.mode << " channel " << k;
  }
}

TEST_F(RasterPortTest, ASoftMaskSetsCoverage) {
  Raster raster = Raster::Make(10, 1);
  zov::Object mask = NewImage(10, 1, false);
  std::uint8_t* p = P<drw::ImageProcs>().GetPixels(mask.get());
  // Without alpha a pixel has 3 bytes, and equal channels make a grey from 0 to 9 * 28 = 252,
  // which still fits a byte.
  for (std::size_t x = 0; x < 10; ++x) p[x * 3] = p[x * 3 + 1] = p[x * 3 + 2] = std::uint8_t(x * 28);
  zov::Object maskPaint;
  zov::Check(P<drw::PaintProcs>().NewImageServer(mask.get(), nullptr, 0, maskPaint.Out()));
  P<drw::PortProcs>().SetAlphaServer(raster.port.get(), maskPaint.get(), nullptr, 0);
  FillRect(raster.port.get(), Constant(0, 0, 0), 0, 0, 10, 1);
  std::vector<std::uint8_t> pixels = raster.Pixels();
  // Black through a rising mask, on white.
  EXPECT_NEAR(At(pixels, 10, 0, 0)[0], 255, 2);
  EXPECT_NEAR(At(pixels, 10, 9, 0)[0], 255 - 9 * 28, 3);
  // Expected are about 255 - 84 = 171 at x = 3 and 255 - 168 = 87 at x = 6.
  EXPECT_GT(At(pixels, 10, 3, 0)[0], At(pixels, 10, 6, 0)[0]);
}

TEST_F(RasterPortTest, KnockoutGroupMembersLandOnTheBackdropOnly) {
  const auto& p = P<drw::PortProcs>();
  zov::Object red = Constant(0.9f, 0.1f, 0.1f, 0.5f), blue = Constant(0.1f, 0.2f, 0.9f, 0.5f);
  // Where the half-transparent squares meet, only the later one shows, on the white page.
  Raster expected = Raster::Make(40, 40);
  p.SetColorServer(expected.port.get(), red.get(), nullptr, 0);
  p.NewPath(expected.port.get());
  p.Rect(expected.port.get(), 5, 5, 20, 20);
  p.Rect(expected.port.get(), 15, 15, 10, 10);
  // The even-odd rule leaves out the inner square, from 15 to 25, because it lies in two
  // rectangles. Red is therefore missing exactly where blue will overlap it.
  zov::Check(p.EOFill(expected.port.get()));
  FillRect(expected.port.get(), blue, 15, 15, 20, 20);
  std::vector<std::uint8_t> wanted = expected.Pixels();

  for (bool knockout : {true, false})
    for (bool nested : {false, true}) {
      Raster raster = Raster::Make(40, 40);
      ZOVObject port = raster.port.get();
      zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, knockout));
      FillRect(port, red, 5, 5, 20, 20);
      // A member may be a group of its own.
      if (nested) zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, false));
      FillRect(port, blue, 15, 15, 20, 20);
      if (nested) zov::Check(p.EndTransparencyGroup(port));
      zov::Check(p.EndTransparencyGroup(port));
      // Without knockout the 10 by 10 overlap mixes red into blue: 100 of 1600 pixels, or 6.25%,
      // which is above the 5% asked for below.
      double share = DifferingShare(raster.Pixels(), wanted, 2);
      if (knockout)
        EXPECT_EQ(share, 0) << "nested " << nested;
      else
        EXPECT_GT(share, 0.05) << "nested " << nested;
    }
}

TEST_F(RasterPortTest, ClipsAreSavedAndAStoredErrorStopsDrawing) {
  const auto& p = P<drw::PortProcs>();
  Raster raster = Raster::Make(20, 20);
  ZOVObject port = raster.port.get();
  zov::Check(p.GSave(port));
  p.NewPath(port);
  p.Rect(port, 0, 0, 10, 10);
  zov::Check(p.Clip(port));
  FillRect(port, Constant(1, 0, 0), 0, 0, 20, 20);
  zov::Check(p.GRestore(port));
  // This square lies outside the earlier clip, so it appears just if GRestore has lifted that
  // clip.
  FillRect(port, Constant(0, 0, 1), 15, 15, 5, 5);
  zov::Object error = zov::Object::Adopt(P<zov::ErrorProcs>().NewError("stop", "DRW", 1));
  p.SetZOVError(port, error.get());
  zov::CZOVError answered(p.Fill(port));
  EXPECT_STREQ(answered.what(), "stop");
  // Green would cover the whole raster. The pixels checked below must keep their earlier colours,
  // which shows that the refused fill painted nothing.
  EXPECT_THROW(FillRect(port, Constant(0, 1, 0), 0, 0, 20, 20), zov::CZOVError);
  std::vector<std::uint8_t> pixels = raster.Pixels();
  const std::uint8_t* inside = At(pixels, 20, 5, 5);
  const std::uint8_t* clipped = At(pixels, 20, 12, 5);
  const std::uint8_t* after = At(pixels, 20, 17, 17);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  // At (12, 5) a green value of 255 means the red fill did not leak past the clip at x = 10.
  EXPECT_EQ(clipped[1], 255);
  EXPECT_EQ(after[2], 255);
  EXPECT_EQ(after[0], 0);
}

}  // namespace
}  // namespace drwtest
