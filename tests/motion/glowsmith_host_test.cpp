// Shader filters on page items: the commands, the stored form and the adornment they share with
// animations.

#include <cstring>
#include <string>
#include <vector>

#include "ended_stream.h"
#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/motion/motion_ids.h"
#include "motion_fixture.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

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

namespace lumapage::motion_test {
namespace {

// A damaged stored form reads no further than the damage and invents nothing: no bytecode of a size
// the stream does not hold, no parameter cut short, no more than four values for one.
TEST_F(MotionTest, DamagedShaderDataReadsOnlyWhatItHolds) {
  ReadWriteProc readWrite =
      Query<IImplementationRegistry>(GetExecutionContextSession())->Find(kGlowsmithDataImpl)->readWrite;
  auto make = [] { return CreateObject<IGlowsmithData>(kApplyGlowsmithParamsCmdBoss); };
  Ref<IGlowsmithData> source = make();
  const std::uint8_t code[] = {1, 2, 3, 4, 5};
  source->SetBytecode(code, sizeof code);
  const double a[] = {1.5}, b[] = {2, 3, 4};
  source->SetParam("a", 1, a);
  source->SetParam("b", 3, b);
  MemXferBytes written;
  readWrite(source.get(), StreamUtil::CreateMemoryStreamWrite(&written).get(), kGlowsmithDataImpl);
  const std::vector<std::uint8_t> stored = written.Bytes();
  // Length, bytecode, parameter count, then each parameter: name (units and a mark), count, four values.
  constexpr std::size_t kParameter = 4 + 2 + 1 + 4 + 4 * 8, kFirst = 4 + 5 + 4;
  ASSERT_EQ(stored.size(), kFirst + 2 * kParameter);

  auto withInt = [&](std::size_t at, std::int32_t value) {
    std::vector<std::uint8_t> bytes = stored;
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  // What a read gives: "bytecode length | name:count ..." and whether the stream is still good.
  auto read = [&](std::vector<std::uint8_t> bytes) {
    Ref<IGlowsmithData> data = make();
    lumapage::testing::EndedBytes in(std::move(bytes));
    Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamRead(&in);
    readWrite(data.get(), stream.get(), kGlowsmithDataImpl);
    std::uint64_t length = 0;
    data->GetBytecode(length);
    std::string text = std::to_string(length) + " |";
    std::vector<KXString> names;
    data->GetParamNames(names);
    for (const KXString& name : names) {
      std::uint32_t count = 0;
      data->GetParamCount(name, count);
      text += " " + name.GetUTF8String() + ":" + std::to_string(count);
    }
    return text + (stream->GetStreamState() == StreamState::kGood ? "" : " (damaged)");
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* read;
  } cases[] = {
      {"whole", stored, "5 | a:1 b:3"},
      {"a negative bytecode length", withInt(0, -1), "0 | (damaged)"},
      {"a bytecode length beyond the stream", withInt(0, 0x7FFFFFF0), "0 | (damaged)"},
      {"a huge parameter count", withInt(9, 0x7FFFFFFF), "5 | a:1 b:3 (damaged)"},
      {"nine values for one parameter", withInt(kFirst + 7, 9), "5 | a:4 b:3"},
      {"a negative value count", withInt(kFirst + kParameter + 7, -3), "5 | a:1 b:0"},
      {"cut inside the second parameter", {stored.begin(), stored.end() - 8}, "5 | a:1 (damaged)"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.bytes), c.read) << c.what;
}

}  // namespace
}  // namespace lumapage::motion_test
