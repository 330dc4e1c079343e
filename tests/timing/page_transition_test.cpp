// Page transitions through the real road: the catalogue, the command with undo, the facade, the
// stored record and the three script properties.

#include "lumapage/timing/page_transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Sets page transitions on the spreads of a small document, through the facade or through script
// requests, and reads the stored kind, direction and speed back as one value. The fixture starts
// the host, fetches the facade and collects the spread UIDs; a test then changes that shared state
// step by step, so later checks rest on what earlier calls stored. Several tests also look at the
// host's recorder, cleared just before the call of interest, to see which records were marked or
// which commands ran. A spread without a transition reads as kInvalidClass, direction 0, speed 40.
constexpr ClassID kBlinds{0x205C8}, kBox{0x205C9}, kCover{0x205CB}, kDissolve{0x205CC}, kPageTurn{0x205CE},
    kPush{0x205CF}, kSplit{0x205D0}, kZoomOut{0x205D4};

// Two spreads are the least that can show a change to one leaving the other alone. They have index
// 0 and 1 in spreads_, but are "spread:1" and "spread:2" in script requests.
constexpr const char* kTwoSpreads =
    R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": []}]}, {"pages": [{"items": []}]}]})";

// The list itself, for the checks the facade does not give: its lookups return whether they found
// something and write the answer to an out parameter.
Ref<IPageTransitionList> Catalogue() {
  return Query<IPageTransitionList>(GetExecutionContextSession()->GetWorkspace());
}

class PageTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    facade_ = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
    ASSERT_TRUE(facade_);
    document_ = lumapage::testing::MakeDocument(kTwoSpreads);
    ASSERT_TRUE(document_);
    auto list = Query<ISpreadList>(UIDRef{document_, document_->GetRootUID()});
    for (std::int32_t i = 0; i < list->GetSpreadCount(); ++i) spreads_.push_back(list->GetNthSpreadUID(i));
    // The list was filled with bare UIDs. It needs the database as well before GetRef can give the
    // full references that the facade takes.
    spreads_.SetDataBase(document_);
  }

  // The defaulted comparison covers all three fields, so a test that expects one of them to change
  // also checks that the other two are right.
  struct Stored {
    ClassID kind;
    std::int32_t direction, speed;
    bool operator==(const Stored&) const = default;
  };
  // Takes an index into spreads_, so it reads from document_ alone; the save test has to call the
  // facade directly for its reopened copy. A failed read is reported but does not stop the test.
  Stored Read(std::size_t spread) const {
    Stored stored;
    EXPECT_EQ(
        facade_->GetPageTransition(spreads_.GetRef(spread), &stored.kind, &stored.direction, &stored.speed),
        kSuccess);
    return stored;
  }

  Ref<Facade::IPageTransitionFacade> facade_;
  IDataBase* document_ = nullptr;
  UIDList spreads_;
};

