#pragma once
// What a plug-in module offers its host, and the host's bases for it.

#include "tessaryn/file.h"
#include "tessaryn/ids.h"

class IPlugIn {
 public:
  virtual bool Load() = 0;
  virtual bool Unload() = 0;
  virtual bool CanUnload() { return false; }
  virtual bool IsEnabled() { return true; }
  virtual void Idle() {}
  virtual void GetPluginID(PluginID& id) const = 0;
  virtual void SetPluginID(PluginID id) = 0;
  virtual void GetResourceFile(TsFile& file) const = 0;
  virtual void RegisterImplementations(PluginID plugin) = 0;
  virtual ~IPlugIn() = default;
};

// The module's one export.
extern "C" using GetPlugInProc = IPlugIn * (*)();
inline constexpr const char* kGetPlugInSymbol = "GetPlugIn";

// The module's own file, recorded when the module is loaded; its resource file lies beside it
// with the extension ".res".
struct WResourceAccess {
  TsFile moduleFile;
  TsFile GetResourceFile() const;
};

class PlugIn : public IPlugIn {
 public:
  bool Load() override { return true; }
  bool Unload() override { return true; }
  void GetPluginID(PluginID& id) const override { id = id_; }
  void SetPluginID(PluginID id) override { id_ = id; }
  void GetResourceFile(TsFile& file) const override { file = resources_.GetResourceFile(); }

  WResourceAccess& ResourceAccess() { return resources_; }

 private:
  PluginID id_ = kInvalidPluginID;
  WResourceAccess resources_;
};
