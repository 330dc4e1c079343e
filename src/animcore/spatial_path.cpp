/*
 * Edits the x, y and optional z keyframe tracks of a motion path as one, so that keyframe i on
 * each axis describes the same point. Edits that change the path's shape finish in
 * PlaceRovingKeyframes, which moves the roving points in time in proportion to arc length and then
 * calls BuildConstantSpeedTimeMaps. That step samples the spans between fixed points and gives
 * each axis time maps that even out the speed along the drawn curve. Measuring happens with the
 * time maps switched off, and busy_ holds both steps back during a bulk edit. NormalizePath
 * restores the resting form: first and last points fixed, the first at the start time and the
 * origin, and the axes agreeing in time with x.
 */
#include "lumapage/animcore/spatial_path.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "lumapage/animcore/animation_core.h"

namespace AnimationCore::SpatialPath {
namespace {

using DataTypes::CubicBezierPoint;
using Keyframe::CubicBezierKeyframe;

// Packs ticks into the upper half and the scale into the lower: 5 ticks at scale 3 give 5 * 2^32 +
// 3. Keys serve equality lookups only, because negative ticks wrap and would sort last. The same
// instant at two different scales gives two different keys.
std::uint64_t TimeKey(TimeValue t) {
  return std::uint64_t(std::uint32_t(t.GetValue())) << 32 | t.GetTimeScale();
}

// Takes 64-bit ticks so that callers can add offsets without overflow; a result outside the 32-bit
// range saturates instead of wrapping.
TimeValue WithTicks(TimeValue t, std::int64_t ticks) {
  return TimeValue(std::int32_t(std::clamp<std::int64_t>(ticks, INT32_MIN, INT32_MAX)), t.GetTimeScale());
}

// Holds the ignoreTimeMap flags of the axes set while the path is measured as drawn.
class DrawnPathScope {
 public:
  // Null entries are skipped, so a caller can pass the z axis whether or not it is in use. List an
  // axis once, because the flag found on entry is the one put back.
  explicit DrawnPathScope(std::initializer_list<CubicBezierProperty*> axes) {
    for (CubicBezierProperty* p : axes) {
      if (!p) continue;
      saved_.push_back({p, p->GetIgnoreTimeMap()});
      p->SetIgnoreTimeMap(true);
    }
  }
  ~DrawnPathScope() {
    for (auto [p, flag] : saved_) p->SetIgnoreTimeMap(flag);
  }
  // A copy would put the flags back twice, the second time possibly over a newer setting.
  DrawnPathScope(const DrawnPathScope&) = delete;
  DrawnPathScope& operator=(const DrawnPathScope&) = delete;

