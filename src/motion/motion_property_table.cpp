// The player's names and value types of the motion's properties, and the per-frame sampling and
// formatting of one motion's values.

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "lumapage/build_settings.h"
#include "lumapage/motion/animation_helpers.h"
#include "motion_frames.h"

namespace lumapage {
namespace {

using AnimationCore::Properties::CPropertyContainer;
using AnimationCore::Properties::CubicBezierProperty;

struct MotionPropertyRecord {
  std::u16string_view id;
  std::u16string_view parent;
  std::uint32_t mask;
  std::string_view scriptName;
  std::string_view type;
  bool playerClass = false;  // the script name is a class under the player's package
};

#define FILTER9(prefix, mask)                                                    \
  {u"" prefix "_BlurX", u"" prefix "_Filter", mask, "blurX", "float"},           \
      {u"" prefix "_BlurY", u"" prefix "_Filter", mask, "blurY", "float"},       \
      {u"" prefix "_Strength", u"" prefix "_Filter", mask, "strength", "float"}, \
      {u"" prefix "_Angle", u"" prefix "_Filter", mask, "angle", "float"},       \
      {u"" prefix "_Distance", u"" prefix "_Filter", mask, "distance", "float"}, \
      {u"" prefix "_Knockout", u"" prefix "_Filter", mask, "knockout", "bool"},  \
      {u"" prefix "_Type", u"" prefix "_Filter", mask, "type", "string"},        \
      {u"" prefix "_Gradient", u"" prefix "_Filter", mask, "", ""}, {            \
    u"" prefix "_Quality", u"" prefix "_Filter", mask, "quality", "int"          \
  }

constexpr MotionPropertyRecord kMotionProperties[] = {
    {u"Basic_Motion", u"", 0, "Basic_Motion", "string"},
    {u"Transformation", u"", 0, "Transformation", "string"},
    {u"Colors", u"", 0x3C00, "Colors", "string"},
    {u"Filters", u"", 0x1FC000, "Filters", "string"},
    {u"Alpha_ColorXform", u"Colors", 0x400, "Alpha_ColorXform", "string"},
    {u"Brightness_ColorXform", u"Colors", 0x1000, "Brightness_ColorXform", "string"},
    {u"Tint_ColorXform", u"Colors", 0x800, "Tint_ColorXform", "string"},
    {u"Advanced_ColorXform", u"Colors", 0x2000, "Advanced_ColorXform", "string"},
    {u"DropShadow_Filter", u"Filters", 0x4000, "filters.DropShadowFilter", "string", true},
    {u"Blur_Filter", u"Filters", 0x8000, "filters.BlurFilter", "string", true},
    {u"Glow_Filter", u"Filters", 0x10000, "filters.GlowFilter", "string", true},
    {u"Bevel_Filter", u"Filters", 0x20000, "filters.BevelFilter", "string", true},
    {u"GradientGlow_Filter", u"Filters", 0x40000, "filters.GradientGlowFilter", "string", true},
    {u"GradientBevel_Filter", u"Filters", 0x80000, "filters.GradientBevelFilter", "string", true},
    {u"AdjustColor_Filter", u"Filters", 0x100000, "filters.ColorMatrixFilter", "string", true},
    {u"Motion_X", u"Basic_Motion", 0x1, "x", "float"},
    {u"Motion_Y", u"Basic_Motion", 0x2, "y", "float"},
    {u"Motion_Z", u"Basic_Motion", 0x4, "z", "float"},
    {u"Rotation_X", u"Basic_Motion", 0x80, "rotationX", "float"},
    {u"Rotation_Y", u"Basic_Motion", 0x100, "rotationY", "float"},
    {u"Rotation_Z", u"Basic_Motion", 0x200, "rotationConcat", "float"},
    {u"Skew_X", u"Transformation", 0x20, "skewX", "float"},
    {u"Skew_Y", u"Transformation", 0x40, "skewY", "float"},
    {u"Scale_X", u"Transformation", 0x8, "scaleX", "float"},
    {u"Scale_Y", u"Transformation", 0x10, "scaleY", "float"},
    {u"Alpha_Amount", u"Alpha_ColorXform", 0x400, "alphaMultiplier", "float"},
    {u"Brightness_Amount", u"Brightness_ColorXform", 0x1000, "brightness", "float"},
    {u"Tint_Color", u"Tint_ColorXform", 0x800, "tintColor", "int"},
    {u"Tint_Amount", u"Tint_ColorXform", 0x800, "tintMultiplier", "float"},
    {u"AdvClr_R_Pct", u"Advanced_ColorXform", 0x2000, "redMultiplier", "float"},
    {u"AdvClr_R_Offset", u"Advanced_ColorXform", 0x2000, "redOffset", "float"},
    {u"AdvClr_G_Pct", u"Advanced_ColorXform", 0x2000, "greenMultiplier", "float"},
    {u"AdvClr_G_Offset", u"Advanced_ColorXform", 0x2000, "greenOffset", "float"},
    {u"AdvClr_B_Pct", u"Advanced_ColorXform", 0x2000, "blueMultiplier", "float"},
    {u"AdvClr_B_Offset", u"Advanced_ColorXform", 0x2000, "blueOffset", "float"},
    {u"AdvClr_A_Pct", u"Advanced_ColorXform", 0x2000, "alphaMultiplier", "float"},
    {u"AdvClr_A_Offset", u"Advanced_ColorXform", 0x2000, "alphaOffset", "float"},
    {u"DropShadow_BlurX", u"DropShadow_Filter", 0x4000, "blurX", "float"},
    {u"DropShadow_BlurY", u"DropShadow_Filter", 0x4000, "blurY", "float"},
    {u"DropShadow_Strength", u"DropShadow_Filter", 0x4000, "strength", "float"},
    {u"DropShadow_Angle", u"DropShadow_Filter", 0x4000, "angle", "float"},
    {u"DropShadow_Distance", u"DropShadow_Filter", 0x4000, "distance", "float"},
    {u"DropShadow_Knockout", u"DropShadow_Filter", 0x4000, "knockout", "bool"},
    {u"DropShadow_InnerShadow", u"DropShadow_Filter", 0x4000, "inner", "bool"},
    {u"DropShadow_HideObject", u"DropShadow_Filter", 0x4000, "hideObject", "bool"},
    {u"DropShadow_Color", u"DropShadow_Filter", 0x4000, "", ""},
    {u"DropShadow_Quality", u"DropShadow_Filter", 0x4000, "quality", "int"},
    {u"Blur_BlurX", u"Blur_Filter", 0x8000, "blurX", "float"},
    {u"Blur_BlurY", u"Blur_Filter", 0x8000, "blurY", "float"},
    {u"Blur_Quality", u"Blur_Filter", 0x8000, "quality", "int"},
    {u"Glow_BlurX", u"Glow_Filter", 0x10000, "blurX", "float"},
    {u"Glow_BlurY", u"Glow_Filter", 0x10000, "blurY", "float"},
    {u"Glow_Strength", u"Glow_Filter", 0x10000, "strength", "float"},
    {u"Glow_Color", u"Glow_Filter", 0x10000, "", ""},
    {u"Glow_Knockout", u"Glow_Filter", 0x10000, "knockout", "bool"},
    {u"Glow_InnerGlow", u"Glow_Filter", 0x10000, "inner", "bool"},
    {u"Glow_Quality", u"Glow_Filter", 0x10000, "quality", "int"},
    {u"Bevel_BlurX", u"Bevel_Filter", 0x20000, "blurX", "float"},
    {u"Bevel_BlurY", u"Bevel_Filter", 0x20000, "blurY", "float"},
    {u"Bevel_Strength", u"Bevel_Filter", 0x20000, "strength", "float"},
    {u"Bevel_Angle", u"Bevel_Filter", 0x20000, "angle", "float"},
    {u"Bevel_Distance", u"Bevel_Filter", 0x20000, "distance", "float"},
    {u"Bevel_Knockout", u"Bevel_Filter", 0x20000, "knockout", "bool"},
    {u"Bevel_Type", u"Bevel_Filter", 0x20000, "type", "string"},
    {u"Bevel_ShadowColor", u"Bevel_Filter", 0x20000, "", ""},
    {u"Bevel_HilightColor", u"Bevel_Filter", 0x20000, "", ""},
    {u"Bevel_Quality", u"Bevel_Filter", 0x20000, "quality", "int"},
    FILTER9("GradientGlow", 0x40000),
    FILTER9("GradientBevel", 0x80000),
    {u"AdjColor_Brightness", u"AdjustColor_Filter", 0x100000, "adjustColorBrightness", "float"},
    {u"AdjColor_Contrast", u"AdjustColor_Filter", 0x100000, "adjustColorContrast", "float"},
    {u"AdjColor_Saturation", u"AdjustColor_Filter", 0x100000, "adjustColorSaturation", "float"},
    {u"AdjColor_Hue", u"AdjustColor_Filter", 0x100000, "adjustColorHue", "float"},
    {u"blendMode", u"", 0, "blendMode", "string"},
    {u"color", u"", 0, "color", "int"},
    {u"alpha", u"", 0, "alpha", "float"},
    {u"shadowColor", u"", 0, "shadowColor", "int"},
    {u"shadowAlpha", u"", 0, "shadowAlpha", "float"},
    {u"highlightColor", u"", 0, "highlightColor", "int"},
    {u"highlightAlpha", u"", 0, "highlightAlpha", "float"},
    {u"colors", u"", 0, "colors", "int[]"},
    {u"alphas", u"", 0, "alphas", "float[]"},
    {u"ratios", u"", 0, "ratios", "float[]"},
    {u"Shader_Filter", u"Filters", 0, "filters.ShaderFilter", "string", true},
};
#undef FILTER9
static_assert(std::size(kMotionProperties) == 100);

// The table is built once a process; emptied at shut-down, it stays empty.
struct MotionPropertyTable {
  std::once_flag built;
  std::vector<MotionPropertyRecord> records;
};
MotionPropertyTable& Table() {
  static MotionPropertyTable table;
  return table;
}

const MotionPropertyRecord* FindRecord(const WideString& id) {
  for (const MotionPropertyRecord& record : Table().records)
    if (record.id == id.View()) return &record;
  return nullptr;
}

void AppendFormatted(WideString& text, const char* format, ...) {
  char buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  text.Append(WideString::FromUTF8(buffer).View());
}

template <class T, class F>
void Join(WideString& out, const std::vector<T>& values, F&& format) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out.Append(u',');
    format(values[i]);
  }
}

