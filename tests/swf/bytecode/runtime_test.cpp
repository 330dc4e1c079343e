/*
 * Builds the ActionScript runtime in its two kinds and reads it back to check its classes, their
 * bases and their constructors. BuildRuntime supplies the bytes, abc::Parse turns them into a
 * file, and RuntimeClass looks up one class in it. Two further tests tie the runtime to its
 * surroundings: the generated classes must find their bases in it, and the built resource file
 * must hold the same bytes. That last test needs a finished build, found through an environment
 * variable.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>

#include "bytecode_test_util.h"
#include "runtime_classes.h"
#include "swf/bytecode/generated_classes.h"

namespace lumapage::testing {
namespace {

constexpr RuntimeKind kKinds[] = {RuntimeKind::kStopOnly, RuntimeKind::kInteractive};

// A movie clip plays on by itself until it is told to stop, so after the base constructor these
// classes call stop on themselves. The listing is compared whole, so one additional instruction
// fails the test.
const std::vector<std::string> kStops{"getlocal0", "pushscope",           "getlocal0", "constructsuper 0",
                                      "getlocal0", "callpropvoid stop 0", "returnvoid"};
const std::vector<std::string> kAddsNothing{"getlocal0", "pushscope", "getlocal0", "constructsuper 0",
                                            "returnvoid"};

ClassView RuntimeClass(const abc::File& file, std::string_view name) {
  auto index = abc::FindClass(file, Runtime(name));
  // A missing class comes back as an empty view, so the caller's comparison fails and prints the
  // class name, where dereferencing the empty index would be undefined.
  if (!index) return {};
  return ViewClass(file, *index);
}

TEST(PlayerRuntime, IsValidBytecode) {
  for (RuntimeKind kind : kKinds) {
    EXPECT_EQ(Problems(BuildRuntime(kind)), std::vector<std::string>{}) << static_cast<int>(kind);
  }
}

TEST(PlayerRuntime, DefinesTheSevenClassesOnTheirBases) {
  struct Case {
    std::string_view name;
    std::string super_name;
  };
  const Case cases[] = {
      {"TsSWFFile", Player("display.MovieClip")},
      {"TsSWFEmbeddedData", Player("utils.ByteArray")},
      {"TsMovieClipFrame", Player("display.MovieClip")},
      {"MSO", Player("display.MovieClip")},
      {"HyperlinkButton", Player("display.SimpleButton")},
      {"InvertHyperlinkButton", Runtime("HyperlinkButton")},
      {"InsetHyperlinkButton", Runtime("HyperlinkButton")},
  };
  for (RuntimeKind kind : kKinds) {
    abc::File file = abc::Parse(BuildRuntime(kind));
    // Together with the seven lookups below, the equal count shows that the runtime defines no
    // class beyond those listed.
    EXPECT_EQ(file.instances.size(), std::size(cases));
    for (const Case& c : cases) EXPECT_EQ(RuntimeClass(file, c.name).super_name, c.super_name) << c.name;
  }
}

TEST(PlayerRuntime, ConstructorsStopAndReadTheDescription) {
  // In source form this is gotoAndStop(1 + new
  // XML(data.readUTFBytes(data.length)).Preloader.length()). The dup is needed because the data
  // object serves twice, once to give its length and once as the receiver of the read. A
  // description without a Preloader element stops at frame 1, one with a single such element at
  // frame 2.
  const std::vector<std::string> first_page{"getlocal0",
                                            "pushscope",
                                            "getlocal0",
                                            "constructsuper 0",
                                            "getlocal0",
                                            "pushbyte 1",
                                            "findpropstrict XML",
                                            "findpropstrict " + Runtime("TsSWFEmbeddedData"),
                                            "constructprop " + Runtime("TsSWFEmbeddedData") + " 0",
                                            "dup",
                                            "getproperty length",
                                            "callproperty readUTFBytes 1",
                                            "constructprop XML 1",
                                            "getproperty Preloader",
                                            "callproperty length 0",
                                            "add",
                                            "callpropvoid gotoAndStop 1",
                                            "returnvoid"};
  struct Case {
    RuntimeKind kind;
    std::string_view name;
    // Holds a reference, so the listings must outlive the table; two are constants of this file
    // and the third is a local declared above.
    const std::vector<std::string>& code;
  };
  const Case cases[] = {
      {RuntimeKind::kStopOnly, "TsSWFFile", kStops},
      {RuntimeKind::kInteractive, "TsSWFFile", first_page},
      {RuntimeKind::kStopOnly, "MSO", kStops},
      {RuntimeKind::kInteractive, "MSO", kStops},
      {RuntimeKind::kInteractive, "TsMovieClipFrame", kAddsNothing},
      {RuntimeKind::kInteractive, "InsetHyperlinkButton", kAddsNothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuntimeClass(abc::Parse(BuildRuntime(c.kind)), c.name).constructor, c.code) << c.name;
  }
}

// Every runtime class that a generated class derives from, or finds on its way, is defined by both runtimes.
TEST(PlayerRuntime, DefinesEveryBaseOfTheGeneratedClasses) {
  std::string frame = Runtime("TsSWF_Frame_1");
  std::vector<std::string_view> frames{frame};
  std::vector<SymbolClassKind> kinds{SymbolClassKind::kInvertHyperlinkButton,
                                     SymbolClassKind::kInsetHyperlinkButton, SymbolClassKind::kMultiState};
  // Several generated classes name the same bases, and the set keeps one of each.
  std::set<std::string> bases;
  // No data blocks are passed, since their classes derive from the player's ByteArray and not from
  // a runtime class.
  for (const auto& bytes : {GenerateFrameAndDataClasses(frames, {}), GenerateButtonClasses(kinds).bytecode}) {
    abc::File file = abc::Parse(bytes);
    for (const abc::Script& script : file.scripts) {
      // Before a script creates its class it fetches the base classes with getlex, ancestors
      // included. That is why HyperlinkButton is expected below although no generated class
      // derives from it directly.
      for (const std::string& line : abc::Listing(file, *abc::BodyOf(file, script.initializer))) {
        // Runtime("") gives the bare package prefix, which leaves out the player's own classes.
        // The 7 characters cut off are "getlex " with its space.
        if (line.starts_with("getlex " + Runtime(""))) bases.insert(line.substr(7));
      }
    }
  }
  EXPECT_EQ(bases, (std::set<std::string>{Runtime("HyperlinkButton"), Runtime("InsetHyperlinkButton"),
                                          Runtime("InvertHyperlinkButton"), Runtime("MSO"),
                                          Runtime("TsMovieClipFrame")}));
  for (RuntimeKind kind : kKinds) {
    abc::File runtime = abc::Parse(BuildRuntime(kind));
    for (const std::string& base : bases) EXPECT_TRUE(abc::FindClass(runtime, base)) << base;
  }
}

// Gathers six bits per digit and emits a byte as soon as eight are waiting. For "TWFu", T and W
// (19 and 22) make 1238 with 12 bits waiting; shifted right by 4 that is 77, the letter M, and 4
// bits stay for the next digit. Bits already emitted remain above and are dropped by the cast. The
// text may hold only base64 digits and closing "=" signs.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<std::uint32_t>(kDigits.find(c));
    if ((count += 6) >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

TEST(PlayerRuntime, ResourceFileEmbedsTheGeneratedRuntime) {
  const char* build = std::getenv("LUMAPAGE_BUILD");
  // Stops here when the variable is unset, because a std::string cannot be made from a null
  // pointer.
  ASSERT_NE(build, nullptr);
  std::ifstream in(std::string(build) + "/lib/lumapage.res");
  ASSERT_TRUE(in);
  nlohmann::json resources = nlohmann::json::parse(in);
  std::map<int, std::vector<std::uint8_t>> blobs;
  for (const auto& blob : resources.at("blobs")) {
    // Filtering by type keeps a resource of another type with the same id from replacing one of
    // these blobs.
    if (blob.at("type") == "BBlb")
      blobs[blob.at("id").get<int>()] = FromBase64(blob.at("data").get<std::string>());
  }
  // Indexing a map with an absent id yields an empty vector, so a missing resource shows up as a
  // failed comparison. After a change to BuildRuntime the resource file has to be built again
  // before this passes.
  EXPECT_EQ(blobs[100], BuildRuntime(RuntimeKind::kStopOnly));
  EXPECT_EQ(blobs[110], BuildRuntime(RuntimeKind::kInteractive));
}

}  // namespace
}  // namespace lumapage::testing
