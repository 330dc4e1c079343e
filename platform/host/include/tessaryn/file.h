#pragma once
// Files and folders.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tessaryn/ids.h"
#include "tessaryn/kx_string.h"

class IKXStream;

class TsFile {
 public:
  TsFile() = default;
  explicit TsFile(std::filesystem::path path) : path_(std::move(path)) {}
  explicit TsFile(const KXString& path);

  bool IsValid() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }
  // The component is always taken as relative: a leading "/" never replaces the path.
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

// The file library's names for the same thing.
using QfFile = TsFile;
using QfPath = TsFile;

namespace FileUtils {
bool DoesFileExist(const TsFile& file);
bool IsDirectory(const TsFile& file);
std::uint32_t GetModificationDate(const TsFile& file);  // seconds since 1970, 32 bits; 0 when missing
bool MakeDirectory(const TsFile& folder, bool withParents = true);
bool CreateFolderIfNeeded(const TsFile& folder);
bool Delete(const TsFile& file);  // a folder only when it is empty
// Sets or clears the file's read-only attribute (attribute 8).
bool SetReadOnly(const TsFile& file, bool readOnly);
bool CopyFile(const TsFile& from, const TsFile& to, bool overwrite = true);
// Moves `from` to `to`, replacing a file there.
bool Rename(const TsFile& from, const TsFile& to);
KXString SysFileToKXString(const TsFile& file);
// Folder of the host's shipped presets (`name` is a sub-folder, may be empty): "presets" beside the
// host's library folder, unless redirected.
TsFile GetPresetsFolder(const KXString& name, int locale = 0);
// The application's roaming data folder ($XDG_DATA_HOME/lumahost, by default
// ~/.local/share/lumahost), or a sub-folder named by `key`; none is created.
TsFile GetAppRoamingDataFolder(const KXString& key = {});
// A new private folder (mode 0700) for temporary files; removed with the session unless kept.
TsFile CreatePrivateTemporaryFolder(bool removeAtExit = true);
// The files of a folder whose extension matches (none = all), sorted by name.
std::vector<TsFile> ListFolder(const TsFile& folder, const KXString& extension = {});
// Shows the file to the user: the host prints its path on standard output and records it.
ErrorCode OpenFileInEditor(const TsFile& file, const KXString& application = {});

// Saves `file` whole or not at all: `write` fills a stream on a new file beside it, which then
// replaces the old one (keeping its permissions). When `write` answers false, the stream fails or
// anything throws, the old file is untouched and the new one removed.
bool WriteFileAtomically(const TsFile& file, const std::function<bool(IKXStream& stream)>& write);
bool WriteFileAtomically(const TsFile& file, std::span<const std::uint8_t> bytes);
}  // namespace FileUtils

// A temporary file named `name` inside a private folder (mode 0700) of its own.
class WFileUtility {
 public:
  explicit WFileUtility(const KXString& name);
  ~WFileUtility();
  WFileUtility(const WFileUtility&) = delete;
  WFileUtility& operator=(const WFileUtility&) = delete;

  // Makes the private folder and an empty, writable file; a second call starts afresh.
  bool Prepare();
  const TsFile& GetFile() const { return file_; }
  // Deletes the file and its folder.
  void CleanUp();

  static bool FileExists(const TsFile& file) { return FileUtils::DoesFileExist(file); }
  static bool DeleteFile(const TsFile& file);

 private:
  KXString name_;
  TsFile folder_;
  TsFile file_;
};

// Walks the entries of several folders, in the order they were added and, inside each, sorted by
// name; sub-folders are not entered. A missing folder is skipped.
class IDirectoryUtility {
 public:
  // Says which entries are visited; none visits every file.
  class Filter {
   public:
    virtual bool Accept(const TsFile& entry) = 0;

   protected:
    ~Filter() = default;
  };
  // Called for each accepted file; false ends the walk.
  class OnSysFileFunction {
   public:
    virtual bool OnFile(const TsFile& file) = 0;

   protected:
    ~OnSysFileFunction() = default;
  };

  virtual void AddDirectory(const TsFile& folder) = 0;
  // False when a callback ended the walk.
  virtual bool Walk(OnSysFileFunction& function, Filter* filter = nullptr) = 0;

 protected:
  ~IDirectoryUtility() = default;
};

class WDirectoryUtility final : public IDirectoryUtility {
 public:
  void AddDirectory(const TsFile& folder) override { folders_.push_back(folder); }
  bool Walk(OnSysFileFunction& function, Filter* filter = nullptr) override;

 private:
  std::vector<TsFile> folders_;
};

// For the host's own tools and tests.
namespace host {
// Redirect the presets and roaming folders; none restores the default.
void SetPresetsFolder(std::optional<TsFile> folder);
void SetRoamingDataFolder(std::optional<TsFile> folder);
// The files shown through FileUtils::OpenFileInEditor since the last call.
std::vector<TsFile> TakeOpenedFiles();
}  // namespace host
