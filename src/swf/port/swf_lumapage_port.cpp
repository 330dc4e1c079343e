// The port boss's side that the host and the export step call: it forwards the page's structure to
// the SWF export port.

#include <array>

#include "drw/drw_interfaces.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/info_records.h"
#include "lumapage/swf/swf_export_port.h"
#include "lumapage/swf/swf_groups.h"
#include "tessaryn/drawing.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/media.h"

namespace lumapage {
namespace {

// The host's media kinds (0 sound, 1 video, 2 SWF) to the groups that carry them.
constexpr std::array<const char*, 3> kMediaGroups{kSoundGroup, kVideoGroup, kSWFGroup};

class SWFLumapagePort : public CKXUnknown<ILumapagePort> {
 public:
  explicit SWFLumapagePort(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode CompleteSpread() override {
    Ref<ISWFExportPort> port = Query<ISWFExportPort>(this);
    return port ? port->EndPage() : kGenericFailure;
  }
  void AbandonSpread() override {
    if (Ref<ISWFExportPort> port = Query<ISWFExportPort>(this)) port->ResetPage();
  }
  bool IsInteractiveExport() const override { return Interactive(); }
  bool IsInteractive() const override { return Interactive(); }

  ErrorCode BeginItemGroup(GraphicsData* graphics, std::int32_t, const UIDRef& item,
                           std::uint32_t kind) override {
    if (!graphics || !graphics->port || kind >= kMediaGroups.size()) return kSuccess;
    groups_.push_back(kMediaGroups[kind]);
    zov::Object dictionary;
    zov::Check(zov::Procs<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
    GraphicsSmartPtr<MediaItemInfo> info = MakeGraphicsObject<MediaItemInfo>(item);
    SetDictionaryObjectEntry(dictionary.get(), "Info", info.get());
    return graphics->port->BeginGroup(groups_.back(), dictionary.get());
  }
  ErrorCode EndItemGroup(GraphicsData* graphics) override {
    if (!graphics || !graphics->port || groups_.empty()) return kSuccess;
    const char* group = groups_.back();
    groups_.pop_back();
    return graphics->port->EndGroup(group);
  }

  ErrorCode BeginButton(GraphicsData*, const UIDRef& button) override {
    return Forward(&ISWFExportPort::BeginButtonPageItem, button);
  }
  ErrorCode BeginButtonState(ButtonState state) override {
    return Forward(&ISWFExportPort::BeginButtonState, std::int32_t(state));
  }
  ErrorCode EndButtonState(ButtonState state) override {
    return Forward(&ISWFExportPort::EndButtonState, std::int32_t(state));
  }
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
  std::int32_t GetTextMode() const override {
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    return preferences ? preferences->GetTextExport() : 0;
  }

 private:
  bool Interactive() const {
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    return preferences && preferences->GetInteractivityMode() == 0;
  }
  template <class... Params, class... Args>
  ErrorCode Forward(ErrorCode (ISWFExportPort::*call)(Params...), Args&&... args) {
    Ref<ISWFExportPort> port = Query<ISWFExportPort>(this);
    return port ? (port.get()->*call)(std::forward<Args>(args)...) : kGenericFailure;
  }

  std::vector<const char*> groups_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFLumapagePort, kSWFLumapagePortImpl)

}  // namespace lumapage
