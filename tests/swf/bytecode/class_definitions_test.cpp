/*
 * Checks the classes that the Add...Class functions put into an ABCFile, from exact bytes to the
 * meaning read back. Each call adds one class with three methods (class initializer, constructor,
 * script initializer) and one script that pushes the base classes as scopes before making the
 * class. The tests follow that chain through pool order, scope limits and instruction listings,
 * and check that a second class reuses the entries of the first.
 */
#include "swf/bytecode/class_definitions.h"

#include <gtest/gtest.h>

#include <functional>

#include "bytecode_test_util.h"

namespace lumapage::testing {
namespace {

TEST(ClassDefinitions, ByteArrayClassFileIsExact) {
  ruvo::ABCFile file;
  AddByteArrayClass(file, "p", "C");
  // Pool counts are written one above the number of entries: 08 for seven strings, 05 for four
  // namespaces, 02 for one set and 05 for four multinames. The counts of methods, classes, scripts
  // and bodies are plain, so 03 means three methods. Each body gives its method, the four limits
  // and the code length before the code; the last has 13, which is 19 bytes.
  std::vector<std::uint8_t> expected = Join({
      Hex("10 00 2E 00 00 00 00"),
      Hex("08"),
      Counted(Player("utils")),
      Counted("ByteArray"),
      Counted("p"),
      Counted("C"),
      Counted("p:C"),
      Counted(""),
      Counted("Object"),
      Hex("05 16 01 16 03 18 05 16 06"),
      Hex("02 01 02"),
      Hex("05 07 01 02 07 02 04 09 04 01 07 04 07"),
      Hex("03 00 00 00 00 00 00 00 00 00 00 00 00 00"),
      Hex("01 02 01 09 03 00 01 00 00 00"),
      Hex("01 02 01 02 04 00 00"),
      Hex("03 00 01 01 04 05 03 D0 30 47 00 00"),
      Hex("01 01 01 05 06 06 D0 30 D0 49 00 47 00 00"),
      Hex("02 02 01 01 04 13 D0 30 5D 03 60 04 30 60 01 30 60 01 58 00 1D 1D 68 02 47 00 00"),
  });
  // All but the first string come to 143 bytes. That string takes the other 12 with its length
  // byte, so the total depends on the length of kPlayerPackage.
  EXPECT_EQ(expected.size(), 155u);
  EXPECT_EQ(Bytes(file), expected);
}

TEST(ClassDefinitions, FrameClassPoolOrderAndScript) {
  ruvo::ABCFile file;
  AddFrameClass(file, "P", "F", true, 0);
  ASSERT_GE(file.Strings().size(), 6u);
  EXPECT_EQ(std::vector(file.Strings().begin(), file.Strings().begin() + 6),
            (std::vector<std::string>{"P", "TsMovieClipFrame", "F", "P:F", "", "Object"}));
  // Positions in these vectors start at 0 but written indexes at 1. Multinames().at(2) is
  // therefore the 3 in the code's 60 03, and at(3) the 4 in 60 04.
  EXPECT_EQ(file.Namespaces().at(1), (ABCNamespace{NamespaceKind::kProtected, "P:F"}));
  EXPECT_EQ(file.Multinames().at(2), QName(PublicNamespace(), "Object"));
  EXPECT_EQ(file.Multinames().at(3), QName(PlayerNamespace("events"), "EventDispatcher"));

  const std::vector<std::uint8_t>& script = file.Methods().at(2).code;
  std::vector<std::uint8_t> start = Hex("D0 30 65 00 60 03 30 60 04 30");
  // Multiname 1 is the super class, fetched again as the base for newclass (58 00). Eight
  // popscopes (1D) then undo the eight scopes of the chain before multiname 2, the class itself,
  // is set.
  std::vector<std::uint8_t> end = Hex("60 01 58 00 1D 1D 1D 1D 1D 1D 1D 1D 68 02 47");
  // The script must be longer than both pieces together, which keeps the comparisons within its
  // bounds and the pieces from overlapping.
  ASSERT_GT(script.size(), start.size() + end.size());
  EXPECT_TRUE(std::equal(start.begin(), start.end(), script.begin()));
  EXPECT_TRUE(std::equal(end.begin(), end.end(), script.end() - end.size()));
}

TEST(ClassDefinitions, FlagsAndMethodLimitsOfEachKind) {
  using Define = std::function<void(ruvo::ABCFile&)>;
  struct Case {
    const char* what;
    Define define;
    const char* super_name;
    std::uint8_t flags;
    MethodLimits class_initializer, constructor, script;
  };
  // The limits depend on each other. A script starts at depth 1, pushes its own object and then
  // one scope per class in the chain: eight for a frame gives 10, seven for a button 9, two for
  // binary data 4. The class initializer starts at that maximum and the constructor one deeper,
  // and each pushes one more. The two frame cases differ only in the bool, which turns flags 0x08
  // into 0x09 when false.
  const Case cases[] = {
      {"frame",
       [](auto& f) { AddFrameClass(f, "P", "F", true, 0); },
       "P.TsMovieClipFrame",
       0x08,
       {1, 1, 10, 11},
       {1, 1, 11, 12},
       {2, 1, 1, 10}},
      {"sealed frame",
       [](auto& f) { AddFrameClass(f, "P", "F", false, 0); },
       "P.TsMovieClipFrame",
       0x09,
       {1, 1, 10, 11},
       {1, 1, 11, 12},
       {2, 1, 1, 10}},
      {"multi-state",
       [](auto& f) { AddMSOClass(f, "P", "M", true, 0); },
       "P.MSO",
       0x08,
       {1, 1, 10, 11},
       {1, 1, 11, 12},
       {2, 1, 1, 10}},
      {"button",
       [](auto& f) { AddButtonClass(f, "P", "B", "InsetHyperlinkButton"); },
       "P.InsetHyperlinkButton",
       0x09,
       {1, 1, 9, 10},
       {1, 1, 10, 11},
       {2, 1, 1, 9}},
      {"binary data",
       [](auto& f) { AddByteArrayClass(f, "P", "D"); },
       "",
       0x09,
       {1, 1, 4, 5},
       {1, 1, 5, 6},
       {2, 1, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ruvo::ABCFile file;
    c.define(file);
    std::vector<std::uint8_t> bytes = Bytes(file);
    EXPECT_EQ(Problems(bytes), std::vector<std::string>{});
    abc::File read = abc::Parse(bytes);
    ASSERT_EQ(read.instances.size(), 1u);
    EXPECT_EQ(read.instances[0].flags, c.flags);
    // An empty super_name in a case stands for the player's ByteArray, as its package is not P.
    EXPECT_EQ(abc::NameOf(read, read.instances[0].super_name),
              *c.super_name ? std::string(c.super_name) : Player("utils.ByteArray"));
    // Bodies are looked up by method index, which is how classes, instances and scripts name their
    // initializers.
    auto limits = [&](std::uint32_t method) {
      const abc::Body* body = abc::BodyOf(read, method);
      return MethodLimits{body->max_stack, body->local_count, body->init_scope_depth, body->max_scope_depth};
    };
    EXPECT_EQ(limits(read.classes[0].initializer), c.class_initializer);
    EXPECT_EQ(limits(read.instances[0].initializer), c.constructor);
    EXPECT_EQ(limits(read.scripts[0].initializer), c.script);
  }
}

TEST(ClassDefinitions, ButtonScriptWalksTheWholeChain) {
  ruvo::ABCFile file;
  AddButtonClass(file, "P", "B_1", "InvertHyperlinkButton");
  // The super name enters the pool first; HyperlinkButton comes in with the chain.
  EXPECT_EQ(file.Multinames().at(0), QName(PackageNamespace("P"), "InvertHyperlinkButton"));
  abc::File read = abc::Parse(Bytes(file));
  // The object found by findpropstrict stays on the operand stack until initproperty uses it with
  // the new class. The super class is fetched twice, once as a scope and once as the base that
  // newclass takes. Seven popscopes match the seven scopes of the chain, so the scope pushed first
  // remains.
  EXPECT_EQ(abc::Listing(read, *abc::BodyOf(read, read.scripts[0].initializer)),
            (std::vector<std::string>{"getlocal0",
                                      "pushscope",
                                      "findpropstrict B_1 in {P}",
                                      "getlex Object",
                                      "pushscope",
                                      "getlex " + Player("events.EventDispatcher"),
                                      "pushscope",
                                      "getlex " + Player("display.DisplayObject"),
                                      "pushscope",
                                      "getlex " + Player("display.InteractiveObject"),
                                      "pushscope",
                                      "getlex " + Player("display.SimpleButton"),
                                      "pushscope",
                                      "getlex P.HyperlinkButton",
                                      "pushscope",
                                      "getlex P.InvertHyperlinkButton",
                                      "pushscope",
                                      "getlex P.InvertHyperlinkButton",
                                      "newclass 0",
                                      "popscope",
                                      "popscope",
                                      "popscope",
                                      "popscope",
                                      "popscope",
                                      "popscope",
                                      "popscope",
                                      "initproperty P.B_1",
                                      "returnvoid"}));
}

TEST(ClassDefinitions, LaterClassesShareTheChain) {
  ruvo::ABCFile file;
  AddFrameClass(file, "P", "F1", true, 0);
  auto strings = file.Strings().size();
  auto namespaces = file.Namespaces().size();
  auto sets = file.NamespaceSets().size();
  auto multinames = file.Multinames().size();
  AddFrameClass(file, "P", "F2", true, 0);
  EXPECT_EQ(file.Strings().size(), strings + 2);  // F2 and P:F2
  // The new entries are the protected namespace P:F2 and the QName P.F2; the chain and its
  // packages are found in the pools.
  EXPECT_EQ(file.Namespaces().size(), namespaces + 1);
  EXPECT_EQ(file.NamespaceSets().size(), sets);
  EXPECT_EQ(file.Multinames().size(), multinames + 1);

  // The same name again: a second class, methods and script, and no new pool entry.
  AddFrameClass(file, "P", "F2", true, 0);
  EXPECT_EQ(file.Multinames().size(), multinames + 1);
  EXPECT_EQ(file.Instances().size(), 3u);
  // Three methods for each of the three classes: sharing applies to pool entries, not to
  // definitions.
  EXPECT_EQ(file.Methods().size(), 9u);
  EXPECT_EQ(file.Scripts().size(), 3u);
  EXPECT_EQ(Problems(Bytes(file)), std::vector<std::string>{});
}

}  // namespace
}  // namespace lumapage::testing
