// Lists, tab stops, frame insets, columns, directions and soft hyphens, from a description to the
// package: lumahost opens the document, the host composes and draws it, and the package is read back.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/package_entries.h"
#include "support/test_host.h"

namespace lumapage {
namespace {

using testing::RunLumahost;
using testing::WriteFile;

// Wraps the items in a document with one spread and one 600 by 400 page. `items` is the inside of
// a JSON array, so a test may pass several objects parted by commas, and the closing brackets here
// must mirror the opening ones.
std::string Page(const std::string& items) {
  return R"({"page": {"width": 600, "height": 400}, "spreads": [{"pages": [{"items": [)" + items + "]}]}]}";
}

// Undoes one level of XML escaping. The copy goes from entity to entity, with `at` marking the end
// of the last one handled, so plain characters, UTF-8 bytes among them, pass through unchanged.
std::string Unescape(const std::string& text) {
  static const std::regex entity("&(lt|gt|quot|amp|apos|#x?[0-9a-fA-F]+);");
  std::string out;
  auto at = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), entity), end; it != end; ++it) {
    out.append(at, (*it)[0].first);
    const std::string name = (*it)[1].str();
    if (name == "lt") out += '<';
    if (name == "gt") out += '>';
    if (name == "quot") out += '"';
    if (name == "amp") out += '&';
    if (name == "apos") out += '\'';
    if (name[0] == '#') {
      // A reference is hexadecimal when an x follows the number sign: `&#x41;` and `&#65;` both
      // give 65, the letter A.
      const auto c =
          std::stoul(name[1] == 'x' ? name.substr(2) : name.substr(1), nullptr, name[1] == 'x' ? 16 : 10);
      // One char holds only an ASCII code. A reference to 0x80 or above adds nothing to the
      // result, so an expected text can match such characters only where the package holds them as
      // plain UTF-8.
      if (c < 0x80) out += char(c);
    }
    // Going on behind the entity keeps this a single pass: `&amp;lt;` becomes `&lt;` and not `<`.
    // Markup stored in an attribute therefore keeps the escapes of its own text.
    at = (*it)[0].second;
  }
  out.append(at, text.cend());
  return out;
}

