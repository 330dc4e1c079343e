#pragma once
// The named groups through which the page's structure reaches the SWF port's context handler.

namespace lumapage {

inline constexpr const char* kSoundGroup = "Ts_Lumo_Sound";
inline constexpr const char* kVideoGroup = "Ts_Lumo_Video";
inline constexpr const char* kSWFGroup = "Ts_Lumo_SWF";
inline constexpr const char* kMotionPresetGroup = "Ts_MotionPreset";
inline constexpr const char* kGlowsmithFilterGroup = "Ts_GlowsmithFilter";
inline constexpr const char* kGlowsmithAndMotionGroup = "Ts_GZFilterAndMP";

}  // namespace lumapage
