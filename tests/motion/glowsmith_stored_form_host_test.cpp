// The stored form of shader-filter parameters read back after damage.

#include <cstring>
#include <string>
#include <vector>

#include "ended_stream.h"
#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/motion/motion_ids.h"
#include "motion_fixture.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage::motion_test {
namespace {

// A damaged parameter list reads no further than the damage and invents nothing: no parameter cut
// short, no more than four values for one, and no reading on past the end for a count it claims.
TEST_F(MotionTest, DamagedShaderParametersReadOnlyWhatIsWhole) {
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
      {"a huge parameter count", withInt(9, 0x7FFFFFFF), "5 | a:1 b:3 (damaged)"},
      {"nine values for one parameter", withInt(kFirst + 7, 9), "5 | a:4 b:3"},
      {"a negative value count", withInt(kFirst + kParameter + 7, -3), "5 | a:1 b:0"},
      {"cut inside the second parameter", {stored.begin(), stored.end() - 8}, "5 | a:1 (damaged)"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.bytes), c.read) << c.what;
}

}  // namespace
}  // namespace lumapage::motion_test
