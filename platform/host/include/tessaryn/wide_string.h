/*
 * Wraps a std::u16string so that text passes between interfaces as UTF-16. Lengths, positions and
 * searches count 16-bit units, not characters: U+1F600 is a surrogate pair and has Length 2.
 * Equality, ordering and the hash work on the raw units, so the text can be a key in ordered and
 * unordered containers.
 */
#pragma once
// UTF-16 text as the host's interfaces carry it (not the platform's wchar_t).

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

class IKXStream;

class WideString {
 public:
  static constexpr std::size_t kNpos = std::u16string::npos;

  WideString() = default;
  WideString(std::u16string_view units) : units_(units) {}            // NOLINT(google-explicit-constructor)
  // Null gives empty text; otherwise the text ends before the first zero unit.
  WideString(const char16_t* units) : units_(units ? units : u"") {}  // NOLINT
  WideString(std::u16string units) : units_(std::move(units)) {}      // NOLINT(google-explicit-constructor)
  // From UTF-8 (ill-formed sequences become U+FFFD).
  static WideString FromUTF8(std::string_view utf8);
  std::string ToUTF8() const;

  bool empty() const { return units_.empty(); }
  bool IsEmpty() const { return units_.empty(); }
  std::size_t Length() const { return units_.size(); }
  std::size_t size() const { return units_.size(); }
  char16_t operator[](std::size_t i) const { return units_[i]; }
  // Gives kNpos when the unit is not found; that is a large unsigned value, so test for it by name
  // and not for a negative number.
  std::size_t IndexOf(char16_t unit, std::size_t from = 0) const { return units_.find(unit, from); }
  std::size_t Find(std::u16string_view text, std::size_t from = 0) const { return units_.find(text, from); }
  // A count past the end is cut: position 2 and count 10 of "abcd" give "cd". A position equal to
  // the size gives empty text, and a larger one throws std::out_of_range.
  WideString Substring(std::size_t position, std::size_t count = kNpos) const {
    return WideString(std::u16string_view(units_).substr(position, count));
  }
  WideString& Append(std::u16string_view text) {
    units_.append(text);
    return *this;
  }
  WideString& Append(char16_t unit) {
    units_.push_back(unit);
    return *this;
  }
  WideString& operator+=(std::u16string_view text) { return Append(text); }
  void SetX16String(const char16_t* units, std::size_t count) { units_.assign(units, count); }
  void Clear() { units_.clear(); }
  // The pointer is good only until the text is next changed or destroyed.
  const char16_t* GrabUTF16Buffer() const { return units_.c_str(); }

  // The unit count (32 bits), then the units (16 bits each).
  void ReadWrite(IKXStream* stream);

  std::u16string_view View() const { return units_; }
  const std::u16string& Units() const { return units_; }
  operator std::u16string_view() const { return units_; }  // NOLINT(google-explicit-constructor)

  bool operator==(const WideString&) const = default;
  std::strong_ordering operator<=>(const WideString& other) const { return units_ <=> other.units_; }
  friend WideString operator+(WideString a, std::u16string_view b) { return a.Append(b); }

 private:
  std::u16string units_;
};

template <>
struct std::hash<WideString> {
  std::size_t operator()(const WideString& s) const noexcept {
    return std::hash<std::u16string>{}(s.Units());
  }
};

// Alias kept for the host's older interfaces.
using UnicodeSavvyString = WideString;
// The file library's texts: UTF-16, and UTF-8 bytes.
using QfString = WideString;
using QfString8 = std::string;
