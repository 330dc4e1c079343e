#pragma once
// One fixed point of an animated property: a time, the value at that time and two flags.

#include <cstdint>

#include "lumapage/animcore/value_types.h"
#include "lumapage/animcore/xml_io.h"

namespace AnimationCore::Keyframe {

using DataTypes::TimeValue;

template <class T>
class TypedKeyframe {
 public:
  using Value = T;

  TypedKeyframe() = default;
  TypedKeyframe(T value, TimeValue time) : time_(time), value_(std::move(value)) {}

  TimeValue GetTime() const { return time_; }
  void SetTime(TimeValue time) { time_ = time; }
  bool IsRoving() const { return roving_; }
  void SetRoving(bool roving) { roving_ = roving; }
  bool IsSelected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }
  T GetValue() const { return value_; }
  const T& ValueRef() const { return value_; }
  T& MutableValue() { return value_; }
  void SetValue(T value) { value_ = std::move(value); }

  // Keeps the tick count, and so the frame, when the model's frame rate changes.
  void SetTimeScale(std::uint32_t scale) { time_.SetTimeScale(scale); }

  bool WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const;
  // Replaces only the tick value of the time: the caller gives the keyframe the model's scale first.
  bool ReadXml(const XML::AnimCoreXmlNode* element);

 private:
  bool roving_ = false;
  bool selected_ = false;
  TimeValue time_;
  T value_{};
};

class CubicBezierKeyframe : public TypedKeyframe<DataTypes::CubicBezierPoint> {
 public:
  using TypedKeyframe::TypedKeyframe;
  // Also the scale of the three control points.
  void SetTimeScale(std::uint32_t scale);
};

using ColorKeyframe = TypedKeyframe<DataTypes::BasicRGBAColor>;
using GradientKeyframe = TypedKeyframe<DataTypes::BasicColorGradient>;

extern template class TypedKeyframe<DataTypes::CubicBezierPoint>;
extern template class TypedKeyframe<DataTypes::BasicRGBAColor>;
extern template class TypedKeyframe<DataTypes::BasicColorGradient>;

}  // namespace AnimationCore::Keyframe