// The symbol documents of the package that lumahost writes for the document `doc`.
std::string ExportDocument(const std::filesystem::path& doc, const std::vector<std::string>& options = {}) {
  // The counter gives each export a file of its own, so a test that exports twice never reads back
  // the package of its first run.
  static int count = 0;
  const auto out = testing::ScratchFolder() / fmt::format("layout-{}.vxd", ++count);
  std::vector<std::string> arguments{"export", doc.string(), "-o", out.string()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto run = RunLumahost(arguments);
  // A function that returns a value can't use ASSERT_EQ, so a failed run is recorded and the code
  // goes on. If no package can be read, the result is an empty string, and it is the callers'
  // checks on counts and pointers that stop the test.
  EXPECT_EQ(run.status, 0) << run.err;
  std::string xml;
  // The entries are joined into one string, so a count taken from it, such as one text block,
  // holds for all symbols of the package together.
  for (const auto& [name, bytes] :
       lumapage::testing::ReadPackage(out).value_or(lumapage::testing::PackageEntries{}))
    if (name.starts_with("entries/")) xml += bytes;
  return xml;
}

// The JSON files have a counter separate from the one for packages. The two numbers may drift
// apart, because a test can also call ExportDocument with a file it wrote itself.
std::string Export(const std::string& json, const std::vector<std::string>& options = {}) {
  static int count = 0;
  return ExportDocument(WriteFile(fmt::format("layout-{}.json", ++count), json), options);
}

// The TLF markup of each text element.
std::vector<std::string> TextBlocks(const std::string& xml) {
  std::vector<std::string> blocks;
  // Matches only where a1 is the first attribute. The markup inside has its quotes escaped, so the
  // first bare quote ends the value; it must be cut out before it is unescaped.
  const std::regex block("<TextBlock a1=\"([^\"]*)\"");
  for (std::sregex_iterator it(xml.begin(), xml.end(), block), end; it != end; ++it)
    blocks.push_back(Unescape((*it)[1].str()));
  return blocks;
}

// One static text record: where it starts on the page, and its characters.
struct Record {
  // Page coordinates in the units of the JSON: a frame at x 10 with an inset of 5 has its first
  // record at x 15.
  double x, y;
  std::string text;
};
std::vector<Record> StaticTexts(const std::string& xml) {
  std::vector<Record> records;
  // a5 carries y and a6 carries x, which is why the groups are swapped when the record is built.
  // `[\s\S]*?` also runs over line breaks, which a dot would not, and stops at the nearest
  // TextData, so a StaticText element gives one record with its first text.
  const std::regex record(R"re(<StaticText [^>]*a5="([^"]*)" a6="([^"]*)"[\s\S]*?<TextData a1="([^"]*)")re");
  for (std::sregex_iterator it(xml.begin(), xml.end(), record), end; it != end; ++it)
    records.push_back({std::stod((*it)[2].str()), std::stod((*it)[1].str()), Unescape((*it)[3].str())});
  return records;
}

// Compares the whole text and returns the first match, or null. The pointer leads into `records`,
// so the vector must outlive it and stay unchanged; callers check for null before they read a
// position.
const Record* Find(const std::vector<Record>& records, const std::string& text) {
  auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.text == text; });
  return found == records.end() ? nullptr : &*found;
}

// The marker spans of a markup text, in order.
std::vector<std::string> Markers(const std::string& markup) {
  std::vector<std::string> markers;
  // A marker is recognised only by the tab that ends its span: `<span ...>1.<tab></span>` gives
  // "1.". Any other span that ends in a tab is listed too, with an empty string if the tab is all
  // it holds.
  const std::regex span("<span [^>]*>([^<]*)\t</span>");
  for (std::sregex_iterator it(markup.begin(), markup.end(), span), end; it != end; ++it)
    markers.push_back((*it)[1].str());
  return markers;
}

struct LayoutCase {
  const char* what;
  // This and `paragraph` are pasted in front of another field, so a text that isn't empty must end
  // in its own comma. An empty one leaves the default in force.
  const char* frame;      // fields of the text frame
  const char* paragraph;  // fields of its one paragraph
  // Fills the braces of the run completely, so unlike the two fields above it ends without a
  // comma.
  const char* run;        // fields of its one run, "text" among them
  // Added to the lumahost command line after the output path. With `ihft=false` the soft hyphens
  // from the dictionary disappear from the markup, while those typed in the story stay.
  std::vector<std::string> options;
  // Searched for anywhere in the unescaped markup, so it need not cover all of it, but characters
  // special to a regular expression need a backslash. `d40\|, s72 ` stands for the markup `d40|,
  // s72 `; when the decimal character is a blank, the markup has a backslash before it.
  const char* expected;  // a pattern of the markup
};

// Some expected values are derived. Default tab stops are multiples of 36 beyond the last explicit
// stop or the left indent: after 150 come 180, 216, 252 and 288 in a frame 300 wide, and after an
// indent of 100 comes 108. Four insets are read as left, top, right, bottom. "hyphenation" has 11
// letters, so a shortest word of 12 leaves it whole, and `before` 3 drops the break after "hy" but
// keeps the one after "hyphen". The number format case needs the delimiter j because its text
// contains a parenthesis followed by a quote.
const LayoutCase kLayoutCases[] = {
    {"inset on every side",
     R"("inset": 6,)",
     "",
     R"("text": "Word")",
     {},
     R"(paddingBottom="6" paddingLeft="6" paddingRight="6" paddingTop="6")"},
    {"inset by side",
     R"("inset": [1, 2, 3, 4],)",
     "",
     R"("text": "Word")",
     {},
     R"(paddingBottom="4" paddingLeft="1" paddingRight="3" paddingTop="2")"},
    {"columns",
     R"("columns": {"count": 3, "gutter": 8},)",
     "",
     R"("text": "Word")",
     {},
     R"(columnCount="3" columnGap="8" firstBaselineOffset)"},
    {"fixed column width",
     R"("columns": {"count": 2, "width": 50},)",
     "",
     R"("text": "Word")",
     {},
     R"(columnGap="12" columnWidth="50")"},
    {"explicit and default tab stops",
     "",
     R"("tabStops": [{"position": 100, "align": "center"}, {"position": 150, "align": "right"}],)",
     R"("text": "a\tb")",
     {},
     R"(tabStops="c100 e150 s180 s216 s252 s288 ")"},
    {"decimal tab stop",
     "",
     R"("tabStops": [{"position": 40, "align": "decimal", "on": ","}],)",
     R"("text": "a\t1,5")",
     {},
     R"(tabStops="d40\|, s72 )"},
    {"decimal tab stop on a blank",
     "",
     R"("tabStops": [{"position": 40, "align": "decimal", "on": " "}],)",
     R"("text": "a\t1 5")",
     {},
     R"(tabStops="d40\|\\  s72 )"},
    {"default stops after the left indent",
     "",
     R"("leftIndent": 100,)",
     R"("text": "Word")",
     {},
     R"(paragraphStartIndent="100" tabStops="s108 s144 )"},
    {"bullet",
     "",
     R"("list": {"type": "bullet"},)",
     R"("text": "Item")",
     {},
     "<p [^>]*><span [^>]*fontFamily=\"Liberation Sans\"[^>]*>\u2022\t</span><span [^>]*>Item</span>"},
    {"bullet in a face of its own",
     "",
     R"("list": {"type": "bullet", "bullet": "\u2013", "font": "Liberation Serif", "fontStyle": "Bold", "color": "#ff0000"},)",
     R"("text": "Item")",
     {},
     "color=\"#FF0000\" fontFamily=\"Liberation Serif\" fontSize=\"12\" fontStyle=\"normal\" "
     "fontWeight=\"bold\" "
     "lineThrough=\"false\" locale=\"en\" textDecoration=\"none\">\u2013\t</span>"},
    {"number in the text's font",
     "",
     R"("list": {"type": "number"},)",
     R"("text": "Item", "font": "Liberation Mono", "size": 10)",
     {},
     "<span [^>]*fontFamily=\"Liberation Mono\" fontSize=\"10\"[^>]*>1\\.\t</span>"},
    {"number format",
     "",
     R"j("list": {"type": "number", "numbers": "upper-roman", "format": "(#)", "start": 4},)j",
     R"("text": "Item")",
     {},
     ">\\(IV\\)\t</span>"},
    {"marker raised",
     "",
     R"("list": {"type": "bullet", "baselineShift": 2},)",
     R"("text": "Item")",
     {},
     "baselineShift=\"2\"[^>]*>\u2022\t</span>"},
    {"a left-to-right paragraph in a right-to-left frame",
     R"("rightToLeft": true,)",
     R"("rightToLeft": false,)",
     R"("text": "Word")",
     {},
     R"(direction="rtl"><p [^>]*direction="ltr")"},
    {"a right-to-left frame's paragraph",
     R"("rightToLeft": true,)",
     "",
     R"("text": "Word")",
     {},
     R"(direction="rtl"><p (?![^>]*direction))"},
    {"soft hyphens kept", "", "", R"("text": "hy\u00adphen")", {}, ">hy\u00adphen</span>"},
    {"the story's own soft hyphens kept without the dictionary's",
     "",
     "",
     R"("text": "hy\u00adphen")",
     {"--set", "ihft=false"},
     ">hy\u00adphen</span>"},
    {"soft hyphens from the dictionary",
     "",
     R"("hyphenation": {},)",
     R"("text": "hyphenation")",
     {},
     ">hy\u00adphen\u00adation</span>"},
    {"three letters at least before the first break",
     "",
     R"("hyphenation": {"before": 3},)",
     R"("text": "hyphenation")",
     {},
     ">hyphen\u00adation</span>"},
    {"a word too short",
     "",
     R"("hyphenation": {"shortestWord": 12},)",
     R"("text": "hyphenation")",
     {},
     ">hyphenation</span>"},
    {"a language without a dictionary",
     "",
     R"("hyphenation": {},)",
     R"("text": "hyphenation", "language": "xx")",
     {},
     ">hyphenation</span>"},
    {"a word with soft hyphens of its own",
     "",
     R"("hyphenation": {},)",
     R"("text": "hy\u00adphenation")",
     {},
     ">hy\u00adphenation</span>"},
    {"dictionary soft hyphens left out",
     "",
     R"("hyphenation": {},)",
     R"("text": "hyphenation")",
     {"--set", "ihft=false"},
     ">hyphenation</span>"},
};

TEST(StoryLayout, EachSettingReachesItsTLFValue) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.what);
    const std::string xml =
        Export(Page(fmt::format(
                   R"({{"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, {} "paragraphs": [
          {{{} "runs": [{{{}}}]}}]}})",
                   c.frame, c.paragraph, c.run)),
               c.options);
    const auto blocks = TextBlocks(xml);
    // blocks[0] is read next, so this has to be an assertion. It ends the whole test, and the rows
    // after a failing one are then not tried.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(std::regex_search(blocks[0], std::regex(c.expected))) << blocks[0];
  }
}

