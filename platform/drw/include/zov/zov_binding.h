#pragma once
// The ZOV binding: the client's view of the graphics library. Procedures are looked up by
// (short name, type name) through one entry that the host hands over, and cached per interface
// until the library's unregister counter moves.

#include <cstdint>

using ZOVProcAddress = void (*)();
using ZOVLookupProc = ZOVProcAddress (*)(const char* shortName, const char* typeName);

namespace zov {
// Binds the client to `lookup` and fetches the five core procedures (register a procedure
// address, report an error, unregister an interface, address of the unregister counter, is
// multi-threaded). False when `lookup` is null or a core procedure is missing; true at once when
// already bound.
bool InitializeBinding(ZOVLookupProc lookup);
// Runs the terminate lists (releasing every cached procedure table) and forgets the entry. Does
// nothing when not bound.
void TerminateBinding();
bool IsBound();
ZOVLookupProc GetLookup();
}  // namespace zov
