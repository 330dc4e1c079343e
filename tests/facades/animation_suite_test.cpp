// The animation attribute suite of the layout selection, through the abstract selection: mixed and
// uniform values, setters over every item in one undo step, tracks, and editing a motion path.

#include <gtest/gtest.h>

#include <algorithm>

#include "lumapage/facades/animation_attribute_suite.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/motion_ids.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "selection/layout_view.h"
#include "selection/selection_architecture.h"
#include "support/test_host.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/interactive.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/selection.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using nlohmann::ordered_json;

// Gives its tests a new document shown in the layout view, with animations on a and b. A test
// picks items by script id with Select, then asks Suite for the attribute suite of that selection.
// Edits go through the suite, through script requests or through undo, and the results are read
// back from the suite or straight from the items' own data.
class AnimationSuiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartHost();
    document_ = testing::MakeDocumentWithItems(
        R"([{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 100, "height": 50},
            {"type": "rect", "id": "b", "x": 200, "y": 10, "width": 80, "height": 80},
            {"type": "path", "id": "p", "d": "M 300 300 L 400 300 L 400 350 Z"},
            {"type": "rect", "id": "c", "x": 10, "y": 200, "width": 40, "height": 40},
            {"type": "path", "id": "line", "d": "M 100 200 L 200 260"},
            {"type": "group", "id": "g", "items": [
              {"type": "rect", "id": "inner", "x": 300, "y": 100, "width": 30, "height": 30}]}])");
    ASSERT_TRUE(document_);
    host::ShowInLayoutView(document_);
    // Both items get the same opacity keys, but their reference points are 0.5 and 0.52 across.
    // The pair therefore agrees on duration and disagrees on reference point, which the tests of
    // mixed values rely on.
    for (
        const char* values :
        {R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]], "reference-point": [0.5, 0.5]}})",
         R"({"on": "b/animation", "set": {"opacity": [[0, 0], [12, 100]], "reference-point": [0.52, 0.5]}})"})
      ASSERT_EQ(testing::RunRequest(document_, values).value("error", 0), 0);
  }
  void TearDown() override { host::ShowInLayoutView(nullptr); }
  // Looks the ids up again on each call, so it also works after an undo has brought items back.
  // The list keeps the order of the ids, and an empty list clears the selection.
  void Select(std::initializer_list<const char*> ids) {
    UIDList items(document_);
    for (const char* id : ids) items.push_back(testing::ItemByID(document_, id).uid);
    host::selection::Select(items);
  }
  // A suite as the panel gets it for the selection as it stands now, refreshed as the panel does
  // before it asks anything.
  Ref<IAnimationAttributeSuite> Suite() {
    auto utils = UtilsBoss::QueryUtils<ISelectionUtils>();
    auto suite = Ref<IAnimationAttributeSuite>::Adopt(
        static_cast<IAnimationAttributeSuite*>(utils->QuerySuite(kAnimationAttributeSuiteIID, nullptr)));
    // The answer is dropped because the call is made for the refresh. The guard lets a null suite
    // reach the caller, whose assertion then reports it.
    if (suite) suite->HasTimingSelection();
    return suite;
  }

  IDataBase* document_ = nullptr;
};

TEST_F(AnimationSuiteTest, ReferencePointsReadMixedThenUniformThenMixedAfterUndo) {
  Select({"a", "b"});
  ASSERT_TRUE(Suite());
  ASSERT_TRUE(Suite()->HasSelection());
  EXPECT_TRUE(Suite()->IsMultipleSelection());
  // No item has this value, so finding it unchanged below shows that a mixed answer leaves the
  // caller's point alone.
  KXPoint point{-1, -1};
  EXPECT_FALSE(Suite()->GetReferencePoint(&point));
  EXPECT_EQ(point, (KXPoint{-1, -1}));
  double seconds = 0;
  // Mixing is judged per attribute: the same two items that disagree on the reference point still
  // give one duration.
  EXPECT_TRUE(Suite()->GetDuration(&seconds));
  // The loading and the requests in SetUp may have left steps of their own, so the test compares
  // with this count and not with a fixed number.
  const std::size_t steps = host::UndoCount(document_);
  ASSERT_TRUE(Suite()->SetReferencePoint({0.25, 0.75}));
  EXPECT_EQ(host::UndoCount(document_), steps + 1);
  ASSERT_TRUE(Suite()->HasSelection());
  EXPECT_TRUE(Suite()->GetReferencePoint(&point));
  EXPECT_EQ(point, (KXPoint{0.25, 0.75}));
  // One undo must reach both items: a goes back to 0.5 and b to 0.52, so the answer is mixed
  // again.
  ASSERT_TRUE(host::Undo(document_));
  ASSERT_TRUE(Suite()->HasSelection());
  EXPECT_FALSE(Suite()->GetReferencePoint(&point));
}

