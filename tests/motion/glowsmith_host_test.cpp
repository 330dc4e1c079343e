// Shader filters on page items: the commands, the stored form and the adornment they share with
// animations.

#include "lumapage/motion/i_glowsmith_data.h"
#include "motion_fixture.h"
#include "tessaryn/page_item.h"

namespace lumapage::motion_test {
namespace {

constexpr ClassID kMotionAdornment{0x20519};

ErrorCode ApplyBytecode(const UIDRef& item, std::vector<std::uint8_t> bytes) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kApplyGlowsmithCmdBoss);
  Query<IGlowsmithData>(command)->SetBytecode(bytes.data(), bytes.size());
  command->SetItemList(UIDList(item));
  return CmdUtils::ProcessCommand(command);
}

TEST_F(MotionTest, ParametersStayInNameOrderWithAtMostFourValues) {
  Ref<IGlowsmithData> data = CreateObject<IGlowsmithData>(kApplyGlowsmithParamsCmdBoss);
  const double b[] = {2.0}, a[] = {1.0, 3.0}, five[] = {5, 6, 7, 8, 9};
  data->SetParam("b", 1, b);
  data->SetParam("a", 2, a);
  EXPECT_EQ(data->SetParam("a", 1, five), 0);
  std::vector<KXString> names;
  data->GetParamNames(names);
  EXPECT_EQ(names, (std::vector<KXString>{"a", "b"}));
  std::uint32_t count = 0;
  ASSERT_TRUE(data->GetParamCount("a", count));
  EXPECT_EQ(count, 1u);
  data->SetParam("c", 5, five);
  ASSERT_TRUE(data->GetParamCount("c", count));
  EXPECT_EQ(count, 4u);
  EXPECT_FALSE(data->GetParamCount("d", count));
}

TEST_F(MotionTest, EmptyBytecodeHoldsNoBufferAfterReopening) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  ASSERT_EQ(ApplyBytecode(a, {}), kSuccess);
  EXPECT_FALSE(Query<IGlowsmithData>(a)->HasBytecode());
  ASSERT_EQ(ApplyBytecode(Item(document, "b"), {1, 2, 3}), kSuccess);
  EXPECT_TRUE(Query<IAdornmentList>(Item(document, "b"))->HasAdornment(kMotionAdornment));

  IDataBase* reopened = SaveAndReopen(document);
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(Query<IGlowsmithData>(Item(reopened, "a"))->HasBytecode());
  std::uint64_t length = 0;
  const std::uint8_t* bytes = Query<IGlowsmithData>(Item(reopened, "b"))->GetBytecode(length);
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(bytes[2], 3);
}

TEST_F(MotionTest, RemovingAnAnimationKeepsTheShaderFiltersAdornment) {
  IDataBase* document = TwoRects();
  const UIDRef b = Item(document, "b");
  ASSERT_EQ(Update(b, kUpdateDuration, [](IAnimationData& data) { data.SetDuration(2); }), kSuccess);
  ASSERT_EQ(ApplyBytecode(b, {7}), kSuccess);
  Ref<ICommand> remove = CmdUtils::CreateCommand(kRemoveAnimationCmdBoss);
  remove->SetItemList(UIDList(b));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  EXPECT_FALSE(Attribute(b)->HasAnimation());
  EXPECT_TRUE(Query<IAdornmentList>(b)->HasAdornment(kMotionAdornment));
}

}  // namespace
}  // namespace lumapage::motion_test
