// The listeners, driven by the host's own editing commands: deleting items and switching the
// page-load flag of media keep the spread's timing right, with undo.

#include <map>

#include "document/document_model.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/session.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

class TimingListenersTest : public lumapage::testing::TimingFixture {
 protected:
  void SetUp() override {
    TimingFixture::SetUp();
    content_ = Query<ISpreadDynamicContentMgr>(spread_);
    ASSERT_TRUE(content_);
    // Documents made from a description list no content; the video is listed as opening would.
    ASSERT_TRUE(content_->AddItem(Item("V")));
  }
  UIDList Items(const char* id) const { return UIDList(UIDRef{document_, Item(id)}); }
  Ref<ISpreadDynamicContentMgr> content_;
};

TEST_F(TimingListenersTest, MediaPageLoadFlagAddsAndRemovesItsGroup) {
  ASSERT_EQ(Add(kPageLoad, {"A"}), kSuccess);
  ASSERT_EQ(host::commands::SetPlayOnPageLoad(Items("V"), true), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|V");
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A");
  ASSERT_TRUE(host::Redo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|V");
  ASSERT_EQ(host::commands::SetPlayOnPageLoad(Items("V"), false), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A");
}

TEST_F(TimingListenersTest, DeletingATargetRemovesItsEntry) {
  ASSERT_EQ(Add(kPageLoad, {"A", "V", "B"}), kSuccess);
  host::testing::ClearRecorded();
  ASSERT_EQ(host::commands::DeleteItems(UIDList(lumapage::testing::ItemByID(document_, "V"))), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  EXPECT_EQ(content_->CountItems(), 0);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|V|B");
  EXPECT_EQ(content_->CountItems(), 1);
}

// The names of a button's click groups: "a b|x|c".
TEST_F(TimingListenersTest, ButtonTimingFollowsItsBehaviors) {
  const UIDRef button{document_, Item("btn")};
  auto manager = Query<IDynamicEventTimingMgr>(button);
  ASSERT_TRUE(manager);
  std::map<std::uint32_t, std::string> names;
  auto add = [&](const char* name, std::int32_t at) {
    UID made;
    EXPECT_EQ(host::commands::AddBehavior(
                  button, behavior_events::kPress, behavior_types::kVideo,
                  [&](IBehavior* behavior) { behavior->SetTargetUID(Item("V")); }, &made, at),
              kSuccess);
    names[made.Get()] = name;
    return made;
  };
  auto groups = [&] {
    std::string text;
    for (std::uint32_t g = 0; g < manager->CountGroups(kClick); ++g) {
      TargetList targets;
      manager->GetGroupTargets(kClick, std::int32_t(g), targets);
      if (g) text += "|";
      for (std::size_t i = 0; i < targets.size(); ++i)
        text += (i ? " " : "") + names[targets[i]->GetUID().Get()];
    }
    return text;
  };
  add("a", -1);
  add("b", -1);
  const UID c = add("c", -1);
  EXPECT_EQ(groups(), "a|b|c");
  auto facade = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  TargetList all;
  for (std::int32_t g = 0; g < 3; ++g) all.push_back(manager->GetNthTarget(kClick, std::uint32_t(g), 0));
  ASSERT_TRUE(facade->GroupTargets(button, kClick, all, 0));
  EXPECT_EQ(groups(), "a b c");
  add("x", 2);
  EXPECT_EQ(groups(), "a b|x|c");
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(groups(), "a b c");
  ASSERT_EQ(host::commands::RemoveBehavior({document_, c}), kSuccess);
  EXPECT_EQ(groups(), "a b");

  // An event that loses its last behaviour goes, even while another event still matches.
  UID rollover;
  ASSERT_EQ(host::commands::AddBehavior(
                button, behavior_events::kRollover, behavior_types::kVideo,
                [&](IBehavior* behavior) { behavior->SetTargetUID(Item("V")); }, &rollover),
            kSuccess);
  EXPECT_EQ(manager->CountGroups(kRollover), 1u);
  ASSERT_EQ(host::commands::RemoveBehavior({document_, rollover}), kSuccess);
  EXPECT_EQ(manager->CountGroups(kRollover), 0u);
  EXPECT_EQ(groups(), "a b");
}

}  // namespace
}  // namespace lumapage