TEST_F(AnimationSuiteTest, TrackEditsReachEveryItemAndRefusalsAnswerFalse) {
  Select({"a", "b"});
  ASSERT_TRUE(Suite()->HasSelection());
  // Track 1 is rotation, as the check on kRotation below shows, and frame -1 stands for the last
  // frame.
  ASSERT_TRUE(Suite()->SetTrackKey(1, -1, 90));  // the last frame of one second: 23
  double value = 0;
  // Reads the items' own data and not the suite, so a suite that changed just the first item would
  // fail here.
  for (const char* id : {"a", "b"})
    EXPECT_TRUE(Query<IAnimationAttributeData>(testing::ItemByID(document_, id))
                    ->GetValueOfKey(AnimationTrack::kRotation, 23, value))
        << id;
  // No track has index 7, so this is refused for its track, while the next call names a good track
  // and a bad frame.
  EXPECT_FALSE(Suite()->SetTrackKey(7, 3, 1));
  EXPECT_FALSE(Suite()->SetTrackKey(0, 500, 1));  // beyond the animation's frames
  ASSERT_TRUE(Suite()->HasSelection());
  std::int32_t count = 0;
  EXPECT_TRUE(Suite()->CountTrackKeys(1, &count));
  EXPECT_GE(count, 1);
  // Starts as true so that the false expected below must have been written by the call.
  bool mixed = true;
  EXPECT_TRUE(Suite()->HasAnimation(&mixed));
  EXPECT_FALSE(mixed);
}

TEST_F(AnimationSuiteTest, AnItemAndAClosedPathBecomeAMotionPathInOneStep) {
  Select({"p", "a"});
  ASSERT_TRUE(Suite()->CanEditMotionPath());
  // Storing the motion path on a and deleting p must together add a single step.
  const std::size_t steps = host::UndoCount(document_);
  ASSERT_TRUE(Suite()->EditMotionPath());
  EXPECT_EQ(host::UndoCount(document_), steps + 1);
  // Once the path is gone, the lookup may give an invalid reference or one whose UID is no longer
  // in the document. Either counts as deleted.
  const UIDRef path = testing::ItemByID(document_, "p");
  EXPECT_FALSE(path.IsValid() && document_->IsValidUID(path.uid));
  Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  MotionPath stored;
  ASSERT_TRUE(animation->GetMotionPath(testing::ItemByID(document_, "a"), stored));
  // The triangle has three corners, and closing it repeats the first. Measured from the start at
  // 300, 300 the anchors are 0,0, then 100,0, then 100,50, then 0,0 again.
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored.front().anchor, (KXPoint{0, 0}));
  EXPECT_EQ(stored.back().anchor, (KXPoint{0, 0}));
  // The single step holds both halves of the edit, so one undo brings p back and takes the motion
  // path off a.
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_TRUE(testing::ItemByID(document_, "p").IsValid());
  EXPECT_FALSE(Query<IAnimationAttributeData>(testing::ItemByID(document_, "a"))->HasMotionPath());
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// One suite kept across changes, as the panel keeps it: the selection's notices alone make it
// rebuild, whoever changes the model.
TEST_F(AnimationSuiteTest, AKeptSuiteFollowsTheSelectionCommandsAndUndo) {
  Select({"a", "b"});
  Ref<IAnimationAttributeSuite> kept = Suite();
  ASSERT_TRUE(kept);
  // Asking again while the selection stands gives the same object, so the checks on kept below are
  // about the suite that the panel would hold.
  EXPECT_EQ(Suite().get(), kept.get());
  KXPoint point{};
  ASSERT_TRUE(kept->IsMultipleSelection());
  EXPECT_FALSE(kept->GetReferencePoint(&point));

  // A command that is not the suite's own.
  const char* sameAsA = R"({"on": "b/animation", "set": {"reference-point": [0.5, 0.5]}})";
  // Moves b from 0.52 to 0.5, the value a already has, so the kept suite must turn from mixed to
  // uniform without being fetched again.
  ASSERT_EQ(testing::RunRequest(document_, sameAsA).value("error", 0), 0);
  ASSERT_TRUE(kept->HasSelection());
  EXPECT_TRUE(kept->GetReferencePoint(&point));
  EXPECT_EQ(point, (KXPoint{0.5, 0.5}));

  // The undo puts b back at 0.52 and the redo returns it to 0.5, so the answer must change with
  // both.
  ASSERT_TRUE(host::Undo(document_));
  ASSERT_TRUE(kept->HasSelection());
  EXPECT_FALSE(kept->GetReferencePoint(&point));
  ASSERT_TRUE(host::Redo(document_));
  ASSERT_TRUE(kept->HasSelection());
  EXPECT_TRUE(kept->GetReferencePoint(&point));

  // From here just the selection changes and not the model. The kept suite has to drop from two
  // items to one, and then to none.
  Select({"b"});
  EXPECT_FALSE(kept->IsMultipleSelection());
  EXPECT_TRUE(kept->HasSelection());
  Select({});
  EXPECT_FALSE(kept->HasSelection());
}

