// The export provider and command through a running host with the real module.

#include <gtest/gtest.h>

#include "lumapage/export_command_data.h"
#include "lumapage/export_ids.h"
#include "lumapage/export_preferences.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/dialog.h"
#include "tessaryn/document.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/file.h"
#include "tessaryn/host_session.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/stream.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

// The tests compare these codes exactly: the first comes from a page range wholly outside the
// document, the second from a package exported into memory.
constexpr ErrorCode kUnusablePageRange = 0x7711;
constexpr ErrorCode kNoOutputFile = 0x20503;

// Tests judge an export by what the host recorded (commands, signals, alerts, dialogs) and by the
// global error code, because the result of ExportToStream is not looked at. The recordings add up
// until cleared or taken, so a test that exports several times empties them between passes.
class ExportProviderHostTest : public ::testing::Test {
 protected:
  // The host must run before the registry can be searched. The clearing comes last, so that
  // nothing recorded while the document and the preferences were set up is counted by a test.
  void SetUp() override {
    lumapage::testing::StartHost();
    provider_ = FindProvider();
    // A fatal failure in SetUp keeps the test body from running, so the tests use provider_ and
    // document_ without checking them again.
    ASSERT_TRUE(provider_);
    document_ = lumapage::testing::MakeDocument(
        R"({"page": {"width": 612, "height": 792}, "spreads": [{"pages": [{"items": []}, {"items": []}]},
            {"pages": [{"items": []}]}]})");
    ASSERT_TRUE(document_);
    host::SetActiveDocument(document_);
    // Kind 0 with an empty text means all pages; the options dialog shows it as "Pages: all".
    // TearDown does not restore the range, so a range left by an earlier test is overwritten here.
    SetRange(0, "");
    host::testing::ClearExportSignals();
    host::testing::ClearRecorded();
    host::TakeRecordedAlerts();
    host::TakeRecordedDialogs();
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  }
  // Undoes the host settings that single tests change: the answer to the before-export check, the
  // feature set and the product. A test that changes another session value has to put it back
  // itself.
  void TearDown() override {
    host::testing::SetBeforeExportAnswer(kSuccess);
    host::Session::SetFeatureSet(0);
    host::Session::SetProduct(1);
    host::SetActiveDocument(nullptr);
  }

  // Takes the first provider of the export service that also answers IExportProvider. With none
  // the reference is empty, which SetUp turns into a failure.
  static Ref<IExportProvider> FindProvider() {
    Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
    for (const auto& provider : registry->QueryAllServiceProviders(kExportProviderService))
      if (Ref<IExportProvider> exporter = Query<IExportProvider>(provider)) return exporter;
    return {};
  }
  // Writes the same range to the preferences of both formats, so a test can set it without regard
  // to the format it exports. Kind 1 uses the text; kind 0 ignores it in favour of all pages.
  static void SetRange(std::int32_t kind, const char* text) {
    for (InterfaceID iid : {kSWFPageRangeIID, kZDLPageRangeIID}) {
      Ref<IExportPageRangePrefs> range = QuerySessionPreferences<IExportPageRangePrefs>(iid);
      range->SetRangeKind(kind);
      range->SetRange(text);
    }
  }
  // Exports into memory, for tests that care about the recorded events and not about the bytes. A
  // test that needs an output file calls ExportToStream itself with a file stream.
  void Export(const char* format, std::uint32_t uiFlags) {
    // Declared before the stream, so that it is destroyed after the stream that writes into it.
    CVirtualXferBytes bytes;
    Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
    // The document is looked up at each call, so a test that points document_ at another document
    // exports that one.
    Ref<IDocument> document = Query<IDocument>(UIDRef{document_, document_->GetRootUID()});
    provider_->ExportToStream(stream.get(), document.get(), nullptr, KXString(format),
                              ExportUIFlags(uiFlags));
  }
  // Keeps only the signal numbers, in the order they were sent, so a test can compare the whole
  // sequence at once.
  static std::vector<std::uint32_t> Signals() {
    std::vector<std::uint32_t> signals;
    for (const auto& signal : host::testing::RecordedExportSignals()) signals.push_back(signal.signal.Get());
    return signals;
  }
  // Counts the two export commands since the last ClearRecorded. Other commands, such as the one
  // that stores the dialog's values, are left out.
  static std::size_t ExportCommands() {
    std::size_t count = 0;
    for (const auto& command : host::testing::Recorded().commands)
      if (command.cls == kSWFExportCommandBoss || command.cls == kZDLExportCommandBoss) ++count;
    return count;
  }

  Ref<IExportProvider> provider_;
  // A raw pointer that the fixture never frees. Some tests replace it; the active document then
  // stays the one from SetUp, since only SetUp sets it.
  IDataBase* document_ = nullptr;
};

