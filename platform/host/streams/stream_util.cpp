/*
 * Makes streams over files, transfer bytes, a caller's memory and plug-in resources. Each
 * StreamUtil function ends in a Create function, which allocates a counted boss holding the stream
 * as a member and returns a Ref to that member, or an empty Ref when the request cannot be met.
 * Memory streams are attached to their bytes on construction, while file streams are opened by
 * Create, which for the lazy kinds puts off opening the file itself.
 */
#include <algorithm>
#include <cstring>

#include "../object_model/host_classes.h"
#include "../object_model/resource_file.h"
#include "standalone_boss.h"
#include "tessaryn/stream.h"

namespace {

// Reads bytes that the caller keeps.
class PointerXferBytes final : public IXferBytes {
 public:
  PointerXferBytes(const void* bytes, std::size_t count)
      : bytes_(static_cast<const std::uint8_t*>(bytes)), size_(count) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    // Read advances by at most the rest and Seek clamps, so position_ stays within size_ and this
    // cannot wrap.
    std::size_t n = std::min(count, size_ - position_);
    // memcpy must not be given a null pointer even for zero bytes, and CreatePointerStreamRead
    // allows null with a zero count.
    if (n) std::memcpy(buffer, bytes_ + position_, n);
    position_ += n;
    if (n < count) state_ = StreamState::kEnd;
    return n;
  }
  std::size_t Write(const std::uint8_t*, std::size_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override {
    std::int64_t base = mode == SeekMode::kFromStart     ? 0
                        : mode == SeekMode::kFromCurrent ? std::int64_t(position_)
                                                         : std::int64_t(size_);
    position_ = std::size_t(std::clamp<std::int64_t>(base + offset, 0, std::int64_t(size_)));
    // Any seek clears the end state, even one that lands on the end; the next short read sets it
    // again.
    if (state_ == StreamState::kEnd) state_ = StreamState::kGood;
    return std::int64_t(position_);
  }
  StreamState GetStreamState() const override { return state_; }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t position_ = 0;
  StreamState state_ = StreamState::kGood;
};

// A stream over transfer bytes in memory, owned or borrowed. Closing detaches them; opening again
// attaches them where they stand.
class MemoryStream final : public CStreamBase {
 public:
  // `owned` is already moved from when xfer_ is set, so the choice tests the member owned_, which
  // must stay declared before xfer_. Owned bytes win over the raw pointer.
  MemoryStream(IBoss* boss, bool reading, IXferBytes* xfer, std::unique_ptr<IXferBytes> owned)
      : CStreamBase(boss, reading), owned_(std::move(owned)), xfer_(owned_ ? owned_.get() : xfer) {
    SetXferBytes(xfer_);
  }
  bool Open() override {
    SetXferBytes(xfer_);
    return true;
  }
  void Close() override {
    // Flushing has to come first, because once the bytes are detached a flush reaches nothing.
    Flush();
    SetXferBytes(nullptr);
  }

 private:
  // Null when the bytes are borrowed; the caller must then keep them alive as long as the stream
  // uses them.
  std::unique_ptr<IXferBytes> owned_;
  // Survives Close, which detaches the bytes from the base, so that Open can attach them again.
  IXferBytes* xfer_;
};

class MemoryStreamBoss final : public host::StandaloneBoss {
 public:
  MemoryStreamBoss(bool reading, IXferBytes* xfer, std::unique_ptr<IXferBytes> owned)
      : StandaloneBoss(host::kStreamClass), stream_(this, reading, xfer, std::move(owned)) {}
  static Ref<IKXStream> Create(bool reading, IXferBytes* xfer, std::unique_ptr<IXferBytes> owned = {}) {
    if (!xfer && !owned) return {};
    // A reader starts at the first byte even if the bytes were just written and stand at their
    // end; a writer goes on from where they stand. This must run before `owned` is moved below.
    if (reading) (owned ? owned.get() : xfer)->Seek(0, SeekMode::kFromStart);
    // The boss deletes itself at its last release, so nothing here keeps a pointer to delete.
    return Ref<IKXStream>(&(new MemoryStreamBoss(reading, xfer, std::move(owned)))->stream_);
  }

 protected:
  const IKXUnknown* Find(InterfaceID iid) const override {
    return iid == IKXStream::kDefaultIID ? &stream_ : nullptr;
  }

 private:
  MemoryStream stream_;
};

// A stream over a file. A lazy reader opens the file at its first read; a lazy writer creates it
// at its first write (FileXferBytes::kLazy).
class FileStream final : public CStreamBase {
 public:
  FileStream(IBoss* boss, const TsFile& file, std::uint32_t mode, bool lazyRead)
      : CStreamBase(boss, (mode & FileXferBytes::kWrite) == 0),
        file_(file),
        mode_(mode),
        lazyRead_(lazyRead) {
    // Attached for the stream's whole life. Close only closes the file, and the bytes then report
    // the closed state themselves.
    SetXferBytes(&bytes_);
  }
  bool Open() override {
    // Opening again would close the file and, for a writer, truncate what was written.
    if (bytes_.IsOpen()) return true;
    openFailed_ = false;
    if (lazyRead_) {
      // Success here says nothing about the file: one that cannot be opened shows up at the first
      // transfer or seek.
      waiting_ = true;
      return true;
    }
    return bytes_.Open(file_, mode_);
  }
  void Close() override {
    waiting_ = false;
    bytes_.Close();
  }
  std::size_t XferByte(std::uint8_t* buffer, std::size_t count) override {
    if (waiting_) {
      waiting_ = false;
      // Tried once per Open. The result is kept because bytes that failed to open would report
      // kClosed, not kFailed.
      openFailed_ = !bytes_.Open(file_, mode_);
    }
    return CStreamBase::XferByte(buffer, count);
  }
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override {
    // An empty transfer moves no bytes but opens the file, so the seek has something to act on.
    if (waiting_) XferByte(nullptr, 0);
    return CStreamBase::Seek(offset, mode);
  }
  StreamState GetStreamState() const override {
    // Code that checks the state before its first read must not take the unopened file for a
    // closed stream.
    if (waiting_) return StreamState::kGood;
    if (openFailed_) return StreamState::kFailed;
    return CStreamBase::GetStreamState();
  }
  std::optional<TsFile> GetFile() const override { return file_; }

