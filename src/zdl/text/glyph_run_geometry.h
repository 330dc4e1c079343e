#pragma once
// The outlines of a list of glyph runs as one path, read through the font engine's shared Bezier
// paths.

#include "drw/drw_types.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl::text {

// The glyphs of every run of `textList`, placed as a Show with `matrix` (none: the runs' own space)
// places them. False when an outline cannot be read or holds a point of an unknown kind.
bool BuildGlyphRunOutlinePath(zov::Object& path, ZOVObject textList, const DRWMatrix* matrix);

}  // namespace lumapage::zdl::text
