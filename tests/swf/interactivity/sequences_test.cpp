// Timing sequences and the play sequences that start them.

#include "interactivity_test_util.h"
#include "lumapage/naming.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "support/test_host.h"
#include "swf/interactivity/document_description.h"
#include "swf/interactivity/timing_reads.h"
#include "tessaryn/file.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage::testing {
namespace {

// Gives tests the timing facade, so that they can set up which items play on an owner's event
// before a manager reads that timing.
class SequencesTest : public InteractivityTest {
 protected:
  void SetUp() override {
    InteractivityTest::SetUp();
    timing_ = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    ASSERT_TRUE(timing_);
  }
  // `item` plays in a new group of the owner's event, after `delay`.
  TargetRef Add(const UIDRef& owner, std::int32_t kind, const UIDRef& item, std::int32_t group = -1,
                double delay = 0) {
    TargetRef target =
        timing_->CreateTargetForOwner(owner, item, TimingTargetKind::kOther, kDefaultTargetAction);
    // With group -1 the target gets a new group at the end; another value names an existing group
    // to join.
    EXPECT_TRUE(target && timing_->AddTarget(owner, kind, target, group));
    if (delay != 0) {
      // A new group is the last one, so its index is the count less one: after the first target
      // the count is 1 and the delay goes to group 0.
      const std::int32_t in = group < 0 ? std::int32_t(timing_->CountGroups(owner, kind)) - 1 : group;
      EXPECT_TRUE(timing_->SetTargetDelay(owner, kind, target, in, delay));
    }
    return target;
  }

  Ref<Facade::IDynamicEventTimingFacade> timing_;
};

// A page with a video and a sound, and one rectangle.
IDataBase* WithMedia(const std::filesystem::path& folder) {
  // The files hold plain words, which is enough because they are only linked and copied, not
  // played. They are written before the document that links them is made. Two videos share
  // clip.mp4, so they differ by item and not by file.
  std::filesystem::create_directories(folder);
  WriteFile(folder / "clip.mp4", "video");
  WriteFile(folder / "tune.mp3", "sound");
  return MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "video", "id": "clip", "file": "clip.mp4", "x": 10, "y": 10, "width": 80, "height": 60},
    {"type": "video", "id": "reel", "file": "clip.mp4", "x": 10, "y": 100, "width": 80, "height": 60},
    {"type": "sound", "id": "tune", "file": "tune.mp3", "x": 100, "y": 10, "width": 10, "height": 10},
    {"type": "rect", "id": "plain", "x": 200, "y": 10, "width": 10, "height": 10}]}]}]})",
                      folder);
}

// The media item of an id: the frame's content.
UIDRef Media(IDataBase* document, const char* id) {
  // Timing and registration work on the placed media and not on the frame around it. An item
  // without children is returned as it is.
  UIDRef item = ItemByID(document, id);
  Ref<IHierarchy> frame = Query<IHierarchy>(item);
  return frame && frame->GetChildCount() > 0 ? UIDRef{document, frame->GetChildUID(0)} : item;
}

// Writes two levels: a direct child on its own line and its children after it, indented by two
// spaces. A group thus appears as a Group line followed by its actions, while an action outside a
// group is a single unindented line.
std::vector<std::string> Flatten(const Element& sequence) {
  std::vector<std::string> written;
  for (const Element& child : sequence.children) {
    written.push_back(child.name + " " + child.AttributeText());
    for (const Element& action : child.children)
      written.push_back("  " + action.name + " " + action.AttributeText());
  }
  return written;
}

// Every sequence of the description with its lines beneath it, indented.
std::vector<std::string> SequenceLines(const Element& app) {
  // A description without a Sequences element gives an empty list, so callers can compare the
  // result directly.
  std::vector<std::string> lines;
  if (const Element* sequences = app.Child("Sequences"))
    for (const Element& sequence : sequences->children) {
      lines.push_back("Sequence " + sequence.AttributeText());
      for (const std::string& line : Flatten(sequence)) lines.push_back("  " + line);
    }
  return lines;
}

