// Presets through scripts and the facades: save, write, import and apply; presets in use; files that
// a failed save or import must keep; the default timing of a first animation; motion paths taken
// from path items.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "lumapage/facades/animation_attribute_suite.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/motion_facade.h"
#include "lumapage/facades/private_animation_utils.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "object_model/host_classes.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/file.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

using nlohmann::ordered_json;

// Reads in binary so that line ends are compared as they are stored. A file that cannot be opened
// gives an empty string and no error, so a caller that compares contents must first know that the
// file was there.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs script requests and facade calls against one new document per test. a and b are plain
// rectangles, p is a closed path and inner sits in a group. They start without animation, so a
// test that needs one adds it first.
class MotionPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static initializer runs once per process, here before the first StartHost. It points the
    // roaming data at the scratch folder, so presets that the tests save do not land in the user's
    // own folder.
    static const bool roaming = [] {
      host::SetRoamingDataFolder(TsFile(testing::ScratchFolder() / "roaming"));
      return true;
    }();
    (void)roaming;
    testing::StartHost();
    document_ = testing::MakeDocumentWithItems(
        R"([{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 100, "height": 50},
            {"type": "rect", "id": "b", "x": 200, "y": 10, "width": 80, "height": 80},
            {"type": "path", "id": "p", "d": "M 300 300 L 400 300 L 400 350 Z"},
            {"type": "group", "id": "g", "items": [
              {"type": "rect", "id": "inner", "x": 300, "y": 100, "width": 30, "height": 30}]}])");
    ASSERT_TRUE(document_);
    // Made here and not in the constructor because it needs the document. A new one per test also
    // gives each test a new context.
    dispatcher_.emplace(testing::Elements(), document_, testing::ScratchFolder());
  }
  // Parsing throws on malformed JSON, so a badly pieced request ends the test instead of returning
  // an error code.
  ordered_json Run(const std::string& request) { return dispatcher_->Run(ordered_json::parse(request)); }
  // An answer without an error entry counts as 0, which is success.
  static int ErrorOf(const ordered_json& answer) { return answer.value("error", 0); }
  Ref<IAnimationAttributeData> Attribute(const char* id) {
    return Query<IAnimationAttributeData>(testing::ItemByID(document_, id));
  }
  // Page events are kept on the spread and not on the item, so this goes from a to its spread. The
  // other items lie on the same spread, so their places are found here too.
  Ref<IDynamicEventTimingMgr> SpreadTiming() {
    const UIDRef item = testing::ItemByID(document_, "a");
    return Query<IDynamicEventTimingMgr>(UIDRef{document_, Query<IHierarchy>(item)->GetSpreadUID()});
  }
  Ref<Facade::IAnimationFacade> Animation() { return UtilsBoss::QueryUtils<Facade::IAnimationFacade>(); }
  Ref<Facade::IMotionFacade> Motion() { return UtilsBoss::QueryUtils<Facade::IMotionFacade>(); }

  IDataBase* document_ = nullptr;
  std::optional<host::ScriptDispatcher> dispatcher_;
};

TEST_F(MotionPresetsTest, AFirstAnimationJoinsPageLoadOnceAndUndoTakesItOut) {
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")), 0);
  ASSERT_EQ(SpreadTiming()->CountGroups(1), 1u);
  ASSERT_EQ(ErrorOf(Run(R"({"on": "b/animation", "set": {"rotation": [[0, 0], [12, 90]]}})")), 0);
  ASSERT_EQ(SpreadTiming()->CountGroups(1), 2u);
  TargetList last;
  // Groups count from 0, so index 1 is the second group. b joined after a and stands behind it.
  SpreadTiming()->GetGroupTargets(1, 1, last);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]->GetUID(), testing::ItemByID(document_, "b").uid);
  // a is already animated, so neither this change nor the facade's below may add it to the event a
  // second time.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"loop": true}})")), 0);
  EXPECT_EQ(SpreadTiming()->CountGroups(1), 2u);
  EXPECT_TRUE(Animation()->SetLoop(testing::ItemByID(document_, "a"), false));
  EXPECT_EQ(SpreadTiming()->CountGroups(1), 2u);
  // The four changes are the opacity, the rotation and the two loop settings. The timing places
  // have no steps of their own, so undoing four steps empties the event as well.
  ASSERT_EQ(ErrorOf(Run(R"({"undo": 4})")), 0);
  EXPECT_EQ(SpreadTiming()->CountGroups(1), 0u);
  EXPECT_FALSE(Attribute("a")->HasAnimation());
}