bool Among(const WideString& id, std::initializer_list<std::u16string_view> ids) {
  for (std::u16string_view candidate : ids)
    if (id.View() == candidate) return true;
  return false;
}

// The numeric engine property of a non-filter id, in the order the ids are tried.
const CubicBezierProperty* NumericProperty(const VexalMotion::CVexalAnimationCore& core,
                                           const WideString& id) {
  const std::u16string_view v = id.View();
  if (v == u"Motion_X") return core.GetMotionXProperty();
  if (v == u"Motion_Y") return core.GetMotionYProperty();
  if (core.Is3D()) {
    if (v == u"Motion_Z") return core.GetMotionZProperty();
    if (v == u"Rotation_X") return core.GetRotationXProperty();
    if (v == u"Rotation_Y") return core.GetRotationYProperty();
  }
  if (v == u"Rotation_Z") return core.GetRotationZProperty();
  if (v == u"Scale_X") return core.GetScaleXProperty();
  if (v == u"Scale_Y") return core.GetScaleYProperty();
  if (v == u"Skew_X") return core.GetSkewXProperty();
  if (v == u"Skew_Y") return core.GetSkewYProperty();
  if (v == u"Alpha_Amount") return core.IsAlphaColorEffect() ? core.GetColorEffectBezierProperty(v) : nullptr;
  if (v == u"Brightness_Amount")
    return core.IsBrightnessColorEffect() ? core.GetColorEffectBezierProperty(v) : nullptr;
  if (v.starts_with(u"AdvClr_") || v == u"Tint_Amount") return core.GetColorEffectBezierProperty(v);
  return nullptr;
}

