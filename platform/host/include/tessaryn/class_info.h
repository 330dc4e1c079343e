#pragma once
// What the object model knows of a boss class: its parent and which implementation answers an
// interface. Add-ins count as the class's own.

#include "tessaryn/ids.h"

namespace ClassInformation {

bool IsDeclared(ClassID cls);
ClassID GetParent(ClassID cls);
// True also for `cls == ancestor`.
bool IsDerivedFrom(ClassID cls, ClassID ancestor);
// The implementation that answers `iid` on bosses of `cls`, or kInvalidImpl.
ImplementationID GetImplementation(ClassID cls, InterfaceID iid);
inline bool HasImplementation(ClassID cls, InterfaceID iid) { return GetImplementation(cls, iid).IsValid(); }

}  // namespace ClassInformation
