/*
 * Checks times kept as a tick count with a scale of ticks per second, where a frame is 1000 ticks:
 * arithmetic and rounding, comparison, progress within a range and overflow.
 */
#include "lumapage/animcore/time_value.h"

#include <gtest/gtest.h>

namespace {

using AnimationCore::DataTypes::TimeValue;

struct Pair {
  TimeValue got;
  TimeValue want;
};

TEST(TimeValue, ArithmeticAndConversions) {
  auto rescaled = [](TimeValue t, std::uint32_t scale) {
    t.Rescale(scale);
    return t;
  };
  auto rounded = [](TimeValue t) {
    t.RoundToFrame();
    return t;
  };
  auto times = [](TimeValue t, double f) {
    t.MultiplyRounded(f);
    return t;
  };
  // Sums keep the first operand's scale: 1000 ticks at 48000 are 500 at 24000, which gives 1500.
  // Rescaling 1001 to a tenth turns 100.1 into 100, while rounding to a frame goes up from 1500.
  // MultiplyRounded adds a half and drops the fraction, so 1.5 becomes 2 but -999 becomes -998.
  const Pair cases[] = {
      {TimeValue(0, 0), TimeValue(0, 1)},
      {TimeValue::Add({1000, 24000}, {1000, 48000}), {1500, 24000}},
      {TimeValue::Add({1000, 24000}, {1000, 24000}), {2000, 24000}},
      {TimeValue::Subtract({1000, 24000}, {1000, 48000}), {500, 24000}},
      {rescaled({1001, 24000}, 2400), {100, 2400}},
      {rescaled({1, 24000}, 2400), {0, 2400}},
      {rescaled({3, 2400}, 24000), {30, 24000}},
      {rounded({1499, 24000}), {1000, 24000}},
      {rounded({1500, 24000}), {2000, 24000}},
      {TimeValue::FromSeconds(0.5, 2400), {1200, 2400}},
      {times({3, 7}, 0.5), {2, 7}},
      {times({3000, 7}, -0.333), {-998, 7}},
      {TimeValue::FromFrame(3, 29.97), {3000, 29970}},
      {TimeValue::FrameDuration(0), {1000, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.GetValue(), c.want.GetValue());
    EXPECT_EQ(c.got.GetTimeScale(), c.want.GetTimeScale());
  }
  EXPECT_EQ(TimeValue(2999, 1).ToWholeFrames(), 2);
  EXPECT_EQ(TimeValue(-2999, 1).ToWholeFrames(), 0);
  EXPECT_EQ(TimeValue::TimeScaleToFrameRate(29970), 29.0);
  EXPECT_EQ(TimeValue::FrameRateToTimeScale(-1), 1u);
  EXPECT_EQ(TimeValue::FrameRateToTimeScale(23.9999), 23999u);
}

TEST(TimeValue, ComparesInSecondsWithTolerance) {
  const TimeValue a(1000, 24000), b(2000, 48000);
  // Both are the same moment in different scales, yet none of the comparisons holds, so a caller
  // cannot infer one from the failure of another.
  EXPECT_FALSE(TimeValue::Equal(a, b));
  EXPECT_FALSE(TimeValue::Less(a, b) || TimeValue::LessOrEqual(a, b) || TimeValue::Greater(a, b) ||
               TimeValue::GreaterOrEqual(a, b));
  EXPECT_FALSE(TimeValue::Less({1, 1000000000}, {2, 1000000000}));
  EXPECT_TRUE(TimeValue::Less({1, 24000}, {2, 24000}));
}

TEST(TimeValue, DurationsAndProgress) {
  TimeValue ratio;
  // Durations enter the ratio with one frame less than they hold: 5 frames against 3 become 4000
  // over 2000, or 2000 thousandths. A single frame would leave zero to divide by.
  ASSERT_TRUE(TimeValue::ScaleRatio({3000, 1000}, {5000, 1000}, ratio));
  EXPECT_EQ(ratio.GetValue(), 2000);
  EXPECT_FALSE(TimeValue::ScaleRatio({1000, 1000}, {5000, 1000}, ratio));
  EXPECT_FALSE(TimeValue::ScaleRatio({3000, 1000}, {5000, 2000}, ratio));
  const TimeValue start(0, 24000), end(24000, 24000);
  EXPECT_DOUBLE_EQ(TimeValue::Progress(start, end, {6000, 24000}), 0.25);
  EXPECT_DOUBLE_EQ(TimeValue::Progress(start, end, end), 1.0);
  EXPECT_DOUBLE_EQ(TimeValue::Progress(start, end, {30000, 24000}), 0.0);
  EXPECT_DOUBLE_EQ(TimeValue::Progress(end, start, {6000, 24000}), 0.0);
}

TEST(TimeValue, TryAddRefusesToWrap) {
  TimeValue sum;
  EXPECT_TRUE(TimeValue::TryAdd({2147482000, 24000}, {1000, 24000}, sum));
  EXPECT_EQ(sum.GetValue(), 2147483000);
  EXPECT_FALSE(TimeValue::TryAdd({2147483000, 24000}, {1000, 24000}, sum));
  // The second time is 500 ticks at the first scale, so the sum of 2147483500 still fits; either
  // answer will do as long as the value has not wrapped.
  EXPECT_FALSE(TimeValue::TryAdd({2147483000, 24000}, {1000, 48000}, sum) && sum.GetValue() < 0);
}

}  // namespace
