/*
 * Maps a time within an interval to an eased time. Evaluate turns the time into a fraction, sends
 * it through the curve that kEasings lists for the type or through the custom Bezier points, and
 * scales the result back. One frame is taken off the interval in both directions, so the last
 * frame reaches the end value. The same table supplies names, strength limits and defaults to
 * SetType and the XML methods. Custom points have to be ordered by anchorX, because the segment
 * search bisects them.
 */
#include "lumapage/animcore/time_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace AnimationCore::Easing {
namespace {

constexpr double kPi = 3.1415927410125732;  // single precision, widened
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kTolerance = 1e-8;
// Custom points are compared more coarsely than curve inputs: anchors at 0.5 and 0.50005 count as
// the same place.
constexpr double kPointTolerance = 1e-4;
// Bounce types allow 100 hops; a larger stored strength is evaluated as 100.
constexpr std::int64_t kMaxHops = 100;

// NaN passes through unchanged, as both comparisons are false for it.
double ClampUnit(double y) {
  if (y > 1.0) y = 1.0;
  if (y < 0.0) y = 0.0;
  return y;
}

// A fixed table rather than a generator, so that RandomSquareWaveEase gives the same level
// whenever the same moment is evaluated.
constexpr std::array<double, 101> kRandomLevels = {
    0.0,         0.316643317, 0.538181474, 0.417504443, 0.193383097, 0.530780934, 0.817446779, 0.036203464,
    0.856252608, 0.794262355, 0.30160457,  0.460313487, 0.276467506, 0.98730492,  0.128686367, 0.715376192,
    0.992227906, 0.294867161, 0.704872702, 0.392211263, 0.321904114, 0.037044716, 0.430505014, 0.758378826,
    0.74002436,  0.307335981, 0.947781457, 0.884261999, 0.174822318, 0.367336254, 0.912648481, 0.977681052,
    0.992237107, 0.29045517,  0.751222634, 0.588399458, 0.689378799, 0.105785589, 0.53918717,  0.345979345,
    0.756649194, 0.990100304, 0.921369156, 0.48440268,  0.626574786, 0.589392472, 0.270853721, 0.745991403,
    0.259847567, 0.548627161, 0.214650545, 0.361845412, 0.784780239, 0.881944966, 0.393238872, 0.456957639,
    0.425601919, 0.5762878,   0.538833542, 0.679379723, 0.05766389,  0.877117858, 0.18829962,  0.501835159,
    0.359277899, 0.849851517, 0.5765139,   0.890217239, 0.093014633, 0.876604247, 0.119588109, 0.625002056,
    0.038598094, 0.545541959, 0.110524275, 0.859100167, 0.807873959, 0.041601824, 0.355149947, 0.079003207,
    0.454001942, 0.569591865, 0.474656397, 0.896450294, 0.263908028, 0.040784842, 0.083360825, 0.605391092,
    0.404301323, 0.434980034, 0.238265852, 0.451967945, 0.207118896, 0.549250521, 0.041526206, 0.727309874,
    0.357899991, 0.079003207, 0.984247309, 0.43160479,  0.110524275};

// Everything a curve may look at.
struct Ease {
  std::int32_t strength;
  std::uint32_t degree;
  double x;
  std::int32_t frames;  // whole frames of the interval
};
using Curve = double (*)(const Ease&);

struct BounceSnap {
  bool on = false;
  double width = 0.01;
};

// Widened before taking the absolute value, because the lowest 32-bit integer has no positive
// counterpart in 32 bits.
std::int64_t Magnitude(std::int32_t strength) { return std::llabs(std::int64_t(strength)); }

// Hops fall on whole frames when the interval has frames enough to show them.
BounceSnap SnapFor(std::int32_t strength, std::int32_t frames) {
  // With 4 hops, 13 frames exceed 3 * 4 and snap to a width of 1/12, while 12 frames do not snap.
  // Above 20 frames the hop count no longer matters, provided there are at least 2. Either
  // condition leaves frames well above 1, so the division is valid.
  const std::int64_t hops = std::min(Magnitude(strength), kMaxHops);
  if (frames != 0 && hops >= 2 && (frames > 20 || frames > 3 * hops)) return {true, 1.0 / (frames - 1)};
  return {};
}

// A negative strength plays the same bounce backwards in time; only the magnitude sets the number
// of hops.
double Bounce(const Ease& e) {
  const double x = e.strength < 0 ? 1.0 - e.x : e.x;
  const BounceSnap snap = SnapFor(e.strength, e.frames);
  return BounceEase(std::min(Magnitude(e.strength), kMaxHops), x, snap.on, snap.width);
}

// A negative strength mirrors both time and value, giving 1 - f(1 - x), so the curve still runs
// from 0 to 1 but bounces at its beginning.
double BounceIn(const Ease& e) {
  const double x = e.strength < 0 ? 1.0 - e.x : e.x;
  const BounceSnap snap = SnapFor(e.strength, e.frames);
  const double y = BounceInEase(std::min(Magnitude(e.strength), kMaxHops), x, snap.on, snap.width);
  return e.strength < 0 ? 1.0 - y : y;
}

struct EasingRow {
  std::uint32_t type;
  std::u16string_view name;
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t defaultStrength;
  bool keepsStrength;  // setting the type leaves the strength as it was
  std::uint32_t degree;
  // Null for the custom type, whose values come from the points; Evaluate takes that branch before
  // it looks at the table.
  Curve curve;
};

double Power(const Ease& e) { return PowerEase(e.strength, e.degree, e.x); }
double DualPower(const Ease& e) { return DualPowerEase(e.strength, e.degree, e.x); }

// Rows are found by their type value and not by position, as the jump from 16 to 100 shows. Degree
// matters to the power curves only.
constexpr std::array kEasings{
    EasingRow{0, u"", 0, 0, 0, false, 1, Power},
    EasingRow{1, u"Quadratic", -100, 100, 50, false, 2, Power},
    EasingRow{2, u"Cubic", -100, 100, 50, false, 3, Power},
    EasingRow{3, u"Quartic", -100, 100, 50, false, 4, Power},
    EasingRow{4, u"Quintic", -100, 100, 50, false, 5, Power},
    EasingRow{5, u"DualQuadratic", -100, 100, 50, false, 2, DualPower},
    EasingRow{6, u"DualCubic", -100, 100, 50, false, 3, DualPower},
    EasingRow{7, u"DualQuartic", -100, 100, 50, false, 4, DualPower},
    EasingRow{8, u"DualQuintic", -100, 100, 50, false, 5, DualPower},
    EasingRow{9, u"Bounce", -100, 100, 4, false, 1, Bounce},
    EasingRow{10, u"BounceIn", -100, 100, 4, false, 1, BounceIn},
    EasingRow{11, u"Spring", 0, 100, 5, false, 1,
              [](const Ease& e) { return SpringEase(std::uint32_t(e.strength), e.x, 0.7); }},
    EasingRow{12, u"SineWave", 0, 100, 3, false, 1,
              [](const Ease& e) { return SineWaveEase(e.strength, e.x); }},
    EasingRow{13, u"SawtoothWave", 1, 100, 3, false, 1,
              [](const Ease& e) { return SawtoothWaveEase(e.strength, e.x); }},
    EasingRow{14, u"SquareWave", 2, 100, 3, false, 1,
              [](const Ease& e) { return SquareWaveEase(e.strength, e.x); }},
    EasingRow{15, u"RandomSquareWave", 3, 100, 3, false, 1,
              [](const Ease& e) { return RandomSquareWaveEase(e.strength, e.x); }},
    EasingRow{16, u"DampedWave", 0, 100, 3, false, 1,
              [](const Ease& e) { return DampedWaveEase(e.strength, e.x); }},
    EasingRow{100, u"Custom", 0, 0, 0, true, 1, nullptr},
};

// Returns null for an unknown type. Callers then keep the current limits and strength, or fall
// back to degree 1, with which PowerEase returns its input.
const EasingRow* FindRow(std::uint32_t type) {
  for (const auto& row : kEasings)
    if (row.type == type) return &row;
  return nullptr;
}

// The fraction of the interval that t has passed; the last frame of the stretch maps to 1.
double Ratio(TimeValue t, TimeValue interval) {
  // For an interval of 10 frames the divisor is 9 frames, so frame 3 gives 1/3 and frame 9 gives
  // 1. A time later within the last frame exceeds 1 and is cut back by Evaluate. Times at or past
  // the interval give 0.
  if (t.GetValue() == 0 || interval.GetValue() == 0 || !TimeValue::Less(t, interval)) return 0.0;
  const TimeValue span =
      TimeValue::Subtract(interval, TimeValue::FrameDurationAtScale(interval.GetTimeScale()));
  return t.ToSeconds() / span.ToSeconds();
}

// Converting a double outside the integer's range is undefined in C++, so such values saturate and
// NaN becomes 0.
std::int64_t TruncateToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(v);
}

