/*
 * Checks font lookup, composite fonts and text shaping against real Liberation and DejaVu faces,
 * whose glyphs, kerning and metrics the expected values depend on. Small helpers find a face,
 * shape a string at an em of 12 units and unpack the resulting glyph buffer, in which each glyph
 * takes 12 bytes: an id, then x and y. The tests then compare ids, positions, outlines and boxes,
 * often between two texts shaped in different ways, so that few absolute numbers are needed.
 * Buffers come back as plain objects and are detached into a SharedBuffer, which takes over the
 * reference.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "drw_test_support.h"

namespace drwtest {
namespace {

using FontTest = BoundTest;

// A failed lookup throws from Check and ends the test, so callers use the font without testing it.
zov::Object Font(const char* family, const char* style) {
  zov::Object font;
  zov::Check(P<drw::FontDictProcs>().FindFont(family, style, font.Out()));
  return font;
}

// The length passed is in UTF-16 units, not characters, so a supplementary character counts as
// two. The matrix scales an em to 12 units and flips y, because font outlines go up while the page
// goes down.
zov::Object Text(const zov::Object& font, const std::u16string& text) {
  DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Object made;
  zov::Check(P<drw::TextProcs>().NewText(font.get(), text.data(), std::uint32_t(text.size()), &em, 0, 0,
                                         made.Out()));
  return made;
}

TEST_F(FontTest, StylesOfTheFaces) {
  struct Case {
    const char* style;
    std::uint32_t code;
  };
  for (Case c : {Case{"Regular", kDRWRegular}, Case{"Italic", kDRWItalic}, Case{"Bold", kDRWBold},
                 Case{"Bold Italic", kDRWBoldItalic}}) {
    zov::Object font = Font("Liberation Serif", c.style);
    EXPECT_EQ(P<drw::FontDictProcs>().GetStyleCode(font.get()), c.code) << c.style;
    DRWFontDesc desc;
    zov::Check(P<drw::FontDictProcs>().GetFontDesc(font.get(), &desc));
    EXPECT_STREQ(desc.family, "Liberation Serif");
    EXPECT_EQ(desc.flags & kDRWFontNoStaticText, 0u);
  }
}

// From the OS/2 table where it says (Liberation's is of version 3), else from the tops of the
// glyphs "H" and "x" (DejaVu Serif's is of version 1); in ems of 2048 units.
TEST_F(FontTest, CapAndXHeightsComeFromTheFontFile) {
  struct Case {
    const char* family;
    const char* style;
    double capHeight, xHeight;
  };
  for (Case c : {Case{"Liberation Sans", "Regular", 1409, 1082}, Case{"DejaVu Serif", "Book", 1493, 1063}}) {
    SCOPED_TRACE(c.family);
    zov::Object font = Font(c.family, c.style);
    float capHeight = 0, xHeight = 0;
    zov::Check(P<drw::FontDictProcs>().GetCapAndXHeight(font.get(), &capHeight, &xHeight));
    // The heights come back as fractions of the em: 1409 / 2048 is about 0.688. The division is
    // done in double and rounded to float once.
    EXPECT_FLOAT_EQ(capHeight, float(c.capHeight / 2048));
    EXPECT_FLOAT_EQ(xHeight, float(c.xHeight / 2048));
  }
}

TEST_F(FontTest, ShapingMakesLigaturesAndKeepsTheCharacterMap) {
  // Liberation has no ligatures; DejaVu has "fi".
  zov::Object font = Font("DejaVu Sans", "Book");
  // The plain pair shows that two characters normally give two glyphs, so the single glyph of the
  // other text is the ligature's doing.
  zov::Object plain = Text(font, u"ab"), ligature = Text(font, u"fi");
  EXPECT_EQ(P<drw::TextProcs>().GetNumGlyphs(plain.get()), 2u);
  ASSERT_EQ(P<drw::TextProcs>().GetNumGlyphs(ligature.get()), 1u);
  zov::Object glyphs, utf16, map;
  zov::Check(P<drw::TextProcs>().GetGlyphs(ligature.get(), glyphs.Out(), utf16.Out(), map.Out()));
  // Detach gives up the reference and Adopt takes it over, so the buffer has one owner and is
  // released once.
  zov::SharedBuffer mapBytes = zov::SharedBuffer::Adopt(map.Detach());
  zov::SharedBuffer text = zov::SharedBuffer::Adopt(utf16.Detach());
  // Two characters of two bytes each. The low byte comes first, so the first byte is the letter
  // itself.
  ASSERT_EQ(text.size(), 4u);
  EXPECT_EQ(text.data()[0], 'f');
  // One glyph for two characters: a count of 2, then the byte offsets 0 and 2.
  ASSERT_EQ(mapBytes.size(), 3 * 8u);
  // Copied out as 64-bit words rather than read through a cast pointer, since the buffer is handed
  // out as bytes.
  std::uint64_t words[3];
  std::memcpy(words, mapBytes.data(), sizeof words);
  EXPECT_EQ(words[0], 2u);
  EXPECT_EQ(words[1], 0u);
  EXPECT_EQ(words[2], 2u);
  EXPECT_GT(P<drw::TextProcs>().GetAdvance(plain.get()), 10.0f);
  DRWIntRect box;
  zov::Check(P<drw::TextProcs>().GetBoundingBox(plain.get(), nullptr, &box));
  EXPECT_LT(box.y0, -5);  // the em matrix turns the glyphs upright on a page whose y goes down
}

TEST_F(FontTest, ACompositeFontTakesSupplementaryCharactersFromItsSecondComponent) {
  // DejaVu Serif Bold draws the mathematical bold letters, which Liberation lacks.
  zov::Object latin = Font("Liberation Sans", "Regular"), math = Font("DejaVu Serif", "Bold");
  // The order decides the component numbers: the sans face is 0 and serves as the base font, the
  // serif one is 1.
  ZOVObject parts[] = {latin.get(), math.get()};
  zov::Object composite, translator;
  zov::Check(P<drw::FontDictProcs>().NewCompositeFont(parts, 2, composite.Out()));
  // Three characters in four UTF-16 units, the middle one being a surrogate pair. Three glyphs
  // show that the pair was taken as one character and not split.
  zov::Object text = Text(composite, u"A\U0001D400B");
  ASSERT_EQ(P<drw::TextProcs>().GetNumGlyphs(text.get()), 3u);
  zov::Object glyphs;
  zov::Check(P<drw::TextProcs>().GetGlyphs(text.get(), glyphs.Out(), nullptr, nullptr));
  zov::SharedBuffer entries = zov::SharedBuffer::Adopt(glyphs.Detach());
  ASSERT_EQ(entries.size(), 3 * 12u);
  std::uint32_t ids[3];
  // Each entry is 12 bytes long and its id is in the first four, so the ids lie at 0, 12 and 24.
  for (std::size_t i = 0; i < 3; ++i) std::memcpy(&ids[i], entries.data() + i * 12, 4);
  // Starts at 9, which is neither component's number, so a call that leaves it unwritten cannot
  // pass the check.
  std::uint32_t component = 9, glyph = 0;
  zov::Check(
      P<drw::FontDictProcs>().GetComponentIndexAndGlyphID(composite.get(), ids[1], &component, &glyph));
  EXPECT_EQ(component, 1u);
  // The glyph is not wanted here, so null is passed for it; the component must still be filled in.
  zov::Check(
      P<drw::FontDictProcs>().GetComponentIndexAndGlyphID(composite.get(), ids[0], &component, nullptr));
  EXPECT_EQ(component, 0u);
  zov::Check(P<drw::TranslatorProcs>().NewTranslator(composite.get(), translator.Out()));
  // An id of the composite font combines component and glyph. The translator must reach the same
  // glyph of the component's own font as the split above did.
  EXPECT_EQ(P<drw::TranslatorProcs>().TranslateGlyphID(translator.get(), ids[1]), glyph);
  const std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  zov::Check(P<drw::FontDictProcs>().GetATCCFMA(composite.get(), &bytes, &size));
  // Four bytes at the front, then eight for each of the two components, 20 in all.
  ASSERT_EQ(size, 4 + 2 * 8u);
  EXPECT_EQ(bytes[1], 1);
  // Byte 7 of a component's entry marks the base font: 4 + 0 * 8 + 7 = 11 for the first, 4 + 1 * 8
  // + 7 = 19 for the second.
  EXPECT_EQ(bytes[8 * 0 + 11], 1);  // the first component is the base font
  EXPECT_EQ(bytes[8 * 1 + 11], 0);
  zov::Object outline;
  zov::Check(P<drw::TextProcs>().GetOutlines(text.get(), nullptr, nullptr, outline.Out()));
  std::uint32_t count = 0;
  zov::Check(P<drw::PathProcs>().GetPathData(outline.get(), 0, nullptr, nullptr, &count, nullptr));
  // A loose lower bound: enough points to show that the letters were really outlined, without
  // tying the test to the exact shapes.
  EXPECT_GT(count, 20u);
}

// The components of each glyph of a text.
std::vector<std::uint32_t> Components(const zov::Object& font, const zov::Object& text) {
  zov::Object glyphs;
  zov::Check(P<drw::TextProcs>().GetGlyphs(text.get(), glyphs.Out(), nullptr, nullptr));
  zov::SharedBuffer entries = zov::SharedBuffer::Adopt(glyphs.Detach());
  std::vector<std::uint32_t> components;
  // The condition looks at the end of the entry, so a shorter remainder at the end of the buffer
  // would be left out and not read past.
  for (std::size_t at = 0; at + 12 <= entries.size(); at += 12) {
    std::uint32_t id = 0, component = 9;
    std::memcpy(&id, entries.data() + at, 4);
    zov::Check(P<drw::FontDictProcs>().GetComponentIndexAndGlyphID(font.get(), id, &component, nullptr));
    components.push_back(component);
  }
  return components;
}

TEST_F(FontTest, ARangedCompositeFontDrawsEachRangeWithItsComponentEvenWhereTheFirstCoversIt) {
  zov::Object sans = Font("Liberation Sans", "Regular"), serif = Font("Liberation Serif", "Bold");
  ZOVObject parts[] = {sans.get(), serif.get()};
  // Both ends belong to the range, and the last number is the index of the component that draws
  // it.
  const GQCharacterRange digits[] = {{'0', '9', 1}};
  zov::Object composite;
  zov::Check(P<drw::FontDictProcs>().NewRangedCompositeFont(parts, 2, digits, 1, composite.Out()));
  // The sans face has digits too, so choosing the first component that covers a character would
  // give all zeros. The range sends "1", "2" and "3" to component 1 and leaves "a" and "b" with
  // component 0.
  EXPECT_EQ(Components(composite, Text(composite, u"a1b23")), (std::vector<std::uint32_t>{0, 1, 0, 1, 1}));
  // Each component's glyph is drawn from its own face: the serif "1" is not the sans one.
  zov::Object sansOne, compositeOne;
  zov::Check(P<drw::TextProcs>().GetOutlines(Text(sans, u"1").get(), nullptr, nullptr, sansOne.Out()));
  zov::Check(
      P<drw::TextProcs>().GetOutlines(Text(composite, u"1").get(), nullptr, nullptr, compositeOne.Out()));
  DRWRect a{}, b{};
  zov::Check(P<drw::PathProcs>().GetBoundingBox(sansOne.get(), nullptr, &a));
  zov::Check(P<drw::PathProcs>().GetBoundingBox(compositeOne.get(), nullptr, &b));
  // Compares widths and heights, not positions, so that a mere shift of the glyph would not pass
  // for a different shape.
  EXPECT_GT(std::abs((a.x1 - a.x0) - (b.x1 - b.x0)) + std::abs((a.y1 - a.y0) - (b.y1 - b.y0)), 0.1f);
  // The first range runs backwards; the second names component 2, while two parts allow just 0 and
  // 1.
  const GQCharacterRange bad[] = {{'9', '0', 1}, {'0', '9', 2}};
  // Each range is passed alone, so each has to be refused for its own fault.
  for (const GQCharacterRange& range : bad) {
    zov::Object none;
    EXPECT_THROW(zov::Check(P<drw::FontDictProcs>().NewRangedCompositeFont(parts, 2, &range, 1, none.Out())),
                 zov::CZOVError);
  }
}

TEST_F(FontTest, AGlyphTextDrawsTheGlyphsItIsGivenWithoutCharacters) {
  zov::Object font = Font("DejaVu Sans", "Book");
  zov::Object ligature = Text(font, u"fi"), glyphs;
  zov::Check(P<drw::TextProcs>().GetGlyphs(ligature.get(), glyphs.Out(), nullptr, nullptr));
  const DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Object made;
  // Takes the glyph buffer in the form in which GetGlyphs returned it, and neither shapes nor
  // needs any characters.
  zov::Check(P<drw::TextProcs>().NewGlyphText(font.get(), &em, glyphs.get(), 0, made.Out()));
  ASSERT_EQ(P<drw::TextProcs>().GetNumGlyphs(made.get()), 1u);
  DRWIntRect original{}, copy{};
  zov::Check(P<drw::TextProcs>().GetBoundingBox(ligature.get(), nullptr, &original));
  zov::Check(P<drw::TextProcs>().GetBoundingBox(made.get(), nullptr, &copy));
  // The same glyph at the same place in the same em must give an identical box, so the bytes are
  // compared without a tolerance.
  EXPECT_EQ(std::memcmp(&original, &copy, sizeof copy), 0);
  zov::Object utf16;
  zov::Check(P<drw::TextProcs>().GetGlyphs(made.get(), nullptr, utf16.Out(), nullptr));
  // With no characters given, asking for them still succeeds and yields an empty buffer.
  EXPECT_EQ(zov::SharedBuffer::Adopt(utf16.Detach()).size(), 0u);
  // Five bytes are not a whole 12-byte entry, so the buffer must be refused.
  const std::uint8_t odd[5] = {};
  const zov::SharedBuffer short_(odd);
  zov::Object none;
  EXPECT_THROW(zov::Check(P<drw::TextProcs>().NewGlyphText(font.get(), &em, short_.get(), 0, none.Out())),
               zov::CZOVError);
}

TEST_F(FontTest, OutlinesWrittenIntoASharedPathShowInItsBuffers) {
  zov::Object text = Text(Font("Liberation Sans", "Regular"), u"Ob");
  zov::Object shared, points, kinds, outline;
  const auto& procs = P<drw::SharedBezierPathProcs>();
  zov::Check(procs.NewPath(1024, shared.Out()));
  // The buffers are fetched while the path is still empty, and the outlines are written
  // afterwards. This order is the point of the test: what is written later must show in buffers
  // already held.
  zov::Check(procs.GetState(shared.get(), points.Out(), kinds.Out()));
  zov::Check(P<drw::TextProcs>().WriteOutlines(text.get(), kGQOutlinesScaled, shared.get()));
  zov::SharedBuffer pointBytes = zov::SharedBuffer::Adopt(points.Detach());
  zov::SharedBuffer kindBytes = zov::SharedBuffer::Adopt(kinds.Detach());

  // The same outline as GetOutlines gives, in units of 1/4096.
  zov::Check(P<drw::TextProcs>().GetOutlines(text.get(), nullptr, nullptr, outline.Out()));
  const DRWPoint* expected = nullptr;
  const std::uint32_t* expectedKinds = nullptr;
  std::uint32_t count = 0;
  zov::Check(P<drw::PathProcs>().GetPathData(outline.get(), 0, &expected, &expectedKinds, &count, nullptr));
  ASSERT_GT(count, 20u);
  // The size follows the points written, not the 1024 asked for when the path was made.
  ASSERT_EQ(pointBytes.size(), count * sizeof(DRWPoint));
  ASSERT_EQ(kindBytes.size(), count * sizeof(std::uint32_t));
  std::vector<DRWPoint> written(count);
  std::vector<std::uint32_t> writtenKinds(count);
  std::memcpy(written.data(), pointBytes.data(), pointBytes.size());
  std::memcpy(writtenKinds.data(), kindBytes.data(), kindBytes.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(writtenKinds[i], expectedKinds[i]) << i;
    // The written points are scaled, the expected ones are not: an x of 1.5 is stored as 6144. The
    // tolerance applies after scaling, so it is about 0.0000024 of a page unit.
    EXPECT_NEAR(written[i].x, expected[i].x * 4096, 0.01f) << i;
    EXPECT_NEAR(written[i].y, expected[i].y * 4096, 0.01f) << i;
  }

  EXPECT_THROW(zov::Check(procs.NewPath(~0u, outline.Out())), zov::CZOVError);
  // A text is passed where the shared path belongs and must be refused. The next call has a proper
  // path, so there it is the flag that must be refused.
  EXPECT_THROW(zov::Check(P<drw::TextProcs>().WriteOutlines(text.get(), 4, text.get())), zov::CZOVError);
  EXPECT_THROW(zov::Check(P<drw::TextProcs>().WriteOutlines(text.get(), 8, shared.get())), zov::CZOVError);
}

struct PlacedGlyph {
  std::uint32_t id;
  float x, y;
};

// Unpacks the 12-byte entries: the id at 0, x at 4 and y at 8. Fields are copied one by one, so
// the result does not depend on how PlacedGlyph is laid out. Positions are in page units, with the
// em of 12 already applied.
std::vector<PlacedGlyph> Glyphs(const zov::Object& text) {
  zov::Object glyphs;
  zov::Check(P<drw::TextProcs>().GetGlyphs(text.get(), glyphs.Out(), nullptr, nullptr));
  zov::SharedBuffer bytes = zov::SharedBuffer::Adopt(glyphs.Detach());
  std::vector<PlacedGlyph> out(bytes.size() / 12);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::memcpy(&out[i].id, bytes.data() + i * 12, 4);
    std::memcpy(&out[i].x, bytes.data() + i * 12 + 4, 4);
    std::memcpy(&out[i].y, bytes.data() + i * 12 + 8, 4);
  }
  return out;
}

// Takes the options by value so that a test can write them in braces: first the flags, then the
// tracking in ems. Empty braces mean neither. The em is the same as in Text, so results of the two
// can be compared.
zov::Object SetText(const zov::Object& font, const std::u16string& text, GQTextOptions options) {
  DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Object made;
  zov::Check(P<drw::TextProcs>().NewTextWithOptions(font.get(), text.data(), std::uint32_t(text.size()), &em,
                                                    0, 0, &options, made.Out()));
  return made;
}

TEST_F(FontTest, TrackingWidensEachClusterOfOneShapedRun) {
  // "AV" kerns in Liberation Sans; Arabic letters take their joined forms only when shaped together.
  struct Case {
    const char* family;
    const char* style;
    std::u16string text;
    bool rightToLeft;
  };
  const auto& texts = P<drw::TextProcs>();
  for (const Case& c : {Case{"Liberation Sans", "Regular", u"AV", false},
                        Case{"DejaVu Sans", "Book", u"\u0633\u0644\u0627\u0645", true}}) {
    zov::Object font = Font(c.family, c.style);
    // Tracking of 0.1 em at 12 units to the em adds 1.2 units to each cluster.
    zov::Object plain = SetText(font, c.text, {}), tracked = SetText(font, c.text, {0, 0.1f});
    const std::vector<PlacedGlyph> before = Glyphs(plain), after = Glyphs(tracked);
    // Must hold before the loop below, which uses one index for both lists.
    ASSERT_EQ(before.size(), after.size()) << c.family;
    const auto n = float(before.size());
    // Counts glyphs in place of clusters, which works because each cluster of these texts has one
    // glyph. "AV" becomes 2 * 1.2 = 2.4 units wider.
    EXPECT_NEAR(texts.GetAdvance(tracked.get()), texts.GetAdvance(plain.get()) + n * 1.2f, 1e-3) << c.family;
    // The same glyphs, each moved by the room of the clusters before it (right to left, of its own
    // cluster too, whose room lies on its left).
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].id, before[i].id) << c.family << " glyph " << i;
      // In "AV" the A stays and the V moves by 1.2. In the Arabic text the leftmost glyph, number
      // 0, already moves by 1.2, the next by 2.4.
      EXPECT_NEAR(after[i].x, before[i].x + 1.2f * float(c.rightToLeft ? i + 1 : i), 1e-3) << c.family;
    }
    // Character by character, the glyphs differ: no kerning, no joining.
    float apart = 0;
    std::vector<std::uint32_t> alone;
    // Takes one UTF-16 unit at a time, which is right while the texts hold no surrogate pairs.
    for (char16_t ch : c.text) {
      zov::Object one = SetText(font, std::u16string(1, ch), {});
      apart += texts.GetAdvance(one.get());
      alone.push_back(Glyphs(one).front().id);
    }
    std::vector<std::uint32_t> shaped;
    shaped.reserve(before.size());
    for (const PlacedGlyph& g : before) shaped.push_back(g.id);
    // The shaped glyphs come left to right, the single ones in reading order. Without the turn the
    // lists would differ by order alone and the check below would prove nothing about joining.
    if (c.rightToLeft) std::reverse(alone.begin(), alone.end());
    // Either difference is enough: kerning changes the advance of "AV" but not its glyph ids,
    // while joining changes the ids of the Arabic letters.
    EXPECT_TRUE(apart != texts.GetAdvance(plain.get()) || alone != shaped) << c.family;
  }
}

TEST_F(FontTest, VerticalTextRunsDownTheEmAndSaysSo) {
  zov::Object font = Font("Liberation Sans", "Regular");
  zov::Object across = SetText(font, u"ab", {}), down = SetText(font, u"ab", {kGQTextVertical, 0.1f});
  const auto& texts = P<drw::TextProcs>();
  EXPECT_FALSE(texts.HasVertGlyphs(across.get()));
  EXPECT_TRUE(texts.HasVertGlyphs(down.get()));
  const std::vector<PlacedGlyph> glyphs = Glyphs(down);
  ASSERT_EQ(glyphs.size(), 2u);
  // Down the page, one below the other, each centred on the pen's line.
  const float widthOfA = Glyphs(across)[1].x;
  // Half the width to the left of the pen puts the middle of the glyph on the line.
  EXPECT_NEAR(glyphs[0].x, -widthOfA / 2, 0.01);
  // The y grows down the page, and each step takes more than the em of 12 units.
  EXPECT_GT(glyphs[1].y, glyphs[0].y + 12);
  // Two steps of more than an em each, plus 1.2 units of tracking for each of the two clusters:
  // more than 26.4.
  EXPECT_GT(texts.GetAdvance(down.get()), 2 * 12 + 2 * 1.2f);
  DRWIntRect box;
  zov::Check(texts.GetBoundingBox(down.get(), nullptr, &box));
  EXPECT_GE(box.y0, -1);  // it hangs below its origin
  // The bit above the right-to-left flag has to be refused as unknown. If a new flag takes that
  // bit, this value must move up.
  GQTextOptions unknown{kGQTextRightToLeft << 1, 0};
  zov::Object made;
  DRWMatrix em{12, 0, 0, -12, 0, 0};
  EXPECT_THROW(zov::Check(texts.NewTextWithOptions(font.get(), u"a", 1, &em, 0, 0, &unknown, made.Out())),
               zov::CZOVError);
}

// Arabic-Indic digits are of the Arabic script, yet a level run of them runs left to right: the
// direction given wins over the script's, and only where none is given is it guessed.
TEST_F(FontTest, TextIsShapedInTheDirectionItIsGiven) {
  // A face that has both Arabic-Indic digits and Latin letters, so that every case runs with the
  // same font.
  zov::Object font = Font("DejaVu Sans", "Book");
  const struct {
    std::u16string text;
    std::uint32_t flags;
    bool reversed;  // the glyphs, left to right, are the characters last to first
  } cases[] = {{u"\u0661\u0662\u0663", 0, true},
               {u"\u0661\u0662\u0663", kGQTextLeftToRight, false},
               {u"\u0661\u0662\u0663", kGQTextRightToLeft, true},
               {u"abc", 0, false},
               {u"abc", kGQTextRightToLeft, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<std::uint32_t> logical;
    // Shapes each character alone to learn its glyph. One glyph has no order, so the guessed
    // direction does not matter here.
    for (char16_t ch : c.text) logical.push_back(Glyphs(SetText(font, std::u16string(1, ch), {})).front().id);
    if (c.reversed) std::reverse(logical.begin(), logical.end());
    std::vector<PlacedGlyph> glyphs = Glyphs(SetText(font, c.text, {c.flags, 0}));
    // Sorting by x gives the order seen on the page, whatever order the glyphs are stored in. The
    // three digits without a flag must read third, second, first; with the left-to-right flag
    // first, second, third.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
    std::vector<std::uint32_t> visual;
    for (const PlacedGlyph& g : glyphs) visual.push_back(g.id);
    EXPECT_EQ(visual, logical);
  }
  // The two directions exclude each other, so asking for both must fail instead of one quietly
  // winning.
  GQTextOptions both{kGQTextLeftToRight | kGQTextRightToLeft, 0};
  zov::Object made;
  DRWMatrix em{12, 0, 0, -12, 0, 0};
  EXPECT_THROW(
      zov::Check(P<drw::TextProcs>().NewTextWithOptions(font.get(), u"a", 1, &em, 0, 0, &both, made.Out())),
      zov::CZOVError);
}

}  // namespace
}  // namespace drwtest
