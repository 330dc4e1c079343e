// The export preferences through a running host with the real module: their stored form, their
// commands and facades, and scripting.

#include <gtest/gtest.h>

#include <cstring>

#include "drawing/drawing_ids.h"
#include "lumapage/export_facades.h"
#include "lumapage/export_preferences.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_session.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/script.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

using nlohmann::ordered_json;

// The session's preferences belong to the running host and outlive a single test, so SetUp writes
// the defaults back first. Tests may therefore change the session freely without restoring it.
class ExportPrefsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host has to run before the reset, which creates and processes host commands.
    lumapage::testing::StartHost();
    ResetSession();
  }
  // The active document is host-wide state too; without this a later test would still find the
  // document of an earlier one.
  void TearDown() override { host::SetActiveDocument(nullptr); }

  // Every test starts from the defaults and the range of all pages.
  static void ResetSession() {
    // A newly created command carries default preferences and a default range, so processing it
    // untouched writes those defaults into the session. The SWF and ZDL preferences are separate
    // and need one command each.
    for (ClassID cls : {kSetSWFSessionPrefsCmdBoss, kSetZDLSessionPrefsCmdBoss}) {
      Ref<ICommand> command = CmdUtils::CreateCommand(cls);
      // The fatal assertions require a function that returns void, and they leave just this
      // function. When one fails during SetUp, GoogleTest skips the test body; when the call comes
      // from a test body, that body goes on.
      ASSERT_TRUE(command);
      ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    }
  }
  // This returns the session's own object, not a copy: a setter called on it changes the session
  // at once, without a command.
  static Ref<ISWFExportPreferences> SWF() { return QuerySessionPreferences<ISWFExportPreferences>(); }
  static Ref<IZDLExportPreferences> ZDL() { return QuerySessionPreferences<IZDLExportPreferences>(); }
  // SWF and ZDL keep their page ranges under different interface IDs. Without an argument this is
  // the SWF range; a check of the ZDL range has to pass kZDLPageRangeIID.
  static Ref<IExportPageRangePrefs> Range(InterfaceID iid = kSWFPageRangeIID) {
    return QuerySessionPreferences<IExportPageRangePrefs>(iid);
  }
  // Counts the notifications since the last ClearRecorded, so a test clears the record right
  // before the step it measures.
  static std::size_t PreDirtyCount() { return host::testing::Recorded().preDirty.size(); }

  template <class Prefs>
  static std::vector<std::uint8_t> Stored(ClassID commandClass) {
    // Streams the preferences of a new command rather than the session's, so the result shows the
    // defaults whatever the session holds.
    Ref<ICommand> command = CmdUtils::CreateCommand(commandClass);
    Ref<Prefs> prefs = Query<Prefs>(command);
    CVirtualXferBytes bytes;
    // The stream writes into bytes, which is declared first and so outlives it.
    Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
    prefs->ReadWrite(stream.get(), kInvalidImpl);
    return bytes.Bytes();
  }

  // The reply is a JSON object: a failed request has its code under "error", and a read has its
  // results under "value".
  static ordered_json Script(IDataBase* document, std::string_view request) {
    return lumapage::testing::RunRequest(document, request);
  }
};

// Mode 2 is the mode a request for "scale" leaves behind. The exact comparison with 100.0 suits a
// default that no request has recomputed.
bool IsDefaultSize(const OutputSize& size) {
  return size.mode == 2 && size.preset == 2 && size.width == 1024 && size.height == 768 &&
         size.scale == 100.0;
}

// The stored form, as values of 16, 32 and 64 bits.
struct Stored {
  enum Kind { k16, k32, kReal } kind;
  // A double holds every 32-bit integer exactly, so one field serves all three kinds without loss.
  double value;
};
// Builds the expected stream by joining the values with no padding between them. For example {k16,
// 1} followed by {k32, 72} gives 2 + 4 = 6 bytes.
std::vector<std::uint8_t> Bytes(std::initializer_list<Stored> values) {
  std::vector<std::uint8_t> bytes;
  for (const auto& v : values) {
    // The generic parameter keeps the type of the converted value, so sizeof gives 2, 4 or 8. The
    // bytes are copied in the machine's own order, and the stream is expected to match that.
    auto append = [&](const auto& raw) {
      const auto* data = reinterpret_cast<const std::uint8_t*>(&raw);
      bytes.insert(bytes.end(), data, data + sizeof(raw));
    };
    if (v.kind == Stored::k16) append(std::int16_t(v.value));
    if (v.kind == Stored::k32) append(std::int32_t(v.value));
    if (v.kind == Stored::kReal) append(v.value);
  }
  return bytes;
}

