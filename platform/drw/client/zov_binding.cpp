/*
 * Holds the client's one link to the host: the lookup procedure and the core procedures fetched
 * through it. InitializeBinding fills the link, TerminateBinding empties it, and both step
 * bindingEpoch under TableLock. TableGeneration joins that epoch with the host's unregister count,
 * so a changed number marks tables fetched earlier as stale.
 */
#include "zov/zov_binding.h"

#include <atomic>
#include <thread>

#include "zov/zov_core.h"
#include "zov/zov_interface.h"

namespace zov {
namespace {

struct Binding {
  ZOVLookupProc lookup = nullptr;
  RegisterProcAddressProc registerProcAddress = nullptr;
  ReportErrorProc reportError = nullptr;
  UnregisterInterfaceProc unregisterInterface = nullptr;
  GetUnregisterCountAddressProc getUnregisterCountAddress = nullptr;
  IsMultiThreadedProc isMultiThreaded = nullptr;
  const volatile std::uint32_t* unregisterCount = nullptr;
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

// Moves at every bind and unbind, so that no table outlives the binding it came from.
std::atomic<std::uint64_t> bindingEpoch{0};

template <class Proc>
bool Fetch(ZOVLookupProc lookup, const char* name, Proc& out) {
  out = reinterpret_cast<Proc>(lookup(name, kCoreInterface));
  return out != nullptr;
}

}  // namespace

void SpinLock::lock() {
  for (int spins = 0; flag_.test_and_set(std::memory_order_acquire); ++spins) {
    // The first 32 failed tries spin on; after that the thread yields between tries, to let the
    // holder run.
    if (spins >= 32) std::this_thread::yield();
  }
}

SpinLock& TableLock() {
  static SpinLock lock;
  return lock;
}

std::uint64_t TableGeneration() {
  const Binding& binding = TheBinding();
  std::uint64_t count = binding.unregisterCount ? *binding.unregisterCount : 0;
  // The epoch fills the upper half and the 32-bit count the lower: epoch 1 with count 3 gives
  // 0x100000003, and an unbind then gives 0x200000000, as the counter is gone.
  return (bindingEpoch.load(std::memory_order_relaxed) << 32) | count;
}

bool InitializeBinding(ZOVLookupProc lookup) {
  Binding& binding = TheBinding();
  // While bound, a new lookup is ignored; TerminateBinding has to come first to change it.
  if (binding.lookup) return true;
  if (!lookup) return false;
  // Built aside, so a missing core procedure returns false with the binding still empty, and a
  // later call may try again.
  Binding fresh;
  fresh.lookup = lookup;
  if (!Fetch(lookup, kRegisterProcAddress, fresh.registerProcAddress) ||
      !Fetch(lookup, kReportError, fresh.reportError) ||
      !Fetch(lookup, kUnregisterInterface, fresh.unregisterInterface) ||
      !Fetch(lookup, kGetUnregisterCountAddress, fresh.getUnregisterCountAddress) ||
      !Fetch(lookup, kIsMultiThreaded, fresh.isMultiThreaded))
    return false;
  fresh.unregisterCount = fresh.getUnregisterCountAddress();
  std::lock_guard guard(TableLock());
  binding = fresh;
  ++bindingEpoch;
  return true;
}

void TerminateBinding() {
  Binding& binding = TheBinding();
  if (!binding.lookup) return;
  std::lock_guard guard(TableLock());
  binding = Binding{};
  ++bindingEpoch;
}

bool IsBound() { return TheBinding().lookup != nullptr; }

ZOVLookupProc GetLookup() { return TheBinding().lookup; }

}  // namespace zov