// Nine paragraphs at two levels show when a count goes on and when it starts over. The second
// level must not disturb the first, which continues with 3 after "two b".
TEST(StoryLayout, NumbersCountEachLevelUntilTheListEnds) {
  const std::string json =
      Page(R"({"type": "text", "x": 40, "y": 40, "width": 300, "height": 300, "paragraphs": [
      {"list": {"type": "number"}, "runs": [{"text": "one"}]},
      {"list": {"type": "number"}, "runs": [{"text": "two"}]},
      {"list": {"type": "number", "level": 2, "numbers": "lower-alpha"}, "runs": [{"text": "two a"}]},
      {"list": {"type": "number", "level": 2, "numbers": "lower-alpha"}, "runs": [{"text": "two b"}]},
      {"list": {"type": "number"}, "runs": [{"text": "three"}]},
      {"list": {"type": "number", "level": 2, "numbers": "lower-alpha"}, "runs": [{"text": "three a"}]},
      {"list": {"type": "bullet"}, "runs": [{"text": "bullet"}]},
      {"runs": [{"text": "no list"}]},
      {"list": {"type": "number"}, "runs": [{"text": "one again"}]}]})");
  // The second "a." shows that level 2 starts over once a level 1 item has come between, and the
  // last "1." that the count is gone after the bullet and the plain paragraph. That plain
  // paragraph has no marker, hence eight entries for nine paragraphs.
  const std::vector<std::string> expected{"1.", "2.", "a.", "b.", "3.", "a.", "\u2022", "1."};
  const auto blocks = TextBlocks(Export(json));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(Markers(blocks[0]), expected);
  // Drawn, the numbers are static text (the lone bullet glyph is an outline).
  const auto records = StaticTexts(Export(json, {"--set", "text-export=live"}));
  // Records are kept only if their whole text equals a marker, which leaves out item texts such as
  // "one". Order and repeats are kept, as both "1." and "a." occur twice.
  std::vector<std::string> drawn, numbers;
  for (const Record& r : records)
    if (std::find(expected.begin(), expected.end(), r.text) != expected.end()) drawn.push_back(r.text);
  // The expected list without the bullet, seven entries. A bullet drawn as static text would turn
  // up in `drawn` and make the two lists differ.
  std::copy_if(expected.begin(), expected.end(), std::back_inserter(numbers),
               [](const std::string& m) { return m != "\u2022"; });
  EXPECT_EQ(drawn, numbers);
}