// Follows page-load timing into the description: delays add up within a group and start again in
// the next one.
TEST_F(SequencesTest, PlaysMediaOnPageLoadAndAddsUpDelaysInsideAGroup) {
  const std::filesystem::path folder = ScratchFolder() / "media";
  IDataBase* document = WithMedia(folder);
  ASSERT_TRUE(document);
  auto assets = CreateDirectoryAssetManager(TsFile(folder / "movie.swf"),
                                            TsFile(std::filesystem::path("assets")), AssetSettings{});
  const UIDRef spread = Spreads(document).GetRef(0);
  const UIDRef clip = Media(document, "clip"), tune = Media(document, "tune"), reel = Media(document, "reel");
  // The first target opens group 0 and the sound joins it; the second video opens group 1.
  Add(spread, kPageLoad, clip, -1, 0.5);
  Add(spread, kPageLoad, tune, 0, 1.0);
  Add(spread, kPageLoad, reel, -1, 0.25);
  ASSERT_EQ(timing_->CountGroups(spread, kPageLoad), 2u);

  auto manager = Manager(document, assets.get());
  manager->NextFrame();
  // The media have to be registered for the sequence to mention them.
  manager->AddVideo(clip, zov::String("PIclip"));
  manager->AddVideo(reel, zov::String("PIreel"));
  manager->AddSound(tune);
  manager->AddSpread(spread);
  // Registering the spread again adds a second sequence element but no second PlaySeq action.
  manager->AddSpread(spread);
  Element app = Describe(*manager);

  ASSERT_TRUE(app.Child("Sequences") && app.Child("Actions"));
  ASSERT_EQ(app.Child("Sequences")->children.size(), 2u);  // two registrations, one play sequence
  const Element& sequence = app.Child("Sequences")->children.at(0);
  // Media identifiers are a prefix followed directly by the item's UID, which differs from one
  // document to another.
  auto id = [](const char* prefix, const UIDRef& item) { return prefix + std::to_string(item.uid.Get()); };
  // Delays inside a group are cumulative: the sound's own 1.0 follows the clip's 0.5 and is
  // written as 1.5. The reel starts afresh in the second group with 0.25. Being alone there, it is
  // written without a Group element around it.
  EXPECT_EQ(Flatten(sequence),
            (std::vector<std::string>{"Group ct=1", "  Video d=0.5 id=" + id("Vid", clip) + " op=play",
                                      "  Sound d=1.5 id=" + id("Snd", tune) + " op=play",
                                      "Video d=0.25 id=" + id("Vid", reel) + " op=play"}));
  std::vector<std::string> plays;
  for (const Element& play : app.Child("Actions")->children)
    plays.push_back(play.name + " " + play.AttributeText());
  // The action refers to the sequence by id, so the expected text takes that id from the sequence
  // that was read. The event e=pl is the page load.
  EXPECT_EQ(plays, std::vector<std::string>{"PlaySeq f=1 id=" + *sequence.Attr("id") + " e=pl"});
}

TEST_F(SequencesTest, LeavesOutMediaThatTheMovieDoesNotHold) {
  IDataBase* document = WithMedia(ScratchFolder() / "unheld");
  ASSERT_TRUE(document);
  const UIDRef spread = Spreads(document).GetRef(0);
  // The clip is timed on the page load but never passed to AddVideo.
  Add(spread, kPageLoad, Media(document, "clip"));
  auto manager = Manager(document);
  manager->NextFrame();
  manager->AddSpread(spread);  // the video was not drawn, so not registered
  Element app = Describe(*manager);
  ASSERT_TRUE(app.Child("Sequences"));
  // The sequence itself is still declared; it is only the line of the unregistered video that is
  // missing.
  EXPECT_TRUE(app.Child("Sequences")->children.at(0).children.empty());
}

