/*
 * Checks how qualified class names are split and which ActionScript classes are generated for
 * movie frames, data blocks and interactive symbols. The larger results take two steps: Problems
 * must find no fault in the bytes, then abc::Parse and ViewClass read them back so that names and
 * base classes can be compared in order.
 */
#include "swf/bytecode/generated_classes.h"

#include <gtest/gtest.h>

#include "bytecode_test_util.h"

namespace lumapage::testing {
namespace {

// The point itself goes to neither half. "a." leaves an empty name, and ".C" leaves the same
// halves as "C", so the two halves do not always tell which qualified name they came from.
TEST(GeneratedClasses, SplitsAtTheLastPoint) {
  struct Case {
    std::string_view qualified, package, name;
  };
  for (const Case& c : {Case{"a.b.C", "a.b", "C"}, Case{"C", "", "C"}, Case{"", "", ""}, Case{"a.", "a", ""},
                        Case{".C", "", "C"}}) {
    QualifiedClassName split = SplitClassName(c.qualified);
    EXPECT_EQ(split.package, c.package) << c.qualified;
    EXPECT_EQ(split.name, c.name) << c.qualified;
  }
}

TEST(GeneratedClasses, NoFramesAndNoDataStillGiveAFile) {
  // Empty input still gives sixteen bytes here, whereas GenerateButtonClasses returns no bytes at
  // all when there is nothing to define.
  EXPECT_EQ(GenerateFrameAndDataClasses({}, {}), Hex("10 00 2E 00 00 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST(GeneratedClasses, FrameClassesThenDataClasses) {
  std::string frame1 = Runtime("TsSWF_Frame_1"), frame2 = Runtime("TsSWF_Frame_2");
  std::string data = Runtime("BinaryData_1"), blend = Runtime("BM_Multiply");
  // The views point into the strings above, which therefore have to outlive both lists.
  std::vector<std::string_view> frames{frame1, frame2};
  std::vector<std::string_view> blocks{data, blend, "Bare"};
  std::vector<std::uint8_t> bytes = GenerateFrameAndDataClasses(frames, blocks);
  EXPECT_EQ(Problems(bytes), std::vector<std::string>{});

  abc::File file = abc::Parse(bytes);
  std::vector<std::pair<std::string, std::string>> classes;
  for (std::size_t i = 0; i < file.instances.size(); ++i) {
    ClassView view = ViewClass(file, i);
    classes.emplace_back(view.name, view.super_name);
  }
  std::string byte_array = Player("utils.ByteArray");
  // Frames come before data blocks, each group in the order given. "Bare" has no package and keeps
  // its name unqualified.
  EXPECT_EQ(classes, (std::vector<std::pair<std::string, std::string>>{{frame1, Runtime("TsMovieClipFrame")},
                                                                       {frame2, Runtime("TsMovieClipFrame")},
                                                                       {data, byte_array},
                                                                       {blend, byte_array},
                                                                       {"Bare", byte_array}}));
}

TEST(GeneratedClasses, SymbolClassesAreNumberedPerBase) {
  using enum SymbolClassKind;
  // The inset button in between does not disturb the count of the invert buttons, which goes on
  // from 1 to 2. The last value has no class and gets nullopt, so that class_names stays parallel
  // to kinds.
  std::vector<SymbolClassKind> kinds{
      kInvertHyperlinkButton,         kInsetHyperlinkButton, kInvertHyperlinkButton, kMultiState, kMultiState,
      static_cast<SymbolClassKind>(9)};
  SymbolClasses classes = GenerateButtonClasses(kinds);
  std::vector<std::optional<std::string>> expected{Runtime("InvertHyperlinkButton_1"),
                                                   Runtime("InsetHyperlinkButton_1"),
                                                   Runtime("InvertHyperlinkButton_2"),
                                                   Runtime("MSO_1"),
                                                   Runtime("MSO_1"),
                                                   std::nullopt};
  EXPECT_EQ(classes.class_names, expected);
  EXPECT_EQ(Problems(classes.bytecode), std::vector<std::string>{});

  abc::File file = abc::Parse(classes.bytecode);
  // Six kinds give five instances. The kind without a class stands last, so instance i still
  // belongs to expected[i]; placed earlier, it would shift the two against each other and the loop
  // would dereference a nullopt.
  ASSERT_EQ(file.instances.size(), 5u);
  const char* bases[] = {"InvertHyperlinkButton", "InsetHyperlinkButton", "InvertHyperlinkButton", "MSO",
                         "MSO"};
  for (std::size_t i = 0; i < 5; ++i) {
    ClassView view = ViewClass(file, i);
    EXPECT_EQ(view.name, *expected[i]);
    EXPECT_EQ(view.super_name, Runtime(bases[i]));
  }
}

TEST(GeneratedClasses, SymbolsWithoutAClassGiveNoBytecode) {
  for (const std::vector<SymbolClassKind>& kinds :
       {std::vector<SymbolClassKind>{}, {SymbolClassKind::kNone}}) {
    SymbolClasses classes = GenerateButtonClasses(kinds);
    // The list of names keeps one entry per symbol even when there is no bytecode to go with it.
    EXPECT_EQ(classes.class_names.size(), kinds.size());
    EXPECT_TRUE(classes.bytecode.empty());
  }
}

}  // namespace
}  // namespace lumapage::testing
