// Event timing through script requests: events, groups and targets of a spread, every form of
// `move`, the refused values and the rollback of a move that the destination refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "lumapage/timing/timing_commands.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using nlohmann::ordered_json;

// Builds small documents in a test host and checks how their event timing reads and changes. Most
// tests send JSON requests through a script dispatcher and then read the timing back twice over:
// from the answer itself and from the spread's timing manager, so an answer that claims success
// without a matching change in the model is noticed. The fixture's SetUp gives every such test the
// same start of three one-target groups. The later tests need no fixture: each builds its own
// document and asks the targets facade which items a spread, a state or a multi-state object
// offers, and under what name they are shown.
constexpr const char* kEvents = "spread:1/timing/events";
// Path of the page-load event's group list. Numbers in paths count from 1, and they name what
// stands there at the moment of the request, so the same path can mean another group after a move.
constexpr const char* kPageLoad = "spread:1/timing/events:1/groups";

// Holds the document and the dispatcher, and offers helpers that build request text and reduce the
// timing to short strings. Tests rely on SetUp leaving page load with the groups A, B and C in
// that order.
class TimingScriptsTest : public ::testing::Test {
 protected:
  // Can be called again inside a test to start over: document_ is pointed at a new document and
  // emplace replaces the dispatcher, so nothing of the earlier order remains. The order in which
  // the items are animated decides the order of the groups.
  void SetUp() override {
    testing::StartHost();
    document_ = testing::MakeDocumentWithItems(
        R"([{"type": "rect", "id": "A", "x": 10, "y": 10, "width": 50, "height": 50},
            {"type": "rect", "id": "B", "x": 100, "y": 10, "width": 50, "height": 50},
            {"type": "rect", "id": "C", "x": 200, "y": 10, "width": 50, "height": 50}])");
    ASSERT_TRUE(document_);
    dispatcher_.emplace(testing::Elements(), document_, testing::ScratchFolder());
    // Each first animation is a page-load group of its own: A, B, C.
    for (const char* id : {"A", "B", "C"})
      ASSERT_EQ(ErrorOf(Run(std::string(R"({"on": ")") + id +
                            R"(/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")),
                0);
  }
  // The text must be valid JSON, since ordered_json::parse throws on anything else. A refused
  // request does not throw here; its error number comes back in the answer.
  ordered_json Run(const std::string& request) { return dispatcher_->Run(ordered_json::parse(request)); }
  // An answer without an "error" key counts as 0, so 0 stands for success throughout the tests.
  static int ErrorOf(const ordered_json& answer) { return answer.value("error", 0); }
  // Gives JSON text, not a JSON value, to be spliced into a larger request. The path goes in
  // unescaped, so it must hold no quotes or backslashes.
  static std::string Object(const std::string& path) { return R"({"object": ")" + path + R"("})"; }
  // Assembles the request from text pieces. Move("X", "end") sends {"on": "X", "call": "move",
  // "with": {"to": "end"}}; a reference adds its key behind "to". An empty reference leaves the
  // key out altogether instead of sending an empty path. The braces opened here by "with" and by
  // the request are closed by the final "}}".
  ordered_json Move(const std::string& what, const std::string& to, const std::string& reference = {}) {
    std::string with = R"({"to": ")" + to + R"(")";
    if (!reference.empty()) with += R"(, "reference": )" + Object(reference);
    return Run(R"({"on": ")" + what + R"(", "call": "move", "with": )" + with + "}}");
  }
  // Finds the spread by way of item A, so A has to exist in document_. The manager is queried anew
  // on each call, which keeps it matched to the document of the latest SetUp.
  Ref<IDynamicEventTimingMgr> Timing() {
    const UIDRef item = testing::ItemByID(document_, "A");
    return Query<IDynamicEventTimingMgr>(UIDRef{document_, Query<IHierarchy>(item)->GetSpreadUID()});
  }
  // The labels of the targets of each group of an event.
  std::vector<std::string> Groups(std::int32_t kind) {
    // One string per group, with the labels in target order: {"C", "BA"} is a group of C followed
    // by a group in which B comes before A. Comparing the whole vector therefore checks the number
    // of groups, their order and the order inside them at once.
    std::vector<std::string> groups;
    // The manager counts groups from 0, while script paths count from 1: g = 0 is groups:1.
    for (std::uint32_t g = 0; g < Timing()->CountGroups(kind); ++g) {
      TargetList targets;
      Timing()->GetGroupTargets(kind, std::int32_t(g), targets);
      std::string labels;
      // Targets are matched to labels by UID. One that is none of A, B and C adds no letter.
      for (const TargetRef& target : targets)
        for (const char* id : {"A", "B", "C"})
          if (testing::ItemByID(document_, id).uid == target->GetUID()) labels += id;
      groups.push_back(labels);
    }
    return groups;
  }
  // A, B and C in the first group.
  void Gather() {
    // The same request is sent twice on purpose. The first takes B out of group 2, which
    // disappears once it is empty, so C's group becomes group 2 and the second request takes C.
    // The groups go from A, B, C to AB, C and then to ABC.
    ASSERT_EQ(ErrorOf(Move(std::string(kPageLoad) + ":2/targets:1", "end", std::string(kPageLoad) + ":1")),
              0);
    ASSERT_EQ(ErrorOf(Move(std::string(kPageLoad) + ":2/targets:1", "end", std::string(kPageLoad) + ":1")),
              0);
    ASSERT_EQ(Groups(1), (std::vector<std::string>{"ABC"}));
  }

  // A raw pointer that the fixture does not delete; a repeated SetUp simply overwrites it.
  IDataBase* document_ = nullptr;
  // Optional because the dispatcher is constructed from the document, which exists only once SetUp
  // has made it.
  std::optional<host::ScriptDispatcher> dispatcher_;
};

