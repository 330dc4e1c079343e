// The timing list itself: its rules for groups and targets, its stored form and damaged streams.

#include <algorithm>
#include <cstring>
#include <functional>

#include "lumapage/motion/motion_ids.h"
#include "tessaryn/host_database.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

// Works on the spread's timing list directly, using the fixture's commands merely to fill it in
// some tests. Write and Read pass the list through the same registered procedure that saving and
// opening use, so tests can compare bytes, read back their own output or feed in damaged streams.
// The other tests change groups and targets through the manager and compare the order as text such
// as "A B|C", where the bar separates groups. Several tables run on one list, and some rows start
// from what the row before left.
class TimingListTest : public lumapage::testing::TimingFixture {
 protected:
  // The list's stored form, written through the host's registry as a save does.
  std::vector<std::uint8_t> Write() {
    auto registry = Query<IImplementationRegistry>(GetExecutionContextSession());
    auto xfer = std::make_unique<MemXferBytes>();
    // The stream takes ownership of the buffer, so this plain pointer is valid just as long as the
    // stream lives.
    MemXferBytes* bytes = xfer.get();
    Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(std::move(xfer));
    ReadWriteProc readWrite = registry->Find(kDynamicEventTimingMgrImpl)->readWrite;
    readWrite(manager_.get(), stream.get(), kDynamicEventTimingMgrImpl);
    // The bytes are copied into the result before the local stream, and the buffer with it, goes
    // away.
    return bytes->Bytes();
  }
  // Reading replaces what the list held instead of adding to it.
  void Read(std::vector<std::uint8_t> bytes) { testing::ReadStoredTiming(manager_.get(), std::move(bytes)); }
};

using testing::Words;

TEST_F(TimingListTest, StoredInTheStatedFieldOrder) {
  ASSERT_EQ(Add(kPageLoad, {"A"}), kSuccess);
  TargetRef stored = manager_->GetNthTarget(kPageLoad, 0, 0);
  // A delay of 2.5 and a play count of 3 differ from the defaults, so a field that is left out or
  // misplaced changes the bytes.
  manager_->SetTargetDelayAt(kPageLoad, 0, 0, 2.5);
  manager_->SetGroupPlayCount(kPageLoad, 0, 3);
  // The words are the event count, event kind, group count, target count, then the target's item,
  // kind, action and setting count. The kind comes from the stored target, because adding may
  // classify it differently from the kOther that Target gives.
  std::vector<std::uint8_t> expected = Words({1, kPageLoad, 1, 1, std::int32_t(Item("A").Get()),
                                              std::int32_t(stored->GetKind()), kDefaultTargetAction, 0});
  double delay = 2.5;
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&delay);
  // The delay is stored as eight bytes after the settings, and the group's play count follows its
  // targets.
  expected.insert(expected.end(), raw, raw + 8);
  const auto tail = Words({3});
  expected.insert(expected.end(), tail.begin(), tail.end());
  // The group ends in two single bytes, not words, which makes 32 + 8 + 4 + 2 = 46 bytes in all.
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(Write(), expected);
}

TEST_F(TimingListTest, ReadingBackKeepsEveryField) {
  ASSERT_EQ(Add(kPageLoad, {"A", "B"}), kSuccess);
  ASSERT_EQ(Add(kPageClick, {"C"}), kSuccess);
  // The manager hands out the stored target itself, so the setting and action given to it here
  // reach the stream without a further call.
  TargetRef b = manager_->GetNthTarget(kPageLoad, 1, 0);
  b->SetSetting(0x20501, ScriptData(std::int32_t(7)));
  b->SetAction(42);
  manager_->SetTargetDelayAt(kPageLoad, 1, 0, 1.25);
  manager_->SetGroupLoop(kPageLoad, 1, true);
  const std::vector<std::uint8_t> bytes = Write();
  Read(bytes);
  // Equal bytes also cover what is not asked for below. A field missing from both writing and
  // reading would pass here, which is why single values are checked as well.
  EXPECT_EQ(Write(), bytes);
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  // Fetched again, so that the values come from what was read and not from the target edited
  // above.
  TargetRef read = manager_->GetNthTarget(kPageLoad, 1, 0);
  ScriptData setting;
  ASSERT_TRUE(read->GetSetting(0x20501, setting));
  EXPECT_EQ(setting, ScriptData(std::int32_t(7)));
  EXPECT_EQ(read->GetAction(), 42);
  EXPECT_EQ(read->GetDelay(), 1.25);
}

