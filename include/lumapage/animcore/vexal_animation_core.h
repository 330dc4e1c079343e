#pragma once
// The motion of one page item: the generic core with the motion's property tree, one spatial path
// over "Motion_X", "Motion_Y" and "Motion_Z", orient to path, a transformation point, a language for
// the motion's name, filters and a colour effect.

#include <memory>
#include <vector>

#include "lumapage/animcore/animation_core.h"
#include "lumapage/animcore/color_property.h"
#include "lumapage/animcore/constant_property.h"
#include "lumapage/animcore/cubic_bezier_property.h"
#include "lumapage/animcore/motion_schema.h"
#include "lumapage/animcore/spatial_path.h"

namespace VexalMotion {

using AnimationCore::DataTypes::TimeValue;
using AnimationCore::Properties::AnimationPropertyBase;
using AnimationCore::Properties::BasicColorProperty;
using AnimationCore::Properties::BasicGradientProperty;
using AnimationCore::Properties::ConstantBoolProperty;
using AnimationCore::Properties::ConstantUIntProperty;
using AnimationCore::Properties::CPropertyContainer;
using AnimationCore::Properties::CubicBezierProperty;

class CVexalPropertyFactory : public AnimationCore::Core::CPropertyFactory {
 public:
  // An id outside the schema makes a numeric property, so unfamiliar motion XML still reads.
  AnimationPropertyBase* CreateProperty(const WideString& id) override;
};

// One point of a path handed to SetMotionPath.
struct MotionPathPoint {
  double previousX = 0, previousY = 0;
  double anchorX = 0, anchorY = 0;
  double nextX = 0, nextY = 0;
};

// Degrees from the positive x axis toward the positive y axis; due left is -180.
double DirectionAngleDegrees(double x0, double y0, double x1, double y1);

class CVexalAnimationCore : public AnimationCore::Core::CAnimationCore {
 public:
  CVexalAnimationCore();
  ~CVexalAnimationCore() override;

  bool IsSpatialPathProperty(const AnimationPropertyBase* property) const override;
  void SetDuration(TimeValue duration, bool rescale) override;
  bool ReadXml(const WideString& text, bool takeTimeScale) override;
  void NormalizeSpatialPath() override { path_.NormalizePath(); }
  void PlaceRovingKeyframes() override { path_.PlaceRovingKeyframes(); }
  void BuildConstantSpeedTimeMaps() override { path_.BuildConstantSpeedTimeMaps(); }
  void WriteMetadata(AnimationCore::XML::CAnimCoreXmlWriter& writer, XMLElement* metadata) override;
  void ReadMetadata(const AnimationCore::XML::AnimCoreXmlNode* metadata) override;
  void EndRead() override;

  // Settings.
  bool SetFrameRate(double fps);
  void SetLanguage(const WideString& language) { language_ = language; }
  void GetLanguage(WideString& language) const { language = language_; }
  void SetTransformPointOffsets(double x, double y, double z);
  bool GetTransformPointOffsets(double& x, double& y, double& z) const;
  bool IsOrientToPath() const { return orientToPath_; }
  bool Is3D() const;
  bool Remove3DProperties();
  AnimationCore::SpatialPath::SpatialPathManager& PathManager() { return path_; }

