#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "tessaryn/file.h"
#include "tessaryn/stream.h"
#include "ui/progress_line.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
  std::mutex mutex;
  std::optional<TsFile> presets;
  std::optional<TsFile> roaming;
  std::vector<TsFile> opened;
};
Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// "presets" beside the folder that holds this library.
TsFile DefaultPresetsFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DefaultPresetsFolder), &info) == 0 || !info.dli_fname) return {};
  std::error_code error;
  fs::path library = fs::weakly_canonical(fs::path(info.dli_fname), error);
  return TsFile(library.parent_path().parent_path() / "presets");
}

TsFile DefaultRoamingFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return TsFile(fs::path(data) / "lumahost");
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return TsFile(fs::path(home) / ".local" / "share" / "lumahost");
}

bool SameExtension(const TsFile& file, const KXString& extension) {
  return extension.IsEmpty() || file.GetExtension().Compare(false, extension) == 0;
}

// Removes the temporary file unless it was put in place.
struct TemporaryGuard {
  fs::path path;
  ~TemporaryGuard() {
    std::error_code error;
    if (!path.empty()) fs::remove(path, error);
  }
};

}  // namespace

namespace FileUtils {

bool DoesFileExist(const TsFile& file) {
  std::error_code error;
  return file.IsValid() && fs::exists(file.Path(), error);
}

bool IsDirectory(const TsFile& file) {
  std::error_code error;
  return file.IsValid() && fs::is_directory(file.Path(), error);
}

std::uint32_t GetModificationDate(const TsFile& file) {
  struct stat status {};
  if (!file.IsValid() || stat(file.Path().c_str(), &status) != 0) return 0;
  return std::uint32_t(status.st_mtime);
}

bool MakeDirectory(const TsFile& folder, bool withParents) {
  std::error_code error;
  if (!folder.IsValid()) return false;
  if (withParents)
    fs::create_directories(folder.Path(), error);
  else
    fs::create_directory(folder.Path(), error);
  return !error && IsDirectory(folder);
}

bool CreateFolderIfNeeded(const TsFile& folder) { return IsDirectory(folder) || MakeDirectory(folder, true); }

bool Delete(const TsFile& file) {
  std::error_code error;
  return file.IsValid() && fs::remove(file.Path(), error) && !error;
}

bool SetReadOnly(const TsFile& file, bool readOnly) {
  std::error_code error;
  if (!file.IsValid()) return false;
  fs::permissions(file.Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  readOnly ? fs::perm_options::remove : fs::perm_options::add, error);
  if (!readOnly && !error)  // only the owner regains writing
    fs::permissions(file.Path(), fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove,
                    error);
  return !error;
}

bool CopyFile(const TsFile& from, const TsFile& to, bool overwrite) {
  std::error_code error;
  if (!from.IsValid() || !to.IsValid() || !fs::is_regular_file(from.Path(), error)) return false;
  if (fs::exists(to.Path(), error)) {
    if (!overwrite) return false;
    if (fs::equivalent(from.Path(), to.Path(), error)) return true;
  }
  fs::copy_file(from.Path(), to.Path(), fs::copy_options::overwrite_existing, error);
  return !error;
}

bool Rename(const TsFile& from, const TsFile& to) {
  std::error_code error;
  if (!from.IsValid() || !to.IsValid()) return false;
  fs::rename(from.Path(), to.Path(), error);
  return !error;
}

KXString SysFileToKXString(const TsFile& file) { return file.GetPathText(); }

TsFile GetPresetsFolder(const KXString& name, int) {
  Folders& folders = TheFolders();
  std::lock_guard lock(folders.mutex);
  TsFile folder = folders.presets ? *folders.presets : DefaultPresetsFolder();
  return name.IsEmpty() || !folder.IsValid() ? folder : folder.AppendPath(name);
}

TsFile GetAppRoamingDataFolder(const KXString& key) {
  Folders& folders = TheFolders();
  std::lock_guard lock(folders.mutex);
  TsFile folder = folders.roaming ? *folders.roaming : DefaultRoamingFolder();
  return key.IsEmpty() || !folder.IsValid() ? folder : folder.AppendPath(key);
}

std::vector<TsFile> ListFolder(const TsFile& folder, const KXString& extension) {
  std::vector<TsFile> files;
  std::error_code error;
  if (!IsDirectory(folder)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path(), error)) {
    TsFile file(entry.path());
    if (entry.is_regular_file(error) && SameExtension(file, extension)) files.push_back(file);
  }
  std::sort(files.begin(), files.end(), [](const TsFile& a, const TsFile& b) { return a.Path() < b.Path(); });
  return files;
}

ErrorCode OpenFileInEditor(const TsFile& file, const KXString&) {
  if (!DoesFileExist(file)) return kFailure;
  {
    Folders& folders = TheFolders();
    std::lock_guard lock(folders.mutex);
    folders.opened.push_back(file);
  }
  // The path stands alone on its line, not after the progress line.
  host::ClearProgressLine();
  std::printf("%s\n", file.GetPathText().GetUTF8String().c_str());
  std::fflush(stdout);
  return kSuccess;
}

bool WriteFileAtomically(const TsFile& file, const std::function<bool(IKXStream& stream)>& write) {
  if (!file.IsValid() || IsDirectory(file)) return false;
  static std::atomic<std::uint32_t> counter{0};
  const fs::path& target = file.Path();
  fs::path temporary = target;
  temporary.replace_filename("." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                             std::to_string(++counter));
  int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  close(descriptor);
  TemporaryGuard guard{temporary};

  Ref<IKXStream> stream = StreamUtil::CreateFileStreamWrite(TsFile(temporary), FileXferBytes::kWrite);
  if (!stream || !write(*stream)) return false;
  stream->Close();
  if (stream->GetStreamState() == StreamState::kFailed) return false;
  descriptor = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  bool synced = descriptor >= 0 && fsync(descriptor) == 0;
  if (descriptor >= 0) close(descriptor);
  if (!synced) return false;

  struct stat old {};
  if (stat(target.c_str(), &old) == 0) chmod(temporary.c_str(), old.st_mode & 07777);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return false;
  guard.path.clear();
  return true;
}

bool WriteFileAtomically(const TsFile& file, std::span<const std::uint8_t> bytes) {
  return WriteFileAtomically(file, [&](IKXStream& stream) {
    return stream.XferByte(const_cast<std::uint8_t*>(bytes.data()), bytes.size()) == bytes.size();
  });
}

}  // namespace FileUtils

namespace host {

void SetPresetsFolder(std::optional<TsFile> folder) {
  std::lock_guard lock(TheFolders().mutex);
  TheFolders().presets = std::move(folder);
}

void SetRoamingDataFolder(std::optional<TsFile> folder) {
  std::lock_guard lock(TheFolders().mutex);
  TheFolders().roaming = std::move(folder);
}

std::vector<TsFile> TakeOpenedFiles() {
  std::lock_guard lock(TheFolders().mutex);
  return std::exchange(TheFolders().opened, {});
}

}  // namespace host
