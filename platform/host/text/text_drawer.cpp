// A text frame drawn from its composed lines: frame > line > span > Show, with underlines and
// strike-throughs as adornments, and the story's text model that the context reads.

#include "text/text_drawer.h"

#include <algorithm>

#include "drawing/drawing_ids.h"
#include "drawing/drw_client.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "streams/standalone_boss.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/media.h"
#include "text/text_composer.h"

namespace host::text {
namespace {

// Boss classes of what this drawer hands to the context: LineBoss, RunBoss and TableBoss. They are
// built while a frame is drawn; the character attributes class is for what QueryAttributesAt
// returns.
constexpr ClassID kComposedLineClass{0x7F100081};
constexpr ClassID kComposedRunClass{0x7F100082};
constexpr ClassID kComposedTableClass{0x7F100083};
constexpr ClassID kCharacterAttributesClass{0x7F1000A1};
constexpr double kUnderlineOffset = 0.12;  // below the baseline, in ems
constexpr double kStrikeOffset = 0.3;      // above it
constexpr double kDecorationWeight = 0.06;

// Declared ahead because a run points back to its line while the line builds its runs.
// RunBoss::Impl::QueryLine is therefore defined below LineBoss, where Line() is known.
class LineBoss;

// Gives 0 for a piece without a DRW text, such as an inline item, and also when the procedure
// table can't be had. Glyph positions in a run are sums of these counts, so a piece that counts 0
// shares its first glyph with the piece after it.
std::int32_t GlyphCount(const ComposedPiece& piece) {
  const auto* texts = zov::GetTable<drw::TextProcs>();
  return texts && piece.text ? std::int32_t(texts->GetNumGlyphs(piece.text.get())) : 0;
}

// One attribute run's text on a line: the pieces of it that the line draws one after the other,
// each in a span of its own.
class RunBoss final : public StandaloneBoss {
 public:
  // `spans` must hold at least one piece, since the getters read spans.front(); LineBoss passes
  // one or more. `run_` has to be declared before `spans_`, which keeps a reference to it.
  RunBoss(std::vector<ComposedPiece> spans, LineBoss* line)
      : StandaloneBoss(kComposedRunClass), run_(this, std::move(spans), line), spans_(this, run_) {}
  // Called by the line's destructor. A run that is still held elsewhere then answers QueryLine
  // with null and not with a dead line.
  void Detach() { run_.line = nullptr; }
  IComposedRun* Run() { return &run_; }
  // The glyph of the run that the span at `n` starts at.
  std::int32_t FirstGlyphOf(std::size_t n) const { return run_.firstGlyphs[n]; }

