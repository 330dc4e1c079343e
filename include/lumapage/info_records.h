#pragma once
// Records that the drawing hands to the format ports inside DRW dictionaries.

#include <array>
#include <cstdint>

#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/geometry.h"
#include "tessaryn/ids.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/text.h"
#include "tessaryn/uid.h"
#include "zov/zov_core.h"

namespace lumapage {

// The keys of the drawing context's groups; each group holds its record under "Info", but for the
// table strokes and the footnotes, whose dictionaries are empty.
namespace info_keys {
inline constexpr const char* kTextFrame = "Ts_Lumo_TextFrame";
inline constexpr const char* kTextLine = "Ts_Lumo_TextLine";
inline constexpr const char* kTextRun = "Ts_Lumo_TextRun";
inline constexpr const char* kTextSpan = "Ts_Lumo_TextSpan";
inline constexpr const char* kInline = "Ts_Lumo_Inline";
inline constexpr const char* kTextAdornment = "Ts_Lumo_TextAdornment";
inline constexpr const char* kTableFrame = "Ts_Lumo_TableFrame";
inline constexpr const char* kTableRow = "Ts_Lumo_TableRow";
inline constexpr const char* kTableCell = "Ts_Lumo_TableCell";
inline constexpr const char* kTableStrokesAndFill = "Ts_Lumo_TableStrokesAndFill";
inline constexpr const char* kFootnote = "Ts_Lumo_Footnote";
inline constexpr const char* kGraphicFrameFill = "Ts_Lumo_GraphicFrameFill";
inline constexpr const char* kGraphicFrameStroke = "Ts_Lumo_GraphicFrameStroke";
inline constexpr const char* kInitialMatrix = "Ts_Lumo_InitialMatrix";
}  // namespace info_keys

namespace lumo {
// Every record that names an item starts with the item.
struct ItemInfo : GraphicsRefCountedObject {
  ItemInfo(IDataBase* itemDataBase, UID itemUID) : database(itemDataBase), uid(itemUID) {}
  IDataBase* database;
  UID uid;
};

// The info records of the drawing context.
struct TextFrameInfo : GraphicsRefCountedObject {
  TextFrameInfo(IDataBase* frameDataBase, UID frameUID, UID storyUID)
      : database(frameDataBase), frame(frameUID), story(storyUID) {}
  IDataBase* database;  // not counted: it outlives the drawing
  UID frame;
  UID story;
};

struct TextLineInfo : GraphicsRefCountedObject {
  TextLineInfo(Ref<ITextLine> textLine, std::uint32_t skipWord) : line(std::move(textLine)), skip(skipWord) {}
  Ref<ITextLine> line;
  std::uint32_t skip;  // not 0: the line is not announced
};

struct TextRunInfo : GraphicsRefCountedObject {
  TextRunInfo(Ref<IComposedRun> composedRun, std::int32_t runValue)
      : run(std::move(composedRun)), value(runValue) {}
  Ref<IComposedRun> run;
  std::int32_t value;
};

struct TextSpanInfo : GraphicsRefCountedObject {
  UIDRef story;
  bool special = false;
  std::uint16_t runFlags = 0;
  bool valueIs1e8 = false;
  Ref<IComposedRun> run;  // may be none
  std::int32_t a = 0;
  bool asRun = false;  // text passes through: the span is announced as a run
  std::int32_t b = 0;
  std::int32_t c = 0;
};

struct InlineInfo : GraphicsRefCountedObject {
  explicit InlineInfo(const UIDRef& inlineItem) : item(inlineItem) {}
  UIDRef item;
};

struct TableFrameInfo : GraphicsRefCountedObject {
  TableFrameInfo(const UIDRef& tableRef, const KXRect& tableBounds, bool firstFlag, bool secondFlag)
      : table(tableRef), bounds(tableBounds), first(firstFlag), second(secondFlag) {}
  UIDRef table;
  KXRect bounds;
  bool first;
  bool second;
};

struct TableRowInfo : GraphicsRefCountedObject {
  explicit TableRowInfo(std::uint32_t rowIndex) : row(rowIndex) {}
  std::uint32_t row;
};

struct TableCellInfo : GraphicsRefCountedObject {
  TableCellInfo(Ref<ITable> cellTable, std::uint64_t cellWord)
      : table(std::move(cellTable)), cell(cellWord) {}
  Ref<ITable> table;
  std::uint64_t cell;  // the row in the low half, the column in the high one
};

struct TextAdornmentInfo : GraphicsRefCountedObject {
  explicit TextAdornmentInfo(ClassID adornmentClass) : adornment(adornmentClass) {}
  ClassID adornment;
};

struct GraphicFrameInfo : GraphicsRefCountedObject {
  explicit GraphicFrameInfo(UID frameUID) : frame(frameUID) {}
  UID frame;
};

// The matrix from a spread's coordinates to the stage, under "Matrix" of "Ts_Lumo_InitialMatrix".
struct MatrixInfo : GraphicsRefCountedObject {
  explicit MatrixInfo(const std::array<float, 6>& values) : matrix(values) {}
  std::array<float, 6> matrix;  // a, b, c, d, tx, ty
};
// What a hyperlink source does and how it looks, under "Info" of "Ts_Lumo_Hyperlink".
struct HyperlinkInfo : GraphicsRefCountedObject {
  std::uint32_t kind = 0;  // 0x15605 go to a URL, 0x1561C go to a page
  KXString url;
  IDataBase* destinationDataBase = nullptr;
  UID destination = kInvalidUID;
  KXRect area;
  KXMatrix matrix;
  std::int16_t border = 0;
  std::int32_t borderWidth = 0;
  IDataBase* borderColorDataBase = nullptr;
  UID borderColor = kInvalidUID;
  std::int32_t borderStyle = 0;
  std::int32_t highlight = 0;
  std::int16_t matrixFlag = 0;
};
}  // namespace lumo

// Stores `object` under `key`; the dictionary holds a reference until the entry goes. A ZOV error of
// the dictionary is raised.
void SetDictionaryObjectEntry(ZOVObject dictionary, const char* key, GraphicsRefCountedObject* object);

}  // namespace lumapage
