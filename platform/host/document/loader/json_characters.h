/*
 * Recognizes JSON white space and decodes hexadecimal digits straight from the text.
 */
#pragma once
// Characters of JSON text, for the checker and the reader.

#include <cstdint>

namespace host::loader {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline const char* SkipSpace(const char* p, const char* end) {
  while (p < end && IsSpace(*p)) ++p;
  return p;
}
inline int HexValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}
// The caller makes sure that four characters can be read. "00e9" gives 14 * 16 + 9 = 233; a bad
// digit gives -1, which no valid code equals.
inline std::int32_t Hex4(const char* p) {
  std::int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(p[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace host::loader
