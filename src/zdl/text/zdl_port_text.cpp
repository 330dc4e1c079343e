// The ZDL port's live text: each text frame becomes a TLF text element, and the frames of a story
// on a spread are gathered so that its text is written once, merged, with the frame that completes
// the set; the other frames are written as empty containers linked to their neighbours.

#include <algorithm>

#include "bitmap_writer.h"
#include "drw/drw_interfaces.h"
#include "lumapage/export_preferences.h"
#include "lumapage/graphics_port.h"
#include "story_text_reader.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/page_item.h"
#include "tessaryn/text.h"
#include "tlf_attributes.h"
#include "tlf_run_writer.h"
#include "zdl_port.h"

namespace lumapage::zdl {

using namespace text;

namespace {

constexpr std::int32_t kTLFMode = 3;
constexpr std::int32_t kTLFPreference = 3;

KXMatrix ToKXMatrix(const DRWMatrix& m) { return KXMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// Moves the children of `from` to the end of `to`'s children.
void MoveChildren(ITextFlowNode& from, ITextFlowNode& to) {
  TextFlowNodePtr first(from.GetFirstChild());
  if (!first) return;
  from.RemoveChildren();
  to.AppendChild(std::move(first));
}

ITextFlowNode* LastChild(ITextFlowNode& node) {
  ITextFlowNode* last = node.GetFirstChild();
  while (last && last->GetNextSibling()) last = last->GetNextSibling();
  return last;
}

TextFlowNodePtr EmptyFlow() {
  TextFlowNodePtr flow;
  CreateTextFlowTextFlowNode(flow, u"", u"");
  if (!flow) throw std::bad_alloc();
  return flow;
}

// Appends the text of a later frame of the story: when the frame before it ended inside a
// paragraph, the first paragraph goes on in the merged flow's last one.
void AppendFrameText(ITextFlowNode& merged, ITextFlowNode& flow, bool joined) {
  ITextFlowNode* first = flow.GetFirstChild();
  ITextFlowNode* last = LastChild(merged);
  if (!joined || !first || !last || first->GetKind() != TextFlowKind::kParagraph ||
      last->GetKind() != TextFlowKind::kParagraph) {
    MoveChildren(flow, merged);
    return;
  }
  TextFlowNodePtr held(first);
  TextFlowNodePtr rest(first->GetNextSibling());
  flow.RemoveChildren();
  MoveChildren(*first, *last);
  if (rest) merged.AppendChild(std::move(rest));
}

struct FrameGeometry {
  double width = 0, height = 0;
  KXRect bounds;
  ContainerAttributes container;
};

// The box inside a stroke of this weight; one that the stroke fills is nothing about its middle.
KXRect InsideStroke(const KXRect& box, double weight) {
  const double across = std::min(weight, box.Width() / 2), down = std::min(weight, box.Height() / 2);
  return {box.left + across, box.top + down, box.right - across, box.bottom - down};
}

// The weight of the frame's stroke, 0 when it has none.
double StrokeWeight(const UIDRef& frame) {
  auto style = Query<IGraphicStyle>(frame);
  return style && style->GetStroke().paint.kind != Paint::Kind::kNone ? style->GetStroke().width : 0;
}

// The frame's box, and its inset and columns as the container's padding and columns. The host sets
// the text of a stroked frame the stroke's weight further in: the box loses it on each side.
FrameGeometry GetTextFrameGeometry(const UIDRef& frame) {
  FrameGeometry g;
  if (auto path = Query<IPathGeometry>(frame)) g.bounds = path->GetPathBounds();
  if (const double weight = StrokeWeight(frame); weight > 1e-8) g.bounds = InsideStroke(g.bounds, weight);
  g.width = g.bounds.Width();
  g.height = g.bounds.Height();
  ContainerAttributes& c = g.container;
  if (auto inset = Query<ITextInset>(frame)) {
    const KXRect sides = inset->GetInset();
    c.insetLeft = sides.left;
    c.insetTop = sides.top;
    c.insetRight = sides.right;
    c.insetBottom = sides.bottom;
  }
  if (auto columns = Query<ITextColumns>(frame)) {
    c.columnCount = std::max(columns->GetColumnCount(), 1);
    c.columnGap = c.columnCount > 1 ? columns->GetGutter() : 0;
    c.columnWidth = columns->GetFixedColumnWidth();
  }
  if (auto options = Query<ITextFrameOptions>(frame)) {
    c.vertical = options->IsVertical();
    c.rightToLeft = options->IsRightToLeft();
  }
  if (auto textFrame = Query<ITextFrame>(frame))
    c.verticalJustification = std::int32_t(textFrame->GetVerticalJustification());
  c.firstBaselineOffset = FormatFirstBaselineOffset(frame);
  return g;
}

// The text object lies on the frame's box, its padding keeping the inset free. The frame begins in
// its text space, at its text area's first corner and turned like its lines (Tessaryn's frame
// options): a vertical frame's turn is undone and the object goes back across the text area by its
// height in the turned space, and then back from the text area's corner to the box's by the inset.
KXMatrix TextObjectMatrix(const FrameGeometry& g, const IKXUnknown* frame, const KXMatrix& state) {
  const ContainerAttributes& c = g.container;
  KXMatrix placed = state;
  if (c.vertical) {
    const double h = TextSpaceMatrix(frame).Inverse().TransformBounds(TextAreaBounds(frame)).Height();
    placed.PreRotate(-90).PreTranslate(-h, 0);
  }
  return KXMatrix(1, 0, 0, 1, -c.insetLeft, -c.insetTop) * placed;
}

// Inside an inline item the object stands in the item's inline symbol, whose origin is the item's
// top left where it is drawn: the frame's box corner is carried from its text space, where the
// frame began, through the drawing into the symbol. The symbol is laid out in the space that its
// item is set in, a vertical line's turned space too, so the frame takes no turn of its own there.
KXMatrix InlineTextObjectMatrix(const FrameGeometry& g, const IKXUnknown* frame, const KXMatrix& state,
                                const DRWMatrix& inlineSpace) {
  const KXMatrix corner(1, 0, 0, 1, g.bounds.left, g.bounds.top);
  return corner * TextSpaceMatrix(frame).Inverse() * state * ToKXMatrix(inlineSpace);
}

}  // namespace

PortTextState& ZDLPort::textState() {
  if (!text_) {
    text_ = std::make_shared<PortTextState>();
    text_->mode = settings_.textExport == kTLFPreference ? kTLFMode : 0;
  }
  return *text_;
}

zov::CZOVError ZDLPort::BeginTextFrame(IDataBase* database, UID story, UID frame, const GState& state) {
  PortTextState& t = textState();
  t.frames.push_back({t.current, t.skippedFrame});
  if (t.mode != kTLFMode || error_) return error_;
  return Guard([&] {
    const UIDRef frameRef{database, frame};
    auto textFrame = Query<ITextFrame>(frameRef);
    if (!textFrame || !Query<IStoryText>(UIDRef{database, story})) {
      t.current = nullptr;
      return;
    }
    // A frame whose text starts with a character linked to an item is drawn as outlines.
    t.skippedFrame = StartsWithLinkedItem(frameRef);
    if (t.skippedFrame) {
      t.current = nullptr;
      return;
    }
    auto context = MakeGraphicsObject<TLFTextContext>(database, story, frame);

    // The story's frames on the spread, in thread order.
    auto found = std::find_if(t.chains.begin(), t.chains.end(), [&](const auto& chain) {
      return chain->database == database && chain->story == story;
    });
    std::shared_ptr<TextStoryChain> chain;
    if (found != t.chains.end()) {
      chain = *found;
    } else {
      chain = std::make_shared<TextStoryChain>();
      chain->database = database;
      chain->story = story;
      t.chains.push_back(chain);
      t.groupA.clear();
      t.groupB.clear();
    }
    const std::int32_t position = textFrame->GetPositionInThread();
    auto before =
        std::find_if(chain->contexts.begin(), chain->contexts.end(), [&](const TLFTextContextPtr& c) {
          auto other = Query<ITextFrame>(UIDRef{c->database, c->frame});
          return other && other->GetPositionInThread() > position;
        });
    chain->contexts.insert(before, context);
    context->chain = chain.get();
    t.frameDatabase = database;

    const FrameGeometry geometry = GetTextFrameGeometry(frameRef);
    CreateTLFTextFlowNode(context->root, MakeTextObjectId(frame), geometry.width, geometry.height);
    if (!context->root) throw std::bad_alloc();
    const KXMatrix frameStart = ToKXMatrix(state.GetMatrix());
    const DRWMatrix* inlineSpace = InlineSpace();
    context->root->AddSimpleChild(TextFlowKind::kElementMatrix)
        ->AddMatrixChild(inlineSpace
                             ? InlineTextObjectMatrix(geometry, textFrame.get(), frameStart, *inlineSpace)
                             : TextObjectMatrix(geometry, textFrame.get(), frameStart));
    const ContainerAttributes& container = geometry.container;
    context->flow = MakeTextFlowNode(container);
    if (!context->flow) throw std::bad_alloc();
    context->root->AddSimpleChild(TextFlowKind::kTextMarkup)->AddChild(context->flow);
    context->paragraph = context->flow;
    context->frameRightToLeft = container.rightToLeft;
    context->vertical = container.vertical;
    t.current = context;
  });
}

zov::CZOVError ZDLPort::EndTextFrame(const GState&) {
  PortTextState& t = textState();
  if (t.frames.empty()) return error_;
  const FrameLevel outer = t.frames.back();
  t.frames.pop_back();
  TLFTextContextPtr context = t.current;
  t.current = outer.context;
  t.skippedFrame = outer.skipped;
  t.footnote = false;
  t.frameDatabase = nullptr;
  // A frame set in a line of another stands in that line's text as an image node.
  if (t.current && t.inlineItem.IsValid() && !error_)
    if (zov::CZOVError error = Guard([&] {
          if (context)
            AddInlineFrameImageNode({context->database, context->frame});
          else
            AddInlineImageForItem();
        }))
      return error;
  if (!context || error_) return error_;
  // A writer error is the port's error like that of every other writing operation.
  return Guard([&] {
    if (!current_) throw std::runtime_error("text outside every symbol");
    IZDLHandler& writer = *current_->writer();
    auto chainAt = std::find_if(t.chains.begin(), t.chains.end(),
                                [&](const auto& chain) { return chain.get() == context->chain; });
    if (chainAt == t.chains.end()) return;
    std::shared_ptr<TextStoryChain> chain = *chainAt;
    std::vector<UID> drawn;
    for (const TLFTextContextPtr& c : chain->contexts) drawn.push_back(c->frame);
    const UIDRef story{chain->database, chain->story};
    const UIDRef frame{context->database, context->frame};
    const bool inInline = t.inlineItem.IsValid();
    const auto set = GetThreadFrameSet(story, context->frame, drawn, inInline, exportedItems_);

    // The frame's inline symbols and its neighbours in the thread, then the inline symbols'
    // instances among the text's elements.
    const auto inlines = t.inlineSymbols.find(context->frame);
    auto writeLinks = [&] {
      ITextFlowNode* links = context->root->AddSimpleChild(TextFlowKind::kContainerLinks);
      if (inlines != t.inlineSymbols.end()) {
        for (const auto& symbol : inlines->second) {
          const UID item = symbol->item().uid;
          links->AddMarkupElementChild(MakeTextObjectId(item), 0, item.Get());
        }
      }
      // A frame that stands apart from its thread holds its own text: it flows into no other.
      const bool standsApart = !inInline && IsFrameExcludedFromThread(frame, UIDList(), false);
      if (UID previous = PreviousFrameOnSpread(frame, exportedItems_, inInline);
          previous.IsValid() && !standsApart)
        links->AddMarkupElementChild(MakeTextObjectId(previous), 1, 0xFFFFFFFFu);
      if (UID next = NextFrameOnSpread(frame, exportedItems_, inInline); next.IsValid() && !standsApart)
        links->AddMarkupElementChild(MakeTextObjectId(next), 2, 0xFFFFFFFFu);
      if (inlines == t.inlineSymbols.end()) return;
      ITextFlowNode* elements = context->root->AddSimpleChild(TextFlowKind::kElements);
      for (const auto& symbol : inlines->second)
        elements->AddSymbolInstanceChild(WideString::FromUTF8(symbol->symbol()->name()),
                                         MakeTextObjectId(symbol->item().uid).GetWideString());
    };
    auto closeInlines = [&] {
      if (inlines != t.inlineSymbols.end()) t.inlineSymbols.erase(inlines);
    };

    if (!set) {
      // Written now as an empty container; its text waits for the frame that completes the set.
      TextFlowNodePtr held = EmptyFlow();
      MoveChildren(*context->flow, *held);
      writeLinks();
      context->root->Write(writer);
      closeInlines();
      MoveChildren(*held, *context->flow);
      return;
    }

    // The set's frames in thread order; a frame of the story that stands apart keeps its own text.
    std::vector<TLFTextContextPtr> members;
    for (const TLFTextContextPtr& c : chain->contexts)
      if (std::find(set->frames.begin(), set->frames.end(), c->frame) != set->frames.end())
        members.push_back(c);
    TextFlowNodePtr merged = EmptyFlow();
    const TLFTextContext* previous = nullptr;
    for (const TLFTextContextPtr& member : members) {
      if (!previous)
        MoveChildren(*member->flow, *merged);
      else
        AppendFrameText(*merged, *member->flow, !previous->lastLineEndedParagraph);
      previous = member.get();
    }
    for (const TLFTextContextPtr& member : members) {
      if (member->footnotes) merged->AppendChild(member->footnotes->flow);
      member->footnotes = nullptr;
      chain->contexts.erase(std::find(chain->contexts.begin(), chain->contexts.end(), member));
    }
    ITextFlowNode* fonts = context->root->AddSimpleChild(TextFlowKind::kFonts);
    for (const FontRecord& font : chain->fonts)
      fonts->AddTLFFontChild(font.family, font.style, font.bold, font.italic);
    chain->fonts.clear();
    writeLinks();
    context->flow->RemoveChildren();
    MoveChildren(*merged, *context->flow);
    if (chain->contexts.empty()) t.chains.erase(std::find(t.chains.begin(), t.chains.end(), chain));
    context->root->Write(writer);
    closeInlines();
  });
}

zov::CZOVError ZDLPort::BeginTextLine(const TextLineBegin& begin, const GState&) {
  PortTextState& t = textState();
  TLFTextContext* c = t.current.get();
  if (t.mode != kTLFMode || !c || error_) return error_;
  TextLineParagraphInfo line = begin.paragraph;
  // A note's or a cell's line: it tells its paragraph itself.
  const Paragraph* detached = begin.line ? begin.line->QueryDetachedParagraph() : nullptr;
  if (line.start < 0) {
    // Its first line starts its paragraph, as does the first line of each further paragraph of a
    // note; a row's cells share one.
    const bool next = detached && detached != std::exchange(c->lastDetached, detached);
    line.paragraphStart = std::exchange(t.blockStart, false) || next;
    line.withinLastSpan = true;
    line.endsParagraph = true;
    line.emptyLine = false;
  }
  const std::int32_t leadingModel = begin.leadingModel;
  return Guard([&] {
    c->paragraphEnd = line.end;
    c->lineEndsParagraph = line.endsParagraph;
    c->paragraphEndOverrides = line.attributeOverrides;
    c->paragraphEndMark.reset();
    if (line.endsParagraph && line.attributeOverrides && line.end > 0)
      if (const auto span = StoryIndex(line.story).ParagraphAt(line.end - 1); span && span->paragraph->end)
        c->paragraphEndMark = TLFTextContext::EndMark{*span->paragraph->end, span->paragraph->attributes};
    c->lastLineEndedParagraph = line.endsParagraph || line.start < 0;
    const bool continuesRow = line.withinLastSpan && t.inTableFrame && !t.cellFirstColumn;
    // A frame that begins inside a paragraph holds the paragraph's rest in one of its own, which
    // joins the first part when the story's frames are merged.
    const bool continuesFrame = !line.paragraphStart && c->paragraph == c->flow;
    if ((!line.paragraphStart || continuesRow) && !continuesFrame) return;
    ITextFlowNode* paragraph = c->flow->AddParagraphChild();
    c->paragraph = TextFlowNodePtr(paragraph);
    c->order.clear();
    StoryIndex index(line.story);
    const auto run = line.start >= 0 ? index.At(line.start) : std::nullopt;
    const auto spanOfParagraph = line.start >= 0 ? index.ParagraphAt(line.start) : std::nullopt;
    const Paragraph* source = spanOfParagraph ? spanOfParagraph->paragraph : detached;
    const ParagraphAttributes attributes = source ? source->attributes : ParagraphAttributes{};
    const double tabLimit = t.inTableFrame ? t.tableTabLimit : begin.tabLimit;
    const CharacterAttributes start =
        source && !source->runs.empty() ? source->runs.front().attributes : CharacterAttributes{};
    WriteParagraphAttributes(
        *paragraph, attributes,
        {t.inTableFrame, c->frameRightToLeft, leadingModel, tabLimit, c->vertical, start.alignment});
    if (line.paragraphStart && attributes.list.type != ListAttributes::Type::kNone &&
        (!line.emptyLine || line.endsStory)) {
      const WideString marker = spanOfParagraph ? index.ListMarkerText(*spanOfParagraph)
                                : begin.line    ? begin.line->GetListMarker()
                                                : WideString();
      static std::vector<FontRecord> none;
      if (!marker.IsEmpty())
        WriteListMarkerSpan(*paragraph, ParagraphInsertPosition(*c, kFirstInParagraph), attributes.list,
                            marker, start, {}, c->chain ? c->chain->fonts : none);
    } else if (line.emptyLine && !line.endsStory && line.paragraphStart) {
      ITextFlowNode* span = paragraph->AddSpanChild(ParagraphInsertPosition(*c, line.start));
      WriteShortSpanAttributes(*span, run ? run->run->attributes : start, &attributes, {});
      span->AddTextDataChild(u" ");
    }
  });
}

zov::CZOVError ZDLPort::EndTextLine(const GState&) {
  PortTextState& t = textState();
  if (!t.current || error_) return error_;
  if (t.mode != kTLFMode) {
    t.mode = kTLFMode;
    return error_;
  }
  TLFTextContext& c = *t.current;
  const auto mark = std::exchange(c.paragraphEndMark, std::nullopt);
  if (!c.lineEndsParagraph || !c.paragraphEndOverrides || !mark || c.paragraph == c.flow) return error_;
  return Guard([&] {
    ITextFlowNode* span = c.paragraph->AddSpanChild(ParagraphInsertPosition(c, c.paragraphEnd));
    WriteShortSpanAttributes(*span, mark->attributes, &mark->paragraph, {});
    span->AddTextDataChild(u" ");
  });
}

zov::CZOVError ZDLPort::BeginTextRun(const TextRunBegin& run) {
  PortTextState& t = textState();
  if (t.mode != kTLFMode || !t.current) return error_;
  PendingRun& pending = t.current->run;
  pending.start = run.start;
  pending.length = run.length;
  pending.dropCR = run.dropTrailingCR;
  pending.dropLF = run.dropTrailingLF;
  pending.rightToLeft = run.rightToLeft;
  pending.detached.reset();
  if (run.start < 0 && run.composed) {
    pending.detached = DetachedRunText{run.composed->GetCharacters(), run.composed->GetAttributes(), {}};
    if (Ref<ITextLine> line = run.composed->QueryLine())
      if (const Paragraph* paragraph = line->QueryDetachedParagraph())
        pending.detached->paragraph = paragraph->attributes;
  }
  return error_;
}

zov::CZOVError ZDLPort::EndTextRun(const GState&) {
  PortTextState& t = textState();
  t.runFlag = false;
  if (!t.current) return error_;
  if (t.mode != kTLFMode) {
    t.mode = kTLFMode;
    return error_;
  }
  t.runFlags = 0;
  t.runTextIndex = -1;
  t.current->run = PendingRun{};
  return error_;
}

zov::CZOVError ZDLPort::PrepareTextRun(bool special, std::uint16_t runFlags, std::int32_t textIndex) {
  PortTextState& t = textState();
  t.runFlag = special;
  t.runFlags = runFlags;
  t.runTextIndex = textIndex;
  return error_;
}

zov::CZOVError ZDLPort::BeginTextSpan(bool special, bool) {
  textState().runFlag = special;
  return error_;
}

zov::CZOVError ZDLPort::EndTextSpan(const GState&) {
  textState().runFlag = false;
  return error_;
}

zov::CZOVError ZDLPort::BeginTextAdornment(bool textAdornment, bool ownAdornment) {
  PortTextState& t = textState();
  if (t.current) {
    t.current->adornment = textAdornment;
    t.adornment = ownAdornment;
  } else if (t.mode == kTLFMode) {
    t.adornment = textAdornment;
  }
  return error_;
}

zov::CZOVError ZDLPort::EndTextAdornment(const GState&) {
  PortTextState& t = textState();
  if (t.current) t.current->adornment = false;
  t.adornment = false;
  return error_;
}

zov::CZOVError ZDLPort::BeginTableFrame(const UIDRef&, double width) {
  PortTextState& t = textState();
  t.inTableFrame = true;
  t.tableTabLimit = width;
  return error_;
}

zov::CZOVError ZDLPort::EndTableFrame(const GState&) {
  PortTextState& t = textState();
  t.inTableFrame = false;
  t.tableTabLimit = 0;
  return error_;
}

zov::CZOVError ZDLPort::BeginTableCell(bool notLastColumn, bool firstColumn) {
  PortTextState& t = textState();
  t.cellNotLastColumn = notLastColumn;
  t.cellFirstColumn = firstColumn;
  t.blockStart = true;
  return error_;
}

zov::CZOVError ZDLPort::EndTableCell(const GState&) {
  PortTextState& t = textState();
  const bool tab = t.current && t.cellNotLastColumn && !error_;
  t.cellNotLastColumn = t.cellFirstColumn = false;
  if (!tab) return error_;
  return Guard([&] {
    TLFTextContext& c = *t.current;
    ITextFlowNode* span = c.paragraph->AddSpanChild(ParagraphInsertPosition(c, kLastInParagraph));
    WriteShortSpanAttributes(*span, CharacterAttributes{}, nullptr, {});
    span->AddTextDataChild(u"\t");
  });
}

zov::CZOVError ZDLPort::BeginTableStrokesAndFill(ZOVObject, const GState&) {
  PortTextState& t = textState();
  if (t.mode == kTLFMode) t.tableStrokes = true;
  return error_;
}

zov::CZOVError ZDLPort::EndTableStrokesAndFill(const GState&) {
  textState().tableStrokes = false;
  return error_;
}

zov::CZOVError ZDLPort::BeginFootnote(ZOVObject, const GState&) {
  PortTextState& t = textState();
  t.blockStart = true;
  if (t.mode != kTLFMode || !t.current || error_) return error_;
  return Guard([&] {
    TLFTextContextPtr frame = t.current;
    if (!frame->footnotes) {
      auto notes = MakeGraphicsObject<TLFTextContext>(frame->database, frame->story, frame->frame);
      notes->chain = frame->chain;
      notes->root = EmptyFlow();
      notes->flow = TextFlowNodePtr(notes->root->AddDivChild());
      notes->frameRightToLeft = frame->frameRightToLeft;
      frame->footnotes = notes;
    }
    frame->footnotes->paragraph = frame->footnotes->flow;
    frame->footnotes->order.clear();
    frame->footnotes->run = PendingRun{};
    t.footnoteReturn = frame;
    t.current = frame->footnotes;
    t.footnote = true;
  });
}

zov::CZOVError ZDLPort::EndFootnote(const GState&) {
  PortTextState& t = textState();
  if (t.mode != kTLFMode) return error_;
  t.footnote = false;
  // Back to the frame whose note this was, whatever the order in which its story's frames are drawn.
  if (t.footnoteReturn) t.current = std::move(t.footnoteReturn);
  return error_;
}

zov::CZOVError ZDLPort::Show(ZOVObject textList, const DRWMatrix* drwMatrix, std::uint32_t paintMode,
                             const GState& state) {
  if (error_) return error_;
  PortTextState& t = textState();
  const KXMatrix matrix = drwMatrix ? ToKXMatrix(*drwMatrix) : KXMatrix();
  if (settings_.textExport == kTLFPreference && t.current && t.runFlag && !t.skippedFrame)
    return ShowDrawnApart(textList, matrix, paintMode, state);
  if (settings_.textExport == kTLFPreference && t.current && t.mode == kTLFMode) {
    bool wrote = false;
    if (zov::CZOVError error = Guard([&] { wrote = WriteTLFRunText(*this); })) return error;
    if (wrote || t.current->run.length == 0) return error_;
  }
  if (!current_) return Fail(kZDLWriteFailed);
  // Static text and outlines are paints: they take the blend mode and opacity they are drawn with.
  if (zov::CZOVError error = Guard([&] { UpdateBlendSymbol(state, nullptr, nullptr); })) return error;
  if (settings_.textExport == std::int32_t(TextExportMode::kLive)) {
    // Static text has a plain colour: shadings are pictures of the glyphs, other paints and text
    // drawn apart their outlines.
    const PaintWithMatrix paint = state.GetPaint();
    const std::uint32_t kind =
        paint.paint ? zov::Procs<drw::PaintProcs>().GetType(paint.paint.get()) : kDRWConstantPaint;
    if (kind == kDRWShadingPaint || kind == kDRWEPSPaint)
      return WriteGlyphsAsPicture(*this, *current_, textList, matrix, paintMode, state);
    if (kind != kDRWConstantPaint || t.runFlag)
      return WriteGlyphOutlines(*this, *current_, textList, matrix, state, paintMode);
  }
  return WriteGlyphsAsText(*this, *current_, textList, matrix, paintMode, state);
}

// Glyphs that TLF text cannot carry: outlines in an inline symbol of their own, which stands in the
// text where they do. The pieces of one such text are deferred into their outline group and written
// together, into one symbol, with the last piece.
zov::CZOVError ZDLPort::ShowDrawnApart(ZOVObject textList, const KXMatrix& matrix, std::uint32_t paintMode,
                                       const GState& state) {
  PortTextState& t = textState();
  auto defer = [&](std::vector<DeferredOutline>& group) {
    return Guard([&] {
      group.push_back({zov::Object::Share(textList), matrix, paintMode, state.Snapshot()});
    });
  };
  if (t.runFlags & kDeferToGroupA) return defer(t.groupA);
  if (t.runFlags & kDeferToGroupB) return defer(t.groupB);

  const bool inItemSpace = InlineSpace() != nullptr;
  GraphicsSmartPtr<SymbolContext> inlineSymbol = BeginInlineObject(state);
  if (!inlineSymbol) return error_;
  const Symbol* drawnApart =
      std::exchange(t.drawnApartSymbol, inItemSpace ? inlineSymbol->symbol() : nullptr);
  const std::int32_t mode = std::exchange(t.mode, 2);
  // The group's pieces, then this one.
  auto writeGroup = [&](std::vector<DeferredOutline>& group) {
    std::vector<DeferredOutline> pieces = std::move(group);
    group.clear();
    for (const DeferredOutline& piece : pieces) {
      const GState& drawnWith = piece.state ? static_cast<const GState&>(*piece.state) : state;
      if (zov::CZOVError error = WriteGlyphOutlines(*this, *current_, piece.texts.get(), piece.matrix,
                                                    drawnWith, piece.paintMode))
        return error;
    }
    return WriteGlyphOutlines(*this, *current_, textList, matrix, state, paintMode);
  };
  zov::CZOVError error = (t.runFlags & kFlushGroupA) ? writeGroup(t.groupA)
                         : (t.runFlags & kFlushGroupB)
                             ? writeGroup(t.groupB)
                             : WriteGlyphOutlines(*this, *current_, textList, matrix, state, paintMode);
  t.mode = mode;
  t.drawnApartSymbol = drawnApart;
  if (error) return SetZOVError(error);
  Guard([&] { AddInlineImageForSymbol(); });
  EndInlineObject(inlineSymbol.get());
  return error_;
}

}  // namespace lumapage::zdl
