// Timing sequences and the play sequences that start them.

#include "interactivity_test_util.h"
#include "lumapage/naming.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "support/test_host.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage::testing {
namespace {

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
    EXPECT_TRUE(target && timing_->AddTarget(owner, kind, target, group));
    if (delay != 0) {
      const std::int32_t in = group < 0 ? std::int32_t(timing_->CountGroups(owner, kind)) - 1 : group;
      EXPECT_TRUE(timing_->SetTargetDelay(owner, kind, target, in, delay));
    }
    return target;
  }

  Ref<Facade::IDynamicEventTimingFacade> timing_;
};

// A page with a video and a sound, and one rectangle.
IDataBase* WithMedia(const std::filesystem::path& folder) {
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
  UIDRef item = ItemByID(document, id);
  Ref<IHierarchy> frame = Query<IHierarchy>(item);
  return frame && frame->GetChildCount() > 0 ? UIDRef{document, frame->GetChildUID(0)} : item;
}

std::vector<std::string> Flatten(const Element& sequence) {
  std::vector<std::string> written;
  for (const Element& child : sequence.children) {
    written.push_back(child.name + " " + child.AttributeText());
    for (const Element& action : child.children)
      written.push_back("  " + action.name + " " + action.AttributeText());
  }
  return written;
}

TEST_F(SequencesTest, PlaysMediaOnPageLoadAndAddsUpDelaysInsideAGroup) {
  const std::filesystem::path folder = ScratchFolder() / "media";
  IDataBase* document = WithMedia(folder);
  ASSERT_TRUE(document);
  auto assets = CreateDirectoryAssetManager(TsFile(folder / "movie.swf"),
                                            TsFile(std::filesystem::path("assets")), AssetSettings{});
  const UIDRef spread = Spreads(document).GetRef(0);
  const UIDRef clip = Media(document, "clip"), tune = Media(document, "tune"), reel = Media(document, "reel");
  Add(spread, 1, clip, -1, 0.5);
  Add(spread, 1, tune, 0, 1.0);
  Add(spread, 1, reel, -1, 0.25);
  ASSERT_EQ(timing_->CountGroups(spread, 1), 2u);

  auto manager = Manager(document, assets.get());
  manager->NextFrame();
  manager->AddVideo(clip, zov::String("PIclip"));
  manager->AddVideo(reel, zov::String("PIreel"));
  manager->AddSound(tune);
  manager->AddSpread(spread);
  manager->AddSpread(spread);
  Element app = Describe(*manager);

  ASSERT_TRUE(app.Child("Sequences") && app.Child("Actions"));
  ASSERT_EQ(app.Child("Sequences")->children.size(), 2u);  // two registrations, one play sequence
  const Element& sequence = app.Child("Sequences")->children.at(0);
  auto id = [](const char* prefix, const UIDRef& item) { return prefix + std::to_string(item.uid.Get()); };
  EXPECT_EQ(Flatten(sequence),
            (std::vector<std::string>{"Group ct=1", "  Video d=0.5 id=" + id("Vid", clip) + " op=play",
                                      "  Sound d=1.5 id=" + id("Snd", tune) + " op=play",
                                      "Video d=0.25 id=" + id("Vid", reel) + " op=play"}));
  std::vector<std::string> plays;
  for (const Element& play : app.Child("Actions")->children)
    plays.push_back(play.name + " " + play.AttributeText());
  EXPECT_EQ(plays, std::vector<std::string>{"PlaySeq f=1 id=" + *sequence.Attr("id") + " e=pl"});
}

TEST_F(SequencesTest, LeavesOutMediaThatTheMovieDoesNotHold) {
  IDataBase* document = WithMedia(ScratchFolder() / "unheld");
  ASSERT_TRUE(document);
  const UIDRef spread = Spreads(document).GetRef(0);
  Add(spread, 1, Media(document, "clip"));
  auto manager = Manager(document);
  manager->NextFrame();
  manager->AddSpread(spread);  // the video was not drawn, so not registered
  Element app = Describe(*manager);
  ASSERT_TRUE(app.Child("Sequences"));
  EXPECT_TRUE(app.Child("Sequences")->children.at(0).children.empty());
}

}  // namespace
}  // namespace lumapage::testing