TEST_F(MotionPresetsTest, ASavedPresetTravelsThroughAFileToAnotherItem) {
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 10], [20, 90]], "loop": true}})")),
            0);
  const ordered_json saved = Run(R"({"on": "a/animation", "call": "save", "with": {"name": "Travel"}})");
  ASSERT_EQ(ErrorOf(saved), 0) << saved.dump();
  // A loop-only change keeps the preset that the item uses.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"loop": false}})")), 0);
  // The preset is still an object here and not a word such as none, so the item has not lost its
  // link to it.
  EXPECT_TRUE(Run(R"({"on": "a/animation", "get": ["preset"]})")["value"]["preset"].is_object());

  const auto file = testing::ScratchFolder() / "travel-copy.xml";
  ASSERT_EQ(ErrorOf(Run(R"({"on": "app/presets:Travel", "call": "save-file", "with": {"file": ")" +
                        file.string() + R"("}})")),
            0);
  const std::string text = Contents(file);
  // The message is cut to the first 20 characters so that a failure does not print the whole file.
  ASSERT_TRUE(text.starts_with("<AnimationCore")) << text.substr(0, 20);
  const ordered_json imported =
      Run(R"({"on": "app/presets", "call": "import", "with": {"file": ")" + file.string() + R"("}})");
  ASSERT_EQ(ErrorOf(imported), 0) << imported.dump();
  // The answer names the new preset by its script path, which is spliced into the requests that
  // follow.
  const std::string preset = imported["value"]["object"].get<std::string>();
  // An imported preset is named after its file, travel-copy, and not after the Travel preset it
  // was written from.
  EXPECT_EQ(Run(R"({"on": ")" + preset + R"(", "get": ["name"]})")["value"]["name"], "travel-copy");

  ASSERT_EQ(ErrorOf(Run(R"({"on": "b/animation", "set": {"preset": {"object": ")" + preset + R"("}}})")), 0);
  const ordered_json a = Run(R"({"on": "a/animation", "get": ["opacity", "duration"]})");
  const ordered_json b = Run(R"({"on": "b/animation", "get": ["opacity", "duration"]})");
  // Loop is left out of the comparison, because a was set to false after the preset was saved with
  // it on.
  EXPECT_EQ(a["value"], b["value"]);

  // The document's copy is what the items use: it cannot go.
  const ordered_json refused = Run(R"({"on": "document/presets:Travel", "call": "delete"})");
  EXPECT_EQ(ErrorOf(refused), 0x20529) << refused.dump();
  EXPECT_EQ(ErrorOf(Run(R"({"on": "document/presets:Travel", "get": ["name"]})")), 0);
}

TEST_F(MotionPresetsTest, FailedSavesAndImportsKeepTheirFiles) {
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 10], [20, 90]]}})")), 0);
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "call": "save", "with": {"name": "Kept"}})")), 0);
  TsFile kept;
  ASSERT_TRUE(MotionPresetUtils::GetPresetFilePath("Kept", kept));
  const std::string before = Contents(kept.Path());
  // Without this, two failed reads would both give an empty string and the comparison below would
  // pass for a file that never existed.
  ASSERT_FALSE(before.empty());
  // b has no animation: nothing is written, and the preset's file stays as it was.
  UIDRef preset;
  EXPECT_EQ(Animation()->SaveAsPreset(testing::ItemByID(document_, "b"), "Kept", preset, true), 0x2051C);
  EXPECT_EQ(Contents(kept.Path()), before);
  // The destination already exists with other text, so the test can tell a save that fails early
  // from one that first empties the file.
  const auto other = testing::WriteFile(testing::ScratchFolder() / "other.xml", "not motion");
  EXPECT_EQ(ErrorOf(Run(R"({"on": "b/animation", "call": "save-file", "with": {"file": ")" + other.string() +
                        R"("}})")),
            0x2051C);
  EXPECT_EQ(Contents(other), "not motion");

  struct Case {
    const char* request;
    int error;
  };
  // Both names hold a path separator, a slash in one and a backslash in the other, and are refused
  // with the same code for a save and for a duplicate.
  const Case cases[] = {
      {R"({"on": "a/animation", "call": "save", "with": {"name": "a/b"}})", 0x20515},
      {R"({"on": "app/presets:Kept", "call": "duplicate", "with": {"name": "..\\up"}})", 0x20515},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(Run(c.request)), c.error) << c.request;

  const auto bad = testing::WriteFile(testing::ScratchFolder() / "bad.xml", "<nothing/>");
  const auto text = testing::WriteFile(testing::ScratchFolder() / "note.txt", "x");
  // Starts as a made-up UID, so the check below shows that a failed import resets it.
  UID made = UID(7);
  EXPECT_EQ(Motion()->ImportPresetFiles({TsFile(bad)}, made, false), 0x2050D);
  EXPECT_EQ(made, kInvalidUID);
  // One bad file answers with its own error, while two failing files answer with a different code
  // for the batch.
  EXPECT_EQ(Motion()->ImportPresetFiles({TsFile(bad), TsFile(text)}, made, false), 0x20533);
  // These imports were not interactive, so the failure is told by the return value alone and the
  // global code stays clear.
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(Contents(bad), "<nothing/>");
}

TEST_F(MotionPresetsTest, AClosedPathBecomesAMotionPathFromTheOriginAndUndoRestoresBoth) {
  const UIDRef item = testing::ItemByID(document_, "a");
  const UIDRef path = testing::ItemByID(document_, "p");
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")), 0);
  const std::size_t steps = host::UndoCount(document_);
  // The last argument asks for the path item to be deleted once its path has been taken.
  ASSERT_TRUE(Animation()->SetMotionPathFromPathItem(item, path, true));
  EXPECT_FALSE(document_->IsValidUID(path.uid));
  MotionPath stored;
  ASSERT_TRUE(Animation()->GetMotionPath(item, stored));
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored.front().anchor, (KXPoint{0, 0}));
  EXPECT_EQ(stored.back().anchor, (KXPoint{0, 0}));
  // The path's second corner is at 400, 300 and its start at 300, 300, so the stored anchor is
  // 100, 0.
  EXPECT_EQ(stored[1].anchor, (KXPoint{100, 0}));
  EXPECT_TRUE(Animation()->SetMotionPath(item, stored));  // the same path: no change, no step
  while (host::UndoCount(document_) > steps) ASSERT_TRUE(host::Undo(document_));
  EXPECT_TRUE(document_->IsValidUID(path.uid));
  EXPECT_FALSE(Attribute("a")->HasMotionPath());
}

