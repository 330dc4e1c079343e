// First-fit composition: each paragraph is cut at its line-break opportunities, each piece shaped
// with its run's real font, and lines fill the frames of the thread one after the other.

#include "text/text_composer.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "drawing/drw_client.h"
#include "tessaryn/font.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/hyphenation.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "text/special_character_text.h"

namespace host::text {
namespace {

constexpr double kAutoLeading = 1.2;
constexpr double kPositionScale = 0.583;  // superscript and subscript size
constexpr double kSuperscriptRise = 0.33;
constexpr double kSubscriptDrop = 0.2;
constexpr double kSmallCapsScale = 0.75;
constexpr double kFootnoteGap = 6;  // above each note, where the first one's rule lies

struct FontMetrics {
  zov::Object font;
  double ascent = 0.8;  // in ems
  double descent = 0.2;
  double capHeight = 0.7;
  double xHeight = 0.5;
  // The top of the em box above the baseline: the em shares the font's ascent and descent.
  double EmBoxTop() const { return ascent + descent > 0 ? ascent / (ascent + descent) : ascent; }
};

FontMetrics MetricsOf(zov::Object font) {
  FontMetrics metrics;
  metrics.font = std::move(font);
  const auto* dict = zov::GetTable<drw::FontDictProcs>();
  if (!dict || !metrics.font) return metrics;
  float ascent = 0, descent = 0, gap = 0;
  if (!dict->GetPlatformHorizontalMetrics(metrics.font.get(), &ascent, &descent, &gap)) {
    metrics.ascent = ascent;
    metrics.descent = descent;
  }
  float capHeight = 0, xHeight = 0;
  if (ZOVError error = dict->GetCapAndXHeight(metrics.font.get(), &capHeight, &xHeight)) {
    zov::Release(error);
  } else {
    if (capHeight > 0) metrics.capHeight = capHeight;
    if (xHeight > 0) metrics.xHeight = xHeight;
  }
  return metrics;
}

// The run's font: a composite font of the document by its name, else the face of its family.
const FontMetrics& FontFor(IDataBase* database, const CharacterAttributes& a) {
  static std::map<std::tuple<IDataBase*, std::string, std::string>, FontMetrics> fonts;
  // Text asks for one face many times in a row: the last answer spares making the key.
  static IDataBase* lastDatabase = nullptr;
  static KXString lastFont, lastStyle;
  static const FontMetrics* last = nullptr;
  if (last && database == lastDatabase && a.font == lastFont && a.style == lastStyle) return *last;
  Ref<IFontManager> manager = QueryFontManager(database);
  Ref<IHostFont> font = manager ? manager->QueryFont(a.font, a.style) : nullptr;
  // Faces are the same in every document; a composite font is its document's own.
  const bool composite = font && font->GetFontKind() == IHostFont::Kind::kComposite;
  auto key = std::make_tuple(composite ? database : nullptr, a.font.GetUTF8String(), a.style.GetUTF8String());
  auto found = fonts.find(key);
  if (found == fonts.end() || (composite && found->second.font.get() != font->GetEngineFont())) {
    zov::Object engine;
    if (font && font->GetEngineFont()) {
      engine = zov::Object::Share(font->GetEngineFont());
    } else if (const auto* dict = zov::GetTable<drw::FontDictProcs>()) {
      if (ZOVError error = dict->FindFont(std::get<1>(key).c_str(), std::get<2>(key).c_str(), engine.Out()))
        zov::Release(error);
    }
    found = fonts.insert_or_assign(std::move(key), MetricsOf(std::move(engine))).first;
  }
  lastDatabase = database;
  lastFont = a.font;
  lastStyle = a.style;
  last = &found->second;
  return *last;
}

bool IsSmallCaps(const CharacterAttributes& a) {
  return a.capitals == CharacterAttributes::Capitals::kSmallCaps;
}

double DrawnSize(const CharacterAttributes& a) {
  double size = a.size;
  if (a.position != CharacterAttributes::Position::kNormal) size *= kPositionScale;
  if (IsSmallCaps(a)) size *= kSmallCapsScale;
  return size;
}

// The East-Asian spacing that a run sets before (or after) each character, in ems.
double Spacing(double space) { return space == CharacterAttributes::kAutoSpacing ? 0 : space; }

// What sets a run's characters apart along the line, in ems: its tracking and the East-Asian space
// before and after each of them.
double TrackingEms(const CharacterAttributes& a) {
  return a.tracking / 1000 + Spacing(a.spaceBefore) + Spacing(a.spaceAfter);
}

double BaselineOffset(const CharacterAttributes& a) {
  double offset = -a.baselineShift;
  if (a.position == CharacterAttributes::Position::kSuperscript) offset -= a.size * kSuperscriptRise;
  if (a.position == CharacterAttributes::Position::kSubscript) offset += a.size * kSubscriptDrop;
  return offset;
}

constexpr char16_t kSoftHyphen = 0x00AD;
constexpr char16_t kRightTab = 8;  // to the end of the line, before the right indent

bool IsBreakCharacter(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028; }
bool IsTab(char16_t c) { return c == u'\t' || c == kRightTab; }
bool IsSpace(char16_t c) { return c == u' ' || IsTab(c) || IsBreakCharacter(c); }

// A paragraph's characters and the attribute run of each.
struct ParagraphText {
  std::u16string chars;
  std::vector<std::size_t> runOf;
  const Paragraph* paragraph = nullptr;
  std::int32_t start = 0;  // story index of the first character
  IDataBase* database = nullptr;
  // Where the hyphenation dictionary lets a word break: before these characters, in order.
  std::vector<std::size_t> hyphenBreaks;
  // What the special character at an index stands for where the paragraph is being set.
  std::function<WideString(std::size_t)> specialText = [](std::size_t) { return WideString(); };
};

// Whether a line that ends before `end` ends in a hyphen: at a soft hyphen or at a dictionary's
// break.
bool EndsInHyphen(const ParagraphText& p, std::size_t end) {
  if (end == 0 || end > p.chars.size()) return false;
  return p.chars[end - 1] == kSoftHyphen ||
         std::binary_search(p.hyphenBreaks.begin(), p.hyphenBreaks.end(), end);
}

// The digit that stands in for the Roman digit `c` in digit set `set` (2 to 18), or `c`. Each set
// is ten consecutive code points but set 3, the Arabic-Indic digits with the extended 4, 5 and 6.
char16_t NativeDigit(std::int32_t set, char16_t c) {
  static constexpr char16_t kZero[] = {0x0660, 0,      0x06F0, 0x0E50, 0x0ED0, 0x0966, 0x09E6, 0x0A66, 0x0AE6,
                                       0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0F20, 0x17E0, 0x1040};
  static constexpr char16_t kMixed[] = {0x0660, 0x0661, 0x0662, 0x0663, 0x06F4,
                                        0x06F5, 0x06F6, 0x0667, 0x0668, 0x0669};
  if (c < u'0' || c > u'9' || set < 2 || set > 18) return c;
  const std::size_t d = std::size_t(c - u'0');
  return set == 3 ? kMixed[d] : char16_t(kZero[std::size_t(set - 2)] + d);
}

// The text as drawn: capitals applied, soft hyphens left out, a tab as a blank, digits in the
// paragraph's digit set.
std::u16string Drawn(const ParagraphText& p, std::size_t from, std::size_t to, const CharacterAttributes& a) {
  std::u16string drawn;
  std::int32_t digits = p.paragraph ? p.paragraph->attributes.digitSet : 0;
  if (digits == ParagraphAttributes::kDigitSetOfLanguage) digits = LanguageToDigitSet(a.language, true);
  for (std::size_t at = from; at < to; ++at) {
    const char16_t c = p.chars[at];
    if (IsSpecialCharacter(c))
      drawn.append(p.specialText(at).View());
    else if (c != kSoftHyphen)
      drawn.push_back(IsTab(c) ? u' ' : NativeDigit(digits, c));
  }
  if (a.capitals == CharacterAttributes::Capitals::kNormal) return drawn;
  icu::UnicodeString upper(drawn.data(), std::int32_t(drawn.size()));
  upper.toUpper();
  return std::u16string(upper.getBuffer(), std::size_t(upper.length()));
}

// An inline item's bounds in the frame's inner coordinates.
KXRect InlineBounds(IDataBase* database, UID item) {
  auto geometry = Query<IGeometry>(UIDRef{database, item});
  return geometry ? geometry->GetBoundingBox() : KXRect{};
}

const TextRun* RunAt(const ParagraphText& p, std::size_t at) {
  return p.paragraph->runs.empty() ? nullptr : &p.paragraph->runs[p.runOf[at]];
}

// What tracking adds after the glyph (cluster) that starts at `at`; the line's last glyph keeps none.
double TrackAfter(const ParagraphText& p, std::size_t at) {
  const TextRun* run = RunAt(p, at);
  if (!run || run->inlineItem.IsValid() || IsBreakCharacter(p.chars[at]) || p.chars[at] == kSoftHyphen)
    return 0;
  return TrackingEms(run->attributes) * DrawnSize(run->attributes);
}

// How a character of a vertical line is set: along the line (turned with it), upright in its own
// em, or, a tate-chu-yoko run, upright across the column.
enum class Orientation : std::uint8_t { kAlong, kUpright, kAcross };

// The direction a stretch is shaped in: its bidi level run's, or, where no level run is known (a
// word measured for breaking, a list marker), the one its script suggests.
enum class Direction : std::uint8_t { kGuessed, kLeftToRight, kRightToLeft };

// A paragraph or a run turned upright against the vertical line sets all its characters upright.
bool IsTurnedUpright(const ParagraphText& p, const TextRun* run) {
  constexpr double kUpright = -270;
  return (p.paragraph && p.paragraph->attributes.rotated) || (run && run->attributes.rotation == kUpright);
}

// A short run of digits (and letters, where it lets them) that its attributes set across the column.
bool IsSetAcrossByItsLength(const TextRun& run) {
  const CharacterAttributes& a = run.attributes;
  if (a.autoTateChuYokoDigits < 1 || run.text.IsEmpty()) return false;
  const icu::UnicodeString text(run.text.View().data(), std::int32_t(run.text.Length()));
  if (text.countChar32() > a.autoTateChuYokoDigits) return false;
  for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(a.autoTateChuYokoLetters && u_isalpha(c))) return false;
  }
  return true;
}

