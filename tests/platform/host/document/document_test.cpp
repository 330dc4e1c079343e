// The document model: what the loader builds, and user-level commands under undo and redo.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>
#include <variant>

#include "document/document_files.h"
#include "document/document_model.h"
#include "document/json_loader.h"
#include "support/test_host.h"
#include "tessaryn/colors.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/host_database.h"
#include "tessaryn/session.h"
#include "tessaryn/text.h"

namespace {

using lumapage::testing::ItemByID;
using lumapage::testing::MakeDocument;

// Each description that `load` makes of a case fails, and its message names the place and the fault.
template <class Load>
void ExpectRefused(Load load, std::span<const std::pair<const char*, const char*>> cases) {
  // The first text of a pair is handed to load, the second is a piece that the error must contain.
  for (const auto& [given, says] : cases) {
    SCOPED_TRACE(given);
    auto failed = load(given);
    // A failed ASSERT leaves this helper and skips the remaining cases, but the calling test goes
    // on. It also guards the std::get below, which throws if a document was loaded instead.
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    // A search and not a comparison, so the message may carry a file name or more detail around
    // the expected piece.
    EXPECT_NE(std::get<std::string>(failed).find(says), std::string::npos) << std::get<std::string>(failed);
  }
}

// Two spreads with two pages and one. Several references point forward: the logo links to page 3
// and frame "t1" continues in "t2" on the next page, so the loader must resolve names after it has
// met the objects.
constexpr const char* kBrochure = R"({
  "page": {"width": 400, "height": 300}, "layers": ["Back", "Front"],
  "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "logo", "layer": "Front", "x": 10, "y": 20, "width": 30, "height": 40,
       "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#000000"], [1, "#ffffff"]]}, "link": {"page": 3}},
      {"type": "text", "id": "t1", "x": 0, "y": 0, "width": 50, "height": 50, "next": "t2",
       "paragraphs": [{"runs": [{"text": "Hello"}]}, {"align": "center", "runs": [{"text": "World", "size": 20}]}]},
      {"type": "video", "id": "movie", "file": "clip.mp4", "x": 0, "y": 100, "width": 160, "height": 90,
       "playOnPageLoad": true, "navigationPoints": [{"name": "start", "time": 0}, {"name": "middle", "time": 1.5}]},
      {"type": "states", "id": "gallery", "name": "Gallery", "active": "Closed", "states": [
         {"name": "Open", "items": [{"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5}]},
         {"name": "Closed", "items": []}]},
      {"type": "button", "id": "go", "states": {"up": [], "over": []}, "actions": [
         {"on": "release", "do": "next-page"},
         {"on": "release", "do": "video", "target": "movie", "operation": "play-from-point", "point": "middle"},
         {"on": "rollover", "do": "go-to-state", "target": "gallery", "state": "Open"}]}
    ]}, {"items": [{"type": "text", "id": "t2", "x": 0, "y": 0, "width": 50, "height": 50}]}]},
    {"pages": [{"items": [{"type": "group", "id": "g", "clip": "M0 0 L10 0 L10 10 Z",
       "items": [{"type": "path", "d": "M0 0 C1 1 2 2 3 3", "stroke": {"color": "#00ff00", "width": 2}}]}]}]}]
})";

// Loads one description and follows the references between the objects it became, by UID from one
// to the next. The names in the description serve as the way in, through ItemByID.
TEST(DocumentModel, LoaderBuildsSpreadsLayersThreadsMediaStatesAndBehaviours) {
  IDataBase* db = MakeDocument(kBrochure);
  ASSERT_TRUE(db);
  auto pages = Query<IPageList>(UIDRef{db, db->GetRootUID()});
  ASSERT_EQ(pages->GetPageCount(), 3);

  // The logo is on the Front layer of spread 1, and links to page 3.
  UIDRef logo = ItemByID(db, "logo");
  // The item knows its spread layer, and that one the document layer which holds the name; the
  // name can't be read from the item itself.
  auto hierarchy = Query<IHierarchy>(logo);
  auto layer = Query<ISpreadLayer>(UIDRef{db, hierarchy->GetSpreadLayerUID()});
  EXPECT_EQ(Query<IDocumentLayer>(UIDRef{db, layer->GetDocLayerUID()})->GetName(), KXString("Front"));
  // The description gives a corner and a size, the box two corners: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(Query<IGeometry>(logo)->GetBoundingBox(), (KXRect{10, 20, 40, 60}));
  // The path from an item to its page has four steps: source reference, source, hyperlink,
  // destination.
  auto source = Query<IHyperlinkSource>(UIDRef{db, Query<IHyperlinkSourceRef>(logo)->GetSourceUID()});
  auto link = Query<IHyperlink>(UIDRef{db, source->GetHyperlinkUID()});
  // Pages count from 1 in the description and from 0 here, so "page": 3 is the page at index 2.
  EXPECT_EQ(Query<IPageDestination>(UIDRef{db, link->GetDestinationUID()})->GetPageUID(),
            pages->GetNthPageUID(2));

  // The second page's frame continues the story and sits 400 points to the right.
  auto t1 = Query<ITextFrame>(ItemByID(db, "t1"));
  auto story = Query<IStoryText>(UIDRef{db, t1->GetStoryUID()});
  // Each paragraph ends in a carriage return, the last one too. The text belongs to the story that
  // both frames share, not to a frame.
  EXPECT_EQ(story->GetCharacters(), WideString(u"Hello\rWorld\r"));
  EXPECT_EQ(t1->GetNextFrameUID(), ItemByID(db, "t2").uid);
  // "t2" has x 0 on its own page, but the matrix leads to the spread, where the second page starts
  // one page width, 400, further right.
  EXPECT_EQ(InnerToParentMatrix(Query<ITextFrame>(ItemByID(db, "t2")).get()).GetXTranslation(), 400);

  // The video sits in a frame; the button plays it from its second point.
  UID media = Query<IGraphicFrame>(ItemByID(db, "movie"))->GetContentUID();
  EXPECT_TRUE(Query<IMediaAttributes>(UIDRef{db, media})->GetFlagOr(media_keys::kPlayOnPageLoad, false));
  // The description gives 1.5 and the stored value is 1500, so times are kept in thousandths.
  // Index 1 is the second point, "middle".
  EXPECT_EQ(Query<INavigationPoints>(UIDRef{db, media})->GetNth(1).value, 1500);
  auto behaviors = Query<IBehaviorList>(ItemByID(db, "go"));
  // Picks the two "release" actions in their described order and leaves the "rollover" action out,
  // so released[1] is the one that plays the video.
  UIDList released = behaviors->GetBehaviorsOf(behavior_events::kRelease);
  ASSERT_EQ(released.size(), 2u);
  auto play = Query<IBehavior>(UIDRef{db, released[1]});
  // The action names the frame's id, yet its target is the media inside; the loader has to step
  // from one to the other.
  EXPECT_EQ(play->GetTargetUID(), media);
  // Point numbers count from 1, so "middle" is 2 here although GetNth took 1 for it above.
  EXPECT_EQ(play->GetNavigationPointID(), 2);

  // "Closed" is shown first; states keep their order, and activating one takes no undo step.
  auto gallery = Query<IMultiStateObject>(ItemByID(db, "gallery"));
  UIDList states = gallery->GetStatesInOrder();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(gallery->GetActiveState(), states[1]);
  auto toState = Query<IBehavior>(UIDRef{db, behaviors->GetBehaviorsOf(behavior_events::kRollover)[0]});
  // An action refers to a state by its state number. That number is asked of the object, since it
  // need not be the position in the list.
  EXPECT_EQ(toState->GetStateNumber(), gallery->GetStateNumberOf(states[0]));
  // Taken just before the state is activated, to compare with the count afterwards.
  const std::size_t steps = host::UndoCount(db);
  gallery->ActivateState(states[0]);
  EXPECT_EQ(gallery->GetActiveState(), states[0]);
  // Display numbers count from 1 in the order of the states, whichever state is active.
  EXPECT_EQ(gallery->GetDisplayNumber(states[0]), 1);
  EXPECT_EQ(host::UndoCount(db), steps);

  auto group = Query<IClipData>(ItemByID(db, "g"));
  // The clip "M0 0 L10 0 L10 10 Z" is one closed outline, hence one path.
  EXPECT_EQ(group->GetClipPaths().size(), 1u);
  host::CloseDocument(db);
}