 private:
  struct Impl : CKXUnknown<IComposedRun> {
    Impl(IBoss* boss, std::vector<ComposedPiece> s, LineBoss* l)
        : CKXUnknown(boss), spans(std::move(s)), line(l) {
      std::int32_t glyphs = 0;
      // Sums the pieces up into one run. Pieces with 4, 0 and 3 glyphs get the first glyphs 0, 4
      // and 4. The run's DRW text is that of the first piece that has one, so it doesn't stand for
      // the later pieces.
      for (const ComposedPiece& span : spans) {
        firstGlyphs.push_back(glyphs);
        glyphs += GlyphCount(span);
        length += span.length;
        advance += span.advance;
        characters += span.characters;
        if (!text) text = span.text.get();
      }
    }
    std::int32_t GetLength() const override { return length; }
    std::int32_t GetStart() const override { return spans.front().start; }
    Ref<ITextLine> QueryLine() const override;
    const CharacterAttributes& GetAttributes() const override { return spans.front().attributes; }
    WideString GetCharacters() const override { return WideString(characters); }
    ZOVObject GetDRWText() const override { return text; }
    double GetX() const override { return spans.front().x; }
    double GetAdvance() const override { return advance; }
    bool IsRightToLeft() const override { return spans.front().rightToLeft; }
    std::vector<ComposedPiece> spans;
    std::vector<std::int32_t> firstGlyphs;
    std::int32_t length = 0;
    double advance = 0;
    std::u16string characters;
    ZOVObject text = nullptr;
    // A plain pointer on purpose: the line holds Refs to its runs, and a Ref back would keep both
    // alive for good. Detach clears it.
    LineBoss* line;
  };
  struct Spans : CKXUnknown<IComposedRunSpans> {
    Spans(IBoss* boss, const Impl& r) : CKXUnknown(boss), run(r) {}
    // Turns a glyph range of the run into a character range relative to the run's start.
    // `firstGlyph` must be the first glyph of a span; one inside a span gives false, with both
    // results 0. With spans of 4, 0 and 3 glyphs and 4, 1 and 3 characters, (4, 3) skips the empty
    // span and gives offset 5, length 3, while (4, 0) names the empty span and gives offset 4,
    // length 1.
    bool GetSpanCharacters(std::int32_t firstGlyph, std::int32_t glyphCount, std::int32_t& offset,
                           std::int32_t& length) const override {
      offset = length = 0;
      std::int32_t before = 0;
      std::size_t n = 0;
      // A span without glyphs (a lone soft hyphen) is only named by a count of 0.
      auto glyphsOf = [&](std::size_t k) { return GlyphCount(run.spans[k]); };
      while (n < run.spans.size() &&
             (run.firstGlyphs[n] != firstGlyph || (glyphsOf(n) == 0 && glyphCount > 0))) {
        before += run.spans[n].length;
        ++n;
      }
      if (n == run.spans.size()) return false;
      offset = before;
      // Takes whole spans until the glyphs asked for are covered, so a count that ends inside a
      // span still takes all of its characters. The test for a length of 0 lets a glyph count of 0
      // take its one span. In the example above, (0, 7) gathers all three spans, 8 characters.
      for (std::int32_t glyphs = 0; n < run.spans.size() && (glyphs < glyphCount || length == 0); ++n) {
        glyphs += glyphsOf(n);
        length += run.spans[n].length;
      }
      return true;
    }
    const Impl& run;
  };
  const IKXUnknown* Find(InterfaceID iid) const override {
    if (iid == IComposedRun::kDefaultIID) return &run_;
    if (iid == IComposedRunSpans::kDefaultIID) return &spans_;
    return nullptr;
  }
  Impl run_;
  Spans spans_;
};

// Whether the line draws `next` as a further piece of the attribute run whose piece `piece` is.
bool ContinuesRun(const ITextModel* model, const ComposedPiece& piece, const ComposedPiece& next) {
  // Pieces of notes have no story index (-1), so each of them becomes a run of its own. In the
  // story the next piece must start exactly where this one ends, in the same direction, and an
  // inline item is joined to neither neighbour.
  if (!model || piece.start < 0 || next.start != piece.start + piece.length || piece.inlineItem.IsValid() ||
      next.inlineItem.IsValid() || piece.rightToLeft != next.rightToLeft)
    return false;
  // Adjoining pieces may still belong to different attribute runs, which the model decides. For a
  // run that starts at 10 with length 8, a piece at 15 continues it and a piece at 18 starts a new
  // one.
  std::int32_t start = 0, length = 0;
  return model->GetSpanAt(piece.start, start, length) && next.start < start + length;
}

class LineBoss final : public StandaloneBoss {
 public:
  // Groups neighbouring pieces greedily into runs. `end` starts one past `i`, so a run gets at
  // least one piece and the loop moves on each time.
  LineBoss(const ComposedLineData& data, Ref<ITextModel> model)
      : StandaloneBoss(kComposedLineClass), line_(this, data, std::move(model)) {
    for (std::size_t i = 0; i < data.pieces.size();) {
      std::size_t end = i + 1;
      while (end < data.pieces.size() &&
             ContinuesRun(line_.model.get(), data.pieces[end - 1], data.pieces[end]))
        ++end;
      auto* run = new RunBoss(
          {data.pieces.begin() + std::ptrdiff_t(i), data.pieces.begin() + std::ptrdiff_t(end)}, this);
      // The Ref in `line_.runs` is what holds the run; `bosses_` keeps a plain pointer to the same
      // object, to reach the members that IComposedRun doesn't offer.
      line_.runs.push_back(Ref<IComposedRun>(run->Run()));
      bosses_.push_back(run);
      // Maps the line's piece index to a run and a span in it. Two pieces of one run followed by
      // one of another give {0, 0}, {0, 1}, {1, 0}. RunOf and FirstGlyphOf rely on one entry for
      // each piece, in the order of the pieces.
      for (std::size_t k = i; k < end; ++k) spanOf_.push_back({bosses_.size() - 1, k - i});
      i = end;
    }
  }
  // The body runs before the members are destroyed, so `line_.runs` still holds the runs and the
  // plain pointers in `bosses_` are valid here.
  ~LineBoss() override {
    for (RunBoss* run : bosses_) run->Detach();
  }
  ITextLine* Line() { return &line_; }
  // The run that draws the line's piece `piece`, and where in that run the piece's glyphs start.
  const IComposedRun* RunOf(std::size_t piece) const { return line_.runs[spanOf_[piece].first].get(); }
  std::int32_t FirstGlyphOf(std::size_t piece) const {
    return bosses_[spanOf_[piece].first]->FirstGlyphOf(spanOf_[piece].second);
  }

