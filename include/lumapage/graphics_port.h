#pragma once
// What a format's writer receives of everything the host draws into a Lumapage DRW port: page and
// interactive structure, paints, text, transparency groups and named groups. The base port gives
// defaults and turns the drawing context's info groups ("Ts_Lumo_" keys) into one begin and one end
// call per kind.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lumapage/asset_manager.h"
#include "lumapage/graphics_ref_counted.h"
#include "lumapage/graphics_state.h"
#include "tessaryn/ids.h"
#include "tessaryn/uid.h"
#include "zov/zov_handle.h"

class IComposedRun;
class ITextLine;

namespace lumapage {

// The width and height of the movie's stage, in pixels.
struct StageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Where a text line sits in its story and paragraph, as GetTextLineParagraphInfo tells it.
struct TextLineParagraphInfo {
  UIDRef story;
  bool paragraphStart = false;
  std::int32_t start = -1;
  bool endsParagraph = false;  // the line ends at a paragraph's or the story's end
  std::int32_t end = -1;
  bool attributeOverrides = false;  // the paragraph's end character has local overrides
  bool emptyLine = false;
  bool endsStory = false;
  bool withinLastSpan = false;
};

// What a text line group tells the format port, besides the state.
struct TextLineBegin {
  TextLineParagraphInfo paragraph;
  double tabLimit = 0;  // the sum of the line's column widths
  std::int32_t leadingModel = 0;
  const ITextLine* line = nullptr;  // the line itself, while it is begun
};

// What a text run group tells the format port. Run flags: 1 defer to outline group A, 2 flush A, 4
// defer to group B, 8 flush B.
struct TextRunBegin {
  UIDRef text;
  bool dropTrailingCR = false;  // the run ends at a boundary of its strand
  std::int32_t start = 0;
  std::int32_t length = 0;
  std::int32_t value = 0;
  bool dropTrailingLF = false;
  bool rightToLeft = false;
  // A run without story indices (of a footnote or a table cell, `start` -1) carries its text itself.
  const IComposedRun* composed = nullptr;
};

// Where the outlines of a special run go when the line draws one text that live text cannot carry in
// several pieces: each piece but the last is deferred into its group, and the last flushes the
// group, so that all of them become one inline symbol. Group A holds the pieces of several attribute
// runs; group B the pieces into which the line cuts one attribute run.
enum TextRunFlags : std::uint16_t {
  kDeferToGroupA = 1,
  kFlushGroupA = 2,
  kDeferToGroupB = 4,
  kFlushGroupB = 8,
};

class LumapageGraphicsPort : public GraphicsRefCountedObject {
 public:
  using GState = lumapage::GState;

  // `items` holds the selected items of a selection export and is empty otherwise.
  virtual void BeginDocument(const UIDRef& document, std::uint32_t stageWidth, std::uint32_t stageHeight,
                             const UIDList& items) = 0;
  virtual zov::CZOVError EndDocument() = 0;

  // `prepared`: the spread's flattener object was prepared; `perLayer`: the spread is drawn layer by layer.
  virtual zov::CZOVError BeginPage(const UIDRef& spread, const DRWIntRect& bounds, const GState& state,
                                   bool prepared, bool perLayer) = 0;
  virtual zov::CZOVError EndPage(const GState& state) = 0;
  virtual zov::CZOVError AddMediaItem(const UIDRef& item, std::int32_t kind) = 0;
  virtual zov::CZOVError BeginButtonPageItem(const UIDRef& item, const GState& state) = 0;
  virtual zov::CZOVError BeginButtonState(std::int32_t buttonState) = 0;
  virtual zov::CZOVError EndButtonState(std::int32_t buttonState) = 0;
  virtual zov::CZOVError EndButtonPageItem(const UIDRef& item, const GState& state) = 0;
  virtual zov::CZOVError BeginMSOPageItem(const UIDRef& item, const GState& state) = 0;
  virtual zov::CZOVError BeginMSOState(std::int32_t msoState) = 0;
  virtual zov::CZOVError EndMSOState(std::int32_t msoState) = 0;
  virtual zov::CZOVError EndMSOPageItem(const UIDRef& item, const GState& state) = 0;
  virtual zov::CZOVError BeginMotionPreset(const void* data, std::size_t size, const GState& state) = 0;
  virtual zov::CZOVError EndMotionPreset(const GState& state) = 0;
  virtual zov::CZOVError BeginLayer(const UIDRef& layer) = 0;
  virtual zov::CZOVError EndLayer(const UIDRef& layer) = 0;

