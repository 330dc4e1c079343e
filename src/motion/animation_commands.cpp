// The undoable changes of page items' animations. They change items only through the attribute,
// whose setters pre-dirty, so undo and redo are the host's restoring of the stored attribute.

#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/notification.h"
#include "tessaryn/session.h"
#include "tessaryn/style_lock.h"

namespace lumapage {
namespace {

// Runs animation changes as commands on the page items of their list. A caller fills the data
// interfaces on the command's boss, Do() reads them and writes the result through the item's
// attribute, and DoNotify() tells observers by protocol. Some commands also call DoNotify() from
// Do(), and there the command state decides which broadcasts go out at which time. An update
// copies masked fields from the data to the attribute, while applying motion first finds or makes
// a matching preset in the document and then sets it on the items.
constexpr ProtocolID kItemChangedProtocol{0x1D003};
constexpr ProtocolID kItemAttributesProtocol{0x1D00B};

// The change sent is the boss ID of the command, so an observer can tell which command ran.
// Without the broadcast utility nothing is sent and the command goes on.
void Broadcast(ICommand* command, std::uint32_t change, ProtocolID protocol) {
  Ref<IChangeBroadcastUtils> utils = UtilsBoss::QueryUtils<IChangeBroadcastUtils>();
  if (utils)
    utils->BroadcastModelChange(command->GetItemList().GetDataBase(), ChangeID(change), protocol, command);
}

// The target of the one-item commands is the database of their items.
class AnimationCommand : public Command {
 public:
  AnimationCommand(IBoss* boss, const char* nameKey) : Command(boss), nameKey_(nameKey) {}
  KXString CreateName() override { return KXString(nameKey_, KXString::Translation::kTranslatable); }
  void SetUpTarget() override {
    // An empty list, or one without a database, leaves the target unset.
    if (!GetItemList().empty() && GetItemList().GetDataBase()) SetTarget(GetItemList().GetDataBase());
  }

 protected:
  // No item and two items fail alike, with the global error code set here so that the caller only
  // has to return. Item() relies on this test, as it takes entry 0 unchecked.
  bool HasOneItem() {
    if (GetItemList().size() == 1) return true;
    ErrorUtils::KXSetGlobalErrorCode(kFailure);
    return false;
  }
  UIDRef Item() const { return GetItemList().GetRef(0); }

 private:
  // Only the pointer is stored, so the key must outlive the command, as the string literals passed
  // by the derived classes do.
  const char* nameKey_;
};

class AnimationCmdData : public CKXUnknown<IAnimationCmdData> {
 public:
  using CKXUnknown::CKXUnknown;
  void SetUpdateMask(std::uint32_t mask) override { mask_ = mask; }
  std::uint32_t GetUpdateMask() const override { return mask_; }
  void SetKeepPlaybackSettings(bool on) override { keep_ = on; }
  bool GetKeepPlaybackSettings() const override { return keep_; }

 private:
  // Zero selects no field: an update then copies nothing and gives no animation to an item that
  // has none.
  std::uint32_t mask_ = 0;
  // The same default that UpdateAnimationCmd takes when the command carries no such data.
  bool keep_ = true;
};

class AddAnimationCmd : public AnimationCommand {
 public:
  explicit AddAnimationCmd(IBoss* boss) : AnimationCommand(boss, "kNewAnimation") {}
  void Do() override {
    if (!HasOneItem()) return;
    Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(Item());
    Ref<IAnimationData> data = Query<IAnimationData>(this);
    if (!attribute || !data) return;
    // The preset comes first because SetPreset() starts a new record and would wipe whatever had
    // been copied before it. The command's own data then has the last word over what the preset
    // set up.
    attribute->SetPreset(data->GetPresetUID(), true);
    attribute->CopyFromAnimationData(data.get());
    AddAnimationCoreInterfaces(GetItemList());
  }
  void DoNotify() override {
    Broadcast(this, kAddAnimationCmdBoss.Get(), kAnimationAttributeProtocol);
    Broadcast(this, kAddAnimationCmdBoss.Get(), kItemAttributesProtocol);
  }
};

// Changes the fields chosen by the mask, starting from the preset where one is needed. The
// created_ and mask_ values found in Do() are read again by DoNotify(), so they have to last as
// members.
class UpdateAnimationCmd : public AnimationCommand {
 public:
  explicit UpdateAnimationCmd(IBoss* boss) : AnimationCommand(boss, "kUpdateAnimation") {}