 private:
  std::vector<std::pair<CubicBezierProperty*, bool>> saved_;
};

}  // namespace

// The axes are plain pointers that are dropped here and not deleted, so their owner stays
// responsible for them.
SpatialPathManager::~SpatialPathManager() { axes_ = {}; }

template <class F>
void SpatialPathManager::ForEachAxis(F&& visit) const {
  for (CubicBezierProperty* p : axes_)
    if (p) visit(*p);
}

// Compares keyframe counts only. Matching times are a separate matter, which NormalizePath checks
// and repairs.
bool SpatialPathManager::TwoAxisConsistent() const {
  return core_ && axes_[0] && axes_[1] && axes_[0]->GetKeyframeCount() == axes_[1]->GetKeyframeCount();
}

bool SpatialPathManager::IsPathConsistent() const {
  return core_ && HasAllAxes() && axes_[0]->GetKeyframeCount() == axes_[1]->GetKeyframeCount() &&
         axes_[0]->GetKeyframeCount() == axes_[2]->GetKeyframeCount();
}

// A z axis whose keyframe count differs from x is left out of length measurement and roving
// placement. With 4 keyframes on x and y but 1 on z, the path is measured as a flat curve.
bool SpatialPathManager::UsesZ() const {
  return HasAllAxes() && axes_[2]->GetKeyframeCount() == axes_[0]->GetKeyframeCount();
}

bool SpatialPathManager::IsPathProperty(const Properties::AnimationPropertyBase* p) const {
  return p && (p == axes_[0] || p == axes_[1] || p == axes_[2]);
}

// Returns 0 when an axis or the core is absent or the counts differ, so a test of index against
// this count also guards the axis pointers used after it.
std::uint32_t SpatialPathManager::GetPointCount() const {
  return TwoAxisConsistent() ? axes_[0]->GetKeyframeCount() : 0;
}

// The x keyframe's flag stands for the whole point; SetPointRoving and SyncKeyframesTo write the
// flag to the other axes.
bool SpatialPathManager::IsPointRoving(std::uint32_t index) const {
  return index < GetPointCount() && axes_[0]->GetKeyframePtr(index)->IsRoving();
}

bool SpatialPathManager::HasAnyRovingPoint() const { return Consistent() && axes_[0]->HasRovingKeyframes(); }

// Fills the list in ascending order: for fixed, roving, roving, fixed it holds 0 and 3. With fewer
// than two keyframes the list stays empty and the result is false.
bool SpatialPathManager::CollectFixedPoints(std::vector<std::uint32_t>& fixed) const {
  fixed.clear();
  if (!Consistent() || axes_[0]->GetKeyframeCount() < 2) return false;
  const auto& all = axes_[0]->Keyframes().Keyframes();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (!all[i].IsRoving()) fixed.push_back(std::uint32_t(i));
  return !fixed.empty();
}

// x may already be written when y fails, so use the outputs only after a true result.
bool SpatialPathManager::GetPositionAtTime(TimeValue t, double& x, double& y) const {
  if (!axes_[0] || !axes_[1]) return false;
  return axes_[0]->GetValueAtTime(t, x, false) && axes_[1]->GetValueAtTime(t, y, false);
}

// An axis that yields no value counts as 0, and without all three axes the third coordinate stays
// 0.
std::array<double, 3> SpatialPathManager::PositionAt(TimeValue t) const {
  std::array<double, 3> position{};
  for (int axis = 0; axis < (HasAllAxes() ? 3 : 2); ++axis) {
    if (axes_[axis] && !axes_[axis]->GetValueAtTime(t, position[axis], false)) position[axis] = 0.0;
  }
  return position;
}

double SpatialPathManager::Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) const {
  return HasAllAxes() ? Distance3D(a[0], a[1], a[2], b[0], b[1], b[2]) : Distance2D(a[0], a[1], b[0], b[1]);
}

TimeValue SpatialPathManager::OneFrame() const {
  return TimeValue::FrameDurationAtScale(core_ ? core_->GetTimeScale() : 1);
}

namespace {

// One row of values (previous, anchor, next) for each axis.
template <std::size_t N>
bool SetPointOnAxes(std::span<CubicBezierProperty*, N> axes, std::uint32_t index, std::uint32_t count,
                    const double (&values)[N][3]) {
  // Looks up the keyframe on every axis before changing anything, so a point missing on one axis
  // leaves the others untouched.
  std::vector<CubicBezierKeyframe*> keys;
  for (CubicBezierProperty* p : axes) {
    CubicBezierKeyframe* k = p ? p->GetKeyframePtr(index) : nullptr;
    if (!k) return false;
    keys.push_back(k);
  }
  // The collapsed flags are copied now because the reference points into the live keyframe, which
  // the calls below may change.
  const CubicBezierPoint& reference = keys[0]->ValueRef();
  const bool previousWas = reference.IsPreviousCollapsed(), nextWas = reference.IsNextCollapsed();
  bool previousIs = true, nextIs = true;
  for (std::size_t a = 0; a < N; ++a) {
    // A handle counts as collapsed only if it meets the anchor on every axis. A previous handle at
    // (5, 3) with its anchor at (5, 7) agrees in x but stays extended because of y.
    previousIs = previousIs && CompareWithTolerance(values[a][0], values[a][1]) == 0;
    nextIs = nextIs && CompareWithTolerance(values[a][2], values[a][1]) == 0;
  }
  const TimeValue at = keys[0]->GetTime();
  for (CubicBezierProperty* p : axes) {
    // The handle state is switched only when it changes, and not for the previous side of the
    // first point or the next side of the last, which have no segment there.
    if (index > 0 && previousWas != previousIs) {
      previousIs ? p->CollapseHandles(at, true, false) : p->ExtendCollapsedHandles(at, true, false);
    }
    if (index + 1 < count && nextWas != nextIs) {
      nextIs ? p->CollapseHandles(at, false, true) : p->ExtendCollapsedHandles(at, false, true);
    }
  }
  // Written last, so the requested coordinates stand whatever collapsing or extending did to the
  // handle values.
  for (std::size_t a = 0; a < N; ++a) {
    CubicBezierPoint& point = keys[a]->MutableValue();
    point.previous.value = values[a][0];
    point.anchor.value = values[a][1];
    point.next.value = values[a][2];
  }
  return true;
}

}  // namespace

