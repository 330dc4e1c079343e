#pragma once
// Ties "Motion_X", "Motion_Y" and, in 3-D, "Motion_Z" into one bezier path in space: path point i is
// keyframe i of each. Keeps the axes in step, edits the path point by point, places roving points in
// time by the distance travelled and gives every span a map that moves at constant speed.

#include <array>
#include <cstdint>
#include <vector>

#include "lumapage/animcore/cubic_bezier_property.h"

namespace AnimationCore::Core {
class CAnimationCore;
}

namespace AnimationCore::SpatialPath {

using DataTypes::TimeValue;
using Properties::CubicBezierProperty;

class SpatialPathManager {
 public:
  // Spans are sampled once per unit of length up to this many table entries, more coarsely above.
  static constexpr std::size_t kMaxSpanEntries = 1 << 17;
  // Spans are sampled, and their constant-speed maps get a point, once per frame up to this many
  // samples, at even steps of time above.
  static constexpr std::int64_t kMaxSpanSamples = 1 << 14;

  SpatialPathManager() = default;
  SpatialPathManager(const SpatialPathManager&) = delete;
  SpatialPathManager& operator=(const SpatialPathManager&) = delete;
  virtual ~SpatialPathManager();

  void SetXProperty(CubicBezierProperty* p) { axes_[0] = p; }
  void SetYProperty(CubicBezierProperty* p) { axes_[1] = p; }
  void SetZProperty(CubicBezierProperty* p) { axes_[2] = p; }
  CubicBezierProperty* GetXProperty() const { return axes_[0]; }
  CubicBezierProperty* GetYProperty() const { return axes_[1]; }
  CubicBezierProperty* GetZProperty() const { return axes_[2]; }
  void SetCore(Core::CAnimationCore* core) { core_ = core; }
  bool IsBusy() const { return busy_; }
  void SetBusy(bool busy) { busy_ = busy; }

  bool HasAllAxes() const { return axes_[0] && axes_[1] && axes_[2]; }
  bool IsPathConsistent() const;
  bool IsPathProperty(const Properties::AnimationPropertyBase* p) const;
  std::uint32_t GetPointCount() const;
  bool IsPointRoving(std::uint32_t index) const;
  bool HasAnyRovingPoint() const;
  bool CollectFixedPoints(std::vector<std::uint32_t>& fixed) const;
  bool GetPositionAtTime(TimeValue t, double& x, double& y) const;

  bool SetPoint(std::uint32_t index, double prevX, double prevY, double anchorX, double anchorY, double nextX,
                double nextY);
  bool SetPoint3D(std::uint32_t index, double prevX, double prevY, double prevZ, double anchorX,
                  double anchorY, double anchorZ, double nextX, double nextY, double nextZ);
  bool SetPointRoving(std::uint32_t index, bool roving);
  bool OffsetPath(double dx, double dy, double dz, bool keepFirstPoint);
  void NormalizePath();
  bool DeletePoint(std::uint32_t index);
  void AddPointAtTime(TimeValue t);
  void RemovePointAtTime(TimeValue t, bool wholeFrame);
  void ReversePath();
  void ClearPath();
  void ClearSpanTimeMaps();
  void SyncKeyframesTo(CubicBezierProperty* from, CubicBezierProperty* to);
  virtual void PlaceRovingKeyframes();
  virtual void BuildConstantSpeedTimeMaps();
  bool SampleSpanArcLength(TimeValue ta, TimeValue tb, std::vector<double>& times,
                           std::vector<double>& lengths) const;
  // The samples of a span `range` long, both ends counted: one a frame, at most kMaxSpanSamples.
  static std::int64_t SpanSampleCount(TimeValue range);

 private:
  // The attached axes among X, Y and Z, in that order; Z only when its keyframes match X's.
  template <class F>
  void ForEachAxis(F&& visit) const;
  bool TwoAxisConsistent() const;
  bool Consistent() const { return TwoAxisConsistent() || IsPathConsistent(); }
  bool UsesZ() const;
  // The position at t on the axes in use, 0 for what cannot be read.
  std::array<double, 3> PositionAt(TimeValue t) const;
  double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) const;
  double SegmentLength(std::uint32_t i) const;
  class TimeIndex;
  void PlaceSpan(std::uint32_t a, std::uint32_t b, TimeIndex& index, bool& moved);
  void MoveFirstPointToStart();
  TimeValue OneFrame() const;

  std::array<CubicBezierProperty*, 3> axes_{};
  Core::CAnimationCore* core_ = nullptr;
  bool busy_ = false;
};

}  // namespace AnimationCore::SpatialPath
