#include "lumapage/naming.h"

#include <fmt/format.h>

#include <algorithm>

namespace lumapage {
namespace {

bool IsASCIIDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
bool IsASCIIAlphanumeric(char16_t unit) {
  return IsASCIIDigit(unit) || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

std::uint8_t ScaleComponent(float component) {
  float scaled = component * 255.0f;
  if (scaled < 0.0f) return 0;
  if (scaled > 255.0f) return 255;
  return std::uint8_t(scaled);
}

}  // namespace

KXString AppendUIDToName(const KXString& prefix, const UIDRef& item) {
  return KXString(prefix).AppendNumber(std::int32_t(item.GetUID().Get()));
}

bool LacksAlphanumeric(const KXString& text) {
  return std::ranges::none_of(text.View(), IsASCIIAlphanumeric);
}

KXString MakePIName(const UIDRef& item) { return AppendUIDToName("PI", item); }

KXString MakeMotionName(const UIDRef& item, std::int32_t index) {
  KXString name = MakePIName(item).Append("_MP");
  if (index != 0) name.Append("_").AppendNumber(index);
  return name;
}

std::string MakeASCIIIdentifier(const KXString& text) {
  std::u16string_view units = text.View();
  std::string identifier;
  if (units.empty()) return identifier;
  identifier.reserve(units.size() + 1);
  if (IsASCIIDigit(units.front())) identifier += '_';
  for (char16_t unit : units) identifier += IsASCIIAlphanumeric(unit) ? char(unit) : '_';
  return identifier;
}

KXString MakeIdentifierKXString(const KXString& text) {
  return KXString::FromUTF8(MakeASCIIIdentifier(text));
}

void AddXMLAttribute(IXMLOutStream::AttributeList& attributes, const KXString& name, const KXString& value) {
  attributes.push_back({name.GetWideString(), value.GetWideString()});
}

KXString FormatColorLiteral(std::uint16_t red, std::uint16_t green, std::uint16_t blue, bool hashForm) {
  return KXString::FromUTF8(fmt::format("{}{:02X}{:02X}{:02X}", hashForm ? "#" : "0x", red, green, blue));
}

KXString FormatColorLiteralFromFloats(float red, float green, float blue, bool hashForm) {
  return FormatColorLiteral(ScaleComponent(red), ScaleComponent(green), ScaleComponent(blue), hashForm);
}

}  // namespace lumapage
