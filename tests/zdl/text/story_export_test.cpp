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

// The image nodes of a text's markup, and a node's source and its width x height, empty when the
// node has no size.
std::vector<std::string> ImageNodes(const std::string& markup) {
  std::vector<std::string> nodes;
  const std::regex image("<img [^>]*>");
  for (std::sregex_iterator it(markup.begin(), markup.end(), image), end; it != end; ++it)
    nodes.push_back(it->str());
  return nodes;
}

std::string NodeAttribute(const std::string& tag, const char* name) {
  std::smatch value;
  return std::regex_search(tag, value, std::regex(std::string(" ") + name + R"re(="([^"]*)")re"))
             ? value[1].str()
             : "";
}

std::string NodeSource(const std::string& tag) { return NodeAttribute(tag, "customSource"); }

std::string NodeSize(const std::string& tag) {
  const std::string width = NodeAttribute(tag, "width"), height = NodeAttribute(tag, "height");
  return width.empty() && height.empty() ? "" : width + "x" + height;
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
  // The frame's text holds an inline item, so its element names the item's symbol among its own.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 200, "height": 100, "paragraphs": [{"runs": [{"text": "Text "},
      {"inline": {"type": "rect", "x": 0, "y": 0, "width": 16, "height": 10, "fill": "#2060c0"}}]}]})"));
  ASSERT_TRUE(db);
  struct Case {
    const char* what;
    std::uint32_t entry;
  };
  const Case cases[] = {{"the text element's start", 164},
                        {"the text block", 112},
                        {"a link of the element", 168},
                        {"the start of the inline symbol's instance", 53}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TervaloTestReset();
    TervaloTestFailCall(kTervaloZDLWriterSuite, c.entry, 1, 3);
    Export(db);
    EXPECT_EQ(error_, kWriteFailed);
  }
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
  // The node takes the size of what the symbol paints: it writes none of its own.
  const auto nodes = ImageNodes(blocks[0]);
  ASSERT_EQ(nodes.size(), 1u) << blocks[0];
  EXPECT_EQ(NodeSource(nodes[0]), box);
  EXPECT_EQ(NodeAttribute(nodes[0], "source"), box);
  EXPECT_EQ(NodeSize(nodes[0]), "");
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

// The path data of every shape, in order.
std::vector<std::string> ShapePaths(const std::vector<tvlo::testing::Call>& calls) {
  std::vector<std::string> paths;
  bool inShape = false;
  for (const auto& call : calls) {
    if (call.operation == "StartShape") inShape = true;
    if (call.operation == "EndShape") inShape = false;
    if (inShape && call.operation == "StartPath" && !call.arguments.empty())
      paths.push_back(call.arguments[0]);
  }
  return paths;
}

TEST_F(StoryExport, OneTextThatTLFCannotCarryDrawnInSeveralPiecesIsOneInlineSymbol) {
  struct Case {
    const char* what;
    const char* paragraph;
    std::vector<std::size_t> shapesPerSymbol;
    const char* liveText = nullptr;  // what stays live text, when it matters
  };
  const Case cases[] = {
      // Group A: the pieces of two attribute runs.
      {"two attribute runs",
       R"({"runs": [{"text": "Plain "}, {"text": "od\u001a", "color": "#ff0000"},
                    {"text": "d\u001a", "color": "#0000ff", "size": 14}, {"text": " plain"}]})",
       {2}},
      // Group B: one attribute run cut into words by a justified line.
      {"one run cut by justification",
       R"({"align": "justify", "runs": [{"text": "Aa "}, {"text": "x\u001a y\u001a", "color": "#ff0000"},
          {"text": " then enough words to run on well past the end of this first line of the frame."}]})",
       {2}},
      // Two texts apart: a symbol each.
      {"two texts", R"({"runs": [{"text": "od\u001a"}, {"text": " plain "}, {"text": "d\u001a"}]})", {1, 1}},
      // Text linked to an item: its first span carries the link alone, the spans after it join.
      {"a linked run cut by tabs",
       R"({"runs": [{"text": "Aa "}, {"text": "li\tnk\ted", "linkedItem": "photo"}, {"text": " plain"}]})",
       {1, 2},
       "Aa  plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDataBase* db = MakeDocument(Page(fmt::format(
        R"({{"type": "rect", "id": "photo", "x": 500, "y": 300, "width": 20, "height": 20, "fill": "#808080"}},
           {{"type": "text", "x": 40, "y": 40, "width": 220, "height": 100, "paragraphs": [{}]}})",
        c.paragraph)));
    ASSERT_TRUE(db);
    const auto calls = Export(db);
    ASSERT_EQ(error_, kSuccess);
    const auto blocks = All(calls, "WriteTextBlock");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(SpanText(blocks[0]).find('\x1a'), std::string::npos);
    if (c.liveText) {
      EXPECT_EQ(SpanText(blocks[0]), c.liveText);
    }
    EXPECT_EQ(Count(blocks[0], "<img "), c.shapesPerSymbol.size()) << blocks[0];
    EXPECT_EQ(All(calls, "StartMarkupElement").size(), c.shapesPerSymbol.size());
    const auto symbols = InlineSymbols(calls);
    ASSERT_EQ(symbols.size(), c.shapesPerSymbol.size());
    // The pieces stand where the text does: as the same outlines as where all text is outlines.
    const std::vector<std::string> outlined = ShapePaths(Export(db, "vector"));
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const std::vector<std::string> pieces = ShapePaths(symbols[i]);
      ASSERT_EQ(pieces.size(), c.shapesPerSymbol[i]);
      EXPECT_NE(std::search(outlined.begin(), outlined.end(), pieces.begin(), pieces.end()), outlined.end());
    }
  }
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

