/*
 * Keeps one process-wide map from a procedure's name and its interface's name to an address, and
 * answers lookups from it. The map is filled on the first lookup or initialization, and the core
 * procedures are entered by the same registrar that they expose, so a caller can look that
 * registrar up and add entries of its own. Removing an interface moves a counter whose address is
 * handed out, which lets holders of cached addresses see that they must ask again.
 */
#include "drw/drw_library.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "modules.h"
#include "object.h"
#include "zov/zov_core.h"

namespace {

using Key = std::pair<std::string, std::string>;

struct Registry {
  std::mutex mutex;
  std::map<Key, ZOVProcAddress> procedures;
  std::uint32_t unregisterCount = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

int initializations = 0;

bool RegisterProcAddress(const char* shortName, const char* typeName, ZOVProcAddress address) {
  if (!shortName || !typeName) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Registering a pair again replaces its address, and the counter stays where it is.
  registry.procedures[{shortName, typeName}] = address;
  return true;
}

void ReportError(const char*, const char*, std::int32_t) {}

void UnregisterInterface(const char* typeName) {
  if (!typeName) return;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.procedures, [&](const auto& entry) { return entry.first.second == typeName; });
  // Moves even when no entry matched, and under the lock, together with the removal.
  ++registry.unregisterCount;
}

const volatile std::uint32_t* GetUnregisterCountAddress() { return &TheRegistry().unregisterCount; }

bool IsMultiThreaded() { return false; }

template <class Proc>
ZOVProcAddress Address(Proc proc) {
  return reinterpret_cast<ZOVProcAddress>(proc);
}

void RegisterCore() {
  static std::once_flag once;
  // Runs once in the process, so an interface that was unregistered is not put back by later
  // lookups.
  std::call_once(once, [] {
    RegisterProcAddress(zov::kRegisterProcAddress, zov::kCoreInterface, Address(&RegisterProcAddress));
    RegisterProcAddress(zov::kReportError, zov::kCoreInterface, Address(&ReportError));
    RegisterProcAddress(zov::kUnregisterInterface, zov::kCoreInterface, Address(&UnregisterInterface));
    RegisterProcAddress(zov::kGetUnregisterCountAddress, zov::kCoreInterface,
                        Address(&GetUnregisterCountAddress));
    RegisterProcAddress(zov::kIsMultiThreaded, zov::kCoreInterface, Address(&IsMultiThreaded));
    for (void (*registerPart)() :
         {drwlib::RegisterZOVProcs, drwlib::RegisterPortProcs, drwlib::RegisterDictionaryProcs,
          drwlib::RegisterPathProcs, drwlib::RegisterPaintProcs, drwlib::RegisterImageProcs,
          drwlib::RegisterRasterProcs, drwlib::RegisterFlatteningProcs, drwlib::RegisterTracingProcs,
          drwlib::RegisterTextProcs, drwlib::RegisterSWFProcs, drwlib::RegisterSWFPortProcs})
      registerPart();
  });
}

}  // namespace

void drwlib::RegisterProc(const char* shortName, const char* typeName, ZOVProcAddress address) {
  RegisterProcAddress(shortName, typeName, address);
}

extern "C" {

ZOVProcAddress DRWLookupProcedure(const char* shortName, const char* typeName) {
  if (!shortName || !typeName) return nullptr;
  // Must come before the lock below: it registers through RegisterProcAddress, which takes the
  // same non-recursive mutex.
  RegisterCore();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.procedures.find({shortName, typeName});
  return found == registry.procedures.end() ? nullptr : found->second;
}

bool DRWInitialize(ZOVLookupProc lookup) {
  if (!lookup) return false;
  RegisterCore();
  ++initializations;
  return true;
}

void DRWTerminate() {
  // A surplus call stops at zero; the registered procedures stay.
  if (initializations > 0) --initializations;
}

int DRWInitializationCount() { return initializations; }
}
