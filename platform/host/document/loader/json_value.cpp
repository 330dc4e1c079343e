#include "document/loader/json_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace host::loader {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
const char* SkipSpace(const char* p, const char* end) {
  while (p < end && IsSpace(*p)) ++p;
  return p;
}
// Inside a value of valid text, where a closing bracket always follows.
const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}
bool IsNumberPart(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Past the closing quote of the string that starts at `p`; the text is known to be valid.
const char* SkipString(const char* p) {
  for (++p;;) {
    const char* quote = static_cast<const char*>(rawmemchr(p, '"'));
    const char* back = quote;
    while (back[-1] == '\\') --back;
    if ((quote - back) % 2 == 0) return quote + 1;
    p = quote + 1;
  }
}

int HexValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}
std::int32_t Hex4(const char* p) {
  std::int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(p[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

void AppendUTF8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

// The string that starts at `p`, escapes decoded; the text is known to be valid.
void DecodeString(const char* p, std::string& out) {
  out.clear();
  for (++p; *p != '"';) {
    const char* run = p;
    while (*p != '"' && *p != '\\') ++p;
    out.append(run, p);
    if (*p == '"') break;
    const char escape = p[1];
    p += 2;
    switch (escape) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        char32_t code = char32_t(Hex4(p));
        p += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (char32_t(Hex4(p + 2)) - 0xDC00);
          p += 6;
        }
        AppendUTF8(out, code);
        break;
      }
      default: out += escape;
    }
  }
}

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
            const char open = *p_++;
            p_ = SkipSpace(p_, end_);
            if (At(open == '{' ? '}' : ']')) {
              ++p_;
              next = Next::kAfterValue;
            } else {
              open_.push_back(open);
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
            next = open_.back() == '{' ? Next::kKey : Next::kValue;
          } else if (At(open_.back() == '{' ? '}' : ']')) {
            ++p_;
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

  bool String() {
    for (++p_;;) {
      while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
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
  std::vector<char> open_;  // the containers around, innermost last
};

}  // namespace

double JSONValue::Number() const {
  const char* end = at_;
  bool integer = true;
  while (IsNumberPart(*end)) {
    if (*end == '.' || *end == 'e' || *end == 'E') integer = false;
    ++end;
  }
  // As the JSON library reads it: a whole number as an integer when one holds it ("-0" is 0).
  if (integer) {
    if (*at_ == '-') {
      std::int64_t value = 0;
      if (auto [stop, error] = std::from_chars(at_, end, value); error == std::errc()) return double(value);
    } else {
      std::uint64_t value = 0;
      if (auto [stop, error] = std::from_chars(at_, end, value); error == std::errc()) return double(value);
    }
  }
  double value = 0;
  if (auto [stop, error] = std::from_chars(at_, end, value); error == std::errc()) return value;
  return std::strtod(std::string(at_, end).c_str(), nullptr);
}

std::string JSONValue::Text() const {
  std::string text;
  return std::string(TextView(text));
}

std::string_view JSONValue::TextView(std::string& scratch) const {
  const char* end = SkipString(at_);
  const std::string_view raw(at_ + 1, std::size_t(end - at_ - 2));
  if (raw.find('\\') == std::string_view::npos) return raw;
  DecodeString(at_, scratch);
  return scratch;
}

const char* JSONValue::End() const {
  const char* p = at_;
  switch (*p) {
    case '"': return SkipString(p);
    case '{':
    case '[': {
      std::size_t depth = 0;
      for (;;) {
        switch (*p) {
          case '"': p = SkipString(p); continue;
          case '{':
          case '[': ++depth; break;
          case '}':
          case ']':
            if (--depth == 0) return p + 1;
            break;
          default: break;
        }
        ++p;
      }
    }
    default:
      while (IsNumberPart(*p) || (*p >= 'a' && *p <= 'z')) ++p;
      return p;
  }
}

nlohmann::ordered_json JSONValue::ToJSON() const {
  const std::string_view span = Span();
  return nlohmann::ordered_json::parse(span.begin(), span.end());
}

JSONElements::JSONElements(JSONValue array) {
  const char* p = SkipSpace(array.Begin() + 1);
  while (*p != ']') {
    elements_.emplace_back(p);
    p = SkipSpace(elements_.back().End());
    if (*p == ',') p = SkipSpace(p + 1);
  }
}

JSONMembers::JSONMembers(JSONValue object) {
  // An index of the keys only when there are too many to look through.
  constexpr std::size_t kLookThrough = 32;
  std::unordered_map<std::string_view, std::size_t> index;
  const char* p = object.Begin() + 1;
  auto space = [&] { p = SkipSpace(p); };
  std::string scratch;
  for (space(); *p != '}';) {
    const JSONValue name(p);
    std::string_view key = name.TextView(scratch);
    if (key.data() == scratch.data()) key = decodedKeys_.emplace_front(scratch);
    p = name.End();
    space();
    ++p;  // the colon
    space();
    const JSONValue value(p);
    p = value.End();
    space();
    if (*p == ',') {
      ++p;
      space();
    }
    std::size_t found = members_.size();
    if (members_.size() < kLookThrough) {
      for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].key == key) found = i;
    } else {
      if (index.empty())
        for (std::size_t i = 0; i < members_.size(); ++i) index.emplace(members_[i].key, i);
      if (auto at = index.find(key); at != index.end()) found = at->second;
    }
    if (found < members_.size()) {
      members_[found].value = value;
      continue;
    }
    if (!index.empty()) index.emplace(key, members_.size());
    members_.push_back({key, value, false});
  }
}

std::optional<JSONValue> CheckJSON(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  if (text.starts_with("\xEF\xBB\xBF")) p += 3;
  if (!Checker(p, end).Check()) return std::nullopt;
  return JSONValue(SkipSpace(p, end));
}

}  // namespace host::loader