// The handles lie on the diagonal between the two anchors, so a fresh custom curve is the straight
// line y = x.
const CustomTimeMapPoint kDefaultPoints[2] = {{0, 0, 0, 0, 0.25, 0.25}, {0.75, 0.75, 1, 1, 1, 1}};

// Shifts a point vertically until its anchor lies in the unit square.
CustomTimeMapPoint Normalised(CustomTimeMapPoint p) {
  // Both handles move by the same amount as the anchor, which keeps their slope: an anchor at 1.3
  // with a handle at 1.1 becomes 1 and 0.8.
  auto shift = [&p](double d) {
    p.previousY += d;
    p.anchorY += d;
    p.nextY += d;
    ClampToUnitSquare(p.anchorX, p.anchorY);
  };
  if (p.anchorY < -kTolerance) {
    shift(-p.anchorY);
  } else if (p.anchorY - 1.0 > kTolerance) {
    shift(1.0 - p.anchorY);
  }
  return p;
}

// Looks at anchorX alone, so points at the same position count as equal and keep the order in
// which they came.
bool AnchorBefore(const CustomTimeMapPoint& a, const CustomTimeMapPoint& b) { return a.anchorX < b.anchorX; }

}  // namespace

// Blends the straight line with a power curve, with |s| as the percentage. Negative s starts
// slowly and positive s is its mirror image: for n = 2 and x = 0.5, s = -50 gives 0.375 and s = 50
// gives 0.625. Input outside the accepted ranges comes back unchanged.
double PowerEase(std::int32_t s, std::uint32_t n, double x) {
  if (s < -100 || s > 100 || n < 2 || !IsInUnitRange(x)) return x;
  if (s < 0) return x - (x - std::pow(x, n)) * (-s / 100.0);
  if (s > 0) {
    const double u = 1.0 - x;
    return 1.0 - (u - (u - std::pow(u, n)) * (s / 100.0));
  }
  return x;
}