// Path numbers read as the C library reads them, "+" and hexadecimal included; a field that the
// loader does not know is named, the first of its object.
TEST(DocumentModel, LoaderReadsPathNumbersExactlyAndNamesTheFirstUnknownField) {
  // The loader is called directly below, so the host is started by hand first.
  lumapage::testing::StartHost();
  // Wraps one item in the smallest document that can hold it, so in the messages the item is
  // items[0].
  auto load = [](const std::string& item) {
    return host::LoadJSONDocumentText(
        R"({"page": {"width": 9, "height": 9}, "spreads": [{"pages": [{"items": [)" + item + "]}]}]}",
        "d.json");
  };
  // Mixes the spellings a number may have: an exponent, a "+" right after the command letter, a
  // comma between numbers, hexadecimal 0x10 for 16, and a missing leading zero.
  auto loaded =
      load(R"({"type": "path", "id": "p", "d": "M 0.1 2e1 L+3,0x10 C .5 -1e-3 7 8 9.8765432109876543e4 9"})");
  ASSERT_TRUE(std::holds_alternative<host::LoadedDocument>(loaded)) << std::get<std::string>(loaded);
  IDataBase* db = std::get<host::LoadedDocument>(loaded).database;
  const PathData& path = Query<IPathGeometry>(ItemByID(db, "p"))->GetPath(0);
  // One point each from M, L and C; the first four numbers of C are control points and add none.
  ASSERT_EQ(path.points.size(), 3u);
  // Compared for equality with what strtod gives, not within a tolerance, so a loader that rounds
  // differently in the last digit fails.
  EXPECT_EQ(path.points[0].anchor, (KXPoint{std::strtod("0.1", nullptr), 20}));
  // A straight segment follows the first point, so its outgoing handle lies on the anchor itself.
  EXPECT_EQ(path.points[0].right, path.points[0].anchor);
  EXPECT_EQ(path.points[1].anchor, (KXPoint{3, 16}));
  // The first control point of a curve belongs to the point it starts from, here the end of the
  // line before it.
  EXPECT_EQ(path.points[1].right, (KXPoint{0.5, std::strtod("-1e-3", nullptr)}));
  EXPECT_EQ(path.points[2].anchor, (KXPoint{std::strtod("9.8765432109876543e4", nullptr), 9}));
  host::CloseDocument(db);

  // Positions count characters from 0 within the path text. In "M 1 2 L 3" the last number stands
  // at 8 and its missing partner is reported at 9, the end of the text. 1e999 is too large for a
  // double and counts as missing.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"type": "path", "d": "M 1e999 0"})", "items[0].d: a number is missing at 2"},
      {R"({"type": "path", "d": "M 1 x"})", "items[0].d: a number is missing at 4"},
      {R"({"type": "path", "d": "M 1 2 L 3"})", "items[0].d: a number is missing at 9"},
      {R"({"type": "rect", "x": 0, "y": 0, "width": 1, "height": "1"})", "items[0].height: is not a number"},
      {R"({"type": "rect", "x": 0, "y": 0, "width": 1, "height": 1, "colour": 1, "size": 2})",
       "items[0].colour: unknown field"},
      {R"({"type": "button", "states": {"up": []}, "actions": [
         {"on": "press", "do": "sound", "target": "x", "operation": "play-from-point"}]})",
       "items[0].actions[0].operation: \"play-from-point\" is no operation of a sound action"},
      {R"({"type": "button", "states": {"up": []}, "actions": [
         {"on": "press", "do": "swf", "target": "x", "operation": "reverse"}]})",
       "items[0].actions[0].operation: \"reverse\" is no operation of a video action"},
  };
  // The rectangle with both "colour" and "size" must be reported for "colour", the one that comes
  // first.
  ExpectRefused(load, refused);
}

// Creates and deletes items by command and checks that undo and redo bring back the same UIDs.
// Other objects refer to an item by its UID, so a new one would break those references.
TEST(DocumentModel, CreatedAndDeletedItemsComeBackUnderTheirUIDs) {
  IDataBase* db = lumapage::testing::MakeDocumentWithItems(
      R"([{"type": "rect", "id": "a", "x": 0, "y": 0, "width": 10, "height": 10}])");
  ASSERT_TRUE(db);
  UIDRef a = ItemByID(db, "a");
  // The parent of an item at the top level is its spread layer; the new item is made beside "a".
  const UIDRef layer{db, Query<IHierarchy>(a)->GetParentUID()};

  UID made;
  // The function given to CreateItem sets the shape and the label as part of the creation. That is
  // why a single undo removes the item, and a redo brings it back complete with both.
  ASSERT_EQ(
      host::commands::CreateItem(
          layer, host::kPathItemClass,
          [](const UIDRef& item) {
            Query<IPathGeometry>(item)->SetPaths({host::RectanglePath({1, 2, 3, 4})}, FillRule::kNonZero);
            Query<IItemName>(item)->SetLabel("b");
          },
          &made),
      kSuccess);
  // Index 1, that is after "a", which was there first.
  EXPECT_EQ(Query<IHierarchy>(layer)->GetChildIndex(made), 1);
  ASSERT_TRUE(host::Undo(db));
  EXPECT_FALSE(db->IsValidUID(made));
  EXPECT_EQ(Query<IHierarchy>(layer)->GetChildCount(), 1);
  ASSERT_TRUE(host::Redo(db));
  ASSERT_TRUE(db->IsValidUID(made));
  // The label was set during the creation, so finding "b" shows that redo restored the contents
  // and not just an empty item.
  EXPECT_EQ(ItemByID(db, "b").uid, made);
  // The four numbers are left, top, right and bottom, not a size, so the bounds equal what
  // RectanglePath was given.
  EXPECT_EQ(Query<IGeometry>(UIDRef{db, made})->GetInnerBounds(), (KXRect{1, 2, 3, 4}));

  // Both items go in one command, so the one undo below has to bring back both.
  ASSERT_EQ(host::commands::DeleteItems(UIDList(db, {a.uid, made})), kSuccess);
  EXPECT_FALSE(db->IsValidUID(a.uid));
  EXPECT_EQ(Query<IHierarchy>(layer)->GetChildCount(), 0);
  ASSERT_TRUE(host::Undo(db));
  // The order among the children must come back as well, because it decides what is drawn on top.
  EXPECT_EQ(Query<IHierarchy>(layer)->GetChildUID(0), a.uid);
  EXPECT_EQ(Query<IHierarchy>(layer)->GetChildUID(1), made);
  EXPECT_EQ(Query<IItemName>(a)->GetLabel(), KXString("a"));
  host::CloseDocument(db);
}

