// The application's presets on real folders, and the preset commands.

#include <fstream>
#include <string>

#include "lumapage/motion/motion_ids.h"
#include "motion_fixture.h"
#include "tessaryn/style_lock.h"

namespace lumapage::motion_test {
namespace {

// Builds the table of built-in presets on this side too, then runs the loading command.
void Reload() { ReloadMotionPresets(); }

// A file that cannot be opened gives an empty string here, with no failure of its own: the stream
// iterator starts out equal to the end.
std::string BuiltInText(const char* key) {
  std::ifstream file(lumapage::testing::BuildFolder() / "presets" / "motion-presets" /
                     (std::string(key) + ".xml"));
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Creates the folder first because TearDown removes it. The returned path lets a test rewrite the
// same file later.
std::filesystem::path WriteUserPreset(const std::string& name, const std::string& text) {
  std::filesystem::create_directories(UserPresets());
  return lumapage::testing::WriteFile(UserPresets() / (name + ".xml"), text);
}

// An empty name means SetName is not called at all, which leaves the command to take the name from
// the file: spin.xml becomes the preset "spin".
ErrorCode NewPreset(const TsFile& file, const KXString& name) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
  Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
  data->SetFile(file);
  if (!name.IsEmpty()) data->SetName(name);
  return CmdUtils::ProcessCommand(command);
}

KXString NameAt(IMotionPresetMgr& presets, std::int32_t index) {
  KXString name;
  presets.GetPresetName(index, name);
  return name;
}

// The presets belong to the application, so they can outlive a single test. Tests that count
// presets or use fixed indexes rely on this clean-up.
class PresetTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    Reload();
  }
  void TearDown() override {
    // The folder must go before the reload; in the other order the reload would still find the
    // user files and their presets would stay for the next test.
    std::filesystem::remove_all(UserPresets());
    Reload();
  }
};

TEST_F(PresetTest, TheBuiltInPresetsComeFirstLockedAndAUserFileFollows) {
  Ref<IMotionPresetMgr> presets = AppPresets();
  ASSERT_GE(presets->GetPresetCount(), 47);
  // With 47 built-in presets the indexes run from 0 to 46, so this is the last of them and the
  // first user preset lands at 47.
  EXPECT_EQ(NameAt(*presets, 46).View(), u"wave");
  for (std::int32_t i = 0; i < 47; ++i) {
    EXPECT_TRUE(presets->IsBuiltInPreset(i)) << i;
    EXPECT_FALSE(presets->CanEditPreset(i)) << i;
    EXPECT_FALSE(presets->CanDeletePreset(i)) << i;
  }
  EXPECT_EQ(GetBuiltInPresetCount(), 47u);
  EXPECT_EQ(FindBuiltInPresetByFileName("wave.xml"), 46);
  // The lookup by file name is case-sensitive, and -1 stands for not found.
  EXPECT_EQ(FindBuiltInPresetByFileName("Wave.xml"), -1);
  EXPECT_TRUE(IsBuiltInPresetFlagSet("fly-in-blur-top"));
  EXPECT_FALSE(IsBuiltInPresetFlagSet("fly-out-top"));

  // The text is a copy of a built-in preset, yet the new preset is expected to be named after its
  // file.
  WriteUserPreset("drift", BuiltInText("move-left"));
  Reload();
  ASSERT_EQ(presets->GetPresetCount(), 48);
  EXPECT_EQ(NameAt(*presets, 47).View(), u"drift");
  EXPECT_FALSE(presets->IsBuiltInPreset(47));
  EXPECT_TRUE(presets->CanEditPreset(47));
}

TEST_F(PresetTest, AChangedFileIsReloadedInPlaceAndACorruptOneDropped) {
  const std::filesystem::path drift = WriteUserPreset("drift", BuiltInText("move-left"));
  // This text opens with the expected tag, so a look at the start alone would accept it. The count
  // must still be 48, that is 47 built-in presets and "drift", not 49.
  WriteUserPreset("broken", "<AnimationCore this is not a motion");
  Reload();
  Ref<IMotionPresetMgr> presets = AppPresets();
  ASSERT_EQ(presets->GetPresetCount(), 48);
  const UID before = presets->GetNthPresetUID(47);

  lumapage::testing::WriteFile(drift, BuiltInText("move-right"));
  // Both writes can fall within one tick of the file system's clock. Moving the time on by five
  // seconds makes the file newer beyond doubt.
  std::filesystem::last_write_time(drift, std::filesystem::last_write_time(drift) + std::chrono::seconds(5));
  Reload();
  ASSERT_EQ(presets->GetPresetCount(), 48);
  EXPECT_EQ(NameAt(*presets, 47).View(), u"drift");
  // Index and name stay the same but the UID does not, so a UID kept from before a reload must not
  // be used for a preset whose file has changed.
  EXPECT_NE(presets->GetNthPresetUID(47), before);
  EXPECT_EQ(presets->QueryPresetData(47)->GetContents(), WideString::FromUTF8(BuiltInText("move-right")));
}

