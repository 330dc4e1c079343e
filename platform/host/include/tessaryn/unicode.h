#pragma once
// Character classes of Unicode code points, and UTF conversions.

#include <cstdint>
#include <string_view>

#include "tessaryn/wide_string.h"

using PlatformChar = char32_t;  // one code point

namespace UnicodeClass {
// Bits of GetCharacterType.
enum CharacterType : std::uint32_t {
  kWhiteSpace = 1u << 0,
  kDigit = 1u << 1,
  kLetter = 1u << 2,
  kPunctuation = 1u << 3,
  kSymbol = 1u << 4,
  kUpperCase = 1u << 5,
  kLowerCase = 1u << 6,
  kControl = 1u << 7,
};

bool IsWhiteSpace(PlatformChar c);
bool IsRomanDigit(PlatformChar c);  // 0 to 9 only
bool IsDigit(PlatformChar c);       // a decimal digit of any script
bool IsPunctuation(PlatformChar c);
// A character that has no look of its own and is left out of text runs (joiners, soft hyphen,
// variation selectors, byte-order mark and the like).
bool IsIgnoredCharacter(PlatformChar c);
bool IsUpperCase(PlatformChar c);
bool IsLowerCase(PlatformChar c);
PlatformChar ToUpper(PlatformChar c);
PlatformChar ToLower(PlatformChar c);
std::uint32_t GetCharacterType(PlatformChar c);
}  // namespace UnicodeClass

namespace CUnicode {
// The value of a hexadecimal digit (either case), or -1.
int GetAsNumber(PlatformChar c);
// Ill-formed sequences become U+FFFD.
WideString ConvertUTF8toUTF16(std::string_view utf8);
std::string ConvertUTF16toUTF8(std::u16string_view utf16);
}  // namespace CUnicode
