#pragma once
// A motion as the engine host makes one: 24 frames a second, the default tree, one default ease.

#include <memory>

#include "lumapage/animcore/vexal_animation_core.h"

namespace animcore_test {

using AnimationCore::DataTypes::CubicBezierPoint;
using AnimationCore::DataTypes::TimeValue;
using VexalMotion::CVexalAnimationCore;

inline constexpr std::uint32_t kScale = 24000;

inline TimeValue Frame(double frames) { return TimeValue(std::int32_t(frames * 1000), kScale); }

inline std::unique_ptr<CVexalAnimationCore> NewMotion(std::int32_t frames = 48) {
  auto core = std::make_unique<CVexalAnimationCore>();
  core->SetFrameRate(24);
  core->BuildDefaultProperties();
  core->SetLanguage(u"en");
  core->AddDefaultTimeMap(0);
  core->SetDuration(Frame(frames), false);
  return core;
}

// A keyframe value with both handles on the anchor.
inline CubicBezierPoint Flat(double value) {
  const TimeValue zero(0, kScale);
  return {{zero, value}, {zero, value}, {zero, value}};
}

}  // namespace animcore_test
