/*
 * Runs a motion animation whose properties sit in four groups: basic motion, transformation,
 * colours and filters. The schema table returned by Properties() drives most of the work: it gives
 * each property its class, group, default, range and mask bit, and the loops here walk its rows.
 * The X, Y and Z motion properties are also shared with path_, which adds, removes and reverses
 * their points together. Because path_ holds pointers into the property tree, it must be detached
 * before those properties are deleted or replaced, and attached again afterwards.
 */
#include "lumapage/animcore/vexal_animation_core.h"

namespace VexalMotion {
namespace {

using AnimationCore::CompareWithZero;
using Reader = AnimationCore::XML::CAnimCoreXmlReader;
using Writer = AnimationCore::XML::CAnimCoreXmlWriter;

// Rows of the motion path are edited through path_, so ForEachMaskedProperty leaves them out.
bool IsSpatialRow(const PropertySchema& row) { return (row.mask & Mask::kPath) != 0; }
bool IsGroupRow(const PropertySchema& row) {
  return row.container == kBasicMotion || row.container == kTransformation;
}

// Gives the schema only when the container exists, its id is known and it is of the wanted kind.
// Null is accepted, so a lookup result can be passed straight in.
const ContainerSchema* KindOf(const CPropertyContainer* container, ContainerKind kind) {
  if (!container) return nullptr;
  const ContainerSchema* schema = FindContainer(container->Id().View());
  return schema && schema->kind == kind ? schema : nullptr;
}

}  // namespace

AnimationPropertyBase* CVexalPropertyFactory::CreateProperty(const WideString& id) {
  const PropertySchema* row = FindProperty(id.View());
  // An id without a schema row still gets a property, of the Bezier class. The factory keeps no
  // pointer to what it creates.
  switch (row ? row->cls : PropertyClass::kBezier) {
    case PropertyClass::kColor: return new BasicColorProperty;
    case PropertyClass::kGradient: return new BasicGradientProperty;
    case PropertyClass::kBool: return new ConstantBoolProperty;
    case PropertyClass::kUInt: return new ConstantUIntProperty;
    case PropertyClass::kBezier: break;
  }
  return new CubicBezierProperty;
}

CVexalAnimationCore::CVexalAnimationCore() {
  SetPropertyFactory(&factory_);
  path_.SetCore(this);
}

CVexalAnimationCore::~CVexalAnimationCore() {
  // This body runs before path_ and the base class are destroyed, so the path lets go of its
  // properties while they still exist.
  path_.SetXProperty(nullptr);
  path_.SetYProperty(nullptr);
  path_.SetZProperty(nullptr);
}

bool CVexalAnimationCore::IsSpatialPathProperty(const AnimationPropertyBase* property) const {
  return path_.IsPathProperty(property);
}

void CVexalAnimationCore::SetDuration(TimeValue duration, bool rescale) {
  CAnimationCore::SetDuration(duration, rescale);
  // Must follow the base call, so that the orientation is worked out with the new duration in
  // place.
  if (orientToPath_) ApplyOrientToPath();
}

CPropertyContainer* CVexalAnimationCore::Group(std::u16string_view id) const {
  return HeadContainer().GetContainerById(id);
}

// Outside 3D the Z property is set to null, which also clears one left from before. Used after a
// read, when the property objects may be new.
void CVexalAnimationCore::AttachPath() {
  path_.SetXProperty(GetMotionXProperty());
  path_.SetYProperty(GetMotionYProperty());
  path_.SetZProperty(Is3D() ? GetMotionZProperty() : nullptr);
  for (CubicBezierProperty* p : {path_.GetXProperty(), path_.GetYProperty(), path_.GetZProperty()})
    if (p) p->SetSpatial(true);
}

bool CVexalAnimationCore::ReadXml(const WideString& text, bool takeTimeScale) {
  // Nothing may rebuild the path while its properties are replaced.
  path_.SetBusy(true);
  // The old pointers are dropped before the read replaces the properties. If the read fails, the
  // path stays detached.
  path_.SetXProperty(nullptr);
  path_.SetYProperty(nullptr);
  path_.SetZProperty(nullptr);
  const bool read = CAnimationCore::ReadXml(text, takeTimeScale);
  path_.SetBusy(false);
  if (!read) return false;
  // Both X and Y are needed for a path. With X alone it is still marked spatial and attached, but
  // the call reports failure even though the text was read.
  if (!GetMotionXProperty() || !GetMotionYProperty()) {
    if (GetMotionXProperty()) {
      GetMotionXProperty()->SetSpatial(true);
      path_.SetXProperty(GetMotionXProperty());
    }
    return false;
  }
  AttachPath();
  // Comes after AttachPath, because the path must have its properties before roving keyframes can
  // be placed along it.
  PlaceRovingKeyframes();
  return true;
}

void CVexalAnimationCore::EndRead() {
  // Older files name the colour effect differently; renamed first, so that it gets its bounds.
  if (CPropertyContainer* colors = Group(kColors); colors && colors->GetContainerCount() == 1) {
    CPropertyContainer* effect = colors->GetContainer(0);
    for (const auto& kind : Containers()) {
      if (kind.kind == ContainerKind::kColorEffect && effect->Id().View() == kind.olderId) {
        effect->SetId(WideString(kind.id));
        break;
      }
    }
  }
  // ApplyRanges matches rows by container id, so this has to run after the renaming above.
  ApplyValueRanges();
}

void CVexalAnimationCore::WriteMetadata(Writer& writer, XMLElement* metadata) {
  if (!metadata) return;
  if (auto names = writer.CreateElement(u"names")) {
    if (auto name = writer.CreateElement(u"name")) {
      Writer::SetAttributeText(name.get(), u"langID", language_);
      Writer::SetAttributeText(name.get(), u"value", GetName());
      // Name and attributes are filled in first, since the move hands the element over and leaves
      // the local pointer empty.
      names->AppendChild(std::move(name));
    }
    metadata->AppendChild(std::move(names));
  }
  if (auto settings = writer.CreateElement(u"Settings")) {
    Writer::SetBoolAttribute(settings.get(), u"orientToPath", orientToPath_);
    // The offsets are written only when they have been set; ReadMetadata takes missing ones to
    // mean unset.
    if (transformSet_) {
      Writer::SetDoubleAttribute(settings.get(), u"xformPtXOffsetPct", transformX_);
      Writer::SetDoubleAttribute(settings.get(), u"xformPtYOffsetPct", transformY_);
      Writer::SetDoubleAttribute(settings.get(), u"xformPtZOffsetPixels", transformZ_);
    }
    metadata->AppendChild(std::move(settings));
  }
}

void CVexalAnimationCore::ReadMetadata(const AnimationCore::XML::AnimCoreXmlNode* metadata) {
  // Without a language no name can be matched, and the present one is kept.
  if (!language_.empty()) {
    if (const auto* names = Reader::FindChild(metadata, u"names", 0)) {
      for (const auto& name : names->Children()) {
        if (name->GetName().View() != u"name") continue;
        // Declared inside the loop so that an entry without a langID cannot inherit the language
        // of the entry before it.
        WideString language, value;
        Reader::GetAttribute(name.get(), language, u"langID");
        if (language != language_) continue;
        Reader::GetAttribute(name.get(), value, u"value");
        SetName(value);
        break;
      }
    }
  }
  const auto* settings = Reader::FindChild(metadata, u"Settings", 0);
  if (!settings) return;
  Reader::GetBoolAttribute(settings, u"orientToPath", orientToPath_);
  double* offsets[] = {&transformX_, &transformY_, &transformZ_};
  constexpr std::u16string_view kNames[] = {u"xformPtXOffsetPct", u"xformPtYOffsetPct",
                                            u"xformPtZOffsetPixels"};
  bool all = true;
  // Stops at the first offset that cannot be read. The three count only together, so a partial set
  // is put back to zero below and marked unset.
  for (int i = 0; i < 3 && all; ++i) all = Reader::GetDoubleAttribute(settings, kNames[i], *offsets[i]);
  transformSet_ = all;
  if (!all) transformX_ = transformY_ = transformZ_ = 0;
}

// False also means that nothing changed, as when the rate gives the present time scale. A rate of
// 24 gives scale 24000.
bool CVexalAnimationCore::SetFrameRate(double fps) {
  if (CompareWithZero(fps) <= 0) return false;
  const std::uint32_t scale = AnimationCore::TruncateToUInt32(fps * 1000.0);
  // A rate below a thousandth of a frame per second has no time scale.
  if (scale == 0 || scale == GetTimeScale()) return false;
  SetTimeScale(scale);
  return true;
}

void CVexalAnimationCore::SetTransformPointOffsets(double x, double y, double z) {
  transformX_ = x;
  transformY_ = y;
  transformZ_ = z;
  transformSet_ = true;
}

bool CVexalAnimationCore::GetTransformPointOffsets(double& x, double& y, double& z) const {
  if (!transformSet_) return false;
  x = transformX_;
  y = transformY_;
  z = transformZ_;
  return true;
}

// Being 3D is not stored but read from the tree: the basic motion group must hold each property
// the schema marks as 3D only. One missing property makes the animation 2D.
bool CVexalAnimationCore::Is3D() const {
  const CPropertyContainer* basic = Group(kBasicMotion);
  if (!basic) return false;
  for (const auto& row : Properties())
    if (row.only3D && !basic->HasProperty(row.id)) return false;
  return true;
}

bool CVexalAnimationCore::Remove3DProperties() {
  CPropertyContainer* basic = Group(kBasicMotion);
  if (!basic) return false;
  // The path must drop its Z pointer before the property is deleted, or it would be left dangling.
  path_.SetZProperty(nullptr);
  for (const auto& row : Properties())
    if (row.only3D) basic->DeleteProperty(row.id);
  return true;
}

void CVexalAnimationCore::BuildDefaultProperties() {
  // Stops at the first property that cannot be added. Those added before it stay, but the caller
  // then skips the ranges and, for motion, the path.
  auto addAll = [](CPropertyContainer* group, std::initializer_list<std::u16string_view> ids) {
    for (auto id : ids)
      if (!group->AddProperty(WideString(id))) return false;
    return true;
  };
  CPropertyContainer* basic = HeadContainer().AddContainer(WideString(kBasicMotion));
  if (addAll(basic, {u"Motion_X", u"Motion_Y", u"Rotation_Z"})) {
    GetMotionXProperty()->SetSpatial(true);
    GetMotionYProperty()->SetSpatial(true);
    ApplyMotionRanges();
    path_.SetXProperty(GetMotionXProperty());
    path_.SetYProperty(GetMotionYProperty());
  }
  CPropertyContainer* transform = HeadContainer().AddContainer(WideString(kTransformation));
  if (addAll(transform, {u"Skew_X", u"Skew_Y", u"Scale_X", u"Scale_Y"})) ApplyTransformationRanges();
  HeadContainer().AddContainer(WideString(kColors));
  HeadContainer().AddContainer(WideString(kFilters));
  // Runs last, when the groups are complete, and gives the properties their schema defaults
  // instead of start values.
  ResetAll(false);
}

void CVexalAnimationCore::ApplyRanges(CPropertyContainer* container) {
  if (!container) return;
  for (const auto& row : Properties()) {
    // Only min is tested, so a row that has a min must have a max as well.
    if (row.container != container->Id().View() || !row.min) continue;
    AnimationPropertyBase* property = container->GetPropertyById(row.id);
    // A property missing from the container comes back null, fails both casts and is skipped. Only
    // Bezier and unsigned integer properties carry a range.
    if (auto* bezier = dynamic_cast<CubicBezierProperty*>(property)) {
      bezier->SetMinValue(*row.min);
      bezier->SetMaxValue(*row.max);
    } else if (auto* count = dynamic_cast<ConstantUIntProperty*>(property)) {
      // The bounds are converted to unsigned 32-bit, so a count's row must hold numbers within
      // that range.
      count->SetMinimum(std::uint32_t(*row.min));
      count->SetMaximum(std::uint32_t(*row.max));
    }
  }
}

void CVexalAnimationCore::ApplyMotionRanges() { ApplyRanges(Group(kBasicMotion)); }
void CVexalAnimationCore::ApplyTransformationRanges() { ApplyRanges(Group(kTransformation)); }

// The ranges are applied only if the filter at this index is of the kind the caller expects.
void CVexalAnimationCore::ApplyFilterRanges(std::uint32_t filter, std::u16string_view kind) {
  CPropertyContainer* container = GetFilterContainer(filter);
  if (container && container->Id().View() == kind) ApplyRanges(container);
}

void CVexalAnimationCore::ApplyColorEffectRanges(std::u16string_view kind) {
  if (IsColorEffect(kind)) ApplyRanges(GetColorEffectContainer());
}

void CVexalAnimationCore::ApplyValueRanges() {
  ApplyMotionRanges();
  ApplyTransformationRanges();
  for (std::uint32_t i = 0; i < GetFilterCount(); ++i) {
    // Containers whose id is not a known filter are passed over.
    if (KindOf(GetFilterContainer(i), ContainerKind::kFilter)) ApplyRanges(GetFilterContainer(i));
  }
  if (KindOf(GetColorEffectContainer(), ContainerKind::kColorEffect)) ApplyRanges(GetColorEffectContainer());
}

void CVexalAnimationCore::ResetProperty(std::u16string_view id, bool keepStartValue) {
  const PropertySchema* row = FindProperty(id);
  CPropertyContainer* group = row ? Group(row->container) : nullptr;
  CubicBezierProperty* property = group ? group->GetBezierProperty(id) : nullptr;
  if (!property) return;
  double value = row->number;
  if (keepStartValue) {
    // The start value is read before the property is made constant. If it cannot be read, the
    // schema default is used.
    double start;
    if (property->GetValueAtTime(GetStartTime(), start, false)) value = start;
  }
  property->SetConstantValue(value);
}

void CVexalAnimationCore::ResetAll(bool keepStartValues) {
  const bool threeD = Is3D();
  for (const auto& row : Properties()) {
    if (!IsGroupRow(row) || (row.only3D && !threeD)) continue;
    // A start value survives only if both the caller and the row ask for it. The filter and colour
    // effect resets below take no such flag and go back to their defaults.
    ResetProperty(row.id, keepStartValues && row.keepsStartValue);
  }
  ResetAllFilters();
  ResetColorEffect();
}

// Needs a container that is not null; the callers check that through KindOf. Each property is
// reset according to its actual class, and properties without a schema row keep their value.
void CVexalAnimationCore::ResetContainer(CPropertyContainer* container) {
  for (const auto& row : Properties()) {
    if (row.container != container->Id().View()) continue;
    AnimationPropertyBase* property = container->GetPropertyById(row.id);
    if (auto* bezier = dynamic_cast<CubicBezierProperty*>(property)) {
      bezier->SetConstantValue(row.number);
    } else if (auto* color = dynamic_cast<BasicColorProperty*>(property)) {
      color->ResetToValue(row.color);
    } else if (auto* gradient = dynamic_cast<BasicGradientProperty*>(property)) {
      gradient->ResetToValue(DefaultGradient(row.gradient));
    } else if (auto* flag = dynamic_cast<ConstantBoolProperty*>(property)) {
      // Flags go to false whatever the row holds.
      flag->AssignValue(false);
    } else if (auto* count = dynamic_cast<ConstantUIntProperty*>(property)) {
      count->AssignValue(std::uint32_t(row.number));
    }
  }
}

void CVexalAnimationCore::ResetAllFilters() {
  for (std::uint32_t i = 0; i < GetFilterCount(); ++i) ResetFilter(GetFilterContainer(i));
}

void CVexalAnimationCore::ResetFilter(CPropertyContainer* filter) {
  if (KindOf(filter, ContainerKind::kFilter)) ResetContainer(filter);
}

void CVexalAnimationCore::ResetColorEffect() {
  CPropertyContainer* colors = Group(kColors);
  // Takes the first container whatever the count, whereas GetColorEffectContainer wants exactly
  // one.
  CPropertyContainer* first = colors ? colors->GetContainer(0) : nullptr;
  if (KindOf(first, ContainerKind::kColorEffect)) ResetContainer(first);
}

CubicBezierProperty* CVexalAnimationCore::GetBezierPropertyByPath(std::u16string_view group,
                                                                  std::u16string_view id) const {
  if (group.empty() || id.empty()) return nullptr;
  WideString path(group);
  // Builds the path as group, backslash, id. The cast then turns a property of another class into
  // null, just like a missing one.
  path.Append(u'\\').Append(id);
  return dynamic_cast<CubicBezierProperty*>(GetPropertyByPath(path.View()));
}

bool CVexalAnimationCore::GetRotationZAtTime(TimeValue t, double& value) const {
  const CubicBezierProperty* rotation = GetRotationZProperty();
  return rotation && rotation->GetValueAtTime(t, value, false);
}

bool CVexalAnimationCore::GetScaleAtTime(TimeValue t, double& sx, double& sy) const {
  const CubicBezierProperty* x = GetScaleXProperty();
  const CubicBezierProperty* y = GetScaleYProperty();
  // X is read first, so sx may already have been written when a failure on Y makes the call return
  // false.
  return x && y && x->GetValueAtTime(t, sx, false) && y->GetValueAtTime(t, sy, false);
}

bool CVexalAnimationCore::SetScaleXAtTime(TimeValue t, double value) {
  CubicBezierProperty* x = GetScaleXProperty();
  return x && x->SetValueAtTime(t, value, true);
}

bool CVexalAnimationCore::SetScaleYAtTime(TimeValue t, double value) {
  CubicBezierProperty* y = GetScaleYProperty();
  return y && y->SetValueAtTime(t, value, true);
}

// Visits Bezier properties of the basic motion and transformation groups whose mask bit is set.
// Path rows, 3D rows of a 2D animation and properties that are absent are skipped, so callers must
// handle the path, filters and colour effect themselves.
template <class F>
void CVexalAnimationCore::ForEachMaskedProperty(MotionPropertyMask mask, F&& visit) const {
  const bool threeD = Is3D();
  for (const auto& row : Properties()) {
    if (!IsGroupRow(row) || IsSpatialRow(row) || !(row.mask & mask) || (row.only3D && !threeD)) continue;
    if (CubicBezierProperty* property = GetBezierPropertyByPath(row.container, row.id)) visit(*property);
  }
}

bool CVexalAnimationCore::HasKeyframeAtTime(MotionPropertyMask mask, TimeValue t) const {
  if (mask == 0) return false;
  // Motion_X answers for the whole path: the visit below leaves path rows out, so Y and Z are not
  // asked.
  if (mask & Mask::kMotionX) {
    if (const CubicBezierProperty* x = GetMotionXProperty(); x && x->HasKeyframeAtTime(t, true)) return true;
  }
  bool found = false;
  // The visit cannot be cut short, but once found is true the remaining lookups are skipped.
  ForEachMaskedProperty(mask,
                        [&](CubicBezierProperty& p) { found = found || p.HasKeyframeAtTime(t, false); });
  if (found) return true;
  // Asks only for the rows of this container kind that can hold keyframes, and stops at the first
  // hit.
  auto anyKeyframe = [&](const CPropertyContainer* container, const ContainerSchema& kind) {
    for (const auto& row : Properties()) {
      if (row.container == kind.id && row.IsKeyframed() &&
          container->PropertyHasKeyframeAtTime(row.id, t, false)) {
        return true;
      }
    }
    return false;
  };
  if (const CPropertyContainer* effect = GetColorEffectContainer()) {
    const ContainerSchema* kind = KindOf(effect, ContainerKind::kColorEffect);
    // The tint effect answers only with both of its properties in place.
    const bool complete =
        !IsTintColorEffect() || (effect->HasProperty(u"Tint_Amount") && effect->HasProperty(u"Tint_Color"));
    // The mask is tested against the bit of this particular effect, so a caller can ask about one
    // kind. The filters below are tested in the same way.
    if (kind && (mask & kind->mask) && complete && anyKeyframe(effect, *kind)) return true;
  }
  if (mask & Mask::kFilters) {
    for (std::uint32_t i = 0; i < GetFilterCount(); ++i) {
      const CPropertyContainer* filter = GetFilterContainer(i);
      const ContainerSchema* kind = KindOf(filter, ContainerKind::kFilter);
      if (kind && (mask & kind->mask) && anyKeyframe(filter, *kind)) return true;
    }
  }
  return false;
}

void CVexalAnimationCore::AddKeyframesAtTime(MotionPropertyMask mask, TimeValue t) {
  // The path adds a point to its properties together. The visit that follows skips path rows, so
  // they do not get a second keyframe.
  if (mask & Mask::kPath) path_.AddPointAtTime(t);
  ForEachMaskedProperty(mask, [t](CubicBezierProperty& p) { p.AddKeyframeAtTime(t); });
  // One colour effect bit is enough to reach the effect, whatever its kind, and one filter bit
  // reaches every filter. HasKeyframeAtTime is stricter and matches the bit of each kind.
  if (mask & Mask::kColorEffects) {
    if (CPropertyContainer* effect = GetColorEffectContainer()) effect->AddKeyframesAtTime(t);
  }
  if (mask & Mask::kFilters) {
    for (std::uint32_t i = 0; i < GetFilterCount(); ++i) GetFilterContainer(i)->AddKeyframesAtTime(t);
  }
}

// The wholeFrame choice applies to the path alone; the other properties and the containers are
// called with fixed flags.
void CVexalAnimationCore::RemoveKeyframesAtTime(MotionPropertyMask mask, TimeValue t, bool wholeFrame) {
  if (mask & Mask::kPath) path_.RemovePointAtTime(t, wholeFrame);
  ForEachMaskedProperty(mask, [t](CubicBezierProperty& p) { p.RemoveKeyframeAtTime(t, false); });
  if (mask & Mask::kColorEffects) {
    if (CPropertyContainer* effect = GetColorEffectContainer()) effect->RemoveKeyframesAtTime(t, true);
  }
  if (mask & Mask::kFilters) {
    for (std::uint32_t i = 0; i < GetFilterCount(); ++i)
      GetFilterContainer(i)->RemoveKeyframesAtTime(t, true);
  }
}

bool CVexalAnimationCore::Reverse() {
  path_.ReversePath();
  // A mask of all ones selects each row that has a mask bit. Path, filters and colours lie outside
  // this visit and are reversed separately.
  ForEachMaskedProperty(~MotionPropertyMask(0), [](CubicBezierProperty& p) { p.ReverseKeyframes(); });
  if (CPropertyContainer* filters = Group(kFilters)) filters->ReverseAll(true, false);
  CPropertyContainer* colors = Group(kColors);
  // The result speaks for the colours group only. When that group is missing the call returns
  // false, although the rest has already been reversed.
  return colors && colors->ReverseAll(true, false);
}

// Filters.

CPropertyContainer* CVexalAnimationCore::GetFiltersContainer() const { return Group(kFilters); }

std::uint32_t CVexalAnimationCore::GetFilterCount() const {
  const CPropertyContainer* filters = GetFiltersContainer();
  // A missing filters group counts as zero filters, so loops over the count simply do nothing.
  return filters ? filters->GetContainerCount() : 0;
}

CPropertyContainer* CVexalAnimationCore::GetFilterContainer(std::uint32_t index) const {
  const CPropertyContainer* filters = GetFiltersContainer();
  return filters ? filters->GetContainer(index) : nullptr;
}

void CVexalAnimationCore::SetFilterEnabled(std::uint32_t index, bool enabled) {
  if (CPropertyContainer* filter = GetFilterContainer(index)) filter->SetAllPropertiesEnabled(enabled);
}

// False means that there is no filters group; an empty group still gives true.
bool CVexalAnimationCore::RemoveAllFilters() {
  CPropertyContainer* filters = GetFiltersContainer();
  if (!filters) return false;
  filters->DeleteAllContainers();
  return true;
}

// The colour effect.

CPropertyContainer* CVexalAnimationCore::GetColorEffectContainer() const {
  const CPropertyContainer* colors = Group(kColors);
  // An effect counts only when it is the sole container in the colours group; with none or several
  // there is no current effect.
  return colors && colors->GetContainerCount() == 1 ? colors->GetContainer(0) : nullptr;
}

bool CVexalAnimationCore::IsColorEffect(std::u16string_view kind) const {
  const CPropertyContainer* effect = GetColorEffectContainer();
  return effect && effect->Id().View() == kind;
}

bool CVexalAnimationCore::SetColorEffect(const WideString& id) {
  CPropertyContainer* colors = Group(kColors);
  if (!colors) return false;
  // The old effect goes first, because two containers would leave GetColorEffectContainer with no
  // answer. It is not restored if the new one fails.
  RemoveColorEffect();
  CPropertyContainer* effect = colors->AddContainer(id);
  const ContainerSchema* kind = KindOf(effect, ContainerKind::kColorEffect);
  // An unknown id, or one that is not a colour effect, starts out as false, so the loop ends at
  // once and the new container is removed.
  bool added = kind != nullptr;
  for (const auto& row : Properties()) {
    if (!added) break;
    if (row.container == id.View()) added = effect->AddProperty(WideString(row.id));
  }
  if (!added) {
    // Takes out the half-built effect, so a failure leaves the group empty.
    colors->RemoveContainer(effect);
    return false;
  }
  // Ranges come before the reset, so the bounds are already in place when the defaults are
  // assigned.
  ApplyRanges(effect);
  ResetColorEffect();
  return true;
}

bool CVexalAnimationCore::RemoveColorEffect() {
  CPropertyContainer* colors = Group(kColors);
  if (!colors) return false;
  colors->DeleteAllContainers();
  return true;
}

bool CVexalAnimationCore::GetAlphaAmountAtTime(TimeValue t, double& value) const {
  // Under another colour effect the call fails before any lookup and leaves value untouched.
  if (!IsAlphaColorEffect()) return false;
  const CubicBezierProperty* alpha = GetColorEffectBezierProperty(u"Alpha_Amount");
  return alpha && alpha->GetValueAtTime(t, value, false);
}

// Does not switch effects: the alpha effect must already be in place, put there by SetColorEffect
// or by a read.
bool CVexalAnimationCore::SetAlphaAmountAtTime(TimeValue t, double value) {
  if (!IsAlphaColorEffect()) return false;
  CubicBezierProperty* alpha = GetColorEffectBezierProperty(u"Alpha_Amount");
  return alpha && alpha->SetValueAtTime(t, value, true);
}

}  // namespace VexalMotion
