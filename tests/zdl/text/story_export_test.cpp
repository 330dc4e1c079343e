// Stories drawn by the host become TLF text: one merged flow per story, with its paragraphs,
// spans, links, footnotes and tables, and the host's formatting as TLF attributes.

#include "story_export.h"

#include <fmt/format.h>

#include <regex>

#include "graphics_state.h"
#include "static_text_builder.h"
#include "tervalo/tervalo_testing.h"
#include "tessaryn/story.h"

namespace lumapage::zdl::testing {
namespace {

using lumapage::testing::ItemByID;
using lumapage::testing::MakeDocument;

std::string Page(const std::string& items) {
  return R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [)" + items + "]}]}]}";
}

std::string Unescape(std::string text) {
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::strlen(to))
      text.replace(at, std::strlen(from), to);
  }
  return text;
}

// The characters of a markup text's spans, in order.
std::string SpanText(const std::string& markup) {
  std::string out;
  const std::regex span("<span[^>]*>([^<]*)</span>");
  for (std::sregex_iterator it(markup.begin(), markup.end(), span), end; it != end; ++it)
    out += Unescape((*it)[1].str());
  return out;
}

// The characters inside "a" nodes of one destination.
std::string LinkText(const std::string& markup, const std::string& href) {
  std::string out;
  const std::regex link("<a href=\"" + href + "\" target=\"_self\">(.*?)</a>");
  for (std::sregex_iterator it(markup.begin(), markup.end(), link), end; it != end; ++it)
    out += SpanText((*it)[1].str());
  return out;
}

std::size_t Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return std::size_t(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

std::string StoryText(IDataBase* db, const char* frameId) {
  auto frame = Query<ITextFrame>(ItemByID(db, frameId));
  std::string text = Query<IStoryText>(UIDRef{db, frame->GetStoryUID()})->GetCharacters().ToUTF8();
  std::erase(text, '\r');
  return text;
}

class StoryExport : public StoryExportTest {};

TEST_F(StoryExport, TheSpansOfAFlowJoinedAreTheStorysText) {
  // Attribute runs, a link over two runs, accents, a supplementary character and & < >, in two
  // threaded frames whose lines break inside the runs.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "id": "one", "x": 40, "y": 40, "width": 120, "height": 60, "next": "two", "paragraphs": [
      {"runs": [{"text": "Caf\u00e9 cr\u00e8me & <b> "}, {"text": "bold \ud83d\ude00 words", "style": "Bold"},
                {"text": " linked here", "link": {"url": "https://example.org/a%20b"}},
                {"text": " and there", "link": {"url": "https://example.org/a%20b"}, "size": 14}]},
      {"runs": [{"text": "A second paragraph that runs on into the next frame of the thread."}]}]},
    {"type": "text", "id": "two", "x": 300, "y": 40, "width": 120, "height": 300})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_FALSE(error_);
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 2u);
  const std::string& merged = SpanText(blocks[0]).empty() ? blocks[1] : blocks[0];
  EXPECT_EQ(SpanText(merged), StoryText(db, "one"));
  EXPECT_EQ(Count(merged, "<p "), 2u);
  // The link's two runs, also where a line breaks them, are "a" nodes of one (decoded) destination.
  EXPECT_EQ(LinkText(merged, "https://example.org/a b"), " linked here and there");
  EXPECT_GE(Count(merged, "<a "), 2u);
}