// Joins two half-size power curves with opposite signs. With s = -100 and n = 2, x = 0.25 gives
// 0.125 and x = 0.75 gives 0.875, a slow start and a slow end that meet at 0.5.
double DualPowerEase(std::int32_t s, std::uint32_t n, double x) {
  if (s < -100 || s > 100 || n < 2 || !IsInUnitRange(x)) return x;
  const double d = x - 0.5;
  if (d < -kTolerance) return PowerEase(s, n, 2 * x) * 0.5;
  if (d > kTolerance) return PowerEase(-s, n, 2 * d) * 0.5 + 0.5;
  return x;
}

namespace {

// Finds the hop that holds x; false when x lies beyond the last (snapped) hop.
bool FindHop(std::int64_t n, double x, bool snap, double width, std::int64_t& hop, double& phase) {
  // Hop widths shrink as 1, 1/2, 1/3 and so on, scaled to fill the interval: two hops take 2/3 and
  // 1/3. Snapping rounds each width to whole frames, after which the sum can fall short of 1 and
  // leave an x that belongs to no hop.
  std::array<double, kMaxHops> widths{};
  n = std::min(n, kMaxHops);
  double harmonic = 0.0;
  for (std::int64_t j = 1; j <= n; ++j) harmonic += 1.0 / double(j);
  for (std::int64_t k = 0; k < n; ++k) {
    widths[k] = (1.0 / double(k + 1)) / harmonic;
    if (snap && width > kTolerance) widths[k] = std::trunc(widths[k] / width + 0.5) * width;
  }
  double start = 0.0;
  for (std::int64_t k = 0; k < n; ++k) {
    // The first match wins, so an x on the border of two hops belongs to the earlier one, with
    // phase 1.
    if (x - start >= -kTolerance && x - (widths[k] + start) <= kTolerance) {
      hop = k;
      phase = (x - start) / widths[k];
      return true;
    }
    start += widths[k];
  }
  return false;
}

}  // namespace

