// The SWF preview panel. The host shows no panels; this one only says whether it is ready.

#include "object_model/host_registry.h"
#include "tessaryn/ui.h"

namespace host {
namespace {

inline constexpr ImplementationID kSWFPreviewPanelImpl{0x7F300085};
inline constexpr ImplementationID kSWFPreviewPanelProviderImpl{0x7F300086};

// One flag for the whole process, true until SetPreviewPanelReady changes it. As a function's
// static it exists from its first use, whatever the order in which globals are set up.
bool& Ready() {
  static bool ready = true;
  return ready;
}

class SWFPreviewPanel : public CKXUnknown<ISWFPreviewPanel> {
 public:
  explicit SWFPreviewPanel(IBoss* boss) : CKXUnknown(boss) {}
  // Reads the shared flag at each call, so a change also reaches panels that already exist.
  bool IsReady() const override { return Ready(); }
};
TESSARYN_HOST_IMPLEMENTATION(SWFPreviewPanel, kSWFPreviewPanelImpl, false)

class SWFPreviewPanelProvider final : public CServiceProvider {
 public:
  explicit SWFPreviewPanelProvider(IBoss* boss) : CServiceProvider(boss, kPanelService, "SWF preview") {}
};
TESSARYN_HOST_IMPLEMENTATION(SWFPreviewPanelProvider, kSWFPreviewPanelProviderImpl, false)

HostDeclaration previewPanel{[] {
  DeclareHostClass({kSWFPreviewPanelClass,
                    kInvalidClass,
                    {{ISWFPreviewPanel::kDefaultIID, kSWFPreviewPanelImpl},
                     {IQ9ServiceProvider::kDefaultIID, kSWFPreviewPanelProviderImpl}},
                    "SWF preview panel"});
  // Lists the class under the same service that its provider names, tying the two together.
  DeclareHostService(kPanelService, kSWFPreviewPanelClass);
}};

}  // namespace

void SetPreviewPanelReady(bool ready) { Ready() = ready; }

}  // namespace host