  void Do() override {
    if (!HasOneItem()) return;
    Ref<IAnimationCmdData> cmdData = Query<IAnimationCmdData>(this);
    const bool keep = cmdData ? cmdData->GetKeepPlaybackSettings() : true;
    Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(Item());
    Ref<IAnimationData> data = Query<IAnimationData>(this);
    if (!attribute || !data) {
      ErrorUtils::KXSetGlobalErrorCode(kAnimationUpdateFailedError);
      return;
    }
    DoNotify();
    mask_ = cmdData ? cmdData->GetUpdateMask() : 0;
    // An item without animation gets one only if the mask asks for something.
    if (!attribute->HasAnimation()) created_ = mask_ != 0;
    const UID preset = data->GetPresetUID();
    bool done = true;
    // With the full mask an existing animation takes over the data's record in one copy instead of
    // field by field. An item that had none goes to the next branch even with the full mask,
    // because created_ is set.
    if (!created_ && mask_ == kUpdateEverything) {
      done = ApplyPresetKeepingSettings(*attribute, preset, keep);
      if (done) attribute->CopyFromAnimationData(data.get());
    } else if (created_ || (mask_ & kUpdatePreset)) {
      // A new animation starts from its preset, as does a change of preset.
      done = ApplyPresetKeepingSettings(*attribute, preset, keep) &&
             CopyAnimationFieldsByMask(*attribute, *data, mask_);
    } else {
      // The preset stays and only the chosen fields are written. A mask of kUpdateDuration alone,
      // for example, changes the duration and marks the animation custom, but leaves path and
      // tracks as they are.
      done = CopyAnimationFieldsByMask(*attribute, *data, mask_);
    }
    // CopyAnimationFieldsByMask() reports true in each case, so a failure seen here comes from
    // setting the preset.
    if (!done) ErrorUtils::KXSetGlobalErrorCode(kAnimationUpdateFailedError);
  }

  void DoNotify() override {
    if (GetCommandState() == CommandState::kNotifying)
      Broadcast(this, kUpdateAnimationCmdBoss.Get(), kAnimationAttributeProtocol);
    // Gaining an animation is told as a change of the item itself; altering one that was already
    // there is not.
    if (created_) Broadcast(this, kUpdateAnimationCmdBoss.Get(), kItemChangedProtocol);
    if (mask_ != 0) Broadcast(this, kUpdateAnimationCmdBoss.Get(), kItemAttributesProtocol);
  }

 private:
  // The same valid preset is left alone, edits included; a different one is set on a new record
  // after the old animation is removed. With keep, an item that plays 3 times and loops still does
  // so under the new preset.
  bool ApplyPresetKeepingSettings(IAnimationAttributeData& attribute, UID preset, bool keep) {
    if (preset != kInvalidUID && preset == attribute.GetPresetUID()) return true;
    if (attribute.GetPresetUID() != preset) {
      // Read before RemoveAnimation(), after which the getters would give only their defaults, 1
      // play and false. For an item without animation those defaults are what is saved.
      if (keep) {
        playCount_ = attribute.GetPlayCount();
        loop_ = attribute.GetLoop();
        hideInitially_ = attribute.GetHideInitially();
        hideAfter_ = attribute.GetHideAfter();
      }
      attribute.RemoveAnimation();
    }
    // An animation can still be here only if its preset was already invalid, since one with a
    // differing preset was removed above; nothing has to change then. Without an animation the
    // code goes on and creates one that has an invalid preset.
    if (preset == kInvalidUID && attribute.HasAnimation()) return true;
    const bool set = attribute.SetPreset(preset, true);
    if (set) {
      AddAnimationCoreInterfaces(GetItemList());
      // Written after SetPreset(), whose new record knows nothing of the earlier values. These
      // four setters do not mark the animation custom.
      if (keep) {
        attribute.SetPlayCount(playCount_);
        attribute.SetLoop(loop_);
        attribute.SetHideInitially(hideInitially_);
        attribute.SetHideAfter(hideAfter_);
      }
    }
    return set;
  }

