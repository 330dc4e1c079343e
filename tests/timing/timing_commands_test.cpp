// The timing commands through the host's command processing, with undo.

#include "tessaryn/host_database.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

using Fixture = lumapage::testing::TimingFixture;
using Data = IDynamicEventAndTimingCmdData;

// Runs the timing commands on the events of one spread and checks the error code, the resulting
// groups and what undo brings back. A test hands Run a command, an event and a function that fills
// in the command's data, then compares the text from Groups, in which "|" parts the groups and a
// space parts the targets within one: "A|B" is two groups, "B A" is one. The fixture's Add gives
// each target a group of its own. Most steps build on the groups left by the step before, so their
// order matters.
class TimingCommandsTest : public Fixture {};

TEST_F(TimingCommandsTest, MovingAGroupIsOneStepAndOneBroadcast) {
  // The destination counts the groups as they stand before the move: taking 0 to a new group
  // before 2 puts A in front of C, giving "B|A|C". Both -1 and 9, which name no group, put it
  // last.
  const struct {
    std::int32_t from, to;
    const char* after;
  } cases[] = {{0, 2, "B|A|C"}, {2, 0, "C|A|B"}, {0, -1, "B|C|A"}, {0, 9, "B|C|A"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Add(kPageLoad, {"A", "B", "C"}), kSuccess);
    ASSERT_EQ(Groups(kPageLoad), "A|B|C");
    host::testing::ClearRecorded();
    const std::size_t steps = host::UndoCount(document_);
    EXPECT_EQ(Run(kMoveItemForDynamicEventCmdBoss, kPageLoad,
                  [&](Data& data, ICommand&) {
                    // With no targets and no position in the group, the whole group is what moves.
                    data.SetGroupIndex(c.from);
                    data.SetMove(TimingMoveMode::kNewGroupBefore, c.to, -1);
                  }),
              kSuccess);
    EXPECT_EQ(Groups(kPageLoad), c.after) << c.from << " to " << c.to;
    // However the move is carried out, the user gets one step to undo and observers get one
    // message.
    EXPECT_EQ(host::UndoCount(document_), steps + 1);
    EXPECT_EQ(TimingBroadcasts(), 1u);
    ASSERT_TRUE(host::Undo(document_));
    EXPECT_EQ(Groups(kPageLoad), "A|B|C");
    // The second undo takes back the Add, so the next row starts from an empty event again.
    ASSERT_TRUE(host::Undo(document_));
    EXPECT_EQ(Groups(kPageLoad), "");
  }
}

// An empty group (the placeholder of an interchange script) moves like any other.
TEST_F(TimingCommandsTest, AnEmptyGroupMovesAsOneStep) {
  ASSERT_EQ(Add(kPageLoad, {"A", "B"}), kSuccess);
  // The target is added through the manager itself, with no item behind it. Groups shows the group
  // as empty text, hence "A|B|" with a bar at the end, and "|A|B" once it is first.
  ASSERT_TRUE(manager_->AddTarget(
      kPageLoad, manager_->CreateTarget(kInvalidUID, TimingTargetKind::kOther, kDefaultTargetAction), -1));
  ASSERT_EQ(manager_->CountGroups(kPageLoad), 3u);
  const std::size_t steps = host::UndoCount(document_);
  EXPECT_EQ(Run(kMoveItemForDynamicEventCmdBoss, kPageLoad,
                [&](Data& data, ICommand&) {
                  data.SetGroupIndex(2);
                  data.SetMove(TimingMoveMode::kNewGroupBefore, 0, -1);
                }),
            kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "|A|B");
  EXPECT_EQ(host::UndoCount(document_), steps + 1);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|B|");
}