TEST_F(PresetTest, PresetFilesAreCheckedBeforeTheyAreRead) {
  struct Case {
    const char* text;
    ErrorCode result;
  };
  // In order: a tag that is wrong in its last letter, a tag cut short, a byte order mark before
  // the tag, and a correct start with nothing usable after it.
  const Case cases[] = {
      {"<AnimationCorX TimeScale=\"24000\"/>", kNotAPresetFileError},
      {"<Animation", kNotAPresetFileError},
      {"\xEF\xBB\xBF<AnimationCore/>", kNotAPresetFileError},
      {"<AnimationCore but no motion at all", kNotAPresetFileError},
  };
  for (const Case& c : cases) {
    const TsFile file(WriteUserPreset("check", c.text));
    // The marker text shows that a failed read leaves the caller's string untouched, not emptied.
    WideString text = u"kept";
    EXPECT_EQ(MotionPresetUtils::ReadPresetFile(file, text), c.result) << c.text;
    EXPECT_EQ(text.View(), u"kept");
  }
  WideString text;
  // A missing file has its own error code, distinct from that of a file whose content is refused.
  EXPECT_EQ(MotionPresetUtils::ReadPresetFile(TsFile(UserPresets() / "missing.xml"), text),
            kPresetFileNotOpenedError);
  EXPECT_EQ(MotionPresetUtils::ReadPresetFile(TsFile(WriteUserPreset("good", BuiltInText("pulse"))), text),
            kSuccess);
}

TEST_F(PresetTest, ANewPresetFromAFileIsCopiedInWithoutHarmingOthers) {
  std::filesystem::create_directories(lumapage::testing::ScratchFolder() / "elsewhere");
  const std::filesystem::path outside = lumapage::testing::WriteFile(
      lumapage::testing::ScratchFolder() / "elsewhere" / "spin.xml", BuiltInText("twirl"));
  ASSERT_EQ(NewPreset(TsFile(outside), {}), kSuccess);
  EXPECT_TRUE(std::filesystem::exists(UserPresets() / "spin.xml"));

  // A source that cannot be read leaves the user's file of that name alone.
  const std::string keep = BuiltInText("twirl");
  // The name is that of an existing preset file. If the target were opened for writing before the
  // source had been read, spin.xml would be lost here.
  EXPECT_EQ(NewPreset(TsFile(lumapage::testing::ScratchFolder() / "none.xml"), "spin"),
            kPresetFileNotOpenedError);
  std::ifstream spin(UserPresets() / "spin.xml");
  // The expected text comes from the built-in preset, not from an earlier reading of spin.xml, so
  // this also proves that the first copy was exact.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(spin), {}), keep);

  // A name that would leave the presets folder touches no file.
  for (const char* name : {"../escape", "a\\b"}) {
    EXPECT_EQ(NewPreset(TsFile(outside), name), kBadPresetNameError) << name;
  }
  // Joined to the presets folder, "../escape" would resolve to escape.xml in its parent, which is
  // why the check looks there.
  EXPECT_FALSE(std::filesystem::exists(UserPresets().parent_path() / "escape.xml"));
  TsFile refused;
  // The length 3 is given explicitly because a view built from the bare literal would stop at the
  // null character and hold just "a", a harmless name.
  EXPECT_FALSE(MotionPresetUtils::GetPresetFilePath(KXString(std::u16string_view(u"a\0b", 3)), refused));
}