TEST_F(ExportProviderHostTest, OffersItsTwoFormats) {
  EXPECT_EQ(provider_->CountFormats(), 2);
  // Format index, name, file extension and four-letter script identifier.
  const std::tuple<std::int32_t, const char*, const char*, const char*> rows[] = {
      {0, "PackagedZDL", "vxd", "ezdl"}, {1, "SWF", "swf", "eswf"}};
  for (auto [index, name, extension, script] : rows) {
    EXPECT_EQ(provider_->GetNthFormatName(index).GetUTF8String(), name);
    EXPECT_EQ(provider_->GetFormatExtension(name).GetUTF8String(), extension);
    // MakeFourCC is given an array of five characters, not a pointer, hence the cast. It is valid
    // only while each script text has exactly four letters and its closing null.
    EXPECT_EQ(provider_->GetFormatScriptID(name), MakeFourCC(*reinterpret_cast<const char(*)[5]>(script)));
    EXPECT_TRUE(provider_->CanExportFormat(nullptr, nullptr, name));
  }
  // One below and one past the valid indexes 0 and 1: the answer is an empty name, not an error.
  for (std::int32_t index : {-1, 2}) EXPECT_TRUE(provider_->GetNthFormatName(index).empty());
  EXPECT_FALSE(provider_->CanExportFormat(nullptr, nullptr, "PDF"));
  EXPECT_TRUE(provider_->GetFormatExtension("PDF").empty());

  // Some products offer no export formats, but still describe them.
  for (std::uint8_t features : {0x02, 0xFF}) {
    // TearDown sets the feature set back to 0.
    host::Session::SetFeatureSet(features);
    EXPECT_FALSE(provider_->CanExportFormat(nullptr, nullptr, "SWF"));
    // Asking CanExportFormat first is not required of a caller, so ExportToStream has to refuse on
    // its own as well.
    Export("SWF", kExportUINone);
    EXPECT_EQ(ExportCommands(), 0u);
    EXPECT_EQ(provider_->CountFormats(), 2);
  }
}

TEST_F(ExportProviderHostTest, AnUnknownFormatMakesNoCommand) {
  Export("PDF", kExportUINone);
  EXPECT_EQ(ExportCommands(), 0u);
  // No signal at all: the format is turned down before the export is announced.
  EXPECT_TRUE(Signals().empty());
}

// A failed preparation exports nothing, and a caller without alerts finds the code.
TEST_F(ExportProviderHostTest, PreparationFailuresReachTheCaller) {
  // A page range setting and the global error code that a silent export must leave behind for it.
  struct Case {
    std::int32_t kind;
    const char* text;
    ErrorCode code;
  };
  // The document has three pages, so "9-12" contains none of them.
  const Case cases[] = {
      {1, "9-12", kUnusablePageRange},
      {2, "", kFailure},  // no such kind: nothing to export
      {3, "", kFailure},  // nothing selected
  };
  for (const auto& c : cases) {
    SetRange(c.kind, c.text);
    // Reset for each case; otherwise the code left by the previous case could pass for this one's.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    Export("SWF", kExportUINone);
    EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), c.code) << c.kind;
    EXPECT_EQ(ExportCommands(), 0u) << c.kind;
    // Preparation fails before the first signal, unlike a failure in the command, which is
    // announced by a pair of signals.
    EXPECT_TRUE(Signals().empty()) << c.kind;
  }
  // Interactive callers confirm the range in the dialog and find the code at 0.
  SetRange(1, "9-12");
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  host::TakeRecordedAlerts();
  // A single Enter accepts the dialog as it opens, with the range from the session.
  host::ScriptDialogKeys({{host::DialogKey::kEnter}});
  Export("SWF", kExportUIInteractive);
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(ExportCommands(), 0u);
  const auto dialogs = host::TakeRecordedDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].confirmed);
}