  // The tree, its bounds and its defaults.
  void BuildDefaultProperties();
  void ApplyValueRanges();
  void ApplyMotionRanges();
  void ApplyTransformationRanges();
  void ApplyDropShadowRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"DropShadow_Filter"); }
  void ApplyBlurRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"Blur_Filter"); }
  void ApplyGlowRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"Glow_Filter"); }
  void ApplyBevelRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"Bevel_Filter"); }
  void ApplyGradientGlowRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"GradientGlow_Filter"); }
  void ApplyGradientBevelRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"GradientBevel_Filter"); }
  void ApplyAdjustColorRanges(std::uint32_t filter) { ApplyFilterRanges(filter, u"AdjustColor_Filter"); }
  void ApplyAlphaRanges() { ApplyColorEffectRanges(u"Alpha_ColorXform"); }
  void ApplyBrightnessRanges() { ApplyColorEffectRanges(u"Brightness_ColorXform"); }
  void ApplyTintRanges() { ApplyColorEffectRanges(u"Tint_ColorXform"); }
  void ApplyAdvancedColorRanges() { ApplyColorEffectRanges(u"Advanced_ColorXform"); }
  void ResetAll(bool keepStartValues);
  void ResetMotionX() { ResetProperty(u"Motion_X", false); }
  void ResetMotionY() { ResetProperty(u"Motion_Y", false); }
  void ResetMotionZ() { ResetProperty(u"Motion_Z", false); }
  void ResetRotationX(bool keepStartValue) { ResetProperty(u"Rotation_X", keepStartValue); }
  void ResetRotationY(bool keepStartValue) { ResetProperty(u"Rotation_Y", keepStartValue); }
  void ResetRotationZ(bool keepStartValue) { ResetProperty(u"Rotation_Z", keepStartValue); }
  void ResetSkewX(bool keepStartValue) { ResetProperty(u"Skew_X", keepStartValue); }
  void ResetSkewY(bool keepStartValue) { ResetProperty(u"Skew_Y", keepStartValue); }
  void ResetScaleX(bool keepStartValue) { ResetProperty(u"Scale_X", keepStartValue); }
  void ResetScaleY(bool keepStartValue) { ResetProperty(u"Scale_Y", keepStartValue); }
  void ResetAllFilters();
  void ResetFilter(CPropertyContainer* filter);
  void ResetColorEffect();

  // Properties.
  CubicBezierProperty* GetBezierPropertyByPath(std::u16string_view group, std::u16string_view id) const;
  CubicBezierProperty* GetMotionXProperty() const {
    return GetBezierPropertyByPath(kBasicMotion, u"Motion_X");
  }
  CubicBezierProperty* GetMotionYProperty() const {
    return GetBezierPropertyByPath(kBasicMotion, u"Motion_Y");
  }
  CubicBezierProperty* GetMotionZProperty() const {
    return GetBezierPropertyByPath(kBasicMotion, u"Motion_Z");
  }
  CubicBezierProperty* GetRotationXProperty() const {
    return GetBezierPropertyByPath(kBasicMotion, u"Rotation_X");
  }
  CubicBezierProperty* GetRotationYProperty() const {
    return GetBezierPropertyByPath(kBasicMotion, u"Rotation_Y");
  }
  CubicBezierProperty* GetRotationZProperty() const {
    return GetBezierPropertyByPath(kBasicMotion, u"Rotation_Z");
  }
  CubicBezierProperty* GetSkewXProperty() const {
    return GetBezierPropertyByPath(kTransformation, u"Skew_X");
  }
  CubicBezierProperty* GetSkewYProperty() const {
    return GetBezierPropertyByPath(kTransformation, u"Skew_Y");
  }
  CubicBezierProperty* GetScaleXProperty() const {
    return GetBezierPropertyByPath(kTransformation, u"Scale_X");
  }
  CubicBezierProperty* GetScaleYProperty() const {
    return GetBezierPropertyByPath(kTransformation, u"Scale_Y");
  }

  // Values at a time.
  bool GetRotationZAtTime(TimeValue t, double& value) const;
  bool GetScaleAtTime(TimeValue t, double& sx, double& sy) const;
  bool SetScaleXAtTime(TimeValue t, double value);
  bool SetScaleYAtTime(TimeValue t, double value);
  bool SetRotationZAtTime(TimeValue t, double value);

  // Keyframes of the properties a mask selects.
  bool HasKeyframeAtTime(MotionPropertyMask mask, TimeValue t) const;
  void AddKeyframesAtTime(MotionPropertyMask mask, TimeValue t);
  void RemoveKeyframesAtTime(MotionPropertyMask mask, TimeValue t, bool wholeFrame);
  bool Reverse();

  // The motion path and orient to path.
  std::uint32_t GetPathPointCount() const { return path_.GetPointCount(); }
  bool IsPathPointRoving(std::uint32_t index) const { return path_.IsPointRoving(index); }
  bool SetPathPoint(std::uint32_t index, double prevX, double prevY, double anchorX, double anchorY,
                    double nextX, double nextY);
  bool DeletePathPoint(std::uint32_t index);
  bool OffsetMotionPath(double dx, double dy, double dz, bool keepFirstPoint) {
    return path_.OffsetPath(dx, dy, dz, keepFirstPoint);
  }
  void SetMotionPath(const std::vector<MotionPathPoint>& points);
  bool HasMotionPath() const;
  bool HasMotionPath3D() const;
  void ApplyOrientToPath();

  // Filters.
  CPropertyContainer* GetFiltersContainer() const;
  bool HasFilters() const { return GetFilterCount() > 0; }
  std::uint32_t GetFilterCount() const;
  CPropertyContainer* GetFilterContainer(std::uint32_t index) const;
  // A property of the wrong class counts as missing.
  template <class P>
  P* GetFilterProperty(std::uint32_t index, std::u16string_view id) const {
    const CPropertyContainer* filter = GetFilterContainer(index);
    return filter ? dynamic_cast<P*>(filter->GetPropertyById(id)) : nullptr;
  }
  CubicBezierProperty* GetFilterBezierProperty(std::uint32_t index, std::u16string_view id) const {
    return GetFilterProperty<CubicBezierProperty>(index, id);
  }
  BasicColorProperty* GetFilterColorProperty(std::uint32_t index, std::u16string_view id) const {
    return GetFilterProperty<BasicColorProperty>(index, id);
  }
  BasicGradientProperty* GetFilterGradientProperty(std::uint32_t index, std::u16string_view id) const {
    return GetFilterProperty<BasicGradientProperty>(index, id);
  }
  ConstantBoolProperty* GetFilterBoolProperty(std::uint32_t index, std::u16string_view id) const {
    return GetFilterProperty<ConstantBoolProperty>(index, id);
  }
  ConstantUIntProperty* GetFilterUIntProperty(std::uint32_t index, std::u16string_view id) const {
    return GetFilterProperty<ConstantUIntProperty>(index, id);
  }
  void SetFilterEnabled(std::uint32_t index, bool enabled);
  bool RemoveAllFilters();

  // The colour effect.
  bool HasColorEffect() const { return GetColorEffectContainer() != nullptr; }
  CPropertyContainer* GetColorEffectContainer() const;
  CubicBezierProperty* GetColorEffectBezierProperty(std::u16string_view id) const {
    const CPropertyContainer* effect = GetColorEffectContainer();
    return effect ? effect->GetBezierProperty(id) : nullptr;
  }
  BasicColorProperty* GetColorEffectColorProperty(std::u16string_view id) const {
    const CPropertyContainer* effect = GetColorEffectContainer();
    return effect ? effect->GetColorProperty(id) : nullptr;
  }
  bool IsAlphaColorEffect() const { return IsColorEffect(u"Alpha_ColorXform"); }
  bool IsBrightnessColorEffect() const { return IsColorEffect(u"Brightness_ColorXform"); }
  bool IsTintColorEffect() const { return IsColorEffect(u"Tint_ColorXform"); }
  bool IsAdvancedColorEffect() const { return IsColorEffect(u"Advanced_ColorXform"); }
  bool SetColorEffect(const WideString& id);
  bool RemoveColorEffect();
  bool GetAlphaAmountAtTime(TimeValue t, double& value) const;
  bool SetAlphaAmountAtTime(TimeValue t, double value);

 private:
  CPropertyContainer* Group(std::u16string_view id) const;
  void AttachPath();
  void ApplyRanges(CPropertyContainer* container);
  void ApplyFilterRanges(std::uint32_t filter, std::u16string_view kind);
  void ApplyColorEffectRanges(std::u16string_view kind);
  void ResetProperty(std::u16string_view id, bool keepStartValue);
  void ResetContainer(CPropertyContainer* container);
  bool IsColorEffect(std::u16string_view kind) const;
  // Visits the motion and transformation rows that the mask selects, one bit each.
  template <class F>
  void ForEachMaskedProperty(MotionPropertyMask mask, F&& visit) const;

  CVexalPropertyFactory factory_;
  bool orientToPath_ = false;
  AnimationCore::SpatialPath::SpatialPathManager path_;
  WideString language_{u"en"};
  double transformX_ = 0, transformY_ = 0, transformZ_ = 0;
  bool transformSet_ = false;
};

}  // namespace VexalMotion
