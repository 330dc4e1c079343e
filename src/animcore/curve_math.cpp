/*
 * Holds the numeric side of the curves: polynomial roots, Bezier solving and splitting, arc
 * length, table lookup and the fitting of flat point lists. Its main path turns a position x into
 * a curve parameter by solving a cubic, checks the root against the curve and searches for a sign
 * change when the root is too far off. Callers then use that parameter to evaluate or split the
 * segment. Nothing is remembered between calls, and parameters run from 0 to 1 with a slack of
 * 1e-8 in the range checks.
 */
#include "lumapage/animcore/curve_math.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace AnimationCore {
namespace {

constexpr double kTwoPi = 6.2831854820251465;  // of the single-precision pi
constexpr double kFourPi = 12.566370964050293;

// How far from the given x the solved parameter may land. The closed form loses its digits when the
// cubic term nearly cancels (handles about a third and two thirds along), by as much as the whole
// segment; such a root is found again on the curve itself.
constexpr double kParameterTolerance = 1e-6;

// The smallest root of a t^3 + b t^2 + c t + d in [0, 1], by its first change of sign; -1 for none.
double FirstRootInUnit(double a, double b, double c, double d) {
  auto f = [&](double t) { return ((a * t + b) * t + c) * t + d; };
  constexpr int kSpans = 64;
  double lo = 0, fLo = f(0);
  // Scans 64 equal spans from the left, so the first sign change belongs to the smallest root the
  // scan can see. Two roots inside one span leave the sign unchanged and are passed over.
  for (int i = 1; i <= kSpans; ++i) {
    if (fLo == 0) return lo;
    const double hi = double(i) / kSpans, fHi = f(hi);
    if ((fLo < 0) != (fHi < 0) || fHi == 0) {
      double below = lo, above = hi;
      // 64 halvings of a span of 1/64 take the bracket down to the precision of a double.
      for (int k = 0; k < 64; ++k) {
        const double mid = (below + above) / 2;
        ((f(mid) < 0) == (fLo < 0) ? below : above) = mid;
      }
      return (below + above) / 2;
    }
    lo = hi;
    fLo = fHi;
  }
  return -1;
}

// One linear step of de Casteljau's construction. The time part is rounded to whole ticks, while
// the value keeps full precision.
DataTypes::BezierControlPoint Step(const DataTypes::BezierControlPoint& a,
                                   const DataTypes::BezierControlPoint& b, double t) {
  DataTypes::TimeValue delta = DataTypes::TimeValue::Subtract(b.time, a.time);
  delta.MultiplyRounded(t);
  return {DataTypes::TimeValue::Add(a.time, delta), (b.value - a.value) * t + a.value};
}

template <int N>
struct Vec {
  double v[N];
};

template <int N>
double Chord(const Vec<N>& a, const Vec<N>& b) {
  return N == 3 ? Distance3D(a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2])
                : Distance2D(a.v[0], a.v[1], b.v[0], b.v[1]);
}

template <int N>
double ArcLength(const Vec<N>& p0, const Vec<N>& p1, const Vec<N>& p2, const Vec<N>& p3) {
  // The control polygon is never shorter than the curve, so its length sets how finely to cut:
  // 37.8 gives 37 chords, with 100 as the limit. Below 1 there are no chords and the result is 0.
  // NaN is caught first because converting it to int is undefined.
  const double polygon = Chord(p0, p1) + Chord(p1, p2) + Chord(p2, p3);
  const int chords = std::isnan(polygon) ? 0 : int(std::min(polygon, 100.0));
  if (chords <= 0) return 0.0;
  Vec<N> a, b, c;
  // Power-form coefficients for each axis, so that a point costs three multiplications per axis in
  // the loop below.
  for (int k = 0; k < N; ++k) {
    a.v[k] = p3.v[k] - 3 * (p2.v[k] - p1.v[k]) - p0.v[k];
    b.v[k] = 3 * (p2.v[k] - 2 * p1.v[k] + p0.v[k]);
    c.v[k] = 3 * (p1.v[k] - p0.v[k]);
  }
  double sum = 0.0;
  Vec<N> previous = p0;
  for (int i = 1; i <= chords; ++i) {
    const double u = double(i) / chords;
    Vec<N> q;
    for (int k = 0; k < N; ++k) q.v[k] = ((a.v[k] * u + b.v[k]) * u + c.v[k]) * u + p0.v[k];
    sum += Chord(previous, q);
    previous = q;
  }
  return std::fabs(sum);
}

// Checks the pair count of a flat chain of doubles.
bool IsChain(const std::vector<double>& values) {
  return values.size() % 2 == 0 && IsBezierPointCount(values.size() / 2);
}

}  // namespace

bool IsInUnitRange(double x) { return x >= -1e-8 && x - 1.0 <= 1e-8; }

void ClampToUnitSquare(double& x, double& y) {
  if (x > 1.0) x = 1.0;
  if (y > 1.0) y = 1.0;
  if (x < 0.0) x = 0.0;
  if (y < 0.0) y = 0.0;
}

