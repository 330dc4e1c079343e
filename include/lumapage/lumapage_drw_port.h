#pragma once
// The DRW port into which the host draws a spread when the export's writer is a graphics port. It
// keeps the graphics state and draws nothing: every paint, clip, text, group and interactive event
// becomes one call of the graphics port, with the state of the call. It keeps its own clip stack.

#include "drw/custom_port.h"
#include "lumapage/graphics_port.h"

namespace lumapage {

// A new port with one reference for the caller; empty without a graphics port.
drw::PortHandle CreateLumoDRWPort(GraphicsSmartPtr<LumapageGraphicsPort> graphicsPort);
// Once for each process; CreateLumoDRWPort calls it.
void RegisterLumoPortProcs();

}  // namespace lumapage
