#pragma once
// The host's graphics user context and the plug-in base that binds the graphics library.

#include "tessaryn/plugin.h"
#include "zov/zov_binding.h"

class GRUser {
 public:
  static GRUser& Instance();
  // The procedure-lookup entry for graphics clients.
  ZOVLookupProc GetProcLookup() const { return lookup_; }
  // Tests hand over another entry (one that hides a procedure, say).
  void SetProcLookup(ZOVLookupProc lookup) { lookup_ = lookup; }

 private:
  GRUser();
  ZOVLookupProc lookup_;
};

// A plug-in that draws: Load binds the ZOV binding, Unload releases it.
// Its code is compiled into the plug-in, so the binding it makes is the plug-in's own.
class VeskoClientPlugIn : public PlugIn {
 public:
  bool Load() override {
    return PlugIn::Load() && zov::InitializeBinding(GRUser::Instance().GetProcLookup());
  }
  bool Unload() override {
    bool done = PlugIn::Unload();
    zov::TerminateBinding();
    return done;
  }
};