TEST_F(PageTransitionTest, CatalogueListsTheThirteenKindsInOrder) {
  struct Row {
    ClassID cls;
    const char* name;
    std::vector<std::int32_t> directions;
  };
  const std::vector<std::int32_t> eight{1, 2, 3, 4, 5, 6, 7, 8};
  // The class IDs run without a gap from 0x205C8 and the names are in alphabetical order, so a
  // kind's place is its ID less 0x205C8: kSplit, 0x205D0, has place 8. A kind with no choice of
  // direction lists the single direction 0.
  const Row rows[] = {{kBlinds, "kBlindsPageTransition", {11, 12}},
                      {kBox, "kBoxPageTransition", {9, 10}},
                      {ClassID{0x205CA}, "kCombPageTransition", {11, 12}},
                      {kCover, "kCoverPageTransition", eight},
                      {kDissolve, "kDissolvePageTransition", {0}},
                      {ClassID{0x205CD}, "kFadePageTransition", {0}},
                      {kPageTurn, "kPageTurnPageTransition", {0}},
                      {kPush, "kPushPageTransition", eight},
                      {kSplit, "kSplitPageTransition", {13, 14, 15, 16}},
                      {ClassID{0x205D1}, "kUncoverPageTransition", eight},
                      {ClassID{0x205D2}, "kWipePageTransition", eight},
                      {ClassID{0x205D3}, "kZoomInPageTransition", eight},
                      {kZoomOut, "kZoomOutPageTransition", eight}};
  ASSERT_EQ(facade_->CountTransitions(), 13u);
  for (std::int32_t i = 0; i < 13; ++i) {
    const Row& row = rows[i];
    ClassID cls;
    facade_->GetNthTransitionClass(cls, i);
    EXPECT_EQ(cls, row.cls) << i;
    EXPECT_EQ(facade_->IndexOf(row.cls), i);
    Ref<IPageTransition> kind = facade_->GetTransition(row.cls);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->GetName(false), KXString(row.name));
    EXPECT_EQ(facade_->IndexOfTransitionName(KXString(row.name), false), i);
    EXPECT_EQ(kind->GetDefaultSpeed(), 40);
    // The first direction in a kind's list is also its default. This order matters beyond the
    // catalogue: setting kCover with direction 0 stores 1.
    EXPECT_EQ(kind->GetDefaultDirection(), row.directions.front());
    ASSERT_EQ(kind->CountDirections(), row.directions.size());
    for (std::uint32_t d = 0; d < row.directions.size(); ++d)
      EXPECT_EQ(kind->GetNthDirection(d), row.directions[d]);
    // One past the end gives 0, which is also the real entry of kinds such as kDissolve, so a
    // caller has to go by the count and not by the value.
    EXPECT_EQ(kind->GetNthDirection(std::uint32_t(row.directions.size())), 0);
  }
  // Starting from 7 shows that a failed lookup overwrites the out parameter with -1. The class
  // below starts from 5 for the same reason and must end as kInvalidClass.
  std::int32_t index = 7;
  EXPECT_FALSE(Catalogue()->IndexOf(kInvalidClass, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(Catalogue()->IndexOf(kZoomOut, index));
  EXPECT_EQ(index, 12);
  ClassID out{5};
  EXPECT_FALSE(Catalogue()->GetNthClass(13, out));
  EXPECT_EQ(out, kInvalidClass);
  EXPECT_FALSE(facade_->GetNthTransition(-1));
  facade_->GetTransitionClassByName(out, KXString("kSplitPageTransition"), false);
  EXPECT_EQ(out, kSplit);
}

TEST_F(PageTransitionTest, ValidDirections) {
  // Direction 0 passes whatever the class, even for 0x12345, which is no kind at all. Any other
  // direction has to be in the kind's own list: kSplit takes 13 but not 1, and no transition takes
  // 5.
  const struct {
    ClassID cls;
    std::int32_t direction;
    bool valid;
  } cases[] = {{kSplit, 0, true},  {kInvalidClass, 0, true}, {ClassID{0x12345}, 0, true},
               {kSplit, 13, true}, {kSplit, 1, false},       {kInvalidClass, 5, false},
               {kBox, 3, false},   {kCover, 8, true}};
  for (const auto& c : cases)
    EXPECT_EQ(facade_->IsValidDirection(c.cls, c.direction), c.valid)
        << std::hex << c.cls.Get() << " " << c.direction;
}

TEST_F(PageTransitionTest, PreviewFilesResolveByKeyWhenTheyExist) {
  const std::filesystem::path presets = lumapage::testing::ScratchFolder() / "presets";
  // The previews are looked up in this subfolder, while the host is told only of the folder above
  // it.
  const std::filesystem::path folder = presets / "Page Transitions";
  std::filesystem::create_directories(folder);
  for (const char* name : {"split-horiz-in-fast.swf", "split-vert-out-medium.swf", "dissolve-fast.swf",
                           "page-turn.swf", "cover-left-down-medium.swf"})
    lumapage::testing::WriteFile(folder / name, "movie");
  host::SetPresetsFolder(TsFile(presets));
  // A path that no lookup can produce, so that an out file left alone can be told from one that
  // was set.
  const TsFile untouched(std::filesystem::path("/untouched"));
  // The file name is built from kind, direction and speed, as far as the kind uses them. kSplit
  // with 13 and 20 gives split-horiz-in-fast; kDissolve ignores its direction 7, and kPageTurn
  // ignores the speed too. Speed 30 is looked up as medium. The null rows are kSplit at 60, for
  // which no file was written, and kCover with 9, a direction it does not have.
  const struct {
    ClassID cls;
    std::int32_t direction, speed;
    const char* file;  // null: the out file stays as given
  } cases[] = {{kSplit, 13, 20, "split-horiz-in-fast.swf"},
               {kSplit, 16, 40, "split-vert-out-medium.swf"},
               {kSplit, 16, 60, nullptr},
               {ClassID{0x205CB}, 3, 30, "cover-left-down-medium.swf"},
               {kCover, 9, 40, nullptr},
               {kDissolve, 7, 20, "dissolve-fast.swf"},
               {kPageTurn, 0, 20, "page-turn.swf"},
               {kPageTurn, 5, 60, "page-turn.swf"}};
  for (const auto& c : cases) {
    TsFile out = untouched;
    facade_->GetTransition(c.cls)->GetPreviewFile(c.direction, c.speed, out);
    EXPECT_EQ(out, c.file ? TsFile(folder / c.file) : untouched)
        << std::hex << c.cls.Get() << " " << c.direction;
  }
  // The presets folder is a setting of the host and not of the document, so it is put back for the
  // tests that follow.
  host::SetPresetsFolder(std::nullopt);
}

TEST_F(PageTransitionTest, CommandChecksTheKindAndDirectionAndUndoes) {
  EXPECT_EQ(Read(0), (Stored{kInvalidClass, 0, 40}));
  // A list with a database but no UIDs stands for the whole document here; further down the same
  // call finds the transition left on the first spread.
  EXPECT_FALSE(facade_->HasAnyPageTransition(UIDList(document_)));

  // Direction 0 asks for the kind's default, so both spreads store 1, the first direction of
  // kCover.
  ASSERT_EQ(facade_->SetPageTransition(spreads_, kCover, 0, 20), kSuccess);
  EXPECT_EQ(Read(0), (Stored{kCover, 1, 20}));
  EXPECT_EQ(Read(1), (Stored{kCover, 1, 20}));
  EXPECT_EQ(host::UndoName(document_), KXString("kSetPageTransition"));

  // The kind is checked apart from the direction. kBox exists but has no direction 3, which gives
  // 0x2050B; 0x20501 is refused with 0x20509 although direction 0 suits any class. 0x205D5 lies
  // just past the last kind.
  const struct {
    ClassID cls;
    std::int32_t direction;
    ErrorCode error;
  } refused[] = {{kBox, 3, 0x2050B}, {ClassID{0x20501}, 0, 0x20509}, {ClassID{0x205D5}, 1, 0x20509}};
  for (const auto& c : refused) {
    EXPECT_EQ(facade_->SetPageTransition(spreads_, c.cls, c.direction, 40), c.error);
    // The error code is global, so it is cleared before the next refusal is tried.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Read(0), (Stored{kCover, 1, 20}));
  }

  // One undo takes the transition off both spreads, since they were set by one command. It also
  // shows that the refused calls left no steps of their own to undo.
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Read(1), (Stored{kInvalidClass, 0, 40}));
  ASSERT_TRUE(host::Redo(document_));
  EXPECT_EQ(Read(1), (Stored{kCover, 1, 20}));

  // Setting kInvalidClass removes a transition. The spread then reads like one that never had any,
  // and the other spread keeps its own.
  ASSERT_EQ(facade_->SetPageTransition(UIDList(spreads_.GetRef(1)), kInvalidClass, 0, 40), kSuccess);
  EXPECT_EQ(Read(1), (Stored{kInvalidClass, 0, 40}));
  EXPECT_TRUE(facade_->HasPageTransition(spreads_.GetRef(0)));
  EXPECT_FALSE(facade_->HasPageTransition(spreads_.GetRef(1)));
  EXPECT_TRUE(facade_->HasAnyPageTransition(UIDList(document_)));
}

