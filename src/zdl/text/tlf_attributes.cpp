/*
 * Turns the host's container, paragraph, character and list formatting into named string, number
 * and boolean attributes on text flow nodes. Small code tables and formatting helpers produce the
 * values, and the Make and Write functions put them on the nodes. Spans of story text and list
 * markers also collect their fonts, without duplicates, in a list that the caller owns. The host
 * counts a baseline shift downwards here once it is negated, so the span writers pass it through
 * ApplyTextPositionScaling, which returns it as an upward shift together with the scaled size.
 */
#include "tlf_attributes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "lumapage/naming.h"

namespace lumapage::zdl::text {
namespace {

template <class Value>
struct CodeRow {
  std::int32_t code;
  Value value;
};

// A linear search by code, not by index, so a table may have gaps and any order. The pointer leads
// into the table itself, which must therefore outlive it; null means that the code has no row.
template <class Value, std::size_t N>
const Value* Find(const CodeRow<Value> (&rows)[N], std::int32_t code) {
  for (const auto& row : rows)
    if (row.code == code) return &row.value;
  return nullptr;
}

// Each value is the alignment, then that of the last line; a null second part means no last-line
// attribute. Code 7 has no row, so it yields two nulls and nothing is written.
constexpr CodeRow<TextAlignValues> kTextAligns[] = {
    {0, {u"left", nullptr}},       {1, {u"center", nullptr}},  {2, {u"right", nullptr}},
    {3, {u"justify", u"justify"}}, {4, {u"justify", u"left"}}, {5, {u"justify", u"center"}},
    {6, {u"justify", u"right"}},   {8, {u"left", nullptr}},    {9, {u"left", nullptr}},
};
constexpr CodeRow<const char16_t*> kVerticalAligns[] = {
    {0, u"top"}, {1, u"middle"}, {2, u"bottom"}, {3, u"justify"}};
// Codes 2 and 4 share a value, as do 3 and 5, so the code cannot be recovered from the text.
constexpr CodeRow<const char16_t*> kDominantBaselines[] = {
    {0, u"roman"},          {1, u"ideographicCenter"}, {2, u"ideographicBottom"},
    {3, u"ideographicTop"}, {4, u"ideographicBottom"}, {5, u"ideographicTop"}};
constexpr CodeRow<const char16_t*> kLeadingModels[] = {{0, u"romanUp"},
                                                       {1, u"ideographicTopDown"},
                                                       {2, u"ideographicTopUp"},
                                                       {3, u"ideographicCenterUp"},
                                                       {4, u"ideographicTopDown"},
                                                       {5, u"ideographicCenterDown"}};
constexpr CodeRow<std::pair<const char16_t*, const char16_t*>> kDigitStyles[] = {
    {0, {u"lining", u"tabular"}},
    {1, {u"oldStyle", u"proportional"}},
    {2, {u"lining", u"proportional"}},
    {3, {u"oldStyle", u"tabular"}},
    {4, {u"default", u"default"}}};

constexpr double kAutoLeadingFactor = 1.2;
// The value of the `capitals` argument of ApplyTextPositionScaling that asks for the smaller size.
constexpr std::int32_t kSmallCaps = 1;
constexpr double kUpright = -270;  // a character rotation: set upright against a vertical line

WideString Text(const char16_t* text) { return text ? WideString(text) : WideString(); }

WideString Percent(double value) { return FormatDecimal(value) + u"%"; }

// A plain substring search in which case counts.
bool Contains(const KXString& text, std::string_view word) {
  return text.GetUTF8String().find(word) != std::string::npos;
}

// The enumerators' numbers are used as codes, so they must agree with the cases in
// ApplyTextPositionScaling.
std::int32_t PositionCode(CharacterAttributes::Position position) { return std::int32_t(position); }

WideString ColorText(const RGBColor& color) {
  return FormatColorLiteralFromFloats(float(color.red), float(color.green), float(color.blue), true)
      .GetWideString();
}

// The font attributes of a span, and its font in the story's list.
void WriteFontAttributes(ITextFlowNode& span, const CharacterAttributes& a, std::vector<FontRecord>* fonts) {
  // The same record supplies the attributes and the list entry, so the two cannot disagree. A font
  // equal to one already listed is not added again, which keeps the list in order of first use; a
  // null list means that nothing is recorded.
  const FontRecord font = MakeFontRecord(a);
  span.SetStringValue(u"fontFamily", font.family.GetWideString());
  span.SetStringValue(u"fontStyle", font.italic ? u"italic" : u"normal");
  span.SetStringValue(u"fontWeight", font.bold ? u"bold" : u"normal");
  if (fonts && std::find(fonts->begin(), fonts->end(), font) == fonts->end()) fonts->push_back(font);
}

// A span without a paragraph counts as not East-Asian.
bool IsEastAsian(const ParagraphAttributes* paragraph) {
  return paragraph && paragraph->composer == ParagraphAttributes::Composer::kEastAsian;
}

// The baseline that the East-Asian composer aligns text on; the Latin one keeps the Roman one.
WideString DominantBaseline(const ParagraphAttributes* paragraph, CharacterAttributes::Alignment alignment) {
  // The alignment's numeric value is the row code in kDominantBaselines, so reordering the
  // enumerators would change the baselines written. Code 0 gives "roman".
  return MapDominantBaseline(IsEastAsian(paragraph) ? std::int32_t(alignment) : 0);
}

// "exotic" with the discretionary and historical ligatures, "common" with the standard ones alone.
const char16_t* LigatureLevel(const CharacterAttributes& a) {
  switch (a.ligatures) {
    case CharacterAttributes::Ligatures::kAll: return u"exotic";
    case CharacterAttributes::Ligatures::kCommon: return u"common";
    case CharacterAttributes::Ligatures::kNone: break;
  }
  return u"minimum";
}

// The automatic spacing counts as none.
double EastAsianSpacingPercent(double ems) {
  // The automatic value is a marker rather than a width, so it is caught before the
  // multiplication. Other values become per cent: 0.25 em gives 25.
  return std::abs(ems - CharacterAttributes::kAutoSpacing) < 1e-8 ? 0 : ems * 100;
}

// No paragraph, or a leading of zero or less, means automatic leading and gives "120%"; a leading
// of 14.4 gives "14.4".
void WriteLineHeight(ITextFlowNode& span, const ParagraphAttributes* paragraph) {
  const double leading = paragraph ? paragraph->leading : 0;
  span.SetStringValue(u"lineHeight", FormatLineHeight(leading <= 0, leading, kAutoLeadingFactor));
}

}  // namespace

// An unknown code gives two null pointers, which WriteParagraphAttributes takes as a sign to write
// neither attribute.
TextAlignValues MapTextAlign(std::int32_t code) {
  const TextAlignValues* found = Find(kTextAligns, code);
  return found ? *found : TextAlignValues{};
}

std::int32_t AlignmentCode(ParagraphAttributes::Alignment alignment) {
  switch (alignment) {
    case ParagraphAttributes::Alignment::kLeft: return 0;
    case ParagraphAttributes::Alignment::kCenter: return 1;
    case ParagraphAttributes::Alignment::kRight: return 2;
    case ParagraphAttributes::Alignment::kJustify: return 4;  // the last line stays left
  }
  return 0;
}

// Like the next two lookups, this gives an empty string for a code without a row, so the caller
// decides whether to write it.
WideString MapVerticalAlign(std::int32_t code) {
  const auto* found = Find(kVerticalAligns, code);
  return found ? Text(*found) : WideString();
}
WideString MapDominantBaseline(std::int32_t code) {
  const auto* found = Find(kDominantBaselines, code);
  return found ? Text(*found) : WideString();
}
WideString GetLeadingModelValue(std::int32_t code) {
  const auto* found = Find(kLeadingModels, code);
  return found ? Text(*found) : WideString();
}
DigitStyleValues GetDigitStyleValues(std::int32_t code) {
  const auto* found = Find(kDigitStyles, code);
  return found ? DigitStyleValues{found->first, found->second} : DigitStyleValues{};
}

// Works in place: `shift` enters positive downwards and leaves positive upwards. With size 12, a
// superscript position of 30, a superscript size of 60 and an incoming shift of -2 (the text
// raised by 2), the rise is 3.6 + 2 = 5.6 and the size 7.2. A subscript with the same numbers ends
// at -3.6 + 2 = -1.6.
void ApplyTextPositionScaling(const TextPositionPreferences& p, std::int32_t position, std::int32_t capitals,
                              double& shift, double& size) {
  // Both the shift and the new size are percentages of the size that came in.
  const double base = size;
  switch (position) {
    case 1:
      // The superscript's rise adds to a shift of its own, whichever way that goes.
      shift = p.superscriptPosition * base / 100 - shift;
      size = base * p.superscriptSize / 100;
      break;
    case 2:
      shift = -(p.subscriptPosition * base / 100) - shift;
      size = base * p.subscriptSize / 100;
      break;
    case 0: shift = -shift; break;
    default: break;
  }
  // Small capitals scale what the position left, so the two reductions multiply: 7.2 at 70 per
  // cent becomes 5.04.
  if (capitals == kSmallCaps) size = size * p.smallCapsSize / 100;
}

// Values that would round to zero are set to 0.0 first, since -0.003 would otherwise print as
// "-0.00" and end up as "-0". Trailing zeros then go, and after them a bare point: 12.50 gives
// "12.5" and 12.00 gives "12". The point stops the stripping, so 100 stays "100".
WideString FormatDecimal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::abs(value) < 0.005 ? 0.0 : value);
  std::string text(buffer);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return WideString::FromUTF8(text);
}

