// Stories drawn by the host become TLF text: one merged flow per story, with its paragraphs,
// spans, links, footnotes, tables and inline items, and the host's formatting as TLF attributes.
// Each document goes through the export provider, and the package is read back from its bytes.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "lumapage/tervalo/zdl_file.h"
#include "support.h"
#include "support/test_host.h"
#include "tervalo/tervalo_testing.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/host_session.h"
#include "tessaryn/session.h"
#include "tessaryn/story.h"
#include "tessaryn/stream.h"

namespace lumapage::zdl::testing {
namespace {

constexpr ErrorCode kWriteFailed{0x20501};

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

class StoryExport : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    TervaloTestReset();
    output_ = lumapage::testing::ScratchFolder() /
              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".vxd");
  }
  void TearDown() override { TervaloTestReset(); }

  // Exports the document as a package with this text export and answers the calls of every
  // symbol document; `error_` is the code the export leaves.
  std::vector<tvlo::testing::Call> Export(IDataBase* document, const char* textExport = "pass-through") {
    const auto set = lumapage::testing::RunRequest(
        document, fmt::format(R"({{"on": "app/zdl-export", "set": {{"text-export": "{}"}}}})", textExport));
    EXPECT_FALSE(set.contains("error")) << set.dump();
    std::filesystem::remove(output_);
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(output_));
    Ref<IDocument> doc = Query<IDocument>(UIDRef{document, document->GetRootUID()});
    Provider()->ExportToStream(stream.get(), doc.get(), nullptr, KXString("PackagedZDL"),
                               ExportUIFlags::kNone);
    stream.reset();
    error_ = ErrorUtils::KXGetGlobalErrorCode();
    return error_ ? std::vector<tvlo::testing::Call>{} : ReadSymbols(output_.string());
  }

  static Ref<IExportProvider> Provider() {
    Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
    for (const auto& provider : registry->QueryAllServiceProviders(kExportProviderService))
      if (Ref<IExportProvider> exporter = Query<IExportProvider>(provider)) return exporter;
    return {};
  }

  static std::vector<tvlo::testing::Call> ReadSymbols(const std::string& path) {
    std::vector<std::string> names;
    if (zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, nullptr)) {
      for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names.push_back(zip_get_name(zip, i, 0));
      zip_discard(zip);
    }
    std::vector<tvlo::testing::Call> calls;
    tvlo::CZDLFile* file = nullptr;
    EXPECT_EQ(tvlo::OpenZDLFile(path.c_str(), tvlo::CZDLFile::kReadOnly, &file, nullptr, 0, 0), nullptr);
    if (!file) return calls;
    for (const std::string& name : names) {
      std::uint64_t id = 0;
      // Symbol documents lie in the package's entries, named without that folder.
      const std::string prefix = "entries/";
      if (name.rfind(prefix, 0) != 0) continue;
      if (file->FindEntry(name.substr(prefix.size()).c_str(), &id, 0) || !id) continue;
      tvlo::testing::RecordingZDLHandler parsed;
      if (file->Parse(&parsed, id)) continue;
      calls.insert(calls.end(), parsed.calls.begin(), parsed.calls.end());
    }
    tvlo::CloseZDLFile(file, nullptr, 0, 0);
    return calls;
  }

  static std::vector<std::string> All(const std::vector<tvlo::testing::Call>& calls,
                                      const std::string& operation, std::size_t argument = 0) {
    std::vector<std::string> out;
    for (const auto& call : calls)
      if (call.operation == operation && argument < call.arguments.size())
        out.push_back(call.arguments[argument]);
    return out;
  }

  std::filesystem::path output_;
  ErrorCode error_ = kSuccess;
};

// The identifier of a frame's or an inline object's TLF text: a fixed pattern ending in the UID.
std::string TextObjectId(UID uid) {
  const std::string digits = std::to_string(uid.Get());
  return std::string("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE").substr(0, 36 - digits.size()) + digits;
}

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
  const std::string idOne = TextObjectId(ItemByID(db, "one").uid);
  const std::string idTwo = TextObjectId(ItemByID(db, "two").uid);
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
  EXPECT_EQ(error_, kWriteFailed);
}

TEST_F(StoryExport, MarkersAreDroppedAndTheRestOfTheRunIsWritten) {
  // An attribute run of markers only, between two runs of text; a right tab becomes a tab.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [
      {"runs": [{"text": "Before\b"}, {"text": "\u0003\u0007", "size": 20}, {"text": " after\u0003"}]}]})"));
  ASSERT_TRUE(db);
  const auto blocks = All(Export(db), "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(SpanText(blocks[0]), "Before\t after");
}

