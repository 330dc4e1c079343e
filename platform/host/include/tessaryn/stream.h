#pragma once
// Host streams. Every persistent object reads and writes itself through one ReadWrite routine over
// an IKXStream, so one routine serves both directions.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "tessaryn/file.h"
#include "tessaryn/unknown.h"

enum class StreamState : std::uint32_t { kGood = 0, kEnd = 1, kFailed = 2, kClosed = 3 };
enum class SeekMode : std::uint32_t { kFromStart = 1, kFromCurrent = 2, kFromEnd = 4 };

// Whoever wants to know which UIDs a stream refers to (the database's reference index).
class IReferenceRecorder {
 public:
  virtual void RecordReference(UID referenced) = 0;

 protected:
  ~IReferenceRecorder() = default;
};

class IKXStream : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x141};

  // Reads into or writes from `buffer`; answers the count moved.
  virtual std::size_t XferByte(std::uint8_t* buffer, std::size_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, SeekMode mode) = 0;
  virtual StreamState GetStreamState() const = 0;
  virtual bool IsReading() const = 0;
  bool IsWriting() const { return !IsReading(); }
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual void Flush() = 0;
  // The file behind a file stream, if any.
  virtual std::optional<TsFile> GetFile() const { return std::nullopt; }
  // Where XferReference reports the UIDs it moves.
  virtual void SetReferenceRecorder(IReferenceRecorder* recorder) = 0;
  virtual IReferenceRecorder* GetReferenceRecorder() const = 0;

  // Typed transfers, little-endian. Reading a short stream leaves the value alone and the state
  // at kEnd.
  void XferInt8(std::uint8_t& value) { XferByte(&value, 1); }
  void XferInt16(std::int16_t& value) { XferRaw(value); }
  void XferInt16(std::uint16_t& value) { XferRaw(value); }
  void XferInt32(std::int32_t& value) { XferRaw(value); }
  void XferInt32(std::uint32_t& value) { XferRaw(value); }
  void XferInt64(std::int64_t& value) { XferRaw(value); }
  void XferInt64(std::uint64_t& value) { XferRaw(value); }
  void XferBool(bool& value);  // 16 bits
  void XferRealNumber(double& value) { XferRaw(value); }
  template <class Tag>
  void XferID(TypedID<Tag>& id) {
    std::uint32_t raw = id.Get();
    XferRaw(raw);
    id = TypedID<Tag>(raw);
  }
  void XferID(FourCC& id) {
    std::uint32_t raw = id.Get();
    XferRaw(raw);
    id = FourCC(raw);
  }
  // A UID with no meaning to the database.
  void XferUID(UID& uid) { XferID(uid); }
  // A UID that this object refers to: the database indexes it under the holder.
  void XferReference(UID& uid);
  // A UID that this object owns.
  void XferObject(UID& uid) { XferReference(uid); }
  // A byte string with its 32-bit length; the length is bounded by what the stream holds.
  void XferBytes(std::vector<std::uint8_t>& bytes);

 protected:
  ~IKXStream() = default;

 private:
  template <class T>
  void XferRaw(T& value) {
    std::uint8_t bytes[sizeof(T)];
    if (IsReading()) {
      if (XferByte(bytes, sizeof(T)) == sizeof(T)) std::memcpy(&value, bytes, sizeof(T));
    } else {
      std::memcpy(bytes, &value, sizeof(T));
      XferByte(bytes, sizeof(T));
    }
  }
};

// The file behind a file stream.
class IStreamFile : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x13D};
  virtual TsFile GetFile() const = 0;

 protected:
  ~IStreamFile() = default;
};

// The bytes under a stream.
class IXferBytes {
 public:
  virtual ~IXferBytes() = default;
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
  virtual std::size_t Write(const std::uint8_t* buffer, std::size_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, SeekMode mode) = 0;
  virtual void Flush() {}
  virtual StreamState GetStreamState() const = 0;
  virtual void SetEndOfStream() {}
};