TEST_F(MotionPresetsTest, TheDocumentsLinkedPathItemIsClearedAndDeletedOnlyWhenAsked) {
  const UIDRef root{document_, document_->GetRootUID()};
  Ref<ILinkedPathItem> link = Query<ILinkedPathItem>(root);
  ASSERT_TRUE(link);
  // The facade takes any object and looks for a link on it, so the document is passed through its
  // base interface.
  Ref<IKXUnknown> rootObject = Query<IDocument>(root);
  const UIDRef b = testing::ItemByID(document_, "b");
  const UIDRef inner = testing::ItemByID(document_, "inner");
  // Writes the link directly inside a transaction, without going through a command. The UID is not
  // checked, which lets the last part of the test link an item that is already gone.
  auto linkTo = [&](const UIDRef& item) {
    document_->BeginTransaction();
    link->SetLinkedItemUID(item.uid);
    document_->EndTransaction();
  };

  // With false the link alone goes, and b must survive.
  linkTo(b);
  EXPECT_EQ(Animation()->DeleteLinkedPathItem(rootObject.get(), false), kSuccess);
  EXPECT_EQ(link->GetLinkedItemUID(), kInvalidUID);
  EXPECT_TRUE(document_->IsValidUID(b.uid));

  // Taking a path item's path with deletion also deletes the item the document links.
  linkTo(inner);
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")), 0);
  // Three things go with this one call: p, whose path is taken, then inner, which the document
  // links, and the link itself.
  ASSERT_TRUE(Animation()->SetMotionPathFromPathItem(testing::ItemByID(document_, "a"),
                                                     testing::ItemByID(document_, "p"), true));
  EXPECT_FALSE(document_->IsValidUID(inner.uid));
  EXPECT_EQ(link->GetLinkedItemUID(), kInvalidUID);

  // A link to nothing is only cleared; an object without a link has nothing to do.
  linkTo(inner);
  EXPECT_EQ(Animation()->DeleteLinkedPathItem(rootObject.get(), true), kSuccess);
  EXPECT_EQ(link->GetLinkedItemUID(), kInvalidUID);
  // A page item's hierarchy carries no such link, and having nothing to do is a success and not an
  // error.
  EXPECT_EQ(Animation()->DeleteLinkedPathItem(Query<IHierarchy>(b).get(), true), kSuccess);
}

TEST_F(MotionPresetsTest, AMarkedMotionPathItemIsTheOnlyCandidate) {
  const UIDRef item = testing::ItemByID(document_, "a");
  const UIDRef path = testing::ItemByID(document_, "p");
  // p is a path, but being a path is not enough. The drawn one below differs in having been made
  // from a motion path.
  EXPECT_FALSE(Animation()->IsMotionPathCandidate(path));
  // In both points the three positions coincide, so there are no curve handles and the path is a
  // straight line from 0,0 to 50,20.
  ASSERT_TRUE(Animation()->SetMotionPath(
      item, {KXPathPoint{{0, 0}, {0, 0}, {0, 0}}, KXPathPoint{{50, 20}, {50, 20}, {50, 20}}}));
  const UIDRef drawn = Animation()->CreatePathItemFromMotionPath(item);
  ASSERT_TRUE(drawn.IsValid());
  EXPECT_TRUE(Animation()->IsMotionPathCandidate(drawn));
  EXPECT_FALSE(Animation()->IsMotionPathCandidate(item));

  // Drawn on the item's layer, not inside the item's group.
  const UIDRef inner = testing::ItemByID(document_, "inner");
  ASSERT_TRUE(Animation()->SetMotionPath(
      inner, {KXPathPoint{{0, 0}, {0, 0}, {0, 0}}, KXPathPoint{{50, 20}, {50, 20}, {50, 20}}}));
  const UIDRef beside = Animation()->CreatePathItemFromMotionPath(inner);
  ASSERT_TRUE(beside.IsValid());
  // The parent of inner is the group g, so a path drawn as its sibling would have the group as
  // parent and fail here.
  EXPECT_EQ(Query<IHierarchy>(beside)->GetParentUID(), Query<IHierarchy>(inner)->GetSpreadLayerUID());
}

TEST_F(MotionPresetsTest, PresetsAreMadeNamedAndFoundInTheirList) {
  const ordered_json made = Run(R"({"on": "app/presets", "call": "create"})");
  ASSERT_EQ(ErrorOf(made), 0) << made.dump();
  // The new preset has no known name yet, so it is addressed by the path in the answer until the
  // rename below.
  const std::string preset = made["value"]["object"].get<std::string>();
  ASSERT_EQ(ErrorOf(Run(R"({"on": ")" + preset + R"(", "set": {"name": "Made Here", "description": "d"}})")),
            0);
  EXPECT_EQ(Run(R"({"on": "app/presets:Made Here", "get": ["description"]})")["value"]["description"], "d");
  struct Case {
    std::string request;
    int error;
  };
  // The first three cases use the preset just made: its own present name is refused, and so is an
  // AnimationCore element with nothing in it. The same empty element on Fade In gives another
  // code, so being built in is reported rather than the poor contents.
  const Case cases[] = {
      {R"({"on": "app/presets:Made Here", "set": {"name": "Made Here"}})", 0x20514},
      {R"({"on": "app/presets:Made Here", "set": {"contents": "<AnimationCore/>"}})", 0x2050F},
      {R"({"on": "app/presets:Made Here", "get": ["edit-locked"]})", 30615},
      // A built-in preset, found by the name the user sees, keeps its name, contents and place.
      {R"({"on": "app/presets:Fade In", "set": {"name": "Faded"}})", 0x20512},
      {R"({"on": "app/presets:Fade In", "set": {"contents": "<AnimationCore/>"}})", 0x20511},
      {R"({"on": "app/presets:Fade In", "call": "delete"})", 0x20510},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(Run(c.request)), c.error) << c.request;
  // No name is given, so the copy has to receive one of its own. The check below asks just that it
  // differs from the original's.
  const ordered_json copy = Run(R"({"on": "app/presets:Made Here", "call": "duplicate"})");
  ASSERT_EQ(ErrorOf(copy), 0) << copy.dump();
  EXPECT_NE(Run(R"({"on": ")" + copy["value"]["object"].get<std::string>() +
                R"(", "get": ["name"]})")["value"]["name"],
            "Made Here");
}