Orientation OrientationAt(const ParagraphText& p, std::size_t at, bool vertical) {
  if (!vertical) return Orientation::kAlong;
  const TextRun* run = RunAt(p, at);
  if (run && (run->attributes.tateChuYoko || IsSetAcrossByItsLength(*run))) return Orientation::kAcross;
  if (IsTurnedUpright(p, run)) return Orientation::kUpright;
  UChar32 c = p.chars[at];
  if (U16_IS_LEAD(c) && at + 1 < p.chars.size() && U16_IS_TRAIL(p.chars[at + 1]))
    c = U16_GET_SUPPLEMENTARY(c, p.chars[at + 1]);
  else if (U16_IS_TRAIL(c) && at > 0 && U16_IS_LEAD(p.chars[at - 1]))
    return OrientationAt(p, at - 1, vertical);
  const auto vo = UVerticalOrientation(u_getIntPropertyValue(c, UCHAR_VERTICAL_ORIENTATION));
  return vo == U_VO_UPRIGHT || vo == U_VO_TRANSFORMED_UPRIGHT ? Orientation::kUpright : Orientation::kAlong;
}

// An em box about the baseline, y downwards: its top above it and its bottom below it.
struct EmBox {
  double top = 0;
  double bottom = 0;
};

EmBox EmBoxOf(IDataBase* database, const CharacterAttributes& a) {
  const FontMetrics& font = FontFor(database, a);
  const double size = DrawnSize(a);
  return {font.EmBoxTop() * size, (1 - font.EmBoxTop()) * size};
}

// The em box that holds those of the characters of [from, to).
EmBox LargestEmBox(const ParagraphText& p, std::size_t from, std::size_t to) {
  EmBox box;
  for (std::size_t i = from; i < to && !p.paragraph->runs.empty(); ++i) {
    const EmBox own = EmBoxOf(p.database, p.paragraph->runs[p.runOf[i]].attributes);
    box = {std::max(box.top, own.top), std::max(box.bottom, own.bottom)};
  }
  return box;
}

// How far down the East-Asian composer moves a run whose em box it aligns with the line's.
double AlignmentOffset(const ParagraphText& p, const CharacterAttributes& a, const EmBox& line) {
  if (p.paragraph->attributes.composer != ParagraphAttributes::Composer::kEastAsian) return 0;
  const EmBox own = EmBoxOf(p.database, a);
  switch (a.alignment) {
    case CharacterAttributes::Alignment::kRoman: return 0;
    case CharacterAttributes::Alignment::kCenter:
      return (line.bottom - line.top) / 2 - (own.bottom - own.top) / 2;
    case CharacterAttributes::Alignment::kBottom: return line.bottom - own.bottom;
    case CharacterAttributes::Alignment::kTop: return own.top - line.top;
  }
  return 0;
}

// Where a vertical line's upright glyphs are centred: the middle of its em boxes.
double ColumnCentre(double baseline, double ascent, double descent) {
  return baseline - (ascent - descent) / 2;
}

// `drawn` in the attributes' font, tracked, set at (x, y): along the line from x on the baseline y;
// upright from x down the line, centred on y; or across the column, one em long, centred on y.
zov::Object ShapeText(IDataBase* database, const CharacterAttributes& a, const std::u16string& drawn,
                      double x, double y, double& advance, Orientation orientation = Orientation::kAlong,
                      Direction direction = Direction::kGuessed) {
  advance = 0;
  const auto* texts = zov::GetTable<drw::TextProcs>();
  const FontMetrics& font = FontFor(database, a);
  if (!texts || !font.font || drawn.empty()) return {};
  const double size = DrawnSize(a);
  GQTextOptions options;
  options.tracking = float(TrackingEms(a));
  // Line space is the page turned a quarter clockwise; upright text turns back.
  DRWMatrix em{float(size), 0, 0, float(-size), 0, 0};
  if (orientation != Orientation::kAlong) em = {0, float(-size), float(-size), 0, 0, 0};
  if (orientation == Orientation::kUpright) options.flags = kGQTextVertical;
  if (!a.kerning) options.flags |= kGQTextNoKerning;
  if (a.ligatures == CharacterAttributes::Ligatures::kNone) options.flags |= kGQTextNoLigatures;
  if (a.ligatures == CharacterAttributes::Ligatures::kAll) options.flags |= kGQTextAllLigatures;
  if (direction == Direction::kLeftToRight) options.flags |= kGQTextLeftToRight;
  if (direction == Direction::kRightToLeft) options.flags |= kGQTextRightToLeft;
  if (orientation == Orientation::kAcross) options.tracking = 0;
  zov::Object text;
  auto make = [&](float px, float py) {
    text.reset();
    if (ZOVError error = texts->NewTextWithOptions(font.font.get(), drawn.data(), std::uint32_t(drawn.size()),
                                                   &em, px, py, &options, text.Out())) {
      zov::Release(error);
      return false;
    }
    return true;
  };
  // Each character's space before it moves the run's first one on; the tracking after each keeps
  // the rest, and the next run, in step.
  const double before = orientation == Orientation::kAcross ? 0 : Spacing(a.spaceBefore) * size;
  if (!make(float(x + before), float(y))) return {};
  advance = texts->GetAdvance(text.get());
  if (orientation == Orientation::kAcross) {
    // Across the column in one em: squeezed when wider, centred, its baseline an ascent down.
    const double width = advance;
    if (width > size) em.b = float(-size * size / width);
    const double across = std::min(width, size);
    const double ascent = font.ascent / (font.ascent + font.descent) * size;
    if (!make(float(x + ascent), float(y + across / 2))) return {};
    advance = size;
  }
  return text;
}