TEST_F(ExportPrefsHostTest, FreshPreferencesStreamInTheStoredOrder) {
  using enum Stored::Kind;
  // Inside the test class, Stored<...> names the fixture's function, while Stored:: before Kind
  // finds the struct, since that lookup ignores functions. The list has 16 values of 32 bits, 10
  // of 16 bits and 2 reals: 64 + 20 + 16 = 100 bytes. A changed order or width breaks this
  // comparison.
  EXPECT_EQ(Stored<ISWFExportPreferences>(kSetSWFSessionPrefsCmdBoss),
            Bytes({{k32, 0},     {k32, 3}, {k32, 72}, {k32, 3},  {k32, 72},   {k16, 1},    {k16, 0},
                   {k32, 0},     {k16, 1}, {k16, 0},  {k16, 1},  {kReal, 10}, {k32, 0},    {k32, 7},
                   {k32, 0},     {k16, 1}, {k16, 1},  {k32, 2},  {k32, 2},    {k32, 1024}, {k32, 768},
                   {kReal, 100}, {k16, 0}, {k16, 1},  {k32, 24}, {k16, 0},    {k32, 0},    {k32, 0x25EE}}));
  // The ZDL form is shorter: 13 values of 32 bits, 3 of 16 bits and one real make 52 + 6 + 8 = 66
  // bytes. It ends with the output size, whereas the SWF form has further fields after it.
  EXPECT_EQ(Stored<IZDLExportPreferences>(kSetZDLSessionPrefsCmdBoss), Bytes({{k32, 0},
                                                                              {k32, 3},
                                                                              {k32, 72},
                                                                              {k32, 3},
                                                                              {k32, 72},
                                                                              {k16, 1},
                                                                              {k16, 0},
                                                                              {k32, 0},
                                                                              {k32, 3},
                                                                              {k16, 1},
                                                                              {k32, 0},
                                                                              {k32, 0},
                                                                              {k32, 2},
                                                                              {k32, 2},
                                                                              {k32, 1024},
                                                                              {k32, 768},
                                                                              {kReal, 100}}));
}

TEST_F(ExportPrefsHostTest, SettersDirtyOnlyWhatChanges) {
  Ref<ISWFExportPreferences> prefs = SWF();
  host::testing::ClearRecorded();
  OutputSize size = prefs->GetOutputSize();
  // A scale that differs by 5e-9 counts as equal, so rounding noise does not dirty the session.
  // The later step of 1e-5 counts as a change, which puts the tolerance between the two.
  size.scale += 5e-9;
  prefs->SetOutputSize(size);
  // Writing back the value just read must not dirty anything either.
  prefs->SetFrameRate(prefs->GetFrameRate());
  EXPECT_EQ(PreDirtyCount(), 0u);
  size.scale += 1e-5;
  prefs->SetOutputSize(size);
  EXPECT_EQ(PreDirtyCount(), 1u);

  Ref<ICommand> command = CmdUtils::CreateCommand(kSetSWFSessionPrefsCmdBoss);
  Ref<ISWFExportPreferences> other = Query<ISWFExportPreferences>(command);
  // Copying first makes both objects alike, so the frame rate is the one difference that CopyFrom
  // finds. One notification is then expected, not one for each field.
  other->CopyFrom(prefs.get());
  other->SetFrameRate(12);
  // Drops whatever the preparation of the other object has recorded.
  host::testing::ClearRecorded();
  prefs->CopyFrom(other.get());
  EXPECT_EQ(PreDirtyCount(), 1u);
  EXPECT_EQ(prefs->GetFrameRate(), 12);
}

