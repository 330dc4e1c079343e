#pragma once
// Files and folders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tessaryn/kx_string.h"

class TsFile {
 public:
  TsFile() = default;
  explicit TsFile(std::filesystem::path path) : path_(std::move(path)) {}
  explicit TsFile(const KXString& path);

  bool IsValid() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }
  TsFile AppendPath(const KXString& component) const;
  TsFile GetParent() const { return TsFile(path_.parent_path()); }
  KXString GetBaseName(bool withExtension = true) const;
  KXString GetExtension() const;  // without the dot
  KXString GetPathText() const;   // the full path
  bool operator==(const TsFile&) const = default;

 private:
  std::filesystem::path path_;
};
using TsPath = TsFile;

namespace FileUtils {
bool DoesFileExist(const TsFile& file);
bool IsDirectory(const TsFile& file);
std::uint32_t GetModificationDate(const TsFile& file);  // seconds, 32 bits
bool MakeDirectory(const TsFile& folder);
bool CreateFolderIfNeeded(const TsFile& folder);
bool Delete(const TsFile& file);  // a folder only when it is empty
bool CopyFile(const TsFile& from, const TsFile& to, bool overwrite = true);
bool Rename(const TsFile& from, const TsFile& to);
KXString SysFileToKXString(const TsFile& file);
// Folder of the host's shipped presets (`name` is a sub-folder, may be empty).
TsFile GetPresetsFolder(const KXString& name, int locale = 0);
// The application's roaming data folder, or a sub-folder named by `key`.
TsFile GetAppRoamingDataFolder(const KXString& key = {});
// A new private folder for temporary files; removed with the session.
TsFile CreatePrivateTemporaryFolder();
// The files of a folder whose extension matches (none = all), sorted by name.
std::vector<TsFile> ListFolder(const TsFile& folder, const KXString& extension = {});
}  // namespace FileUtils

// A temporary file named `name` inside a private folder of its own.
class WFileUtility {
 public:
  explicit WFileUtility(const KXString& name);
  ~WFileUtility();
  WFileUtility(const WFileUtility&) = delete;
  WFileUtility& operator=(const WFileUtility&) = delete;

  // Makes the private folder and an empty, writable file.
  bool Prepare();
  const TsFile& GetFile() const { return file_; }
  // Deletes the file and its folder.
  void CleanUp();

 private:
  KXString name_;
  TsFile folder_;
  TsFile file_;
};
