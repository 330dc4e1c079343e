#include "package_file_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <utility>

namespace tervalo {
namespace {

class PackageFileTarget {
 public:
  explicit PackageFileTarget(std::string path) : path_(std::move(path)) { zip_error_init(&error_); }
  PackageFileTarget(const PackageFileTarget&) = delete;
  PackageFileTarget& operator=(const PackageFileTarget&) = delete;
  ~PackageFileTarget() {
    Discard();
    zip_error_fini(&error_);
  }

  static zip_int64_t Call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<PackageFileTarget*>(state);
    switch (command) {
      // What libzip takes for a file that is not there yet: the archive starts empty.
      case ZIP_SOURCE_STAT: return self->Fail(ZIP_ER_READ, ENOENT);
      case ZIP_SOURCE_BEGIN_WRITE: return self->Begin();
      case ZIP_SOURCE_WRITE: return self->Write(data, length);
      case ZIP_SOURCE_SEEK_WRITE: {
        auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &self->error_);
        if (!seek) return -1;
        return fseeko(self->file_, seek->offset, seek->whence) == 0 ? 0 : self->Fail(ZIP_ER_SEEK, errno);
      }
      case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ftello(self->file_);
        return at >= 0 ? zip_int64_t(at) : self->Fail(ZIP_ER_TELL, errno);
      }
      case ZIP_SOURCE_COMMIT_WRITE: return self->Commit();
      case ZIP_SOURCE_ROLLBACK_WRITE: self->Discard(); return 0;
      case ZIP_SOURCE_REMOVE:
        return std::remove(self->path_.c_str()) == 0 || errno == ENOENT ? 0
                                                                        : self->Fail(ZIP_ER_REMOVE, errno);
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->error_, data, length);
      case ZIP_SOURCE_FREE: delete self; return 0;
      case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
      default: return self->Fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }

 private:
  zip_int64_t Fail(int code, int system) {
    zip_error_set(&error_, code, system);
    return -1;
  }

  // The new file gets the mode of the one it replaces, or what the process gives new files.
  zip_int64_t Begin() {
    Discard();
    temporary_ = path_ + ".XXXXXX";
    const int descriptor = mkstemp(temporary_.data());
    if (descriptor < 0) {
      temporary_.clear();
      return Fail(ZIP_ER_TMPOPEN, errno);
    }
    struct stat existing {};
    mode_t mode = 0;
    if (stat(path_.c_str(), &existing) == 0) {
      mode = existing.st_mode & 07777;
    } else {
      const mode_t mask = umask(022);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(descriptor, mode) != 0 || !(file_ = fdopen(descriptor, "w+b"))) {
      const int why = errno;
      close(descriptor);
      Discard();
      return Fail(ZIP_ER_TMPOPEN, why);
    }
    return 0;
  }

  zip_int64_t Write(const void* data, zip_uint64_t length) {
    if (std::fwrite(data, 1, length, file_) != length) return Fail(ZIP_ER_WRITE, errno);
    return zip_int64_t(length);
  }

  zip_int64_t Commit() {
    std::FILE* file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) {
      const int why = errno;
      Discard();
      return Fail(ZIP_ER_WRITE, why);
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
      const int why = errno;
      Discard();
      return Fail(ZIP_ER_RENAME, why);
    }
    temporary_.clear();
    return 0;
  }

  // Removes an unfinished temporary file.
  void Discard() {
    if (file_) std::fclose(std::exchange(file_, nullptr));
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
  }

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  zip_error_t error_;
};

}  // namespace

zip_source_t* NewPackageFileTarget(const std::string& path, zip_error_t* error) {
  auto* state = new (std::nothrow) PackageFileTarget(path);
  if (!state) {
    zip_error_set(error, ZIP_ER_MEMORY, 0);
    return nullptr;
  }
  zip_source_t* source = zip_source_function_create(&PackageFileTarget::Call, state, error);
  if (!source) delete state;
  return source;
}

}  // namespace tervalo