TEST_F(ExportPrefsHostTest, PageTransitionTakesOnlyKnownKinds) {
  Ref<ISWFExportPreferences> prefs = SWF();
  // The default is the document's own transition, so the value is moved away from it first.
  // Otherwise the final check for kDocumentPageTransition would pass even if the setter did
  // nothing.
  prefs->SetPageTransition(kInvalidClass);
  EXPECT_EQ(prefs->GetPageTransition(), kInvalidClass);
  prefs->SetPageTransition(ClassID{0x7777});  // no registered kind
  EXPECT_EQ(prefs->GetPageTransition(), kInvalidClass);
  prefs->SetPageTransition(kDocumentPageTransition);
  EXPECT_EQ(prefs->GetPageTransition(), kDocumentPageTransition);
}

TEST_F(ExportPrefsHostTest, CommandCopiesPreferencesAndRangeIntoTheSession) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kSetSWFSessionPrefsCmdBoss);
  // The copy comes before the single changes, because it would overwrite a resolution set earlier
  // with the session's 72.
  Query<ISWFExportPreferences>(command)->CopyFrom(SWF().get());
  Query<IExportPageRangePrefs>(command, kSWFPageRangeIID)->SetRangeKind(1);
  Query<IExportPageRangePrefs>(command, kSWFPageRangeIID)->SetRange("2-3");
  Query<ISWFExportPreferences>(command)->SetResolution(150);
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(SWF()->GetResolution(), 150);
  EXPECT_EQ(Range()->GetRangeKind(), 1);
  EXPECT_EQ(Range()->GetRange().GetUTF8String(), "2-3");
  EXPECT_EQ(command->CreateName().GetUTF8String(), "kSetSWFExportPrefs");

  // The same values again leave the session clean.
  Ref<ICommand> again = CmdUtils::CreateCommand(kSetSWFSessionPrefsCmdBoss);
  // Preferences and range are both taken from the session, since a new command's default range
  // would differ from the "2-3" stored above and dirty the session.
  Query<ISWFExportPreferences>(again)->CopyFrom(SWF().get());
  Query<IExportPageRangePrefs>(again, kSWFPageRangeIID)->CopyFrom(Range().get());
  host::testing::ClearRecorded();
  EXPECT_EQ(CmdUtils::ProcessCommand(again), kSuccess);
  EXPECT_EQ(PreDirtyCount(), 0u);
}

TEST_F(ExportPrefsHostTest, FacadesReadAnyCarrierAndWriteThroughTheCommand) {
  // The getters take any object that carries the preferences, here the workspace and later a
  // command. SetPreferences takes the values and a range, and writes to the session.
  Ref<Facade::IVexalSWF_ExportFacade> swf = UtilsBoss::QueryUtils<Facade::IVexalSWF_ExportFacade>();
  Ref<Facade::IVexalZDL_ExportFacade> zdl = UtilsBoss::QueryUtils<Facade::IVexalZDL_ExportFacade>();
  ASSERT_TRUE(swf && zdl);
  Ref<IKXUnknown> workspace = Query<IKXUnknown>(GetExecutionContextSession()->GetWorkspace());
  EXPECT_TRUE(swf->GetBook(workspace.get()));
  EXPECT_FALSE(swf->GetTransparentBackground(workspace.get()));
  EXPECT_EQ(swf->GetFrameRate(workspace.get()), 24);
  EXPECT_EQ(zdl->GetTextExport(workspace.get()), 3);
  EXPECT_TRUE(zdl->GetIhftFlag(workspace.get()));

  // A carrier without a page range leaves the outputs alone.
  Ref<ICommand> carrier = CmdUtils::CreateCommand(kSetSWFSessionPrefsCmdBoss);
  KXString text = "untouched";
  std::int32_t kind = 7;
  // The carrier is the SWF command, which does have a range under kSWFPageRangeIID. The ZDL facade
  // does not take that one for its own, so the marker values 7 and "untouched" stay.
  zdl->GetPageRange(carrier.get(), text, kind);
  EXPECT_EQ(text.GetUTF8String(), "untouched");
  EXPECT_EQ(kind, 7);

  // Reading copies the session's values into a target, and into no target nothing.
  Ref<ISWFExportPreferences> values = Query<ISWFExportPreferences>(carrier);
  // 12 differs from the session's 24, so the two reads below show whether a copy took place.
  values->SetFrameRate(12);
  swf->GetPreferences(workspace.get(), nullptr);
  EXPECT_EQ(values->GetFrameRate(), 12);
  swf->GetPreferences(workspace.get(), values.get());
  EXPECT_EQ(values->GetFrameRate(), 24);
  values->SetFrameRate(30);
  // Without a range the change is refused as a whole: the new frame rate of 30 does not reach the
  // session, which stays at 24.
  EXPECT_EQ(swf->SetPreferences(values.get(), nullptr), kFailure);
  EXPECT_EQ(SWF()->GetFrameRate(), 24);
  // The temporary Ref lives until the end of the full expression, so the raw pointer taken from it
  // stays valid during the call.
  EXPECT_EQ(swf->SetPreferences(values.get(), Query<IExportPageRangePrefs>(carrier, kSWFPageRangeIID).get()),
            kSuccess);
  EXPECT_EQ(SWF()->GetFrameRate(), 30);
}

