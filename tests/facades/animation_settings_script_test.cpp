// A page item's animation through script requests: one access is one update and one undo step,
// ranges, easing, presets, tracks, paths and the interchange form of the same properties.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/motion_ids.h"
#include "support/test_host.h"
#include "tessaryn/file.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

using nlohmann::ordered_json;
using testing::MakeDocumentWithItems;

// Tests send JSON requests through the dispatcher and judge the outcome by the answers, by further
// requests or by reading the attribute straight from the item.
class AnimationScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Presets saved here stay out of the user's folder.
    static const bool roaming = [] {
      // Done in a static's initialiser, so once in the process, and ahead of StartHost.
      host::SetRoamingDataFolder(TsFile(testing::ScratchFolder() / "roaming"));
      return true;
    }();
    (void)roaming;
    testing::StartHost();
    document_ = MakeDocumentWithItems(
        R"([{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 100, "height": 50},
            {"type": "rect", "id": "b", "x": 200, "y": 10, "width": 80, "height": 80}])");
    ASSERT_TRUE(document_);
    // A test may call SetUp again for a clean start; emplace then drops the dispatcher of the
    // earlier document and makes one for the new.
    dispatcher_.emplace(testing::Elements(), document_, testing::ScratchFolder());
  }
  ordered_json Run(const std::string& request) { return dispatcher_->Run(ordered_json::parse(request)); }
  // Pastes the texts into one request, so values has to be valid JSON: Run's parse throws on
  // anything else.
  ordered_json Set(const std::string& item, const std::string& values) {
    return Run(R"({"on": ")" + item + R"(/animation", "set": )" + values + "}");
  }
  ordered_json Get(const std::string& item, const std::string& names) {
    return Run(R"({"on": ")" + item + R"(/animation", "get": )" + names + "}");
  }
  // An answer without an error field counts as 0, success.
  static int ErrorOf(const ordered_json& answer) { return answer.value("error", 0); }
  Ref<IAnimationAttributeData> Attribute(const char* id) {
    return Query<IAnimationAttributeData>(testing::ItemByID(document_, id));
  }
  void Interchange(bool on) { dispatcher_->Context().interchange = on; }

  IDataBase* document_ = nullptr;
  std::optional<host::ScriptDispatcher> dispatcher_;
};

TEST_F(AnimationScriptTest, FourPropertiesInOneSetAreOneUndoStep) {
  ASSERT_EQ(Set("a", R"({"play-count": 3, "loop": true, "animate-mode": "to-current", "easing": "ease-in"})"),
            (ordered_json{{"value", nullptr}}));
  EXPECT_EQ(Get("a", R"(["play-count", "loop", "animate-mode", "easing"])")["value"],
            ordered_json::parse(R"({"play-count": 3, "loop": true, "animate-mode": "to-current",
                                    "easing": "ease-in"})"));
  ASSERT_EQ(Run(R"({"undo": 1})").value("error", 0), 0);
  // One undo takes back all four values and the animation with them, where separate steps would
  // leave three in place.
  EXPECT_FALSE(Attribute("a")->HasAnimation());
}