// Moving a point changes the arc lengths around it, so the roving points are placed again after
// each successful edit. While busy_ is set that call returns at once, which lets OffsetPath use
// this method point by point.
bool SpatialPathManager::SetPoint(std::uint32_t index, double prevX, double prevY, double anchorX,
                                  double anchorY, double nextX, double nextY) {
  const std::uint32_t count = GetPointCount();
  if (index >= count) return false;
  const double values[2][3] = {{prevX, anchorX, nextX}, {prevY, anchorY, nextY}};
  if (!SetPointOnAxes(std::span(axes_).first<2>(), index, count, values)) return false;
  PlaceRovingKeyframes();
  return true;
}

bool SpatialPathManager::SetPoint3D(std::uint32_t index, double prevX, double prevY, double prevZ,
                                    double anchorX, double anchorY, double anchorZ, double nextX,
                                    double nextY, double nextZ) {
  const std::uint32_t count = GetPointCount();
  // The count compares x and y only; a z keyframe missing at this index is caught in
  // SetPointOnAxes, before any write.
  if (index >= count || !HasAllAxes()) return false;
  const double values[3][3] = {{prevX, anchorX, nextX}, {prevY, anchorY, nextY}, {prevZ, anchorZ, nextZ}};
  if (!SetPointOnAxes(std::span(axes_).first<3>(), index, count, values)) return false;
  PlaceRovingKeyframes();
  return true;
}

// Changes the flag without placing the roving points again; callers do that when their whole edit
// is finished.
bool SpatialPathManager::SetPointRoving(std::uint32_t index, bool roving) {
  const std::uint32_t count = GetPointCount();
  // A roving point needs a neighbour on both sides, so of four points only 1 and 2 may rove. Any
  // existing point may be made fixed.
  if (roving ? (index == 0 || index + 1 >= count) : index >= count) return false;
  CubicBezierKeyframe* kx = axes_[0]->GetKeyframePtr(index);
  if (!kx || !axes_[1]->GetKeyframePtr(index)) return false;
  // Roving placement can leave a point between frames, so a point that becomes fixed is first
  // moved to a whole frame. If x already has a keyframe there, the call fails before anything has
  // changed.
  if (!roving) {
    TimeValue snapped = kx->GetTime();
    snapped.RoundToFrame();
    if (!TimeValue::Equal(snapped, kx->GetTime())) {
      if (axes_[0]->HasKeyframeAtTime(snapped, false)) return false;
      ForEachAxis([&](CubicBezierProperty& p) {
        if (auto* k = p.GetKeyframePtr(index)) k->SetTime(snapped);
      });
    }
  }
  ForEachAxis([&](CubicBezierProperty& p) {
    if (auto* k = p.GetKeyframePtr(index)) k->SetRoving(roving);
  });
  return true;
}

// Adds the same offset to anchor and handles, which keeps the curve's shape: previous 2, anchor 5,
// next 9 with dx = -5 become -3, 0, 4. On failure the points already moved stay moved.
bool SpatialPathManager::OffsetPath(double dx, double dy, double dz, bool keepFirstPoint) {
  // Holds back the roving placement and time map rebuild that each SetPoint would otherwise
  // trigger; one run at the end covers the whole path.
  busy_ = true;
  bool ok = true;
  const bool threeD = HasAllAxes();
  for (std::uint32_t i = keepFirstPoint ? 1 : 0; i < GetPointCount(); ++i) {
    if (!Consistent()) {
      ok = false;
      break;
    }
    const CubicBezierKeyframe* kx = axes_[0]->GetKeyframePtr(i);
    const CubicBezierKeyframe* ky = axes_[1]->GetKeyframePtr(i);
    const CubicBezierKeyframe* kz = threeD ? axes_[2]->GetKeyframePtr(i) : nullptr;
    if (!kx || !ky || (threeD && !kz)) {
      ok = false;
      break;
    }
    const CubicBezierPoint x = kx->ValueRef(), y = ky->ValueRef();
    const bool set = threeD ? SetPoint3D(i, x.previous.value + dx, y.previous.value + dy,
                                         kz->ValueRef().previous.value + dz, x.anchor.value + dx,
                                         y.anchor.value + dy, kz->ValueRef().anchor.value + dz,
                                         x.next.value + dx, y.next.value + dy, kz->ValueRef().next.value + dz)
                            : SetPoint(i, x.previous.value + dx, y.previous.value + dy, x.anchor.value + dx,
                                       y.anchor.value + dy, x.next.value + dx, y.next.value + dy);
    if (!set) {
      ok = false;
      break;
    }
  }
  // Must be cleared before the call below, which returns immediately while the flag is set.
  busy_ = false;
  PlaceRovingKeyframes();
  return ok;
}

