// The timing suites through the host's selection architecture: which owner a selection stands for,
// the forwarding of the abstract suite, and editing with undo.

#include "document/document_model.h"
#include "lumapage/timing/dynamic_event_timing_suite.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "selection/layout_view.h"
#include "selection/selection_architecture.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/session.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

using host::selection::Concrete;

class TimingSuiteTest : public lumapage::testing::TimingFixture {
 protected:
  void SetUp() override {
    TimingFixture::SetUp();
    host::ShowInLayoutView(document_);
    auto content = Query<ISpreadDynamicContentMgr>(spread_);
    ASSERT_TRUE(content->AddItem(Item("btn")));
    // One selection manager of the view for the whole test, as a panel holds it.
    auto utils = UtilsBoss::QueryUtils<ISelectionUtils>();
    ASSERT_TRUE(utils);
    suite_ = Ref<IDynamicEventTimingSuite>::Adopt(
        static_cast<IDynamicEventTimingSuite*>(utils->QuerySuite(kDynamicEventTimingSuiteIID, nullptr)));
    ASSERT_TRUE(suite_);
  }
  void TearDown() override {
    host::selection::SetAnswering(std::nullopt);
    host::selection::Select(UIDList());
  }
  void Select(const std::vector<const char*>& ids) {
    UIDList items(document_);
    for (const char* id : ids) items.push_back(lumapage::testing::ItemByID(document_, id).GetUID());
    host::selection::Select(items);
  }
  ClassID OwnerClass() {
    ClassID cls;
    suite_->GetTimingOwnerClass(cls);
    return cls;
  }

  Ref<IDynamicEventTimingSuite> suite_;
};

TEST_F(TimingSuiteTest, TheLayoutSelectionChoosesItsOwner) {
  const struct {
    std::vector<const char*> selected;
    ClassID owner;
    bool multiple;
  } cases[] = {
      {{}, ClassID(0x501), false},           // nothing: the current spread
      {{"btn"}, ClassID(0x1450C), false},    // a listed form field times itself
      {{"A", "btn"}, ClassID(0x501), true},  // owners differ: the spread
  };
  for (const auto& c : cases) {
    Select(c.selected);
    EXPECT_EQ(OwnerClass(), c.owner) << c.selected.size();
    EXPECT_EQ(suite_->IsMultipleSelection(), c.multiple) << c.selected.size();
  }

  // A state of a multi-state object: its load event, never the self events.
  const UIDRef state{document_, Query<IHierarchy>(UIDRef{document_, Item("S1")})->GetParentUID()};
  host::selection::Select(UIDList(state));
  EXPECT_EQ(OwnerClass(), ClassID(0x145D8));
  std::vector<std::int32_t> kinds;
  suite_->GetAvailableEvents(0, kinds);
  EXPECT_EQ(kinds, std::vector<std::int32_t>{kPageLoad});
  EXPECT_FALSE(suite_->ReassignEventForTargets(kNoEvent, kPageClick, {Target("S1")}));
  ASSERT_TRUE(suite_->ReassignEventForTargets(kNoEvent, kPageLoad, {Target("S1")}));
  EXPECT_EQ(suite_->CountGroups(kPageLoad), 1);
}

TEST_F(TimingSuiteTest, ADeletedAnchorLeavesNothingForOneCall) {
  Select({"A"});
  host::testing::ClearRecorded();
  EXPECT_EQ(OwnerClass(), ClassID(0x501));
  // Working the state out again tells the host that the suite changed.
  EXPECT_FALSE(host::testing::Recorded().suiteNotices.empty());
  ASSERT_EQ(host::commands::DeleteItems(UIDList(lumapage::testing::ItemByID(document_, "A"))), kSuccess);
  EXPECT_EQ(OwnerClass(), kInvalidClass);
  EXPECT_EQ(OwnerClass(), ClassID(0x501));
}

TEST_F(TimingSuiteTest, EditsGoThroughCommandsAndUndo) {
  Select({});
  ASSERT_TRUE(suite_->AddTarget(kPageLoad, Target("A")));
  ASSERT_TRUE(suite_->AddTarget(kPageLoad, Target("B")));
  // An event without groups is not listed.
  ASSERT_EQ(Run(kCreateDynamicEventCmdBoss, kPageClick, [](IDynamicEventAndTimingCmdData&, ICommand&) {}),
            kSuccess);
  EXPECT_EQ(suite_->CountEvents(), 1);
  EXPECT_EQ(suite_->GetNthEventKind(0), kPageLoad);
  std::vector<std::int32_t> kinds;
  suite_->GetAvailableEvents(kPageClick, kinds);
  EXPECT_EQ(kinds, std::vector<std::int32_t>{kPageLoad});

  const std::size_t steps = host::UndoCount(document_);
  ASSERT_TRUE(suite_->MoveGroupIntoGroup(kPageLoad, 1, 0, 0));
  EXPECT_EQ(Groups(kPageLoad), "B A");
  std::int32_t index = -1;
  EXPECT_EQ(suite_->FindTargetGroup(kPageLoad, Target("A"), index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(host::UndoCount(document_), steps + 1);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  EXPECT_EQ(suite_->FindTargetGroup(kPageLoad, Target("B"), index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(suite_->CanMoveTargets(kClick));
}

TEST_F(TimingSuiteTest, TheAbstractSuiteForwardsToExactlyOneConcreteSuite) {
  host::selection::SetAnswering(std::vector{Concrete::kDefault});
  Select({});
  ASSERT_TRUE(suite_->AddTarget(kPageLoad, Target("A")));
  EXPECT_EQ(OwnerClass(), ClassID(0x501));
  EXPECT_EQ(suite_->CountGroups(kPageLoad), 1);
  EXPECT_FALSE(suite_->MoveTargetToNewGroupAfter(kClick, Target("A"), 0, 0));

  host::selection::SetAnswering(std::vector{Concrete::kDefault, Concrete::kLayout});
  EXPECT_EQ(suite_->CountGroups(kPageLoad), 0);
  EXPECT_EQ(suite_->GetGroupPlayCount(kPageLoad, 0), 0);
  std::int32_t index = 5;
  EXPECT_EQ(suite_->FindTargetGroup(kPageLoad, Target("A"), index), -1);
  host::selection::SetAnswering(std::vector<Concrete>{});
  EXPECT_EQ(OwnerClass(), kInvalidClass);
}

// A state's items that no event uses yet; a timing change makes the list stale.
TEST_F(TimingSuiteTest, AStateListsItsUnassignedItemsAgainAfterATimingChange) {
  ASSERT_EQ(lumapage::testing::RunRequest(
                document_, R"({"on": "S1/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .dump(),
            R"({"value":null})");
  const UIDRef state{document_, Query<IHierarchy>(UIDRef{document_, Item("S1")})->GetParentUID()};
  host::selection::Select(UIDList(state));
  ASSERT_EQ(OwnerClass(), ClassID(0x145D8));
  std::vector<UID> unassigned;
  ASSERT_TRUE(suite_->GetUnassignedItems(unassigned));
  EXPECT_TRUE(unassigned.empty());  // its first animation timed it on the state's load
  ASSERT_TRUE(suite_->RemoveTarget(kPageLoad, Target("S1")));
  ASSERT_TRUE(suite_->GetUnassignedItems(unassigned));
  EXPECT_EQ(unassigned, std::vector<UID>{Item("S1")});
}

}  // namespace
}  // namespace lumapage