// A run in the font's small capitals sets its lowercase letters as scaled capitals (the fonts at hand
// have no small-capital glyphs of their own) and the rest as they are; it is shaped in pieces of one
// case.
bool IsSmallCapital(const ParagraphText& p, std::size_t at) {
  const TextRun* run = RunAt(p, at);
  return run && run->attributes.capitals == CharacterAttributes::Capitals::kFontSmallCaps &&
         u_islower(p.chars[at]);
}

CharacterAttributes ShapedAttributes(const ParagraphText& p, std::size_t from) {
  CharacterAttributes a = p.paragraph->runs[p.runOf[from]].attributes;
  if (a.capitals == CharacterAttributes::Capitals::kFontSmallCaps)
    a.capitals = IsSmallCapital(p, from) ? CharacterAttributes::Capitals::kSmallCaps
                                         : CharacterAttributes::Capitals::kNormal;
  return a;
}

// The glyphs of [from, to) at (x, y); `hyphen`: the line breaks at the soft hyphen or the
// dictionary's break that ends them, where a hyphen is drawn.
zov::Object Shape(const ParagraphText& p, std::size_t from, std::size_t to, double x, double y,
                  double& advance, Orientation orientation = Orientation::kAlong, bool hyphen = false,
                  Direction direction = Direction::kGuessed) {
  advance = 0;
  if (const TextRun* run = RunAt(p, from); run && run->inlineItem.IsValid()) {
    advance = InlineBounds(p.database, run->inlineItem).Width();
    return {};
  }
  while (to > from && IsBreakCharacter(p.chars[to - 1])) --to;
  if (to <= from || p.paragraph->runs.empty()) return {};
  const CharacterAttributes a = ShapedAttributes(p, from);
  std::u16string drawn = Drawn(p, from, to, a);
  if (hyphen) drawn.push_back(u'-');
  return ShapeText(p.database, a, drawn, x, y, advance, orientation, direction);
}

// Where a paragraph that lets its words break may break them: the places that the dictionary of
// each word's language gives, but where the word has a soft hyphen of its own.
std::vector<std::size_t> DictionaryBreaks(const ParagraphText& p) {
  std::vector<std::size_t> breaks;
  const HyphenationSettings& settings = p.paragraph->attributes.hyphenation;
  Ref<IHyphenationUtils> utils = UtilsBoss::QueryUtils<IHyphenationUtils>();
  if (!settings.enabled || !utils || p.paragraph->runs.empty()) return breaks;
  const WideString text(p.chars);
  const std::int32_t shortest =
      std::max(settings.shortestBefore + settings.shortestAfter, settings.shortestWord);
  for (std::int32_t at = 0; at < std::int32_t(p.chars.size());) {
    std::int32_t start = 0, length = 0;
    if (!FindWord(text, at, start, length) || length < 1) {
      ++at;
      continue;
    }
    at = start + length;
    if (p.chars.find(kSoftHyphen, std::size_t(start)) < std::size_t(at) ||
        std::int32_t(icu::UnicodeString(p.chars.data() + start, length).countChar32()) < shortest)
      continue;
    const CharacterAttributes& a = p.paragraph->runs[p.runOf[std::size_t(start)]].attributes;
    for (const HyphenationPoint& point :
         utils->Hyphenate(WideString(p.chars.substr(std::size_t(start), std::size_t(length))), a.language,
                          settings.shortestBefore, settings.shortestAfter))
      breaks.push_back(std::size_t(start + point.position));
  }
  return breaks;
}

// Breaks of the paragraph, from the ICU line-break rules and its dictionary's breaks; the last is
// its end.
std::vector<std::size_t> BreakOpportunities(const ParagraphText& p) {
  std::vector<std::size_t> breaks;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) {
    breaks.push_back(p.chars.size());
    return breaks;
  }
  icu::UnicodeString text(p.chars.data(), std::int32_t(p.chars.size()));
  it->setText(text);
  for (std::int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next())
    breaks.push_back(std::size_t(at));
  // A paragraph that breaks anywhere also breaks between the characters of a word, never inside one
  // character's code units.
  if (p.paragraph && p.paragraph->attributes.breakAnywhere) {
    for (std::int32_t at = text.moveIndex32(0, 1); at < text.length(); at = text.moveIndex32(at, 1))
      breaks.push_back(std::size_t(at));
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  }
  if (breaks.empty() || breaks.back() != p.chars.size()) breaks.push_back(p.chars.size());
  if (!p.hyphenBreaks.empty()) {
    breaks.insert(breaks.end(), p.hyphenBreaks.begin(), p.hyphenBreaks.end());
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  }
  // Text kept on one line breaks only where a forced break ends a line.
  auto keptTogether = [&](std::size_t b) {
    if (b == 0 || b >= p.chars.size() || IsBreakCharacter(p.chars[b - 1])) return false;
    const TextRun* before = RunAt(p, b - 1);
    const TextRun* after = RunAt(p, b);
    return before && after && before->attributes.noBreak && after->attributes.noBreak;
  };
  breaks.erase(std::remove_if(breaks.begin(), breaks.end(), keptTogether), breaks.end());
  return breaks;
}

// A column of a frame: lines fill it from the top, then the next one. A vertical frame's columns
// lie in its line space, where its lines are rows.
struct Area {
  std::size_t frame = 0;
  KXRect box;
  bool vertical = false;
  ITextFrame::VerticalJustification justification = ITextFrame::VerticalJustification::kTop;
  ITextFrame::FirstBaseline firstBaseline;
  // What a justified column adds above each of its lines and tables but the first.
  double spread = 0;
  bool operator==(const Area&) const = default;
};

// The heights of a line that its frame's first baseline can be measured by, in points.
struct LineHeights {
  double ascent = 0, capHeight = 0, xHeight = 0, emBoxTop = 0, leading = 0;
};

