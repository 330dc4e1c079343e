#pragma once
// The script providers of animation, timing and presets, and their objects.

#include "tessaryn/ids.h"

namespace lumapage {

inline constexpr ImplementationID kAnimationSettingsScriptProviderImpl{0x20566};
inline constexpr ClassID kAnimationSettingsScriptProviderBoss{0x205B8};
// Motion presets as script objects.
inline constexpr ImplementationID kMotionPresetScriptImpl{0x2054A};
inline constexpr ImplementationID kMotionPresetScriptProviderImpl{0x2054B};
inline constexpr ClassID kMotionPresetScriptProviderBoss{0x205B9};
inline constexpr ScriptID kMotionPresetScriptClass = MakeFourCC("cMpt");

// The class of the proxies that stand for preferences.
inline constexpr ClassID kPreferenceProxyClass{0x770A};

}  // namespace lumapage