 private:
  struct Impl : CKXUnknown<ITextLine> {
    // Copies what the getters need, so the line doesn't refer to the ComposedLineData afterwards.
    // A marker "1." is stored with a tab after it; a line without a marker stores an empty string.
    Impl(IBoss* boss, const ComposedLineData& d, Ref<ITextModel> m)
        : CKXUnknown(boss),
          start(d.start),
          length(d.length),
          baseline(d.baseline),
          left(d.left),
          width(d.width),
          columnWidth(d.columnWidth),
          detached(d.detached),
          marker(d.marker ? d.marker->characters + u"\t" : std::u16string()),
          model(std::move(m)) {}
    Ref<IComposedRun> QueryFirstRun() const override { return runs.empty() ? nullptr : runs.front(); }
    std::int32_t GetRunCount() const override { return std::int32_t(runs.size()); }
    Ref<IComposedRun> QueryRun(std::int32_t n) const override {
      // An index out of range, negative ones included, gives null.
      return n >= 0 && std::size_t(n) < runs.size() ? runs[std::size_t(n)] : nullptr;
    }
    std::int32_t GetLength() const override { return length; }
    std::int32_t GetFirstTextIndex() const override { return start; }
    // One width: the column's, up to which the line's tabs may reach.
    std::int32_t GetWidthCount() const override { return 1; }
    double GetNthWidth(std::int32_t n) const override { return n == 0 ? columnWidth : 0; }
    std::int32_t GetLeadingModel() const override { return 0; }
    Ref<ITextModel> QueryTextModel() const override { return model; }
    double GetBaseline() const override { return baseline; }
    double GetLeft() const override { return left; }
    double GetWidth() const override { return width; }
    // The pointer stays good as long as this line does, through the shared `detached`. It is null
    // for a line of the story itself.
    const Paragraph* QueryDetachedParagraph() const override { return detached.get(); }
    WideString GetListMarker() const override { return WideString(marker); }
    std::int32_t start, length;
    double baseline, left, width, columnWidth;
    std::shared_ptr<const Paragraph> detached;
    std::u16string marker;
    Ref<ITextModel> model;
    std::vector<Ref<IComposedRun>> runs;
  };
  const IKXUnknown* Find(InterfaceID iid) const override {
    return iid == ITextLine::kDefaultIID ? &line_ : nullptr;
  }
  Impl line_;
  std::vector<RunBoss*> bosses_;
  std::vector<std::pair<std::size_t, std::size_t>> spanOf_;  // run, span of the run
};

Ref<ITextLine> RunBoss::Impl::QueryLine() const { return line ? Ref<ITextLine>(line->Line()) : nullptr; }

// A thin rule under or through a piece; the path is its own.
ErrorCode Decorate(GraphicsData* g, const ComposedPiece& piece, double offset) {
  // y grows downwards, so a positive offset lies below the baseline. At size 10 an underline is
  // centred 1.2 below it and is 0.6 thick. Below a size of about 8.3 the share would fall under
  // 0.5, and the minimum holds instead: size 5 gives 0.5, not 0.3.
  const double weight = std::max(0.5, piece.size * kDecorationWeight);
  const double y = piece.baseline + offset * piece.size;
  g->port->NewPath();
  g->port->RectPath({piece.x, y - weight / 2, piece.x + piece.advance, y + weight / 2});
  ErrorCode code = g->port->Fill(false);
  g->port->NewPath();
  return code;
}

// Changes the port's colour and paint without restoring them, so the caller has to put GSave and
// GRestore around it. A failing step doesn't stop the rest: the drawing goes on and the first
// error is what is returned.
ErrorCode DrawPiece(GraphicsData* g, ILumapageContext* context, const ComposedPiece& piece) {
  ErrorCode first = kSuccess;
  auto note = [&](ErrorCode code) {
    if (first == kSuccess) first = code;
  };
  const RGBColor& c = piece.attributes.color;
  g->port->SetRGBColor(c.red, c.green, c.blue);
  // The plain colour is set first and stays in force when no gradient server can be made.
  // Otherwise the server becomes the paint, for the glyphs and for the underline and
  // strike-through that follow.
  if (piece.attributes.gradient.kind != Paint::Kind::kNone) {
    zov::Object server;
    note(drawing::NewGradientServer(piece.attributes.gradient, server));
    if (server) g->port->SetPaint(server.get(), nullptr, KXMatrix());
  }
  if (piece.text) {
    if (const auto* lists = zov::GetTable<drw::TextListProcs>()) {
      zov::Object list;
      // A text list that can't be made costs the piece its glyphs, but its underline and
      // strike-through are still drawn.
      if (ZOVError error = lists->NewTextList(piece.text.get(), list.Out())) {
        note(drawing::ToErrorCode(error));
      } else {
        note(g->port->Show(list.get(), KXMatrix(), kDRWTextFill));
        if (piece.attributes.stroke.paint.kind == Paint::Kind::kSolid) {
          const RGBColor& s = piece.attributes.stroke.paint.color;
          // The stroke goes over the fill, from the same text list. Its colour and width are
          // confined to this save and restore, so the decorations below are again painted with the
          // fill's paint.
          g->port->GSave();
          g->port->SetRGBColor(s.red, s.green, s.blue);
          g->port->SetLineWidth(piece.attributes.stroke.width);
          note(g->port->Show(list.get(), KXMatrix(), kDRWTextStroke));
          g->port->GRestore();
        }
      }
    }
  }
  // The context is told before and after the rule is painted, so that it can tell the rule from
  // the text. Without a context the rule is painted all the same.
  if (piece.attributes.underline) {
    if (context) note(context->BeginTextAdornmentClass(text_adornments::kUnderline));
    note(Decorate(g, piece, kUnderlineOffset));
    if (context) note(context->EndTextAdornmentClass());
  }
  if (piece.attributes.strikethrough) {
    if (context) note(context->BeginTextAdornment(0, 0, text_adornments::kStrikethrough));
    // The offset is negated to go up from the baseline: 3 units at size 10.
    note(Decorate(g, piece, -kStrikeOffset));
    if (context) note(context->EndTextAdornment());
  }
  return first;
}

// How one character of a story is set.
class CharacterAttributesBoss final : public StandaloneBoss {
 public:
  // `digits`: the digit set the character is drawn in, a language's own resolved.
  CharacterAttributesBoss(const ParagraphAttributes& paragraph, std::int32_t digits, UID linkedItem)
      : StandaloneBoss(kCharacterAttributesClass),
        info_(this, paragraph, digits),
        linked_(this, linkedItem) {}

