#pragma once
// Whether an item, or anything in it, is drawn with a feature that the export treats apart.

#include <cstdint>

#include "tessaryn/uid.h"

namespace lumapage {

// kDepth: artwork in three dimensions; kTransparency: opacity, a blend mode or a soft mask, which a
// flattened export rasterises.
enum class ItemTreeFeature : std::int32_t { kDepth = 0, kAny = 1, kTransparency = 2 };
bool QueryItemTreeFeature(const UIDRef& item, ItemTreeFeature feature);

}  // namespace lumapage