using host::DialogKey;
using host::KeyPress;

// Row by row: the dialog opens on its first row, the page range.
std::vector<KeyPress> Keys(std::initializer_list<std::pair<DialogKey, int>> presses) {
  // Expands pairs of key and count into single presses: Down 19 and Right 2 become 21 entries. A
  // count must not be negative, because the cast to std::size_t would turn it into a huge number.
  std::vector<KeyPress> keys;
  for (auto [key, count] : presses) keys.insert(keys.end(), std::size_t(count), KeyPress{key});
  return keys;
}
// Serves both as the number of Down presses from row 0 and as the index into the recorded rows. It
// must follow when a row is added or removed above the frame rate.
constexpr int kFrameRateRow = 19;

// Confirming the dialog stores its values in the session with one set-preferences command, before the
// export begins; cancelling changes nothing and exports nothing.
TEST_F(ExportProviderHostTest, TheOptionsDialogStoresWhatItConfirmsAndNothingWhenCancelled) {
  Ref<ISWFExportPreferences> session = QuerySessionPreferences<ISWFExportPreferences>();
  // Kept to compute the expected values and to restore the session at the end.
  const std::int32_t rate = session->GetFrameRate();
  // The order matters. Escape leaves the session at the old rate, so both passes expect the dialog
  // to reach rate + 1; after Enter the next dialog would already start from rate + 1.
  for (DialogKey closing : {DialogKey::kEscape, DialogKey::kEnter}) {
    host::testing::ClearRecorded();
    host::testing::ClearExportSignals();
    // Two steps up and one down make a net change of one, which exercises both arrow keys.
    host::ScriptDialogKeys(Keys(
        {{DialogKey::kDown, kFrameRateRow}, {DialogKey::kRight, 2}, {DialogKey::kLeft, 1}, {closing, 1}}));
    Export("SWF", kExportUIInteractive);
    const bool confirmed = closing == DialogKey::kEnter;
    const std::vector<host::RecordedDialog> dialogs = host::TakeRecordedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].id, 1000u);
    EXPECT_EQ(dialogs[0].title, "SWF Export");
    EXPECT_EQ(dialogs[0].rows.front(), "Pages: all");
    // The recorded row holds the edited value even when the dialog was cancelled; only the session
    // tells whether it was stored.
    EXPECT_EQ(dialogs[0].rows[kFrameRateRow], "Frame rate: " + std::to_string(rate + 1));
    EXPECT_EQ(dialogs[0].confirmed, confirmed);
    EXPECT_EQ(session->GetFrameRate(), confirmed ? rate + 1 : rate);

    // Only these two classes are kept, in the order they ran, so the comparison also proves that
    // the preferences are stored before the export command.
    std::vector<ClassID> commands;
    for (const auto& command : host::testing::Recorded().commands)
      if (command.cls == kSetSWFSessionPrefsCmdBoss || command.cls == kSWFExportCommandBoss)
        commands.push_back(command.cls);
    const std::vector<ClassID> expected{kSetSWFSessionPrefsCmdBoss, kSWFExportCommandBoss};
    EXPECT_EQ(commands, confirmed ? expected : std::vector<ClassID>{});
    EXPECT_EQ(Signals().size(), confirmed ? 2u : 0u);
  }
  // The confirmed pass changed the session, which outlives this pass and is not reset by TearDown.
  session->SetFrameRate(rate);
}