// A facade reads only from an object that has preferences, and a change whose command cannot be
// made changes nothing and says so.
TEST_F(ExportPrefsHostTest, AChangeWithoutItsCommandFailsAndChangesNothing) {
  Ref<Facade::IVexalSWF_ExportFacade> swf = UtilsBoss::QueryUtils<Facade::IVexalSWF_ExportFacade>();
  Ref<Facade::IVexalZDL_ExportFacade> zdl = UtilsBoss::QueryUtils<Facade::IVexalZDL_ExportFacade>();
  ASSERT_TRUE(swf && zdl);
  // Both carriers are made before any refusal is switched on, because the refusal applies to their
  // classes as well. SetPreferences needs a further command of its own, and that is the one that
  // fails.
  Ref<ICommand> swfCarrier = CmdUtils::CreateCommand(kSetSWFSessionPrefsCmdBoss);
  Ref<ICommand> zdlCarrier = CmdUtils::CreateCommand(kSetZDLSessionPrefsCmdBoss);
  Ref<ISWFExportPreferences> swfValues = Query<ISWFExportPreferences>(swfCarrier);
  swfValues->SetFrameRate(12);
  swf->GetPreferences(zdlCarrier.get(), swfValues.get());
  EXPECT_EQ(swfValues->GetFrameRate(), 12) << "the ZDL command carries no SWF preferences";

  Ref<IZDLExportPreferences> zdlValues = Query<IZDLExportPreferences>(zdlCarrier);
  // 1 differs from the session's 3, as 12 does from 24 for the frame rate, so a partial write
  // would show in the checks after the refusals.
  zdlValues->SetTextExport(1);
  // Refuses one command class just for the duration of the change. The refusal is lifted before
  // the result is returned; if it stayed, the later successful calls and the next test's reset
  // would fail.
  auto refused = [](ClassID command, auto&& change) {
    host::testing::RefuseToCreate(command);
    const ErrorCode result = change();
    host::testing::RefuseToCreate(std::nullopt);
    return result;
  };
  auto setSWF = [&] {
    return swf->SetPreferences(swfValues.get(),
                               Query<IExportPageRangePrefs>(swfCarrier, kSWFPageRangeIID).get());
  };
  auto setZDL = [&] {
    return zdl->SetPreferences(zdlValues.get(),
                               Query<IExportPageRangePrefs>(zdlCarrier, kZDLPageRangeIID).get());
  };
  EXPECT_EQ(refused(kSetSWFSessionPrefsCmdBoss, setSWF), kFailure);
  EXPECT_EQ(refused(kSetZDLSessionPrefsCmdBoss, setZDL), kFailure);
  EXPECT_EQ(SWF()->GetFrameRate(), 24);
  EXPECT_EQ(ZDL()->GetTextExport(), 3);
  // The same calls with the same values now succeed, so the failures above came from the missing
  // command and not from the arguments.
  EXPECT_EQ(setSWF(), kSuccess);
  EXPECT_EQ(setZDL(), kSuccess);
  EXPECT_EQ(SWF()->GetFrameRate(), 12);
  EXPECT_EQ(ZDL()->GetTextExport(), 1);
}