// Each hop is the parabola 4p(1 - p), scaled by e^-k, so the peaks are 1, 0.368, 0.135 and so on.
// A single hop spans the whole interval and needs no search. Past the last snapped hop the value
// rests at 0.
double BounceEase(std::int64_t n, double x, bool snap, double width) {
  if (n <= 0 || !IsInUnitRange(x)) return x;
  std::int64_t k = 0;
  double p = x;
  if (n > 1 && !FindHop(n, x, snap, width, k, p)) return 0.0;
  return ClampUnit(std::exp(-double(k)) * 4 * p * (1 - p));
}

// The first hop climbs to 1 as p squared. Later hops start and end at 1 and dip to 1 - e^-k in the
// middle, 0.632 for k = 1. Past the last hop the value stays at 1.
double BounceInEase(std::int64_t n, double x, bool snap, double width) {
  if (n <= 0 || !IsInUnitRange(x)) return x;
  if (n == 1) return x * x;
  std::int64_t k = 0;
  double p = 0.0;
  if (!FindHop(n, x, snap, width, k, p)) return 1.0;
  if (k == 0) return ClampUnit(p * p);
  const double e = std::exp(-double(k));
  const double q = p - 0.5 > kTolerance ? 2 * p - 1 : 1 - 2 * p;
  return ClampUnit(q * q * e + (1 - e));
}

// A quarter sine rises to 1 within the first 0.4 / n, then a damped cosine swings around settle.
// At the join the cosine part is (1 - settle) + settle = 1, so there is no jump. With n = 5 and
// settle 0.7, the rise ends at x = 0.08 and the curve finishes near 0.702.
double SpringEase(std::uint32_t n, double x, double settle) {
  if (n == 0 || !IsInUnitRange(x)) return x;
  const double a = 0.4 / n;
  double y;
  if (x - a > kTolerance) {
    const double u = (x - a) / (1 - a);
    y = std::exp(-u * n) * (1 - settle) * std::cos(n * kTwoPi * u) + settle;
  } else {
    y = std::sin(x / a * kPi * 0.5);
  }
  return ClampUnit(y);
}

// n counts half waves, and the phase of pi makes the curve start at 0. An odd n therefore ends at
// 1 and an even n at 0.
double SineWaveEase(std::int32_t n, double x) {
  if (n == 0 || !IsInUnitRange(x)) return x;
  return ClampUnit((std::cos(x * 2 * kPi * n * 0.5 + kPi) + 1) * 0.5);
}

double SawtoothWaveEase(std::int32_t n, double x) {
  if (n == 0 || !IsInUnitRange(x)) return x;
  const double w = 1.0 / n;
  const std::int64_t k = TruncateToInt64(x / w);
  const std::uint32_t low = std::uint32_t(std::uint64_t(k));
  double p = (x - double(low) * w) / w;
  if (low & 1u) p = 1 - p;
  return ClampUnit(p);
}