// A button's media, motion and state actions reach the movie through its timing, each as the action
// of the event it is timed on; a play sequence names the event that starts it.
TEST_F(SequencesTest, WritesTheActionsOfAButtonsBehavioursUnderTheirEvents) {
  const std::filesystem::path folder = ScratchFolder() / "behaviours";
  std::filesystem::create_directories(folder);
  WriteFile(folder / "clip.mp4", "video");
  WriteFile(folder / "tune.mp3", "sound");
  // The behaviours cover four events and include two stop-all operations, one beside other actions
  // and one alone on its event.
  IDataBase* document =
      MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "video", "id": "clip", "file": "clip.mp4", "x": 10, "y": 10, "width": 80, "height": 60,
     "navigationPoints": [{"name": "start", "time": 0}, {"name": "mid", "time": 1.5}]},
    {"type": "sound", "id": "tune", "file": "tune.mp3", "x": 100, "y": 10, "width": 10, "height": 10},
    {"type": "rect", "id": "spin", "x": 10, "y": 200, "width": 40, "height": 40, "fill": "#c02020"},
    {"type": "states", "id": "mso", "states": [
      {"name": "a", "items": [{"type": "rect", "x": 200, "y": 200, "width": 10, "height": 10}]},
      {"name": "b", "items": [{"type": "rect", "x": 200, "y": 200, "width": 20, "height": 10}]}]},
    {"type": "button", "id": "btn", "states": {"up": [{"type": "rect", "x": 300, "y": 200, "width": 50, "height": 20}]},
     "actions": [
       {"on": "press", "do": "go-to-state", "target": "mso", "state": "b"},
       {"on": "press", "do": "next-state", "target": "mso", "loop": true},
       {"on": "release", "do": "video", "target": "clip", "operation": "play-from-point", "point": "mid"},
       {"on": "release", "do": "sound", "target": "tune", "operation": "pause"},
       {"on": "release", "do": "sound", "target": "tune", "operation": "stop-all"},
       {"on": "rollover", "do": "motion", "target": "spin", "operation": "reverse", "reverseOnRollOff": true},
       {"on": "rolloff", "do": "video", "target": "clip", "operation": "stop-all"}]}]}]}]})",
                   folder);
  ASSERT_TRUE(document);
  // The rectangle needs an animation of its own before a behaviour can play or reverse it as a
  // motion. A failed request is recognized by an error entry in its answer.
  ASSERT_FALSE(
      RunRequest(document, R"({"on": "spin/animation", "set": {"preset": "fade-in"}})").contains("error"));
  const UIDRef button = ItemByID(document, "btn"), spin = ItemByID(document, "spin");
  const UIDRef object = ItemByID(document, "mso"), clip = Media(document, "clip"),
               tune = Media(document, "tune");

  // Each event's behaviours in one group of the button's timing: press, release, rollover, rolloff.
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(button);
  Ref<IBehaviorList> behaviours = Query<IBehaviorList>(button);
  ASSERT_TRUE(timing && behaviours);
  // Pairs the event under which the button keeps its behaviours with the timing kind under which
  // they are played. The order is also that of the sequences expected below.
  const std::pair<BehaviorEventID, std::int32_t> events[] = {{behavior_events::kPress, kClick},
                                                             {behavior_events::kRelease, kRelease},
                                                             {behavior_events::kRollover, kRollover},
                                                             {behavior_events::kRolloff, kRolloff}};
  for (const auto& [event, kind] : events) {
    // Loading timed each behaviour that plays an item alone; here an event's behaviours play together.
    timing->RemoveEvent(kind);
    // The first behaviour is added with -1 and opens a group; the index is then set to that group,
    // so the following ones join it. Left at -1, each behaviour would end up in a group of its
    // own.
    std::int32_t group = -1;
    for (UID behaviour : behaviours->GetBehaviorsOf(event)) {
      // The target is the behaviour itself and not the item it acts on, so the operation and its
      // options can be taken from the behaviour.
      ASSERT_TRUE(timing->AddTarget(
          kind, timing->CreateTarget(behaviour, TimingTargetKind::kOther, kDefaultTargetAction), group));
      group = std::int32_t(timing->CountGroups(kind)) - 1;
    }
  }

  auto assets = CreateDirectoryAssetManager(TsFile(folder / "movie.swf"),
                                            TsFile(std::filesystem::path("assets")), AssetSettings{});
  auto manager = Manager(document, assets.get());
  manager->NextFrame();
  manager->AddVideo(clip, zov::String("PIclip"));
  manager->AddSound(tune);
  // The motion is registered under the name made from the rectangle and index 0, the same name
  // that the Motion line of the rollover is expected to carry.
  manager->AddMotion(zov::String("PIspin"), zov::String("data"),
                     MakeIdentifierZOVString(MakeMotionName(spin, 0)), spin);
  const zov::String name = manager->AddButton(button);
  manager->AddButton(button);  // drawn twice: its timing is written once
  Element app = Describe(*manager);

  auto id = [](const char* prefix, const UIDRef& item) { return prefix + std::to_string(item.uid.Get()); };
  // State b is the second one in order, so index 1 is its UID. The go-to-state action names the
  // state by an identifier built from the object and that UID.
  const UID second = Query<IMultiStateObject>(object)->GetStatesInOrder()[1];
  const std::string goTo(MakeItemIdentifier(object, "MSO", std::int32_t(second.Get())).view());
  ASSERT_TRUE(app.Child("Sequences"));
  const std::vector<std::string> sequences = SequenceLines(app);
  const std::string seq = "PI" + std::to_string(button.uid.Get()) + "_Seq_";
  const std::string motion = id("PI", spin) + "_MP";
  // Sequence ids end in 5 for press, 6 for release, 7 for rollover and 8 for rolloff. The
  // navigation point at 1.5 seconds becomes np=1500. The stop-all operations are not written:
  // release keeps the two other actions in its group, and rolloff keeps a sequence with no lines.
  EXPECT_EQ(sequences, (std::vector<std::string>{
                           "Sequence id=" + seq + "5 f=1",
                           "  Group ct=1",
                           "    MSO id=" + id("MSO", object) + " p=e s=" + goTo,
                           "    MSO id=" + id("MSO", object) + " p=n lp=t",
                           "Sequence id=" + seq + "6 f=1",
                           "  Group ct=1",
                           "    Video id=" + id("Vid", clip) + " op=play np=1500",
                           "    Sound id=" + id("Snd", tune) + " op=pause",
                           "Sequence id=" + seq + "7 f=1",
                           "  Motion id=" + motion + " aro=t op=reverse",
                           "Sequence id=" + seq + "8 f=1",
                       }));
  // Other kinds of action may stand in the same element, so only the PlaySeq entries are compared.
  std::vector<std::string> plays;
  for (const Element& play : app.Child("Actions")->children)
    if (play.name == "PlaySeq") plays.push_back(play.AttributeText());
  const std::string t = " t=" + std::string(name.view());
  // The event letters are d for press, u for release, o for rollover and x for rolloff, and t is
  // the button's name. The empty rolloff sequence is started like the others.
  EXPECT_EQ(plays, (std::vector<std::string>{"f=1 id=" + seq + "5 e=d" + t, "f=1 id=" + seq + "6 e=u" + t,
                                             "f=1 id=" + seq + "7 e=o" + t, "f=1 id=" + seq + "8 e=x" + t}));
}

