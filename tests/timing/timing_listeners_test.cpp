// The listeners, driven by the host's own editing commands: deleting items and switching the
// page-load flag of media keep the spread's timing right, with undo.

#include <map>

#include "document/document_model.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/document.h"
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
    // Loading a description lists the video, as placing it would.
    ASSERT_GE(content_->IndexOfItem(Item("V")), 0);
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
  const UID video = Item("V");
  host::testing::ClearRecorded();
  ASSERT_EQ(host::commands::DeleteItems(UIDList(lumapage::testing::ItemByID(document_, "V"))), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  EXPECT_EQ(content_->IndexOfItem(video), -1);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|V|B");
  EXPECT_GE(content_->IndexOfItem(video), 0);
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
  // A button's behaviours stand for the items they play; other targets stand for nothing else.
  TargetList held = {manager->CreateTarget(Item("A"), TimingTargetKind::kOther, kDefaultTargetAction)};
  manager->GetGroupTargets(kClick, 0, all);
  held.insert(held.end(), all.begin(), all.end());
  TargetRef found = manager->CreateTarget(Item("B"), TimingTargetKind::kOther, kDefaultTargetAction);
  EXPECT_EQ(manager->FindTargetByUID(held, Item("V"), *found), 1);
  EXPECT_EQ(names[found->GetUID().Get()], "a");
  EXPECT_EQ(manager->FindTargetByUID(held, kInvalidUID, *found), -1);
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

// Deleting the item that a behaviour plays deletes the behaviour, and with it the button's timing
// entry; undo brings all three back.
TEST_F(TimingListenersTest, DeletingWhatABehaviourPlaysTakesItOutOfTheButtonsTiming) {
  const UIDRef button{document_, Item("btn")};
  auto manager = Query<IDynamicEventTimingMgr>(button);
  auto behaviors = Query<IBehaviorList>(button);
  ASSERT_TRUE(manager && behaviors);
  for (const char* target : {"V", "A"})
    ASSERT_EQ(host::commands::AddBehavior(button, behavior_events::kPress, behavior_types::kVideo,
                                          [&](IBehavior* behavior) { behavior->SetTargetUID(Item(target)); }),
              kSuccess);
  const std::size_t listed = behaviors->GetBehaviorsOf(behavior_events::kPress).size();
  ASSERT_EQ(manager->CountGroups(kClick), 2u);
  ASSERT_EQ(host::commands::DeleteItems(UIDList(lumapage::testing::ItemByID(document_, "V"))), kSuccess);
  EXPECT_EQ(manager->CountGroups(kClick), 1u);
  EXPECT_EQ(behaviors->GetBehaviorsOf(behavior_events::kPress).size(), listed - 1);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(manager->CountGroups(kClick), 2u);
  EXPECT_EQ(behaviors->GetBehaviorsOf(behavior_events::kPress).size(), listed);
}

// A behaviour that plays a video from a navigation point forgets the point when the video loses it.
TEST_F(TimingListenersTest, ABehaviourForgetsANavigationPointThatTheVideoLost) {
  const UIDRef video{document_, Item("V")};
  ASSERT_EQ(host::commands::SetNavigationPoints(video, {{1, "start", 0}, {2, "middle", 1500}}), kSuccess);
  UID behavior;
  ASSERT_EQ(host::commands::AddBehavior(
                {document_, Item("btn")}, behavior_events::kRelease, behavior_types::kVideo,
                [&](IBehavior* data) {
                  data->SetTargetUID(video.uid);
                  data->SetNavigationPointID(2);
                },
                &behavior),
            kSuccess);
  auto data = Query<IBehavior>(UIDRef{document_, behavior});
  ASSERT_EQ(host::commands::SetNavigationPoints(video, {{1, "start", 0}, {3, "end", 3000}}), kSuccess);
  EXPECT_EQ(data->GetNavigationPointID(), -1);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(data->GetNavigationPointID(), 2);
  // A point that stays keeps the behaviours that play from it.
  ASSERT_EQ(host::commands::SetNavigationPoints(video, {{2, "middle", 1000}}), kSuccess);
  EXPECT_EQ(data->GetNavigationPointID(), 2);
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// An item that moves to another spread takes its timing with it: its place there is remembered
// when it leaves, and given back when it arrives.
TEST(TimingMoveTest, AMovedItemTakesItsTimingToTheNewSpread) {
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 800, "height": 600},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "A", "x": 0, "y": 0, "width": 10, "height": 10},
      {"type": "rect", "id": "B", "x": 20, "y": 0, "width": 10, "height": 10},
      {"type": "rect", "id": "C", "x": 40, "y": 0, "width": 10, "height": 10}]}]},
      {"pages": [{"items": []}]}]})");
  ASSERT_TRUE(document);
  for (const char* id : {"A", "B", "C"})
    ASSERT_EQ(lumapage::testing::RunRequest(document,
                                            std::string(R"({"on": ")") + id +
                                                R"(/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                  .dump(),
              R"({"value":null})");
  auto spreads = Query<ISpreadList>(UIDRef{document, document->GetRootUID()});
  const UIDRef first{document, spreads->GetNthSpreadUID(0)}, second{document, spreads->GetNthSpreadUID(1)};
  auto ids = [&](const UIDRef& spread) {
    auto manager = Query<IDynamicEventTimingMgr>(spread);
    std::string text;
    for (std::uint32_t g = 0; g < manager->CountGroups(kPageLoad); ++g) {
      TargetList targets;
      manager->GetGroupTargets(kPageLoad, std::int32_t(g), targets);
      for (const TargetRef& target : targets)
        for (const char* id : {"A", "B", "C"})
          if (lumapage::testing::ItemByID(document, id).GetUID() == target->GetUID())
            text += std::string(g ? "|" : "") + id;
    }
    return text;
  };
  // A first animation times its item on page load.
  auto facade = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  auto timing = Query<IDynamicEventTimingMgr>(first);
  const UIDRef b = lumapage::testing::ItemByID(document, "B");
  TargetRef stored = timing->GetNthTarget(kPageLoad, 1, 0);
  ASSERT_TRUE(facade->SetTargetDelay(first, kPageLoad, stored, 1, 2.0));
  ASSERT_EQ(ids(first), "A|B|C");
  ASSERT_EQ(Query<ISpreadDynamicContentMgr>(first)->CountItems(), 3);

  const UID docLayer =
      Query<ISpreadLayer>(UIDRef{document, Query<IHierarchy>(b)->GetParentUID()})->GetDocLayerUID();
  const UIDRef layer{document, host::SpreadLayerFor(document, second.GetUID(), docLayer)};
  ASSERT_EQ(host::commands::MoveItems(UIDList(b), layer), kSuccess);
  EXPECT_EQ(ids(first), "A|C");
  EXPECT_EQ(ids(second), "B");
  TargetRef moved = Query<IDynamicEventTimingMgr>(second)->GetNthTarget(kPageLoad, 0, 0);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->GetDelay(), 2.0);

  ASSERT_TRUE(host::Undo(document));
  EXPECT_EQ(ids(first), "A|B|C");
  EXPECT_EQ(ids(second), "");

  ASSERT_EQ(host::commands::DeleteItems(UIDList(lumapage::testing::ItemByID(document, "A"))), kSuccess);
  EXPECT_EQ(ids(first), "B|C");
  host::CloseDocument(document);
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// A description is built as if its items were placed one by one: a button times the actions that
// play items, also an item that a script animates only later, and a video that plays on page load
// joins its spread's page load. Opening it leaves nothing to undo.
TEST(DescriptionTimingTest, LoadingTimesButtonsAndMediaAsPlacingThemWould) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "rect", "id": "A", "x": 0, "y": 0, "width": 10, "height": 10},
    {"type": "video", "id": "V", "file": "clip.mp4", "playOnPageLoad": true,
     "x": 0, "y": 100, "width": 10, "height": 10},
    {"type": "button", "id": "btn", "states": {"up": [{"type": "rect", "x": 0, "y": 200, "width": 9, "height": 9}]},
     "actions": [{"on": "press", "do": "video", "target": "V"},
                 {"on": "press", "do": "video", "target": "V", "operation": "stop"},
                 {"on": "release", "do": "motion", "target": "A"},
                 {"on": "rollover", "do": "next-page"}]}])");
  ASSERT_TRUE(document);
  EXPECT_EQ(host::UndoCount(document), 0u);
  const UIDRef spread{document,
                      Query<ISpreadList>(UIDRef{document, document->GetRootUID()})->GetNthSpreadUID(0)};
  const UID video = Query<IHierarchy>(lumapage::testing::ItemByID(document, "V"))->GetChildUID(0);
  auto timing = Query<IDynamicEventTimingMgr>(spread);
  TargetList onLoad;
  ASSERT_TRUE(timing->GetGroupTargets(kPageLoad, 0, onLoad));
  ASSERT_EQ(onLoad.size(), 1u);
  EXPECT_EQ(onLoad[0]->GetUID(), video);
  EXPECT_EQ(timing->CountGroups(kPageLoad), 1u);

  const UIDRef button = lumapage::testing::ItemByID(document, "btn");
  auto buttonTiming = Query<IDynamicEventTimingMgr>(button);
  EXPECT_EQ(buttonTiming->CountGroups(kClick), 2u);
  EXPECT_EQ(buttonTiming->CountGroups(kRelease), 1u);
  EXPECT_EQ(buttonTiming->CountGroups(kRollover), 0u);  // a page turn plays no item
  EXPECT_GE(Query<ISpreadDynamicContentMgr>(spread)->IndexOfFormField(button.GetUID()), 0);

  ASSERT_EQ(lumapage::testing::RunRequest(document,
                                          R"({"on": "A/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .dump(),
            R"({"value":null})");
  EXPECT_EQ(buttonTiming->CountGroups(kRelease), 1u);
  host::CloseDocument(document);
}

}  // namespace
}  // namespace lumapage
