// Every story's text, read back from the package's own XML: lumahost exports a description, the
// archive is opened with libzip and each symbol document and each TLF markup text is parsed with
// Expat, so that nothing of the export's own reading is shared.

#include <expat.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/package_entries.h"
#include "support/test_host.h"

namespace lumapage {
namespace {

using testing::RunLumahost;
using testing::WriteFile;

using Attributes = std::map<std::string, std::string>;

// Parses one XML text; `start`, `end` and `text` see each element's start with its attributes, each
// end and the character data.
struct XmlWalk {
  std::function<void(const std::string&, const Attributes&)> start = [](auto&, auto&) {};
  std::function<void(const std::string&)> end = [](auto&) {};
  std::function<void(const std::string&)> text = [](auto&) {};

  bool Parse(const std::string& xml) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, this);
    XML_SetElementHandler(
        parser,
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
          Attributes map;
          for (const XML_Char** a = attributes; *a; a += 2) map[a[0]] = a[1];
          static_cast<XmlWalk*>(self)->start(name, map);
        },
        [](void* self, const XML_Char* name) { static_cast<XmlWalk*>(self)->end(name); });
    XML_SetCharacterDataHandler(parser, [](void* self, const XML_Char* s, int length) {
      static_cast<XmlWalk*>(self)->text(std::string(s, std::size_t(length)));
    });
    const bool parsed = XML_Parse(parser, xml.data(), int(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
  }
};

// One "p" of a TLF markup text: its attributes and its spans' characters and attributes.
struct Span {
  std::string text;
  Attributes attributes;
  bool tcy = false;  // inside a "tcy": set across a vertical line
};
struct MarkupParagraph {
  Attributes attributes;
  std::vector<Span> spans;
  std::string Text() const {
    std::string out;
    for (const Span& span : spans) out += span.text;
    return out;
  }
};
struct Markup {
  Attributes object;  // of "tlfTextObject"
  Attributes flow;    // of "TextFlow"
  std::vector<MarkupParagraph> paragraphs;
  std::vector<Attributes> images;  // of the inline symbols in the text
  std::string Text() const {
    std::string out;
    for (const MarkupParagraph& p : paragraphs) out += p.Text();
    return out;
  }
};

Markup ParseMarkup(const std::string& text) {
  Markup markup;
  Span* span = nullptr;
  bool tcy = false;
  XmlWalk walk;
  walk.start = [&](const std::string& name, const Attributes& a) {
    if (name == "tlfTextObject") markup.object = a;
    if (name == "TextFlow") markup.flow = a;
    if (name == "p") markup.paragraphs.push_back({a, {}});
    if (name == "tcy") tcy = true;
    if (name == "img") markup.images.push_back(a);
    if (name == "span" && !markup.paragraphs.empty())
      span = &markup.paragraphs.back().spans.emplace_back(Span{"", a, tcy});
  };
  walk.end = [&](const std::string& name) {
    if (name == "span") span = nullptr;
    if (name == "tcy") tcy = false;
  };
  walk.text = [&](const std::string& s) {
    if (span) span->text += s;
  };
  EXPECT_TRUE(walk.Parse(text)) << text;
  return markup;
}

// A text element of a symbol document: live (TLF) text or a static text record.
struct TextElement {
  std::string symbol;  // the entry
  bool live = false;
  std::string id;
  std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
  std::array<double, 2> size{};                    // live text: its container's width and height
  Markup markup;                                   // live text
  std::vector<std::pair<std::string, int>> links;  // live text: the ids it links to, and how
  std::string text;                                // static text
  double x = 0, y = 0;                             // static text: its origin
  double letterSpacing = 0;                        // static text
};

std::vector<TextElement> ReadTextElements(const std::filesystem::path& package) {
  std::vector<TextElement> elements;
  const auto entries = testing::ReadPackage(package, true);
  EXPECT_TRUE(entries) << package;
  if (!entries) return elements;
  for (const auto& [name, bytes] : *entries) {
    if (!name.starts_with("entries/")) continue;
    TextElement* element = nullptr;
    XmlWalk walk;
    walk.start = [&](const std::string& tag, const Attributes& a) {
      auto at = [&](const char* key) { return a.contains(key) ? a.at(key) : std::string(); };
      if (tag == "TLFText" || tag == "StaticText") {
        element = &elements.emplace_back();
        element->symbol = name;
        element->live = tag == "TLFText";
        element->id = at("a1");
        if (element->live) {
          element->size = {std::stod(at("a10")) / 20, std::stod(at("a11")) / 20};
        } else {
          element->y = std::stod(at("a5"));
          element->x = std::stod(at("a6"));
        }
      }
      if (!element) return;
      if (tag == "Matrix" && element->matrix == std::array<double, 6>{1, 0, 0, 1, 0, 0})
        for (int i = 0; i < 6; ++i)
          element->matrix[std::size_t(i)] = std::stod(at(fmt::format("a{}", i + 1).c_str()));
      if (tag == "TextBlock") element->markup = ParseMarkup(at("a1"));
      if (tag == "MarkupElement") element->links.emplace_back(at("a1"), std::stoi(at("a3")));
      if (tag == "TextData") element->text += at("a1");
      if (tag == "TextAttributes" && !element->live) element->letterSpacing = std::stod(at("a14"));
    };
    walk.end = [&](const std::string& tag) {
      if (tag == "TLFText" || tag == "StaticText") element = nullptr;
    };
    EXPECT_TRUE(walk.Parse(bytes)) << name;
  }
  return elements;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::filesystem::path Export(const std::string& json, const std::vector<std::string>& options = {}) {
  static int count = 0;
  ++count;
  const auto doc = WriteFile(fmt::format("package-text-{}.json", count), json);
  const auto out = testing::ScratchFolder() / fmt::format("package-text-{}.vxd", count);
  std::vector<std::string> arguments{"export", doc.string(), "-o", out.string()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto run = RunLumahost(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return out;
}

std::string Page(const std::string& items, const std::string& script = "") {
  return R"({"page": {"width": 600, "height": 400}, "spreads": [{"pages": [{"items": [)" + items + "]}]}]" +
         (script.empty() ? "" : R"(, "script": )" + script) + "}";
}

// A description that lumahost refuses: the export fails with a line that holds `message`.
void ExpectRefused(const std::string& name, const std::string& description, std::string_view message) {
  const auto run = RunLumahost({"export", WriteFile(name + ".json", description).string(), "-o",
                                (testing::ScratchFolder() / (name + ".vxd")).string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

// The same on two layers, of which the second keeps its text frames out of threads.
std::string OnUnthreadedLayer(const std::string& items) {
  std::string page = Page(items);
  page.insert(1, R"("layers": ["Body", {"name": "Notes", "threads": false}], )");
  const std::string second = R"("id": "second", )";
  page.insert(page.find(second) + second.size(), R"("layer": "Notes", )");
  return page;
}

// The same items on the master of the only page.
std::string OnMaster(const std::string& items) {
  return R"({"page": {"width": 600, "height": 400}, "masters": [{"name": "A", "pages": [{"items": [)" +
         items + R"(]}]}], "spreads": [{"pages": [{"master": "A", "items": []}]}]})";
}

// Two frames of one story side by side; the first holds two lines of it.
const std::string kThread = R"(
  {"type": "text", "id": "first", "x": 40, "y": 40, "width": 200, "height": 40, "next": "second", "paragraphs": [
    {"runs": [{"text": "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty"}]}]},
  {"type": "text", "id": "second", "x": 300, "y": 40, "width": 200, "height": 200})";

// The same with the second frame in the only state of a multi-state object.
const std::string kThreadIntoStates = R"(
  {"type": "text", "id": "first", "x": 40, "y": 40, "width": 200, "height": 40, "next": "second", "paragraphs": [
    {"runs": [{"text": "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty"}]}]},
  {"type": "states", "states": [{"name": "A", "items": [
    {"type": "text", "id": "second", "x": 300, "y": 40, "width": 200, "height": 200}]}]})";

// The same with the second frame in a group of these fields.
std::string ThreadIntoGroup(const std::string& fields) {
  return R"(
  {"type": "text", "id": "first", "x": 40, "y": 40, "width": 200, "height": 40, "next": "second", "paragraphs": [
    {"runs": [{"text": "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty"}]}]},
  {"type": "group", )" +
         fields + R"(, "items": [
    {"type": "text", "id": "second", "x": 300, "y": 40, "width": 200, "height": 200}]})";
}

// The words that the host lays out in each frame of a page, from a static text export: each
// record belongs to the frame whose column holds its origin.
std::vector<std::vector<std::string>> WordsByFrame(const std::string& json,
                                                   const std::vector<double>& columns) {
  std::vector<std::vector<std::string>> words(columns.size());
  std::vector<std::vector<const TextElement*>> records(columns.size());
  const auto elements = ReadTextElements(Export(json, {"--set", "text-export=live"}));
  for (const TextElement& e : elements) {
    if (e.live) continue;
    const double x = e.x * e.matrix[0] + e.y * e.matrix[2] + e.matrix[4];
    const auto column = std::size_t(std::upper_bound(columns.begin(), columns.end(), x) - columns.begin());
    if (column > 0) records[column - 1].push_back(&e);
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::stable_sort(records[c].begin(), records[c].end(),
                     [](auto* a, auto* b) { return std::tie(a->y, a->x) < std::tie(b->y, b->x); });
    std::string text;
    for (const TextElement* e : records[c]) text += e->text;
    words[c] = Words(text);
  }
  return words;
}

TEST(PackageText, AForcedLineBreakStartsAParagraphAndLeavesNoBreakInTheText) {
  const auto elements = ReadTextElements(Export(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 200, "paragraphs": [
      {"runs": [{"text": "Line one\nLine two"}]}, {"runs": [{"text": "Last\n"}, {"text": "line", "style": "Bold"}]}]})")));
  ASSERT_EQ(elements.size(), 1u);
  std::vector<std::string> paragraphs;
  for (const MarkupParagraph& p : elements[0].markup.paragraphs) paragraphs.push_back(p.Text());
  EXPECT_EQ(paragraphs, (std::vector<std::string>{"Line one", "Line two", "Last", "line"}));
}

TEST(PackageText, EachWordOfAThreadIsWrittenOnceInOrderInItsFrame) {
  const auto layout = WordsByFrame(Page(kThread), {40, 300});
  ASSERT_FALSE(layout[0].empty());
  ASSERT_FALSE(layout[1].empty());
  std::vector<std::string> all = layout[0];
  all.insert(all.end(), layout[1].begin(), layout[1].end());
  const std::string animated = R"([{"on": "second/animation", "set": {"preset": "fade-in"}}])";
  struct Case {
    const char* what;
    std::string json;
    std::vector<std::string> options;
    std::map<double, std::vector<std::string>> expected;  // by the height of the frame that holds them
  };
  // The first frame is 40 high, the second 200; a merged thread's text lies in the frame that
  // completes it.
  const std::map<double, std::vector<std::string>> apart{{40, layout[0]}, {200, layout[1]}};
  const Case cases[] = {
      {"the whole thread, merged", Page(kThread), {}, {{200, all}}},
      {"the first frame selected", Page(kThread), {"--select", "first"}, {{40, layout[0]}}},
      {"the second frame selected", Page(kThread), {"--select", "second"}, {{200, layout[1]}}},
      {"the second frame animated", Page(kThread, animated), {}, apart},
      {"the first frame animated",
       Page(kThread, R"([{"on": "first/animation", "set": {"preset": "fade-in"}}])"),
       {},
       apart},
      {"the second frame in a multi-state object", Page(kThreadIntoStates), {}, apart},
      {"the second frame in a half transparent group", Page(ThreadIntoGroup(R"("opacity": 0.5)")), {}, apart},
      {"the second frame in an animated group",
       Page(ThreadIntoGroup(R"("id": "animated")"),
            R"([{"on": "animated/animation", "set": {"preset": "fade-in"}}])"),
       {},
       apart},
      {"both frames on the page's master", OnMaster(kThread), {}, apart},
      {"the second frame on a layer without threads", OnUnthreadedLayer(kThread), {}, apart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each frame's words in the text object of that frame's height.
    std::map<double, std::vector<std::string>> words;
    for (const TextElement& e : ReadTextElements(Export(c.json, c.options)))
      if (e.live && !e.markup.Text().empty()) {
        EXPECT_FALSE(words.contains(e.size[1])) << e.symbol;
        words[e.size[1]] = Words(e.markup.Text());
      }
    EXPECT_EQ(words, c.expected);
  }
}

TEST(PackageText, AFrameThatStandsApartLinksToNoNeighbour) {
  // Selected alone, the first frame is all that is exported; animated, the second frame's text
  // moves with its motion object and flows into no other frame; a master's frames are drawn anew
  // on each of its pages; a layer may keep its frames out of threads.
  for (const auto& [json, options] :
       {std::pair{Page(kThread), std::vector<std::string>{"--select", "first"}},
        std::pair{OnMaster(kThread), std::vector<std::string>{}},
        std::pair{OnUnthreadedLayer(kThread), std::vector<std::string>{}},
        std::pair{Page(kThread, R"([{"on": "second/animation", "set": {"preset": "fade-in"}}])"),
                  std::vector<std::string>{}}}) {
    for (const TextElement& e : ReadTextElements(Export(json, options))) {
      if (!e.live) continue;
      EXPECT_TRUE(e.links.empty()) << e.symbol << " " << e.id;
    }
  }
}

TEST(PackageText, ARunThatALineDrawsInSeveralSpansIsWrittenOnce) {
  // The line cuts one attribute run at its tabs, at the gaps of a justified line and where a
  // vertical line turns its characters upright; each span writes its own characters only.
  struct Case {
    const char* what;
    std::string frame;
    std::string text;
  };
  const Case cases[] = {
      {"tabs", R"("x": 40, "y": 40, "width": 400, "height": 100)", "Name\tValue\tMore"},
      // A soft hyphen draws no glyph: the spans after it start at their own characters.
      {"tabs after a soft hyphen", R"("x": 40, "y": 40, "width": 400, "height": 100)",
       "co\u00adop\tValue\tMore"},
      {"a justified line", R"("x": 40, "y": 40, "width": 120, "height": 200)",
       "justified words that run on over several lines of a narrow frame"},
      {"a vertical line", R"("x": 40, "y": 40, "width": 100, "height": 300, "vertical": true)",
       "abc\u65e5\u672cdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string align = c.text.starts_with("justified") ? R"("align": "justify", )" : "";
    const auto elements = ReadTextElements(
        Export(Page(fmt::format(R"({{"type": "text", {}, "paragraphs": [{{{}"runs": [{{"text": "{}"}}]}}]}})",
                                c.frame, align, std::regex_replace(c.text, std::regex("\t"), "\\t")))));
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_TRUE(elements[0].live);
    std::string text = elements[0].markup.Text();
    EXPECT_EQ(text, c.text);
  }
}

TEST(PackageText, TextLinkedToAnItemIsOutlinesOnEveryLine) {
  // As live text and as static text, no part of the linked run is text: neither the span after its
  // tab nor its other lines.
  const std::string json = Page(R"(
    {"type": "rect", "id": "photo", "x": 500, "y": 300, "width": 20, "height": 20, "fill": "#ff0000"},
    {"type": "text", "x": 20, "y": 20, "width": 150, "height": 150, "paragraphs": [
      {"runs": [{"text": "Plain "},
                {"text": "linked words\tthat run on over more than one line here", "linkedItem": "photo"},
                {"text": " plain end"}]}]})");
  const auto live = ReadTextElements(Export(json));
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].markup.Text(), "Plain  plain end");
  std::string records;
  for (const TextElement& e : ReadTextElements(Export(json, {"--set", "text-export=live"})))
    records += e.text;
  EXPECT_EQ(records, "Plain  plain end");
}

TEST(PackageText, SpecialCharactersBecomeTheirTextAndSoftHyphensStay) {
  // On the second page of a spread, with a footnote before the footnote number's character.
  const std::string json = R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": []},
    {"items": [{"type": "text", "x": 20, "y": 20, "width": 250, "height": 150, "paragraphs": [
      {"runs": [{"text": "Noted", "footnote": [{"runs": [{"text": "A note."}]}]},
                {"text": " page \u0018 of\u0019 note \u0004; soft hy\u00adphen \u0007"}]}]}]}]}]})";
  for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"--set", "ihft=false"}}) {
    const auto elements = ReadTextElements(Export(json, options));
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_FALSE(elements[0].markup.paragraphs.empty());
    EXPECT_EQ(elements[0].markup.paragraphs[0].Text(), "Noted page 2 of note 2; soft hy\u00adphen ");
  }
  // The host draws the same text for them.
  std::string drawn, plain = json;
  plain.erase(plain.find(" \\u0007"), 7);
  for (const TextElement& e : ReadTextElements(Export(plain, {"--set", "text-export=live"}))) drawn += e.text;
  EXPECT_NE(drawn.find("page 2 of note 2;"), std::string::npos) << drawn;
}