WideString FormatLineHeight(bool autoLeading, double leading, double factor) {
  return autoLeading ? Percent(factor * 100) : FormatDecimal(leading);
}

WideString FormatTabStop(const TabStop& stop) {
  static constexpr CodeRow<char16_t> kLetters[] = {{std::int32_t(TabStop::Alignment::kCenter), u'c'},
                                                   {std::int32_t(TabStop::Alignment::kEnd), u'e'},
                                                   {std::int32_t(TabStop::Alignment::kDecimal), u'd'}};
  // An alignment without a row here takes the letter "s".
  const char16_t* letter = Find(kLetters, std::int32_t(stop.alignment));
  KXString position;
  position.AppendNumber(stop.position, -1, false, false);
  WideString text;
  text.Append(letter ? *letter : u's');
  text.Append(position.GetWideString().View());
  if (stop.alignment == TabStop::Alignment::kDecimal) {
    text.Append(u'|');
    // A blank also separates the stops in the list, so as an alignment character it needs the
    // backslash, and the backslash in turn needs one for itself.
    if (stop.alignOn == u' ' || stop.alignOn == u'\\') text.Append(u'\\');
    text.Append(stop.alignOn);
  }
  return text;
}

// Expects the explicit stops in ascending order, because the default stops continue from the last
// one written rather than from the highest. Explicit stops are not held to `tabLimit`; only the
// default ones are. The text ends in a blank unless it is empty.
WideString FormatTabStops(const TabStopTable& table, double tabLimit, double leftIndent) {
  WideString text;
  double last = -1;
  bool any = false;
  for (const TabStop& stop : table.stops) {
    // Stops left of the origin are skipped; the tolerance keeps a zero that rounding made slightly
    // negative.
    if (stop.position < -1e-8) continue;
    text.Append(FormatTabStop(stop).View());
    text.Append(u' ');
    last = stop.position;
    any = true;
  }
  // Default stops are sought from one unit past the last explicit stop or the left indent,
  // whichever is further. With a last stop at 90 and an indent of 20 the search starts at 91;
  // without explicit stops it starts at 21.
  const double start = std::max(any ? last + 1 : 1.0, leftIndent + 1);
  const double interval = table.GetDefaultTabInterval();
  // Without a positive interval the loop below would never move towards the limit, so only the
  // explicit stops are given.
  if (interval <= 0) return text;
  // A frame of absurd width names no more than a page's worth of default stops.
  constexpr int kMostDefaultStops = 1000;
  int count = 0;
  // Only the position is taken from the table, so each default stop has the default alignment. If
  // the first lies at 108, with an interval of 36 and a limit of 180, 108 and 144 are written; a
  // stop on the limit itself is left out.
  for (TabStop stop{table.GetTabStopAfter(start).position};
       stop.position < tabLimit - 1e-8 && count < kMostDefaultStops; stop.position += interval, ++count) {
    text.Append(FormatTabStop(stop).View());
    text.Append(u' ');
  }
  return text;
}

