// The record a timing target item's script object carries, and how records are copied and compared.

#include <gtest/gtest.h>

#include "lumapage/facades/i_dynamic_target_script_data.h"
#include "support/test_host.h"
#include "tessaryn/database.h"

namespace lumapage {
namespace {

// Starts the host so that records can be created as host objects. Make builds one from a list of
// settings, applied in the order given, and returns null if the object cannot be created.
class TargetScriptDataTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartHost(); }
  static Ref<IDynamicTargetScriptData> Make(
      std::initializer_list<std::pair<std::int32_t, ScriptData>> settings) {
    Ref<IDynamicTargetScriptData> record = CreateObject<IDynamicTargetScriptData>(kTimingTargetScriptBoss);
    if (record)
      for (const auto& [key, value] : settings) record->SetSetting(key, value);
    return record;
  }
};

TEST_F(TargetScriptDataTest, AFreshRecordHoldsNothingAndKeysComeInOrder) {
  Ref<IDynamicTargetScriptData> record = Make({});
  ASSERT_TRUE(record);
  // Starts away from the default, so the 0.0 expected below cannot be this value handed back.
  KXReal delay = 1;
  EXPECT_EQ(record->GetTargetRef(), UIDRef::gNull);
  EXPECT_EQ(record->GetDelay(delay), 0.0);
  EXPECT_EQ(record->GetIndexInGroup(), -1);
  // The stray 7 shows that the list is emptied even when the answer is false.
  std::vector<std::int32_t> keys{7};
  EXPECT_FALSE(record->GetSettingKeys(keys));
  EXPECT_TRUE(keys.empty());

  // The larger key goes in first, so the order expected below comes from sorting and not from
  // insertion.
  record->SetSetting(kReverseOnRolloffSetting, ScriptData(true));
  record->SetSetting(5, ScriptData(std::int32_t(1)));
  record->SetSetting(5, ScriptData(std::int32_t(2)));
  ASSERT_TRUE(record->GetSettingKeys(keys));
  EXPECT_EQ(keys, (std::vector<std::int32_t>{5, kReverseOnRolloffSetting}));
  ScriptData value;
  ASSERT_TRUE(record->GetSetting(5, value));
  EXPECT_EQ(value, ScriptData(std::int32_t(2)));
  // The answer tells whether there was something to remove: 9 was never set, while 5 was.
  EXPECT_FALSE(record->RemoveSetting(9));
  EXPECT_TRUE(record->RemoveSetting(5));
}

TEST_F(TargetScriptDataTest, RecordsAreEqualByTheirSettingsAlone) {
  const ScriptData yes(true);
  const ScriptData no(false);
  struct Case {
    Ref<IDynamicTargetScriptData> a, b;
    bool equal;
  };
  // Differs from a fresh record in its delay alone, which equality must ignore.
  Ref<IDynamicTargetScriptData> delayed = Make({});
  delayed->SetDelay(2.5);
  const Case cases[] = {
      {Make({}), delayed, true},
      {Make({{kReverseOnRolloffSetting, yes}}), Make({{kReverseOnRolloffSetting, yes}}), true},
      {Make({{kReverseOnRolloffSetting, yes}}), Make({{kReverseOnRolloffSetting, no}}), false},
      {Make({{kReverseOnRolloffSetting, yes}}), Make({}), false},
      {Make({{kReverseOnRolloffSetting, yes}}), Make({{kReverseOnRolloffSetting, yes}, {7, yes}}), false},
  };
  // Each pair is compared both ways, so a check that merely looks for one record's keys in the
  // other would fail on the last two cases.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(TargetScriptDataEquals(*cases[i].a, *cases[i].b), cases[i].equal) << i;
    EXPECT_EQ(TargetScriptDataEquals(*cases[i].b, *cases[i].a), cases[i].equal) << i;
  }
}

TEST_F(TargetScriptDataTest, ACopyReplacesTheDestinationsSettings) {
  Ref<IDynamicTargetScriptData> source = Make({{kReverseOnRolloffSetting, ScriptData(false)}});
  source->Set(UIDRef::gNull, 0x20503, 0x20501);
  source->SetDelay(1.5);
  source->SetIndexInGroup(2);
  Ref<IDynamicTargetScriptData> destination =
      Make({{kReverseOnRolloffSetting, ScriptData(true)}, {7, ScriptData(true)}});
  // The copy is written into the record behind the given script object, and that same record is
  // returned.
  Ref<IDynamicTargetScriptData> copy = CopyTargetScriptData(*source, Query<IScript>(destination).get());
  ASSERT_EQ(copy, destination);
  EXPECT_TRUE(TargetScriptDataEquals(*source, *copy));
  ScriptData value;
  ASSERT_TRUE(copy->GetSetting(kReverseOnRolloffSetting, value));
  EXPECT_EQ(value, ScriptData(false));
  // Key 7 existed only in the destination, so its absence shows that settings are replaced and not
  // merged.
  EXPECT_FALSE(copy->GetSetting(7, value));
  KXReal delay = 0;
  // Equality says nothing about delay, kind or index, so these are checked one by one.
  EXPECT_EQ(copy->GetDelay(delay), 1.5);
  EXPECT_EQ(copy->GetTargetKind(), 0x20503);
  EXPECT_EQ(copy->GetIndexInGroup(), 2);
}

}  // namespace
}  // namespace lumapage