// How far below its column's top the first line's baseline lies.
double FirstBaselineOffset(const ITextFrame::FirstBaseline& setting, const LineHeights& line) {
  using Offset = ITextFrame::FirstBaseline::Offset;
  double offset = 0;
  switch (setting.offset) {
    case Offset::kAscent: offset = line.ascent; break;
    case Offset::kCapHeight: offset = line.capHeight; break;
    case Offset::kLeading: offset = line.leading; break;
    case Offset::kXHeight: offset = line.xHeight; break;
    case Offset::kEmBoxHeight: offset = line.emBoxTop; break;
    case Offset::kFixed: break;
  }
  return std::max(offset, setting.minimum);
}

class Composer {
 public:
  Composer(const std::vector<Paragraph>& paragraphs, std::vector<Area> areas,
           std::vector<ComposedFrame>& frames, IDataBase* database, bool indexed)
      : paragraphs_(paragraphs),
        areas_(std::move(areas)),
        reserved_(areas_.size(), 0),
        used_(areas_.size(), false),
        frames_(frames),
        database_(database),
        indexed_(indexed) {}

  std::int32_t Run() {
    std::int32_t index = 0;
    for (std::size_t at = 0; at < paragraphs_.size(); ++at) {
      const Paragraph& paragraph = paragraphs_[at];
      paragraph_ = at;
      ParagraphText p;
      p.paragraph = &paragraph;
      p.start = index;
      p.database = database_;
      for (std::size_t r = 0; r < paragraph.runs.size(); ++r) {
        const auto view = paragraph.runs[r].text.View();
        p.chars.append(view);
        p.runOf.insert(p.runOf.end(), view.size(), r);
      }
      p.chars.push_back(u'\r');
      p.runOf.push_back(paragraph.runs.empty() ? 0 : paragraph.runs.size() - 1);
      p.hyphenBreaks = DictionaryBreaks(p);
      p.specialText = [this, &p](std::size_t at) { return SpecialText(p, at); };
      index += std::int32_t(p.chars.size());
      lineStartInParagraph_ = 0;
      const bool placed =
          paragraph.table.empty() ? ComposeParagraph(p) : ComposeTable(p, paragraph.table.front());
      if (!placed) return p.start + std::int32_t(lineStartInParagraph_);
    }
    return -1;
  }

 private:
  // The column's room for lines: what its footnotes take is kept free at its foot.
  KXRect Box(std::size_t area) const {
    KXRect box = areas_[area].box;
    box.bottom -= reserved_[area];
    return box;
  }

  // The notes whose markers lie in [from, to), composed into the column's width.
  std::vector<ComposedFootnote> NotesOf(const ParagraphText& p, std::size_t from, std::size_t to,
                                        const KXRect& box) const {
    std::vector<ComposedFootnote> notes;
    std::size_t last = SIZE_MAX;
    for (std::size_t i = from; i < to; ++i) {
      const TextRun* run = RunAt(p, i);
      if (!run || run->footnote.empty() || p.runOf[i] == last) continue;
      last = p.runOf[i];
      std::vector<ComposedFrame> composed{{kInvalidUID, {}, {}, {}}};
      Composer(run->footnote, {{0, KXRect{box.left, 0, box.right, 1e9}, Vertical()}}, composed, database_,
               false)
          .Run();
      ComposedFootnote note;
      note.lines = std::move(composed.front().lines);
      if (!note.lines.empty()) note.height = note.lines.back().baseline + note.lines.back().descent;
      notes.push_back(std::move(note));
    }
    return notes;
  }

  // The advance of a stretch without tabs.
  double MeasurePlain(const ParagraphText& p, std::size_t from, std::size_t to) const {
    double total = 0;
    ForEachShaping(p, from, to, [&](std::size_t at, std::size_t end, Orientation orientation) {
      double advance = 0;
      Shape(p, at, end, 0, 0, advance, orientation);
      total += advance;
    });
    return total;
  }

  // What the tab at `tab` advances from `x` (from the column's left): to its stop, or so far that the
  // text after it, up to the next tab or `to`, ends at the stop, centres on it or has its decimal
  // character there. A right tab aligns that text with the line's end.
  double TabAdvance(const ParagraphText& p, std::size_t tab, std::size_t to, double x) const {
    std::size_t next = tab + 1;
    while (next < to && !IsTab(p.chars[next])) ++next;
    TabStop stop;
    if (p.chars[tab] == kRightTab) {
      stop.position = lineEnd_;
      stop.alignment = TabStop::Alignment::kEnd;
    } else {
      stop = p.paragraph->attributes.tabStops.GetTabStopAfter(x);
    }
    double after = 0;
    switch (stop.alignment) {
      case TabStop::Alignment::kStart: break;
      case TabStop::Alignment::kEnd: after = MeasurePlain(p, tab + 1, Trimmed(p, tab + 1, next)); break;
      case TabStop::Alignment::kCenter:
        after = MeasurePlain(p, tab + 1, Trimmed(p, tab + 1, next)) / 2;
        break;
      case TabStop::Alignment::kDecimal: {
        std::size_t on = tab + 1;
        while (on < next && p.chars[on] != stop.alignOn) ++on;
        after = MeasurePlain(p, tab + 1, on == next ? Trimmed(p, tab + 1, next) : on);
        break;
      }
    }
    return std::max(0.0, stop.position - x - after);
  }

  // The advance of [from, to) placed at `x` from the column's left.
  double Measure(const ParagraphText& p, std::size_t from, std::size_t to, double x) const {
    const double x0 = x;
    for (std::size_t at = from; at < to;) {
      std::size_t tab = at;
      while (tab < to && !IsTab(p.chars[tab])) ++tab;
      x += MeasurePlain(p, at, tab);
      if (tab >= to) break;
      x += TabAdvance(p, tab, to, x) + TrackAfter(p, tab);
      at = tab + 1;
    }
    return x - x0;
  }

  // The width the characters take as a line's end: trailing spaces and the last glyph's tracking
  // left out, the hyphen of a soft hyphen there drawn.
  double LineWidth(const ParagraphText& p, std::size_t from, std::size_t to, double x) const {
    to = Trimmed(p, from, to);
    if (to <= from) return 0;
    // A tate-chu-yoko run takes one em, untracked.
    const bool across = OrientationAt(p, to - 1, Vertical()) == Orientation::kAcross;
    double width = Measure(p, from, to, x) - (across ? 0 : TrackAfter(p, to - 1));
    if (EndsInHyphen(p, to)) {
      // What the hyphen adds to the line's last character (a soft hyphen draws nothing itself).
      double hyphen = 0, alone = 0;
      Shape(p, to - 1, to, 0, 0, hyphen, OrientationAt(p, to - 1, Vertical()), true);
      Shape(p, to - 1, to, 0, 0, alone, OrientationAt(p, to - 1, Vertical()));
      hyphen -= alone;
      // The hyphen ends the line: no tracking after it.
      const CharacterAttributes& a = p.paragraph->runs[p.runOf[to - 1]].attributes;
      width += hyphen - TrackingEms(a) * DrawnSize(a);
    }
    return width;
  }

  static std::size_t Trimmed(const ParagraphText& p, std::size_t from, std::size_t to) {
    while (to > from && IsSpace(p.chars[to - 1])) --to;
    return to;
  }

