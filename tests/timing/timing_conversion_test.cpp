// Opening documents of older versions: the repairs that each version needs, and only those.

#include "document/document_model.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

class TimingConversionTest : public lumapage::testing::TimingFixture {
 protected:
  void SetUp() override { MakeOldDocument(); }

  // A document as stored before its repairs: A timed on page load as a plain item with a delay,
  // animated since and not listed; the button's behaviour not in its timing; S1, inside a state,
  // timed by the spread.
  void MakeOldDocument() {
    TimingFixture::SetUp();
    ASSERT_EQ(Add(kPageLoad, {"A", "S1"}), kSuccess);
    manager_->SetTargetDelayAt(kPageLoad, 0, 0, 2.0);
    const auto animated = lumapage::testing::RunRequest(
        document_, R"({"on": "A/animation", "set": {"opacity": [[0, 0], [12, 100]]}})");
    ASSERT_EQ(animated.dump(), R"({"value":null})");
    // The animation timed A again, as the item it is now; the old document knew only the first.
    ASSERT_EQ(Groups(kPageLoad), "A|S1|A");
    manager_->RemoveGroup(kPageLoad, 2);
    auto content = Query<ISpreadDynamicContentMgr>(spread_);
    content->UpdateItem(Item("A"));
    ASSERT_EQ(content->IndexOfItem(Item("A")), -1);
    ASSERT_GE(content->IndexOfItem(Item("V")), 0);
    const UIDRef button{document_, Item("btn")};
    ASSERT_EQ(host::commands::AddBehavior(button, behavior_events::kPress, behavior_types::kVideo,
                                          [&](IBehavior* behavior) { behavior->SetTargetUID(Item("V")); }),
              kSuccess);
    Query<IDynamicEventTimingMgr>(button)->RemoveEvent(kClick);
  }

  struct Repairs {
    bool registered, reclassified, buttonConverted, movedIntoState;
    double delay;
  };
  Repairs RepairsIn(IDataBase* database) const {
    auto at = [&](const char* id) { return UIDRef{database, Item(id)}; };
    auto spreads = Query<ISpreadList>(UIDRef{database, database->GetRootUID()});
    const UIDRef spread{database, spreads->GetNthSpreadUID(0)};
    auto timing = Query<IDynamicEventTimingMgr>(spread);
    TargetRef a = timing->GetNthTarget(kPageLoad, 0, 0);
    TargetList inState;
    auto state = Query<IDynamicEventTimingMgr>(UIDRef{database, Query<IHierarchy>(at("S1"))->GetParentUID()});
    state->GetGroupTargets(kPageLoad, 0, inState);
    return {.registered = Query<ISpreadDynamicContentMgr>(spread)->IndexOfItem(Item("A")) >= 0,
            .reclassified = a && a->GetKind() == TimingTargetKind::kAnimated,
            .buttonConverted = Query<IDynamicEventTimingMgr>(at("btn"))->CountGroups(kClick) == 1,
            .movedIntoState = timing->CountGroups(kPageLoad) == 1 && inState.size() == 1,
            .delay = a ? a->GetDelay() : -1};
  }
};

TEST_F(TimingConversionTest, EachVersionRunsItsRepairsAndKeepsDelays) {
  const struct {
    std::optional<VersionID> version;
    bool registered, reclassified, buttonConverted, movedIntoState;
  } cases[] = {
      {std::nullopt, true, true, true, false},        {VersionID{8, 20}, true, true, true, false},
      {VersionID{9, 4}, false, true, false, false},   {VersionID{9, 5}, false, true, true, true},
      {VersionID{9, 7}, false, false, true, true},    {VersionID{9, 9}, false, false, false, true},
      {VersionID{9, 10}, false, false, false, false}, {VersionID{10, 0}, false, false, false, false},
  };
  for (const auto& c : cases) {
    MakeOldDocument();
    host::testing::RespondAsOpened(document_, kPluginID, c.version);
    const Repairs repairs = RepairsIn(document_);
    const std::string version =
        c.version ? std::to_string(c.version->major) + "." + std::to_string(c.version->minor) : "none";
    EXPECT_EQ(repairs.registered, c.registered) << version;
    EXPECT_EQ(repairs.reclassified, c.reclassified) << version;
    EXPECT_EQ(repairs.buttonConverted, c.buttonConverted) << version;
    EXPECT_EQ(repairs.movedIntoState, c.movedIntoState) << version;
    EXPECT_EQ(repairs.delay, 2.0) << version;
    host::CloseDocument(document_);
  }
}

