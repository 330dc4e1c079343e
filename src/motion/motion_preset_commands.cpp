// The commands of the preset lists: load the application's preset files, make, change and delete
// presets; and their shared data.

#include <filesystem>

#include "lumapage/factory_record.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/database.h"
#include "tessaryn/session.h"
#include "tessaryn/style_lock.h"

namespace lumapage {
namespace {

class MotionPresetCmdData : public CKXUnknown<IMotionPresetCmdData> {
 public:
  using CKXUnknown::CKXUnknown;
  void SetFromDefaultAnimation(bool on) override { fromDefault_ = on; }
  void SetName(const KXString& name) override {
    name_ = name;
    hasName_ = true;
  }
  void SetDescription(const KXString& text) override {
    description_ = text;
    hasDescription_ = true;
  }
  void SetFile(const TsFile& file) override {
    file_ = file;
    fromFile_ = true;
  }
  void SetContents(const WideString& text) override {
    if (text.empty()) return;
    contents_ = text;
    fromFile_ = false;
  }
  void SetFromFile(bool on) override { fromFile_ = on; }
  void SetTargetDataBase(IDataBase* database) override { database_ = database; }
  void SetFlag(bool on) override { flag_ = on; }
  bool GetFromDefaultAnimation() const override { return fromDefault_; }
  const KXString& GetName() const override { return name_; }
  const KXString& GetDescription() const override { return description_; }
  bool HasDescription() const override { return hasDescription_; }
  bool HasName() const override { return hasName_; }
  void SetEditLocked(bool on) override { edit_ = {on, true}; }
  void SetDeleteLocked(bool on) override { delete_ = {on, true}; }
  void SetNameLocked(bool on) override { nameLock_ = {on, true}; }
  bool GetEditLocked() const override { return edit_.value; }
  bool GetDeleteLocked() const override { return delete_.value; }
  bool GetNameLocked() const override { return nameLock_.value; }
  bool HasEditLocked() const override { return edit_.given; }
  bool HasDeleteLocked() const override { return delete_.given; }
  bool HasNameLocked() const override { return nameLock_.given; }
  const TsFile& GetFile() const override { return file_; }
  const WideString& GetContents() const override { return contents_; }
  bool GetFromFile() const override { return fromFile_; }
  IDataBase* GetTargetDataBase() const override { return database_; }
  bool GetFlag() const override { return flag_; }

 private:
  struct Lock {
    bool value = false;
    bool given = false;
  };
  bool fromFile_ = true;
  bool flag_ = true;
  bool fromDefault_ = false;
  bool hasName_ = false;
  bool hasDescription_ = false;
  Lock edit_, delete_, nameLock_;
  TsFile file_;
  WideString contents_;
  KXString description_;
  KXString name_;
  IDataBase* database_ = nullptr;
};

Ref<IMotionPresetUtils> Utils() { return UtilsBoss::QueryUtils<IMotionPresetUtils>(); }

// Tells the subject of a database (the application's for none) about a preset change.
void TellDataBase(IDataBase* database, ChangeID change, ProtocolID protocol, void* changedBy) {
  IKXUnknown* root = nullptr;
  if (database)
    root = database->Instantiate(database->GetRootUID(), ISubject::kDefaultIID);
  else if (ISession* session = GetExecutionContextSession())
    root = session->QueryApplication();
  Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(root);
  if (Ref<ISubject> subject = Query<ISubject>(object)) subject->Change(change, protocol, changedBy);
}

class PresetCommand : public Command {
 public:
  PresetCommand(IBoss* boss, const char* nameKey) : Command(boss), nameKey_(nameKey) {}
  KXString CreateName() override { return KXString(nameKey_, KXString::Translation::kTranslatable); }

