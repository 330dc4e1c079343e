/*
 * Animates a number along cubic Bezier segments. A keyframe holds an anchor and two handles, and
 * the handle times are offsets from the keyframe's own time, not absolute times. Reading a value
 * and inserting a keyframe share one path: solve the segment for the curve parameter at the wanted
 * time, then split it there, which yields the new point and the shortened handles of both
 * neighbours. Bulk edits finish by pulling handles back between the neighbouring keyframes. The
 * curve can also be exchanged as a flat list of doubles, with time given as a fraction of the
 * curve's length.
 */
#include "lumapage/animcore/cubic_bezier_property.h"

#include "lumapage/animcore/animation_core.h"

namespace AnimationCore::Properties {
namespace {

using DataTypes::BezierControlPoint;
using DataTypes::CubicBezierPoint;
using Keyframe::CubicBezierKeyframe;

// Gives all three control points the same time and value, so neither handle sticks out. For a
// keyframe the time passed must be zero, because handle times are offsets.
CubicBezierPoint UniformPoint(double value, TimeValue time) {
  return {{time, value}, {time, value}, {time, value}};
}

}  // namespace

bool CubicBezierProperty::GetValueAtTime(TimeValue t, double& out, bool ignoreTimeMaps) const {
  CubicBezierPoint point;
  if (!Base::GetValueAtTime(t, point, ignoreTimeMaps)) return false;
  out = point.anchor.value;
  return true;
}

// The bounds are kept as whole points, but just their anchor values count.
double CubicBezierProperty::ClampNumber(double value) const {
  if (minValue_ && value < minValue_->anchor.value) value = minValue_->anchor.value;
  if (maxValue_ && value > maxValue_->anchor.value) value = maxValue_->anchor.value;
  return value;
}

// Moves the anchor alone; the handle values stay as they are. Callers that want the handles to
// follow use OffsetValues instead.
void CubicBezierProperty::ClampValue(CubicBezierPoint& value) const {
  value.anchor.value = ClampNumber(value.anchor.value);
}

void CubicBezierProperty::SetMinValue(double value) { SetMinimum(UniformPoint(value, {})); }
void CubicBezierProperty::SetMaxValue(double value) { SetMaximum(UniformPoint(value, {})); }
std::optional<double> CubicBezierProperty::GetMinValue() const {
  return minValue_ ? std::optional(minValue_->anchor.value) : std::nullopt;
}
std::optional<double> CubicBezierProperty::GetMaxValue() const {
  return maxValue_ ? std::optional(maxValue_->anchor.value) : std::nullopt;
}

// Replaces the whole track with a single keyframe at time 0. The core is needed for the time scale
// of that keyframe.
void CubicBezierProperty::SetConstantValue(double value) {
  if (!GetCore() || IsReadOnly()) return;
  ResetToValue(UniformPoint(value, TimeValue(0, GetCore()->GetTimeScale())));
}

// The base result can be ignored, because the base empties the list first and reports failure
// exactly when it stays empty.
bool CubicBezierProperty::SampleValues(TimeValue from, TimeValue to, TimeValue step,
                                       std::vector<double>& values) const {
  values.clear();
  std::vector<CubicBezierPoint> points;
  Base::SampleValues(from, to, step, points);
  values.reserve(points.size());
  for (const auto& p : points) values.push_back(p.anchor.value);
  return !values.empty();
}

// Splits the segment a-b at t without changing its shape. With a at 0, b at 300 and handles
// reaching to 100 and 200, t = 150 solves to u = 0.5. The new point then gets handle offsets -50
// and +50, a's next handle shrinks to +50 and b's previous handle to -50. Fails unless t lies
// strictly between the two keyframes.
bool CubicBezierProperty::SplitSegment(const CubicBezierKeyframe& a, const CubicBezierKeyframe& b,
                                       TimeValue t, CubicBezierPoint& point, BezierControlPoint& beforeNext,
                                       BezierControlPoint& afterPrevious) const {
  const TimeValue ta = a.GetTime(), tb = b.GetTime();
  if (!TimeValue::Greater(t, ta) || !TimeValue::Less(t, tb)) return false;
  const CubicBezierPoint& pa = a.ValueRef();
  const CubicBezierPoint& pb = b.ValueRef();
  // The stored handle offsets become absolute times here, because solving and splitting need all
  // four points on one axis.
  const BezierControlPoint p0{ta, pa.anchor.value};
  const BezierControlPoint p1{TimeValue::Add(ta, pa.next.time), pa.next.value};
  const BezierControlPoint p2{TimeValue::Add(tb, pb.previous.time), pb.previous.value};
  const BezierControlPoint p3{tb, pb.anchor.value};
  // The solver looks at x alone, so the values are passed as 0.
  double u = 0.0;
  if (!SolveBezierParameter(t.ToSeconds(), {p0.time.ToSeconds(), 0}, {p1.time.ToSeconds(), 0},
                            {p2.time.ToSeconds(), 0}, {p3.time.ToSeconds(), 0}, u)) {
    return false;
  }
  BezierControlPoint left, middle, right, q01, q23;
  // A time strictly inside the segment can still fail here: very near an end the solver answers 0
  // or 1, and the split refuses both.
  if (!SplitBezier(p0, p1, p2, p3, u, left, middle, right, q01, q23)) return false;
  // The anchor's own offset is zero by definition. The handles are measured from t rather than
  // from the split point, whose time was rounded to ticks at each step.
  middle.time.SetValue(0);
  point = {{TimeValue::Subtract(left.time, t), left.value},
           middle,
           {TimeValue::Subtract(right.time, t), right.value}};
  beforeNext = {TimeValue::Subtract(q01.time, ta), q01.value};
  afterPrevious = {TimeValue::Subtract(q23.time, tb), q23.value};
  return true;
}

// Does a full split for each sample. The neighbour handles are dropped, and the anchor of the
// result is the curve's value at t.
bool CubicBezierProperty::Interpolate(const CubicBezierKeyframe& before, const CubicBezierKeyframe& after,
                                      TimeValue t, CubicBezierPoint& out) const {
  BezierControlPoint beforeNext, afterPrevious;
  return SplitSegment(before, after, t, out, beforeNext, afterPrevious);
}

// Eases t inside the span between two fixed keyframes, using that span's own time map. A time that
// can't be placed in a span with a map comes back unchanged.
TimeValue CubicBezierProperty::GetSpanEasedTime(TimeValue t) const {
  if (spanTimeMaps_.empty()) return t;
  const auto& all = keyframes_.Keyframes();
  // A whole-frame time on a fixed keyframe is returned as it is, so easing can't shift the moment
  // at which that keyframe is reached.
  if (t.IsWholeFrame()) {
    std::uint32_t index;
    if (keyframes_.FindKeyframeIndex(t, index) && !all[index].IsRoving()) return t;
  }
  // Roving keyframes do not delimit spans: span k lies between the k-th and next fixed keyframe.
  std::int64_t k = std::int64_t(spanTimeMaps_.size());
  const CubicBezierKeyframe* start = nullptr;
  const CubicBezierKeyframe* end = nullptr;
  // Walks from the last keyframe back, lowering k for each fixed keyframe not before t. With fixed
  // keyframes at 0, 30 and 60 and two maps, t = 40 passes 60 (k = 1) and stops at 30, so map 1
  // covers 30 to 60. For t = 10 it also passes 30 and ends with map 0. The count comes out right
  // when there is one map fewer than fixed keyframes.
  for (std::size_t i = all.size(); i-- > 0;) {
    const CubicBezierKeyframe& kf = all[i];
    if (kf.IsRoving()) continue;
    if (TimeValue::Greater(kf.GetTime(), t)) {
      end = &kf;
      --k;
    } else if (TimeValue::Less(kf.GetTime(), t)) {
      start = &kf;
      break;
    } else {
      --k;
    }
  }
  if (!start || !end || k < 0 || k >= std::int64_t(spanTimeMaps_.size())) return t;
  const TimeValue local = TimeValue::Subtract(t, start->GetTime());
  // The map receives the span's length plus one frame, while the local time starts at 0 on the
  // first keyframe.
  const TimeValue length =
      TimeValue::Add(TimeValue::Subtract(end->GetTime(), start->GetTime()), FrameAtCoreScale());
  TimeValue eased;
  spanTimeMaps_[std::size_t(k)].Evaluate(local, length, eased);
  return TimeValue::Add(eased, start->GetTime());
}

// Handles three places for t: on a keyframe, after the last one, or between two. A time before the
// first keyframe is refused. With onlyIfChanged, a value the track already has at t counts as
// success and adds no keyframe.
bool CubicBezierProperty::SetValueAtTime(TimeValue t, double value, bool onlyIfChanged) {
  if (IsReadOnly()) return false;
  value = ClampNumber(value);
  if (onlyIfChanged) {
    double current = 0.0;
    if (!GetValueAtTime(t, current, false)) current = 0.0;
    if (CompareWithTolerance(current, value) == 0) return true;
  }
  if (HasKeyframeAtTime(t, false)) {
    CubicBezierPoint point;
    if (!Base::GetValueAtTime(t, point, false)) return false;
    // Handles move by the same amount as the anchor, which keeps the curve's slope here. With
    // anchor 10 and next handle 14, writing 15 adds 5 to both and gives 15 and 19.
    point.OffsetValues(value - point.anchor.value);
    Base::SetValueAtTime(t, point, false);
    return true;
  }
  const auto [before, after] = keyframes_.SurroundingIndexes(t);
  if (!before) return false;
  // A copy, because the insertion below changes the keyframe list and may move its elements. The
  // same goes for b.
  const CubicBezierKeyframe a = keyframes_.Keyframes()[*before];
  if (!after) {
    CubicBezierPoint point = a.ValueRef();
    const TimeValue zero(0, a.GetTime().GetTimeScale());
    // Past the last keyframe there is no segment to split, so the last point is reused with its
    // handle times set to zero.
    point.previous.time = point.anchor.time = point.next.time = zero;
    point.OffsetValues(value - point.anchor.value);
    Base::SetValueAtTime(t, point, false);
    return true;
  }
  const CubicBezierKeyframe b = keyframes_.Keyframes()[*after];
  CubicBezierPoint point;
  BezierControlPoint aNext, bPrevious;
  if (!SplitSegment(a, b, t, point, aNext, bPrevious)) return false;
  point.OffsetValues(value - point.anchor.value);
  // When both handles facing this segment are collapsed, the segment is a straight line. The split
  // would still give the new point extended handles, so they are collapsed to keep both halves in
  // the same form.
  if (a.ValueRef().IsNextCollapsed() && b.ValueRef().IsPreviousCollapsed()) {
    point.CollapsePrevious();
    point.CollapseNext();
  }
  // Insert first, then store the shortened handles on both neighbours. Without them the old,
  // longer handles would now belong to shorter segments and bend the curve. A collapsed handle
  // comes out of the split still collapsed.
  Base::SetValueAtTime(t, point, false);
  CubicBezierPoint pa = a.ValueRef(), pb = b.ValueRef();
  pa.next = aNext;
  pb.previous = bPrevious;
  Base::SetValueAtTime(a.GetTime(), pa, false);
  Base::SetValueAtTime(b.GetTime(), pb, false);
  return true;
}

// Inserts a keyframe without changing the curve between two keyframes; outside them it copies the
// nearest point. Unlike SetValueAtTime, each side collapses on its own, following the neighbour it
// faces.
bool CubicBezierProperty::AddKeyframeAtTime(TimeValue t) {
  const auto [before, after] = keyframes_.SurroundingIndexes(t);
  const auto& all = keyframes_.Keyframes();
  if (before && after) {
    const CubicBezierKeyframe a = all[*before], b = all[*after];
    CubicBezierPoint point;
    BezierControlPoint aNext, bPrevious;
    if (!SplitSegment(a, b, t, point, aNext, bPrevious)) return false;
    if (a.ValueRef().IsNextCollapsed()) point.CollapsePrevious();
    if (b.ValueRef().IsPreviousCollapsed()) point.CollapseNext();
    if (!keyframes_.AddKeyframe(point, t, false)) return false;
    std::uint32_t index;
    // The index is looked up again after the insertion, and a neighbour on both sides is required
    // before either one is written to.
    if (!keyframes_.FindKeyframeIndex(t, index) || index == 0 || index + 1 >= keyframes_.GetKeyframeCount()) {
      return false;
    }
    keyframes_.GetKeyframePtr(index - 1)->MutableValue().next = aNext;
    keyframes_.GetKeyframePtr(index + 1)->MutableValue().previous = bPrevious;
    return true;
  }
  if (before) return keyframes_.AddKeyframe(all[*before].GetValue(), t, false);
  if (after) return keyframes_.AddKeyframe(all[*after].GetValue(), t, false);
  return false;
}

// Handle offsets must shrink or grow with the gaps between keyframes. The opening checks match
// those of the base; if the base alone refused, the handles would already be scaled while the
// keyframe times were not.
bool CubicBezierProperty::ScaleKeyframeTimes(TimeValue factor) {
  if (!IsKeyframed() || factor.GetValue() == 0 || IsReadOnly()) return false;
  for (std::uint32_t i = 0; i < keyframes_.GetKeyframeCount(); ++i) {
    CubicBezierPoint& p = keyframes_.GetKeyframePtr(i)->MutableValue();
    const bool previousCollapsed = p.IsPreviousCollapsed(), nextCollapsed = p.IsNextCollapsed();
    if (!previousCollapsed) p.previous.time.MultiplyBy(factor);
    if (!nextCollapsed) p.next.time.MultiplyBy(factor);
  }
  return Base::ScaleKeyframeTimes(factor);
}

// Once the order is reversed, the side that pointed back faces forward, so each point is mirrored
// as well. This must wait until the base has succeeded.
bool CubicBezierProperty::ReverseKeyframes() {
  if (!Base::ReverseKeyframes()) return false;
  for (std::uint32_t i = 0; i < keyframes_.GetKeyframeCount(); ++i)
    keyframes_.GetKeyframePtr(i)->MutableValue().Mirror();
  return true;
}

// Copied keyframes can land close to others, which leaves handles that reach past their new
// neighbours.
bool CubicBezierProperty::CopyKeyframesInRange(TimeValue from, TimeValue to, TimeValue offset, bool move) {
  if (!Base::CopyKeyframesInRange(from, to, offset, move)) return false;
  ConstrainHandles();
  return true;
}

// Keeps each extended handle between its own keyframe and the neighbour it points to, so that time
// never runs backwards along a segment and each time has one value. For keyframes at 100 and 200,
// a next offset of 150 would reach 250 and is cut to 100. The cut changes the handle's time and
// leaves its value.
void CubicBezierProperty::ConstrainHandles() {
  const std::uint32_t n = keyframes_.GetKeyframeCount();
  for (std::uint32_t i = 0; i < n; ++i) {
    CubicBezierKeyframe& k = *keyframes_.GetKeyframePtr(i);
    CubicBezierPoint& p = k.MutableValue();
    const bool previousCollapsed = p.IsPreviousCollapsed(), nextCollapsed = p.IsNextCollapsed();
    auto collapse = [&p](BezierControlPoint& handle) {
      handle.time.SetValue(0);
      handle.value = p.anchor.value;
    };
    // The outer sides of the first and last keyframes have no segment, so a handle there is folded
    // onto the anchor.
    if (i == 0 && !previousCollapsed) collapse(p.previous);
    if (i + 1 == n && !nextCollapsed) collapse(p.next);
    if (i > 0 && !previousCollapsed) {
      if (p.previous.time.GetValue() > 0) p.previous.time.SetValue(0);
      const TimeValue before = keyframes_.GetKeyframePtr(i - 1)->GetTime();
      if (TimeValue::Less(TimeValue::Add(k.GetTime(), p.previous.time), before)) {
        p.previous.time = TimeValue::Subtract(before, k.GetTime());
      }
    }
    if (i + 1 < n && !nextCollapsed) {
      if (p.next.time.GetValue() < 0) p.next.time.SetValue(0);
      const TimeValue after = keyframes_.GetKeyframePtr(i + 1)->GetTime();
      if (TimeValue::Greater(TimeValue::Add(k.GetTime(), p.next.time), after)) {
        p.next.time = TimeValue::Subtract(after, k.GetTime());
      }
    }
  }
}

void CubicBezierProperty::CollapseHandles(TimeValue t, bool previous, bool next) {
  std::uint32_t index;
  if (!keyframes_.FindKeyframeIndex(t, index)) return;
  CubicBezierPoint& p = keyframes_.GetKeyframePtr(index)->MutableValue();
  if (previous) p.CollapsePrevious();
  if (next) p.CollapseNext();
}

// Reopens collapsed handles to about a third of the way to the neighbour: across a gap of 300
// ticks the handle reaches roughly 100. A side with no neighbour, or with a handle already
// extended, is left alone.
void CubicBezierProperty::ExtendCollapsedHandles(TimeValue t, bool previous, bool next) {
  std::uint32_t index;
  if (!keyframes_.FindKeyframeIndex(t, index)) return;
  const std::uint32_t n = keyframes_.GetKeyframeCount();
  CubicBezierKeyframe& k = *keyframes_.GetKeyframePtr(index);
  CubicBezierPoint& p = k.MutableValue();
  if (previous && index > 0 && p.IsPreviousCollapsed()) {
    TimeValue reach = TimeValue::Subtract(k.GetTime(), keyframes_.GetKeyframePtr(index - 1)->GetTime());
    reach.MultiplyRounded(-0.333);
    p.SetPreviousIfCollapsed(reach);
  }
  if (next && index + 1 < n && p.IsNextCollapsed()) {
    TimeValue reach = TimeValue::Subtract(keyframes_.GetKeyframePtr(index + 1)->GetTime(), k.GetTime());
    reach.MultiplyRounded(0.333);
    p.SetNextIfCollapsed(reach);
  }
}

// Each point is compared with the first, handle values included. Handle times are ignored, and
// fewer than two keyframes count as constant.
bool CubicBezierProperty::IsConstant() const {
  const auto& all = keyframes_.Keyframes();
  if (!IsKeyframed() || all.size() < 2) return true;
  const CubicBezierPoint& first = all[0].ValueRef();
  for (std::size_t i = 1; i < all.size(); ++i) {
    const CubicBezierPoint& p = all[i].ValueRef();
    if (CompareWithTolerance(p.previous.value, first.previous.value) != 0 ||
        CompareWithTolerance(p.anchor.value, first.anchor.value) != 0 ||
        CompareWithTolerance(p.next.value, first.next.value) != 0) {
      return false;
    }
  }
  return true;
}

// The duration less one frame, so 300 frames give a length of 299. Returning nothing for a length
// of zero or less protects the divisions by it.
std::optional<TimeValue> CubicBezierProperty::CurveLength() const {
  if (!GetCore()) return std::nullopt;
  TimeValue duration;
  GetCore()->GetDuration(duration);
  const TimeValue length =
      TimeValue::Subtract(duration, TimeValue::FrameDurationAtScale(duration.GetTimeScale()));
  if (length.GetValue() <= 0) return std::nullopt;
  return length;
}

// Writes time and value pairs in the order anchor, next, previous, anchor. The outer handles of
// the end keyframes are left out, so two keyframes give 4 pairs, or 6 * 2 - 4 = 8 doubles. The
// empty test comes first in the result because that formula would wrap around for zero keyframes.
bool CubicBezierProperty::GetCurveAsDoubles(std::vector<double>& values) const {
  const auto length = CurveLength();
  if (!length) return false;
  const double seconds = length->ToSeconds();
  values.clear();
  const auto& all = keyframes_.Keyframes();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const TimeValue at = all[i].GetTime();
    const CubicBezierPoint& p = all[i].ValueRef();
    if (i > 0) {
      values.push_back(TimeValue::Add(at, p.previous.time).ToSeconds() / seconds);
      values.push_back(p.previous.value);
    }
    values.push_back(at.ToSeconds() / seconds);
    values.push_back(p.anchor.value);
    if (i + 1 < all.size()) {
      values.push_back(TimeValue::Add(at, p.next.time).ToSeconds() / seconds);
      values.push_back(p.next.value);
    }
  }
  return !all.empty() && values.size() == 6 * all.size() - 4;
}

