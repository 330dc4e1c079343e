/*
 * Checks how ruvo::ABCFile pools strings, namespaces, sets and multinames, and how it is written
 * as bytes. Equal entries must share one place, and the order of entries matters because other
 * parts of the file refer to them by index. The tests therefore compare returned indexes, pool
 * sizes and whole pools after each addition.
 */
#include "swf/bytecode/abc_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bytecode_test_util.h"

namespace lumapage::testing {
namespace {

TEST(ABCFile, VariableLengthIntegers) {
  struct Case {
    std::uint32_t value;
    const char* bytes;
  };
  // Each byte carries seven bits, lowest group first, and its high bit says that more follow. 300
  // is 2 * 128 + 44, so it becomes AC (44 with the high bit set) and then 02. The largest value
  // needs five bytes, the last holding the remaining four bits.
  for (auto [value, bytes] : {Case{0, "00"}, Case{127, "7F"}, Case{128, "80 01"}, Case{300, "AC 02"},
                              Case{16384, "80 80 01"}, Case{0xFFFFFFFF, "FF FF FF FF 0F"}}) {
    ByteCodeStream out;
    WriteU30(out, value);
    EXPECT_EQ(out.Bytes(), Hex(bytes)) << value;
  }
}

TEST(ABCFile, EmptyBuilderWritesHeaderAndZeroCounts) {
  ruvo::ABCFile file;
  // Version, three numeric pools, four pools, methods, metadata, classes, scripts, bodies.
  EXPECT_EQ(Bytes(file), Hex("10 00 2E 00  00 00 00  00 00 00 00  00 00 00 00 00"));
}

TEST(ABCFile, EqualEntriesAreShared) {
  ruvo::ABCFile file;
  ABCNamespace p = PackageNamespace("p");
  std::uint32_t first = file.AddMultiname(QName(p, "C"));
  auto strings = file.Strings().size();
  auto namespaces = file.Namespaces().size();
  EXPECT_EQ(file.AddMultiname(QName(p, "C")), first);
  EXPECT_EQ(file.Strings().size(), strings);
  EXPECT_EQ(file.Namespaces().size(), namespaces);

  // A Multiname shares the QName's name; a namespace named like the class shares that string too.
  std::uint32_t multiname = file.AddMultiname(Multiname("C", {p}));
  EXPECT_NE(multiname, first);
  file.AddNamespace(PackageNamespace("C"));
  // Strings stand in order of first use, and a QName adds its namespace's name before its own.
  EXPECT_EQ(file.Strings(), (std::vector<std::string>{"p", "C"}));

  // Sets are equal only in the same order; kinds tell namespaces of one name apart.
  ABCNamespace q = PackageNamespace("q");
  EXPECT_EQ(file.AddNamespaceSet(std::vector{p, q}), file.AddNamespaceSet(std::vector{p, q}));
  EXPECT_NE(file.AddNamespaceSet(std::vector{p, q}), file.AddNamespaceSet(std::vector{q, p}));
  EXPECT_NE(file.AddNamespace({NamespaceKind::kProtected, "p"}), file.AddNamespace(p));
}

TEST(ABCFile, EmptyNamespaceNameIsAStringOfItsOwn) {
  ruvo::ABCFile file;
  file.AddString("x");
  file.AddNamespace(PackageNamespace(""));
  // Indexes returned by the file start at 1, so "x" holds 1 and the empty name must get 2 rather
  // than fall back to 0.
  EXPECT_EQ(file.FindString(""), 2u);
  abc::File read = abc::Parse(Bytes(file));
  EXPECT_EQ(read.namespaces.at(1).name, 2u);
  EXPECT_EQ(read.strings.at(2), "");
}

TEST(ABCFile, InstanceRegistersSuperBeforeName) {
  struct Case {
    const char* super_package;
    std::vector<std::string> strings;
    std::vector<std::string> namespaces;
  };
  // The super class is pooled first, which gives it multiname 1. With package Q the strings run Q,
  // A and then P, B; with P for both, the second P is shared and only B is added.
  for (const Case& c : {Case{"P", {"P", "A", "B"}, {"P"}}, Case{"Q", {"Q", "A", "P", "B"}, {"Q", "P"}}}) {
    ruvo::ABCFile file;
    ABCInstance& instance =
        file.AddInstance(QName(PackageNamespace("P"), "B"), QName(PackageNamespace(c.super_package), "A"));
    EXPECT_EQ(instance.super_name, 1u);
    EXPECT_EQ(instance.name, 2u);
    EXPECT_EQ(file.Strings(), c.strings);
    std::vector<std::string> namespaces;
    for (const ABCNamespace& ns : file.Namespaces()) namespaces.push_back(ns.name);
    EXPECT_EQ(namespaces, c.namespaces);
  }
}

TEST(ABCFile, UnwritableMultinamesRaise) {
  ruvo::ABCFile file;
  // AddMultiname accepts this kind; the refusal comes only when the file is written, so the try
  // block surrounds Bytes.
  file.AddMultiname({static_cast<MultinameKind>(0x0F), {PackageNamespace("p")}, "x"});
  try {
    Bytes(file);
    FAIL() << "written";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Unsupported multiname type");
  }

  // A QName without a namespace is refused before it enters the pool.
  ruvo::ABCFile other;
  EXPECT_THROW(other.AddMultiname({MultinameKind::kQName, {}, "x"}), std::runtime_error);
  EXPECT_TRUE(other.Multinames().empty());
  EXPECT_TRUE(other.Strings().empty());
}

}  // namespace
}  // namespace lumapage::testing
