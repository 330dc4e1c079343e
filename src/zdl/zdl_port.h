#pragma once
// The graphics port of a ZDL export: every page, symbol and paint of every spread becomes part of
// one package. The port keeps the first failure: from then on every operation answers it at once.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics_state.h"
#include "lumapage/graphics_port.h"
#include "symbol.h"
#include "tessaryn/geometry.h"
#include "tessaryn/ids.h"
#include "tessaryn/uid.h"
#include "zov/zov_handle.h"

namespace lumapage {
class IZDLExportPreferences;
}  // namespace lumapage

namespace lumapage::zdl {

namespace text {
struct PortTextState;
}  // namespace text

inline constexpr ErrorCode kZDLWriteFailed = 0x20501;
inline constexpr ErrorCode kZDLImageNotWritten = 0x20507;

// The box from whose top left corner an item's symbol holds its content, in the item's own space.
KXRect ItemSymbolBounds(const UIDRef& item);

// What the port reads of the export preferences, once.
struct ZDLPortSettings {
  bool spreads = true;
  std::int32_t textExport = 3;  // 3 exports TLF text
  bool softHyphens = true;      // live text keeps the story's soft hyphens
};

struct PageFrameRecord {
  std::uint32_t frameIndex;
  std::string symbolName;
  bool isolated;
};

// The port of the writers of animation documents.
class FXGPort : public BaseLumapageGraphicsPort {
 protected:
  using BaseLumapageGraphicsPort::BaseLumapageGraphicsPort;
};

class ZDLPort : public FXGPort {
 public:
  ZDLPort(tvlo::CZDLFile* file, const ZDLPortSettings& settings, GraphicsSmartPtr<AssetManager> assets,
          GraphicsSmartPtr<AssetManager> workingAssets);

  void BeginDocument(const UIDRef& document, std::uint32_t stageWidth, std::uint32_t stageHeight,
                     const UIDList& pages) override;
  // Writes the main document from the pages and library entries gathered so far.
  zov::CZOVError EndDocument() override;
  StageSize GetStageSize() const override { return {stageWidth_, stageHeight_}; }

  // `perLayer`: the page's layers follow as layers of their own.
  zov::CZOVError BeginPage(const UIDRef& spread, const DRWIntRect& bounds, const GState& state, bool prepared,
                           bool perLayer) override;
  zov::CZOVError EndPage(const GState& state) override;
  zov::CZOVError BeginPage(const UIDRef& page, bool isolated, bool rasterized);
  zov::CZOVError EndPage();

  zov::CZOVError AddMediaItem(const UIDRef& item, std::int32_t kind) override;
  zov::CZOVError BeginButtonPageItem(const UIDRef& item, const GState& state) override;
  zov::CZOVError BeginButtonState(std::int32_t buttonState) override;
  zov::CZOVError EndButtonState(std::int32_t buttonState) override;
  zov::CZOVError EndButtonPageItem(const UIDRef& item, const GState& state) override;
  zov::CZOVError BeginMSOPageItem(const UIDRef& item, const GState& state) override;
  zov::CZOVError BeginMSOState(std::int32_t msoState) override;
  zov::CZOVError EndMSOState(std::int32_t msoState) override;
  zov::CZOVError EndMSOPageItem(const UIDRef& item, const GState& state) override;
  zov::CZOVError BeginMotionPreset(const void* data, std::size_t size, const GState& state) override;
  zov::CZOVError EndMotionPreset(const GState& state) override;
  zov::CZOVError BeginLayer(const UIDRef& layer) override;
  zov::CZOVError EndLayer(const UIDRef& layer) override;

  zov::CZOVError Fill(const GState& state) override;
  zov::CZOVError Stroke(const GState& state) override;
  zov::CZOVError Show(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags,
                      const GState& state) override;
  // A group becomes a group symbol, inside a blend symbol for its own mode and opacity and, with a
  // soft mask, inside an alpha layer that also holds the mask.
  zov::CZOVError StartTransparencyGroup(const DRWRect& bounds, ZOVObject colorSpace, bool isolated,
                                        bool knockout, const GState& state) override;
  zov::CZOVError EndTransparencyGroup(const GState& state) override;
  // Ends a blend symbol that no longer fits the paint and opens one where the paint needs one.
  zov::CZOVError UpdateBlendSymbol(const GState& state, ZOVObject path, bool* opened);

