// Work on motion presets: the steps of each user action in one named command sequence, with the
// alerts the user sees.

#include "lumapage/facades/motion_facade.h"

#include <algorithm>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "tessaryn/command.h"
#include "tessaryn/database.h"
#include "tessaryn/session.h"
#include "tessaryn/style_lock.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

// Carries out the user's work on motion presets by filling the data interface of a host command
// and processing it. Applying a preset first sorts the items by the timing they need, then runs
// the command, then adds that timing. Duplicating exports the preset to a file and imports that
// file again, so both rely on the same reading and writing code as the import and export actions.
// Imports go to the application's presets. Results come back as error codes, and several paths
// also clear or set the host's global error, so the order of those calls matters.
constexpr std::uint32_t kDeletePresetAlertID = 0x20501;
// Lets the caller tell a user who declined from a deletion that failed.
constexpr ErrorCode kCancelled = 2;
constexpr const char* kPresetsFolderKey = "kMotionPresetsFolderTextKey";

// Passing no database asks for the application's presets and not those of a document. Callers must
// expect null.
Ref<IMotionPresetMgr> ApplicationPresets() {
  Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  return utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
}

// A reference that is no preset has no lock information, and the two lock questions below then
// answer false.
Ref<IGenStyleLockInfo> LocksOf(const UIDRef& preset) {
  Ref<IMotionPresetData> data = preset.database ? Query<IMotionPresetData>(preset) : nullptr;
  return data ? Query<IGenStyleLockInfo>(data) : nullptr;
}

// Works on its own copy, so the caller's string keeps its setting. It is meant for names and
// finished messages that must not be looked up as string keys.
KXString Untranslatable(KXString text) {
  text.SetTranslatable(false);
  return text;
}

class MotionFacade : public CKXUnknown<Facade::IMotionFacade> {
 public:
  using CKXUnknown::CKXUnknown;

