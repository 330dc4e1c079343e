// Items set in the lines of live text. Each is drawn into an inline text symbol of its own; the
// frame's TLF text names the symbol among its elements, and an image node stands for the item at
// its place in the text.

#include <algorithm>
#include <array>
#include <optional>

#include "bitmap_writer.h"
#include "story_text_reader.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tlf_attributes.h"
#include "zdl_port.h"

namespace lumapage::zdl {

using namespace text;

namespace {

constexpr std::int32_t kTLFMode = 3;

// A run whose text index names the object: the glyphs of a run drawn apart, not an item.
bool NamedByCount(const PortTextState& t) { return t.current && t.runFlag && !t.skippedFrame; }

// Where the object stands in its story: a run drawn apart (also one in a frame set inside an
// inline item), or an inline item's character.
std::int32_t AnchorIndex(const PortTextState& t) {
  return NamedByCount(t) || !t.inlineItem.IsValid() ? t.runTextIndex : t.inlineAnchor;
}

// The character attributes in force where the object stands in its story.
void WriteAnchorCharacterAttributes(const PortTextState& t, ITextFlowNode& node) {
  const TLFTextContext& c = *t.current;
  const std::int32_t anchor = AnchorIndex(t);
  if (!c.database || anchor < 0) return;
  const StoryIndex story({c.database, c.story});
  const auto run = story.At(anchor);
  if (!run) return;
  CharacterSetting setting;
  setting.paragraph = &run->paragraph->attributes;
  setting.rightToLeftRun = c.run.rightToLeft;
  setting.compactFontRendering = t.compactFontRendering;
  setting.verticalFrame = c.vertical;
  static std::vector<FontRecord> none;
  WriteCharacterAttributes(node, run->run->attributes, setting, c.chain ? c.chain->fonts : none);
}

std::optional<std::array<double, 2>> ItemSize(const PortTextState& t) {
  return std::array{t.inlineWidth, t.inlineHeight};
}

// Whether the frame's stroke has any weight.
bool InlineFrameHasStroke(const UIDRef& frame) {
  Ref<IGraphicStyle> style = Query<IGraphicStyle>(frame);
  return style && style->GetStroke().paint.kind != Paint::Kind::kNone && style->GetStroke().width > 0;
}

DRWMatrix Translation(double x, double y) { return {1, 0, 0, 1, float(x), float(y)}; }

}  // namespace

zov::CZOVError ZDLPort::BeginInline(const UIDRef& item, double width, double height, const GState& state) {
  PortTextState& t = textState();
  PortTextState::OpenInline open{nullptr,        t.inlineItem,  t.inlineSpace, t.inlineSymbol,
                                 t.inlineAnchor, t.inlineWidth, t.inlineHeight};
  zov::CZOVError result = error_;
  if (t.mode == kTLFMode && item.IsValid() && t.current && !error_) {
    t.inlineImageWritten = false;
    t.inlineItem = item.uid;
    t.inlineAnchor = t.runTextIndex;
    t.inlineWidth = width;
    t.inlineHeight = height;
    // The state places the item's parent space on its line; its inline symbol's origin is the
    // item's top-left corner there.
    KXRect bounds;
    if (auto geometry = Query<IGeometry>(item)) bounds = geometry->GetBoundingBox();
    t.inlineSpace = Multiply(InvertMatrix2x3(state.GetMatrix()), Translation(-bounds.left, -bounds.top));
    open.symbol = BeginInlineObject(state);
    t.inlineSymbol = open.symbol ? open.symbol->symbol() : nullptr;
    result = error_;
  }
  t.openInlines.push_back(std::move(open));
  return result;
}

zov::CZOVError ZDLPort::EndInline(const GState&) {
  PortTextState& t = textState();
  PortTextState::OpenInline open;
  if (!t.openInlines.empty()) {
    open = std::move(t.openInlines.back());
    t.openInlines.pop_back();
  }
  if (!t.current) return error_;
  t.mode = kTLFMode;
  // Only what the matching BeginInline opened is ended: never an enclosing symbol.
  if (open.symbol) EndInlineObject(open.symbol.get());
  t.inlineItem = open.item;
  t.inlineSpace = open.space;
  t.inlineSymbol = open.inlineSymbol;
  t.inlineAnchor = open.anchor;
  t.inlineWidth = open.width;
  t.inlineHeight = open.height;
  t.inlineImageWritten = false;
  return error_;
}

GraphicsSmartPtr<SymbolContext> ZDLPort::BeginInlineObject(const GState&) {
  PortTextState& t = textState();
  if (!t.current) {
    Fail(kZDLWriteFailed);
    return nullptr;
  }
  const UIDRef identity =
      NamedByCount(t) ? UIDRef{nullptr, UID(t.inlineCounter)} : UIDRef{t.current->database, t.inlineItem};
  GraphicsSmartPtr<SymbolContext> context;
  if (Guard([&] {
        auto symbol = CreateSymbol(SymbolKind::kInlineText, KXString("InlineText"), true, true);
        if (symbol) context = MakeGraphicsObject<SymbolContext>(symbol);
      }))
    return nullptr;
  if (!context) {
    Fail(kZDLWriteFailed);
    return nullptr;
  }
  context->item() = identity;
  t.inlineSymbols[t.current->frame].push_back(context);
  PushSymbolContext(context);
  return context;
}

void ZDLPort::EndInlineObject(const SymbolContext* context) {
  PortTextState& t = textState();
  ++t.inlineCounter;
  const auto open = std::find_if(stack_.begin(), stack_.end(), [&](const GraphicsSmartPtr<SymbolContext>& c) {
    return c.get() == context;
  });
  if (open == stack_.end() || error_) return;
  // What was opened inside the item (a blend or a group symbol) ends first, placed in it.
  while (stack_.back().get() != context)
    if (WriteSymbolInstance(true)) return;
  WriteSymbolInstance(false);
}

void ZDLPort::AddInlineImageForSymbol() {
  PortTextState& t = textState();
  if (!t.current || !t.current->story.IsValid() || settings_.textExport != 3 || t.mode != kTLFMode) return;
  const bool byCount = NamedByCount(t);
  if (!t.inlineItem.IsValid() && !byCount) return;
  if (!current_ || current_->name().empty()) return;
  // The paint's symbol is as large as what it paints, which sizes the node.
  AddInlineImageNode(std::nullopt);
}

void ZDLPort::AddInlineImageForItem() {
  PortTextState& t = textState();
  if (!t.current || !t.current->story.IsValid() || settings_.textExport != 3 || !t.inlineItem.IsValid())
    return;
  if (!current_ || current_->name().empty()) return;
  AddInlineImageNode(ItemSize(textState()));
}

void ZDLPort::AddInlineFrameImageNode(const UIDRef& frame) {
  PortTextState& t = textState();
  if (!t.current || !t.current->story.IsValid() || settings_.textExport != 3 || !t.inlineItem.IsValid())
    return;
  if (!current_ || current_->name().empty()) return;
  const UIDRef item{frame.database, t.inlineItem};
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  if (tests && tests->IsPlainGraphicFrame(item)) {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (!hierarchy || hierarchy->GetChildCount() == 0 || hierarchy->GetChildUID(0) != frame.uid) return;
    KXRect bounds;
    if (Ref<IGeometry> geometry = Query<IGeometry>(item)) bounds = geometry->GetBoundingBox();
    AddInlineImageNode(std::array{bounds.Width(), bounds.Height()});
    return;
  }
  // A stroked frame's symbol is as large as it draws, stroke and all, which sizes its node; an
  // unstroked one may leave room that nothing draws in, so its node takes the frame's box.
  std::optional<std::array<double, 2>> size;
  if (!InlineFrameHasStroke(frame)) {
    KXRect box;
    if (Ref<IPathGeometry> path = Query<IPathGeometry>(frame)) box = path->GetPathBounds();
    size = std::array{box.Width(), box.Height()};
  }
  AddInlineImageNode(size);
}

void ZDLPort::AddInlineImageNode(std::optional<std::array<double, 2>> size) {
  PortTextState& t = textState();
  if (!t.current) return;
  const bool byCount = NamedByCount(t);
  // One node for an item, however many paints it takes; a run drawn apart may hold several.
  if (t.inlineImageWritten && !byCount) return;
  if (t.runFlags & (kDeferToGroupA | kDeferToGroupB)) return;
  TLFTextContext& c = *t.current;
  const std::int32_t anchor = AnchorIndex(t);
  ITextFlowNode* image =
      c.paragraph->AddImageChild(ParagraphInsertPosition(c, anchor >= 0 ? anchor : kLastInParagraph));
  WriteAnchorCharacterAttributes(t, *image);
  const double source = byCount ? double(t.inlineCounter) : double(t.inlineItem.Get());
  image->SetNumberValue(u"customSource", source);
  if (size) {
    image->SetNumberValue(u"width", (*size)[0]);
    image->SetNumberValue(u"height", (*size)[1]);
  }
  image->SetNumberValue(u"source", source);
  // A run drawn apart inside an inline item leaves the item's own node to be written.
  if (!byCount) t.inlineImageWritten = true;
}

const DRWMatrix* ZDLPort::InlineSpace() {
  const PortTextState& t = textState();
  const bool intoInlineSymbol =
      current_ && (current_.get() == t.inlineSymbol || current_.get() == t.drawnApartSymbol);
  return t.inlineSpace && t.inlineItem.IsValid() && intoInlineSymbol ? &*t.inlineSpace : nullptr;
}

}  // namespace lumapage::zdl