TEST(PackageText, TheApplicationsHyphenationPlacesTheSameSoftHyphensAsTheDocuments) {
  const std::string paragraphs = R"("spreads": [{"pages": [{"items": [
    {"type": "text", "x": 20, "y": 20, "width": 250, "height": 150, "paragraphs": [
      {"hyphenation": {}, "runs": [{"text": "hyphenation "}, {"text": "international", "size": 14}]},
      {"hyphenation": {"before": 3}, "runs": [{"text": "hyphenation"}]}]}]}]}])";
  for (const char* service : {"document", "application"}) {
    SCOPED_TRACE(service);
    const auto json = fmt::format(R"({{"page": {{"width": 300, "height": 200}}, "hyphenation": "{}", {}}})",
                                  service, paragraphs);
    const auto doc = WriteFile(fmt::format("hyphenation-{}.json", service), json);
    const auto stored = testing::ScratchFolder() / fmt::format("hyphenation-{}.tsdoc", service);
    ASSERT_EQ(RunLumahost({"script", doc.string(), WriteFile("hyphenation-requests.json", "[]").string(),
                           "--save", stored.string()})
                  .status,
              0);
    for (const std::filesystem::path& source : {doc, stored}) {
      const auto out = testing::ScratchFolder() / (source.filename().string() + ".vxd");
      ASSERT_EQ(RunLumahost({"export", source.string(), "-o", out.string()}).status, 0);
      const auto elements = ReadTextElements(out);
      ASSERT_EQ(elements.size(), 1u);
      std::vector<std::string> texts;
      for (const MarkupParagraph& p : elements[0].markup.paragraphs) texts.push_back(p.Text());
      EXPECT_EQ(texts, (std::vector<std::string>{"hy\u00adphen\u00adation in\u00adter\u00adna\u00adtional",
                                                 "hyphen\u00adation"}));
    }
  }
  ExpectRefused("hyphenation-bad", R"({"page": {"width": 300, "height": 200},
    "hyphenation": "none", "spreads": [{"pages": [{"items": []}]}]})",
                "hyphenation: \"none\" is none of");
}

