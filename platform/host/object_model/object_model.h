#pragma once
// Inside the host only: the registry of implementations, boss classes, add-ins and services, from
// the host's own declarations and the loaded plug-ins' registrations and resource files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host_registry.h"

namespace host {

struct ImplementationRecord {
  PluginID owner;  // kInvalidPluginID for the host
  ImplementationProcs procs;
};

// A class with all it inherits and its add-ins, resolved.
struct ClassLayout {
  ClassID id;
  // In the order of first binding; each implementation valid.
  std::vector<InterfaceBinding> bindings;
  // Distinct implementations in the order they were first bound.
  std::vector<ImplementationID> implementations;
  // The procedures of each, parallel to them; null for one not registered when the layout was made.
  std::vector<const ImplementationProcs*> procs;
  // Each interface with the index of its implementation, sorted by interface: queries are hot.
  std::vector<std::pair<InterfaceID, std::uint32_t>> lookup;
  // The implementations that the host streams, in class order, with their ReadWrite: asked for each
  // object that a document makes.
  std::vector<std::pair<ImplementationID, ReadWriteProc>> persistent;

  std::optional<std::size_t> IndexOf(InterfaceID iid) const;
  ImplementationID Find(InterfaceID iid) const;
  // The first interface bound to an implementation.
  InterfaceID InterfaceOf(ImplementationID implementation) const;
};

class ObjectModel {
 public:
  static ObjectModel& Get();

  // False (and nothing changes) when the ID is taken.
  bool DeclareImplementation(PluginID owner, ImplementationID id, const ImplementationProcs& procs);
  void DeclareClass(PluginID owner, ClassDeclaration declaration);
  void DeclareAddIn(PluginID owner, ClassID cls, std::vector<InterfaceBinding> interfaces);
  void DeclareDefault(InterfaceID iid, ImplementationID implementation);
  void DeclareService(PluginID owner, ServiceID service, ClassID cls);
  // Forgets everything a plug-in declared or registered.
  void Forget(PluginID owner);

  const ImplementationRecord* FindImplementation(ImplementationID id) const;
  // Null for a class that nothing declares.
  std::shared_ptr<const ClassLayout> Layout(ClassID cls) const;
  bool IsDeclared(ClassID cls) const;
  ClassID Parent(ClassID cls) const;
  std::optional<ClassID> FindClassNamed(std::string_view name) const;
  std::vector<ClassID> ServiceProviders(ServiceID service) const;
  // Moves whenever a declaration changes, so that live bosses pick up new add-ins.
  // Asked at every query: a plain read, without the singleton.
  static std::uint64_t Generation() { return generation_; }

 private:
  struct ClassRecord {
    PluginID owner;
    ClassDeclaration declaration;
  };
  struct AddIn {
    PluginID owner;
    std::vector<InterfaceBinding> interfaces;
  };
  struct Service {
    PluginID owner;
    ServiceID service;
    ClassID cls;
  };

  void Changed();
  void Resolve(ClassID cls, int depth, std::vector<InterfaceBinding>& bindings) const;
  ImplementationID Bound(const InterfaceBinding& binding) const;

  // Live objects point at their record's procedures: a record stays in place until its owner is
  // forgotten, after every boss has shed.
  std::unordered_map<ImplementationID, ImplementationRecord> implementations_;
  std::unordered_map<ClassID, ClassRecord> classes_;
  std::unordered_map<ClassID, std::vector<AddIn>> addIns_;
  std::unordered_map<InterfaceID, ImplementationID> defaults_;
  std::vector<Service> services_;
  mutable std::unordered_map<ClassID, std::shared_ptr<const ClassLayout>> layouts_;
  static inline std::uint64_t generation_ = 1;
};

}  // namespace host
