#include <cctype>

#include "lumapage/page_templates.h"

namespace lumapage {
namespace {

constexpr std::uint8_t kCaret = '^';

bool WriteAll(IKXStream* out, const std::uint8_t* bytes, std::size_t count) {
  return count == 0 || out->XferByte(const_cast<std::uint8_t*>(bytes), count) == count;
}
bool WriteAll(IKXStream* out, std::string_view text) {
  return WriteAll(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

template <std::size_t N>
std::string Escape(std::string_view text, const std::pair<char, std::string_view> (&table)[N]) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    std::string_view replacement;
    for (const auto& [from, to] : table)
      if (c == from) replacement = to;
    if (replacement.empty())
      escaped.push_back(c);
    else
      escaped.append(replacement);
  }
  return escaped;
}

constexpr std::pair<char, std::string_view> kMarkupEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
// "<" as a code so that a name cannot close the script element around the string.
constexpr std::pair<char, std::string_view> kScriptEscapes[] = {{'\\', "\\\\"}, {'\'', "\\'"}, {'"', "\\\""},
                                                                {'<', "\\x3C"}, {'\n', "\\n"}, {'\r', "\\r"}};

}  // namespace

std::string EscapeForMarkup(std::string_view text) { return Escape(text, kMarkupEntities); }
std::string EscapeForScriptString(std::string_view text) {
  std::string escaped = Escape(text, kScriptEscapes);
  // The two line separators that a script string cannot hold either.
  for (auto [from, to] :
       {std::pair<std::string_view, std::string_view>{"\u2028", "\\u2028"}, {"\u2029", "\\u2029"}})
    for (auto at = escaped.find(from); at != std::string::npos; at = escaped.find(from, at + to.size()))
      escaped.replace(at, from.size(), to);
  return escaped;
}

std::string EscapeForURLPath(std::string_view text) {
  // Unreserved characters stand; every other byte of the UTF-8 text is a percent escape, so that a
  // name holding "#", "?" or "%" still names the file.
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 && byte < 0x80) {
      escaped.push_back(c);
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      escaped.push_back(c);
    } else {
      escaped.push_back('%');
      escaped.push_back(kDigits[byte >> 4]);
      escaped.push_back(kDigits[byte & 0xF]);
    }
  }
  return escaped;
}

bool ExpandTemplate(IKXStream* in, IKXStream* out, const TemplateValues& values) {
  if (!in || !out) return false;
  std::uint8_t byte = 0;
  while (in->XferByte(&byte, 1) == 1) {
    if (byte != kCaret) {
      if (!WriteAll(out, &byte, 1)) return false;
      continue;
    }
    std::uint8_t next = 0;
    if (in->XferByte(&next, 1) != 1) return WriteAll(out, &byte, 1);
    if (next >= '1' && next <= '9' && values[next - '1']) {
      if (!WriteAll(out, *values[next - '1'])) return false;
    } else {
      const std::uint8_t pair[] = {byte, next};
      if (!WriteAll(out, pair, 2)) return false;
    }
  }
  return true;
}

}  // namespace lumapage