// Three commands in a row are taken back one at a time. The order of the checks follows the undo
// stack: the removal comes back first, then the switch, then the order.
TEST(DocumentModel, BehaviourCommandsReorderRetargetAndSwitchUndoably) {
  IDataBase* db = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "rect", "id": "r", "x": 0, "y": 0, "width": 1, "height": 1},
    {"type": "button", "id": "b", "states": {"up": []}, "actions": [
      {"on": "release", "do": "first-page"}, {"on": "release", "do": "last-page"}, {"on": "press", "do": "url", "url": "x"}]}])");
  ASSERT_TRUE(db);
  UIDRef button = ItemByID(db, "b");
  auto list = Query<IBehaviorList>(button);
  // Kept as the reference for the whole test: released[0] is "first-page" and released[1]
  // "last-page". The "press" action is not part of it, so positions count within one event.
  UIDList released = list->GetBehaviorsOf(behavior_events::kRelease);
  // Moves "last-page" to position 0, ahead of "first-page".
  ASSERT_EQ(host::commands::ReorderBehavior({db, released[1]}, 0), kSuccess);
  EXPECT_EQ(list->GetBehaviorsOf(behavior_events::kRelease)[0], released[1]);
  ASSERT_EQ(host::commands::SetBehaviorEnabled({db, released[0]}, false), kSuccess);
  EXPECT_FALSE(Query<IBehavior>(UIDRef{db, released[0]})->IsEnabled());
  // Removes the behaviour that was just switched off, which leaves "last-page" alone for the
  // release event.
  ASSERT_EQ(host::commands::RemoveBehavior({db, released[0]}), kSuccess);
  EXPECT_EQ(list->GetBehaviorsOf(behavior_events::kRelease).size(), 1u);
  // Undoes the removal; the behaviour is back but still disabled.
  ASSERT_TRUE(host::Undo(db));
  // Undoes the switch, so the behaviour must be enabled again in the check below.
  ASSERT_TRUE(host::Undo(db));
  EXPECT_TRUE(Query<IBehavior>(UIDRef{db, released[0]})->IsEnabled());
  // Undoes the move, after which the list must equal the one read at the start.
  ASSERT_TRUE(host::Undo(db));
  EXPECT_EQ(list->GetBehaviorsOf(behavior_events::kRelease).Values(), released.Values());
  host::CloseDocument(db);
}

// Checks the text form of page ranges in both directions: AppendPagesOfRange reads it and
// GetPageListName writes it.
TEST(DocumentModel, PageRangesNameAndParse) {
  // Five pages in spreads of two and three, so ranges such as "1-3" cross from one spread to the
  // next.
  IDataBase* db = MakeDocument(R"({"page": {"width": 10, "height": 10},
    "spreads": [{"pages": [{}, {}]}, {"pages": [{}, {}, {}]}]})");
  ASSERT_TRUE(db);
  auto pages = Query<IPageList>(UIDRef{db, db->GetRootUID()});
  // An open end runs to the last or from the first page: "4-" is 4 and 5, "-2" is 1 and 2. A page
  // named twice is taken once. Page 6 of five, page 0, a backward range, a letter and an empty
  // text are refused.
  struct Case {
    const char* text;
    std::vector<int> numbers;  // empty: refused
  } cases[] = {{"2", {2}},     {"1-3, 5", {1, 2, 3, 5}},
               {"4-", {4, 5}}, {"-2", {1, 2}},
               {"3, 3", {3}},  {"6", {}},
               {"0", {}},      {"2-1", {}},
               {"a", {}},      {"", {}}};
  for (const Case& c : cases) {
    // A new list for each case, because the method appends to what it is given.
    UIDList list(db);
    const ErrorCode error = pages->AppendPagesOfRange(c.text, list);
    // Success is expected exactly when the case lists page numbers.
    EXPECT_EQ(error == kSuccess, !c.numbers.empty()) << c.text;
    std::vector<int> numbers;
    // The index counts from 0, page numbers from 1.
    for (UID page : list) numbers.push_back(pages->GetPageIndex(page) + 1);
    if (c.numbers.empty()) {
      // A refused range must not leave some of its pages behind in the list.
      EXPECT_TRUE(list.empty()) << c.text;
    } else {
      EXPECT_EQ(numbers, c.numbers) << c.text;
    }
  }
  // Indices 0, 1 and 3 are pages 1, 2 and 4; neighbours are joined into a range, which gives "1-2,
  // 4".
  UIDList some(db, {pages->GetNthPageUID(0), pages->GetNthPageUID(1), pages->GetNthPageUID(3)});
  EXPECT_EQ(pages->GetPageListName(some), KXString("1-2, 4"));
  host::CloseDocument(db);
}

}  // namespace

