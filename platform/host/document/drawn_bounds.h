#pragma once
// What an item paints: its paths with the reach of their stroke, and its children.

#include "tessaryn/geometry.h"
#include "tessaryn/uid.h"

namespace host {

// The bounds of what `item` paints, in the coordinates that `innerTo` takes its inner coordinates to:
// its paths, widened where the stroke, its caps, joins and line-end marks reach, and its children.
// An item with nothing but a line of no width still has that line's extent, which may be empty.
KXRect DrawnBounds(const UIDRef& item, const KXMatrix& innerTo);

}  // namespace host
