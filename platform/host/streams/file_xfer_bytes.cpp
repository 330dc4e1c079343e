/*
 * Moves bytes between a caller and a C stdio file that is opened either for reading or for
 * writing. Open resets all state; after it, a failing transfer, Flush or Close sets one flag that
 * stays set until the next Open and that GetStreamState reports before anything else. A lazy
 * writer has no stdio handle until its first non-empty Write, so closing it unwritten leaves no
 * file.
 */
#include <sys/stat.h>

#include <cstdio>

#include "tessaryn/stream.h"

struct FileXferBytes::Impl {
  std::FILE* file = nullptr;
  bool open = false;     // between a successful Open and Close
  bool pending = false;  // lazy: the file is created at the first write
  bool writing = false;
  bool failed = false;
  bool atEnd = false;

  bool OpenFile(const TsFile& at, bool forWriting) {
    // The "e" asks for close-on-exec, so programs started by this process do not inherit the
    // descriptor.
    file = std::fopen(at.Path().c_str(), forWriting ? "wbe" : "rbe");
    if (!file) return false;
    struct stat status {};
    // fopen can succeed on a directory opened for reading, so the type is checked on the open
    // descriptor.
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
      std::fclose(file);
      file = nullptr;
      return false;
    }
    return true;
  }
};

FileXferBytes::FileXferBytes() : impl_(std::make_unique<Impl>()) {}

FileXferBytes::~FileXferBytes() { Close(); }

bool FileXferBytes::Open(const TsFile& file, std::uint32_t mode, FourCC, FourCC) {
  // Impl has no destructor that closes its handle, so Close must come before the reset.
  Close();
  *impl_ = Impl{};
  file_ = file;
  if (!file.IsValid()) return false;
  impl_->writing = (mode & kWrite) != 0;
  if (impl_->writing && (mode & kLazy)) {
    // Nothing is created yet; a folder that is not there fails now rather than at the first write.
    std::error_code error;
    std::filesystem::path folder = file.Path().parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) return false;
    impl_->pending = true;
  } else if (!impl_->OpenFile(file, impl_->writing)) {
    return false;
  }
  impl_->open = true;
  return true;
}

void FileXferBytes::Close() {
  if (impl_->file) {
    // Buffered bytes may reach the disk only here, so a write error can first show as a failing
    // fclose.
    if (std::fclose(impl_->file) != 0) impl_->failed = true;
    impl_->file = nullptr;
  }
  impl_->open = false;
  impl_->pending = false;
}

bool FileXferBytes::IsOpen() const { return impl_->open; }

std::size_t FileXferBytes::Read(std::uint8_t* buffer, std::size_t count) {
  if (!impl_->file || impl_->writing || impl_->failed) return 0;
  std::size_t n = std::fread(buffer, 1, count, impl_->file);
  // Only a short read ends the stream: taking 4 bytes from a 4-byte file leaves kGood, and the
  // next read sets atEnd.
  if (n < count) (std::ferror(impl_->file) ? impl_->failed : impl_->atEnd) = true;
  return n;
}

std::size_t FileXferBytes::Write(const std::uint8_t* buffer, std::size_t count) {
  if (!impl_->open || !impl_->writing || impl_->failed || count == 0) return 0;
  if (impl_->pending) {
    // Cleared before the attempt, so a failed creation is not tried again.
    impl_->pending = false;
    if (!impl_->OpenFile(file_, true)) {
      impl_->failed = true;
      return 0;
    }
  }
  std::size_t n = std::fwrite(buffer, 1, count, impl_->file);
  if (n < count) impl_->failed = true;
  return n;
}

std::int64_t FileXferBytes::Seek(std::int64_t offset, SeekMode mode) {
  if (!impl_->file) return 0;
  int whence = mode == SeekMode::kFromStart ? SEEK_SET : mode == SeekMode::kFromCurrent ? SEEK_CUR : SEEK_END;
  if (fseeko(impl_->file, offset, whence) == 0) impl_->atEnd = false;
  // After a failed seek this is the position from before it.
  return ftello(impl_->file);
}

void FileXferBytes::Flush() {
  if (impl_->file && std::fflush(impl_->file) != 0) impl_->failed = true;
}

StreamState FileXferBytes::GetStreamState() const {
  if (impl_->failed) return StreamState::kFailed;
  if (!impl_->open) return StreamState::kClosed;
  return impl_->atEnd ? StreamState::kEnd : StreamState::kGood;
}
