/*
 * Builds bools, references and byte blocks out of the stream's integer and byte transfers, with
 * one set of calls for both directions. CStreamBase hands bytes to whatever transfer bytes are
 * attached and acts as a closed stream when there are none; CVirtualXferBytes keeps its bytes in a
 * vector that grows as it is written.
 */
#include "tessaryn/stream.h"

#include <algorithm>

#include "reference_mapper.h"

void IKXStream::XferBool(bool& value) {
  std::int16_t raw = value ? 1 : 0;
  XferInt16(raw);
  // A failed read leaves the caller's value alone; any non-zero number counts as true.
  if (IsReading() && GetStreamState() == StreamState::kGood) value = raw != 0;
}

void IKXStream::XferReference(UID& uid) {
  std::uint32_t raw = uid.Get();
  XferInt32(raw);
  if (GetStreamState() != StreamState::kGood) return;
  uid = UID(raw);
  IReferenceRecorder* recorder = GetReferenceRecorder();
  if (!recorder || uid == kInvalidUID) return;
  // Mapping applies to reading only, and the recorder is then told the mapped UID, not the one in
  // the stream.
  if (auto* mapper = dynamic_cast<host::ReferenceMapper*>(recorder); mapper && IsReading())
    uid = mapper->MapReference(uid);
  // The mapper may answer kInvalidUID; the caller receives it, but it is not recorded.
  if (uid != kInvalidUID) recorder->RecordReference(uid);
}

void IKXStream::XferBytes(std::vector<std::uint8_t>& bytes) {
  std::uint32_t count = std::uint32_t(bytes.size());
  XferInt32(count);
  if (GetStreamState() != StreamState::kGood) return;
  if (IsWriting()) {
    if (count) XferByte(bytes.data(), count);
    return;
  }
  // Grow with what actually arrives, so a damaged count costs no more memory than the stream holds.
  constexpr std::size_t kChunk = std::size_t{64} * 1024;
  // Collected apart from `bytes`, so a stream that ends early leaves the caller's data unchanged.
  std::vector<std::uint8_t> read;
  while (read.size() < count) {
    // A count of 150000 is read as 65536, 65536 and 18928 bytes.
    std::size_t n = std::min<std::size_t>(kChunk, count - read.size());
    std::size_t at = read.size();
    read.resize(at + n);
    if (XferByte(read.data() + at, n) != n) return;
  }
  bytes = std::move(read);
}

std::size_t CStreamBase::XferByte(std::uint8_t* buffer, std::size_t count) {
  if (!xfer_ || count == 0) return 0;
  return reading_ ? xfer_->Read(buffer, count) : xfer_->Write(buffer, count);
}

std::int64_t CStreamBase::Seek(std::int64_t offset, SeekMode mode) {
  return xfer_ ? xfer_->Seek(offset, mode) : 0;
}

StreamState CStreamBase::GetStreamState() const {
  return xfer_ ? xfer_->GetStreamState() : StreamState::kClosed;
}

void CStreamBase::Flush() {
  if (xfer_) xfer_->Flush();
}

std::size_t CVirtualXferBytes::Read(std::uint8_t* buffer, std::size_t count) {
  // The inner min keeps the subtraction from wrapping should the position lie past the end. With
  // 10 bytes, position 8 and count 5, n is 2 and the state becomes kEnd.
  std::size_t n = std::min(count, bytes_.size() - std::min(position_, bytes_.size()));
  if (n) std::copy_n(bytes_.begin() + std::ptrdiff_t(position_), n, buffer);
  position_ += n;
  if (n < count) state_ = StreamState::kEnd;
  return n;
}

std::size_t CVirtualXferBytes::Write(const std::uint8_t* buffer, std::size_t count) {
  // Overwrites from the position and grows only for what passes the end: 5 bytes written at 8 of
  // 10 make 13.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::copy_n(buffer, count, bytes_.begin() + std::ptrdiff_t(position_));
  position_ += count;
  return count;
}

std::int64_t CVirtualXferBytes::Seek(std::int64_t offset, SeekMode mode) {
  std::int64_t base = mode == SeekMode::kFromStart     ? 0
                      : mode == SeekMode::kFromCurrent ? std::int64_t(position_)
                                                       : std::int64_t(bytes_.size());
  // Clamping to the current size means a seek cannot open a gap.
  position_ = std::size_t(std::clamp<std::int64_t>(base + offset, 0, std::int64_t(bytes_.size())));
  if (state_ == StreamState::kEnd) state_ = StreamState::kGood;
  return std::int64_t(position_);
}