namespace {

// Takes a behaviour through its life with commands alone: a provider makes it, then it is
// attached, edited, deleted and brought back. Each command finds its subject in the item list or
// in its own data interfaces.
TEST(DocumentModel, BehaviourProvidersMakeAttachEditAndDeleteBehavioursByCommand) {
  IDataBase* db = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "rect", "id": "r", "x": 0, "y": 0, "width": 1, "height": 1},
    {"type": "button", "id": "b", "states": {"up": []}}])");
  ASSERT_TRUE(db);
  const UIDRef button = ItemByID(db, "b");
  auto registry = Query<IServiceRegistry>(GetExecutionContextSession());
  // The query returns a reference that the caller owns, so it is adopted and not counted again.
  auto provider = Ref<IKXUnknown>::Adopt(
      registry->QueryServiceProviderByClassID(kBehaviorProviderServiceID, kMotionBehaviorProviderClass));
  ASSERT_TRUE(provider);
  // The provider carries an IBehavior of its own that serves as a pattern. Its type and target are
  // set before the command is asked for, and the new behaviour must show the same target.
  Query<IBehavior>(provider)->SetType(behavior_types::kMotion);
  Query<IBehavior>(provider)->SetTargetUID(ItemByID(db, "r").uid);

  Ref<ICommand> create = Query<IBehaviorCommandFactory>(provider)->CreateNewBehaviorCommand();
  // The item list changes its meaning in the run: it goes in with the button and comes out with
  // the new behaviour.
  create->SetItemList(UIDList(button));
  ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
  ASSERT_EQ(create->GetItemList().size(), 1u);
  const UIDRef behavior = create->GetItemList().GetRef(0);
  EXPECT_EQ(db->GetClass(behavior.uid), host::kMotionBehaviorClass);
  EXPECT_EQ(Query<IBehavior>(behavior)->GetTargetUID(), ItemByID(db, "r").uid);

  // Creating does not yet tie the behaviour to an event. This command does: the event and the
  // button are its data, and the behaviour is its item.
  Ref<ICommand> attach = CmdUtils::CreateCommand(kAttachBehaviorCmdBoss);
  Query<IBehaviorEventData>(attach)->SetEvent(behavior_events::kRollover);
  Query<IUIDRefData>(attach)->Set(button);
  attach->SetItemList(UIDList(behavior));
  ASSERT_EQ(CmdUtils::ProcessCommand(attach), kSuccess);
  auto list = Query<IBehaviorList>(button);
  EXPECT_EQ(list->GetBehaviorsOf(behavior_events::kRollover).Values(), std::vector<UID>{behavior.uid});

  // The edit command has an IBehavior too. The new setting is written there and reaches the real
  // behaviour when the command is processed.
  Ref<ICommand> edit = Query<IBehaviorCommandFactory>(behavior)->CreateEditCommand();
  Query<IBehavior>(edit)->SetReverseOnRollOff(true);
  ASSERT_EQ(CmdUtils::ProcessCommand(edit), kSuccess);
  EXPECT_TRUE(Query<IBehavior>(behavior)->GetReverseOnRollOff());
  // An edit must leave the tie to the button alone.
  EXPECT_EQ(Query<IBehavior>(behavior)->GetButtonUID(), button.uid);

  Ref<ICommand> remove = Query<IBehaviorCommandFactory>(behavior)->CreateDeleteCommand();
  Query<IBoolData>(remove)->Set(true);
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  // Deletion has two effects, the object is gone and the button's list no longer names it; a UID
  // left in the list would lead nowhere.
  EXPECT_FALSE(db->IsValidUID(behavior.uid));
  EXPECT_TRUE(list->GetAll().empty());
  // One undo must restore both, under the old UID and for the same event.
  ASSERT_TRUE(host::Undo(db));
  EXPECT_EQ(list->GetBehaviorsOf(behavior_events::kRollover).Values(), std::vector<UID>{behavior.uid});
  host::CloseDocument(db);
}

// Duplicates a group in which a button controls a sibling. The copied button must control the
// copied sibling, or a click on the copy would change the original.
TEST(DocumentModel, DuplicatesCopyDescendantsAndBehavioursAndKeepTargetsInside) {
  IDataBase* db = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "group", "id": "g", "items": [
      {"type": "states", "id": "m", "states": [{"name": "A", "items": []}, {"name": "B", "items": []}]},
      {"type": "button", "id": "b", "states": {"up": []}, "actions": [
        {"on": "release", "do": "go-to-state", "target": "m", "state": "B"}]}]}])");
  ASSERT_TRUE(db);
  UIDList copies;
  ASSERT_EQ(host::commands::DuplicateItems(UIDList(ItemByID(db, "g")), &copies), kSuccess);
  ASSERT_EQ(copies.size(), 1u);
  // The children come in the same order as in the original: the object with states first, the
  // button second.
  auto copy = Query<IHierarchy>(copies.GetRef(0));
  ASSERT_EQ(copy->GetChildCount(), 2);
  const UIDRef objectCopy{db, copy->GetChildUID(0)};
  const UIDRef buttonCopy{db, copy->GetChildUID(1)};
  // Copies get no label, so ItemByID with "m" or "b" still leads to the originals, as it does
  // further down.
  EXPECT_TRUE(Query<IItemName>(objectCopy)->GetLabel().empty());
  auto states = Query<IMultiStateObject>(objectCopy)->GetStatesInOrder();
  ASSERT_EQ(states.size(), 2u);
  UIDList actions = Query<IBehaviorList>(buttonCopy)->GetBehaviorsOf(behavior_events::kRelease);
  ASSERT_EQ(actions.size(), 1u);
  auto action = Query<IBehavior>(actions.GetRef(0));
  // The target lay inside the duplicated group and is therefore moved to its copy.
  EXPECT_EQ(action->GetTargetUID(), objectCopy.uid);
  // State numbers here are the UIDs of the states, and a copied state has a new UID. The action
  // must thus be given the number of the copied "B", at index 1.
  EXPECT_EQ(action->GetStateNumber(), std::int32_t(states[1].Get()));
  // The copy has a behaviour object of its own; a shared one would let an edit on one button
  // change the other.
  EXPECT_NE(actions[0],
            Query<IBehaviorList>(ItemByID(db, "b"))->GetBehaviorsOf(behavior_events::kRelease)[0]);
  // A single step takes back the copied group together with the behaviours of the button in it.
  ASSERT_TRUE(host::Undo(db));
  EXPECT_FALSE(db->IsValidUID(copies[0]));
  EXPECT_FALSE(db->IsValidUID(actions[0]));
  host::CloseDocument(db);
}

}  // namespace

namespace {

// Asks the small utility interfaces about one page that holds the kinds they must tell apart:
// objects with states, an item inside a state, a video frame and a button.
TEST(DocumentModel, UtilitiesTellKindsStatesNamesAndLayers) {
  IDataBase* db =
      lumapage::testing::MakeDocument(R"({"page": {"width": 100, "height": 100}, "layers": ["A", "B"],
    "spreads": [{"pages": [{"items": [
      {"type": "states", "id": "gallery", "name": "Gallery", "layer": "B", "states": [
        {"name": "Open", "items": [{"type": "rect", "id": "inside", "x": 0, "y": 0, "width": 1, "height": 1}]}]},
      {"type": "states", "id": "plain", "states": [{"name": "One", "items": []}]},
      {"type": "video", "id": "movie", "file": "m.mp4", "x": 0, "y": 0, "width": 1, "height": 1},
      {"type": "button", "id": "b", "hidden": true, "states": {"up": [], "down": []}}]}]}]})");
  ASSERT_TRUE(db);
  auto tests = UtilsBoss::QueryUtils<IPageItemTests>();
  auto states = UtilsBoss::QueryUtils<IMultiStateUtils>();
  auto names = UtilsBoss::QueryUtils<IItemNameUtils>();
  auto buttons = UtilsBoss::QueryUtils<IButtonStateUtils>();
  // Checked together at the start, since the lines below use them without further tests.
  ASSERT_TRUE(tests && states && names && buttons);
  const UIDRef gallery = ItemByID(db, "gallery");
  const UIDRef inside = ItemByID(db, "inside");
  // A state is a child of its object in the hierarchy, so the first child is "Open".
  const UIDRef open{db, Query<IHierarchy>(gallery)->GetChildUID(0)};
  const UIDRef frame = ItemByID(db, "movie");
  const UIDRef media{db, Query<IGraphicFrame>(frame)->GetContentUID()};