  ErrorCode ApplyPreset(const UIDRef& preset, const UIDList& items, bool skipTiming,
                        bool newDocumentCopy) override {
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    UIDList pageItems(items.GetDataBase());
    UIDList stateItems(items.GetDataBase());
    // The split decides timing alone; the preset itself goes to the whole list. It is made before
    // the command runs, so it reflects the events the items had beforehand. An item that already
    // plays on page load is left out of both lists, while one that plays only on page click still
    // gets a page load.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const UIDRef item = items.GetRef(i);
      std::vector<std::int32_t> kinds;
      const bool referenced = timing && timing->IsTargetOfPageEvent(item, &kinds);
      if (IsItemInMSOState(item))
        stateItems.push_back(item.uid);
      else if (!referenced || std::ranges::find(kinds, kPageLoad) == kinds.end())
        pageItems.push_back(item.uid);
    }
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kApplyMotionToPageItem", KXString::Translation::kTranslatable));
    Ref<ICommand> apply = CmdUtils::CreateCommand(kApplyMotionToPageItemCmdBoss);
    Ref<IApplyMotionToPageItemCmdData> data = Query<IApplyMotionToPageItemCmdData>(apply);
    if (!data) return kFailure;
    data->SetPreset(preset, 0);
    data->SetAlwaysCopyPreset(newDocumentCopy);
    // The preset may be a null reference, so its database is tested before the query. Without
    // preset data the mode flag is left as the command made it.
    if (Ref<IMotionPresetData> presetData = preset.database ? Query<IMotionPresetData>(preset) : nullptr)
      data->SetPresetModeFlag(IsBuiltInPresetFlagSet(presetData->GetName()));
    apply->SetItemList(items);
    const ErrorCode applied = CmdUtils::ProcessCommand(apply);
    // Timing follows a successful command only, because the targets made there are of the animated
    // kind and the items need their animation first.
    if (!skipTiming && applied == kSuccess && timing) AddDefaultTiming(*timing, pageItems, stateItems);
    sequence.End();
    // AddDefaultTiming returns nothing, so the global error is read in place of the command's own
    // result. It is read after the sequence has ended, to include an error raised up to that
    // point.
    return ErrorUtils::KXGetGlobalErrorCode();
  }

  ErrorCode NewPreset(IDataBase* database, const KXString& name, const KXString& description,
                      UID& made) override {
    Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
    if (!data) return kFailure;
    data->SetFromDefaultAnimation(true);
    data->SetName(name);
    data->SetDescription(description);
    data->SetTargetDataBase(database);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // The output is written only here. After a failure, or a success that lists no item, the
    // caller still has the value it passed in.
    if (result == kSuccess && !command->GetItemList().empty()) made = command->GetItemList()[0];
    return result;
  }

  ErrorCode DeletePreset(const UIDRef& preset, bool ask) override {
    // Use is checked before any question is asked, and also for a silent deletion.
    if (IsMotionPresetInUse(preset)) return kPresetInUseError;
    // Presets inside a document are removed without an alert, even when asking was requested.
    if (ask && !IsDocumentDataBase(preset.database)) {
      Ref<IMotionPresetData> data = Query<IMotionPresetData>(preset);
      // The text is translated first and marked untranslatable afterwards, so that the message
      // with the preset's name filled in is not taken for a key.
      KXString message = Untranslatable(KXString::Translated("kMotion_DeletePresetAlert"));
      StringUtils::ReplaceStringParameters(message, Untranslatable(data ? data->GetName() : KXString()));
      const std::int16_t answer =
          CAlert::WarningAlertWithDontShowAgain(message, kDeletePresetAlertID, true, 2, {}, {}, {}, 1);
      if (answer == CAlert::kCancelled) return kCancelled;
    }
    const ErrorCode result = ProcessRemoveMotionPresetCmd(UIDList(preset));
    // A silent caller gets the failure through the return value alone. When asking was requested
    // the global error stays set.
    if (!ask && result != kSuccess) ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    return result;
  }

  ErrorCode DuplicatePreset(const UIDRef& preset, const KXString& name, UID& made) override {
    made = kInvalidUID;
    KXString target = name;
    if (target.IsEmpty()) {
      Ref<IMotionPresetData> source = preset.database ? Query<IMotionPresetData>(preset) : nullptr;
      Ref<IMotionPresetMgr> presets = ApplicationPresets();
      if (!source || !presets) return kFailure;
      // With no name given, one is derived from the source preset's name and made unique, so that
      // the copy does not collide with an existing preset.
      target = presets->MakeUniquePresetName(source->GetName(), KXString::Translated("kAppendCopy"), false);
    }
    TsFile file;
    // The copy passes through a file, so the name must yield a file path. This is tested before
    // the sequence starts and before anything is written.
    if (!MotionPresetUtils::GetPresetFilePath(target, file)) return kBadPresetNameError;
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kDuplicateMotionPreset", KXString::Translation::kTranslatable));
    // The import reads what the export has just written and is skipped if that failed. It runs
    // without interaction, so it neither asks about replacing a preset nor leaves a global error
    // for a bad file.
    ErrorCode result = ExportPresetFile(preset, file);
    if (result == kSuccess) result = ImportPresetFiles({file}, made, false);
    const ErrorCode ended = sequence.End();
    // The failure of a step takes precedence over the result of closing the sequence.
    return result != kSuccess ? result : ended;
  }

  ErrorCode UpdatePreset(const UIDRef& preset, const WideString& motionXml) override {
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IAnimationCore> core = utils ? utils->CreatePresetAnimationCore(UIDRef::gNull) : nullptr;
    // The core is a throwaway used to parse the text. Text it cannot read is refused here, before
    // a command is created, so the preset keeps its contents.
    if (!core || !core->ReadMotionXml(motionXml, 0)) return kNotAPresetTextError;
    Ref<ICommand> command = CmdUtils::CreateCommand(kUpdateMotionPresetCmdBoss);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
    if (!data) return kFailure;
    // Tells the command to take the text set on the next line and not to look for a file.
    data->SetFromFile(false);
    data->SetContents(motionXml);
    command->SetItemList(UIDList(preset));
    return CmdUtils::ProcessCommand(command);
  }

  ErrorCode UpdatePresetFromData(const UIDRef& preset, const IMotionPresetData* source) override {
    return source ? UpdatePreset(preset, source->GetContents()) : kNotAPresetTextError;
  }

  ErrorCode ImportPresetFiles(const std::vector<TsFile>& files, UID& made, bool interactive) override {
    // Passed over or failed, a call answers no preset of an earlier one.
    made = kInvalidUID;
    if (files.empty()) return kSuccess;
    Ref<IMotionPresetMgr> presets = ApplicationPresets();
    if (!presets) return kFailure;
    SequencePtr sequence;
    if (sequence)
      sequence->SetName(KXString(files.size() == 1 ? "kImportMotionPreset" : "kImportMotionPresets",
                                 KXString::Translation::kTranslatable));
    std::int32_t failures = 0;
    for (const TsFile& file : files)
      if (!ImportOne(*presets, file, made, interactive)) ++failures;
    // The sequence is closed before the failures are reported, because the error set below should
    // not affect the imports that succeeded.
    const ErrorCode ended = sequence.End();
    if (failures == 0) return ended;
    // The good files stay imported; the bad ones are reported.
    const bool one = files.size() == 1;
    // The number of files given decides the code, not the number that failed: one bad file out of
    // three gives kPresetFilesNotImportedError.
    const ErrorCode code = one ? kNotAPresetFileError : kPresetFilesNotImportedError;
    // Cleared first in both cases. An interactive call then sets the error again with a message,
    // while a silent one answers the code and leaves the global state clear.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    if (interactive) {
      const KXString key(one ? "kMotion_BadPresetFileError" : "kMotion_PresetFilesFailedToLoadError",
                         KXString::Translation::kTranslatable);
      ErrorUtils::KXSetGlobalErrorCode(code, &key);
    }
    return code;
  }

  ErrorCode ExportPresetFile(const UIDRef& preset, const TsFile& file) override {
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IAnimationCore> core = utils && preset.database ? utils->CreatePresetAnimationCore(preset) : nullptr;
    WideString text;
    // A missing core and unreadable motion are reported like a failed write, and the target file
    // is not touched.
    if (!core || !core->GetMotionXml(text, 0)) return kPresetFileNotWrittenError;
    return WriteMotionPresetFile(file, text);
  }

  bool IsPresetEditOrNameLocked(const UIDRef& preset) override {
    Ref<IGenStyleLockInfo> locks = LocksOf(preset);
    return locks && (locks->IsEditLocked() || locks->IsNameLocked());
  }
  bool IsPresetDeleteLocked(const UIDRef& preset) override {
    Ref<IGenStyleLockInfo> locks = LocksOf(preset);
    return locks && locks->IsDeleteLocked();
  }

 private:
  static void AddDefaultTiming(Facade::IDynamicEventTimingFacade& timing, const UIDList& pageItems,
                               const UIDList& stateItems) {
    // The first failure ends the whole method, so the remaining page items and the state items get
    // no default timing. Page items enter their owner's page load event, and state items start on
    // a click on themselves.
    for (std::size_t i = 0; i < pageItems.size(); ++i) {
      const UIDRef item = pageItems.GetRef(i);
      const UIDRef owner{item.database, GetDynamicEventOwnerUID(item)};
      TargetRef target =
          timing.CreateTargetForOwner(owner, item, TimingTargetKind::kAnimated, kDefaultTargetAction);
      if (!target || !timing.AddTarget(owner, kPageLoad, target, -1)) return;
    }
    for (std::size_t i = 0; i < stateItems.size(); ++i)
      if (!timing.SetSelfEvent(stateItems.GetRef(i), kSelfClick)) return;
  }

  // False counts a failure; a file passed over on purpose is no failure.
  static bool ImportOne(IMotionPresetMgr& presets, const TsFile& file, UID& made, bool interactive) {
    KXString extension = file.GetExtension();
    // Makes the test ignore case, so a file ending in XML is accepted.
    extension.ToLower();
    if (!(extension == KXString("xml"))) return false;
    KXString name = file.GetBaseName(false);
    const KXString fileName = file.GetBaseName(true);
    // Both possible homes of a preset file are built from the same file name, so that the
    // comparisons below can tell whether the given file already lies in one of the preset folders.
    const TsFile shipped = FileUtils::GetPresetsFolder(KXString(kPresetsFolderKey)).AppendPath(fileName);
    const TsFile roaming =
        FileUtils::GetAppRoamingDataFolder(KXString(kPresetsFolderKey)).AppendPath(fileName);
    bool renamed = false;
    // A built-in preset is not replaced. Its own shipped file is passed over, and a different file
    // of that name is imported under a new unique name. The index is tested first because a
    // negative one means that no preset was found.
    if (const std::int32_t at = presets.FindPresetByName(name, false);
        at >= 0 && presets.IsBuiltInPreset(at)) {
      if (file == shipped) return true;
      name = presets.MakeUniquePresetName(name, KXString(), false);
      renamed = true;
    }
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    // The question is asked only for files from outside the two preset folders and only in an
    // interactive call. Answering No returns true, so the file is passed over and not counted as a
    // failure.
    if (!(file == shipped) && !(file == roaming) && interactive && utils &&
        utils->CheckPresetName(&presets, name) != kSuccess) {
      KXString message = Untranslatable(KXString::Translated("kMotion_PresetExistsReplaceError"));
      StringUtils::ReplaceStringParameters(message, Untranslatable(name));
      if (CAlert::ModalAlert(message, KXString::Translated("Yes"), KXString::Translated("No")) != 1)
        return true;
    }
    Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
    if (!data) return false;
    data->SetFile(file);
    data->SetFromFile(true);
    data->SetTargetDataBase(presets.GetPresetDataBase());
    // The name is set only when it differs from the file's; otherwise the command is left to find
    // it.
    if (renamed) data->SetName(name);
    // Removes the UID of an earlier file in the batch, so that a failing command does not appear
    // to have made that preset.
    made = kInvalidUID;
    // Success without a resulting item counts as a failure too. The error is cleared so that one
    // bad file does not mark the files after it.
    if (CmdUtils::ProcessCommand(command) != kSuccess || command->GetItemList().empty()) {
      ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      return false;
    }
    made = command->GetItemList()[0];
    return true;
  }
};

}  // namespace

// A document is recognised by the class of its root object, so the database of the application's
// presets answers false, and so does null.
bool IsDocumentDataBase(IDataBase* database) {
  constexpr ClassID kDocumentRootClass{0xE01};
  return database && database->GetClass(database->GetRootUID()) == kDocumentRootClass;
}

ErrorCode WriteMotionPresetFile(const TsFile& file, const WideString& motionXml) {
  const std::string utf8 = motionXml.ToUTF8();
  // Refusing empty text keeps a preset file from being overwritten with nothing.
  if (utf8.empty()) return kPresetFileNotWrittenError;
  // The pointer looks into the string above, which must stay alive until the write is done.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  return FileUtils::WriteFileAtomically(file, std::span<const std::uint8_t>(bytes, utf8.size()))
             ? kSuccess
             : kPresetFileNotWrittenError;
}

LUMAPAGE_IMPLEMENTATION(MotionFacade, kMotionFacadeImpl)

}  // namespace lumapage