// Needs core_ to be set, as it is used without a test. The keyframe at index 0 moves on each axis
// in use, so the axes stay aligned.
void SpatialPathManager::MoveFirstPointToStart() {
  const TimeValue start = core_->GetStartTime();
  ForEachAxis([&](CubicBezierProperty& p) {
    if (&p != axes_[2] || HasAllAxes()) p.MoveKeyframeAt(0, start, true, false);
  });
}

// The order matters: the end points become fixed, the first one moves to the start time, the path
// is shifted so that its first anchor is the origin, and then y and z take their timing from x.
void SpatialPathManager::NormalizePath() {
  if (!Consistent() || axes_[0]->GetKeyframeCount() == 0) return;
  ForEachAxis([](CubicBezierProperty& p) { p.ConstrainHandles(); });
  SetPointRoving(0, false);
  MoveFirstPointToStart();
  const std::uint32_t count = GetPointCount();
  if (count > 1) SetPointRoving(count - 1, false);
  std::array<double, 3> first{};
  for (int axis = 0; axis < (HasAllAxes() ? 3 : 2); ++axis) {
    if (const auto* k = axes_[axis]->GetKeyframePtr(0)) first[axis] = k->ValueRef().anchor.value;
  }
  // A first anchor of (3, 4) shifts the path by (-3, -4). A path already at the origin skips the
  // rewrite of its points and the placement that goes with it.
  if (CompareWithZero(first[0]) != 0 || CompareWithZero(first[1]) != 0 || CompareWithZero(first[2]) != 0) {
    OffsetPath(-first[0], -first[1], -first[2], false);
  }
  // True when the keyframe count, a keyframe time or a handle time departs from x. Values are not
  // compared, since the axes naturally differ there; an absent axis counts as equal.
  auto differs = [this](const CubicBezierProperty* other) {
    if (!other) return false;
    const auto& xs = axes_[0]->Keyframes().Keyframes();
    const auto& os = other->Keyframes().Keyframes();
    if (xs.size() != os.size()) return true;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (!TimeValue::Equal(xs[i].GetTime(), os[i].GetTime()) ||
          !xs[i].ValueRef().TimesEqual(os[i].ValueRef())) {
        return true;
      }
    }
    return false;
  };
  if (differs(axes_[1]) || differs(axes_[2])) {
    SyncKeyframesTo(axes_[0], axes_[1]);
    if (axes_[2]) SyncKeyframesTo(axes_[0], axes_[2]);
  }
}

// Makes one axis follow the timing of another: keyframe times, roving flags and handle times are
// copied while the values stay. Surplus keyframes are not removed here, so a target with more
// keyframes than the source is left alone, as is a source with fewer than two.
void SpatialPathManager::SyncKeyframesTo(CubicBezierProperty* from, CubicBezierProperty* to) {
  if (!from || !to || from->GetKeyframeCount() < 2 || to->GetKeyframeCount() > from->GetKeyframeCount())
    return;
  for (std::uint32_t i = 0; i < from->GetKeyframeCount(); ++i) {
    const CubicBezierKeyframe source = *from->GetKeyframePtr(i);
    // Filling a gap by time lets the property create the keyframe; if index i still has none
    // afterwards, that point is skipped.
    if (!to->GetKeyframePtr(i)) to->AddKeyframeAtTime(source.GetTime());
    CubicBezierKeyframe* target = to->GetKeyframePtr(i);
    if (!target) continue;
    if (!TimeValue::Equal(target->GetTime(), source.GetTime())) target->SetTime(source.GetTime());
    target->SetRoving(source.IsRoving());
    if (!target->ValueRef().TimesEqual(source.ValueRef()))
      target->MutableValue().CopyTimes(source.ValueRef());
  }
}

bool SpatialPathManager::DeletePoint(std::uint32_t index) {
  if (!TwoAxisConsistent() && !(IsPathConsistent() && GetPointCount() >= 2)) return false;
  const bool threeD = HasAllAxes();
  const std::uint32_t count = GetPointCount();
  // The second point's position is read before the removal, because it becomes the first point and
  // has to move to the origin. Deleting the first of (0, 0), (10, 5), (20, 5) shifts by (-10, -5)
  // and leaves (0, 0), (10, 0).
  std::array<double, 3> second{};
  if (index == 0) {
    for (int axis = 0; axis < (threeD ? 3 : 2); ++axis) {
      if (const auto* k = axes_[axis]->GetKeyframePtr(1)) second[axis] = k->ValueRef().anchor.value;
    }
  }
  for (int axis = 0; axis < (threeD ? 3 : 2); ++axis) axes_[axis]->RemoveKeyframeAt(index);
  // An interior removal only changes arc lengths. Removing the last point makes its predecessor an
  // end, which may not rove. Removing the first also requires the new first point to take over the
  // start time and the origin.
  if (index > 0 && index + 1 != count) {
    PlaceRovingKeyframes();
  } else if (index + 1 == count) {
    SetPointRoving(index - 1, false);
    PlaceRovingKeyframes();
  } else {
    MoveFirstPointToStart();
    OffsetPath(-second[0], -second[1], -second[2], false);
    SetPointRoving(0, false);
    PlaceRovingKeyframes();
  }
  return true;
}