  // A list paragraph's marker, in the text's attributes at the paragraph start where the list
  // names none of its own, and drawn at (0, 0).
  std::optional<ComposedPiece> Marker(const ParagraphText& p) const {
    const ListAttributes& list = p.paragraph->attributes.list;
    if (list.type == ListAttributes::Type::kNone) return std::nullopt;
    std::u16string text(GetListMarkerText(paragraphs_, paragraph_).View());
    if (!text.empty() && text.back() == u'\t') text.pop_back();
    if (text.empty()) return std::nullopt;
    ComposedPiece marker;
    marker.start = -1;
    marker.characters = text;
    CharacterAttributes& a = marker.attributes;
    a = p.paragraph->runs.empty() ? kPlain : p.paragraph->runs.front().attributes;
    if (!list.font.IsEmpty()) a.font = list.font;
    if (!list.style.IsEmpty()) a.style = list.style;
    if (list.color) a.color = *list.color;
    if (!list.language.IsEmpty()) a.language = list.language;
    a.baselineShift = list.baselineShift;
    a.tracking = 0;
    a.spaceBefore = a.spaceAfter = CharacterAttributes::kAutoSpacing;
    a.underline = a.strikethrough = false;
    a.position = CharacterAttributes::Position::kNormal;
    a.capitals = CharacterAttributes::Capitals::kNormal;
    marker.size = DrawnSize(a);
    ShapeText(database_, a, text, 0, 0, marker.advance);
    return marker;
  }

  // Where the text after a marker that ends at `markerEnd` starts: at the next tab stop, or at the
  // left indent of a hanging first line when that comes first.
  static double TextStartAfterMarker(const ParagraphAttributes& pa, double markerEnd) {
    double at = pa.tabStops.GetTabStopAfter(markerEnd).position;
    if (pa.firstLineIndent < 0 && pa.leftIndent > markerEnd + 1e-9) at = std::min(at, pa.leftIndent);
    return at;
  }

  // False when the paragraph ran out of frames.
  bool ComposeParagraph(const ParagraphText& p) {
    const ParagraphAttributes& pa = p.paragraph->attributes;
    const std::vector<std::size_t> breaks = BreakOpportunities(p);
    // With tabs, a line is measured from its start, since a tab's advance depends on where it lies.
    const bool tabbed = std::ranges::any_of(p.chars, IsTab);
    std::optional<ComposedPiece> marker = Marker(p);
    std::shared_ptr<const Paragraph> detached;
    if (!indexed_) {
      auto paragraph = std::make_shared<Paragraph>();
      paragraph->attributes = pa;
      if (!p.paragraph->runs.empty()) paragraph->runs.push_back({{}, p.paragraph->runs.front().attributes});
      detached = std::move(paragraph);
    }
    std::size_t start = 0;
    bool firstLine = true;
    while (start < p.chars.size()) {
      lineStartInParagraph_ = start;
      if (area_ >= areas_.size()) return false;
      const KXRect box = Box(area_);
      const double markerAt = pa.leftIndent + (firstLine ? pa.firstLineIndent : 0);
      const double indent =
          firstLine && marker ? TextStartAfterMarker(pa, markerAt + marker->advance) : markerAt;
      const double available = box.Width() - indent - pa.rightIndent;
      lineEnd_ = box.Width() - pa.rightIndent;
      // First fit: take pieces while the line, trailing spaces aside, still fits.
      std::size_t end = start;
      double width = 0;
      std::vector<std::size_t> cuts;
      for (auto next = std::upper_bound(breaks.begin(), breaks.end(), end); next != breaks.end(); ++next) {
        const std::size_t b = *next;
        const double candidate = tabbed ? LineWidth(p, start, b, indent) : width + LineWidth(p, end, b, 0);
        if (end > start && candidate > available) break;
        width = tabbed ? Measure(p, start, b, indent) : width + Measure(p, end, b, 0);
        end = b;
        cuts.push_back(b);
        if (IsBreakCharacter(p.chars[b - 1]) && b < p.chars.size()) break;
      }
      // A break inside a word that the line does not end at is no gap of a justified line.
      if (cuts.size() > 1)
        cuts.erase(
            std::remove_if(cuts.begin(), cuts.end() - 1, [&](std::size_t b) { return EndsInHyphen(p, b); }),
            cuts.end() - 1);
      // The line's height, from its own pieces.
      LineHeights heights;
      double descent = 0, largest = 0;
      for (std::size_t i = start; i < end; ++i) {
        const CharacterAttributes& a =
            p.paragraph->runs.empty() ? kPlain : p.paragraph->runs[p.runOf[i]].attributes;
        const FontMetrics& font = FontFor(database_, a);
        heights.ascent = std::max(heights.ascent, font.ascent * a.size);
        if (const TextRun* run = RunAt(p, i); run && run->inlineItem.IsValid())
          heights.ascent = std::max(heights.ascent, InlineBounds(database_, run->inlineItem).Height());
        heights.capHeight = std::max(heights.capHeight, font.capHeight * a.size);
        heights.xHeight = std::max(heights.xHeight, font.xHeight * a.size);
        heights.emBoxTop = std::max(heights.emBoxTop, font.EmBoxTop() * a.size);
        descent = std::max(descent, font.descent * a.size);
        largest = std::max(largest, a.size);
      }
      const double ascent = heights.ascent;
      const double leading = pa.leading > 0 ? pa.leading : largest * kAutoLeading;
      heights.leading = leading;
      ComposedFrame& frame = frames_[areas_[area_].frame];
      const double spread = used_[area_] ? areas_[area_].spread : 0;
      double baseline = blockBottom_    ? *blockBottom_ + ascent + spread
                        : !used_[area_] ? box.top + FirstBaselineOffset(areas_[area_].firstBaseline, heights)
                                        : previousBaseline_ + leading + spread;
      if (firstLine) baseline += pa.spaceBefore + (used_[area_] ? previousSpaceAfter_ : 0);
      std::vector<ComposedFootnote> notes = NotesOf(p, start, end, box);
      double need = 0;
      for (const ComposedFootnote& note : notes) need += note.height + kFootnoteGap;
      if (baseline + descent > box.bottom - need + 1e-6) {
        // No room: the line goes on in the next column or frame, where it is measured again.
        ++area_;
        blockBottom_.reset();
        continue;
      }
      const double used = LineWidth(p, start, end, indent);
      const bool lastOfParagraph = end >= p.chars.size() || IsBreakCharacter(p.chars[end - 1]);
      double x = box.left + indent;
      double gap = 0;
      // Right to left, the paragraph starts at the right: left and right alignment trade places.
      using Alignment = ParagraphAttributes::Alignment;
      Alignment alignment = pa.alignment;
      if (pa.rightToLeft && alignment == Alignment::kLeft)
        alignment = Alignment::kRight;
      else if (pa.rightToLeft && alignment == Alignment::kRight)
        alignment = Alignment::kLeft;
      switch (alignment) {
        case Alignment::kLeft: break;
        case Alignment::kCenter: x += (available - used) / 2; break;
        case Alignment::kRight: x += available - used; break;
        case Alignment::kJustify:
          if (!lastOfParagraph && cuts.size() > 1)
            gap = (available - used) / double(cuts.size() - 1);
          else if (pa.rightToLeft)
            x += available - used;
          break;
      }
      ComposedLineData line;
      line.start = indexed_ ? p.start + std::int32_t(start) : -1;
      line.length = std::int32_t(end - start);
      line.left = x;
      line.width = used + gap * double(cuts.empty() ? 0 : cuts.size() - 1);
      line.baseline = baseline;
      line.ascent = ascent;
      line.descent = descent;
      line.capHeight = heights.capHeight;
      line.xHeight = heights.xHeight;
      line.columnWidth = box.Width();
      line.detached = detached;
      PlacePieces(p, start, cuts, x, gap, baseline, line, box.left);
      if (firstLine && marker) {
        marker->baseline = baseline + BaselineOffset(marker->attributes);
        marker->x = pa.rightToLeft ? box.right - markerAt - marker->advance : box.left + markerAt;
        marker->text = ShapeText(database_, marker->attributes, marker->characters, marker->x,
                                 marker->baseline, marker->advance);
        line.marker = std::move(marker);
        marker.reset();
      }
      frame.lines.push_back(std::move(line));
      used_[area_] = true;
      reserved_[area_] += need;
      for (ComposedFootnote& note : notes) {
        note.column = areas_[area_].box;
        frame.footnotes.push_back(std::move(note));
      }
      previousBaseline_ = baseline;
      previousDescent_ = descent;
      blockBottom_.reset();
      previousSpaceAfter_ = 0;
      firstLine = false;
      start = end;
    }
    previousSpaceAfter_ = pa.spaceAfter;
    return true;
  }

