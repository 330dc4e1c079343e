// The small text routines of the ZDL export, case by case.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "glyph_run_geometry.h"
#include "graphics_state.h"
#include "static_text_builder.h"
#include "story_text_reader.h"
#include "tlf_attributes.h"

namespace lumapage::zdl::text {
namespace {

// Bytes are read in pairs, low byte first, and a text is accepted whole or refused whole: the cut
// surrogate and the odd third byte each cost the "A" before them. No bytes at all and U+FFFD are
// refused as well.
TEST(DecodeUTF16Text, AcceptsWholeCharactersOnly) {
  struct Case {
    // The second case is the pair D83D DE00: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, one
    // character from four bytes.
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

// The shift goes in counted downwards and comes out counted upwards. Position 1 at size 10 raises
// by 33.3 percent, so a shift of 5 down ends as 3.33 - 5 = -1.67, and the size falls to 5.83.
// Position 2 lowers by 2, and capitals 1 takes size 12 to 9. Position 7 is no known case and
// changes nothing, not even the sign of the shift.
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

// Codes outside a map answer with a null pointer, an empty string or the unchanged digit instead
// of failing, so a caller has to look at the answer before using it.
TEST(TextValueMaps, CodesAndTheirTexts) {
  EXPECT_EQ(MapTextAlign(7).align, nullptr);
  // Wrapped in a string so that the characters are compared and not two addresses; that needs a
  // code whose text is not null.
  EXPECT_EQ(std::u16string(MapTextAlign(9).align), u"left");
  EXPECT_EQ(std::u16string(MapTextAlign(3).alignLast), u"justify");
  EXPECT_EQ(MapVerticalAlign(4), WideString());
  EXPECT_EQ(MapDominantBaseline(4), WideString(u"ideographicBottom"));
  EXPECT_EQ(GetLeadingModelValue(9), WideString());
  EXPECT_EQ(FormatLineHeight(true, 0, 1.2), WideString(u"120%"));
  EXPECT_EQ(FormatLineHeight(false, 14.25, 1.2), WideString(u"14.25"));
  // The digit's value is added to the zero of the chosen script: U+0660 + 7 here, U+06F0 + 4
  // below.
  EXPECT_EQ(SubstituteNativeDigit(2, U'7'), U'\u0667');
  EXPECT_EQ(SubstituteNativeDigit(3, U'4'), U'\u06F4');
  EXPECT_EQ(SubstituteNativeDigit(19, U'4'), U'4');
  // The number's decimal digits take the place of as many of the last letters, so the id keeps its
  // length: 1234 covers four of them and 7 covers one.
  EXPECT_EQ(MakeTextObjectId(UID(1234)).GetUTF8String(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEE1234");
  EXPECT_EQ(MakeTextObjectId(UID(7)).GetUTF8String(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEE7");
}

TEST(CollectGlyphRangeText, ReadsTheMapsCharactersSafely) {
  // Four glyphs: "a", the pair of U+1F600, an ignored joiner, and a high surrogate that ends the text.
  const std::vector<std::uint8_t> utf16{0x61, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0x20, 0x3D, 0xD8};
  // Two numbers for each glyph, the second being the byte offset of its text in utf16: glyph 1
  // starts at byte 2 and its pair runs to byte 5, so glyph 2 starts at 6.
  const std::vector<std::uint64_t> map{1, 0, 1, 2, 1, 6, 1, 8};
  struct Case {
    std::size_t first, end;
    bool ok;
    std::u32string text;
    bool supplementary;
  };
  const Case cases[] = {
      {0, 1, true, U"a", false},          {1, 2, true, U"\U0001F600", true},
      {2, 3, false, U"", false},          {3, 4, false, U"", false},  // nothing follows the high surrogate
      {0, 4, true, U"a\U0001F600", true},
  };
  for (const Case& c : cases) {
    std::u32string text;
    bool supplementary = false;
    // A range is good when something readable came out of it: glyphs 2 and 3 alone give false, yet
    // the range 0 to 4 passes over them and keeps the rest.
    EXPECT_EQ(CollectGlyphRangeText(map, utf16, c.first, c.end, text, supplementary), c.ok) << c.first;
    EXPECT_EQ(text, c.text) << c.first;
    EXPECT_EQ(supplementary, c.supplementary) << c.first;
  }
  std::u32string text;
  bool supplementary = false;
  // Seven numbers leave glyph 3 without its offset. The whole map is refused, although both
  // numbers of the glyph asked for are there.
  EXPECT_FALSE(CollectGlyphRangeText(std::span(map).first(7), utf16, 0, 1, text, supplementary));
}

TEST(StaticTextRecordBuilder, AListOfSeveralRunsIsNoStaticText) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  const auto& texts = zov::Procs<drw::TextProcs>();
  const auto& lists = zov::Procs<drw::TextListProcs>();
  zov::Object font, one, two, list;
  zov::Check(zov::Procs<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  const DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Check(texts.NewText(font.get(), u"ab", 2, &em, 0, 0, one.Out()));
  zov::Check(texts.NewText(font.get(), u"cd", 2, &em, 20, 0, two.Out()));
  zov::Check(lists.NewTextList(one.get(), list.Out()));
  std::vector<StaticTextRecord> records;
  zov::Object outlines, port;
  zov::Check(lists.NewTextList(nullptr, outlines.Out()));
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
  // The state gets a shared handle, which leaves port itself usable for the second call.
  EXPECT_TRUE(StaticTextRecordBuilder(list.get(), KXMatrix(),
                                      GStateImpl(drw::PortHandle(zov::Object::Share(port.get())), {}, {}),
                                      nullptr, false, records, outlines.get()));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, WideString(u"ab"));
  zov::Check(lists.Append(list.get(), two.get()));
  records.clear();
  EXPECT_FALSE(StaticTextRecordBuilder(list.get(), KXMatrix(),
                                       GStateImpl(drw::PortHandle(zov::Object::Share(port.get())), {}, {}),
                                       nullptr, false, records, outlines.get()));
  EXPECT_TRUE(records.empty());
}

TEST(GlyphRunGeometry, OutlinesAndBoundsOfEveryRunAsTheFontEngineGivesThem) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  const auto& texts = zov::Procs<drw::TextProcs>();
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const auto& paths = zov::Procs<drw::PathProcs>();
  zov::Object font, one, two, list;
  zov::Check(zov::Procs<drw::FontDictProcs>().FindFont("DejaVu Sans", "Book", font.Out()));
  const DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Check(texts.NewText(font.get(), u"fig", 3, &em, 3, 40, one.Out()));
  zov::Check(texts.NewText(font.get(), u"Q\u00e9", 2, &em, 30, 60, two.Out()));
  zov::Check(lists.NewTextList(one.get(), list.Out()));
  zov::Check(lists.Append(list.get(), two.get()));
  // Scale, skew and shift together, so that a matrix left out or applied in the wrong order moves
  // the points.
  const DRWMatrix placed{1.5f, 0.25f, -0.5f, 2, 17.25f, -3};
  zov::Object built;
  ASSERT_TRUE(BuildGlyphRunOutlinePath(built, list.get(), &placed));
  // The runs' own outlines, placed by the font engine itself, one after the other.
  std::vector<DRWPoint> expected;
  std::vector<std::uint32_t> expectedKinds;
  for (const zov::Object& text : {std::cref(one), std::cref(two)}) {
    zov::Object outline;
    zov::Check(texts.GetOutlines(text.get(), &placed, nullptr, outline.Out()));
    const DRWPoint* p = nullptr;
    const std::uint32_t* k = nullptr;
    std::uint32_t n = 0;
    zov::Check(paths.GetPathData(outline.get(), 0, &p, &k, &n, nullptr));
    expected.insert(expected.end(), p, p + n);
    expectedKinds.insert(expectedKinds.end(), k, k + n);
  }
  const DRWPoint* p = nullptr;
  const std::uint32_t* k = nullptr;
  std::uint32_t n = 0;
  std::uint32_t rule = 9;
  zov::Check(paths.GetPathData(built.get(), 0, &p, &k, &n, &rule));
  // Stops here on a difference, because memcmp below reads n points from both sides.
  ASSERT_EQ(n, expected.size());
  // Two empty outlines would match as well; this rules that out.
  EXPECT_GT(n, 40u);
  EXPECT_EQ(rule, std::uint32_t(kDRWNonZero));
  EXPECT_EQ(std::vector(k, k + n), expectedKinds);
  EXPECT_EQ(std::memcmp(p, expected.data(), n * sizeof(DRWPoint)), 0);

  // Bounds: the first run's, merged with the second's; an empty list leaves them.
  DRWIntRect a{}, b{}, both{};
  zov::Check(texts.GetBoundingBox(one.get(), &placed, &a));
  zov::Check(texts.GetBoundingBox(two.get(), &placed, &b));
  // The rectangle starts as all zeros, which counts as empty: the expected corners come from a and
  // b alone, with no corner pulled to the origin.
  UnionGlyphRunBounds(list.get(), &placed, both);
  auto corners = [](const DRWIntRect& r) { return std::tuple(r.x0, r.y0, r.x1, r.y1); };
  EXPECT_EQ(corners(both), std::tuple(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                                      std::max(a.y1, b.y1)));
  zov::Object empty;
  zov::Check(lists.NewTextList(nullptr, empty.Out()));
  DRWIntRect kept{1, 2, 3, 4};
  UnionGlyphRunBounds(empty.get(), &placed, kept);
  EXPECT_EQ(corners(kept), std::tuple(1, 2, 3, 4));
}

}  // namespace
}  // namespace lumapage::zdl::text