  bool created_ = false;
  std::uint32_t mask_ = 0;
  std::int32_t playCount_ = 1;
  bool loop_ = false;
  bool hideInitially_ = false;
  bool hideAfter_ = false;
};

class RemoveAnimationCmd : public AnimationCommand {
 public:
  explicit RemoveAnimationCmd(IBoss* boss) : AnimationCommand(boss, "kRemoveAnimation") {}
  void Do() override {
    if (!HasOneItem()) return;
    Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(Item());
    if (!attribute) return;
    // In the doing state this sends the attributes broadcast while the animation can still be
    // read. The other two protocols wait for the notifying state, when it is gone.
    DoNotify();
    attribute->RemoveAnimation();
    RemoveAnimationCoreInterfaces(GetItemList());
  }
  void DoNotify() override {
    if (GetCommandState() == CommandState::kNotifying) {
      Broadcast(this, kRemoveAnimationCmdBoss.Get(), kAnimationAttributeProtocol);
      Broadcast(this, kRemoveAnimationCmdBoss.Get(), kItemChangedProtocol);
    } else if (GetCommandState() == CommandState::kDoing) {
      Broadcast(this, kRemoveAnimationCmdBoss.Get(), kItemAttributesProtocol);
    }
  }
};

// Leaves the item's data alone and only broadcasts on the attributes protocol. With nothing to
// restore, it is set as not undoable.
class InvalAnimationProxyCmd : public AnimationCommand {
 public:
  explicit InvalAnimationProxyCmd(IBoss* boss) : AnimationCommand(boss, "kInvalAnimationProxy") {
    SetUndoability(Undoability::kNotUndoable);
  }
  void Do() override { HasOneItem(); }
  void DoNotify() override { Broadcast(this, kInvalAnimationProxyCmdBoss.Get(), kItemAttributesProtocol); }
};

class PrivateSetAnimationHasCustomCmd : public AnimationCommand {
 public:
  explicit PrivateSetAnimationHasCustomCmd(IBoss* boss)
      : AnimationCommand(boss, "kPrivateSetAnimationHasCustomTVXCmd") {}
  KXString CreateName() override { return KXString("kPrivateSetAnimationHasCustomTVXCmd"); }
  void Do() override {
    if (!HasOneItem()) return;
    Ref<IBoolData> flag = Query<IBoolData>(this);
    // A command without flag data clears the mark. An item without animation stays that way, as
    // SetHasCustom() creates none.
    if (Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(Item()))
      attribute->SetHasCustom(flag && flag->Get());
  }
};

class ApplyMotionToPageItemCmdData : public CKXUnknown<IApplyMotionToPageItemCmdData> {
 public:
  using CKXUnknown::CKXUnknown;
  void SetPreset(const UIDRef& preset, std::int32_t option) override {
    preset_ = preset;
    option_ = option;
  }
  UIDRef GetPreset() const override { return preset_; }
  void SetAlwaysCopyPreset(bool on) override { alwaysCopy_ = on; }
  bool GetAlwaysCopyPreset() const override { return alwaysCopy_; }
  std::int32_t GetPresetOption() const override { return option_; }
  void SetPresetModeFlag(bool on) override { presetMode_ = on; }
  bool GetPresetModeFlag() const override { return presetMode_; }

