#include <memory>

#include "lumapage/tervalo/streams.h"
#include "lumapage/tervalo_stream.h"

namespace lumapage {
namespace {

// Writes only, straight on: a package entry cannot be read back or sought while it is written. A short
// write fails the stream, so that its writer learns of a full disk.
class TervaloXferBytes final : public IXferBytes {
 public:
  explicit TervaloXferBytes(xkxb::IKXBOutputStream* stream) : stream_(stream) {}
  ~TervaloXferBytes() override {
    stream_->Flush();
    stream_->Release();
  }
  TervaloXferBytes(const TervaloXferBytes&) = delete;
  TervaloXferBytes& operator=(const TervaloXferBytes&) = delete;

  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  std::size_t Write(const std::uint8_t* buffer, std::size_t count) override {
    if (state_ != StreamState::kGood) return 0;
    const std::uint64_t taken = count ? stream_->Write(buffer, count, nullptr) : 0;
    if (taken != count) state_ = StreamState::kFailed;
    written_ += taken;
    return std::size_t(taken);
  }
  std::int64_t Seek(std::int64_t offset, SeekMode mode) override {
    // Only asking where the stream stands is possible.
    if (offset == 0 && mode != SeekMode::kFromStart) return written_;
    return -1;
  }
  void Flush() override {
    if (stream_->Flush() != 0) state_ = StreamState::kFailed;
  }
  StreamState GetStreamState() const override { return state_; }

 private:
  xkxb::IKXBOutputStream* stream_;
  std::int64_t written_ = 0;
  StreamState state_ = StreamState::kGood;
};

}  // namespace

Ref<IKXStream> CreateIKXStreamForTervaloStream(xkxb::IKXBOutputStream* stream) {
  if (!stream) return nullptr;
  return StreamUtil::CreateMemoryStreamWrite(std::make_unique<TervaloXferBytes>(stream));
}

}  // namespace lumapage