// The repairs run when a stored document opens.
TEST_F(TimingConversionTest, OpeningADocumentWithoutAVersionRepairsIt) {
  document_->SetPluginVersion(kPluginID, std::nullopt);
  const std::filesystem::path file = lumapage::testing::ScratchFolder() / "old.doc";
  ASSERT_TRUE(host::SaveDataBase(document_, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  const Repairs repairs = RepairsIn(opened.database);
  EXPECT_TRUE(repairs.registered && repairs.reclassified && repairs.buttonConverted);
  EXPECT_EQ(repairs.delay, 2.0);
  host::CloseDocument(opened.database);
}

// A document of the earlier stored form lists its spreads without a spread list: its buttons are
// still found, their behaviours become timing, its items join their spreads' content, and the
// document opens in the current form.
TEST_F(TimingConversionTest, TheButtonsOfADocumentWithoutASpreadListAreConverted) {
  // Every repair runs for a document without a version.
  document_->SetPluginVersion(kPluginID, std::nullopt);
  const UID spread = Query<ISpreadList>(UIDRef{document_, document_->GetRootUID()})->GetNthSpreadUID(0);
  const std::filesystem::path file = lumapage::testing::ScratchFolder() / "earlier.doc";
  ASSERT_TRUE(host::testing::SaveInEarlierForm(document_, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  const UIDRef root{opened.database, opened.database->GetRootUID()};
  auto spreads = Query<ISpreadList>(root);
  ASSERT_TRUE(spreads);
  EXPECT_EQ(spreads->GetSpreadCount(), 1);
  EXPECT_EQ(spreads->GetNthSpreadUID(0), spread);
  EXPECT_FALSE(Query<ISpreadUIDList>(root));
  // The root refers to its spread once, through the list it has now.
  EXPECT_EQ(std::ranges::count_if(opened.database->GetReferrers(spread),
                                  [&](const auto& referrer) { return referrer.first == root.uid; }),
            1);
  const Repairs repairs = RepairsIn(opened.database);
  EXPECT_TRUE(repairs.buttonConverted);
  EXPECT_TRUE(repairs.registered);
  // Reclassifying walks the spread list, of which the earlier form has none.
  EXPECT_FALSE(repairs.reclassified);
  host::CloseDocument(opened.database);

  // A version that converts the buttons alone still finds them through the listed spreads.
  MakeOldDocument();
  // Items are found by id through the spread list, which the earlier form lacks.
  const UIDRef button{document_, Item("btn")};
  const UID a = Item("A");
  host::testing::TakeEarlierForm(document_);
  ASSERT_FALSE(Query<ISpreadList>(UIDRef{document_, document_->GetRootUID()}));
  host::testing::RespondAsOpened(document_, kPluginID, VersionID{9, 7});
  EXPECT_EQ(Query<IDynamicEventTimingMgr>(button)->CountGroups(kClick), 1u);
  EXPECT_LT(Query<ISpreadDynamicContentMgr>(UIDRef{document_, spread})->IndexOfItem(a), 0);
}

// A video that an old document stored on page load, as a plain target with a delay, and whose
// page-load flag is set: opening registers it and classifies the stored target, and the event
// still holds it once, with its delay.
TEST(TimingConversionOfMediaTest, AStoredPageLoadVideoIsHeldOnceWithItsDelay) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "video", "id": "V", "file": "clip.mp4", "x": 0, "y": 0, "width": 10, "height": 10}])");
  ASSERT_TRUE(document);
  const UID video = Query<IHierarchy>(lumapage::testing::ItemByID(document, "V"))->GetChildUID(0);
  const UIDRef spread{document,
                      Query<ISpreadList>(UIDRef{document, document->GetRootUID()})->GetNthSpreadUID(0)};
  auto timing = Query<IDynamicEventTimingMgr>(spread);
  std::vector<std::uint8_t> stored =
      lumapage::testing::Words({1, kPageLoad, 1, 1, std::int32_t(video.Get()),
                                std::int32_t(TimingTargetKind::kOther), kDefaultTargetAction, 0});
  const double delay = 2.0;
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&delay);
  stored.insert(stored.end(), raw, raw + 8);
  const auto tail = lumapage::testing::Words({1});
  stored.insert(stored.end(), tail.begin(), tail.end());
  stored.insert(stored.end(), {0, 0});
  lumapage::testing::ReadStoredTiming(timing.get(), stored);
  Query<IMediaAttributes>(UIDRef{document, video})->SetFlag(media_keys::kPlayOnPageLoad, true);

  host::testing::RespondAsOpened(document, kPluginID, std::nullopt);
  std::vector<TargetRef> held;
  for (std::uint32_t g = 0; g < timing->CountGroups(kPageLoad); ++g) {
    TargetList targets;
    timing->GetGroupTargets(kPageLoad, std::int32_t(g), targets);
    held.insert(held.end(), targets.begin(), targets.end());
  }
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]->GetUID(), video);
  EXPECT_EQ(held[0]->GetKind(), TimingTargetKind::kVideo);
  EXPECT_EQ(held[0]->GetDelay(), 2.0);
  host::CloseDocument(document);
}