// Whether the call starts the symbol document of a symbol whose name begins so.
bool StartsSymbol(const tvlo::testing::Call& call, const std::string& name) {
  return call.operation == "StartSymbolItem" &&
         std::any_of(call.arguments.begin(), call.arguments.end(),
                     [&](const std::string& a) { return a.rfind(name, 0) == 0; });
}

// The calls of each inline text symbol's document, in the order the symbols were written.
std::vector<std::vector<tvlo::testing::Call>> InlineSymbols(const std::vector<tvlo::testing::Call>& calls) {
  std::vector<std::vector<tvlo::testing::Call>> symbols;
  bool inside = false;
  for (const auto& call : calls) {
    const bool document = call.operation == "StartSymbolItem";
    if (document) inside = StartsSymbol(call, "InlineText");
    if (document && inside) symbols.emplace_back();
    if (inside) symbols.back().push_back(call);
  }
  return symbols;
}

TEST_F(StoryExport, AnInlineItemIsASymbolThatTheTextPlacesWithItsSize) {
  // The item is half transparent, so a blend symbol opens inside the inline symbol; a rectangle
  // drawn after the frame must still land on the page.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [
      {"runs": [{"text": "Before "},
                {"inline": {"type": "rect", "id": "box", "x": 0, "y": 0, "width": 16, "height": 10,
                            "fill": "#2060c0", "opacity": 0.5}},
                {"text": " after"}]}]},
    {"type": "rect", "id": "after", "x": 400, "y": 400, "width": 20, "height": 20, "fill": "#c02020"})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_EQ(error_, kSuccess);
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(SpanText(blocks[0]), "Before  after");
  const std::string box = std::to_string(ItemByID(db, "box").uid.Get());
  EXPECT_EQ(Count(blocks[0], R"(<img [^>]*customSource=")" + box + R"("[^>]*height="10"[^>]*source=")" + box +
                                 R"("[^>]*width="16"[^>]*>)"),
            1u)
      << blocks[0];
  // The text names the symbol's object among its links and places one instance of it.
  const auto links = All(calls, "StartMarkupElement");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], TextObjectId(ItemByID(db, "box").uid));
  const auto symbols = InlineSymbols(calls);
  ASSERT_EQ(symbols.size(), 1u);
  // The blend symbol that the item's opacity opened ends inside it and is placed there.
  EXPECT_EQ(All(symbols[0], "StartSymbolInstance").size(), 1u);
  // The page still takes what is drawn after the frame: its own rectangle.
  std::size_t pageShapes = 0;
  bool onPage = false;
  for (const auto& call : calls) {
    if (call.operation == "StartSymbolItem") onPage = StartsSymbol(call, "Spread");
    if (onPage && call.operation == "StartShape") ++pageShapes;
  }
  EXPECT_EQ(pageShapes, 1u);
}

TEST_F(StoryExport, GlyphsThatTLFCannotCarryAreOutlinesInAnInlineSymbol) {
  // A run holding U+001A is drawn apart: its glyphs stand in the text as an image of their outlines.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [
      {"runs": [{"text": "Plain "}, {"text": "odd\u001a", "color": "#ff0000"}, {"text": " plain"}]}]})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_EQ(error_, kSuccess);
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(SpanText(blocks[0]), "Plain  plain");
  EXPECT_EQ(Count(blocks[0], "<img "), 1u) << blocks[0];
  const auto symbols = InlineSymbols(calls);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(All(symbols[0], "StartShape").size(), 1u);
  EXPECT_EQ(All(calls, "StartMarkupElement").size(), 1u);
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

constexpr const char* kLiveText = "live";
constexpr const char* kVectorText = "vector";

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

// The export's text filter rasterises the frame: the page holds its picture and no text at all.
TEST_F(StoryExport, InRasterModeTheFrameIsOnePicture) {
  IDataBase* db = MakeDocument(OneLine("Some text"));
  ASSERT_TRUE(db);
  const auto calls = Export(db, "raster");
  ASSERT_FALSE(error_);
  EXPECT_TRUE(All(calls, "StartTLFText").empty());
  EXPECT_TRUE(All(calls, "StartStaticText").empty());
  EXPECT_TRUE(All(calls, "StartShape").empty());
  EXPECT_EQ(All(calls, "StartBitmapInstance").size(), 1u);
}

}  // namespace
}  // namespace lumapage::zdl::testing