 private:
  UIDRef preset_;
  std::int32_t option_ = 0;
  bool presetMode_ = false;
  bool alwaysCopy_ = false;
};

// Makes a new preset in the manager's database, fills it from source and adds it to the manager
// with the given index. On success made is the UID of that preset; a caller should rely on it only
// then.
ErrorCode CreateDocumentPresetCopy(IMotionPresetUtils& utils, IMotionPresetMgr& manager,
                                   const IMotionPresetData& source, UID& made, std::int32_t index) {
  made = kInvalidUID;
  const KXString noDefault("kMotion_CannotCreateDefaultAnimationError");
  // Tested before a UID is allocated, so this failure adds nothing to the manager's database.
  if (!utils.CreatePresetAnimationCore(UIDRef::gNull)) {
    ErrorUtils::KXSetGlobalErrorCode(kNoDefaultAnimationError, &noDefault);
    return kNoDefaultAnimationError;
  }
  IDataBase* database = manager.GetPresetDataBase();
  made = database ? database->NewUID(kMotionPresetBoss) : kInvalidUID;
  // Stays a failure when no UID or no preset data could be had, which also keeps a null data out
  // of AddPreset().
  ErrorCode result = kFailure;
  if (made != kInvalidUID) {
    const UIDRef preset{database, made};
    Ref<IMotionPresetData> data = Query<IMotionPresetData>(preset);
    if (data) result = utils.CopyPresetData(&source, data.get());
    if (Ref<IGenStyleLockInfo> locks = Query<IGenStyleLockInfo>(preset)) {
      // Done after the copying, so the new preset ends up open to editing, deletion and renaming
      // whatever the source brought along.
      locks->SetEditLocked(false);
      locks->SetDeleteLocked(false);
      locks->SetNameLocked(false);
    }
    if (result == kSuccess) result = manager.AddPreset(data.get(), index);
  }
  ErrorUtils::KXSetGlobalErrorCode(result);
  return result;
}

class ApplyMotionToPageItemCmd : public Command {
 public:
  using Command::Command;
  KXString CreateName() override {
    return KXString("kApplyMotionToPageItem", KXString::Translation::kTranslatable);
  }

  void Do() override {
    const UIDList& items = GetItemList();
    Ref<IApplyMotionToPageItemCmdData> cmdData = Query<IApplyMotionToPageItemCmdData>(this);
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    // Anything but an existing preset is refused before any change.
    Ref<IMotionPresetData> source = cmdData ? Query<IMotionPresetData>(cmdData->GetPreset()) : nullptr;
    Ref<IMotionPresetMgr> manager = utils ? utils->GetMotionPresetMgr(items.GetDataBase()) : nullptr;
    if (items.empty() || !source || !manager) {
      ErrorUtils::KXSetGlobalErrorCode(kFailure);
      return;
    }
    DoNotify();
    // Suppose the document has a preset of this name at index 2. With equal contents its UID is
    // used and no copy is made. With different contents a copy is added with index 2, and the old
    // preset is dealt with once the items have moved to the copy. When a copy is always wanted,
    // old stays invalid and the existing preset is left alone.
    const std::int32_t index = manager->FindPresetByName(source->GetName(), true);
    UID old = kInvalidUID, used = kInvalidUID;
    if (!cmdData->GetAlwaysCopyPreset() && index >= 0) {
      old = manager->GetNthPresetUID(index);
      Ref<IMotionPresetData> oldData = Query<IMotionPresetData>(UIDRef{items.GetDataBase(), old});
      if (oldData && oldData->GetContents() == source->GetContents()) used = old;
    }
    if (used == kInvalidUID) {
      if (ErrorCode result = CreateDocumentPresetCopy(*utils, *manager, *source, used, index);
          result != kSuccess)
        return;
    }
    // Has to come before the in-use test below, or these items could still count as users of the
    // old preset.
    ApplyPresetToItems(used, cmdData->GetPresetModeFlag());
    // Keeps the replaced preset from sharing its name with the copy: it is renamed while something
    // still uses it and removed otherwise. Its index is looked up again by UID, since adding the
    // copy may have moved it.
    if (old != kInvalidUID && old != used) {
      const UIDRef oldRef{items.GetDataBase(), old};
      if (IsMotionPresetInUse(oldRef)) {
        if (Ref<IMotionPresetData> data = Query<IMotionPresetData>(oldRef))
          data->SetName(KXString::Translated("kReservedCustomPresetName"));
      } else if (ErrorCode result = manager->RemovePreset(manager->FindPresetByUID(old), true);
                 result != kSuccess) {
        ErrorUtils::KXSetGlobalErrorCode(result);
        return;
      }
    }
    AddAnimationCoreInterfaces(items);
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  }

  void DoNotify() override {
    // Do() calls DoNotify() as well, before anything changes, so these two protocols are held back
    // for the notifying state while the attributes one goes out both times.
    if (GetCommandState() == CommandState::kNotifying) {
      Broadcast(this, kApplyMotionToPageItemCmdBoss.Get(), kAnimationAttributeProtocol);
      Broadcast(this, kApplyMotionToPageItemCmdBoss.Get(), kItemChangedProtocol);
    }
    Broadcast(this, kApplyMotionToPageItemCmdBoss.Get(), kItemAttributesProtocol);
  }