TEST_F(MotionPresetsTest, AnAskedDeleteCanBeCancelledAndAnInteractiveImportTellsTheUser) {
  const ordered_json made = Run(R"({"on": "app/presets", "call": "create"})");
  ASSERT_EQ(ErrorOf(made), 0);
  Ref<IMotionPresetMgr> presets = UtilsBoss::QueryUtils<IMotionPresetUtils>()->GetMotionPresetMgr(nullptr);
  const std::int32_t count = presets->GetPresetCount();
  // The created preset was added at the end of the list, so its index is the count less one.
  const UIDRef preset{presets->GetPresetDataBase(), presets->GetNthPresetUID(count - 1)};
  // Clears any remembered choice not to be asked again, which would keep the question from
  // appearing.
  host::ResetDontShowAgain();
  // Taking the alerts also empties the record, so the size checked below counts just the question
  // asked by this delete.
  host::TakeRecordedAlerts();
  // Answer 3 cancels and answer 1, used further down, confirms. A cancelled delete returns 2 and
  // leaves the list as it was.
  host::ScriptAlertAnswers({3});
  EXPECT_EQ(Motion()->DeletePreset(preset, true), 2);
  EXPECT_EQ(presets->GetPresetCount(), count);
  EXPECT_EQ(host::TakeRecordedAlerts().size(), 1u);
  host::ScriptAlertAnswers({1});
  EXPECT_EQ(Motion()->DeletePreset(preset, true), kSuccess);
  EXPECT_EQ(presets->GetPresetCount(), count - 1);

  // A script that may ask the user asks before a delete too.
  const ordered_json other = Run(R"({"on": "app/presets", "call": "create"})");
  ASSERT_EQ(ErrorOf(other), 0);
  const std::string path = other["value"]["object"].get<std::string>();
  // Permission to ask the user sits in the dispatcher's context, so it affects the requests run
  // from here until it is turned off again.
  dispatcher_->Context().interactive = true;
  host::ResetDontShowAgain();
  host::TakeRecordedAlerts();
  host::ScriptAlertAnswers({3});
  EXPECT_EQ(ErrorOf(Run(R"({"on": ")" + path + R"(", "call": "delete"})")), 2);
  dispatcher_->Context().interactive = false;
  EXPECT_EQ(host::TakeRecordedAlerts().size(), 1u);
  // The first preset was deleted and a second one made, so the total is back at the earlier count,
  // with the cancelled delete having removed nothing.
  EXPECT_EQ(presets->GetPresetCount(), count);

  const auto bad = testing::WriteFile(testing::ScratchFolder() / "broken.xml", "<nothing/>");
  UID imported = kInvalidUID;
  EXPECT_EQ(Motion()->ImportPresetFiles({TsFile(bad)}, imported, true), 0x2050D);
  // An interactive import also leaves its error in the global code, unlike the quiet imports in
  // the test above.
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), 0x2050D);
  // The code is shared by the whole process, so leaving it set would make later tests start with
  // an error.
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
}

// Answers that once claimed success for what did not happen.
TEST_F(MotionPresetsTest, RefusalsAreAnsweredAsRefusals) {
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")), 0);
  const UIDRef a = testing::ItemByID(document_, "a");
  // Neither value can come from the animation, so an unchanged frame below shows that a refusal
  // writes nothing.
  std::int32_t frame = -7;
  double value = -7;
  // Opacity has two keys, at frames 0 and 12, so there is no key with index 5. Frame 3 in the next
  // call lies between them, and a value there is not made up from its neighbours.
  EXPECT_FALSE(Animation()->GetKeyAtIndex(a, AnimationTrack::kAlpha, 5, frame, value));
  EXPECT_FALSE(Animation()->GetValueAtKey(a, AnimationTrack::kAlpha, 3, value));
  EXPECT_EQ(frame, -7);
  const std::size_t steps = host::UndoCount(document_);
  // Frame 400 is far past the end of this short animation. Together with the duration that is not
  // a number, it must leave no step to undo.
  EXPECT_FALSE(Animation()->SetKey(a, AnimationTrack::kAlpha, 400, 50));
  EXPECT_FALSE(Animation()->SetDuration(a, std::nan("")));
  EXPECT_EQ(host::UndoCount(document_), steps);

  // A plain file stands where the export path needs a folder, so the file inside it cannot be
  // written.
  const auto blocked = testing::WriteFile(testing::ScratchFolder() / "plain-file", "x");
  Ref<IMotionPresetMgr> presets = UtilsBoss::QueryUtils<IMotionPresetUtils>()->GetMotionPresetMgr(nullptr);
  const UIDRef first{presets->GetPresetDataBase(), presets->GetNthPresetUID(0)};
  EXPECT_EQ(Motion()->ExportPresetFile(first, TsFile(blocked / "inside.xml")), 0x2051C);

  // With nothing selected, a preset that is not listed is nothing to delete.
  Ref<IAnimationAttributeSuite> idle = CreateObject<IAnimationAttributeSuite>(host::kDefaultSelectionClass);
  ASSERT_TRUE(idle);
  // Applying accepts even a UID that is not listed. That preset cannot be exported, and deleting
  // it counts as done.
  EXPECT_EQ(idle->ApplyPreset(UIDRef{presets->GetPresetDataBase(), UID(0x7FFFFFF0)}), kSuccess);
  EXPECT_FALSE(idle->CanExportPreset());
  EXPECT_TRUE(idle->DeletePreset());
  const std::int32_t count = presets->GetPresetCount();
  EXPECT_EQ(idle->ApplyPreset(first), kSuccess);
  EXPECT_TRUE(idle->CanExportPreset());
  EXPECT_FALSE(idle->CanDeletePreset());  // built in
  EXPECT_EQ(presets->GetPresetCount(), count);

  // A delete that the user cancels keeps the preset, and the panel forgets it all the same.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "app/presets", "call": "create"})")), 0);
  // A preset made by create goes to the end of the list, so it is the one at the count less one.
  const UIDRef made{presets->GetPresetDataBase(), presets->GetNthPresetUID(presets->GetPresetCount() - 1)};
  EXPECT_EQ(idle->ApplyPreset(made), kSuccess);
  ASSERT_TRUE(idle->CanDeletePreset());
  host::ResetDontShowAgain();
  host::ScriptAlertAnswers({3});
  // The return value does not tell whether the preset went: it is true although the user
  // cancelled. The lookup below shows that the preset still holds the last index.
  EXPECT_TRUE(idle->DeletePreset());
  EXPECT_EQ(presets->FindPresetByUID(made.uid), presets->GetPresetCount() - 1);
  EXPECT_FALSE(idle->CanDeletePreset());
  EXPECT_FALSE(idle->CanExportPreset());
  // Clears the process-wide code so that nothing from the scripted alert reaches the next test.
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
}

