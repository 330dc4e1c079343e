#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/loader/json_characters.h"
#include "document/loader/json_value.h"

namespace host::loader {
namespace {

// The characters that stand for themselves in a string: ASCII but the quote, the backslash and the
// control characters.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[std::size_t(c)] = c != '"' && c != '\\';
  return plain;
}();

// What the JSON library takes: one value, nothing but white space after it.
class Checker {
 public:
  Checker(const char* begin, const char* end) : p_(begin), end_(end) {}

  // Where each object or array of some size ends, by where it starts.
  std::vector<std::pair<const char*, const char*>> TakeEnds() {
    std::sort(ends_.begin(), ends_.end());
    return std::move(ends_);
  }

  bool Check() {
    enum class Next { kValue, kKey, kAfterValue };
    Next next = Next::kValue;
    for (;;) {
      p_ = SkipSpace(p_, end_);
      switch (next) {
        case Next::kKey:
          if (!At('"') || !String()) return false;
          p_ = SkipSpace(p_, end_);
          if (!At(':')) return false;
          ++p_;
          next = Next::kValue;
          break;
        case Next::kValue:
          if (p_ == end_) return false;
          if (*p_ == '{' || *p_ == '[') {
            const char* start = p_;
            const char open = *p_++;
            p_ = SkipSpace(p_, end_);
            if (At(open == '{' ? '}' : ']')) {
              ++p_;
              next = Next::kAfterValue;
            } else {
              open_.push_back({open, start});
              next = open == '{' ? Next::kKey : Next::kValue;
            }
            break;
          }
          if (!Scalar()) return false;
          next = Next::kAfterValue;
          break;
        case Next::kAfterValue:
          // The JSON library takes a NUL character for the end of the text.
          if (open_.empty()) return p_ == end_ || *p_ == '\0';
          if (At(',')) {
            ++p_;
            next = open_.back().kind == '{' ? Next::kKey : Next::kValue;
          } else if (At(open_.back().kind == '{' ? '}' : ']')) {
            ++p_;
            if (p_ - open_.back().start >= kRememberedSize) ends_.emplace_back(open_.back().start, p_);
            open_.pop_back();
          } else {
            return false;
          }
          break;
      }
    }
  }

 private:
  bool At(char c) const { return p_ < end_ && *p_ == c; }

  bool Scalar() {
    switch (*p_) {
      case '"': return String();
      case 't': return Word("true");
      case 'f': return Word("false");
      case 'n': return Word("null");
      default: return Number();
    }
  }
  bool Word(std::string_view word) {
    if (std::size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, and a number that a double holds.
  bool Number() {
    const char* start = p_;
    auto digits = [&] {
      const char* first = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ - first;
    };
    if (At('-')) ++p_;
    if (At('0'))
      ++p_;
    else if (digits() == 0)
      return false;
    const std::ptrdiff_t whole = p_ - start;
    bool exponent = false;
    if (At('.')) {
      ++p_;
      if (digits() == 0) return false;
    }
    if (At('e') || At('E')) {
      ++p_;
      if (At('+') || At('-')) ++p_;
      if (digits() == 0) return false;
      exponent = true;
    }
    // Only these can be too large for a double.
    if (exponent || whole > 300) return std::isfinite(std::strtod(std::string(start, p_).c_str(), nullptr));
    return true;
  }

  // Past the characters that stand for themselves, eight at a time while there are eight.
  void SkipPlain() {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    auto anyZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    while (end_ - p_ >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, p_, 8);
      const std::uint64_t stops = anyZero(eight ^ (kOnes * '"')) | anyZero(eight ^ (kOnes * '\\')) |
                                  ((eight - kOnes * 0x20) & ~eight & kHighs) | (eight & kHighs);
      if (stops) break;
      p_ += 8;
    }
    while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
  }

  bool String() {
    for (++p_;;) {
      SkipPlain();
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape()) return false;
      } else if (!Encoded()) {
        return false;
      }
    }
  }

  bool Escape() {
    if (end_ - p_ < 2) return false;
    const char escape = p_[1];
    p_ += 2;
    if (std::strchr("\"\\/bfnrt", escape) && escape != 0) return true;
    if (escape != 'u') return false;
    const std::int32_t code = end_ - p_ >= 4 ? Hex4(p_) : -1;
    if (code < 0) return false;
    p_ += 4;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code < 0xD800 || code > 0xDBFF) return true;
    // A high surrogate is followed by a low one.
    if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return false;
    const std::int32_t low = Hex4(p_ + 2);
    if (low < 0xDC00 || low > 0xDFFF) return false;
    p_ += 6;
    return true;
  }

  // One character of UTF-8 beyond ASCII, as RFC 3629 has it.
  bool Encoded() {
    const auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const unsigned char c = at(0);
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= more) return false;
    if (at(1) < low || at(1) > high) return false;
    for (int i = 2; i <= more; ++i)
      if (at(i) < 0x80 || at(i) > 0xBF) return false;
    p_ += more + 1;
    return true;
  }

  const char* p_;
  const char* end_;
  // Smaller ones are skipped as fast as their end is found.
  static constexpr std::ptrdiff_t kRememberedSize = 4096;
  struct Open {
    char kind;
    const char* start;
  };
  std::vector<Open> open_;  // the containers around, innermost last
  std::vector<std::pair<const char*, const char*>> ends_;
};

}  // namespace

std::optional<JSONText> CheckJSON(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  if (text.starts_with("\xEF\xBB\xBF")) p += 3;
  Checker checker(p, end);
  if (!checker.Check()) return std::nullopt;
  JSONText checked;
  checked.root_ = SkipSpace(p, end);
  checked.ends_ = checker.TakeEnds();
  return checked;
}

}  // namespace host::loader
