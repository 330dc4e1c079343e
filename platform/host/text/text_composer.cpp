// First-fit composition: each paragraph is cut at its line-break opportunities, each piece shaped
// with its run's real font, and lines fill the frames of the thread one after the other.

#include "text/text_composer.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <map>
#include <memory>

#include "drawing/drw_client.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/page_item.h"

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
};

const FontMetrics& FontFor(const CharacterAttributes& a) {
  static std::map<std::pair<std::string, std::string>, FontMetrics> fonts;
  auto key = std::make_pair(a.font.GetUTF8String(), a.style.GetUTF8String());
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  FontMetrics metrics;
  if (const auto* dict = zov::GetTable<drw::FontDictProcs>()) {
    if (ZOVError error = dict->FindFont(key.first.c_str(), key.second.c_str(), metrics.font.Out()))
      zov::Release(error);
    float ascent = 0, descent = 0, gap = 0;
    if (metrics.font && !dict->GetPlatformHorizontalMetrics(metrics.font.get(), &ascent, &descent, &gap)) {
      metrics.ascent = ascent;
      metrics.descent = descent;
    }
  }
  return fonts.emplace(key, std::move(metrics)).first->second;
}

double DrawnSize(const CharacterAttributes& a) {
  double size = a.size;
  if (a.position != CharacterAttributes::Position::kNormal) size *= kPositionScale;
  if (a.capitals == CharacterAttributes::Capitals::kSmallCaps) size *= kSmallCapsScale;
  return size;
}

double BaselineOffset(const CharacterAttributes& a) {
  double offset = -a.baselineShift;
  if (a.position == CharacterAttributes::Position::kSuperscript) offset -= a.size * kSuperscriptRise;
  if (a.position == CharacterAttributes::Position::kSubscript) offset += a.size * kSubscriptDrop;
  return offset;
}

bool IsBreakCharacter(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || IsBreakCharacter(c); }

// A paragraph's characters and the attribute run of each.
struct ParagraphText {
  std::u16string chars;
  std::vector<std::size_t> runOf;
  const Paragraph* paragraph = nullptr;
  std::int32_t start = 0;  // story index of the first character
  IDataBase* database = nullptr;
};

// The text as drawn: capitals applied.
std::u16string Drawn(std::u16string_view text, const CharacterAttributes& a) {
  if (a.capitals == CharacterAttributes::Capitals::kNormal) return std::u16string(text);
  icu::UnicodeString upper(text.data(), std::int32_t(text.size()));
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
  if (!run || run->inlineItem.IsValid() || IsBreakCharacter(p.chars[at])) return 0;
  return run->attributes.tracking / 1000 * DrawnSize(run->attributes);
}

// How a character of a vertical line is set: along the line (turned with it), upright in its own
// em, or, a tate-chu-yoko run, upright across the column.
enum class Orientation : std::uint8_t { kAlong, kUpright, kAcross };

Orientation OrientationAt(const ParagraphText& p, std::size_t at, bool vertical) {
  if (!vertical) return Orientation::kAlong;
  if (const TextRun* run = RunAt(p, at); run && run->attributes.tateChuYoko) return Orientation::kAcross;
  UChar32 c = p.chars[at];
  if (U16_IS_LEAD(c) && at + 1 < p.chars.size() && U16_IS_TRAIL(p.chars[at + 1]))
    c = U16_GET_SUPPLEMENTARY(c, p.chars[at + 1]);
  else if (U16_IS_TRAIL(c) && at > 0 && U16_IS_LEAD(p.chars[at - 1]))
    return OrientationAt(p, at - 1, vertical);
  const auto vo = UVerticalOrientation(u_getIntPropertyValue(c, UCHAR_VERTICAL_ORIENTATION));
  return vo == U_VO_UPRIGHT || vo == U_VO_TRANSFORMED_UPRIGHT ? Orientation::kUpright : Orientation::kAlong;
}

// Where a vertical line's upright glyphs are centred: the middle of its em boxes.
double ColumnCentre(double baseline, double ascent, double descent) {
  return baseline - (ascent - descent) / 2;
}