// Reads the starting state both ways, through the manager and through script properties.
TEST_F(TimingScriptsTest, ListsGroupsAndTargetsReadAsTheTimingStands) {
  EXPECT_EQ(Run(std::string(R"({"on": ")") + kEvents + R"(:1", "get": ["event"]})")["value"]["event"],
            "page-load");
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"A", "B", "C"}));
  const ordered_json target =
      Run(std::string(R"({"on": ")") + kPageLoad + R"(:2/targets:1", "get": ["item", "delay"]})");
  EXPECT_EQ(target["value"]["item"], (ordered_json{{"object", "B"}}));
  EXPECT_EQ(target["value"]["delay"], 0.0);
  // A target's position is refused in an ordinary request. The interchange test further down reads
  // the same property after switching the context over.
  EXPECT_EQ(ErrorOf(Run(std::string(R"({"on": ")") + kPageLoad + R"(:2/targets:1", "get": ["position"]})")),
            30615);
}

TEST_F(TimingScriptsTest, MovesWithinAGroupPlaceTheTargetBesideTheReference) {
  // Each case starts from ABC. Both numbers count targets from 1 as they stand before the move,
  // and order is the expected result.
  struct Case {
    int moved;
    const char* to;
    int reference;
    const char* order;
  };
  // In the first case A goes after target 3, which is C, giving BCA. The number still means C
  // although C would be second once A is taken out. With "before" the same pair gives BAC.
  const Case cases[] = {{1, "after", 3, "BCA"},
                        {1, "before", 3, "BAC"},
                        {3, "before", 2, "ACB"},
                        {1, "after", 2, "BAC"},
                        {3, "beginning", 0, "CAB"}};
  for (const Case& c : cases) {
    // Without a fresh document the next case would start from the order that the previous one
    // left, and Gather needs three separate groups to work on.
    SetUp();
    Gather();
    const std::string group = std::string(kPageLoad) + ":1";
    // A reference of 0 stands for no target: the group itself becomes the reference, as
    // "beginning" is asked of a group.
    const std::string reference = c.reference ? group + "/targets:" + std::to_string(c.reference) : group;
    const ordered_json answer = Move(group + "/targets:" + std::to_string(c.moved), c.to, reference);
    ASSERT_EQ(ErrorOf(answer), 0) << answer.dump();
    EXPECT_EQ(Groups(1), (std::vector<std::string>{c.order})) << c.moved << " " << c.to << " " << c.reference;
  }
}

// Follows one timing through five moves, each of which starts from the result of the one before.
// The paths have to be read against the latest expected order, not against the start.
TEST_F(TimingScriptsTest, MovesToGroupsAndListsMakeOrJoinGroups) {
  const std::string list = std::string(kEvents) + ":1";
  // With a group as the reference of "before", the target gets a new group in front of it. C's old
  // group is empty and goes, so the count stays at three.
  ASSERT_EQ(ErrorOf(Move(std::string(kPageLoad) + ":3/targets:1", "before", std::string(kPageLoad) + ":1")),
            0);
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"C", "A", "B"}));
  const ordered_json moved =
      Move(std::string(kPageLoad) + ":2/targets:1", "after", std::string(kPageLoad) + ":3/targets:1");
  // A was alone in group 2 and joins B's group 3, because the reference is a target this time.
  ASSERT_EQ(ErrorOf(moved), 0) << moved.dump();
  // The answer names the target by its place after the move. A's emptied group is gone, so B's
  // group has slid from 3 to 2 and A is its second target.
  EXPECT_EQ(moved["value"], (ordered_json{{"object", std::string(kPageLoad) + ":2/targets:2"}}));
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"C", "BA"}));
  // The end of the event's list means a new last group: A leaves BA, giving C, B, A. The next move
  // takes C from the front to the end, giving B, A, C.
  ASSERT_EQ(ErrorOf(Move(std::string(kPageLoad) + ":2/targets:2", "end", list)), 0);
  ASSERT_EQ(ErrorOf(Move(std::string(kPageLoad) + ":1/targets:1", "end", list)), 0);
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"B", "A", "C"}));
  // A whole group moves here, and "end" needs no reference. The answer again gives the new place,
  // number 3.
  const ordered_json group =
      Run(std::string(R"({"on": ")") + kPageLoad + R"(:1", "call": "move", "with": {"to": "end"}})");
  ASSERT_EQ(ErrorOf(group), 0) << group.dump();
  EXPECT_EQ(group["value"], (ordered_json{{"object", std::string(kPageLoad) + ":3"}}));
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"A", "C", "B"}));
}

