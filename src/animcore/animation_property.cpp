/*
 * Holds the parts common to animation properties: the link to a time map of the core, the mapping
 * of a time through it, and the shared XML attributes. The map is kept as an index, and a negative
 * one means none.
 */
#include "lumapage/animcore/animation_property.h"

#include "lumapage/animcore/animation_core.h"

namespace AnimationCore::Properties {

AnimationPropertyBase::~AnimationPropertyBase() = default;

void AnimationPropertyBase::SetTimeMapIndex(std::uint32_t index) {
  if (readonly_ || std::int32_t(index) == timeMapIndex_) return;
  // An index of 0xFFFFFFFF becomes -1 and so unlinks the map.
  timeMapIndex_ = std::int32_t(index);
}

void AnimationPropertyBase::GetMappedTime(TimeValue time, TimeValue& mapped) const {
  mapped = time;
  AdjustTimeBeforeMapping(mapped);
  if (timeMapIndex_ >= 0 && !ignoreTimeMap_ && core_) {
    TimeValue eased;
    // The result is not checked, because ApplyTimeMap hands back the time unchanged when the index
    // is out of range.
    core_->ApplyTimeMap(std::uint32_t(timeMapIndex_), mapped, eased);
    mapped = eased;
  }
  AdjustTimeAfterMapping(mapped);
}

void AnimationPropertyBase::WriteCommonAttributes(XMLElement* element, bool keyframedLayout) const {
  using Writer = XML::CAnimCoreXmlWriter;
  Writer::SetAttributeText(element, u"id", id_);
  if (keyframedLayout) {
    if (timeMapIndex_ != -1) Writer::SetIntAttribute(element, u"TimeMapIndex", timeMapIndex_);
    Writer::SetBoolAttribute(element, u"ignoreTimeMap", ignoreTimeMap_);
  }
  Writer::SetBoolAttribute(element, u"visible", visible_);
  Writer::SetBoolAttribute(element, u"readonly", readonly_);
  Writer::SetBoolAttribute(element, u"enabled", enabled_);
}

std::optional<bool> AnimationPropertyBase::ReadFlag(const XML::AnimCoreXmlNode* element,
                                                    std::u16string_view name, bool current) {
  // Nullopt tells the caller that no value was read, which a plain false could not.
  if (!XML::CAnimCoreXmlReader::GetBoolAttribute(element, name, current)) return std::nullopt;
  return current;
}

}  // namespace AnimationCore::Properties
