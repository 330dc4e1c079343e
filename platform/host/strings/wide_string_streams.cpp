#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "tessaryn/kx_string.h"

namespace Q9 {
namespace {

void AppendASCII(WideString& out, std::string_view text) {
  for (char c : text) out.Append(char16_t(std::uint8_t(c)));
}

template <class T>
void AppendInteger(WideString& out, T value) {
  std::array<char, 24> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  AppendASCII(out, std::string_view(buffer.data(), std::size_t(end - buffer.data())));
}

bool IsSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
int HexValue(char16_t unit) {
  if (IsDigit(unit)) return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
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
  std::array<char, 8> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16);
  std::size_t length = std::size_t(end - buffer.data());
  for (std::size_t i = length; i < std::size_t(std::max(digits, 0)); ++i) text_.Append(u'0');
  AppendASCII(text_, std::string_view(buffer.data(), length));
  return *this;
}

// Each extraction works on a copy of the position and commits only a number that fits, so a
// failure moves nothing and leaves the target as it was.

WideStringInStream& WideStringInStream::operator>>(std::int32_t& value) {
  if (failed_) return *this;
  std::size_t at = position_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  bool negative = false;
  if (at < text_.size() && (text_[at] == u'+' || text_[at] == u'-')) negative = text_[at++] == u'-';
  std::size_t digits = at;
  std::int64_t magnitude = 0;
  while (at < text_.size() && IsDigit(text_[at])) {
    magnitude = magnitude * 10 + (text_[at++] - u'0');
    if (magnitude > std::int64_t(1) << 31) break;
  }
  std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (at == digits || (at < text_.size() && IsDigit(text_[at])) || signedValue > INT32_MAX ||
      signedValue < INT32_MIN) {
    failed_ = true;
    return *this;
  }
  value = std::int32_t(signedValue);
  position_ = at;
  return *this;
}

WideStringInStream& WideStringInStream::operator>>(std::uint32_t& value) {
  if (failed_) return *this;
  std::size_t at = position_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  if (at < text_.size() && text_[at] == u'+') ++at;  // a negative count is refused, not wrapped
  std::size_t digits = at;
  std::uint64_t magnitude = 0;
  while (at < text_.size() && IsDigit(text_[at]) && magnitude <= UINT32_MAX)
    magnitude = magnitude * 10 + std::uint64_t(text_[at++] - u'0');
  if (at == digits || magnitude > UINT32_MAX) {
    failed_ = true;
    return *this;
  }
  value = std::uint32_t(magnitude);
  position_ = at;
  return *this;
}

WideStringInStream& WideStringInStream::operator>>(double& value) {
  if (failed_) return *this;
  std::size_t at = position_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
  std::string number;
  auto take = [&] { number.push_back(char(text_[at++])); };
  if (at < text_.size() && (text_[at] == u'+' || text_[at] == u'-')) take();
  std::size_t mantissaDigits = 0;
  while (at < text_.size() && IsDigit(text_[at])) take(), ++mantissaDigits;
  if (at < text_.size() && text_[at] == u'.') {
    take();
    while (at < text_.size() && IsDigit(text_[at])) take(), ++mantissaDigits;
  }
  if (mantissaDigits == 0) {
    failed_ = true;
    return *this;
  }
  if (at < text_.size() && (text_[at] == u'e' || text_[at] == u'E')) {
    std::size_t mark = at;
    std::size_t kept = number.size();
    take();
    if (at < text_.size() && (text_[at] == u'+' || text_[at] == u'-')) take();
    std::size_t exponentDigits = 0;
    while (at < text_.size() && IsDigit(text_[at])) take(), ++exponentDigits;
    if (exponentDigits == 0) {
      at = mark;
      number.resize(kept);
    }
  }
  const char* first = number.data();
  if (*first == '+') ++first;
  double parsed = 0;
  auto [end, error] = std::from_chars(first, number.data() + number.size(), parsed);
  if (error != std::errc() || !std::isfinite(parsed)) {
    failed_ = true;
    return *this;
  }
  value = parsed;
  position_ = at;
  return *this;
}

WideStringInStream& WideStringInStream::operator>>(bool& value) {
  std::int32_t number = 0;
  WideStringInStream probe = *this;
  probe >> number;
  if (probe.failed_ || (number != 0 && number != 1)) {
    failed_ = true;
    return *this;
  }
  value = number == 1;
  position_ = probe.position_;
  return *this;
}

WideStringInStream& WideStringInStream::Hex(std::uint32_t& value) {
  if (failed_) return *this;
  std::size_t at = position_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  // "0x" counts as a prefix only when a hexadecimal digit follows; "0xg" reads as 0.
  if (at + 2 < text_.size() && text_[at] == u'0' && (text_[at + 1] == u'x' || text_[at + 1] == u'X') &&
      HexValue(text_[at + 2]) >= 0)
    at += 2;
  std::size_t digits = at;
  std::uint64_t number = 0;
  while (at < text_.size() && HexValue(text_[at]) >= 0 && number <= UINT32_MAX)
    number = number * 16 + std::uint64_t(HexValue(text_[at++]));
  if (at == digits || number > UINT32_MAX) {
    failed_ = true;
    return *this;
  }
  value = std::uint32_t(number);
  position_ = at;
  return *this;
}

}  // namespace Q9