// Even steps are 0 and odd steps 1. With n = 3 the middle third is high, and x = 1 falls into step
// 3, so the curve ends at 1.
double SquareWaveEase(std::int32_t n, double x) {
  if (n == 0 || !IsInUnitRange(x)) return x;
  const std::int64_t k = TruncateToInt64(x / (1.0 / n));
  return (k & 1) ? 1.0 : 0.0;
}

// Like the square wave, but each odd step takes its height from the table: with n = 3 the middle
// third is about 0.317. The end point is excluded, so the curve finishes at 0.
double RandomSquareWaveEase(std::int32_t n, double x) {
  if (n == 0 || !IsInUnitRange(x)) return x;
  const std::int64_t k = TruncateToInt64(x / (1.0 / n));
  if ((k & 1) && std::fabs(x - 1) > kTolerance) return ClampUnit(kRandomLevels[std::uint32_t(k) % 101]);
  return 0.0;
}

// Swings around 0.5 for |s| cycles. For positive s the swing fades, from 0 at the start to 0.5 at
// the end; for negative s it grows, from 0.5 to 0.
double DampedWaveEase(std::int32_t s, double x) {
  if (s == 0 || !IsInUnitRange(x)) return x;
  const double v = std::fabs(double(s)) * (x * kTwoPi) + kPi;
  const double amplitude = s < 0 ? x * x : (1 - x) * (1 - x);
  return ClampUnit((std::cos(v) * amplitude + 1) * 0.5);
}

TimeMap::TimeMap() { ResetCustomPoints(); }

// Call before SetStrength: a new type brings its own limits and replaces the strength with its
// default, except for the custom type, which keeps it. Setting the current type again changes
// nothing, so a chosen strength survives.
void TimeMap::SetType(std::uint32_t type) {
  if (type == type_) return;
  type_ = type;
  if (type == 0) {
    strength_ = 0;
    ResetCustomPoints();
  }
  ApplyStrengthLimits();
  ApplyDefaultStrength();
}

void TimeMap::SetStrength(std::int32_t strength) {
  if (strength == strength_) return;
  strength_ = std::min(maximum_, std::max(strength, minimum_));
}

void TimeMap::Reset() {
  type_ = 0;
  strength_ = 0;
  ResetCustomPoints();
}

void TimeMap::ApplyStrengthLimits() {
  if (const EasingRow* row = FindRow(type_)) {
    minimum_ = row->minimum;
    maximum_ = row->maximum;
  }
}

void TimeMap::ApplyDefaultStrength() {
  const EasingRow* row = FindRow(type_);
  if (row && !row->keepsStrength) strength_ = row->defaultStrength;
}

// A name that isn't in the table is read as quadratic, so the result is a type the table knows.
// Type 0 can't be obtained by name.
std::uint32_t TimeMap::TypeFromName(std::u16string_view name) {
  for (const auto& row : kEasings)
    if (row.type != 0 && row.name == name) return row.type;
  return std::uint32_t(EasingType::kQuadratic);
}

std::u16string_view TimeMap::NameFromType(std::int32_t type) {
  const EasingRow* row = type > 0 ? FindRow(std::uint32_t(type)) : nullptr;
  return row ? row->name : std::u16string_view();
}

std::uint32_t TimeMap::GetPowerDegree() const {
  const EasingRow* row = FindRow(type_);
  return row ? row->degree : 1;
}

