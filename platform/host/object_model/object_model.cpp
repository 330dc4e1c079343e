/*
 * Gathers the declarations of implementations, classes, add-ins, defaults and services, and
 * resolves them into one ClassLayout per class on demand. Layout merges a class with its ancestors
 * and caches the result; a successful declaration, or Forget, goes through Changed, which empties
 * that cache and raises the generation by which live bosses notice that their layout is old. The
 * free functions at the end forward to the single model: the host's declarations under
 * kInvalidPluginID, the class queries, and object creation, which goes through Boss.
 */
#include "object_model.h"

#include <algorithm>
#include <cstdio>

#include "boss.h"
#include "host_classes.h"
#include "tessaryn/class_info.h"
#include "tessaryn/host_testing.h"

namespace host {

namespace {
// Deeper than any real class tree; stops a parent cycle in a broken resource file.
constexpr int kMaxClassDepth = 64;
}  // namespace

// Binary search, which relies on Layout having sorted lookup by interface. The result indexes
// implementations and procs, not bindings; interfaces that share an implementation give the same
// index.
std::optional<std::size_t> ClassLayout::IndexOf(InterfaceID iid) const {
  auto found = std::lower_bound(lookup.begin(), lookup.end(), iid,
                                [](const auto& entry, InterfaceID wanted) { return entry.first < wanted; });
  if (found == lookup.end() || found->first != iid) return std::nullopt;
  return found->second;
}

ImplementationID ClassLayout::Find(InterfaceID iid) const {
  auto index = IndexOf(iid);
  return index ? implementations[*index] : kInvalidImpl;
}

// When an implementation serves several interfaces, the one bound earliest is the answer, with
// inherited bindings before the class's own.
InterfaceID ClassLayout::InterfaceOf(ImplementationID implementation) const {
  for (const auto& binding : bindings)
    if (binding.implementation == implementation) return binding.iid;
  return kInvalidInterfaceID;
}

// Built on first use, because declarations arrive from static objects of other source files, whose
// order of construction is not fixed.
ObjectModel& ObjectModel::Get() {
  static ObjectModel model;
  return model;
}

// Bosses hold their layouts by shared_ptr, so clearing the cache does not destroy a layout still
// in use; the new generation makes them rebind at their next query.
void ObjectModel::Changed() {
  ++generation_;
  layouts_.clear();
}

bool ObjectModel::DeclareImplementation(PluginID owner, ImplementationID id,
                                        const ImplementationProcs& procs) {
  // readWrite may be missing: such an implementation works but is not persistent. A refused
  // declaration returns before Changed, so cached layouts stay.
  if (!id.IsValid() || !procs.create || !procs.destroy || !procs.size) return false;
  if (implementations_.contains(id)) {
    std::fprintf(stderr, "host: implementation 0x%X is registered twice; the first one stays\n", id.Get());
    return false;
  }
  implementations_.emplace(id, ImplementationRecord{owner, procs});
  Changed();
  return true;
}

void ObjectModel::DeclareClass(PluginID owner, ClassDeclaration declaration) {
  // Copied out first, since the declaration is moved into its record. Unlike an implementation, a
  // class declared again replaces the earlier one.
  ClassID id = declaration.id;
  classes_[id] = ClassRecord{owner, std::move(declaration)};
  Changed();
}

// Kept apart from classes_, so an add-in may come before its class and outlasts a new declaration
// of it.
void ObjectModel::DeclareAddIn(PluginID owner, ClassID cls, std::vector<InterfaceBinding> interfaces) {
  addIns_[cls].push_back(AddIn{owner, std::move(interfaces)});
  Changed();
}

void ObjectModel::DeclareDefault(InterfaceID iid, ImplementationID implementation) {
  defaults_[iid] = implementation;
  Changed();
}

void ObjectModel::DeclareService(PluginID owner, ServiceID service, ClassID cls) {
  services_.push_back(Service{owner, service, cls});
  Changed();
}

// The host declares under kInvalidPluginID, so forgetting a plug-in leaves the host's entries.
// Defaults have no owner and stay as well.
void ObjectModel::Forget(PluginID owner) {
  std::erase_if(implementations_, [&](const auto& entry) { return entry.second.owner == owner; });
  std::erase_if(classes_, [&](const auto& entry) { return entry.second.owner == owner; });
  for (auto& [cls, addIns] : addIns_) std::erase_if(addIns, [&](const AddIn& a) { return a.owner == owner; });
  std::erase_if(services_, [&](const Service& s) { return s.owner == owner; });
  Changed();
}

const ImplementationRecord* ObjectModel::FindImplementation(ImplementationID id) const {
  auto found = implementations_.find(id);
  return found == implementations_.end() ? nullptr : &found->second;
}

// An explicit implementation wins over the default. Without either the result is kInvalidImpl, and
// Layout leaves the interface out.
ImplementationID ObjectModel::Bound(const InterfaceBinding& binding) const {
  if (binding.implementation.IsValid()) return binding.implementation;
  auto found = defaults_.find(binding.iid);
  return found == defaults_.end() ? kInvalidImpl : found->second;
}

// Works from the furthest ancestor down, so later bindings win: if the parent binds A to 1 and B
// to 2, and the class binds A to 3, the result is A to 3, B to 2. An ancestor's add-ins are
// applied in its own call, before the derived class's bindings.
void ObjectModel::Resolve(ClassID cls, int depth, std::vector<InterfaceBinding>& bindings) const {
  if (depth > kMaxClassDepth) return;
  auto bind = [&](const InterfaceBinding& binding) {
    InterfaceBinding resolved{binding.iid, Bound(binding)};
    auto same =
        std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.iid == binding.iid; });
    // Replacing in place keeps one entry per interface and the inherited position, which sets the
    // class order of implementations.
    if (same != bindings.end())
      *same = resolved;
    else
      bindings.push_back(resolved);
  };
  if (auto record = classes_.find(cls); record != classes_.end()) {
    const ClassDeclaration& declaration = record->second.declaration;
    if (declaration.parent.IsValid() && declaration.parent != cls)
      Resolve(declaration.parent, depth + 1, bindings);
    for (const auto& binding : declaration.interfaces) bind(binding);
  }
  if (auto addIns = addIns_.find(cls); addIns != addIns_.end())
    for (const auto& addIn : addIns->second)
      for (const auto& binding : addIn.interfaces) bind(binding);
}