 private:
  const char* nameKey_;
};

class LoadMotionPresetFilesCmd : public PresetCommand {
 public:
  explicit LoadMotionPresetFilesCmd(IBoss* boss) : PresetCommand(boss, "kLoadMotionPresetFiles") {
    SetUndoability(Undoability::kNotUndoable);
  }
  void SetUpTarget() override { SetTarget(nullptr); }
  void Do() override {
    Ref<IMotionPresetUtils> utils = Utils();
    Ref<IMotionPresetMgr> manager = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    ErrorUtils::KXSetGlobalErrorCode(manager ? manager->LoadPresets() : kFailure);
  }
  void DoNotify() override {
    TellDataBase(GetTarget(), ChangeID(kLoadMotionPresetFilesCmdBoss.Get()), kMotionPresetMgrProtocol, this);
  }
};

// Copies a preset file into the user's presets folder and answers the copy. A destination of that
// name is replaced only by a complete copy.
ErrorCode CopyIntoPresetsFolder(TsFile& file, const KXString& name) {
  TsFile destination;
  if (!MotionPresetUtils::GetPresetFilePath(name, destination)) return kBadPresetNameError;
  std::error_code error;
  if (std::filesystem::equivalent(file.Path(), destination.Path(), error)) return kSuccess;
  const TsFile partial(std::filesystem::path(destination.Path()).concat(".partial"));
  if (!FileUtils::CopyFile(file, partial, true) || !FileUtils::Rename(partial, destination)) {
    FileUtils::Delete(partial);
    return kPresetFileNotCopiedError;
  }
  file = destination;
  return kSuccess;
}

bool IsXmlParserError(ErrorCode code) {
  for (ErrorCode base : {0x17C00, 0x10F00, 0x19300, 0x19400})
    if (code >= base && code < base + 0x100) return true;
  return false;
}

class NewMotionPresetCmd : public PresetCommand {
 public:
  explicit NewMotionPresetCmd(IBoss* boss) : PresetCommand(boss, "kNewMotionPreset") {}
  void SetUpTarget() override {
    if (Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(this))
      SetTarget(data->GetTargetDataBase());
  }

  void Do() override {
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(this);
    Ref<IMotionPresetUtils> utils = Utils();
    IDataBase* database = data ? data->GetTargetDataBase() : nullptr;
    Ref<IMotionPresetMgr> manager = utils ? utils->GetMotionPresetMgr(database) : nullptr;
    if (!data || !manager) return Report(kFailure, {});
    if (!database) database = manager->GetPresetDataBase();
    KXString name = data->GetName();
    WideString contents;
    KXString pathText;
    const bool fromFile = data->GetFromFile() && !data->GetFromDefaultAnimation();

    if (data->GetFromDefaultAnimation()) {
      Ref<IAnimationCore> core = utils->CreatePresetAnimationCore(UIDRef::gNull);
      if (!core || !core->GetMotionXml(contents, 0))
        return Report(kNoDefaultAnimationError, "kMotion_CannotCreateDefaultAnimationError");
    } else if (fromFile) {
      TsFile file = data->GetFile();
      const ErrorCode read = MotionPresetUtils::ReadPresetFile(file, contents);
      if (read == kNotAPresetFileError) {
        const ErrorCode parser = ErrorUtils::KXGetGlobalErrorCode();
        return Report(read, IsXmlParserError(parser) ? "kMotion_XMLParserDOMErrorString"
                                                     : "kMotion_BadPresetFileError");
      }
      // Only a file that read is copied: a failed read leaves the user's file of that name alone.
      if (read != kSuccess) return Report(read, {});
      if (name.IsEmpty()) name = file.GetBaseName(false);
      if (ErrorCode copied = CopyIntoPresetsFolder(file, name); copied != kSuccess) return Report(copied, {});
      name = file.GetBaseName(false);
      pathText = file.GetPathText();
    } else {
      contents = data->GetContents();
    }

    const UID uid = database->NewUID(kMotionPresetBoss);
    if (uid == kInvalidUID) return Report(kFailure, {});
    const UIDRef preset{database, uid};
    Ref<IMotionPresetData> presetData = Query<IMotionPresetData>(preset);
    if (!presetData) return Report(kFailure, {});
    if (fromFile)
      if (Ref<IStringData> path = Query<IStringData>(preset)) path->Set(pathText);
    presetData->SetName(name);
    presetData->SetDescription(data->GetDescription());
    presetData->SetContents(contents);
    const ErrorCode added = manager->AddPreset(presetData.get(), -1);
    SetItemList(UIDList(preset));
    Report(added, {});
  }

  void DoNotify() override {
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(this);
    TellDataBase(data ? data->GetTargetDataBase() : nullptr, ChangeID(kNewMotionPresetCmdBoss.Get()),
                 kMotionPresetDataProtocol, this);
  }

 private:
  static void Report(ErrorCode code, const char* messageKey) {
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    if (messageKey) {
      const KXString message(messageKey);
      ErrorUtils::KXSetGlobalErrorCode(code, &message);
    } else {
      ErrorUtils::KXSetGlobalErrorCode(code);
    }
  }
};

class UpdateMotionPresetCmd : public PresetCommand {
 public:
  explicit UpdateMotionPresetCmd(IBoss* boss) : PresetCommand(boss, "kUpdateMotionPreset") {}
  void SetUpTarget() override { SetTarget(GetItemList().GetDataBase()); }