TEST_F(TimingCommandsTest, AddingSetsDelaysWhereTheTargetsLand) {
  ASSERT_EQ(Add(kPageLoad, {"A", "B"}), kSuccess);
  // Group 7 names no group: the target gets a new last group, and the delay follows it.
  EXPECT_EQ(Run(kAddItemsToDynamicEventCmdBoss, kPageLoad,
                [&](Data& data, ICommand&) {
                  data.SetTargets({Target("C")});
                  data.SetGroupIndex(7);
                  data.SetDelay(1.5);
                }),
            kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|B|C");
  double delay = 0;
  // The delay is looked up in group 2, where C really landed, and not in the 7 that was asked for.
  // A in group 0 must still have none.
  ASSERT_TRUE(manager_->GetTargetDelay(kPageLoad, *Target("C"), 2, delay));
  EXPECT_EQ(delay, 1.5);
  ASSERT_TRUE(manager_->GetTargetDelay(kPageLoad, *Target("A"), 0, delay));
  EXPECT_EQ(delay, 0.0);

  // Nothing to add is nothing done: no empty group.
  EXPECT_EQ(Run(kAddItemsToDynamicEventCmdBoss, kPageLoad, [](Data&, ICommand&) {}), kSuccess);
  EXPECT_EQ(manager_->CountGroups(kPageLoad), 3u);
}

TEST_F(TimingCommandsTest, PageClickRefusesMediaButKeepsTheOthers) {
  // A failed command alone is rolled back; a caller that clears the code keeps what it added.
  EXPECT_EQ(Add(kPageClick, {"A", "V", "B"}), kTargetRefusedForPageClick);
  EXPECT_EQ(Groups(kPageClick), "");
  {
    // With the sequence around it, the failed command is not rolled back: A and B stay and V alone
    // is missing. B comes after V in the list, so a refusal does not end the adding.
    SequencePtr sequence;
    EXPECT_EQ(Add(kPageClick, {"A", "V", "B"}), kTargetRefusedForPageClick);
    EXPECT_EQ(sequence.End(), kSuccess);
  }
  EXPECT_EQ(Groups(kPageClick), "A|B");
  // A duplicate of a page event is refused by the list.
  EXPECT_EQ(Add(kPageClick, {"A"}), kTargetRefused);
}

TEST_F(TimingCommandsTest, RefusedMovesAndMissingReplacementsAreErrors) {
  ASSERT_EQ(Add(kPageLoad, {"A", "B"}), kSuccess);
  // What moves is named either by the target A or by its position, where index -1 stands for no
  // position. The rows run in order on the same groups and only the last changes them: A joins B's
  // group at the end, its own group disappears, and "A|B" becomes "B A".
  const struct {
    std::int32_t group, index;
    TimingMoveMode mode;
    std::int32_t to;
    bool withTarget;
    ErrorCode error;
    const char* after;
  } moves[] = {
      {0, -1, TimingMoveMode::kIntoGroup, 5, true, kGenericFailure, "A|B"},       // no such destination
      {4, -1, TimingMoveMode::kNewGroupAfter, 0, false, kGenericFailure, "A|B"},  // no such group
      {0, 3, TimingMoveMode::kIntoGroup, 1, false, kGenericFailure, "A|B"},       // no such position
      {0, 0, TimingMoveMode::kNewGroupBefore, 1, false, kSuccess, "A|B"},         // specified to do nothing
      {0, -1, TimingMoveMode::kNone, 1, true, kSuccess, "A|B"},                   // likewise
      {0, -1, TimingMoveMode::kIntoGroup, 1, true, kSuccess, "B A"},
  };
  for (const auto& m : moves)
    EXPECT_EQ(Run(kMoveItemForDynamicEventCmdBoss, kPageLoad,
                  [&](Data& data, ICommand&) {
                    if (m.withTarget) data.SetTargets({Target("A")});
                    data.SetGroupIndex(m.group);
                    data.SetIndexInGroup(m.index);
                    data.SetMove(m.mode, m.to, -1);
                  }),
              m.error)
        << m.group << " " << m.index;
  EXPECT_EQ(Groups(kPageLoad), "B A");

  // The old target is named by itself or, when old is null, by its index in the group. The calls
  // below start from the single group "B A".
  auto replace = [&](const char* old, std::int32_t group, std::int32_t index, TargetRef by) {
    return Run(kReplaceItemInDynamicEventCmdBoss, kPageLoad, [&](Data& data, ICommand&) {
      if (old) data.SetTargets({Target(old)});
      data.SetGroupIndex(group);
      data.SetIndexInGroup(index);
      data.SetReplacementTarget(by);
    });
  };
  EXPECT_EQ(replace("C", 0, -1, Target("D")), kGenericFailure);  // no such old target
  EXPECT_EQ(replace("A", 3, -1, Target("D")), kGenericFailure);  // no such group
  // The group has only positions 0 and 1, so 5 finds nothing to replace.
  EXPECT_EQ(replace(nullptr, 0, 5, Target("D")), kGenericFailure);
  EXPECT_EQ(replace(nullptr, 0, -1, Target("D")), kFailure);  // no position and no single target
  EXPECT_EQ(replace("A", 0, -1, Target("B")), kSuccess);      // an equivalent one is there: quietly kept
  // The five calls above, the successful one included, have left the group as it was: B was
  // already there, so A was not replaced by a second B.
  EXPECT_EQ(Groups(kPageLoad), "B A");
  EXPECT_EQ(replace("A", 0, -1, Target("C")), kSuccess);
  // The new target takes the place of the old one, so C stands second, where A was.
  EXPECT_EQ(Groups(kPageLoad), "B C");
}

TEST_F(TimingCommandsTest, RemovingDelayingAndGroupData) {
  ASSERT_EQ(Add(kPageLoad, {"A", "B", "C"}), kSuccess);
  EXPECT_EQ(Run(kSetItemDelayForDynamicEventCmdBoss, kPageLoad,
                [](Data& data, ICommand&) {
                  // B is reached by its position, first in group 1, without naming a target.
                  data.SetGroupIndex(1);
                  data.SetIndexInGroup(0);
                  data.SetDelay(2);
                }),
            kSuccess);
  double delay = 0;
  ASSERT_TRUE(manager_->GetTargetDelay(kPageLoad, *Target("B"), 1, delay));
  EXPECT_EQ(delay, 2.0);
  EXPECT_EQ(Run(kSetItemDelayForDynamicEventCmdBoss, kPageLoad,
                [&](Data& data, ICommand&) {
                  // B is named, but it is in group 1 and not in group 0. The other groups are not
                  // searched, so no delay is set.
                  data.SetTargets({Target("B")});
                  data.SetGroupIndex(0);
                  data.SetDelay(1);
                }),
            kDelayNotSet);

  EXPECT_EQ(Run(kSetGroupDataForDynamicEventCmdBoss, kPageLoad,
                [](Data& data, ICommand&) {
                  data.SetGroupIndex(2);
                  data.SetGroupData(true, 3, true, true);
                }),
            kSuccess);
  std::int32_t count = 0;
  bool loop = false;
  // Both values are read back from group 2, the group that the data was set on, before that group
  // is removed below.
  ASSERT_TRUE(manager_->GetGroupPlayCount(kPageLoad, 2, count) && manager_->GetGroupLoop(kPageLoad, 2, loop));
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(loop);

  // No targets: the whole group goes.
  EXPECT_EQ(Run(kRemoveItemsFromDynamicEventCmdBoss, kPageLoad,
                [](Data& data, ICommand&) { data.SetGroupIndex(2); }),
            kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  EXPECT_EQ(Run(kRemoveItemsFromDynamicEventCmdBoss, kPageLoad,
                [&](Data& data, ICommand&) {
                  // D is not in group 0. Naming a target that is missing is an error and takes
                  // nothing away, unlike naming no target, which removed the whole group.
                  data.SetTargets({Target("D")});
                  data.SetGroupIndex(0);
                }),
            kTargetNotRemoved);
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  // The event goes with its groups still in it, and one undo brings back both.
  EXPECT_EQ(Run(kRemoveDynamicEventCmdBoss, kPageLoad, [](Data&, ICommand&) {}), kSuccess);
  EXPECT_EQ(manager_->CountEvents(), 0u);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|B");

  EXPECT_EQ(Run(kCreateDynamicEventCmdBoss, kPageClick, [](Data&, ICommand&) {}), kSuccess);
  // The undo has restored the page load event, so the new one is the second. An event can exist
  // without any group.
  EXPECT_EQ(manager_->CountEvents(), 2u);
  EXPECT_EQ(manager_->CountGroups(kPageClick), 0u);
}

}  // namespace
}  // namespace lumapage
