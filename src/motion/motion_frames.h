#pragma once
// A sampling window over one motion: from a first to a last frame time, one frame apart. The
// property table, the sampling and formatting, and the motion description work on it.

#include <cstdint>
#include <vector>

#include "ref_counted_core.h"
#include "tessaryn/wide_string.h"

namespace lumapage {

using AnimationCore::DataTypes::TimeValue;

struct MotionFrameHelper {
  CoreRef core;
  TimeValue first;
  TimeValue last;
  TimeValue step;
  std::uint32_t frameCount = 0;

  // Frame 0 to `lastFrame` of the motion, one frame apart.
  static MotionFrameHelper Over(const CoreRef& core, std::int32_t lastFrame, std::uint32_t frameCount);
  bool Is3D() const { return core && core->Is3D(); }
  bool HasFilters() const { return core && core->HasFilters(); }
};

// The whole frames of a motion's duration.
std::uint32_t WholeFrames(const VexalMotion::CVexalAnimationCore& core);

// The raw per-frame values of one non-filter property; nothing for an id the motion lacks.
void SampleMotionPropertyValues(const MotionFrameHelper& frames, const WideString& id,
                                std::vector<double>& out);
// The same as the player's text.
void FormatMotionPropertyValues(const MotionFrameHelper& frames, const WideString& id, WideString& out);
void FormatFilterPropertyValues(const MotionFrameHelper& frames, std::uint32_t filter, const WideString& id,
                                WideString& out);
void FormatFilterColorValues(const MotionFrameHelper& frames, std::uint32_t filter, const WideString& id,
                             WideString& alphas, WideString& colors);
void FormatFilterGradientValues(const MotionFrameHelper& frames, std::uint32_t filter, const WideString& id,
                                WideString& alphas, WideString& colors, WideString& ratios,
                                std::uint32_t& stops);
void CollectColorEffectPropertyIds(const MotionFrameHelper& frames, std::vector<WideString>& ids);
// One filter id and one (possibly empty) list of property ids for each direct child of "Filters".
void CollectFilterPropertyIds(const MotionFrameHelper& frames, std::vector<WideString>& filterIds,
                              std::vector<std::vector<WideString>>& propertyIds);

// The "TsMotion" bytes of a motion; empty without one.
SharedBytes WriteMotionDescription(const CoreRef& core, std::uint32_t flags, std::int64_t& length);

}  // namespace lumapage
