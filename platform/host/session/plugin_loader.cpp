#include "plugin_loader.h"

#include <dlfcn.h>
#include <fmt/core.h>

#include "../object_model/object_model.h"
#include "../object_model/resource_file.h"

TsFile WResourceAccess::GetResourceFile() const {
  if (!moduleFile.IsValid()) return {};
  std::filesystem::path path = moduleFile.Path();
  path.replace_extension(".res");
  return TsFile(path);
}

namespace host {

std::unique_ptr<PlugInModule> PlugInModule::Load(const PlugInSpec& spec, std::string& error) {
  std::string module = spec.module.string();
  // The module's code stays mapped after it is closed: a handle that outlives the session still
  // finds the code behind its interface (its boss is an empty shell by then).
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* why = ::dlerror();
    error = fmt::format("{}: cannot be loaded: {}", module, why ? why : "unknown reason");
    return nullptr;
  }
  auto close = [&](std::string why) {
    error = std::move(why);
    ::dlclose(handle);
    return nullptr;
  };
  auto getPlugIn = reinterpret_cast<GetPlugInProc>(::dlsym(handle, kGetPlugInSymbol));
  if (!getPlugIn) return close(fmt::format("{}: exports no {}", module, kGetPlugInSymbol));
  IPlugIn* plugIn = getPlugIn();
  if (!plugIn) return close(fmt::format("{}: {} gave no plug-in", module, kGetPlugInSymbol));

  plugIn->SetPluginID(spec.id);
  PluginID id;
  plugIn->GetPluginID(id);
  if (id != spec.id)
    return close(fmt::format("{}: the plug-in does not keep its ID 0x{:X}", module, spec.id.Get()));
  TsFile resourceFile;
  plugIn->GetResourceFile(resourceFile);
  if (!resourceFile.IsValid()) return close(fmt::format("{}: the plug-in names no resource file", module));
  auto resources = ReadResourceFile(resourceFile.Path(), error);
  if (!resources) return close(error);
  if (resources->plugin != spec.id)
    return close(fmt::format("{}: declares plug-in 0x{:X}, not 0x{:X}", resourceFile.Path().string(),
                             resources->plugin.Get(), spec.id.Get()));

  bool loaded = false;
  try {
    loaded = plugIn->Load();
  } catch (...) {
  }
  if (!loaded) return close(fmt::format("{}: the plug-in failed to load", module));

  std::unique_ptr<PlugInModule> loadedModule(new PlugInModule(spec, handle, plugIn));
  loadedModule->name_ = resources->name;
  loadedModule->dataVersion_ = resources->dataVersion;
  InstallResources(std::move(*resources));
  plugIn->RegisterImplementations(spec.id);
  return loadedModule;
}

PlugInModule::~PlugInModule() {
  try {
    plugIn_->Unload();
  } catch (...) {
  }
  ObjectModel::Get().Forget(spec_.id);
  RemoveResources(spec_.id);
  ::dlclose(handle_);
}

}  // namespace host
