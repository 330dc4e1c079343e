// The event timing facade: its range checks, its sequences and the failures it tolerates.

#include <functional>

#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "tessaryn/host_database.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

// Edits timing through the facade and reads the result back two ways: through the facade's own
// getters, and through the fixture's Groups string, which asks the spread's manager directly. Each
// test starts from a new document, so it builds its own groups first and later steps depend on the
// order they left. The global error code and the recorded alerts outlive a single call; the
// helpers and resets here clear them so that a refusal is not mistaken for the result of the next
// step.
class TimingFacadeTest : public lumapage::testing::TimingFixture {
 protected:
  void SetUp() override {
    TimingFixture::SetUp();
    facade_ = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    ASSERT_TRUE(facade_);
    // Taking the alerts also empties the record, so a test that counts alerts afterwards counts
    // those of its own edits.
    host::TakeRecordedAlerts();
  }
  // Each id alone in a new last group of page load.
  void Groups4() {
    // Needs a page load event without these items, since a duplicate is refused. The result is
    // A|B|C|D, so A to D stand in groups 0 to 3, the indexes the tests pass on.
    for (const char* id : {"A", "B", "C", "D"})
      ASSERT_TRUE(facade_->AddTarget(spread_, kPageLoad, Target(id), -1));
  }
  // Reads the code and sets it back to success, so each refusal can be checked against its own
  // code.
  ErrorCode TakeError() {
    const ErrorCode code = ErrorUtils::KXGetGlobalErrorCode();
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    return code;
  }

  Ref<Facade::IDynamicEventTimingFacade> facade_;
};

TEST_F(TimingFacadeTest, RefusesOutOfRangeValuesAndDuplicates) {
  Groups4();
  // Both ends of 1 to 100 are accepted, and the values just outside are refused.
  const struct {
    std::uint32_t count;
    bool accepted;
  } counts[] = {{0, false}, {1, true}, {100, true}, {101, false}};
  for (const auto& c : counts)
    EXPECT_EQ(facade_->SetGroupPlayCount(spread_, kPageLoad, 0, c.count), c.accepted);
  // The refused 101 ran last; finding 100 shows that a refusal leaves the stored count alone.
  EXPECT_EQ(facade_->GetGroupPlayCount(spread_, kPageLoad, 0), 100);
  // The range is 0 to 60 seconds with a small tolerance at the top: 60.000000005 still passes,
  // 60.5 does not.
  const struct {
    double delay;
    bool accepted;
  } delays[] = {{-0.5, false}, {0, true}, {60, true}, {60.5, false}, {60 + 0.5e-8, true}};
  for (const auto& d : delays)
    EXPECT_EQ(facade_->SetTargetDelay(spread_, kPageLoad, Target("B"), 1, d.delay), d.accepted) << d.delay;
  // The last accepted delay lies slightly above 60, so an exact comparison would be too strict.
  EXPECT_NEAR(facade_->GetTargetDelay(spread_, kPageLoad, Target("B"), 1), 60, 1e-7);

  // C stands alone in group 2, yet adding it to group 0 fails: duplicates are looked for in the
  // whole event, not just in the group that is asked for.
  EXPECT_FALSE(facade_->AddTarget(spread_, kPageLoad, Target("C"), 0));
  EXPECT_EQ(TakeError(), kTargetAlreadyInEvent);
  EXPECT_EQ(Groups(kPageLoad), "A|B|C|D");
}

TEST_F(TimingFacadeTest, GroupTargetsFollowsTheFirstTargetsGroup) {
  // Position 2 is where C stands before A and B leave their groups. Read against the two groups
  // that remain, it would be past the end and give D|C A B. Both 9 and -1 mean last.
  const struct {
    std::int32_t position;
    const char* after;
  } cases[] = {{2, "C A B|D"}, {9, "D|C A B"}, {-1, "D|C A B"}, {0, "C A B|D"}};
  for (const auto& c : cases) {
    Groups4();
    EXPECT_TRUE(
        facade_->GroupTargets(spread_, kPageLoad, {Target("C"), Target("A"), Target("B")}, c.position));
    EXPECT_EQ(Groups(kPageLoad), c.after) << c.position;
    // Without this the next round would add A to D a second time and be refused.
    ASSERT_TRUE(facade_->RemoveEvent(spread_, kPageLoad));
  }
  // A lone target makes no group, and after the last round the event no longer holds A either.
  EXPECT_FALSE(facade_->GroupTargets(spread_, kPageLoad, {Target("A")}, 0));
}