TEST_F(PresetTest, AnUpdateFromABadFileKeepsTheGoodMotion) {
  // The source already lies in the presets folder under the name the preset will get, so importing
  // a file from its own place must work too.
  ASSERT_EQ(NewPreset(TsFile(WriteUserPreset("calm", BuiltInText("fade-in"))), {}), kSuccess);
  Ref<IMotionPresetMgr> presets = AppPresets();
  const std::int32_t index = presets->FindPresetByName("calm", true);
  ASSERT_GE(index, 0);
  const UIDRef preset{presets->GetPresetDataBase(), presets->GetNthPresetUID(index)};
  const WideString good = presets->QueryPresetData(index)->GetContents();

  struct Case {
    const char* file;
    bool emptyName;
    ErrorCode result;
  };
  // Each case has one fault. A null file stands for good text, so the second case can fail on its
  // name alone.
  const Case cases[] = {
      {"<AnimationCore not a motion", false, kNotAPresetFileError},
      {nullptr, true, kEmptyPresetNameError},
  };
  for (const Case& c : cases) {
    Ref<ICommand> command = CmdUtils::CreateCommand(kUpdateMotionPresetCmdBoss);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
    data->SetFile(TsFile(WriteUserPreset("source", c.file ? c.file : BuiltInText("fade-out"))));
    // Setting an empty name differs from setting none: the first case never calls SetName and is
    // judged by its file.
    if (c.emptyName) data->SetName({});
    command->SetItemList(UIDList(preset));
    EXPECT_EQ(CmdUtils::ProcessCommand(command), c.result);
    if (c.file) {
      EXPECT_EQ(Query<IMotionPresetData>(preset)->GetContents(), good);
    }
  }
}

TEST_F(PresetTest, APresetWithoutAFileOutlivesAReload) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
  Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
  data->SetName("scripted");
  // The contents are handed over directly and no file is set, so there is no source file for a
  // reload to read this preset from.
  data->SetContents(WideString::FromUTF8(BuiltInText("grow")));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  Ref<IMotionPresetMgr> presets = AppPresets();
  const std::int32_t index = presets->FindPresetByName("scripted", true);
  ASSERT_GE(index, 47);
  // The count is one past the last valid index. An index out of range at either end gives the
  // invalid UID.
  EXPECT_EQ(presets->GetNthPresetUID(presets->GetPresetCount()), kInvalidUID);
  EXPECT_EQ(presets->GetNthPresetUID(-2), kInvalidUID);
  Reload();
  EXPECT_GE(presets->FindPresetByName("scripted", true), 47);
  // The reload in TearDown would not drop this preset, so it has to be removed here, or later
  // tests that expect exactly 48 would count it.
  EXPECT_EQ(presets->RemovePreset(presets->FindPresetByName("scripted", true), true), kSuccess);
}

TEST_F(PresetTest, UndoOfANewPresetTakesItsRecordAwayAndRedoBringsItBack) {
  Ref<IMotionPresetMgr> presets = AppPresets();
  const std::int32_t before = presets->GetPresetCount();
  Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
  Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
  data->SetName("undone");
  data->SetContents(WideString::FromUTF8(BuiltInText("pulse")));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  ASSERT_EQ(presets->GetPresetCount(), before + 1);
  IDataBase* application = presets->GetPresetDataBase();
  ASSERT_TRUE(host::Undo(application));
  EXPECT_EQ(presets->GetPresetCount(), before);
  // A negative index means that no preset has this name.
  EXPECT_LT(presets->FindPresetByName("undone", true), 0);
  ASSERT_TRUE(host::Redo(application));
  const std::int32_t index = presets->FindPresetByName("undone", true);
  // A new preset is appended, so its index equals the earlier count. Redo must restore it to that
  // same place, not merely somewhere in the list.
  ASSERT_EQ(index, before);
  EXPECT_FALSE(presets->IsBuiltInPreset(index));
  EXPECT_EQ(presets->QueryPresetData(index)->GetContents(), WideString::FromUTF8(BuiltInText("pulse")));
  EXPECT_EQ(presets->RemovePreset(index, true), kSuccess);
}

TEST_F(PresetTest, NamesAreChecked) {
  Ref<IMotionPresetMgr> presets = AppPresets();
  // The translated name of a built-in preset is reserved, so the case takes it from the
  // translation and holds in whatever language the test runs.
  KXString fadeIn = KXString::Translated("fade-in");
  struct Case {
    KXString name;
    ErrorCode result;
  };
  // Three spaces count as an empty name, so testing the length alone would not be enough.
  const Case cases[] = {{"   ", kEmptyPresetNameError},
                        {"a/b", kBadPresetNameError},
                        {fadeIn, kReservedPresetNameError},
                        {"Custom", kReservedPresetNameError},
                        {"Breeze", kSuccess}};
  for (const Case& c : cases)
    EXPECT_EQ(Utils()->CheckPresetName(presets.get(), c.name), c.result) << c.name.GetUTF8String();
}

}  // namespace
}  // namespace lumapage::motion_test
