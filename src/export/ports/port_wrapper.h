#pragma once
// The wrapper on a DRW port: named groups to the context handler, drawing to the top proxy port, or
// to the port's own procedures when there is none.

#include "lumapage/port_context_handler.h"

namespace lumapage::port_wrapper {

// Registers the wrapper's procedures once per process.
void RegisterProcedures();
// Puts the wrapper on `port`, for `handler`; false when it has one already.
bool Install(ZOVObject port, ILumapagePortContextHandler* handler);
bool IsInstalled(ZOVObject port);

// The proxy stack of a wrapped port.
ZOVError Push(ZOVObject port, ZOVObject proxy, const char* name);
ZOVObject Pop(ZOVObject port);
ZOVObject Peek(ZOVObject port);
const char* TopName(ZOVObject port);
void Clear(ZOVObject port);

}  // namespace lumapage::port_wrapper
