#pragma once
// Numeric helpers shared by the time maps, the cubic bezier property and the spatial path.

#include <cstddef>
#include <span>
#include <vector>

#include "lumapage/animcore/value_types.h"

namespace AnimationCore {

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

// One point of a custom easing curve in the unit square, with its two handles.
struct CustomTimeMapPoint {
  double previousX = 0, previousY = 0;
  double anchorX = 0, anchorY = 0;
  double nextX = 0, nextY = 0;
};

bool IsInUnitRange(double x);
void ClampToUnitSquare(double& x, double& y);
double Distance2D(double x0, double y0, double x1, double y1);
double Distance3D(double x0, double y0, double z0, double x1, double y1, double z1);

// Real roots, written to roots in the order found; answers their count.
int SolveQuadratic(double a, double b, double c, double roots[2]);
int SolveCubic(double a, double b, double c, double d, double roots[3]);
void SortAscending(int n, double* values);

// The smallest parameter in [0, 1] at which the curve's x reaches x.
bool SolveBezierParameter(double x, Point2 p0, Point2 p1, Point2 p2, Point2 p3, double& t);
bool EvaluateBezierY(double t, Point2 p0, Point2 p1, Point2 p2, Point2 p3, double& y);
// Subdivides a curve in the plane of time and number at parameter t.
bool SplitBezier(const DataTypes::BezierControlPoint& p0, const DataTypes::BezierControlPoint& p1,
                 const DataTypes::BezierControlPoint& p2, const DataTypes::BezierControlPoint& p3, double t,
                 DataTypes::BezierControlPoint& leftHandle, DataTypes::BezierControlPoint& point,
                 DataTypes::BezierControlPoint& rightHandle, DataTypes::BezierControlPoint& p0Next,
                 DataTypes::BezierControlPoint& p3Previous);

bool ArcLength2D(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                 double& length);
bool ArcLength3D(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2,
                 double z2, double x3, double y3, double z3, double& length);
// The time at which a cumulative length table reaches s; lengths never decrease.
double InterpolateTable(double s, std::span<const double> times, std::span<const double> lengths);

// A bezier chain of n (x, y) pairs: 4, 7, 10 and so on.
bool IsBezierPointCount(std::size_t n);
bool FitCurveToRange(const std::vector<double>& in, std::vector<double>& out, double low, double high);
// Copies the points as they are into out, then scales the y values of the points themselves.
bool ScaleCurveValues(std::vector<double>& points, std::vector<double>& out, double factor);

}  // namespace AnimationCore