void SpatialPathManager::AddPointAtTime(TimeValue t) {
  if (!Consistent()) return;
  const bool threeD = HasAllAxes();
  for (int axis = 0; axis < (threeD ? 3 : 2); ++axis) axes_[axis]->AddKeyframeAtTime(t);
  NormalizePath();
  // NormalizePath places roving points only when it has to shift the path, so this call covers a
  // path that already began at the origin.
  PlaceRovingKeyframes();
}

void SpatialPathManager::RemovePointAtTime(TimeValue t, bool wholeFrame) {
  if (!Consistent()) return;
  const bool threeD = HasAllAxes();
  for (int axis = 0; axis < (threeD ? 3 : 2); ++axis) axes_[axis]->RemoveKeyframeAtTime(t, wholeFrame);
  NormalizePath();
  PlaceRovingKeyframes();
}

// After the reversal the former end comes first, so the path no longer starts at the origin. A
// path from 0 to 100 becomes 100 to 0, and the shift by -100 turns it into 0 to -100.
void SpatialPathManager::ReversePath() {
  if (!Consistent()) return;
  ForEachAxis([](CubicBezierProperty& p) { p.ReverseKeyframes(); });
  const TimeValue start = core_->GetStartTime();
  std::array<double, 3> position{};
  for (int axis = 0; axis < (HasAllAxes() ? 3 : 2); ++axis) {
    if (!axes_[axis]->GetValueAtTime(start, position[axis], false)) position[axis] = 0.0;
  }
  OffsetPath(-position[0], -position[1], -position[2], false);
  NormalizePath();
  PlaceRovingKeyframes();
}

void SpatialPathManager::ClearPath() {
  ForEachAxis([](CubicBezierProperty& p) { p.SetConstantValue(0.0); });
  ClearSpanTimeMaps();
}

void SpatialPathManager::ClearSpanTimeMaps() {
  if (!Consistent()) return;
  for (int axis = 0; axis < (HasAllAxes() ? 3 : 2); ++axis) axes_[axis]->ClearSpanTimeMaps();
}

// Measures the cubic from point i to i + 1, so i must not be the last point. Handle values are
// absolute coordinates and serve directly as control points, whereas handle times are offsets from
// their keyframe.
double SpatialPathManager::SegmentLength(std::uint32_t i) const {
  double p[3][4] = {};
  const int dimensions = UsesZ() ? 3 : 2;
  for (int axis = 0; axis < dimensions; ++axis) {
    const CubicBezierPoint& a = axes_[axis]->GetKeyframePtr(i)->ValueRef();
    const CubicBezierPoint& b = axes_[axis]->GetKeyframePtr(i + 1)->ValueRef();
    p[axis][0] = a.anchor.value;
    p[axis][1] = a.next.value;
    p[axis][2] = b.previous.value;
    p[axis][3] = b.anchor.value;
  }
  double length = 0.0;
  if (dimensions == 3) {
    ArcLength3D(p[0][0], p[1][0], p[2][0], p[0][1], p[1][1], p[2][1], p[0][2], p[1][2], p[2][2], p[0][3],
                p[1][3], p[2][3], length);
  } else {
    ArcLength2D(p[0][0], p[1][0], p[0][1], p[1][1], p[0][2], p[1][2], p[0][3], p[1][3], length);
  }
  return length;
}

