// The built-in motion presets, where preset files lie, how one is read and checked, and the first
// loading of the application's presets.

#include <mutex>
#include <string_view>

#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/command.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// Expands a fixed list of built-in presets into records with translated names, answers lookups on
// them, and loads and checks preset files. The lookups read the table as it stands and do not
// build it, so EnsureBuiltInMotionPresetTable has to run first. ReloadMotionPresets does that and
// then processes the load command, and EnsureMotionPresetsLoaded wraps the reload so that it
// starts only once. ReadPresetFile hands out a file's text only after an animation core has
// accepted it.
struct BuiltInRow {
  // Serves as the stem of the file name, as the text translated into the display name and as the
  // name IsBuiltInPresetFlagSet compares.
  std::string_view key;
  std::string_view group;
  bool presetModeFlag;
};

// The records are built in this order, so a row's position is the index
// FindBuiltInPresetByFileName returns; moving a row changes it.
constexpr BuiltInRow kBuiltInPresets[] = {
    {"appear", "", false},
    {"disappear", "", false},
    {"fade-in", "", false},
    {"fade-out", "", false},
    {"fly-in-bottom", "", true},
    {"fly-in-left", "", true},
    {"fly-in-right", "", true},
    {"fly-in-top", "", true},
    {"fly-in-blur-bottom", "kFlyInBlurGroup", true},
    {"fly-in-blur-left", "kFlyInBlurGroup", true},
    {"fly-in-blur-right", "kFlyInBlurGroup", true},
    {"fly-in-blur-top", "kFlyInBlurGroup", true},
    {"fly-out-bottom", "kFlyOutGroup", false},
    {"fly-out-left", "kFlyOutGroup", false},
    {"fly-out-right", "kFlyOutGroup", false},
    {"fly-out-top", "kFlyOutGroup", false},
    {"grow", "", false},
    {"grow-big", "", false},
    {"move-left", "", false},
    {"move-right", "", false},
    {"move-left-grow", "kMoveScaleGroup", false},
    {"move-left-shrink", "kMoveScaleGroup", false},
    {"move-right-grow", "kMoveScaleGroup", false},
    {"move-right-shrink", "kMoveScaleGroup", false},
    {"rotate180cw", "kRotateGroup", false},
    {"rotate90cw", "kRotateGroup", false},
    {"rotate180ccw", "kRotateGroup", false},
    {"rotate90ccw", "kRotateGroup", false},
    {"shrink", "", false},
    {"spring-left", "", false},
    {"spring-right", "", false},
    {"zoom-in-2D", "", false},
    {"zoom-out-2D", "", false},
    {"large-bounce", "kBounceGroup", false},
    {"med-bounce", "kBounceGroup", false},
    {"small-bounce", "kBounceGroup", false},
    {"multiple-bounce", "kBounceGroup", false},
    {"bounce-smoosh", "kBounceGroup", false},
    {"dance", "", false},
    {"flyin-pause-flyout", "", true},
    {"flyin-stop-flyout", "", true},
    {"gallop", "", false},
    {"pulse", "", false},
    {"smoke", "", false},
    {"twirl", "", false},
    {"swoosh", "", false},
    {"wave", "", false},
};
// Stops the build when a row is added or removed without this count being changed too.
static_assert(std::size(kBuiltInPresets) == 47);

struct BuiltInTable {
  // Kept beside the records it guards, so that the two share one lifetime.
  std::once_flag built;
  std::vector<BuiltInMotionPreset> records;
};
BuiltInTable& Table() {
  // Created on the first call, so the table does not depend on the order in which static objects
  // are set up.
  static BuiltInTable table;
  return table;
}

void BuildBuiltInMotionPresetTable() {
  auto& records = Table().records;
  records.clear();
  for (const BuiltInRow& row : kBuiltInPresets) {
    // Translated once, when the table is built. Lookups by display name therefore go on comparing
    // with the language in use at that moment.
    KXString name = KXString::Translated(row.key);
    records.push_back({KXString::FromUTF8(std::string(row.key) + ".xml"), name, KXString::FromUTF8(row.group),
                       row.presetModeFlag});
  }
}

// Held for the whole of ReadPresetFile. Being recursive, it lets a thread that already holds it
// read another file without blocking itself.
std::recursive_mutex& PresetFileLock() {
  static std::recursive_mutex lock;
  return lock;
}

constexpr std::string_view kPresetHeader = "<AnimationCore";

}  // namespace

// Zero until the table has been built.
std::uint32_t GetBuiltInPresetCount() { return std::uint32_t(Table().records.size()); }

std::int32_t FindBuiltInPresetByFileName(const KXString& fileName) {
  const auto& records = Table().records;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].fileName == fileName) return std::int32_t(i);
  return -1;
}

// Takes the name without its extension: "fly-in-left" matches the record "fly-in-left.xml".
// Cutting four characters cannot underflow, because every record's file name ends in ".xml". An
// unknown name gives false, just like a preset whose flag is off.
bool IsBuiltInPresetFlagSet(const KXString& name) {
  for (const BuiltInMotionPreset& record : Table().records) {
    const std::u16string_view file = record.fileName.View();
    if (file.substr(0, file.size() - 4) == name.View()) return record.presetModeFlag;
  }
  return false;
}

bool IsBuiltInPresetDisplayName(const KXString& name) {
  for (const BuiltInMotionPreset& record : Table().records)
    if (record.displayName == name) return true;
  return false;
}