  // One row of a table, its cells composed from `y` in columns of the box's width.
  std::vector<ComposedCell> ComposeRow(const std::vector<std::vector<Paragraph>>& row, const TextTable& table,
                                       const KXRect& box, double y, double& height) const {
    const double width = box.Width() / double(row.size());
    std::vector<ComposedCell> cells;
    height = 2 * table.padding;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const double x = box.left + width * double(c);
      std::vector<ComposedFrame> flow{{kInvalidUID, {}, {}, {}}};
      const KXRect content{x + table.padding, y + table.padding, x + width - table.padding, 1e9};
      Composer(row[c], {{0, content, Vertical()}}, flow, database_, false).Run();
      ComposedCell cell;
      cell.lines = std::move(flow.front().lines);
      if (!cell.lines.empty())
        height = std::max(height, cell.lines.back().baseline + cell.lines.back().descent - y + table.padding);
      cells.push_back(std::move(cell));
    }
    for (std::size_t c = 0; c < cells.size(); ++c)
      cells[c].box = {box.left + width * double(c), y, box.left + width * double(c + 1), y + height};
    return cells;
  }

  // A table as wide as the column, below what the column holds. It breaks between rows: the rows
  // that do not fit the rest of a column go on in the next one. A row that fits no column is placed
  // alone in a column that holds nothing else, and clipped there.
  bool ComposeTable(const ParagraphText& p, const TextTable& table) {
    if (table.rows.empty() || table.rows.front().empty()) return true;  // nothing to set
    std::size_t row = 0;
    while (area_ < areas_.size()) {
      const KXRect box = Box(area_);
      ComposedFrame& frame = frames_[areas_[area_].frame];
      const bool empty = !used_[area_];
      const double top = (blockBottom_ ? *blockBottom_
                          : empty      ? box.top
                                       : previousBaseline_ + previousDescent_ + previousSpaceAfter_) +
                         (row == 0 ? p.paragraph->attributes.spaceBefore : 0) +
                         (empty ? 0 : areas_[area_].spread);
      ComposedTable composed;
      composed.index = p.start;
      composed.firstRow = std::int32_t(row);
      composed.rowCount = std::int32_t(table.rows.size());
      composed.columns = std::int32_t(table.rows.front().size());
      composed.stroke = table.stroke;
      composed.strokeWidth = table.strokeWidth;
      composed.fill = table.fill;
      double y = top;
      for (; row < table.rows.size(); ++row) {
        double height = 0;
        std::vector<ComposedCell> cells = ComposeRow(table.rows[row], table, box, y, height);
        if (y + height > box.bottom + 1e-6 && !(empty && composed.rows.empty())) break;
        composed.rows.push_back(std::move(cells));
        y += height;
      }
      if (!composed.rows.empty()) {
        composed.bounds = {box.left, top, box.right, y};
        composed.clipped = y > box.bottom + 1e-6;
        frame.tables.push_back(std::move(composed));
        used_[area_] = true;
      }
      if (row == table.rows.size()) {
        blockBottom_ = y;
        previousSpaceAfter_ = p.paragraph->attributes.spaceAfter;
        return true;
      }
      ++area_;
      blockBottom_.reset();
    }
    return false;
  }

  struct Segment {
    std::size_t from = 0, to = 0;
    bool rightToLeft = false;  // inside a right-to-left level run
    bool gapAfter = false;     // logically followed by a justification gap
    bool tab = false;          // one tab, whose advance depends on where it lies
    bool hyphen = false;       // ends the line at a soft hyphen
    Orientation orientation = Orientation::kAlong;
    double advance = 0;

    Direction Shaping() const { return rightToLeft ? Direction::kRightToLeft : Direction::kLeftToRight; }
  };

  // The line's segments in visual order, left to right: its bidi level runs, each cut at attribute
  // runs, at tabs, at the gaps of a justified line and, in a vertical line, where the orientation
  // changes.
  std::vector<Segment> VisualSegments(const ParagraphText& p, std::size_t start,
                                      const std::vector<std::size_t>& cuts, bool justified) const {
    const std::size_t end = cuts.empty() ? start : cuts.back();
    std::vector<std::size_t> bounds;
    for (std::size_t i = start + 1; i < end; ++i)
      if (p.runOf[i] != p.runOf[i - 1]) bounds.push_back(i);
    for (std::size_t i = start; i < end; ++i)
      if (IsTab(p.chars[i])) bounds.insert(bounds.end(), {i, i + 1});
    if (justified) bounds.insert(bounds.end(), cuts.begin(), cuts.end());
    ForEachShaping(p, start, end, [&](std::size_t at, std::size_t, Orientation) { bounds.push_back(at); });
    bounds.push_back(end);
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

    // Level runs; a line that holds no right-to-left text and sits in a left-to-right paragraph
    // is one run.
    std::vector<std::pair<std::size_t, std::size_t>> levelRuns;
    std::vector<bool> levelRightToLeft;
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    if (bidi && end > start) {
      ubidi_setPara(bidi, reinterpret_cast<const UChar*>(p.chars.data() + start), std::int32_t(end - start),
                    p.paragraph->attributes.rightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
      const std::int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi, &status) : 0;
      for (std::int32_t r = 0; U_SUCCESS(status) && r < count; ++r) {
        std::int32_t logical = 0, length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi, r, &logical, &length);
        levelRuns.emplace_back(start + std::size_t(logical), start + std::size_t(logical + length));
        levelRightToLeft.push_back(direction == UBIDI_RTL);
      }
    }
    if (bidi) ubidi_close(bidi);
    if (U_FAILURE(status) || levelRuns.empty()) {
      levelRuns = {{start, end}};
      levelRightToLeft = {false};
    }

    const bool hyphenated = end > start && EndsInHyphen(p, end);
    std::vector<Segment> segments;
    for (std::size_t r = 0; r < levelRuns.size(); ++r) {
      const auto [from, to] = levelRuns[r];
      std::vector<Segment> inRun;
      for (std::size_t at = from; at < to;) {
        const std::size_t next = std::min(to, *std::upper_bound(bounds.begin(), bounds.end(), at));
        Segment s;
        s.from = at;
        s.to = next;
        s.rightToLeft = levelRightToLeft[r];
        s.gapAfter = justified && next != end && std::binary_search(cuts.begin(), cuts.end(), next);
        s.tab = next == at + 1 && IsTab(p.chars[at]);
        s.hyphen = hyphenated && next == end;
        s.orientation = OrientationAt(p, at, Vertical());
        Shape(p, at, next, 0, 0, s.advance, s.orientation, s.hyphen, s.Shaping());
        inRun.push_back(s);
        at = next;
      }
      if (levelRightToLeft[r]) std::reverse(inRun.begin(), inRun.end());
      segments.insert(segments.end(), inRun.begin(), inRun.end());
    }
    return segments;
  }

  // The line's pieces, laid out in visual order from `x`; a right-to-left paragraph's line ends at
  // x + its width, its trailing spaces and last tracking left of x. Tabs are measured from the
  // column's left, `columnLeft`. Upright pieces of a vertical line are centred on its column.
  void PlacePieces(const ParagraphText& p, std::size_t start, const std::vector<std::size_t>& cuts, double x,
                   double gap, double baseline, ComposedLineData& line, double columnLeft) {
    const double centre = ColumnCentre(baseline, line.ascent, line.descent);
    std::vector<Segment> segments = VisualSegments(p, start, cuts, gap != 0);
    const std::size_t end = cuts.empty() ? start : cuts.back();
    const EmBox lineBox = LargestEmBox(p, start, end);
    double pen = x;
    for (Segment& s : segments) {
      if (s.tab) s.advance = TabAdvance(p, s.from, end, pen - columnLeft) + TrackAfter(p, s.from);
      pen += s.advance + (s.gapAfter ? gap : 0);
    }
    if (p.paragraph->attributes.rightToLeft) {
      double total = 0;
      for (const Segment& s : segments) total += s.advance + (s.gapAfter ? gap : 0);
      x += line.width - total;
    }
    for (const Segment& s : segments) {
      if (s.gapAfter && s.rightToLeft) x += gap;
      ComposedPiece piece;
      piece.start = indexed_ ? p.start + std::int32_t(s.from) : -1;
      piece.length = std::int32_t(s.to - s.from);
      piece.characters = p.chars.substr(s.from, s.to - s.from);
      piece.attributes = p.paragraph->runs.empty() ? kPlain : p.paragraph->runs[p.runOf[s.from]].attributes;
      piece.baseline = baseline + BaselineOffset(piece.attributes);
      if (!Vertical()) piece.baseline += AlignmentOffset(p, piece.attributes, lineBox);
      piece.size = DrawnSize(p.paragraph->runs.empty() ? kPlain : ShapedAttributes(p, s.from));
      piece.x = x;
      double shaped = 0;
      piece.text =
          Shape(p, s.from, s.to, x,
                s.orientation == Orientation::kAlong ? piece.baseline : centre + piece.baseline - baseline,
                shaped, s.orientation, s.hyphen, s.Shaping());
      piece.advance = s.advance;
      piece.rightToLeft = s.rightToLeft;
      if (const TextRun* run = RunAt(p, s.from); run && run->inlineItem.IsValid()) {
        piece.inlineItem = run->inlineItem;
        piece.inlineBounds = InlineBounds(database_, run->inlineItem);
      }
      if (const TextRun* run = RunAt(p, s.from)) piece.linkSource = run->linkSource;
      x += piece.advance;
      if (s.gapAfter && !s.rightToLeft) x += gap;
      if (piece.length > 0 && !(piece.length == 1 && IsBreakCharacter(p.chars[s.from]) && !piece.text))
        line.pieces.push_back(std::move(piece));
    }
  }

  bool Vertical() const { return area_ < areas_.size() && areas_[area_].vertical; }

  // A story's special character stands for a text of the frame that it is set in; a note's or a
  // cell's for none.
  WideString SpecialText(const ParagraphText& p, std::size_t at) const {
    if (!indexed_ || area_ >= areas_.size() || areas_[area_].frame >= frames_.size()) return {};
    const auto index = p.start + std::int32_t(at);
    return SpecialCharacterText(p.chars[at], {database_, frames_[areas_[area_].frame].frame},
                                FootnotesBefore(paragraphs_, index));
  }

  // The stretches of [from, to) that are shaped as one: one attribute run, one orientation.
  template <typename Visit>
  void ForEachShaping(const ParagraphText& p, std::size_t from, std::size_t to, Visit visit) const {
    const bool vertical = Vertical();
    for (std::size_t at = from; at < to;) {
      const Orientation orientation = OrientationAt(p, at, vertical);
      std::size_t end = at + 1;
      while (end < to && p.runOf[end] == p.runOf[at] &&
             (!vertical || OrientationAt(p, end, vertical) == orientation) &&
             IsSmallCapital(p, end) == IsSmallCapital(p, at))
        ++end;
      visit(at, end, orientation);
      at = end;
    }
  }

  static inline const CharacterAttributes kPlain{};
  const std::vector<Paragraph>& paragraphs_;
  std::vector<Area> areas_;
  std::vector<double> reserved_;
  std::vector<bool> used_;  // holds a line or a table
  std::vector<ComposedFrame>& frames_;
  IDataBase* database_;
  bool indexed_;
  std::size_t paragraph_ = 0;
  std::optional<double> blockBottom_;  // where a table ended in the current column
  double previousDescent_ = 0;
  std::size_t area_ = 0;
  std::size_t lineStartInParagraph_ = 0;
  double previousBaseline_ = 0;
  double previousSpaceAfter_ = 0;
  double lineEnd_ = 0;  // of the line being set, from the column's left
};