// Scripting: one access, one command that carries the complete preferences.
TEST_F(ExportPrefsHostTest, ScriptFitsTheStageToThePages) {
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 1000, "height": 500}, "spreads": [{"pages": [{"items": []}]}]})");
  ASSERT_TRUE(document);
  host::SetActiveDocument(document);
  Script(document, R"({"on": "app/swf-export", "set": {"export-spreads": false}})");

  auto result = Script(document, R"({"on": "app/swf-export", "set": {"size": [800, 600]}})");
  EXPECT_FALSE(result.contains("error")) << result.dump();
  OutputSize size = SWF()->GetOutputSize();
  // A requested size is a box that the page has to cover, so the larger factor wins: 800/1000 =
  // 0.8 and 600/500 = 1.2 give 120 percent, and the 1000 x 500 page becomes 1200 x 600.
  EXPECT_EQ(size.mode, 1);
  EXPECT_EQ(size.width, 1200);
  EXPECT_EQ(size.height, 600);
  EXPECT_DOUBLE_EQ(size.scale, 120);

  Script(document, R"({"on": "app/swf-export", "set": {"scale": 50}})");
  size = SWF()->GetOutputSize();
  // With a scale the size follows from the page: half of 1000 x 500 is 500 x 250.
  EXPECT_EQ(size.mode, 2);
  EXPECT_EQ(size.width, 500);
  EXPECT_EQ(size.height, 250);

  Script(document, R"({"on": "app/swf-export", "set": {"size-preset": "1024x768"}})");
  size = SWF()->GetOutputSize();
  // A preset is a box that the page has to fit into, so here the smaller factor wins: 1024/1000 =
  // 1.024 against 768/500 = 1.536. The height becomes 500 x 1.024 = 512 rather than the 768 of the
  // preset's name.
  EXPECT_EQ(size.mode, 0);
  EXPECT_EQ(size.preset, 2);
  EXPECT_EQ(size.width, 1024);
  EXPECT_EQ(size.height, 512);
}

TEST_F(ExportPrefsHostTest, ScriptRefusesValuesOutOfRange) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  host::SetActiveDocument(document);
  // Pairs the JSON object to set with the code expected in the reply. A resolution out of range
  // has a code of its own; the other cases report a bad value.
  struct Case {
    const char* set;
    ErrorCode error;
  };
  const Case cases[] = {
      {R"({"frame-rate": 49})", kScriptBadValueError},
      {R"({"frame-rate": 0})", kScriptBadValueError},
      {R"({"resolution": 301})", kScriptOutOfRangeError},
      {R"({"resolution": 71})", kScriptOutOfRangeError},
      {R"({"scale": 0.5})", kScriptBadValueError},
      {R"({"scale": 1})", kScriptBadValueError},  // 8 x 6 pixels is too small a stage
      {R"({"size": [800]})", kScriptBadValueError},
      {R"({"size": [9, 600]})", kScriptBadValueError},
      // Not one of the eight presets: refused rather than stored as a size of 0.
      {R"({"size-preset": "tepl"})", kScriptBadValueError},
      // A flattener style cannot be named by a string.
      {R"({"flattener-style": "High"})", kScriptBadValueError},
  };
  for (const auto& c : cases) {
    auto result = Script(document, std::string(R"({"on": "app/swf-export", "set": )") + c.set + "}");
    // A reply without "error" reads as 0 here, so a value accepted by mistake shows up as a
    // mismatch.
    EXPECT_EQ(result.value("error", 0), c.error) << c.set << " " << result.dump();
  }
  // The requests share one session, so these checks after the loop show that none of the refused
  // values was stored, not even in part.
  EXPECT_EQ(SWF()->GetFrameRate(), 24);
  EXPECT_EQ(SWF()->GetResolution(), 72);
  EXPECT_TRUE(IsDefaultSize(SWF()->GetOutputSize()));
  EXPECT_EQ(SWF()->GetFlattenerStyle(), kInvalidUID);

  // The limits themselves are accepted: 1 and 48 for the frame rate, and 300 for the resolution,
  // next to the refused 0, 49 and 301.
  for (const char* accepted : {R"({"frame-rate": 48})", R"({"frame-rate": 1})", R"({"resolution": 300})"})
    EXPECT_FALSE(Script(document, std::string(R"({"on": "app/swf-export", "set": )") + accepted + "}")
                     .contains("error"))
        << accepted;
}

