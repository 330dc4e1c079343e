#pragma once
// The values that the plug-in exchanges with the package library: numbers, colours, 3-D matrices,
// numbers that may be percentages, and the handle of a set of private attributes.

#include <array>
#include <cstdint>
#include <limits>

#include "tervalo/kxb_error.h"

namespace tvlo {

class CTVReal {
 public:
  CTVReal() = default;
  CTVReal(double value) : value_(value) {}  // implicit: numbers are written as plain doubles
  CTVReal(double value, const char* text) : value_(value), text_(text) {}
  CTVReal(const CTVReal&) = default;
  CTVReal& operator=(const CTVReal&) = default;
  virtual ~CTVReal() = default;

  virtual double GetValue() const { return value_; }
  virtual const double* GetValuePtr() const { return &value_; }
  virtual float GetFloatValue() const { return static_cast<float>(value_); }
  // An empty text counts as none.
  virtual const char* GetText() const { return text_ && *text_ ? text_ : nullptr; }

 private:
  double value_ = 0.0;
  const char* text_ = nullptr;  // borrowed
};

class CTVColor {
 public:
  CTVColor() = default;
  CTVColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue) : red(red), green(green), blue(blue) {}
  CTVColor(const CTVColor&) = default;
  CTVColor& operator=(const CTVColor&) = default;
  virtual ~CTVColor() = default;

  // From 0xRRGGBB.
  static CTVColor FromPacked(std::uint32_t rgb) {
    return {static_cast<std::uint16_t>((rgb >> 16) & 0xFF), static_cast<std::uint16_t>((rgb >> 8) & 0xFF),
            static_cast<std::uint16_t>(rgb & 0xFF)};
  }

  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
};

// Sixteen values in the order in which they travel; NaN marks an unset value.
class CTVMatrix3D {
 public:
  CTVMatrix3D() { values_.fill(std::numeric_limits<double>::quiet_NaN()); }
  CTVMatrix3D(const CTVMatrix3D&) = default;
  CTVMatrix3D& operator=(const CTVMatrix3D&) = default;
  virtual ~CTVMatrix3D() = default;

  virtual const double* GetValues() const { return values_.data(); }
  double* Values() { return values_.data(); }

 private:
  std::array<double, 16> values_;
};

// A number that is either plain or a percentage.
class CTLFDoublePercentUnion {
 public:
  CTLFDoublePercentUnion() = default;
  CTLFDoublePercentUnion(double value, bool percent) : value(value), percent(percent) {}
  // "12.5%" is 12.5, a percentage; "7" is 7, plain. Reads the number as the C library's atof does.
  CTLFDoublePercentUnion(const char* text);  // implicit: defaults are written as texts
  CTLFDoublePercentUnion(const CTLFDoublePercentUnion&) = default;
  CTLFDoublePercentUnion& operator=(const CTLFDoublePercentUnion&) = default;
  virtual ~CTLFDoublePercentUnion() = default;

  CTVReal value;
  bool percent = false;
};

struct U32Pair {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};
using U32Six = std::array<std::uint32_t, 6>;

// The library's handle of an element's private attributes. The object never owns the handle.
class CTKPrivAttrs {
 public:
  explicit CTKPrivAttrs(TervaloPrivAttrs* handle);
  CTKPrivAttrs(const CTKPrivAttrs&) = delete;
  CTKPrivAttrs& operator=(const CTKPrivAttrs&) = delete;
  virtual ~CTKPrivAttrs() = default;

  // Null while the library offers no private-attribute suite.
  TervaloPrivAttrs* Handle() const { return handle_; }
  // Adds one name and value; does nothing without a suite or a handle. The result is the library's.
  void AddAttribute(const char* name, const char* value) const;
  // Preset to (2, 1, status 3): the record that says the suite is missing.
  const xkxb::KXBError& Error() const { return error_; }

 private:
  const std::uint64_t* suite_;
  xkxb::KXBError error_;
  TervaloPrivAttrs* handle_ = nullptr;
};

}  // namespace tvlo