TEST_F(StoryExport, AStoryDrawnInReverseIsOneMergedFlowAndAnEmptyLinkedFrame) {
  // The second frame of the thread lies below the first, so it is drawn first; the first frame
  // holds a footnote and a link over two runs, and its last paragraph goes on in the second.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "id": "two", "x": 300, "y": 40, "width": 150, "height": 300},
    {"type": "text", "id": "one", "x": 40, "y": 40, "width": 150, "height": 90, "next": "two", "paragraphs": [
      {"runs": [{"text": "Noted", "footnote": [{"runs": [{"text": "The note's own text."}]}]},
                {"text": " then a link", "link": {"url": "https://example.org"}},
                {"text": " in two runs", "link": {"url": "https://example.org"}, "style": "Italic"}]},
      {"runs": [{"text": "This paragraph is long enough to be split between the first frame and the second one, so it goes on there and ends there."}]}]})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_FALSE(error_);
  const auto ids = All(calls, "StartTLFText");
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 2u);
  const std::string idOne = text::MakeTextObjectId(ItemByID(db, "one").uid).GetUTF8String();
  const std::string idTwo = text::MakeTextObjectId(ItemByID(db, "two").uid).GetUTF8String();
  // Drawn first, written first: the second frame, empty and linked back to the first.
  EXPECT_EQ(ids, (std::vector<std::string>{idTwo, idOne}));
  EXPECT_EQ(SpanText(blocks[0]), "");
  EXPECT_EQ(Count(blocks[0], "<p"), 0u);
  const std::string& merged = blocks[1];
  EXPECT_EQ(Count(merged, "<p "), 3u);  // two paragraphs and the note's
  EXPECT_EQ(Count(merged, "<div>"), 1u);
  EXPECT_EQ(Count(merged, "(</p>|<div>|\"ltr\">)<span"), 0u);          // every span in a paragraph
  EXPECT_NE(merged.find("</p></div></TextFlow>"), std::string::npos);  // the notes come last
  EXPECT_EQ(SpanText(merged), StoryText(db, "one") + "The note's own text.");
  EXPECT_EQ(LinkText(merged, "https://example.org"), " then a link in two runs");
  // Each frame names its neighbour in the thread: previous is 1, next is 2 (UID first).
  const auto links = All(calls, "StartMarkupElement");
  EXPECT_EQ(links, (std::vector<std::string>{idOne, idTwo}));
  std::vector<std::string> kinds;
  for (const auto& call : calls)
    if (call.operation == "StartMarkupElement") kinds.push_back(call.arguments[2]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

struct AttributeCase {
  const char* what;
  const char* paragraph;  // fields of the paragraph
  const char* run;        // fields of its one run
  const char* expected;   // in the markup
};

// One story, one frame: the host's value reaches the TLF attribute.
constexpr AttributeCase kAttributeCases[] = {
    {"container", "", "", R"(columnCount="1" columnGap="0" firstBaselineOffset="ascent" paddingBottom="0")"},
    {"vertical justification", "", "", R"(verticalAlign="top")"},
    {"flow", "", "", R"(blockProgression="tb" direction="ltr")"},
    {"centred", R"("align": "center",)", "", R"(textAlign="center")"},
    {"justified", R"("align": "justify",)", "", R"(textAlign="justify" textAlignLast="left")"},
    {"first-line indent", R"("firstLineIndent": 5,)", "", R"(textIndent="5")"},
    {"left indent", R"("leftIndent": 7.5,)", "", R"(paragraphStartIndent="7.5")"},
    {"right indent", R"("rightIndent": 4,)", "", R"(paragraphEndIndent="4")"},
    {"space before", R"("spaceBefore": 3,)", "", R"(paragraphSpaceBefore="3")"},
    {"space after", R"("spaceAfter": 6,)", "", R"(paragraphSpaceAfter="6")"},
    {"right to left", R"("rightToLeft": true,)", "", R"(direction="rtl")"},
    {"leading", R"("leading": 15,)", "", R"(lineHeight="15")"},
    {"auto leading", "", "", R"(lineHeight="120%")"},
    {"digit style", R"("digitStyle": "old-style-tabular",)", "",
     R"(digitCase="oldStyle" digitWidth="tabular")"},
    {"native digits", R"("digitSet": 2,)", R"("text": "7",)", ">\u0667</span>"},
    {"bold", "", R"("style": "Bold",)", R"(fontWeight="bold")"},
    {"italic", "", R"("style": "Italic",)", R"(fontStyle="italic")"},
    {"size", "", R"("size": 20,)", R"(fontSize="20")"},
    {"colour", "", R"("color": "#ff8000",)", R"(color="#FF8000")"},
    {"underline", "", R"("underline": true,)", R"(textDecoration="underline")"},
    {"strikethrough", "", R"("strikethrough": true,)", R"(lineThrough="true")"},
    {"baseline shift", "", R"("baselineShift": 2,)", R"(baselineShift="2")"},
    {"superscript", "", R"("position": "superscript", "size": 10,)", R"(baselineShift="3.3" )"},
    {"superscript size", "", R"("position": "superscript", "size": 10,)", R"(fontSize="5.83")"},
    {"subscript", "", R"("position": "subscript", "size": 10,)", R"(baselineShift="-2")"},
    {"small capitals", "", R"("capitals": "small-caps", "text": "ab",)", R"(fontSize="9" )"},
    {"small capitals text", "", R"("capitals": "small-caps", "text": "ab",)", ">AB</span>"},
    {"all capitals", "", R"("capitals": "all-caps",)", R"(typographicCase="uppercase")"},
    {"tracking", "", R"("tracking": 50,)", R"(trackingLeft="5%" trackingRight="0%")"},
    {"language", "", R"("language": "fr",)", R"(locale="fr")"},
    {"tate-chu-yoko", "", R"("tateChuYoko": true, "text": "12",)", "<tcy><span"},
    {"font", "", R"("font": "Liberation Serif",)", R"(fontFamily="Liberation Serif")"},
};

TEST_F(StoryExport, EachAttributeReachesItsTLFValue) {
  for (const AttributeCase& c : kAttributeCases) {
    SCOPED_TRACE(c.what);
    const std::string run = std::string(c.run).find("\"text\"") == std::string::npos
                                ? fmt::format(R"({{{} "text": "Word"}})", c.run)
                                : fmt::format("{{{}}}", std::string(c.run).substr(0, std::strlen(c.run) - 1));
    IDataBase* db = MakeDocument(Page(fmt::format(
        R"({{"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [{{{} "runs": [{}]}}]}})",
        c.paragraph, run)));
    ASSERT_TRUE(db);
    const auto blocks = All(Export(db), "WriteTextBlock");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NE(blocks[0].find(c.expected), std::string::npos) << blocks[0];
  }
}

