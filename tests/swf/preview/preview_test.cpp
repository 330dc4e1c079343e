// The SWF preview: the command's modes, the selection suite, and the conversion of overlay data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lumapage/export_preferences.h"
#include "lumapage/swf/swf_preview.h"
#include "object_model/object_model.h"
#include "selection/layout_view.h"
#include "support/swf/swf_reader.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/conversion.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/selection.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"

namespace lumapage::testing {
namespace {

namespace fs = std::filesystem;

// One spread of two pages, 1200 by 800 points in all.
constexpr const char* kWideSpread = R"({"page": {"width": 600, "height": 800}, "spreads": [
  {"pages": [{"items": [{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 100, "height": 100, "fill": "#ff0000"}]},
             {"items": [{"type": "rect", "id": "b", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#0000ff"}]}]}]})";

// An absent file and bytes the reader rejects both give nullopt, so has_value() in the tests means
// that a readable movie was written, not just that some file exists.
std::optional<swfreader::Movie> ReadMovie(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return swfreader::Read(bytes, nullptr);
}

class PreviewTest : public ::testing::Test {
 protected:
  // The order matters: the host runs before a document is made, and the document is shown in the
  // layout view because Preview and Select both reach it through that view.
  void SetUp() override {
    StartHost();
    document_ = MakeDocument(kWideSpread);
    ASSERT_TRUE(document_);
    host::ShowInLayoutView(document_);
    folder_ = ScratchFolder();
  }
  // Panel readiness and the shown document are host state that outlives the fixture, so both are
  // put back here. ANotReadyPanelGetsNoMovie relies on this after it turns the panel off.
  void TearDown() override {
    host::SetPreviewPanelReady(true);
    host::ShowInLayoutView(nullptr);
  }

  // Runs the preview command; answers the command for a look at its preferences.
  Ref<ICommand> Preview(std::int32_t mode, const fs::path& movie) {
    Ref<ICommand> command = CmdUtils::CreateCommand(kSWFPreviewCmdBoss);
    EXPECT_TRUE(command);
    if (!command) return command;
    Query<ISWFPreviewPreferences>(command)->SetPreviewMode(mode);
    Query<IUIDRefData>(command)->Set(UIDRef{document_, document_->GetRootUID()});
    Query<IFileData>(command)->Set(TsFile(movie));
    // The Ref holds the view until the function returns, so the raw pointer given to the command
    // stays valid while it is processed.
    auto view = Ref<IKXUnknown>::Adopt(host::QueryLayoutView(ILayoutView::kDefaultIID));
    Query<ILayoutControlData>(command)->SetLayoutView(view.get());
    // The result of processing is not looked at here. Tests judge a run by the files it leaves and
    // by the data on the returned command.
    CmdUtils::ProcessCommand(command);
    return command;
  }

  // Runs the selection road of the preview with the session's preferences. A suite that cannot be
  // found fails the expectation and answers kFailure instead of being dereferenced.
  ErrorCode PreviewSelection(const fs::path& movie) {
    auto suite = Ref<ISWFPreviewSuite>::Adopt(static_cast<ISWFPreviewSuite*>(
        UtilsBoss::QueryUtils<ISelectionUtils>()->QuerySuite(kSWFPreviewSuiteIID, nullptr)));
    EXPECT_TRUE(suite);
    Ref<ISWFExportPreferences> session = QuerySessionPreferences<ISWFExportPreferences>();
    // The suite needs somewhere to put its warning flag, but this helper drops it. The test about
    // warnings calls the suite itself to read it.
    bool warned = true;
    return suite ? suite->PreviewSelection(TsFile(movie), session.get(), warned) : kFailure;
  }

  // The ids are looked up in document_, which therefore has to be the document in the view. An
  // empty list stands for nothing selected.
  void Select(const std::vector<const char*>& ids) {
    UIDList items(document_);
    for (const char* id : ids) items.push_back(ItemByID(document_, id).uid);
    Query<ILayoutSelection>(Ref<IKXUnknown>::Adopt(host::QueryLayoutView(ILayoutView::kDefaultIID)))
        ->Select(items);
  }

  // A test may point this at a document of its own, but must then show that one in the view as
  // well.
  IDataBase* document_ = nullptr;
  fs::path folder_;
};

TEST_F(PreviewTest, EachModeExportsItsPart) {
  struct Case {
    std::int32_t mode;
    bool movie;
    bool html;
    // Zero in the cases without a movie, where the count is not compared.
    std::size_t frames;  // page frames of the movie
  };
  // The document has one spread of two pages, so modes 0, 1 and 3 each give two frames. Mode 3
  // adds an HTML page, and modes 2 and 7 write nothing.
  for (const Case& c : {Case{0, true, false, 2}, Case{1, true, false, 2}, Case{3, true, true, 2},
                        Case{2, false, false, 0}, Case{7, false, false, 0}}) {
    // Each mode has its own file name, so a movie left by an earlier case cannot pass for the
    // output of a later one.
    const fs::path movie = folder_ / ("mode" + std::to_string(c.mode) + ".swf");
    Preview(c.mode, movie);
    std::optional<swfreader::Movie> read = ReadMovie(movie);
    EXPECT_EQ(read.has_value(), c.movie) << "mode " << c.mode;
    if (read) {
      EXPECT_EQ(read->main.frames.size(), c.frames) << "mode " << c.mode;
      EXPECT_EQ(read->background.r, 232) << "a preview has the grey background";
    }
    // The page is looked for beside the movie under the same stem: mode3.swf goes with mode3.html.
    EXPECT_EQ(fs::exists(folder_ / ("mode" + std::to_string(c.mode) + ".html")), c.html) << "mode " << c.mode;
  }
}

TEST_F(PreviewTest, TheViewSpreadSetsTheSizeAndLeavesTheSessionAlone) {
  Ref<ISWFExportPreferences> session = QuerySessionPreferences<ISWFExportPreferences>();
  // Copied by value before the command runs, because session stays the live object and would show
  // any change made to it.
  const OutputSize before = session->GetOutputSize();
  const bool html = session->GetGenerateHTML();
  Ref<ICommand> command = Preview(1, folder_ / "spread.swf");
  const OutputSize size = Query<ISWFExportPreferences>(command)->GetOutputSize();
  // Two pages of 600 points side by side make 1200, while the height stays 800. Only these two
  // values come from the spread; mode, preset and scale below must still equal the session's.
  EXPECT_EQ(size.width, 1200);
  EXPECT_EQ(size.height, 800);
  EXPECT_EQ(size.mode, before.mode);
  EXPECT_EQ(size.preset, before.preset);
  EXPECT_DOUBLE_EQ(size.scale, before.scale);
  EXPECT_EQ(session->GetOutputSize().width, before.width);
  EXPECT_EQ(session->GetOutputSize().height, before.height);
  EXPECT_EQ(session->GetGenerateHTML(), html);
}

// Mode 0 does write a movie in EachModeExportsItsPart, so the missing file here comes down to the
// panel.
TEST_F(PreviewTest, ANotReadyPanelGetsNoMovie) {
  host::SetPreviewPanelReady(false);
  Preview(0, folder_ / "none.swf");
  EXPECT_FALSE(fs::exists(folder_ / "none.swf"));
}

TEST_F(PreviewTest, TheSelectionSuiteAnswersTheExportsResult) {
  struct Case {
    const char* what;
    bool select;
    fs::path movie;
    ErrorCode result;
  };
  // An empty selection counts as success although no movie is written, whereas an empty path
  // answers the error 0x20501 even with an item selected.
  const Case cases[] = {
      {"nothing selected", false, folder_ / "empty.swf", kSuccess},
      {"an item", true, folder_ / "item.swf", kSuccess},
      {"no stream", true, fs::path(), 0x20501},
  };
  for (const Case& c : cases) {
    if (c.select)
      Select({"a"});
    else
      Select({});
    EXPECT_EQ(PreviewSelection(c.movie), c.result) << c.what;
    if (!c.movie.empty()) {
      // The movie must exist exactly when something was selected. The success code alone does not
      // tell these two cases apart.
      EXPECT_EQ(ReadMovie(c.movie).has_value(), c.select) << c.what;
    }
  }
  // The export's own failure reaches the caller.
  Select({"a"});
  // The test creates neither parent folder. Only a result other than success is asked for, not a
  // particular code.
  EXPECT_NE(PreviewSelection(folder_ / "missing" / "folder" / "item.swf"), kSuccess);
}

// The check before the export runs on every road of the preview; its warning is the command's answer
// and, even when the user cancels it, no reason to leave the panel empty.
TEST_F(PreviewTest, TheCheckBeforeTheExportWarnsAndThePreviewGoesOn) {
  // Replaces the document from SetUp. The test does not write gone.mp4 into folder_, so the video
  // item has a missing file, which the check can warn about.
  document_ = MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 0, "y": 150, "width": 50, "height": 50, "fill": "#ff0000"},
      {"type": "video", "id": "gone", "file": "gone.mp4", "x": 0, "y": 0, "width": 100, "height": 80}]}]}]})",
                           folder_);
  ASSERT_TRUE(document_);
  // Until this call the view still shows the document from SetUp, and both the spread mode and the
  // selection work through the view.
  host::ShowInLayoutView(document_);
  struct Case {
    const char* what;
    std::vector<const char*> selected;
    std::int32_t mode;    // -1: through the selection suite
    std::int16_t answer;  // to the warning
    bool warned;          // a cancelled warning is no warning given
    std::size_t alerts;
  };
  // Cancelling still records one alert but answers warned as false. Selecting only "a" leaves the
  // video out of the export, so no alert is expected at all.
  const Case cases[] = {
      {"the page range", {}, 0, CAlert::kContinue, true, 1},
      {"the page range, the warning cancelled", {}, 0, CAlert::kCancelled, false, 1},
      {"the view's spread", {}, 1, CAlert::kContinue, true, 1},
      {"a selection with the video", {"gone"}, -1, CAlert::kContinue, true, 1},
      {"a selection without it", {"a"}, -1, CAlert::kContinue, false, 0},
  };
  for (const Case& c : cases) {
    // Each case starts afresh: a "don't show again" choice could suppress the alert, and alerts
    // left from before would spoil the count. The answer has to be scripted before the export asks
    // for it.
    host::ResetDontShowAgain();
    host::TakeRecordedAlerts();
    host::ScriptAlertAnswers({c.answer});
    const fs::path movie = folder_ / (std::string(c.what) + ".swf");
    // Starts as the opposite of the expected value, so a suite that leaves the flag untouched
    // fails the case.
    bool warned = !c.warned;
    if (c.mode < 0) {
      Select(c.selected);
      auto suite = Ref<ISWFPreviewSuite>::Adopt(static_cast<ISWFPreviewSuite*>(
          UtilsBoss::QueryUtils<ISelectionUtils>()->QuerySuite(kSWFPreviewSuiteIID, nullptr)));
      ASSERT_TRUE(suite);
      Ref<ISWFExportPreferences> session = QuerySessionPreferences<ISWFExportPreferences>();
      EXPECT_EQ(suite->PreviewSelection(TsFile(movie), session.get(), warned), kSuccess) << c.what;
    } else {
      Ref<ICommand> command = Preview(c.mode, movie);
      warned = Query<IBoolData>(command)->Get();
    }
    std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
    // Other alerts may be raised on the way; only those with this ID are counted.
    std::erase_if(alerts, [](const host::RecordedAlert& alert) { return alert.alertID != 0x14003; });
    EXPECT_EQ(warned, c.warned) << c.what;
    EXPECT_EQ(alerts.size(), c.alerts) << c.what;
    // Holds for the cancelled case too: the answer to the warning changes the flag, not whether a
    // movie is written.
    EXPECT_TRUE(ReadMovie(movie)) << c.what;
  }
}