// Reads the layout that GetCurveAsDoubles writes: x is a fraction of the curve's length and y a
// value. With percent set, y is multiplied by 100 before the range is applied.
bool CubicBezierProperty::SetCurveFromDoubles(const std::vector<double>& input, bool percent) {
  if (IsReadOnly()) return false;
  const std::size_t pairs = input.size() / 2;
  if (input.size() % 2 != 0 || !IsBezierPointCount(pairs)) return false;
  const auto length = CurveLength();
  if (!length) return false;
  // Leaves one keyframe at time 0, whose point is replaced below by the first one of the new
  // curve.
  SetConstantValue(0.0);
  const double low = minValue_ ? minValue_->anchor.value : -1000000000.0;
  const double high = maxValue_ ? maxValue_->anchor.value : 1000000000.0;
  std::vector<double> values = input, scratch, w;
  if (percent) ScaleCurveValues(values, scratch, 100);
  if (!FitCurveToRange(values, w, low, high)) return false;
  const std::uint32_t scale = GetCore()->GetTimeScale();
  auto at = [&](double x) {
    TimeValue t(length->GetValue(), scale);
    t.MultiplyRounded(x);
    return t;
  };
  const std::size_t m = (pairs + 2) / 3;
  CubicBezierPoint first = UniformPoint(w[1], TimeValue(0, scale));
  first.next = {at(w[2]), w[3]};
  Base::SetValueAtTime(TimeValue(0, scale), first, true);
  // Here b is the index of the previous handle's x, with the anchor at b + 2 and the next handle
  // at b + 4. For 7 pairs m is 3: the middle keyframe starts at 4 and the last at 10, which has no
  // next handle to read.
  auto addAt = [&](std::size_t b, bool last) {
    TimeValue t = at(w[b + 2]);
    // The anchor snaps to a whole frame. The handle offsets are then taken from the snapped time,
    // so the handles keep their absolute places.
    t.RoundToFrame();
    CubicBezierPoint p = UniformPoint(w[b + 3], TimeValue(0, scale));
    p.previous = {TimeValue::Subtract(at(w[b]), t), w[b + 1]};
    if (!last) p.next = {TimeValue::Subtract(at(w[b + 4]), t), w[b + 5]};
    // If two anchors round to the same frame, the earlier one in the list stays.
    if (!HasKeyframeAtTime(t, false)) AddKeyframe(t, p);
  };
  for (std::size_t j = 1; j + 1 < m; ++j) addAt(6 * j - 2, false);
  addAt(6 * m - 8, true);
  ConstrainHandles();
  return true;
}

}  // namespace AnimationCore::Properties