TEST(PackageText, VerticalAndInsetFramesPlaceTheirTextObjectsOnTheirBoxes) {
  // A text object's padding keeps the inset free, so the object lies on the frame's whole box, from
  // its top left: also a vertical one, whose text begins at its text area's top right in the turned
  // space of its lines; its flow sets the columns itself, so the object is never turned by them. Its
  // width, height and padding are the box's own sides. A frame's own transform is the object's.
  const auto elements = ReadTextElements(Export(Page(R"(
    {"type": "text", "x": 40, "y": 50, "width": 200, "height": 100, "inset": [4, 6, 8, 10], "paragraphs": [
      {"runs": [{"text": "inset words here"}]}]},
    {"type": "text", "x": 300, "y": 40, "width": 120, "height": 300, "vertical": true, "inset": [4, 6, 8, 10],
     "paragraphs": [{"runs": [{"text": "vertical words here"}]}]},
    {"type": "text", "x": 10, "y": 20, "width": 60, "height": 90, "vertical": true, "inset": [3, 0, 7, 0],
     "transform": [0.8, 0.6, -0.6, 0.8, 100, 150], "paragraphs": [{"runs": [{"text": "turned frame"}]}]},
    {"type": "text", "x": 440, "y": 40, "width": 120, "height": 300, "vertical": true, "inset": [4, 6, 8, 10],
     "stroke": {"color": "#c02020", "width": 3}, "paragraphs": [{"runs": [{"text": "stroked column"}]}]})")));
  ASSERT_EQ(elements.size(), 4u);
  struct Expected {
    const char* words;
    const char* progression;
    std::array<double, 6> matrix;
    std::array<double, 2> size;
    std::array<const char*, 4> padding;  // left, top, right, bottom
  };
  // The turned frame's box corner (10, 20) through its transform.
  const double tx = 0.8 * 10 - 0.6 * 20 + 100, ty = 0.6 * 10 + 0.8 * 20 + 150;
  const Expected expected[] = {
      {"inset words here", "tb", {1, 0, 0, 1, 40, 50}, {200, 100}, {"4", "6", "8", "10"}},
      {"vertical words here", "rl", {1, 0, 0, 1, 300, 40}, {120, 300}, {"4", "6", "8", "10"}},
      {"turned frame", "rl", {0.8, 0.6, -0.6, 0.8, tx, ty}, {60, 90}, {"3", "0", "7", "0"}},
      // Inside its stroke.
      {"stroked column", "rl", {1, 0, 0, 1, 443, 43}, {114, 294}, {"4", "6", "8", "10"}}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const TextElement& e = elements[i];
    EXPECT_EQ(Words(e.markup.Text()), Words(expected[i].words));
    EXPECT_EQ(e.markup.flow.at("blockProgression"), expected[i].progression);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(e.matrix[k], expected[i].matrix[k], 1e-3) << k;
    EXPECT_EQ(e.size, expected[i].size);
    const char* sides[] = {"paddingLeft", "paddingTop", "paddingRight", "paddingBottom"};
    for (std::size_t side = 0; side < 4; ++side)
      EXPECT_EQ(e.markup.object.at(sides[side]), expected[i].padding[side]) << sides[side];
  }
}

TEST(PackageText, AFrameInAnInlineItemLiesWithTheItemsOtherContents) {
  // An inline group holds a rectangle and, inside it, a text frame. Its symbol holds the group from
  // its top left as the group stands, also when it is set in a vertical line: the text object lies
  // where the frame's box is beside the rectangle, and is turned no more than the rectangle is.
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    const auto package = Export(Page(fmt::format(R"(
      {{"type": "text", "x": 200, "y": 40, "width": 200, "height": 300, "vertical": {}, "paragraphs": [
        {{"runs": [{{"text": "Before "}}, {{"inline": {{"type": "group", "items": [
          {{"type": "rect", "x": 10, "y": 5, "width": 60, "height": 30, "fill": "#2060c0"}},
          {{"type": "text", "x": 20, "y": 12, "width": 40, "height": 20, "inset": [2, 3, 4, 5],
           "paragraphs": [{{"runs": [{{"text": "in", "size": 8}}]}}]}}]}}}}, {{"text": " after"}}]}}]}})",
                                                 vertical)));
    const auto elements = ReadTextElements(package);
    const TextElement* inner = nullptr;
    for (const TextElement& e : elements)
      if (e.live && e.symbol == "entries/InlineText.xml") inner = &e;
    ASSERT_TRUE(inner);
    EXPECT_EQ(Words(inner->markup.Text()), Words("in"));
    std::string rectangle;
    for (const auto& [name, bytes] : testing::ReadPackage(package).value_or(testing::PackageEntries{})) {
      if (name != "entries/InlineText.xml") continue;
      XmlWalk walk;
      walk.start = [&](const std::string& tag, const Attributes& a) {
        if (tag == "Path" && rectangle.empty()) rectangle = a.at("a1");
      };
      walk.Parse(bytes);
    }
    EXPECT_EQ(rectangle, "M0 0L60 0L60 30L0 30L0 0z");
    for (std::size_t k = 0; k < 6; ++k)
      EXPECT_NEAR(inner->matrix[k], (std::array<double, 6>{1, 0, 0, 1, 10, 7})[k], 1e-6) << k;
    EXPECT_EQ(inner->size, (std::array<double, 2>{40, 20}));
  }
}

TEST(PackageText, EachFrameWritesWhereItsLinesSit) {
  // Its vertical alignment, and its first baseline: a named one, or the distance of its first
  // line's capitals or x-height (Liberation Sans at 20 points: 1409 and 1082 of 2048 units), at
  // least its minimum, in points with two decimals.
  struct Case {
    const char* field;
    const char* attribute;
    const char* value;
  };
  const Case cases[] = {
      {"", "verticalAlign", "top"},
      {R"("verticalAlign": "top")", "verticalAlign", "top"},
      {R"("verticalAlign": "center")", "verticalAlign", "middle"},
      {R"("verticalAlign": "bottom")", "verticalAlign", "bottom"},
      {R"("verticalAlign": "justify")", "verticalAlign", "justify"},
      {"", "firstBaselineOffset", "ascent"},
      {R"("firstBaseline": {"offset": "ascent", "minimum": 40})", "firstBaselineOffset", "ascent"},
      {R"("firstBaseline": {"offset": "leading"})", "firstBaselineOffset", "lineHeight"},
      {R"("firstBaseline": {"offset": "em-box"})", "firstBaselineOffset", "auto"},
      {R"("firstBaseline": {"offset": "cap-height"})", "firstBaselineOffset", "13.76"},
      {R"("firstBaseline": {"offset": "cap-height", "minimum": 5})", "firstBaselineOffset", "13.76"},
      {R"("firstBaseline": {"offset": "x-height"})", "firstBaselineOffset", "10.57"},
      {R"("firstBaseline": {"offset": "x-height", "minimum": 12})", "firstBaselineOffset", "12.00"},
      {R"("firstBaseline": {"offset": "fixed", "minimum": 31})", "firstBaselineOffset", "31.00"},
      {R"("firstBaseline": {"offset": "fixed", "minimum": 1200})", "firstBaselineOffset", "1200.00"},
  };
  std::string items;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    items += fmt::format(
        R"({}{{"type": "text", "x": {}, "y": 40, "width": 36, "height": 1300{}, "paragraphs": [
      {{"runs": [{{"text": "f{}", "size": 20}}]}}]}})",
        i ? ", " : "", 5 + 38 * i, *cases[i].field ? fmt::format(", {}", cases[i].field) : "", i);
  const auto elements = ReadTextElements(Export(Page(items)));
  ASSERT_EQ(elements.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    const auto e = std::find_if(elements.begin(), elements.end(), [&](const TextElement& e) {
      return e.markup.Text() == fmt::format("f{}", i);
    });
    ASSERT_NE(e, elements.end());
    ASSERT_TRUE(e->markup.object.contains(cases[i].attribute));
    EXPECT_EQ(e->markup.object.at(cases[i].attribute), cases[i].value);
  }
}