// Which keyframe holds a time, kept up to date while the roving keyframes move.
class SpatialPathManager::TimeIndex {
 public:
  // Built once for a placement run, so that looking for a clash does not scan the keyframes for
  // each point moved. Several keyframes may share a time, hence the multimap.
  explicit TimeIndex(const std::vector<CubicBezierKeyframe>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      entries_.emplace(TimeKey(keys[i].GetTime()), std::uint32_t(i));
  }
  // The first keyframe at t in collection order, as a scan would find it.
  std::optional<std::uint32_t> Find(TimeValue t) const {
    std::optional<std::uint32_t> first;
    auto [from, to] = entries_.equal_range(TimeKey(t));
    for (auto it = from; it != to; ++it)
      if (!first || it->second < *first) first = it->second;
    return first;
  }
  // Call this together with SetTime, or Find will keep answering with the old time. Only the entry
  // of this index is removed; others at the same time remain.
  void Move(std::uint32_t index, TimeValue from, TimeValue to) {
    auto [a, b] = entries_.equal_range(TimeKey(from));
    for (auto it = a; it != b; ++it) {
      if (it->second == index) {
        entries_.erase(it);
        break;
      }
    }
    entries_.emplace(TimeKey(to), index);
  }

 private:
  std::multimap<std::uint64_t, std::uint32_t> entries_;
};

// Spreads the roving points between the fixed points a and b by distance travelled. With ticks 0
// to 6000 and segment lengths 100 and 300, the middle point gets 100 / 400 of the span, tick 1500.
// Indices must stay valid throughout, so sorting is left to the caller.
void SpatialPathManager::PlaceSpan(std::uint32_t a, std::uint32_t b, TimeIndex& index, bool& moved) {
  CubicBezierProperty* const x = axes_[0];
  std::vector<CubicBezierProperty*> placed{axes_[0], axes_[1]};
  if (UsesZ()) placed.push_back(axes_[2]);
  std::vector<double> lengths;
  double total = 0.0;
  for (std::uint32_t i = a; i < b; ++i) {
    lengths.push_back(SegmentLength(i));
    total += lengths.back();
  }
  const TimeValue ta = x->GetKeyframePtr(a)->GetTime();
  const TimeValue tb = x->GetKeyframePtr(b)->GetTime();
  const TimeValue span = TimeValue::Subtract(tb, ta);
  // Every point of the span needs a tick of its own; a span without room is left as it is.
  if (span.GetValue() < std::int32_t(b - a)) return;
  double covered = 0.0;
  for (std::uint32_t i = a; i < b; ++i) {
    const std::uint32_t j = i + 1;
    // The share of the length reached at the end of segment i. A span of almost no length gives 0,
    // which leads to the even spacing below.
    const double f = total > 1e-8 ? (covered + lengths[i - a]) / total : 0.0;
    // This time is already final, since points are placed from left to right. Each placed point
    // leaves a tick for those to come, so the clamp below keeps a valid range: with ta = 0, tb = 3
    // and b - a = 3, the two points land on 1 and 2.
    const TimeValue before = x->GetKeyframePtr(i)->GetTime();
    TimeValue t = x->GetKeyframePtr(j)->GetTime();
    if (x->GetKeyframePtr(j)->IsRoving()) {
      TimeValue reach = span;
      reach.MultiplyRounded(f);
      t = TimeValue::Add(ta, reach);
      // Rounding can put a point on top of an end of the span. It is then moved inwards by 50
      // ticks for each place it is away from that end, so j = b - 2 goes to tb - 100 and
      // neighbours stay apart.
      if (TimeValue::Equal(t, tb)) {
        t = WithTicks(t, std::int64_t(t.GetValue()) + 50 * (std::int64_t(j) - b));
      } else if (TimeValue::Equal(t, ta)) {
        if (total > 1e-8) {
          t = WithTicks(t, std::int64_t(t.GetValue()) + 50 * (std::int64_t(j) - a));
        } else {
          // Without length there is no proportion to follow, so points are spaced by index: over
          // 6000 ticks with b - a = 3, the first goes to 2000.
          TimeValue even = span;
          even.MultiplyRounded(double(j - a) / double(b - a));
          t = TimeValue::Add(ta, even);
        }
      }
      // Another keyframe already holds this time. The shift follows the index difference, so the
      // order is kept: point 5 meeting point 3 moves 100 ticks later, and meeting point 7 it moves
      // 100 ticks earlier.
      if (const auto clash = index.Find(t); clash && *clash != j) {
        t = WithTicks(t, std::int64_t(t.GetValue()) + 50 * (std::int64_t(j) - *clash));
      }
      // After the point before it, before the span's end, with a tick left for each point to come.
      t = WithTicks(t, std::clamp<std::int64_t>(t.GetValue(), std::int64_t(before.GetValue()) + 1,
                                                std::int64_t(tb.GetValue()) - (b - j)));
      const TimeValue old = x->GetKeyframePtr(j)->GetTime();
      if (!TimeValue::Equal(t, old)) {
        // The index and the axes are updated together, and moved is set only on a real change so
        // that an unchanged path is not sorted again.
        index.Move(j, old, t);
        for (CubicBezierProperty* p : placed) p->GetKeyframePtr(j)->SetTime(t);
        moved = true;
      }
    }
    // Handles at one third of the segment make time run linearly along the curve parameter. The
    // point at b gets its incoming handle here too, although its own time does not change.
    TimeValue handle = TimeValue::Subtract(t, before);
    handle.MultiplyRounded(0.3333333333333333);
    for (CubicBezierProperty* p : placed) {
      p->GetKeyframePtr(i)->MutableValue().next.time = handle;
      p->GetKeyframePtr(j)->MutableValue().previous.time = handle.Negated();
    }
    covered += lengths[i - a];
  }
}