double Distance2D(double x0, double y0, double x1, double y1) {
  const double sum = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
  return sum == 0.0 ? 0.0 : std::sqrt(std::fabs(sum));
}

double Distance3D(double x0, double y0, double z0, double x1, double y1, double z1) {
  const double sum = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0);
  return sum == 0.0 ? 0.0 : std::sqrt(std::fabs(sum));
}

// Returns the number of real roots. A discriminant within 1e-8 of zero counts as one double root,
// and an a near zero leaves the linear equation. For a negative a the two roots come out larger
// first, so callers must not rely on the order.
int SolveQuadratic(double a, double b, double c, double roots[2]) {
  if (CompareWithZero(a) != 0) {
    const double disc = b * b - 4 * a * c;
    if (disc < -1e-8) return 0;
    const double m = -(b / (2 * a));
    if (disc > 1e-8) {
      const double r = std::sqrt(disc) / (2 * a);
      roots[0] = m - r;
      roots[1] = m + r;
      return 2;
    }
    roots[0] = m;
    return 1;
  }
  if (CompareWithZero(b) == 0) return 0;
  roots[0] = -(c / b);
  return 1;
}

// Returns the number of real roots, not sorted. For t^3 - 6t^2 + 11t - 6, Q is 1/3 and R is 0, so
// D is positive and the cosine form gives 1, 3 and 2. A leading term near zero drops to the
// quadratic.
int SolveCubic(double a, double b, double c, double d, double roots[3]) {
  if (CompareWithZero(a) == 0) return SolveQuadratic(b, c, d, roots);
  const double A = b / a;
  const double B = c / a;
  const double C = 27 * d / a;
  const double Q = (A * A - 3 * B) / 9;
  const double R = (2 * A * A * A - 9 * A * B + C) / 54;
  const double D = Q * Q * Q - R * R;
  if (D >= 0) {
    // A triple root: the formula below would divide 0 by 0.
    if (Q == 0) {
      roots[0] = -A / 3;
      return 1;
    }
    // Rounding can push the ratio just past 1 or -1, where acos would return NaN.
    const double theta = std::acos(std::clamp(R / std::sqrt(Q * Q * Q), -1.0, 1.0));
    const double m = -2 * std::sqrt(Q);
    roots[0] = m * std::cos(theta / 3) - A / 3;
    roots[1] = m * std::cos((theta + kTwoPi) / 3) - A / 3;
    roots[2] = m * std::cos((theta + kFourPi) / 3) - A / 3;
    return 3;
  }
  // A negative D means one real root. The square root is then above zero, so S is too and the
  // division by it holds. CompareWithZero supplies the sign of R.
  const double S = std::pow(std::sqrt(-D) + std::fabs(R), 0.3333333333333333);
  roots[0] = -CompareWithZero(R) * (Q / S + S) - A / 3;
  return 1;
}

void SortAscending(int n, double* values) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (values[i] > values[j]) std::swap(values[i], values[j]);
}

// Finds the parameter at which the curve's x equals the given x; the y members are not read. It
// returns true on each path, and t falls back to 0 if neither method finds a root.
bool SolveBezierParameter(double x, Point2 p0, Point2 p1, Point2 p2, Point2 p3, double& t) {
  if (CompareWithTolerance(x, p0.x) == 0) {
    t = 0.0;
    return true;
  }
  if (CompareWithTolerance(x, p3.x) == 0) {
    t = 1.0;
    return true;
  }
  // Coefficients of x(t) - x in powers of t, so a root of this cubic is the wanted parameter.
  const double a = 3 * p1.x - p0.x - 3 * p2.x + p3.x;
  const double b = 3 * p0.x - 6 * p1.x + 3 * p2.x;
  const double c = 3 * p1.x - 3 * p0.x;
  const double d = p0.x - x;
  double roots[3];
  int n = SolveCubic(a, b, c, d, roots);
  // A root outside the unit range is overwritten by the last one. The index stays put then,
  // because the root moved in has not been tested yet.
  for (int i = 0; i < n;) {
    if (roots[i] < -1e-8 || roots[i] - 1.0 > 1e-8 || std::isnan(roots[i])) {
      roots[i] = roots[--n];
    } else {
      ++i;
    }
  }
  SortAscending(n, roots);
  // The smallest root wins where the curve passes x more than once. It may still miss the curve,
  // so the residual is checked before it is accepted.
  t = n > 0 ? roots[0] : 0.0;
  if (n == 0 || std::fabs(((a * t + b) * t + c) * t + d) > kParameterTolerance)
    if (const double root = FirstRootInUnit(a, b, c, d); root >= 0) t = root;
  return true;
}

// Repeated linear steps on y alone, needing p3.x to lie beyond p0.x. The result carries a constant
// 1e-6, so t = 0 yields p0.y + 1e-6.
bool EvaluateBezierY(double t, Point2 p0, Point2 p1, Point2 p2, Point2 p3, double& y) {
  if (t < -1e-8 || t - 1.0 > 1e-8 || p3.x - p0.x <= 1e-8) return false;
  const double a = (p2.y - p1.y) * t + p1.y;
  const double b = (p1.y - p0.y) * t + p0.y;
  const double c = (a - b) * t + b;
  const double e = (p3.y - p2.y) * t + p2.y;
  const double f = (e - a) * t + a;
  y = (f - c) * t + c + 1e-6;
  return true;
}

