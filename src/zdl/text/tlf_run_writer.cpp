/*
 * Writes the text of the current run into its paragraph as spans, with link and tate-chu-yoko
 * nodes around them where needed. WriteTLFRunText checks the state, hands the run to a RunWriter
 * and then clears the run's range. Story text is cut wherever the attributes, the case under small
 * capitals, the component font or a hyperlink changes, while detached text becomes a single span.
 * Both paths build their text through AppendRunCharacter, then choose the parent node and add the
 * span, in that order, because the choice of parent depends on the finished text.
 */
#include "tlf_run_writer.h"

#include <algorithm>

#include "story_text_reader.h"
#include "tessaryn/font.h"
#include "tessaryn/session.h"
#include "tessaryn/special_characters.h"
#include "tessaryn/unicode.h"
#include "text_runs.h"
#include "tlf_attributes.h"
#include "zdl_port.h"

namespace lumapage::zdl::text {
namespace {

constexpr std::int32_t kAppend = -1;

// These characters add nothing to the text, so a stretch made up of them alone yields no span.
bool IsDroppedMarker(char32_t c) { return c == 3 || c == 7 || c == 0x1A || c == 0xFFFD; }

// The code point at `at` and the units it takes.
char32_t CodePointAt(const WideString& text, std::int32_t at, std::int32_t& units) {
  // A surrogate without its partner comes back as itself with one unit, so a walk that adds
  // `units` moves on even through broken text.
  const char16_t high = text[std::size_t(at)];
  units = 1;
  if (high >= 0xD800 && high <= 0xDBFF && std::size_t(at) + 1 < text.Length()) {
    const char16_t low = text[std::size_t(at) + 1];
    if (low >= 0xDC00 && low <= 0xDFFF) {
      units = 2;
      return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    }
  }
  return high;
}

// With small capitals a run is cut where the case changes, since only its lowercase part is set
// smaller.
std::int32_t SmallCapsRunLength(const WideString& text, std::int32_t from, std::int32_t length) {
  if (length <= 0) return length;
  // Characters without case never cut a run, they join what precedes them. "A1bc" gives 2 and then
  // "bc" gives 2; "1aB" starts as not uppercase and runs to the "B", also 2.
  const bool upperFirst = UnicodeClass::IsUpperCase(text[std::size_t(from)]);
  std::int32_t n = 1;
  for (; n < length; ++n) {
    const char16_t c = text[std::size_t(from) + std::size_t(n)];
    if (upperFirst ? UnicodeClass::IsLowerCase(c) : UnicodeClass::IsUpperCase(c)) break;
  }
  return n;
}

// Made for one call: it keeps references to the port and the context, so both must outlive it. The
// story index and the hyphen points read the same story of the same database.
class RunWriter {
 public:
  RunWriter(ZDLPort& port, TLFTextContext& context)
      : port_(port),
        c_(context),
        story_({context.database, context.story}),
        hyphens_({context.database, context.story}) {}

  void WriteStoryRun();
  void WriteDetachedRun();

 private:
  // The insert position of a child of the paragraph that holds the story's text from `index`; a
  // child of any other node goes last.
  std::int32_t Position(ITextFlowNode& parent, std::int32_t index) {
    return &parent == c_.paragraph.get() ? ParagraphInsertPosition(c_, index) : kAppend;
  }
  ITextFlowNode* AddSpan(ITextFlowNode& parent, std::int32_t index, const WideString& text,
                         const CharacterAttributes& a, const ParagraphAttributes& paragraph, bool smallCaps);
  ITextFlowNode* Parent(const WideString& text, const CharacterAttributes& a, ITextFlowNode& under,
                        std::int32_t index);

  // Without the utility interface the text is empty, and the special character then leaves no
  // trace in the span.
  WideString SpecialCharacterText(std::int32_t index) const {
    return specials_ ? specials_->GetSpecialCharacterText({c_.database, c_.story}, index) : WideString();
  }

