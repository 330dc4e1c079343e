#pragma once
// Colours. A document names a colour by the UID of a colour object in its database (a layer's
// colour, a hyperlink's border); the host's own interface has a fixed list of colours of its own,
// the interface colours, which new layers take in turn.

#include <cstdint>
#include <string_view>

#include "tessaryn/database.h"
#include "tessaryn/page_item.h"

// On a colour object.
class IColorData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1F01};
  static constexpr std::int32_t kRGBModel = 5;
  virtual std::int32_t GetModel() const = 0;
  // Red, green and blue from 0 to 1.
  virtual RGBColor GetComponents() const = 0;
  virtual void SetComponents(const RGBColor& rgb) = 0;

 protected:
  ~IColorData() = default;
};

// On the utility boss.
class IInterfaceColors : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16106};
  // The interface colours in order; index 2 is the colour of motion paths.
  virtual std::int32_t CountInterfaceColors() const = 0;
  // Black for an index outside the list.
  virtual RGBColor GetInterfaceColor(std::int32_t index) const = 0;
  // The index of the interface colour of that name ("light-blue", "red", ...), or -1.
  virtual std::int32_t FindInterfaceColor(std::string_view name) const = 0;
  // The components of the colour object `color` of `database`; false, and black, when it is none.
  virtual bool GetColorComponents(IDataBase* database, UID color, RGBColor& rgb) const = 0;

 protected:
  ~IInterfaceColors() = default;
};

// The interface colours by name, in order, each component 0 to 255.
struct InterfaceColor {
  std::string_view name;
  std::uint8_t red, green, blue;
};
inline constexpr InterfaceColor kInterfaceColors[] = {
    {"light-blue", 79, 153, 255}, {"red", 255, 0, 0},       {"green", 79, 255, 79},
    {"blue", 0, 0, 255},          {"yellow", 255, 255, 79}, {"magenta", 255, 79, 255},
    {"cyan", 0, 255, 255},        {"gray", 128, 128, 128},  {"black", 0, 0, 0},
    {"orange", 255, 102, 0},      {"dark-green", 0, 84, 0}, {"teal", 0, 153, 153},
    {"tan", 204, 153, 102},       {"brown", 153, 51, 0},    {"violet", 153, 51, 255},
    {"gold", 255, 153, 0},        {"dark-blue", 0, 0, 135}, {"pink", 255, 153, 204},
    {"lavender", 153, 153, 255},  {"brick-red", 153, 0, 0}, {"olive-green", 102, 102, 0},
    {"peach", 255, 153, 102},     {"burgundy", 153, 0, 51}, {"grass-green", 153, 204, 0},
    {"ochre", 153, 102, 0},       {"purple", 102, 0, 102},  {"light-gray", 186, 186, 186},
    {"white", 255, 255, 255},
};
