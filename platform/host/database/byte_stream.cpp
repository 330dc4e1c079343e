/*
 * Moves bytes between callers and memory at a single position, in a mode chosen when the stream is
 * made: reading a borrowed span, writing to its own buffer, or only advancing the position. The
 * 32-bit helpers and PutBytes go through XferByte, while GetBytes copies directly after a length
 * check.
 */
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace host {

ByteStream ByteStream::Discarding() {
  ByteStream stream;
  stream.discarding_ = true;
  return stream;
}

IKXUnknown* ByteStream::QueryInterface(InterfaceID iid) const {
  return iid == IKXStream::kDefaultIID || iid == IKXUnknown::kDefaultIID ? const_cast<ByteStream*>(this)
                                                                         : nullptr;
}

std::size_t ByteStream::XferByte(std::uint8_t* buffer, std::size_t count) {
  if (state_ == StreamState::kFailed || state_ == StreamState::kClosed) return 0;
  if (reading_) {
    std::size_t n = std::min(count, input_.size() - position_);
    if (n) std::memcpy(buffer, input_.data() + position_, n);
    position_ += n;
    // With 3 bytes left, a request for 4 copies 3, returns 3 and sets kEnd. A read that stops
    // exactly at the end stays kGood.
    if (n < count) state_ = StreamState::kEnd;
    return n;
  }
  if (!discarding_) {
    // The buffer only grows: after a seek back to 2 in a buffer of 10, writing 4 bytes replaces
    // bytes 2 to 5 and the size stays 10.
    if (position_ + count > output_.size()) output_.resize(position_ + count);
    if (count) std::memcpy(output_.data() + position_, buffer, count);
  }
  position_ += count;
  return count;
}

std::int64_t ByteStream::Seek(std::int64_t offset, SeekMode mode) {
  std::int64_t size = std::int64_t(reading_ ? input_.size() : output_.size());
  std::int64_t base = mode == SeekMode::kFromStart     ? 0
                      : mode == SeekMode::kFromCurrent ? std::int64_t(position_)
                                                       : size;
  // Targets outside the data land on its nearest edge, so a seek cannot leave a gap. A discarding
  // stream has size 0 and returns to 0.
  position_ = std::size_t(std::clamp<std::int64_t>(base + offset, 0, size));
  if (state_ == StreamState::kEnd) state_ = StreamState::kGood;
  return std::int64_t(position_);
}

void ByteStream::Put32(std::uint32_t value) {
  std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                           std::uint8_t(value >> 24)};
  XferByte(bytes, 4);
}

void ByteStream::PutBytes(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) XferByte(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
}

bool ByteStream::Get32(std::uint32_t& value) {
  std::uint8_t bytes[4] = {};
  // On a short read the value is untouched, though the leftover bytes have been consumed.
  if (XferByte(bytes, 4) != 4) return false;
  value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
          std::uint32_t(bytes[3]) << 24;
  return true;
}

bool ByteStream::GetBytes(std::size_t count, std::vector<std::uint8_t>& bytes) {
  // Checked before the copy, so an oversized count allocates nothing and moves nothing. A writing
  // stream has 0 remaining and refuses a nonzero count.
  if (count > Remaining()) {
    state_ = StreamState::kEnd;
    return false;
  }
  bytes.assign(input_.begin() + std::ptrdiff_t(position_),
               input_.begin() + std::ptrdiff_t(position_ + count));
  position_ += count;
  return true;
}

}  // namespace host
