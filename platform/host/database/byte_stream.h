#pragma once
// Inside the host only: a stream over bytes in memory that lives on no boss, for the database's
// snapshots, stored objects and conversions. Reading past the end leaves the value alone and
// sets the state to kEnd.

#include <cstdint>
#include <span>
#include <vector>

#include "tessaryn/stream.h"

namespace host {

class ByteStream final : public IKXStream {
 public:
  // Writes into a buffer of its own.
  ByteStream() : reading_(false) {}
  // Reads `bytes`, which must outlive the stream.
  explicit ByteStream(std::span<const std::uint8_t> bytes) : reading_(true), input_(bytes) {}
  // Writes and counts nothing but the references moved (for the reference index).
  static ByteStream Discarding();

  IKXUnknown* QueryInterface(InterfaceID iid) const override;
  void AddRef() const override {}
  void Release() const override {}

  std::size_t XferByte(std::uint8_t* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override;
  StreamState GetStreamState() const override { return state_; }
  bool IsReading() const override { return reading_; }
  bool Open() override { return true; }
  void Close() override {}
  void Flush() override {}
  void SetReferenceRecorder(IReferenceRecorder* recorder) override { recorder_ = recorder; }
  IReferenceRecorder* GetReferenceRecorder() const override { return recorder_; }

  const std::vector<std::uint8_t>& Bytes() const { return output_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(output_); }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return reading_ ? input_.size() - position_ : 0; }

  // Little-endian transfers of the host's own records.
  void Put32(std::uint32_t value);
  void PutBytes(std::span<const std::uint8_t> bytes);
  bool Get32(std::uint32_t& value);
  bool GetBytes(std::size_t count, std::vector<std::uint8_t>& bytes);

 private:
  bool reading_;
  bool discarding_ = false;
  std::span<const std::uint8_t> input_;
  std::vector<std::uint8_t> output_;
  std::size_t position_ = 0;
  StreamState state_ = StreamState::kGood;
  IReferenceRecorder* recorder_ = nullptr;
};

}  // namespace host
