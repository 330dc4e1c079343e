#pragma once
// The application's locale and product.

#include <cstdint>

struct KXLocale {
  std::uint16_t productWord = 0;  // high byte: the product's feature set
  std::uint16_t languageWord = 0;

  std::uint8_t FeatureSet() const { return std::uint8_t(productWord >> 8); }
};

class WLocaleSetting {
 public:
  static KXLocale GetLocale();
};

// Which product of the host family runs.
class Product {
 public:
  static std::int32_t Get();
};