// Inside a state: every target of the spread's timing reaches the state, also after a group that
// emptied; a button there keeps its action on an item of its own state.
TEST(TimingConversionInStatesTest, StatesTakeTheirItemsAndButtonsKeepTheirOwnStates) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "states", "id": "mso", "states": [{"name": "one", "items": [
      {"type": "rect", "id": "S1", "x": 0, "y": 0, "width": 9, "height": 9},
      {"type": "rect", "id": "S2", "x": 20, "y": 0, "width": 9, "height": 9},
      {"type": "video", "id": "V2", "file": "clip.mp4", "x": 40, "y": 0, "width": 9, "height": 9},
      {"type": "button", "id": "b2", "states": {"up": [{"type": "rect", "x": 60, "y": 0, "width": 9, "height": 9}]}}
    ]}]}])");
  ASSERT_TRUE(document);
  auto ref = [&](const char* id) { return lumapage::testing::ItemByID(document, id); };
  const UIDRef video{document, Query<IHierarchy>(ref("V2"))->GetChildUID(0)};
  const UIDRef spread{document,
                      Query<ISpreadList>(UIDRef{document, document->GetRootUID()})->GetNthSpreadUID(0)};
  auto timing = Query<IDynamicEventTimingMgr>(spread);
  for (const char* id : {"S1", "S2"})
    timing->AddTarget(kPageLoad, timing->CreateTarget(ref(id).GetUID(), TimingTargetKind::kOther, 0x20501),
                      -1);
  ASSERT_EQ(timing->CountGroups(kPageLoad), 2u);
  auto content = Query<ISpreadDynamicContentMgr>(spread);
  ASSERT_GE(content->IndexOfItem(video.GetUID()), 0);
  ASSERT_GE(content->IndexOfFormField(ref("b2").GetUID()), 0);
  UID behavior;
  ASSERT_EQ(host::commands::AddBehavior(
                ref("b2"), behavior_events::kPress, behavior_types::kVideo,
                [&](IBehavior* made) { made->SetTargetUID(video.GetUID()); }, &behavior),
            kSuccess);
  auto button = Query<IDynamicEventTimingMgr>(ref("b2"));
  button->RemoveEvent(kClick);

  host::testing::RespondAsOpened(document, kPluginID, VersionID{9, 9});
  EXPECT_EQ(timing->CountGroups(kPageLoad), 0u);
  auto state = Query<IDynamicEventTimingMgr>(UIDRef{document, Query<IHierarchy>(ref("S1"))->GetParentUID()});
  EXPECT_EQ(state->CountGroups(kPageLoad), 2u);
  EXPECT_EQ(button->CountGroups(kClick), 1u);
  EXPECT_EQ(Query<IBehavior>(UIDRef{document, behavior})->GetTargetUID(), video.GetUID());
  host::CloseDocument(document);
}

}  // namespace
}  // namespace lumapage