  // A state holds items as a group does, yet it must be told from one. It can't be animated by
  // itself, while the item within it can.
  EXPECT_TRUE(tests->IsState(open));
  EXPECT_FALSE(tests->IsGroup(open));
  EXPECT_FALSE(tests->CanBeAnimated(open));
  EXPECT_TRUE(tests->CanBeAnimated(inside));
  EXPECT_TRUE(tests->IsMultiStateObject(gallery));
  EXPECT_TRUE(tests->MediaHasRelatedItem(media));
  EXPECT_FALSE(tests->CanBeAnimated(media));
  // A frame that holds media is not a plain one.
  EXPECT_FALSE(tests->IsPlainGraphicFrame(frame));

  EXPECT_EQ(states->GetContainerOf(inside), gallery.uid);
  // An item within a state is shown by its object and state, joined by a colon, and not by its own
  // label.
  EXPECT_EQ(states->GetDisplayName(inside), KXString("Gallery:Open"));
  const UIDRef plain = ItemByID(db, "plain");
  const UIDRef one{db, Query<IHierarchy>(plain)->GetChildUID(0)};
  // An object without a name is shown as "MSO" and its UID: with UID 57 the result would be
  // "MSO57:One".
  EXPECT_EQ(states->GetDisplayName(one),
            KXString("MSO").AppendNumber(std::int64_t(plain.uid.Get())).Append(":One"));
  // The second number is the position of the state, counted from 0.
  EXPECT_EQ(states->GetContainingState(inside), std::make_pair(gallery.uid, 0));
  UIDRef enclosing;
  EXPECT_TRUE(states->FindEnclosing(inside, host::kMultiStateObjectClass, enclosing));
  EXPECT_EQ(enclosing, gallery);
  // The search starts above the given item, so an object that lies in no other finds nothing, not
  // even itself.
  EXPECT_FALSE(states->FindEnclosing(gallery, host::kMultiStateObjectClass, enclosing));

  EXPECT_EQ(names->GetName(gallery), KXString("Gallery"));
  EXPECT_EQ(names->GetName(open), KXString("Open"));
  // The default name goes by the kind of item and passes over the label "inside". A rectangle is
  // held as a path, hence "<path>".
  EXPECT_EQ(names->GetDefaultName(inside), KXString("<path>"));
  // Index 1 is the second state that the button describes, "down", which is named "Click".
  EXPECT_EQ(buttons->GetStateName(ItemByID(db, "b"), 1), KXString("Click"));
  EXPECT_TRUE(buttons->StartsHidden(ItemByID(db, "b")));
  auto layers = UtilsBoss::QueryUtils<ILayerUtils>();
  auto layer = Query<IDocumentLayer>(UIDRef{db, layers->GetLayerOf(inside)});
  // The rectangle names no layer itself; it lies on "B" because the object around it does.
  EXPECT_EQ(layer->GetName(), KXString("B"));
  host::CloseDocument(db);
}

// Checks the described looks twice, in the document as loaded and again after saving and opening,
// then the colour a lone layer gets, and at last the descriptions that are refused.
TEST(DocumentModel, LayerColoursHyperlinkBordersAndLineEndsAreDescribedAndStored) {
  lumapage::testing::StartHost();
  IDataBase* db = MakeDocument(R"({"page": {"width": 100, "height": 100},
    "layers": [{"name": "Back", "color": "#336699"}, "Middle", {"name": "Front", "color": "gold"}],
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 0, "y": 0, "width": 10, "height": 10, "link": {"url": "x.org",
       "border": {"width": 2, "color": "red", "style": "dashed"}, "highlight": "invert"}},
      {"type": "rect", "id": "b", "x": 0, "y": 0, "width": 10, "height": 10, "link": {"page": 1}},
      {"type": "path", "id": "p", "d": "M0 0 L10 10",
       "stroke": {"color": "#000000", "start": "arrow", "end": "square"}}]}]}]})");
  ASSERT_TRUE(db);
  auto colors = UtilsBoss::QueryUtils<IInterfaceColors>();
  ASSERT_TRUE(colors);
  // An interface colour is a fixed mix of its own: "green" here is not the pure (0, 1, 0).
  EXPECT_EQ(colors->GetInterfaceColor(colors->FindInterfaceColor("green")),
            (RGBColor{79 / 255.0, 1, 79 / 255.0}));
  // Takes the database as a parameter so that the same checks run on both documents. A failed
  // ASSERT inside leaves just this function, not the test.
  auto check = [&](IDataBase* d) {
    auto layers = Query<ILayerList>(UIDRef{d, d->GetRootUID()});
    ASSERT_EQ(layers->GetCount(), 3);
    auto colorOfLayer = [&](std::int32_t n) {
      RGBColor rgb;
      // Layers store a reference to a colour; its components have to be looked up in the same
      // database.
      EXPECT_TRUE(colors->GetColorComponents(
          d, Query<IDocumentLayer>(UIDRef{d, layers->GetNthLayerUID(n)})->GetColor(), rgb));
      return rgb;
    };
    // The bytes of "#336699" divided by 255. The same divisions stand in the expected value, so
    // the doubles can be compared for equality.
    EXPECT_EQ(colorOfLayer(0), (RGBColor{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}));
    EXPECT_EQ(colorOfLayer(1), colors->GetInterfaceColor(1)) << "the second layer takes the second colour";
    EXPECT_EQ(colorOfLayer(2), (RGBColor{1, 0.6, 0}));
    // The look belongs to the hyperlink, which is reached from the item through its source.
    auto lookOf = [&](const char* id) {
      auto source =
          Query<IHyperlinkSource>(UIDRef{d, Query<IHyperlinkSourceRef>(ItemByID(d, id))->GetSourceUID()});
      return Query<IHyperlinkAppearance>(UIDRef{d, source->GetHyperlinkUID()});
    };
    auto a = lookOf("a");
    EXPECT_TRUE(a->HasBorder());
    EXPECT_EQ(a->GetBorderWidth(), 2);
    EXPECT_EQ(a->GetBorderStyle(), IHyperlinkAppearance::kDashedBorder);
    EXPECT_EQ(a->GetHighlight(), IHyperlinkAppearance::kInvertHighlight);
    RGBColor border;
    EXPECT_TRUE(colors->GetColorComponents(d, a->GetBorderColor(), border));
    EXPECT_EQ(border, (RGBColor{1, 0, 0}));
    auto b = lookOf("b");
    EXPECT_FALSE(b->HasBorder());
    // A link without a border has no colour to resolve, so the call answers false. The variable
    // still holds the red of the first link and is not looked at again.
    EXPECT_FALSE(colors->GetColorComponents(d, b->GetBorderColor(), border));
    EXPECT_EQ(b->GetHighlight(), IHyperlinkAppearance::kNoHighlight);
    // One end is set to "arrow" and the other to "square", so that swapped ends would show.
    const Stroke& stroke = Query<IGraphicStyle>(ItemByID(d, "p"))->GetStroke();
    EXPECT_EQ(stroke.start, Stroke::LineEnd::kArrow);
    EXPECT_EQ(stroke.end, Stroke::LineEnd::kSquare);
  };
  check(db);
  const auto file = lumapage::testing::ScratchFolder() / "colours.tsn";
  ASSERT_TRUE(host::SaveDataBase(db, file));
  // Closed before the file is opened, so the second check works on what was stored and not on the
  // document in memory.
  host::CloseDocument(db);
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  check(opened.database);
  host::CloseDocument(opened.database);

  // A document's only layer is the first interface colour.
  IDataBase* plain = MakeDocument(R"({"page": {"width": 9, "height": 9}, "spreads": [{"pages": [{}]}]})");
  ASSERT_TRUE(plain);
  RGBColor first;
  auto layers = Query<ILayerList>(UIDRef{plain, plain->GetRootUID()});
  EXPECT_TRUE(colors->GetColorComponents(
      plain, Query<IDocumentLayer>(UIDRef{plain, layers->GetNthLayerUID(0)})->GetColor(), first));
  // With no layers described there is still one, and it takes the colour at position 0 of the
  // interface colours, in line with the second layer above taking position 1.
  EXPECT_EQ(first, (RGBColor{79 / 255.0, 153 / 255.0, 1}));
  host::CloseDocument(plain);

  // One row gives the layers, an addition to the rectangle and a piece of the message. Rows about
  // layers leave the addition empty.
  const struct {
    const char* layers;
    const char* item;
    const char* says;
  } refused[] = {
      {R"([{"name": "A", "color": "mauve"}])", "", "layers[0].color: \"mauve\" is neither a colour"},
      {R"([{"color": "red"}])", "", "layers[0]: \"name\" is missing"},
      {R"(["A"])", R"(, "link": {"url": "u", "border": {"width": 0}})",
       "link.border.width: is a width from 1 to 100"},
      {R"(["A"])", R"(, "link": {"url": "u", "border": {"style": "dotted"}})",
       "link.border.style: \"dotted\" is none of"},
      {R"(["A"])", R"(, "link": {"url": "u", "highlight": "glow"})", "link.highlight: \"glow\" is none of"},
      {R"(["A"])", R"(, "stroke": {"color": "#000000", "end": "circle"})",
       "stroke.end: \"circle\" is none of"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.says);
    // The addition is pasted in behind the rectangle's last field, which is why each one starts
    // with a comma.
    auto failed = host::LoadJSONDocumentText(
        std::string(R"({"page": {"width": 9, "height": 9}, "layers": )") + c.layers +
            R"(, "spreads": [{"pages": [{"items": [{"type": "rect", "x": 0, "y": 0, "width": 1, "height": 1)" +
            c.item + "}]}]}]}",
        "d.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_NE(std::get<std::string>(failed).find(c.says), std::string::npos) << std::get<std::string>(failed);
  }
}

