/*
 * Holds two constant tables that describe the containers of a motion and the properties inside
 * them, with their class, limits, starting number, colour or gradient. Small constexpr helpers
 * build the property rows, one helper for each kind of row, so that a row lists only what differs.
 * A property row names its container by id, and that text is the sole link between the tables.
 * Callers walk the tables as spans or look up one row by id, and DefaultGradient turns a row's
 * gradient choice into actual colour stops. Nothing here changes at run time.
 */
#include "lumapage/animcore/motion_schema.h"

#include <array>

namespace VexalMotion {
namespace {

using AnimationCore::DataTypes::BasicRGBAColor;
using C = PropertyClass;

// Shared by the property rows and DefaultGradient: a change here alters the shadow colours of the
// drop shadow and bevel rows and also the last stop of both default gradients.
constexpr BasicRGBAColor kBlack{0, 0, 0, 255};
// Used for the bevel highlight row and for the first stop of the bevel gradient.
constexpr BasicRGBAColor kWhite{255, 255, 255, 255};
// The starting colour of both the tint and the glow rows.
constexpr BasicRGBAColor kRed{255, 0, 0, 255};

// The array size is deduced, so a row can be added without updating a count. The two groups have
// mask 0 because their property rows carry masks of their own; for colour effects and filters the
// mask stands on the container row instead. Colour effects also name a second id.
constexpr std::array kContainers{
    ContainerSchema{kBasicMotion, ContainerKind::kGroup, 0, {}},
    ContainerSchema{kTransformation, ContainerKind::kGroup, 0, {}},
    ContainerSchema{u"Alpha_ColorXform", ContainerKind::kColorEffect, Mask::kAlpha, u"Alpha_Color"},
    ContainerSchema{u"Brightness_ColorXform", ContainerKind::kColorEffect, Mask::kBrightness,
                    u"Brightness_Color"},
    ContainerSchema{u"Tint_ColorXform", ContainerKind::kColorEffect, Mask::kTint, u"Tint_Color"},
    ContainerSchema{u"Advanced_ColorXform", ContainerKind::kColorEffect, Mask::kAdvancedColor,
                    u"Advanced_Color"},
    ContainerSchema{u"DropShadow_Filter", ContainerKind::kFilter, Mask::kDropShadow, {}},
    ContainerSchema{u"Blur_Filter", ContainerKind::kFilter, Mask::kBlur, {}},
    ContainerSchema{u"Glow_Filter", ContainerKind::kFilter, Mask::kGlow, {}},
    ContainerSchema{u"Bevel_Filter", ContainerKind::kFilter, Mask::kBevel, {}},
    ContainerSchema{u"GradientGlow_Filter", ContainerKind::kFilter, Mask::kGradientGlow, {}},
    ContainerSchema{u"GradientBevel_Filter", ContainerKind::kFilter, Mask::kGradientBevel, {}},
    ContainerSchema{u"AdjustColor_Filter", ContainerKind::kFilter, Mask::kAdjustColor, {}},
};

// Builds a row for an animated number. An empty optional for min or max means that the row states
// no limit on that side; Alpha_Amount, for example, has limits 0 and 100 and the number 100.
constexpr PropertySchema Bezier(std::u16string_view id, std::u16string_view container,
                                std::optional<double> min, std::optional<double> max, double number) {
  // Filled by position, so the order of the fields in PropertySchema matters: exchanging min and
  // max there would still compile and silently swap the limits of the rows built this way.
  return {id, container, C::kBezier, min, max, number};
}
// Builds a row of the basic motion group, which is why it takes no container argument. The
// position rows are limited to -5760 to 5760, while the rotation rows pass empty limits, so
// several full turns stay expressible. Motion_Z, Rotation_X and Rotation_Y set only3D; Rotation_Z
// does not, as a flat item can turn about that axis too.
constexpr PropertySchema Motion(std::u16string_view id, MotionPropertyMask mask, std::optional<double> min,
                                std::optional<double> max, double number, bool keeps, bool only3D) {
  PropertySchema row{id, kBasicMotion, C::kBezier, min, max, number};
  row.mask = mask;
  row.keepsStartValue = keeps;
  row.only3D = only3D;
  return row;
}
// Takes a single bound and mirrors it: 7200 for Scale_X gives -7200 to 7200, with 100 as the
// number. A property with uneven limits therefore needs another helper. keepsStartValue is set for
// all rows made here, unlike Motion, where the caller chooses.
constexpr PropertySchema Transform(std::u16string_view id, MotionPropertyMask mask, double bound,
                                   double number) {
  PropertySchema row{id, kTransformation, C::kBezier, -bound, bound, number};
  row.mask = mask;
  row.keepsStartValue = true;
  return row;
}
// The limits and the number have no use for a colour, so they are left empty and 0, and the
// starting value is held in the color field.
constexpr PropertySchema Color(std::u16string_view id, std::u16string_view container, BasicRGBAColor color) {
  PropertySchema row{id, container, C::kColor, {}, {}, 0};
  row.color = color;
  return row;
}
// Stores only which default is meant, not the stops; DefaultGradient makes them on demand, so the
// table can stay constexpr.
constexpr PropertySchema Gradient(std::u16string_view id, std::u16string_view container,
                                  GradientDefault which) {
  PropertySchema row{id, container, C::kGradient, {}, {}, 0};
  row.gradient = which;
  return row;
}
// The number 0 stands for false, so the knockout, inner and hide switches all start turned off.
constexpr PropertySchema Switch(std::u16string_view id, std::u16string_view container) {
  return {id, container, C::kBool, {}, {}, 0};
}
// Limits are given as doubles because the row type is shared with the curves, though the property
// class is an unsigned integer. Keep them whole and not negative.
constexpr PropertySchema Count(std::u16string_view id, std::u16string_view container, double min, double max,
                               double number) {
  return {id, container, C::kUInt, min, max, number};
}

// These must match the ids in kContainers letter for letter. The compiler does not compare them: a
// row with a misspelt container would build, but FindContainer would return null for it.
constexpr std::u16string_view kAlpha = u"Alpha_ColorXform", kBrightness = u"Brightness_ColorXform",
                              kTint = u"Tint_ColorXform", kAdvanced = u"Advanced_ColorXform",
                              kDropShadow = u"DropShadow_Filter", kBlur = u"Blur_Filter",
                              kGlow = u"Glow_Filter", kBevel = u"Bevel_Filter",
                              kGradientGlow = u"GradientGlow_Filter",
                              kGradientBevel = u"GradientBevel_Filter", kAdjustColor = u"AdjustColor_Filter";

// Within a container the rows are in the order in which the properties are made and reset.
constexpr std::array kProperties{
    Motion(u"Motion_X", Mask::kMotionX, -5760, 5760, 0, false, false),
    Motion(u"Motion_Y", Mask::kMotionY, -5760, 5760, 0, false, false),
    Motion(u"Motion_Z", Mask::kMotionZ, -5760, 5760, 0, false, true),
    Motion(u"Rotation_X", Mask::kRotationX, {}, {}, 0, true, true),
    Motion(u"Rotation_Y", Mask::kRotationY, {}, {}, 0, true, true),
    Motion(u"Rotation_Z", Mask::kRotationZ, {}, {}, 0, true, false),
    Transform(u"Skew_X", Mask::kSkewX, 360, 0),
    Transform(u"Skew_Y", Mask::kSkewY, 360, 0),
    Transform(u"Scale_X", Mask::kScaleX, 7200, 100),
    Transform(u"Scale_Y", Mask::kScaleY, 7200, 100),
    Bezier(u"Alpha_Amount", kAlpha, 0, 100, 100),
    Bezier(u"Brightness_Amount", kBrightness, -100, 100, 0),
    Color(u"Tint_Color", kTint, kRed),
    Bezier(u"Tint_Amount", kTint, 0, 100, 0),
    Bezier(u"AdvClr_R_Pct", kAdvanced, -100, 100, 100),
    Bezier(u"AdvClr_R_Offset", kAdvanced, -255, 255, 0),
    Bezier(u"AdvClr_G_Pct", kAdvanced, -100, 100, 100),
    Bezier(u"AdvClr_G_Offset", kAdvanced, -255, 255, 0),
    Bezier(u"AdvClr_B_Pct", kAdvanced, -100, 100, 100),
    Bezier(u"AdvClr_B_Offset", kAdvanced, -255, 255, 0),
    Bezier(u"AdvClr_A_Pct", kAdvanced, -100, 100, 100),
    Bezier(u"AdvClr_A_Offset", kAdvanced, -255, 255, 0),
    Bezier(u"DropShadow_BlurX", kDropShadow, 0, 255, 5),
    Bezier(u"DropShadow_BlurY", kDropShadow, 0, 255, 5),
    Bezier(u"DropShadow_Strength", kDropShadow, 0, 25500, 100),
    Bezier(u"DropShadow_Angle", kDropShadow, 0, 360, 45),
    Bezier(u"DropShadow_Distance", kDropShadow, -255, 255, 5),
    Color(u"DropShadow_Color", kDropShadow, kBlack),
    Switch(u"DropShadow_Knockout", kDropShadow),
    Switch(u"DropShadow_InnerShadow", kDropShadow),
    Switch(u"DropShadow_HideObject", kDropShadow),
    Count(u"DropShadow_Quality", kDropShadow, 1, 3, 0),
    Bezier(u"Blur_BlurX", kBlur, 0, 255, 5),
    Bezier(u"Blur_BlurY", kBlur, 0, 255, 5),
    Count(u"Blur_Quality", kBlur, 1, 3, 0),
    Bezier(u"Glow_BlurX", kGlow, 0, 255, 5),
    Bezier(u"Glow_BlurY", kGlow, 0, 255, 5),
    Bezier(u"Glow_Strength", kGlow, 0, 25500, 100),
    Color(u"Glow_Color", kGlow, kRed),
    Switch(u"Glow_Knockout", kGlow),
    Switch(u"Glow_InnerGlow", kGlow),
    Count(u"Glow_Quality", kGlow, 1, 3, 0),
    Bezier(u"Bevel_BlurX", kBevel, 0, 255, 5),
    Bezier(u"Bevel_BlurY", kBevel, 0, 255, 5),
    Bezier(u"Bevel_Strength", kBevel, 0, 25500, 100),
    Bezier(u"Bevel_Angle", kBevel, 0, 360, 45),
    Bezier(u"Bevel_Distance", kBevel, -255, 255, 5),
    Color(u"Bevel_ShadowColor", kBevel, kBlack),
    Color(u"Bevel_HilightColor", kBevel, kWhite),
    Switch(u"Bevel_Knockout", kBevel),
    Count(u"Bevel_Type", kBevel, 0, 2, 0),
    Count(u"Bevel_Quality", kBevel, 1, 3, 0),
    Bezier(u"GradientGlow_BlurX", kGradientGlow, 0, 255, 5),
    Bezier(u"GradientGlow_BlurY", kGradientGlow, 0, 255, 5),
    Bezier(u"GradientGlow_Strength", kGradientGlow, 0, 25500, 100),
    Bezier(u"GradientGlow_Angle", kGradientGlow, 0, 360, 45),
    Bezier(u"GradientGlow_Distance", kGradientGlow, -255, 255, 5),
    Gradient(u"GradientGlow_Gradient", kGradientGlow, GradientDefault::kGlow),
    Switch(u"GradientGlow_Knockout", kGradientGlow),
    Count(u"GradientGlow_Type", kGradientGlow, 0, 2, 1),
    Count(u"GradientGlow_Quality", kGradientGlow, 1, 3, 0),
    Bezier(u"GradientBevel_BlurX", kGradientBevel, 0, 255, 5),
    Bezier(u"GradientBevel_BlurY", kGradientBevel, 0, 255, 5),
    Bezier(u"GradientBevel_Strength", kGradientBevel, 0, 25500, 100),
    Bezier(u"GradientBevel_Angle", kGradientBevel, 0, 360, 45),
    Bezier(u"GradientBevel_Distance", kGradientBevel, -255, 255, 5),
    Gradient(u"GradientBevel_Gradient", kGradientBevel, GradientDefault::kBevel),
    Switch(u"GradientBevel_Knockout", kGradientBevel),
    Count(u"GradientBevel_Type", kGradientBevel, 0, 2, 0),
    Count(u"GradientBevel_Quality", kGradientBevel, 1, 3, 0),
    Bezier(u"AdjColor_Brightness", kAdjustColor, -100, 100, 0),
    Bezier(u"AdjColor_Contrast", kAdjustColor, -100, 100, 0),
    Bezier(u"AdjColor_Saturation", kAdjustColor, -100, 100, 0),
    Bezier(u"AdjColor_Hue", kAdjustColor, -180, 180, 0),
};

}  // namespace

// The span refers to a constant with static lifetime, so it and pointers to its rows stay valid
// for the whole run.
std::span<const ContainerSchema> Containers() { return kContainers; }
std::span<const PropertySchema> Properties() { return kProperties; }

// A linear, case-sensitive search that returns the first match, or null for an unknown id, which
// the caller has to check. The row belongs to the table and must not be freed.
const ContainerSchema* FindContainer(std::u16string_view id) {
  for (const auto& row : kContainers)
    if (row.id == id) return &row;
  return nullptr;
}

// Searches by property id alone, without the container, so ids have to be unique across the whole
// table; a second row with the same id would never be found here.
const PropertySchema* FindProperty(std::u16string_view id) {
  for (const auto& row : kProperties)
    if (row.id == id) return &row;
  return nullptr;
}

// Stops lie on a scale from 0 to 255. The glow runs from fully transparent white to opaque black;
// the bevel goes from opaque white through transparent red at 128, about the middle, to opaque
// black. Any other choice returns the gradient just as its default constructor leaves it.
AnimationCore::DataTypes::BasicColorGradient DefaultGradient(GradientDefault which) {
  AnimationCore::DataTypes::BasicColorGradient gradient;
  if (which == GradientDefault::kGlow) gradient.SetTwoStops(0, {255, 255, 255, 0}, 255, kBlack);
  if (which == GradientDefault::kBevel) gradient.SetThreeStops(0, kWhite, 128, {255, 0, 0, 0}, 255, kBlack);
  return gradient;
}

}  // namespace VexalMotion
