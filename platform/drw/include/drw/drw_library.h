#pragma once
// The DRW library's numbered entries and the lookup that the host hands its graphics clients.

#include "zov/zov_binding.h"

extern "C" {
// Resolves a procedure of DRW or of the binding by (short name, type name); null when unknown.
ZOVProcAddress DRWLookupProcedure(const char* shortName, const char* typeName);
// Initialises DRW for a client that looks procedures up through `lookup`.
bool DRWInitialize(ZOVLookupProc lookup);
void DRWTerminate();
// How many clients initialised DRW and have not terminated it.
int DRWInitializationCount();
}