TEST_F(StoryExport, ATableRowIsOneParagraphWithTabsBetweenItsCells) {
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 200, "paragraphs": [
      {"runs": [{"text": "Before"}]},
      {"table": {"rows": [[[{"runs": [{"text": "a1"}]}], [{"runs": [{"text": "b1"}]}]],
                          [[{"runs": [{"text": "a2"}]}], [{"runs": [{"text": "b2"}]}]]]}},
      {"runs": [{"text": "After"}]}]})"));
  ASSERT_TRUE(db);
  const auto blocks = All(Export(db), "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(SpanText(blocks[0]), "Beforea1\tb1a2\tb2After");
  EXPECT_EQ(Count(blocks[0], "<p "), 4u);
  EXPECT_EQ(Count(blocks[0], "textAlign=\"left\""), 4u);
  // No rule of the table is drawn as a shape.
  EXPECT_TRUE(All(Export(db), "StartShape").empty());
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

TEST_F(StoryExport, AStoryKeepsItsFontsWhileAnotherStoryIsDrawn) {
  // Drawn in this order: the second frame of story A (its text in Serif), story B, then A's first.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "id": "a2", "x": 400, "y": 40, "width": 200, "height": 200},
    {"type": "text", "id": "b", "x": 40, "y": 400, "width": 200, "height": 100, "paragraphs": [
      {"runs": [{"text": "Another story", "font": "Liberation Mono"}]}]},
    {"type": "text", "id": "a1", "x": 40, "y": 40, "width": 200, "height": 30, "next": "a2", "paragraphs": [
      {"runs": [{"text": "First frame"}]},
      {"runs": [{"text": "Second frame, in another font", "font": "Liberation Serif"}]}]})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_FALSE(error_);
  // Each element's fonts follow its text block: A's element, written last, names both of A's.
  std::vector<std::vector<std::string>> fonts;
  for (const auto& call : calls) {
    if (call.operation == "StartTLFText") fonts.emplace_back();
    if (call.operation == "WriteTLFFont") fonts.back().push_back(call.arguments[0]);
  }
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[1], std::vector<std::string>{"Liberation Mono"});
  EXPECT_EQ(fonts[2], (std::vector<std::string>{"Liberation Sans", "Liberation Serif"}));
}

TEST_F(StoryExport, ALibraryFailureWhileAFrameIsWrittenFailsTheExport) {
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 200, "height": 100, "paragraphs": [{"runs": [{"text": "Text"}]}]})"));
  ASSERT_TRUE(db);
  constexpr std::uint32_t kStartTLFText = 164;
  TervaloTestFailCall(kTervaloZDLWriterSuite, kStartTLFText, 1, 3);
  Export(db);
  ASSERT_TRUE(error_);
  EXPECT_EQ(ErrorCode(error_.ID()), kZDLWriteFailed);
}

TEST_F(StoryExport, MarkersAreDroppedAndTheRestOfTheRunIsWritten) {
  // An attribute run of markers only, between two runs of text; a right tab becomes a tab.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [
      {"runs": [{"text": "Before\b"}, {"text": "\u0003\u0007", "size": 20}, {"text": " after\u001a"}]}]})"));
  ASSERT_TRUE(db);
  const auto blocks = All(Export(db), "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(SpanText(blocks[0]), "Before\t after");
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

constexpr std::int32_t kLiveText = 0;
constexpr std::int32_t kVectorText = 2;

// DejaVu Sans has an "fi" ligature.
std::string OneLine(const std::string& text) {
  return Page(fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 400, "height": 100, "paragraphs": [
      {{"runs": [{{"text": "{}", "size": 20, "font": "DejaVu Sans", "style": "Book"}}]}}]}})",
                          text));
}