 private:
  FileXferBytes bytes_;
  TsFile file_;
  std::uint32_t mode_;
  bool lazyRead_;
  bool waiting_ = false;
  bool openFailed_ = false;
};

// Lets whoever holds a file stream ask its boss for IStreamFile and learn the file.
class StreamFile final : public CKXUnknown<IStreamFile> {
 public:
  StreamFile(IBoss* boss, TsFile file) : CKXUnknown(boss), file_(std::move(file)) {}
  TsFile GetFile() const override { return file_; }

 private:
  TsFile file_;
};

class FileStreamBoss final : public host::StandaloneBoss {
 public:
  FileStreamBoss(const TsFile& file, std::uint32_t mode, bool lazyRead)
      : StandaloneBoss(host::kStreamClass), stream_(this, file, mode, lazyRead), file_(this, file) {}
  // None when the file cannot be opened (a lazy stream only checks its folder).
  static Ref<IKXStream> Create(const TsFile& file, std::uint32_t mode, bool lazyRead = false) {
    // The Ref is taken before Open, so a failed Open releases the boss on return.
    Ref<IKXStream> stream(&(new FileStreamBoss(file, mode, lazyRead))->stream_);
    if (!stream->Open()) return {};
    return stream;
  }

 protected:
  // Returns the member uncounted; QueryInterface adds the reference for the caller.
  const IKXUnknown* Find(InterfaceID iid) const override {
    if (iid == IKXStream::kDefaultIID) return &stream_;
    if (iid == IStreamFile::kDefaultIID) return &file_;
    return nullptr;
  }

 private:
  FileStream stream_;
  StreamFile file_;
};

}  // namespace

namespace StreamUtil {

// Only the file matters here; the unnamed arguments have no effect.
Ref<IKXStream> CreateFileStreamRead(const TsFile& file, std::uint32_t, FourCC, FourCC) {
  return FileStreamBoss::Create(file, FileXferBytes::kRead);
}

Ref<IKXStream> CreateFileStreamReadLazy(const TsFile& file, std::uint32_t) {
  // A lazy open succeeds without looking at the file, so an invalid one has to be turned away
  // here.
  if (!file.IsValid()) return {};
  return FileStreamBoss::Create(file, FileXferBytes::kRead, true);
}

Ref<IKXStream> CreateFileStreamWrite(const TsFile& file, std::uint32_t mode, FourCC, FourCC) {
  // Of the caller's mode only kLazy passes; the write bit is set in any case.
  return FileStreamBoss::Create(file, FileXferBytes::kWrite | (mode & FileXferBytes::kLazy));
}

Ref<IKXStream> CreateFileStreamWriteLazy(const TsFile& file, std::uint32_t, FourCC, FourCC) {
  return FileStreamBoss::Create(file, FileXferBytes::kWrite | FileXferBytes::kLazy);
}

// The raw pointer forms borrow the transfer bytes, and the unique_ptr forms below hand them to the
// stream.
Ref<IKXStream> CreateMemoryStreamWrite(IXferBytes* xfer) { return MemoryStreamBoss::Create(false, xfer); }
Ref<IKXStream> CreateMemoryStreamRead(IXferBytes* xfer) { return MemoryStreamBoss::Create(true, xfer); }
Ref<IKXStream> CreateMemoryStreamWrite(std::unique_ptr<IXferBytes> xfer) {
  return MemoryStreamBoss::Create(false, nullptr, std::move(xfer));
}
Ref<IKXStream> CreateMemoryStreamRead(std::unique_ptr<IXferBytes> xfer) {
  return MemoryStreamBoss::Create(true, nullptr, std::move(xfer));
}

Ref<IKXStream> CreatePointerStreamRead(const void* bytes, std::size_t count) {
  // Null with a zero count is accepted and gives an empty stream.
  if (!bytes && count) return {};
  return MemoryStreamBoss::Create(true, nullptr, std::make_unique<PointerXferBytes>(bytes, count));
}

Ref<IKXStream> CreateResourceStreamRead(PluginID plugin, FourCC type, ResourceID id) {
  std::optional<std::vector<std::uint8_t>> blob = host::FindResourceBlob(plugin, type, id);
  if (!blob) return {};
  // The blob is moved into bytes that the stream owns, so the data lives as long as the stream.
  return MemoryStreamBoss::Create(true, nullptr, std::make_unique<CVirtualXferBytes>(std::move(*blob)));
}

}  // namespace StreamUtil
