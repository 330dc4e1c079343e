/*
 * Blends two neighbouring colour or gradient keyframes for the keyframed base, which calls in here
 * when a time falls between them: the time becomes a fraction of the gap, and the value type mixes
 * the two stored values by it.
 */
#include "lumapage/animcore/color_property.h"

namespace AnimationCore::Properties {
namespace {

// Both ends are excluded, so a time equal to either keyframe's fails and f stays unset. Passing
// both tests also implies before < after, so the gap is never zero.
template <class K>
bool Fraction(const K& before, const K& after, TimeValue t, double& f) {
  if (!TimeValue::Greater(t, before.GetTime()) || !TimeValue::Less(t, after.GetTime())) return false;
  f = TimeValue::Progress(before.GetTime(), after.GetTime(), t);
  return true;
}

}  // namespace

bool BasicColorProperty::Interpolate(const Keyframe::ColorKeyframe& before,
                                     const Keyframe::ColorKeyframe& after, TimeValue t,
                                     DataTypes::BasicRGBAColor& out) const {
  double f;
  if (!Fraction(before, after, t, f)) return false;
  return DataTypes::BasicRGBAColor::Interpolate(out, before.ValueRef(), after.ValueRef(), f);
}

bool BasicGradientProperty::Interpolate(const Keyframe::GradientKeyframe& before,
                                        const Keyframe::GradientKeyframe& after, TimeValue t,
                                        DataTypes::BasicColorGradient& out) const {
  double f;
  if (!Fraction(before, after, t, f)) return false;
  return DataTypes::BasicColorGradient::Interpolate(out, before.ValueRef(), after.ValueRef(), f);
}

}  // namespace AnimationCore::Properties
