/*
 * Checks the functions that turn text, item UIDs and colour values into identifiers, names and
 * literals, mostly by tables of input and expected result. One test binds ZOV first because its
 * identifiers are ZOV strings; the others run without a binding. Items are given as a UIDRef with
 * a null database, so their names must come from the UID alone.
 */
#include "lumapage/naming.h"

#include <gtest/gtest.h>

#include "drw/drw_library.h"

namespace lumapage {
namespace {

struct IdentifierCase {
  std::u16string_view text;
  const char* identifier;
};

TEST(NamingTest, IdentifiersKeepASCIILettersAndDigits) {
  // Each UTF-16 unit other than an ASCII letter, digit or underscore becomes one underscore, and a
  // leading digit gets one in front: "3D Box!" gives "_3D_Box_".
  const IdentifierCase cases[] = {
      {u"3D Box!", "_3D_Box_"}, {u"Größe", "Gr__e"}, {u"", ""},
      {u"a b", "a_b"},          {u"a-b", "a_b"},     {u"9", "_9"},
      {u"\U0001F600x", "__x"},  // a surrogate pair
      {u"Seq_1", "Seq_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KXString(c.text).GetUTF8String());
    EXPECT_EQ(MakeASCIIIdentifier(KXString(c.text)), c.identifier);
    EXPECT_EQ(MakeIdentifierKXString(KXString(c.text)), KXString(c.identifier));
  }
}

TEST(NamingTest, LacksAlphanumeric) {
  // ASCII letters and digits alone count: "äöü" lacks them, while "Größe" has G, r and e.
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"", true},    {u"   ", true}, {u"!?-_", true},  {u"Größe", false},
      {u"äöü", true}, {u"…7", false}, {u"  x ", false},
  };
  for (const auto& [text, lacks] : cases) EXPECT_EQ(LacksAlphanumeric(KXString(text)), lacks);
}

TEST(NamingTest, ItemAndMotionNamesCarryTheUID) {
  UIDRef item{nullptr, UID(88)};
  EXPECT_EQ(MakePIName(item), KXString("PI88"));
  // Index 0 adds no number to a motion name, whereas item identifiers below do write it.
  EXPECT_EQ(MakeMotionName(item, 0), KXString("PI88_MP"));
  EXPECT_EQ(MakeMotionName(item, 2), KXString("PI88_MP_2"));
  // The UID is printed as a signed 32-bit number, so 0xFFFFFFFF becomes -1.
  EXPECT_EQ(AppendUIDToName("Btn", {nullptr, UID(0xFFFFFFFF)}), KXString("Btn-1"));
}

TEST(NamingTest, ItemIdentifiersAreAtoms) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  UIDRef item{nullptr, UID(245)};
  EXPECT_EQ(MakeItemIdentifier(item, "Seq", 4).view(), "PI245_Seq_4");
  EXPECT_EQ(MakeItemIdentifier(item, "MSO", 0).view(), "PI245_MSO_0");
  // Both names become "a_b", so different names can share one identifier.
  EXPECT_EQ(MakeItemIdentifier(item, "a b", 1), MakeItemIdentifier(item, "a-b", 1));
  EXPECT_EQ(MakeIdentifierZOVString("").view(), "");
  zov::TerminateBinding();
}

TEST(NamingTest, ColorLiterals) {
  EXPECT_EQ(FormatColorLiteral(255, 0, 10, true), KXString("#FF000A"));
  EXPECT_EQ(FormatColorLiteral(1, 171, 205, false), KXString("0x01ABCD"));
  // Values are held to the range 0 to 1, scaled by 255 and cut, not rounded: 0.5 gives 127.5,
  // hence 7F, and 0.999 gives 254.7, hence FE.
  EXPECT_EQ(FormatColorLiteralFromFloats(1.0f, 0.5f, -0.2f, true), KXString("#FF7F00"));
  EXPECT_EQ(FormatColorLiteralFromFloats(1.0f, 0.5f, -0.2f, false), KXString("0xFF7F00"));
  EXPECT_EQ(FormatColorLiteralFromFloats(1.2f, 0.0f, 0.999f, true), KXString("#FF00FE"));
}

// Attributes are appended as given: a repeated name is kept, and text outside ASCII (a surrogate
// pair included) and the characters that XML escapes reach the list unchanged, code unit for unit.
TEST(NamingTest, AttributesKeepTheirOrder) {
  const std::pair<std::u16string_view, std::u16string_view> added[] = {
      {u"b", u"2"}, {u"a", u"1"}, {u"b", u"3"}, {u"Gr\u00F6\u00DFe", u"\U0001F600 & <\"x\">"}, {u"", u""}};
  IXMLOutStream::AttributeList attributes;
  for (const auto& [name, value] : added) AddXMLAttribute(attributes, KXString(name), KXString(value));
  ASSERT_EQ(attributes.size(), std::size(added));
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    EXPECT_EQ(attributes[i].name.View(), added[i].first) << i;
    EXPECT_EQ(attributes[i].value.View(), added[i].second) << i;
  }
}

}  // namespace
}  // namespace lumapage
