/*
 * Checks the easing curves at three levels: the curve functions called directly, the same curves
 * driven by time through TimeMap::Evaluate, and custom curves built from points. A type number
 * picks the curve and a strength shapes it. Evaluate works in whole ticks, so its results are
 * compared more loosely than those of the direct calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "lumapage/animcore/time_map.h"

namespace {

using namespace AnimationCore;
using Easing::TimeMap;

// The eased fraction of a map at x over an interval of 101 frames.
double EaseAt(std::uint32_t type, std::int32_t strength, double x, std::int32_t frames = 101) {
  // The last frame of the interval is x = 1, so the span is one frame short of the interval: 101
  // frames give 100000 ticks, or 1e-5 of the fraction per tick.
  TimeMap map;
  map.SetType(type);
  map.SetStrength(strength);
  const DataTypes::TimeValue interval(frames * 1000, 1000);
  const double span = (frames - 1) * 1000.0;
  DataTypes::TimeValue out;
  // Rounding keeps a product such as 0.3 * span from losing a tick when it falls just below a
  // whole number.
  EXPECT_TRUE(map.Evaluate(DataTypes::TimeValue(std::int32_t(std::lround(x * span)), 1000), interval, out));
  return out.GetValue() / span;
}

struct Curve {
  std::uint32_t type;
  std::int32_t strength;
  double x;
  double y;
};

TEST(Easing, CurvesAtKnownPoints) {
  // Strength 50 blends halfway from linear to the full curve: at x = 0.5 that is midway between
  // 0.5 and 0.75, or 0.625. Strength -50 blends towards 0.25 instead and gives 0.375.
  const Curve cases[] = {
      {1, 50, 0.5, 0.625},       {1, -50, 0.5, 0.375}, {6, -100, 0.25, 0.0625}, {6, -100, 0.5, 0.5},
      {9, 1, 0.5, 1.0},          {9, 1, 1.0, 0.0},     {9, -4, 0.0, 0.0},       {10, 1, 0.3, 0.09},
      {10, -1, 0.3, 0.51},       {11, 5, 0.08, 1.0},   {14, 2, 0.25, 0.0},      {14, 2, 0.75, 1.0},
      {15, 3, 0.5, 0.316643317}, {15, 3, 0.2, 0.0},    {15, 3, 0.9, 0.0},       {1, 0, 0.3, 0.3},
  };
  for (const auto& c : cases) {
    TimeMap map;
    map.SetType(c.type);
    map.SetStrength(c.strength);
    // Straight through the curve functions, without the truncation to a tick.
    double y = 0;
    switch (c.type) {
      case 1: y = Easing::PowerEase(map.GetStrength(), 2, c.x); break;
      case 6: y = Easing::DualPowerEase(map.GetStrength(), 3, c.x); break;
      // A negative strength runs the bounce backwards by feeding it 1 - x; the height is not
      // flipped, unlike in the next case.
      case 9: y = Easing::BounceEase(std::abs(c.strength), c.strength < 0 ? 1 - c.x : c.x, false, 0); break;
      case 10: {
        // Here both axes flip: strength -1 at x = 0.3 gives 1 - 0.7 * 0.7 = 0.51.
        const double v = Easing::BounceInEase(std::abs(c.strength), c.strength < 0 ? 1 - c.x : c.x, false, 0);
        y = c.strength < 0 ? 1 - v : v;
        break;
      }
      case 11: y = Easing::SpringEase(std::uint32_t(c.strength), c.x, 0.7); break;
      case 14: y = Easing::SquareWaveEase(c.strength, c.x); break;
      case 15: y = Easing::RandomSquareWaveEase(c.strength, c.x); break;
    }
    EXPECT_NEAR(y, c.y, 1e-9) << "type " << c.type << " strength " << c.strength << " x " << c.x;
    // Two ticks of slack, since Evaluate answers in whole ticks.
    EXPECT_NEAR(EaseAt(c.type, c.strength, c.x), c.y, 2e-5) << "type " << c.type << " through Evaluate";
  }
  // The spring does not finish at 1: with these arguments it ends near 0.702.
  EXPECT_NEAR(Easing::SpringEase(5, 1.0, 0.7), 0.7 + 0.3 * std::exp(-5.0), 1e-9);
}

TEST(Easing, MapsTimesOverAnInterval) {
  TimeMap map;
  map.SetType(1);
  const DataTypes::TimeValue interval(11000, 1000);
  DataTypes::TimeValue out;
  ASSERT_TRUE(map.Evaluate({11000, 1000}, interval, out));
  EXPECT_EQ(out.GetValue(), 0);  // at or past the interval the fraction is 0
  ASSERT_TRUE(map.Evaluate({10000, 1000}, interval, out));
  EXPECT_EQ(out.GetValue(), 10000);
  map.SetType(9);
  map.SetStrength(4);
  ASSERT_TRUE(map.Evaluate({10000, 1000}, interval, out));
  EXPECT_EQ(out.GetValue(), 0);  // a bounce ends where it started
  // A map with no type set hands the time back unchanged, even beyond the interval.
  TimeMap none;
  ASSERT_TRUE(none.Evaluate({50000, 1000}, interval, out));
  EXPECT_EQ(out.GetValue(), 50000);
}

TEST(Easing, TypeTableNamesAndBounds) {
  EXPECT_EQ(TimeMap::TypeFromName(u"Linear"), 1u);
  // An empty name falls back to type 1, while a number without a name gives an empty name.
  EXPECT_EQ(TimeMap::TypeFromName(u""), 1u);
  EXPECT_EQ(TimeMap::TypeFromName(u"Custom"), 100u);
  EXPECT_EQ(TimeMap::TypeFromName(u"DampedWave"), 16u);
  EXPECT_EQ(TimeMap::NameFromType(17), u"");
  EXPECT_EQ(TimeMap::NameFromType(6), u"DualCubic");
  TimeMap map;
  map.SetType(14);
  // Choosing a type also loads its default strength, and a later strength below the minimum is
  // raised to it, here from 1 to 2.
  EXPECT_EQ(map.GetStrength(), 3);
  EXPECT_EQ(map.GetMinimumStrength(), 2);
  map.SetStrength(1);
  EXPECT_EQ(map.GetStrength(), 2);
}

TEST(Easing, BounceStrengthBeyondItsBoundsEndsPromptly) {
  // A stored strength is kept as read; evaluation uses at most 100 hops.
  for (double x : {0.0, 0.013, 0.4, 0.999}) {
    const double hundred = Easing::BounceEase(100, x, false, 0);
    EXPECT_EQ(Easing::BounceEase(2000000000, x, false, 0), hundred);
    EXPECT_EQ(Easing::BounceInEase(2000000000, x, false, 0), Easing::BounceInEase(100, x, false, 0));
  }
}

TEST(Easing, CustomCurves) {
  TimeMap map;
  map.SetType(100);
  double y = 0;
  ASSERT_TRUE(map.EvaluateCustom(0.5, y));
  EXPECT_NEAR(y, 0.500001, 1e-6);  // the closed-form roots turn by pi in single precision
  const Point2 points[] = {{0, 0}, {0.5, 0.8}, {1, 1}};
  map.SetType(1);
  // Setting points turns the map into type 100 whatever it was before.
  map.SetCustomPoints(points);
  EXPECT_EQ(map.GetType(), 100u);
  EXPECT_EQ(map.GetMaximumStrength(), 0);
  ASSERT_EQ(map.GetCustomPoints().size(), 3u);
  ASSERT_TRUE(map.EvaluateCustom(0.25, y));
  // Points given without handles are joined by straight lines, so halfway to (0.5, 0.8) is 0.4.
  EXPECT_NEAR(y, 0.4 + 1e-6, 1e-6);
  ASSERT_TRUE(map.EvaluateCustom(0.5, y));
  EXPECT_DOUBLE_EQ(y, 0.8);

  // The anchor's y of -0.2 is raised to 0 and its handles move by the same 0.2, which takes the
  // previous handle from 0.1 to 0.3.
  map.AddCustomPoint({0.3, 0.1, 0.4, -0.2, 0.5, 0.0});
  EXPECT_EQ(map.GetCustomPoints()[1].anchorX, 0.4);
  EXPECT_EQ(map.GetCustomPoints()[1].anchorY, 0.0);
  EXPECT_NEAR(map.GetCustomPoints()[1].previousY, 0.3, 1e-12);

  TimeMap snap;
  // Eleven frames make ten steps of 0.1, so the three middle points all snap to 0.3 and merge into
  // one.
  const Point2 spaced[] = {{0, 0}, {0.29, 0.2}, {0.31, 0.3}, {0.33, 0.4}, {1, 1}};
  snap.SetCustomPoints(spaced);
  snap.SnapCustomPointsToFrames({11000, 1000});
  ASSERT_EQ(snap.GetCustomPoints().size(), 3u);
  EXPECT_NEAR(snap.GetCustomPoints()[1].anchorX, 0.3, 1e-12);
}

}  // namespace