// Growable memory that a write stream fills and a read stream reads.
class CVirtualXferBytes : public IXferBytes {
 public:
  CVirtualXferBytes() = default;
  explicit CVirtualXferBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
  std::size_t Write(const std::uint8_t* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override;
  StreamState GetStreamState() const override { return state_; }
  void SetEndOfStream() override { bytes_.resize(position_); }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
  void Rewind() {
    position_ = 0;
    state_ = StreamState::kGood;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  StreamState state_ = StreamState::kGood;
};
using MemXferBytes = CVirtualXferBytes;

// The bytes of a file. Opening a file for writing creates or truncates it at once, unless the
// lazy flag asks to wait for the first write.
class FileXferBytes : public IXferBytes {
 public:
  enum OpenMode : std::uint32_t { kRead = 1, kWrite = 2, kLazy = 8 };
  FileXferBytes();
  ~FileXferBytes() override;
  bool Open(const TsFile& file, std::uint32_t mode, FourCC fileType = {}, FourCC creator = {});
  void Close();
  bool IsOpen() const;
  const TsFile& GetFile() const { return file_; }

  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
  std::size_t Write(const std::uint8_t* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override;
  void Flush() override;
  StreamState GetStreamState() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TsFile file_;
};

// Base of stream implementations on a boss: every transfer goes through the transfer bytes.
class CStreamBase : public CKXUnknown<IKXStream> {
 public:
  CStreamBase(IBoss* boss, bool reading) : CKXUnknown(boss), reading_(reading) {}
  std::size_t XferByte(std::uint8_t* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override;
  StreamState GetStreamState() const override;
  bool IsReading() const override { return reading_; }
  bool Open() override { return xfer_ != nullptr; }
  void Close() override {}
  void Flush() override;
  void SetReferenceRecorder(IReferenceRecorder* recorder) override { recorder_ = recorder; }
  IReferenceRecorder* GetReferenceRecorder() const override { return recorder_; }

 protected:
  void SetXferBytes(IXferBytes* xfer) { xfer_ = xfer; }
  IXferBytes* GetXferBytes() const { return xfer_; }

 private:
  IXferBytes* xfer_ = nullptr;
  IReferenceRecorder* recorder_ = nullptr;
  bool reading_;
};
class CStreamWrite : public CStreamBase {
 public:
  explicit CStreamWrite(IBoss* boss) : CStreamBase(boss, false) {}
};
class CStreamRead : public CStreamBase {
 public:
  explicit CStreamRead(IBoss* boss) : CStreamBase(boss, true) {}
};

namespace StreamUtil {
// None when the file is missing or unreadable.
Ref<IKXStream> CreateFileStreamRead(const TsFile& file, std::uint32_t mode = 1, FourCC type = {},
                                    FourCC creator = {});
// Opens the file at the first read.
Ref<IKXStream> CreateFileStreamReadLazy(const TsFile& file, std::uint32_t flags = 1);
Ref<IKXStream> CreateFileStreamWrite(const TsFile& file, std::uint32_t mode = 2, FourCC type = {},
                                     FourCC creator = {});
// Creates or truncates nothing before its first write, not even when it is closed.
Ref<IKXStream> CreateFileStreamWriteLazy(const TsFile& file, std::uint32_t flags = 10, FourCC type = {},
                                         FourCC creator = {});
// Over memory shared with the caller (the caller keeps ownership). A read stream starts at the
// beginning of the bytes, a write stream where the bytes stand.
Ref<IKXStream> CreateMemoryStreamWrite(IXferBytes* xfer);
Ref<IKXStream> CreateMemoryStreamRead(IXferBytes* xfer);
// Take the transfer bytes over.
Ref<IKXStream> CreateMemoryStreamWrite(std::unique_ptr<IXferBytes> xfer);
Ref<IKXStream> CreateMemoryStreamRead(std::unique_ptr<IXferBytes> xfer);
// Reads the caller's bytes in place: they must outlive the stream.
Ref<IKXStream> CreatePointerStreamRead(const void* bytes, std::size_t count);
// A resource of a plug-in's resource file ('BBlb' and the like), or none.
Ref<IKXStream> CreateResourceStreamRead(PluginID plugin, FourCC type, ResourceID id);
}  // namespace StreamUtil