// One item may be in two events at a time but not twice in the same one. That lets the test set up
// a destination that refuses A while it accepts B.
TEST_F(TimingScriptsTest, AMoveThatTheOtherEventRefusesLeavesTheTargetWhereItWas) {
  const ordered_json click =
      Run(std::string(R"({"on": ")") + kEvents + R"(", "call": "create", "with": {"event": "page-click"}})");
  ASSERT_EQ(ErrorOf(click), 0) << click.dump();
  const std::string clickList = std::string(kEvents) + ":2";
  // A is added to page click without leaving page load, so both events hold it before the move is
  // tried.
  ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + clickList + R"(/groups", "call": "create", "with": {"item": )" +
                        Object("A") + "}}")),
            0);
  ASSERT_EQ(Groups(2), (std::vector<std::string>{"A"}));
  // A is in page click already: the move is refused and A stays in page load.
  EXPECT_NE(ErrorOf(Move(std::string(kPageLoad) + ":1/targets:1", "end", clickList)), 0);
  // The full order is compared, so A has to be in its old first place, not merely somewhere in
  // page load.
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Groups(2), (std::vector<std::string>{"A"}));
  // B arrives as a new last group, with no delay.
  ASSERT_EQ(ErrorOf(Move(std::string(kPageLoad) + ":2/targets:1", "end", clickList)), 0);
  // B's emptied group has gone from page load, while A, which was refused, is still there.
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Groups(2), (std::vector<std::string>{"A", "B"}));
  // A target of another event as reference names no place in this one.
  EXPECT_EQ(
      ErrorOf(Move(std::string(kPageLoad) + ":1/targets:1", "after", clickList + "/groups:2/targets:1")),
      30477);
}

