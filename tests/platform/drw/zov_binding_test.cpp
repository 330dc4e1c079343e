/*
 * Checks how the procedure tables are bound, cached and fetched again, and how atoms, shared
 * buffers and errors behave on top of them. The first two tests change state that the whole
 * process shares, the binding and the procedure registry, and restore it in their last steps
 * because later tests use the same tables.
 */
#include "drw_test_support.h"
#include "zov/zov_core.h"

namespace drwtest {
namespace {

using ZOVBindingTest = BoundTest;

// Forwards each lookup except the one for kReportError, so the binding attempt fails for exactly
// one missing procedure.
ZOVProcAddress WithoutReportError(const char* shortName, const char* typeName) {
  if (std::string_view(shortName) == zov::kReportError) return nullptr;
  return DRWLookupProcedure(shortName, typeName);
}

TEST_F(ZOVBindingTest, BindingNeedsEveryCoreProcedure) {
  // Starts unbound, so that an earlier binding cannot hide the failed attempt.
  zov::TerminateBinding();
  EXPECT_FALSE(zov::InitializeBinding(&WithoutReportError));
  EXPECT_FALSE(zov::IsBound());
  EXPECT_EQ(zov::GetTable<drw::PathProcs>(), nullptr);
  EXPECT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  EXPECT_NE(zov::GetTable<drw::PathProcs>(), nullptr);
}

TEST_F(ZOVBindingTest, TablesAreFetchedAgainWhenAnInterfaceIsUnregistered) {
  const drw::PortProcs* before = zov::GetTable<drw::PortProcs>();
  ASSERT_NE(before, nullptr);
  // Fill is saved first: once its type is unregistered the table is null, and this pointer is
  // needed to register it again.
  ZOVProcAddress fill = reinterpret_cast<ZOVProcAddress>(before->Fill);
  auto unregister = reinterpret_cast<zov::UnregisterInterfaceProc>(
      DRWLookupProcedure(zov::kUnregisterInterface, zov::kCoreInterface));
  auto add = reinterpret_cast<zov::RegisterProcAddressProc>(
      DRWLookupProcedure(zov::kRegisterProcAddress, zov::kCoreInterface));
  unregister("DRWPortFillProcV2");
  EXPECT_EQ(zov::GetTable<drw::PortProcs>(), nullptr);  // the cached table is not trusted any more
  add("Fill", "DRWPortFillProcV2", fill);
  // The table must come back even when the latest call names a type that was not registered.
  unregister("no such type");
  ASSERT_NE(zov::GetTable<drw::PortProcs>(), nullptr);
  EXPECT_EQ(reinterpret_cast<ZOVProcAddress>(zov::GetTable<drw::PortProcs>()->Fill), fill);
}

TEST_F(ZOVBindingTest, AtomsBuffersAndErrors) {
  zov::String a("Ts_Lumo_TextFrame"), b(std::string("Ts_Lumo_TextFrame")), c("Info");
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.view(), "Ts_Lumo_TextFrame");

  // An empty buffer is still a real object: it tests true while its size is 0.
  zov::SharedBuffer empty(std::span<const std::uint8_t>{});
  EXPECT_TRUE(empty);
  EXPECT_EQ(empty.size(), 0u);
  const std::uint8_t bytes[] = {1, 2, 3};
  zov::SharedBuffer three(bytes);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three.data()[2], 3);
  zov::SharedBuffer shared = zov::SharedBuffer::Share(three.get());
  // One reference belongs to three and one to shared.
  EXPECT_EQ(P<zov::ObjectProcs>().GetRefCount(three.get()), 2);

  try {
    zov::Check(P<zov::ErrorProcs>().NewError("no page", "Qyr", 0x7711));
    FAIL() << "an error was not raised";
  } catch (const zov::CZOVError& error) {
    EXPECT_STREQ(error.what(), "no page");
    EXPECT_EQ(error.Domain(), "Qyr");
    EXPECT_EQ(error.ID(), 0x7711);
  }
  // A null error means success.
  EXPECT_NO_THROW(zov::Check(nullptr));

  void* block = zov::Allocate(64);
  ASSERT_NE(block, nullptr);
  zov::Free(block);
}

TEST_F(ZOVBindingTest, WrongObjectsGiveErrorsNotCrashes) {
  // A string is a valid object of the wrong type, so the calls must notice the type and return an
  // error. Wrapping that error in CZOVError makes its ID readable.
  zov::String atom("not a path");
  DRWRect bounds;
  zov::CZOVError error(P<drw::PathProcs>().GetBoundingBox(atom.get(), nullptr, &bounds));
  EXPECT_EQ(error.ID(), std::int32_t(zov::ErrorID::kWrongObject));
  zov::CZOVError fill(P<drw::PortProcs>().Fill(atom.get()));
  EXPECT_EQ(fill.ID(), std::int32_t(zov::ErrorID::kWrongObject));
}

}  // namespace
}  // namespace drwtest
