/*
 * Reads JSON where it lies: a value is a pointer to its first character, which shows its kind, and
 * its end is found by scanning on from there. JSONElements and JSONMembers walk a container once,
 * stepping from the end of one value to the start of the next. The scans check no bounds and stop
 * only at characters that valid text must contain. A value made by Root also points to its
 * JSONText, so that object has to stay in place while such values are used.
 */
#include "document/loader/json_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "document/loader/json_characters.h"

namespace host::loader {
namespace {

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
    // A quote ends the string only after an even run of backslashes, since each pair is one
    // escaped backslash. After \" the run is 1 and the search goes on; after \\" it is 2 and the
    // string ends. The backward walk stops at the opening quote at the latest.
    const char* back = quote;
    while (back[-1] == '\\') --back;
    if ((quote - back) % 2 == 0) return quote + 1;
    p = quote + 1;
  }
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
    // Signed and unsigned parses together cover -2^63 to 2^64 - 1. A whole number outside that
    // range makes from_chars report an error and is read as floating point below.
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
  // from_chars leaves `value` alone when the number is out of range; strtod gives a result even
  // then, such as infinity for 1e400. It needs a terminated string, hence the copy.
  return std::strtod(std::string(at_, end).c_str(), nullptr);
}

std::string JSONValue::Text() const {
  std::string text;
  return std::string(TextView(text));
}

std::string_view JSONValue::TextView(std::string& scratch) const {
  const char* end = SkipString(at_);
  // Both quotes are left out: for "ab" the end lies 4 past the start, and the view holds 2
  // characters. It points into the JSON text, and `scratch` stays untouched unless there is a
  // backslash.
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
      if (const char* end = text_ ? text_->RememberedEnd(p) : nullptr) return end;
      std::size_t depth = 0;
      for (;;) {
        switch (*p) {
          // Strings are skipped whole, so a bracket inside one never changes the depth. `continue`
          // goes round the outer loop and passes over the ++p below, as `p` is already past the
          // string.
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

const char* JSONText::RememberedEnd(const char* container) const {
  // The binary search needs `ends_` sorted by start address. A container that was not recorded
  // gives null, and End then counts brackets instead.
  auto found = std::lower_bound(ends_.begin(), ends_.end(), container,
                                [](const auto& entry, const char* at) { return entry.first < at; });
  return found != ends_.end() && found->first == container ? found->second : nullptr;
}

JSONElements::JSONElements(JSONValue array) {
  const char* p = SkipSpace(array.Begin() + 1);
  while (*p != ']') {
    elements_.emplace_back(p, array.text_);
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
    const JSONValue name(p, object.text_);
    std::string_view key = name.TextView(scratch);
    // The next key overwrites `scratch`, so a decoded key moves to the list, whose nodes keep
    // their address as it grows.
    if (key.data() == scratch.data()) key = decodedKeys_.emplace_front(scratch);
    p = name.End();
    space();
    ++p;  // the colon
    space();
    const JSONValue value(p, object.text_);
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
      // Built once, when a key arrives after 32 members are held; from then on each new key is
      // added below.
      if (index.empty())
        for (std::size_t i = 0; i < members_.size(); ++i) index.emplace(members_[i].key, i);
      if (auto at = index.find(key); at != index.end()) found = at->second;
    }
    if (found < members_.size()) {
      // {"a":1,"b":2,"a":3} yields a = 3, then b = 2: the first place, the last value.
      members_[found].value = value;
      continue;
    }
    if (!index.empty()) index.emplace(key, members_.size());
    members_.push_back({key, value, false});
  }
}

}  // namespace host::loader