// A button whose own motion plays on its rollover and reverses on roll-off: its self-rollover has no
// sequence of its own but joins the first group of a later event that reverses a motion too.
TEST_F(SequencesTest, MergesASelfRolloverIntoTheFirstReversibleGroup) {
  IDataBase* document =
      MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "spin", "x": 10, "y": 200, "width": 40, "height": 40, "fill": "#c02020"},
    {"type": "button", "id": "btn", "states": {"up": [{"type": "rect", "x": 300, "y": 200, "width": 50, "height": 20}]},
     "actions": [
       {"on": "release", "do": "motion", "target": "spin", "reverseOnRollOff": true},
       {"on": "release", "do": "motion", "target": "spin", "reverseOnRollOff": true},
       {"on": "rollover", "do": "motion", "target": "spin", "reverseOnRollOff": true}]}]}]}]})");
  ASSERT_TRUE(document);
  // Both items get an animation, because the button plays its own motion as well as that of the
  // rectangle.
  for (const char* item : {"spin", "btn"}) {
    const std::string request =
        R"({"on": ")" + std::string(item) + R"(/animation", "set": {"preset": "fade-in"}})";
    ASSERT_FALSE(RunRequest(document, request).contains("error")) << item;
  }
  const UIDRef button = ItemByID(document, "btn"), spin = ItemByID(document, "spin");
  Ref<IDynamicEventTimingMgr> timing = Query<IDynamicEventTimingMgr>(button);
  Ref<IBehaviorList> behaviours = Query<IBehaviorList>(button);
  ASSERT_TRUE(timing && behaviours);
  // Accepts the UID of a behaviour or of the button itself, since a self-rollover has no behaviour
  // behind it.
  auto target = [&](UID uid) {
    return timing->CreateTarget(uid, TimingTargetKind::kOther, kDefaultTargetAction);
  };
  // The self-rollover: the button its own target, reversing on roll-off.
  TargetRef self = target(button.uid);
  // The reverse setting is what makes this target eligible for merging with a group that also
  // reverses on roll-off.
  ASSERT_TRUE(self->SetSetting(kTargetReverseSettingKey, ScriptData(true)));
  ASSERT_TRUE(timing->AddTarget(kSelfRollover, self, -1));
  // Loading timed the behaviours: release two single groups, rollover one.
  ASSERT_EQ(timing->CountGroups(kRelease), 2u);
  ASSERT_EQ(timing->CountGroups(kRollover), 1u);
  // The delay makes the merged motion recognizable: it has to come back as d=0.5 in its new group.
  ASSERT_TRUE(timing->SetTargetDelay(kSelfRollover, *self, 0, 0.5));

  auto manager = Manager(document);
  manager->NextFrame();
  const zov::String spinMotion = MakeIdentifierZOVString(MakeMotionName(spin, 0));
  const zov::String buttonMotion = MakeIdentifierZOVString(MakeMotionName(button, 0));
  manager->AddMotion(zov::String("PIspin"), zov::String("data"), spinMotion, spin);
  const zov::String name = manager->AddButton(button);
  // The button's own motion is registered under the name that AddButton returned, so the button
  // has to be added first.
  manager->AddMotion(name, zov::String("data"), buttonMotion, button);
  Element app = Describe(*manager);

  ASSERT_TRUE(app.Child("Sequences"));
  const std::vector<std::string> sequences = SequenceLines(app);
  const std::string seq = "PI" + std::to_string(button.uid.Get()) + "_Seq_";
  const std::string motion = " id=" + std::string(spinMotion.view()) + " aro=t op=play";
  // The button's motion goes to the front of the first release group, which then holds two actions
  // and is written as a Group. The second release group and the rollover keep their single Motion
  // line. The merged line has op before aro and the others have aro before op; the comparison is
  // by text, so that order counts.
  EXPECT_EQ(sequences, (std::vector<std::string>{
                           "Sequence id=" + seq + "6 f=1",
                           "  Group ct=1",
                           "    Motion d=0.5 id=" + std::string(buttonMotion.view()) + " op=play aro=t",
                           "    Motion" + motion,
                           "  Motion" + motion,
                           "Sequence id=" + seq + "7 f=1",
                           "  Motion" + motion,
                       }));
  std::vector<std::string> plays;
  for (const Element& play : app.Child("Actions")->children)
    if (play.name == "PlaySeq") plays.push_back(play.Attr("e").value_or(""));
  // Only release and rollover start a sequence; the self-rollover has no PlaySeq of its own.
  EXPECT_EQ(plays, (std::vector<std::string>{"u", "o"}));
}

