#pragma once
// The plug-in object that the host drives: Load binds the graphics library, registration hands
// every factory record to the session.

#include "tessaryn/graphics_user.h"

namespace lumapage {

class LumapagePlugIn : public VeskoClientPlugIn {
 public:
  bool Load() override;
  bool Unload() override;
  void RegisterImplementations(PluginID plugin) override;
};

// The one plug-in object of the module.
LumapagePlugIn& ThePlugIn();

}  // namespace lumapage
