// What the host draws into a Lumapage DRW port reaches the graphics port as fills with their state:
// the port's own clip stack, images and shadings as fills, and a stored error that stops drawing.

#include "lumapage/lumapage_drw_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drw_fixture.h"
#include "lumapage/info_records.h"
#include "lumapage/interactive_port_procs.h"
#include "lumapage/offscreen_rendering.h"
#include "recording_graphics_port.h"

namespace lumapage {
namespace {

using testing::Box;
using testing::ExpectBox;
using testing::P;
using testing::RecordingGraphicsPort;

// Each test gets a fresh recording port behind a new DRW port. Tests draw through the procedure
// table, as a host would, and then read what arrived in graphics_->paints and graphics_->calls, so
// a check covers the whole way from a drawing call to the state handed to the graphics port.
class LumapageDRWPortTest : public ::testing::Test {
 protected:
  // The DRW binding is set up before the first port is made, because the port's procedures are
  // reached through it. A failed ASSERT here makes gtest skip the test body, so tests can use p_
  // without checking it.
  void SetUp() override {
    testing::BindDRW();
    graphics_ = MakeGraphicsObject<RecordingGraphicsPort>();
    port_ = CreateLumoDRWPort(graphics_);
    ASSERT_TRUE(port_);
    p_ = port_.get();
    // A plain color is set so that a fill has a constant paint; the mask image test reads it back.
    procs().SetColorServer(p_, testing::Color(0, 0, 1).get(), nullptr, 0);
  }
  const drw::PortProcs& procs() const { return port_.procs(); }
  void Rect(float x, float y, float w, float h) {
    procs().NewPath(p_);
    procs().Rect(p_, x, y, w, h);
  }
  // NewPath runs before each rectangle, so a fill holds this rectangle alone and nothing left from
  // an earlier path. The result is the error of Fill, with nullptr for success.
  ZOVError FillRect(float x, float y, float w, float h) {
    Rect(x, y, w, h);
    return procs().Fill(p_);
  }
  // The clip of the last paint, in device space.
  DRWRect LastClip() const {
    // Needs at least one recorded paint, since back() on an empty vector is undefined. The
    // snapshot holds its clip in user space, so its own matrix takes it to device space: under a
    // scale of 2 a clip of 10..30 comes back as 20..60. Without a clip the box is all zeros, so a
    // test for no clip should ask GetClip() itself.
    const GStateSnapshot& state = graphics_->paints.back().state;
    const zov::Object clip = state.GetClip();
    return clip ? Box(TransformDRWPath(clip.get(), state.GetMatrix()).get()) : DRWRect{0, 0, 0, 0};
  }

  GraphicsSmartPtr<RecordingGraphicsPort> graphics_;
  drw::PortHandle port_;
  // A plain pointer taken from port_, usable only while port_ holds the port.
  ZOVObject p_ = nullptr;
};

// With a scale of 2, the clips 0..30 and the one starting at 10 meet in 10..30 in user space,
// which is 20..60 in device space. The clips are made inside a save so that the restore at the end
// has something to drop.
TEST_F(LumapageDRWPortTest, SaveTwoClipsAnImageRestoreIsOneFillOfTheIntersectionInUserSpace) {
  procs().Scale(p_, 2, 2);
  ASSERT_EQ(procs().GSave(p_), nullptr);
  Rect(0, 0, 30, 30);
  ASSERT_EQ(procs().Clip(p_), nullptr);
  ASSERT_EQ(procs().ClipPath(p_, testing::RectPath(10, 10, 50, 50).get()), nullptr);
  zov::Object image;
  const DRWIntRect bounds{0, 0, 4, 4};
  zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, testing::RGBSpace().get(), image.Out()));
  // The 4 x 4 image scaled by 5 covers 0..20, which is the path expected of its fill. The clip is
  // not cut into that path but travels beside it in the state.
  const DRWMatrix placed{5, 0, 0, 5, 0, 0};
  ASSERT_EQ(procs().Image(p_, image.get(), &placed, 0), nullptr);
  ASSERT_EQ(graphics_->paints.size(), 1u);
  const GStateSnapshot& state = graphics_->paints[0].state;
  ExpectBox(Box(state.GetClip().get()), 10, 10, 30, 30);  // user space
  ExpectBox(Box(state.GetPath().get()), 0, 0, 20, 20);
  EXPECT_EQ(P<drw::PaintProcs>().GetType(state.GetPaint().paint.get()), std::uint32_t(kDRWImagePaint));

