/*
 * Builds an item's motion path from a list of points and, while orientToPath_ is set, turns its Z
 * rotation to follow that path. Edits to the path or to the rotation end in ApplyOrientToPath,
 * which rewrites the rotation curve frame by frame. Its inputs are the sampled path positions and
 * the rotation at the start time, so that start value is what carries a user's rotation from one
 * rebuild to the next. SetMotionPath lays its points out backwards from the last frame before it
 * has the roving keyframes placed and the rotation rebuilt.
 */
#include <cmath>

#include "lumapage/animcore/vexal_animation_core.h"

namespace VexalMotion {
namespace {

using AnimationCore::CompareWithTolerance;
using AnimationCore::CompareWithZero;
using AnimationCore::DataTypes::CubicBezierPoint;

constexpr double kPi = 3.1415927410125732;  // single precision, widened
constexpr std::int32_t kPathStepTicks = 10;
constexpr std::int32_t kOrientStepTicks = 20;

struct Position {
  double x = 0, y = 0;
  // Compares with a tolerance, so that rounding noise between two samples does not count as
  // movement and produce a meaningless direction.
  bool operator!=(const Position& o) const {
    return CompareWithTolerance(x, o.x) != 0 || CompareWithTolerance(y, o.y) != 0;
  }
};

}  // namespace

// Differences close to zero are snapped to zero first, which keeps a tiny dx out of the division.
// atan covers only -90 to 90, so leftward directions are moved by half a turn: dx -1, dy 1 gives
// -45 + 180 = 135, and dx -1, dy -1 gives 45 - 180 = -135. Straight left is -180, and two equal
// points give 0.
double DirectionAngleDegrees(double x0, double y0, double x1, double y1) {
  double dx = x1 - x0, dy = y1 - y0;
  if (CompareWithZero(dx) == 0) dx = 0;
  if (CompareWithZero(dy) == 0) dy = 0;
  if (dx == 0) return dy > 0 ? 90.0 : dy < 0 ? -90.0 : 0.0;
  if (dy == 0) return dx > 0 ? 0.0 : -180.0;
  double a = std::atan(dy / dx) * 180.0 / kPi;
  if (dx < 0) a += dy > 0 ? 180.0 : -180.0;
  return a;
}

bool CVexalAnimationCore::SetPathPoint(std::uint32_t index, double prevX, double prevY, double anchorX,
                                       double anchorY, double nextX, double nextY) {
  const bool set = path_.SetPoint(index, prevX, prevY, anchorX, anchorY, nextX, nextY);
  // The rotation is rebuilt even if the point was refused; the return value reports on the path
  // change alone.
  if (orientToPath_) ApplyOrientToPath();
  return set;
}

bool CVexalAnimationCore::DeletePathPoint(std::uint32_t index) {
  const bool deleted = path_.DeletePoint(index);
  if (orientToPath_) ApplyOrientToPath();
  return deleted;
}

// Two points are not enough: if X and Y are both constant nothing moves, and there is no direction
// to derive.
bool CVexalAnimationCore::HasMotionPath() const {
  const CubicBezierProperty* x = GetMotionXProperty();
  const CubicBezierProperty* y = GetMotionYProperty();
  return x && y && GetPathPointCount() >= 2 && (!x->IsConstant() || !y->IsConstant());
}

bool CVexalAnimationCore::HasMotionPath3D() const {
  const CubicBezierProperty* x = GetMotionXProperty();
  const CubicBezierProperty* y = GetMotionYProperty();
  const CubicBezierProperty* z = GetMotionZProperty();
  return Is3D() && x && y && z && GetPathPointCount() >= 2 &&
         (!x->IsConstant() || !y->IsConstant() || !z->IsConstant());
}

// With orientation on, a value written only at t would be lost in the next rebuild, so the whole
// curve is shifted through its start value. With start 10, current 55 and wanted 60, the start
// becomes 60 - 55 + 10 = 15, and the rebuild carries the extra 5 to t.
bool CVexalAnimationCore::SetRotationZAtTime(TimeValue t, double value) {
  CubicBezierProperty* rotation = GetRotationZProperty();
  if (!rotation) return false;
  if (!orientToPath_) return rotation->SetValueAtTime(t, value, true);
  double current = 0, start = 0;
  rotation->GetValueAtTime(t, current, false);
  rotation->GetValueAtTime(GetStartTime(), start, false);
  const bool written = rotation->SetValueAtTime(GetStartTime(), value - current + start, true);
  ApplyOrientToPath();
  return written;
}

void CVexalAnimationCore::ApplyOrientToPath() {
  CubicBezierProperty* rotation = GetRotationZProperty();
  if (!orientToPath_ || !rotation) return;
  const std::uint32_t scale = GetTimeScale();
  const TimeValue start = GetStartTime();
  const TimeValue duration = GetDuration();
  const TimeValue frame = TimeValue::FrameDurationAtScale(scale);
  const TimeValue step(kOrientStepTicks, scale);
  rotation->SetReadOnly(false);
  rotation->SetIgnoreTimeMap(true);
  double r0 = 0;
  // Must be read before SetConstantValue replaces the curve, since the angles below are all built
  // on it.
  if (!rotation->GetValueAtTime(start, r0, false)) r0 = 0;
  rotation->SetConstantValue(r0);
  if (!HasMotionPath() && !HasMotionPath3D()) return;
  auto positionAt = [this](TimeValue t) {
    Position p;
    path_.GetPositionAtTime(t, p.x, p.y);
    return p;
  };
  const Position p0 = positionAt(start);
  double a0 = 0;
  TimeValue probe = TimeValue::Add(start, step);
  const TimeValue probeStep(5 * kOrientStepTicks, scale);
  // Looks for the first sample away from the starting position, 20 ticks after the start and then
  // every 100 ticks. An item that rests at first so gets its initial direction from its first
  // noticeable move; if none is found, a0 stays 0.
  while (TimeValue::Less(probe, duration)) {
    const Position q = positionAt(probe);
    if (q != p0) {
      a0 = DirectionAngleDegrees(p0.x, p0.y, q.x, q.y);
      break;
    }
    if (!TimeValue::TryAdd(probe, probeStep, probe)) break;
  }
  // Ties r0 to the initial direction, so that later angles are r0 plus the turn made since: r0 30,
  // a0 90 and a direction of 135 give -60 + 135 = 75.
  const double offset = r0 - a0;
  double last = r0;
  CubicBezierProperty* x = GetMotionXProperty();
  CubicBezierProperty* y = GetMotionYProperty();
  const bool mapped = x && y && x->HasTimeMap() && y->HasTimeMap();
  TimeValue t = TimeValue::Add(start, frame);
  while (TimeValue::Less(t, duration)) {
    const TimeValue earlier = TimeValue::Subtract(t, step);
    const Position pa = positionAt(earlier), pb = positionAt(t);
    if (pa != pb) {
      double a = DirectionAngleDegrees(pa.x, pa.y, pb.x, pb.y);
      if (mapped) {
        // Both axes must run backwards in mapped time before the direction is reversed. The sign
        // test keeps the result within half a turn: 90 becomes -90, and -90 becomes 90.
        TimeValue xa, xb, ya, yb;
        x->GetMappedTime(earlier, xa);
        x->GetMappedTime(t, xb);
        y->GetMappedTime(earlier, ya);
        y->GetMappedTime(t, yb);
        // Eased backwards along the path: the item faces the way it goes.
        if (TimeValue::Greater(xa, xb) && TimeValue::Greater(ya, yb)) a = a < -1e-8 ? a + 180 : a - 180;
      }
      last = offset + a;
    }
    // Written for resting frames too, where last still holds the previous angle, so the item keeps
    // its heading during a pause.
    rotation->SetValueAtTime(t, last, false);
    if (!TimeValue::TryAdd(t, frame, t)) break;
  }
}

void CVexalAnimationCore::SetMotionPath(const std::vector<MotionPathPoint>& points) {
  if (Is3D()) return;
  // Clears the busy state on early returns and exceptions as well.
  struct BusyScope {
    AnimationCore::SpatialPath::SpatialPathManager& path;
    explicit BusyScope(AnimationCore::SpatialPath::SpatialPathManager& p) : path(p) { path.SetBusy(true); }
    ~BusyScope() { path.SetBusy(false); }
  } busy(path_);
  CubicBezierProperty* x = GetMotionXProperty();
  CubicBezierProperty* y = GetMotionYProperty();
  if (!x || !y) return;
  auto recover = [&] {
    path_.ClearPath();
    if (orientToPath_) ApplyOrientToPath();
  };
  try {
    path_.ClearPath();
    if (orientToPath_) ApplyOrientToPath();
    if (points.size() < 2) return;
    const MotionPathPoint& first = points.front();
    double ox = 0, oy = 0;
    // Shifts the path so that its first anchor lies at the origin: with a first anchor of (100,
    // 50), a point at (130, 90) becomes (30, 40).
    if (CompareWithZero(first.anchorX) != 0 || CompareWithZero(first.anchorY) != 0) {
      ox = -first.anchorX;
      oy = -first.anchorY;
    }
    if (first.previousX != 0 || first.previousY != 0 || first.nextX != 0 || first.nextY != 0) {
      if (!SetPathPoint(0, first.previousX + ox, first.previousY + oy, first.anchorX + ox, first.anchorY + oy,
                        first.nextX + ox, first.nextY + oy)) {
        recover();
        return;
      }
    }
    const std::uint32_t scale = GetTimeScale();
    const TimeValue last = TimeValue::Subtract(GetDuration(), TimeValue::FrameDurationAtScale(scale));
    if (last.GetValue() <= 0) {
      recover();
      return;
    }
    // Points beyond the whole path steps of the motion are dropped, and none lands at or before time 0.
    const std::size_t n = points.size();
    std::size_t keep = std::min<std::size_t>(n, std::size_t(GetDuration().GetValue() / kPathStepTicks));
    // Rounds up and adds one for point 0, which gets no keyframe here. With last at 95 ticks the
    // cap is 10 + 1 = 11, so point 1 lands at 95 - 10 * 9 = 5, still after 0.
    keep =
        std::min<std::size_t>(keep, std::size_t((last.GetValue() + kPathStepTicks - 1) / kPathStepTicks) + 1);
    const TimeValue zero(0, scale);
    for (std::size_t i = 1; i < keep; ++i) {
      const MotionPathPoint& p = points[i];
      const TimeValue at(last.GetValue() - kPathStepTicks * std::int32_t(keep - 1 - i), scale);
      const CubicBezierPoint px{{zero, p.previousX + ox}, {zero, p.anchorX + ox}, {zero, p.nextX + ox}};
      const CubicBezierPoint py{{zero, p.previousY + oy}, {zero, p.anchorY + oy}, {zero, p.nextY + oy}};
      x->AddKeyframe(at, px);
      y->AddKeyframe(at, py);
    }
    x->MoveKeyframeAt(std::uint32_t(n - 1), last, false, false);
    y->MoveKeyframeAt(std::uint32_t(n - 1), last, false, false);
    for (std::size_t i = 1; i + 1 < n; ++i) path_.SetPointRoving(std::uint32_t(i), true);
    path_.NormalizePath();
    // Cleared ahead of the scope's end, so that the roving keyframes and the rotation are worked
    // out on a path no longer marked busy.
    path_.SetBusy(false);
    PlaceRovingKeyframes();
    if (orientToPath_) ApplyOrientToPath();
  } catch (...) {
    // A failure midway leaves a cleared path rather than a partly built one, and the exception
    // goes no further.
    recover();
  }
}

}  // namespace VexalMotion
