#pragma once
// The SWF export port of one spread and the symbol contexts that it stacks while the host draws.

#include <vector>

#include "drw/custom_port.h"
#include "lumapage/swf/swf_export_port.h"
#include "swf_encoder.h"

namespace lumapage {

class SWFExportPort;

// One item that becomes a symbol of its own while it is drawn.
class SymbolContext : public GraphicsRefCountedObject {
 public:
  virtual ErrorCode Begin(SWFExportPort& port) = 0;
  virtual ErrorCode BeginState(std::int32_t, SWFExportPort&) { return kFailure; }
  virtual ErrorCode EndState(std::int32_t, SWFExportPort&) { return kFailure; }
  virtual ErrorCode Finish(SWFExportPort& port) = 0;
  // The drawing port of the encoder that the context's content goes to.
  virtual ZOVObject GetPort() const = 0;
  virtual bool IsButton() const { return false; }
};

class SWFExportPort : public CKXUnknown<ISWFExportPort> {
 public:
  explicit SWFExportPort(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode BeginPage(const SWFPageInfo& info, LumoInteractivityManager* manager,
                      const ExportOptions& options, SharedContext* shared, AssetManager* assets) override;
  ErrorCode AddSpread(const UIDRef& spread) override;
  ErrorCode EndPage() override;
  void ResetPage() override;
  KXMatrix GetMatrix() const override { return pageMatrix_; }
  ErrorCode BeginMedia(SWFMediaKind kind, const UIDRef& item) override;
  ErrorCode EndMedia(SWFMediaKind kind) override;
  ErrorCode BeginButtonPageItem(const UIDRef& button) override;
  ErrorCode BeginButtonState(std::int32_t state) override;
  ErrorCode EndButtonState(std::int32_t state) override;
  ErrorCode EndButtonPageItem() override;
  ErrorCode BeginMSOPageItem(const UIDRef& object) override;
  ErrorCode BeginMSOState(std::int32_t state) override;
  ErrorCode EndMSOState(std::int32_t state) override;
  ErrorCode EndMSOPageItem() override;
  ErrorCode AddHyperlink(const lumo::HyperlinkInfo& info) override;
  ErrorCode BeginGlowsmithFilter(const UIDRef& item, const zov::SharedBuffer& bytecode) override;
  ErrorCode EndGlowsmithFilter() override;
  ErrorCode BeginMotionPreset(const UIDRef& item, IKXUnknown* core) override;
  ErrorCode EndMotionPreset() override;

  // For the symbol contexts.
  ZOVObject GetDrawingTarget() const;
  ZOVObject GetPagePort() const { return pagePort_.get(); }
  zov::String MakeInstanceName(const UIDRef& item) const;
  // Shows `object` on the drawing target's frame at its next free depth.
  ErrorCode PlaceObject(const zov::Object& object, const swf::Matrix6& matrix, const zov::String& name);
  const zov::Object& GetAnimation() const { return animation_; }
  const zov::Object& GetSymbolFrame() const { return symbolFrame_; }
  const zov::Object& GetSymbolContext() const { return symbolContext_; }
  LumoInteractivityManager* GetManager() const { return manager_.get(); }
  AssetManager* GetAssets() const { return assets_.get(); }
  const ExportOptions& GetOptions() const { return options_; }
  double GetScale() const { return scale_; }
  ILumapagePortContextHandler* GetContextHandler() const;
  // Puts the export's text filter and tracing on a symbol's drawing port.
  void PrepareSymbolPort(drw::PortHandle& port, const UIDRef& item) const;

 private:
  ErrorCode BeginContext(GraphicsSmartPtr<SymbolContext> context);
  ErrorCode FinishTopContext();
  ErrorCode FailPage(ErrorCode code);
  ErrorCode ForTopContext(ErrorCode (SymbolContext::*call)(std::int32_t, SWFExportPort&), std::int32_t state);
  // An image of the stage, drawn into in place of the page's own port.
  drw::PortHandle NewRasterRootPort();
  bool MakeHyperlinkStateClip(const lumo::HyperlinkInfo& info, const zov::Object& button, std::int32_t state);
  void ReleaseAll();

  zov::Object animation_;
  zov::Object spreadFrame_;
  zov::Object symbolFrame_;
  zov::Object symbolContext_;
  zov::Object pageClip_;
  zov::Object clipFrame_;
  UIDRef item_;
  std::uint32_t stageWidth_ = 0;
  std::uint32_t stageHeight_ = 0;
  double scale_ = 1.0;
  drw::PortHandle rootPort_;
  drw::PortHandle pagePort_;
  KXMatrix pageMatrix_;
  GraphicsSmartPtr<LumoInteractivityManager> manager_;
  ExportOptions options_;
  GraphicsSmartPtr<SharedContext> shared_;
  bool preloader_ = false;
  bool skipMedia_ = false;
  GraphicsSmartPtr<AssetManager> assets_;
  std::vector<GraphicsSmartPtr<SymbolContext>> contexts_;
  // Whether each open media group pushed a context, so that its end finishes only its own.
  std::vector<bool> mediaPushed_;
};

// The contexts, made by the port.
GraphicsSmartPtr<SymbolContext> NewSimpleSymbolContext(const UIDRef& item, bool captureBackground,
                                                       zov::String name);
GraphicsSmartPtr<SymbolContext> NewAnimationSymbolContext(const UIDRef& item, zov::SharedBuffer motion);
GraphicsSmartPtr<SymbolContext> NewGZBSymbolContext(const UIDRef& item, zov::SharedBuffer bytecode);
GraphicsSmartPtr<SymbolContext> NewButtonSymbolContext(const UIDRef& item);
GraphicsSmartPtr<SymbolContext> NewMSOSymbolContext(const UIDRef& item);

}  // namespace lumapage
