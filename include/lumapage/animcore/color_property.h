/*
 * Binds the keyframe template to colour and gradient values; each class supplies only the blend
 * between two neighbouring keyframes and inherits everything else.
 */
#pragma once
// Colours and gradients change linearly between keyframes; easing comes from the core's time map.

#include "lumapage/animcore/keyframed_property.h"

namespace AnimationCore::Properties {

class BasicColorProperty
    : public KeyframedAnimationProperty<Keyframe::ColorKeyframe, DataTypes::BasicRGBAColor> {
 public:
  // The animatable flag starts false in AnimationPropertyBase, so without this call a colour
  // property would report that it cannot be animated.
  BasicColorProperty() { SetAnimatable(true); }
  bool Interpolate(const Keyframe::ColorKeyframe& before, const Keyframe::ColorKeyframe& after, TimeValue t,
                   DataTypes::BasicRGBAColor& out) const override;
};

class BasicGradientProperty
    : public KeyframedAnimationProperty<Keyframe::GradientKeyframe, DataTypes::BasicColorGradient> {
 public:
  BasicGradientProperty() { SetAnimatable(true); }
  bool Interpolate(const Keyframe::GradientKeyframe& before, const Keyframe::GradientKeyframe& after,
                   TimeValue t, DataTypes::BasicColorGradient& out) const override;
};

}  // namespace AnimationCore::Properties