 private:
  struct Impl : CKXUnknown<ICharacterAttributeInfo> {
    Impl(IBoss* boss, const ParagraphAttributes& p, std::int32_t d)
        : CKXUnknown(boss), paragraph(p), digits(d) {}
    // Looks at the paragraph's own digit set, while GetDigitSubstitution looks at the one resolved
    // for the character. A change to how digits are resolved therefore doesn't reach the choice of
    // composer.
    ClassID GetComposer() const override {
      return paragraph.rightToLeft || paragraph.digitSet != 0 ? text_composers::kWorldReadyLineComposer
                                                              : text_composers::kLineComposer;
    }
    // This host kerns every text by its font's pairs.
    double GetKerning() const override { return kFontKerning; }
    // Native digits are substituted only where the character's digit set is not the Roman one.
    std::int32_t GetDigitSubstitution() const override { return digits != 0 ? 1 : 0; }
    // Held by value, so the attributes outlive the story's paragraph they were taken from.
    ParagraphAttributes paragraph;
    std::int32_t digits;
  };
  struct Linked : CKXUnknown<ILinkedTextInfo> {
    Linked(IBoss* boss, UID i) : CKXUnknown(boss), item(i) {}
    UID GetLinkedItem() const override { return item; }
    UID item;
  };
  const IKXUnknown* Find(InterfaceID iid) const override {
    if (iid == ICharacterAttributeInfo::kDefaultIID) return &info_;
    // The interface is offered only where there is a linked item, so a caller that gets it can
    // count on a valid UID.
    if (iid == ILinkedTextInfo::kDefaultIID && linked_.item.IsValid()) return &linked_;
    return nullptr;
  }
  Impl info_;
  Linked linked_;
};

// The story's characters and frames, as the drawing context reads them.
class TextModel : public CKXUnknown<ITextModel> {
 public:
  explicit TextModel(IBoss* boss) : CKXUnknown(boss) {}
  WideString GetCharacters(std::int32_t start, std::int32_t length) const override {
    // Kept in a local because the view below points into it.
    const WideString all = Story()->GetCharacters();
    const auto view = all.View();
    // A start at the very end passes and gives an empty string, and a length that runs past the
    // end is cut by substr: in a story of 10 characters, start 8 and length 5 give the last two.
    if (start < 0 || length < 0 || std::size_t(start) > view.size()) return {};
    WideString out;
    out.Append(view.substr(std::size_t(start), std::size_t(length)));
    return out;
  }
  std::int32_t GetTotalLength() const override { return Story()->GetLength(); }
  Ref<ITextFrame> QueryFrameAt(std::int32_t index) const override {
    // The whole story is composed anew for this call; nothing is kept between calls. The same goes
    // for GetFirstLineHeights and GetFrameTextStart, which matters to a caller that asks in a
    // loop.
    const StoryLayout layout = ComposeStory(GetUIDRef());
    for (const ComposedFrame& frame : layout.frames)
      for (const ComposedLineData& line : frame.lines)
        if (index >= line.start && index < line.start + line.length)
          return Query<ITextFrame>(UIDRef{GetDataBase(), frame.frame});
    return nullptr;
  }
  // Gives nothing for a frame that isn't in the story's thread and for one that holds no lines.
  std::optional<LineHeights> GetFirstLineHeights(UID frame) const override {
    const StoryLayout layout = ComposeStory(GetUIDRef());
    for (const ComposedFrame& composed : layout.frames)
      if (composed.frame == frame && !composed.lines.empty())
        return LineHeights{composed.lines.front().capHeight, composed.lines.front().xHeight};
    return std::nullopt;
  }
  // Walks the runs with `at` as the story index. For a paragraph of runs "abc" and "de", index 4
  // gives start 3, length 2. Index 5 is the paragraph break: it belongs to no run, so the result
  // is false and the outputs stay as they were.
  bool GetSpanAt(std::int32_t index, std::int32_t& start, std::int32_t& length) const override {
    std::int32_t at = 0;
    for (const Paragraph& paragraph : Story()->GetParagraphs()) {
      for (const TextRun& run : paragraph.runs) {
        const auto size = std::int32_t(run.text.Length());
        if (index >= at && index < at + size) {
          start = at;
          length = size;
          return true;
        }
        at += size;
      }
      ++at;  // the paragraph break
    }
    return false;
  }
  // The length counts the paragraph's break: "abcde" at the story's start gives start 0 and length
  // 6 for the indexes 0 to 5. Past the end the preset -1 and 0 remain, because ParagraphAt writes
  // its outputs only on a match.
  std::int32_t GetParagraphStart(std::int32_t index, std::int32_t& length) const override {
    std::int32_t start = -1;
    length = 0;
    ParagraphAt(index, start, length);
    return start;
  }
  const CharacterAttributes* GetParagraphEndAttributes(std::int32_t index) const override {
    std::int32_t start = 0, length = 0;
    const Paragraph* paragraph = ParagraphAt(index, start, length);
    // Points into the story's own paragraph and is no copy. Null means either no such paragraph or
    // one without attributes for its end.
    return paragraph && paragraph->end ? &*paragraph->end : nullptr;
  }
  bool GetWordAt(std::int32_t index, std::int32_t& start, std::int32_t& length) const override {
    std::int32_t at = 0;
    for (const Paragraph& paragraph : Story()->GetParagraphs()) {
      WideString text;
      // The runs are joined first, so a word whose attributes change halfway is still found whole.
      for (const TextRun& run : paragraph.runs) text.Append(run.text.View());
      const auto size = std::int32_t(text.Length());
      if (index < at + size) {
        // An index on a paragraph break has been passed over by the paragraph before, so here it
        // lies below `at` and gives false. FindWord counts from the paragraph's start, hence the
        // shift both ways: after "ab" and its break, "cd ef" starts at 3, and index 6 is looked up
        // as 3 and comes back as start 6, length 2.
        if (index < at || !FindWord(text, index - at, start, length)) return false;
        start += at;
        return true;
      }
      at += size + 1;  // the paragraph break
    }
    return false;
  }
  UID GetLinkedItemAt(std::int32_t index) const override {
    std::int32_t at = 0;
    for (const Paragraph& paragraph : Story()->GetParagraphs()) {
      for (const TextRun& run : paragraph.runs) {
        // Only the first character of a run answers with the run's item; with runs of 3 and 2
        // characters, index 3 gives the second run's and index 4 an invalid UID. An empty run is
        // passed over so that the run after it, at the same index, can answer. QueryAttributesAt
        // differs: it gives the item for all characters of the run.
        if (at == index && !run.text.IsEmpty()) return run.linkedItem;
        at += std::int32_t(run.text.Length());
        if (at > index) return kInvalidUID;
      }
      if (at++ == index) return kInvalidUID;  // the paragraph break
    }
    return kInvalidUID;
  }
  std::int32_t GetFrameTextStart(UID frame) const override {
    const StoryLayout layout = ComposeStory(GetUIDRef());
    for (const ComposedFrame& composed : layout.frames)
      if (composed.frame == frame) return composed.lines.empty() ? -1 : composed.lines.front().start;
    return -1;
  }
  UIDRef GetStoryRef() const override { return GetUIDRef(); }
  Ref<IKXUnknown> QueryAttributesAt(std::int32_t index) const override {
    std::int32_t start = 0, length = 0;
    const Paragraph* paragraph = ParagraphAt(index, start, length);
    if (!paragraph) return nullptr;
    UID linked = kInvalidUID;
    std::int32_t digits = paragraph->attributes.digitSet;
    // `start` serves as the cursor from here on, moving from the paragraph's start to that of each
    // run. An index on the paragraph break matches no run and so has no linked item.
    for (const TextRun& run : paragraph->runs) {
      const auto size = std::int32_t(run.text.Length());
      if (index < start + size) {
        linked = run.linkedItem;
        if (digits == ParagraphAttributes::kDigitSetOfLanguage)
          digits = LanguageToDigitSet(run.attributes.language, true);
        break;
      }
      start += size;
    }
    // Reached with the digit set still open when no run held the index, as at a paragraph break;
    // there is no language to resolve it by, so it becomes 0.
    if (digits == ParagraphAttributes::kDigitSetOfLanguage) digits = 0;
    return Ref<IKXUnknown>(new CharacterAttributesBoss(paragraph->attributes, digits, linked));
  }