// Shapes [from, to) of one attribute run, set at (x, y): along the line from x on the baseline y;
// upright from x down the line, centred on y; or across the column, one em long, centred on y.
zov::Object Shape(const ParagraphText& p, std::size_t from, std::size_t to, double x, double y,
                  double& advance, Orientation orientation = Orientation::kAlong) {
  advance = 0;
  if (const TextRun* run = RunAt(p, from); run && run->inlineItem.IsValid()) {
    advance = InlineBounds(p.database, run->inlineItem).Width();
    return {};
  }
  const CharacterAttributes& a = p.paragraph->runs[p.runOf[from]].attributes;
  const auto* texts = zov::GetTable<drw::TextProcs>();
  const FontMetrics& font = FontFor(a);
  while (to > from && IsBreakCharacter(p.chars[to - 1])) --to;
  if (!texts || !font.font || to <= from) return {};
  const std::u16string drawn = Drawn(std::u16string_view(p.chars).substr(from, to - from), a);
  const double size = DrawnSize(a);
  GQTextOptions options;
  options.tracking = float(a.tracking / 1000);
  // Line space is the page turned a quarter clockwise; upright text turns back.
  DRWMatrix em{float(size), 0, 0, float(-size), 0, 0};
  if (orientation != Orientation::kAlong) em = {0, float(-size), float(-size), 0, 0, 0};
  if (orientation == Orientation::kUpright) options.flags = kGQTextVertical;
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
  if (!make(float(x), float(y))) return {};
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

// Breaks of the paragraph, from the ICU line-break rules; the last is its end.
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
  if (breaks.empty() || breaks.back() != p.chars.size()) breaks.push_back(p.chars.size());
  return breaks;
}

class Composer {
 public:
  // `vertical` tells, for each box, whether its lines are columns (the box is in line space).
  Composer(const std::vector<Paragraph>& paragraphs, std::vector<KXRect> boxes,
           std::vector<ComposedFrame>& frames, IDataBase* database, bool indexed,
           std::vector<bool> vertical = {})
      : paragraphs_(paragraphs),
        boxes_(std::move(boxes)),
        vertical_(std::move(vertical)),
        reserved_(boxes_.size(), 0),
        frames_(frames),
        database_(database),
        indexed_(indexed) {}

  std::int32_t Run() {
    std::int32_t index = 0;
    for (const Paragraph& paragraph : paragraphs_) {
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
      index += std::int32_t(p.chars.size());
      lineStartInParagraph_ = 0;
      const bool placed =
          paragraph.table.empty() ? ComposeParagraph(p) : ComposeTable(p, paragraph.table.front());
      if (!placed) return p.start + std::int32_t(lineStartInParagraph_);
    }
    return -1;
  }

 private:
  // The frame's room for lines: what its footnotes take is kept free at its foot.
  KXRect Box(std::size_t frame) const {
    KXRect box = boxes_[frame];
    box.bottom -= reserved_[frame];
    return box;
  }

  // The notes whose markers lie in [from, to), composed into the frame's width.
  std::vector<ComposedFootnote> NotesOf(const ParagraphText& p, std::size_t from, std::size_t to,
                                        const KXRect& box) const {
    std::vector<ComposedFootnote> notes;
    std::size_t last = SIZE_MAX;
    for (std::size_t i = from; i < to; ++i) {
      const TextRun* run = RunAt(p, i);
      if (!run || run->footnote.empty() || p.runOf[i] == last) continue;
      last = p.runOf[i];
      std::vector<ComposedFrame> composed{{kInvalidUID, {}, {}, {}}};
      Composer(run->footnote, {KXRect{box.left, 0, box.right, 1e9}}, composed, database_, false, {Vertical()})
          .Run();
      ComposedFootnote note;
      note.lines = std::move(composed.front().lines);
      if (!note.lines.empty()) note.height = note.lines.back().baseline + note.lines.back().descent;
      notes.push_back(std::move(note));
    }
    return notes;
  }

  double Measure(const ParagraphText& p, std::size_t from, std::size_t to) const {
    double total = 0;
    ForEachShaping(p, from, to, [&](std::size_t at, std::size_t end, Orientation orientation) {
      double advance = 0;
      Shape(p, at, end, 0, 0, advance, orientation);
      total += advance;
    });
    return total;
  }

  // The width the characters take as a line's end: trailing spaces and the last glyph's tracking
  // left out.
  double LineWidth(const ParagraphText& p, std::size_t from, std::size_t to) const {
    to = Trimmed(p, from, to);
    if (to <= from) return 0;
    // A tate-chu-yoko run takes one em, untracked.
    const bool across = OrientationAt(p, to - 1, Vertical()) == Orientation::kAcross;
    return Measure(p, from, to) - (across ? 0 : TrackAfter(p, to - 1));
  }

  static std::size_t Trimmed(const ParagraphText& p, std::size_t from, std::size_t to) {
    while (to > from && IsSpace(p.chars[to - 1])) --to;
    return to;
  }