// A stroked frame's text object loses the stroke's weight on each side of its box and keeps its
// padding, where the host sets the text; the stroke itself is a shape of the page. So does a frame
// set in a line of another, in the symbol that the line places.
TEST(PackageText, AStrokedFramesTextObjectLiesInsideItsStroke) {
  auto shapes = [](const std::filesystem::path& package) {
    int count = 0;
    const auto entries = testing::ReadPackage(package, true).value_or(testing::PackageEntries{});
    EXPECT_FALSE(entries.empty());
    for (const auto& [name, bytes] : entries) {
      if (!name.starts_with("entries/")) continue;
      XmlWalk walk;
      walk.start = [&](const std::string& tag, const Attributes&) { count += tag == "Shape"; };
      EXPECT_TRUE(walk.Parse(bytes)) << name;
    }
    return count;
  };
  // A stroke heavier than half the box leaves it no room: the object shrinks to nothing about the
  // box's middle, and the text finds no room, as in the host.
  struct Case {
    const char* stroke;
    std::array<double, 2> origin, size;
    const char* text;
  };
  const Case cases[] = {{"", {40, 50}, {200, 100}, "stroked words"},
                        {R"(, "stroke": {"color": "#c02020", "width": 3, "dash": [6, 3]})",
                         {43, 53},
                         {194, 94},
                         "stroked words"},
                        {R"(, "stroke": {"color": "#c02020", "width": 60})", {100, 100}, {80, 0}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stroke);
    const auto package = Export(Page(fmt::format(
        R"({{"type": "text", "x": 40, "y": 50, "width": 200, "height": 100, "inset": [4, 6, 8, 10]{}, "paragraphs": [
      {{"runs": [{{"text": "stroked words"}}]}}]}})",
        c.stroke)));
    const auto elements = ReadTextElements(package);
    ASSERT_EQ(elements.size(), 1u);
    const TextElement& e = elements[0];
    EXPECT_EQ(e.markup.Text(), c.text);
    EXPECT_EQ((std::array{e.matrix[4], e.matrix[5]}), c.origin);
    EXPECT_EQ(e.size, c.size);
    const char* sides[] = {"paddingLeft", "paddingTop", "paddingRight", "paddingBottom"};
    const char* padding[] = {"4", "6", "8", "10"};
    for (std::size_t side = 0; side < 4; ++side)
      EXPECT_EQ(e.markup.object.at(sides[side]), padding[side]) << sides[side];
    EXPECT_EQ(shapes(package), *c.stroke ? 1 : 0);
  }

  const auto elements = ReadTextElements(Export(Page(R"(
    {"type": "text", "x": 20, "y": 20, "width": 360, "height": 200, "paragraphs": [{"runs": [{"text": "Before "},
      {"inline": {"type": "text", "x": 0, "y": 0, "width": 100, "height": 40, "inset": [2, 3, 4, 5],
                  "stroke": {"color": "#c02020", "width": 3}, "paragraphs": [{"runs": [{"text": "inner words"}]}]}},
      {"text": " after"}]}]})")));
  const auto inner = std::find_if(elements.begin(), elements.end(),
                                  [](const TextElement& e) { return e.markup.Text() == "inner words"; });
  ASSERT_NE(inner, elements.end());
  EXPECT_NE(inner->symbol, "entries/Spread_1.xml");
  EXPECT_EQ((std::array{inner->matrix[4], inner->matrix[5]}), (std::array{3.0, 3.0}));
  EXPECT_EQ(inner->size, (std::array{94.0, 34.0}));
  const char* sides[] = {"paddingLeft", "paddingTop", "paddingRight", "paddingBottom"};
  const char* padding[] = {"2", "3", "4", "5"};
  for (std::size_t side = 0; side < 4; ++side)
    EXPECT_EQ(inner->markup.object.at(sides[side]), padding[side]) << sides[side];
}

TEST(PackageText, EverySpanAsksForTheSessionsTextRendering) {
  const std::string items = R"({"type": "text", "x": 20, "y": 20, "width": 250, "height": 150, "paragraphs": [
      {"runs": [{"text": "Plain "}, {"text": "bold", "style": "Bold"}]}, {"runs": [{"text": "More"}]}]})";
  const std::string compact = R"([{"on": "app", "set": {"text-rendering": "compact-font"}}])";
  struct Case {
    const char* what;
    std::string json;
    std::vector<std::string> options;
    bool compact;
  };
  const Case cases[] = {
      {"standard rendering", Page(items), {}, false},
      {"compact fonts by --set", Page(items), {"--set", "app/text-rendering=compact-font"}, true},
      {"compact fonts by the document's script", Page(items, compact), {}, true},
      {"standard again by --set", Page(items, compact), {"--set", "app/text-rendering=standard"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto elements = ReadTextElements(Export(c.json, c.options));
    ASSERT_EQ(elements.size(), 1u);
    std::size_t spans = 0;
    for (const MarkupParagraph& p : elements[0].markup.paragraphs) {
      for (const Span& span : p.spans) {
        ++spans;
        EXPECT_EQ(span.attributes.contains("renderingMode") ? span.attributes.at("renderingMode") : "",
                  c.compact ? "cff" : "");
        EXPECT_EQ(span.attributes.contains("cffHinting") ? span.attributes.at("cffHinting") : "",
                  c.compact ? "horizontalStem" : "");
      }
    }
    EXPECT_EQ(spans, 3u);
  }
  // A setting the application does not have is refused with its place.
  const auto run = RunLumahost({"export", WriteFile("rendering.json", Page(items)).string(), "-o",
                                (testing::ScratchFolder() / "rendering.vxd").string(), "--set",
                                "app/text-rendering=bold"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("app/text-rendering=bold"), std::string::npos) << run.err;
}

// The width and height of the first outline of each shape of a package, in order.
std::vector<std::pair<double, double>> FirstOutlineSizes(const std::filesystem::path& package) {
  std::vector<std::pair<double, double>> sizes;
  for (const auto& [name, bytes] : testing::ReadPackage(package).value_or(testing::PackageEntries{})) {
    if (!name.starts_with("entries/")) continue;
    XmlWalk walk;
    walk.start = [&](const std::string& tag, const Attributes& a) {
      if (tag != "Path" || !a.contains("a1")) return;
      std::string d = a.at("a1");
      d = d.substr(0, std::min(d.find('z'), d.find('M', 1)));
      std::replace_if(
          d.begin(), d.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }, ' ');
      std::istringstream in(d);
      double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
      for (double x, y; in >> x >> y;) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      sizes.emplace_back(right - left, bottom - top);
    };
    walk.Parse(bytes);
  }
  return sizes;
}

TEST(PackageText, RotatedTextIsWrittenAndDrawnUpright) {
  // An "l" along a vertical line lies on its side; turned upright, by its run or its paragraph, it
  // stands.
  const std::string json = Page(R"(
    {"type": "text", "x": 300, "y": 40, "width": 100, "height": 300, "vertical": true, "paragraphs": [
      {"runs": [{"text": "l"}]}, {"runs": [{"text": "l", "rotation": -270}]},
      {"rotation": -270, "runs": [{"text": "l"}]}]},
    {"type": "text", "x": 40, "y": 40, "width": 200, "height": 100, "paragraphs": [
      {"rotation": -270, "runs": [{"text": "across", "rotation": -270}]}]})");
  const auto sizes = FirstOutlineSizes(Export(json, {"--set", "text-export=vector"}));
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_GT(sizes[0].first, sizes[0].second);
  EXPECT_LT(sizes[1].first, sizes[1].second);
  EXPECT_LT(sizes[2].first, sizes[2].second);

  // The same from the description and from its stored form.
  const auto doc = WriteFile("rotation-stored.json", json);
  const auto stored = testing::ScratchFolder() / "rotation-stored.tsdoc";
  const auto saved = RunLumahost({"script", doc.string(), WriteFile("rotation-requests.json", "[]").string(),
                                  "--save", stored.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  for (const std::filesystem::path& source : {doc, stored}) {
    SCOPED_TRACE(source.string());
    const auto out = testing::ScratchFolder() / (source.filename().string() + ".vxd");
    ASSERT_EQ(RunLumahost({"export", source.string(), "-o", out.string()}).status, 0);
    std::vector<std::string> paragraphs, spans;
    for (const TextElement& e : ReadTextElements(out)) {
      for (const MarkupParagraph& p : e.markup.paragraphs) {
        paragraphs.push_back(p.attributes.at("textRotation"));
        for (const Span& span : p.spans)
          spans.push_back(span.attributes.contains("textRotation") ? span.attributes.at("textRotation") : "");
      }
    }
    // A horizontal frame's text has no vertical line to be set upright against.
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"auto", "auto", "rotate270", "auto"}));
    EXPECT_EQ(spans, (std::vector<std::string>{"", "rotate270", "", ""}));
  }

  ExpectRefused("rotation", Page(R"(
    {"type": "text", "x": 0, "y": 0, "width": 100, "height": 100, "paragraphs": [
      {"runs": [{"text": "l", "rotation": 90}]}]})"),
                "spreads[0].pages[0].items[0].paragraphs[0].runs[0].rotation: is 0 or -270");
}

// The boxes of the outlines of every shape of a package, in order: left, top, right, bottom.
std::vector<std::array<double, 4>> OutlineBoxes(const std::filesystem::path& package) {
  std::vector<std::array<double, 4>> boxes;
  for (const auto& [name, bytes] : testing::ReadPackage(package).value_or(testing::PackageEntries{})) {
    if (!name.starts_with("entries/")) continue;
    XmlWalk walk;
    walk.start = [&](const std::string& tag, const Attributes& a) {
      if (tag != "Path" || !a.contains("a1")) return;
      const std::string& d = a.at("a1");
      for (std::size_t at = 0; (at = d.find('M', at)) != std::string::npos;) {
        const std::size_t end = std::min(d.find('M', at + 1), d.size());
        std::string contour = d.substr(at, end - at);
        std::replace_if(
            contour.begin(), contour.end(),
            [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }, ' ');
        std::istringstream in(contour);
        std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
        for (double x, y; in >> x >> y;)
          box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        boxes.push_back(box);
        at = end;
      }
    };
    walk.Parse(bytes);
  }
  return boxes;
}

TEST(PackageText, UprightLettersOfAVerticalLineAreOneStaticRecordSpacedAsTheHostSetsThem) {
  // "L", "I" and "T" have one outline each, all as high as a capital. Set upright down a vertical
  // line, evenly, they are one record standing upright at the first letter's em box; its letter
  // spacing is what the host puts between the letters beyond their advance down the line.
  constexpr double kSize = 20, kSlack = 0.5;
  struct Layout {
    std::vector<std::array<double, 4>> letters;  // each letter's outline, in page space
    const TextElement* record = nullptr;
    std::vector<TextElement> elements;
  };
  auto lay = [&](double tracking) {
    const std::string json = Page(fmt::format(R"(
      {{"type": "text", "x": 300, "y": 40, "width": 100, "height": 300, "vertical": true, "paragraphs": [
        {{"runs": [{{"text": "LIT", "rotation": -270, "size": 20, "tracking": {}}}]}}]}})",
                                              tracking));
    Layout layout{OutlineBoxes(Export(json, {"--set", "text-export=vector"})), nullptr,
                  ReadTextElements(Export(json, {"--set", "text-export=live"}))};
    if (layout.elements.size() == 1) layout.record = &layout.elements.front();
    return layout;
  };
  const Layout plain = lay(0);
  ASSERT_EQ(plain.letters.size(), 3u);
  ASSERT_TRUE(plain.record);
  // How far the host moves each letter down the line without tracking: its advance.
  const double advance = (plain.letters[2][1] - plain.letters[0][1]) / 2;
  EXPECT_NEAR(plain.letters[1][1] - plain.letters[0][1], advance, 1e-3);
  for (const double tracking : {0.0, 250.0}) {
    SCOPED_TRACE(tracking);
    const Layout layout = lay(tracking);
    ASSERT_EQ(layout.letters.size(), 3u);
    ASSERT_TRUE(layout.record) << layout.elements.size() << " records";
    const TextElement& r = *layout.record;
    EXPECT_EQ(r.text, "LIT");
    EXPECT_NEAR(r.letterSpacing, tracking / 1000 * kSize, 1e-3);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(r.matrix[k], k == 0 || k == 3 ? 1 : 0, 1e-6);
    const double left = r.x + r.matrix[4], top = r.y + r.matrix[5];
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // The letter's em box: one size wide across the column, one advance and the spacing on.
      const auto& letter = layout.letters[i];
      const double emTop = top + double(i) * (advance + r.letterSpacing);
      EXPECT_LE(left - kSlack, letter[0]);
      EXPECT_LE(letter[2], left + kSize + kSlack);
      EXPECT_LE(emTop - kSlack, letter[1]);
      EXPECT_LE(letter[3], emTop + advance + kSlack);
      EXPECT_NEAR(letter[1] - layout.letters[0][1], double(i) * (advance + r.letterSpacing), 1e-3);
    }
  }
}