TEST_F(AnimationSuiteTest, AnUndoResetsTheProxyFlagAndTheTimingFollowsItsCommands) {
  Select({"a"});
  Ref<IAnimationAttributeSuite> kept = Suite();
  ASSERT_TRUE(kept && kept->HasSelection());
  EXPECT_FALSE(kept->IsProxyVisible());
  kept->SetProxyVisible(true);
  ASSERT_TRUE(kept->IsProxyVisible());
  // Gives the undo below a step to take back. The proxy flag was set before this step, yet it must
  // be off after the undo.
  ASSERT_TRUE(kept->SetDuration(2.0));
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_FALSE(kept->IsProxyVisible());
  double seconds = 0;
  ASSERT_TRUE(kept->HasSelection());
  ASSERT_TRUE(kept->GetDuration(&seconds));
  EXPECT_NE(seconds, 2.0);

  // Asks the kept suite afresh on each call. The count starts at 0, so if it cannot be read the
  // loop does not run and the answer is false.
  auto inClickEvent = [&] {
    std::int32_t count = 0;
    kept->CountSelectionEvents(&count);
    for (std::int32_t i = 0; i < count; ++i)
      if (std::int32_t event = 0; kept->GetNthSelectionEvent(i, &event) && event == kPageClick) return true;
    return false;
  };
  EXPECT_FALSE(inClickEvent());
  // Joining the event is one step, since the single undo below is enough to take the item out
  // again.
  ASSERT_TRUE(kept->AddToEvent(kPageClick));
  EXPECT_TRUE(inClickEvent());
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_FALSE(inClickEvent());
}

// Of two items without animation the open path is the one that lends its path, whichever was
// selected first; items that are neither siblings nor both at the top of their layers are no pair.
TEST_F(AnimationSuiteTest, AnOpenPathLendsItselfWhicheverComesFirst) {
  // Runs the same edit with the pair in both orders. The undo at the end of each round restores
  // the line and clears c, so the second round starts from the same document.
  for (const auto& [first, second] : {std::pair{"line", "c"}, std::pair{"c", "line"}}) {
    Select({first, second});
    ASSERT_TRUE(Suite()->CanEditMotionPath()) << first;
    const std::size_t steps = host::UndoCount(document_);
    ASSERT_TRUE(Suite()->EditMotionPath()) << first;
    const UIDRef line = testing::ItemByID(document_, "line");
    EXPECT_FALSE(line.IsValid() && document_->IsValidUID(line.uid)) << first;
    Ref<IAnimationAttributeData> moved = Query<IAnimationAttributeData>(testing::ItemByID(document_, "c"));
    EXPECT_TRUE(moved && moved->HasMotionPath()) << first;
    while (host::UndoCount(document_) > steps) ASSERT_TRUE(host::Undo(document_));
  }
  // inner lies in the group g while line lies outside it, so their parents differ. The edit itself
  // must refuse too, and not just the question before it.
  Select({"inner", "line"});
  EXPECT_FALSE(Suite()->CanEditMotionPath());
  EXPECT_FALSE(Suite()->EditMotionPath());
}

