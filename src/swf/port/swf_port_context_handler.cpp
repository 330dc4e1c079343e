// The SWF port boss's handler of named groups: media, hyperlinks, motions and shader filters become
// calls of the SWF export port.

#include <array>
#include <string_view>
#include <vector>

#include "lumapage/base_lumapage_port.h"
#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/info_records.h"
#include "lumapage/motion/motion_drawing.h"
#include "lumapage/port_context_handler.h"
#include "lumapage/public_utils.h"
#include "lumapage/swf/swf_export_port.h"
#include "lumapage/swf/swf_groups.h"

namespace lumapage {
namespace {

enum class Group { kVideo, kSound, kSWF, kHyperlink, kMotionPreset, kGlowsmithFilter, kOther };

// Ties a group key to the work it needs, so that CanHandle, BeginHandling and EndHandling decide
// by one table. A new group needs a row here and a case in both switches.
struct GroupRow {
  std::string_view key;
  Group group;
  bool unlessFlattening;  // handled only when transparency is not flattened
};
constexpr std::array kGroups{
    GroupRow{kVideoGroup, Group::kVideo, true},
    GroupRow{kSoundGroup, Group::kSound, false},
    GroupRow{kSWFGroup, Group::kSWF, true},
    GroupRow{kHyperlinkGroup, Group::kHyperlink, false},
    GroupRow{kMotionPresetGroup, Group::kMotionPreset, true},
    GroupRow{kGlowsmithFilterGroup, Group::kGlowsmithFilter, true},
};

// Null for a key that is in no row: CanHandle then declines the group, and the begin and end calls
// fail.
const GroupRow* FindGroup(const KXString& key) {
  for (const GroupRow& row : kGroups)
    if (IsGroupKey(key, row.key)) return &row;
  return nullptr;
}

// Anything but video and sound comes out as kSWF, so call it for the three media groups alone.
constexpr SWFMediaKind MediaKindOf(Group group) {
  return group == Group::kVideo   ? SWFMediaKind::kVideo
         : group == Group::kSound ? SWFMediaKind::kSound
                                  : SWFMediaKind::kSWF;
}

template <class T>
T* InfoOf(ILumapagePortContextHandler::Dictionary* dictionary) {
  void* entry = dictionary ? dictionary->Get(KXString("Info")) : nullptr;
  // The entry is an untyped pointer, so it goes back to the ref-counted base first and from there
  // to T. A direct cast to T would skip a pointer adjustment that T's base classes may call for.
  return entry ? static_cast<T*>(static_cast<GraphicsRefCountedObject*>(entry)) : nullptr;
}

class SWFPortContextHandler : public BaseLumapagePortContextHandler {
 public:
  using BaseLumapagePortContextHandler::BaseLumapagePortContextHandler;

  bool CanHandle(const KXString& key) override {
    const GroupRow* row = FindGroup(key);
    if (!row) return false;
    if (!row->unlessFlattening) return true;
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
    // Without export preferences the group is declined, just as when flattening is on (1). Sound
    // and hyperlinks have returned true above and don't depend on this.
    return preferences && preferences->GetFlattenTransparency() != 1;
  }

  ErrorCode BeginHandling(const KXString& key, Dictionary* dictionary) override {
    const GroupRow* row = FindGroup(key);
    Ref<ISWFExportPort> port = Query<ISWFExportPort>(this);
    if (!row || !port) return kGenericFailure;
    switch (row->group) {
      case Group::kVideo:
      case Group::kSound:
      case Group::kSWF: {
        const std::optional<UIDRef> item = dictionary ? GetInfoUIDRef(*dictionary) : std::nullopt;
        // A value goes on the stack even when there is no item, since EndHandling pops one for
        // each media group. With a video that has an item around a sound that has none, the stack
        // is true, false: the sound's end pops false, and the video's end still finds its true.
        mediaBegun_.push_back(item && item->database);
        if (mediaBegun_.back()) port->BeginMedia(MediaKindOf(row->group), *item);
        // Sound's proxy port goes on whether or not the media began, and EndHandling takes it off
        // on the same terms.
        if (row->group == Group::kSound) PushGStateProxyPort(KXString(kSuppressPosterProxy));
        return kSuccess;
      }
      case Group::kHyperlink: {
        auto* info = InfoOf<lumo::HyperlinkInfo>(dictionary);
        if (!info) return kGenericFailure;
        // The link is held until EndHandling, where the port receives it after the group's
        // content.
        hyperlinks_.emplace_back(info);
        return kSuccess;
      }
      case Group::kMotionPreset: {
        auto* info = dictionary ? ReadMotionGroupInfo(*dictionary) : nullptr;
        if (!info || !info->core) return kGenericFailure;
        return port->BeginMotionPreset(info->item, info->core.get());
      }
      case Group::kGlowsmithFilter: {
        // Begun like a motion, so that the filter reaches the movie.
        auto entries = dictionary ? ReadGlowsmithGroupEntries(*dictionary) : std::nullopt;
        if (!entries) return kGenericFailure;
        return port->BeginGlowsmithFilter(entries->item, zov::SharedBuffer(entries->bytecode));
      }
      case Group::kOther: break;
    }
    return kGenericFailure;
  }

  ErrorCode EndHandling(const KXString& key) override {
    const GroupRow* row = FindGroup(key);
    Ref<ISWFExportPort> port = Query<ISWFExportPort>(this);
    if (!row || !port) return kGenericFailure;
    switch (row->group) {
      // The proxy was pushed after the media began, so it comes off before the media ends; from
      // there sound shares the path below.
      case Group::kSound: PopAndReleaseProxyPort(); [[fallthrough]];
      case Group::kVideo:
      case Group::kSWF: {
        // A group without an item began nothing, so its end must not finish an enclosing symbol.
        const bool begun = !mediaBegun_.empty() && mediaBegun_.back();
        if (!mediaBegun_.empty()) mediaBegun_.pop_back();
        if (begun) port->EndMedia(MediaKindOf(row->group));
        return kSuccess;
      }
      case Group::kHyperlink: {
        if (hyperlinks_.empty()) return kGenericFailure;
        GraphicsSmartPtr<lumo::HyperlinkInfo> info = hyperlinks_.back();
        hyperlinks_.pop_back();
        return port->AddHyperlink(*info);
      }
      case Group::kMotionPreset: return port->EndMotionPreset();
      case Group::kGlowsmithFilter: return port->EndGlowsmithFilter();
      case Group::kOther: break;
    }
    return kGenericFailure;
  }

 private:
  // Last in, first out: an end call closes the innermost open link.
  std::vector<GraphicsSmartPtr<lumo::HyperlinkInfo>> hyperlinks_;
  std::vector<bool> mediaBegun_;  // one for each open media group
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFPortContextHandler, kSWFPortContextHandlerImpl)

}  // namespace lumapage