  // The state's path, clip and paint say what to paint.
  virtual zov::CZOVError Fill(const GState& state) = 0;
  virtual zov::CZOVError Stroke(const GState& state) = 0;
  // `matrix` places the text list (may be null); `flags` are the DRW show call's.
  virtual zov::CZOVError Show(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags,
                              const GState& state) = 0;
  virtual zov::CZOVError StartTransparencyGroup(const DRWRect& bounds, ZOVObject colorSpace, bool isolated,
                                                bool knockout, const GState& state) = 0;
  virtual zov::CZOVError EndTransparencyGroup(const GState& state) = 0;
  virtual StageSize GetStageSize() const = 0;

  virtual zov::CZOVError BeginGroup(std::string_view key, ZOVObject dictionary, const GState& state) = 0;
  virtual zov::CZOVError EndGroup(std::string_view key, const GState& state) = 0;

  // The stored error, empty when none.
  virtual zov::CZOVError GetZOVError() const = 0;
  // Stores `error` and answers what is stored then.
  virtual zov::CZOVError SetZOVError(const zov::CZOVError& error) = 0;

  // What the info groups announce; the base does nothing with any of them.
  virtual zov::CZOVError BeginTextFrame(IDataBase* database, UID story, UID frame, const GState& state) = 0;
  virtual zov::CZOVError SetTextFrameUID(UID frame) = 0;
  virtual zov::CZOVError EndTextFrame(const GState& state) = 0;
  virtual zov::CZOVError BeginTextLine(const TextLineBegin& line, const GState& state) = 0;
  virtual zov::CZOVError EndTextLine(const GState& state) = 0;
  // `runFlags`: TextRunFlags of a special run.
  virtual zov::CZOVError PrepareTextRun(bool special, std::uint16_t runFlags, std::int32_t textIndex) = 0;
  virtual zov::CZOVError BeginTextRun(const TextRunBegin& run) = 0;
  virtual zov::CZOVError EndTextRun(const GState& state) = 0;
  virtual zov::CZOVError BeginInline(const UIDRef& content, double width, double height,
                                     const GState& state) = 0;
  virtual zov::CZOVError EndInline(const GState& state) = 0;
  // `textAdornment`: an underline, strikethrough or the like; `ownAdornment`: one of the plug-in's.
  virtual zov::CZOVError BeginTextAdornment(bool textAdornment, bool ownAdornment) = 0;
  virtual zov::CZOVError EndTextAdornment(const GState& state) = 0;
  virtual zov::CZOVError BeginTableFrame(const UIDRef& table, double width) = 0;
  virtual zov::CZOVError EndTableFrame(const GState& state) = 0;
  virtual zov::CZOVError BeginTableRow() = 0;
  virtual zov::CZOVError EndTableRow(const GState& state) = 0;
  virtual zov::CZOVError BeginTableCell(bool notLastColumn, bool firstColumn) = 0;
  virtual zov::CZOVError EndTableCell(const GState& state) = 0;
  virtual zov::CZOVError BeginTableStrokesAndFill(ZOVObject dictionary, const GState& state) = 0;
  virtual zov::CZOVError EndTableStrokesAndFill(const GState& state) = 0;
  virtual zov::CZOVError BeginFootnote(ZOVObject dictionary, const GState& state) = 0;
  virtual zov::CZOVError EndFootnote(const GState& state) = 0;
  virtual zov::CZOVError BeginTextSpan(bool special, bool valueIs1e8) = 0;
  virtual zov::CZOVError EndTextSpan(const GState& state) = 0;
  virtual zov::CZOVError BeginGraphicFrameFill(UID frame) = 0;
  virtual zov::CZOVError EndGraphicFrameFill(const GState& state) = 0;
  virtual zov::CZOVError BeginGraphicFrameStroke(UID frame) = 0;
  virtual zov::CZOVError EndGraphicFrameStroke(const GState& state) = 0;
  // Every group whose key is none of the info kinds.
  virtual zov::CZOVError BeginOtherGroup(std::string_view key, ZOVObject dictionary) = 0;
  virtual zov::CZOVError EndOtherGroup(std::string_view key) = 0;
  virtual zov::CZOVError BeginPlacedGraphic(const UIDRef& item, const GState& state) = 0;
  virtual zov::CZOVError EndPlacedGraphic(const GState& state) = 0;
  virtual zov::CZOVError BeginButtonInfo(const UIDRef& item, const GState& state) = 0;
  virtual zov::CZOVError EndButtonInfo(const GState& state) = 0;
  // `colorSpace` is empty for a plain raster image.
  virtual zov::CZOVError BeginRasterImage(const UIDRef& item, ZOVObject colorSpace, const GState& state) = 0;
  virtual zov::CZOVError EndRasterImage(const GState& state) = 0;

 protected:
  LumapageGraphicsPort() = default;
};

class BaseLumapageGraphicsPort : public LumapageGraphicsPort {
 public:
  zov::CZOVError StartTransparencyGroup(const DRWRect&, ZOVObject, bool, bool, const GState&) override {
    return {};
  }
  zov::CZOVError EndTransparencyGroup(const GState&) override { return {}; }

