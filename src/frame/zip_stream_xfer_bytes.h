#pragma once
// Transfer bytes that inflate zlib data read from another host stream.

#include <zlib.h>

#include <memory>

#include "tessaryn/stream.h"

namespace lumapage {

class ZipStreamXferBytes : public IXferBytes {
 public:
  static constexpr std::size_t kInputSize = 1024;

  ZipStreamXferBytes();
  ~ZipStreamXferBytes() override;
  ZipStreamXferBytes(const ZipStreamXferBytes&) = delete;
  ZipStreamXferBytes& operator=(const ZipStreamXferBytes&) = delete;

  // Reads compressed bytes from `source`, which must be a reading stream; opens it when closed.
  bool Open(IKXStream* source);
  void Close();

  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
  // Inflated data cannot be written.
  std::size_t Write(const std::uint8_t*, std::size_t) override { return 0; }
  // Only tells the position: the count of bytes inflated so far.
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override;
  StreamState GetStreamState() const override;

 private:
  void ResetInflater();

  StreamState state_ = StreamState::kClosed;
  z_stream inflater_{};
  bool initialised_ = false;
  Ref<IKXStream> source_;
  std::unique_ptr<std::uint8_t[]> input_;
};

// A read stream of the inflated bytes of `source`, or none.
Ref<IKXStream> OpenInflateStream(IKXStream* source);

}  // namespace lumapage
