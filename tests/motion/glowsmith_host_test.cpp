// Shader filters on page items: the commands, the stored form and the adornment they share with
// animations.

#include <cstring>
#include <memory>

#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/motion/motion_ids.h"
#include "motion_fixture.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage::motion_test {
namespace {

constexpr ClassID kMotionAdornment{0x20519};

// The bytecode goes into the command's own data, and processing the command carries it to the
// item. The vector is a parameter, so its bytes stay valid until the command has run.
ErrorCode ApplyBytecode(const UIDRef& item, std::vector<std::uint8_t> bytes) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kApplyGlowsmithCmdBoss);
  Query<IGlowsmithData>(command)->SetBytecode(bytes.data(), bytes.size());
  command->SetItemList(UIDList(item));
  return CmdUtils::ProcessCommand(command);
}

TEST_F(MotionTest, ParametersStayInNameOrderWithAtMostFourValues) {
  Ref<IGlowsmithData> data = CreateObject<IGlowsmithData>(kApplyGlowsmithParamsCmdBoss);
  const double b[] = {2.0}, a[] = {1.0, 3.0}, five[] = {5, 6, 7, 8, 9};
  // "b" is set before "a", so the names listed below show sorting and not the order of insertion.
  data->SetParam("b", 1, b);
  data->SetParam("a", 2, a);
  // Setting a name again replaces its values: "a" goes from two values to one, and its name is
  // still listed once.
  EXPECT_EQ(data->SetParam("a", 1, five), 0);
  std::vector<KXString> names;
  data->GetParamNames(names);
  EXPECT_EQ(names, (std::vector<KXString>{"a", "b"}));
  std::uint32_t count = 0;
  ASSERT_TRUE(data->GetParamCount("a", count));
  EXPECT_EQ(count, 1u);
  // Five values are offered and the first limit reached is four, so the call keeps the parameter
  // with a shortened count instead of dropping it.
  data->SetParam("c", 5, five);
  ASSERT_TRUE(data->GetParamCount("c", count));
  EXPECT_EQ(count, 4u);
  EXPECT_FALSE(data->GetParamCount("d", count));
}

// A damaged length of the bytecode (negative, or beyond the stream) reads nothing, and the object
// keeps what it held; a parameter count beyond the stream keeps the parameters that are whole.
TEST_F(MotionTest, DamagedShaderDataSizesReadNothingHalfWay) {
  // The stored form is reached through the procedure registered for the implementation, so the
  // test can feed it bytes directly without saving a document.
  auto registry = Query<IImplementationRegistry>(GetExecutionContextSession());
  ReadWriteProc readWrite = registry->Find(kGlowsmithDataImpl)->readWrite;
  auto stored = [&](IGlowsmithData* data) {
    auto xfer = std::make_unique<MemXferBytes>();
    // The stream takes ownership of the buffer, so this plain pointer is valid only while the
    // stream lives. The lambda returns by value, which copies the bytes out before the stream is
    // released.
    MemXferBytes* bytes = xfer.get();
    Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(std::move(xfer));
    readWrite(data, stream.get(), kGlowsmithDataImpl);
    return bytes->Bytes();
  };
  auto read = [&](IGlowsmithData* data, std::vector<std::uint8_t> bytes) {
    Ref<IKXStream> stream =
        StreamUtil::CreateMemoryStreamRead(std::make_unique<MemXferBytes>(std::move(bytes)));
    readWrite(data, stream.get(), kGlowsmithDataImpl);
  };
  Ref<IGlowsmithData> source = CreateObject<IGlowsmithData>(kApplyGlowsmithParamsCmdBoss);
  const std::uint8_t code[] = {9, 8, 7};
  const double values[] = {1.5, 2.5};
  source->SetBytecode(code, 3);
  source->SetParam("gain", 2, values);
  const std::vector<std::uint8_t> good = stored(source.get());
  // The bytes are taken by value, so each case damages one word of its own copy and the good form
  // stays whole for the next.
  auto setWord = [](std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t word) {
    std::memcpy(bytes.data() + at, &word, 4);
    return bytes;
  };
  // The form starts with the 4-byte length and the three code bytes, which puts the parameter
  // count at 4 + 3 = 7. A final length of 2 means the earlier bytecode was kept, and 3 means the
  // stored one was read.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint64_t length;  // of the bytecode held afterwards
  } cases[] = {
      {"negative length", setWord(good, 0, -1), 2},
      {"length beyond the stream", setWord(good, 0, 0x7FFFFFF0), 2},
      {"parameter count beyond the stream", setWord(good, 4 + 3, 0x7FFFFFF0), 3},
  };
  for (const Case& c : cases) {
    Ref<IGlowsmithData> data = CreateObject<IGlowsmithData>(kApplyGlowsmithParamsCmdBoss);
    // Two bytes are held beforehand, so keeping the old bytecode can be told from ending up with
    // none, and from the three stored bytes.
    const std::uint8_t held[] = {1, 2};
    data->SetBytecode(held, 2);
    read(data.get(), c.bytes);
    std::uint64_t length = 0;
    data->GetBytecode(length);
    EXPECT_EQ(length, c.length) << c.what;
    std::uint32_t count = 0;
    const bool hasGain = data->GetParamCount("gain", count);
    // "gain" may appear only where the bytecode was read. With the damaged count it is the one
    // whole parameter in the stream, so it must arrive with both values before reading stops.
    EXPECT_EQ(hasGain, c.length == 3) << c.what;
    if (hasGain) {
      EXPECT_EQ(count, 2u) << c.what;
    }
  }
}

