#pragma once
// The named groups through which the page's structure reaches the SWF port's context handler.

#include <cstdint>

#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/uid.h"

namespace lumapage {

inline constexpr const char* kSoundGroup = "Ts_Lumo_Sound";
inline constexpr const char* kVideoGroup = "Ts_Lumo_Video";
inline constexpr const char* kSWFGroup = "Ts_Lumo_SWF";
inline constexpr const char* kMotionPresetGroup = "Ts_MotionPreset";
inline constexpr const char* kGlowsmithFilterGroup = "Ts_GlowsmithFilter";
inline constexpr const char* kGlowsmithAndMotionGroup = "Ts_GZFilterAndMP";

// "Info" of a media group: the media item, or none.
struct MediaItemInfo : GraphicsRefCountedObject {
  explicit MediaItemInfo(const UIDRef& media) : item(media) {}
  UIDRef item;
};

}  // namespace lumapage
