// The ZDL port boss of one spread: the export step's view of it (ILumapagePort), the holder of its
// structure procedures (IZDLExportPort) and the handler of the media groups that the host draws.

#include <array>
#include <memory>
#include <string_view>

#include "lumapage/base_lumapage_port.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/interactive_port_procs.h"
#include "lumapage/motion/motion_drawing.h"
#include "lumapage/swf/swf_groups.h"
#include "lumapage/zdl/zdl_export_port.h"

namespace lumapage {
namespace {

// The text mode reported when the boss has no export preferences.
constexpr std::int32_t kTLFText = 3;

// Holds the procedures between Begin and End or Reset. Outside that span every structure call does
// nothing and answers success, so callers need not ask whether a spread is open.
class ZDLExportPort : public CKXUnknown<IZDLExportPort> {
 public:
  explicit ZDLExportPort(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode Begin(const UIDRef&) override {
    auto procs = std::make_unique<InteractivePortProcs>(InteractivePortProcs::FromBoss(this));
    // A set that tests false is dropped at once, and a set left from an earlier Begin is replaced
    // either way. After this failure procs_ is null, so later calls succeed without effect: the
    // result of Begin is the one sign of the problem.
    procs_ = *procs ? std::move(procs) : nullptr;
    return procs_ ? kSuccess : kGenericFailure;
  }
  ErrorCode End() override {
    procs_.reset();
    return kSuccess;
  }
  void Reset() override { procs_.reset(); }

  ErrorCode AddVideo(const UIDRef& item) override {
    // The last argument is the media kind: 0 for sound, 1 for video and 2 for SWF.
    return Call(&InteractivePortProcs::AddMediaItem, item, 1);
  }
  ErrorCode AddSound(const UIDRef& item) override {
    return Call(&InteractivePortProcs::AddMediaItem, item, 0);
  }
  ErrorCode AddSWF(const UIDRef& item) override { return Call(&InteractivePortProcs::AddMediaItem, item, 2); }
  ErrorCode BeginButtonPageItem(const UIDRef& item) override {
    return Call(&InteractivePortProcs::BeginButtonPageItem, item);
  }
  ErrorCode BeginButtonState(std::int32_t state) override {
    return Call(&InteractivePortProcs::BeginButtonState, state);
  }
  ErrorCode EndButtonState(std::int32_t state) override {
    return Call(&InteractivePortProcs::EndButtonState, state);
  }
  ErrorCode EndButtonPageItem(const UIDRef& item) override {
    return Call(&InteractivePortProcs::EndButtonPageItem, item);
  }
  ErrorCode BeginMSOPageItem(const UIDRef& item) override {
    return Call(&InteractivePortProcs::BeginMSOPageItem, item);
  }
  ErrorCode BeginMSOState(std::int32_t state) override {
    return Call(&InteractivePortProcs::BeginMSOState, state);
  }
  ErrorCode EndMSOState(std::int32_t state) override {
    return Call(&InteractivePortProcs::EndMSOState, state);
  }
  ErrorCode EndMSOPageItem(const UIDRef& item) override {
    return Call(&InteractivePortProcs::EndMSOPageItem, item);
  }
  ErrorCode BeginMotionPreset(const void* data, std::size_t size) override {
    return Call(&InteractivePortProcs::BeginMotionPreset, data, size);
  }
  ErrorCode EndMotionPreset() override { return Call(&InteractivePortProcs::EndMotionPreset); }
  ErrorCode BeginLayer(const UIDRef& layer) override {
    return Call(&InteractivePortProcs::BeginLayer, layer);
  }
  ErrorCode EndLayer(const UIDRef& layer) override { return Call(&InteractivePortProcs::EndLayer, layer); }

 private:
  // Two parameter packs are needed: `Params` comes from the procedure's signature and `Args` from
  // the call. For AddMediaItem the literal 1 is deduced as int and converted on the call; a single
  // pack would have to match both exactly.
  template <class... Params, class... Args>
  ErrorCode Call(ErrorCode (InteractivePortProcs::*proc)(Params...) const, Args&&... args) const {
    return procs_ ? ((*procs_).*proc)(std::forward<Args>(args)...) : kSuccess;
  }

  std::unique_ptr<InteractivePortProcs> procs_;
};

// Passes the drawing's structure calls on to the IZDLExportPort of the same boss, which it queries
// anew for each call. Buttons, states and layers thus reach the procedures that Begin stored
// there.
class ZDLLumapagePort : public BaseLumapagePort {
 public:
  using BaseLumapagePort::BaseLumapagePort;

  ErrorCode CompleteSpread() override {
    Ref<IZDLExportPort> port = Query<IZDLExportPort>(this);
    return port ? port->End() : kSuccess;
  }
  // Drops the procedures as End does, but has no result to report.
  void AbandonSpread() override {
    if (Ref<IZDLExportPort> port = Query<IZDLExportPort>(this)) port->Reset();
  }
  // Narrower than IsInteractive: drawing into the flattener does not count as an interactive
  // export, even when the preferences ask for interactivity.
  bool IsInteractiveExport() const override { return Interactive() && !DrawsIntoFlattener(); }
  bool IsInteractive() const override { return Interactive(); }