TEST(PackageText, ATrackedRunIsOneStaticRecordSpacedAsTheHostSetsIt) {
  // However far an even tracking spreads the letters, it is the record's letter spacing, and each
  // letter stands that much further on per letter than untracked, as the host draws it.
  constexpr double kSize = 20;
  auto lay = [&](double tracking) {
    const std::string json = Page(fmt::format(R"(
      {{"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [
        {{"runs": [{{"text": "LIT", "size": 20, "tracking": {}}}]}}]}})",
                                              tracking));
    return std::pair{OutlineBoxes(Export(json, {"--set", "text-export=vector"})),
                     ReadTextElements(Export(json, {"--set", "text-export=live"}))};
  };
  const auto plain = lay(0).first;
  ASSERT_EQ(plain.size(), 3u);
  for (const double tracking : {0.0, 50.0, 150.0}) {
    SCOPED_TRACE(tracking);
    const auto [letters, records] = lay(tracking);
    ASSERT_EQ(letters.size(), 3u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "LIT");
    const double spacing = records[0].letterSpacing;
    EXPECT_NEAR(spacing, tracking / 1000 * kSize, 1e-3);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(letters[i][0] - plain[i][0], double(i) * spacing, 1e-3) << i;
  }
}

// A description and the document it is stored as, reopened: each exports the same text.
std::vector<std::filesystem::path> DescribedAndStored(const std::string& name, const std::string& json) {
  const auto doc = WriteFile(name + ".json", json);
  const auto stored = testing::ScratchFolder() / (name + ".tsdoc");
  const auto run = RunLumahost(
      {"script", doc.string(), WriteFile(name + "-requests.json", "[]").string(), "--save", stored.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return {doc, stored};
}

std::vector<TextElement> ExportedText(const std::filesystem::path& source) {
  const auto out = testing::ScratchFolder() / (source.filename().string() + ".vxd");
  const auto run = RunLumahost({"export", source.string(), "-o", out.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadTextElements(out);
}

TEST(PackageText, EastAsianSpacingSetsEachLetterApartAndIsWrittenAsTracking) {
  // The space before each letter leads it, with the tracking; the space after it trails it. The
  // host draws each letter that far on, and a span says it in per cent of an em.
  constexpr double kSize = 20;
  struct Case {
    double before, after, tracking;
    const char* trackingLeft;
    const char* trackingRight;
  };
  const Case cases[] = {
      {-1, -1, 0, "0%", "0%"},       {0.25, -1, 0, "25%", "0%"}, {-1, 0.125, 0, "0%", "12.5%"},
      {0.25, 0.5, 50, "30%", "50%"}, {0, 0, 100, "10%", "0%"},
  };
  auto frame = [](const Case& c) {
    std::string fields = fmt::format(R"("tracking": {})", c.tracking);
    if (c.before >= 0) fields += fmt::format(R"(, "spaceBefore": {})", c.before);
    if (c.after >= 0) fields += fmt::format(R"(, "spaceAfter": {})", c.after);
    return fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 400, "height": 60, "paragraphs": [
      {{"runs": [{{"text": "LIT", "size": 20, {}}}]}}]}})",
                       fields);
  };
  const auto plain = OutlineBoxes(Export(Page(frame(cases[0])), {"--set", "text-export=vector"}));
  ASSERT_EQ(plain.size(), 3u);
  std::string frames;
  for (const Case& c : cases) {
    SCOPED_TRACE(frame(c));
    const double before = std::max(c.before, 0.0) * kSize;
    const double step = (std::max(c.before, 0.0) + std::max(c.after, 0.0) + c.tracking / 1000) * kSize;
    const auto letters = OutlineBoxes(Export(Page(frame(c)), {"--set", "text-export=vector"}));
    ASSERT_EQ(letters.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(letters[i][0] - plain[i][0], before + double(i) * step, 1e-3) << i;
    const auto records = ReadTextElements(Export(Page(frame(c)), {"--set", "text-export=live"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].letterSpacing, step, 1e-3);
    frames += (frames.empty() ? "" : ",") + frame(c);
  }
  for (const auto& source : DescribedAndStored("east-asian-spacing", Page(frames))) {
    SCOPED_TRACE(source.string());
    const auto elements = ExportedText(source);
    ASSERT_EQ(elements.size(), std::size(cases));
    for (std::size_t i = 0; i < elements.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(elements[i].markup.paragraphs.size(), 1u);
      ASSERT_EQ(elements[i].markup.paragraphs[0].spans.size(), 1u);
      const Attributes& span = elements[i].markup.paragraphs[0].spans[0].attributes;
      EXPECT_EQ(span.at("trackingLeft"), cases[i].trackingLeft);
      EXPECT_EQ(span.at("trackingRight"), cases[i].trackingRight);
    }
  }

  ExpectRefused("negative-spacing", Page(R"(
    {"type": "text", "x": 0, "y": 0, "width": 100, "height": 100, "paragraphs": [
      {"runs": [{"text": "LIT", "spaceAfter": -0.5}]}]})"),
                "spreads[0].pages[0].items[0].paragraphs[0].runs[0].spaceAfter");
}

TEST(PackageText, TheFontsSmallCapitalsAreDrawnAsScaledCapitalsAndWrittenAsSuch) {
  // "Lit": its lowercase letters drawn as capitals of three fourths the height, its capital as it is;
  // its own letters in the span, which asks for small capitals of its lowercase letters at the
  // text's size.
  auto frame = [](const char* capitals) {
    return fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 400, "height": 60, "paragraphs": [
      {{"runs": [{{"text": "Lit", "size": 40, "capitals": "{}"}}]}}]}})",
                       capitals);
  };
  auto heights = [&](const char* capitals) {
    std::vector<double> out;
    for (const auto& box : OutlineBoxes(Export(Page(frame(capitals)), {"--set", "text-export=vector"})))
      out.push_back(box[3] - box[1]);
    return out;
  };
  const auto capitals = heights("all-caps"), small = heights("font-small-caps");
  ASSERT_EQ(capitals.size(), 3u);
  ASSERT_EQ(small.size(), 3u);
  EXPECT_NEAR(small[0], capitals[0], 0.05) << "a capital stays as it is";
  for (std::size_t i = 1; i < 3; ++i) EXPECT_NEAR(small[i], capitals[i] * 0.75, 0.05) << i;

  for (const auto& source : DescribedAndStored("font-small-caps", Page(frame("font-small-caps")))) {
    SCOPED_TRACE(source.string());
    const auto elements = ExportedText(source);
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_EQ(elements[0].markup.paragraphs.size(), 1u);
    const MarkupParagraph& paragraph = elements[0].markup.paragraphs[0];
    EXPECT_EQ(paragraph.Text(), "Lit");
    ASSERT_FALSE(paragraph.spans.empty());
    for (const Span& span : paragraph.spans) {
      SCOPED_TRACE(span.text);
      EXPECT_EQ(span.attributes.at("typographicCase"), "lowercaseToSmallCaps");
      EXPECT_EQ(span.attributes.at("fontSize"), "40");
    }
  }
}

TEST(PackageText, AParagraphsEndMarkKeepsItsOwnFormattingInABlank) {
  // Only the paragraph whose end mark is set apart ends in a blank of that setting; a line that does
  // not end the paragraph adds none.
  const std::string json = Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 120, "height": 300, "paragraphs": [
      {"runs": [{"text": "one two three four five six"}], "end": {"size": 30, "font": "DejaVu Serif"}},
      {"runs": [{"text": "seven"}]}]})");
  for (const auto& source : DescribedAndStored("paragraph-end", json)) {
    SCOPED_TRACE(source.string());
    const auto elements = ExportedText(source);
    ASSERT_EQ(elements.size(), 1u);
    const auto& paragraphs = elements[0].markup.paragraphs;
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].Text(), "one two three four five six ");
    const Span& mark = paragraphs[0].spans.back();
    EXPECT_EQ(mark.text, " ");
    EXPECT_EQ(mark.attributes.at("fontSize"), "30");
    EXPECT_EQ(mark.attributes.at("fontFamily"), "DejaVu Serif");
    EXPECT_EQ(std::count_if(paragraphs[0].spans.begin(), paragraphs[0].spans.end(),
                            [](const Span& s) { return s.text == " "; }),
              1);
    EXPECT_EQ(paragraphs[1].Text(), "seven");
  }
}

