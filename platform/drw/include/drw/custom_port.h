#pragma once
// Custom ports on the client's side: procedures that override a port's own, stacked on one port
// object in any order, each reaching the one below through its parent.

#include <span>
#include <string_view>

#include "drw/drw_interfaces.h"
#include "zov/zov_handle.h"

namespace drw {

using PortHandle = zov::Handle<PortProcs>;

struct ProcRegistration {
  const char* shortName;
  const char* typeName;
  ZOVProcAddress address;
};

template <PortProc P>
ProcRegistration Override(typename PortProcTraits<P>::Proc proc) {
  return {PortProcTraits<P>::kShortName, PortProcTraits<P>::kTypeName,
          reinterpret_cast<ZOVProcAddress>(proc)};
}

// Registers procedures for an interface name; a later registration of a pair replaces it.
void RegisterProcedures(const zov::String& interfaceName, std::span<const ProcRegistration> procedures);
// Puts the interface on the port, with its instance record; `deleter` runs when the port dies.
void InstallCustomPort(ZOVObject port, const zov::String& interfaceName, void* record,
                       void (*deleter)(void*));
bool HasCustomPort(ZOVObject port, const zov::String& interfaceName);
void* GetInstanceRecord(ZOVObject port, const zov::String& interfaceName);
ZOVProcAddress GetMethod(ZOVObject port, const zov::String& interfaceName, const char* shortName,
                         const char* typeName);
ZOVProcAddress GetParentMethod(ZOVObject port, const zov::String& interfaceName, const char* shortName,
                               const char* typeName);

ZOVProcAddress GetParentMethod(ZOVObject port, const zov::String& interfaceName, const zov::String& shortName,
                               const zov::String& typeName);

// The procedure that the interface replaced on this port, or null. Forwarding ports ask on every
// call, so the names of each procedure are made once.
template <PortProc P>
typename PortProcTraits<P>::Proc ParentProc(ZOVObject port, const zov::String& interfaceName) {
  static const zov::String shortName(PortProcTraits<P>::kShortName), typeName(PortProcTraits<P>::kTypeName);
  return reinterpret_cast<typename PortProcTraits<P>::Proc>(
      GetParentMethod(port, interfaceName, shortName, typeName));
}

// Base of a forwarding port: a procedure for every row that hands the call to the parent. A derived
// `Impl` (with `static const zov::String& InterfaceName()`) hides the rows it handles itself, and
// Register<Impl>() registers one procedure per row, its own where it has one.
template <class Impl>
struct ForwardingPort {
#define DRW_FORWARD_(name, type, ret, params, args)                           \
  static ret name DRW_PORT_PARAMS(params) {                                   \
    auto parent = ParentProc<PortProc::k##name>(port, Impl::InterfaceName()); \
    if (!parent) return ret();                                                \
    return parent DRW_PORT_ARGS(args);                                        \
  }
  DRW_PORT_PROCS(DRW_FORWARD_)
#undef DRW_FORWARD_

  static void Register() {
    static const ProcRegistration kAll[] = {
#define DRW_FORWARD_ROW_(name, type, ret, params, args) \
  {#name, type, reinterpret_cast<ZOVProcAddress>(static_cast<ret(*) DRW_PORT_PARAMS(params)>(&Impl::name))},
        DRW_PORT_PROCS(DRW_FORWARD_ROW_)
#undef DRW_FORWARD_ROW_
    };
    RegisterProcedures(Impl::InterfaceName(), kAll);
  }
};

}  // namespace drw