TEST_F(MotionTest, EmptyBytecodeHoldsNoBufferAfterReopening) {
  IDataBase* document = TwoRects();
  const UIDRef a = Item(document, "a");
  // An empty vector may hand over a null pointer with size 0. The command must succeed with that
  // and leave the item without bytecode, both now and after reopening.
  ASSERT_EQ(ApplyBytecode(a, {}), kSuccess);
  EXPECT_FALSE(Query<IGlowsmithData>(a)->HasBytecode());
  ASSERT_EQ(ApplyBytecode(Item(document, "b"), {1, 2, 3}), kSuccess);
  EXPECT_TRUE(Query<IAdornmentList>(Item(document, "b"))->HasAdornment(kMotionAdornment));

  IDataBase* reopened = SaveAndReopen(document);
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(Query<IGlowsmithData>(Item(reopened, "a"))->HasBytecode());
  std::uint64_t length = 0;
  const std::uint8_t* bytes = Query<IGlowsmithData>(Item(reopened, "b"))->GetBytecode(length);
  // This has to stop the test on a wrong length, because the next line reads the third byte.
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(bytes[2], 3);
}

TEST_F(MotionTest, RemovingAnAnimationKeepsTheShaderFiltersAdornment) {
  IDataBase* document = TwoRects();
  const UIDRef b = Item(document, "b");
  // The item gets its animation settings first and the shader filter second, so both are in place
  // when the animation is removed.
  ASSERT_EQ(Update(b, kUpdateDuration, [](IAnimationData& data) { data.SetDuration(2); }), kSuccess);
  ASSERT_EQ(ApplyBytecode(b, {7}), kSuccess);
  Ref<ICommand> remove = CmdUtils::CreateCommand(kRemoveAnimationCmdBoss);
  remove->SetItemList(UIDList(b));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  EXPECT_FALSE(Attribute(b)->HasAnimation());
  // The adornment serves both features, so removing the animation may drop it only when no shader
  // filter is left. Otherwise the filter would no longer be bracketed in an export.
  EXPECT_TRUE(Query<IAdornmentList>(b)->HasAdornment(kMotionAdornment));
}

}  // namespace
}  // namespace lumapage::motion_test
