/*
 * Saves and loads a property that has one value for all times, choosing the bool or unsigned
 * attribute format at compile time, and limits unsigned values to optional bounds.
 */
#include "lumapage/animcore/constant_property.h"

namespace AnimationCore::Properties {

template <class T>
bool ConstantAnimationProperty<T>::WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const {
  if (!parent) return false;
  auto element = writer.CreateElement(u"Property");
  if (!element) return false;
  WriteCommonAttributes(element.get(), false);
  if constexpr (std::is_same_v<T, bool>) {
    XML::CAnimCoreXmlWriter::SetBoolAttribute(element.get(), u"value", value_);
  } else {
    XML::CAnimCoreXmlWriter::SetUIntAttribute(element.get(), u"value", value_);
  }
  parent->AppendChild(std::move(element));
  return true;
}

// The result reports the value attribute alone. The three flags are still applied when that
// attribute can't be read.
template <class T>
bool ConstantAnimationProperty<T>::ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t) {
  bool read;
  if constexpr (std::is_same_v<T, bool>) {
    read = XML::CAnimCoreXmlReader::GetBoolAttribute(element, u"value", value_);
  } else {
    read = XML::CAnimCoreXmlReader::GetUIntAttribute(element, u"value", value_);
  }
  if (auto v = ReadFlag(element, u"visible", IsVisible())) SetVisible(*v);
  if (auto v = ReadFlag(element, u"readonly", IsReadOnly())) SetReadOnly(*v);
  if (auto v = ReadFlag(element, u"enabled", IsEnabled())) SetEnabled(*v);
  return read;
}

// Either bound may be absent. The maximum is tested last, so it wins if the bounds cross: with
// minimum 10 and maximum 5, a 7 becomes 10 and then 5.
void ConstantUIntProperty::ClampValue(std::uint32_t& value) const {
  if (minValue_ && value < *minValue_) value = *minValue_;
  if (maxValue_ && value > *maxValue_) value = *maxValue_;
}

template class ConstantAnimationProperty<std::uint32_t>;
template class ConstantAnimationProperty<bool>;

}  // namespace AnimationCore::Properties
