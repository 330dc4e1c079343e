#pragma once
// The state of the ZDL port's live text: one context for each text frame being written as TLF
// text, the frames of each story gathered until the story's frames on the spread are all drawn,
// and the frames and footnotes that are current while the host draws.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "lumapage/graphics_port.h"
#include "lumapage/graphics_state.h"
#include "symbol.h"
#include "tessaryn/story.h"
#include "tessaryn/uid.h"
#include "text_flow_node.h"

namespace lumapage::zdl::text {

// A font that the TLF text of a story names; each is listed once with the story's text.
struct FontRecord {
  KXString family;
  KXString style;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontRecord&) const = default;
};

struct TextStoryChain;

// Characters that are not the story's own (a footnote's, a table cell's): the run carries them.
struct DetachedRunText {
  WideString characters;
  CharacterAttributes attributes;
  ParagraphAttributes paragraph;
};

// The run whose characters are written when its first glyphs arrive.
struct PendingRun {
  std::int32_t start = -1;
  std::int32_t length = 0;
  bool dropCR = false;
  bool dropLF = false;
  bool rightToLeft = false;
  std::optional<DetachedRunText> detached;
};

struct TLFTextContext : GraphicsRefCountedObject {
  TLFTextContext(IDataBase* db, UID storyUID, UID frameUID)
      : database(db), story(storyUID), frame(frameUID) {}

  IDataBase* database;
  UID story;
  UID frame;
  TextStoryChain* chain = nullptr;  // the story's, which outlives the context

  PendingRun run;
  std::int32_t paragraphEnd = -1;
  bool lineEndsParagraph = false;
  bool paragraphEndOverrides = false;
  // What the end mark of the paragraph that the line ends is set in, where it has a setting of its
  // own: a blank in it keeps that formatting in the text.
  struct EndMark {
    CharacterAttributes attributes;
    ParagraphAttributes paragraph;
  };
  std::optional<EndMark> paragraphEndMark;
  // Whether the frame's last line ended its paragraph: if not, the paragraph goes on in the next
  // frame and the two halves are one paragraph when the story is written.
  bool lastLineEndedParagraph = true;
  bool adornment = false;
  bool frameRightToLeft = false;
  bool vertical = false;
  // The story index of each child of the current paragraph, in order: a child goes in after those
  // that come no later in the story, since the host draws a line's runs in visual order.
  std::vector<std::int32_t> order;
  // The paragraph of the last line of a note or a cell begun here (compared, never read).
  const Paragraph* lastDetached = nullptr;

  TextFlowNodePtr root;       // the TLF text element
  TextFlowNodePtr flow;       // its TextFlow node, or a footnote context's div
  TextFlowNodePtr paragraph;  // the paragraph being filled, or `flow` before the first
  GraphicsSmartPtr<TLFTextContext> footnotes;
};
using TLFTextContextPtr = GraphicsSmartPtr<TLFTextContext>;

// Where a paragraph's children stand in story order: before the first, after all, and in the
// order they come for text that has no story index (a note's, a cell's).
inline constexpr std::int32_t kFirstInParagraph = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kLastInParagraph = std::numeric_limits<std::int32_t>::max();

// The insert position, in the context's current paragraph, of a child at story index `key`.
inline std::int32_t ParagraphInsertPosition(TLFTextContext& context, std::int32_t key) {
  const auto at = std::upper_bound(context.order.begin(), context.order.end(), key);
  const auto position = std::int32_t(at - context.order.begin());
  context.order.insert(at, key);
  return position;
}

// The frames of one story drawn so far on the spread, in thread order, and the fonts its text uses.
struct TextStoryChain {
  IDataBase* database = nullptr;
  UID story;
  std::vector<TLFTextContextPtr> contexts;
  std::vector<FontRecord> fonts;
};

// What the port knows of the frames being drawn: a frame drawn inside an inline item of another
// frame returns to that frame when it ends.
struct FrameLevel {
  TLFTextContextPtr context;  // null for a frame not written as TLF text
  bool skipped = false;
};

// Glyphs deferred into an outline group, with the matrix and graphics state they were drawn with.
struct DeferredOutline {
  zov::Object texts;  // a text list
  KXMatrix matrix;
  std::uint32_t paintMode;
  std::unique_ptr<GStateSnapshot> state;
};

struct PortTextState {
  std::int32_t mode = 0;  // 3 TLF text; 2 outlines inside a TLF frame; 0 other text
  // The session renders text from compact font outlines: live text asks the player for the same.
  bool compactFontRendering = false;
  TLFTextContextPtr current;
  std::vector<std::shared_ptr<TextStoryChain>> chains;
  std::vector<FrameLevel> frames;
  // Where `EndFootnote` returns to: the frame context that was current at `BeginFootnote`.
  TLFTextContextPtr footnoteReturn;
  bool skippedFrame = false;
  IDataBase* frameDatabase = nullptr;
  bool runFlag = false;
  std::uint16_t runFlags = 0;
  std::int32_t runTextIndex = -1;
  // The story's outline groups A and B (TextRunFlags).
  std::vector<DeferredOutline> groupA, groupB;
  bool adornment = false;
  bool inTableFrame = false;
  double tableTabLimit = 0;
  bool cellNotLastColumn = false;
  bool cellFirstColumn = false;
  bool tableStrokes = false;
  bool footnote = false;
  // The next line without story indices is the first of a footnote or a table cell.
  bool blockStart = false;

  // The inline item being drawn (from BeginInline to EndInline) and its size.
  UID inlineItem;
  // Maps the output space into the space of the inline item being drawn, whose top-left corner is
  // the origin of its inline text symbol; none outside every inline item. It maps what is written
  // into that symbol itself: a symbol opened inside the item (a button, a blend) keeps its own
  // space, and its instance in the inline symbol is mapped instead.
  std::optional<DRWMatrix> inlineSpace;
  const Symbol* inlineSymbol = nullptr;
  // The symbol of glyphs drawn apart from their text inside the inline item's own symbol: the
  // item's text element lies in the item's space, and so do the outlines that it places.
  const Symbol* drawnApartSymbol = nullptr;
  // Where the inline item stands in its story: the index of its character.
  std::int32_t inlineAnchor = -1;
  double inlineWidth = 0;
  double inlineHeight = 0;
  bool inlineImageWritten = false;
  // Counts inline objects; one without an item of its own is named by the count.
  std::uint32_t inlineCounter = 0;
  // What each BeginInline opened, null where it opened nothing: EndInline ends only that.
  struct OpenInline {
    GraphicsSmartPtr<SymbolContext> symbol;
    UID item;  // of the inline item around this one, and its space, symbol and anchor
    std::optional<DRWMatrix> space;
    const Symbol* inlineSymbol = nullptr;
    std::int32_t anchor = -1;
    double width = 0, height = 0;
  };
  std::vector<OpenInline> openInlines;
  // The inline text symbols drawn in each frame; the frame's TLF text places them.
  std::map<UID, std::vector<GraphicsSmartPtr<SymbolContext>>> inlineSymbols;
};

// Whether paints are text decorations, table rules or footnote rules that TLF text carries itself.
inline bool SuppressesPaint(const PortTextState& state) {
  return state.tableStrokes || state.footnote ||
         (state.mode == 3 && state.current && (state.adornment || state.current->adornment));
}

}  // namespace lumapage::zdl::text