// The columns of a frame, inside its stroke and inset: of one width, with the gutter between them.
std::vector<KXRect> ColumnsOf(const UIDRef& frame) {
  const KXRect content = TextAreaBounds(Query<IPathGeometry>(frame).get());
  std::int32_t count = 1;
  double gutter = 0, width = content.Width();
  if (auto columns = Query<ITextColumns>(frame); columns && columns->GetColumnCount() > 1) {
    count = columns->GetColumnCount();
    gutter = columns->GetGutter();
    width = columns->GetFixedColumnWidth() > 0
                ? columns->GetFixedColumnWidth()
                : (content.Width() - gutter * double(count - 1)) / double(count);
  } else if (columns && columns->GetFixedColumnWidth() > 0) {
    width = columns->GetFixedColumnWidth();
  }
  std::vector<KXRect> boxes;
  for (std::int32_t c = 0; c < count; ++c) {
    const double left = content.left + double(c) * (width + gutter);
    boxes.push_back({left, content.top, left + width, content.bottom});
  }
  return boxes;
}

bool HoldsInlineItem(const std::vector<Paragraph>& paragraphs) {
  for (const Paragraph& paragraph : paragraphs) {
    for (const TextRun& run : paragraph.runs)
      if (run.inlineItem.IsValid() || HoldsInlineItem(run.footnote)) return true;
    for (const TextTable& table : paragraph.table)
      for (const auto& row : table.rows)
        for (const auto& cell : row)
          if (HoldsInlineItem(cell)) return true;
  }
  return false;
}

// The room that a column's lines and tables leave below them, above its notes, and how many of
// them it holds.
struct ColumnRoom {
  double room = 0;
  std::size_t blocks = 0;
};