// With a 10-frame interval and quadratic strength 50, frame 3 gives x = 1/3, which eases to 4/9;
// of the 9 usable frames that is frame 4.
bool TimeMap::Evaluate(TimeValue t, TimeValue interval, TimeValue& out) const {
  // Set first, so that type 0, zero strength and a failed evaluation leave the caller with the
  // unchanged time.
  out = t;
  if (type_ == 0 || (!IsCustom() && strength_ == 0)) return true;
  double x = Ratio(t, interval);
  if (x - 1.0 > kTolerance) {
    x = 1.0;
  } else if (x < -kTolerance) {
    x = 0.0;
  }
  if (!IsInUnitRange(x)) return false;
  double y;
  if (IsCustom()) {
    if (!EvaluateCustom(x, y)) return false;
  } else {
    const EasingRow* row = FindRow(type_);
    // An unknown type runs through Power with degree 1, which amounts to no easing.
    const Curve curve = row ? row->curve : Power;
    y = curve({strength_, GetPowerDegree(), x, interval.ToWholeFrames()});
  }
  const TimeValue span =
      TimeValue::Subtract(interval, TimeValue::FrameDurationAtScale(interval.GetTimeScale()));
  out = TimeValue::FromSeconds(span.ToSeconds() * y, t.GetTimeScale());
  return true;
}

// The element joins the parent only once it is complete, so a failure to create it leaves the
// parent unchanged. Points are written for the custom type only.
bool TimeMap::WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const {
  if (!parent) return false;
  auto element = writer.CreateElement(u"TimeMap");
  if (!element) return false;
  XML::CAnimCoreXmlWriter::SetAttributeText(element.get(), u"type",
                                            WideString(NameFromType(std::int32_t(type_))));
  XML::CAnimCoreXmlWriter::SetIntAttribute(element.get(), u"strength", strength_);
  if (IsCustom()) {
    for (const auto& point : points_) {
      auto child = writer.CreateElement(u"CustomTimeMapPoint");
      if (!child) continue;
      XML::CAnimCoreXmlWriter::SetCustomPointAttributes(child.get(), u"value", point);
      element->AppendChild(std::move(child));
    }
  }
  parent->AppendChild(std::move(element));
  return true;
}

bool TimeMap::ReadXml(const XML::AnimCoreXmlNode* element) {
  using Reader = XML::CAnimCoreXmlReader;
  WideString name;
  Reader::GetAttribute(element, name, u"type");
  type_ = TypeFromName(name.View());
  Reader::GetIntAttribute(element, u"strength", strength_);
  ApplyStrengthLimits();
  // Other types don't store points, so any curve left from before the read is replaced by the
  // diagonal.
  if (!IsCustom()) {
    ResetCustomPoints();
    return true;
  }
  const std::uint32_t count = Reader::CountChildren(element, u"CustomTimeMapPoint");
  // A custom map without points fails; by now type_ and strength_ have been replaced, while
  // points_ still holds its earlier content.
  if (count == 0) return false;
  // Collected and ordered once: the same order as inserting them one by one.
  std::vector<CustomTimeMapPoint> read;
  read.reserve(count);
  for (const auto& child : element->Children()) {
    if (child->GetName().View() != u"CustomTimeMapPoint") continue;
    CustomTimeMapPoint point;
    Reader::GetCustomPointAttributes(child.get(), point);
    read.push_back(Normalised(point));
  }
  std::stable_sort(read.begin(), read.end(), AnchorBefore);
  points_.assign(read.begin(), read.end());
  return true;
}

void TimeMap::ResetCustomPoints() { points_.assign(std::begin(kDefaultPoints), std::end(kDefaultPoints)); }

// Takes a chain of anchor, handle, handle, anchor and so on. Seven points make three custom
// points: p0, then p3 with handles p2 and p4, then p6. The outer ends use their anchor as the
// absent handle. Anchors are clamped, but handles may lie outside the unit square. The type is not
// changed here.
bool TimeMap::SetCustomBezier(std::span<const Point2> p) {
  if (p.empty() || !IsBezierPointCount(p.size())) return false;
  points_.clear();
  auto add = [this](Point2 previous, Point2 anchor, Point2 next) {
    CustomTimeMapPoint point{previous.x, previous.y, anchor.x, anchor.y, next.x, next.y};
    ClampToUnitSquare(point.anchorX, point.anchorY);
    points_.push_back(point);
  };
  add(p[0], p[0], p[1]);
  for (std::size_t k = 1; k <= (p.size() - 4) / 3; ++k) add(p[3 * k - 1], p[3 * k], p[3 * k + 1]);
  add(p[p.size() - 2], p.back(), p.back());
  return true;
}