  // Gives null for a font that is missing or not composite, which tells the caller that the
  // stretch needs no further cutting.
  Ref<IHostFont> CompositeFontOf(const CharacterAttributes& a) const {
    Ref<IHostFont> font = fonts_ ? fonts_->QueryFont(a.font, a.style) : nullptr;
    return font && font->GetFontKind() == IHostFont::Kind::kComposite ? font : nullptr;
  }

  ZDLPort& port_;
  TLFTextContext& c_;
  StoryIndex story_;
  SoftHyphenPoints hyphens_;
  Ref<IFontManager> fonts_ = QueryFontManager(c_.database);
  Ref<ISpecialCharacterUtils> specials_ = UtilsBoss::QueryUtils<ISpecialCharacterUtils>();
};

ITextFlowNode* RunWriter::AddSpan(ITextFlowNode& parent, std::int32_t index, const WideString& text,
                                  const CharacterAttributes& a, const ParagraphAttributes& paragraph,
                                  bool smallCaps) {
  // `index` is a story position, not a child index; Position translates it, and only for children
  // of the paragraph itself. Inside a link or a "tcy" node the span goes last.
  ITextFlowNode* span = parent.AddSpanChild(Position(parent, index));
  CharacterSetting setting;
  setting.paragraph = &paragraph;
  setting.smallCaps = smallCaps;
  setting.rightToLeftRun = c_.run.rightToLeft;
  setting.compactFontRendering = port_.textState().compactFontRendering;
  setting.verticalFrame = c_.vertical;
  static std::vector<FontRecord> none;
  WriteCharacterAttributes(*span, a, setting, c_.chain ? c_.chain->fonts : none);
  span->AddTextDataChild(text);
  return span;
}

// A tate-chu-yoko run gets a "tcy" node of its own under `under`.
ITextFlowNode* RunWriter::Parent(const WideString& text, const CharacterAttributes& a, ITextFlowNode& under,
                                 std::int32_t index) {
  // The caller gets `under` itself back for ordinary text, so it can add the span to the result
  // without asking which case applied.
  if (!IsTateChuYokoRun(a, text)) return &under;
  return under.AddTCYChild(Position(under, index));
}

// `index` marks the start of the next span and moves forward on each pass. A pass first finds how
// far one set of attributes reaches, then collects text up to that point or to a link's edge, and
// finally writes it. The link state lives outside the loop, since a link can span several
// attribute runs.
void RunWriter::WriteStoryRun() {
  const WideString& chars = story_.Characters();
  const std::int32_t runStart = c_.run.start;
  // The run may claim more text than the story holds, so its end is held to the story's length.
  const std::int32_t end = std::min(runStart + c_.run.length, story_.Length());
  std::int32_t index = runStart;
  bool inLink = false;
  std::int32_t linkStart = -1, linkEnd = -1;
  WideString href;
  while (index < end) {
    const auto run = story_.At(index);
    if (!run) break;
    const CharacterAttributes* attributes = &run->run->attributes;
    const ParagraphAttributes& paragraph = run->paragraph->attributes;
    // Counts from `index`, not from the run's start, because an earlier pass may have stopped
    // inside the same attribute run.
    std::int32_t runLength = run->start + run->length - index;
    if (attributes->capitals == CharacterAttributes::Capitals::kSmallCaps)
      runLength = SmallCapsRunLength(chars, index, std::min(runLength, end - index));
    // In a composite font each span names the component font that draws it.
    CharacterAttributes component;
    if (Ref<IHostFont> font = runLength > 0 ? CompositeFontOf(*attributes) : nullptr) {
      const ComponentFontRun piece =
          ComponentFontRunLength(chars, *font, index, std::min(index + runLength, end));
      // The piece can only shorten the stretch that the small-capitals cut left, so a span
      // satisfies both limits.
      runLength = piece.end - index;
      // The story's attributes are read through a const pointer, so the component's names go into
      // a copy. It lasts until the end of the pass, as long as `attributes` points to it.
      component = *attributes;
      std::int32_t units = 1;
      const char32_t first = CodePointAt(chars, index, units);
      if (Ref<IHostFont> drawing = font->QueryComponentFont(font->GetComponentIndex(first))) {
        component.font = drawing->GetFamilyName();
        component.style = drawing->GetStyleName();
      }
      attributes = &component;
    }
    const CharacterAttributes& a = *attributes;
    const std::int32_t walkEnd = std::min(index + runLength, end);

    WideString text;
    bool smallCaps = false;
    bool atLinkEnd = false;
    std::int32_t pos = index;
    while (pos < walkEnd) {
      // At the link's end, text already collected must be written inside the link first. With none
      // collected, the link is simply closed and the same position is searched for another one.
      if (inLink && pos == linkEnd) {
        if (!text.IsEmpty()) {
          atLinkEnd = true;
          break;
        }
        inLink = false;
      }
      if (!inLink) {
        std::int32_t s = -1, e = -1;
        WideString h;
        if (story_.FindHyperlinkAt(pos, runStart, s, e, h)) {
          // The state is set before the text ahead of the link is cut off, so the next pass starts
          // inside the link and does not search for it again.
          inLink = true;
          linkStart = s;
          linkEnd = e;
          href = std::move(h);
          // The text before the source is a span of its own.
          if (!text.IsEmpty() && pos > runStart && pos == linkStart) break;
        }
      }
      std::int32_t units = 1;
      const char32_t ch = CodePointAt(chars, pos, units);
      // `pos` moves on before the character is handled, so a dropped final CR or LF is already
      // passed when the loop breaks. `at` keeps the character's own start for the lookups that
      // follow.
      const std::int32_t at = pos;
      pos += units;
      if (pos >= end && ((ch == u'\r' && c_.run.dropCR) || (ch == u'\n' && c_.run.dropLF))) break;
      // The export's soft hyphens add the dictionary's to the story's own.
      const bool hyphenAfter =
          port_.settings().softHyphens && hyphens_.HasSoftHyphenPointAt(paragraph, a, at + units - 1, ch);
      AppendRunCharacter(ch, a, paragraph, smallCaps, text, hyphenAfter,
                         IsSpecialCharacter(ch) ? SpecialCharacterText(at) : WideString());
    }
    const std::int32_t stop = pos;

    // `stop` equals `index` when the inner loop had nothing to walk; the advance by at least one
    // unit then keeps the outer loop from standing still.
    if (text.IsEmpty()) {
      // Only markers: nothing of this attribute run is written, the rest of the range still is.
      index = std::max(stop, index + 1);
      continue;
    }
    // Take one attribute run from 0 to 10 with a link from 4 to 8. The first pass stops at 4, not
    // past the link's start, so 0 to 4 is plain. The second stops at 8 with `atLinkEnd` set and
    // becomes the link. The third writes 8 to 10 as plain text.
    const bool linkSegment = inLink && pos > linkStart && (atLinkEnd || stop == walkEnd);
    if (!linkSegment) {
      ITextFlowNode& parent = *Parent(text, a, *c_.paragraph, index);
      AddSpan(parent, index, text, a, paragraph, smallCaps);
      index = stop;
      continue;
    }
    ITextFlowNode* link = c_.paragraph->AddHyperlinkChild(Position(*c_.paragraph, index));
    link->SetStringValue(u"href", href);
    link->SetStringValue(u"target", u"_self");
    // The "tcy" node goes inside the link, so the paragraph's child at this position is the link
    // and the text stays part of it.
    ITextFlowNode& parent = *Parent(text, a, *link, index);
    AddSpan(parent, index, text, a, paragraph, smallCaps);
    // A source that goes on into the next attribute run continues there as a further "a" node.
    if (stop == linkEnd) inLink = false;
    index = stop;
  }
}

// Detached text carries one set of attributes for all its characters, so there is nothing to cut:
// no links, no component fonts and no case changes are looked for. It goes at the paragraph's end,
// having no story index to place it by.
void RunWriter::WriteDetachedRun() {
  const DetachedRunText& detached = *c_.run.detached;
  const WideString& chars = detached.characters;
  const auto count = std::int32_t(std::min<std::size_t>(std::size_t(c_.run.length), chars.Length()));
  WideString text;
  bool smallCaps = false;
  const ParagraphAttributes& paragraph = detached.paragraph;
  for (std::int32_t pos = 0; pos < count;) {
    std::int32_t units = 1;
    const char32_t ch = CodePointAt(chars, pos, units);
    pos += units;
    if (pos >= count && ((ch == u'\r' && c_.run.dropCR) || (ch == u'\n' && c_.run.dropLF))) break;
    AppendRunCharacter(ch, detached.attributes, paragraph, smallCaps, text);
  }
  if (text.IsEmpty()) return;
  ITextFlowNode& parent = *Parent(text, detached.attributes, *c_.paragraph, kLastInParagraph);
  AddSpan(parent, kLastInParagraph, text, detached.attributes, paragraph, smallCaps);
}

}  // namespace

bool IsSpecialCharacter(char32_t c) {
  return c == special_characters::kFootnoteNumber || c == special_characters::kPageNumber ||
         c == special_characters::kSectionMarker;
}

// The order matters: markers and special characters return early, so neither takes a soft hyphen,
// and digits and case are changed before the character is appended. `smallCaps` is only ever set
// here, never cleared, so the caller must start each span with false.
void AppendRunCharacter(char32_t c, const CharacterAttributes& a, const ParagraphAttributes& paragraph,
                        bool& smallCaps, WideString& text, bool softHyphenAfter, const WideString& computed) {
  if (IsDroppedMarker(c)) return;
  if (IsSpecialCharacter(c)) {
    text.Append(computed.View());
    return;
  }
  if (c == 8) c = u'\t';
  if (c >= U'0' && c <= U'9') {
    // A paragraph without a set of its own takes its language's, where it asks for native digits.
    std::int32_t set = paragraph.digitSet;
    if (set == 0 || set == ParagraphAttributes::kDigitSetOfLanguage)
      set = LanguageToDigitSet(a.language, set == ParagraphAttributes::kDigitSetOfLanguage);
    c = SubstituteNativeDigit(set, c);
  }
  // The flag records that a letter was really raised. Text that is already uppercase leaves it
  // false and so keeps its full size.
  if (a.capitals == CharacterAttributes::Capitals::kSmallCaps && UnicodeClass::IsLowerCase(c)) {
    c = UnicodeClass::ToUpper(c);
    smallCaps = true;
  }
  AppendCodePoint(text, c);
  if (softHyphenAfter) text.Append(u'\u00AD');
}

bool IsTateChuYokoRun(const CharacterAttributes& a, const WideString& text) {
  if (text.IsEmpty()) return false;
  // The explicit setting holds for text of any length; the limits below concern the automatic one.
  if (a.tateChuYoko) return true;
  // Set across by its length: no more characters than the attribute allows, each a Roman digit or,
  // where it lets them, a letter.
  std::u32string characters;
  for (std::int32_t at = 0, units = 1; at < std::int32_t(text.Length()); at += units)
    characters.push_back(CodePointAt(text, at, units));
  // The limit counts code points, so a surrogate pair is one character. With a limit of 2, "12"
  // can pass and "123" cannot; a limit below 1 turns the automatic setting off.
  if (a.autoTateChuYokoDigits < 1 || std::int32_t(characters.size()) > a.autoTateChuYokoDigits) return false;
  return std::all_of(characters.begin(), characters.end(), [&](char32_t c) {
    return UnicodeClass::IsRomanDigit(c) ||
           (a.autoTateChuYokoLetters && (UnicodeClass::GetCharacterType(c) & UnicodeClass::kLetter) != 0);
  });
}

bool WriteTLFRunText(ZDLPort& port) {
  PortTextState& t = port.textState();
  TLFTextContext* c = t.current.get();
  // On false nothing has been written and the range is left as it was.
  if (!c || c->run.length <= 0 || t.mode != 3) return false;
  RunWriter writer(port, *c);
  if (c->run.detached)
    writer.WriteDetachedRun();
  else
    writer.WriteStoryRun();
  // Clearing the range marks the run as written: a second call finds a length of 0 and returns
  // false instead of writing the text twice.
  c->run.start = 0;
  c->run.length = 0;
  return true;
}

}  // namespace lumapage::zdl::text
