/*
 * Passes custom port calls on to the host's CustomPortProcs table, turning C text into host
 * strings on the way. Procedures are registered under an interface name, and that name then ties a
 * port to its instance record and its methods. Calls that return an error go through zov::Check;
 * the plain lookups hand back the host's answer.
 */
#include "drw/custom_port.h"

namespace drw {
namespace {

const CustomPortProcs& Custom() { return zov::Procs<CustomPortProcs>(); }

}  // namespace

void RegisterProcedures(const zov::String& interfaceName, std::span<const ProcRegistration> procedures) {
  for (const ProcRegistration& row : procedures) {
    zov::String shortName(row.shortName), typeName(row.typeName);
    zov::Check(Custom().RegisterProcedure(interfaceName.get(), shortName.get(), typeName.get(), row.address));
  }
}

void InstallCustomPort(ZOVObject port, const zov::String& interfaceName, void* record,
                       void (*deleter)(void*)) {
  // The interface goes on before the record, which is filed under its name; the deleter is handed
  // over only with the second call.
  zov::Check(Custom().RegisterInterface(port, interfaceName.get()));
  zov::Check(Custom().RegisterInstance(port, record, interfaceName.get(), deleter));
}

bool HasCustomPort(ZOVObject port, const zov::String& interfaceName) {
  return Custom().GetInstance(port, interfaceName.get());
}

void* GetInstanceRecord(ZOVObject port, const zov::String& interfaceName) {
  return Custom().NGetInstance(port, interfaceName.get());
}

ZOVProcAddress GetMethod(ZOVObject port, const zov::String& interfaceName, const char* shortName,
                         const char* typeName) {
  zov::String name(shortName), type(typeName);
  return Custom().GetMethod(port, interfaceName.get(), name.get(), type.get());
}

ZOVProcAddress GetParentMethod(ZOVObject port, const zov::String& interfaceName, const char* shortName,
                               const char* typeName) {
  // Two zov::String arguments select the overload below, so this does not call itself.
  return GetParentMethod(port, interfaceName, zov::String(shortName), zov::String(typeName));
}

ZOVProcAddress GetParentMethod(ZOVObject port, const zov::String& interfaceName, const zov::String& shortName,
                               const zov::String& typeName) {
  // Stays null unless the host fills it in; ForwardingPort tests for that and returns a default
  // value.
  ZOVProcAddress parent = nullptr;
  zov::Check(Custom().GetParentMethod(port, interfaceName.get(), shortName.get(), typeName.get(), &parent));
  return parent;
}

}  // namespace drw
