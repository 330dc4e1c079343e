/*
 * Classifies single code points, mostly through ICU's property functions, and gives their case
 * mappings and hexadecimal values. The UTF-8 and UTF-16 conversions are passed on to WideString.
 * Nothing here keeps state, so calls can come in any order.
 */
#include "tessaryn/unicode.h"

#include <unicode/uchar.h>

namespace UnicodeClass {

bool IsWhiteSpace(PlatformChar c) { return u_isUWhiteSpace(UChar32(c)); }
bool IsRomanDigit(PlatformChar c) { return c >= U'0' && c <= U'9'; }
// Takes the decimal digits of every script, such as Arabic-Indic ones, where IsRomanDigit takes
// only 0 to 9.
bool IsDigit(PlatformChar c) { return u_isdigit(UChar32(c)); }
bool IsPunctuation(PlatformChar c) { return u_ispunct(UChar32(c)); }
bool IsIgnoredCharacter(PlatformChar c) {
  return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}
bool IsUpperCase(PlatformChar c) { return u_isUUppercase(UChar32(c)); }
bool IsLowerCase(PlatformChar c) { return u_isULowercase(UChar32(c)); }
// One code point in, one out: "ß" stays as it is, since "SS" would not fit.
PlatformChar ToUpper(PlatformChar c) { return PlatformChar(u_toupper(UChar32(c))); }
PlatformChar ToLower(PlatformChar c) { return PlatformChar(u_tolower(UChar32(c))); }

std::uint32_t GetCharacterType(PlatformChar c) {
  UChar32 code = UChar32(c);
  // The bits combine: "A" is a letter and upper case, a tab is white space and a control.
  std::uint32_t type = 0;
  if (u_isUWhiteSpace(code)) type |= kWhiteSpace;
  if (u_isdigit(code)) type |= kDigit;
  if (u_isUAlphabetic(code)) type |= kLetter;
  if (u_ispunct(code)) type |= kPunctuation;
  std::int8_t category = u_charType(code);
  // ICU does not count symbols as punctuation, so "+" gets kSymbol alone.
  if (category == U_MATH_SYMBOL || category == U_CURRENCY_SYMBOL || category == U_MODIFIER_SYMBOL ||
      category == U_OTHER_SYMBOL)
    type |= kSymbol;
  if (u_isUUppercase(code)) type |= kUpperCase;
  if (u_isULowercase(code)) type |= kLowerCase;
  if (u_iscntrl(code)) type |= kControl;
  return type;
}

}  // namespace UnicodeClass

namespace CUnicode {

int GetAsNumber(PlatformChar c) {
  if (c >= U'0' && c <= U'9') return int(c - U'0');
  if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
  // Callers must test for -1 before using the result as a digit.
  return -1;
}

WideString ConvertUTF8toUTF16(std::string_view utf8) { return WideString::FromUTF8(utf8); }
std::string ConvertUTF16toUTF8(std::u16string_view utf16) { return WideString(utf16).ToUTF8(); }

}  // namespace CUnicode