  // False when the paragraph ran out of frames.
  bool ComposeParagraph(const ParagraphText& p) {
    const ParagraphAttributes& pa = p.paragraph->attributes;
    const std::vector<std::size_t> breaks = BreakOpportunities(p);
    std::size_t start = 0;
    bool firstLine = true;
    while (start < p.chars.size()) {
      lineStartInParagraph_ = start;
      if (frame_ >= frames_.size()) return false;
      const KXRect box = Box(frame_);
      const double indent = pa.leftIndent + (firstLine ? pa.firstLineIndent : 0);
      const double available = box.Width() - indent - pa.rightIndent;
      // First fit: take pieces while the line, trailing spaces aside, still fits.
      std::size_t end = start;
      double width = 0;
      std::vector<std::size_t> cuts;
      for (std::size_t b : breaks) {
        if (b <= end) continue;
        const double trimmed = LineWidth(p, end, b);
        if (end > start && width + trimmed > available) break;
        width += Measure(p, end, b);
        end = b;
        cuts.push_back(b);
        if (IsBreakCharacter(p.chars[b - 1]) && b < p.chars.size()) break;
      }
      // The line's height, from its own pieces.
      double ascent = 0, descent = 0, largest = 0;
      for (std::size_t i = start; i < end; ++i) {
        const CharacterAttributes& a =
            p.paragraph->runs.empty() ? kPlain : p.paragraph->runs[p.runOf[i]].attributes;
        const FontMetrics& font = FontFor(a);
        ascent = std::max(ascent, font.ascent * a.size);
        if (const TextRun* run = RunAt(p, i); run && run->inlineItem.IsValid())
          ascent = std::max(ascent, InlineBounds(database_, run->inlineItem).Height());
        descent = std::max(descent, font.descent * a.size);
        largest = std::max(largest, a.size);
      }
      const double leading = pa.leading > 0 ? pa.leading : largest * kAutoLeading;
      ComposedFrame& frame = frames_[frame_];
      double baseline = blockBottom_          ? *blockBottom_ + ascent
                        : frame.lines.empty() ? box.top + ascent
                                              : previousBaseline_ + leading;
      if (firstLine) baseline += pa.spaceBefore + (frame.lines.empty() ? 0 : previousSpaceAfter_);
      std::vector<ComposedFootnote> notes = NotesOf(p, start, end, box);
      double need = 0;
      for (const ComposedFootnote& note : notes) need += note.height + kFootnoteGap;
      if (baseline + descent > box.bottom - need + 1e-6) {
        // No room: the line goes on in the next frame, where it is measured again.
        ++frame_;
        blockBottom_.reset();
        continue;
      }
      const double used = LineWidth(p, start, end);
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
      PlacePieces(p, start, cuts, x, gap, baseline, line);
      frame.lines.push_back(std::move(line));
      reserved_[frame_] += need;
      for (ComposedFootnote& note : notes) frame.footnotes.push_back(std::move(note));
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
      Composer(row[c], {content}, flow, database_, false, {Vertical()}).Run();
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

  // A table as wide as the frame, below what the frame holds. It breaks between rows: the rows that
  // do not fit the rest of a frame go on in the next one. A row that fits no frame is placed alone
  // in a frame that holds nothing else, and clipped there.
  bool ComposeTable(const ParagraphText& p, const TextTable& table) {
    if (table.rows.empty() || table.rows.front().empty()) return true;  // nothing to set
    std::size_t row = 0;
    while (frame_ < frames_.size()) {
      const KXRect box = Box(frame_);
      ComposedFrame& frame = frames_[frame_];
      const bool empty = frame.lines.empty() && frame.tables.empty();
      const double top = (blockBottom_ ? *blockBottom_
                          : empty      ? box.top
                                       : previousBaseline_ + previousDescent_ + previousSpaceAfter_) +
                         (row == 0 ? p.paragraph->attributes.spaceBefore : 0);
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
      }
      if (row == table.rows.size()) {
        blockBottom_ = y;
        previousSpaceAfter_ = p.paragraph->attributes.spaceAfter;
        return true;
      }
      ++frame_;
      blockBottom_.reset();
    }
    return false;
  }

  struct Segment {
    std::size_t from = 0, to = 0;
    bool rightToLeft = false;  // inside a right-to-left level run
    bool gapAfter = false;     // logically followed by a justification gap
    Orientation orientation = Orientation::kAlong;
    double advance = 0;
  };

  // The line's segments in visual order, left to right: its bidi level runs, each cut at attribute
  // runs, at the gaps of a justified line and, in a vertical line, where the orientation changes.
  std::vector<Segment> VisualSegments(const ParagraphText& p, std::size_t start,
                                      const std::vector<std::size_t>& cuts, bool justified) const {
    const std::size_t end = cuts.empty() ? start : cuts.back();
    std::vector<std::size_t> bounds;
    for (std::size_t i = start + 1; i < end; ++i)
      if (p.runOf[i] != p.runOf[i - 1]) bounds.push_back(i);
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
        s.orientation = OrientationAt(p, at, Vertical());
        Shape(p, at, next, 0, 0, s.advance, s.orientation);
        inRun.push_back(s);
        at = next;
      }
      if (levelRightToLeft[r]) std::reverse(inRun.begin(), inRun.end());
      segments.insert(segments.end(), inRun.begin(), inRun.end());
    }
    return segments;
  }

  // The line's pieces, laid out in visual order from `x`; a right-to-left paragraph's line ends at
  // x + its width, its trailing spaces and last tracking left of x. Upright pieces of a vertical line
  // are centred on its column.
  void PlacePieces(const ParagraphText& p, std::size_t start, const std::vector<std::size_t>& cuts, double x,
                   double gap, double baseline, ComposedLineData& line) {
    const double centre = ColumnCentre(baseline, line.ascent, line.descent);
    const std::vector<Segment> segments = VisualSegments(p, start, cuts, gap != 0);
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
      piece.size = DrawnSize(piece.attributes);
      piece.x = x;
      piece.text =
          Shape(p, s.from, s.to, x,
                s.orientation == Orientation::kAlong ? piece.baseline : centre + piece.baseline - baseline,
                piece.advance, s.orientation);
      if (const TextRun* run = RunAt(p, s.from); run && run->inlineItem.IsValid()) {
        piece.inlineItem = run->inlineItem;
        piece.inlineBounds = InlineBounds(database_, run->inlineItem);
      }
      x += piece.advance;
      if (s.gapAfter && !s.rightToLeft) x += gap;
      if (piece.length > 0 && !(piece.length == 1 && IsBreakCharacter(p.chars[s.from]) && !piece.text))
        line.pieces.push_back(std::move(piece));
    }
  }

  bool Vertical() const { return frame_ < vertical_.size() && vertical_[frame_]; }

  // The stretches of [from, to) that are shaped as one: one attribute run, one orientation.
  template <typename Visit>
  void ForEachShaping(const ParagraphText& p, std::size_t from, std::size_t to, Visit visit) const {
    const bool vertical = Vertical();
    for (std::size_t at = from; at < to;) {
      const Orientation orientation = OrientationAt(p, at, vertical);
      std::size_t end = at + 1;
      while (end < to && p.runOf[end] == p.runOf[at] &&
             (!vertical || OrientationAt(p, end, vertical) == orientation))
        ++end;
      visit(at, end, orientation);
      at = end;
    }
  }

  static inline const CharacterAttributes kPlain{};
  const std::vector<Paragraph>& paragraphs_;
  std::vector<KXRect> boxes_;
  std::vector<bool> vertical_;
  std::vector<double> reserved_;
  std::vector<ComposedFrame>& frames_;
  IDataBase* database_;
  bool indexed_;
  std::optional<double> blockBottom_;  // where a table ended in the current frame
  double previousDescent_ = 0;
  std::size_t frame_ = 0;
  std::size_t lineStartInParagraph_ = 0;
  double previousBaseline_ = 0;
  double previousSpaceAfter_ = 0;
};

}  // namespace

