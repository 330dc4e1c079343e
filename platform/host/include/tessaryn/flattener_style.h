#pragma once
// Transparency flattener styles: named settings of the application's workspace, of which the
// raster resolution decides how finely transparent areas are composed into pictures.

#include <cstdint>

#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"

// On each style object.
class IFlattenerStyle : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x10812};
  virtual KXString GetName() const = 0;  // translated
  // Pixels per inch of the pictures of transparent areas.
  virtual double GetRasterResolution() const = 0;
  virtual void Set(const KXString& name, double rasterResolution) = 0;

 protected:
  ~IFlattenerStyle() = default;
};

// On the application's workspace: its styles, the first the default.
class IFlattenerStyleList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x10814};
  virtual std::int32_t GetCount() const = 0;
  // The index of the style of that (translated) name, or -1.
  virtual std::int32_t FindByName(const KXString& name) const = 0;
  // The style at `index`, 0 being the default; an invalid reference past the end.
  virtual UIDRef GetNthStyle(std::int32_t index) const = 0;
  virtual void Append(UID style) = 0;

 protected:
  ~IFlattenerStyleList() = default;
};

namespace flattener_styles {
// The default styles' name keys and resolutions.
inline constexpr const char* kHighName = "kFlSt_HighDefaultName";
inline constexpr const char* kMediumName = "kFlSt_MediumDefaultName";
inline constexpr const char* kLowName = "kFlSt_LowDefaultName";
inline constexpr double kHighResolution = 300, kMediumResolution = 150, kLowResolution = 72;
}  // namespace flattener_styles