// All the refused requests run against one and the same document. A change let through by any of
// them would show in the checks after the loop.
TEST_F(TimingScriptsTest, RefusedValuesAreReportedAndChangeNothing) {
  const std::string group = std::string(kPageLoad) + ":1";
  struct Case {
    std::string request;
    int error;
  };
  // The limits are tried from both sides: 101 and 0 for the play count, 61 and -1 for the delay.
  // The delay is also tried while creating a group. The last case asks for "before" without saying
  // before what.
  const Case cases[] = {
      {std::string(R"({"on": ")") + kEvents + R"(", "call": "create", "with": {"event": "click"}})", 0x20528},
      {R"({"on": ")" + group + R"(", "set": {"play-count": 101}})", 30481},
      {R"({"on": ")" + group + R"(", "set": {"play-count": 0}})", 30481},
      {R"({"on": ")" + group + R"(/targets:1", "set": {"delay": 61}})", 30481},
      {R"({"on": ")" + group + R"(/targets:1", "set": {"delay": -1}})", 30481},
      {std::string(R"({"on": ")") + kPageLoad + R"(", "call": "create", "with": {"item": )" + Object("B") +
           R"(, "delay": 61}})",
       30481},
      {R"({"on": ")" + group + R"(", "call": "move", "with": {"to": "before"}})", 30477},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(Run(c.request)), c.error) << c.request;
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Timing()->CountEvents(), 1u);
  // Still the count the group had from the start, so neither 101 nor 0 was stored or clamped into
  // range.
  EXPECT_EQ(Run(R"({"on": ")" + group + R"(", "get": ["play-count"]})")["value"]["play-count"], 1);
  // A delay within the limits goes through on the same path, which shows that the refusals above
  // came from the values and not from the request's form.
  ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + group + R"(/targets:1", "set": {"delay": 1.5}})")), 0);
  EXPECT_EQ(Run(R"({"on": ")" + group + R"(/targets:1", "get": ["delay"]})")["value"]["delay"], 1.5);
}

// A group's position puts it in front of the group that stood there; past the end, last. Items that
// no event holds are listed on the spread's timing; an animated item's self event plays the item.
TEST_F(TimingScriptsTest, PositionsUntimedItemsAndSelfEvents) {
  // Position counts from 0, unlike the number in the path. Position 2 is where C stands, so A
  // lands in front of C and the order becomes B, A, C.
  ASSERT_EQ(ErrorOf(Run(std::string(R"({"on": ")") + kPageLoad + R"(:1", "set": {"position": 2}})")), 0);
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"B", "A", "C"}));
  // Group 1 is B by now. Position 9 lies past the end and is taken as last, not refused.
  ASSERT_EQ(ErrorOf(Run(std::string(R"({"on": ")") + kPageLoad + R"(:1", "set": {"position": 9}})")), 0);
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"A", "C", "B"}));

  const std::string untimed = R"({"on": "spread:1/timing", "get": ["untimed-items"]})";
  EXPECT_EQ(Run(untimed)["value"]["untimed-items"], ordered_json::array());
  // Group 2 is C at this point. Deleting its only group leaves C in no event, which is what makes
  // it appear in the list that was empty just before.
  ASSERT_EQ(ErrorOf(Run(std::string(R"({"on": ")") + kPageLoad + R"(:2", "call": "delete"})")), 0);
  EXPECT_EQ(Run(untimed)["value"]["untimed-items"], ordered_json::array({{{"object", "C"}}}));
  // The list follows from the timing and can only be read; setting it is refused.
  EXPECT_EQ(ErrorOf(Run(R"({"on": "spread:1/timing", "set": {"untimed-items": []}})")), 30474);

  const ordered_json self =
      Run(R"({"on": "A/timing/events", "call": "create", "with": {"event": "self-rollover"}})");
  ASSERT_EQ(ErrorOf(self), 0) << self.dump();
  EXPECT_EQ(Run(R"({"on": "A/timing/events:1", "get": ["event"]})")["value"]["event"], "self-rollover");
  // The request only named the event, yet the new event already has a group whose target is A
  // itself.
  EXPECT_EQ(Run(R"({"on": "A/timing/events:1/groups:1/targets:1", "get": ["item"]})")["value"]["item"],
            (ordered_json{{"object", "A"}}));
}

// Calls the provider directly with an index, where the other tests go through a path. The index
// counts from 0 and the group has a single target, so -1 and 1 lie just outside on either side.
TEST_F(TimingScriptsTest, ANegativeNumberNamesNoTarget) {
  auto resolved = dispatcher_->Resolve(std::string(kPageLoad) + ":1");
  // Resolve gives a variant, and std::get would throw if it held anything but a target.
  ASSERT_TRUE(std::holds_alternative<host::ScriptDispatcher::Target>(resolved));
  Ref<IScript> group = std::get<host::ScriptDispatcher::Target>(resolved).object;
  Ref<IScriptProvider> targets = dispatcher_->ProviderOf(ImplementationID{0x20585});
  ASSERT_TRUE(targets);
  host::ScriptRequest request(host::ScriptRequest::Kind::kCollection, dispatcher_->Context());
  ScriptList found;
  EXPECT_EQ(targets->AppendNthObject(&request, group.get(), -1, found), 30475);
  EXPECT_EQ(targets->AppendNthObject(&request, group.get(), 1, found), 30475);
  EXPECT_EQ(targets->AppendNthObject(&request, group.get(), 0, found), 0);
  // The list is shared by all three calls, so a size of 1 also shows that the two refused calls
  // appended nothing.
  EXPECT_EQ(found.size(), 1u);
}