  // The vectorizing text filter's group is no group of the document.
  zov::CZOVError BeginGroup(std::string_view key, ZOVObject dictionary, const GState& state) override;
  zov::CZOVError EndGroup(std::string_view key, const GState& state) override;

  zov::CZOVError GetZOVError() const override { return error_; }
  // Keeps the first error: a later one never replaces it.
  zov::CZOVError SetZOVError(const zov::CZOVError& error) override;
  // Stores the error of a host code (none for 0) and answers the port's error.
  zov::CZOVError Fail(ErrorCode code);

  // The symbol stack.
  GraphicsSmartPtr<Symbol> CreateSymbol(SymbolKind kind, const KXString& name, bool withLayer,
                                        bool withFrame);
  zov::CZOVError PushSymbolContext(GraphicsSmartPtr<SymbolContext> context);
  zov::CZOVError WriteSymbolInstance(bool placeInstance);
  zov::CZOVError EndSymbolsAbove(SymbolKind kind);
  zov::CZOVError EndSymbolsThrough(const SymbolContext* context, bool placeInstance);
  std::size_t symbolDepth() const { return stack_.size(); }

  // The placed image whose pictures are drawn now, announced by the host's raster-image groups.
  zov::CZOVError BeginRasterImage(const UIDRef& item, ZOVObject colorSpace, const GState& state) override;
  zov::CZOVError EndRasterImage(const GState& state) override;
  const UIDRef& rasterImageItem() const { return rasterItem_; }
  ZOVObject rasterImage() const { return rasterImage_.get(); }

  // Live text: the frames, lines, runs, tables and footnotes that the host announces while it
  // draws text. A failure to write is kept as the port's error.
  zov::CZOVError BeginTextFrame(IDataBase* database, UID story, UID frame, const GState& state) override;
  zov::CZOVError EndTextFrame(const GState& state) override;
  zov::CZOVError BeginTextLine(const TextLineBegin& line, const GState& state) override;
  zov::CZOVError EndTextLine(const GState& state) override;
  zov::CZOVError PrepareTextRun(bool special, std::uint16_t runFlags, std::int32_t textIndex) override;
  zov::CZOVError BeginTextRun(const TextRunBegin& run) override;
  zov::CZOVError EndTextRun(const GState& state) override;
  // An item set in a line of live text: an inline text symbol of its own, which the frame's text
  // places, and an image node where it stands in the text.
  zov::CZOVError BeginInline(const UIDRef& item, double width, double height, const GState& state) override;
  zov::CZOVError EndInline(const GState& state) override;
  GraphicsSmartPtr<SymbolContext> BeginInlineObject(const GState& state);
  // Ends the symbols above `context` with their instances, then `context` itself without one.
  void EndInlineObject(const SymbolContext* context);
  // After a solid fill or stroke drawn into an inline text symbol.
  void AddInlineImageForSymbol();
  // After a picture drawn into an inline item's symbol: its image node has the item's size.
  void AddInlineImageForItem();
  // Where the text stands in for the inline item being drawn, in its paragraph.
  void AddInlineImageNode(std::optional<std::array<double, 2>> size);
  // After a text frame set in a line of another: the inline item's node in the outer text.
  void AddInlineFrameImageNode(const UIDRef& frame);
  // Maps the output space into that of the inline item being drawn, or null outside every inline
  // item: what is written into an inline text symbol lies in the item's own space.
  const DRWMatrix* InlineSpace();
  zov::CZOVError ShowDrawnApart(ZOVObject textList, const KXMatrix& matrix, std::uint32_t paintMode,
                                const GState& state);
  zov::CZOVError BeginTextAdornment(bool textAdornment, bool ownAdornment) override;
  zov::CZOVError EndTextAdornment(const GState& state) override;
  zov::CZOVError BeginTableFrame(const UIDRef& table, double width) override;
  zov::CZOVError EndTableFrame(const GState& state) override;
  zov::CZOVError BeginTableCell(bool notLastColumn, bool firstColumn) override;
  zov::CZOVError EndTableCell(const GState& state) override;
  zov::CZOVError BeginTableStrokesAndFill(ZOVObject dictionary, const GState& state) override;
  zov::CZOVError EndTableStrokesAndFill(const GState& state) override;
  zov::CZOVError BeginFootnote(ZOVObject dictionary, const GState& state) override;
  zov::CZOVError EndFootnote(const GState& state) override;
  zov::CZOVError BeginTextSpan(bool special, bool valueIs1e8) override;
  zov::CZOVError EndTextSpan(const GState& state) override;
  text::PortTextState& textState();
  const ZDLPortSettings& settings() const { return settings_; }
  const UIDRef& document() const { return document_; }

