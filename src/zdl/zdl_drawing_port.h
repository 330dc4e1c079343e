#pragma once
// The DRW port that the host draws one spread into: a graphics-state port whose paints and structure
// events go to the export's ZDL port, and whose error is the ZDL port's.

#include "drw/custom_port.h"
#include "zdl_port.h"

namespace lumapage::zdl {

// Empty when the library cannot make the port.
drw::PortHandle CreateZDLDrawingPort(GraphicsSmartPtr<ZDLPort> port);

}  // namespace lumapage::zdl
