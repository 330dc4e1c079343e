#pragma once
// Inside the host only: what the loaded plug-ins' resource files hold, for the parts of the host
// that read it (translation, resource streams, error strings, script elements).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host_registry.h"
#include "tessaryn/database.h"
#include "tessaryn/wide_string.h"

namespace host {

// The text of a translatable key from the string tables of every loaded resource file, or none.
std::optional<WideString> FindString(std::u16string_view key);
// An entry of a numbered string table of one plug-in (its error strings, say), or none.
std::optional<WideString> FindTableString(PluginID plugin, StringTableID table, std::uint32_t entry);
// The bytes of a resource of a plug-in's resource file ('BBlb' 120, say), or none.
std::optional<std::vector<std::uint8_t>> FindResourceBlob(PluginID plugin, FourCC type, ResourceID id);

// The script-element tables of each loaded plug-in, as the JSON text its resource file holds.
struct ScriptElementTable {
  PluginID plugin;
  std::string json;
};
std::vector<ScriptElementTable> ScriptElementTables();

// One resource file, read.
struct ResourceData {
  PluginID plugin;
  std::string name;
  std::optional<VersionID> dataVersion;
  std::vector<ClassDeclaration> classes;
  std::vector<std::pair<ClassID, std::vector<InterfaceBinding>>> addIns;
  std::vector<std::pair<ServiceID, ClassID>> services;
  std::unordered_map<std::u16string, WideString> strings;
  std::map<std::pair<StringTableID, std::uint32_t>, WideString> tables;
  std::map<std::pair<FourCC, ResourceID>, std::vector<std::uint8_t>> blobs;
  std::optional<std::string> scriptElements;
};

// A failure gives one line that names the file and the place in it.
std::optional<ResourceData> ReadResourceFile(const std::filesystem::path& file, std::string& error);
std::optional<ResourceData> ParseResourceText(std::string_view text, const std::string& where,
                                              std::string& error);
// Declares the file's classes, add-ins and services for its plug-in and makes its strings, tables
// and blobs findable.
void InstallResources(ResourceData resources);
void RemoveResources(PluginID plugin);

}  // namespace host