bool IsPercentage(const WideString& id) {
  return Among(id, {u"Scale_X", u"Scale_Y", u"Alpha_Amount", u"Brightness_Amount", u"AdvClr_R_Pct",
                    u"AdvClr_G_Pct", u"AdvClr_B_Pct", u"AdvClr_A_Pct", u"Tint_Amount"});
}

using AnimationCore::DataTypes::BasicRGBAColor;
void AppendColor(WideString& out, const BasicRGBAColor& c) {
  AppendFormatted(out, "0x%02x%02x%02x", unsigned(c.r), unsigned(c.g), unsigned(c.b));
}
void AppendAlpha(WideString& out, const BasicRGBAColor& c) { AppendFormatted(out, "%0.2f", c.a / 255.0); }

}  // namespace

void EnsureMotionPropertyTable() {
  std::call_once(Table().built,
                 [] { Table().records.assign(std::begin(kMotionProperties), std::end(kMotionProperties)); });
}
void ClearMotionPropertyTable() { Table().records.clear(); }

std::uint32_t GetMotionPropertyMask(const WideString& id) {
  const MotionPropertyRecord* record = FindRecord(id);
  return record ? record->mask : 0;
}
void GetMotionPropertyScriptName(const WideString& id, WideString& out) {
  if (const MotionPropertyRecord* record = FindRecord(id))
    out = WideString::FromUTF8(record->playerClass
                                   ? std::string(kPlayerPackage) + "." + std::string(record->scriptName)
                                   : std::string(record->scriptName));
}
void GetMotionPropertyType(const WideString& id, WideString& out) {
  if (const MotionPropertyRecord* record = FindRecord(id)) out = WideString::FromUTF8(record->type);
}