  ASSERT_EQ(FillRect(0, 0, 1, 1), nullptr);  // the image kept the clip stack as it was
  ExpectBox(LastClip(), 20, 20, 60, 60);
  ASSERT_EQ(procs().GRestore(p_), nullptr);
  ASSERT_EQ(FillRect(0, 0, 1, 1), nullptr);
  // The save was made before either clip, so after the restore a fill carries no clip at all, not
  // merely a wider one.
  EXPECT_FALSE(graphics_->paints.back().state.GetClip());
}

// An unmatched restore must report success and leave the state alone. The matrix was never
// changed, so the device box equals the 0..10 rectangle that was clipped to.
TEST_F(LumapageDRWPortTest, RestoringWithoutASaveKeepsTheClip) {
  Rect(0, 0, 10, 10);
  ASSERT_EQ(procs().Clip(p_), nullptr);
  ASSERT_EQ(procs().GRestore(p_), nullptr);
  ASSERT_EQ(FillRect(0, 0, 5, 5), nullptr);
  ExpectBox(LastClip(), 0, 0, 10, 10);
}

TEST_F(LumapageDRWPortTest, AMaskImageIsTheAlphaPaintOfAFillOfItsBounds) {
  zov::Object image;
  const DRWIntRect bounds{0, 0, 3, 2};
  zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, testing::RGBSpace().get(), image.Out()));
  // The last argument is 1 here and 0 in the plain image test; it turns the image into a mask.
  // With no matrix, one pixel covers one user unit, so the 3 x 2 image fills the box 0, 0, 3, 2.
  ASSERT_EQ(procs().Image(p_, image.get(), nullptr, 1), nullptr);
  ASSERT_EQ(graphics_->paints.size(), 1u);
  const GStateSnapshot& state = graphics_->paints[0].state;
  const zov::Object alpha = state.GetAlphaPaint().paint;
  ASSERT_TRUE(alpha);
  EXPECT_EQ(P<drw::PaintProcs>().GetType(alpha.get()), std::uint32_t(kDRWImagePaint));
  zov::Object rebuilt;
  DRWMatrix matrix;
  std::uint32_t flags = 0;
  zov::Check(P<drw::PaintProcs>().GetImageParameters(alpha.get(), rebuilt.Out(), &matrix, &flags));
  float d0 = 0, d1 = 0;
  ASSERT_TRUE(P<drw::ImageProcs>().GetDecode(rebuilt.get(), &d0, &d1));
  // The decode range runs backwards, from 1 to 0: a sample of 0 gives full alpha and the highest
  // sample gives none. Were the range left at 0 to 1, the mask would paint its negative.
  EXPECT_EQ(d0, 1.0f);
  EXPECT_EQ(d1, 0.0f);
  ExpectBox(Box(state.GetPath().get()), 0, 0, 3, 2);
  // The mask supplies only the alpha; the color still comes from the constant paint set in SetUp.
  EXPECT_EQ(P<drw::PaintProcs>().GetType(state.GetPaint().paint.get()), std::uint32_t(kDRWConstantPaint));
}