TEST_F(ExportPrefsHostTest, ScriptChangesCarryTheirCouplings) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  Script(document, R"({"on": "app/swf-export", "set": {"rasterize-pages": true}})");
  // The request names one property, yet the stored preferences have to stay consistent with it, so
  // dependent settings are checked along with it.
  EXPECT_EQ(SWF()->GetInteractivityMode(), 1);
  EXPECT_EQ(SWF()->GetTextExport(), 1);
  EXPECT_FALSE(SWF()->GetTransparentBackground());
  EXPECT_EQ(SWF()->GetFlattenTransparency(), 0);

  Script(document, R"({"on": "app/swf-export", "set": {"background": "transparent"}})");
  // Transparent background excludes the book option and page transitions. The exclusion works both
  // ways: turning transitions on again below clears the transparent background.
  EXPECT_FALSE(SWF()->GetBookOptions().book);
  EXPECT_EQ(SWF()->GetPageTransition(), kInvalidClass);
  Script(document, R"({"on": "app/swf-export", "set": {"page-transitions": true}})");
  EXPECT_EQ(SWF()->GetPageTransition(), kDocumentPageTransition);
  EXPECT_FALSE(SWF()->GetTransparentBackground());

  // The requests above have already switched off the book option and changed other settings. From
  // the defaults, where book and transition are on, the checks below show that the selection range
  // itself turns them off.
  ResetSession();
  Script(document, R"({"on": "app/swf-export", "set": {"page-range": "selection"}})");
  EXPECT_EQ(Range()->GetRangeKind(), 3);
  EXPECT_TRUE(IsDefaultSize(SWF()->GetOutputSize()));
  EXPECT_EQ(SWF()->GetPageTransition(), kInvalidClass);
  EXPECT_FALSE(SWF()->GetBookOptions().book);
  // While the range is the selection, the size follows the selection.
  EXPECT_EQ(
      Script(document, R"({"on": "app/swf-export", "set": {"size-preset": "800x600"}})").value("error", 0),
      kScriptNotApplicableNowError);
  EXPECT_EQ(Script(document, R"({"on": "app/swf-export", "set": {"size-mode": "scale"}})").value("error", 0),
            kScriptNotApplicableHereError);

  // The ZDL preferences keep a range of their own, so the selection set for SWF above does not
  // carry over and has to be requested here.
  Script(document, R"({"on": "app/zdl-export", "set": {"page-range": "selection"}})");
  EXPECT_EQ(Range(kZDLPageRangeIID)->GetRangeKind(), 3);
  EXPECT_FALSE(ZDL()->GetRasterizePages());
}

TEST_F(ExportPrefsHostTest, ScriptNamesOnePageTransitionForTheWholeMovie) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  // The lambda returns by value, so the result is a copy and does not point into the temporary
  // reply. A reply without the value yields null, which fails the comparison instead of throwing.
  auto transition = [&] {
    return Script(document,
                  R"({"on": "app/swf-export", "get": ["page-transition"]})")["value"]["page-transition"];
  };
  EXPECT_EQ(transition(), "from-document");

  Script(document, R"({"on": "app/swf-export", "set": {"background": "transparent"}})");
  EXPECT_EQ(transition(), "none");
  auto result = Script(document, R"({"on": "app/swf-export", "set": {"page-transition": "push"}})");
  EXPECT_FALSE(result.contains("error")) << result.dump();
  // A named transition is stored as its class ID, unlike "none" and "from-document", which are
  // stored as kInvalidClass and kDocumentPageTransition.
  EXPECT_EQ(SWF()->GetPageTransition(), ClassID{0x205CF});
  EXPECT_FALSE(SWF()->GetTransparentBackground()) << "a transition needs the paper";
  EXPECT_EQ(transition(), "push");

  Script(document, R"({"on": "app/swf-export", "set": {"page-transition": "none"}})");
  EXPECT_EQ(SWF()->GetPageTransition(), kInvalidClass);
  Script(document, R"({"on": "app/swf-export", "set": {"page-transition": "from-document"}})");
  EXPECT_EQ(SWF()->GetPageTransition(), kDocumentPageTransition);
  EXPECT_EQ(Script(document, R"({"on": "app/swf-export", "set": {"page-transition": "sideways"}})")
                .value("error", 0),
            kScriptBadValueError);
}

