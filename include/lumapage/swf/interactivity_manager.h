#pragma once
// The interactivity of one SWF export. While the spreads are drawn, the SWF port, its symbol contexts
// and the controller register buttons, multi-state objects, hyperlinks, blend modes, shader filters,
// motions, media and timing with the manager; at the end the controller has it add the runtime, the
// generated classes, the interactive description and the binary data to the movie.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumapage/asset_manager.h"
#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/file.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"
#include "zov/zov_handle.h"

namespace lumapage {

// What the controller hands to Generate for the description.
struct DescriptionOptions {
  std::int32_t scaleMode = 0;
  bool preview = false;
  TsFile outputFile;  // filled only for a preview
};

// One parameter of a shader filter with its values.
struct GZBParameter {
  KXString name;
  std::vector<double> values;
};

struct SpreadTransform {
  KXMatrix matrix;
  KXRect bounds;
};

class LumoInteractivityManager : public GraphicsRefCountedObject {
 public:
  // Before each spread: the frame counter moves on.
  virtual void NextFrame() = 0;
  // The class of the current frame's page clip.
  virtual zov::String GetFrameClassName() const = 0;
  // Each answers the identifier to give the item's instance.
  virtual zov::String AddButton(const UIDRef& button) = 0;
  virtual zov::String AddMSO(const UIDRef& object) = 0;
  virtual void AddSpread(const UIDRef& spread) = 0;
  // `symbol` is an object of the encoder. `kind` says what its generated class derives from: 1 the
  // inverting and 2 the inset hyperlink button, 3 a multi-state object; 0 records nothing.
  virtual void AddSymbolClass(const zov::Object& symbol, std::uint32_t kind) = 0;
  virtual zov::String AddURLHyperlink(const KXString& url) = 0;
  // None when the page is not exported.
  virtual std::optional<zov::String> AddPageHyperlink(const UIDRef& page) = 0;
  // The class under which the bytes travel as binary data.
  virtual zov::String NewBinaryDataClassName(const zov::SharedBuffer& bytes) = 0;
  // Makes sure that the blend mode's built-in shader travels as binary data.
  virtual void AddBlendModeShader(const zov::Object& animation, std::uint32_t blendMode) = 0;
  virtual zov::String AddBlendMode(std::uint32_t blendMode) = 0;
  virtual void AddGZBFilter(const zov::String& identifier, const zov::String& dataClassName,
                            std::vector<GZBParameter> parameters) = 0;
  virtual void AddMotion(const zov::String& instanceName, const zov::String& dataClassName,
                         const zov::String& motionName, const UIDRef& item) = 0;
  virtual void AddVideo(const UIDRef& item, const zov::String& identifier) = 0;
  virtual void AddSound(const UIDRef& item) = 0;
  virtual void AddSWF(const UIDRef& item, const zov::String& identifier) = 0;
  // Adds the runtime, the generated classes, the description and the binary data to the movie.
  virtual ErrorCode Generate(const zov::Object& animation, const DescriptionOptions& options) = 0;
  virtual void SetSpreadTransform(const SpreadTransform& transform) = 0;
  virtual SpreadTransform GetSpreadTransform() const = 0;
};

// `preferences` answers the export's ISWFExportPreferences; `spreads` lists the exported spreads, or
// the pages or page items of a selection.
GraphicsSmartPtr<LumoInteractivityManager> CreateLumoInteractivityManager(const UIDList& spreads,
                                                                          std::uint32_t stageWidth,
                                                                          std::uint32_t stageHeight,
                                                                          const IKXUnknown* preferences,
                                                                          AssetManager* assets);

}  // namespace lumapage