// Gives back a null pointer when no node could be created, so callers must test the result before
// using it.
TextFlowNodePtr MakeTextFlowNode(const ContainerAttributes& c) {
  TextFlowNodePtr flow;
  CreateTextFlowTextFlowNode(flow, c.vertical ? u"rl" : u"tb", c.rightToLeft ? u"rtl" : u"ltr");
  if (!flow) return flow;
  flow->SetNumberValue(u"paddingLeft", c.insetLeft);
  flow->SetNumberValue(u"paddingRight", c.insetRight);
  flow->SetNumberValue(u"paddingTop", c.insetTop);
  flow->SetNumberValue(u"paddingBottom", c.insetBottom);
  flow->SetNumberValue(u"columnCount", double(c.columnCount));
  flow->SetNumberValue(u"columnGap", c.columnGap);
  // A width of zero means that none was set, and the attribute is then left off instead of being
  // written as 0.
  if (c.columnWidth > 1e-8) flow->SetNumberValue(u"columnWidth", c.columnWidth);
  flow->SetStringValue(u"verticalAlign", MapVerticalAlign(c.verticalJustification));
  flow->SetStringValue(u"firstBaselineOffset", c.firstBaselineOffset);
  return flow;
}

void WriteParagraphAttributes(ITextFlowNode& p, const ParagraphAttributes& a,
                              const ParagraphSetting& setting) {
  // Text in a table frame is written as left-aligned whatever the paragraph says, and so gets no
  // last-line alignment. Elsewhere a justified paragraph has code 4: "justify" with a last line of
  // "left".
  const TextAlignValues align = MapTextAlign(setting.inTableFrame ? 0 : AlignmentCode(a.alignment));
  if (align.align) p.SetStringValue(u"textAlign", align.align);
  if (align.alignLast) p.SetStringValue(u"textAlignLast", align.alignLast);
  p.SetNumberValue(u"textIndent", a.firstLineIndent);
  p.SetNumberValue(u"paragraphStartIndent", a.leftIndent);
  p.SetNumberValue(u"paragraphEndIndent", a.rightIndent);
  p.SetNumberValue(u"paragraphSpaceBefore", a.spaceBefore);
  p.SetNumberValue(u"paragraphSpaceAfter", a.spaceAfter);
  if (WideString stops = FormatTabStops(a.tabStops, setting.tabLimit, a.leftIndent); !stops.IsEmpty())
    p.SetStringValue(u"tabStops", stops);
  // Rotation needs both the paragraph's flag and a vertical frame; in a horizontal frame the flag
  // has no effect.
  p.SetStringValue(u"textRotation", setting.verticalFrame && a.rotated ? u"rotate270" : u"auto");
  p.SetStringValue(u"breakOpportunity", a.breakAnywhere ? u"any" : u"auto");
  // A code outside the table leaves the attribute off, unlike the alignment of a container, which
  // is written even when empty.
  if (WideString model = GetLeadingModelValue(setting.leadingModel); !model.IsEmpty())
    p.SetStringValue(u"leadingModel", model);
  if (IsEastAsian(&a)) {
    p.SetStringValue(u"justificationRule", u"eastAsian");
    // The host's line breaking keeps kinsoku characters off a line's ends by pushing them out to
    // the next line only.
    p.SetStringValue(u"justificationStyle", u"pushOutOnly");
  }
  p.SetStringValue(u"dominantBaseline", DominantBaseline(&a, setting.startAlignment));
  // Only a paragraph whose direction differs from its frame's says its own.
  if (a.rightToLeft != setting.frameRightToLeft)
    p.SetStringValue(u"direction", a.rightToLeft ? u"rtl" : u"ltr");
}

