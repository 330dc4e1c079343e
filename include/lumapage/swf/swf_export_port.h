#pragma once
// The per-spread port of the SWF export: each spread becomes one movie clip of the movie, with
// buttons, multi-state objects, media, hyperlinks, shader filters and motions as nested symbols.

#include <cstdint>

#include "lumapage/asset_manager.h"
#include "lumapage/export_options.h"
#include "lumapage/graphics_ref_counted.h"
#include "lumapage/info_records.h"
#include "lumapage/swf/interactivity_manager.h"
#include "tessaryn/geometry.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"
#include "zov/zov_handle.h"

namespace lumapage {

inline constexpr InterfaceID kSWFExportPortIID{0x20526};
inline constexpr ClassID kSWFPortBoss{0x20524};
inline constexpr ImplementationID kSWFLumapagePortImpl{0x2054D};
inline constexpr ImplementationID kSWFExportPortImpl{0x2054E};
inline constexpr ImplementationID kSWFPortContextHandlerImpl{0x2054F};
inline constexpr ImplementationID kSWFExportControllerImpl{0x20556};

// What the controller hands to the port of one spread.
struct SWFPageInfo {
  zov::Object animation;
  zov::Object frame;          // the spread's new frame of the main timeline
  zov::Object symbolContext;  // passed to every drawing port of the encoder
  UIDRef item;
  KXRect bounds;
  std::int32_t stageWidth = 0;
  std::int32_t stageHeight = 0;
  double scale = 1.0;
  bool selection = false;
};

// Media kinds of BeginMedia and EndMedia.
enum class SWFMediaKind : std::int32_t { kVideo = 0, kSound = 1, kSWF = 2 };

class ISWFExportPort : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFExportPortIID;

  // What the controller keeps of each page: the page clip placed on a frame.
  class SharedContext : public GraphicsRefCountedObject {
   public:
    virtual void AddPageObject(const zov::Object& frame, const zov::Object& object) = 0;
  };

  virtual ErrorCode BeginPage(const SWFPageInfo& info, LumoInteractivityManager* manager,
                              const ExportOptions& options, SharedContext* shared, AssetManager* assets) = 0;
  virtual ErrorCode AddSpread(const UIDRef& spread) = 0;
  virtual ErrorCode EndPage() = 0;
  virtual void ResetPage() = 0;
  virtual KXMatrix GetMatrix() const = 0;
  // 1 when the kind is not handled.
  virtual ErrorCode BeginMedia(SWFMediaKind kind, const UIDRef& item) = 0;
  virtual ErrorCode EndMedia(SWFMediaKind kind) = 0;
  virtual ErrorCode BeginButtonPageItem(const UIDRef& button) = 0;
  virtual ErrorCode BeginButtonState(std::int32_t state) = 0;
  virtual ErrorCode EndButtonState(std::int32_t state) = 0;
  virtual ErrorCode EndButtonPageItem() = 0;
  virtual ErrorCode BeginMSOPageItem(const UIDRef& object) = 0;
  virtual ErrorCode BeginMSOState(std::int32_t state) = 0;
  virtual ErrorCode EndMSOState(std::int32_t state) = 0;
  virtual ErrorCode EndMSOPageItem() = 0;
  virtual ErrorCode AddHyperlink(const lumo::HyperlinkInfo& info) = 0;
  virtual ErrorCode BeginGlowsmithFilter(const UIDRef& item, const zov::SharedBuffer& bytecode) = 0;
  virtual ErrorCode EndGlowsmithFilter() = 0;
  // `core` is the item's animation core; null fails the page.
  virtual ErrorCode BeginMotionPreset(const UIDRef& item, IKXUnknown* core) = 0;
  virtual ErrorCode EndMotionPreset() = 0;

 protected:
  ~ISWFExportPort() = default;
};

}  // namespace lumapage