std::shared_ptr<const ClassLayout> ObjectModel::Layout(ClassID cls) const {
  if (auto cached = layouts_.find(cls); cached != layouts_.end()) return cached->second;
  // Add-ins alone are enough for a layout, though IsDeclared still says no for such a class.
  if (!classes_.contains(cls) && !addIns_.contains(cls)) return nullptr;
  auto layout = std::make_shared<ClassLayout>();
  layout->id = cls;
  std::vector<InterfaceBinding> bindings;
  Resolve(cls, 0, bindings);
  for (const auto& binding : bindings) {
    if (!binding.implementation.IsValid()) continue;
    layout->bindings.push_back(binding);
    auto& implementations = layout->implementations;
    auto index = std::find(implementations.begin(), implementations.end(), binding.implementation);
    // One entry per implementation: bindings A to 7, B to 7 and C to 9 give implementations 7, 9
    // and lookup indexes 0, 0, 1. insert may move the storage, so its returned iterator must be
    // kept.
    if (index == implementations.end()) index = implementations.insert(index, binding.implementation);
    layout->lookup.emplace_back(binding.iid, std::uint32_t(index - implementations.begin()));
  }
  std::sort(layout->lookup.begin(), layout->lookup.end());
  for (ImplementationID implementation : layout->implementations) {
    const ImplementationRecord* record = FindImplementation(implementation);
    // A null entry for an undeclared implementation keeps procs parallel to implementations. The
    // pointers lead into implementations_, so they last only as long as the record.
    layout->procs.push_back(record ? &record->procs : nullptr);
    if (record && record->procs.readWrite)
      layout->persistent.emplace_back(implementation, record->procs.readWrite);
  }
  layouts_.emplace(cls, layout);
  return layout;
}

bool ObjectModel::IsDeclared(ClassID cls) const { return classes_.contains(cls); }

ClassID ObjectModel::Parent(ClassID cls) const {
  auto record = classes_.find(cls);
  return record == classes_.end() ? kInvalidClass : record->second.declaration.parent;
}

// Host names come first, so a declared class with the same name is not found by it.
std::optional<ClassID> ObjectModel::FindClassNamed(std::string_view name) const {
  for (const auto& entry : kHostClassNames)
    if (entry.name == name) return entry.id;
  for (const auto& [id, record] : classes_)
    if (record.declaration.name == name) return id;
  return std::nullopt;
}

std::vector<ClassID> ObjectModel::ServiceProviders(ServiceID service) const {
  std::vector<ClassID> providers;
  for (const auto& entry : services_)
    if (entry.service == service) providers.push_back(entry.cls);
  return providers;
}

void DeclareHostImplementation(ImplementationID id, const ImplementationProcs& procs) {
  ObjectModel::Get().DeclareImplementation(kInvalidPluginID, id, procs);
}
void DeclareHostClass(ClassDeclaration declaration) {
  ObjectModel::Get().DeclareClass(kInvalidPluginID, std::move(declaration));
}
void DeclareHostAddIn(ClassID cls, std::vector<InterfaceBinding> interfaces) {
  ObjectModel::Get().DeclareAddIn(kInvalidPluginID, cls, std::move(interfaces));
}
void DeclareDefaultImplementation(InterfaceID iid, ImplementationID implementation) {
  ObjectModel::Get().DeclareDefault(iid, implementation);
}
void DeclareHostService(ServiceID service, ClassID cls) {
  ObjectModel::Get().DeclareService(kInvalidPluginID, service, cls);
}

}  // namespace host

namespace ClassInformation {

bool IsDeclared(ClassID cls) { return host::ObjectModel::Get().IsDeclared(cls); }

ClassID GetParent(ClassID cls) { return host::ObjectModel::Get().Parent(cls); }

// A class counts as derived from itself. The depth limit ends the walk when parents form a cycle.
bool IsDerivedFrom(ClassID cls, ClassID ancestor) {
  for (int depth = 0; cls.IsValid() && depth <= 64; ++depth, cls = GetParent(cls))
    if (cls == ancestor) return true;
  return false;
}

ImplementationID GetImplementation(ClassID cls, InterfaceID iid) {
  auto layout = host::ObjectModel::Get().Layout(cls);
  return layout ? layout->Find(iid) : kInvalidImpl;
}

}  // namespace ClassInformation

namespace {
std::optional<ClassID>& RefusedClass() {
  static std::optional<ClassID> refused;
  return refused;
}
}  // namespace

namespace host::testing {
// An empty optional ends the refusal, since it compares unequal to any class in CreateObjectRaw.
void RefuseToCreate(std::optional<ClassID> cls) { RefusedClass() = cls; }
}  // namespace host::testing

// The new boss lives on through the interface's reference, or dies here when it has no such interface.
IKXUnknown* CreateObjectRaw(ClassID cls, InterfaceID iid) {
  if (RefusedClass() == cls) return nullptr;
  host::Boss* boss = host::Boss::New(cls);
  if (!boss) return nullptr;
  IKXUnknown* object = boss->QueryInterface(iid);
  boss->Release();
  return object;
}
