#pragma once
// Bytes for a reader under test that keep count of how often they are asked again once they have
// run out. A reader that keeps asking would go on for as long as a damaged count claims; past a
// limit the bytes give up with an exception, so such a reader fails at once instead of hanging.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tessaryn/stream.h"

namespace lumapage::testing {

class EndedBytes : public CVirtualXferBytes {
 public:
  static constexpr std::uint64_t kLimit = 10000;
  explicit EndedBytes(std::vector<std::uint8_t> bytes) : CVirtualXferBytes(std::move(bytes)) {}

  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    AskedAfterTheEnd();
    return CVirtualXferBytes::Read(buffer, count);
  }
  StreamState GetStreamState() const override {
    AskedAfterTheEnd();
    return CVirtualXferBytes::GetStreamState();
  }
  // Reads and state questions once the end was reached.
  std::uint64_t AskedAfterEnd() const { return asked_; }

 private:
  void AskedAfterTheEnd() const {
    if (CVirtualXferBytes::GetStreamState() == StreamState::kGood) return;
    if (++asked_ > kLimit) throw std::length_error("the reader goes on after the end of its stream");
  }
  mutable std::uint64_t asked_ = 0;
};

}  // namespace lumapage::testing
