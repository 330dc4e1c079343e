#pragma once
// Inside the host only: drawing a text frame's composed lines.

#include <functional>

#include "tessaryn/drawing_context.h"

namespace host::text {

// Draws the lines of a text frame in its inner coordinates, making the context's callbacks when
// there is a context. `drawItem` draws an inline item, placed in the current coordinates.
void DrawTextFrame(const UIDRef& frame, GraphicsData* graphics, ILumapageContext* context,
                   const std::function<void(const UIDRef&)>& drawItem);

}  // namespace host::text