TEST(PackageText, KerningAndLigaturesSetTheDrawnTextAndItsSpans) {
  // "AV" closes up with kerning; "ffi" is one glyph of one contour where ligatures join it.
  struct Case {
    const char* what;
    const char* fields;
    const char* kerning;
    const char* ligatureLevel;
  };
  const Case cases[] = {
      {"the defaults", "", "auto", "common"},
      {"no kerning", R"(, "kerning": false)", "off", "common"},
      {"no ligatures", R"(, "ligatures": "none")", "auto", "minimum"},
      {"every ligature", R"(, "ligatures": "all")", "auto", "exotic"},
  };
  auto frame = [](const Case& c) {
    return fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 500, "height": 100, "paragraphs": [
      {{"runs": [{{"text": "AVAV office", "font": "DejaVu Serif", "size": 40{}}}]}}]}})",
                       c.fields);
  };
  struct Drawn {
    std::size_t contours;
    double right;
  };
  std::vector<Drawn> drawn;
  std::string frames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto boxes = OutlineBoxes(Export(Page(frame(c)), {"--set", "text-export=vector"}));
    ASSERT_FALSE(boxes.empty());
    double right = 0;
    for (const auto& box : boxes) right = std::max(right, box[2]);
    drawn.push_back({boxes.size(), right});
    frames += (frames.empty() ? "" : ",") + frame(c);
  }
  EXPECT_GT(drawn[1].right, drawn[0].right + 1) << "without kerning the text is wider";
  EXPECT_EQ(drawn[1].contours, drawn[0].contours);
  EXPECT_EQ(drawn[2].contours, drawn[0].contours + 1) << "without ligatures \"ffi\" is three glyphs";
  EXPECT_NEAR(drawn[3].right, drawn[0].right, 1e-3);

  // The same from the description and from its stored form.
  const auto doc = WriteFile("kerning.json", Page(frames));
  const auto stored = testing::ScratchFolder() / "kerning.tsdoc";
  ASSERT_EQ(RunLumahost({"script", doc.string(), WriteFile("kerning-requests.json", "[]").string(), "--save",
                         stored.string()})
                .status,
            0);
  for (const std::filesystem::path& source : {doc, stored}) {
    SCOPED_TRACE(source.string());
    const auto out = testing::ScratchFolder() / (source.filename().string() + ".vxd");
    ASSERT_EQ(RunLumahost({"export", source.string(), "-o", out.string()}).status, 0);
    const auto elements = ReadTextElements(out);
    ASSERT_EQ(elements.size(), std::size(cases));
    for (std::size_t i = 0; i < elements.size(); ++i) {
      SCOPED_TRACE(cases[i].what);
      ASSERT_EQ(elements[i].markup.paragraphs.size(), 1u);
      ASSERT_EQ(elements[i].markup.paragraphs[0].spans.size(), 1u);
      const Attributes& span = elements[i].markup.paragraphs[0].spans[0].attributes;
      EXPECT_EQ(span.at("kerning"), cases[i].kerning);
      EXPECT_EQ(span.at("ligatureLevel"), cases[i].ligatureLevel);
    }
  }

  ExpectRefused("ligatures", Page(R"(
    {"type": "text", "x": 0, "y": 0, "width": 100, "height": 100, "paragraphs": [
      {"runs": [{"text": "fi", "ligatures": "some"}]}]})"),
                "spreads[0].pages[0].items[0].paragraphs[0].runs[0].ligatures");
}

TEST(PackageText, TextKeptOnOneLineIsSetSoAndSaysSo) {
  auto json = [](bool kept) {
    return Page(
        fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 150, "height": 300, "paragraphs": [
      {{"runs": [{{"text": "Start with these "}}, {{"text": "words kept together", "noBreak": {}}},
                 {{"text": " and more words after"}}]}}]}})",
                    kept));
  };
  // The lines that the host sets the run's words on, from its static text records.
  auto linesOfRun = [](const std::filesystem::path& package) {
    std::set<double> lines;
    for (const TextElement& e : ReadTextElements(package))
      if (!e.live &&
          (e.text.find("kept") != std::string::npos || e.text.find("together") != std::string::npos))
        lines.insert(e.y);
    return lines.size();
  };
  EXPECT_EQ(linesOfRun(Export(json(false), {"--set", "text-export=live"})), 2u) << "the frame breaks it";
  EXPECT_EQ(linesOfRun(Export(json(true), {"--set", "text-export=live"})), 1u);

  const auto elements = ReadTextElements(Export(json(true)));
  ASSERT_EQ(elements.size(), 1u);
  ASSERT_EQ(elements[0].markup.paragraphs.size(), 1u);
  std::map<std::string, std::string> breaks;  // of the spans that say how they break
  for (const Span& span : elements[0].markup.paragraphs[0].spans)
    if (span.attributes.contains("breakOpportunity"))
      breaks[span.text] = span.attributes.at("breakOpportunity");
  EXPECT_EQ(breaks, (std::map<std::string, std::string>{{"words kept together", "none"}}));
}

TEST(PackageText, AShortRunOfDigitsIsSetAcrossItsVerticalLine) {
  struct Case {
    const char* text;
    const char* across;  // the run's autoTateChuYoko
    bool tcy;
  };
  const Case cases[] = {
      {"12", R"({"digits": 2})", true},
      {"123", R"({"digits": 2})", false},
      {"123", R"({"digits": 3})", true},
      {"1a", R"({"digits": 2})", false},
      {"1a", R"({"digits": 2, "letters": true})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.across);
    const std::string json = Page(fmt::format(
        R"({{"type": "text", "x": 300, "y": 40, "width": 100, "height": 300, "vertical": true, "paragraphs": [
          {{"runs": [{{"text": "{}", "size": 20, "autoTateChuYoko": {}}}]}}]}})",
        c.text, c.across));
    const auto elements = ReadTextElements(Export(json));
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_EQ(elements[0].markup.paragraphs.size(), 1u);
    const auto& spans = elements[0].markup.paragraphs[0].spans;
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, c.text);
    EXPECT_EQ(spans[0].tcy, c.tcy);
    // Drawn across, its first and last glyphs stand side by side; along the line, one below the other.
    const auto boxes = OutlineBoxes(Export(json, {"--set", "text-export=vector"}));
    ASSERT_GE(boxes.size(), 2u);
    const auto &first = boxes.front(), &last = boxes.back();
    const bool sideBySide = last[0] >= first[2] - 0.5 && last[1] < first[3] && first[1] < last[3];
    EXPECT_EQ(sideBySide, c.tcy);
  }

  ExpectRefused("across", Page(R"(
    {"type": "text", "x": 0, "y": 0, "width": 100, "height": 100, "vertical": true, "paragraphs": [
      {"runs": [{"text": "12", "autoTateChuYoko": {"digits": 0}}]}]})"),
                "runs[0].autoTateChuYoko.digits: is 1 to 9");
}

TEST(PackageText, NativeDigitsAreDrawnAsTheTextSaysThem) {
  const struct {
    int set;
    const char* language;
    const char* digits;  // "1234" in that set
  } cases[] = {{0, "ar", "1234"},
               {2, "en", "\u0661\u0662\u0663\u0664"},
               {3, "en", "\u0661\u0662\u0663\u06F4"},
               {4, "en", "\u06F1\u06F2\u06F3\u06F4"},
               {-1, "en", "1234"},
               {-1, "ar", "\u0661\u0662\u0663\u0664"},
               {-1, "lo-LA", "\u0ED1\u0ED2\u0ED3\u0ED4"}};
  // (Digits that the font has glyphs for, so that the host draws them as static text.)
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.set, c.language));
    const std::string json =
        Page(fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 300, "height": 100,
      "paragraphs": [{{"digitSet": {}, "runs": [{{"text": "No 1234", "font": "DejaVu Sans", "language": "{}"}}]}}]}})",
                         c.set, c.language));
    const std::string expected = std::string("No ") + c.digits;
    const auto live = ReadTextElements(Export(json));
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].markup.Text(), expected);
    // Static text holds the characters as the story has them, so text set with native digits is
    // drawn apart; Roman digits stay the host's static text.
    std::string drawn;
    for (const TextElement& e : ReadTextElements(Export(json, {"--set", "text-export=live"})))
      drawn += e.text;
    EXPECT_EQ(drawn, expected == "No 1234" ? expected : "");
    // The host draws the digits it says: the same outlines as the same text written out in them.
    const std::string written =
        Page(fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 300, "height": 100,
      "paragraphs": [{{"runs": [{{"text": "{}", "font": "DejaVu Sans", "language": "{}"}}]}}]}})",
                         expected, c.language));
    EXPECT_EQ(OutlineBoxes(Export(json, {"--set", "text-export=vector"})),
              OutlineBoxes(Export(written, {"--set", "text-export=vector"})));
  }
}

TEST(PackageText, AParagraphThatBreaksAnywhereBreaksItsWords) {
  for (const bool anywhere : {false, true}) {
    SCOPED_TRACE(anywhere);
    const std::string json =
        Page(fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 80, "height": 300,
      "paragraphs": [{{"breakAnywhere": {}, "runs": [{{"text": "Supercalifragilistic"}}]}}]}})",
                         anywhere));
    std::set<double> lines;
    std::string drawn;
    for (const TextElement& e : ReadTextElements(Export(json, {"--set", "text-export=live"}))) {
      lines.insert(e.y);
      drawn += e.text;
    }
    EXPECT_EQ(drawn, "Supercalifragilistic");
    EXPECT_EQ(lines.size() > 1, anywhere);
    const auto live = ReadTextElements(Export(json));
    ASSERT_EQ(live.size(), 1u);
    ASSERT_EQ(live[0].markup.paragraphs.size(), 1u);
    EXPECT_EQ(live[0].markup.paragraphs[0].attributes.at("breakOpportunity"), anywhere ? "any" : "auto");
  }
}