// The ZDL dialog shows the ZDL options; a page range typed in it is the session's and the export's.
TEST_F(ExportProviderHostTest, APageRangeTypedInTheDialogIsExported) {
  host::testing::ClearRecorded();
  // Right turns the first row from all pages to a range, and Down moves to the text row, where the
  // character is typed.
  std::vector<KeyPress> keys = Keys({{DialogKey::kRight, 1}, {DialogKey::kDown, 1}});
  keys.push_back({DialogKey::kCharacter, '3'});
  keys.push_back({DialogKey::kEnter});
  host::ScriptDialogKeys(keys);
  // Empties the log, so that its first entry below belongs to this export.
  host::TakeProgressLog();
  const auto package = lumapage::testing::ScratchFolder() / "range.vxd";
  // A package can only be written through a stream with a file behind it, so the memory stream of
  // Export would not do.
  Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(package));
  Ref<IDocument> document = Query<IDocument>(UIDRef{document_, document_->GetRootUID()});
  provider_->ExportToStream(stream.get(), document.get(), nullptr, KXString("PackagedZDL"),
                            ExportUIFlags::kInteractive);
  // Closed before the package is looked for on disk.
  stream->Close();
  const std::vector<host::RecordedDialog> dialogs = host::TakeRecordedDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  // The SWF dialog has the number 1000, so this shows that the format chooses the dialog.
  EXPECT_EQ(dialogs[0].id, 2000u);
  EXPECT_EQ(dialogs[0].rows[0], "Pages: range");
  EXPECT_EQ(dialogs[0].rows[1], "Range: 3");
  EXPECT_EQ(dialogs[0].rows[2], "Image format: JPEG");
  Ref<IExportPageRangePrefs> range = QuerySessionPreferences<IExportPageRangePrefs>(kZDLPageRangeIID);
  // Confirming stored the typed range: kind 1 with its text.
  EXPECT_EQ(range->GetRangeKind(), 1);
  EXPECT_EQ(range->GetRange().GetUTF8String(), "3");
  EXPECT_EQ(ExportCommands(), 1u);
  EXPECT_TRUE(std::filesystem::exists(package));
  const std::vector<host::ProgressEvent> progress = host::TakeProgressLog();
  ASSERT_FALSE(progress.empty());
  // Page 3 stands alone on the second spread, so there is one step to count; the whole document
  // would give more.
  EXPECT_EQ(progress.front().max, 1) << "the range's one page";
  SetRange(0, "");
}

// The command's result decides the signal: a failed export is never announced as done.
TEST_F(ExportProviderHostTest, AFailedExportSendsTheFailureSignal) {
  // A package needs a file behind its stream, so the export into memory fails.
  Export("PackagedZDL", kExportUINone);
  // The command was made and then failed, in contrast to the second half of the test, where it is
  // not made at all.
  EXPECT_EQ(ExportCommands(), 1u);
  EXPECT_EQ(Signals(), (std::vector<std::uint32_t>{0x16305, 0x16307}));
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kNoOutputFile);
  EXPECT_TRUE(host::TakeRecordedAlerts().empty());

  host::testing::ClearExportSignals();
  host::testing::ClearRecorded();
  // Now the refusal comes from the before-export check. The same pair of signals is sent although
  // no command runs, so a listener that saw the start also hears of the end.
  host::testing::SetBeforeExportAnswer(kFailure);
  // The first export left its code in the global error code.
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  Export("PackagedZDL", kExportUINone);
  EXPECT_EQ(ExportCommands(), 0u);
  EXPECT_EQ(Signals(), (std::vector<std::uint32_t>{0x16305, 0x16307}));
}

// Cancelling at the second spread removes the movie, leaves no draw-event handler behind and is
// announced as a failed export.
TEST_F(ExportProviderHostTest, CancellingAtTheSecondSpreadLeavesNothing) {
  const auto movie = lumapage::testing::ScratchFolder() / "cancelled.swf";
  Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(movie));
  Ref<IDocument> document = Query<IDocument>(UIDRef{document_, document_->GetRootUID()});
  // The host may have handlers of its own, so the count is compared with the one before the export
  // and not with zero.
  const std::size_t handlers = host::testing::CountDrawEventHandlers();
  host::ScriptCancel(2);
  provider_->ExportToStream(stream.get(), document.get(), nullptr, KXString("SWF"),
                            ExportUIFlags(kExportUIProgress));
  // The scripted cancel belongs to the host, not to this export; it is withdrawn before anything
  // else happens.
  host::ResetCancel();
  stream->Close();
  EXPECT_FALSE(std::filesystem::exists(movie));
  // The page is named after the movie and lies beside it.
  EXPECT_FALSE(std::filesystem::exists(movie.parent_path() / "cancelled.html"));
  EXPECT_EQ(host::testing::CountDrawEventHandlers(), handlers);
  EXPECT_EQ(Signals(), (std::vector<std::uint32_t>{0x16305, 0x16307}));
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kSuccess);  // a cancel is no error to report
  EXPECT_TRUE(host::TakeRecordedAlerts().empty());
}