// Connects the points with straight lines by placing both handles on their anchor; three points
// become a chain of seven. The map switches to the custom type afterwards. Fewer than two points
// leave it as it was and still count as success.
bool TimeMap::SetCustomPoints(std::span<const Point2> q) {
  if (q.size() < 2) return true;
  std::vector<Point2> chain(3 * q.size() - 2);
  for (std::size_t i = 0; i < q.size(); ++i) {
    chain[3 * i] = q[i];
    if (i > 0) chain[3 * i - 1] = q[i];
    if (i + 1 < q.size()) chain[3 * i + 1] = q[i];
  }
  SetCustomBezier(chain);
  SetType(std::uint32_t(EasingType::kCustom));
  return true;
}

// Inserts behind points with the same anchorX, which keeps the list ordered without sorting it
// again.
void TimeMap::AddCustomPoint(CustomTimeMapPoint point) {
  const CustomTimeMapPoint normalised = Normalised(point);
  points_.insert(std::upper_bound(points_.begin(), points_.end(), normalised, AnchorBefore), normalised);
}

void TimeMap::SortCustomPoints() { std::stable_sort(points_.begin(), points_.end(), AnchorBefore); }

void TimeMap::RemoveDuplicateCustomPoints() {
  // Runs backwards, so erasing doesn't shift points still to be checked. Only neighbours are
  // compared, so the points must be sorted; of two at the same place the earlier stays.
  for (std::size_t j = points_.size(); j-- > 1;) {
    if (CompareWithTolerance(points_[j].anchorX, points_[j - 1].anchorX, kPointTolerance) == 0) {
      points_.erase(points_.begin() + std::ptrdiff_t(j));
    }
  }
}

// Keeps each handle's x between its own anchor and the neighbouring one, so x can't turn back
// within a segment and each x has one y. Handle y is left free, which allows overshoot. Needs
// sorted points; deviations within the tolerance are left alone.
void TimeMap::ConstrainCustomHandles() {
  auto cmp = [](double a, double b) { return CompareWithTolerance(a, b, kPointTolerance); };
  for (std::size_t i = 0; i < points_.size(); ++i) {
    CustomTimeMapPoint& p = points_[i];
    if (cmp(p.anchorX, 1) > 0) p.anchorX = 1;
    if (cmp(p.anchorY, 1) > 0) p.anchorY = 1;
    if (cmp(p.anchorX, 0) < 0) p.anchorX = 0;
    if (cmp(p.anchorY, 0) < 0) p.anchorY = 0;
    if (cmp(p.previousX, p.anchorX) > 0) p.previousX = p.anchorX;
    if (cmp(p.nextX, p.anchorX) < 0) p.nextX = p.anchorX;
    if (i > 0 && cmp(p.previousX, points_[i - 1].anchorX) < 0) p.previousX = points_[i - 1].anchorX;
    if (i + 1 < points_.size() && cmp(p.nextX, points_[i + 1].anchorX) > 0) p.nextX = points_[i + 1].anchorX;
  }
}

// The handles travel with the anchor, so the local shape is kept. Order isn't restored here, so a
// caller that may have passed a neighbour has to sort afterwards.
void TimeMap::MoveCustomPoint(std::uint32_t index, double x) {
  if (index >= points_.size()) return;
  CustomTimeMapPoint& p = points_[index];
  const double d = x - p.anchorX;
  p.previousX += d;
  p.anchorX += d;
  p.nextX += d;
  ClampToUnitSquare(p.anchorX, p.anchorY);
}

