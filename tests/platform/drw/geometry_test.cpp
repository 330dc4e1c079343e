/*
 * Checks the path operations (intersection, stroking, hit testing, making and transforming)
 * against values worked out by hand. Results that are outlines are mostly judged by their area,
 * which stays the same however the library orders or splits the points. Stroked makes the outline,
 * Area flattens and measures it, and the tests allow a small error for curves turned into lines.
 */
#include <cmath>
#include <numbers>

#include "drw_test_support.h"

namespace drwtest {
namespace {

using GeometryTest = BoundTest;

// Adds up the cross products of neighbouring points and halves the sum; a missing path, which is
// what an empty intersection gives, counts as 0. The path is flattened first, since control points
// of curves would otherwise be taken for corners. The sign is dropped at the very end, so subpaths
// running in opposite directions subtract from each other, as a hole does.
double Area(const zov::Object& path) {
  if (!path) return 0;
  const DRWPoint* points;
  const std::uint32_t* kinds;
  std::uint32_t count;
  zov::Check(
      P<drw::PathProcs>().GetPathData(path.get(), kDRWPathFlattened, &points, &kinds, &count, nullptr));
  double area = 0;
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (kinds[i] == kDRWMoveTo) start = i;
    // The last point of a subpath is joined to that subpath's start, not to the next subpath, so
    // open and closed outlines measure alike.
    bool last = i + 1 == count || kinds[i + 1] == kDRWMoveTo;
    DRWPoint a = points[i], b = last ? points[start] : points[i + 1];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  return std::fabs(area / 2);
}

// Takes the parameters by value so that it can pass their address on, even when the caller writes
// them in braces.
zov::Object Stroked(const zov::Object& path, DRWStrokeParams params) {
  zov::Object outline;
  zov::Check(P<drw::PathProcs>().Stroke(path.get(), &params, outline.Out()));
  return outline;
}

TEST_F(GeometryTest, IntersectionIsTheCommonArea) {
  zov::Object a = RectPath(0, 0, 10, 10), b = RectPath(5, 5, 15, 15), far = RectPath(20, 20, 30, 30), common;
  zov::Check(P<drw::PathProcs>().Intersect(a.get(), b.get(), common.Out()));
  // The squares share 5 to 10 in both directions, 5 * 5 = 25.
  EXPECT_NEAR(Area(common), 25, 0.01);
  zov::Check(P<drw::PathProcs>().Intersect(a.get(), far.get(), common.Out()));
  EXPECT_FALSE(common);  // none when empty
}

TEST_F(GeometryTest, StrokeOutlinesFollowCapsJoinsAndDashes) {
  zov::Object line = NewPath({{0, 0}, {100, 0}}, {kDRWMoveTo, kDRWLineTo});
  zov::Object corner = NewPath({{0, 0}, {100, 0}, {100, 100}}, {kDRWMoveTo, kDRWLineTo, kDRWLineTo});
  // Ten on and ten off along 100 units makes five dashes of 10 by 10, area 500. With a phase of 5
  // the line has a half dash at each end and four whole ones between, 50 units in all, so the area
  // is again 500.
  const float dash[] = {10, 10};
  struct Case {
    const char* name;
    // A reference, so the line and the corner have to outlive the table.
    const zov::Object& path;
    DRWStrokeParams params;
    // With a width of 10, square caps add 5 at each end: 110 * 10 = 1100. Round caps add two half
    // discs of radius 5. The corner's arms cover 2 * 1000 - 25 = 1975, and its join adds a 5 by 5
    // square, half of it, or a quarter disc. A right angle has a miter ratio of about 1.41, so a
    // limit of 1.2 turns the miter into a bevel.
    double area;
  };
  // The corner's two arms overlap in a 5 by 5 square; the join adds its own piece outside.
  const Case cases[] = {
      {"butt", line, {10, kDRWButtCap}, 1000},
      {"square", line, {10, kDRWSquareCap}, 1100},
      {"round", line, {10, kDRWRoundCap}, 1000 + std::numbers::pi * 25},
      {"dashed", line, {10, kDRWButtCap, kDRWMiterJoin, 10, 2, dash, 0}, 500},
      {"dash phase", line, {10, kDRWButtCap, kDRWMiterJoin, 10, 2, dash, 5}, 500},
      {"miter", corner, {10, kDRWButtCap, kDRWMiterJoin}, 1975 + 25},
      {"bevel", corner, {10, kDRWButtCap, kDRWBevelJoin}, 1975 + 12.5},
      {"round join", corner, {10, kDRWButtCap, kDRWRoundJoin}, 1975 + std::numbers::pi * 25 / 4},
      {"miter over its limit bevels", corner, {10, kDRWButtCap, kDRWMiterJoin, 1.2f}, 1975 + 12.5},
  };
  // The tolerance of 0.4 percent is about 8 for the corner, less than the 12.5 between miter and
  // bevel.
  for (const Case& c : cases) EXPECT_NEAR(Area(Stroked(c.path, c.params)), c.area, c.area * 0.004) << c.name;
}

TEST_F(GeometryTest, InPathTellsInsideOutsideAndPartly) {
  zov::Object square = RectPath(0, 0, 100, 100);
  struct Case {
    DRWIntRect rect;
    DRWMatrix matrix;
    std::int32_t where;
  };
  // The answers are 0 for outside, 1 for inside and 2 for partly. The last case repeats the
  // rectangle of the second with a shift of 100. The matrix moves the path, not the rectangle: the
  // square then spans 100 to 200 and contains 150 to 160.
  const Case cases[] = {{{10, 10, 20, 20}, {}, 1},
                        {{150, 10, 160, 20}, {}, 0},
                        {{90, 90, 110, 110}, {}, 2},
                        {{150, 10, 160, 20}, {1, 0, 0, 1, 100, 0}, 1}};
  for (const Case& c : cases) {
    // Not one of the three answers, so a result left unwritten fails the check.
    std::int32_t where = -1;
    zov::Check(P<drw::PathProcs>().InPath(square.get(), &c.rect, &c.matrix, &where));
    EXPECT_EQ(where, c.where) << c.rect.x0 << "," << c.rect.y0;
  }
}

TEST_F(GeometryTest, PathsAreCheckedWhenMadeAndKeepTheirRule) {
  const DRWPoint points[] = {{0, 0}, {1, 1}, {2, 2}};
  // A curve takes three points after the current one; here there are two.
  const std::uint32_t halfCurve[] = {kDRWMoveTo, kDRWCurveTo, kDRWCurveTo};
  const std::uint32_t lineFirst[] = {kDRWLineTo, kDRWLineTo, kDRWLineTo};
  zov::Object path;
  EXPECT_THROW(zov::Check(P<drw::PathProcs>().NewPath(points, halfCurve, 3, kDRWNonZero, path.Out())),
               zov::CZOVError);
  EXPECT_THROW(zov::Check(P<drw::PathProcs>().NewPath(points, lineFirst, 3, kDRWNonZero, path.Out())),
               zov::CZOVError);
  // With a count of 1 just the leading move is read, which is valid, so the refusal must come from
  // the unknown fill rule 7.
  EXPECT_THROW(zov::Check(P<drw::PathProcs>().NewPath(points, halfCurve, 1, 7, path.Out())), zov::CZOVError);

  zov::Object star = NewPath({{0, 0}, {10, 0}, {0, 10}, {0, 0}},
                             {kDRWMoveTo, kDRWLineTo, kDRWLineTo, kDRWClosePath}, kDRWEvenOdd);
  // Doubles both axes and then moves x by 5: x from 0 to 10 becomes 5 to 25, and y up to 10
  // becomes 20.
  DRWMatrix twice{2, 0, 0, 2, 5, 0};
  zov::Object moved;
  zov::Check(P<drw::PathProcs>().Transform(star.get(), &twice, moved.Out()));
  std::uint32_t rule = 0;
  // Asks for the rule alone, with null for the results not wanted. Even-odd must survive the
  // transform.
  zov::Check(P<drw::PathProcs>().GetPathData(moved.get(), 0, nullptr, nullptr, nullptr, &rule));
  EXPECT_EQ(rule, kDRWEvenOdd);
  DRWRect box;
  zov::Check(P<drw::PathProcs>().GetBoundingBox(moved.get(), nullptr, &box));
  EXPECT_FLOAT_EQ(box.x0, 5);
  EXPECT_FLOAT_EQ(box.x1, 25);
  EXPECT_FLOAT_EQ(box.y1, 20);
}

}  // namespace
}  // namespace drwtest