// Moves roving points when there are any and the axes can be written, then rebuilds the time maps
// in either case. Unequal x and y counts or a running bulk edit end the call before both steps.
void SpatialPathManager::PlaceRovingKeyframes() {
  CubicBezierProperty* const x = axes_[0];
  CubicBezierProperty* const y = axes_[1];
  if (busy_ || !core_ || !x || !y || x->GetKeyframeCount() != y->GetKeyframeCount()) return;
  CubicBezierProperty* const z = UsesZ() ? axes_[2] : nullptr;
  const bool readOnly = x->IsReadOnly() || y->IsReadOnly() || (HasAllAxes() && axes_[2]->IsReadOnly());
  if (GetPointCount() > 2 && HasAnyRovingPoint() && !readOnly) {
    DrawnPathScope drawn{x, y, z};
    for (CubicBezierProperty* p : {x, y, z})
      if (p) p->MarkUnsorted();
    // The existing maps describe spans whose inner timing is about to change.
    ClearSpanTimeMaps();
    std::vector<std::uint32_t> fixed;
    CollectFixedPoints(fixed);
    if (GetPointCount() > fixed.size()) {
      bool moved = false;
      TimeIndex index(x->Keyframes().Keyframes());
      for (std::size_t k = 0; k + 1 < fixed.size(); ++k) {
        // Indices two or more apart have roving points between them. With fixed points 0, 1 and 4,
        // only the span from 1 to 4 needs placing.
        if (fixed[k + 1] - fixed[k] >= 2) PlaceSpan(fixed[k], fixed[k + 1], index, moved);
      }
      // Sorting waits until the last span is done, because fixed and the time index refer to
      // keyframes by position.
      if (moved) {
        for (CubicBezierProperty* p : {x, y, z})
          if (p) p->SortKeyframes();
      }
    }
    for (CubicBezierProperty* p : {x, y, z})
      if (p) p->MarkSorted();
  }
  BuildConstantSpeedTimeMaps();
}

// Makes one map for each pair of neighbouring fixed points, so n fixed points give n - 1 maps. Old
// maps are cleared first, and the axes' own flags are back in force before the new maps are handed
// over.
void SpatialPathManager::BuildConstantSpeedTimeMaps() {
  CubicBezierProperty* const x = axes_[0];
  CubicBezierProperty* const y = axes_[1];
  if (GetPointCount() < 2 || busy_) return;
  ClearSpanTimeMaps();
  CubicBezierProperty* const z = HasAllAxes() ? axes_[2] : nullptr;
  std::vector<std::uint32_t> fixed;
  std::vector<Easing::TimeMap> maps;
  {
    DrawnPathScope drawn{x, y, z};
    CollectFixedPoints(fixed);
    if (fixed.size() >= 2) maps.resize(fixed.size() - 1);
    std::vector<double> times, lengths;
    std::vector<Point2> points;
    for (std::size_t k = 0; k < maps.size(); ++k) {
      const TimeValue ta = x->GetKeyframePtr(fixed[k])->GetTime();
      const TimeValue tb = x->GetKeyframePtr(fixed[k + 1])->GetTime();
      // A span that can't be sampled keeps its default map, so map k still belongs to span k.
      if (!SampleSpanArcLength(ta, tb, times, lengths)) continue;
      const std::int64_t frames = SpanSampleCount(TimeValue::Subtract(tb, ta));
      if (frames < 2) continue;
      const double total = lengths.back();
      points.resize(std::size_t(frames));
      // Turns the table round: for equal steps in distance it looks up the time at which the drawn
      // path gets there. If half the length is reached at time 0.7, the point for f = 0.5 is (0.5,
      // 0.7). At least two frames are needed, or f would divide by zero.
      for (std::int64_t j = 0; j < frames; ++j) {
        const double f = double(j) / double(frames - 1);
        points[std::size_t(j)] = {f, InterpolateTable(f * total, times, lengths)};
      }
      maps[k].SetCustomPoints(points);
    }
  }
  ForEachAxis([&](CubicBezierProperty& p) {
    if (&p != axes_[2] || z) p.SetSpanTimeMaps(maps);
  });
}