TEST(PackageText, TheEastAsianComposerAlignsEachRunsEmBox) {
  auto json = [](const char* composer) {
    return Page(
        fmt::format(R"({{"type": "text", "x": 40, "y": 40, "width": 400, "height": 100, "paragraphs": [
      {{"composer": "{}", "runs": [{{"text": "M", "size": 40}}, {{"text": "t", "size": 10, "alignment": "top"}},
        {{"text": "c", "size": 10, "alignment": "center"}}, {{"text": "r", "size": 10}},
        {{"text": "b", "size": 10, "alignment": "bottom"}}]}}]}})",
                    composer));
  };
  // The baseline that the host sets each small run on, from its static text record.
  auto baselines = [](const std::filesystem::path& package) {
    std::map<std::string, double> y;
    for (const TextElement& e : ReadTextElements(package)) y[e.text] = e.y * e.matrix[3] + e.matrix[5];
    return y;
  };
  auto latin = baselines(Export(json("latin"), {"--set", "text-export=live"}));
  EXPECT_EQ(latin.at("t"), latin.at("r"));
  EXPECT_EQ(latin.at("b"), latin.at("r"));
  auto eastAsian = baselines(Export(json("east-asian"), {"--set", "text-export=live"}));
  EXPECT_EQ(eastAsian.at("r"), latin.at("r"));
  EXPECT_LT(eastAsian.at("t"), eastAsian.at("c") - 5);
  EXPECT_LT(eastAsian.at("c"), eastAsian.at("r") - 5);
  EXPECT_GT(eastAsian.at("b"), eastAsian.at("r") + 1);

  for (const char* composer : {"latin", "east-asian"}) {
    SCOPED_TRACE(composer);
    const bool east = std::string(composer) == "east-asian";
    const auto live = ReadTextElements(Export(json(composer)));
    ASSERT_EQ(live.size(), 1u);
    ASSERT_EQ(live[0].markup.paragraphs.size(), 1u);
    const MarkupParagraph& p = live[0].markup.paragraphs[0];
    const std::string rule =
        p.attributes.contains("justificationRule") ? p.attributes.at("justificationRule") : "";
    EXPECT_EQ(rule, east ? "eastAsian" : "");
    EXPECT_EQ(p.attributes.contains("justificationStyle") ? p.attributes.at("justificationStyle") : "",
              east ? "pushOutOnly" : "");
    std::vector<std::string> baselineNames;
    for (const Span& span : p.spans) baselineNames.push_back(span.attributes.at("dominantBaseline"));
    const std::vector<std::string> aligned{"roman", "ideographicTop", "ideographicCenter", "roman",
                                           "ideographicBottom"};
    EXPECT_EQ(baselineNames, east ? aligned : std::vector<std::string>(5, "roman"));
  }
}

// How many elements of each name the package's symbols hold.
std::map<std::string, int> ElementCounts(const std::filesystem::path& package) {
  std::map<std::string, int> counts;
  for (const auto& [name, bytes] : testing::ReadPackage(package).value_or(testing::PackageEntries{})) {
    if (!name.starts_with("entries/")) continue;
    XmlWalk walk;
    walk.start = [&](const std::string& tag, const Attributes&) { ++counts[tag]; };
    walk.Parse(bytes);
  }
  return counts;
}

TEST(PackageText, StaticTextHoldsOnlyWhatItCanSet) {
  // A shading over the glyphs is a picture of them, cut by the clip where it cuts them; an outline
  // over them is drawn with the glyphs' outlines.
  const std::string shaded =
      R"({"text": "Shaded", "size": 30, "color": {"linear": [0, 0, 200, 0], "stops": [[0, "#ff0000"], [1, "#0000ff"]]}})";
  auto frame = [](const std::string& paragraphs) {
    return R"({"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [)" + paragraphs +
           "]}";
  };
  struct Case {
    const char* what;
    std::string items;
    std::map<std::string, int> expected;  // of these elements
  };
  const Case cases[] = {
      {"a plain colour",
       frame(R"({"runs": [{"text": "Plain"}]})"),
       {{"StaticText", 1}, {"BitmapInstance", 0}, {"Shape", 0}}},
      {"a shading",
       frame(R"({"runs": [)" + shaded + "]}"),
       {{"StaticText", 0}, {"BitmapInstance", 1}, {"Shape", 0}}},
      {"a shading cut by a clip",
       R"({"type": "group", "clip": "M 0 0 L 90 0 L 90 400 L 0 400 Z", "items": [)" +
           frame(R"({"runs": [)" + shaded + "]}") + "]}",
       {{"StaticText", 0}, {"BitmapInstance", 0}, {"Shape", 1}, {"BitmapFill", 1}}},
      {"an outline",
       frame(R"({"runs": [{"text": "Outlined", "stroke": {"color": "#ff0000", "width": 0.5}}]})"),
       {{"StaticText", 0}, {"BitmapInstance", 0}, {"Shape", 2}, {"Stroke", 1}}},
      // Text that cannot be read back, whose glyphs are not all plain ASCII either.
      {"a character that the font lacks",
       frame(R"({"runs": [{"text": "ab\u4e2dcd"}]})"),
       {{"StaticText", 0}, {"BitmapInstance", 0}, {"Shape", 1}}},
      {"a replacement character",
       frame(R"({"runs": [{"text": "Odd \ufffd text"}]})"),
       {{"StaticText", 0}, {"BitmapInstance", 0}, {"Shape", 1}}},
      // Static text holds the digits as the story has them, not the native ones that stand in.
      {"native digits",
       frame(R"({"digitSet": 2, "runs": [{"text": "Page 12"}]}, {"runs": [{"text": "Plain"}]})"),
       {{"StaticText", 1}, {"BitmapInstance", 0}, {"Shape", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto doc = WriteFile("static-text.json", Page(c.items));
    const auto stored = testing::ScratchFolder() / "static-text.tsdoc";
    ASSERT_EQ(RunLumahost({"script", doc.string(), WriteFile("static-text-requests.json", "[]").string(),
                           "--save", stored.string()})
                  .status,
              0);
    // The same from the description and from its stored form.
    for (const std::filesystem::path& source : {doc, stored}) {
      const auto out = testing::ScratchFolder() / "static-text.vxd";
      ASSERT_EQ(
          RunLumahost({"export", source.string(), "-o", out.string(), "--set", "text-export=live"}).status,
          0);
      auto counts = ElementCounts(out);
      for (const auto& [element, count] : c.expected) EXPECT_EQ(counts[element], count) << element;
      if (c.expected.at("StaticText") == 0 && c.expected.at("BitmapInstance") == 0) {
        EXPECT_GT(counts["Shape"], 0);
      }
    }
  }
}

TEST(PackageText, EachPageSymbolIsNamedForItsPagesOrItsSpread) {
  const std::string json = R"({"page": {"width": 300, "height": 200}, "spreads": [
    {"pages": [{"items": [{"type": "text", "x": 10, "y": 10, "width": 100, "height": 40, "paragraphs": [
      {"runs": [{"text": "Text"}]}]}]}, {"items": []}]},
    {"pages": [{"items": []}, {"items": []}]}]})";
  auto symbols = [](const std::filesystem::path& package) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : testing::ReadPackage(package).value_or(testing::PackageEntries{}))
      if (name.starts_with("entries/")) names.push_back(name);
    return names;
  };
  EXPECT_EQ(symbols(Export(json, {"--set", "export-spreads=false"})),
            (std::vector<std::string>{"entries/Page_1.xml", "entries/Page_2.xml", "entries/Page_3.xml",
                                      "entries/Page_4.xml"}));
  EXPECT_EQ(symbols(Export(json)),
            (std::vector<std::string>{"entries/Spread_1-2.xml", "entries/Spread_3-4.xml"}));
}

TEST(PackageText, AScaledShiftedComponentOfACompositeFontIsARecordWhereTheHostDrawsIt) {
  // "I" is drawn by a component at half the run's size, raised by a quarter of it: its own record,
  // whose matrix carries the half and whose em box holds the letter that the host draws, in a
  // horizontal line and upright down a vertical one.
  constexpr double kSize = 40, kSlack = 0.5;
  // Also a line above the page's top, whose glyphs stand at negative places.
  const std::pair<bool, const char*> frames[] = {
      {false, R"("x": 40, "y": 40, "width": 300, "height": 100)"},
      {false, R"("x": 40, "y": -60, "width": 300, "height": 100)"},
      {true, R"("x": 300, "y": 40, "width": 100, "height": 300, "vertical": true)"}};
  for (const auto& [vertical, frame] : frames) {
    SCOPED_TRACE(frame);
    std::string json = Page(fmt::format(R"({{"type": "text", {}, "paragraphs": [
        {{"runs": [{{"text": "LIT", "font": "Mixed", "size": 40{}}}]}}]}})",
                                        frame, vertical ? R"(, "rotation": -270)" : ""));
    json.insert(1, R"("compositeFonts": [{"name": "Mixed", "components": [{"font": "Liberation Sans"},
        {"font": "Liberation Sans", "ranges": [[73, 73]], "size": 50, "baselineShift": 25}]}], )");
    const auto letters = OutlineBoxes(Export(json, {"--set", "text-export=vector"}));
    const auto records = ReadTextElements(Export(json, {"--set", "text-export=live"}));
    ASSERT_EQ(letters.size(), 3u);
    ASSERT_EQ(records.size(), 3u);
    // "L", "I" and "T" stand on their baseline: the host's ascent above it, at the letter's own size,
    // is the record's top.
    double ascent = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const TextElement& r = records[i];
      EXPECT_EQ(r.text, std::string(1, "LIT"[i]));
      const double scale = i == 1 ? 0.5 : 1;
      for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(r.matrix[k], k == 0 || k == 3 ? scale : 0, 1e-6);
      // The record's em box, in page space.
      const double left = r.x * r.matrix[0] + r.matrix[4], top = r.y * r.matrix[3] + r.matrix[5];
      const double em = kSize * scale;
      const auto& letter = letters[i];
      if (i == 0) ascent = (letter[3] - top) / em;
      EXPECT_NEAR(letter[3] - top, ascent * em, 1e-3);
      EXPECT_LE(left - kSlack, letter[0]);
      EXPECT_LE(letter[2], left + em + kSlack);
      // Upright down a vertical line, the letter stands in the middle of its own em.
      if (vertical && i == 1) {
        EXPECT_NEAR((letter[0] + letter[2]) / 2, left + em / 2, kSlack);
      }
    }
    EXPECT_GT(ascent, 0.5);
    // Raised by a quarter of the run's size.
    if (!vertical) {
      EXPECT_NEAR(letters[0][3] - letters[1][3], kSize / 4, 1e-3);
    }
  }
}

