// The reader that the other tests rely on must see the faults it is there for.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "bytecode_test_util.h"
#include "swf/bytecode/class_definitions.h"

namespace lumapage::testing {
namespace {

// The fixture is one binary-data class (two bases). Its methods: class initializer, constructor, script
// initializer.
constexpr std::uint32_t kClassInit = 0, kConstructor = 1, kScriptInit = 2;

// Overwrites in place and never changes the length. When `to` is longer than `from`, it also
// replaces the bytes after the match, so the caller must choose them to still make sense. The
// pattern has to occur exactly once, which keeps an edit from landing in another part of the file.
void Replace(std::vector<std::uint8_t>& bytes, std::string_view from, std::string_view to) {
  std::vector<std::uint8_t> a = Hex(from), b = Hex(to);
  auto at = std::search(bytes.begin(), bytes.end(), a.begin(), a.end());
  ASSERT_NE(at, bytes.end()) << from;
  ASSERT_EQ(std::search(at + 1, bytes.end(), a.begin(), a.end()), bytes.end()) << from << " is not unique";
  std::copy(b.begin(), b.end(), at);
}

TEST(ABCReader, FindsEachFault) {
  using EditFile = std::function<void(ruvo::ABCFile&)>;
  using EditBytes = std::function<void(std::vector<std::uint8_t>&)>;
  auto code = [](std::uint32_t method, const char* hex) {
    // Captured by copy, since the returned function runs after this call has ended.
    return [=](ruvo::ABCFile& f) { f.SetMethodCode(method, Hex(hex)); };
  };
  auto limits = [](std::uint32_t method, MethodLimits l) {
    return [=](ruvo::ABCFile& f) { f.SetMethodLimits(method, l); };
  };
  struct Case {
    const char* what;
    EditFile edit_file;
    EditBytes edit_bytes;
    const char* problem;
  };
  // The limits are max stack, locals, initial scope depth and max scope depth. In the valid script
  // the depth starts at 1 and rises to 4 through three pushscopes, so a maximum of 3 is exceeded
  // by 4. The class is made at depth 4, where its initializer must start, and the constructor
  // starts at 5. The "popscope" case pushes one scope and pops two: scopes inherited at the start
  // may not be popped. The "scope object" edit turns 5D 03 60 04 30 into 65 01 5D 04 30, which
  // keeps the code length.
  const Case cases[] = {
      {"valid", {}, {}, nullptr},
      {"max stack", limits(kScriptInit, {1, 1, 1, 4}), {}, "stack depth 2 above 1"},
      {"max scope depth", limits(kScriptInit, {2, 1, 1, 3}), {}, "scope depth 4 above 3"},
      {"class scope",
       limits(kClassInit, {1, 1, 3, 4}),
       {},
       "class initializer starts at scope depth 3, made at 4"},
      {"constructor scope", limits(kConstructor, {1, 1, 6, 7}), {}, "constructor starts at scope depth 6"},
      {"no locals", limits(kConstructor, {1, 0, 5, 6}), {}, "local 0 beyond the local count"},
      {"no return", code(kClassInit, "D0 30"), {}, "code runs off its end"},
      {"code after return", code(kClassInit, "47 47"), {}, "follows a return"},
      {"popscope", code(kClassInit, "D0 30 1D 1D 47"), {}, "scope stack underflow"},
      {"underflow", code(kClassInit, "30 47"), {}, "stack underflow"},
      {"unknown opcode", code(kClassInit, "FF"), {}, "unknown opcode 255"},
      {"cut short", code(kClassInit, "60"), {}, "getlex at 0 is cut short"},
      {"wrong base", {}, [](auto& b) { Replace(b, "60 01 58 00", "60 04 58 00"); }, "base Object, declared"},
      {"scope object",
       {},
       [](auto& b) { Replace(b, "D0 30 5D", "D0 30 65 01 5D"); },
       "scope object 1 not on"},
      {"string index", {}, [](auto& b) { Replace(b, "07 01 02", "07 01 7F"); }, "multiname 1: string 127"},
      {"class index", {}, [](auto& b) { Replace(b, "02 04 00 00", "02 04 00 07"); }, "class 7"},
      {"version", {}, [](auto& b) { b[0] = 0x11; }, "version 46.17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ruvo::ABCFile file;
    AddByteArrayClass(file, "p", "C");
    // Edits through the builder come before writing and byte edits after it, because the latter
    // make files that the builder is not asked to produce.
    if (c.edit_file) c.edit_file(file);
    std::vector<std::uint8_t> bytes = Bytes(file);
    if (c.edit_bytes) c.edit_bytes(bytes);
    std::vector<std::string> problems = Problems(bytes);
    if (!c.problem) {
      EXPECT_EQ(problems, std::vector<std::string>{});
      continue;
    }
    // One edit can upset several checks, so the expected text need only be part of one of the
    // reported problems.
    EXPECT_TRUE(std::ranges::any_of(problems, [&](const std::string& p) {
      return p.find(c.problem) != p.npos;
    })) << ::testing::PrintToString(problems);
  }
}

// These files must throw while being parsed, unlike the faults above, which are returned as a
// list. One lacks its last byte, one has a byte left over, and one has a six-byte integer where 32
// bits need at most five.
TEST(ABCReader, RefusesMalformedFiles) {
  ruvo::ABCFile file;
  AddByteArrayClass(file, "p", "C");
  std::vector<std::uint8_t> valid = Bytes(file);
  std::vector<std::uint8_t> short_file(valid.begin(), valid.end() - 1);
  std::vector<std::uint8_t> long_file = valid;
  long_file.push_back(0);
  std::vector<std::uint8_t> long_integer = Hex("10 00 2E 00 80 80 80 80 80 01");
  for (const auto& bytes : {short_file, long_file, long_integer})
    EXPECT_THROW(abc::Parse(bytes), abc::ParseError);
}

}  // namespace
}  // namespace lumapage::testing
