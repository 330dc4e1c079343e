#pragma once
// Names of the player-side runtime classes: every one lies in the runtime package.

#include <string>
#include <string_view>

#include "lumapage/build_settings.h"

namespace lumapage {

// The class of a movie exported by this plug-in: finding it marks a movie as our own.
inline constexpr std::string_view kRuntimeMainClass = "TsSWFFile";
inline constexpr std::string_view kRuntimeEmbeddedDataClass = "TsSWFEmbeddedData";

// `name` qualified by the runtime package.
inline std::string RuntimeClassName(std::string_view name) {
  return std::string(kRuntimePackage).append(".").append(name);
}

}  // namespace lumapage