// The workspace's styles are a collection of the application; a style set is read back as itself.
TEST_F(ExportPrefsHostTest, ScriptSetsAFlattenerStyleOfTheWorkspace) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  // The style is addressed by its position here and by its name further down; both lead to the
  // same object. An ordered_json compares keys in order, so the reply has to list name before
  // resolution, as requested.
  const auto styles = Script(document, R"({"on": "app/flattener-styles:3", "get": ["name", "resolution"]})");
  EXPECT_EQ(styles["value"], ordered_json({{"name", "Low Resolution"}, {"resolution", 72.0}}))
      << styles.dump();
  const auto set = Script(
      document,
      R"({"on": "app/swf-export", "set": {"flattener-style": {"object": "app/flattener-styles:Low Resolution"}}})");
  ASSERT_FALSE(set.contains("error")) << set.dump();
  EXPECT_NE(SWF()->GetFlattenerStyle(), kInvalidUID);
  // A style given by name is read back by position, so the reply differs in form from the request
  // although it means the same style.
  EXPECT_EQ(
      Script(document, R"({"on": "app/swf-export", "get": ["flattener-style"]})")["value"]["flattener-style"],
      ordered_json({{"object", "app/flattener-styles:3"}}));
}

TEST_F(ExportPrefsHostTest, ScriptReadsEnumerationsAndRanges) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  // An enumeration value may be given by its name or by its four-character code.
  Script(document, R"({"on": "app/swf-export", "set": {"curve-quality": "medium", "jpeg-quality": "enMx"}})");
  EXPECT_EQ(SWF()->GetCurveQuality(), 5);
  EXPECT_EQ(SWF()->GetJPEGQuality(), 4);
  // The package's bitmaps: 2 writes PNG, 3 chooses a format for each image.
  for (auto [name, stored] : {std::pair{"png", 2}, std::pair{"automatic", 3}, std::pair{"gif", 1}}) {
    Script(document, std::string(R"({"on": "app/zdl-export", "set": {"raster-format": ")") + name + "\"}}");
    EXPECT_EQ(ZDL()->GetRasterFormat(), stored) << name;
  }
  // The setter accepts numbers directly. A value of 6, one above the 5 stored for "medium", is
  // reported as "high".
  SWF()->SetCurveQuality(6);
  Range()->SetRangeKind(1);
  Range()->SetRange("1");
  auto got = Script(document, R"({"on": "app/swf-export", "get": ["curve-quality", "page-range", "size",
                                                                  "flattener-style"]})");
  ASSERT_TRUE(got.contains("value")) << got.dump();
  // No style has been set, so the stored value is still kInvalidUID; reading it names the first
  // style of the collection instead of nothing.
  EXPECT_EQ(got["value"]["flattener-style"], ordered_json({{"object", "app/flattener-styles:1"}}))
      << "the default style";
  EXPECT_EQ(got["value"]["curve-quality"], "high");
  EXPECT_EQ(got["value"]["page-range"], "1");
  EXPECT_EQ(got["value"]["size"], ordered_json::array({1024, 768}));
  // A stored number below the scale still reads as its lowest name, so the read does not fail.
  SWF()->SetCurveQuality(-3);
  EXPECT_EQ(
      Script(document, R"({"on": "app/swf-export", "get": ["curve-quality"]})")["value"]["curve-quality"],
      "minimum");
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// A request made straight to the provider, past the dispatcher's own checks of the value's type.
class DirectRequest : public IScriptRequestData {
 public:
  // Holds one property ID and its value, which stand for the whole request. It has to outlive the
  // provider's call, since the context and the name are handed out by reference.
  DirectRequest(ScriptID id, ScriptData value) : id_(id), value_(std::move(value)) {}
  ErrorCode ExtractRequestData(ScriptID id, ScriptData& out) const override {
    // A provider that asks for another ID is told that the value is missing, in agreement with
    // HasRequestData.
    if (id != id_) return kScriptMissingError;
    out = value_;
    return kSuccess;
  }
  bool HasRequestData(ScriptID id) const override { return id == id_; }
  // Returned data is dropped, as are errors passed to RecordError, so the code returned by
  // AccessProperty is the one result a test can check.
  ErrorCode AppendReturnData(IScript*, ScriptID, const ScriptData&) override { return kSuccess; }
  bool IsPropertyGet() const override { return false; }
  bool IsPropertyPut() const override { return true; }
  const ScriptInfo::RequestContext& GetRequestContext() const override { return context_; }
  ScriptID GetResultID() const override { return id_; }
  const KXString& GetRequestedName() const override { return name_; }
  std::int32_t GetScriptVersion() const override { return kRV5ScriptVersion; }
  void RecordError(ScriptID, ErrorCode) override {}

