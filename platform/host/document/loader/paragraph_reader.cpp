/*
 * Turns the description of a paragraph into a Paragraph: its attributes first, then either its
 * runs or one table, then the attributes of its end mark. ReadParagraph and ReadTable are
 * coroutines that await each other, as a table's cells hold paragraphs; tab stops, lists and
 * hyphenation are read by plain calls. `nested_` and `lastLink_` are state of the reader shared
 * across that recursion, so both are set and put back around the nested reads. The checks rely on
 * Fail not returning, and each Fields is closed with Done after its last lookup.
 */
#include <cmath>

#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/hyphenation.h"

namespace host::loader {

// `place` is taken by value because the coroutine starts suspended: its frame then owns the
// string, however long the caller's own lasts.
NestedRead<Paragraph> DocumentReader::ReadParagraph(JSONValue value, std::string place) {
  Fields fields(value, place);
  Paragraph paragraph;
  // This paragraph may be read in the middle of another one, as a table's cell is. The enclosing
  // paragraph's link is put aside here and restored before co_return, so neither sees the other's.
  const TextLink outer = std::exchange(lastLink_, {});
  static constexpr std::pair<const char*, ParagraphAttributes::Alignment> kAlignments[] = {
      {"left", ParagraphAttributes::Alignment::kLeft},
      {"center", ParagraphAttributes::Alignment::kCenter},
      {"right", ParagraphAttributes::Alignment::kRight},
      {"justify", ParagraphAttributes::Alignment::kJustify}};
  auto& a = paragraph.attributes;
  a.alignment = Choose(fields.Text("align", "left"), kAlignments, fields.At("align"));
  a.leading = fields.Number("leading", 0);
  a.spaceBefore = fields.Number("spaceBefore", 0);
  a.spaceAfter = fields.Number("spaceAfter", 0);
  a.leftIndent = fields.Number("leftIndent", 0);
  a.rightIndent = fields.Number("rightIndent", 0);
  a.firstLineIndent = fields.Number("firstLineIndent", 0);
  // Without a direction of its own the paragraph takes that of its frame, so `frameRightToLeft_`
  // has to be set before its paragraphs are read.
  a.rightToLeft = fields.Boolean("rightToLeft", frameRightToLeft_);
  static constexpr std::pair<const char*, std::int32_t> kDigitStyles[] = {{"font", -1},
                                                                          {"lining-tabular", 0},
                                                                          {"old-style-proportional", 1},
                                                                          {"lining-proportional", 2},
                                                                          {"old-style-tabular", 3},
                                                                          {"default", 4}};
  a.digitStyle = Choose(fields.Text("digitStyle", "font"), kDigitStyles, fields.At("digitStyle"));
  a.digitSet = std::int32_t(fields.Number("digitSet", 0));
  // Two values stand outside the range 2 to 18: 0, which is also the default, and
  // kDigitSetOfLanguage. A 1 is therefore refused.
  if (a.digitSet != 0 && a.digitSet != ParagraphAttributes::kDigitSetOfLanguage &&
      (a.digitSet < 2 || a.digitSet > 18))
    Fail(fields.At("digitSet"), "is -1, 0 or 2 to 18");
  // Only whether there is a rotation is kept here, not its angle.
  a.rotated = ReadRotation(fields) != 0;
  a.breakAnywhere = fields.Boolean("breakAnywhere", false);
  static constexpr std::pair<const char*, ParagraphAttributes::Composer> kComposers[] = {
      {"latin", ParagraphAttributes::Composer::kLatin},
      {"east-asian", ParagraphAttributes::Composer::kEastAsian}};
  a.composer = Choose(fields.Text("composer", "latin"), kComposers, fields.At("composer"));
  if (const JSONValue* stops = fields.Find("tabStops"))
    a.tabStops = ReadTabStops(*stops, fields.At("tabStops"));
  if (const JSONValue* list = fields.Find("list")) a.list = ReadList(*list, fields.At("list"));
  if (const JSONValue* hyphenation = fields.Find("hyphenation"))
    a.hyphenation = ReadHyphenation(*hyphenation, fields.At("hyphenation"));
  if (const JSONValue* table = fields.Find("table")) {
    if (fields.Has("runs")) Fail(place, "has either \"runs\" or \"table\"");
    // ReadTable sets `nested_` while it reads its cells, so a table inside a cell ends here. This
    // is also what keeps tables from nesting without limit.
    if (nested_) Fail(fields.At("table"), "a footnote or a table's cell holds no table");
    paragraph.table.push_back(co_await ReadTable(*table, fields.At("table")));
  } else {
    const JSONElements runs = fields.Array("runs");
    // The runs are awaited one after another, so they are read in the order of the text; what the
    // reader gathers along the way, such as the linked items, depends on that order.
    for (std::size_t r = 0; r < runs.size(); ++r)
      paragraph.runs.push_back(co_await ReadRun(runs[r], Index(fields.At("runs"), r)));
  }
  if (const JSONValue* end = fields.Find("end")) {
    Fields mark(*end, fields.At("end"));
    // emplace makes the end attributes exist even when "end" is an empty object; without the
    // field, `paragraph.end` stays empty.
    ReadCharacterAttributes(mark, paragraph.end.emplace());
    mark.Done();
  }
  fields.Done();
  lastLink_ = outer;
  co_return paragraph;
}

// Stops in order of position; a decimal stop aligns on `on`, one character.
TabStopTable DocumentReader::ReadTabStops(JSONValue value, const std::string& place) {
  if (!value.IsArray()) Fail(place, "is a list of tab stops");
  static constexpr std::pair<const char*, TabStop::Alignment> kAlignments[] = {
      {"left", TabStop::Alignment::kStart},
      {"center", TabStop::Alignment::kCenter},
      {"right", TabStop::Alignment::kEnd},
      {"decimal", TabStop::Alignment::kDecimal}};
  TabStopTable table;
  const JSONElements list(value);
  for (std::size_t i = 0; i < list.size(); ++i) {
    Fields fields(list[i], Index(place, i));
    TabStop stop;
    stop.position = fields.Number("position");
    if (stop.position < 0) Fail(fields.At("position"), "is not negative");
    // Equal positions are refused as well as falling ones: 10, 20, 20 fails at the third stop. The
    // list is therefore strictly increasing, and it is not sorted here.
    if (!table.stops.empty() && stop.position <= table.stops.back().position)
      Fail(fields.At("position"), "lies after the stop before it");
    stop.alignment = Choose(fields.Text("align", "left"), kAlignments, fields.At("align"));
    const WideString on = WideString::FromUTF8(fields.Text("on", "."));
    // The check runs for every stop, whatever its alignment, and has to come before on[0], which
    // needs a character to be there.
    if (on.Length() != 1) Fail(fields.At("on"), "is one character");
    stop.alignOn = on[0];
    fields.Done();
    table.stops.push_back(stop);
  }
  return table;
}

ListAttributes DocumentReader::ReadList(JSONValue value, const std::string& place) {
  Fields fields(value, place);
  static constexpr std::pair<const char*, ListAttributes::Type> kTypes[] = {
      {"bullet", ListAttributes::Type::kBullet}, {"number", ListAttributes::Type::kNumbered}};
  static constexpr std::pair<const char*, ListAttributes::NumberStyle> kStyles[] = {
      {"decimal", ListAttributes::NumberStyle::kDecimal},
      {"lower-alpha", ListAttributes::NumberStyle::kLowerAlpha},
      {"upper-alpha", ListAttributes::NumberStyle::kUpperAlpha},
      {"lower-roman", ListAttributes::NumberStyle::kLowerRoman},
      {"upper-roman", ListAttributes::NumberStyle::kUpperRoman}};
  ListAttributes list;
  list.type = Choose(fields.Text("type"), kTypes, fields.At("type"));
  const double level = fields.Number("level", 1);
  // The comparison with floor refuses fractions such as 2.5, which the cast below would otherwise
  // cut to 2 unnoticed.
  if (level < 1 || level > 9 || level != std::floor(level))
    Fail(fields.At("level"), "is a whole number 1 to 9");
  list.level = std::int32_t(level);
  if (const JSONValue* bullet = fields.Find("bullet")) {
    const WideString text = WideString::FromUTF8(Fields::AsText(*bullet, fields.At("bullet")));
    const auto units = text.View();
    // A character above 0xFFFF takes two UTF-16 units, the first from 0xD800 to 0xDBFF. Two units
    // that do not start that way are two characters and are refused, as is an empty text.
    const bool pair = units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF;
    if (units.size() != 1 && !pair) Fail(fields.At("bullet"), "is one character");
    // Joins the two units into one code point: 0xD83D and 0xDD39 give 0x10000 + 0xF400 + 0x139 =
    // 0x1F539.
    list.bullet = pair ? 0x10000 + ((char32_t(units[0]) - 0xD800) << 10) + (char32_t(units[1]) - 0xDC00)
                       : char32_t(units[0]);
  }
  list.numberStyle = Choose(fields.Text("numbers", "decimal"), kStyles, fields.At("numbers"));
  list.numberFormat = WideString::FromUTF8(fields.Text("format", "#."));
  const double start = fields.Number("start", 0);
  // Zero passes because it is what an absent "start" reads as. The upper limit is tested before
  // the cast, so the number fits 32 bits.
  if (start < 0 || start != std::floor(start) || start > 1e6)
    Fail(fields.At("start"), "is a whole number from 1");
  list.startAt = std::int32_t(start);
  list.font = KXString::FromUTF8(fields.Text("font", ""));
  list.style = KXString::FromUTF8(fields.Text("fontStyle", ""));
  if (const JSONValue* color = fields.Find("color")) list.color = ParseColor(*color, fields.At("color"));
  list.baselineShift = fields.Number("baselineShift", 0);
  list.language = KXString::FromUTF8(fields.Text("language", ""));
  fields.Done();
  return list;
}

// Words may be broken; each length is a whole number of characters, 1 to 100.
HyphenationSettings DocumentReader::ReadHyphenation(JSONValue value, const std::string& place) {
  Fields fields(value, place);
  HyphenationSettings settings;
  // The presence of the "hyphenation" object is what turns hyphenation on; an empty one does so
  // with the default lengths.
  settings.enabled = true;
  auto length = [&](const char* name, std::int32_t fallback) {
    const double n = fields.Number(name, fallback);
    if (n < 1 || n > 100 || n != std::floor(n)) Fail(fields.At(name), "is a whole number 1 to 100");
    return std::int32_t(n);
  };
  // The fallback is the value HyphenationSettings starts with. It goes through the same check as a
  // given number, so those defaults must themselves be whole numbers from 1 to 100.
  settings.shortestWord = length("shortestWord", settings.shortestWord);
  settings.shortestBefore = length("before", settings.shortestBefore);
  settings.shortestAfter = length("after", settings.shortestAfter);
  fields.Done();
  return settings;
}

// Rows of cells, each cell a list of paragraphs; every row has as many cells as the first.
NestedRead<TextTable> DocumentReader::ReadTable(JSONValue value, std::string place) {
  Fields fields(value, place);
  TextTable table;
  const JSONElements rows = fields.Array("rows");
  if (rows.empty()) Fail(fields.At("rows"), "a table has at least one row");
  nested_ = true;
  std::size_t columns = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string at = Index(fields.At("rows"), r);
    // IsArray is asked first because JSONElements walks its value as an array without looking at
    // its kind.
    if (!rows[r].IsArray() || JSONElements(rows[r]).empty()) Fail(at, "is a list of at least one cell");
    const JSONElements row(rows[r]);
    // The first row sets the width for the rest: rows of 3, 3 and 2 cells fail at the third.
    if (r == 0) columns = row.size();
    if (row.size() != columns) Fail(at, "has as many cells as the first row");
    std::vector<std::vector<Paragraph>> cells;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string cellAt = Index(at, c);
      const JSONValue cell = row[c];
      if (!cell.IsArray()) Fail(cellAt, "is a list of paragraphs");
      const JSONElements list(cell);
      std::vector<Paragraph> paragraphs;
      // An empty list is accepted and gives a cell without paragraphs. Each paragraph's place
      // names its row, cell and index, so a failure deep inside can be traced to its source.
      for (std::size_t p = 0; p < list.size(); ++p)
        paragraphs.push_back(co_await ReadParagraph(list[p], Index(cellAt, p)));
      cells.push_back(std::move(paragraphs));
    }
    table.rows.push_back(std::move(cells));
  }
  // Plain false is enough, with no old value to restore: ReadParagraph refuses a table while
  // `nested_` is set, so it was false on entry from there.
  nested_ = false;
  if (const JSONValue* stroke = fields.Find("stroke")) {
    Fields rule(*stroke, fields.At("stroke"));
    table.stroke = ParseColor(rule.Need("color"), rule.At("color"));
    // The width of 1 is the default only when a "stroke" object is given; without one, color and
    // width stay as TextTable sets them.
    table.strokeWidth = rule.Number("width", 1);
    if (table.strokeWidth < 0) Fail(rule.At("width"), "is not negative");
    rule.Done();
  }
  if (const JSONValue* fill = fields.Find("fill")) table.fill = ParseColor(*fill, fields.At("fill"));
  table.padding = fields.Number("padding", 3);
  if (table.padding < 0) Fail(fields.At("padding"), "is not negative");
  fields.Done();
  co_return table;
}

}  // namespace host::loader
