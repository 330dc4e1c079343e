/*
 * Checks that errors in a ZDL export reach the caller as kZDLWriteFailed and that the first one
 * persists in the port. Some tests send events in a wrong order; others have the test library fail
 * a chosen call while SmallExport runs a short export. The last test moves the failure point one
 * call further on each pass until a pass completes without error, so it depends on resetting the
 * library's state before arming each failure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zdl_fixture.h"

namespace lumapage::zdl::testing {
namespace {

using FailureTest = ZDLPackageTest;

// One page with a nested symbol and a fill: every kind of document, element and release.
zov::CZOVError SmallExport(ZDLPort& port) {
  port.BeginDocument({}, 100, 100, {});
  // Returning early leaves the document, and perhaps a page and symbol, open, so the port is then
  // destroyed in the middle of an export.
  if (auto error = port.BeginPage({}, false, false)) return error;
  GraphicsSmartPtr<Symbol> symbol;
  // CreateSymbol hands back a symbol rather than an error, so Run supplies the error and the
  // lambda stores the symbol by reference.
  if (auto error = port.Run([&] { symbol = port.CreateSymbol(SymbolKind::kPlain, "Item", true, true); }))
    return error;
  if (auto error = port.PushSymbolContext(symbol ? MakeGraphicsObject<SymbolContext>(symbol) : nullptr))
    return error;
  Drawing d;
  d.Rect(0, 0, 10, 10).Color(1, 0, 0);
  if (auto error = port.Fill(d.state())) return error;
  if (auto error = port.EndPage()) return error;
  return port.EndDocument();
}

TEST_F(FailureTest, APaintOutsideEverySymbolFails) {
  Drawing d;
  d.Rect(0, 0, 10, 10).Color(1, 0, 0);
  port_->BeginDocument({}, 100, 100, {});
  EXPECT_EQ(Code(port_->Fill(d.state())), kZDLWriteFailed);
  EXPECT_EQ(Code(port_->Stroke(d.state())), kZDLWriteFailed);
  EXPECT_EQ(Code(port_->BeginPage({}, false, false)), kZDLWriteFailed) << "the first error stays";
}

// A structure event that finds no symbol of its kind open fails instead of writing through none.
TEST_F(FailureTest, StructureEventsWithoutTheirSymbolFail) {
  struct Case {
    const char* name;
    bool page;
    std::function<zov::CZOVError(ZDLPort&, const GState&)> event;
  } cases[] = {
      {"a layer outside every page", false, [](ZDLPort& p, const GState&) { return p.BeginLayer({}); }},
      {"a button state outside a button", true,
       [](ZDLPort& p, const GState&) { return p.BeginButtonState(1); }},
      {"a button's end without its begin", true,
       [](ZDLPort& p, const GState& s) { return p.EndButtonPageItem({}, s); }},
      {"a multi-state object's state outside one", true,
       [](ZDLPort& p, const GState&) { return p.BeginMSOState(5); }},
  };
  for (const Case& c : cases) {
    // The first error stays in a port, so a shared one would let an earlier case's failure satisfy
    // the later ones.
    auto fresh = MakeGraphicsObject<ZDLPort>(file_, settings_, assets_, nullptr);
    ZDLPort& port = *fresh;
    port.BeginDocument({}, 100, 100, {});
    // With a page open, the failure comes from the missing button or multi-state object and not
    // from a missing page.
    if (c.page) {
      ASSERT_FALSE(port.BeginPage({}, false, false)) << c.name;
    }
    Drawing d;
    EXPECT_EQ(Code(c.event(port, d.state())), kZDLWriteFailed) << c.name;
    EXPECT_EQ(Code(port.EndDocument()), kZDLWriteFailed) << c.name << ": the error stays";
  }
}

TEST_F(FailureTest, FailedStartsAndEndsFailTheExport) {
  struct Case {
    const char* name;
    std::uint32_t entry;
  };
  // An instance whose start failed, and a gradient whose end failed, are not written as if done.
  const Case cases[] = {
      {"symbol instance start", 53}, {"linear gradient end", 131}, {"radial gradient end", 163}};
  for (const Case& c : cases) {
    // Rebuilds the fixture by hand because the cases share one test body; the failure is armed
    // only after SetUp.
    TearDown();
    SetUp();
    TervaloTestFailCall(kTervaloZDLWriterSuite, c.entry, 1, 3);
    EXPECT_EQ(Code(SmallExport(*port_)), kZDLWriteFailed) << c.name;
  }
}

TEST(FailingEachCall, EveryLibraryFailureFailsTheExportWithoutLeaks) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  const auto folder = std::filesystem::temp_directory_path() / ("zdl-each-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "out.vxd").string();
  std::uint64_t failures = 0;
  // The passing run ends the loop: if an export made 50 counted calls, passes 1 to 50 would each
  // fail one and pass 51 none.
  for (std::uint64_t n = 1;; ++n) {
    TervaloTestReset();
    TervaloTestFailCall(0, 0, n, 3);
    tvlo::CZDLFile* file = nullptr;
    // A failed open leaves no file to export to, so the pass moves on without adding to failures.
    if (tvlo::OpenZDLFile(path.c_str(), tvlo::CZDLFile::kCreate, &file, nullptr, 0, 0) || !file) continue;
    auto assets =
        CreateDirectoryAssetManager(TsFile(folder / "out.vxd"), TsFile(std::filesystem::path()), {});
    auto port = MakeGraphicsObject<ZDLPort>(file, ZDLPortSettings{}, assets, nullptr);
    const zov::CZOVError error = SmallExport(*port);
    // The port goes before the file it writes to, and handles are counted after both, so any still
    // live is a leak.
    port.reset();
    xkxb::KXBError* closed = tvlo::CloseZDLFile(file, nullptr, 0, 0);
    EXPECT_EQ(TervaloTestLiveHandles(), 0u)
        << "call " << n << " error " << bool(error) << " closed " << (closed ? closed->message() : "ok");
    if (!error && !closed) {
      EXPECT_GT(n, 20u) << "the export makes many calls";
      break;
    }
    ++failures;
    EXPECT_TRUE(error) << "call " << n << " failed only the close";
    if (error) {
      EXPECT_EQ(ErrorCode(error.ID()), kZDLWriteFailed) << "call " << n;
    }

    std::filesystem::remove(path);
  }
  EXPECT_GT(failures, 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lumapage::zdl::testing
