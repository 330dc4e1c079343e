#pragma once
// The graphics port of a ZDL export: every page, symbol and paint of every spread becomes part of
// one package. The port keeps the first failure: from then on every operation answers it at once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics_state.h"
#include "symbol.h"
#include "tessaryn/geometry.h"
#include "tessaryn/ids.h"
#include "tessaryn/uid.h"
#include "zov/zov_handle.h"

class IZDLExportPreferences;

namespace lumapage::zdl {

namespace text {
struct PortTextState;
struct TextLineInfo;
struct TextRunInfo;
}  // namespace text

inline constexpr ErrorCode kZDLWriteFailed = 0x20501;
inline constexpr ErrorCode kZDLImageNotWritten = 0x20507;

// What the port reads of the export preferences, once.
struct ZDLPortSettings {
  bool spreads = true;
  std::int32_t textExport = 3;  // 3 exports TLF text
};

struct PageFrameRecord {
  std::uint32_t frameIndex;
  std::string symbolName;
  bool isolated;
};

class ZDLPort : public GraphicsRefCountedObject {
 public:
  ZDLPort(tvlo::CZDLFile* file, const ZDLPortSettings& settings, GraphicsSmartPtr<AssetManager> assets,
          GraphicsSmartPtr<AssetManager> workingAssets);

  void BeginDocument(const UIDRef& document, std::uint32_t stageWidth, std::uint32_t stageHeight,
                     const UIDList& pages);
  // Writes the main document from the pages and library entries gathered so far.
  zov::CZOVError EndDocument();
  void GetStageSize(std::uint32_t& width, std::uint32_t& height) const;

  zov::CZOVError BeginPage(const UIDRef& page, bool isolated, bool rasterized);
  zov::CZOVError EndPage();

  zov::CZOVError Fill(const GState& state);
  zov::CZOVError Stroke(const GState& state);

  const zov::CZOVError& GetZOVError() const { return error_; }
  // Keeps the first error: a later one never replaces it.
  void SetZOVError(const zov::CZOVError& error);
  // Stores the error of a host code (none for 0) and answers the port's error.
  zov::CZOVError Fail(ErrorCode code);

  // The symbol stack.
  GraphicsSmartPtr<Symbol> CreateSymbol(SymbolKind kind, const KXString& name, bool withLayer,
                                        bool withFrame);
  zov::CZOVError PushSymbolContext(GraphicsSmartPtr<SymbolContext> context);
  zov::CZOVError WriteSymbolInstance(bool placeInstance);
  zov::CZOVError EndSymbolsAbove(SymbolKind kind);
  zov::CZOVError EndSymbolsThrough(const SymbolContext* context, bool placeInstance);
  Symbol* currentSymbol() const { return current_.get(); }
  std::size_t symbolDepth() const { return stack_.size(); }

  // The placed image whose pictures are drawn now, announced by the host's raster-image groups.
  zov::CZOVError BeginRasterImage(const UIDRef& item, ZOVObject colorSpace);
  void EndRasterImage();
  const UIDRef& rasterImageItem() const { return rasterItem_; }
  ZOVObject rasterImage() const { return rasterImage_.get(); }

  // Live text: the frames, lines, runs, tables and footnotes that the host announces while it
  // draws text, and its glyphs. A failure to write is kept as the port's error.
  void BeginTextFrame(IDataBase* database, UID story, UID frame, const GState& state);
  void EndTextFrame();
  void BeginTextLine(const text::TextLineInfo& line, double tabLimit, std::int32_t leadingModel,
                     const GState& state);
  void EndTextLine(const KXMatrix& lineMatrix);
  void BeginTextRun(const text::TextRunInfo& run);
  void EndTextRun();
  void PrepareTextRun(bool runFlag, std::uint16_t runFlags, std::int32_t textIndex);
  void BeginTextSpan(bool runFlag, bool second);
  void EndTextSpan();
  void BeginTextAdornment(bool adornment, bool own);
  void EndTextAdornment();
  void BeginTableFrame(const UIDRef& table, double tabLimit);
  void EndTableFrame();
  void BeginTableCell(bool notLastColumn, bool firstColumn);
  void EndTableCell(const KXMatrix& cellMatrix);
  void BeginTableStrokesAndFill();
  void EndTableStrokesAndFill();
  void BeginFootnote();
  void EndFootnote();
  zov::CZOVError Show(ZOVObject textList, const KXMatrix& matrix, std::uint32_t paintMode,
                      const GState& state);
  text::PortTextState& textState();
  const ZDLPortSettings& settings() const { return settings_; }
  const UIDRef& document() const { return document_; }

  const std::vector<PageFrameRecord>& pages() const { return pageList_; }
  tvlo::CZDLFile* file() const { return file_; }
  AssetManager& assets() const { return *assets_; }
  AssetManager* workingAssets() const { return workingAssets_.get(); }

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
