#pragma once
// Inside the host only: what the transparency utilities do for a flattened drawing.

#include "tessaryn/drawing.h"

namespace host::drawing {

Ref<IDocumentTransparency> QueryDocumentTransparency(IDataBase* document);
// A flattener at the raster resolution of `style`, a style of the session's workspace; null when it
// is none, the kind is neither 4 nor 5 or the bounds are empty.
ZOVObject NewFlattener(const UIDRef& item, UID style, std::int32_t kind, const KXRect& bounds,
                       ZOVObject colorSpace);
void ApplyFlattenerStyle(IKXUnknown* workspace, UID style, bool kind5, const UIDRef& item,
                         IViewPortAttributes* attributes);

}  // namespace host::drawing