TEST(StoryLayout, TheHostSetsMarkersTabsColumnsAndHyphens) {
  // One export serves all checks below. The five frames lie far enough apart for a record's
  // position to tell which frame it belongs to, so moving a frame means changing the limits in the
  // loops too. The delimiter j is needed because the format "#)" would end a plain raw string.
  const auto records = StaticTexts(Export(Page(R"j(
    {"type": "text", "x": 10, "y": 10, "width": 210, "height": 70, "inset": 5, "columns": {"count": 2, "gutter": 10},
     "paragraphs": [{"runs": [{"text": "Columns fill one after the other: this text runs down the first column and goes on at the top of the second."}]}]},
    {"type": "text", "x": 300, "y": 10, "width": 200, "height": 100, "paragraphs": [
      {"list": {"type": "number", "format": "#)"}, "leftIndent": 24, "firstLineIndent": -24, "runs": [{"text": "Hanging"}]},
      {"tabStops": [{"position": 50}], "runs": [{"text": "L\tleft"}]},
      {"tabStops": [{"position": 60, "align": "right"}], "runs": [{"text": "R\tright"}]},
      {"tabStops": [{"position": 100, "align": "decimal"}], "runs": [{"text": "D\t3.25"}]},
      {"tabStops": [{"position": 100, "align": "decimal"}], "runs": [{"text": "D\t123.5"}]}]},
    {"type": "text", "x": 10, "y": 200, "width": 95, "height": 100, "paragraphs": [
      {"runs": [{"text": "Extraordinarily incomprehensi\u00adbilities of hy\u00adphen\u00adation"}]}]},
    {"type": "text", "x": 300, "y": 200, "width": 95, "height": 100, "paragraphs": [
      {"hyphenation": {}, "runs": [{"text": "Extraordinarily incomprehensibilities of hyphenation"}]}]},
    {"type": "text", "x": 450, "y": 200, "width": 95, "height": 100, "paragraphs": [
      {"hyphenation": {}, "align": "justify", "runs": [{"text": "Extraordinarily incomprehensibilities of hyphenation"}]}]})j"),
                                          {"--set", "text-export=live"}));
  ASSERT_FALSE(records.empty());

  // Two columns inside the inset, the second beginning level with the first.
  std::vector<const Record*> columns[2];
  // Picks out the first frame, since the others start at x 300 or y 200. Its columns begin at 15
  // and 120, so x 100 parts them as long as no record starts late in the first column.
  for (const Record& r : records)
    if (r.y < 100 && r.x < 250) columns[r.x < 100 ? 0 : 1].push_back(&r);
  ASSERT_FALSE(columns[0].empty());
  ASSERT_FALSE(columns[1].empty());
  EXPECT_NEAR(columns[0].front()->x, 15, 0.5);
  // The frame is 210 wide; less two insets of 5 and the gutter of 10, 190 remain for two columns
  // of 95. The second one starts at 15 + 95 + 10 = 120.
  EXPECT_NEAR(columns[1].front()->x, 15 + 95 + 10, 0.5);
  EXPECT_NEAR(columns[0].front()->y, columns[1].front()->y, 0.01);
  // The frame ends at y 10 + 70 = 80 and its inset takes 5, so no record of either column may
  // start at or below 75.
  for (const auto& column : columns)
    for (const Record* r : column) EXPECT_LT(r->y, 80 - 5) << r->text;

  // The marker at the first-line indent, the text at the left indent.
  const Record* marker = Find(records, "1)");
  const Record* hanging = Find(records, "Hanging");
  ASSERT_TRUE(marker && hanging);
  // A left indent of 24 and a first-line indent of -24 cancel out, which puts the marker on the
  // frame's edge at 300. The tab behind it carries the text to 300 + 24.
  EXPECT_NEAR(marker->x, 300, 0.5);
  EXPECT_NEAR(hanging->x, 324, 0.5);

  // A tab goes to its stop; right and decimal stops align the text after it.
  const Record* left = Find(records, "left");
  const Record* right = Find(records, "right");
  const Record* small = Find(records, "3.25");
  const Record* large = Find(records, "123.5");
  ASSERT_TRUE(left && right && small && large);
  // Stops count from the frame's edge: 300 + 50 is 350. The word at the right stop has to end at
  // 360, so only a range can be given for its start.
  EXPECT_NEAR(left->x, 350, 0.5);
  EXPECT_GT(right->x, 320);
  EXPECT_LT(right->x, 355);
  // Both numbers have their point at 400. "123.5" has two more digits before it than "3.25" and
  // must start further left by more than 12.
  EXPECT_LT(large->x + 12, small->x);
  EXPECT_LT(small->x, 400);

  // A soft hyphen shows only where the line breaks; a paragraph that lets its words break breaks
  // them where the dictionary says.
  // Justified, the gaps lie between words only.
  std::string hyphenated, dictionary, justified;
  // The three lower frames start at x 10, 300 and 450, so 200 and 440 separate them. The bar after
  // each record makes visible where the text was cut into records.
  for (const Record& r : records)
    if (r.y > 190) (r.x < 200 ? hyphenated : r.x < 440 ? dictionary : justified) += r.text + "|";
  // "hyphen-" shows the soft hyphen at which the line broke, while the one after "hy" in the same
  // word stays invisible. In the justified frame, words of one line are records of their own,
  // because the widened gaps have to fall between them.
  EXPECT_EQ(hyphenated, "Extraordinarily |incomprehensi-|bilities of hyphen-|ation|");
  EXPECT_EQ(dictionary, "Extraordinarily in-|comprehensibili-|ties of hyphen-|ation|");
  EXPECT_EQ(justified, "Extraordinarily |in-|comprehensibili-|ties |of |hyphen-|ation|");
}

