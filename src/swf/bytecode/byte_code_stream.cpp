#include "byte_code_stream.h"

namespace lumapage {

void ruvo::BufferStream::Write(const std::uint8_t* bytes, std::size_t count) {
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void ByteCodeStream::Write(const std::uint8_t* bytes, std::size_t count) {
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void WriteU8(ruvo::Stream& out, std::uint8_t value) { out.Write(&value, 1); }

void WriteU30(ruvo::Stream& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  std::size_t count = 0;
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    bytes[count++] = byte;
  } while (value != 0);
  out.Write(bytes, count);
}

}  // namespace lumapage