TEST_F(MotionPresetsTest, AMotionObjectGivesEveryFrameOfAProperty) {
  auto facade = UtilsBoss::QueryUtils<Facade::IPrivateAnimationFacade>();
  ASSERT_TRUE(facade);
  // b has no animation, and the answer for that is null and not an object with zero frames.
  EXPECT_EQ(facade->CreateMotionObject(testing::ItemByID(document_, "b")), nullptr);
  // The keys sit on the first and last of the 24 frames, so the values run from 0 to 90 over the
  // full length with no flat part at either end.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"rotation": [[0, 0], [23, 90]]}})")), 0);
  // The facade hands over a raw pointer that the caller must delete, so it goes into a unique_ptr
  // at once.
  std::unique_ptr<Facade::IPrivateAnimationFacade::MotionObject> motion(
      facade->CreateMotionObject(testing::ItemByID(document_, "a")));
  ASSERT_TRUE(motion);
  EXPECT_EQ(motion->GetFrameCount(), 24);
  std::vector<double> rotation;
  std::vector<double> again;
  ASSERT_TRUE(motion->GetValue(7, rotation));
  // The list has one value per frame and not one per key: 24 entries from two keys.
  ASSERT_EQ(rotation.size(), 24u);
  EXPECT_DOUBLE_EQ(rotation.front(), 0);
  EXPECT_DOUBLE_EQ(rotation.back(), 90);
  // Numbers 7 and 10 both give the rotation, so the lists must be equal. Number 11 is refused.
  ASSERT_TRUE(motion->GetValue(10, again));
  EXPECT_EQ(again, rotation);
  EXPECT_FALSE(motion->GetValue(11, again));
}

TEST_F(MotionPresetsTest, ATransferredAnimationTakesTheSourcesPlaceAndUnusedPresetsGo) {
  // The preset comes from the application's list, and using it puts a copy in the document, which
  // the count of 1 further down relies on.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"preset": {"object": "app/presets:1"}}})")), 0);
  ASSERT_EQ(SpreadTiming()->CountGroups(1), 1u);
  auto utils = UtilsBoss::QueryUtils<IPrivateDynamicEventTimingUtils>();
  ASSERT_TRUE(utils);
  const UIDRef a = testing::ItemByID(document_, "a");
  const UIDRef b = testing::ItemByID(document_, "b");
  EXPECT_EQ(utils->TransferAnimation(a, b), kSuccess);
  EXPECT_FALSE(Attribute("a")->HasAnimation());
  EXPECT_TRUE(Attribute("b")->HasAnimation());
  TargetList first;
  // Group 0 was the place of a. Finding b there as the sole target shows that the place was taken
  // over and not added behind.
  SpreadTiming()->GetGroupTargets(1, 0, first);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->GetUID(), b.uid);

  // b still uses the document's copy of the preset; nothing else is in the list.
  Ref<IMotionPresetMgr> presets = UtilsBoss::QueryUtils<IMotionPresetUtils>()->GetMotionPresetMgr(document_);
  ASSERT_EQ(presets->GetPresetCount(), 1);
  utils->RemoveUnusedDocumentPresets(document_);
  EXPECT_EQ(presets->GetPresetCount(), 1);
  // Setting none ends the last use of the copy. The same cleanup that kept it a moment ago must
  // now remove it.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "b/animation", "set": {"preset": "none"}})")), 0);
  utils->RemoveUnusedDocumentPresets(document_);
  EXPECT_EQ(presets->GetPresetCount(), 0);
}