// Works on one group throughout. After the first request its order is BAC, so targets:2 means A
// and targets:3 means C in everything that follows.
TEST_F(TimingScriptsTest, AnInterchangeAccessCommitsItsTargetChangesOnce) {
  Gather();
  // Stays set for the rest of the test, so every later request here is an interchange access.
  dispatcher_->Context().interchange = true;
  const std::string group = std::string(kPageLoad) + ":1";
  // Collected, then committed when the access closes: B moves to the front, with its new delay.
  ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + group + R"(/targets:2", "set": {"delay": 2.5, "position": 0}})")), 0);
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"BAC"}));
  // Position 0 is the target that the path calls targets:1.
  EXPECT_EQ(Run(R"({"on": ")" + group + R"(/targets:1", "get": ["delay", "position"]})")["value"],
            ordered_json::parse(R"({"delay": 2.5, "position": 0})"));
  // The option lands in the stored target's settings.
  ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + group + R"(/targets:3", "set": {"reverse-on-rolloff": true}})")), 0);
  EXPECT_EQ(Run(R"({"on": ")" + group +
                R"(/targets:3", "get": ["reverse-on-rolloff"]})")["value"]["reverse-on-rolloff"],
            true);
  // Turning the option off again shows that false is stored as well, not just a change to true.
  ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + group + R"(/targets:3", "set": {"reverse-on-rolloff": false}})")), 0);
  EXPECT_EQ(Run(R"({"on": ")" + group +
                R"(/targets:3", "get": ["reverse-on-rolloff"]})")["value"]["reverse-on-rolloff"],
            false);

  // A delay alone is one delay change; with a setting it rides on the one replacement.
  auto count = [](ClassID cls) {
    // Counts the recorded commands of one class, whatever else the request caused to run.
    return std::ranges::count_if(host::testing::Recorded().commands,
                                 [&](const auto& command) { return command.cls == cls; });
  };
  struct Case {
    const char* values;
    std::ptrdiff_t replacements;
    std::ptrdiff_t delays;
  };
  for (const Case& c :
       {Case{R"({"delay": 0.75})", 0, 1}, Case{R"({"delay": 1.25, "reverse-on-rolloff": true})", 1, 0}}) {
    // The record gathers commands from earlier requests too, so it is emptied before each case to
    // leave only that case's own.
    host::testing::ClearRecorded();
    ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + group + R"(/targets:2", "set": )" + c.values + "}")), 0)
        << c.values;
    EXPECT_EQ(count(kReplaceItemInDynamicEventCmdBoss), c.replacements) << c.values;
    EXPECT_EQ(count(kSetItemDelayForDynamicEventCmdBoss), c.delays) << c.values;
  }
  // The second case sent no delay command, so 1.25 can only have arrived with the replacement.
  EXPECT_EQ(Run(R"({"on": ")" + group + R"(/targets:2", "get": ["delay", "reverse-on-rolloff"]})")["value"],
            ordered_json::parse(R"({"delay": 1.25, "reverse-on-rolloff": true})"));

  // A delay change that cannot be made is the access's error, and the delay stays.
  host::testing::RefuseToCreate(kSetItemDelayForDynamicEventCmdBoss);
  const ordered_json refused = Run(R"({"on": ")" + group + R"(/targets:2", "set": {"delay": 3}})");
  // The refusal is lifted before anything is checked, so that it cannot reach the later requests,
  // which need the delay command to be created.
  host::testing::RefuseToCreate(std::nullopt);
  EXPECT_NE(ErrorOf(refused), 0) << refused.dump();
  EXPECT_EQ(Run(R"({"on": ")" + group + R"(/targets:2", "get": ["delay"]})")["value"]["delay"], 1.25);

  // The model holds no delay over a minute: the command refuses it, alone or riding on a
  // replacement, and the target keeps its delay and settings.
  for (const char* values :
       {R"({"delay": 75})", R"({"delay": -1})", R"({"delay": 75, "reverse-on-rolloff": false})"}) {
    const ordered_json tooLong = Run(R"({"on": ")" + group + R"(/targets:2", "set": )" + values + "}");
    // The same kind of delay is turned down with 30481 in an ordinary request. Here the error is
    // the command's own. In the third case the option keeps its value true as well, so a refused
    // delay takes the accompanying setting down with it.
    EXPECT_EQ(ErrorOf(tooLong), kDelayNotSet) << values << " " << tooLong.dump();
    EXPECT_EQ(Run(R"({"on": ")" + group + R"(/targets:2", "get": ["delay", "reverse-on-rolloff"]})")["value"],
              ordered_json::parse(R"({"delay": 1.25, "reverse-on-rolloff": true})"))
        << values;
  }
  EXPECT_EQ(Groups(1), (std::vector<std::string>{"BAC"}));
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// The master's animated items come before the spread's own, and only when they are asked for.
TEST(DynamicTargetsTest, MasterItemsComeFirstWhenAskedFor) {
  testing::StartHost();
  IDataBase* document = testing::MakeDocument(R"({
    "page": {"width": 200, "height": 100},
    "masters": [{"name": "A", "pages": [{"items": [
      {"type": "rect", "id": "folio", "x": 0, "y": 0, "width": 20, "height": 20}]}]}],
    "spreads": [{"pages": [{"master": "A", "items": [
      {"type": "rect", "id": "own", "x": 50, "y": 50, "width": 20, "height": 20}]}]}]})");
  ASSERT_TRUE(document);
  // Only the rectangles' ids differ: "folio" lies on the master page and "own" on the spread's
  // page. Both are animated alike, so the results below differ only by where the items lie.
  for (const char* id : {"folio", "own"})
    ASSERT_EQ(testing::RunRequest(document, std::string(R"({"on": ")") + id +
                                                R"(/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                  .value("error", 0),
              0);
  const UID folio = testing::ItemByID(document, "folio").uid;
  const UIDRef own = testing::ItemByID(document, "own");
  const UIDRef spread{document, GetItemSpreadUID(own)};
  auto targets = UtilsBoss::QueryUtils<Facade::IDynamicTargetsFacade>();
  ASSERT_TRUE(targets);
  std::vector<UID> found;
  // The order is part of the check. The next call passes the same vector and expects own alone, so
  // each call replaces what the vector held instead of adding to it.
  ASSERT_TRUE(targets->CollectDynamicTargets(spread, 0, found, true));
  EXPECT_EQ(found, (std::vector<UID>{folio, own.uid}));
  ASSERT_TRUE(targets->CollectDynamicTargets(spread, 0, found, false));
  EXPECT_EQ(found, (std::vector<UID>{own.uid}));
  // A master counts with what the spread shows of it: none of its items on a hidden layer.
  auto layers = Query<ILayerList>(UIDRef{document, document->GetRootUID()});
  // Hiding the layer takes the master's folio out of the result even though master items are asked
  // for, while the spread's own item is still expected.
  Query<IDocumentLayer>(UIDRef{document, layers->GetNthLayerUID(0)})->SetVisible(false);
  ASSERT_TRUE(targets->CollectDynamicTargets(spread, 0, found, true));
  EXPECT_EQ(found, (std::vector<UID>{own.uid}));
}