// Media that the player cannot play (here: linked files that are gone) is warned about once; the
// user's cancel stops the export before it begins.
TEST_F(ExportProviderHostTest, UnplayableMediaIsWarnedAboutOnceAndMayStopTheExport) {
  // Neither file is created in the scratch folder, so both links are broken.
  document_ = lumapage::testing::MakeDocument(
      R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
          {"type": "video", "file": "gone.mp4", "x": 0, "y": 0, "width": 100, "height": 80},
          {"type": "video", "file": "lost.mp4", "x": 120, "y": 0, "width": 100, "height": 80}]}]}]})",
      lumapage::testing::ScratchFolder());
  ASSERT_TRUE(document_);
  for (int answer : {CAlert::kCancelled, CAlert::kContinue}) {
    // Makes a warning that was dismissed for good appear again, so that both answers are really
    // asked for.
    host::ResetDontShowAgain();
    host::testing::ClearRecorded();
    host::ScriptAlertAnswers({answer});
    // This warning appears even with kExportUINone, unlike the one about blend spaces.
    Export("SWF", kExportUINone);
    std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
    // Other alerts may turn up in the same export; only the media warning is counted. Two broken
    // videos must give one alert.
    std::erase_if(alerts, [](const host::RecordedAlert& alert) { return alert.alertID != 0x14003; });
    EXPECT_EQ(alerts.size(), 1u) << answer;
    EXPECT_EQ(ExportCommands(), answer == CAlert::kCancelled ? 0u : 1u) << answer;
  }
}

// The written page opens, as the preferences ask, except in the product that shows none.
TEST_F(ExportProviderHostTest, TheHTMLPageOpensUnlessTheProductShowsNone) {
  const auto movie = lumapage::testing::ScratchFolder() / "opened.swf";
  Ref<IDocument> document = Query<IDocument>(UIDRef{document_, document_->GetRootUID()});
  for (std::int32_t product : {1, 259}) {
    host::Session::SetProduct(product);
    // Drops files opened earlier, so the count below covers one pass.
    host::TakeOpenedFiles();
    Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(movie));
    provider_->ExportToStream(stream.get(), document.get(), nullptr, KXString("SWF"), ExportUIFlags::kNone);
    stream->Close();
    ASSERT_TRUE(std::filesystem::exists(movie.parent_path() / "opened.html")) << product;
    // The page is written for both products; only the opening differs.
    EXPECT_EQ(host::TakeOpenedFiles().size(), product == 259 ? 0u : 1u) << product;
  }
}

// The host's check before the export: an image that cannot be drawn stops it, and is shown to the user
// whenever the export shows anything; nothing is written.
TEST_F(ExportProviderHostTest, AnImageThatCannotBeDrawnStopsTheExport) {
  const auto folder = lumapage::testing::ScratchFolder();
  // The file exists but holds no image data, so it is the decoding that fails and not the search
  // for the file.
  lumapage::testing::WriteFile(folder / "broken.png", "not a picture");
  document_ = lumapage::testing::MakeDocument(
      R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
          {"type": "image", "file": "broken.png", "x": 0, "y": 0, "width": 100, "height": 80}]}]}]})",
      folder);
  ASSERT_TRUE(document_);
  for (std::uint32_t flags : {kExportUINone, kExportUIProgress}) {
    host::testing::ClearRecorded();
    Export("SWF", flags);
    EXPECT_EQ(ExportCommands(), 0u) << flags;
    const std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
    // Both passes stop the export; the flags only decide whether the user is shown why.
    ASSERT_EQ(alerts.size(), flags == kExportUINone ? 0u : 1u) << flags;
    if (alerts.empty()) continue;
    EXPECT_EQ(alerts[0].kind, host::AlertKind::kError);
    // The finding names the item, the file and why it cannot be drawn.
    const std::string shown = KXString::Translated("kLumo_DCSFoundError").GetUTF8String();
    // With 0 as its position, rfind tests whether the message starts with this text. The item
    // number that follows varies, so it is not compared.
    EXPECT_EQ(alerts[0].message.rfind(shown + " (item #", 0), 0u) << alerts[0].message;
    EXPECT_TRUE(
        alerts[0].message.ends_with(": broken.png: not a picture that can be read (PNG, JPEG or GIF))"))
        << alerts[0].message;
  }
}