TEST_F(LumapageDRWPortTest, AShadingIsAFillOfItsBoxWithTheShadingAsPaint) {
  // The braces zero the fields that are not set below. hasBounds matters, as the bounds of the
  // shading become the path of the fill.
  DRWShadingRecord shading{};
  shading.kind = kDRWAxialShading;
  shading.x1 = 10;
  shading.stopCount = 2;
  shading.stops[0] = {0, {1, 0, 0, 1}};
  shading.stops[1] = {1, {0, 0, 1, 1}};
  shading.hasBounds = true;
  shading.bounds = {0, 0, 10, 5};
  zov::Object paint;
  zov::Check(P<drw::PaintProcs>().NewShadingServer(&shading, paint.Out()));
  ASSERT_EQ(procs().ShadingFill(p_, paint.get()), nullptr);
  ASSERT_EQ(graphics_->paints.size(), 1u);
  const GStateSnapshot& state = graphics_->paints[0].state;
  EXPECT_EQ(state.GetPaint().paint, paint);
  ExpectBox(Box(state.GetPath().get()), 0, 0, 10, 5);
}

// While the graphics port holds an error, Clip and Fill hand back that same error, recognized by
// its ID 28, and no paint arrives. Once the error is cleared, drawing works again with the state
// from before the failed calls.
TEST_F(LumapageDRWPortTest, AStoredErrorStopsDrawingAndClipping) {
  graphics_->SetZOVError(zov::CZOVError("full", "Qyr", 28));
  Rect(0, 0, 10, 10);
  zov::CZOVError clipped(procs().Clip(p_));
  EXPECT_EQ(clipped.ID(), 28);
  zov::CZOVError filled(procs().Fill(p_));
  EXPECT_EQ(filled.ID(), 28);
  EXPECT_TRUE(graphics_->paints.empty());
  zov::CZOVError reported(procs().GetZOVError(p_));
  EXPECT_EQ(reported.ID(), 28);

  graphics_->SetZOVError({});
  ASSERT_EQ(FillRect(0, 0, 5, 5), nullptr);
  EXPECT_FALSE(graphics_->paints.back().state.GetClip()) << "the clip made under the error was not kept";
}

// The calls go through the procedures looked up on the DRW port, not to graphics_ directly, so
// this covers the lookup and the forwarding together. BeginPage and EndPage answer with an error
// pointer, the others here with an error code, hence nullptr beside kSuccess.
TEST_F(LumapageDRWPortTest, TheStructureOfThePageReachesTheGraphicsPort) {
  const InteractivePortProcs interactive = InteractivePortProcs::FromPort(port_);
  ASSERT_TRUE(interactive);
  const UIDRef item{nullptr, UID{12}};
  EXPECT_EQ(interactive.BeginPage(item, {0, 0, 612, 792}, true, false), nullptr);
  EXPECT_EQ(interactive.AddMediaItem(item, 1), kSuccess);
  EXPECT_EQ(interactive.BeginMSOState(3), kSuccess);
  const char preset[] = "motion";
  // sizeof counts the terminating zero, so the six letters of the preset arrive as 7 bytes.
  EXPECT_EQ(interactive.BeginMotionPreset(preset, sizeof preset), kSuccess);
  EXPECT_EQ(interactive.EndPage(), nullptr);
  EXPECT_EQ(graphics_->calls,
            (std::vector<std::string>{"BeginPage 0 0 612 792 1 0", "AddMediaItem 12 1", "BeginMSOState 3",
                                      "BeginMotionPreset 7", "EndPage"}));
}

// Text of 12 points at (20, 40), y down as the host draws it.
zov::Object Hello() {
  zov::Object font, text;
  zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  // The negative y scale turns the glyphs upright, because y grows downwards here while glyph
  // outlines grow upwards.
  const DRWMatrix em{12, 0, 0, -12, 0, 0};
  const std::u16string hello = u"Hello";
  zov::Check(P<drw::TextProcs>().NewText(font.get(), hello.data(), std::uint32_t(hello.size()), &em, 20, 40,
                                         text.Out()));
  return text;
}