// A text frame keeps where its lines and its first baseline sit, and its stroke, through saving and
// opening; what it cannot take is refused where it stands.
TEST(DocumentModel, ATextFramesPlaceOfLinesAndStrokeAreDescribedAndStored) {
  lumapage::testing::StartHost();
  using Justification = ITextFrame::VerticalJustification;
  using Offset = ITextFrame::FirstBaseline::Offset;
  // The field goes between the frame's height and its paragraphs. It starts with a comma, or is
  // empty to test the defaults.
  auto load = [](const std::string& field) {
    return host::LoadJSONDocumentText(
        R"({"page": {"width": 300, "height": 300}, "spreads": [{"pages": [{"items": [
          {"type": "text", "id": "t", "x": 0, "y": 0, "width": 300, "height": 300)" +
            field + R"(, "paragraphs": [{"runs": [{"text": "x"}]}]}]}]}]})",
        "d.json");
  };
  // The same stroke as "#102030", width 3 and dash [4, 2] in the last case, built by hand for
  // comparison.
  Stroke dashed;
  dashed.paint = {Paint::Kind::kSolid, {0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0}};
  dashed.width = 3;
  dashed.dash = {4, 2};
  // Pairs a field with what the frame must report. A case names just what its field changes and
  // leaves the rest at the defaults, so a field that disturbs another setting is caught.
  struct Case {
    const char* field;
    Justification justification;
    ITextFrame::FirstBaseline firstBaseline;
    Stroke stroke;
  };
  // The first row has no field and spells out the default for the baseline, ascent with a minimum
  // of 0.
  const Case cases[] = {
      {"", Justification::kTop, {Offset::kAscent, 0}, {}},
      {R"(, "verticalAlign": "top")", Justification::kTop, {}, {}},
      {R"(, "verticalAlign": "center")", Justification::kCenter, {}, {}},
      {R"(, "verticalAlign": "bottom")", Justification::kBottom, {}, {}},
      {R"(, "verticalAlign": "justify")", Justification::kJustify, {}, {}},
      {R"(, "firstBaseline": {"offset": "cap-height"})", Justification::kTop, {Offset::kCapHeight, 0}, {}},
      {R"(, "firstBaseline": {"offset": "leading"})", Justification::kTop, {Offset::kLeading, 0}, {}},
      {R"(, "firstBaseline": {"offset": "x-height", "minimum": 3.5})",
       Justification::kTop,
       {Offset::kXHeight, 3.5},
       {}},
      {R"(, "firstBaseline": {"offset": "em-box"})", Justification::kTop, {Offset::kEmBoxHeight, 0}, {}},
      {R"(, "firstBaseline": {"offset": "fixed", "minimum": 40})",
       Justification::kTop,
       {Offset::kFixed, 40},
       {}},
      {R"(, "stroke": {"color": "#102030", "width": 3, "dash": [4, 2]})", Justification::kTop, {}, dashed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto loaded = load(c.field);
    ASSERT_TRUE(std::holds_alternative<host::LoadedDocument>(loaded)) << std::get<std::string>(loaded);
    IDataBase* db = std::get<host::LoadedDocument>(loaded).database;
    // Runs on the loaded document and again on the opened one, so a setting lost in the file fails
    // in the second run.
    auto expect = [&](IDataBase* database) {
      const UIDRef frame = ItemByID(database, "t");
      EXPECT_EQ(Query<ITextFrame>(frame)->GetVerticalJustification(), c.justification);
      EXPECT_EQ(Query<ITextFrame>(frame)->GetFirstBaseline(), c.firstBaseline);
      EXPECT_EQ(Query<IGraphicStyle>(frame)->GetStroke(), c.stroke);
    };
    expect(db);
    const auto file = lumapage::testing::ScratchFolder() / "text-frame.tsn";
    // The cases share one file name; each document is closed before the next case writes over it.
    ASSERT_TRUE(host::SaveDataBase(db, file));
    host::CloseDocument(db);
    host::OpenResult opened = host::OpenDocument(file);
    ASSERT_TRUE(opened.database) << opened.error;
    expect(opened.database);
    host::CloseDocument(opened.database);
  }
  // Wrong words, a negative minimum, an unknown field "at" and a stroke without a colour. The last
  // two check just the place in the message, not its wording.
  const std::pair<const char*, const char*> refusals[] = {
      {R"(, "verticalAlign": "middle")", "items[0].verticalAlign: \"middle\" is none of"},
      {R"(, "firstBaseline": {"offset": "middle"})", "items[0].firstBaseline.offset: \"middle\" is none of"},
      {R"(, "firstBaseline": {"minimum": -1})", "items[0].firstBaseline.minimum: lies from 0 to 100000"},
      {R"(, "firstBaseline": {"offset": "fixed", "at": 3})", "items[0].firstBaseline"},
      {R"(, "stroke": {"width": 2})", "items[0].stroke"}};
  for (const auto& [field, says] : refusals) {
    SCOPED_TRACE(field);
    auto refused = load(field);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find(says), std::string::npos) << std::get<std::string>(refused);
  }
}