// A path item that is no motion path hands its page-event places to the item it is linked with.
TEST_F(MotionPresetsTest, ALinkedPlainPathItemHandsItsPageEventPlacesToTheItem) {
  const UIDRef p = testing::ItemByID(document_, "p");
  const UIDRef a = testing::ItemByID(document_, "a");
  ASSERT_FALSE(Animation()->IsMotionPathCandidate(p));
  Ref<IDynamicEventTimingMgr> timing = SpreadTiming();
  // Puts the path item in the page-load event by hand, since without an animation it has no place
  // there to hand over.
  ASSERT_TRUE(
      timing->AddTarget(kPageLoad, timing->CreateTarget(p.uid, TimingTargetKind::kOther, 0x20501), -1));
  auto state = Query<IPrivateDynamicEventStateData>(a);
  ASSERT_TRUE(state);
  std::vector<std::int32_t> kinds;
  // Checks that a has nothing recorded yet, so what is found after the call must have come from
  // it.
  ASSERT_FALSE(state->GetRecordedPageEventKinds(kinds));
  UtilsBoss::QueryUtils<IPrivateDynamicEventTimingUtils>()->LinkOrUnmarkPathItem(p, a);
  EXPECT_TRUE(state->GetRecordedPageEventKinds(kinds));
  EXPECT_EQ(kinds, std::vector<std::int32_t>{kPageLoad});
  TargetList recorded;
  state->GetRecordedTargets(kPageLoad, recorded);
  ASSERT_EQ(recorded.size(), 1u);
  // The recorded target still names the path item and not a, so whoever reads the record must
  // expect the UID of p.
  EXPECT_EQ(recorded[0]->GetUID(), p.uid);
}

// Unmarking a drawn motion path makes it an ordinary path: it accepts every attribute again, those
// that follow a refused one included, and its stroke is the document's plain one.
TEST_F(MotionPresetsTest, AnUnmarkedMotionPathIsAnOrdinaryPathAgain) {
  const UIDRef item = testing::ItemByID(document_, "a");
  ASSERT_TRUE(Animation()->SetMotionPath(
      item, {KXPathPoint{{0, 0}, {0, 0}, {0, 0}}, KXPathPoint{{50, 20}, {50, 20}, {50, 20}}}));
  const UIDRef drawn = Animation()->CreatePathItemFromMotionPath(item);
  ASSERT_TRUE(drawn.IsValid());
  auto sets = Query<IAttributeKindSets>(drawn);
  auto style = Query<IGraphicStyle>(drawn);
  ASSERT_TRUE(sets && style);
  constexpr ClassID kStrokeWeight{0x6E64}, kDashGapColor{0x6E74}, kStartMarkScale{0x6E79};
  for (ClassID kind : {kStrokeWeight, kDashGapColor, kStartMarkScale})
    EXPECT_FALSE(sets->Accepts(kind)) << std::hex << kind.Get();
  // A drawn motion path has a mark at its end, which sets it apart from a plain stroke. The check
  // makes sure that there is something for the unmarking to remove.
  ASSERT_NE(style->GetStroke().end, Stroke::LineEnd::kNone);

  // Giving the item as its own partner asks for unmarking and not for linking, as the checks below
  // show.
  UtilsBoss::QueryUtils<IPrivateDynamicEventTimingUtils>()->LinkOrUnmarkPathItem(drawn, drawn);
  EXPECT_FALSE(Animation()->IsMotionPathCandidate(drawn));
  for (ClassID kind : {kStrokeWeight, kDashGapColor, kStartMarkScale})
    EXPECT_TRUE(sets->Accepts(kind)) << std::hex << kind.Get();
  // Fetched after the unmarking, so the checks see the new stroke and not the one tested above.
  const Stroke& stroke = style->GetStroke();
  EXPECT_EQ(stroke.start, Stroke::LineEnd::kNone);
  EXPECT_EQ(stroke.end, Stroke::LineEnd::kNone);
  EXPECT_EQ(stroke.width, 1.0);
  EXPECT_EQ(stroke.paint.kind, Paint::Kind::kSolid);
  EXPECT_EQ(stroke.paint.color, RGBColor{});
}

// A transfer or move that no target takes leaves the source's animation and timing where they were.
TEST_F(MotionPresetsTest, AnAnimationThatNoTargetTakesStaysWithItsSource) {
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")), 0);
  auto utils = UtilsBoss::QueryUtils<IPrivateDynamicEventTimingUtils>();
  const UIDRef a = testing::ItemByID(document_, "a");
  const UIDRef spread{document_, Query<IHierarchy>(a)->GetSpreadUID()};
  // Lies 100 above the highest UID in use, so nothing in the document can have it.
  const UIDRef stale{document_, UID(document_->GetHighestUID().Get() + 100)};
  struct Case {
    const char* name;
    // The lambdas have different types, so std::function is what lets them share one table. They
    // capture by reference and run while the locals are still there.
    std::function<ErrorCode()> run;
  } cases[] = {
      {"transfer to the spread", [&] { return utils->TransferAnimation(a, spread); }},
      {"transfer to a stale UID", [&] { return utils->TransferAnimation(a, stale); }},
      {"move to no items", [&] { return utils->MoveAnimationToItems(a, UIDList(document_)); }},
      {"move to the spread", [&] { return utils->MoveAnimationToItems(a, UIDList(spread)); }},
      {"move to a stale UID", [&] { return utils->MoveAnimationToItems(a, UIDList(stale)); }},
  };
  for (const Case& c : cases) {
    // Having no taker is not an error: the calls answer success, so the return value alone does
    // not say whether anything moved.
    EXPECT_EQ(c.run(), kSuccess) << c.name;
    EXPECT_TRUE(Attribute("a")->HasAnimation()) << c.name;
    TargetList first;
    // Reads the place again after each case. It must still be a's, which also means that the next
    // case starts from the same state.
    SpreadTiming()->GetGroupTargets(1, 0, first);
    ASSERT_EQ(first.size(), 1u) << c.name;
    EXPECT_EQ(first[0]->GetUID(), a.uid) << c.name;
  }
}