  // Dispatch of the info groups to the operations below; other keys reach BeginOtherGroup.
  zov::CZOVError BeginGroup(std::string_view key, ZOVObject dictionary, const GState& state) override;
  zov::CZOVError EndGroup(std::string_view key, const GState& state) override;

  zov::CZOVError GetZOVError() const override { return error_; }
  zov::CZOVError SetZOVError(const zov::CZOVError& error) override;

  zov::CZOVError BeginTextFrame(IDataBase*, UID, UID, const GState&) override { return {}; }
  zov::CZOVError SetTextFrameUID(UID) override { return {}; }
  zov::CZOVError EndTextFrame(const GState&) override { return {}; }
  zov::CZOVError BeginTextLine(const TextLineBegin&, const GState&) override { return {}; }
  zov::CZOVError EndTextLine(const GState&) override { return {}; }
  zov::CZOVError PrepareTextRun(bool, std::uint16_t, std::int32_t) override { return {}; }
  zov::CZOVError BeginTextRun(const TextRunBegin&) override { return {}; }
  zov::CZOVError EndTextRun(const GState&) override { return {}; }
  zov::CZOVError BeginInline(const UIDRef&, double, double, const GState&) override { return {}; }
  zov::CZOVError EndInline(const GState&) override { return {}; }
  zov::CZOVError BeginTextAdornment(bool, bool) override { return {}; }
  zov::CZOVError EndTextAdornment(const GState&) override { return {}; }
  zov::CZOVError BeginTableFrame(const UIDRef&, double) override { return {}; }
  zov::CZOVError EndTableFrame(const GState&) override { return {}; }
  zov::CZOVError BeginTableRow() override { return {}; }
  zov::CZOVError EndTableRow(const GState&) override { return {}; }
  zov::CZOVError BeginTableCell(bool, bool) override { return {}; }
  zov::CZOVError EndTableCell(const GState&) override { return {}; }
  zov::CZOVError BeginTableStrokesAndFill(ZOVObject, const GState&) override { return {}; }
  zov::CZOVError EndTableStrokesAndFill(const GState&) override { return {}; }
  zov::CZOVError BeginFootnote(ZOVObject, const GState&) override { return {}; }
  zov::CZOVError EndFootnote(const GState&) override { return {}; }
  zov::CZOVError BeginTextSpan(bool, bool) override { return {}; }
  zov::CZOVError EndTextSpan(const GState&) override { return {}; }
  zov::CZOVError BeginGraphicFrameFill(UID) override { return {}; }
  zov::CZOVError EndGraphicFrameFill(const GState&) override { return {}; }
  zov::CZOVError BeginGraphicFrameStroke(UID) override { return {}; }
  zov::CZOVError EndGraphicFrameStroke(const GState&) override { return {}; }
  zov::CZOVError BeginOtherGroup(std::string_view, ZOVObject) override { return {}; }
  zov::CZOVError EndOtherGroup(std::string_view) override { return {}; }
  zov::CZOVError BeginPlacedGraphic(const UIDRef&, const GState&) override { return {}; }
  zov::CZOVError EndPlacedGraphic(const GState&) override { return {}; }
  zov::CZOVError BeginButtonInfo(const UIDRef&, const GState&) override { return {}; }
  zov::CZOVError EndButtonInfo(const GState&) override { return {}; }
  zov::CZOVError BeginRasterImage(const UIDRef&, ZOVObject, const GState&) override { return {}; }
  zov::CZOVError EndRasterImage(const GState&) override { return {}; }

  AssetManager* assets() const { return assets_.get(); }

 protected:
  // `assets` may be none; the port only holds it for its derived writer.
  explicit BaseLumapageGraphicsPort(GraphicsSmartPtr<AssetManager> assets = {});
  ~BaseLumapageGraphicsPort() override;

 private:
  struct InfoKind;
  friend struct InfoKinds;

  // One for each open info group, as groups nest: whether its end is to be skipped (a line that
  // was skipped, a group without a record) and whether a span was handled as a run. One word for
  // each so that a line inside an inline frame cannot decide the outer line's end.
  struct OpenInfoGroup {
    bool skipEnd = true;
    bool spanAsRun = false;
  };

  zov::CZOVError error_;
  GraphicsSmartPtr<AssetManager> assets_;
  std::vector<OpenInfoGroup> openGroups_;
};

// Stores the host error `code` in the port as a ZOV error in the host's domain, with the host's
// message for it; code 0 stores nothing. Answers what the port stores then.
zov::CZOVError SetGraphicsPortErrorCode(LumapageGraphicsPort& port, ErrorCode code);

}  // namespace lumapage