MotionFrameHelper MotionFrameHelper::Over(const CoreRef& core, std::int32_t lastFrame,
                                          std::uint32_t frameCount) {
  const std::uint32_t scale = core->GetTimeScale();
  const double fps = TimeValue::TimeScaleToFrameRate(scale);
  return {core, TimeValue::FromFrame(0, fps), TimeValue::FromFrame(lastFrame, fps),
          TimeValue::FrameDurationAtScale(scale), frameCount};
}

void SampleMotionPropertyValues(const MotionFrameHelper& frames, const WideString& id,
                                std::vector<double>& out) {
  if (!frames.core) return;
  CoreRef hold = frames.core;
  if (const CubicBezierProperty* property = NumericProperty(*hold, id)) {
    std::vector<double> values;
    property->SampleValues(frames.first, frames.last, frames.step, values);
    out.insert(out.end(), values.begin(), values.end());
  }
}

void FormatMotionPropertyValues(const MotionFrameHelper& frames, const WideString& id, WideString& out) {
  if (!frames.core) return;
  CoreRef hold = frames.core;
  if (id.View() == u"Tint_Color") {
    const auto* color = hold->GetColorEffectColorProperty(u"Tint_Color");
    std::vector<AnimationCore::DataTypes::BasicRGBAColor> samples;
    if (!color || !color->SampleValues(frames.first, frames.last, frames.step, samples)) return;
    Join(out, samples, [&](const auto& c) { AppendColor(out, c); });
    return;
  }
  const CubicBezierProperty* property = NumericProperty(*hold, id);
  if (!property) return;
  if (IsPercentage(id)) {
    std::vector<double> samples;
    property->SampleValues(frames.first, frames.last, frames.step, samples);
    Join(out, samples, [&](double v) { AppendFormatted(out, "%0.6f", v / 100.0); });
    return;
  }
  property->SampleValuesAsText(frames.first, frames.last, frames.step, out);
}

void FormatFilterPropertyValues(const MotionFrameHelper& frames, std::uint32_t filter, const WideString& id,
                                WideString& out) {
  if (!frames.core) return;
  CoreRef hold = frames.core;
  const std::u16string_view v = id.View();
  if (v.ends_with(u"_Knockout") || v.ends_with(u"_InnerShadow") || v.ends_with(u"_HideObject") ||
      v.ends_with(u"_InnerGlow")) {
    const auto* property = hold->GetFilterBoolProperty(filter, v);
    bool value = false;
    if (property && property->GetValue(value)) out.Append(value ? u"true" : u"false");
    return;
  }
  const bool quality = v.ends_with(u"_Quality");
  if (quality || v.ends_with(u"_Type")) {
    const auto* property = hold->GetFilterUIntProperty(filter, v);
    std::uint32_t value = 0;
    if (!property || !property->GetValue(value)) return;
    if (quality)
      out.Append(value == 1   ? u"BitmapFilterQuality.LOW"
                 : value == 2 ? u"BitmapFilterQuality.MEDIUM"
                              : u"BitmapFilterQuality.HIGH");
    else
      out.Append(value == 0   ? u"BitmapFilterType.INNER"
                 : value == 1 ? u"BitmapFilterType.OUTER"
                              : u"BitmapFilterType.FULL");
    return;
  }
  const CubicBezierProperty* property = hold->GetFilterBezierProperty(filter, v);
  if (!property) return;
  if (v.ends_with(u"_Strength")) {
    std::vector<double> samples;
    property->SampleValues(frames.first, frames.last, frames.step, samples);
    Join(out, samples, [&](double s) { AppendFormatted(out, "%0.2f", (s * 255.0) / 25500.0); });
    return;
  }
  property->SampleValuesAsText(frames.first, frames.last, frames.step, out);
}