TEST_F(TimingFacadeTest, UnlinkingAndUpdating) {
  Groups4();
  ASSERT_TRUE(facade_->GroupTargets(spread_, kPageLoad, {Target("A"), Target("B"), Target("C")}, 0));
  ASSERT_TRUE(facade_->SetGroupPlayCount(spread_, kPageLoad, 0, 4));
  // A B C|D splits in place, so D stays last and C, the last of the old group, stands at index 2.
  ASSERT_TRUE(facade_->UnlinkGroup(spread_, kPageLoad, 0));
  EXPECT_EQ(Groups(kPageLoad), "A|B|C|D");
  EXPECT_EQ(facade_->GetGroupPlayCount(spread_, kPageLoad, 2),
            4);  // the last target keeps the group's values
  // A gets a new group with the default of one play, not a copy of the 4.
  EXPECT_EQ(facade_->GetGroupPlayCount(spread_, kPageLoad, 0), 1);

  // An update of a stored target is not a duplicate of itself.
  TargetRef edited = facade_->CloneTarget(lumapage::testing::ItemByID(document_, "B"), *Target("B"));
  // The delay is set on a clone, so the list can change only through the update that follows.
  edited->SetDelay(3);
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(facade_->UpdateTarget(spread_, kPageLoad, edited, 1));
  // Target("B") makes a new target without the delay of 3, so the stored one is found by its item
  // and group, not by its delay.
  EXPECT_EQ(facade_->GetTargetDelay(spread_, kPageLoad, Target("B"), 1), 3.0);

  // C stands at 2 before B leaves group 1, which gives A|C B|D. Unlinking a single target then
  // puts it in a new last group, behind D, whereas UnlinkGroup splits a group where it stands.
  ASSERT_TRUE(facade_->GroupTargets(spread_, kPageLoad, {Target("C"), Target("B")}, 2));
  ASSERT_TRUE(facade_->UnlinkTarget(spread_, kPageLoad, Target("B"), 1));
  EXPECT_EQ(Groups(kPageLoad), "A|C|D|B");
  EXPECT_EQ(facade_->GetTargetDelay(spread_, kPageLoad, Target("B"), 3), 3.0);

  // An item without a self event has nothing to update.
  EXPECT_FALSE(facade_->UpdateSelfEventTarget(lumapage::testing::ItemByID(document_, "A"), Target("A")));
}

TEST_F(TimingFacadeTest, ReassigningKeepsMediaAndRefusesAbsentTargets) {
  ASSERT_TRUE(facade_->AddTarget(spread_, kPageLoad, Target("V"), -1));
  ASSERT_TRUE(facade_->AddTarget(spread_, kPageLoad, Target("A"), -1));
  ASSERT_TRUE(facade_->SetTargetDelay(spread_, kPageLoad, Target("V"), 0, 2));

  // Page click refuses the video: it stays with its delay, and the warning shows once.
  EXPECT_TRUE(facade_->ReassignEventForTargets(spread_, kPageLoad, kPageClick, {Target("V")}));
  // The call answered true although nothing moved: a target that the new event does not take leads
  // to a warning, not to a failure.
  EXPECT_EQ(Groups(kPageLoad), "V|A");
  EXPECT_EQ(facade_->GetTargetDelay(spread_, kPageLoad, Target("V"), 0), 2.0);
  EXPECT_EQ(host::TakeRecordedAlerts().size(), 1u);

  // A target that is not in the old event moves nothing and fails.
  EXPECT_FALSE(facade_->ReassignEventForTargets(spread_, kPageLoad, kPageClick, {Target("D")}));
  // Clears what the failed call may have left before the next edit runs.
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "V|A");
  EXPECT_EQ(Groups(kPageClick), "");

  EXPECT_TRUE(facade_->ReassignEventForTargets(spread_, kPageLoad, kPageClick, {Target("A")}));
  EXPECT_EQ(Groups(kPageLoad), "V");
  EXPECT_EQ(Groups(kPageClick), "A");
  // A single undo puts A back behind V.
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "V|A");
}