// True means the name belongs to a built-in preset, even if that preset has no group, so test the
// result and group separately.
bool GetBuiltInPresetGroup(const KXString& displayName, KXString& group) {
  group = KXString();
  for (const BuiltInMotionPreset& record : Table().records) {
    if (!(record.displayName == displayName)) continue;
    group = record.groupKey;
    return true;
  }
  return false;
}

// Callers that arrive while another thread is building wait until the table is complete.
void EnsureBuiltInMotionPresetTable() { std::call_once(Table().built, BuildBuiltInMotionPresetTable); }

void ReloadMotionPresets() {
  // Comes before the load, so lookups made while the command runs find the table filled.
  EnsureBuiltInMotionPresetTable();
  Ref<ICommand> load = CmdUtils::CreateCommand(kLoadMotionPresetFilesCmdBoss);
  if (!load) return;
  load->SetUndoability(Undoability::kNotUndoable);
  CmdUtils::ProcessCommand(load);
}

// Once a process. The load notifies observers, which may ask for the presets again: on the loading
// thread that re-entry goes on with the list as it stands, while other threads wait for the load.
void EnsureMotionPresetsLoaded() {
  static std::recursive_mutex lock;
  static bool started = false;
  std::lock_guard guard(lock);
  if (started) return;
  // Set before the load, not after it: a re-entrant call on this thread would otherwise start
  // another load. It also means that a load that fails is not tried again from here.
  started = true;
  // The first load may run inside a user's request, but it is no part of it: a refused request
  // must not take the presets back with what it did.
  ISession* session = GetExecutionContextSession();
  IDataBase* application = session ? session->GetApplicationDataBase() : nullptr;
  if (application) application->BeginTransaction();
  ReloadMotionPresets();
  if (application) application->EndTransaction();
}

std::int32_t FindPresetByUserName(IMotionPresetMgr& list, const KXString& name, bool caseSensitive) {
  // Stored names win; the names shown for built-in presets are tried only when no stored name
  // matches.
  if (const std::int32_t index = list.FindPresetByName(name, caseSensitive); index >= 0) return index;
  for (std::int32_t i = 0; i < list.GetPresetCount(); ++i) {
    KXString shown;
    // Custom presets are passed over because only built-in names are translated for display.
    if (!list.IsBuiltInPreset(i) || list.GetPresetName(i, shown) != kSuccess) continue;
    shown.Translate();
    shown.SetTranslatable(false);
    if (shown.Compare(true, name) == 0) return i;
  }
  return -1;
}

namespace MotionPresetUtils {

bool GetPresetFilePath(const KXString& name, TsFile& file) {
  // A name from a document may hold anything: it must stay a single name inside the folder.
  for (char16_t c : name.View())
    if (c == u'/' || c == u'\\' || c == u'\0') return false;
  // file is written only on success; a refused name leaves it as it was.
  if (name.IsEmpty()) return false;
  TsFile folder = FileUtils::GetAppRoamingDataFolder(KXString::Translated("kMotionPresetsFolderTextKey"));
  // Asking for a path also creates the folder, so a caller can write to the path straight away.
  FileUtils::CreateFolderIfNeeded(folder);
  file = folder.AppendPath(KXString(name).Append(std::u16string_view(u".xml")));
  return true;
}

ErrorCode ReadPresetFile(const TsFile& file, WideString& text) {
  std::lock_guard guard(PresetFileLock());
  Ref<IKXStream> stream = StreamUtil::CreateFileStreamRead(file, 1, FourCC{0x3F3F3F3F}, FourCC{0x3F3F3F3F});
  if (!stream) return kPresetFileNotOpenedError;
  // The length is found by seeking to the end, after which the stream must go back to the start
  // for the read. A negative length is treated as 0, and such a file fails the header test.
  const std::int64_t length = stream->Seek(0, SeekMode::kFromEnd);
  stream->Seek(0, SeekMode::kFromStart);
  std::string bytes(std::size_t(std::max<std::int64_t>(length, 0)), '\0');
  const std::size_t read =
      bytes.empty() ? 0 : stream->XferByte(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  // Cheap test first: a file without the header is refused before it is converted and parsed.
  if (bytes.size() < kPresetHeader.size() ||
      std::string_view(bytes).substr(0, kPresetHeader.size()) != kPresetHeader)
    return kNotAPresetFileError;
  // A short read leaves zeros at the end of the buffer, so the text would be incomplete.
  if (read < bytes.size()) return kNotAPresetFileError;
  WideString converted = WideString::FromUTF8(bytes);
  Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  // This core only tests whether the text parses and is then dropped.
  Ref<IAnimationCore> core = utils ? utils->CreatePresetAnimationCore(UIDRef::gNull) : nullptr;
  if (!core || !core->ReadMotionXml(converted, false)) return kNotAPresetFileError;
  // Reached only after all checks, so a failed read leaves the caller's text as it was.
  text = std::move(converted);
  return kSuccess;
}

}  // namespace MotionPresetUtils

ErrorCode ValidatePresetXmlText(const KXString& text) {
  if (text.CharCount() < 79) return kNotAPresetTextError;
  // The word has to start at index 1, right after a single character: "<AnimationCore" qualifies,
  // while text with a declaration or spaces ahead of it does not.
  return text.View().find(u"AnimationCore") == 1 ? kSuccess : kNotAPresetTextError;
}

}  // namespace lumapage