void FormatFilterColorValues(const MotionFrameHelper& frames, std::uint32_t filter, const WideString& id,
                             WideString& alphas, WideString& colors) {
  if (!frames.core ||
      !Among(id, {u"DropShadow_Color", u"Glow_Color", u"Bevel_ShadowColor", u"Bevel_HilightColor"}))
    return;
  CoreRef hold = frames.core;
  const auto* property = hold->GetFilterColorProperty(filter, id.View());
  std::vector<AnimationCore::DataTypes::BasicRGBAColor> samples;
  if (!property || !property->SampleValues(frames.first, frames.last, frames.step, samples)) return;
  Join(colors, samples, [&](const auto& c) { AppendColor(colors, c); });
  Join(alphas, samples, [&](const auto& c) { AppendAlpha(alphas, c); });
}

void FormatFilterGradientValues(const MotionFrameHelper& frames, std::uint32_t filter, const WideString& id,
                                WideString& alphas, WideString& colors, WideString& ratios,
                                std::uint32_t& stops) {
  if (!frames.core || !Among(id, {u"GradientGlow_Gradient", u"GradientBevel_Gradient"})) return;
  CoreRef hold = frames.core;
  const auto* property = hold->GetFilterGradientProperty(filter, id.View());
  std::vector<AnimationCore::DataTypes::BasicColorGradient> samples;
  if (!property || !property->SampleValues(frames.first, frames.last, frames.step, samples)) return;
  // Each frame as "[stop,stop,...]", the frames joined by ",".
  auto frames3 = [&](WideString& out, auto&& entry) {
    Join(out, samples, [&](const auto& gradient) {
      out.Append(u'[');
      for (std::uint32_t i = 0; i < gradient.GetColorCount(); ++i) {
        if (i) out.Append(u',');
        entry(gradient, i);
      }
      out.Append(u']');
    });
  };
  frames3(colors, [&](const auto& g, std::uint32_t i) { AppendColor(colors, g.Colors()[i]); });
  frames3(alphas, [&](const auto& g, std::uint32_t i) { AppendAlpha(alphas, g.Colors()[i]); });
  frames3(ratios, [&](const auto& g, std::uint32_t i) {
    AppendFormatted(ratios, "%u", unsigned(i < g.Indexes().size() ? g.Indexes()[i] : 0));
  });
  if (!samples.empty()) stops = samples.back().GetColorCount();
}

namespace {
void CollectPropertyIdsOf(const CPropertyContainer& container, std::u16string_view kind,
                          std::vector<WideString>& ids) {
  if (container.Id().View() == kind)
    for (std::uint32_t i = 0; i < container.GetPropertyCount(); ++i)
      ids.push_back(container.GetProperty(i)->GetId());
  for (std::uint32_t i = 0; i < container.GetContainerCount(); ++i)
    CollectPropertyIdsOf(*container.GetContainer(i), kind, ids);
}
void PropertyIdsOfSubtree(const CPropertyContainer& container, std::vector<WideString>& ids) {
  for (std::uint32_t i = 0; i < container.GetPropertyCount(); ++i)
    ids.push_back(container.GetProperty(i)->GetId());
  for (std::uint32_t i = 0; i < container.GetContainerCount(); ++i)
    PropertyIdsOfSubtree(*container.GetContainer(i), ids);
}
}  // namespace

void CollectColorEffectPropertyIds(const MotionFrameHelper& frames, std::vector<WideString>& ids) {
  if (!frames.core) return;
  for (std::u16string_view kind :
       {u"Alpha_ColorXform", u"Brightness_ColorXform", u"Tint_ColorXform", u"Advanced_ColorXform"})
    CollectPropertyIdsOf(frames.core->HeadContainer(), kind, ids);
}

void CollectFilterPropertyIds(const MotionFrameHelper& frames, std::vector<WideString>& filterIds,
                              std::vector<std::vector<WideString>>& propertyIds) {
  if (!frames.core || !frames.core->HasFilters()) return;
  const CPropertyContainer* filters = frames.core->GetFiltersContainer();
  if (!filters) return;
  // One entry in each list for every direct child, so that list i always belongs to filter i.
  for (std::uint32_t i = 0; i < filters->GetContainerCount(); ++i) {
    const CPropertyContainer& filter = *filters->GetContainer(i);
    filterIds.push_back(filter.GetId());
    propertyIds.emplace_back();
    PropertyIdsOfSubtree(filter, propertyIds.back());
  }
}

}  // namespace lumapage
