/*
 * Exports a document's first spread straight through a ZDL port and hands a test the calls
 * recorded in the resulting symbol documents. Export opens the package, makes the port over it and
 * calls Draw, which has the host paint through two bridges: one takes the text callbacks, the
 * other the DRW paints and glyphs. Both find their target in gPort and their graphics state in
 * gDRWPort, so they work only while Export and Draw have these globals set, and one export can run
 * at a time. Once the port is gone and the file closed, ReadSymbols opens the package again and
 * parses it.
 */
#pragma once
// The host draws a document's first spread into a ZDL port, the text through the port's text
// operations as the export's drawing context hands them on; the package is then read back.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "drawing/drawing_ids.h"
#include "drw/custom_port.h"
#include "drw/drw_library.h"
#include "lumapage/asset_manager.h"
#include "lumapage/tervalo/zdl_file.h"
#include "object_model/host_registry.h"
#include "story_text_reader.h"
#include "support.h"
#include "support/test_host.h"
#include "tervalo/tervalo_testing.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing_context.h"
#include "text_line_paragraph_info.h"
#include "zdl_port.h"

namespace lumapage::zdl::testing {

// Borrowed from the port that Export owns. It is a global because the static callbacks of
// PortBridge have no object to keep it in.
inline ZDLPort* gPort = nullptr;
// Borrowed from the local port in Draw, so it must not be used after Draw has returned.
inline ZOVObject gDRWPort = nullptr;

// Made afresh for every callback, so that an operation is passed on with the DRW port's state at
// that moment and not with an earlier one.
inline GStateImpl CurrentState() { return GStateImpl(drw::PortHandle(zov::Object::Share(gDRWPort)), {}, {}); }

// What the export's drawing context and graphics port make of the host's text callbacks.
class TextContextBridge : public CKXUnknown<ILumapageContext> {
 public:
  explicit TextContextBridge(IBoss* boss) : CKXUnknown(boss) {}
  ErrorCode BeginTextFrame(const ITextFrame* frame, bool& began) override {
    began = true;
    // The frame's own UID and its story's UID go separately: threaded frames pass different frame
    // UIDs but the same story UID, by which they can be told to belong together.
    const UIDRef ref = Query<IBoss>(frame)->GetUIDRef();
    gPort->BeginTextFrame(ref.database, frame->GetStoryUID(), ref.uid, CurrentState());
    return kSuccess;
  }
  ErrorCode EndTextFrame(const ITextFrame*, bool) override {
    gPort->EndTextFrame(CurrentState());
    return kSuccess;
  }
  ErrorCode BeginTextLine(const ITextLine* line, std::uint32_t, bool& began) override {
    began = true;
    TextLineBegin begin;
    begin.paragraph = GetTextLineParagraphInfo(*line);
    begin.leadingModel = line->GetLeadingModel();
    gPort->BeginTextLine(begin, CurrentState());
    return kSuccess;
  }
  ErrorCode EndTextLine(bool) override {
    gPort->EndTextLine(CurrentState());
    return kSuccess;
  }
  // Nothing is opened here, since the port's run begins in BeginTextSpan, where the text model and
  // the composed run arrive together. Opening one here too would nest two runs for the same text.
  ErrorCode BeginTextRun(const IComposedRun*, std::int32_t) override { return kSuccess; }
  ErrorCode EndTextRun() override { return kSuccess; }
  ErrorCode BeginTextAdornment(std::int32_t, std::int32_t, ClassID) override {
    gPort->BeginTextAdornment(true, false);
    return kSuccess;
  }
  ErrorCode EndTextAdornment() override {
    gPort->EndTextAdornment(CurrentState());
    return kSuccess;
  }
  ErrorCode BeginInline(const UIDRef&) override { return kSuccess; }
  ErrorCode EndInline() override { return kSuccess; }
  ErrorCode BeginTableFrame(const UIDRef& table, std::int32_t, const KXRect& bounds, bool, bool) override {
    gPort->BeginTableFrame(table, bounds.Width());
    return kSuccess;
  }
  ErrorCode EndTableFrame() override {
    gPort->EndTableFrame(CurrentState());
    return kSuccess;
  }
  ErrorCode BeginTableRow(std::uint32_t) override { return kSuccess; }
  ErrorCode EndTableRow() override { return kSuccess; }
  ErrorCode BeginTableCell(const ITable* table, std::uint64_t cell) override {
    // The column is the upper half of the 64-bit cell number. In a table of three columns, cell
    // 0x0000000200000005 is in column 2: 2 < 2 is false, so no column follows, and it is not the
    // first. In a table of one column the flags are false and true.
    const auto column = std::int32_t(cell >> 32);
    gPort->BeginTableCell(column < table->GetColumnCount() - 1, column == 0);
    return kSuccess;
  }
  ErrorCode EndTableCell() override {
    gPort->EndTableCell(CurrentState());
    return kSuccess;
  }
  ErrorCode BeginTableStrokesAndFill() override {
    gPort->BeginTableStrokesAndFill(nullptr, CurrentState());
    return kSuccess;
  }
  ErrorCode EndTableStrokesAndFill() override {
    gPort->EndTableStrokesAndFill(CurrentState());
    return kSuccess;
  }
  ErrorCode BeginFootnote() override {
    gPort->BeginFootnote(nullptr, CurrentState());
    return kSuccess;
  }
  ErrorCode EndFootnote() override {
    gPort->EndFootnote(CurrentState());
    return kSuccess;
  }
  ErrorCode BeginTextSpan(ZOVObject, const IKXUnknown*, std::int32_t, std::int32_t, const ITextModel* model,
                          std::int32_t, bool, const IComposedRun* run, std::int32_t, std::int32_t,
                          std::int32_t) override {
    TextRunBegin info;
    // The model may be null, which leaves an empty reference; the run is read without a test and
    // must be there.
    info.text = model ? model->GetStoryRef() : UIDRef();
    info.start = run->GetStart();
    info.length = run->GetLength();
    info.dropTrailingCR = true;
    // A negative start cannot be a position in the story's characters, so the composed run itself
    // goes along as the source of the text.
    if (info.start < 0) info.composed = run;
    gPort->PrepareTextRun(false, 0, info.start);
    gPort->BeginTextRun(info);
    return kSuccess;
  }
  ErrorCode EndTextSpan() override {
    gPort->EndTextRun(CurrentState());
    return kSuccess;
  }
  ErrorCode ProcessHyperlink(GraphicsData*, std::int32_t, const UIDRef&, const KXRect&,
                             const KXMatrix&) override {
    return kSuccess;
  }
  ErrorCode BeginGraphicFrameFill(UID) override { return kSuccess; }
  ErrorCode EndGraphicFrameFill() override { return kSuccess; }
  ErrorCode BeginGraphicFrameStroke(UID) override { return kSuccess; }
  ErrorCode EndGraphicFrameStroke() override { return kSuccess; }
  // The host reports adornments through two pairs of callbacks; both lead to the same pair of port
  // calls.
  ErrorCode BeginTextAdornmentClass(ClassID) override {
    gPort->BeginTextAdornment(true, false);
    return kSuccess;
  }
  ErrorCode EndTextAdornmentClass() override {
    gPort->EndTextAdornment(CurrentState());
    return kSuccess;
  }
};

// The DRW side: paints and glyphs reach the ZDL port with the graphics state they were drawn in.
struct PortBridge : drw::ForwardingPort<PortBridge> {
  static const zov::String& InterfaceName() {
    // Built at the first call, not during static initialisation, when SetUp has not yet
    // initialised the DRW binding. Draw installs the custom port under this same name.
    static zov::String name("Test_ZDLTextBridge");
    return name;
  }
  static ZOVError Fill(ZOVObject) { return Answer(gPort->Fill(CurrentState())); }
  static ZOVError EOFill(ZOVObject) { return Answer(gPort->Fill(CurrentState())); }
  static ZOVError Stroke(ZOVObject) { return Answer(gPort->Stroke(CurrentState())); }
  static ZOVError Show(ZOVObject, ZOVObject list, const DRWMatrix* m, std::uint32_t flags) {
    return Answer(gPort->Show(list, m, flags, CurrentState()));
  }
  // Drops the ZDL port's result and answers a default ZOVError, so DRW goes on drawing whatever
  // the port returned. Export's error_ is therefore set by the page and document calls alone.
  static ZOVError Answer(const zov::CZOVError&) { return ZOVError{}; }
};

inline constexpr ClassID kBridgePortClass{0x7F2F0001};
inline constexpr ImplementationID kBridgeContextImpl{0x7F2F0101};

// Derives a class from the host's drawing port whose ILumapageContext is TextContextBridge. Draw
// creates its boss from this class, which is how the host's text callbacks come to the bridge.
inline host::HostDeclaration bridgeClasses{[] {
  host::DeclareHostImplementation(kBridgeContextImpl, host::HostProcs<TextContextBridge>(false));
  host::DeclareHostClass({kBridgePortClass,
                          host::kDrawingPortClass,
                          {{ILumapageContext::kDefaultIID, kBridgeContextImpl}},
                          "ZDL text bridge port"});
}};

class StoryExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    static std::once_flag once;
    // SetUp runs before every test, but the custom port is registered under one fixed name, so
    // this happens once in the process. It has to follow the initialisation of the binding.
    std::call_once(once, [] { PortBridge::Register(); });
    TervaloTestReset();
    folder_ = lumapage::testing::ScratchFolder();
  }

  // Exports the first spread of `document` and answers the calls of every symbol document.
  std::vector<tvlo::testing::Call> Export(IDataBase* document, std::int32_t textExport = 3) {
    const std::string path = (folder_ / "out.vxd").string();
    // A second export in the same test reuses the name, so an old package must not be left to be
    // read as the new one. Removing a file that does not exist is no error.
    std::filesystem::remove(path);
    tvlo::CZDLFile* file = nullptr;
    EXPECT_EQ(tvlo::OpenZDLFile(path.c_str(), tvlo::CZDLFile::kCreate, &file, nullptr, 0, 0), nullptr);
    auto assets =
        CreateDirectoryAssetManager(TsFile(folder_ / "out.vxd"), TsFile(std::filesystem::path()), {});
    ZDLPortSettings settings;
    settings.textExport = textExport;
    auto port = MakeGraphicsObject<ZDLPort>(file, settings, assets, nullptr);
    gPort = port.get();
    const UIDRef spread{document,
                        Query<ISpreadList>(UIDRef{document, document->GetRootUID()})->GetNthSpreadUID(0)};
    port->BeginDocument({document, document->GetRootUID()}, 800, 600, {});
    // The first error is kept: EndPage and EndDocument are skipped after one, while Draw runs in
    // either case.
    error_ = port->BeginPage(spread, false, false);
    Draw(spread);
    if (!error_) error_ = port->EndPage();
    if (!error_) error_ = port->EndDocument();
    // The order matters: the global is cleared before its port goes, the port goes before the file
    // it was made over is closed, and the file is closed before ReadSymbols opens the path.
    gPort = nullptr;
    port.reset();
    xkxb::KXBError* closed = tvlo::CloseZDLFile(file, nullptr, 0, 0);
    // After a failed export the package may be incomplete, so the result of closing counts only
    // when all steps before it succeeded.
    if (!error_) {
      EXPECT_EQ(closed, nullptr);
    }
    // A failed export answers an empty list, just as a package without symbol documents would;
    // error_ tells them apart.
    return error_ ? std::vector<tvlo::testing::Call>{} : ReadSymbols(path);
  }

  // Returns void because a fatal gtest assertion such as ASSERT_TRUE needs that.
  static void Draw(const UIDRef& spread) {
    zov::Object drw;
    zov::Check(zov::Procs<drw::GStateProcs>().NewPort(drw.Out()));
    // The bridge is installed before anything is drawn, as paints made earlier would not reach it.
    drw::InstallCustomPort(drw.get(), PortBridge::InterfaceName(), nullptr, nullptr);
    gDRWPort = drw.get();
    auto boss = CreateObject<IKXUnknown>(kBridgePortClass, IKXUnknown::kDefaultIID);
    auto holder = Query<IDRWPortHolder>(boss);
    ASSERT_TRUE(holder);
    holder->SetDRWPort(drw.get());
    ShellGraphicsContext shell(boss.get());
    GraphicsData* graphics = shell.GetGraphicsData();
    graphics->port->PortChanged();
    graphics->port->GetDrawManager()->Draw(graphics, spread, drawing_flags::kExport);
    // The holder lets go of the port before the local that owns it leaves scope.
    holder->SetDRWPort(nullptr);
    gDRWPort = nullptr;
  }

  static std::vector<tvlo::testing::Call> ReadSymbols(const std::string& path) {
    std::vector<std::string> names;
    // libzip serves to list the names, and the Tervalo file then finds and parses them. The calls
    // thus come in the order of the archive's entries. An archive that does not open gives no
    // names, and the expectation below reports the file.
    if (zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, nullptr)) {
      for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names.push_back(zip_get_name(zip, i, 0));
      zip_discard(zip);
    }
    std::vector<tvlo::testing::Call> calls;
    tvlo::CZDLFile* file = nullptr;
    EXPECT_EQ(tvlo::OpenZDLFile(path.c_str(), tvlo::CZDLFile::kReadOnly, &file, nullptr, 0, 0), nullptr);
    for (const std::string& name : names) {
      std::uint64_t id = 0;
      // Symbol documents lie in the package's entries, named without that folder.
      const std::string prefix = "entries/";
      if (name.rfind(prefix, 0) != 0) continue;
      // An entry that is not found, or has the identifier 0, is passed over and does not fail the
      // test.
      if (file->FindEntry(name.substr(prefix.size()).c_str(), &id, 0) || !id) continue;
      tvlo::testing::RecordingZDLHandler parsed;
      // Calls recorded before a parse error are discarded with the handler, so a document is
      // present whole or not at all.
      if (file->Parse(&parsed, id)) continue;
      calls.insert(calls.end(), parsed.calls.begin(), parsed.calls.end());
    }
    tvlo::CloseZDLFile(file, nullptr, 0, 0);
    return calls;
  }

  // Calls with too few arguments are left out, so the result can be shorter than the number of
  // such operations: asking for argument 5 of a call with three adds nothing. Two lists pair up by
  // index only if every call has both arguments.
  static std::vector<std::string> All(const std::vector<tvlo::testing::Call>& calls,
                                      const std::string& operation, std::size_t argument = 0) {
    std::vector<std::string> out;
    for (const auto& call : calls)
      if (call.operation == operation && argument < call.arguments.size())
        out.push_back(call.arguments[argument]);
    return out;
  }

  std::filesystem::path folder_;
  zov::CZOVError error_;
};

}  // namespace lumapage::zdl::testing
