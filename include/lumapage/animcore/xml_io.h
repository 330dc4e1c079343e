#pragma once
// Carries motion XML between the engine's objects and text, over the host's XML services. Numbers
// are written and read independently of the locale; a text that is not a number leaves the old value.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lumapage/animcore/curve_math.h"
#include "lumapage/animcore/value_types.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/xml.h"

namespace AnimationCore::XML {

// The engine's readers see elements of the parsed document directly.
using AnimCoreXmlNode = XMLElement;

// Cuts text at each separator: two in a row give an empty entry, a trailing one adds none.
bool SplitList(std::u16string_view text, char16_t separator, std::vector<WideString>& list);

class CAnimCoreXmlWriter {
 public:
  CAnimCoreXmlWriter();
  ~CAnimCoreXmlWriter();
  CAnimCoreXmlWriter(const CAnimCoreXmlWriter&) = delete;
  CAnimCoreXmlWriter& operator=(const CAnimCoreXmlWriter&) = delete;

  bool CreateDocument(const WideString* ns, const WideString& rootName);
  XMLElement* GetRoot() const;
  // Not yet attached: the caller appends it to its parent.
  std::unique_ptr<XMLElement> CreateElement(std::u16string_view name) const;

  static bool SetAttributeText(XMLElement* element, std::u16string_view name, const WideString& text);
  static bool SetIntAttribute(XMLElement* element, std::u16string_view name, std::int32_t value);
  static bool SetUIntAttribute(XMLElement* element, std::u16string_view name, std::uint32_t value);
  static bool SetLongAttribute(XMLElement* element, std::u16string_view name, std::int32_t value);
  static bool SetULongAttribute(XMLElement* element, std::u16string_view name, std::uint32_t value);
  static bool SetDoubleAttribute(XMLElement* element, std::u16string_view name, double value);
  static bool SetBoolAttribute(XMLElement* element, std::u16string_view name, bool value);
  static bool SetColorAttribute(XMLElement* element, std::u16string_view name,
                                DataTypes::BasicRGBAColor colour);
  static void WriteColorHex(Q9::WideStringOutStream& stream, DataTypes::BasicRGBAColor colour);
  // These write their own attribute names; the name is not used.
  static bool SetBezierPointAttributes(XMLElement* element, std::u16string_view name,
                                       const DataTypes::CubicBezierPoint& point);
  static bool SetCustomPointAttributes(XMLElement* element, std::u16string_view name,
                                       const CustomTimeMapPoint& point);
  static bool SetGradientAttributes(XMLElement* element, std::u16string_view name,
                                    const DataTypes::BasicColorGradient& gradient);

  // UTF-16 text without declaration or byte-order mark.
  bool SerializeToString(WideString& out, bool indent) const;

 private:
  std::unique_ptr<XMLDocument> document_;
  bool documentCreated_ = false;
};

class CAnimCoreXmlReader {
 public:
  // A real motion is six elements deep; deeper text is refused before anything reads it.
  static constexpr std::size_t kMaxDepth = 64;

  CAnimCoreXmlReader();
  ~CAnimCoreXmlReader();
  CAnimCoreXmlReader(const CAnimCoreXmlReader&) = delete;
  CAnimCoreXmlReader& operator=(const CAnimCoreXmlReader&) = delete;

  // True also when no parser could be had; the reader then stays uninitialised.
  bool Init();
  bool IsInitialised() const { return initialised_; }
  bool Parse(const char16_t* text, std::size_t length);
  const AnimCoreXmlNode* GetRoot() const;

  static const AnimCoreXmlNode* FindChild(const AnimCoreXmlNode* node, std::u16string_view name,
                                          std::uint32_t n);
  static std::uint32_t CountChildren(const AnimCoreXmlNode* node, std::u16string_view name);
  static void GetAttribute(const AnimCoreXmlNode* node, WideString& text, std::u16string_view name);
  // False, value untouched, for a missing or empty attribute; true otherwise, also when the text
  // is not a number (the value then keeps what it held).
  static bool GetULongAttribute(const AnimCoreXmlNode* node, std::u16string_view name, std::uint32_t& value);
  static bool GetLongAttribute(const AnimCoreXmlNode* node, std::u16string_view name, std::int32_t& value);
  static bool GetUIntAttribute(const AnimCoreXmlNode* node, std::u16string_view name, std::uint32_t& value);
  static bool GetIntAttribute(const AnimCoreXmlNode* node, std::u16string_view name, std::int32_t& value);
  static bool GetBoolAttribute(const AnimCoreXmlNode* node, std::u16string_view name, bool& value);
  static bool GetDoubleAttribute(const AnimCoreXmlNode* node, std::u16string_view name, double& value);
  static bool GetColorAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                DataTypes::BasicRGBAColor& colour);
  static bool GetGradientAttributes(const AnimCoreXmlNode* node, std::u16string_view name,
                                    DataTypes::BasicColorGradient& gradient);
  static bool GetBezierPointAttributes(const AnimCoreXmlNode* node, std::u16string_view name,
                                       DataTypes::CubicBezierPoint& point);
  static bool GetCustomPointAttributes(const AnimCoreXmlNode* node, CustomTimeMapPoint& point);

 private:
  bool initialised_ = false;
  Ref<IXMLParser> parser_;
  std::unique_ptr<XMLDocument> document_;
};

}  // namespace AnimationCore::XML
