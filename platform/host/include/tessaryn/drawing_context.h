#pragma once
// The few interfaces of a drawing plug-in that the host itself calls while it draws into a port
// boss: the drawing context that hears text, table and frame structure, the export port that hears
// interactive structure, and the utilities that mark hyperlink sources.

#include <cstdint>

#include "tessaryn/drawing.h"
#include "tessaryn/file.h"
#include "tessaryn/text.h"

// On the port boss. Every begin has its end, nested: text frame > line > span or run > Show; an
// inline item inside a line; adornments around underlines; table frame > row > cell > lines, with
// the table's strokes and fill; footnotes; a hyperlink marker for each area of a text source.
// Ends of frames and lines get back the flag that their begins gave.
class ILumapageContext : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001080};

  virtual ErrorCode BeginTextFrame(const ITextFrame* frame, bool& began) = 0;
  virtual ErrorCode EndTextFrame(const ITextFrame* frame, bool began) = 0;
  virtual ErrorCode BeginTextLine(const ITextLine* line, std::uint32_t skip, bool& began) = 0;
  virtual ErrorCode EndTextLine(bool began) = 0;
  virtual ErrorCode BeginTextRun(const IComposedRun* run, std::int32_t value) = 0;
  virtual ErrorCode EndTextRun() = 0;
  virtual ErrorCode BeginTextAdornment(std::int32_t first, std::int32_t second, ClassID adornment) = 0;
  virtual ErrorCode EndTextAdornment() = 0;
  virtual ErrorCode BeginInline(const UIDRef& inlineItem) = 0;
  virtual ErrorCode EndInline() = 0;
  virtual ErrorCode BeginTableFrame(const UIDRef& table, std::int32_t unused, const KXRect& bounds,
                                    bool first, bool second) = 0;
  virtual ErrorCode EndTableFrame() = 0;
  virtual ErrorCode BeginTableRow(std::uint32_t row) = 0;
  virtual ErrorCode EndTableRow() = 0;
  virtual ErrorCode BeginTableCell(const ITable* table, std::uint64_t cell) = 0;
  virtual ErrorCode EndTableCell() = 0;
  virtual ErrorCode BeginTableStrokesAndFill() = 0;
  virtual ErrorCode EndTableStrokesAndFill() = 0;
  virtual ErrorCode BeginFootnote() = 0;
  virtual ErrorCode EndFootnote() = 0;
  // `drwObject` is borrowed for the call. `owner` is the run's paint owner, `text` the story,
  // `index` the span's first character, `special` marks a span drawn apart (a marker, say).
  virtual ErrorCode BeginTextSpan(ZOVObject drwObject, const IKXUnknown* owner, std::int32_t first,
                                  std::int32_t second, const ITextModel* text, std::int32_t index,
                                  bool special, const IComposedRun* run, std::int32_t b, std::int32_t c,
                                  std::int32_t a) = 0;
  virtual ErrorCode EndTextSpan() = 0;
  virtual ErrorCode ProcessHyperlink(GraphicsData* graphics, std::int32_t value, const UIDRef& item,
                                     const KXRect& area, const KXMatrix& matrix) = 0;
  virtual ErrorCode BeginGraphicFrameFill(UID frame) = 0;
  virtual ErrorCode EndGraphicFrameFill() = 0;
  virtual ErrorCode BeginGraphicFrameStroke(UID frame) = 0;
  virtual ErrorCode EndGraphicFrameStroke() = 0;
  virtual ErrorCode BeginTextAdornmentClass(ClassID adornment) = 0;
  virtual ErrorCode EndTextAdornmentClass() = 0;

 protected:
  ~ILumapageContext() = default;
};

// Text adornments that the host reports to the context.
namespace text_adornments {
inline constexpr ClassID kUnderline{7014};
inline constexpr ClassID kStrikethrough{7015};
}  // namespace text_adornments

// On an export's port boss: the interactive structure of the page. The host calls it only when
// both IsInteractiveExport and IsInteractive say yes.
class ILumapagePort : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20524};
  enum class ButtonState : std::int32_t { kUp = 0, kOver = 1, kDown = 2 };

  // The export's end of one spread: complete it after a good drawing (0 when it was written), abandon
  // it after a failure.
  virtual ErrorCode CompleteSpread() { return kSuccess; }
  virtual void AbandonSpread() {}
  virtual bool IsInteractiveExport() const = 0;
  virtual bool IsInteractive() const = 0;
  // Around a media item's poster; `kind` 0 sound, 1 video, 2 SWF.
  virtual ErrorCode BeginItemGroup(GraphicsData* graphics, std::int32_t value, const UIDRef& item,
                                   std::uint32_t kind) = 0;
  virtual ErrorCode EndItemGroup(GraphicsData* graphics) = 0;
  virtual ErrorCode BeginButton(GraphicsData* graphics, const UIDRef& button) = 0;
  virtual ErrorCode BeginButtonState(ButtonState state) = 0;
  virtual ErrorCode EndButtonState(ButtonState state) = 0;
  virtual ErrorCode EndButton(GraphicsData* graphics, const UIDRef& button) = 0;
  virtual ErrorCode BeginMultiStateObject(GraphicsData* graphics, const UIDRef& object) = 0;
  // `state` is the state number: the UID of the state's group.
  virtual ErrorCode BeginMultiStateState(std::int32_t state) = 0;
  virtual ErrorCode EndMultiStateState(std::int32_t state) = 0;
  virtual ErrorCode EndMultiStateObject(GraphicsData* graphics, const UIDRef& object) = 0;
  // 1 rasterises text frames, 2 outlines all text, 3 passes text through, else outlines marked spans.
  virtual std::int32_t GetTextMode() const = 0;
  // Around the items of one layer, when an export draws each layer of its document on its own.
  virtual ErrorCode BeginLayer(const UIDRef& /*layer*/) { return kSuccess; }
  virtual ErrorCode EndLayer(const UIDRef& /*layer*/) { return kSuccess; }

 protected:
  ~ILumapagePort() = default;
};

// On the utility boss, from the drawing plug-in: marks hyperlink sources while they are drawn, and
// measures what an export of items would cover.
class ILumoPublicUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20510};
  virtual bool BeginHyperlinkGroup(IGraphicsPort* port, const UIDRef& item, const KXRect* area,
                                   const KXMatrix* matrix) = 0;
  virtual bool BeginHyperlinkGroup(IGraphicsPort* port, const UIDRef& item) = 0;
  virtual ErrorCode EndHyperlinkGroup(IGraphicsPort* port) = 0;
  virtual bool IsHyperlinkSource(GraphicsData* graphics, const UIDRef& item) = 0;
  // The size of the selected items' bounds on their spread.
  virtual void GetPageSize(const UIDList& items, double& width, double& height) = 0;
  // The largest width and the largest height among the items.
  virtual void MeasureItems(const UIDList& items, bool byGeometry, double& width, double& height) = 0;
  // The document check before an export by `command`: true to go on.
  virtual bool CheckDocumentBeforeExport(IKXUnknown* command, const UIDList& items, IDataBase* document,
                                         std::int32_t uiFlags, bool* warned) = 0;
  // The folder name of an export's external files, beside `output`.
  virtual KXString GetResourcesFolderName(const TsFile& output) = 0;
  // Whether the object is of a kind that other modules may hand on: kind 4 always; kind 1 a container or
  // a media item that is drawn without a stroke.
  virtual bool IsSupportedObjectKind(IKXUnknown* object, std::int32_t kind) = 0;

 protected:
  ~ILumoPublicUtils() = default;
};