void TimeMap::SnapCustomPointsToFrames(TimeValue interval) {
  const TimeValue span =
      TimeValue::Subtract(interval, TimeValue::FrameDurationAtScale(interval.GetTimeScale()));
  if (points_.size() < 3) return;
  bool moved = false;
  // The first and last points are skipped, as they hold the ends of the curve. In a 10-frame
  // interval an anchor at 0.3 means frame 2.7; it snaps to frame 3 and moves to 1/3.
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const TimeValue time =
        TimeValue::FromSeconds(span.ToSeconds() * points_[i].anchorX, interval.GetTimeScale());
    TimeValue snapped = time;
    snapped.RoundToFrame();
    if (TimeValue::Equal(snapped, time)) continue;
    MoveCustomPoint(std::uint32_t(i), Ratio(snapped, interval));
    moved = true;
  }
  if (!moved) return;
  // Each step relies on the one before: duplicates are found only among neighbours, and the handle
  // limits come from the neighbours that remain.
  SortCustomPoints();
  RemoveDuplicateCustomPoints();
  ConstrainCustomHandles();
}

// Only custom points are stored as positions that can fall between frames when the length changes.
void TimeMap::OnDurationChanged(TimeValue interval) {
  if (IsCustom()) SnapCustomPointsToFrames(interval);
}

bool TimeMap::FindCustomSegment(double x, std::uint32_t& first, std::uint32_t& second, bool& atStart,
                                bool& exact) const {
  const std::size_t count = points_.size();
  if (count < 2) return false;
  auto cmp = [](double a, double b) { return CompareWithTolerance(a, b, kPointTolerance); };
  atStart = exact = false;
  if (cmp(x, 0) == 0) {
    first = 0;
    second = 1;
    atStart = true;
    return true;
  }
  if (cmp(x, 1) == 0) {
    first = std::uint32_t(count - 2);
    second = std::uint32_t(count - 1);
    exact = true;
    return true;
  }
  if (cmp(x, points_.front().anchorX) <= 0 || cmp(x, points_.back().anchorX) > 0) return false;
  // Throughout the bisection the anchor at lo lies before x and the one at hi at or after it,
  // within the tolerance.
  std::size_t lo = 0, hi = count - 1;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = cmp(points_[mid].anchorX, x);
    if (c >= 0) {
      hi = mid;
      exact = exact || c == 0;
    } else {
      lo = mid;
    }
  }
  first = std::uint32_t(lo);
  second = std::uint32_t(hi);
  return true;
}

bool TimeMap::GetCustomSegment(double x, CustomTimeMapPoint& first, CustomTimeMapPoint& second,
                               std::uint32_t& index) const {
  std::uint32_t a, b;
  bool atStart, exact;
  if (!FindCustomSegment(x, a, b, atStart, exact)) return false;
  first = points_[a];
  second = points_[b];
  index = a;
  return true;
}

// Finds the curve parameter at which the segment reaches x, then evaluates y there, since a Bezier
// curve gives both as functions of that parameter.
bool TimeMap::SolveCustomSegment(double x, const CustomTimeMapPoint& a, const CustomTimeMapPoint& b,
                                 double& y) const {
  const Point2 p0{a.anchorX, a.anchorY}, p1{a.nextX, a.nextY}, p2{b.previousX, b.previousY},
      p3{b.anchorX, b.anchorY};
  double t = 0.0;
  SolveBezierParameter(x, p0, p1, p2, p3, t);
  return EvaluateBezierY(t, p0, p1, p2, p3, y);
}

bool TimeMap::EvaluateCustom(double x, double& y) const {
  CustomTimeMapPoint a, b;
  std::uint32_t index;
  if (!GetCustomSegment(x, a, b, index)) return false;
  // On an anchor its stored y is returned directly, without the solver's rounding.
  if (CompareWithTolerance(x, a.anchorX, kPointTolerance) == 0) {
    y = a.anchorY;
  } else if (CompareWithTolerance(x, b.anchorX, kPointTolerance) == 0) {
    y = b.anchorY;
  } else if (!SolveCustomSegment(x, a, b, y)) {
    return false;
  }
  // Handles outside the unit square can carry the curve past its ends, so a y of 1.2 is returned
  // as 1.
  if (!IsInUnitRange(y)) y = ClampUnit(y);
  return true;
}

}  // namespace AnimationCore::Easing
