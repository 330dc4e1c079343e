#pragma once
// The DRW port that the host draws one spread into: a graphics-state port whose paints, groups and
// structure events go to a format's graphics port, and whose error is that port's.

#include "drw/custom_port.h"
#include "lumapage/graphics_port.h"

namespace lumapage::zdl {

// Empty when the library cannot make the port.
drw::PortHandle CreateZDLDrawingPort(GraphicsSmartPtr<LumapageGraphicsPort> port);

}  // namespace lumapage::zdl