// Counts both ends, so ten whole frames give 11 samples; a partial frame is dropped, and long
// spans stop at the cap.
std::int64_t SpatialPathManager::SpanSampleCount(TimeValue range) {
  return std::min<std::int64_t>(range.GetValue() / TimeValue::kTicksPerFrame + 1, kMaxSpanSamples);
}

// Works in two passes. The first measures movement frame by frame to decide where finer sampling
// is needed; the second walks the refined times and sums the distances. On success times holds
// ascending fractions of the span and lengths the distance covered up to each, with equal sizes.
bool SpatialPathManager::SampleSpanArcLength(TimeValue ta, TimeValue tb, std::vector<double>& times,
                                             std::vector<double>& lengths) const {
  if (!core_ || !TimeValue::Greater(tb, ta)) return false;
  times.clear();
  lengths.clear();
  const TimeValue range = TimeValue::Subtract(tb, ta);
  if (range.GetValue() <= 0) return false;
  const std::int64_t frames = SpanSampleCount(range);
  // False once the cap has reduced the sample count; the samples are then spread evenly over the
  // range instead of one per frame.
  const bool perFrame = frames == range.GetValue() / TimeValue::kTicksPerFrame + 1;
  auto fraction = [frames](std::int64_t j) { return frames > 1 ? double(j) / double(frames - 1) : 0.0; };
  auto sampleTime = [&](std::int64_t j) {
    const std::int64_t offset =
        perFrame ? j * TimeValue::kTicksPerFrame : std::llround(double(range.GetValue()) * fraction(j));
    return WithTicks(ta, std::int64_t(ta.GetValue()) + offset);
  };
  // Whole units travelled by each frame, counted without overflow.
  std::vector<std::uint64_t> counts(std::size_t(frames), 0);
  std::array<double, 3> p = PositionAt(ta);
  for (std::int64_t j = 1; j < frames; ++j) {
    const auto q = PositionAt(sampleTime(j));
    const double d = Distance(p, q);
    // Fractions are cut off, so 3.9 counts as 3. A distance that isn't finite counts as 0, and the
    // limit keeps the conversion to an integer within range.
    const std::uint64_t units = std::isfinite(d) ? std::uint64_t(std::min(d, 1e15)) : 0;
    counts[std::size_t(j)] = counts[std::size_t(j - 1)] + units;
    p = q;
  }
  std::uint64_t extra = 0;
  for (std::int64_t j = 0; j + 1 < frames; ++j) {
    const std::uint64_t step = counts[std::size_t(j + 1)] - counts[std::size_t(j)];
    if (step > 1) extra += step - 1;
  }
  // Above the cap each frame gets its share of the entries.
  const double share = extra > kMaxSpanEntries ? double(kMaxSpanEntries) / double(extra) : 1.0;
  // A frame that covers 4 units gets 3 extra entries, a quarter frame apart: between fractions 0
  // and 0.1 these are 0.025, 0.05 and 0.075. Frames covering at most one unit get none.
  for (std::int64_t j = 0; j + 1 < frames; ++j) {
    const double u = fraction(j);
    times.push_back(u);
    const std::uint64_t step = counts[std::size_t(j + 1)] - counts[std::size_t(j)];
    if (step <= 1) continue;
    const std::uint64_t more = share < 1.0 ? std::uint64_t(double(step - 1) * share) : step - 1;
    const double s = (fraction(j + 1) - u) / double(more + 1);
    for (std::uint64_t m = 1; m <= more; ++m) times.push_back(u + double(m) * s);
  }
  // The loop writes only the start of each frame, so the end is added here. With a single sample
  // this leaves one entry, at 0.
  times.push_back(fraction(frames - 1));
  lengths.resize(times.size());
  lengths[0] = 0.0;
  // Distances are measured afresh at the refined times, since straight steps between whole frames
  // would cut the corners of a curve.
  p = PositionAt(ta);
  for (std::size_t m = 1; m < times.size(); ++m) {
    TimeValue reach = range;
    reach.MultiplyRounded(times[m]);
    const auto q = PositionAt(TimeValue::Add(ta, reach));
    lengths[m] = lengths[m - 1] + Distance(p, q);
    p = q;
  }
  return true;
}

}  // namespace AnimationCore::SpatialPath