// Reads both the character's attributes and the setting of its run. Here `s.smallCaps` tells
// whether letters were really raised, so the uppercase part of a small-capitals run keeps its full
// size.
void WriteCharacterAttributes(ITextFlowNode& span, const CharacterAttributes& a, const CharacterSetting& s,
                              std::vector<FontRecord>& fonts) {
  WriteFontAttributes(span, a, &fonts);
  span.SetStringValue(u"dominantBaseline", DominantBaseline(s.paragraph, a.alignment));
  // The host's shift goes up, so it is negated to suit ApplyTextPositionScaling, which turns it
  // round again. A plain span with a shift of 2 goes in as -2 and is written as 2.
  double shift = -a.baselineShift, size = a.size;
  ApplyTextPositionScaling(s.positions, PositionCode(a.position), s.smallCaps ? kSmallCaps : 0, shift, size);
  span.SetNumberValue(u"fontSize", size);
  span.SetNumberValue(u"baselineShift", shift);
  WriteLineHeight(span, s.paragraph);
  span.SetStringValue(u"color", ColorText(a.color));
  span.SetStringValue(u"textDecoration", a.underline ? u"underline" : u"none");
  span.SetBoolValue(u"lineThrough", a.strikethrough);
  // Only these two kinds leave the change of case to the attribute. Small capitals made by scaling
  // have no branch, since their letters are already raised in the text and their size already
  // reduced.
  if (a.capitals == CharacterAttributes::Capitals::kAllCaps)
    span.SetStringValue(u"typographicCase", u"uppercase");
  else if (a.capitals == CharacterAttributes::Capitals::kFontSmallCaps)
    span.SetStringValue(u"typographicCase", u"lowercaseToSmallCaps");
  if (a.noBreak) span.SetStringValue(u"breakOpportunity", u"none");
  if (s.compactFontRendering) {
    span.SetStringValue(u"renderingMode", u"cff");
    span.SetStringValue(u"cffHinting", u"horizontalStem");
  }
  if (!a.language.IsEmpty()) span.SetStringValue(u"locale", a.language.GetWideString());
  // A negative digit style means that the paragraph sets none, and both digit attributes are then
  // left off.
  if (s.paragraph && s.paragraph->digitStyle >= 0) {
    const DigitStyleValues digits = GetDigitStyleValues(s.paragraph->digitStyle);
    span.SetStringValue(u"digitCase", digits.digitCase);
    span.SetStringValue(u"digitWidth", digits.digitWidth);
  }
  // The font's own kerning, or none.
  span.SetStringValue(u"kerning", a.kerning ? u"auto" : u"off");
  // In per cent of an em: the tracking and the East-Asian space before each character lead it, the
  // space after it trails it.
  const WideString leading = Percent(EastAsianSpacingPercent(a.spaceBefore) + a.tracking / 10);
  // Tracking is in thousandths of an em, so a tenth of it is per cent: a space before of 0.25 em
  // with a tracking of 50 gives 25 + 5, written "30%". The space after takes no tracking, which
  // would otherwise count twice.
  const WideString trailing = Percent(EastAsianSpacingPercent(a.spaceAfter));
  // In a right-to-left run the leading side is the right one, so the two attribute names change
  // places while the values stay.
  span.SetStringValue(s.rightToLeftRun ? u"trackingRight" : u"trackingLeft", leading);
  span.SetStringValue(s.rightToLeftRun ? u"trackingLeft" : u"trackingRight", trailing);
  span.SetStringValue(u"ligatureLevel", LigatureLevel(a));
  if (s.verticalFrame && std::abs(a.rotation - kUpright) < 1e-8)
    span.SetStringValue(u"textRotation", u"rotate270");
}