// The stored UID list: a 16-bit flag, then the count and the references.
std::vector<std::uint8_t> StoredList(bool flag, const std::vector<UID>& uids) {
  CVirtualXferBytes bytes;
  Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
  out->XferBool(flag);
  // A false flag is the whole record, with no count after it, and uids is then ignored.
  if (flag) {
    PersistUIDList list(nullptr, uids);
    list.ReadWriteReference(out.get());
  }
  out->Close();
  return bytes.Bytes();
}

TEST_F(PreviewTest, ConversionDropsOverlayObjectsFromStoredLists) {
  Ref<IConversionProvider> converter =
      CreateObject<IConversionProvider>(kOverlayDataConversionBoss, IConversionProvider::kDefaultIID);
  ASSERT_TRUE(converter);
  VersionID from, to;
  converter->GetVersionRange(0, from, to);
  EXPECT_EQ(from, (VersionID{10, 4}));
  EXPECT_EQ(to, (VersionID{10, 5}));
  // The retired class stands here as an older document stored it.
  constexpr ClassID kRetiredOverlay{0x20551};
  host::ObjectModel::Get().DeclareClass(kInvalidPluginID, {kRetiredOverlay, kInvalidClass, {}, "overlay"});
  const UID overlay = document_->NewUID(kRetiredOverlay);
  ASSERT_TRUE(overlay.IsValid());
  const UID kept = ItemByID(document_, "a").uid;
  // The stored list holds bare UIDs, so the database in the context is what links each one to its
  // class.
  const ConversionContext context{document_, kInvalidUID, kInvalidClass};

  struct Case {
    const char* what;
    std::int32_t conversion;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;  // empty: the data passes untouched
  };
  // When the last reference goes, the flag turns false and the count goes with it. The mixed list
  // keeps a true flag and shrinks from two references to one.
  const Case cases[] = {
      {"only overlay objects", 0, StoredList(true, {overlay, overlay}), StoredList(false, {})},
      {"an empty list", 0, StoredList(false, {}), StoredList(false, {})},
      {"a mixed list", 0, StoredList(true, {overlay, kept}), StoredList(true, {kept})},
      {"a conversion not offered", 1, StoredList(true, {overlay}), {}},
  };
  for (const Case& c : cases) {
    CVirtualXferBytes inBytes(c.in), outBytes;
    Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&inBytes);
    Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&outBytes);
    ImplementationID result;
    converter->ConvertImplementation(result, ImplementationID{0x104}, context, c.conversion, in.get(),
                                     out.get());
    // The implementation ID survives even when its list is emptied; only the data changes.
    EXPECT_EQ(result, ImplementationID{0x104}) << c.what;
    // For conversion 1 the expected output is empty, meaning the converter wrote nothing, not that
    // it wrote an empty list.
    EXPECT_EQ(outBytes.Bytes(), c.out) << c.what;
  }

  // Class 0x20553 goes away entirely under conversion 0 and comes back unchanged under conversion
  // 1, which is not offered.
  ClassID cls;
  converter->ConvertClass(cls, ClassID{0x20553}, context, 0);
  EXPECT_EQ(cls, kInvalidClass);
  converter->ConvertClass(cls, ClassID{0x20553}, context, 1);
  EXPECT_EQ(cls, ClassID{0x20553});
  ImplementationID dropped;
  CVirtualXferBytes reference(StoredList(true, {overlay}));
  // Unlike 0x104, whose list is filtered, this implementation is dropped as a whole. Only the
  // returned ID is checked, not the bytes.
  converter->ConvertImplementation(dropped, ImplementationID{0x2059D}, context, 0,
                                   StreamUtil::CreateMemoryStreamRead(&reference).get(),
                                   StreamUtil::CreateMemoryStreamWrite(&reference).get());
  EXPECT_EQ(dropped, kInvalidImpl);
}

}  // namespace
}  // namespace lumapage::testing