TEST_F(PageTransitionTest, UnchangedValuesMarkNothing) {
  // Counts marks on the transition record alone; other records that a command may touch are left
  // out.
  auto marks = [] {
    return std::ranges::count_if(host::testing::Recorded().preDirty, [](const auto& call) {
      return call.implementation == kPageTransitionInfoImpl;
    });
  };
  host::testing::ClearRecorded();
  // All three values differ from the initial kInvalidClass, 0 and 40, so three marks are due for
  // each of the two spreads, six in all.
  ASSERT_EQ(facade_->SetPageTransition(spreads_, kBlinds, 12, 60), kSuccess);
  // Each spread's record is marked when it changes (once for each field), and not at all when it
  // does not.
  EXPECT_EQ(marks(), 3 * std::ptrdiff_t(spreads_.size()));
  host::testing::ClearRecorded();
  ASSERT_EQ(facade_->SetPageTransition(spreads_, kBlinds, 12, 60), kSuccess);
  EXPECT_EQ(marks(), 0);
}

TEST_F(PageTransitionTest, CommonTransitionComparesEverySpread) {
  ClassID kind;
  // Spreads that all lack a transition do agree: the answer is true, with kInvalidClass as the
  // common kind.
  EXPECT_TRUE(facade_->GetCommonPageTransition(UIDList(document_), kind));
  EXPECT_EQ(kind, kInvalidClass);
  ASSERT_EQ(facade_->ApplyPageTransition(UIDList(document_), kPush, 2, 40), kSuccess);
  EXPECT_TRUE(facade_->GetCommonPageTransition(UIDList(document_), kind));
  EXPECT_EQ(kind, kPush);
  // Only the speed of the second spread changes, from 40 to 60. That is enough to end the
  // agreement, though both kinds are still kPush.
  ASSERT_EQ(facade_->SetPageTransition(UIDList(spreads_.GetRef(1)), kPush, 2, 60), kSuccess);
  // Reset so that the kPush found afterwards must come from the call: it writes a kind even when
  // it returns false.
  kind = kInvalidClass;
  EXPECT_FALSE(facade_->GetCommonPageTransition(UIDList(document_), kind));
  EXPECT_EQ(kind, kPush);
}