  void Do() override {
    const UIDList& items = GetItemList();
    if (items.size() != 1) return;
    const UIDRef preset = items.GetRef(0);
    Ref<IMotionPresetData> presetData = Query<IMotionPresetData>(preset);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(this);
    Ref<IMotionPresetUtils> utils = Utils();
    if (!presetData || !data || !utils) return;
    Ref<IGenStyleLockInfo> locks = Query<IGenStyleLockInfo>(preset);
    Ref<IMotionPresetMgr> manager = utils->GetMotionPresetMgr(items.GetDataBase());
    const std::int32_t index = manager ? manager->FindPresetByUID(preset.uid) : -1;
    if (index < 0 || manager->IsBuiltInPreset(index)) return;

    ErrorCode error = kSuccess;
    if (data->HasName()) {
      if (data->GetName().IsEmpty())
        error = kEmptyPresetNameError;
      else
        presetData->SetName(data->GetName());
    }
    if (data->HasDescription()) presetData->SetDescription(data->GetDescription());
    if (locks) {
      if (data->HasEditLocked()) locks->SetEditLocked(data->GetEditLocked());
      if (data->HasDeleteLocked()) locks->SetDeleteLocked(data->GetDeleteLocked());
      if (data->HasNameLocked()) locks->SetNameLocked(data->GetNameLocked());
    }
    WideString contents;
    if (data->GetFromFile()) {
      // A file that does not read stores nothing, and a good read keeps an earlier error.
      const ErrorCode read = MotionPresetUtils::ReadPresetFile(data->GetFile(), contents);
      if (read != kSuccess) {
        error = read;
        contents.Clear();
      }
    } else {
      contents = data->GetContents();
    }
    if (!contents.empty()) presetData->SetContents(contents);
    ErrorUtils::KXSetGlobalErrorCode(error);
  }

  void DoNotify() override {
    const UIDList& items = GetItemList();
    const ChangeID change(kUpdateMotionPresetCmdBoss.Get());
    if (!items.empty())
      if (Ref<ISubject> subject = Query<ISubject>(items.GetRef(0)))
        subject->Change(change, kMotionPresetDataProtocol, this);
    if (Ref<IMotionPresetUtils> utils = Utils())
      if (Ref<ISubject> subject = utils->GetMotionPresetMgrSubject(items.GetDataBase()))
        subject->Change(change, kMotionPresetDataProtocol, this);
  }
};

class RemoveMotionPresetCmd : public PresetCommand {
 public:
  explicit RemoveMotionPresetCmd(IBoss* boss) : PresetCommand(boss, "kDeleteMotionPreset") {}
  void SetUpTarget() override { SetTarget(GetItemList().GetDataBase()); }

  void Do() override {
    const UIDList& presets = GetItemList();
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(this);
    Ref<IMotionPresetUtils> utils = Utils();
    IDataBase* database =
        data && data->GetTargetDataBase() ? data->GetTargetDataBase() : presets.GetDataBase();
    Ref<IMotionPresetMgr> manager = utils ? utils->GetMotionPresetMgr(database) : nullptr;
    if (presets.empty() || !manager) {
      ErrorUtils::KXSetGlobalErrorCode(kFailure);
      return;
    }
    for (std::size_t i = 0; i < presets.size(); ++i) {
      const std::int32_t index = manager->FindPresetByUID(presets[i]);
      if (index < 0) {
        ErrorUtils::KXSetGlobalErrorCode(kFailure);
        return;
      }
      manager->RemovePreset(index, true);
    }
  }
  void DoNotify() override {
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(this);
    TellDataBase(data ? data->GetTargetDataBase() : GetItemList().GetDataBase(),
                 ChangeID(kRemoveMotionPresetCmdBoss.Get()), kMotionPresetDataProtocol, this);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(MotionPresetCmdData, kMotionPresetCmdDataImpl.Get())
LUMAPAGE_IMPLEMENTATION(LoadMotionPresetFilesCmd, kLoadMotionPresetFilesCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(NewMotionPresetCmd, kNewMotionPresetCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(UpdateMotionPresetCmd, kUpdateMotionPresetCmdImpl.Get())
LUMAPAGE_IMPLEMENTATION(RemoveMotionPresetCmd, kRemoveMotionPresetCmdImpl.Get())

}  // namespace lumapage
