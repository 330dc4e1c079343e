#pragma once
// A symbol is a document of its own inside the package: its writer, its name and the stack of the
// elements it holds open while the host draws into it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics_state.h"
#include "lumapage/asset_manager.h"
#include "lumapage/graphics_ref_counted.h"
#include "lumapage/tervalo/zdl_file.h"
#include "tervalo_scopers.h"
#include "tessaryn/uid.h"

namespace lumapage::zdl {

enum class SymbolKind : std::uint32_t {
  kPage = 0,
  kPlain = 1,
  kInlineText = 2,
  kGroup = 3,
  kIsolatedGroup = 4,
  kBlend = 5,
  kAlphaLayer = 6,
  kAlphaLayerContents = 7,
  kButton = 8,
  kMultiState = 9,
  kMotion = 10,
};

inline constexpr std::uint32_t kButtonSymbolType = 0;
inline constexpr std::uint32_t kGraphicSymbolType = 2;

class Symbol : public GraphicsRefCountedObject {
 public:
  Symbol(SymbolKind kind, tvlo::CZDLFile* file, IZDLHandler* writer, std::string name, std::string assetPath)
      : kind_(kind), file_(file), writer_(writer), name_(std::move(name)), assetPath_(std::move(assetPath)) {}

  SymbolKind kind() const { return kind_; }
  IZDLHandler* writer() const { return writer_; }
  const std::string& name() const { return name_; }
  const std::string& assetPath() const { return assetPath_; }
  std::uint32_t& nextFrame() { return nextFrame_; }
  bool& firstLayer() { return firstLayer_; }
  std::uint32_t& currentLayer() { return currentLayer_; }

  // Opens an element that stays open across drawing calls.
  template <class S, class... A>
  void Push(A&&... args) {
    scopers_.push_back(std::make_shared<S>(*writer_, std::forward<A>(args)...));
  }
  // Ends elements down to the frame list of the open layer, or all of them without one.
  void PopScopersToFrameList();
  // Ends elements down to the timeline's layer list.
  void PopScopersToLayerList();
  // Ends every element and releases the writer; throws when the release fails.
  void Close();

 private:
  ~Symbol() override;
  void PopAll();

  SymbolKind kind_;
  tvlo::CZDLFile* file_;
  IZDLHandler* writer_;
  std::string name_;
  std::string assetPath_;
  std::uint32_t nextFrame_ = 0;
  std::vector<ScoperHandle> scopers_;
  std::uint32_t currentLayer_ = 0;
  bool firstLayer_ = true;
};

using Matrix6 = std::array<float, 6>;
inline constexpr Matrix6 kIdentity6{1, 0, 0, 1, 0, 0};

class SymbolContext : public GraphicsRefCountedObject {
 public:
  explicit SymbolContext(GraphicsSmartPtr<Symbol> symbol, std::optional<GStateSnapshot> state = std::nullopt,
                         Matrix6 placement = kIdentity6)
      : symbol_(std::move(symbol)), state_(std::move(state)), placement_(placement) {}

  Symbol* symbol() const { return symbol_.get(); }
  const std::optional<GStateSnapshot>& state() const { return state_; }
  const Matrix6& placement() const { return placement_; }
  void SetBlendMode(std::uint32_t mode) { blendMode_ = mode; }
  std::optional<std::uint32_t> blendMode() const { return blendMode_; }
  UIDRef& item() { return item_; }
  std::string& instanceName() { return instanceName_; }
  zov::Object& groupPath() { return groupPath_; }

 private:
  GraphicsSmartPtr<Symbol> symbol_;
  std::optional<GStateSnapshot> state_;
  zov::Object groupPath_;
  Matrix6 placement_;
  std::optional<std::uint32_t> blendMode_;
  UIDRef item_;
  std::string instanceName_;
};

// A library entry of the main document that writes itself.
class ExternalObject : public GraphicsRefCountedObject {
 public:
  virtual void Write(IZDLHandler& main) const = 0;
};

GraphicsSmartPtr<ExternalObject> CreateSymbolObject(std::string assetPath);

// Null when the asset manager gives no name. Throws on a library failure.
GraphicsSmartPtr<Symbol> OpenSymbolDocument(SymbolKind kind, tvlo::CZDLFile* file, AssetManager& assets,
                                            const KXString& requestedName, bool withLayer, bool withFrame);
void WriteSymbolFrame(Symbol& symbol, std::uint32_t index);
// Writes nothing for a matrix within 2^-19 of the identity.
void WriteElementMatrix(IZDLHandler& writer, const Matrix6& m);

// The blend code of an instance of a blend symbol; none for a mode the writer has no code for.
std::optional<std::uint32_t> BlendCodeOfMode(std::uint32_t blendMode);
inline constexpr std::uint32_t kNormalBlendCode = 11;
inline constexpr std::uint32_t kLayerBlendCode = 8;
inline constexpr std::uint32_t kAlphaBlendCode = 2;

}  // namespace lumapage::zdl