ColumnRoom RoomOf(const Area& area, const ComposedFrame& frame) {
  const auto inColumn = [&](double left) {
    return left >= area.box.left - 1e-6 && left < area.box.right - 1e-6;
  };
  double bottom = area.box.bottom;
  for (const ComposedFootnote& note : frame.footnotes)
    if (note.column == area.box) bottom -= note.height + kFootnoteGap;
  ColumnRoom column;
  std::optional<double> end;
  for (const ComposedLineData& line : frame.lines)
    if (inColumn(line.left)) {
      end = std::max(end.value_or(line.baseline + line.descent), line.baseline + line.descent);
      ++column.blocks;
    }
  for (const ComposedTable& table : frame.tables)
    if (inColumn(table.bounds.left)) {
      end = std::max(end.value_or(table.bounds.bottom), table.bounds.bottom);
      ++column.blocks;
    }
  if (end && *end < bottom) column.room = bottom - *end;
  return column;
}

// Aligned columns are set again: a centred or bottom-aligned one lowered by half or all of its
// room, a justified one with its room shared between its lines (its first stays at the top, its
// last comes to the bottom).
bool AlignColumn(Area& area, const ComposedFrame& frame) {
  using Justification = ITextFrame::VerticalJustification;
  const ColumnRoom column = RoomOf(area, frame);
  if (column.room <= 1e-6) return false;
  switch (area.justification) {
    case Justification::kTop: return false;
    case Justification::kCenter: area.box.top += column.room / 2; return true;
    case Justification::kBottom: area.box.top += column.room; return true;
    case Justification::kJustify:
      if (column.blocks < 2) return false;
      area.spread = column.room / double(column.blocks - 1);
      return true;
  }
  return false;
}

// A layout is made of the story's paragraphs and its areas alone (each frame's box, inset, columns
// and direction), but for the bounds of inline items. Drawing asks for a story's layout once for each of its
// frames: the last one is kept and given again while what it was made of is unchanged.
struct LastLayout {
  IDataBase* database = nullptr;
  std::vector<Paragraph> paragraphs;
  std::vector<UID> frames;
  std::vector<Area> areas;
  StoryLayout layout;
};

}  // namespace

}  // namespace host::text

KXRect TextAreaBounds(const IKXUnknown* frame) {
  auto geometry = Query<IPathGeometry>(frame);
  KXRect content = geometry ? geometry->GetPathBounds() : KXRect{};
  // A stroke keeps the text its weight further in; one that fills the box leaves nothing about its
  // middle.
  auto style = Query<IGraphicStyle>(frame);
  if (style && style->GetStroke().paint.kind != Paint::Kind::kNone && style->GetStroke().width > 0) {
    const double weight = style->GetStroke().width;
    const double across = std::min(weight, content.Width() / 2),
                 down = std::min(weight, content.Height() / 2);
    content = {content.left + across, content.top + down, content.right - across, content.bottom - down};
  }
  if (auto inset = Query<ITextInset>(frame)) {
    const KXRect sides = inset->GetInset();
    content = {content.left + sides.left, content.top + sides.top, content.right - sides.right,
               content.bottom - sides.bottom};
  }
  return content;
}

KXMatrix TextSpaceMatrix(const IKXUnknown* frame) {
  const KXRect area = TextAreaBounds(frame);
  auto options = Query<ITextFrameOptions>(frame);
  KXMatrix space = options ? options->LineSpaceMatrix() : KXMatrix();
  const bool vertical = options && options->IsVertical();
  return space.Translate(vertical ? area.right : area.left, area.top);
}

namespace host::text {

bool FindWord(const WideString& text, std::int32_t at, std::int32_t& start, std::int32_t& length) {
  const auto units = text.View();
  if (at < 0 || std::size_t(at) >= units.size()) return false;
  // Made once: the host's text is composed on its main thread only.
  static const std::unique_ptr<icu::BreakIterator> words = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  if (!words) return false;
  // A soft hyphen would end a word: it stands as a letter while the words are found.
  std::u16string letters(units);
  std::replace(letters.begin(), letters.end(), kSoftHyphen, u'a');
  icu::UnicodeString unicode(letters.data(), std::int32_t(letters.size()));
  words->setText(unicode);
  const std::int32_t end = words->following(at);
  // The status of the boundary just found is that of the segment it ends.
  const bool word = end != icu::BreakIterator::DONE && words->getRuleStatus() != UBRK_WORD_NONE;
  const std::int32_t begin = words->previous();
  if (!word || begin == icu::BreakIterator::DONE) return false;
  start = begin;
  length = end - begin;
  return length > 0;
}

StoryLayout ComposeStory(const UIDRef& storyRef) {
  StoryLayout layout;
  auto story = Query<IStoryText>(storyRef);
  if (!story || !drawing::BindDRW()) return layout;
  std::vector<Area> areas;
  std::vector<UID> frames;
  for (UID frame : story->GetFrames()) {
    const UIDRef frameRef{storyRef.database, frame};
    auto options = Query<ITextFrameOptions>(frameRef);
    const bool vertical = options && options->IsVertical();
    auto textFrame = Query<ITextFrame>(frameRef);
    const auto justification =
        textFrame ? textFrame->GetVerticalJustification() : ITextFrame::VerticalJustification::kTop;
    const ITextFrame::FirstBaseline firstBaseline =
        textFrame ? textFrame->GetFirstBaseline() : ITextFrame::FirstBaseline{};
    std::vector<KXRect> columns = ColumnsOf(frameRef);
    // A right-to-left frame's first column is its rightmost.
    if (options && options->IsRightToLeft() && !vertical) std::reverse(columns.begin(), columns.end());
    // A vertical frame's lines run down from its top, the first at its right edge.
    for (KXRect column : columns) {
      if (vertical) column = {column.top, -column.right, column.bottom, -column.left};
      areas.push_back({layout.frames.size(), column, vertical, justification, firstBaseline});
    }
    layout.frames.push_back({frame, {}, {}, {}});
    layout.frames.back().vertical = vertical;
    frames.push_back(frame);
  }
  if (layout.frames.empty()) return layout;
  const std::vector<Paragraph>& paragraphs = story->GetParagraphs();
  static std::optional<LastLayout> last;
  if (last && last->database == storyRef.database && last->frames == frames && last->areas == areas &&
      last->paragraphs == paragraphs)
    return last->layout;
  const std::vector<ComposedFrame> unset = layout.frames;
  layout.oversetStart = Composer(paragraphs, areas, layout.frames, storyRef.database, true).Run();
  // Each aligned column keeps the same lines, which are shaped where they are drawn.
  std::vector<Area> aligned = areas;
  bool moved = false;
  for (Area& area : aligned) moved = AlignColumn(area, layout.frames[area.frame]) || moved;
  if (moved) {
    layout.frames = unset;
    layout.oversetStart = Composer(paragraphs, aligned, layout.frames, storyRef.database, true).Run();
  }
  // The notes stack at the foot of their column, in the order of their markers.
  for (ComposedFrame& frame : layout.frames) {
    std::map<std::pair<double, double>, double> tops;  // by the column's top left
    for (const ComposedFootnote& note : frame.footnotes) {
      auto [at, fresh] = tops.try_emplace(std::pair{note.column.left, note.column.top}, note.column.bottom);
      at->second -= note.height + kFootnoteGap;
    }
    for (ComposedFootnote& note : frame.footnotes) {
      double& y = tops[{note.column.left, note.column.top}];
      y += kFootnoteGap;
      note.offsetY = y;
      y += note.height;
    }
  }
  if (HoldsInlineItem(paragraphs))
    last.reset();
  else
    last = LastLayout{storyRef.database, paragraphs, std::move(frames), std::move(areas), layout};
  return layout;
}

}  // namespace host::text
