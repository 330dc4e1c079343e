// The graphics state that a format port receives, its snapshots, the path buffer and the images
// made offscreen for a format port.

#include "lumapage/graphics_state.h"

#include <gtest/gtest.h>

#include <string>

#include "drw_fixture.h"
#include "lumapage/offscreen_rendering.h"

namespace lumapage {
namespace {

using testing::P;

// For the scale by 2 and 4 with the offset 10, 20, the inverse offset is -10/2 and -20/4, so -5
// both times. A matrix with no scale at all gives the plain identity, and its offset of 5, 5 is
// dropped. The last case sets a bound for the check: a determinant of 1e-6 still has to count as
// invertible.
TEST(MatrixTest, InvertsWhatCanBeInvertedAndGivesTheIdentityOtherwise) {
  struct Case {
    DRWMatrix m;
    bool invertible;
    DRWMatrix inverse;
  };
  const Case cases[] = {
      {{1, 0, 0, 1, 0, 0}, true, {1, 0, 0, 1, 0, 0}},
      {{0, 0, 0, 0, 5, 5}, false, {1, 0, 0, 1, 0, 0}},
      {{2, 0, 0, 4, 10, 20}, true, {0.5f, 0, 0, 0.25f, -5, -5}},
      {{0.001f, 0, 0, 0.001f, 0, 0}, true, {1000, 0, 0, 1000, 0, 0}},  // a d - b c = 1e-6
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInvertible2x3(c.m), c.invertible);
    const DRWMatrix r = InvertMatrix2x3(c.m);
    const float got[] = {r.a, r.b, r.c, r.d, r.tx, r.ty};
    const float want[] = {c.inverse.a, c.inverse.b, c.inverse.c, c.inverse.d, c.inverse.tx, c.inverse.ty};
    // The tolerance is wide because the entries reach 1000, where float rounding is coarser.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-2) << i;
  }
}

TEST(PathPointBufferTest, StaysInlineUntilFullThenDoublesOnTheHeap) {
  testing::BindDRW();
  PathPointBuffer buffer;
  buffer.MoveTo({0, 0});
  // One move and 62 lines make 63 points, the most that this test expects to fit inline.
  for (int i = 1; i < 63; ++i) buffer.LineTo({float(i), 0});
  EXPECT_EQ(buffer.size(), 63u);
  EXPECT_FALSE(buffer.onHeap());
  // The 64th point moves the buffer to the heap with room for 128.
  buffer.LineTo({63, 0});
  EXPECT_TRUE(buffer.onHeap());
  EXPECT_EQ(buffer.capacity(), 128u);
  // A point from before the move, to show that the contents were carried over.
  EXPECT_EQ(buffer.points()[10].x, 10.0f);
  buffer.ClosePath();
  buffer.ClosePath();  // nothing after a close
  // 64 points and one close. The second close added nothing, or this would be 66.
  EXPECT_EQ(buffer.size(), 65u);
  EXPECT_EQ(buffer.operators()[64], std::uint32_t(kDRWClosePath));
  EXPECT_EQ(buffer.points()[64].x, 0.0f);  // the subpath's start again
  testing::ExpectBox(testing::Box(buffer.MakePath(kDRWNonZero).get()), 0, 0, 63, 0);
}

TEST(PathPointBufferTest, ALineBeforeAnyMoveSpoilsTheBuffer) {
  testing::BindDRW();
  PathPointBuffer buffer;
  buffer.ClosePath();  // nothing on an empty buffer
  EXPECT_EQ(buffer.size(), 0u);
  // There is no current point to draw from, so the buffer becomes invalid. The move that follows
  // does not repair it.
  buffer.LineTo({1, 1});
  buffer.MoveTo({0, 0});
  EXPECT_FALSE(buffer.valid());
  const zov::Object path = buffer.MakePath(kDRWNonZero);
  // Starts at 1, so the 0 below must have been written by the call. MakePath still returns a path
  // for a spoiled buffer, but one with no points.
  std::uint32_t count = 1;
  zov::Check(P<drw::PathProcs>().GetPathData(path.get(), 0, nullptr, nullptr, &count, nullptr));
  EXPECT_EQ(count, 0u);
}

TEST(GStateSnapshotTest, ACopyOwnsItsDashesAndTheLiveStateItsPort) {
  testing::BindDRW();
  zov::Object port;
  zov::Check(P<drw::GStateProcs>().NewPort(port.Out()));
  const auto& procs = P<drw::PortProcs>();
  const float dashes[] = {3, 1};
  procs.SetLineDash(port.get(), 2, dashes, 0.5f);
  procs.SetLineWidth(port.get(), 4);
  procs.SetAlpha(port.get(), 0.25f, true);
  procs.SetBlendingMode(port.get(), kDRWBlendMultiply);
  // Set before the rectangle, so the path is built under a scale of 2 while the state must still
  // report it in user space: from 1 to 1 + 3 = 4.
  procs.Scale(port.get(), 2, 2);
  procs.Rect(port.get(), 1, 1, 3, 3);
  const GStateImpl live(drw::PortHandle::Share(port.get()), {}, {});
  EXPECT_FALSE(live.IsTracing());
  testing::ExpectBox(testing::Box(live.GetPath().get()), 1, 1, 4, 4);  // back in user space

  // A snapshot of a snapshot, and the first is destroyed before anything is read. The dashes
  // checked below must then be the second one's own and not a pointer into the first.
  auto first = live.Snapshot();
  auto second = first->Snapshot();
  first.reset();
  // Starts as false, so true can only come from the flag passed to SetAlpha.
  bool flag = false;
  EXPECT_FLOAT_EQ(second->GetAlpha(&flag), 0.25f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(second->GetBlendingMode(), std::uint32_t(kDRWBlendMultiply));
  EXPECT_FLOAT_EQ(second->GetMatrix().a, 2);
  const DRWStrokeParams stroke = second->GetStrokeParams();
  EXPECT_FLOAT_EQ(stroke.width, 4);
  ASSERT_EQ(stroke.dashCount, 2u);
  EXPECT_EQ(stroke.dashes[0], 3.0f);
  EXPECT_EQ(stroke.dashes[1], 1.0f);
  // A snapshot holds values and no port, unlike the live state that it was taken from.
  EXPECT_FALSE(second->GetPort());
  testing::ExpectBox(testing::Box(second->GetPath().get()), 1, 1, 4, 4);
}

// A state writes into its port's trace, formatted and indented, and nowhere without one.
TEST(GStateSnapshotTest, AStateWritesOnlyIntoItsPortsTrace) {
  testing::BindDRW();
  zov::Object traced, plain;
  zov::Check(P<drw::GStateProcs>().NewPort(traced.Out()));
  zov::Check(P<drw::GStateProcs>().NewPort(plain.Out()));
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  DRWTracingPortSettings settings{nullptr, false, false};
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(traced.get(), &settings, stream.get()));
  // Returns the whole stream from its beginning, so each expectation includes what was written
  // before.
  auto written = [&] {
    std::size_t size = 0;
    const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
    return std::string(reinterpret_cast<const char*>(data), size);
  };

  const GStateImpl untraced(drw::PortHandle::Share(plain.get()), {}, {});
  EXPECT_FALSE(untraced.IsTracing());
  // Writing and indenting without a trace must be harmless and must leave the other port's stream
  // empty.
  untraced.Write("%s", "nowhere to go");
  untraced.Indent();
  EXPECT_EQ(written(), "");

  const GStateImpl state(drw::PortHandle::Share(traced.get()), {}, {});
  ASSERT_TRUE(state.IsTracing());
  state.Write("fill %d of %s", 3, "four");
  state.Indent();
  state.Write("%s", std::string(2000, 'x').c_str());  // one line keeps its first 1023 bytes
  state.Outdent();
  state.Write("done");
  // Write ends each line itself. The two spaces stand before the middle line alone, since Outdent
  // came before "done".
  EXPECT_EQ(written(), "fill 3 of four\n  " + std::string(1023, 'x') + "\ndone\n");
}

TEST(OffscreenRenderingTest, ImagesRoundOutwardAndAFillCoversItsWidenedBox) {
  testing::BindDRW();
  // 0.5 rounds down to 0 and 10.2 rounds up to 11, so the image is 11 pixels wide and high.
  const zov::Object image = NewImageForFloatRect({0.5f, 0.5f, 10.2f, 10.2f}, false);
  ASSERT_TRUE(image);
  const DRWIntRect bounds = P<drw::ImageProcs>().GetBounds(image.get());
  EXPECT_EQ(bounds.x1 - bounds.x0, 11);
  EXPECT_EQ(bounds.y1 - bounds.y0, 11);

  GStateSnapshot state;
  state.SetPaint({testing::Color(1, 0, 0), DRWMatrix{}, 0});
  const RasterizedImage fill = RasterizeFillImage(testing::RectPath(0, 0, 10, 10).get(), state, false);
  ASSERT_TRUE(fill.image);
  // The path's box from 0 to 10 grows by 1 on each side, which makes 12 pixels.
  testing::ExpectBox(fill.bounds, -1, -1, 11, 11);
  const DRWIntRect r = P<drw::ImageProcs>().GetBounds(fill.image.get());
  ASSERT_EQ(r.x1 - r.x0, 12);
  const std::uint8_t* pixels = P<drw::ImageProcs>().GetPixels(fill.image.get());
  const std::uint32_t row = P<drw::ImageProcs>().GetByteWidth(fill.image.get());
  // Samples the corners, the edges and the inside. Pixels 0 and 11 lie in the added margin,
  // outside the path.
  for (int y : {0, 5, 11})
    for (int x : {0, 6, 11}) {
      // Steps by the image's byte width, because a row may be longer than its pixels, and by 3
      // bytes for a pixel.
      const std::uint8_t* p = pixels + std::size_t(y) * row + std::size_t(x) * 3;
      EXPECT_EQ(p[0], 255) << x << "," << y;  // the paint, also outside the path
      EXPECT_EQ(p[1], 0);
    }
}

}  // namespace
}  // namespace lumapage
