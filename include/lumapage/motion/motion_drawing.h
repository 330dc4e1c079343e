#pragma once
// What the motion adornment hands to the export ports while a spread is drawn, and the bosses of the
// adornment, its motion-path handle and the animation draw-event handler.
//
// Around an item the adornment opens one of three groups (names in lumapage/swf/swf_groups.h):
//   "Ts_MotionPreset"    an animated item:           "Info" = lumo::AnimationCoreItemInfo
//   "Ts_GlowsmithFilter" a shader filter, no motion: "ByteCode", "PageItemUID", "PageItemDB"
//   "Ts_GZFilterAndMP"   both:                       no entries
// A port's context handler reads them with the two readers below.

#include <cstdint>
#include <optional>
#include <span>

#include "lumapage/graphics_ref_counted.h"
#include "lumapage/motion/i_animation_core.h"
#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/port_context_handler.h"
#include "lumapage/swf/swf_groups.h"
#include "tessaryn/drawing.h"
#include "tessaryn/uid.h"

namespace lumapage {

// Named in an item's adornment list by AddAnimationCoreInterfaces and the shader-filter commands.
inline constexpr ClassID kMotionAdornmentBoss{0x20519};
inline constexpr ClassID kMotionPathHandleBoss{0x2052A};
// The SWF export creates one for the length of an export and registers it with the session's
// draw-event dispatcher (IDrwEvtHandler::Register): at the end of each spread it hands the spreads
// drawn to the port's ISWFExportPort::AddSpread.
inline constexpr ClassID kAnimationCoreDrawEventHandlerBoss{0x20529};

// An item's own motion drawing in the layout view, offered from outside the plug-in; the adornment
// and the handle call it when it is there.
class IItemMotionDrawing : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kItemMotionDrawingIID;
  // An animated item has been drawn (adornment flag 256).
  virtual void DrawAfterItem(GraphicsData* graphics, const UIDRef& item, std::int32_t flags) = 0;
  virtual void AdjustHandleBounds(const UIDRef& item, KXRect& bounds) = 0;
  // After the handle drew the motion path.
  virtual void DrawHandle(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) = 0;

 protected:
  ~IItemMotionDrawing() = default;
};

namespace lumo {
// "Info" of "Ts_MotionPreset": the item and its animation core, built for this export.
struct AnimationCoreItemInfo : GraphicsRefCountedObject {
  AnimationCoreItemInfo(const UIDRef& animated, Ref<IAnimationCore> itemCore)
      : item(animated), core(std::move(itemCore)) {}
  UIDRef item;
  Ref<IAnimationCore> core;
};
}  // namespace lumo

inline constexpr const char* kMotionInfoEntry = "Info";
inline constexpr const char* kGlowsmithByteCodeEntry = "ByteCode";        // a counted GlowsmithBuffer
inline constexpr const char* kGlowsmithPageItemUIDEntry = "PageItemUID";  // an integer
inline constexpr const char* kGlowsmithPageItemDBEntry = "PageItemDB";    // the IDataBase*

// The record of a "Ts_MotionPreset" dictionary, or null.
inline lumo::AnimationCoreItemInfo* ReadMotionGroupInfo(
    const ILumapagePortContextHandler::Dictionary& dictionary) {
  void* entry = dictionary.Get(KXString(kMotionInfoEntry));
  return entry ? static_cast<lumo::AnimationCoreItemInfo*>(static_cast<GraphicsRefCountedObject*>(entry))
               : nullptr;
}

struct GlowsmithGroupEntries {
  UIDRef item;
  std::span<const std::uint8_t> bytecode;  // valid while the group is open
};

// The entries of a "Ts_GlowsmithFilter" dictionary; none when one is missing or the bytecode is empty.
inline std::optional<GlowsmithGroupEntries> ReadGlowsmithGroupEntries(
    const ILumapagePortContextHandler::Dictionary& dictionary) {
  auto* buffer = static_cast<GlowsmithBuffer*>(dictionary.Get(KXString(kGlowsmithByteCodeEntry)));
  auto* database = static_cast<IDataBase*>(dictionary.Get(KXString(kGlowsmithPageItemDBEntry)));
  const std::optional<std::int64_t> uid = dictionary.GetInteger(KXString(kGlowsmithPageItemUIDEntry));
  if (!buffer || !database || !uid || BufferLength(buffer) == 0) return std::nullopt;
  return GlowsmithGroupEntries{UIDRef{database, UID(std::uint32_t(*uid))},
                               {BufferBytes(buffer), std::size_t(BufferLength(buffer))}};
}

}  // namespace lumapage