 private:
  Ref<IStoryText> Story() const { return Query<IStoryText>(this); }
  // The paragraph that holds `index`, its break included, with its start and length; null past the
  // story's end.
  const Paragraph* ParagraphAt(std::int32_t index, std::int32_t& start, std::int32_t& length) const {
    std::int32_t at = 0;
    for (const Paragraph& paragraph : Story()->GetParagraphs()) {
      // Starts at 1 for the paragraph break, so an empty paragraph still takes up one index and
      // can be found.
      std::int32_t size = 1;
      for (const TextRun& run : paragraph.runs) size += std::int32_t(run.text.Length());
      if (index >= at && index < at + size) {
        start = at;
        length = size;
        return &paragraph;
      }
      at += size;
    }
    return nullptr;
  }
};
TESSARYN_HOST_IMPLEMENTATION(TextModel, impl::kTextModel, false)

HostDeclaration textModelAddIn{[] {
  // Adds the text model to the story's class, which is what lets Query<ITextModel> on a story's
  // UIDRef, as in DrawTextFrame, find it.
  DeclareHostAddIn(kStoryClass, {{ITextModel::kDefaultIID, impl::kTextModel}});
}};

}  // namespace

// The inline item's run holds no glyphs: a run of its own around the item, moved onto the line.
void DrawInline(GraphicsData* g, ILumapageContext* context, const IComposedRun* run,
                const ComposedPiece& piece, const UIDRef& item,
                const std::function<void(const UIDRef&)>& drawItem) {
  if (context) context->BeginTextRun(run, 0);
  // Brings the bottom left corner of the item's bounds to (x, baseline). Bounds with left 20 and
  // bottom 50, for a piece at x 100 and baseline 80, give a move by (80, 30).
  const KXMatrix move(1, 0, 0, 1, piece.x - piece.inlineBounds.left,
                      piece.baseline - piece.inlineBounds.bottom);
  // The port's matrix and `g->matrix` have to change together. GRestore brings back only the
  // port's, so the other is saved here and put back by hand; left out, whatever is drawn next
  // would be reported in the wrong place.
  const KXMatrix before = g->matrix;
  g->port->GSave();
  g->port->Concat(move);
  g->matrix = move * before;
  // Announced once moved: the inline group's state places the item's parent space on the line.
  if (context) context->BeginInline(item);
  drawItem(item);
  if (context) context->EndInline();
  g->port->GRestore();
  g->matrix = before;
  if (context) context->EndTextRun();
}

// After a line's text, each hyperlink source of the story that it holds: one area over the
// source's pieces, as high as the line.
void MarkHyperlinkSources(GraphicsData* g, ILumapageContext* context, const ComposedLineData& line,
                          IDataBase* database) {
  if (!context) return;
  std::vector<std::pair<UID, KXRect>> sources;
  for (const ComposedPiece& piece : line.pieces) {
    if (!piece.linkSource.IsValid()) continue;
    auto found =
        std::find_if(sources.begin(), sources.end(), [&](auto& s) { return s.first == piece.linkSource; });
    // Top and bottom come from the line, not the piece, so all areas on a line are equally high
    // and joining two needs only left and right. Pieces of one source from 10 to 40 and from 55 to
    // 70 become one area from 10 to 70, the gap included.
    const KXRect area{piece.x, line.baseline - line.ascent, piece.x + piece.advance,
                      line.baseline + line.descent};
    if (found == sources.end()) {
      sources.emplace_back(piece.linkSource, area);
    } else {
      found->second.left = std::min(found->second.left, area.left);
      found->second.right = std::max(found->second.right, area.right);
    }
  }
  for (const auto& [source, area] : sources)
    context->ProcessHyperlink(g, 0, {database, source}, area, g->matrix);
}

// Lines, each with its spans (or the runs of its inline items).
void DrawLines(GraphicsData* g, ILumapageContext* context, const std::vector<ComposedLineData>& lines,
               const Ref<ITextModel>& model, IDataBase* database,
               const std::function<void(const UIDRef&)>& drawItem) {
  for (const ComposedLineData& data : lines) {
    auto* boss = new LineBoss(data, model);
    // Keeps the line boss, and through it the runs, alive until the line is finished; `boss` and
    // `run` are plain pointers into it.
    const Ref<IKXUnknown> holder(boss);
    // Filled in by BeginTextLine and handed back to EndTextLine, so it must live across the whole
    // line.
    bool lineBegan = false;
    if (context) context->BeginTextLine(boss->Line(), 0, lineBegan);
    if (data.marker) {
      // A list marker is the line's own text, no span of the story's.
      g->port->GSave();
      DrawPiece(g, context, *data.marker);
      g->port->GRestore();
    }
    for (std::size_t i = 0; i < data.pieces.size(); ++i) {
      const IComposedRun* run = boss->RunOf(i);
      // An inline item opens a text run in DrawInline and no span, so it must leave the loop
      // before BeginTextSpan.
      if (data.pieces[i].inlineItem.IsValid()) {
        DrawInline(g, context, run, data.pieces[i], {database, data.pieces[i].inlineItem}, drawItem);
        continue;
      }
      // The span names its glyphs within its run.
      if (context)
        context->BeginTextSpan(nullptr, run, 0, 0, model.get(), data.pieces[i].start, false, run,
                               boss->FirstGlyphOf(i), GlyphCount(data.pieces[i]), 0);
      g->port->GSave();
      DrawPiece(g, context, data.pieces[i]);
      g->port->GRestore();
      if (context) context->EndTextSpan();
    }
    // Comes after all pieces and before EndTextLine, so the areas still belong to the line.
    MarkHyperlinkSources(g, context, data, database);
    if (context) context->EndTextLine(lineBegan);
  }
}

// Tells the context the table's size and nothing else. DrawTable gives it the row count of the
// whole table, so the row numbers in the cell words stay within it when a frame holds only the
// later rows.
class TableBoss final : public StandaloneBoss {
 public:
  TableBoss(std::int32_t rows, std::int32_t columns)
      : StandaloneBoss(kComposedTableClass), table_(this, rows, columns) {}
  ITable* Table() { return &table_; }

