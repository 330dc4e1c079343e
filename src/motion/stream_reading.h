#pragma once
// Field transfers in both directions that stop once a read has failed: every later transfer of a
// failed reading is skipped, so a damaged count ends at the stream's end instead of looping on.

#include <cstddef>
#include <cstdint>

#include "tessaryn/geometry.h"
#include "tessaryn/stream.h"
#include "tessaryn/uid.h"

namespace lumapage {

class StreamFields {
 public:
  explicit StreamFields(IKXStream* stream) : stream_(stream) {}

  bool Good() const { return stream_->GetStreamState() == StreamState::kGood; }
  bool Reading() const { return stream_->IsReading(); }
  IKXStream* Stream() const { return stream_; }

  void Bool(bool& value) {
    if (Good()) stream_->XferBool(value);
  }
  void Int16(std::int16_t& value) {
    if (Good()) stream_->XferInt16(value);
  }
  void Int32(std::int32_t& value) {
    if (Good()) stream_->XferInt32(value);
  }
  void UInt32(std::uint32_t& value) {
    if (Good()) stream_->XferInt32(value);
  }
  void Real(double& value) {
    if (Good()) stream_->XferRealNumber(value);
  }
  void Reference(UID& uid) {
    if (Good()) stream_->XferReference(uid);
  }
  void Point(KXPoint& point) {
    if (Good()) point.ReadWrite(stream_);
  }
  void PathPoint(KXPathPoint& point) {
    if (Good()) point.ReadWrite(stream_);
  }
  // Writes a container's size.
  void Count(std::size_t size) {
    std::int32_t count = std::int32_t(size);
    Int32(count);
  }
  // Reads a count; 0 once the stream has failed.
  std::int32_t ReadCount() {
    std::int32_t count = 0;
    Int32(count);
    return Good() ? count : 0;
  }

 private:
  IKXStream* stream_;
};

}  // namespace lumapage