// A state's timing offers the multi-state object it lies in among the objects of that kind.
TEST(DynamicTargetsTest, AStateOffersItsOwnMultiStateObject) {
  testing::StartHost();
  IDataBase* document = testing::MakeDocumentWithItems(
      R"([{"type": "states", "id": "m", "states": [
            {"name": "A", "items": [{"type": "rect", "id": "in", "x": 10, "y": 10, "width": 50, "height": 50}]},
            {"name": "B", "items": [{"type": "rect", "x": 10, "y": 10, "width": 50, "height": 50}]}]}])");
  ASSERT_TRUE(document);
  // The state is reached from the rectangle inside it, since the state has no id of its own in the
  // document text.
  const UIDRef state = GetContainingMSOStateRef(testing::ItemByID(document, "in"));
  ASSERT_TRUE(state.IsValid());
  auto targets = UtilsBoss::QueryUtils<Facade::IDynamicTargetsFacade>();
  std::vector<UID> found;
  ASSERT_TRUE(targets->CollectDynamicTargets(state, std::int32_t(DynamicItemKind::kMSOState), found, false));
  // What comes back is the UID of the object "m", not that of the state that was passed in.
  EXPECT_EQ(found, (std::vector<UID>{testing::ItemByID(document, "m").uid}));
  // Nothing in this document is animated. Finding nothing still counts as success: the call
  // returns true and leaves the vector empty.
  ASSERT_TRUE(targets->CollectDynamicTargets(state, std::int32_t(DynamicItemKind::kAnimated), found, false));
  EXPECT_TRUE(found.empty());
}