TEST_F(PageTransitionTest, RecordSurvivesSaveAndOpen) {
  ASSERT_EQ(facade_->SetPageTransition(UIDList(spreads_.GetRef(0)), kSplit, 15, 60), kSuccess);
  const std::filesystem::path file = lumapage::testing::ScratchFolder() / "transitions.doc";
  ASSERT_TRUE(host::SaveDataBase(document_, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  auto list = Query<ISpreadList>(UIDRef{opened.database, opened.database->GetRootUID()});
  Stored first, second;
  // The references are built from the reopened database. Using spreads_ would read the document
  // still in memory and prove nothing about the file.
  facade_->GetPageTransition({opened.database, list->GetNthSpreadUID(0)}, &first.kind, &first.direction,
                             &first.speed);
  facade_->GetPageTransition({opened.database, list->GetNthSpreadUID(1)}, &second.kind, &second.direction,
                             &second.speed);
  EXPECT_EQ(first, (Stored{kSplit, 15, 60}));
  EXPECT_EQ(second, (Stored{kInvalidClass, 0, 40}));
  host::CloseDocument(opened.database);
}

TEST_F(PageTransitionTest, ScriptPropertiesKeepOrResetTheDirection) {
  using lumapage::testing::RunRequest;
  auto value = [&](std::string_view request) { return RunRequest(document_, request); };
  EXPECT_EQ(
      value(R"({"on": "spread:1", "get": ["transition", "transition-direction", "transition-speed"]})")
          ["value"],
      nlohmann::ordered_json::parse(
          R"({"transition": "none", "transition-direction": "not-applicable", "transition-speed": "medium"})"));

  ASSERT_FALSE(
      value(R"({"on": "spread:1", "set": {"transition": "cover", "transition-direction": "right-down"}})")
          .contains("error"));
  ASSERT_FALSE(value(R"({"on": "spread:1", "set": {"transition": "push"}})").contains("error"));
  // "right-down" is direction 6. kPush has the same eight directions as kCover, so the direction
  // stays when a script changes the kind alone.
  EXPECT_EQ(Read(0), (Stored{kPush, 6, 40}));
  ASSERT_FALSE(value(R"({"on": "spread:1", "set": {"transition": "box"}})").contains("error"));
  // kBox takes only 9 and 10, so the 6 cannot stay and falls back to the default 9, read by
  // scripts as "in".
  EXPECT_EQ(Read(0), (Stored{kBox, 9, 40}));
  EXPECT_EQ(value(R"({"on": "spread:1", "get": ["transition-direction"]})")["value"]["transition-direction"],
            "in");

  // A direction named outright is not replaced by the default: one that does not suit the present
  // kind is an error and the record stays as it was.
  auto refused = value(R"({"on": "spread:1", "set": {"transition-direction": "left-down"}})");
  EXPECT_EQ(refused["error"], kScriptBadValueError);
  EXPECT_EQ(Read(0), (Stored{kBox, 9, 40}));

  ASSERT_FALSE(value(R"({"on": "spread:1", "set": {"transition-speed": "fast"}})").contains("error"));
  // The first request changed the speed from 40 to 20. Clearing here leaves only the repeated
  // request on record, which must not run the command.
  host::testing::ClearRecorded();
  ASSERT_FALSE(value(R"({"on": "spread:1", "set": {"transition-speed": "fast"}})").contains("error"));
  for (const auto& command : host::testing::Recorded().commands)
    EXPECT_NE(command.cls, kSetPageTransitionCmdBoss);
  EXPECT_EQ(Read(0), (Stored{kBox, 9, 20}));

  // A speed that is none of the three words reads as medium.
  ASSERT_EQ(facade_->SetPageTransition(UIDList(spreads_.GetRef(0)), kBox, 9, 30), kSuccess);
  EXPECT_EQ(value(R"({"on": "spread:1", "get": ["transition-speed"]})")["value"]["transition-speed"],
            "medium");

  auto documents = UtilsBoss::QueryUtils<IDocumentUtils>();
  // While this flag is set even reading the property is an error. Index 1 is the script's
  // "spread:2".
  documents->SetRefusesTransitionScripting(spreads_.GetRef(1), true);
  EXPECT_EQ(value(R"({"on": "spread:2", "get": ["transition"]})")["error"], kScriptBadValueError);
  documents->SetRefusesTransitionScripting(spreads_.GetRef(1), false);
}

TEST_F(PageTransitionTest, OnlyTheSpreadsWhoseValuesChangeAreMarked) {
  ASSERT_EQ(facade_->SetPageTransition(spreads_, kBlinds, 12, 60), kSuccess);
  // The spreads whose record was marked for change, as "0 1".
  auto marked = [&](const UIDList& spreads, ClassID kind, std::int32_t direction, std::int32_t speed) {
    // Cleared on each call, so the text tells of this one change and not of the rows before it.
    host::testing::ClearRecorded();
    EXPECT_EQ(facade_->SetPageTransition(spreads, kind, direction, speed), kSuccess);
    std::string text;
    for (std::size_t i = 0; i < spreads_.size(); ++i)
      for (const auto& call : host::testing::Recorded().preDirty)
        if (call.implementation == kPageTransitionInfoImpl && call.uid == spreads_[i]) {
          text += (text.empty() ? "" : " ") + std::to_string(i);
          // A spread can be marked once for each field that changes; stopping at the first mark
          // lists it once.
          break;
        }
    return text;
  };
  const UIDList second(spreads_.GetRef(1));
  // The rows run in order and each starts from what the last one stored. After the fourth the
  // spreads have speeds 20 and 60, so setting both to 60 marks only spread 0.
  const struct {
    const UIDList& spreads;
    ClassID kind;
    std::int32_t direction, speed;
    const char* marked;
  } cases[] = {
      {spreads_, kBlinds, 12, 60, ""}, {spreads_, kBlinds, 12, 20, "0 1"}, {second, kBlinds, 12, 20, ""},
      {second, kBlinds, 12, 60, "1"},  {spreads_, kBlinds, 12, 60, "0"},   {spreads_, kBlinds, 12, 60, ""},
      {second, kBlinds, 12, 40, "1"},  {spreads_, kPush, 2, 60, "0 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(marked(c.spreads, c.kind, c.direction, c.speed), c.marked)
        << std::hex << c.kind.Get() << std::dec << " " << c.direction << " " << c.speed;
  EXPECT_EQ(Read(0), (Stored{kPush, 2, 60}));
}

}  // namespace
}  // namespace lumapage