StoryLayout ComposeStory(const UIDRef& storyRef) {
  StoryLayout layout;
  auto story = Query<IStoryText>(storyRef);
  if (!story || !drawing::BindDRW()) return layout;
  std::vector<KXRect> boxes;
  std::vector<bool> vertical;
  for (UID frame : story->GetFrames()) {
    layout.frames.push_back({frame, {}, {}, {}});
    auto geometry = Query<IPathGeometry>(UIDRef{storyRef.database, frame});
    KXRect box = geometry ? geometry->GetPathBounds() : KXRect{};
    auto options = Query<ITextFrameOptions>(UIDRef{storyRef.database, frame});
    layout.frames.back().vertical = options && options->IsVertical();
    // A vertical frame's lines run down from its top, the first at its right edge.
    if (layout.frames.back().vertical) box = {box.top, -box.right, box.bottom, -box.left};
    boxes.push_back(box);
    vertical.push_back(layout.frames.back().vertical);
  }
  if (layout.frames.empty()) return layout;
  layout.oversetStart =
      Composer(story->GetParagraphs(), boxes, layout.frames, storyRef.database, true, vertical).Run();
  // The notes stack at the foot of their frame, in the order of their markers.
  for (std::size_t f = 0; f < layout.frames.size(); ++f) {
    double y = boxes[f].bottom;
    for (const ComposedFootnote& note : layout.frames[f].footnotes) y -= note.height + kFootnoteGap;
    for (ComposedFootnote& note : layout.frames[f].footnotes) {
      y += kFootnoteGap;
      note.offsetY = y;
      y += note.height;
    }
  }
  return layout;
}

}  // namespace host::text