// Each item of a move takes the animation and the self event; only the first takes the source's
// place in the page events, since the source is no longer found there for the next one.
TEST_F(MotionPresetsTest, AMoveToSeveralItemsGivesEachTheAnimationAndTheFirstThePlace) {
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")), 0);
  // Adds an event on the item itself next to the page-load place it got with its animation, so the
  // move has two kinds of timing to carry.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/timing/events", "call": "create", "with": {"event": "self-click"}})")),
            0);
  auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  const UIDRef a = testing::ItemByID(document_, "a");
  const UIDRef b = testing::ItemByID(document_, "b");
  const UIDRef inner = testing::ItemByID(document_, "inner");
  ASSERT_EQ(timing->GetSelfEventKind(a), kSelfClick);

  // Building the list from a reference also sets its database, so the second item needs just its
  // UID.
  UIDList to(b);
  to.push_back(inner.uid);
  ASSERT_EQ(UtilsBoss::QueryUtils<IPrivateDynamicEventTimingUtils>()->MoveAnimationToItems(a, to), kSuccess);
  EXPECT_FALSE(Attribute("a")->HasAnimation());
  EXPECT_EQ(timing->GetSelfEventKind(a), kNoEvent);
  for (const char* id : {"b", "inner"}) {
    EXPECT_TRUE(Attribute(id)->HasAnimation()) << id;
    EXPECT_EQ(timing->GetSelfEventKind(testing::ItemByID(document_, id)), kSelfClick) << id;
  }
  // Three items have been involved, but one group remains. inner has the animation and the self
  // event without a place on the page.
  ASSERT_EQ(SpreadTiming()->CountGroups(kPageLoad), 1u);
  TargetList first;
  SpreadTiming()->GetGroupTargets(kPageLoad, 0, first);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->GetUID(), b.uid);
}

// The hooks that other modules test with: a preset applied with its error text, and an item's motion
// read back as the preset's text and as the motion description.
TEST_F(MotionPresetsTest, TheTestHooksApplyAPresetAndReadItsMotionBack) {
  auto hooks = UtilsBoss::QueryUtils<IMotionTestUtils>();
  ASSERT_TRUE(hooks);
  Ref<IMotionPresetMgr> presets = UtilsBoss::QueryUtils<IMotionPresetUtils>()->GetMotionPresetMgr(nullptr);
  const UIDRef preset{presets->GetPresetDataBase(), presets->GetNthPresetUID(0)};
  const UIDRef a = testing::ItemByID(document_, "a");

  KXString error;
  // The list has a database but no items. The refusal is explained in the error text, and a stays
  // without animation.
  EXPECT_FALSE(hooks->ApplyPresetToItems(UIDList(document_), preset, &error));
  EXPECT_EQ(error.GetUTF8String(), "Need at least one selected page item.");
  EXPECT_FALSE(Attribute("a")->HasAnimation());
  KXString xml;
  // Starts at -1 so that the 0 expected after the refusal must have been written by the call.
  std::int64_t length = -1;
  EXPECT_FALSE(hooks->GetItemPresetMotionXml(a, &xml));
  EXPECT_FALSE(hooks->GetItemMotionDescription(a, length));
  EXPECT_EQ(length, 0);

  // Emptied first, since the text of the refused call above would otherwise make the check for an
  // empty error fail.
  error = KXString();
  ASSERT_TRUE(hooks->ApplyPresetToItems(UIDList(a), preset, &error)) << error.GetUTF8String();
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(Attribute("a")->HasAnimation());
  // Unlike the facade's apply, the hook adds no timing.
  EXPECT_EQ(SpreadTiming()->CountGroups(kPageLoad), 0u);
  ASSERT_TRUE(hooks->GetItemPresetMotionXml(a, &xml));
  EXPECT_NE(xml.GetUTF8String().find("<AnimationCore"), std::string::npos)
      << xml.GetUTF8String().substr(0, 200);
  const SharedBytes description = hooks->GetItemMotionDescription(a, length);
  ASSERT_TRUE(description);
  EXPECT_GT(length, 0);
  // The length is given twice, as an output and as the size of the bytes, and the two must agree.
  EXPECT_EQ(std::size_t(length), description->size());
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// What a preview shows of a motion: the first and last of each track, with the scale at 100 where
// it does not change.
TEST_F(MotionPresetsTest, ATrackSummaryHoldsTheEndsOfWhatChanges) {
  auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
  std::vector<std::pair<double, double>> motion, scale;
  std::vector<double> rotation, opacity;
  const UIDRef a = testing::ItemByID(document_, "a");
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"opacity": [[0, 20], [23, 80]]}})")), 0);
  ASSERT_TRUE(utils->BuildTrackLists(a, motion, scale, rotation, opacity));
  using Pairs = std::vector<std::pair<double, double>>;
  EXPECT_TRUE(motion.empty());
  // Opacity is the one track that changes. The scale list still gets its two ends at 100, while
  // the motion list stays empty.
  EXPECT_EQ(scale, (Pairs{{100, 100}, {100, 100}}));
  EXPECT_EQ(opacity, (std::vector<double>{20, 80}));

  // Scales across only, from 50 to 150, so the other half of each scale pair stays at 100. The
  // motion path runs from 0,0 to 120,40.
  ASSERT_EQ(ErrorOf(Run(R"({"on": "a/animation", "set": {"scale-x": [[0, 50], [23, 150]],
      "rotation": [[0, 10], [23, 90]], "motion-path": [[[[0, 0], [0, 0], [0, 0]],
      [[120, 40], [120, 40], [120, 40]]], true]}})")),
            0);
  // The vectors still hold the first answer. Two entries in each afterwards show that the lists
  // are replaced and not added to.
  ASSERT_TRUE(utils->BuildTrackLists(a, motion, scale, rotation, opacity));
  EXPECT_EQ(motion, (Pairs{{0, 0}, {120, 40}}));
  EXPECT_EQ(scale, (Pairs{{50, 100}, {150, 100}}));
  EXPECT_EQ(rotation, (std::vector<double>{10, 90}));
}

