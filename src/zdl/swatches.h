#pragma once
// The fixed colour swatches of every main document: 252 solid colours and seven gradients.

#include <array>
#include <cstdint>

#include "tervalo_scopers.h"

namespace lumapage::zdl {

struct HLS240 {
  std::uint16_t hue, saturation, lightness;
  bool operator==(const HLS240&) const = default;
};

// Hue, saturation and lightness in 0 to 240 units, in integer arithmetic.
HLS240 RGBToHLS240(const tvlo::CTVColor& color);

inline constexpr std::size_t kSolidSwatchCount = 252;
// Row by row, 12 rows of 21: black, a grey or primary, black, then 18 entries of the 6x6x6 cube.
std::array<std::uint32_t, kSolidSwatchCount> DefaultSwatchPalette();

void WriteSwatches(IZDLHandler& handler);

}  // namespace lumapage::zdl
