// First-fit composition: each paragraph is cut at its line-break opportunities, each piece shaped
// with its run's real font, and lines fill the frames of the thread one after the other.

#include "text/text_composer.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>

#include "drawing/drw_client.h"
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
};

// The text as drawn: capitals applied, soft hyphens left out, a tab as a blank.
std::u16string Drawn(std::u16string_view text, const CharacterAttributes& a) {
  std::u16string drawn;
  for (char16_t c : text)
    if (c != kSoftHyphen) drawn.push_back(IsTab(c) ? u' ' : c);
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
  return run->attributes.tracking / 1000 * DrawnSize(run->attributes);
}

// Starts of the grapheme clusters in [from, to); line breaks are no glyph of their own.
std::vector<std::size_t> Clusters(const ParagraphText& p, std::size_t from, std::size_t to) {
  std::vector<std::size_t> starts;
  while (to > from && IsBreakCharacter(p.chars[to - 1])) --to;
  if (to <= from) return starts;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) {
    for (std::size_t i = from; i < to; ++i) starts.push_back(i);
    return starts;
  }
  icu::UnicodeString text(p.chars.data() + from, std::int32_t(to - from));
  it->setText(text);
  for (std::int32_t at = it->first(); at != icu::BreakIterator::DONE && std::size_t(at) < to - from;
       at = it->next())
    starts.push_back(from + std::size_t(at));
  return starts;
}

// `drawn` in the attributes' font at (x, y), or none.
zov::Object ShapeText(const CharacterAttributes& a, const std::u16string& drawn, double x, double y,
                      double& advance) {
  advance = 0;
  const auto* texts = zov::GetTable<drw::TextProcs>();
  const FontMetrics& font = FontFor(a);
  if (!texts || !font.font || drawn.empty()) return {};
  const double size = DrawnSize(a);
  const DRWMatrix em{float(size), 0, 0, float(-size), 0, 0};
  zov::Object text;
  if (ZOVError error = texts->NewText(font.font.get(), drawn.data(), std::uint32_t(drawn.size()), &em,
                                      float(x), float(y), text.Out())) {
    zov::Release(error);
    return {};
  }
  advance = texts->GetAdvance(text.get());
  return text;
}

