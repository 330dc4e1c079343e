#pragma once
// The schema of a motion: its groups, colour effects and filters, and for every property its
// container, class, bounds, default and selection bit. The factory, the bounds, the resets, the
// keyframe masks and the colour effects all read these two tables.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "lumapage/animcore/value_types.h"

namespace VexalMotion {

using MotionPropertyMask = std::uint32_t;

namespace Mask {
inline constexpr MotionPropertyMask kMotionX = 0x1;
inline constexpr MotionPropertyMask kMotionY = 0x2;
inline constexpr MotionPropertyMask kMotionZ = 0x4;
inline constexpr MotionPropertyMask kPath = kMotionX | kMotionY | kMotionZ;
inline constexpr MotionPropertyMask kScaleX = 0x8;
inline constexpr MotionPropertyMask kScaleY = 0x10;
inline constexpr MotionPropertyMask kSkewX = 0x20;
inline constexpr MotionPropertyMask kSkewY = 0x40;
inline constexpr MotionPropertyMask kRotationX = 0x80;
inline constexpr MotionPropertyMask kRotationY = 0x100;
inline constexpr MotionPropertyMask kRotationZ = 0x200;
inline constexpr MotionPropertyMask kAlpha = 0x400;
inline constexpr MotionPropertyMask kTint = 0x800;
inline constexpr MotionPropertyMask kBrightness = 0x1000;
inline constexpr MotionPropertyMask kAdvancedColor = 0x2000;
inline constexpr MotionPropertyMask kColorEffects = 0x3C00;
inline constexpr MotionPropertyMask kDropShadow = 0x4000;
inline constexpr MotionPropertyMask kBlur = 0x8000;
inline constexpr MotionPropertyMask kGlow = 0x10000;
inline constexpr MotionPropertyMask kBevel = 0x20000;
inline constexpr MotionPropertyMask kGradientGlow = 0x40000;
inline constexpr MotionPropertyMask kGradientBevel = 0x80000;
inline constexpr MotionPropertyMask kAdjustColor = 0x100000;
inline constexpr MotionPropertyMask kFilters = 0x1FC000;
}  // namespace Mask

enum class PropertyClass : std::uint8_t { kBezier, kColor, kGradient, kBool, kUInt };
enum class ContainerKind : std::uint8_t { kGroup, kColorEffect, kFilter };
enum class GradientDefault : std::uint8_t { kNone, kGlow, kBevel };

struct ContainerSchema {
  std::u16string_view id;
  ContainerKind kind;
  MotionPropertyMask mask;
  std::u16string_view olderId;  // the id that files of older versions give a colour effect
};

struct PropertySchema {
  std::u16string_view id;
  std::u16string_view container;
  PropertyClass cls;
  std::optional<double> min;
  std::optional<double> max;
  double number = 0;  // default of numeric, Type and Quality properties
  AnimationCore::DataTypes::BasicRGBAColor color{};
  GradientDefault gradient = GradientDefault::kNone;
  MotionPropertyMask mask = 0;   // own bit of a motion or transformation property
  bool keepsStartValue = false;  // a reset may keep the value at time 0
  bool only3D = false;

  bool IsKeyframed() const {
    return cls == PropertyClass::kBezier || cls == PropertyClass::kColor || cls == PropertyClass::kGradient;
  }
};

inline constexpr std::u16string_view kBasicMotion = u"Basic_Motion";
inline constexpr std::u16string_view kTransformation = u"Transformation";
inline constexpr std::u16string_view kColors = u"Colors";
inline constexpr std::u16string_view kFilters = u"Filters";

std::span<const ContainerSchema> Containers();
std::span<const PropertySchema> Properties();
const ContainerSchema* FindContainer(std::u16string_view id);
const PropertySchema* FindProperty(std::u16string_view id);
AnimationCore::DataTypes::BasicColorGradient DefaultGradient(GradientDefault which);

}  // namespace VexalMotion
