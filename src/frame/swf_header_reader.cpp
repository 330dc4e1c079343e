#include "swf_header_reader.h"

#include <array>
#include <stdexcept>
#include <string>

#include "lumapage/runtime_names.h"
#include "zip_stream_xfer_bytes.h"

namespace lumapage {
namespace {

enum class SWFTag : std::uint16_t {
  kEnd = 0,
  kDoAction = 12,
  kDoInitAction = 59,
  kFileAttributes = 69,
  kDoABCOld = 72,
  kSymbolClass = 76,
  kDoABC = 82,
};

constexpr std::uint32_t kLongTagLength = 0x3F;
constexpr double kTwipsPerPoint = 20.0;
constexpr std::size_t kSkipPiece = 256;

// A short read inside the header or the tags ends the reading.
struct ShortRead : std::runtime_error {
  ShortRead() : std::runtime_error("I/O error") {}
};

void ReadExactly(IKXStream* stream, std::uint8_t* bytes, std::size_t count) {
  if (stream->XferByte(bytes, count) != count) throw ShortRead();
}

std::uint8_t ReadU8(IKXStream* stream) {
  std::uint8_t byte = 0;
  ReadExactly(stream, &byte, 1);
  return byte;
}

std::uint16_t ReadU16(IKXStream* stream) {
  std::array<std::uint8_t, 2> bytes{};
  ReadExactly(stream, bytes.data(), bytes.size());
  return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

std::uint32_t ReadU32(IKXStream* stream) {
  std::array<std::uint8_t, 4> bytes{};
  ReadExactly(stream, bytes.data(), bytes.size());
  return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
         (std::uint32_t(bytes[3]) << 24);
}

// Bit fields, most significant bit first; a field may straddle bytes.
class BitReader {
 public:
  explicit BitReader(IKXStream* stream) : stream_(stream) {}

  std::uint32_t ReadBits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (bitsLeft_ == 0) {
        current_ = ReadU8(stream_);
        bitsLeft_ = 8;
      }
      --bitsLeft_;
      value = (value << 1) | ((current_ >> bitsLeft_) & 1u);
    }
    return value;
  }

  std::int32_t ReadSignedBits(int count) {
    if (count == 0) return 0;
    std::uint32_t value = ReadBits(count);
    if (count < 32 && (value & (1u << (count - 1)))) value |= ~0u << count;
    return std::int32_t(value);
  }

 private:
  IKXStream* stream_;
  std::uint8_t current_ = 0;
  int bitsLeft_ = 0;
};

KXRect ReadSWFRect(IKXStream* stream) {
  BitReader bits(stream);
  int nbits = int(bits.ReadBits(5));
  std::int32_t xMin = bits.ReadSignedBits(nbits);
  std::int32_t xMax = bits.ReadSignedBits(nbits);
  std::int32_t yMin = bits.ReadSignedBits(nbits);
  std::int32_t yMax = bits.ReadSignedBits(nbits);
  return {xMin / kTwipsPerPoint, yMin / kTwipsPerPoint, xMax / kTwipsPerPoint, yMax / kTwipsPerPoint};
}

std::string ReadCString(IKXStream* stream) {
  std::string text;
  for (std::uint8_t byte = ReadU8(stream); byte != 0; byte = ReadU8(stream)) text += char(byte);
  return text;
}

// Exactly four bytes, whatever the tag's length says.
bool ReadFileAttributesTag(IKXStream* stream, SWFFileInfo& info) {
  std::uint8_t flags = ReadU8(stream);
  std::array<std::uint8_t, 3> reserved{};
  if (stream->XferByte(reserved.data(), reserved.size()) != reserved.size()) return false;
  info.usesNetwork = (flags & 0x01) != 0;
  info.usesBytecode = (flags & 0x08) != 0;
  return true;
}

// Reads all the entries, and only them: the next tag follows.
bool ReadSymbolClassTag(IKXStream* stream, SWFFileInfo& info) {
  static const std::string kMainClass = RuntimeClassName(kRuntimeMainClass);
  std::uint16_t count = ReadU16(stream);
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t character = ReadU16(stream);
    if (ReadCString(stream) == kMainClass && character == 0) info.ownMovie = true;
  }
  return true;
}

bool SkipBytes(IKXStream* stream, std::uint32_t length, std::span<std::uint8_t> scratch) {
  while (length > 0) {
    std::size_t piece = std::min<std::size_t>(length, scratch.size());
    if (stream->XferByte(scratch.data(), piece) != piece) return false;
    length -= std::uint32_t(piece);
  }
  return true;
}

bool ReadSWFTags(IKXStream* stream, SWFFileInfo& info) {
  std::array<std::uint8_t, kSkipPiece> scratch{};
  for (;;) {
    std::uint16_t header = ReadU16(stream);
    std::uint32_t length = header & kLongTagLength;
    if (length == kLongTagLength) length = ReadU32(stream);
    switch (SWFTag(header >> 6)) {
      case SWFTag::kEnd: return true;
      case SWFTag::kDoAction:
      case SWFTag::kDoInitAction: info.hasActionCode = true; return true;
      case SWFTag::kFileAttributes:
        if (!ReadFileAttributesTag(stream, info)) return false;
        continue;
      case SWFTag::kSymbolClass:
        if (!ReadSymbolClassTag(stream, info)) return false;
        if (info.ownMovie) {
          info.hasBytecode = true;
          return true;
        }
        continue;
      case SWFTag::kDoABCOld:
      case SWFTag::kDoABC: info.hasBytecode = true; break;
    }
    if (!SkipBytes(stream, length, scratch)) return false;
  }
}

bool ReadBody(IKXStream* stream, SWFFileInfo& info) {
  info.version = ReadU8(stream);
  ReadU32(stream);  // the file's length, which nothing needs
  Ref<IKXStream> inflated;
  IKXStream* body = stream;
  if (info.compressed) {
    inflated = OpenInflateStream(stream);
    if (!inflated) return false;
    body = inflated.get();
  }
  struct CloseBody {
    IKXStream* stream;
    ~CloseBody() {
      if (stream) stream->Close();
    }
  } closeBody{inflated.get()};
  info.frame = ReadSWFRect(body);
  info.frameRate = ReadU16(body) / 256.0;
  info.frameCount = ReadU16(body);
  return ReadSWFTags(body, info);
}

}  // namespace

bool ReadSWFInfo(IKXStream* stream, SWFFileInfo& info) {
  info = SWFFileInfo{};
  if (!stream) return false;
  stream->Seek(0, SeekMode::kFromStart);
  std::array<std::uint8_t, 3> signature{};
  if (stream->XferByte(signature.data(), signature.size()) != signature.size()) return false;
  bool plain = signature == std::array<std::uint8_t, 3>{'F', 'W', 'S'};
  if (!plain && signature != std::array<std::uint8_t, 3>{'C', 'W', 'S'}) return false;
  info.compressed = !plain;
  try {
    return ReadBody(stream, info);
  } catch (const ShortRead&) {
    return false;
  }
}

}  // namespace lumapage
