/*
 * Gives the string class its translation, comparison, number text, trimming and streaming, and
 * fills numbered placeholders in messages. The text is UTF-16 with a translation mark beside it.
 * Numbers are formatted and parsed as narrow text by to_chars and from_chars, which ignore the C
 * locale, while ICU decides letter case and white space.
 */
#include "tessaryn/kx_string.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "../object_model/resource_file.h"
#include "tessaryn/stream.h"

namespace {

// Shortest digits that read back as `value`, laid out as the player's own number text: plain
// decimals from 1e-7 up to 1e21, scientific notation outside.
std::string ShortestText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  std::array<char, 64> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  std::string scientific(buffer.data(), end);
  std::string out;
  std::size_t at = 0;
  if (scientific[0] == '-') {
    out.push_back('-');
    at = 1;
  }
  std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t i = at; i < e; ++i)
    if (scientific[i] != '.') digits.push_back(scientific[i]);
  int exponent = std::stoi(scientific.substr(e + 1));
  int k = int(digits.size());
  // 1234.5 arrives as "1.2345e+03": digits "12345", k = 5, exponent 3 and n = 4, so the point goes
  // after the fourth digit.
  int n = exponent + 1;  // where the point falls, counted in digits
  if (k <= n && n <= 21) {
    // 1500 has digits "15" and n = 4, so two zeros are added.
    out += digits;
    out.append(std::size_t(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, std::size_t(n));
    out += '.';
    out += digits.substr(std::size_t(n));
  } else if (-6 < n && n <= 0) {
    // 0.00015 has digits "15" and n = -3, so three zeros follow the point.
    out += "0.";
    out.append(std::size_t(-n), '0');
    out += digits;
  } else {
    // 1e21 has n = 22 and becomes "1e+21"; 2.5e-7 has n = -6 and becomes "2.5e-7".
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

// Needs a precision of zero or more; AppendNumber sends negative ones to ShortestText.
std::string FixedText(double value, int precision, bool forceDecimal, bool groupDigits) {
  if (!std::isfinite(value)) return ShortestText(value);
  precision = std::min(precision, 100);
  // The largest double has 309 digits before the point, so this also leaves room for the sign, the
  // point and the decimals.
  std::string text(std::size_t(340 + precision), '\0');
  auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, precision);
  text.resize(std::size_t(end - text.data()));
  // Without a point the zeros belong to the integer, and stripping them would turn 100 into 1.
  // With one, "2.50" becomes "2.5" and "3.00" becomes "3".
  if (!forceDecimal && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // -0.001 at precision 2 is "-0.00", which ends as "0", or as "0.00" with forceDecimal.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);  // no "-0"
  // Looked up only now, since dropping the sign moves the point.
  std::size_t point = text.find('.');
  if (groupDigits) {
    std::size_t first = text[0] == '-' ? 1 : 0;
    std::size_t integerEnd = point == std::string::npos ? text.size() : point;
    // Working from the right keeps the remaining positions valid. "-1234567.5" gets commas at 5
    // and then 2, giving "-1,234,567.5"; stopping above `first` keeps "-123" from becoming
    // "-,123".
    for (std::ptrdiff_t at = std::ptrdiff_t(integerEnd) - 3; at > std::ptrdiff_t(first); at -= 3)
      text.insert(std::size_t(at), 1, ',');
  }
  return text;
}

bool IsWhiteSpaceUnit(char16_t unit) { return u_isUWhiteSpace(unit); }

}  // namespace

KXString KXString::Translated(std::string_view key) {
  KXString text(key, Translation::kTranslatable);
  text.Translate();
  return text;
}

void KXString::Translate() {
  if (std::optional<WideString> found = host::FindString(text_.View())) text_ = std::move(*found);
  // Set even when no translation was found; the text then stays the key itself.
  mark_ = Translation::kTranslated;
}

int KXString::Compare(bool caseSensitive, const KXString& other) const {
  if (caseSensitive) {
    // Orders by UTF-16 code unit, so a character stored as a surrogate pair sorts before U+FF5E.
    auto order = text_.View().compare(other.text_.View());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  // Full case folding can match texts of different lengths, such as "ß" and "ss".
  int order =
      u_strCaseCompare(text_.GrabUTF16Buffer(), std::int32_t(text_.Length()), other.text_.GrabUTF16Buffer(),
                       std::int32_t(other.text_.Length()), U_FOLD_CASE_DEFAULT, &status);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

KXString& KXString::AppendNumber(std::int64_t value) {
  return Append(KXString(std::to_string(value).c_str()));
}

KXString& KXString::AppendNumber(double value, int precision, bool forceDecimal, bool groupDigits) {
  // A negative precision asks for the shortest text, and the two flags then have no effect.
  std::string text =
      precision < 0 ? ShortestText(value) : FixedText(value, precision, forceDecimal, groupDigits);
  return Append(KXString(text.c_str()));
}

void KXString::ToLower() {
  if (text_.empty()) return;
  // Lower case can be longer than the source: U+0130 becomes two units. If the spare room is not
  // enough, ICU returns the length it needs for a second pass.
  std::u16string lower(text_.Length() + 16, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length = u_strToLower(lower.data(), std::int32_t(lower.size()), text_.GrabUTF16Buffer(),
                                     std::int32_t(text_.Length()), "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    lower.resize(std::size_t(length));
    // ICU functions return at once when handed a failing status, so it has to be cleared.
    status = U_ZERO_ERROR;
    length = u_strToLower(lower.data(), length, text_.GrabUTF16Buffer(), std::int32_t(text_.Length()), "",
                          &status);
  }
  if (U_FAILURE(status)) return;
  lower.resize(std::size_t(length));
  text_ = WideString(lower);
}

// Bit 1 strips the beginning and bit 2 the end, so 3 strips both. Text that is all white space
// becomes empty with any of these.
void KXString::StripWhiteSpace(int where) {
  std::u16string_view view = text_.View();
  std::size_t begin = 0;
  std::size_t end = view.size();
  if (where & 1)
    while (begin < end && IsWhiteSpaceUnit(view[begin])) ++begin;
  if (where & 2)
    while (end > begin && IsWhiteSpaceUnit(view[end - 1])) --end;
  if (begin != 0 || end != view.size()) text_ = text_.Substring(begin, end - begin);
}

std::optional<double> KXString::AsDouble() const {
  bool readsAsNumber = false;
  double value = GetAsDouble(&readsAsNumber);
  if (!readsAsNumber) return std::nullopt;
  return value;
}

// Returns the number that the text starts with, and sets the flag only if nothing but white space
// surrounds it: "12 pt" gives 12 and false, "abc" gives 0 and false.
double KXString::GetAsDouble(bool* readsAsNumber) const {
  if (readsAsNumber) *readsAsNumber = false;
  KXString trimmed = *this;
  trimmed.StripWhiteSpace(3);
  std::string ascii;
  for (char16_t unit : trimmed.View()) {
    if (unit >= 0x80) break;
    ascii.push_back(char(unit));
  }
  const char* first = ascii.data();
  const char* last = ascii.data() + ascii.size();
  bool negative = false;
  // from_chars takes no "+", so the sign is handled here. A second sign fails the test below.
  if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
  // The library would also take "inf" and "nan"; a number here starts with a digit or a point.
  if (first == last || !(std::isdigit(std::uint8_t(*first)) || *first == '.')) return 0;
  double value = 0;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // A number out of range, such as "1e999", also ends here as 0 and not a number.
  if (error != std::errc()) return 0;
  // The size check catches text cut off at a non-ASCII unit: "12€" parses to the end of "12" but
  // is longer than that.
  if (readsAsNumber) *readsAsNumber = end == last && ascii.size() == trimmed.CharCount();
  return negative ? -value : value;
}

void KXString::ReadWrite(IKXStream* stream) {
  if (!stream) return;
  text_.ReadWrite(stream);
  std::uint8_t mark = std::uint8_t(mark_);
  stream->XferInt8(mark);
  // A byte above 2 is ignored and the string keeps its earlier mark, along with the text just
  // read.
  if (stream->IsReading() && stream->GetStreamState() == StreamState::kGood && mark <= 2)
    mark_ = Translation(mark);
}

namespace StringUtils {

void ReplaceStringParameters(KXString& text, const KXString& p1, const KXString& p2, const KXString& p3,
                             const KXString& p4, const KXString& p5, const KXString& p6, const KXString& p7,
                             const KXString& p8, const KXString& p9) {
  const std::array<const KXString*, 9> parameters{&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9};
  std::u16string_view in = text.View();
  if (in.find(u'^') == std::u16string_view::npos) return;
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // One pass over the original, so a "^2" inside an inserted parameter stays as it is. "^1 of
    // ^2" with "3" and "10" gives "3 of 10"; a "^" before anything but 1 to 9, or at the end, is
    // copied.
    if (in[i] == u'^' && i + 1 < in.size() && in[i + 1] >= u'1' && in[i + 1] <= u'9') {
      out += parameters[std::size_t(in[i + 1] - u'1')]->View();
      ++i;
    } else {
      out.push_back(in[i]);
    }
  }
  // Assigned only at the end, because `in` views the text and a parameter may be that same string.
  text.SetX16String(out.data(), out.size());
}

}  // namespace StringUtils
