#pragma once
// The numbers of the drawing-port layer's implementations.

#include "tessaryn/ids.h"

namespace lumapage {

inline constexpr ImplementationID kLumoViewPortAttributesImpl{0x20503};
inline constexpr ImplementationID kLumapageContextImpl{0x20504};

}  // namespace lumapage
