#include "zip_stream_xfer_bytes.h"

#include <new>

namespace lumapage {
namespace {

voidpf Allocate(voidpf, uInt items, uInt size) {
  return new (std::nothrow) std::uint8_t[std::size_t(items) * size];
}
void Free(voidpf, voidpf address) { delete[] static_cast<std::uint8_t*>(address); }

}  // namespace

ZipStreamXferBytes::ZipStreamXferBytes() { ResetInflater(); }

ZipStreamXferBytes::~ZipStreamXferBytes() { Close(); }

void ZipStreamXferBytes::ResetInflater() {
  inflater_ = z_stream{};
  inflater_.zalloc = &Allocate;
  inflater_.zfree = &Free;
  inflater_.data_type = Z_UNKNOWN;
}

bool ZipStreamXferBytes::Open(IKXStream* source) {
  Close();
  bool opened = [&] {
    if (!source || !source->IsReading()) return false;
    source_ = Ref<IKXStream>(source);
    if (source->GetStreamState() == StreamState::kClosed) source->Open();
    if (source->GetStreamState() != StreamState::kGood) return false;
    ResetInflater();
    if (inflateInit2(&inflater_, 15) != Z_OK) return false;
    initialised_ = true;
    input_ = std::make_unique<std::uint8_t[]>(kInputSize);
    return true;
  }();
  if (!opened) {
    Close();
    state_ = StreamState::kFailed;
    return false;
  }
  state_ = StreamState::kGood;
  return true;
}

void ZipStreamXferBytes::Close() {
  if (initialised_) inflateEnd(&inflater_);
  initialised_ = false;
  source_.reset();
  input_.reset();
  ResetInflater();
  state_ = StreamState::kClosed;
}

std::size_t ZipStreamXferBytes::Read(std::uint8_t* buffer, std::size_t count) {
  if (state_ != StreamState::kGood || count == 0) return 0;
  // zlib counts in 32 bits; a larger request is served in part, as a short read.
  uInt space = uInt(std::min<std::size_t>(count, UINT32_MAX));
  inflater_.next_out = buffer;
  inflater_.avail_out = space;
  while (inflater_.avail_out != 0) {
    if (inflater_.avail_in == 0) {
      std::size_t got = source_->XferByte(input_.get(), kInputSize);
      if (got == 0) {
        state_ = StreamState::kEnd;
        break;
      }
      inflater_.next_in = input_.get();
      inflater_.avail_in = uInt(got);
    }
    if (inflate(&inflater_, Z_NO_FLUSH) != Z_OK) break;
  }
  return space - inflater_.avail_out;
}

std::int64_t ZipStreamXferBytes::Seek(std::int64_t offset, SeekMode mode) {
  if (offset != 0 || mode != SeekMode::kFromCurrent) return 0;
  return std::int64_t(inflater_.total_out);
}

StreamState ZipStreamXferBytes::GetStreamState() const {
  if (state_ != StreamState::kGood || !source_) return state_;
  return source_->GetStreamState();
}

Ref<IKXStream> OpenInflateStream(IKXStream* source) {
  auto xfer = std::make_unique<ZipStreamXferBytes>();
  if (!xfer->Open(source)) return nullptr;
  return StreamUtil::CreateMemoryStreamRead(std::move(xfer));
}

}  // namespace lumapage