 private:
  ScriptID id_;
  ScriptData value_;
  ScriptInfo::RequestContext context_;
  KXString name_;
};

// Walks the script providers registered with the session and returns the first that lists "swfe"
// among its preferences. Service providers without IScriptProvider are passed over.
Ref<IScriptProvider> SWFPrefsProvider() {
  Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
  for (const auto& boss : registry->QueryAllServiceProviders(kScriptProviderService))
    if (Ref<IScriptProvider> provider = Query<IScriptProvider>(boss))
      for (const auto& preference : provider->GetPreferences())
        if (preference.objectClass == MakeFourCC("swfe")) return provider;
  // An empty Ref means that no provider matched; the caller has to check it before use.
  return {};
}

// Values that a script of another host could pass: refused, and nothing changes.
TEST_F(ExportPrefsHostTest, ValuesOutsideTheTablesAreRefusedNotStored) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  host::SetActiveDocument(document);
  Ref<IScriptProvider> provider = SWFPrefsProvider();
  ASSERT_TRUE(provider);
  const std::pair<const char*, ScriptData> cases[] = {
      {"ftop", ScriptData(MakeFourCC("tepl"))},  // none of the eight presets
      {"pdfs", ScriptData(KXString("High Resolution"))},
  };
  for (const auto& [property, value] : cases) {
    // MakeFourCC takes an array of five characters, while the table holds plain pointers, hence
    // the cast. Each property name must therefore be exactly four characters plus the terminator.
    DirectRequest request(MakeFourCC(*reinterpret_cast<const char(*)[5]>(property)), value);
    EXPECT_EQ(provider->AccessProperty(request.GetResultID(), &request, nullptr), kScriptBadValueError)
        << property;
  }
  EXPECT_TRUE(IsDefaultSize(SWF()->GetOutputSize()));
  EXPECT_EQ(SWF()->GetFlattenerStyle(), kInvalidUID);

  // Of objects, only a live flattener style of the workspace.
  IDataBase* application = host::ApplicationDataBase();
  application->BeginTransaction();
  const UID gone = application->NewUID(host::kFlattenerStyleClass);
  application->EndTransaction();
  // The script object is fetched while the style still exists. Deleting the UID afterwards leaves
  // a reference to a style that is gone, which is the case to be refused.
  Ref<IScript> goneStyle = Query<IScript>(UIDRef{application, gone});
  ASSERT_TRUE(goneStyle);
  application->BeginTransaction();
  application->DeleteUID(gone);
  application->EndTransaction();
  // The counterpart is an object that is alive but is no flattener style: the root of the
  // document.
  Ref<IScript> notAStyle = Query<IScript>(UIDRef{document, document->GetRootUID()});
  // The loop uses raw pointers; the two Refs above keep the objects alive meanwhile.
  for (IScript* object : {goneStyle.get(), notAStyle.get()}) {
    DirectRequest request(MakeFourCC("pdfs"), ScriptData(object));
    EXPECT_EQ(provider->AccessProperty(request.GetResultID(), &request, nullptr), kScriptBadValueError);
  }
  EXPECT_EQ(SWF()->GetFlattenerStyle(), kInvalidUID);

  // Another enumeration where the table names a value stores that value.
  DirectRequest quality(MakeFourCC("pdjq"), ScriptData(MakeFourCC("tepl")));
  // The same code is refused as a size preset above, so whether a value is accepted depends on the
  // property's own table.
  EXPECT_EQ(provider->AccessProperty(quality.GetResultID(), &quality, nullptr), kSuccess);
  EXPECT_EQ(SWF()->GetJPEGQuality(), 2);
}

}  // namespace
}  // namespace lumapage
