#pragma once
// The outlines and bounds of a list of glyph runs; outlines are read through the font engine's shared
// Bezier paths.

#include "drw/drw_types.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl::text {

// The glyphs of every run of `textList`, placed as a Show with `matrix` (none: the runs' own space)
// places them. False when an outline cannot be read or holds a point of an unknown kind.
bool BuildGlyphRunOutlinePath(zov::Object& path, ZOVObject textList, const DRWMatrix* matrix);

// The union of the runs' integer bounds under `matrix` merged into `bounds`, which a list without
// runs leaves as it is: left and top the smallest, right and bottom the largest.
void UnionGlyphRunBounds(ZOVObject textList, const DRWMatrix* matrix, DRWIntRect& bounds);

}  // namespace lumapage::zdl::text