// The origin of a frame's text: its top-left corner, or the top-right one where vertical lines
// begin; the first column of a right-to-left frame is its rightmost.
TEST(StoryLayout, AFrameSetsItsDirectionAndWhereItsLinesBegin) {
  struct Case {
    const char* frame;
    const char* flow;
    // Each row expects 40, the x of the frame, so neither setting moves the matrix.
    double originX;
  } cases[] = {
      {"", R"(blockProgression="tb" direction="ltr")", 40},
      {R"("rightToLeft": true,)", R"(blockProgression="tb" direction="rtl")", 40},
      {R"("vertical": true,)", R"(blockProgression="rl" direction="ltr")", 40},
      {R"("vertical": true, "rightToLeft": true,)", R"(blockProgression="rl" direction="rtl")", 40},
  };
  // Takes the first matrix after the TLFText start, and only if it neither scales nor turns; a5
  // and a6 are then the offset in x and y.
  const std::regex origin(
      R"re(<TLFText [\s\S]*?<Matrix a1="1" a2="0" a3="0" a4="1" a5="([^"]*)" a6="([^"]*)")re");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const std::string xml = Export(Page(fmt::format(
        R"({{"type": "text", "x": 40, "y": 40, "width": 300, "height": 100, {} "paragraphs": [{{"runs": [{{"text": "Word"}}]}}]}})",
        c.frame)));
    const auto blocks = TextBlocks(xml);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NE(blocks[0].find(c.flow), std::string::npos) << blocks[0];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, origin));
    EXPECT_DOUBLE_EQ(std::stod(m[1].str()), c.originX);
    EXPECT_DOUBLE_EQ(std::stod(m[2].str()), 40);
  }
  // Two columns of (300 - 20) / 2 = 140 span 40 to 180 and 200 to 340. The height of 20 leaves
  // room for one line, which pushes the second paragraph into the next column, the left one.
  const auto records = StaticTexts(
      Export(Page(R"({"type": "text", "x": 40, "y": 40, "width": 300, "height": 20, "rightToLeft": true,
               "columns": {"count": 2, "gutter": 20}, "paragraphs": [{"runs": [{"text": "First"}]}, {"runs": [{"text": "Second"}]}]})"),
             {"--set", "text-export=live"}));
  const Record* first = Find(records, "First");
  const Record* second = Find(records, "Second");
  ASSERT_TRUE(first && second);
  EXPECT_GT(first->x, 200);
  EXPECT_LT(second->x, 200);
}