// A media file that cannot be copied into the assets stops the description with the asset manager's
// code; a linked file that is gone does not: a video is declared without a file, a sound left out.
TEST_F(SequencesTest, OnlyAFailedCopyOfMediaStopsTheDescription) {
  // Runs five combinations of media kind, missing file and blocked folder over one document.
  const std::filesystem::path folder = ScratchFolder() / "copies";
  IDataBase* document = WithMedia(folder);
  ASSERT_TRUE(document);
  WriteFile(folder / "blocked", "a file where the assets folder would be");
  // One way for a media file to be present, missing or impossible to copy, with the categories
  // expected to contain an entry afterwards.
  struct Case {
    const char* what;
    const char* id;
    bool gone;     // the linked file is deleted
    bool blocked;  // the assets folder cannot be made
    // Compared only where the description succeeds; the blocked cases leave the loop body before
    // that.
    std::vector<std::string> declared;
  };
  const Case cases[] = {
      {"a video copied", "clip", false, false, {"Videos"}},
      {"a video whose copy fails", "clip", false, true, {}},
      {"a sound whose copy fails", "tune", false, true, {}},
      {"a video whose file is gone", "clip", true, false, {"Videos"}},
      {"a sound whose file is gone", "tune", true, false, {}},
  };
  for (const Case& c : cases) {
    // An earlier case may have deleted one of the files, so both are written again on each pass.
    WriteFile(folder / "clip.mp4", "video");
    WriteFile(folder / "tune.mp3", "sound");
    const UIDRef item = Media(document, c.id);
    // The file is removed after the document was loaded, so the item still has its link but
    // nothing to copy.
    if (c.gone) std::filesystem::remove(folder / (std::string(c.id) == "clip" ? "clip.mp4" : "tune.mp3"));
    // In the blocked cases the movie's path leads through a plain file, which prevents the assets
    // folder from being created.
    const TsFile movie(c.blocked ? folder / "blocked" / "movie.swf" : folder / "movie.swf");
    auto manager = Manager(
        document,
        CreateDirectoryAssetManager(movie, TsFile(std::filesystem::path("assets")), AssetSettings{}).get());
    manager->NextFrame();
    if (std::string(c.id) == "clip")
      manager->AddVideo(item, zov::String("PIclip"));
    else
      manager->AddSound(item);
    // What the same copy answers on its own.
    AssetName name;
    AssetStatus status;
    // Runs the same copy into a separate folder name to learn the code it answers with. The
    // blocked cases compare the description's result with this value, so no particular error
    // number is written into the test.
    const ErrorCode copy =
        CreateDirectoryAssetManager(movie, TsFile(std::filesystem::path("spare")), AssetSettings{})
            ->CopyLinkedFileAsset(name, item, status);

    const SerializedDescription description =
        SerializeDocumentDescription(*manager, manager->BuildFrameClassList(), DescriptionOptions{});
    if (c.blocked) {
      ASSERT_NE(copy, kSuccess) << c.what;
      EXPECT_EQ(description.result, copy) << c.what;
      // A failure has to come without bytes, so that no partial description can be embedded.
      EXPECT_FALSE(description.bytes) << c.what;
      continue;
    }
    ASSERT_EQ(description.result, kSuccess) << c.what;
    const Element app = ParseXML(description.bytes.bytes());
    std::vector<std::string> declared;
    // A category element without children counts as not declared, which is how a sound with a
    // missing file is expected to end up.
    for (const char* category : {"Videos", "Sounds"})
      if (app.Child(category) && !app.Child(category)->children.empty()) declared.emplace_back(category);
    EXPECT_EQ(declared, c.declared) << c.what;
    if (c.gone && app.Child("Videos")) {
      // The attribute has to be present and empty. A missing one would give no value and fail the
      // comparison.
      EXPECT_EQ(app.Child("Videos")->children.at(0).Attr("rp"), "") << c.what;
    }
  }
}