// What a symbol entry paints, its instances' content composed through their matrices: the box of
// its paths' points.
struct PaintedBox {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  void Take(double x, double y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
    bottom = std::max(bottom, y);
  }
};

void ComposePaint(const std::map<std::string, std::string>& entries, const std::string& name,
                  const std::array<double, 6>& m, PaintedBox& box, int depth = 0) {
  const auto entry = entries.find(name);
  ASSERT_NE(entry, entries.end()) << name;
  ASSERT_LT(depth, 8) << name;
  std::vector<std::pair<std::string, std::array<double, 6>>> instances;
  int inInstance = 0;
  XmlWalk walk;
  walk.start = [&](const std::string& tag, const Attributes& a) {
    if (tag == "SymbolInstance" && !inInstance++) instances.push_back({a.at("a1"), {1, 0, 0, 1, 0, 0}});
    if (tag == "Matrix" && inInstance == 1)
      for (std::size_t k = 0; k < 6; ++k)
        instances.back().second[k] = std::stod(a.at(fmt::format("a{}", k + 1)));
    if (tag != "Path" || inInstance) return;
    const std::string& d = a.at("a1");
    const std::regex number(R"re(-?[\d.]+(?:e-?\d+)?)re");
    std::vector<double> values;
    for (std::sregex_iterator it(d.begin(), d.end(), number), end; it != end; ++it)
      values.push_back(std::stod(it->str()));
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
      box.Take(m[0] * values[i] + m[2] * values[i + 1] + m[4],
               m[1] * values[i] + m[3] * values[i + 1] + m[5]);
  };
  walk.end = [&](const std::string& tag) { inInstance -= tag == "SymbolInstance"; };
  ASSERT_TRUE(walk.Parse(entry->second)) << name;
  for (const auto& [symbol, n] : instances) {
    const std::array<double, 6> composed{n[0] * m[0] + n[1] * m[2],        n[0] * m[1] + n[1] * m[3],
                                         n[2] * m[0] + n[3] * m[2],        n[2] * m[1] + n[3] * m[3],
                                         n[4] * m[0] + n[5] * m[2] + m[4], n[4] * m[1] + n[5] * m[3] + m[5]};
    ComposePaint(entries, "entries/" + symbol + ".xml", composed, box, depth + 1);
  }
}

TEST(PackageText, EachInlineSymbolPaintsItsItemFromTheItemsTopLeft) {
  // The reader sets each inline symbol's origin where its item's box starts in the line: composed
  // from the package alone, each symbol paints the item's box as the host places it there, turned
  // as the item is, a stroke reaching half its weight out; in a vertical frame too.
  const std::string runs = R"([{"text": "A "},
      {"inline": {"type": "rect", "x": 0, "y": 0, "width": 30, "height": 20, "fill": "#c02020"}},
      {"inline": {"type": "rect", "x": 0, "y": 0, "width": 20, "height": 10, "fill": "#20a040",
                  "transform": [0, 1, -1, 0, 0, 0]}},
      {"inline": {"type": "group", "items": [
        {"type": "rect", "x": 4, "y": 2, "width": 10, "height": 10, "fill": "#2050c0"},
        {"type": "rect", "x": 24, "y": 7, "width": 10, "height": 10, "fill": "#804080", "opacity": 0.5}]}},
      {"inline": {"type": "text", "x": 0, "y": 0, "width": 40, "height": 20,
                  "stroke": {"color": "#e0c020", "width": 2}, "paragraphs": [{"runs": [{"text": ""}]}]}},
      {"text": " B"}])";
  const std::array<std::array<double, 4>, 4> expected{
      {{0, 0, 30, 20}, {0, 0, 10, 20}, {0, 0, 30, 15}, {-1, -1, 41, 21}}};
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    const auto package = Export(Page(fmt::format(
        R"({{"type": "text", "x": 100, "y": 60, "width": 300, "height": 250, "vertical": {}, "paragraphs": [{{"runs": {}}}]}})",
        vertical, runs)));
    const auto read = testing::ReadPackage(package).value_or(testing::PackageEntries{});
    const std::map<std::string, std::string> entries(read.begin(), read.end());
    std::vector<std::string> symbols;
    for (const auto& [name, bytes] : entries)
      if (name.starts_with("entries/InlineText")) symbols.push_back(name);
    // In the order they were drawn: "InlineText", then "InlineText2" and on.
    std::sort(symbols.begin(), symbols.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    ASSERT_EQ(symbols.size(), expected.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      SCOPED_TRACE(symbols[i]);
      PaintedBox box;
      ComposePaint(entries, symbols[i], {1, 0, 0, 1, 0, 0}, box);
      const std::array<double, 4> corners{box.left, box.top, box.right, box.bottom};
      for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(corners[k], expected[i][k], 1e-3) << k;
    }
  }
}

TEST(PackageText, AnAnnotatedRunAndItsAnnotationAreOneInlineSymbol) {
  // Neither the run nor its annotation is live text: the run's outlines wait for its annotation's,
  // and both are written into the one symbol that stands in the text where the run does.
  for (const char* kind : {"false", "true"}) {
    SCOPED_TRACE(fmt::format("per character: {}", kind));
    const auto doc = WriteFile("annotation.json", Page(fmt::format(R"(
      {{"type": "text", "x": 40, "y": 40, "width": 400, "height": 100, "paragraphs": [{{"runs": [
        {{"text": "Before "}}, {{"text": "Base", "size": 24, "annotation": {{"text": "over", "perCharacter": {0}}}}},
        {{"text": " between "}}, {{"text": "Next", "size": 24, "annotation": {{"text": "too", "perCharacter": {0}}}}},
        {{"text": " after"}}]}}]}})",
                                                                   kind)));
    const auto stored = testing::ScratchFolder() / "annotation.tsdoc";
    ASSERT_EQ(RunLumahost({"script", doc.string(), WriteFile("annotation-requests.json", "[]").string(),
                           "--save", stored.string()})
                  .status,
              0);
    for (const std::filesystem::path& source : {doc, stored}) {
      SCOPED_TRACE(source.string());
      const auto out = testing::ScratchFolder() / "annotation.vxd";
      ASSERT_EQ(RunLumahost({"export", source.string(), "-o", out.string()}).status, 0);
      const auto elements = ReadTextElements(out);
      ASSERT_EQ(elements.size(), 1u);
      EXPECT_EQ(elements[0].markup.Text(), "Before  between  after");
      // Each set in the run's own characters' attributes, as the run is.
      ASSERT_EQ(elements[0].markup.images.size(), 2u);
      for (const Attributes& image : elements[0].markup.images)
        EXPECT_EQ(image.contains("fontSize") ? image.at("fontSize") : "", "24");
      // Two symbols, each with the outlines of a run and of its annotation.
      EXPECT_EQ(ElementCounts(out)["Shape"], 4);
    }
  }
  ExpectRefused("annotation-bad", Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 400, "height": 100, "paragraphs": [{"runs": [
      {"text": "", "annotation": {"text": "over"}}]}]})"),
                "needs text of the run to stand on");
}

// The bounds of each path of each symbol entry with exactly `count` paths, in the entry's order.
struct Box {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  double CentreX() const { return (left + right) / 2; }
  double CentreY() const { return (top + bottom) / 2; }
};
std::vector<std::vector<Box>> PathBoxesOfSymbols(const std::filesystem::path& package, std::size_t count) {
  std::vector<std::vector<Box>> symbols;
  for (const auto& [name, bytes] : testing::ReadPackage(package).value_or(testing::PackageEntries{})) {
    if (!name.starts_with("entries/")) continue;
    std::vector<Box> boxes;
    XmlWalk walk;
    walk.start = [&](const std::string& tag, const Attributes& a) {
      if (tag != "Path" || !a.contains("a1")) return;
      Box& box = boxes.emplace_back();
      const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
      std::vector<double> values;
      const std::string& d = a.at("a1");
      for (auto it = std::sregex_iterator(d.begin(), d.end(), number); it != std::sregex_iterator(); ++it)
        values.push_back(std::stod(it->str()));
      for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        box.left = std::min(box.left, values[i]);
        box.right = std::max(box.right, values[i]);
        box.top = std::min(box.top, values[i + 1]);
        box.bottom = std::max(box.bottom, values[i + 1]);
      }
    };
    walk.Parse(bytes);
    if (boxes.size() == count) symbols.push_back(boxes);
  }
  return symbols;
}

TEST(PackageText, AnAnnotationStandsOverItsRunOrBesideItInAVerticalFrame) {
  // The run's outlines come first in its symbol, then its annotation's, in half the size.
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const auto json = Page(fmt::format(R"(
      {{"type": "text", "x": 100, "y": 20, "width": {}, "height": {}, "vertical": {}, "paragraphs": [{{"runs": [
        {{"text": "ABC", "size": 30, "rotation": -270, "annotation": {{"text": "xyz"}}}},
        {{"text": "DE", "size": 30, "rotation": -270}}]}}]}})",
                                       vertical ? 80 : 300, vertical ? 300 : 80, vertical));
    const auto symbols = PathBoxesOfSymbols(Export(json), 2);
    ASSERT_EQ(symbols.size(), 1u);
    const Box& base = symbols[0][0];
    const Box& over = symbols[0][1];
    EXPECT_LT(over.bottom - over.top, base.bottom - base.top);
    if (vertical) {
      // Beside the column, right of it where the lines start, and centred along the run.
      EXPECT_GE(over.left, base.right - 1);
      EXPECT_NEAR(over.CentreY(), base.CentreY(), 8);
      // Upright like its base, each character an em down the column: half the base's length.
      EXPECT_NEAR((over.bottom - over.top) / (base.bottom - base.top), 0.5, 0.1);
    } else {
      EXPECT_LE(over.bottom, base.top + 1);
      EXPECT_NEAR(over.CentreX(), base.CentreX(), 3);
    }
  }
}

}  // namespace
}  // namespace lumapage
