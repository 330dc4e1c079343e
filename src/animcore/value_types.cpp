/*
 * Blends colours and gradients between two keyframe values and edits the handles of cubic Bezier
 * points. A gradient keeps its colours and their positions in two parallel lists, which its
 * setters fill together but which may differ in length after reading. A Bezier point is an anchor
 * with a handle on either side, and a handle that coincides with the anchor counts as collapsed.
 */
#include "lumapage/animcore/value_types.h"

#include <algorithm>

namespace AnimationCore::DataTypes {
namespace {

// The signed difference is truncated toward zero, so the result leans to the from side: 0 to 255
// at 0.5 gives 127, and 255 to 0 gives 128. It stays within a byte only while f is in 0..1.
std::uint8_t Blend(std::uint8_t from, std::uint8_t to, double f) {
  return std::uint8_t(from + TruncateToInt32((int(to) - int(from)) * f));
}

bool IsCollapsed(const BezierControlPoint& handle, const BezierControlPoint& anchor) {
  return TimeValue::Equal(handle.time, anchor.time) && handle.value == anchor.value;
}

}  // namespace

bool BasicRGBAColor::Interpolate(BasicRGBAColor& out, const BasicRGBAColor& from, const BasicRGBAColor& to,
                                 double f) {
  // Written as a negated range test so that NaN is refused as well; out is then left unchanged.
  if (!(f >= 0.0 && f <= 1.0)) return false;
  out = BasicRGBAColor(Blend(from.r, to.r, f), Blend(from.g, to.g, f), Blend(from.b, to.b, f),
                       Blend(from.a, to.a, f));
  return true;
}

BasicColorGradient::BasicColorGradient() { SetTwoStops(0, {255, 255, 255, 255}, 255, {0, 0, 0, 255}); }

bool BasicColorGradient::GetColor(std::uint32_t i, std::uint32_t& colour) const {
  if (i >= colors_.size()) return false;
  colour = colors_[i].ToWord();
  return true;
}

bool BasicColorGradient::GetIndex(std::uint32_t i, std::uint32_t& index) const {
  if (i >= indexes_.size()) return false;
  index = indexes_[i];
  return true;
}

void BasicColorGradient::SetStopCount(std::uint32_t n) {
  // Growing the gradient adds default colours at index 0, and shrinking it drops stops from the
  // end.
  colors_.resize(n, BasicRGBAColor());
  indexes_.resize(n, 0);
}

void BasicColorGradient::SetTwoStops(std::uint32_t index0, BasicRGBAColor colour0, std::uint32_t index1,
                                     BasicRGBAColor colour1) {
  colors_ = {colour0, colour1};
  indexes_ = {index0, index1};
}

void BasicColorGradient::SetThreeStops(std::uint32_t index0, BasicRGBAColor colour0, std::uint32_t index1,
                                       BasicRGBAColor colour1, std::uint32_t index2, BasicRGBAColor colour2) {
  colors_ = {colour0, colour1, colour2};
  indexes_ = {index0, index1, index2};
}

bool BasicColorGradient::Interpolate(BasicColorGradient& out, const BasicColorGradient& from,
                                     const BasicColorGradient& to, double f) {
  // The number of colours alone decides the stop count. Since out is resized before the sources
  // are read, it must be a separate object when their counts differ.
  const std::size_t n = std::max(from.colors_.size(), to.colors_.size());
  out.SetStopCount(std::uint32_t(n));
  if (n == 0) return false;
  // Gradients read from text may hold more colours than indexes; each list is walked on its own.
  auto pick = [](const auto& list, const auto& other, std::size_t i) {
    // An empty list borrows from the other gradient and a short one repeats its last entry, so
    // blending two stops with three pairs the third with the second.
    const auto& source = list.empty() ? other : list;
    return source.empty() ? typename std::decay_t<decltype(list)>::value_type{}
                          : source[std::min(i, source.size() - 1)];
  };
  // Outside 0..1 the colours keep what SetStopCount left in out, while the indexes below are still
  // extrapolated.
  const bool blend = f >= 0.0 && f <= 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (blend) {
      BasicRGBAColor::Interpolate(out.colors_[i], pick(from.colors_, to.colors_, i),
                                  pick(to.colors_, from.colors_, i), f);
    }
    const std::uint32_t a = pick(from.indexes_, to.indexes_, i);
    const std::uint32_t b = pick(to.indexes_, from.indexes_, i);
    // Indexes are subtracted as signed numbers so that they can fall: 200 to 100 at 0.25 gives a
    // step of -25. Adding it as unsigned wraps round to 175.
    const double step = double(std::int64_t(std::int32_t(b)) - std::int32_t(a)) * f;
    out.indexes_[i] = a + std::uint32_t(TruncateToInt32(step));
  }
  return true;
}

bool CubicBezierPoint::Equals(const CubicBezierPoint& other) const {
  return TimesEqual(other) && previous.value == other.previous.value && anchor.value == other.anchor.value &&
         next.value == other.next.value;
}

bool CubicBezierPoint::TimesEqual(const CubicBezierPoint& other) const {
  return TimeValue::Equal(previous.time, other.previous.time) &&
         TimeValue::Equal(anchor.time, other.anchor.time) && TimeValue::Equal(next.time, other.next.time);
}

void CubicBezierPoint::CopyTimes(const CubicBezierPoint& other) {
  previous.time = other.previous.time;
  anchor.time = other.anchor.time;
  next.time = other.next.time;
}

void CubicBezierPoint::OffsetValues(double d) {
  previous.value += d;
  anchor.value += d;
  next.value += d;
}

void CubicBezierPoint::SetTimeScale(std::uint32_t scale) {
  if (scale == 0) return;
  previous.time.SetTimeScale(scale);
  anchor.time.SetTimeScale(scale);
  next.time.SetTimeScale(scale);
}

bool CubicBezierPoint::IsPreviousCollapsed() const { return IsCollapsed(previous, anchor); }
bool CubicBezierPoint::IsNextCollapsed() const { return IsCollapsed(next, anchor); }

// A handle already pulled away from the anchor is left alone. Only the time changes, so the handle
// keeps the anchor's value.
void CubicBezierPoint::SetPreviousIfCollapsed(TimeValue t) {
  if (IsPreviousCollapsed() && t.GetValue() < 0) previous.time = t;
}

void CubicBezierPoint::SetNextIfCollapsed(TimeValue t) {
  if (IsNextCollapsed() && t.GetValue() > 0) next.time = t;
}

void CubicBezierPoint::GetCollapsed(bool& previousCollapsed, bool& nextCollapsed) const {
  previousCollapsed = IsPreviousCollapsed();
  nextCollapsed = IsNextCollapsed();
}

void CubicBezierPoint::Mirror() {
  // The copy is needed because previous is overwritten before next is built from it. Handles at
  // -200 and 300 become -300 and 200, each with the other's value.
  const BezierControlPoint oldPrevious = previous;
  previous = {next.time.Negated(), next.value};
  next = {oldPrevious.time.Negated(), oldPrevious.value};
}

}  // namespace AnimationCore::DataTypes