// The glyphs of [from, to) at (x, y); `hyphen`: the line breaks at the soft hyphen that ends them,
// which is drawn there.
zov::Object Shape(const ParagraphText& p, std::size_t from, std::size_t to, double x, double y,
                  double& advance, bool hyphen = false) {
  advance = 0;
  if (const TextRun* run = RunAt(p, from); run && run->inlineItem.IsValid()) {
    advance = InlineBounds(p.database, run->inlineItem).Width();
    return {};
  }
  while (to > from && IsBreakCharacter(p.chars[to - 1])) --to;
  if (to <= from || p.paragraph->runs.empty()) return {};
  const CharacterAttributes& a = p.paragraph->runs[p.runOf[from]].attributes;
  std::u16string drawn = Drawn(std::u16string_view(p.chars).substr(from, to - from), a);
  if (hyphen) drawn.push_back(u'-');
  return ShapeText(a, drawn, x, y, advance);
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

// A column of a frame: lines fill it from the top, then the next one.
struct Area {
  std::size_t frame = 0;
  KXRect box;
};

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
      Composer(run->footnote, {{0, KXRect{box.left, 0, box.right, 1e9}}}, composed, database_, false).Run();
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
    for (std::size_t at = from; at < to;) {
      std::size_t end = at;
      while (end < to && p.runOf[end] == p.runOf[at]) ++end;
      double advance = 0;
      if (const double track = TrackAfter(p, at); track != 0) {
        // Tracked text is set glyph by glyph, as it is placed.
        const std::vector<std::size_t> clusters = Clusters(p, at, end);
        for (std::size_t c = 0; c < clusters.size(); ++c) {
          Shape(p, clusters[c], c + 1 < clusters.size() ? clusters[c + 1] : end, 0, 0, advance);
          total += advance + TrackAfter(p, clusters[c]);
        }
      } else {
        Shape(p, at, end, 0, 0, advance);
        total += advance;
      }
      at = end;
    }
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
    double width = Measure(p, from, to, x) - TrackAfter(p, to - 1);
    if (p.chars[to - 1] == kSoftHyphen) {
      double hyphen = 0;
      Shape(p, to - 1, to, 0, 0, hyphen, true);
      width += hyphen;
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
    a.underline = a.strikethrough = false;
    a.position = CharacterAttributes::Position::kNormal;
    a.capitals = CharacterAttributes::Capitals::kNormal;
    marker.size = DrawnSize(a);
    ShapeText(a, text, 0, 0, marker.advance);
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
      for (std::size_t b : breaks) {
        if (b <= end) continue;
        const double candidate = tabbed ? LineWidth(p, start, b, indent) : width + LineWidth(p, end, b, 0);
        if (end > start && candidate > available) break;
        width = tabbed ? Measure(p, start, b, indent) : width + Measure(p, end, b, 0);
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
      ComposedFrame& frame = frames_[areas_[area_].frame];
      double baseline = blockBottom_    ? *blockBottom_ + ascent
                        : !used_[area_] ? box.top + ascent
                                        : previousBaseline_ + leading;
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
      line.columnWidth = box.Width();
      PlacePieces(p, start, cuts, x, gap, baseline, line, box.left);
      if (firstLine && marker) {
        marker->baseline = baseline + BaselineOffset(marker->attributes);
        marker->x = pa.rightToLeft ? box.right - markerAt - marker->advance : box.left + markerAt;
        marker->text =
            ShapeText(marker->attributes, marker->characters, marker->x, marker->baseline, marker->advance);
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

  // A table as wide as the column, below what the column holds; when it does not fit, in the next
  // column (one that holds nothing yet takes it anyway).
  bool ComposeTable(const ParagraphText& p, const TextTable& table) {
    while (area_ < areas_.size()) {
      const KXRect box = Box(area_);
      ComposedFrame& frame = frames_[areas_[area_].frame];
      const bool empty = !used_[area_];
      const double top = (blockBottom_ ? *blockBottom_
                          : empty      ? box.top
                                       : previousBaseline_ + previousDescent_ + previousSpaceAfter_) +
                         p.paragraph->attributes.spaceBefore;
      ComposedTable composed;
      composed.index = p.start;
      composed.columns = std::int32_t(table.rows.front().size());
      composed.stroke = table.stroke;
      composed.strokeWidth = table.strokeWidth;
      composed.fill = table.fill;
      const double width = box.Width() / double(composed.columns);
      double y = top;
      for (const auto& row : table.rows) {
        std::vector<ComposedCell> cells;
        double height = 2 * table.padding;
        for (std::size_t c = 0; c < row.size(); ++c) {
          const double x = box.left + width * double(c);
          std::vector<ComposedFrame> flow{{kInvalidUID, {}, {}, {}}};
          const KXRect content{x + table.padding, y + table.padding, x + width - table.padding, 1e9};
          Composer(row[c], {{0, content}}, flow, database_, false).Run();
          ComposedCell cell;
          cell.lines = std::move(flow.front().lines);
          if (!cell.lines.empty())
            height =
                std::max(height, cell.lines.back().baseline + cell.lines.back().descent - y + table.padding);
          cells.push_back(std::move(cell));
        }
        for (std::size_t c = 0; c < cells.size(); ++c)
          cells[c].box = {box.left + width * double(c), y, box.left + width * double(c + 1), y + height};
        composed.rows.push_back(std::move(cells));
        y += height;
      }
      if (y > box.bottom + 1e-6 && !empty) {
        ++area_;
        blockBottom_.reset();
        continue;
      }
      composed.bounds = {box.left, top, box.right, y};
      frame.tables.push_back(std::move(composed));
      used_[area_] = true;
      blockBottom_ = y;
      previousSpaceAfter_ = p.paragraph->attributes.spaceAfter;
      return true;
    }
    return false;
  }

  struct Segment {
    std::size_t from = 0, to = 0;
    bool rightToLeft = false;  // inside a right-to-left level run
    bool gapAfter = false;     // logically followed by a justification gap
    bool tab = false;          // one tab, whose advance depends on where it lies
    bool hyphen = false;       // ends the line at a soft hyphen
    double advance = 0;
    double track = 0;  // part of `advance`
  };

  // The line's segments in visual order, left to right: its bidi level runs, each cut at attribute
  // runs, at tabs, at the gaps of a justified line and, where tracked, at each glyph.
  std::vector<Segment> VisualSegments(const ParagraphText& p, std::size_t start,
                                      const std::vector<std::size_t>& cuts, bool justified) const {
    const std::size_t end = cuts.empty() ? start : cuts.back();
    std::vector<std::size_t> bounds;
    for (std::size_t i = start + 1; i < end; ++i)
      if (p.runOf[i] != p.runOf[i - 1]) bounds.push_back(i);
    for (std::size_t i = start; i < end; ++i)
      if (IsTab(p.chars[i])) bounds.insert(bounds.end(), {i, i + 1});
    if (justified) bounds.insert(bounds.end(), cuts.begin(), cuts.end());
    for (std::size_t at = start; at < end;) {
      std::size_t to = at;
      while (to < end && p.runOf[to] == p.runOf[at]) ++to;
      if (TrackAfter(p, at) != 0)
        for (std::size_t c : Clusters(p, at, to)) bounds.push_back(c);
      at = to;
    }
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

    const bool hyphenated = end > start && p.chars[end - 1] == kSoftHyphen;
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
        Shape(p, at, next, 0, 0, s.advance, s.hyphen);
        if (const double track = TrackAfter(p, at); track != 0)
          s.track = track * double(Clusters(p, at, next).size());
        s.advance += s.track;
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
  // column's left, `columnLeft`.
  void PlacePieces(const ParagraphText& p, std::size_t start, const std::vector<std::size_t>& cuts, double x,
                   double gap, double baseline, ComposedLineData& line, double columnLeft) {
    std::vector<Segment> segments = VisualSegments(p, start, cuts, gap != 0);
    const std::size_t end = cuts.empty() ? start : cuts.back();
    double pen = x;
    for (Segment& s : segments) {
      if (s.tab) s.advance = TabAdvance(p, s.from, end, pen - columnLeft) + s.track;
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
      piece.size = DrawnSize(piece.attributes);
      // Right to left, a tracked glyph's room lies on its left.
      piece.x = x;
      double shaped = 0;
      piece.text = Shape(p, s.from, s.to, s.rightToLeft ? x + s.track : x, piece.baseline, shaped, s.hyphen);
      piece.advance = s.advance;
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

// The columns of a frame, inside its inset: of one width, with the gutter between them.
std::vector<KXRect> ColumnsOf(const UIDRef& frame) {
  auto geometry = Query<IPathGeometry>(frame);
  KXRect content = geometry ? geometry->GetPathBounds() : KXRect{};
  if (auto inset = Query<ITextInset>(frame)) {
    const KXRect sides = inset->GetInset();
    content = {content.left + sides.left, content.top + sides.top, content.right - sides.right,
               content.bottom - sides.bottom};
  }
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

}  // namespace

StoryLayout ComposeStory(const UIDRef& storyRef) {
  StoryLayout layout;
  auto story = Query<IStoryText>(storyRef);
  if (!story || !drawing::BindDRW()) return layout;
  std::vector<Area> areas;
  for (UID frame : story->GetFrames()) {
    for (const KXRect& column : ColumnsOf(UIDRef{storyRef.database, frame}))
      areas.push_back({layout.frames.size(), column});
    layout.frames.push_back({frame, {}, {}, {}});
  }
  if (layout.frames.empty()) return layout;
  layout.oversetStart = Composer(story->GetParagraphs(), areas, layout.frames, storyRef.database, true).Run();
  // The notes stack at the foot of their column, in the order of their markers.
  for (ComposedFrame& frame : layout.frames) {
    std::map<double, double> tops;  // by the column's left
    for (const ComposedFootnote& note : frame.footnotes) {
      auto [at, fresh] = tops.try_emplace(note.column.left, note.column.bottom);
      at->second -= note.height + kFootnoteGap;
    }
    for (ComposedFootnote& note : frame.footnotes) {
      double& y = tops[note.column.left];
      y += kFootnoteGap;
      note.offsetY = y;
      y += note.height;
    }
  }
  return layout;
}

}  // namespace host::text
