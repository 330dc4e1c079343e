/*
 * Turns numbers, flags and text into UTF-16 and parses them back without consulting a locale.
 * Output goes through a small character buffer filled by std::to_chars, which is then widened unit
 * by unit onto the stream's text. Input skips blanks, scans from a local index and hands Take
 * either a value or nothing, together with the index where the scan stopped. The numeric readers
 * return at once when an earlier extraction has failed, so a chain of reads can be checked once at
 * its end.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "tessaryn/kx_string.h"

namespace Q9 {
namespace {

// The cast through an unsigned byte keeps a char above 0x7F from being sign-extended into a unit
// such as 0xFFE9.
void AppendASCII(WideString& out, std::string_view text) {
  for (char c : text) out.Append(char16_t(std::uint8_t(c)));
}

template <class T>
void AppendInteger(WideString& out, T value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room and its error is not looked at.
  std::array<char, 24> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  AppendASCII(out, std::string_view(buffer.data(), std::size_t(end - buffer.data())));
}

bool IsSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

std::size_t SkipSpace(std::u16string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// A digit too large for the base gives -1 like any other character: 'a' is 10, which is refused in
// base 10 and accepted in base 16.
int DigitValue(char16_t unit, int base) {
  int value = IsDigit(unit)                    ? unit - u'0'
              : (unit >= u'a' && unit <= u'f') ? unit - u'a' + 10
              : (unit >= u'A' && unit <= u'F') ? unit - u'A' + 10
                                               : -1;
  return value < base ? value : -1;
}

struct Digits {
  std::uint64_t value;
  std::size_t end;
};

// The run of digits from `at`; the value stops growing once it passes `limit`, so it cannot wrap.
Digits ReadDigits(std::u16string_view text, std::size_t at, int base, std::uint64_t limit) {
  // When no digit stands at `at`, end stays equal to it; callers test that to tell a missing
  // number from a zero.
  Digits digits{0, at};
  for (int v = 0;
       digits.end < text.size() && (v = DigitValue(text[digits.end], base)) >= 0 && digits.value <= limit;
       ++digits.end)
    digits.value = digits.value * std::uint64_t(base) + std::uint64_t(v);
  return digits;
}

}  // namespace

WideStringOutStream& WideStringOutStream::operator<<(std::int32_t value) {
  AppendInteger(text_, value);
  return *this;
}

WideStringOutStream& WideStringOutStream::operator<<(std::uint32_t value) {
  AppendInteger(text_, value);
  return *this;
}

WideStringOutStream& WideStringOutStream::operator<<(double value) {
  // The general form with six significant digits, as a standard stream writes it by default.
  std::array<char, 32> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
  AppendASCII(text_, std::string_view(buffer.data(), std::size_t(end - buffer.data())));
  return *this;
}

WideStringOutStream& WideStringOutStream::operator<<(bool value) {
  text_.Append(value ? u'1' : u'0');
  return *this;
}

WideStringOutStream& WideStringOutStream::operator<<(std::u16string_view text) {
  text_.Append(text);
  return *this;
}

WideStringOutStream& WideStringOutStream::Hex(std::uint32_t value, int digits) {
  // Eight characters hold the largest 32-bit value in base 16, ffffffff.
  std::array<char, 8> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16);
  std::size_t length = std::size_t(end - buffer.data());
  // `digits` is a minimum width: 0x1F with 4 gives 001f, while a longer value is written whole. A
  // negative width counts as 0.
  for (std::size_t i = length; i < std::size_t(std::max(digits, 0)); ++i) text_.Append(u'0');
  AppendASCII(text_, std::string_view(buffer.data(), length));
  return *this;
}

// Each extraction reads from a copy of the position and commits only a number that fits, so a
// failure moves nothing and leaves the target as it was.

WideStringInStream& WideStringInStream::operator>>(std::int32_t& value) {
  if (failed_) return *this;
  std::size_t at = SkipSpace(text_, position_);
  bool negative = at < text_.size() && text_[at] == u'-';
  if (at < text_.size() && (text_[at] == u'+' || text_[at] == u'-')) ++at;
  // The limit is 2^31, one more than the largest positive value, so that -2147483648 can still be
  // read; the range check below refuses the same digits without the minus.
  Digits digits = ReadDigits(text_, at, 10, std::uint64_t(1) << 31);
  std::int64_t number = negative ? -std::int64_t(digits.value) : std::int64_t(digits.value);
  bool fits = digits.end > at && number >= INT32_MIN && number <= INT32_MAX;
  return Take(value, fits ? std::optional(std::int32_t(number)) : std::nullopt, digits.end);
}

WideStringInStream& WideStringInStream::operator>>(std::uint32_t& value) {
  if (failed_) return *this;
  std::size_t at = SkipSpace(text_, position_);
  if (at < text_.size() && text_[at] == u'+') ++at;  // a negative count is refused, not wrapped
  Digits digits = ReadDigits(text_, at, 10, UINT32_MAX);
  bool fits = digits.end > at && digits.value <= UINT32_MAX;
  return Take(value, fits ? std::optional(std::uint32_t(digits.value)) : std::nullopt, digits.end);
}

WideStringInStream& WideStringInStream::operator>>(double& value) {
  if (failed_) return *this;
  std::size_t at = SkipSpace(text_, position_);
  // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
  std::string number;
  auto take = [&] { number.push_back(char(text_[at++])); };
  if (at < text_.size() && (text_[at] == u'+' || text_[at] == u'-')) take();
  auto takeDigits = [&] {
    std::size_t count = 0;
    for (; at < text_.size() && IsDigit(text_[at]); ++count) take();
    return count;
  };
  std::size_t mantissaDigits = takeDigits();
  if (at < text_.size() && text_[at] == u'.') {
    take();
    mantissaDigits += takeDigits();
  }
  // A sign or a point alone is no number, but ".5" and "5." each have a mantissa digit and go on.
  if (mantissaDigits == 0) return Take(value, std::optional<double>(), at);
  if (at < text_.size() && (text_[at] == u'e' || text_[at] == u'E')) {
    // An exponent without digits is given back: "12e+x" reads as 12, and the position is left at
    // the "e".
    std::size_t mark = at;
    std::size_t kept = number.size();
    take();
    if (at < text_.size() && (text_[at] == u'+' || text_[at] == u'-')) take();
    if (takeDigits() == 0) {
      at = mark;
      number.resize(kept);
    }
  }
  const char* first = number.data();
  // std::from_chars accepts a leading minus but not a plus.
  if (*first == '+') ++first;
  double parsed = 0;
  auto [end, error] = std::from_chars(first, number.data() + number.size(), parsed);
  // A number beyond the range of double, such as 1e999, comes back with an error and is refused.
  bool fits = error == std::errc() && std::isfinite(parsed);
  return Take(value, fits ? std::optional(parsed) : std::nullopt, at);
}

WideStringInStream& WideStringInStream::operator>>(bool& value) {
  std::int32_t number = 0;
  // The integer is read on a copy, so a number other than 0 or 1, say 2, can be refused without
  // this stream having moved past it.
  WideStringInStream probe = *this;
  probe >> number;
  bool fits = !probe.failed_ && (number == 0 || number == 1);
  return Take(value, fits ? std::optional(number == 1) : std::nullopt, probe.position_);
}

WideStringInStream& WideStringInStream::Hex(std::uint32_t& value) {
  if (failed_) return *this;
  std::size_t at = SkipSpace(text_, position_);
  // "0x" counts as a prefix only when a hexadecimal digit follows; "0xg" reads as 0.
  if (at + 2 < text_.size() && text_[at] == u'0' && (text_[at + 1] == u'x' || text_[at + 1] == u'X') &&
      DigitValue(text_[at + 2], 16) >= 0)
    at += 2;
  Digits digits = ReadDigits(text_, at, 16, UINT32_MAX);
  bool fits = digits.end > at && digits.value <= UINT32_MAX;
  return Take(value, fits ? std::optional(std::uint32_t(digits.value)) : std::nullopt, digits.end);
}

}  // namespace Q9
