#pragma once
// Inside the host only: how the host declares its own implementations and boss classes. Plug-in
// classes come from the plug-in's resource file; both end in the same registry.

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace host {

// kInvalidImpl as the implementation binds the host's default implementation of the interface.
struct InterfaceBinding {
  InterfaceID iid;
  ImplementationID implementation;
};

// A boss class: its interfaces, and those of the class it inherits from (`parent`). Its own
// bindings, then its add-ins, replace the parent's for the same interface.
struct ClassDeclaration {
  ClassID id;
  ClassID parent = kInvalidClass;
  std::vector<InterfaceBinding> interfaces;
  std::string name = {};  // for messages
};

// The host's own implementations and classes, gathered while libtessaryn's static objects are built
// and handed to the session's registries when it starts.
void DeclareHostImplementation(ImplementationID id, const ImplementationProcs& procs);
void DeclareHostClass(ClassDeclaration declaration);
// Add-ins: further interfaces on an existing class (a plug-in's resource file does the same).
void DeclareHostAddIn(ClassID cls, std::vector<InterfaceBinding> interfaces);
// The implementation that an interface named alone (without its implementation) stands for.
void DeclareDefaultImplementation(InterfaceID iid, ImplementationID implementation);
// A provider of a service: bosses of `cls`, in declaration order.
void DeclareHostService(ServiceID service, ClassID cls);

template <class Impl>
IKXUnknown* CreateHost(void* memory, IBoss* boss) {
  return memory ? static_cast<IKXUnknown*>(new (memory) Impl(boss)) : nullptr;
}
template <class Impl>
void DestroyHost(IKXUnknown* object) {
  static_cast<Impl*>(object)->~Impl();
}
template <class Impl>
std::size_t SizeOfHost() {
  return sizeof(Impl);
}
template <class Impl>
void ReadWriteHost(IKXUnknown* object, IKXStream* stream, ImplementationID id) {
  static_cast<Impl*>(object)->ReadWrite(stream, id);
}

template <class Impl>
ImplementationProcs HostProcs(bool persistent) {
  ImplementationProcs procs{&CreateHost<Impl>, &DestroyHost<Impl>, &SizeOfHost<Impl>};
  if constexpr (requires(Impl * impl, IKXStream * stream) { impl->ReadWrite(stream, ImplementationID{}); })
    if (persistent) procs.readWrite = &ReadWriteHost<Impl>;
  return procs;
}

struct HostDeclaration {
  template <class F>
  explicit HostDeclaration(F declare) {
    declare();
  }
};

}  // namespace host

#define TESSARYN_CONCAT2(a, b) a##b
#define TESSARYN_CONCAT(a, b) TESSARYN_CONCAT2(a, b)
// Declares a host implementation at namespace scope; `persistent` makes the host stream it.
#define TESSARYN_HOST_IMPLEMENTATION(ImplClass, implementationID, persistent)        \
  static ::host::HostDeclaration TESSARYN_CONCAT(hostImplementation_, __LINE__){[] { \
    ::host::DeclareHostImplementation(ImplementationID(implementationID),            \
                                      ::host::HostProcs<ImplClass>(persistent));     \
  }};
