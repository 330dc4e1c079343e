// The small text routines of the ZDL export, case by case.

#include <gtest/gtest.h>

#include <cmath>

#include "story_text_reader.h"
#include "tlf_attributes.h"

namespace lumapage::zdl::text {
namespace {

TEST(DecodeUTF16Text, AcceptsWholeCharactersOnly) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::u32string text;
  };
  const Case cases[] = {
      {{0x41, 0x00, 0xE9, 0x00}, true, U"A\u00E9"},
      {{0x3D, 0xD8, 0x00, 0xDE}, true, U"\U0001F600"},
      {{0x41, 0x00, 0x3D, 0xD8}, false, U""},  // a high surrogate with nothing after it
      {{0x41, 0x00, 0x42}, false, U""},
      {{}, false, U""},
      {{0xFD, 0xFF}, false, U""},
  };
  for (const Case& c : cases) {
    std::u32string text;
    EXPECT_EQ(DecodeUTF16Text(c.bytes.data(), c.bytes.size(), text), c.ok);
    EXPECT_EQ(text, c.text);
  }
}

TEST(ApplyTextPositionScaling, ShiftsAndSizesByThePreferences) {
  TextPositionPreferences preferences;
  preferences.superscriptPosition = 33.3;
  struct Case {
    std::int32_t position, capitals;
    double shiftDown, size;
    double shift, scaled;  // shift up
  };
  const Case cases[] = {
      {1, 0, 0, 10, 3.33, 5.83},  {1, 0, 5, 10, -1.67, 5.83},  // lowered below the baseline, it stays below
      {1, 0, -2, 10, 5.33, 5.83}, {2, 0, 0, 10, -2, 5.83},    {2, 0, -1, 10, -1, 5.83},
      {0, 0, 3, 10, -3, 10},      {0, 1, 0, 12, 0, 9},        {7, 0, 3, 10, 3, 10},
  };
  for (const Case& c : cases) {
    double shift = c.shiftDown, size = c.size;
    ApplyTextPositionScaling(preferences, c.position, c.capitals, shift, size);
    EXPECT_NEAR(shift, c.shift, 1e-9) << c.position << " " << c.shiftDown;
    EXPECT_NEAR(size, c.scaled, 1e-9) << c.position;
  }
}

TEST(TextValueMaps, CodesAndTheirTexts) {
  EXPECT_EQ(MapTextAlign(7).align, nullptr);
  EXPECT_EQ(std::u16string(MapTextAlign(9).align), u"left");
  EXPECT_EQ(std::u16string(MapTextAlign(3).alignLast), u"justify");
  EXPECT_EQ(MapVerticalAlign(4), WideString());
  EXPECT_EQ(MapDominantBaseline(4), WideString(u"ideographicBottom"));
  EXPECT_EQ(GetLeadingModelValue(9), WideString());
  EXPECT_EQ(FormatLineHeight(true, 0, 1.2), WideString(u"120%"));
  EXPECT_EQ(FormatLineHeight(false, 14.25, 1.2), WideString(u"14.25"));
  EXPECT_EQ(SubstituteNativeDigit(2, U'7'), U'\u0667');
  EXPECT_EQ(SubstituteNativeDigit(3, U'4'), U'\u06F4');
  EXPECT_EQ(SubstituteNativeDigit(19, U'4'), U'4');
  EXPECT_EQ(MakeTextObjectId(UID(1234)).GetUTF8String(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEE1234");
  EXPECT_EQ(MakeTextObjectId(UID(7)).GetUTF8String(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEE7");
}

}  // namespace
}  // namespace lumapage::zdl::text
