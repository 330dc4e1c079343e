/*
 * Checks, escapes and converts the texts and numbers that go into XML attributes and come back
 * from them. Writing and reading are paired: ToHex with FromHex, FormatNumber with ParseNumber.
 * The parsers take the whole text or answer nullopt, so a value with something left over is not
 * half read. The functions share no state apart from constant tables.
 */
#include "xml_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tervalo {
namespace {

bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

bool IsXmlText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // Short cut for plain ASCII, which needs no decoding.
    if (byte >= 0x20 && byte < 0x80) {
      ++i;
      continue;
    }
    std::uint32_t c;
    std::size_t length;
    if (byte < 0x80) {
      c = byte;
      length = 1;
    } else if ((byte & 0xE0) == 0xC0) {
      c = byte & 0x1F;
      length = 2;
    } else if ((byte & 0xF0) == 0xE0) {
      c = byte & 0x0F;
      length = 3;
    } else if ((byte & 0xF8) == 0xF0) {
      c = byte & 0x07;
      length = 4;
    } else {
      // A continuation byte (80 to BF) or a byte from F8 up cannot start a character.
      return false;
    }
    // Must come before the loop, which would otherwise read past the end of a text cut off inside
    // a character.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each further byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
      c = (c << 6) | (next & 0x3F);
    }
    // The least value that needs each length, which refuses overlong forms: C0 80 decodes to 0,
    // below 0x80. Surrogates pass this test, as ED A0 80 gives 0xD800, and are refused by
    // IsXmlChar.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || !IsXmlChar(c)) return false;
    i += length;
  }
  return true;
}

namespace {

// The reference that stands for each byte an attribute value cannot hold as it is; null for the rest.
constexpr std::array<const char*, 256> kReferences = [] {
  std::array<const char*, 256> references{};
  references['&'] = "&amp;";
  references['<'] = "&lt;";
  references['>'] = "&gt;";
  references['"'] = "&quot;";
  // An XML parser turns a raw tab or line end in an attribute value into a space, so these are
  // written as references.
  references['\t'] = "&#9;";
  references['\n'] = "&#10;";
  references['\r'] = "&#13;";
  return references;
}();

}  // namespace

// Copies whole runs between the bytes that need a reference. For a<b the run "a" and the reference
// go out at index 1, the next run starts at 2, and "b" follows after the loop.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* reference = kReferences[static_cast<unsigned char>(text[i])];
    if (!reference) continue;
    out.append(text.data() + plain, i - plain).append(reference);
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // Unsigned, so that a byte such as 0xAF shifts to index 10 and not to a negative one.
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // The end is checked because from_chars stops quietly at the first character that is no digit:
    // "1g" would read as 1.
    if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

std::string FormatNumber(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

// Leading spaces, a plus sign and values out of range such as 1e999 give nullopt.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t most) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The limit is inclusive: with a most of 255, "255" passes and "256" does not. A minus sign or
  // an overflow of 64 bits already fails in from_chars.
  if (error != std::errc() || end != text.data() + text.size() || value > most) return std::nullopt;
  return value;
}

}  // namespace tervalo
