#pragma once
// The host's user-facing string: UTF-16 text that may be a translatable key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tessaryn/wide_string.h"

class IKXStream;

class KXString {
 public:
  enum class Translation : std::uint8_t { kNone = 0, kTranslatable = 1, kTranslated = 2 };

  KXString() = default;
  KXString(const char* utf8) : text_(WideString::FromUTF8(utf8)) {}  // NOLINT(google-explicit-constructor)
  KXString(std::string_view utf8, Translation mark) : text_(WideString::FromUTF8(utf8)), mark_(mark) {}
  KXString(const WideString& text) : text_(text) {}    // NOLINT(google-explicit-constructor)
  KXString(std::u16string_view text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  KXString(const char16_t* text) : text_(text) {}      // NOLINT(google-explicit-constructor)
  static KXString FromUTF8(std::string_view utf8) { return KXString(WideString::FromUTF8(utf8)); }
  // A key looked up in the string tables at once.
  static KXString Translated(std::string_view key);

  // Looks the text up as a key in the session's string tables (for the current locale). A key with
  // no table entry stays as it is, marked translated.
  void Translate();
  void SetTranslatable(bool on) { mark_ = on ? Translation::kTranslatable : Translation::kNone; }
  bool IsTranslatable() const { return mark_ == Translation::kTranslatable; }
  bool IsTranslated() const { return mark_ == Translation::kTranslated; }
  Translation GetTranslation() const { return mark_; }

  bool empty() const { return text_.empty(); }
  bool IsEmpty() const { return text_.empty(); }
  bool IsNull() const { return text_.empty(); }
  std::size_t CharCount() const { return text_.Length(); }
  char16_t operator[](std::size_t i) const { return text_[i]; }

  // -1, 0 or 1, in the order of UTF-16 units; `caseSensitive` false compares the full Unicode case
  // foldings ("STRASSE" equals "straße").
  int Compare(bool caseSensitive, const KXString& other) const;
  bool IsEqual(const KXString& other, bool caseSensitive = true) const {
    return Compare(caseSensitive, other) == 0;
  }
  bool operator==(const KXString& other) const { return text_ == other.text_; }
  bool operator<(const KXString& other) const { return text_ < other.text_; }

  KXString& Append(const KXString& text) {
    text_.Append(text.text_.View());
    return *this;
  }
  KXString& Append(std::u16string_view text) {
    text_.Append(text);
    return *this;
  }
  KXString& Append(const char* utf8) { return Append(KXString(utf8)); }
  KXString& operator+=(const KXString& text) { return Append(text); }
  friend KXString operator+(KXString a, const KXString& b) { return a.Append(b); }
  KXString& AppendNumber(std::int64_t value);
  // A real rounded to `precision` digits after the point, trailing zeros dropped unless
  // `forceDecimal` keeps all of them; `groupDigits` puts a comma between groups of three integer
  // digits. Precision -1 gives the shortest text that reads back as the same double (plain decimals
  // from 1e-7 to 1e21, "1.5e+21" beyond). Independent of the locale.
  KXString& AppendNumber(double value, int precision, bool forceDecimal = false, bool groupDigits = false);
  void ToLower();
  // Removes white space: kLeading 1, kTrailing 2, both 3.
  void StripWhiteSpace(int where = 3);
  // The number that the text begins with (0 when none; white space around it is skipped; no nan
  // or inf); `readsAsNumber` tells whether the whole text was that number.
  double GetAsDouble(bool* readsAsNumber = nullptr) const;
  std::optional<double> AsDouble() const;

  std::string GetUTF8String() const { return text_.ToUTF8(); }
  const WideString& GetWideString() const { return text_; }
  std::u16string_view View() const { return text_.View(); }
  void SetX16String(const char16_t* units, std::size_t count) { text_.SetX16String(units, count); }

  // Text, then the translation mark.
  void ReadWrite(IKXStream* stream);

 private:
  WideString text_;
  Translation mark_ = Translation::kNone;
};

namespace StringUtils {
// Replaces "^1" to "^9" by the parameters given, in order, in one pass: a parameter's own text is
// never searched again. A marker beyond the parameters given becomes empty.
void ReplaceStringParameters(KXString& text, const KXString& p1, const KXString& p2 = {},
                             const KXString& p3 = {}, const KXString& p4 = {}, const KXString& p5 = {},
                             const KXString& p6 = {}, const KXString& p7 = {}, const KXString& p8 = {},
                             const KXString& p9 = {});
}  // namespace StringUtils

namespace Q9 {
// Formats numbers into UTF-16, independent of the locale.
class WideStringOutStream {
 public:
  WideStringOutStream& operator<<(std::int32_t value);
  WideStringOutStream& operator<<(std::uint32_t value);
  WideStringOutStream& operator<<(double value);  // the general form, six significant digits
  WideStringOutStream& operator<<(bool value);    // "1" or "0"
  WideStringOutStream& operator<<(std::u16string_view text);
  // Without it a literal would convert to bool.
  WideStringOutStream& operator<<(const char16_t* text) { return *this << std::u16string_view(text); }
  // Zero-filled lower-case hexadecimal of `digits` digits.
  WideStringOutStream& Hex(std::uint32_t value, int digits);
  const WideString& str() const { return text_; }

 private:
  WideString text_;
};

// Reads numbers from UTF-16, independent of the locale. Leading white space is skipped and the
// longest numeric prefix is taken; a failure leaves the target untouched and sets the fail flag.
class WideStringInStream {
 public:
  explicit WideStringInStream(std::u16string_view text) : text_(text) {}
  WideStringInStream& operator>>(std::int32_t& value);
  WideStringInStream& operator>>(std::uint32_t& value);
  WideStringInStream& operator>>(double& value);  // no nan or inf
  WideStringInStream& operator>>(bool& value);    // only "1" or "0"
  // Hexadecimal with an optional 0x or 0X, either case.
  WideStringInStream& Hex(std::uint32_t& value);
  bool fail() const { return failed_; }
  explicit operator bool() const { return !failed_; }
  std::size_t Position() const { return position_; }

 private:
  template <class T>
  WideStringInStream& Take(T& target, const std::optional<T>& read, std::size_t end) {
    if (read) {
      target = *read;
      position_ = end;
    } else {
      failed_ = true;
    }
    return *this;
  }

  std::u16string_view text_;
  std::size_t position_ = 0;
  bool failed_ = false;
};
}  // namespace Q9
