#pragma once
// Byte sinks of the bytecode writer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumapage {
namespace ruvo {

class Stream {
 public:
  virtual ~Stream() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t count) = 0;

  void Write(std::span<const std::uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
};

// Appends to a vector that the caller owns: the code of one method while it is written.
class BufferStream final : public Stream {
 public:
  explicit BufferStream(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override;

 private:
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace ruvo

// Owns the bytes of a complete file.
class ByteCodeStream final : public ruvo::Stream {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

void WriteU8(ruvo::Stream& out, std::uint8_t value);
// The file's variable-length integer: seven bits a byte, least significant first, bit 7 set on every
// byte but the last.
void WriteU30(ruvo::Stream& out, std::uint32_t value);

}  // namespace lumapage