// Two frames that hold content lend no path to each other; a frame and a plain path still pair.
TEST(AnimationSuitePairsTest, FramesWithContentAreNoPair) {
  testing::StartHost();
  IDataBase* document = testing::MakeDocumentWithItems(R"([
    {"type": "video", "id": "v1", "file": "one.mp4", "x": 10, "y": 10, "width": 40, "height": 40},
    {"type": "video", "id": "v2", "file": "two.mp4", "x": 100, "y": 10, "width": 40, "height": 40},
    {"type": "path", "id": "line", "d": "M 100 200 L 200 260"}])");
  ASSERT_TRUE(document);
  // The document has to be shown first, because the selection is queried from the layout view and
  // not from the document.
  auto select = [&](std::initializer_list<const char*> ids) {
    UIDList items(document);
    for (const char* id : ids) items.push_back(testing::ItemByID(document, id).uid);
    host::ShowInLayoutView(document);
    Ref<ILayoutSelection>::Adopt(
        static_cast<ILayoutSelection*>(host::QueryLayoutView(ILayoutSelection::kDefaultIID)))
        ->Select(items);
  };
  // Unlike the fixture's Suite, this makes no refreshing call first, so CanEditMotionPath has to
  // answer for the new selection by itself.
  auto suite = [] {
    return Ref<IAnimationAttributeSuite>::Adopt(
        static_cast<IAnimationAttributeSuite*>(UtilsBoss::QueryUtils<ISelectionUtils>()->QuerySuite(
            IAnimationAttributeSuite::kDefaultIID, nullptr)));
  };
  select({"v1", "v2"});
  EXPECT_FALSE(suite()->CanEditMotionPath());
  select({"v1", "line"});
  EXPECT_TRUE(suite()->CanEditMotionPath());
  // This test has no fixture to take the document out of the view, so it does so itself.
  host::ShowInLayoutView(nullptr);
}

// Each rebuild and each change of the proxy flag is told to the host; an unchanged flag still
// redraws the proxy twice but tells nothing.
TEST_F(AnimationSuiteTest, TheHostHearsWhenTheSuitesAnswersChange) {
  Select({"a"});
  ASSERT_TRUE(Suite()->HasSelection());
  // Counts the proxy redraw commands recorded since the last ClearRecorded, so each clearing below
  // starts the count at zero.
  auto proxyCommands = [] {
    return std::ranges::count_if(host::testing::Recorded().commands, [](const auto& command) {
      return command.cls == kInvalAnimationProxyCmdBoss;
    });
  };
  host::testing::ClearRecorded();
  Ref<IAnimationAttributeSuite> suite = Suite();
  // Cleared again because fetching and refreshing the suite may itself leave records, which would
  // spoil the exact counts below.
  host::testing::ClearRecorded();
  suite->SetProxyVisible(true);
  EXPECT_TRUE(suite->IsProxyVisible());
  EXPECT_EQ(host::testing::Recorded().suiteNotices.size(), 1u);
  EXPECT_EQ(proxyCommands(), 2);
  host::testing::ClearRecorded();
  suite->SetProxyVisible(true);
  EXPECT_TRUE(host::testing::Recorded().suiteNotices.empty());
  EXPECT_EQ(proxyCommands(), 2);
  // A changed selection makes the suite rebuild, and the host must hear of it although the proxy
  // flag was not touched.
  Select({"a", "b"});
  EXPECT_FALSE(host::testing::Recorded().suiteNotices.empty());
}

// The events of a button whose behaviour plays the item belong to the item's events too.
TEST_F(AnimationSuiteTest, AButtonThatPlaysTheItemAddsItsEventToTheSummary) {
  IDataBase* document = testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50},
      {"type": "button", "id": "go", "states": {
        "up": [{"type": "rect", "x": 60, "y": 150, "width": 100, "height": 40}]},
       "actions": [{"on": "release", "do": "motion", "target": "a"}]}]}]}]})");
  ASSERT_TRUE(document);
  host::ShowInLayoutView(document);
  // A first animation also puts the item in the page-load event, which is where the first of the
  // two events below comes from.
  ASSERT_EQ(testing::RunRequest(document, R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .value("error", 0),
            0);
  // Loading put the button's behaviour in its timing.
  const UIDRef button = testing::ItemByID(document, "go");
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(button);
  // The button has a single action, so the front entry is its release behaviour. The pair's first
  // half is the event, which must be converted to a timing code before the timing manager can be
  // asked.
  const BehaviorEventID release = Query<IBehaviorList>(button)->GetAll().front().first;
  ASSERT_EQ(timing->CountGroups(BehaviorEventIDToEventCode(release.Get())), 1u);

  UIDList items(document);
  items.push_back(testing::ItemByID(document, "a").uid);
  host::selection::Select(items);
  Ref<IAnimationAttributeSuite> suite = Suite();
  std::int32_t count = 0;
  ASSERT_TRUE(suite->CountSelectionEvents(&count));
  // One event comes from the item's own place in the spread's timing and one from the button. The
  // page event is listed before the button's.
  ASSERT_EQ(count, 2);
  std::int32_t event = 0;
  EXPECT_TRUE(suite->GetNthSelectionEvent(0, &event));
  EXPECT_EQ(event, kPageLoad);
  EXPECT_TRUE(suite->GetNthSelectionEvent(1, &event));
  EXPECT_EQ(event, kRelease);
}

}  // namespace
}  // namespace lumapage
