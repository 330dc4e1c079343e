#pragma once
// An export that draws each document layer of a spread in a pass of its own.

#include "tessaryn/ids.h"

namespace lumapage {

inline constexpr ImplementationID kLayerPreservationDrawEventHandlerImpl{0x20590};
// The boss of the handler that lets one layer through: it takes the document layer through its
// UID-reference data before it registers.
inline constexpr ClassID kLayerPreservationDrawEventHandlerBoss{0x20547};

}  // namespace lumapage
