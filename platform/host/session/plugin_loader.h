#pragma once
// Inside the host only: one loaded plug-in module.

#include <memory>
#include <optional>
#include <string>

#include "tessaryn/host_session.h"
#include "tessaryn/plugin.h"

namespace host {

class PlugInModule {
 public:
  // Opens the module, finds GetPlugIn, sets the plug-in's ID, reads its resource file, calls Load,
  // declares the resources and lets the plug-in register its implementations. A failure unloads
  // the module again and answers null with one line in `error`.
  static std::unique_ptr<PlugInModule> Load(const PlugInSpec& spec, std::string& error);
  // Unload, forget the plug-in's declarations, close the module.
  ~PlugInModule();
  PlugInModule(const PlugInModule&) = delete;
  PlugInModule& operator=(const PlugInModule&) = delete;

  PluginID Id() const { return spec_.id; }
  const std::string& Name() const { return name_; }
  const std::filesystem::path& Module() const { return spec_.module; }
  std::optional<VersionID> DataVersion() const { return dataVersion_; }

 private:
  PlugInModule(PlugInSpec spec, void* handle, IPlugIn* plugIn)
      : spec_(std::move(spec)), handle_(handle), plugIn_(plugIn) {}

  PlugInSpec spec_;
  void* handle_;
  IPlugIn* plugIn_;
  std::string name_;
  std::optional<VersionID> dataVersion_;
};

}  // namespace host