TEST_F(AnimationScriptTest, TrackValuesAreCheckedAgainstTheTrackRange) {
  struct Case {
    const char* property;
    const char* keys;
    int error;
    int stored;
  };
  // A value a hair over 100 passes, 101 does not, and the refusal drops the valid key beside it
  // too. A key at frame -1 is different: the request succeeds but stores nothing. Incomplete keys
  // answer 30477, values out of range 30481.
  const Case cases[] = {
      {"opacity", "[[0, 50], [10, 100.000000001]]", 0, 2},
      {"opacity", "[[0, 50], [10, 101]]", 30481, 0},
      {"opacity", "[[-1, 50]]", 0, 0},
      {"opacity", "[[0]]", 30477, 0},
      {"opacity", "[[]]", 30477, 0},
      {"rotation", "[[0, -72000], [5, 72000]]", 0, 2},
      {"scale-x", "[[0, 7200]]", 0, 1},
      {"scale-x", "[[0, 7201]]", 30481, 0},
  };
  for (const Case& c : cases) {
    // A new document for each row, so keys stored by one do not count in the next.
    SetUp();
    const ordered_json answer = Set("a", std::string(R"({")") + c.property + R"(": )" + c.keys + "}");
    EXPECT_EQ(ErrorOf(answer), c.error) << c.property << " " << c.keys << " " << answer.dump();
    const ordered_json read = Get("a", std::string(R"([")") + c.property + R"("])");
    EXPECT_EQ(read["value"][c.property].size(), std::size_t(c.stored)) << c.property << " " << c.keys;
  }
}

TEST_F(AnimationScriptTest, EasingReturnIsForInterchangeOnly) {
  EXPECT_EQ(ErrorOf(Set("a", R"({"easing": "ease-return"})")), 0x2052C);
  EXPECT_FALSE(Attribute("a")->HasAnimation());
  Interchange(true);
  EXPECT_EQ(ErrorOf(Set("a", R"({"easing": "ease-return"})")), 0);
  EXPECT_EQ(Attribute("a")->GetEasing(), 4);
}

TEST_F(AnimationScriptTest, DurationsRoundToWholeFramesAndRefuseWhatIsOutOfRange) {
  // 0.13 s is 3.12 frames at 24 a second and becomes 4, so part frames round up.
  ASSERT_EQ(ErrorOf(Set("a", R"({"duration": 0.13})")), 0);
  EXPECT_NEAR(Attribute("a")->GetDuration(), 4.0 / 24, 1e-12);
  struct Case {
    double seconds;
    int error;
  };
  // 4/24 + 5e-9 s is a trace over 4 frames and must stay 4, not become 5. The other three are
  // refused, as too short, too long or negative, and leave the stored duration alone.
  const Case cases[] = {{4.0 / 24 + 5e-9, 0}, {0.05, 30481}, {60.5, 30481}, {-1, 30481}};
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(Set("a", R"({"duration": )" + ordered_json(c.seconds).dump() + "}")), c.error)
        << c.seconds;
  EXPECT_NEAR(Attribute("a")->GetDuration(), 4.0 / 24, 1e-12);
}

TEST_F(AnimationScriptTest, KeysSetAfterTheDurationInOneAccessLandOnTheRetimedTrack) {
  ASSERT_EQ(ErrorOf(Set("a", R"({"opacity": [[0, 0], [23, 100]]})")), 0);
  // The first keys end at frame 23, while 2 s make 48 frames, so a key at 40 has a place once the
  // duration is applied. The two opacity keys survive the change.
  ASSERT_EQ(ErrorOf(Set("a", R"({"loop": true, "duration": 2, "rotation": [[40, 90]]})")), 0);
  Ref<IAnimationAttributeData> attribute = Attribute("a");
  EXPECT_TRUE(attribute->GetLoop());
  EXPECT_DOUBLE_EQ(attribute->GetDuration(), 2.0);
  double value = 0;
  EXPECT_TRUE(attribute->GetValueOfKey(AnimationTrack::kRotation, 40, value));
  EXPECT_EQ(value, 90);
  EXPECT_EQ(attribute->GetKeyCount(AnimationTrack::kAlpha), 2);
}

TEST_F(AnimationScriptTest, InterchangeDurationsMustGiveAFrameCount) {
  Interchange(true);
  const char* bad[] = {"-0.5", "1e300"};
  for (const char* seconds : bad)
    EXPECT_EQ(ErrorOf(Set("a", std::string(R"({"duration": )") + seconds + "}")), 30481) << seconds;
  // About a quarter of a frame, 0.24 at 24 a second, is kept as written: interchange applies
  // neither the rounding nor the lower limit that scripts meet.
  EXPECT_EQ(ErrorOf(Set("a", R"({"duration": 0.01})")), 0);
  EXPECT_DOUBLE_EQ(Attribute("a")->GetDuration(), 0.01);
}

TEST_F(AnimationScriptTest, AnInterchangeWriteStatesTheCustomFlag) {
  Interchange(true);
  ASSERT_EQ(ErrorOf(Set("a", R"({"custom": true, "loop": true})")), 0);
  EXPECT_TRUE(Attribute("a")->HasCustom());
  // Leaving custom out of an interchange write states it as false, so the flag set just before is
  // cleared.
  ASSERT_EQ(ErrorOf(Set("a", R"({"play-count": 2})")), 0);
  EXPECT_FALSE(Attribute("a")->HasCustom());

  // After a refused update the access answers the update's error, and the refused request, the
  // flag's statement with it, changes nothing.
  host::testing::RefuseToCreate(kUpdateAnimationCmdBoss);
  // The host now refuses to make the update command, which gives a failure in the middle of the
  // access.
  EXPECT_EQ(ErrorOf(Set("a", R"({"custom": true, "play-count": 3})")), kFailure);
  EXPECT_FALSE(Attribute("a")->HasCustom());
  host::testing::RefuseToCreate(kPrivateSetAnimationHasCustomCmdBoss);
  EXPECT_EQ(ErrorOf(Set("a", R"({"play-count": 4})")), kFailure) << "the flag refused after the update";
  // The refusal outlasts the request, so it is lifted before the next writes.
  host::testing::RefuseToCreate(std::nullopt);

  Interchange(false);
  EXPECT_EQ(ErrorOf(Set("a", R"({"custom": true})")), 30615);
}

TEST_F(AnimationScriptTest, PresetReadsAsNoneOrCustomAndNoneRemovesTheAnimation) {
  EXPECT_EQ(Get("a", R"(["preset"])")["value"]["preset"], "none");
  ASSERT_EQ(ErrorOf(Set("a", R"({"opacity": [[0, 0], [12, 100]]})")), 0);
  ASSERT_TRUE(Attribute("a")->HasAnimation());
  // Writing keys sets the custom flag by itself, although a script may not set it directly.
  ASSERT_TRUE(Attribute("a")->HasCustom());
  EXPECT_EQ(Get("a", R"(["preset"])")["value"]["preset"], "Custom");
  EXPECT_EQ(ErrorOf(Set("a", R"({"preset": "no preset of this name"})")), 30477);
  ASSERT_EQ(ErrorOf(Set("a", R"({"preset": "none"})")), 0);
  EXPECT_FALSE(Attribute("a")->HasAnimation());
}

TEST_F(AnimationScriptTest, PathsAndReferencePointReadBackAsWritten) {
  EXPECT_EQ(Get("a", R"(["motion-path"])")["value"]["motion-path"], ordered_json::parse("[[], true]"));
  // A key is a frame and three coordinate pairs. Two pairs, or a pair with one number, answer
  // 30477 below.
  const std::string points = "[[0, [[0, 0], [0, 0], [0, 0]]], [10, [[50, 20], [50, 20], [50, 20]]]]";
  ASSERT_EQ(ErrorOf(Set("a", R"({"keyed-path-points": )" + points + R"(, "reference-point": [0.25, 0.75]})")),
            0);
  const ordered_json read = Get("a", R"(["keyed-path-points", "reference-point"])")["value"];
  EXPECT_EQ(read["keyed-path-points"], ordered_json::parse(points));
  EXPECT_EQ(read["reference-point"], ordered_json::parse("[0.25, 0.75]"));
  struct Case {
    const char* values;
    int error;
  };
  const Case cases[] = {
      {R"({"reference-point": [1]})", 30477},
      {R"({"keyed-path-points": [[0, [[0, 0], [0, 0]]]]})", 30477},
      {R"({"motion-path": [[[[0, 0], [0]]], true]})", 30477},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(Set("a", c.values)), c.error) << c.values;
  // The malformed write before has left the earlier point in place.
  EXPECT_EQ(Get("a", R"(["reference-point"])")["value"]["reference-point"],
            ordered_json::parse("[0.25, 0.75]"));
}

TEST_F(AnimationScriptTest, SaveMakesAPresetThatTheItemThenUses) {
  ASSERT_EQ(ErrorOf(Set("a", R"({"opacity": [[0, 0], [12, 100]]})")), 0);
  const ordered_json saved = Run(R"({"on": "a/animation", "call": "save", "with": {"name": "Fade Script"}})");
  ASSERT_EQ(ErrorOf(saved), 0) << saved.dump();
  // The item now follows the saved preset, so it no longer counts as custom.
  EXPECT_EQ(Get("a", R"(["custom"])")["value"]["custom"], false);
  EXPECT_EQ(ErrorOf(Run(R"({"on": "a/animation", "call": "save"})")), 30479);

  // Saving under a name in use asks first, when someone can be asked: Cancel keeps the preset,
  // OK replaces it with b's motion.
  ASSERT_EQ(ErrorOf(Set("b", R"({"rotation": [[0, 0], [12, 90]]})")), 0);
  const std::string again = R"({"on": "b/animation", "call": "save", "with": {"name": "Fade Script"}})";
  // With nobody to ask, the save is refused and the preset is not overwritten.
  EXPECT_EQ(ErrorOf(Run(again)), 0x20514);
  dispatcher_->Context().interactive = true;
  // Answer 2 stands for Cancel and comes back as the error; answer 1 is OK.
  host::ScriptAlertAnswers({2});
  EXPECT_EQ(ErrorOf(Run(again)), 2);
  host::ScriptAlertAnswers({1});
  const ordered_json replaced = Run(again);
  dispatcher_->Context().interactive = false;
  ASSERT_EQ(ErrorOf(replaced), 0) << replaced.dump();
  const std::string contents =
      Run(R"({"on": "app/presets:Fade Script", "get": ["contents"]})")["value"]["contents"]
          .get<std::string>();
  // Item a had opacity keys alone, so this rotation entry shows that b's motion replaced the
  // contents.
  EXPECT_NE(contents.find("Rotation_Z"), std::string::npos);
}

}  // namespace
}  // namespace lumapage
