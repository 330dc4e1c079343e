// The port boss's side that the host and the export step call: it forwards the page's structure to
// the SWF export port.

#include <utility>

#include "lumapage/base_lumapage_port.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/swf/swf_export_port.h"

namespace lumapage {
namespace {

// Has no data of its own: each call queries the boss again for the interface it needs. The export
// port keeps a stack of open items, so the host's begins and ends must arrive here in properly
// nested pairs.
class SWFLumapagePort : public BaseLumapagePort {
 public:
  using BaseLumapagePort::BaseLumapagePort;

  // Without an export port there is nothing to complete, which counts as a failure, whereas
  // AbandonSpread just does nothing.
  ErrorCode CompleteSpread() override {
    Ref<ISWFExportPort> port = Query<ISWFExportPort>(this);
    return port ? port->EndPage() : kGenericFailure;
  }
  void AbandonSpread() override {
    if (Ref<ISWFExportPort> port = Query<ISWFExportPort>(this)) port->ResetPage();
  }
  // Stricter than IsInteractive, which stays true while drawing into a flattener.
  bool IsInteractiveExport() const override { return Interactive() && !DrawsIntoFlattener(); }
  bool IsInteractive() const override { return Interactive(); }

  ErrorCode BeginButton(GraphicsData*, const UIDRef& button) override {
    return Forward(&ISWFExportPort::BeginButtonPageItem, button);
  }
  ErrorCode BeginButtonState(ButtonState state) override {
    return Forward(&ISWFExportPort::BeginButtonState, std::int32_t(state));
  }
  ErrorCode EndButtonState(ButtonState state) override {
    return Forward(&ISWFExportPort::EndButtonState, std::int32_t(state));
  }
  // The item is not passed on, because the export port finishes whichever context is on top.
  ErrorCode EndButton(GraphicsData*, const UIDRef&) override {
    return Forward(&ISWFExportPort::EndButtonPageItem);
  }
  ErrorCode BeginMultiStateObject(GraphicsData*, const UIDRef& object) override {
    return Forward(&ISWFExportPort::BeginMSOPageItem, object);
  }
  ErrorCode BeginMultiStateState(std::int32_t state) override {
    return Forward(&ISWFExportPort::BeginMSOState, state);
  }
  ErrorCode EndMultiStateState(std::int32_t state) override {
    return Forward(&ISWFExportPort::EndMSOState, state);
  }
  ErrorCode EndMultiStateObject(GraphicsData*, const UIDRef&) override {
    return Forward(&ISWFExportPort::EndMSOPageItem);
  }
  // Falls back to mode 0 when there are no preferences.
  std::int32_t GetTextMode() const override {
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    return preferences ? preferences->GetTextExport() : 0;
  }

 private:
  // Mode 0 is the interactive one; missing preferences count as not interactive.
  bool Interactive() const {
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    return preferences && preferences->GetInteractivityMode() == 0;
  }
  // The two parameter packs are separate so that arguments needn't match the method's types
  // exactly; they are converted at the call. Both are empty for ends such as EndMSOPageItem.
  template <class... Params, class... Args>
  ErrorCode Forward(ErrorCode (ISWFExportPort::*call)(Params...), Args&&... args) {
    Ref<ISWFExportPort> port = Query<ISWFExportPort>(this);
    return port ? (port.get()->*call)(std::forward<Args>(args)...) : kGenericFailure;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFLumapagePort, kSWFLumapagePortImpl)

}  // namespace lumapage