 private:
  void ApplyPresetToItems(UID preset, bool presetMode) {
    const UIDList& items = GetItemList();
    for (std::size_t i = 0; i < items.size(); ++i) {
      Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(items.GetRef(i));
      // An item that has no animation attribute is passed over and does not make the command fail.
      if (!attribute) continue;
      attribute->SetPreset(preset, true);
      // Set after the preset, because SetPreset() starts a new record and would drop the mode.
      attribute->SetAnimateMode(presetMode ? 2 : 0);
    }
  }
};

}  // namespace

// The masked copy of an update: through the attribute's setters, so each change is pre-dirtied.
bool CopyAnimationFieldsByMask(IAnimationAttributeData& target, const IAnimationData& source,
                               std::uint32_t mask) {
  // The target's setters decide about the custom mark: on the item attribute, duration, easing,
  // reference point, path and keys set it, while the playback fields do not.
  if (mask & kUpdateDuration) target.SetDuration(source.GetDuration());
  if (mask & kUpdateAnimateMode) target.SetAnimateMode(source.GetAnimateMode());
  if (mask & kUpdateHideInitially) target.SetHideInitially(source.GetHideInitially());
  if (mask & kUpdateHideAfter) target.SetHideAfter(source.GetHideAfter());
  if (mask & kUpdatePlayCount) target.SetPlayCount(source.GetPlayCount());
  if (mask & kUpdateLoop) target.SetLoop(source.GetLoop());
  if (mask & kUpdateEasing) target.SetEasing(source.GetEasing());
  if (mask & kUpdateReferencePoint) target.SetReferencePoint(source.GetReferencePoint());
  if (mask & kUpdatePath) {
    KeyedPathPoints points;
    source.GetKeyedPathPoints(points);
    MotionPath path;
    bool isPath = false;
    // Keyed points are preferred and a motion path is used only when there are none. When the
    // source has neither, both are emptied on the target; clearing just the path would not do,
    // because reading it falls back to the keyed points.
    if (!points.empty()) {
      target.SetKeyedPathPoints(points);
    } else if (source.GetMotionPath(path, isPath) && !path.empty()) {
      target.SetMotionPath(path, isPath);
    } else if (path.empty()) {
      target.SetKeyedPathPoints({});
      target.SetMotionPath({}, true);
    }
  }
  for (const AnimationTrackInfo& info : kAnimationTracks) {
    if (!(mask & info.mask)) continue;
    // Removes the target's keys at frames the source lacks. It runs from the last index down so
    // that a removal does not shift the keys still to be visited: with target frames 0, 12, 24 and
    // source frames 0, 24, index 1 goes and index 0 is still frame 0.
    for (std::int32_t i = target.GetKeyCount(info.track) - 1; i >= 0; --i) {
      std::uint32_t frame = 0;
      double value = 0, theirs = 0;
      if (target.GetKeyAtIndex(info.track, i, frame, value) &&
          !source.GetValueOfKey(info.track, frame, theirs))
        target.RemoveKey(info.track, frame);
    }
    // Frames found on both sides take the source's value here. For an empty source track this loop
    // does nothing, and the removal above has already emptied the target's.
    for (std::int32_t i = 0; i < source.GetKeyCount(info.track); ++i) {
      std::uint32_t frame = 0;
      double value = 0;
      if (source.GetKeyAtIndex(info.track, i, frame, value)) target.SetKey(info.track, frame, value);
    }
  }
  return true;
}

LUMAPAGE_IMPLEMENTATION(AnimationCmdData, kAnimationCmdDataImpl.Get())
LUMAPAGE_IMPLEMENTATION(AddAnimationCmd, kAddAnimationCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(UpdateAnimationCmd, kUpdateAnimationCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(RemoveAnimationCmd, kRemoveAnimationCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(InvalAnimationProxyCmd, kInvalAnimationProxyCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(PrivateSetAnimationHasCustomCmd, kPrivateSetAnimationHasCustomCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(ApplyMotionToPageItemCmdData, kApplyMotionToPageItemCmdDataImpl.Get())
LUMAPAGE_IMPLEMENTATION(ApplyMotionToPageItemCmd, kApplyMotionToPageItemCmdImpl.Get())

}  // namespace lumapage