// The events an owner may use, and those of a target in it.
TEST(AnimationUtilsTest, EachOwnerOffersItsOwnEvents) {
  IDataBase* document = testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50},
      {"type": "video", "id": "v", "file": "clip.mp4", "x": 100, "y": 10, "width": 50, "height": 50},
      {"type": "button", "id": "go", "states": {
        "up": [{"type": "rect", "x": 60, "y": 150, "width": 100, "height": 40}]}}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(testing::RunRequest(document, R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .value("error", 0),
            0);
  auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
  const UIDRef a = testing::ItemByID(document, "a");
  const UIDRef spread{document, Query<IHierarchy>(a)->GetSpreadUID()};
  // A video is placed inside a frame, and the timing target is the content, so this takes the
  // frame's first child.
  const UIDRef video{document, Query<IHierarchy>(testing::ItemByID(document, "v"))->GetChildUID(0)};
  using Kinds = std::vector<std::int32_t>;
  Kinds kinds;
  // The same vector serves the calls below, and the exact comparisons hold because each call
  // replaces what it held.
  utils->GetEventKindsForOwner(testing::ItemByID(document, "go"), kinds);
  EXPECT_EQ(kinds, (Kinds{kClick, kRollover, kRelease, kRolloff, kSelfClick, kSelfRollover}));
  utils->GetEventKindsForOwner(a, kinds);
  EXPECT_EQ(kinds, (Kinds{kSelfClick, kSelfRollover}));
  utils->GetEventKindsForOwner(spread, kinds);
  EXPECT_EQ(kinds, (Kinds{kPageLoad, kPageClick}));
  // On the same spread the target narrows the choice: the video may use page load alone, while the
  // animated rectangle below may use a page click as well.
  utils->GetEventKindsForTarget(spread, video, kinds);
  EXPECT_EQ(kinds, (Kinds{kPageLoad}));
  utils->GetEventKindsForTarget(spread, a, kinds);
  EXPECT_EQ(kinds, (Kinds{kPageLoad, kPageClick}));
}

// A button that plays the animation of a plays it where it went too: the copy of its behaviour
// comes right after the original in the button's timing, with the original's delay.
TEST(MovedAnimationTest, AButtonsBehaviourFollowsTheAnimationItPlays) {
  IDataBase* document = testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50},
      {"type": "rect", "id": "b", "x": 100, "y": 10, "width": 50, "height": 50},
      {"type": "button", "id": "go", "states": {
        "up": [{"type": "rect", "x": 60, "y": 150, "width": 100, "height": 40}]},
       "actions": [{"on": "release", "do": "motion", "target": "a"}]}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(testing::RunRequest(document, R"({"on": "a/animation", "set": {"opacity": [[0, 0], [12, 100]]}})")
                .value("error", 0),
            0);
  const UIDRef a = testing::ItemByID(document, "a");
  const UIDRef b = testing::ItemByID(document, "b");
  const UIDRef button = testing::ItemByID(document, "go");
  Ref<IBehaviorList> behaviors = Query<IBehaviorList>(button);
  ASSERT_TRUE(behaviors && behaviors->GetAll().size() == 1);
  // Copies both halves of the pair, so old keeps naming the first behaviour after the move has
  // changed the list.
  const auto [release, old] = behaviors->GetAll().front();
  // Loading put the behaviour in the button's timing; it waits a delay of its own.
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(button);
  ASSERT_TRUE(timing);
  const std::int32_t kind = BehaviorEventIDToEventCode(release.Get());
  // This target is made to tell SetTargetDelay which behaviour is meant. The behaviour was already
  // in group 0 of the event, and the call gives it the delay of 1.5.
  TargetRef oldTarget = timing->CreateTarget(old, TimingTargetKind::kOther, kDefaultTargetAction);
  ASSERT_TRUE(timing->SetTargetDelay(kind, *oldTarget, 0, 1.5));

  auto utils = UtilsBoss::QueryUtils<IPrivateDynamicEventTimingUtils>();
  ASSERT_EQ(utils->MoveAnimationToItems(a, UIDList(b)), kSuccess);
  // The copy for b took the old behaviour's place and delay; the old one, left playing an item
  // without animation, went with its timing entry.
  const auto all = behaviors->GetAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].first, release);
  // The button still has one behaviour on the same event, so the different UID is what shows that
  // it is the copy and not the old one pointed at b.
  EXPECT_NE(all[0].second, old);
  EXPECT_EQ(GetBehaviorTargetUID(UIDRef{document, all[0].second}), b.uid);
  TargetList group;
  ASSERT_TRUE(timing->GetGroupTargets(kind, 0, group));
  ASSERT_EQ(group.size(), 1u);
  // One group with one target remains, so the copy was not put in a group of its own beside a
  // leftover entry.
  EXPECT_EQ(timing->CountGroups(kind), 1u);
  EXPECT_EQ(group[0]->GetUID(), all[0].second);
  EXPECT_DOUBLE_EQ(group[0]->GetDelay(), 1.5);
}

}  // namespace
}  // namespace lumapage
