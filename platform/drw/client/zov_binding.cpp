#include "zov/zov_binding.h"

#include "zov/zov_core.h"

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

template <class Proc>
bool Fetch(ZOVLookupProc lookup, const char* name, Proc& out) {
  out = reinterpret_cast<Proc>(lookup(name, kCoreInterface));
  return out != nullptr;
}

}  // namespace

bool InitializeBinding(ZOVLookupProc lookup) {
  Binding& binding = TheBinding();
  if (binding.lookup) return true;
  if (!lookup) return false;
  Binding fresh;
  fresh.lookup = lookup;
  if (!Fetch(lookup, kRegisterProcAddress, fresh.registerProcAddress) ||
      !Fetch(lookup, kReportError, fresh.reportError) ||
      !Fetch(lookup, kUnregisterInterface, fresh.unregisterInterface) ||
      !Fetch(lookup, kGetUnregisterCountAddress, fresh.getUnregisterCountAddress) ||
      !Fetch(lookup, kIsMultiThreaded, fresh.isMultiThreaded))
    return false;
  fresh.unregisterCount = fresh.getUnregisterCountAddress();
  binding = fresh;
  return true;
}

void TerminateBinding() {
  Binding& binding = TheBinding();
  if (!binding.lookup) return;
  binding = Binding{};
}

bool IsBound() { return TheBinding().lookup != nullptr; }

ZOVLookupProc GetLookup() { return TheBinding().lookup; }

}  // namespace zov
