/*
 * Opens, advances and closes the separate documents that symbols are written to, and writes
 * element matrices and library entries. OpenSymbolDocument obtains a unique asset name and a
 * writer, then opens the item, its timeline and, on request, a layer and a first frame as a stack
 * of scopers. Each further frame pops that stack back to the frame list and pushes onto it again.
 * Close ends whatever is still open and hands the writer back to the file.
 */
#include "symbol.h"

#include <cmath>

namespace lumapage::zdl {
namespace {

const tvlo::CTVColor kLayerOutline{79, 255, 79};

struct BlendCodeRow {
  std::uint32_t mode, code;
};
// DRW blending modes and the instance blend codes that stand for them.
constexpr BlendCodeRow kBlendCodes[]{{kDRWBlendNormal, 11},    {kDRWBlendMultiply, 10}, {kDRWBlendScreen, 13},
                                     {kDRWBlendDifference, 4}, {kDRWBlendDarken, 3},    {kDRWBlendLighten, 9},
                                     {kDRWBlendHardLight, 6},  {kDRWBlendOverlay, 14}};

class SymbolMedia final : public ExternalObject {
 public:
  explicit SymbolMedia(std::string path) : path_(std::move(path)) {}
  void Write(IZDLHandler& main) const override {
    ThrowOnTervaloError(main.WriteLibrarySymbol(path_.c_str(), 2, true, 0, 0));
  }

 private:
  std::string path_;
};

void BeginSymbolDocument(Symbol& symbol, bool withLayer, std::uint32_t symbolType) {
  symbol.Push<SymbolItemScoper>(LibraryItem(symbol.name().c_str()), symbolType);
  symbol.Push<PropertyScoper<Property::kSymbolTimelines>>();
  symbol.Push<TimelineScoper>(symbol.name().c_str());
  symbol.Push<PropertyScoper<Property::kTimelineLayers>>();
  if (!withLayer) return;
  // Read before the flag is cleared below: the first layer gets the switches {1, 0, 1, 1}, a later
  // one {1, 0, 0, 0}.
  const std::uint32_t first = symbol.firstLayer() ? 1 : 0;
  symbol.Push<LayerScoper>("Layer 1", kLayerOutline, 0u, LayerSwitches{1, 0, first, first});
  symbol.firstLayer() = false;
  symbol.Push<PropertyScoper<Property::kLayerFrames>>();
}

}  // namespace

// A symbol that goes before its document was released abandons the document: the package is then
// not written, and the writer does not outlive the export.
Symbol::~Symbol() {
  PopAll();
  delete writer_;
}

// Pops one at a time from the back, so that inner elements end before the ones around them. It
// must run while the writer still exists, because each scoper's end call goes through it.
void Symbol::PopAll() {
  while (!scopers_.empty()) scopers_.pop_back();
}

// The frame list itself stays open. Scopers that are not properties have no number, which compares
// unequal, so they are popped too.
void Symbol::PopScopersToFrameList() {
  while (!scopers_.empty() &&
         scopers_.back()->GetPropertyNumber() != static_cast<std::uint32_t>(Property::kLayerFrames))
    scopers_.pop_back();
}

void Symbol::PopScopersToLayerList() {
  while (!scopers_.empty() &&
         scopers_.back()->GetPropertyNumber() != static_cast<std::uint32_t>(Property::kTimelineLayers))
    scopers_.pop_back();
}

void Symbol::Close() {
  PopAll();
  if (!file_ || !writer_) return;
  // The library gets a copy of the pointer, so a failed release leaves writer_ set for the
  // destructor to delete. After a success writer_ is null, and a second Close does nothing.
  IZDLHandler* writer = writer_;
  ThrowOnTervaloError(file_->ReleaseZDLWriter(&writer));
  writer_ = nullptr;
}

GraphicsSmartPtr<ExternalObject> CreateSymbolObject(std::string assetPath) {
  return MakeGraphicsObject<SymbolMedia>(std::move(assetPath));
}

GraphicsSmartPtr<Symbol> OpenSymbolDocument(SymbolKind kind, tvlo::CZDLFile* file, AssetManager& assets,
                                            const KXString& requestedName, bool withLayer, bool withFrame) {
  AssetName asset;
  TsFile path;
  if (!assets.MakeUniqueXMLAssetName(requestedName, asset, path) || asset.name.IsEmpty()) return {};
  const std::string pathText = ToUTF8(asset.path);
  IZDLHandler* writer = nullptr;
  ThrowOnTervaloError(file->CreateZDLWriter(&writer, false, pathText.c_str(), 1));
  if (!writer) throw std::runtime_error("Tervalo error");
  auto symbol = MakeGraphicsObject<Symbol>(kind, file, writer, ToUTF8(asset.name), pathText);
  BeginSymbolDocument(*symbol, withLayer,
                      kind == SymbolKind::kButton ? kButtonSymbolType : kGraphicSymbolType);
  // Needs withLayer as well: with no frame list on the stack, WriteSymbolFrame would end every
  // open element first. The first frame gets index 0 and nextFrame is left at 1.
  if (withFrame) WriteSymbolFrame(*symbol, symbol->nextFrame()++);
  return symbol;
}

void WriteSymbolFrame(Symbol& symbol, std::uint32_t index) {
  symbol.PopScopersToFrameList();
  symbol.Push<FrameScoper>(index);
  symbol.Push<PropertyScoper<Property::kFrameElements>>();
}

void WriteElementMatrix(IZDLHandler& writer, const Matrix6& m) {
  constexpr float kTolerance = 1.9073486e-6f;
  // With the ones subtracted, a single test against zero covers all six values. A shift of
  // 0.000001 counts as identity, one of 0.00001 is written.
  const Matrix6 offsets{m[0] - 1, m[1], m[2], m[3] - 1, m[4], m[5]};
  bool identity = true;
  for (float v : offsets) identity &= std::abs(v) < kTolerance;
  if (identity) return;
  PropertyScoper<Property::kElementMatrix> property(writer);
  tvlo::CTVMatrix matrix;
  matrix.a = m[0];
  matrix.b = m[1];
  matrix.c = m[2];
  matrix.d = m[3];
  matrix.tx = m[4];
  matrix.ty = m[5];
  writer.WriteMatrix(&matrix);
}

std::optional<std::uint32_t> BlendCodeOfMode(std::uint32_t blendMode) {
  for (const BlendCodeRow& row : kBlendCodes)
    if (row.mode == blendMode) return row.code;
  // An empty result keeps an unknown mode distinct from normal blending, which has a code of its
  // own.
  return std::nullopt;
}

}  // namespace lumapage::zdl