  tvlo::CZDLFile* file() const { return file_; }
  AssetManager& assets() const { return *assets_; }

  // The one error boundary of the port's operations: a stored error is answered at once, and an
  // exception of the body becomes the generic write failure.
  template <class Body>
  zov::CZOVError Run(Body&& body) {
    if (error_) return error_;
    return Guard(std::forward<Body>(body));
  }
  template <class Body>
  zov::CZOVError Guard(Body&& body) {
    try {
      body();
    } catch (const std::exception&) {
      return Fail(kZDLWriteFailed);
    }
    return error_;
  }

 private:
  ~ZDLPort() override;
  // Buttons and multi-state objects: the item's symbol, placed where the item stands.
  struct ItemPlacement {
    Matrix6 instance;
    DRWMatrix content;
  };
  static ItemPlacement PlaceItem(const UIDRef& item, const GState& state);
  void OpenItemSymbol(const GState& state, const ItemPlacement& placement, GraphicsSmartPtr<Symbol> symbol,
                      const UIDRef& item, const KXString& instanceName);
  void CloseItemSymbol(SymbolKind kind, const GState& state);
  KXString MakeUniqueSymbolName(const KXString& name, const KXString& fallback) const;
  void BeginSymbolLayer(Symbol& symbol, const UIDRef& layer);
  GraphicsSmartPtr<SymbolContext> FindOpenBlendSymbol() const;
  GraphicsSmartPtr<SymbolContext> CreateGroupSymbol(SymbolKind kind, const GState& state, ZOVObject path);
  void OpenTransparencyGroupSymbols(const DRWRect& bounds, bool isolated, const GState& state);
  void CloseTransparencyGroupSymbols(const GState& state);
  void WriteAlphaServerSymbol(const GState& state, ZOVObject groupPath);
  void WriteDocument();
  void WriteLibrary(IZDLHandler& main);
  void WritePageFrames(IZDLHandler& main);
  void PlaceInstance(SymbolContext& context);
  using PaintWriter = zov::CZOVError (*)(ZDLPort&, Symbol&, ZOVObject, const GState&);
  zov::CZOVError Paint(const GState& state, PaintWriter writer);

  tvlo::CZDLFile* file_;
  ZDLPortSettings settings_;
  GraphicsSmartPtr<AssetManager> assets_;
  GraphicsSmartPtr<AssetManager> workingAssets_;
  zov::CZOVError error_;

  UIDRef document_;
  std::uint32_t stageWidth_ = 0;
  std::uint32_t stageHeight_ = 0;
  static constexpr double kFrameRate = 24.0;
  UIDList exportedItems_;
  std::uint32_t pageCounter_ = 0;

  std::vector<PageFrameRecord> pageList_;
  std::vector<GraphicsSmartPtr<ExternalObject>> mediaObjects_;
  std::vector<GraphicsSmartPtr<ExternalObject>> symbolObjects_;

  UIDRef rasterItem_;
  zov::Object rasterImage_;
  GraphicsSmartPtr<Symbol> current_;
  std::vector<GraphicsSmartPtr<SymbolContext>> stack_;
  std::shared_ptr<text::PortTextState> text_;

  friend void AddMediaObject(ZDLPort& port, GraphicsSmartPtr<ExternalObject> object);
};

void AddMediaObject(ZDLPort& port, GraphicsSmartPtr<ExternalObject> object);

GraphicsSmartPtr<ZDLPort> CreateZDLPort(tvlo::CZDLFile* file, IZDLExportPreferences* preferences,
                                        GraphicsSmartPtr<AssetManager> assets,
                                        GraphicsSmartPtr<AssetManager> workingAssets);

}  // namespace lumapage::zdl