TEST_F(LumapageDRWPortTest, TextClipsToItsOutlinesAndRastersOverItsGlyphs) {
  const zov::Object text = Hello();
  procs().Scale(p_, 2, 2);
  ASSERT_EQ(procs().TextClipNoList(p_, text.get(), nullptr, kDRWTextFill), nullptr);
  ASSERT_EQ(FillRect(0, 0, 100, 100), nullptr);
  // The bounds are loose, so they don't depend on exact glyph shapes. The origin (20, 40) lands at
  // (40, 80); five glyphs of at most one em reach no further than 40 + 2 * 12 * 5 = 160, and the
  // top stays within one em of the baseline, above 56.
  const DRWRect clip = LastClip();  // device space: twice the text's box
  EXPECT_GT(clip.x0, 39);
  EXPECT_LT(clip.x1, 40 + 2 * 12 * 5);
  EXPECT_GT(clip.y0, 2 * (40 - 12));
  EXPECT_LT(clip.y1, 2 * 43);

  zov::Object list;
  zov::Check(P<drw::TextListProcs>().NewTextList(text.get(), list.Out()));
  const RasterizedImage raster =
      RasterizeTextImage(list.get(), DRWMatrix{}, kDRWTextFill, graphics_->paints.back().state, true);
  ASSERT_TRUE(raster.image);
  // The raster must cover every pixel the clip touches, so its low edges round down and its high
  // edges round up.
  testing::ExpectBox(raster.bounds, std::floor(clip.x0), std::floor(clip.y0), std::ceil(clip.x1),
                     std::ceil(clip.y1));
  const auto& images = P<drw::ImageProcs>();
  const std::uint8_t* pixels = images.GetPixels(raster.image.get());
  const DRWIntRect size = images.GetBounds(raster.image.get());
  int inked = 0;
  for (int y = 0; y < size.y1; ++y)
    for (int x = 0; x < size.x1; ++x)
      inked += pixels[y * images.GetByteWidth(raster.image.get()) + x * 4] > 128;
  EXPECT_GT(inked, 20) << "the glyphs in the state's paint";
  const zov::Object outlines = MakeTextOutlinePath(list.get(), nullptr);
  const DRWRect box = Box(outlines.get());
  // The outline path is in user space and the clip in device space, hence the factor 2. The
  // tolerance absorbs float rounding.
  EXPECT_NEAR(box.x0 * 2, clip.x0, 1e-2);
  EXPECT_NEAR(box.y1 * 2, clip.y1, 1e-2);
}

// Tracing must not swallow calls: the group still reaches the graphics port, while the matrix and
// the clip are written to the stream as comment lines.
TEST_F(LumapageDRWPortTest, ATracedPortWritesItsClipsAndTheInitialMatrix) {
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  DRWTracingPortSettings settings{"spread 1", false, false};
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(p_, &settings, stream.get()));
  zov::Object dictionary;
  zov::Check(P<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
  auto matrix = MakeGraphicsObject<lumo::MatrixInfo>(std::array<float, 6>{2, 0, 0, 2, 5, 7});
  SetDictionaryObjectEntry(dictionary.get(), "Matrix", matrix.get());
  const zov::String key("Ts_Lumo_InitialMatrix");
  ASSERT_EQ(procs().BeginGroup(p_, key.get(), dictionary.get()), nullptr);
  Rect(0, 0, 10, 10);
  ASSERT_EQ(procs().Clip(p_), nullptr);
  ASSERT_EQ(procs().EndGroup(p_, key.get()), nullptr);
  EXPECT_EQ(graphics_->calls, (std::vector<std::string>{"BeginOtherGroup Ts_Lumo_InitialMatrix",
                                                        "EndOtherGroup Ts_Lumo_InitialMatrix"}));
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  // The string is built from the reported size, since the stream's data need not end in a zero
  // byte.
  const std::string trace(reinterpret_cast<const char*>(data), size);
  for (const char* line : {"% Matrix: [ 2 0 0 2 5 7 ]", "% Lumo: clip path (device space)"})
    EXPECT_NE(trace.find(line), std::string::npos) << line << " in\n" << trace;
}

}  // namespace
}  // namespace lumapage