// A video's skin comes from the presets and is copied beside the movie; its controller setting goes
// with it. Without the skin's file the video has neither.
TEST_F(SequencesTest, DeclaresAVideosSkinWithItsController) {
  const std::filesystem::path folder = ScratchFolder() / "skins";
  std::filesystem::create_directories(folder / "presets" / "Video Skins");
  // The skin is found as a .swf file of the skin's name in this folder. Its content is only the
  // signature of an SWF file, which suffices because the skin is copied and not opened here.
  WriteFile(folder / "presets" / "Video Skins" / "Dark.swf", "FWS");
  WriteFile(folder / "clip.mp4", "video");
  // TearDown takes this setting back after the test.
  host::SetPresetsFolder(TsFile(folder / "presets"));
  // Both videos ask for the controller on rollover and differ in whether their skin's file exists,
  // so a difference between them can come only from the skin.
  IDataBase* document =
      MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "video", "id": "dark", "file": "clip.mp4", "x": 0, "y": 0, "width": 80, "height": 60, "skin": "Dark",
     "controllerOnRollover": true},
    {"type": "video", "id": "none", "file": "clip.mp4", "x": 0, "y": 100, "width": 80, "height": 60, "skin": "Gone",
     "controllerOnRollover": true}]}]}]})",
                   folder);
  ASSERT_TRUE(document);
  auto assets = CreateDirectoryAssetManager(TsFile(folder / "movie.swf"),
                                            TsFile(std::filesystem::path("assets")), AssetSettings{});
  auto manager = Manager(document, assets.get());
  manager->NextFrame();
  for (const char* id : {"dark", "none"}) manager->AddVideo(Media(document, id), zov::String(id));
  const Element app = Describe(*manager);
  ASSERT_TRUE(app.Child("Videos"));
  // The videos are declared in the order they were added: dark first, then none.
  const std::vector<Element>& videos = app.Child("Videos")->children;
  ASSERT_EQ(videos.size(), 2u);
  // The path is relative to the movie and begins with the assets folder given to the asset
  // manager.
  EXPECT_EQ(videos[0].Attr("skin"), "assets/Dark.swf");
  EXPECT_EQ(videos[0].Attr("soro"), "t");
  // The attribute alone would not show that the skin was really copied beside the movie, so the
  // file is looked up on disk.
  EXPECT_TRUE(std::filesystem::exists(folder / "assets" / "Dark.swf"));
  EXPECT_FALSE(videos[1].Attr("skin"));
  // The document does set the option for this video; it is dropped because there is no skin for it
  // to control.
  EXPECT_FALSE(videos[1].Attr("soro"));
}

}  // namespace
}  // namespace lumapage::testing