// Cuts the segment in two by de Casteljau's steps: the first round gives the shortened outer
// handles, the second the handles around the cut, the third the cut itself. The four times must
// share one scale. A parameter at either end is refused, as one half would be empty.
bool SplitBezier(const DataTypes::BezierControlPoint& p0, const DataTypes::BezierControlPoint& p1,
                 const DataTypes::BezierControlPoint& p2, const DataTypes::BezierControlPoint& p3, double t,
                 DataTypes::BezierControlPoint& leftHandle, DataTypes::BezierControlPoint& point,
                 DataTypes::BezierControlPoint& rightHandle, DataTypes::BezierControlPoint& p0Next,
                 DataTypes::BezierControlPoint& p3Previous) {
  const auto scale = p0.time.GetTimeScale();
  if (t < -1e-8 || p1.time.GetTimeScale() != scale || p2.time.GetTimeScale() != scale ||
      p3.time.GetTimeScale() != scale || CompareWithZero(t) == 0 || CompareWithTolerance(t, 1.0) == 0) {
    return false;
  }
  const auto q0 = Step(p0, p1, t);
  const auto q1 = Step(p1, p2, t);
  const auto q2 = Step(p2, p3, t);
  const auto r0 = Step(q0, q1, t);
  const auto r1 = Step(q1, q2, t);
  leftHandle = r0;
  point = Step(r0, r1, t);
  rightHandle = r1;
  p0Next = q0;
  p3Previous = q2;
  return true;
}

bool ArcLength2D(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                 double& length) {
  length = ArcLength<2>({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
  return true;
}

bool ArcLength3D(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2,
                 double z2, double x3, double y3, double z3, double& length) {
  length = ArcLength<3>({x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3});
  return true;
}

// Turns a distance along a path into a time, given running lengths and the time at each. With
// times 0, 0.5, 1 and lengths 0, 10, 40, a distance of 25 lies halfway through the second stretch
// and gives 0.75. Beyond the last length the answer is 1.
double InterpolateTable(double s, std::span<const double> times, std::span<const double> lengths) {
  if (s < -1e-8 || times.empty() || times.size() != lengths.size()) return 0.0;
  if (s - lengths.back() > 1e-8) return 1.0;
  if (CompareWithZero(s) == 0) return 0.0;
  // The lengths never decrease, so the first entry that reaches s is found by halving.
  const auto reached =
      std::partition_point(lengths.begin(), lengths.end(), [s](double l) { return s - l > 1e-8; });
  const std::size_t i = std::size_t(reached - lengths.begin());
  if (i == 0) return times[0];
  if (i >= lengths.size()) return times.back();
  const std::size_t j = i - 1;
  // The search puts lengths[j] below lengths[j + 1] here, so the divisor is above zero even if the
  // table repeats lengths.
  return times[j] + (times[j + 1] - times[j]) * (s - lengths[j]) / (lengths[j + 1] - lengths[j]);
}

// One anchor plus three points per segment: 4, 7, 10 and so on.
bool IsBezierPointCount(std::size_t n) { return n >= 4 && (n - 4) % 3 == 0; }

// Lifts the curve to the lower bound, moves its smallest x to 0, then compresses the values around
// the lowest one. With bounds 0 and 100, values from -50 to 150 are lifted to 0 to 200 and halved
// to 0 to 100. x sits at even indexes and y at odd ones.
bool FitCurveToRange(const std::vector<double>& in, std::vector<double>& out, double low, double high) {
  out = in;
  if (!IsChain(in) || CompareWithTolerance(low, high) >= 0) return false;
  double minX = 1e9, minY = 1e9, maxY = -1e9;
  for (std::size_t i = 0; i < in.size(); i += 2) {
    minX = std::min(minX, in[i]);
    minY = std::min(minY, in[i + 1]);
    maxY = std::max(maxY, in[i + 1]);
  }
  if (CompareWithTolerance(minY, low) < 0) {
    const double d = low - minY;
    for (std::size_t i = 1; i < out.size(); i += 2) out[i] = in[i] + d;
    minY = low;
    // The maximum moves with the lift, because the test for compressing below depends on it.
    maxY += d;
  }
  if (CompareWithZero(minX) != 0) {
    for (std::size_t i = 0; i < out.size(); i += 2) out[i] = in[i] - minX;
  }
  if (maxY > 0 && CompareWithTolerance(high / maxY, 1.0) < 0) {
    const double factor = high / maxY;
    for (std::size_t i = 1; i < out.size(); i += 2) out[i] = (out[i] - minY) * factor + minY;
  }
  return true;
}

// Scales the y values of points in place; out receives the list as it was before scaling.
bool ScaleCurveValues(std::vector<double>& points, std::vector<double>& out, double factor) {
  out = points;
  if (!IsChain(points)) return false;
  for (std::size_t i = 1; i < points.size(); i += 2) points[i] *= factor;
  return true;
}

}  // namespace AnimationCore