TEST_F(TimingListTest, SurvivesSaveAndOpen) {
  ASSERT_EQ(Add(kPageLoad, {"A", "B", "C"}), kSuccess);
  manager_->SetTargetDelayAt(kPageLoad, 1, 0, 2);
  const std::filesystem::path file = lumapage::testing::ScratchFolder() / "timing.doc";
  ASSERT_TRUE(host::SaveDataBase(document_, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  auto spreads = Query<ISpreadList>(UIDRef{opened.database, opened.database->GetRootUID()});
  auto reopened = Query<IDynamicEventTimingMgr>(UIDRef{opened.database, spreads->GetNthSpreadUID(0)});
  ASSERT_TRUE(reopened);
  ASSERT_EQ(reopened->CountGroups(kPageLoad), 3u);
  // Item B is looked up in the first document, so this also shows that items keep their UIDs
  // through saving and opening.
  EXPECT_EQ(reopened->GetNthTarget(kPageLoad, 1, 0)->GetUID(), Item("B"));
  EXPECT_EQ(reopened->GetNthTarget(kPageLoad, 1, 0)->GetDelay(), 2.0);
  host::CloseDocument(opened.database);
}

// A damaged count never sizes a list: reading stops where the stream ends or a count is negative.
TEST_F(TimingListTest, DamagedCountsStopTheReading) {
  const std::int32_t a = std::int32_t(Item("A").Get());
  // An event that was read to its end is kept, one that the stream cuts short is dropped: the huge
  // event count keeps its one whole event, the huge group count loses its event because the
  // group's last two bytes are missing. A negative count inside an event keeps that event without
  // groups but ends the reading, so the click event in the two-event row is not read.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint32_t events, groups;
  } cases[] = {
      {"huge event count", Words({0x7FFFFFFF, kPageLoad, 0}), 1, 0},
      {"huge group count", Words({1, kPageLoad, 0x7FFFFFFF, 0, 1}), 0, 0},
      {"huge target count", Words({1, kPageLoad, 1, 0x7FFFFFFF, a}), 0, 0},
      {"huge setting count", Words({1, kPageLoad, 1, 1, a, 0x20503, 0x20501, 0x7FFFFFFF}), 0, 0},
      {"negative event count", Words({-5}), 0, 0},
      {"negative group count", Words({1, kPageLoad, -1}), 1, 0},
      {"negative group count, then an event", Words({2, kPageLoad, -1, kPageClick, 0}), 1, 0},
      {"negative target count, then a group", Words({1, kPageLoad, 2, -1, 1, 0, 0, 1, 0}), 1, 0},
      {"empty stream", {}, 0, 0},
  };
  for (const auto& c : cases) {
    // Gives the list something to lose: were the old content kept, this click event would raise
    // the event count.
    ASSERT_EQ(Add(kPageClick, {"D"}), kSuccess);
    Read(c.bytes);
    EXPECT_EQ(manager_->CountEvents(), c.events) << c.what;
    EXPECT_EQ(manager_->CountGroups(kPageLoad), c.groups) << c.what;
  }
}

TEST_F(TimingListTest, GroupsAndTargetsFollowTheirRules) {
  // A duplicate answers true for self events only; group 7 of two means a new last group.
  TargetRef a = Target("A");
  EXPECT_TRUE(manager_->AddTarget(kSelfClick, a, -1));
  EXPECT_TRUE(manager_->AddTarget(kSelfClick, Target("A"), -1));
  EXPECT_TRUE(manager_->AddTarget(kPageLoad, Target("A"), -1));
  EXPECT_FALSE(manager_->AddTarget(kPageLoad, Target("A"), -1));
  EXPECT_TRUE(manager_->AddTarget(kPageLoad, Target("B"), 0));
  EXPECT_TRUE(manager_->AddTarget(kPageLoad, Target("C"), 7));
  EXPECT_EQ(Groups(kPageLoad), "A B|C");
  // Both start at values that differ from a new group's defaults, so a getter that left them
  // untouched would fail the checks.
  std::int32_t count = 0;
  bool loop = true;
  ASSERT_TRUE(manager_->GetGroupPlayCount(kPageLoad, 1, count) && manager_->GetGroupLoop(kPageLoad, 1, loop));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(loop);
  // A target without an item makes an empty group, which stays until a removal.
  EXPECT_TRUE(
      manager_->AddTarget(kPageLoad, manager_->CreateTarget(kInvalidUID, TimingTargetKind::kOther, 1), -1));
  EXPECT_EQ(manager_->CountGroups(kPageLoad), 3u);

  // Each row starts from the order the row before left. The first also drops the empty group: C
  // moves to a new group after group 1, its old group empties, and both empty groups go, leaving A
  // B|C. Positions work alike for linking: -1 puts A behind B, and 0 puts C ahead of A. The row
  // with group 5 negates its answer, since that move must fail and change nothing.
  const struct {
    const char* what;
    std::function<bool()> move;
    const char* after;
  } moves[] = {
      {"unlink after the last", [&] { return manager_->UnlinkTargetAfter(kPageLoad, *Target("C"), 1, 1); },
       "A B|C"},
      {"link at the end", [&] { return manager_->LinkTarget(kPageLoad, *Target("A"), 0, 0, -1); }, "B A|C"},
      {"unlink before", [&] { return manager_->UnlinkTargetBefore(kPageLoad, *Target("A"), 0, 0); }, "A|B|C"},
      {"link by position", [&] { return manager_->LinkTargetAt(kPageLoad, 2, 0, 0, 0); }, "C A|B"},
      {"no such group", [&] { return !manager_->LinkTarget(kPageLoad, *Target("A"), 0, 5, 0); }, "C A|B"},
      {"remove the last of a group", [&] { return manager_->RemoveTarget(kPageLoad, *Target("B"), 1); },
       "C A"},
  };
  for (const auto& m : moves) {
    EXPECT_TRUE(m.move()) << m.what;
    EXPECT_EQ(Groups(kPageLoad), m.after) << m.what;
  }
  EXPECT_TRUE(manager_->RemoveTargetFromEvent(kPageLoad, *Target("C")));
  EXPECT_TRUE(manager_->RemoveTarget(kPageLoad, *Target("A"), 0));
  // Removing the last target removed page load itself, so the self click added at the start is the
  // one event left; an index past the end gives kNoEvent.
  EXPECT_EQ(manager_->CountEvents(), 1u);
  EXPECT_EQ(manager_->GetNthEventKind(0), kSelfClick);
  EXPECT_EQ(manager_->GetNthEventKind(1), kNoEvent);
}

// A group moved to a higher index lands before the group that was there; -1 or past the end means last.
TEST_F(TimingListTest, AMovedGroupLandsBeforeTheGroupAtItsIndex) {
  // The target index counts groups before the move: A moved to 2 lands before C and so ends at
  // index 1. Moving a group onto its own index succeeds without a change, while a source outside
  // the list fails.
  const struct {
    std::int32_t from, to;
    bool moves;
    const char* after;
  } cases[] = {{0, 2, true, "B|A|C"}, {2, 0, true, "C|A|B"},  {0, -1, true, "B|C|A"}, {0, 9, true, "B|C|A"},
               {1, 1, true, "A|B|C"}, {3, 0, false, "A|B|C"}, {-1, 0, false, "A|B|C"}};
  for (const auto& c : cases) {
    // Each round needs the plain order A|B|C again, and adding items that are still there would be
    // refused.
    manager_->RemoveEvent(kPageLoad);
    for (const char* id : {"A", "B", "C"}) ASSERT_TRUE(manager_->AddTarget(kPageLoad, Target(id), -1));
    // Marks A's group, so that the loop flag can be traced to wherever the group goes.
    manager_->SetGroupLoop(kPageLoad, 0, true);
    EXPECT_EQ(manager_->MoveGroup(kPageLoad, c.from, c.to), c.moves) << c.from << " to " << c.to;
    EXPECT_EQ(Groups(kPageLoad), c.after) << c.from << " to " << c.to;
    // The group takes its play settings along.
    bool loop = false;
    const std::string order = Groups(kPageLoad);
    // The bars before A give its group index, as each group holds one item: in "B|A|C" there is
    // one bar, so A is in group 1.
    const std::int32_t at = std::int32_t(std::count(order.begin(), order.begin() + order.find('A'), '|'));
    ASSERT_TRUE(manager_->GetGroupLoop(kPageLoad, at, loop));
    EXPECT_TRUE(loop) << c.from << " to " << c.to;
  }
}

// On an owner that plays its own animation, click and rollover are its self events; a replacement that
// the event already holds, with the same delay, elsewhere is refused.
TEST_F(TimingListTest, AnAnimatedOwnerStoresButtonEventsAsItsSelfEvents) {
  const UIDRef a{document_, Item("A")};
  Ref<IDynamicEventTimingMgr> own = Query<IDynamicEventTimingMgr>(a);
  ASSERT_TRUE(own);
  // Asked before the animation exists, click stays click; the same call after the request below
  // gives self click.
  EXPECT_EQ(own->NormalizeEventKind(kClick), kClick);
  ASSERT_EQ(
      testing::RunRequest(document_, R"({"on": "A/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
          .value("error", 0),
      0);
  EXPECT_EQ(own->NormalizeEventKind(kClick), kSelfClick);
  EXPECT_EQ(own->NormalizeEventKind(kRollover), kSelfRollover);
  EXPECT_EQ(own->NormalizeEventKind(kRelease), kRelease);
  ASSERT_TRUE(own->AddTarget(kClick, own->CreateTarget(Item("B"), TimingTargetKind::kOther, 0x20501), -1));
  EXPECT_EQ(own->CountGroups(kSelfClick), 1u);
  // Looking up click finds the same single event, because the lookup translates the kind too.
  EXPECT_EQ(own->CountGroups(kClick), 1u);
  EXPECT_EQ(own->GetNthEventKind(0), kSelfClick);
  // The spread has no animation: there click stays click. Its page load holds A's first animation.
  ASSERT_TRUE(manager_->AddTarget(kClick, Target("A"), -1));
  EXPECT_EQ(manager_->CountGroups(kSelfClick), 0u);
  // Index 0 is the page load event that the animation request made on the spread, so click comes
  // second.
  EXPECT_EQ(manager_->GetNthEventKind(1), kClick);

  ASSERT_TRUE(manager_->AddTarget(kPageLoad, Target("B"), -1));
  ASSERT_TRUE(manager_->AddTarget(kPageLoad, Target("C"), -1));
  ASSERT_EQ(Groups(kPageLoad), "A|B|C");
  TargetRef again = Target("C");
  // The new target equals the C in group 2, delay included, so putting it in B's place is refused.
  // With a delay of 1 it no longer matches and replaces B, which leaves C in the event twice,
  // something AddTarget does not allow.
  EXPECT_FALSE(manager_->ReplaceTarget(kPageLoad, *Target("B"), again, 1));
  again->SetDelay(1);
  EXPECT_TRUE(manager_->ReplaceTarget(kPageLoad, *Target("B"), again, 1));
  EXPECT_EQ(Groups(kPageLoad), "A|C|C");
}

TEST_F(TimingListTest, EquivalenceNeedsCloseDelaysAndTheSameSettings) {
  TargetRef a = Target("A"), b = Target("A");
  // The tolerance for delays lies between 0.5e-8 and 2e-8. A setting that one side lacks breaks
  // equivalence even when the delays agree.
  const struct {
    double delay;
    bool setting;
    bool equivalent;
  } cases[] = {{0.5e-8, false, true}, {2e-8, false, false}, {0, true, false}};
  for (const auto& c : cases) {
    // A new clone for each row keeps the setting of one row out of the next.
    b = manager_->CloneTarget(*a);
    b->SetDelay(c.delay);
    if (c.setting) b->SetSetting(1, ScriptData(true));
    EXPECT_EQ(a->IsEquivalent(*b), c.equivalent) << c.delay;
    // IsEqual still holds in each row, so it disregards both delay and settings.
    EXPECT_TRUE(a->IsEqual(*b));
  }
  a->SetDelay(2.5);
  a->SetSetting(3, ScriptData(std::int32_t(4)));
  TargetRef clone = manager_->CloneTarget(*a);
  EXPECT_NE(clone.get(), a.get());
  EXPECT_TRUE(clone->IsEquivalent(*a));
  // Changing the clone must leave the source at 2.5, or editing a clone would change a stored
  // target.
  clone->SetDelay(1);
  EXPECT_EQ(a->GetDelay(), 2.5);
}

}  // namespace
}  // namespace lumapage