// An animated item times itself: one self event holding the item, which the editing operations
// replace or refuse.
TEST_F(TimingFacadeTest, AnAnimatedItemKeepsOneSelfEvent) {
  ASSERT_EQ(lumapage::testing::RunRequest(document_,
                                          R"({"on": "A/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .dump(),
            R"({"value":null})");
  const UIDRef a = lumapage::testing::ItemByID(document_, "A");
  // This is A's own timing list, separate from the spread's, and the self target below names A as
  // its item.
  auto own = Query<IDynamicEventTimingMgr>(a);
  TargetRef self = own->CreateTarget(a.GetUID(), TimingTargetKind::kOther, kDefaultTargetAction);
  const std::size_t steps = host::UndoCount(document_);
  ASSERT_TRUE(facade_->AddTarget(a, kClick, self, -1));
  EXPECT_EQ(host::UndoCount(document_), steps + 1);
  EXPECT_EQ(facade_->GetSelfEventKind(a), kSelfClick);
  // Asking for click finds the event stored as self click, because the kind is translated for an
  // animated owner on lookup as well as on adding.
  EXPECT_EQ(facade_->IndexOfEvent(a, kClick), 0);
  ASSERT_TRUE(facade_->AddTarget(a, kRollover, self, -1));
  // Rollover took the place of click instead of joining it.
  EXPECT_EQ(own->CountEvents(), 1u);
  EXPECT_EQ(facade_->GetSelfEventKind(a), kSelfRollover);
  EXPECT_TRUE(facade_->HasSelfEvent(a));

  ASSERT_TRUE(facade_->SetTargetDelay(a, kSelfRollover, self, 0, 1.5));
  EXPECT_EQ(facade_->GetSelfEventDelay(a), 1.5);
  EXPECT_TRUE(facade_->SetGroupPlayCount(a, kSelfRollover, 0, 7));
  // The facade accepts a play count of 7 for a self event, but the event still plays once.
  EXPECT_EQ(facade_->GetGroupPlayCount(a, kSelfRollover, 0), 1);

  // Each refused operation has a code of its own, and TakeError clears it before the next row
  // runs.
  const struct {
    const char* what;
    std::function<bool()> run;
    ErrorCode error;
  } refused[] = {
      {"move", [&] { return facade_->MoveTargetToNewGroupBefore(a, kSelfRollover, self, 0, 0); }, 0x20524},
      {"replace", [&] { return facade_->ReplaceTarget(a, kSelfRollover, self, self, 0); }, 0x20526},
      {"unlink", [&] { return facade_->UnlinkTarget(a, kSelfRollover, self, 0); }, 0x20527},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(TakeError(), c.error) << c.what;
  }
  // One undo takes back the delay and one the rollover. A step left by the play count or by a
  // refusal would use one up and leave rollover in place.
  ASSERT_TRUE(host::Undo(document_));
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(facade_->GetSelfEventKind(a), kSelfClick);
}

// The document itself keeps no timing: every edit answers false and adds no undo step.
TEST_F(TimingFacadeTest, EditsOfAnOwnerWithoutTimingFail) {
  const UIDRef none{document_, document_->GetRootUID()};
  ASSERT_FALSE(Query<IDynamicEventTimingMgr>(none));
  const TargetRef a = Target("A");
  // The play count of 2 and the delay of 1.0 are within the accepted ranges, so a range check is
  // not what refuses them.
  const struct {
    const char* what;
    std::function<bool()> run;
  } edits[] = {
      {"remove event", [&] { return facade_->RemoveEvent(none, kPageLoad); }},
      {"play count", [&] { return facade_->SetGroupPlayCount(none, kPageLoad, 0, 2); }},
      {"loop", [&] { return facade_->SetGroupLoop(none, kPageLoad, 0, true); }},
      {"move group", [&] { return facade_->MoveGroup(none, kPageLoad, 0, 1); }},
      {"remove group", [&] { return facade_->RemoveGroup(none, kPageLoad, 0); }},
      {"unlink group", [&] { return facade_->UnlinkGroup(none, kPageLoad, 0); }},
      {"remove target", [&] { return facade_->RemoveTarget(none, kPageLoad, a, 0); }},
      {"remove item",
       [&] {
         return facade_->RemoveItemFromEvent(none, kPageLoad, {document_, Item("A")});
       }},
      {"move target", [&] { return facade_->MoveTargetIntoGroup(none, kPageLoad, a, 0, 1, 0); }},
      {"delay", [&] { return facade_->SetTargetDelay(none, kPageLoad, a, 0, 1.0); }},
      {"update", [&] { return facade_->UpdateTarget(none, kPageLoad, a, 0); }},
      {"group",
       [&] {
         return facade_->GroupTargets(none, kPageLoad, {a, Target("B")}, 0);
       }},
      {"reassign", [&] { return facade_->ReassignEventForTargets(none, kPageLoad, kPageClick, {a}); }},
  };
  // Counted once around the whole table, so a step added by any one row would show.
  const std::size_t steps = host::UndoCount(document_);
  for (const auto& e : edits) EXPECT_FALSE(e.run()) << e.what;
  EXPECT_EQ(host::UndoCount(document_), steps);
}

}  // namespace
}  // namespace lumapage
