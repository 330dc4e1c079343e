/*
 * Converts between UTF-8 and UTF-16, and streams the units as a 32-bit count followed by two bytes
 * for each unit. Malformed input does not stop a conversion: U+FFFD takes its place. Lone
 * surrogates can live in the string and pass through ReadWrite unchanged, but ToUTF8 replaces
 * them.
 */
#include "tessaryn/wide_string.h"

#include <algorithm>

#include "tessaryn/stream.h"

WideString WideString::FromUTF8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  // Includes the bounds check, so a sequence cut off by the end of the text matches no multi-byte
  // branch.
  auto continuation = [&](std::size_t at) {
    return at < utf8.size() && (std::uint8_t(utf8[at]) & 0xC0) == 0x80;
  };
  while (i < utf8.size()) {
    std::uint8_t lead = std::uint8_t(utf8[i]);
    // These stand when no branch below matches: the byte yields one U+FFFD and decoding resumes at
    // the next byte.
    char32_t code = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0 && continuation(i + 1)) {
      // C3 A9 gives 3 << 6 | 0x29 = 0xE9, "é".
      code = char32_t(lead & 0x1F) << 6 | (std::uint8_t(utf8[i + 1]) & 0x3F);
      length = 2;
      // An overlong form, such as C0 80 for zero, is refused; its two bytes together give one
      // U+FFFD.
      if (code < 0x80) code = 0xFFFD;
    } else if ((lead & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
      code = char32_t(lead & 0x0F) << 12 | char32_t(std::uint8_t(utf8[i + 1]) & 0x3F) << 6 |
             (std::uint8_t(utf8[i + 2]) & 0x3F);
      length = 3;
      // Surrogate values are not characters in UTF-8, so they are refused like overlong forms.
      if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    } else if ((lead & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      code = char32_t(lead & 0x07) << 18 | char32_t(std::uint8_t(utf8[i + 1]) & 0x3F) << 12 |
             char32_t(std::uint8_t(utf8[i + 2]) & 0x3F) << 6 | (std::uint8_t(utf8[i + 3]) & 0x3F);
      length = 4;
      if (code < 0x10000 || code > 0x10FFFF) code = 0xFFFD;
    }
    i += length;
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      code -= 0x10000;
      out.push_back(char16_t(0xD800 + (code >> 10)));
      out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(char16_t(code));
    }
  }
  return WideString(out);
}

std::string WideString::ToUTF8() const {
  std::string out;
  out.reserve(units_.size());
  for (std::size_t i = 0; i < units_.size(); ++i) {
    char32_t code = units_[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 &&
        units_[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
      // The low surrogate has been used, so the loop must not meet it again as a lone one.
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // a lone surrogate
    }
    if (code < 0x80) {
      out.push_back(char(code));
    } else if (code < 0x800) {
      out.push_back(char(0xC0 | (code >> 6)));
      out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(char(0xE0 | (code >> 12)));
      out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(char(0x80 | (code & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (code >> 18)));
      out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(char(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

void WideString::ReadWrite(IKXStream* stream) {
  if (!stream) return;
  // Counts UTF-16 units, not bytes or characters; a surrogate pair counts as two.
  std::uint32_t count = std::uint32_t(units_.size());
  stream->XferInt32(count);
  if (stream->GetStreamState() != StreamState::kGood) return;
  // Units move in chunks, so a damaged count never allocates more than the stream holds.
  constexpr std::size_t kChunk = 4096;
  std::uint8_t bytes[kChunk * 2];
  if (stream->IsReading()) {
    std::u16string units;
    for (std::size_t done = 0; done < count;) {
      std::size_t n = std::min<std::size_t>(kChunk, count - done);
      // Units are gathered apart from units_, so a short read leaves the string as it was.
      if (stream->XferByte(bytes, n * 2) != n * 2) return;
      // The low byte comes first whatever the machine's byte order: 41 00 is "A".
      for (std::size_t i = 0; i < n; ++i) units.push_back(char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
      done += n;
    }
    units_ = std::move(units);
  } else {
    for (std::size_t done = 0; done < count;) {
      // 10000 units go out as 4096, 4096 and 1808.
      std::size_t n = std::min<std::size_t>(kChunk, count - done);
      for (std::size_t i = 0; i < n; ++i) {
        bytes[2 * i] = std::uint8_t(units_[done + i]);
        bytes[2 * i + 1] = std::uint8_t(units_[done + i] >> 8);
      }
      if (stream->XferByte(bytes, n * 2) != n * 2) return;
      done += n;
    }
  }
}