 private:
  struct Impl : CKXUnknown<ITable> {
    Impl(IBoss* boss, std::int32_t r, std::int32_t c) : CKXUnknown(boss), rows(r), columns(c) {}
    std::int32_t GetRowCount() const override { return rows; }
    std::int32_t GetColumnCount() const override { return columns; }
    std::int32_t rows, columns;
  };
  const IKXUnknown* Find(InterfaceID iid) const override {
    return iid == ITable::kDefaultIID ? &table_ : nullptr;
  }
  Impl table_;
};

// The table's fill and rules first, then row by row, cell by cell, the cells' lines: the rows that
// this frame holds, numbered as in the whole table. A row too tall for any frame is clipped to it.
void DrawTable(GraphicsData* g, ILumapageContext* context, const ComposedTable& table, const KXRect& box,
               const Ref<ITextModel>& model, const UIDRef& story,
               const std::function<void(const UIDRef&)>& drawItem) {
  auto* boss = new TableBoss(table.rowCount, table.columns);
  const Ref<IKXUnknown> holder(boss);
  // The clip is set before anything is drawn and lifted after EndTableFrame, under the same
  // condition, so it covers the fill, the rules and the cells alike.
  if (table.clipped) {
    g->port->GSave();
    g->port->ClipRect(box);
  }
  if (context) context->BeginTableFrame(story, 0, table.bounds, false, false);
  if (context) context->BeginTableStrokesAndFill();
  g->port->GSave();
  if (table.fill) {
    g->port->SetRGBColor(table.fill->red, table.fill->green, table.fill->blue);
    g->port->NewPath();
    g->port->RectPath(table.bounds);
    g->port->Fill(false);
  }
  if (table.strokeWidth > 0) {
    g->port->SetRGBColor(table.stroke.red, table.stroke.green, table.stroke.blue);
    g->port->SetLineWidth(table.strokeWidth);
    g->port->NewPath();
    g->port->RectPath(table.bounds);
    // Inner rules only, as the rectangle already draws the outer ones: 3 rows and 4 columns add 2
    // horizontal and 3 vertical lines, all stroked as one path. This needs at least one row here
    // and a cell in each row after the first.
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      g->port->MoveTo({table.bounds.left, table.rows[r].front().box.top});
      g->port->LineTo({table.bounds.right, table.rows[r].front().box.top});
    }
    // The first row's cells set the column rules for the full height, which relies on the columns
    // lining up in all rows.
    for (std::size_t c = 1; c < table.rows.front().size(); ++c) {
      g->port->MoveTo({table.rows.front()[c].box.left, table.bounds.top});
      g->port->LineTo({table.rows.front()[c].box.left, table.bounds.bottom});
    }
    g->port->Stroke();
  }
  g->port->NewPath();
  g->port->GRestore();
  if (context) context->EndTableStrokesAndFill();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    // Numbers the rows as in the whole table: with firstRow 5, the third row in this frame is row
    // 7.
    const std::int32_t row = table.firstRow + std::int32_t(r);
    if (context) context->BeginTableRow(std::uint32_t(row));
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
      if (context) context->BeginTableCell(boss->Table(), ITable::CellWord(row, std::int32_t(c)));
      DrawLines(g, context, table.rows[r][c].lines, model, story.database, drawItem);
      if (context) context->EndTableCell();
    }
    if (context) context->EndTableRow();
  }
  if (context) context->EndTableFrame();
  if (table.clipped) g->port->GRestore();
}