void WriteShortSpanAttributes(ITextFlowNode& span, const CharacterAttributes& a,
                              const ParagraphAttributes* paragraph,
                              const TextPositionPreferences& positions) {
  // The null list keeps the font of an inserted span out of the story's fonts.
  WriteFontAttributes(span, a, nullptr);
  span.SetStringValue(u"dominantBaseline", DominantBaseline(paragraph, a.alignment));
  double shift = -a.baselineShift, size = a.size;
  // Shift and size are worked out together, but this short set writes only the size.
  ApplyTextPositionScaling(positions, PositionCode(a.position), std::int32_t(a.capitals), shift, size);
  span.SetNumberValue(u"fontSize", size);
  WriteLineHeight(span, paragraph);
  span.SetStringValue(u"ligatureLevel", LigatureLevel(a));
}

// The span is filled from three sources in turn: the list's own values, the text at the
// paragraph's start where the list has none, and fixed values for the decorations. `fonts` gains
// an entry only in the branches that write a font.
void WriteListMarkerSpan(ITextFlowNode& paragraph, std::int32_t position, const ListAttributes& list,
                         const WideString& marker, const CharacterAttributes& start,
                         const TextPositionPreferences& positions, std::vector<FontRecord>& fonts) {
  ITextFlowNode* span = paragraph.AddSpanChild(position);
  // A bullet in a face of its own names it; a number in a font of its own names none.
  const bool ownFace = !list.font.IsEmpty() && !list.style.IsEmpty();
  if (!ownFace) {
    WriteFontAttributes(*span, start, &fonts);
  } else if (list.type == ListAttributes::Type::kBullet) {
    // Works on a copy, so that the face changes for the font record alone while size, position and
    // language below still come from `start`.
    CharacterAttributes face = start;
    face.font = list.font;
    face.style = list.style;
    WriteFontAttributes(*span, face, &fonts);
  }
  span->SetNumberValue(u"fontSize", start.size);
  if (list.color) span->SetStringValue(u"color", ColorText(*list.color));
  double shift = -list.baselineShift, size = start.size;
  ApplyTextPositionScaling(positions, PositionCode(start.position), 0, shift, size);
  span->SetNumberValue(u"baselineShift", shift);
  const KXString& language = list.language.IsEmpty() ? start.language : list.language;
  if (!language.IsEmpty()) span->SetStringValue(u"locale", language.GetWideString());
  // Written outright so that an underline or a strikethrough on the starting text does not reach
  // the marker.
  span->SetStringValue(u"textDecoration", u"none");
  span->SetBoolValue(u"lineThrough", false);
  span->AddTextDataChild(marker);
}

// The style name alone decides: "Bold Oblique" gives both flags, "Regular" neither. The record is
// also what the font list compares to find duplicates.
FontRecord MakeFontRecord(const CharacterAttributes& a) {
  return {a.font, a.style, Contains(a.style, "Bold"),
          Contains(a.style, "Italic") || Contains(a.style, "Oblique")};
}

}  // namespace lumapage::zdl::text
