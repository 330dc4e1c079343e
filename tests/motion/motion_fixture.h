#pragma once
// One host for the program, with the user's presets in a scratch folder, and small helpers to reach
// items' animations and run the plug-in's commands.

#include <gtest/gtest.h>

#include <filesystem>

#include "lumapage/motion/i_animation_core.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/i_motion_preset.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/file.h"
#include "tessaryn/host_database.h"
#include "tessaryn/session.h"

namespace lumapage::motion_test {

// The user's presets folder of this program.
inline std::filesystem::path UserPresets() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path roaming = lumapage::testing::ScratchFolder() / "roaming";
    host::SetRoamingDataFolder(TsFile(roaming));
    return roaming / "motion-presets";
  }();
  return folder;
}

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserPresets();
    lumapage::testing::StartHost();
  }

  static IDataBase* TwoRects() {
    return lumapage::testing::MakeDocumentWithItems(
        R"([{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 100, "height": 50},
            {"type": "rect", "id": "b", "x": 200, "y": 10, "width": 80, "height": 80}])");
  }
  static UIDRef Item(IDataBase* document, const char* id) {
    return lumapage::testing::ItemByID(document, id);
  }
  static Ref<IAnimationAttributeData> Attribute(const UIDRef& item) {
    return Query<IAnimationAttributeData>(item);
  }
  static Ref<IMotionPresetUtils> Utils() { return UtilsBoss::QueryUtils<IMotionPresetUtils>(); }
  static Ref<IMotionPresetMgr> AppPresets() { return Utils()->GetMotionPresetMgr(nullptr); }

  // An update of one item with the fields of `fill` that `mask` names.
  template <class Fill>
  static ErrorCode Update(const UIDRef& item, std::uint32_t mask, Fill&& fill) {
    Ref<ICommand> command = CmdUtils::CreateCommand(kUpdateAnimationCmdBoss);
    auto data = Query<IAnimationData>(command);
    auto commandData = Query<IAnimationCmdData>(command);
    if (!data || !commandData) return kFailure;
    fill(*data);
    commandData->SetUpdateMask(mask);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command);
  }

  static ErrorCode ApplyPreset(const UIDList& items, const UIDRef& preset) {
    Ref<ICommand> command = CmdUtils::CreateCommand(kApplyMotionToPageItemCmdBoss);
    Query<IApplyMotionToPageItemCmdData>(command)->SetPreset(preset, 0);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
  }

  static UIDRef AppPreset(const char* key) {
    Ref<IMotionPresetMgr> presets = AppPresets();
    KXString name(key, KXString::Translation::kTranslatable);
    name.Translate();
    const std::int32_t index = presets->FindPresetByName(name, true);
    return index < 0 ? UIDRef::gNull : UIDRef{presets->GetPresetDataBase(), presets->GetNthPresetUID(index)};
  }

  static IDataBase* SaveAndReopen(IDataBase* document) {
    const std::filesystem::path file = lumapage::testing::ScratchFolder() / "reopened.tsd";
    EXPECT_TRUE(host::SaveDataBase(document, file));
    host::OpenResult opened = host::OpenDocument(file);
    EXPECT_TRUE(opened.database) << opened.error;
    return opened.database;
  }
};

}  // namespace lumapage::motion_test
