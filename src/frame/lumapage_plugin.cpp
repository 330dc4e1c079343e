/*
 * Ties the plug-in object to the host and to the module's lifetime. Static construction records
 * the module's path before the host can call GetPlugIn; the host then works through the object
 * returned there.
 */
#include "lumapage_plugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "drw/drw_library.h"
#include "lumapage/factory_record.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Must stay defined above moduleAttach: statics in one file are constructed in order, and the
// ModuleAttach constructor writes into this object.
LumapagePlugIn thePlugIn;

// Stands for the system's attach call: the resource file is found from the module's own path.
struct ModuleAttach {
  ModuleAttach() {
    Dl_info info{};
    // The address of a function in this module makes dladdr answer with this library's path and
    // not the host program's.
    if (!dladdr(reinterpret_cast<const void*>(&ThePlugIn), &info) || !info.dli_fname) return;
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(info.dli_fname, error);
    thePlugIn.ResourceAccess().moduleFile = TsFile(error ? std::filesystem::path(info.dli_fname) : path);
  }
} moduleAttach;

}  // namespace

LumapagePlugIn& ThePlugIn() { return thePlugIn; }

bool LumapagePlugIn::Load() {
  if (!VeskoClientPlugIn::Load()) return false;
  return DRWInitialize(GRUser::Instance().GetProcLookup());
}

bool LumapagePlugIn::Unload() {
  // The graphics library is terminated even if the base class fails to unload, and the caller
  // still gets the base class's result.
  bool done = VeskoClientPlugIn::Unload();
  DRWTerminate();
  return done;
}

void LumapagePlugIn::RegisterImplementations(PluginID plugin) {
  ISession* session = GetExecutionContextSession();
  if (!session) return;
  Ref<IImplementationRegistry> registry = Query<IImplementationRegistry>(session);
  if (!registry) return;
  for (const FactoryRecord* record = FactoryListHead(); record; record = record->next)
    registry->RegisterImplementation(plugin, record->id, record->create, record->destroy, record->size,
                                     record->readWrite, record->snapshot, record->reset);
}

}  // namespace lumapage

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &lumapage::ThePlugIn(); }
