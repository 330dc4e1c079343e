#pragma once
// A package read back from its bytes: its entries by name, in the archive's order.

#include <zip.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumapage::testing {

using PackageEntries = std::vector<std::pair<std::string, std::string>>;

// Each entry of the package, read whole; none when the file is no package (or, when `check`, an
// inconsistent one).
inline std::optional<PackageEntries> ReadPackage(const std::filesystem::path& file, bool check = false) {
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | (check ? ZIP_CHECKCONS : 0), nullptr);
  if (!zip) return std::nullopt;
  PackageEntries entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
    if (!entry) continue;
    std::string& bytes = entries.emplace_back(zip_get_name(zip, zip_uint64_t(i), 0), std::string()).second;
    char buffer[8192];
    for (zip_int64_t n; (n = zip_fread(entry, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, std::size_t(n));
    zip_fclose(entry);
  }
  zip_discard(zip);
  return entries;
}

// One entry's bytes, or empty.
inline std::string ReadPackageEntry(const std::filesystem::path& file, const std::string& name) {
  if (auto entries = ReadPackage(file))
    for (auto& [entryName, bytes] : *entries)
      if (entryName == name) return std::move(bytes);
  return {};
}

}  // namespace lumapage::testing
