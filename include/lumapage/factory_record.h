#pragma once
// Every implementation of the plug-in has one static factory record; registration hands them all to
// the host's implementation registry, the most recently constructed first.

#include <new>

#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {

struct FactoryRecord {
  ImplementationID id;
  CreateProc create = nullptr;
  DestroyProc destroy = nullptr;
  SizeProc size = nullptr;
  ReadWriteProc readWrite = nullptr;
  SnapshotProc snapshot = nullptr;  // the two further slots, used by the layout suites alone
  ResetProc reset = nullptr;
  FactoryRecord* next = nullptr;
};

// The head of the list; records push themselves while static objects are built.
FactoryRecord*& FactoryListHead();

struct FactoryRecordLink {
  explicit FactoryRecordLink(FactoryRecord& record) {
    record.next = FactoryListHead();
    FactoryListHead() = &record;
  }
};

template <class Impl>
IKXUnknown* CreateImplementation(void* memory, IBoss* boss) {
  if (!memory) return nullptr;
  return static_cast<IKXUnknown*>(new (memory) Impl(boss));
}
template <class Impl>
void DestroyImplementation(IKXUnknown* object) {
  static_cast<Impl*>(object)->~Impl();
}
template <class Impl>
std::size_t ImplementationSize() {
  return sizeof(Impl);
}
// Persistent implementations have `void ReadWrite(IKXStream*, ImplementationID)`.
template <class Impl>
void ReadWriteImplementation(IKXUnknown* object, IKXStream* stream, ImplementationID id) {
  static_cast<Impl*>(object)->ReadWrite(stream, id);
}

}  // namespace lumapage

#define LUMAPAGE_FACTORY_CONCAT2(a, b) a##b
#define LUMAPAGE_FACTORY_CONCAT(a, b) LUMAPAGE_FACTORY_CONCAT2(a, b)

// One record of a non-persistent implementation. Use at namespace scope in the .cpp file.
#define LUMAPAGE_IMPLEMENTATION(ImplClass, implementationID)                                      \
  namespace {                                                                                     \
  ::lumapage::FactoryRecord LUMAPAGE_FACTORY_CONCAT(factoryRecord_, __LINE__){                    \
      ImplementationID(implementationID), &::lumapage::CreateImplementation<ImplClass>,           \
      &::lumapage::DestroyImplementation<ImplClass>, &::lumapage::ImplementationSize<ImplClass>}; \
  ::lumapage::FactoryRecordLink LUMAPAGE_FACTORY_CONCAT(factoryLink_, __LINE__){                  \
      LUMAPAGE_FACTORY_CONCAT(factoryRecord_, __LINE__)};                                         \
  }

// One record of a persistent implementation, whose ReadWrite the host calls.
#define LUMAPAGE_PERSISTENT_IMPLEMENTATION(ImplClass, implementationID)                          \
  namespace {                                                                                    \
  ::lumapage::FactoryRecord LUMAPAGE_FACTORY_CONCAT(factoryRecord_, __LINE__){                   \
      ImplementationID(implementationID), &::lumapage::CreateImplementation<ImplClass>,          \
      &::lumapage::DestroyImplementation<ImplClass>, &::lumapage::ImplementationSize<ImplClass>, \
      &::lumapage::ReadWriteImplementation<ImplClass>};                                          \
  ::lumapage::FactoryRecordLink LUMAPAGE_FACTORY_CONCAT(factoryLink_, __LINE__){                 \
      LUMAPAGE_FACTORY_CONCAT(factoryRecord_, __LINE__)};                                        \
  }

// One record of a non-persistent implementation whose state the host snapshots and resets.
#define LUMAPAGE_SNAPSHOT_IMPLEMENTATION(ImplClass, implementationID, snapshotProc, resetProc) \
  namespace {                                                                                  \
  ::lumapage::FactoryRecord LUMAPAGE_FACTORY_CONCAT(factoryRecord_, __LINE__){                 \
      ImplementationID(implementationID),                                                      \
      &::lumapage::CreateImplementation<ImplClass>,                                            \
      &::lumapage::DestroyImplementation<ImplClass>,                                           \
      &::lumapage::ImplementationSize<ImplClass>,                                              \
      nullptr,                                                                                 \
      (snapshotProc),                                                                          \
      (resetProc)};                                                                            \
  ::lumapage::FactoryRecordLink LUMAPAGE_FACTORY_CONCAT(factoryLink_, __LINE__){               \
      LUMAPAGE_FACTORY_CONCAT(factoryRecord_, __LINE__)};                                      \
  }