TEST_F(StoryExport, ACompositeFontsTextIsWrittenInTheComponentFontThatDrawsEachPart) {
  IDataBase* db = MakeDocument(R"({"compositeFonts": [{"name": "Mixed", "components": [
      {"font": "Liberation Sans"}, {"font": "Liberation Serif", "style": "Bold", "ranges": [[48, 57]]}]}],
    "page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 40, "y": 40, "width": 400, "height": 100, "paragraphs": [
        {"runs": [{"text": "Room 42 now", "font": "Mixed", "size": 20}, {"text": " 7", "size": 20}]},
        {"runs": [{"text": "9 lives", "font": "Mixed", "size": 20}]}]}]}]}]})");
  ASSERT_TRUE(db);
  const std::vector<std::pair<std::string, std::string>> parts{
      {"Liberation Sans", "Room "}, {"Liberation Serif", "42"}, {"Liberation Sans", " now"}};

  // Live text: a span for each component's part, named by its family; the fonts name no composite.
  const auto calls = Export(db);
  ASSERT_FALSE(error_);
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  std::vector<std::pair<std::string, std::string>> spans;
  const std::regex span(R"re(<span [^>]*fontFamily="([^"]*)"[^>]*>([^<]*)</span>)re");
  for (std::sregex_iterator it(blocks[0].begin(), blocks[0].end(), span), end; it != end; ++it)
    spans.emplace_back((*it)[1].str(), (*it)[2].str());
  ASSERT_EQ(spans.size(), 6u) << blocks[0];
  EXPECT_EQ(std::vector(spans.begin(), spans.begin() + 3), parts);
  EXPECT_EQ(spans[3], (std::pair<std::string, std::string>{"Liberation Sans", " 7"}));
  EXPECT_EQ(spans[4], (std::pair<std::string, std::string>{"Liberation Serif", "9"}));
  EXPECT_EQ(SpanText(blocks[0]), StoryText(db, "t"));
  EXPECT_EQ(Count(blocks[0], "<p "), 2u);
  EXPECT_NE(
      blocks[0].find(R"(fontFamily="Liberation Serif" fontSize="20" fontStyle="normal" fontWeight="bold")"),
      std::string::npos)
      << blocks[0];
  EXPECT_EQ(All(calls, "WriteTLFFont"), (std::vector<std::string>{"Liberation Sans", "Liberation Serif"}));

  // Static text: a record for each part, in its component's face.
  const auto records = Export(db, kLiveText);
  ASSERT_FALSE(error_);
  const auto texts = All(records, "WriteTextData");
  const auto fonts = All(records, "WriteTextAttributes", 5);
  ASSERT_EQ(texts.size(), fonts.size());
  std::vector<std::pair<std::string, std::string>> written;
  for (std::size_t i = 0; i < texts.size() && i < 3; ++i) written.emplace_back(fonts[i], texts[i]);
  EXPECT_EQ(written, parts);
  EXPECT_EQ(All(records, "WriteTextAttributes", 3)[1], "1");  // the serif component is bold
  EXPECT_EQ(All(records, "WriteTextAttributes", 3)[0], "0");
}

TEST_F(StoryExport, OutlinesOfATransformedFrameLieWhereItsTextIsDrawn) {
  // The frame's box (20, 20, 420, 120) doubled and moved: (140, 90, 940, 290).
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 20, "y": 20, "width": 400, "height": 100, "transform": [2, 0, 0, 2, 100, 50],
     "paragraphs": [{"runs": [{"text": "H", "size": 18}]}]})"));
  ASSERT_TRUE(db);
  const auto paths = ShapePaths(Export(db, kVectorText));
  ASSERT_EQ(paths.size(), 1u);
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  const std::regex number(R"(-?[0-9.]+(e-?[0-9]+)?)");
  std::vector<double> values;
  for (std::sregex_iterator it(paths[0].begin(), paths[0].end(), number), end; it != end; ++it)
    values.push_back(std::stod(it->str()));
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    left = std::min(left, values[i]);
    right = std::max(right, values[i]);
    top = std::min(top, values[i + 1]);
    bottom = std::max(bottom, values[i + 1]);
  }
  // An 18-point "H" at the frame's top left, twice as large.
  EXPECT_GT(left, 140);
  EXPECT_LT(left, 150);
  EXPECT_GT(top, 90);
  EXPECT_LT(bottom, 90 + 2 * 18 * 1.2);
  EXPECT_NEAR(right - left, 2 * 18 * 0.6, 6);
}

