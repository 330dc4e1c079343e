#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "tessaryn/file.h"

namespace fs = std::filesystem;

namespace {

// The private folders still to be removed when the process ends.
class TemporaryFolders {
 public:
  ~TemporaryFolders() {
    std::error_code error;
    for (const fs::path& folder : folders_) fs::remove_all(folder, error);
  }
  void Add(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    folders_.push_back(folder);
  }

 private:
  std::mutex mutex_;
  std::vector<fs::path> folders_;
};
TemporaryFolders& TheTemporaryFolders() {
  static TemporaryFolders folders;
  return folders;
}

}  // namespace

namespace FileUtils {

TsFile CreatePrivateTemporaryFolder(bool removeAtExit) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = (base && *base ? fs::path(base) : fs::path("/tmp")) / "lumahost-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};  // mode 0700
  if (removeAtExit) TheTemporaryFolders().Add(pattern);
  return TsFile(fs::path(pattern));
}

}  // namespace FileUtils

WFileUtility::WFileUtility(const KXString& name) : name_(name) {}

WFileUtility::~WFileUtility() { CleanUp(); }

bool WFileUtility::Prepare() {
  CleanUp();
  // Only the last component names the file: the name never leads out of the private folder.
  KXString name = TsFile(name_).GetBaseName();
  if (name.IsEmpty() || name.View() == u"." || name.View() == u"..") name = KXString("temporary");
  folder_ = FileUtils::CreatePrivateTemporaryFolder();
  if (!folder_.IsValid()) return false;
  file_ = folder_.AppendPath(name);
  int descriptor = open(file_.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    CleanUp();
    return false;
  }
  close(descriptor);
  return true;
}

void WFileUtility::CleanUp() {
  std::error_code error;
  if (folder_.IsValid()) fs::remove_all(folder_.Path(), error);
  folder_ = {};
  file_ = {};
}

bool WFileUtility::DeleteFile(const TsFile& file) {
  std::error_code error;
  return file.IsValid() && !fs::is_directory(file.Path(), error) && fs::remove(file.Path(), error);
}
