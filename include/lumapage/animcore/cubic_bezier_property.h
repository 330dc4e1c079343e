#pragma once
// A numeric property whose value between two keyframes follows a cubic bezier curve in the plane of
// time and number, with optional bounds and one easing map per span of the motion path.

#include <optional>
#include <vector>

#include "lumapage/animcore/keyframed_property.h"
#include "lumapage/animcore/time_map.h"

namespace AnimationCore::Properties {

class CubicBezierProperty
    : public KeyframedAnimationProperty<Keyframe::CubicBezierKeyframe, DataTypes::CubicBezierPoint> {
 public:
  using Base = KeyframedAnimationProperty<Keyframe::CubicBezierKeyframe, DataTypes::CubicBezierPoint>;
  using Base::GetValueAtTime;
  using Base::SampleValues;
  using Base::SetValueAtTime;

  CubicBezierProperty() { SetAnimatable(true); }

  bool GetValueAtTime(TimeValue t, double& out, bool ignoreTimeMaps) const;
  bool SetValueAtTime(TimeValue t, double value, bool onlyIfChanged);
  // All keyframes give way to one at time 0 holding the clamped value.
  void SetConstantValue(double value);
  void SetMinValue(double value);
  void SetMaxValue(double value);
  std::optional<double> GetMinValue() const;
  std::optional<double> GetMaxValue() const;
  bool SampleValues(TimeValue from, TimeValue to, TimeValue step, std::vector<double>& values) const;
  // The point of the curve at t with its tangent handles, and the neighbours' new facing handles.
  bool SplitSegment(const Keyframe::CubicBezierKeyframe& before, const Keyframe::CubicBezierKeyframe& after,
                    TimeValue t, DataTypes::CubicBezierPoint& point,
                    DataTypes::BezierControlPoint& beforeNext,
                    DataTypes::BezierControlPoint& afterPrevious) const;
  TimeValue GetSpanEasedTime(TimeValue t) const;
  // Keeps every handle inside the span it belongs to.
  void ConstrainHandles();
  void CollapseHandles(TimeValue t, bool previous, bool next);
  // Gives collapsed handles a flat reach of 0.333 of the gap to the neighbour.
  void ExtendCollapsedHandles(TimeValue t, bool previous, bool next);
  void SetSpanTimeMaps(const std::vector<Easing::TimeMap>& maps) { spanTimeMaps_ = maps; }
  void ClearSpanTimeMaps() { spanTimeMaps_.clear(); }
  const std::vector<Easing::TimeMap>& GetSpanTimeMaps() const { return spanTimeMaps_; }

  bool ScaleKeyframeTimes(TimeValue factor) override;
  bool AddKeyframeAtTime(TimeValue t) override;
  bool ReverseKeyframes() override;
  bool CopyKeyframesInRange(TimeValue from, TimeValue to, TimeValue offset, bool move) override;
  bool IsCurveProperty() const override { return true; }
  bool IsEditable() const override { return !IsReadOnly(); }
  // Pairs of (time over the motion's length, number): 3n - 2 pairs for n keyframes.
  bool GetCurveAsDoubles(std::vector<double>& values) const override;
  bool SetCurveFromDoubles(const std::vector<double>& values, bool percent) override;
  void AdjustTimeAfterMapping(TimeValue& t) const override { t = GetSpanEasedTime(t); }
  bool IsConstant() const override;
  bool Interpolate(const Keyframe::CubicBezierKeyframe& before, const Keyframe::CubicBezierKeyframe& after,
                   TimeValue t, DataTypes::CubicBezierPoint& out) const override;
  void ClampValue(DataTypes::CubicBezierPoint& value) const override;

 private:
  double ClampNumber(double value) const;
  // The motion's length less its last frame, or none without a core of more than one frame.
  std::optional<TimeValue> CurveLength() const;

  std::vector<Easing::TimeMap> spanTimeMaps_;
};

}  // namespace AnimationCore::Properties
