#pragma once
// Inside the host only: what the loaded plug-ins' resource files hold, for the parts of the host
// that read it (translation, resource streams, error strings, script elements).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tessaryn/ids.h"
#include "tessaryn/wide_string.h"

namespace host {

// The text of a translatable key from the string tables of every loaded resource file, or none.
std::optional<WideString> FindString(std::u16string_view key);
// An entry of a numbered string table of one plug-in (its error strings, say), or none.
std::optional<WideString> FindTableString(PluginID plugin, StringTableID table, std::uint32_t entry);
// The bytes of a resource of a plug-in's resource file ('BBlb' 120, say), or none.
std::optional<std::vector<std::uint8_t>> FindResourceBlob(PluginID plugin, FourCC type, ResourceID id);

}  // namespace host
