/*
 * Checks the arithmetic that turns a page size and the user's size settings into whole pixels,
 * along with its helpers for ratios, rounding, margins and segments. The cases are tables of
 * inputs and expected results, and each failure message names its case. Everything here is a plain
 * calculation, so the tests share no state and can run in any order.
 */
#include "lumapage/output_size.h"

#include <gtest/gtest.h>

namespace lumapage {
namespace {

struct SizeCase {
  const char* what;
  double pageWidth, pageHeight;
  OutputSize size;
  PixelSize expected;
};

// The first field picks the mode: 0 for a preset, 1 for a box, 2 for a percentage. Each helper
// varies the fields its mode reads and fills the rest with fixed values.
constexpr OutputSize Preset(std::int32_t index) { return {0, index, 1024, 768, 100.0}; }
constexpr OutputSize Fit(std::int32_t width, std::int32_t height) { return {1, 2, width, height, 100.0}; }
constexpr OutputSize Scale(double percent) { return {2, 2, 1024, 768, percent}; }

TEST(OutputSizeTest, ComputesTheStageSize) {
  // Letter into 1024 x 768 takes the smaller ratio, 768 / 792 = 0.9697, so the width 593.45 rounds
  // up to 594. The huge page shrinks by no more than 0.01 to 1000 x 1000, and the cap then gives
  // 600 x 300. A box has no such limit: 10 x 10 grows a hundredfold to 1000 x 1000.
  const SizeCase cases[] = {
      {"letter into 1024 x 768 rounds up", 612, 792, Preset(2), {594, 768}},
      {"a wide spread fits its width", 1224, 792, Preset(2), {1024, 663}},
      {"a tiny page is clamped to ten times", 10, 10, Preset(0), {100, 100}},
      {"a huge page is clamped to one hundredth and capped", 100000, 100000, Preset(7), {600, 300}},
      {"no such preset keeps the page", 10.5, 20, Preset(9), {11, 20}},
      {"a negative preset keeps the page", 10.5, 20, Preset(-1), {11, 20}},
      {"fit into a box has no clamp", 612, 792, Fit(400, 400), {310, 400}},
      {"fit ten times up without a clamp", 10, 10, Fit(1000, 1000), {1000, 1000}},
      {"one hundred percent rounds the page up", 10.5, 20, Scale(100), {11, 20}},
      {"fifty percent", 612, 792, Scale(50), {306, 396}},
      {"scaling has no cap", 1000, 1000, Scale(300), {3000, 3000}},
      {"an unknown mode keeps the page", 612.2, 792, {7, 2, 1, 1, 50}, {613, 792}},
      // A side measured as 0 gives no ratio: the other side decides, and with both 0 the ratio is 1.
      {"no width fits the height", 0, 792, Preset(2), {0, 768}},
      {"no height fits the width", 612, 0, Preset(2), {1024, 0}},
      {"no size at all", 0, 0, Preset(2), {0, 0}},
      {"no width in a box", 0, 200, Fit(400, 400), {0, 400}},
      {"no size, scaled", 0, 0, Scale(50), {0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComputeOutputPixelSize(c.pageWidth, c.pageHeight, c.size), c.expected) << c.what;
}

TEST(OutputSizeTest, FitRatioPrefersTheWidthOnATie) {
  EXPECT_DOUBLE_EQ(FitRatio(200, 100, 100, 50), 2.0);
  // The ratios are 200 / 100 = 2 and 100 / 100 = 1, and the smaller one wins so that both sides
  // fit.
  EXPECT_DOUBLE_EQ(FitRatio(200, 100, 100, 100), 1.0);
  EXPECT_DOUBLE_EQ(FitRatio(100, 200, 100, 100), 1.0);
  EXPECT_DOUBLE_EQ(FitRatio(100, 200, 0, 0), 1.0);
}

TEST(OutputSizeTest, RoundsUpOnlyPositiveFractions) {
  // Negative values move towards zero, and even 1e-9 counts as a fraction, so rounding noise just
  // above a whole number adds a pixel.
  const std::pair<double, std::int64_t> cases[] = {{2.5, 3}, {2.0, 2}, {0.0, 0}, {-2.5, -2}, {1e-9, 1}};
  for (auto [value, expected] : cases) EXPECT_EQ(RoundUp(value), expected) << value;
}

TEST(OutputSizeTest, WrapperMarginFollowsTheTurnedPage) {
  const std::tuple<std::uint32_t, std::uint32_t, std::int32_t> cases[] = {
      {1024, 768, 312}, {600, 300, 250}, {800, 0, 0}, {0, 0, 0}, {1, 500, 0}};
  for (auto [width, height, margin] : cases)
    EXPECT_EQ(ComputeWrapperMargin(width, height), margin) << width << " x " << height;
}

TEST(OutputSizeTest, ScalesASegmentToALength) {
  Segment segment{1, 1, 4, 5};
  // The segment spans 3 by 4, so its length is 5. Doubling it to 10 keeps the start at (1, 1) and
  // moves the end to (7, 9). A segment of length 0 has no direction and stays as it is.
  ScaleSegmentToLength(segment, 10);
  EXPECT_DOUBLE_EQ(segment.x1, 7);
  EXPECT_DOUBLE_EQ(segment.y1, 9);
  Segment point{3, 4, 3, 4};
  ScaleSegmentToLength(point, 10);
  EXPECT_DOUBLE_EQ(point.x1, 3);
  EXPECT_DOUBLE_EQ(point.y1, 4);
}

// A scale difference of 5e-9 counts as equal and 1e-5 does not, while a different preset is enough
// to make two sizes differ.
TEST(OutputSizeTest, SameAsToleratesOnlyTinyScaleDifferences) {
  OutputSize size;
  OutputSize near = size;
  near.scale += 5e-9;
  OutputSize far = size;
  far.scale += 1e-5;
  OutputSize other = size;
  other.preset = 3;
  EXPECT_TRUE(size.SameAs(near));
  EXPECT_FALSE(size.SameAs(far));
  EXPECT_FALSE(size.SameAs(other));
}

}  // namespace
}  // namespace lumapage