// A run's link and its neighbour with the same link are one source; an anchor holds its place in
// the story and names the page it lies on to the links that go to it.
TEST(DocumentModel, TextLinksShareTheirSourceAndAnchorsKnowTheirPlace) {
  lumapage::testing::StartHost();
  // The runs become the second paragraph, behind one that holds "x", so positions in the story
  // don't start at 0 for them. The second text is for further items after the frame.
  auto load = [](const std::string& runs, const std::string& after = "") {
    return host::LoadJSONDocumentText(
        R"({"page": {"width": 300, "height": 300}, "spreads": [{"pages": [{"items": [
          {"type": "text", "id": "t", "x": 0, "y": 0, "width": 300, "height": 300, "paragraphs": [
            {"runs": [{"text": "x"}]}, {"runs": [)" +
            runs + "]}]}" + after + "]}]}]}",
        "d.json");
  };
  // The same link, however it is spaced.
  auto loaded = load(R"({"text": "Go ", "link": {"url": "a.org"}}, {"text": "on", "link": { "url":"a.org" }},
                        {"text": " back", "link": {"anchor": "top"}}, {"text": "Top", "anchor": "top"})",
                     R"(, {"type": "rect", "id": "r", "x": 0, "y": 0, "width": 9, "height": 9,
                           "link": {"anchor": "top"}})");
  ASSERT_TRUE(std::holds_alternative<host::LoadedDocument>(loaded)) << std::get<std::string>(loaded);
  IDataBase* db = std::get<host::LoadedDocument>(loaded).database;
  const UIDRef frame = ItemByID(db, "t");
  const UID story = Query<ITextFrame>(frame)->GetStoryUID();
  // Index 1 is the paragraph with the given runs: "Go ", "on", " back" and "Top".
  const std::vector<TextRun>& runs = Query<IStoryText>(UIDRef{db, story})->GetParagraphs()[1].runs;
  // The two links differ in spaces alone, so the loader has to compare what they say and not how
  // they are written.
  EXPECT_EQ(runs[0].linkSource, runs[1].linkSource);
  EXPECT_NE(runs[1].linkSource, runs[2].linkSource);
  auto source = Query<IHyperlinkSource>(UIDRef{db, runs[2].linkSource});
  ASSERT_TRUE(source);
  // The source of a link in text is the story, since the text may flow through several frames.
  EXPECT_EQ(source->GetSourceItemUID(), story);
  const UID destination = Query<IHyperlink>(UIDRef{db, source->GetHyperlinkUID()})->GetDestinationUID();
  auto anchor = Query<ITextAnchorDestination>(UIDRef{db, destination});
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->GetName(), KXString("top"));
  // The destination and the run point at the same marker, and the marker knows the position.
  EXPECT_EQ(anchor->GetMarkerUID(), runs[3].anchor);
  // Counts the characters before "Top": "x" with its paragraph end is 2, "Go " 3, "on" 2 and "
  // back" 5, so the anchor stands at 12.
  EXPECT_EQ(Query<ITextMarker>(UIDRef{db, runs[3].anchor})->GetTextIndex(), 2 + 3 + 2 + 5);
  // An item may link to the anchor too.
  auto itemSource =
      Query<IHyperlinkSource>(UIDRef{db, Query<IHyperlinkSourceRef>(ItemByID(db, "r"))->GetSourceUID()});
  ASSERT_TRUE(itemSource);
  // Both links lead to the one destination made for the anchor, and the text link even comes
  // before the run that defines it.
  EXPECT_EQ(Query<IHyperlink>(UIDRef{db, itemSource->GetHyperlinkUID()})->GetDestinationUID(), destination);
  host::CloseDocument(db);

  // The run numbers count within the second paragraph. An anchor name must be unique and known,
  // and its run needs a character; a link takes an address or an anchor, not both.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"text": "a", "link": {"url": "a.org", "anchor": "b"}})",
       "runs[0].link: has either \"url\" or \"anchor\""},
      {R"({"text": "a", "link": {"anchor": "nowhere"}})",
       "runs[0].link.anchor: no anchor is named \"nowhere\""},
      {R"({"text": "a", "anchor": "b"}, {"text": "c", "anchor": "b"})",
       "runs[1].anchor: duplicate anchor \"b\""},
      {R"({"text": "", "anchor": "b"})", "runs[0].anchor: needs a character to stand on"},
      {R"({"text": "a", "footnote": [{"runs": [{"text": "n", "anchor": "b"}]}]})",
       "anchor: a footnote or a table's cell holds no anchor"},
      {R"({"text": "a", "color": {"linear": [0, 0]}})", "runs[0].color.linear: is [x1, y1, x2, y2]"},
      {R"({"text": "a", "stroke": {"color": "#000000", "width": 0}})", "runs[0].stroke.width: is above 0"},
      {R"({"text": "a", "stroke": {"width": 1}})", "runs[0].stroke: \"color\" is missing"},
  };
  // The helper passes just the runs, so nothing is added after the frame.
  ExpectRefused(load, refused);
}

// An inline item belongs to the frame whose run holds it, also after an inline frame of its own.
TEST(DocumentModel, AnInlineItemAfterAnInlineFrameSitsInTheFrameOfItsRun) {
  // The outer frame holds two inline items in one run list, and the first is a text frame with
  // runs of its own.
  IDataBase* db = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "text", "id": "outer", "x": 0, "y": 0, "width": 300, "height": 300, "paragraphs": [{"runs": [
      {"text": "a"},
      {"inline": {"type": "text", "id": "inner", "x": 0, "y": 0, "width": 50, "height": 20,
                  "paragraphs": [{"runs": [{"text": "b"}]}]}},
      {"inline": {"type": "rect", "id": "r", "x": 0, "y": 0, "width": 5, "height": 5}}]}]}])");
  ASSERT_TRUE(db);
  const UID outer = ItemByID(db, "outer").uid;
  EXPECT_EQ(Query<IHierarchy>(ItemByID(db, "inner"))->GetParentUID(), outer);
  // Once the runs of "inner" are done, the loader must go back to "outer"; if it did not, the
  // rectangle would end up as a child of "inner".
  EXPECT_EQ(Query<IHierarchy>(ItemByID(db, "r"))->GetParentUID(), outer);
  host::CloseDocument(db);
}

}  // namespace

