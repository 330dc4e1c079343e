#pragma once
// Typed procedure tables made from the rows of an interface list, fetched through the binding and
// cached until the library's unregister counter moves.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "zov/zov_core.h"

namespace zov {

// A procedure of a table, typed by its signature.
template <class Signature>
using ProcPointer = Signature*;

// Stores what the binding found for one row; false when it found nothing.
template <class Proc>
bool FetchProc(Proc& proc, ZOVProcAddress address) {
  proc = reinterpret_cast<Proc>(address);
  return proc != nullptr;
}

}  // namespace zov

#define ZOV_TABLE_MEMBER_(name, type, ret, params) zov::ProcPointer<ret params> name = nullptr;
#define ZOV_TABLE_FETCH_(name, type, ret, params) found &= zov::FetchProc(name, lookup(#name, type));

// struct Table { static name; one typed pointer per row; bool Fetch(lookup); }
#define ZOV_DECLARE_TABLE(Table, interfaceName, LIST)            \
  struct Table {                                                 \
    static constexpr const char* kInterfaceName = interfaceName; \
    LIST(ZOV_TABLE_MEMBER_)                                      \
    bool Fetch(ZOVLookupProc lookup) {                           \
      bool found = true;                                         \
      LIST(ZOV_TABLE_FETCH_)                                     \
      return found;                                              \
    }                                                            \
  }

namespace zov {

// A spin lock that yields to other threads after 32 spins.
class SpinLock {
 public:
  void lock();
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};

SpinLock& TableLock();
// Moves whenever a cached table may be stale: an interface was unregistered, or the binding changed.
std::uint64_t TableGeneration();

// The process's table of `Table`, or null when unbound or when the library lacks one of its
// procedures.
template <class Table>
const Table* GetTable() {
  static Table table;
  static std::atomic<std::uint64_t> generation{~std::uint64_t{0}};
  static std::atomic<bool> complete{false};
  // Asked at every procedure call: the lock is taken only when the table is to be fetched anew.
  if (generation.load(std::memory_order_acquire) != TableGeneration()) {
    std::lock_guard guard(TableLock());
    const std::uint64_t now = TableGeneration();
    if (generation.load(std::memory_order_relaxed) != now) {
      table = Table{};
      ZOVLookupProc lookup = GetLookup();
      complete.store(lookup && table.Fetch(lookup), std::memory_order_relaxed);
      generation.store(now, std::memory_order_release);
    }
  }
  return complete.load(std::memory_order_relaxed) ? &table : nullptr;
}

ZOV_DECLARE_TABLE(ObjectProcs, "ZOVObjectInterface", ZOV_OBJECT_PROCS);
ZOV_DECLARE_TABLE(ErrorProcs, "ZOVErrorInterface", ZOV_ERROR_PROCS);
ZOV_DECLARE_TABLE(StringProcs, "ZOVStringInterface", ZOV_STRING_PROCS);
ZOV_DECLARE_TABLE(MemoryProcs, "ZOVMemoryInterface", ZOV_MEMORY_PROCS);
ZOV_DECLARE_TABLE(SharedBufferProcs, "ZOVSharedBufferInterface", ZOV_SHARED_BUFFER_PROCS);
ZOV_DECLARE_TABLE(StreamProcs, "ZOVStreamInterface", ZOV_STREAM_PROCS);
ZOV_DECLARE_TABLE(ProgressProcs, "ZOVProgressInterface", ZOV_PROGRESS_PROCS);

}  // namespace zov