TEST_F(StoryExport, StaticTextSplitsAroundALigatureWhichBecomesAnOutline) {
  IDataBase* db = MakeDocument(OneLine("a fine day"));
  ASSERT_TRUE(db);
  const auto calls = Export(db, kLiveText);
  ASSERT_FALSE(error_);
  EXPECT_TRUE(All(calls, "StartTLFText").empty());
  const auto runs = All(calls, "WriteTextData");
  std::string joined;
  for (const auto& r : runs) joined += r;
  // The "fi" ligature is a shape; the text either side of it is static text.
  EXPECT_EQ(joined, "a ne day");
  EXPECT_GE(runs.size(), 2u);
  EXPECT_EQ(All(calls, "StartShape").size(), 1u);
  EXPECT_EQ(All(calls, "WriteTextAttributes", 5), std::vector<std::string>(runs.size(), "DejaVu Sans"));
}

TEST_F(StoryExport, ALoneAccentedLetterIsNotLost) {
  IDataBase* db = MakeDocument(OneLine("\u00e9"));
  ASSERT_TRUE(db);
  const auto calls = Export(db, kLiveText);
  ASSERT_FALSE(error_);
  // Its run's map is too short to name it and it is no ASCII letter: it is drawn as an outline.
  EXPECT_TRUE(All(calls, "WriteTextData").empty());
  EXPECT_EQ(All(calls, "StartShape").size(), 1u);
}

TEST_F(StoryExport, InOutlineModeOnlyShapesAreWritten) {
  IDataBase* db = MakeDocument(OneLine("Some text"));
  ASSERT_TRUE(db);
  const auto calls = Export(db, kVectorText);
  ASSERT_FALSE(error_);
  EXPECT_TRUE(All(calls, "StartTLFText").empty());
  EXPECT_TRUE(All(calls, "StartStaticText").empty());
  EXPECT_TRUE(All(calls, "WriteTextBlock").empty());
  EXPECT_EQ(All(calls, "StartShape").size(), 1u);  // the run's outline
}

TEST_F(StoryExport, AListOfSeveralRunsIsNoStaticText) {
  const auto& texts = zov::Procs<drw::TextProcs>();
  const auto& lists = zov::Procs<drw::TextListProcs>();
  zov::Object font, one, two, list;
  zov::Check(zov::Procs<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  const DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Check(texts.NewText(font.get(), u"ab", 2, &em, 0, 0, one.Out()));
  zov::Check(texts.NewText(font.get(), u"cd", 2, &em, 20, 0, two.Out()));
  zov::Check(lists.NewTextList(one.get(), list.Out()));
  std::vector<text::StaticTextRecord> records;
  std::vector<zov::Object> outlines;
  zov::Object port;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
  EXPECT_TRUE(text::StaticTextRecordBuilder(
      list.get(), KXMatrix(), GStateImpl(drw::PortHandle(zov::Object::Share(port.get())), {}, {}), records,
      outlines));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, WideString(u"ab"));
  zov::Check(lists.Append(list.get(), two.get()));
  records.clear();
  EXPECT_FALSE(text::StaticTextRecordBuilder(
      list.get(), KXMatrix(), GStateImpl(drw::PortHandle(zov::Object::Share(port.get())), {}, {}), records,
      outlines));
  EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::text {
namespace {

TEST(CollectGlyphRangeText, ReadsTheMapsCharactersSafely) {
  // Four glyphs: "a", the pair of U+1F600, an ignored joiner, and a high surrogate that ends the text.
  const std::vector<std::uint8_t> utf16{0x61, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0x20, 0x3D, 0xD8};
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
    EXPECT_EQ(CollectGlyphRangeText(map, utf16, c.first, c.end, text, supplementary), c.ok) << c.first;
    EXPECT_EQ(text, c.text) << c.first;
    EXPECT_EQ(supplementary, c.supplementary) << c.first;
  }
  std::u32string text;
  bool supplementary = false;
  EXPECT_FALSE(CollectGlyphRangeText(std::span(map).first(7), utf16, 0, 1, text, supplementary));
}

}  // namespace
}  // namespace lumapage::zdl::text