// A multi-state object's own timing offers what its shown state holds, and nothing of the others.
TEST(DynamicTargetsTest, AMultiStateObjectOffersWhatItsShownStateHolds) {
  testing::StartHost();
  IDataBase* document = testing::MakeDocumentWithItems(
      R"([{"type": "states", "id": "m", "active": "B", "states": [
            {"name": "A", "items": [{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50}]},
            {"name": "B", "items": [{"type": "rect", "id": "b", "x": 10, "y": 10, "width": 50, "height": 50}]}]},
          {"type": "rect", "id": "out", "x": 100, "y": 10, "width": 50, "height": 50}])");
  ASSERT_TRUE(document);
  // All three are animated, so animation alone cannot explain the result: "a" drops out because
  // its state is not the active one, and "out" because it lies outside the object.
  for (const char* id : {"a", "b", "out"})
    ASSERT_EQ(testing::RunRequest(document, std::string(R"({"on": ")") + id +
                                                R"(/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                  .value("error", 0),
              0);
  auto targets = UtilsBoss::QueryUtils<Facade::IDynamicTargetsFacade>();
  std::vector<UID> found;
  ASSERT_TRUE(targets->CollectDynamicTargets(testing::ItemByID(document, "m"),
                                             std::int32_t(DynamicItemKind::kAnimated), found, false));
  EXPECT_EQ(found, (std::vector<UID>{testing::ItemByID(document, "b").uid}));
}

// A target is shown by its own name, a media item without one by its file's name.
TEST(DynamicTargetsTest, TargetsAreShownByNameOrFile) {
  testing::StartHost();
  IDataBase* document = testing::MakeDocumentWithItems(
      R"([{"type": "rect", "id": "r", "name": "Logo", "x": 0, "y": 0, "width": 9, "height": 9},
          {"type": "rect", "id": "plain", "x": 20, "y": 0, "width": 9, "height": 9},
          {"type": "video", "id": "v", "file": "clip.mp4", "x": 40, "y": 0, "width": 9, "height": 9},
          {"type": "video", "id": "named", "name": "Trailer", "file": "clip.mp4", "x": 60, "y": 0, "width": 9, "height": 9},
          {"type": "video", "id": "far", "file": "local.mp4", "url": "https://example.com/films/intro.mp4?from=9",
           "x": 80, "y": 0,
           "width": 9, "height": 9}])");
  ASSERT_TRUE(document);
  auto targets = UtilsBoss::QueryUtils<Facade::IDynamicTargetsFacade>();
  // Gives the media item inside a frame, which is the frame's first child. The ids in the document
  // text belong to the frames.
  auto media = [&](const char* id) {
    return UIDRef{document, Query<IHierarchy>(testing::ItemByID(document, id))->GetChildUID(0)};
  };
  // A media item without a name of its own: its frame's name, else where it plays from.
  EXPECT_EQ(targets->GetDisplayName(media("named")), KXString("Trailer"));
  // The address wins over the local file name, and only its last path part is shown, without the
  // query: "intro.mp4", not "local.mp4".
  EXPECT_EQ(targets->GetDisplayName(media("far")), KXString("intro.mp4"));
  auto names = UtilsBoss::QueryUtils<IItemNameUtils>();
  const UIDRef plain = testing::ItemByID(document, "plain");
  EXPECT_EQ(targets->GetDisplayName(testing::ItemByID(document, "r")), KXString("Logo"));
  // An item with neither name nor file gets the default name. It is compared with what the name
  // utility returns, so the test does not depend on the wording.
  EXPECT_EQ(targets->GetDisplayName(plain), names->GetDefaultName(plain));
  // The frame holds the media item.
  const UIDRef frame = testing::ItemByID(document, "v");
  const UIDRef video{document, Query<IHierarchy>(frame)->GetChildUID(0)};
  EXPECT_EQ(targets->GetDisplayName(video), KXString("clip.mp4"));
}

}  // namespace
}  // namespace lumapage