TEST(StoryLayout, TheListMarkersOfNotesAndCellsAreLiveText) {
  const auto blocks = TextBlocks(Export(Page(R"(
    {"type": "text", "x": 40, "y": 40, "width": 300, "height": 300, "paragraphs": [
      {"runs": [{"text": "Noted", "footnote": [{"list": {"type": "bullet"}, "runs": [{"text": "one"}]},
                                               {"list": {"type": "bullet"}, "runs": [{"text": "two"}]}]}]},
      {"table": {"rows": [[[{"list": {"type": "number", "numbers": "upper-alpha"}, "runs": [{"text": "cell"}]}],
                           [{"runs": [{"text": "next"}]}]]]}}]})")));
  // Note and table share the block of their frame. In the markup the cells come before the note,
  // though the note hangs on the first paragraph, hence "A." ahead of the two bullets.
  ASSERT_EQ(blocks.size(), 1u);
  // The empty one is the tab between the cells.
  EXPECT_EQ(Markers(blocks[0]), (std::vector<std::string>{"A.", "", "\u2022", "\u2022"})) << blocks[0];
  // Each paragraph of the note is one of its own.
  EXPECT_TRUE(std::regex_search(blocks[0], std::regex("<div><p [^>]*>(<span [^>]*>[^<]*</span>){2}</p><p ")))
      << blocks[0];
}

TEST(StoryLayout, AStoredDocumentKeepsItsTextSettings) {
  // The second frame's text, linked to the first frame, is not live text, stored or not.
  const std::string json =
      Page(R"({"type": "text", "x": 40, "y": 200, "width": 300, "height": 50, "paragraphs": [
      {"runs": [{"text": "Linked", "linkedItem": "frame"}]}]},
      {"type": "text", "id": "frame", "x": 40, "y": 40, "width": 300, "height": 100,
      "rightToLeft": true, "inset": [1, 2, 3, 4], "columns": {"count": 2, "gutter": 6, "width": 120}, "paragraphs": [
      {"list": {"type": "number", "numbers": "lower-roman", "start": 3, "font": "Liberation Serif", "fontStyle": "Italic",
                "color": "#00ff00", "baselineShift": 1, "language": "de"},
       "tabStops": [{"position": 30, "align": "decimal", "on": ","}], "hyphenation": {"before": 3},
       "runs": [{"text": "a\t1,5 hyphenation"}]}]})");
  // The document is exported twice, once from the JSON and once from the form that the script
  // command saves. The empty request list makes that command store it without any edits.
  const auto doc = WriteFile("stored-layout.json", json);
  const auto requests = WriteFile("stored-layout-requests.json", "[]");
  const auto stored = testing::ScratchFolder() / "stored-layout.tsdoc";
  const auto saved = RunLumahost({"script", doc.string(), requests.string(), "--save", stored.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const auto fromJSON = TextBlocks(ExportDocument(doc));
  const auto again = TextBlocks(ExportDocument(stored));
  ASSERT_EQ(fromJSON.size(), 1u);
  // Equality alone would also hold if both exports had lost a setting, so the lines below look for
  // a few: number 3 in lower roman as "iii.", the direction, and the dictionary break that
  // `before` 3 still allows.
  EXPECT_EQ(again, fromJSON);
  EXPECT_NE(fromJSON[0].find(">iii.\t</span>"), std::string::npos) << fromJSON[0];
  EXPECT_NE(fromJSON[0].find(R"(direction="rtl")"), std::string::npos) << fromJSON[0];
  EXPECT_NE(fromJSON[0].find("hyphen\u00adation"), std::string::npos) << fromJSON[0];
}

TEST(StoryLayout, ABadSettingIsRefusedWithItsPlace) {
  struct Case {
    // As in the layout table, `frame` and `paragraph` end in a comma. `run` follows a field
    // instead and so starts with one; its default lets the rows without it leave it out.
    const char* frame;
    const char* paragraph;
    // Only a part of the message is searched for, so a place deep in the document may be given by
    // the end of its path, such as "list.type". A gutter of 200 is refused because three columns
    // would need 400 for gutters in a frame 100 wide.
    const char* place;
    const char* run = "";
  } cases[] = {
      {R"("inset": -1,)", "", "items[0].inset: is not negative"},
      {R"("inset": [1, 2],)", "", "items[0].inset: is one number or"},
      {R"("columns": {"count": 0},)", "", "items[0].columns.count"},
      {R"("columns": {"count": 3, "gutter": 200},)", "", "items[0].columns.gutter"},
      {"", R"("tabStops": [{"position": 50}, {"position": 20}],)", "tabStops[1].position"},
      {"", R"("tabStops": [{"position": 50, "align": "decimal", "on": ".,"}],)", "tabStops[0].on"},
      {"", R"("list": {"type": "dash"},)", "list.type"},
      {"", R"("list": {"type": "number", "level": 10},)", "list.level"},
      {"", R"("list": {"type": "bullet", "bullet": "ab"},)", "list.bullet"},
      {"", R"("hyphenation": {"before": 0},)", "hyphenation.before: is a whole number 1 to 100"},
      {"", "", R"(runs[0].linkedItem: no item has the id "nobody")", R"(, "linkedItem": "nobody")"},
      {"", "", "footnote[0].runs[0].linkedItem: a footnote or a table's cell holds no linked item",
       R"(, "footnote": [{"runs": [{"text": "n", "linkedItem": "nobody"}]}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const auto doc =
        WriteFile("bad-layout.json", Page(fmt::format(
                                         R"({{"type": "text", "x": 0, "y": 0, "width": 100, "height": 100,
                                                      {} "paragraphs": [{{{} "runs": [{{"text": "x"{}}}]}}]}})",
                                         c.frame, c.paragraph, c.run)));
    // Calls lumahost directly, since ExportDocument expects status 0 and here the run has to end
    // with 1.
    const auto run =
        RunLumahost({"export", doc.string(), "-o", (testing::ScratchFolder() / "bad.vxd").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.place), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace lumapage
