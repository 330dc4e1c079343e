/*
 * Saves and loads a single keyframe as an XML element with its roving flag, its time and its
 * value. Small overloads choose the attribute format for each value type, so one template body
 * serves them all. The time is stored as a bare tick count without its scale, so whoever loads a
 * keyframe must set the time scale on it first.
 */
#include "lumapage/animcore/keyframe.h"

namespace AnimationCore::Keyframe {
namespace {

using XML::CAnimCoreXmlReader;
using XML::CAnimCoreXmlWriter;

void WriteValue(XMLElement* e, const DataTypes::CubicBezierPoint& v) {
  CAnimCoreXmlWriter::SetBezierPointAttributes(e, u"value", v);
}
void WriteValue(XMLElement* e, const DataTypes::BasicRGBAColor& v) {
  CAnimCoreXmlWriter::SetColorAttribute(e, u"value", v);
}
void WriteValue(XMLElement* e, const DataTypes::BasicColorGradient& v) {
  CAnimCoreXmlWriter::SetGradientAttributes(e, u"value", v);
}

bool ReadValue(const XML::AnimCoreXmlNode* e, DataTypes::CubicBezierPoint& v) {
  return CAnimCoreXmlReader::GetBezierPointAttributes(e, u"value", v);
}
bool ReadValue(const XML::AnimCoreXmlNode* e, DataTypes::BasicRGBAColor& v) {
  return CAnimCoreXmlReader::GetColorAttribute(e, u"value", v);
}
bool ReadValue(const XML::AnimCoreXmlNode* e, DataTypes::BasicColorGradient& v) {
  return CAnimCoreXmlReader::GetGradientAttributes(e, u"value", v);
}

}  // namespace

template <class T>
bool TypedKeyframe<T>::WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const {
  if (!parent) return false;
  auto element = writer.CreateElement(u"Keyframe");
  if (!element) return false;
  CAnimCoreXmlWriter::SetBoolAttribute(element.get(), u"roving", roving_);
  CAnimCoreXmlWriter::SetIntAttribute(element.get(), u"timevalue", time_.GetValue());
  WriteValue(element.get(), value_);
  parent->AppendChild(std::move(element));
  return true;
}

// Members are filled as the attributes are read, the time last. A false result can therefore leave
// a new flag or value beside the old time, and the caller should discard the keyframe.
template <class T>
bool TypedKeyframe<T>::ReadXml(const XML::AnimCoreXmlNode* element) {
  if (!CAnimCoreXmlReader::GetBoolAttribute(element, u"roving", roving_)) return false;
  if (!ReadValue(element, value_)) return false;
  std::int32_t ticks = 0;
  if (!CAnimCoreXmlReader::GetIntAttribute(element, u"timevalue", ticks)) return false;
  time_.SetValue(ticks);
  return true;
}

// The point carries handle times of its own, which must change scale together with the keyframe's
// time.
void CubicBezierKeyframe::SetTimeScale(std::uint32_t scale) {
  TypedKeyframe::SetTimeScale(scale);
  MutableValue().SetTimeScale(scale);
}

template class TypedKeyframe<DataTypes::CubicBezierPoint>;
template class TypedKeyframe<DataTypes::BasicRGBAColor>;
template class TypedKeyframe<DataTypes::BasicColorGradient>;

}  // namespace AnimationCore::Keyframe