namespace {

// A stored document is held to what loading a description allows: a tree too deep for drawing, or an
// item moved past the pasteboard, is refused when it is opened, by the item's id.
TEST(DocumentModel, StoredDocumentsAreRefusedWhenTooDeepOrOffThePasteboard) {
  // The depth counts the levels below the layer, with the item itself as the last. A null message
  // means that the document must open: 256 levels just fit, 300 do not.
  struct Case {
    const char* name;
    int depth;
    KXMatrix move;
    const char* says;
  } cases[] = {
      {"deep", 300, KXMatrix(), ": nested deeper than 256"},
      {"moved", 1, KXMatrix(1, 0, 0, 1, 0, 2e6), ": item deepest: lies outside the pasteboard"},
      {"not a number", 1, KXMatrix(std::nan(""), 0, 0, 1, 0, 0),
       ": item deepest: its bounds are not finite numbers"},
      {"fits", 256, KXMatrix(), nullptr},
  };
  for (const Case& c : cases) {
    IDataBase* db = lumapage::testing::MakeDocumentWithItems(
        R"([{"type": "rect", "id": "top", "x": 0, "y": 0, "width": 10, "height": 10}])");
    ASSERT_TRUE(db);
    // The new tree hangs from the same layer as "top".
    UID parent = Query<IHierarchy>(ItemByID(db, "top"))->GetParentUID();
    // Makes one group fewer than the depth, since the item adds the last level: for 256 that is
    // 255 groups and the item. The objects are made directly, without a description, so the loader
    // has no chance to refuse them.
    for (int i = 1; i < c.depth; ++i) parent = host::MakeItem(db, host::kGroupClass, parent);
    const UIDRef deepest{db, host::MakeItem(db, host::kPathItemClass, parent)};
    Query<IPathGeometry>(deepest)->SetPaths({host::RectanglePath({0, 0, 5, 5})}, FillRule::kNonZero);
    Query<IItemName>(deepest)->SetLabel("deepest");
    // Moves the item after its shape is set. The shape is harmless; the matrix alone takes it two
    // million points down or turns its bounds into something that is no number.
    Query<ITransform>(deepest)->SetInnerToParentMatrix(c.move);
    const auto file = lumapage::testing::ScratchFolder() / (std::string(c.name) + ".tsdoc");
    // Saving succeeds for the bad documents as well; the refusal must come from opening them.
    ASSERT_TRUE(host::SaveDataBase(db, file));
    host::CloseDocument(db);

    // The result holds either the database, which the caller has to close, or the message.
    auto opened = host::OpenDocumentFile(file, lumapage::testing::Elements());
    if (!c.says) {
      ASSERT_TRUE(std::holds_alternative<IDataBase*>(opened)) << std::get<std::string>(opened);
      host::CloseDocument(std::get<IDataBase*>(opened));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::string>(opened)) << c.name;
    const std::string& error = std::get<std::string>(opened);
    // With position 0, rfind tests for a prefix: the message must begin with the file's path,
    // followed by the item.
    EXPECT_EQ(error.rfind(file.string() + ": item ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // One fault gives one line.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The walk over what a spread shows goes layer by layer as drawing does: on each shown layer the
// items that each page's master puts there, then the spread's own, each before its descendants.
TEST(SpreadIteratorTest, VisitsWhatTheSpreadShowsInDrawingOrder) {
  lumapage::testing::StartHost();
  IDataBase* d = MakeDocument(R"({
    "page": {"width": 200, "height": 100}, "layers": ["Back", "Front"],
    "masters": [
      {"name": "A", "pages": [{"items": [
        {"type": "rect", "id": "ma", "layer": "Back", "x": 0, "y": 0, "width": 9, "height": 9},
        {"type": "group", "id": "mg", "layer": "Front", "items": [
          {"type": "rect", "id": "mgi", "x": 0, "y": 0, "width": 9, "height": 9}]}]}]},
      {"name": "B", "pages": [{"items": [
        {"type": "rect", "id": "mb", "layer": "Front", "x": 0, "y": 0, "width": 9, "height": 9}]}]}],
    "spreads": [{"pages": [
      {"master": "A", "items": [{"type": "rect", "id": "own", "layer": "Back", "x": 0, "y": 0, "width": 9, "height": 9}]},
      {"master": "B", "items": [{"type": "group", "id": "g", "layer": "Front", "items": [
        {"type": "rect", "id": "gi", "x": 0, "y": 0, "width": 9, "height": 9}]}]}]}]})");
  ASSERT_TRUE(d);
  // Turns the visited objects into a line of names. An object outside the list of ids adds
  // nothing, and one visited twice would appear twice, so the comparisons below catch repeats too.
  struct Names final : ICallback {
    IDataBase* database;
    std::string seen;
    void Visit(const UIDRef& object) override {
      for (const char* id : {"ma", "mg", "mgi", "mb", "own", "g", "gi"})
        if (ItemByID(database, id) == object) seen += std::string(seen.empty() ? "" : " ") + id;
    }
  };
  const UIDRef spread{d, Query<ISpreadList>(UIDRef{d, d->GetRootUID()})->GetNthSpreadUID(0)};
  auto walk = CreateObject<ISpreadIterator>(kSpreadIteratorClass);
  ASSERT_TRUE(walk);
  // Starts with an empty record for each walk. Iterate calls Visit before it returns, so the local
  // object lives long enough.
  auto visited = [&](std::int32_t flags) {
    Names names;
    names.database = d;
    walk->Iterate(spread, &names, flags);
    return names.seen;
  };
  const std::int32_t both = ISpreadIterator::kPageItems | ISpreadIterator::kMasterItems;
  // On "Back" come "ma" from the first page's master and then "own". On "Front" come "mg" with
  // "mgi" from the first master, "mb" from the second, and last the spread's own "g" with "gi".
  EXPECT_EQ(visited(both), "ma own mg mgi mb g gi");
  // Each flag alone drops the other kind and keeps the order of what remains.
  EXPECT_EQ(visited(ISpreadIterator::kPageItems), "own g gi");
  EXPECT_EQ(visited(ISpreadIterator::kMasterItems), "ma mg mgi mb");
  auto layers = Query<ILayerList>(UIDRef{d, d->GetRootUID()});
  // With "Front" hidden its items drop out, the master's as well as the spread's own, and what
  // lies on "Back" is left.
  Query<IDocumentLayer>(UIDRef{d, layers->FindLayer("Front")})->SetVisible(false);
  EXPECT_EQ(visited(both), "ma own");
  host::CloseDocument(d);
}

}  // namespace
