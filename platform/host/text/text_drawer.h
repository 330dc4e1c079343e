#pragma once
// Inside the host only: drawing a text frame's composed lines.

#include "tessaryn/drawing_context.h"

namespace host::text {

// Draws the lines of a text frame in its inner coordinates, making the context's callbacks when
// there is a context.
void DrawTextFrame(const UIDRef& frame, GraphicsData* graphics, ILumapageContext* context);

}  // namespace host::text