// Transparency blended in another space than the movie's: the user is warned and may stop the export;
// an export without alerts goes on.
TEST_F(ExportProviderHostTest, TransparencyInAnotherBlendSpaceIsWarnedAbout) {
  document_ = lumapage::testing::MakeDocument(
      R"({"page": {"width": 400, "height": 300}, "blendSpace": "cmyk", "spreads": [{"pages": [{"items": [
          {"type": "rect", "x": 0, "y": 0, "width": 100, "height": 80, "fill": "#ff0000", "opacity": 0.5}]}]}]})");
  ASSERT_TRUE(document_);
  // In the last case the scripted answer is a cancel, yet the command runs: without alerts the
  // question is never put.
  const struct {
    std::uint32_t flags;
    int answer;
    std::size_t alerts, commands;
  } cases[] = {
      {kExportUIProgress, CAlert::kCancelled, 1, 0},
      {kExportUIProgress, CAlert::kContinue, 1, 1},
      {kExportUINone, CAlert::kCancelled, 0, 1},
  };
  for (const auto& c : cases) {
    host::ResetDontShowAgain();
    host::testing::ClearRecorded();
    host::ScriptAlertAnswers({c.answer});
    Export("SWF", c.flags);
    std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
    std::erase_if(alerts, [](const host::RecordedAlert& alert) { return alert.alertID != 0x20C2E; });
    EXPECT_EQ(alerts.size(), c.alerts) << c.flags << " " << c.answer;
    EXPECT_EQ(ExportCommands(), c.commands) << c.flags << " " << c.answer;
  }
  // The last case leaves its answer unasked, so the script is emptied for the tests that follow.
  host::ScriptAlertAnswers({});
}

TEST_F(ExportProviderHostTest, CommandDataStartsAtItsDefaults) {
  // The command is only created, never processed, so its data is seen as no caller has touched it.
  Ref<ICommand> command = CmdUtils::CreateCommand(kSWFExportCommandBoss);
  Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(command);
  ASSERT_TRUE(data);
  // Interactive is the default; a caller that wants a silent export has to set the flags.
  EXPECT_EQ(data->GetUIFlags(), kExportUIInteractive);
  EXPECT_TRUE(data->GetFormatName().empty());
  EXPECT_EQ(data->GetScaleMode(), 0);
  EXPECT_FALSE(data->IsSelection());
  EXPECT_FALSE(Query<ISWFExportPrivatePreferences>(command)->GetIsPreview());

  CVirtualXferBytes bytes;
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
  data->SetStream(stream.get());
  // A valid stream is stored first, so that the next step can show it being removed.
  EXPECT_EQ(data->GetStream(), stream.get());
  data->SetStream(command.get());  // no stream interface: cleared
  EXPECT_EQ(data->GetStream(), nullptr);

  // The ZDL command carries its own flag besides; the SWF command does not.
  Ref<ICommand> zdl = CmdUtils::CreateCommand(kZDLExportCommandBoss);
  Ref<IZDLExportCommandData> flag = Query<IZDLExportCommandData>(zdl);
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->GetFlag(), 0);
  flag->SetFlag(3);
  EXPECT_EQ(flag->GetFlag(), 3);
  EXPECT_FALSE(Query<IZDLExportCommandData>(command));
}

// A failed command tells the interactive user; the global code stays 0 and the result waits for
// the caller.
TEST_F(ExportProviderHostTest, AFailedCommandAlertsOnTheInteractiveRoad) {
  // Processed directly, without the provider, so no options dialog and no signals come into it.
  Ref<ICommand> command = CmdUtils::CreateCommand(kZDLExportCommandBoss);
  Ref<ILumapageExportCommandData> data = Query<ILumapageExportCommandData>(command);
  CVirtualXferBytes bytes;
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
  data->SetStream(stream.get());
  data->SetUIFlags(kExportUIInteractive);
  // The list names the document but holds no pages; the missing output file is what the command
  // reports.
  command->SetItemList(UIDList(document_));
  // Success here only means that the command was processed. The outcome of the export has to be
  // read from GetResult.
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(data->GetResult(), kNoOutputFile);
  auto alerts = host::TakeRecordedAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, ErrorUtils::KXGetErrorString(kNoOutputFile).GetUTF8String());
}

}  // namespace
}  // namespace lumapage
