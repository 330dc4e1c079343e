/*
 * Defines four registration procedures whose empty bodies register nothing.
 */
#include "modules.h"
namespace drwlib {
void RegisterRasterProcs() {}
void RegisterFlatteningProcs() {}
void RegisterTracingProcs() {}
void RegisterSWFProcs() {}
}