constexpr double kRuleShare = 1.0 / 3;  // of the frame's width
constexpr double kRuleWeight = 0.5;
constexpr double kRuleRise = 3;  // above the first note's top

// The frame's footnotes at the foot of their columns; the first one's rule in each is its first
// paint.
void DrawFootnotes(GraphicsData* g, ILumapageContext* context, const ComposedFrame& frame,
                   const Ref<ITextModel>& model, IDataBase* database,
                   const std::function<void(const UIDRef&)>& drawItem) {
  std::optional<std::pair<double, double>> column;  // the top left of the column whose notes are drawn
  for (const ComposedFootnote& note : frame.footnotes) {
    if (context) context->BeginFootnote();
    // `column` starts empty, so the first note gets a rule, and so does each note whose column
    // differs from that of the note before. The notes of one column must therefore follow each
    // other in the list, or it would get a second rule.
    if (const std::pair at{note.column.left, note.column.top}; column != at) {
      column = at;
      const KXRect& box = note.column;
      g->port->GSave();
      g->port->SetRGBColor(0, 0, 0);
      g->port->NewPath();
      // Drawn before the move below, so it uses the frame's coordinates: a note at offset 600 has
      // its rule centred at 597, from 596.75 to 597.25. Its length is a third of the note's
      // column, 80 for a column 240 wide.
      const double y = note.offsetY - kRuleRise;
      g->port->RectPath(
          {box.left, y - kRuleWeight / 2, box.left + box.Width() * kRuleShare, y + kRuleWeight / 2});
      g->port->Fill(false);
      g->port->NewPath();
      g->port->GRestore();
    }
    // A note's lines are composed from its own top, so the move takes them to the foot.
    // `g->matrix` follows the port and is put back by hand, as in DrawInline.
    const KXMatrix move(1, 0, 0, 1, 0, note.offsetY);
    const KXMatrix before = g->matrix;
    g->port->GSave();
    g->port->Concat(move);
    g->matrix = move * before;
    DrawLines(g, context, note.lines, model, database, drawItem);
    g->port->GRestore();
    g->matrix = before;
    if (context) context->EndFootnote();
  }
}