  ErrorCode BeginButton(GraphicsData*, const UIDRef& button) override {
    return Forward(&IZDLExportPort::BeginButtonPageItem, button);
  }
  ErrorCode BeginButtonState(ButtonState state) override {
    return Forward(&IZDLExportPort::BeginButtonState, std::int32_t(state));
  }
  ErrorCode EndButtonState(ButtonState state) override {
    return Forward(&IZDLExportPort::EndButtonState, std::int32_t(state));
  }
  ErrorCode EndButton(GraphicsData*, const UIDRef& button) override {
    return Forward(&IZDLExportPort::EndButtonPageItem, button);
  }
  ErrorCode BeginMultiStateObject(GraphicsData*, const UIDRef& object) override {
    return Forward(&IZDLExportPort::BeginMSOPageItem, object);
  }
  ErrorCode BeginMultiStateState(std::int32_t state) override {
    return Forward(&IZDLExportPort::BeginMSOState, state);
  }
  ErrorCode EndMultiStateState(std::int32_t state) override {
    return Forward(&IZDLExportPort::EndMSOState, state);
  }
  ErrorCode EndMultiStateObject(GraphicsData*, const UIDRef& object) override {
    return Forward(&IZDLExportPort::EndMSOPageItem, object);
  }
  ErrorCode BeginLayer(const UIDRef& layer) override { return Forward(&IZDLExportPort::BeginLayer, layer); }
  ErrorCode EndLayer(const UIDRef& layer) override { return Forward(&IZDLExportPort::EndLayer, layer); }
  std::int32_t GetTextMode() const override {
    Ref<IZDLExportPreferences> preferences = Query<IZDLExportPreferences>(this);
    return preferences ? preferences->GetTextExport() : kTLFText;
  }

 private:
  // Mode 0 is the interactive one. Missing preferences count as not interactive, whereas
  // GetTextMode falls back on a default.
  bool Interactive() const {
    Ref<IZDLExportPreferences> preferences = Query<IZDLExportPreferences>(this);
    return preferences && preferences->GetInteractivityMode() == 0;
  }
  // A boss without the export port interface answers success, so the drawing goes on without
  // structure calls.
  template <class... Params, class... Args>
  ErrorCode Forward(ErrorCode (IZDLExportPort::*operation)(Params...), Args&&... args) const {
    Ref<IZDLExportPort> port = Query<IZDLExportPort>(this);
    return port ? (port.get()->*operation)(std::forward<Args>(args)...) : kSuccess;
  }
};

// The media groups become media items of the port; the result of adding one does not stop the drawing.
struct MediaGroup {
  std::string_view key;
  // A pointer to a virtual member of the interface: calling it through the queried port reaches
  // the override in ZDLExportPort.
  ErrorCode (IZDLExportPort::*add)(const UIDRef&);
};
// CanHandle, BeginHandling and EndHandling all look groups up in this table, so a new kind of
// media group needs just one more entry here.
constexpr std::array kMediaGroups{
    MediaGroup{kVideoGroup, &IZDLExportPort::AddVideo},
    MediaGroup{kSoundGroup, &IZDLExportPort::AddSound},
    MediaGroup{kSWFGroup, &IZDLExportPort::AddSWF},
};

// The pointer leads into the constant table and stays valid; null means that the key is no media
// group.
const MediaGroup* FindMediaGroup(const KXString& key) {
  for (const MediaGroup& group : kMediaGroups)
    if (IsGroupKey(key, group.key)) return &group;
  return nullptr;
}

bool IsMotionGroup(const KXString& key) { return IsGroupKey(key, kMotionPresetGroup); }

// Media groups do their work in BeginHandling, where the item is added, and need nothing at their
// end. A motion group brackets the drawing between its begin and its end, so both calls are passed
// on.
class ZDLPortContextHandler : public BaseLumapagePortContextHandler {
 public:
  using BaseLumapagePortContextHandler::BaseLumapagePortContextHandler;

  // Asked for every group that is drawn.
  bool CanHandle(const KXString& name) override { return FindMediaGroup(name) || IsMotionGroup(name); }
  // A motion goes on as its info record, which holds the item and its motion.
  ErrorCode BeginHandling(const KXString& key, Dictionary* dictionary) override {
    if (IsMotionGroup(key)) {
      lumo::AnimationCoreItemInfo* info = dictionary ? ReadMotionGroupInfo(*dictionary) : nullptr;
      Ref<IZDLExportPort> port = Query<IZDLExportPort>(this);
      // Stricter than for media: a motion without its record or without a port is a failure,
      // because there is nothing to begin.
      if (!info || !port) return kFailure;
      // The record travels as an untyped pointer, so its own size goes with it, not the size of
      // the pointer.
      return port->BeginMotionPreset(info, sizeof *info);
    }
    const MediaGroup* group = FindMediaGroup(key);
    if (!group) return kFailure;
    const std::optional<UIDRef> item = dictionary ? GetInfoUIDRef(*dictionary) : std::nullopt;
    // A media group that names no item is passed over without an error.
    if (!item) return kSuccess;
    if (Ref<IZDLExportPort> port = Query<IZDLExportPort>(this)) (port.get()->*group->add)(*item);
    return kSuccess;
  }
  // Success for a media group, whose work is already done, and failure for a key that CanHandle
  // would not have accepted.
  ErrorCode EndHandling(const KXString& key) override {
    if (IsMotionGroup(key)) {
      Ref<IZDLExportPort> port = Query<IZDLExportPort>(this);
      return port ? port->EndMotionPreset() : kSuccess;
    }
    return FindMediaGroup(key) ? kSuccess : kFailure;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(ZDLExportPort, kZDLExportPortImpl)
LUMAPAGE_IMPLEMENTATION(ZDLLumapagePort, kZDLLumapagePortImpl)
LUMAPAGE_IMPLEMENTATION(ZDLPortContextHandler, kZDLPortContextHandlerImpl)

}  // namespace lumapage
