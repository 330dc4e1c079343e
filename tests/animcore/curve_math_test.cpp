#include "lumapage/animcore/curve_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace AnimationCore;

double CurveX(double t, const Point2 (&p)[4]) {
  const double u = 1 - t;
  return u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
}

TEST(CurveMath, CubicRoots) {
  double roots[3];
  ASSERT_EQ(SolveCubic(1, 0, 0, -1, roots), 1);
  EXPECT_NEAR(roots[0], 1, 1e-12);
  ASSERT_EQ(SolveCubic(1, -6, 11, -6, roots), 3);
  EXPECT_NEAR(roots[0], 1, 1e-9);
  EXPECT_NEAR(roots[1], 3, 1e-6);  // the angles use single-precision pi
  EXPECT_NEAR(roots[2], 2, 1e-6);
  // A triple root: x control points 0, 1, 0, 1 reach it at x = 0.5.
  ASSERT_EQ(SolveCubic(4, -6, 3, -0.5, roots), 1);
  EXPECT_DOUBLE_EQ(roots[0], 0.5);
  double t = -1;
  ASSERT_TRUE(SolveBezierParameter(0.5, {0, 0}, {1, 0}, {0, 0}, {1, 0}, t));
  EXPECT_DOUBLE_EQ(t, 0.5);
}

// The closed form turns its angles by a single-precision pi, so its parameter may be off by up to
// 1.25e-4; any seed must stay inside that, and the handles of a straight ramp give t = x exactly.
TEST(CurveMath, CubicSolveAgreesWithBisection) {
  constexpr double kFormulaError = 1.25e-4;
  for (std::uint32_t seed : {1u, 7u, 20261228u, 4000000007u}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 2000; ++trial) {
      // Monotone in x, as the curves of time are: the handles stay inside the segment.
      const Point2 p[4] = {{0, 0}, {unit(random), 0}, {unit(random), 0}, {1, 0}};
      const double x = unit(random);
      double t;
      ASSERT_TRUE(SolveBezierParameter(x, p[0], p[1], p[2], p[3], t));
      double lo = 0, hi = 1;
      for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (CurveX(mid, p) < x ? lo : hi) = mid;
      }
      ASSERT_NEAR(t, lo, kFormulaError * 1.01)
          << "seed " << seed << " x " << x << " handles " << p[1].x << ", " << p[2].x;
      ASSERT_NEAR(CurveX(t, p), x, kFormulaError * 3.01);
    }
  }
  const Point2 ramp[4] = {{0, 0}, {1.0 / 3, 0}, {2.0 / 3, 0}, {1, 0}};
  for (double x : {0.0, 0.1, 0.5, 0.9, 1.0}) {
    double t = -1;
    ASSERT_TRUE(SolveBezierParameter(x, ramp[0], ramp[1], ramp[2], ramp[3], t));
    EXPECT_NEAR(t, x, kFormulaError) << x;
  }
}

TEST(CurveMath, LengthsAndTables) {
  double length = -1;
  ArcLength2D(0, 0, 0.3, 0, 0.6, 0, 0.9, 0, length);
  EXPECT_EQ(length, 0.0);
  ArcLength2D(0, 0, 100, 0, 200, 0, 300, 0, length);
  EXPECT_NEAR(length, 300, 1e-9);
  const double times[] = {0, 0.5, 1}, lengths[] = {0, 10, 20};
  EXPECT_DOUBLE_EQ(InterpolateTable(5, times, lengths), 0.25);
  EXPECT_DOUBLE_EQ(InterpolateTable(25, times, lengths), 1.0);
  EXPECT_DOUBLE_EQ(InterpolateTable(20, times, lengths), 1.0);
  EXPECT_DOUBLE_EQ(InterpolateTable(-1, times, lengths), 0.0);
}

TEST(CurveMath, FittingAChainIntoBounds) {
  std::vector<double> out;
  // Four pairs: anchor, next, previous, anchor.
  ASSERT_TRUE(FitCurveToRange({0.25, -150, 0.5, 0, 0.75, 0, 1, 0}, out, -100, 100));
  EXPECT_EQ(out, (std::vector<double>{0, -100, 0.25, 50, 0.5, 50, 0.75, 50}));
  ASSERT_TRUE(FitCurveToRange({0, 0, 0.3, 200, 0.6, 100, 1, 50}, out, -1000, 100));
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0.3, 100, 0.6, 50, 1, 25}));
  EXPECT_FALSE(FitCurveToRange({0, 0, 1, 1, 2, 2, 3, 3}, out, 5, 5));
  std::vector<double> five(10, 1.0);
  EXPECT_FALSE(ScaleCurveValues(five, out, 100));
  EXPECT_EQ(five, std::vector<double>(10, 1.0));
  std::vector<double> four(8, 1.0);
  ASSERT_TRUE(ScaleCurveValues(four, out, 100));
  EXPECT_EQ(out, std::vector<double>(8, 1.0));
  EXPECT_EQ(four[1], 100);
}

// Every curve of time on a grid of handles, and handles where the cubic term nearly cancels, lands
// on its x within a millionth, at the parameter that bisection finds.
TEST(CurveMath, NearlyCancellingHandlesLandOnTheirX) {
  std::vector<std::pair<double, double>> handles{
      {0.25, 0.5833333}, {0.333333, 0.666667}, {1.0 / 3, 2.0 / 3 + 1e-7}, {0.3333, 0.6667}, {0.42, 0.58}};
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) handles.emplace_back(i / 20.0, j / 20.0);
  for (const auto& [h1, h2] : handles)
    for (int k = 1; k < 40; ++k) {
      const Point2 p[4] = {{0, 0}, {h1, 0}, {h2, 0}, {1, 0}};
      const double x = k / 40.0;
      double t = -1;
      ASSERT_TRUE(SolveBezierParameter(x, p[0], p[1], p[2], p[3], t));
      double lo = 0, hi = 1;
      for (int n = 0; n < 200; ++n) {
        const double mid = (lo + hi) / 2;
        (CurveX(mid, p) < x ? lo : hi) = mid;
      }
      EXPECT_NEAR(CurveX(t, p), x, 1e-6) << "x " << x << " handles " << h1 << ", " << h2;
      EXPECT_NEAR(t, lo, 1e-2) << "x " << x << " handles " << h1 << ", " << h2;  // flat where handles meet
    }
  // Read off the curves; for the first two the closed form alone answered 0 and 0.212.
  const struct {
    double h1, h2, x, t;
  } known[] = {{0.25, 0.5833333, 0.9, 0.918677330},
               {0.25, 0.5833333, 0.1, 0.127882061},
               {0.333333, 0.666667, 0.5, 0.5},
               {0.42, 0.58, 0.3, 0.276764235}};
  for (const auto& c : known) {
    double t = -1;
    ASSERT_TRUE(SolveBezierParameter(c.x, {0, 0}, {c.h1, 0}, {c.h2, 0}, {1, 0}, t));
    EXPECT_NEAR(t, c.t, 1e-6) << c.h1 << ", " << c.h2 << " at " << c.x;
  }
}

}  // namespace