void DrawTextFrame(const UIDRef& frameRef, GraphicsData* g, ILumapageContext* context,
                   const std::function<void(const UIDRef&)>& drawItem) {
  auto frame = Query<ITextFrame>(frameRef);
  // `context` is not among the tests: it may be null, and then the frame is painted without being
  // announced.
  if (!frame || !g || !g->port) return;
  const UIDRef story{frameRef.database, frame->GetStoryUID()};
  // The whole thread is composed even for a single frame, since where this frame's text starts
  // depends on the frames before it.
  const StoryLayout layout = ComposeStory(story);
  auto found = std::find_if(layout.frames.begin(), layout.frames.end(),
                            [&](const ComposedFrame& f) { return f.frame == frameRef.uid; });
  if (found == layout.frames.end()) return;
  auto model = Query<ITextModel>(story);
  auto geometry = Query<IPathGeometry>(frameRef);
  // Used to clip tables that fit no frame. Without a path geometry it is an empty rectangle.
  KXRect box = geometry ? geometry->GetPathBounds() : KXRect{};
  // The frame begins in its text space, turned like its lines; they are then placed in it.
  const KXMatrix before = g->matrix;
  const KXMatrix textSpace = TextSpaceMatrix(frame.get());
  g->port->GSave();
  g->port->Concat(textSpace);
  g->matrix = textSpace * before;
  bool began = false;
  if (context) context->BeginTextFrame(frame.get(), began);
  auto options = Query<ITextFrameOptions>(frameRef);
  const KXMatrix lines = options ? options->LineSpaceMatrix() : KXMatrix();
  g->port->GSave();
  // The port already carries the text space, so its inverse takes that out again and what remains
  // is `lines * before`, the value given to `g->matrix`. A change to one of the two lines needs
  // the same change in the other.
  g->port->Concat(lines * textSpace.Inverse());
  g->matrix = lines * before;
  // Turns the box into the line space of a vertical frame, where a point (x, y) becomes (y, -x). A
  // box from (10, 20) to (110, 220) becomes (20, -110) to (220, -10), so width and height change
  // places.
  if (found->vertical) box = {box.top, -box.right, box.bottom, -box.left};
  // Lines and tables in the order of the story.
  std::size_t next = 0;
  for (const ComposedLineData& line : found->lines) {
    // Draws the tables that come before this line in the story. With lines starting at 0, 12 and
    // 30, a table at index 20 is drawn ahead of the third. `next` moves only forward, so no table
    // is drawn twice, provided the tables are in story order.
    for (; next < found->tables.size() && found->tables[next].index < line.start; ++next)
      DrawTable(g, context, found->tables[next], box, model, story, drawItem);
    DrawLines(g, context, {line}, model, frameRef.database, drawItem);
  }
  // Tables after the last line, or all of them in a frame that holds no lines of its own.
  for (; next < found->tables.size(); ++next)
    DrawTable(g, context, found->tables[next], box, model, story, drawItem);
  DrawFootnotes(g, context, *found, model, frameRef.database, drawItem);
  g->port->GRestore();
  // Back to the text space, as at BeginTextFrame, so that the context ends the frame in the state
  // it began it in. The outer matrix returns only after that.
  g->matrix = textSpace * before;
  if (context) context->EndTextFrame(frame.get(), began);
  g->port->GRestore();
  g->matrix = before;
}

}  // namespace host::text