TEST_F(StoryExport, StaticTextThatTheClipCutsIsAnOutlineAndHiddenTextIsNothing) {
  // Three lines of 18 points from y 40; the group's clip ends inside the second.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "group", "clip": "M0 0 L500 0 L500 70 L0 70 Z", "items": [
      {"type": "text", "x": 40, "y": 40, "width": 300, "height": 200, "paragraphs": [
        {"runs": [{"text": "One", "size": 18}]}, {"runs": [{"text": "Two", "size": 18}]},
        {"runs": [{"text": "Three", "size": 18}]}]}]})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db, kLiveText);
  ASSERT_FALSE(error_);
  EXPECT_EQ(All(calls, "WriteTextData"), std::vector<std::string>{"One"});
  EXPECT_EQ(ShapePaths(calls).size(), 1u);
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

namespace lumapage::zdl::testing {
namespace {

constexpr const char* kHebrew = R"("font": "DejaVu Sans", "style": "Book")";

TEST_F(StoryExport, BidirectionalTextIsWrittenInTheStorysOrder) {
  // The host draws a line's runs from left to right; live text holds them in the story's order.
  IDataBase* db = MakeDocument(Page(fmt::format(R"(
    {{"type": "text", "id": "t", "x": 40, "y": 40, "width": 300, "height": 200, "rightToLeft": true, "paragraphs": [
      {{"list": {{"type": "bullet"}}, "runs": [{{"text": "\u05e9\u05dc\u05d5\u05dd ", {0}}},
                {{"text": "\u05e2\u05d5\u05dc\u05dd", {0}, "color": "#ff0000", "link": {{"url": "https://example.org"}}}},
                {{"text": " \u05e1\u05d5\u05e3", {0}, "tracking": 50}}]}},
      {{"rightToLeft": false, "runs": [{{"text": "Say "}}, {{"text": "\u05e9\u05dc\u05d5\u05dd ", {0}}},
                                      {{"text": "\u05e2\u05d5\u05dc\u05dd", {0}, "color": "#ff0000"}}, {{"text": " twice"}}]}}]}})",
                                                kHebrew)));
  ASSERT_TRUE(db);
  const auto blocks = All(Export(db), "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  const std::string& markup = blocks[0];
  EXPECT_EQ(SpanText(markup), "\u2022\t" + StoryText(db, "t")) << markup;
  EXPECT_EQ(LinkText(markup, "https://example.org"), "\u05e2\u05d5\u05dc\u05dd");
  // The frame's direction is the flow's; only the paragraph that differs says its own.
  EXPECT_NE(markup.find(R"(blockProgression="tb" direction="rtl")"), std::string::npos);
  EXPECT_EQ(Count(markup, R"(<p [^>]*direction=)"), 1u);
  EXPECT_EQ(Count(markup, R"(<p [^>]*direction="ltr")"), 1u);
  // Tracking follows a right-to-left run on its other side.
  EXPECT_EQ(Count(markup, R"(trackingLeft="0%" trackingRight="5%">)"), 1u);
}

TEST_F(StoryExport, TextLinkedToAnItemIsLeftToOutlines) {
  // The middle frame's text starts with a linked character: the frames either side of it are
  // written apart, and its text is drawn as shapes. In the last frame only the linked run is.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "rect", "id": "photo", "x": 600, "y": 400, "width": 50, "height": 50, "fill": "#808080"},
    {"type": "text", "id": "one", "x": 40, "y": 40, "width": 300, "height": 20, "next": "two", "paragraphs": [
      {"runs": [{"text": "First"}]},
      {"runs": [{"text": "Linked", "linkedItem": "photo"}, {"text": " second"}]},
      {"runs": [{"text": "Third"}]}]},
    {"type": "text", "id": "two", "x": 40, "y": 100, "width": 300, "height": 20, "next": "three"},
    {"type": "text", "id": "three", "x": 40, "y": 160, "width": 300, "height": 20},
    {"type": "text", "id": "four", "x": 40, "y": 300, "width": 300, "height": 40, "paragraphs": [
      {"runs": [{"text": "Plain "}, {"text": "linked", "linkedItem": "photo"}, {"text": " plain"}]}]})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_EQ(error_, kSuccess);
  const std::string ids[] = {TextObjectId(ItemByID(db, "one").uid), TextObjectId(ItemByID(db, "three").uid),
                             TextObjectId(ItemByID(db, "four").uid)};
  EXPECT_EQ(All(calls, "StartTLFText"), std::vector<std::string>(std::begin(ids), std::end(ids)));
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(SpanText(blocks[0]), "First");
  EXPECT_EQ(SpanText(blocks[1]), "Third");
  EXPECT_EQ(SpanText(blocks[2]), "Plain  plain");
  EXPECT_EQ(Count(blocks[2], "<img "), 1u);
  // Neither frame names the left-out one as its neighbour; four names its inline symbol.
  EXPECT_EQ(All(calls, "StartMarkupElement").size(), 1u);
  // The rectangle and the second frame's two runs are shapes on the page.
  std::size_t pageShapes = 0;
  bool onPage = false;
  for (const auto& call : calls) {
    if (call.operation == "StartSymbolItem") onPage = StartsSymbol(call, "Spread");
    if (onPage && call.operation == "StartShape") ++pageShapes;
  }
  EXPECT_EQ(pageShapes, 3u);
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

// A red picture of 4 by 3 pixels.
constexpr char kPicture[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x03\x08"
    "\x02\x00\x00\x00\x3b\x96\x39\x91\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x38\xa1\xa1\x01\x47\x0c"
    "\x38\x39\x00\x07\xa6\x0d\x21\x94\xb0\x13\xfc\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

TEST_F(StoryExport, InlineItemsAreDrawnInTheirOwnSpace) {
  // A shape, a picture, a text frame and a group in one line of a frame that is not at the page's
  // origin: each inline symbol holds its item with the item's top-left corner at its origin.
  lumapage::testing::WriteFile("inline-picture.png", std::string_view(kPicture, sizeof kPicture - 1));
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 240, "y": 140, "width": 400, "height": 100, "paragraphs": [
      {"runs": [{"text": "A "},
                {"inline": {"type": "rect", "id": "box", "x": 0, "y": 0, "width": 16, "height": 10, "fill": "#2060c0"}},
                {"text": " B "},
                {"inline": {"type": "image", "id": "picture", "file": "inline-picture.png", "x": 0, "y": 0, "width": 40, "height": 30}},
                {"text": " C "},
                {"inline": {"type": "text", "id": "inner", "x": 0, "y": 0, "width": 80, "height": 20, "paragraphs": [
                  {"runs": [{"text": "Inner"}]}]}},
                {"text": " D "},
                {"inline": {"type": "group", "id": "pair", "items": [
                  {"type": "rect", "x": 4, "y": 2, "width": 10, "height": 10, "fill": "#000000"},
                  {"type": "rect", "x": 24, "y": 7, "width": 10, "height": 10, "fill": "#000000"}]}}]}]})"),
                               lumapage::testing::ScratchFolder());
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_EQ(error_, kSuccess);
  const auto symbols = InlineSymbols(calls);
  ASSERT_EQ(symbols.size(), 4u);
  EXPECT_EQ(All(symbols[0], "StartPath"), std::vector<std::string>{"M0 0L16 0L16 10L0 10L0 0z"});
  // The picture of 4 by 3 pixels, as large as its frame of 40 by 30.
  EXPECT_EQ(All(symbols[1], "StartBitmapInstance").size(), 1u);
  EXPECT_EQ(All(symbols[1], "WriteMatrix"), (std::vector<std::string>{"10"}));
  const auto pictureMatrix = std::find_if(symbols[1].begin(), symbols[1].end(),
                                          [](const auto& call) { return call.operation == "WriteMatrix"; });
  ASSERT_NE(pictureMatrix, symbols[1].end());
  EXPECT_EQ(pictureMatrix->arguments, (std::vector<std::string>{"10", "0", "0", "10", "0", "0"}));
  // The inner frame is live text of its own, inside its symbol.
  EXPECT_EQ(All(symbols[2], "StartTLFText"),
            std::vector<std::string>{TextObjectId(ItemByID(db, "inner").uid)});
  EXPECT_EQ(All(symbols[2], "WriteMatrix"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(std::find_if(symbols[2].begin(), symbols[2].end(),
                         [](const auto& call) { return call.operation == "WriteMatrix"; })
                ->arguments,
            (std::vector<std::string>{"1", "0", "0", "1", "0", "0"}));
  EXPECT_EQ(All(symbols[3], "StartPath"),
            (std::vector<std::string>{"M0 0L10 0L10 10L0 10L0 0z", "M20 5L30 5L30 15L20 15L20 5z"}));
  // The outer text has an image node where each item stands: a picture's and a frame's of their
  // size, a painted item's as large as its symbol's paint.
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 2u);
  const std::string& outer = SpanText(blocks[0]) == "Inner" ? blocks[1] : blocks[0];
  std::vector<std::string> sizes;
  for (const std::string& tag : ImageNodes(outer)) sizes.push_back(NodeSource(tag) + ":" + NodeSize(tag));
  auto uid = [&](const char* id) { return std::to_string(ItemByID(db, id).uid.Get()); };
  EXPECT_EQ(sizes, (std::vector<std::string>{uid("box") + ":", uid("picture") + ":40x30",
                                             uid("inner") + ":80x20", uid("pair") + ":"}))
      << outer;
  EXPECT_EQ(SpanText(outer), "A  B  C  D ");
}

TEST_F(StoryExport, AnInlineFramesImageNodeIsSizedByItsBoxUnlessItIsStroked) {
  // A stroked frame's symbol is as large as it draws, which sizes its node; an unstroked one may
  // leave room that nothing draws in, and its node takes the frame's box.
  struct Case {
    const char* stroke;
    const char* size;  // width x height, empty when the node has none
  };
  const Case cases[] = {{"", "80x20"},
                        {R"(, "stroke": {"color": "#c02020", "width": 0})", "80x20"},
                        {R"(, "stroke": {"color": "#c02020", "width": 3})", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stroke);
    IDataBase* db = MakeDocument(Page(fmt::format(R"(
      {{"type": "text", "x": 240, "y": 140, "width": 400, "height": 100, "paragraphs": [
        {{"runs": [{{"text": "A "}},
                  {{"inline": {{"type": "text", "x": 0, "y": 0, "width": 80, "height": 20{}, "paragraphs": [
                    {{"runs": [{{"text": "Inner"}}]}}]}}}},
                  {{"text": " B"}}]}}]}})",
                                                  c.stroke)));
    ASSERT_TRUE(db);
    const auto blocks = All(Export(db), "WriteTextBlock");
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(error_, kSuccess);
    const std::string& outer = SpanText(blocks[0]) == "Inner" ? blocks[1] : blocks[0];
    const auto nodes = ImageNodes(outer);
    ASSERT_EQ(nodes.size(), 1u) << outer;
    EXPECT_EQ(NodeSize(nodes[0]), c.size) << nodes[0];
  }
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

// Where the first outline of a run of calls starts.
std::pair<double, double> FirstPoint(const std::vector<tvlo::testing::Call>& calls) {
  double x = -1, y = -1;
  const auto path =
      std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.operation == "StartPath"; });
  if (path != calls.end() && !path->arguments.empty())
    std::sscanf(path->arguments[0].c_str(), "M%lf %lf", &x, &y);
  return {x, y};
}

TEST_F(StoryExport, OutlinesLieWhereTheirTextIs) {
  // The "I" of Liberation Sans at 12 points starts 1.1 right of its origin and 10.9 below the
  // frame's top. A moved frame's outlines move once; a frame set in a line of another, whose
  // linked text is drawn as outlines, lies in its inline symbol as it lies in its line.
  IDataBase* moved = MakeDocument(Page(R"(
    {"type": "text", "x": 240, "y": 140, "width": 300, "height": 100, "transform": [1, 0, 0, 1, 100, 50],
     "paragraphs": [{"runs": [{"text": "I"}]}]})"));
  ASSERT_TRUE(moved);
  const auto [x, y] = FirstPoint(Export(moved, kVectorText));
  EXPECT_NEAR(x, 341.1, 0.05);
  EXPECT_NEAR(y, 200.9, 0.05);

  IDataBase* inner = MakeDocument(Page(R"(
    {"type": "rect", "id": "photo", "x": 600, "y": 400, "width": 50, "height": 50, "fill": "#808080"},
    {"type": "text", "x": 240, "y": 140, "width": 400, "height": 100, "paragraphs": [
      {"runs": [{"text": "A "},
                {"inline": {"type": "text", "id": "inner", "x": 0, "y": 0, "width": 80, "height": 20, "paragraphs": [
                  {"runs": [{"text": "I", "linkedItem": "photo"}]}]}},
                {"text": " B"}]}]})"));
  ASSERT_TRUE(inner);
  const auto calls = Export(inner);
  ASSERT_EQ(error_, kSuccess);
  const auto symbols = InlineSymbols(calls);
  ASSERT_EQ(symbols.size(), 1u);
  const auto [ix, iy] = FirstPoint(symbols[0]);
  EXPECT_NEAR(ix, 1.1, 0.05);
  EXPECT_NEAR(iy, 10.9, 0.05);
  // Glyphs that TLF cannot carry, drawn apart inside the inner frame, lie in the item's space too:
  // the inner frame's text element, which places them, lies there.
  IDataBase* apart = MakeDocument(Page(R"(
    {"type": "text", "x": 240, "y": 140, "width": 400, "height": 100, "paragraphs": [
      {"runs": [{"text": "A "},
                {"inline": {"type": "text", "x": 0, "y": 0, "width": 80, "height": 20, "paragraphs": [
                  {"runs": [{"text": "I\u001a"}]}]}},
                {"text": " B"}]}]})"));
  ASSERT_TRUE(apart);
  const auto apartSymbols = InlineSymbols(Export(apart));
  ASSERT_EQ(error_, kSuccess);
  ASSERT_EQ(apartSymbols.size(), 2u);
  // The item's symbol holds the inner frame's text element, the other one the outlines.
  const auto outlines = std::find_if(apartSymbols.begin(), apartSymbols.end(),
                                     [](const auto& symbol) { return !All(symbol, "StartShape").empty(); });
  ASSERT_NE(outlines, apartSymbols.end());
  const auto [ax, ay] = FirstPoint(*outlines);
  EXPECT_NEAR(ax, 1.1, 0.05);
  EXPECT_NEAR(ay, 10.9, 0.05);

  // The outlines stand where their run does in the inner text, with its attributes, and the inner
  // frame still stands in the outer text with its size.
  IDataBase* between = MakeDocument(Page(R"(
    {"type": "text", "x": 240, "y": 140, "width": 400, "height": 100, "paragraphs": [
      {"runs": [{"text": "Alpha "},
                {"inline": {"type": "text", "x": 0, "y": 0, "width": 80, "height": 20, "paragraphs": [
                  {"runs": [{"text": "ab"}, {"text": "\u001a", "color": "#ff0000"}, {"text": "cd"}]}]}},
                {"text": " B"}]}]})"));
  ASSERT_TRUE(between);
  const auto betweenBlocks = All(Export(between), "WriteTextBlock");
  ASSERT_EQ(betweenBlocks.size(), 2u);
  EXPECT_EQ(Count(betweenBlocks[0], R"(Alpha </span><img [^>]*height="20"[^>]*width="80"[^>]*></img><span)"),
            1u)
      << betweenBlocks[0];
  EXPECT_EQ(Count(betweenBlocks[1], R"(ab</span><img [^>]*color="#FF0000"[^>]*></img><span[^>]*>cd)"), 1u)
      << betweenBlocks[1];

  // The outer text goes on after the inner frame, which stands in it as an image node.
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(SpanText(blocks[0]), "A  B");
  EXPECT_EQ(Count(blocks[0], R"(<img [^>]*height="20"[^>]*width="80")"), 1u);
}

}  // namespace
}  // namespace lumapage::zdl::testing

namespace lumapage::zdl::testing {
namespace {

// The points of a path's text ("M0 0L16 0..."), in order.
std::vector<std::pair<double, double>> PathPoints(const std::string& path) {
  std::vector<std::pair<double, double>> points;
  const std::regex point(R"re([ML]([-\d.e]+) ([-\d.e]+))re");
  for (std::sregex_iterator it(path.begin(), path.end(), point), end; it != end; ++it)
    points.emplace_back(std::stod((*it)[1].str()), std::stod((*it)[2].str()));
  return points;
}

TEST_F(StoryExport, ARotatedInlineButtonLiesInItsLineAsItIsDrawn) {
  // A button of 20 by 10 turned a quarter: in its line it takes 10 by 20. Its symbol holds the
  // drawing in its own space; its instance in the inline symbol turns it and places it there.
  IDataBase* db = MakeDocument(Page(R"(
    {"type": "text", "x": 240, "y": 140, "width": 400, "height": 100, "paragraphs": [
      {"runs": [{"text": "Press "},
                {"inline": {"type": "button", "id": "press", "transform": [0, 1, -1, 0, 0, 0],
                            "states": {"up": [{"type": "rect", "x": 0, "y": 0, "width": 20, "height": 10, "fill": "#ff0000"}]}}},
                {"text": " here"}]}]})"));
  ASSERT_TRUE(db);
  const auto calls = Export(db);
  ASSERT_EQ(error_, kSuccess);
  const auto blocks = All(calls, "WriteTextBlock");
  ASSERT_EQ(blocks.size(), 1u);
  // Its node is as large as the turned drawing that its symbol holds.
  ASSERT_EQ(ImageNodes(blocks[0]).size(), 1u) << blocks[0];
  EXPECT_EQ(NodeSize(ImageNodes(blocks[0])[0]), "");

  // The button's drawing, and the matrix of its instance in the inline symbol.
  std::vector<std::pair<double, double>> drawing;
  bool inButton = false;
  for (const auto& call : calls) {
    if (call.operation == "StartSymbolItem") inButton = StartsSymbol(call, "Button");
    if (inButton && call.operation == "StartPath" && drawing.empty()) drawing = PathPoints(call.arguments[0]);
  }
  ASSERT_EQ(drawing.size(), 5u);
  const auto symbols = InlineSymbols(calls);
  ASSERT_EQ(symbols.size(), 1u);
  const auto matrix = std::find_if(symbols[0].begin(), symbols[0].end(),
                                   [](const auto& call) { return call.operation == "WriteMatrix"; });
  ASSERT_NE(matrix, symbols[0].end());
  std::vector<double> m;
  for (const std::string& value : matrix->arguments) m.push_back(std::stod(value));
  ASSERT_EQ(m.size(), 6u);
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const auto& [x, y] : drawing) {
    const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
    left = std::min(left, px), right = std::max(right, px), top = std::min(top, py),
    bottom = std::max(bottom, py);
  }
  EXPECT_NEAR(left, 0, 1e-3);
  EXPECT_NEAR(top, 0, 1e-3);
  EXPECT_NEAR(right, 10, 1e-3);
  EXPECT_NEAR(bottom, 20, 1e-3);
}

}  // namespace
}  // namespace lumapage::zdl::testing
