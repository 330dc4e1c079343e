/*
 * Round-trips motions through their XML text and gives the reader texts that are odd, incomplete
 * or oversized. Key, Prop, Path and Doc build a document from the inside out, from one keyframe to
 * the whole text, which the tests pass to ReadXml before they inspect the model or write it again.
 * Single bad values are tolerated, while bad structure is refused and has to leave the model as it
 * was. All tests share one host session, started before the first and stopped after the last.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "motion_fixture.h"
#include "tessaryn/host_session.h"

namespace animcore_test {
namespace {

using AnimationCore::Properties::CubicBezierProperty;

class MotionXml : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const host::Status started = host::Session::Start({});
    ASSERT_TRUE(started) << started.message;
  }
  static void TearDownTestSuite() { host::Session::Stop(); }

  static WideString Write(CVexalAnimationCore& core) {
    WideString text;
    EXPECT_TRUE(core.WriteXml(text));
    return text;
  }
  static std::string Utf8(const WideString& text) { return text.ToUTF8(); }
};

// Both handles take the anchor's value at a time offset of 0, so the keyframe adds no easing.
// std::to_string prints six decimals and no exponent: Key(9000, 9) gives "0,9.000000" three times,
// and 4e9 is spelled out in full.
std::string Key(std::int32_t ticks, double value, bool roving = false) {
  const std::string v = std::to_string(value);
  return "<Keyframe roving=\"" + std::string(roving ? "1" : "0") + "\" timevalue=\"" + std::to_string(ticks) +
         "\" previous=\"0," + v + "\" anchor=\"0," + v + "\" next=\"0," + v + "\"/>";
}

std::string Prop(std::string_view id, const std::string& keys, std::string_view attributes = "") {
  return "<Property id=\"" + std::string(id) + "\" " + std::string(attributes) + ">" + keys + "</Property>";
}

// A motion document around the properties of "Basic_Motion" and the containers that follow it.
WideString Doc(const std::string& basic, const std::string& rest = "", const std::string& maps = "",
               std::string_view root = "TimeScale=\"24000\" duration=\"48000\" Version=\"1\"") {
  // The maps argument lands directly below the root, ahead of the head container, so the tests
  // pass metadata through it as well; rest becomes a sibling of Basic_Motion.
  const std::string text = "<AnimationCore " + std::string(root) + ">" + maps +
                           "<PropertyContainer id=\"headContainer\"><PropertyContainer id=\"Basic_Motion\">" +
                           basic + "</PropertyContainer>" + rest + "</PropertyContainer></AnimationCore>";
  return WideString::FromUTF8(text);
}

std::string Path(const std::string& x, const std::string& y) {
  return Prop("Motion_X", x) + Prop("Motion_Y", y) + Prop("Rotation_Z", Key(0, 0));
}
const std::string kStill = Path(Key(0, 0), Key(0, 0));

TEST_F(MotionXml, WriteReadWriteGivesTheSameText) {
  auto core = NewMotion(48);
  const std::string first = Utf8(Write(*core));
  EXPECT_EQ(first.rfind("<AnimationCore", 0), 0u);
  for (auto attribute : {"TimeScale=\"24000\"", "duration=\"48000\"", "Version=\"1\"", "type=\"Quadratic\"",
                         "strength=\"50\"", "langID=\"en\"", "orientToPath=\"0\""}) {
    EXPECT_NE(first.find(attribute), std::string::npos) << attribute;
  }

  core->SetName(u"Slide & fade");
  core->SetTransformPointOffsets(0.25, 0.75, 0);
  core->SetColorEffect(u"Tint_ColorXform");
  // The text holds six significant digits, so this becomes 123.457. The loss happens once: writing
  // 123.457 again gives the same digits, which is why the two texts can match.
  core->GetRotationZProperty()->SetValueAtTime(Frame(10), 123.4567891, false);
  core->GetRotationZProperty()->SetTimeMapIndex(0);
  std::uint32_t custom;
  // The motion already owns a map at index 0, so these two follow at 1 and 2, and the three points
  // set below are looked up at index 2 after reading.
  core->AddTimeMap(9, false, -3, custom);
  const AnimationCore::Point2 curve[] = {{0, 0}, {0.4, 0.7}, {1, 1}};
  core->AddTimeMap(0, true, 0, custom);
  core->GetTimeMap(custom)->SetCustomPoints(curve);
  std::vector<VexalMotion::MotionPathPoint> points{
      {0, 0, 0, 0, 0, 0}, {90, 10, 100, 20, 110, 30}, {300, 0, 300, 0, 300, 0}};
  core->SetMotionPath(points);
  const WideString written = Write(*core);

  auto read = std::make_unique<CVexalAnimationCore>();
  ASSERT_TRUE(read->ReadXml(written, true));
  const WideString again = Write(*read);
  EXPECT_EQ(Utf8(again), Utf8(written));
  EXPECT_EQ(read->GetName(), WideString(u"Slide & fade"));
  EXPECT_EQ(read->GetTimeMap(2)->GetCustomPoints().size(), 3u);
  double rotation;
  ASSERT_TRUE(read->GetRotationZProperty()->GetValueAtTime(Frame(10), rotation, true));
  EXPECT_EQ(rotation, 123.457);  // six significant digits
  EXPECT_TRUE(read->IsPathPointRoving(1));
}

TEST_F(MotionXml, ReadingRules) {
  auto core = NewMotion();
  ASSERT_TRUE(
      core->ReadXml(Doc(kStill, "", "", "TimeScale=\"24000\" duration=\"forty\" Version=\"1\""), true));
  EXPECT_EQ(core->GetDuration().GetValue(), 100);
  // A number counts up to the first character that does not belong to it, so "48000frames" is
  // 48000. The scale "abc" offers no digits and leaves kScale in place.
  ASSERT_TRUE(
      core->ReadXml(Doc(kStill, "", "", "TimeScale=\"abc\" duration=\"48000frames\" Version=\"7\""), true));
  EXPECT_EQ(core->GetDuration().GetValue(), 48000);
  EXPECT_EQ(core->GetTimeScale(), kScale);

  ASSERT_TRUE(core->ReadXml(
      Doc(kStill, "", "<TimeMap type=\"Linear\" strength=\"12x\"/><TimeMap type=\"Custom\"/>"), true));
  ASSERT_EQ(core->GetTimeMapCount(), 2u);
  EXPECT_EQ(core->GetTimeMap(0)->GetType(), 1u);
  EXPECT_EQ(core->GetTimeMap(0)->GetStrength(), 12);
  EXPECT_EQ(core->GetTimeMap(1)->GetCustomPoints().size(), 2u);

  // Four keyframes go in and three come out. The first lies at tick 0, a time the text never
  // names, and the last stays at 12000. Its unusable numbers fall back to the 9 of the keyframe
  // before it, not to the 1 its own previous handle has just read.
  const std::string keys =
      "<Keyframe roving=\"0\" timevalue=\"5000\" previous=\"0,1\" anchor=\"0,1\" next=\"0,1\"/>" +
      Key(-2000, 7) + Key(9000, 9) +
      "<Keyframe roving=\"yes\" timevalue=\"12000\" previous=\"0,1\" anchor=\"0,x\" next=\"0,1,2\"/>";
  ASSERT_TRUE(core->ReadXml(
      Doc(Path(keys, keys), "", "", "TimeScale=\"24000\" duration=\"48000\" Version=\"1\""), true));
  const CubicBezierProperty* x = core->GetMotionXProperty();
  ASSERT_EQ(x->GetKeyframeCount(), 3u);
  EXPECT_EQ(x->GetKeyframePtr(0)->GetTime().GetValue(), 0);
  EXPECT_EQ(x->GetKeyframePtr(2)->GetTime().GetValue(), 12000);
  EXPECT_EQ(x->GetKeyframePtr(2)->ValueRef().anchor.value, 9);  // a bad number keeps the value read before
  EXPECT_EQ(x->GetKeyframePtr(2)->ValueRef().next.value, 9);    // three parts are not a pair
  EXPECT_EQ(x->GetKeyframePtr(2)->ValueRef().previous.value, 1);

  // The hex pairs FF, 00, A0 and FF fill the four channels in that order as 255, 0, 160 and 255.
  // The root below carries no Version and is read all the same.
  const std::string tint =
      "<PropertyContainer id=\"Colors\"><PropertyContainer id=\"Tint_ColorXform\">" +
      Prop("Tint_Color", "<Keyframe roving=\"0\" timevalue=\"0\" value=\"0XFF00A0FF\"/>") +
      "</PropertyContainer></PropertyContainer>";
  ASSERT_TRUE(core->ReadXml(Doc(kStill, tint + "<PropertyContainer id=\"Settings\"/>", "",
                                "TimeScale=\"24000\" duration=\"48000\""),
                            true));
  AnimationCore::DataTypes::BasicRGBAColor colour;
  ASSERT_TRUE(core->GetColorEffectColorProperty(u"Tint_Color")->GetValueAtTime(Frame(0), colour, false));
  EXPECT_EQ(colour, AnimationCore::DataTypes::BasicRGBAColor(255, 0, 160, 255));
  EXPECT_FALSE(core->ReadXml(WideString(), true));
  EXPECT_FALSE(core->ReadXml(WideString(u"<AnimationCore"), true));
  EXPECT_FALSE(core->ReadXml(Doc(Prop("Rotation_Z", Key(0, 0))), true));  // read, but no path
}

TEST_F(MotionXml, Metadata) {
  auto core = NewMotion();
  // The English name is reported although the German one comes first. The word "true" does not
  // switch orientToPath on, while "1" does in the next test. With an X and a Y offset but no
  // third, the call reports none, so px, py and pz stay unread.
  const std::string half =
      "<metadata><names><name langID=\"de\" value=\"Rutsche\"/><name langID=\"en\" value=\"Slide\"/>"
      "</names><Settings orientToPath=\"true\" xformPtXOffsetPct=\"0.5\" xformPtYOffsetPct=\"0.5\"/>"
      "</metadata>";
  ASSERT_TRUE(core->ReadXml(Doc(kStill, "", half), true));
  EXPECT_EQ(core->GetName(), WideString(u"Slide"));
  EXPECT_FALSE(core->IsOrientToPath());
  double px, py, pz;
  EXPECT_FALSE(core->GetTransformPointOffsets(px, py, pz));
}

TEST_F(MotionXml, OrientToPathFollowsTheDirection) {
  auto core = NewMotion(24);
  // X and Y rise together, so the direction is the same from frame 0 to frame 23, the last in
  // 24000 ticks. Each frame gets a rotation keyframe, and since nothing turns, each keeps the 10
  // set below; the angle of the diagonal is not added.
  const std::string path = Path(Key(0, 0) + Key(23000, 100), Key(0, 0) + Key(23000, 100));
  const std::string on = "<metadata><Settings orientToPath=\"1\"/></metadata>";
  ASSERT_TRUE(core->ReadXml(Doc(path, "", on, "TimeScale=\"24000\" duration=\"24000\" Version=\"1\""), true));
  ASSERT_TRUE(core->IsOrientToPath());
  core->GetRotationZProperty()->SetConstantValue(10);
  core->ApplyOrientToPath();
  const CubicBezierProperty* rotation = core->GetRotationZProperty();
  EXPECT_EQ(rotation->GetKeyframeCount(), 24u);
  for (std::uint32_t i = 0; i < rotation->GetKeyframeCount(); ++i) {
    EXPECT_NEAR(rotation->GetKeyframePtr(i)->ValueRef().anchor.value, 10, 1e-9) << "frame " << i;
  }
}

// Hostile texts: each read ends promptly, and reading or evaluating what was read goes well.
TEST_F(MotionXml, HostileTextEndsCleanly) {
  std::string deep;
  // Every container opened is closed again, so the text is well formed and depth alone can make
  // the read fail.
  for (int i = 0; i < 100000; ++i) deep += "<PropertyContainer id=\"n\">";
  for (int i = 0; i < 100000; ++i) deep += "</PropertyContainer>";
  const std::string alpha = "<PropertyContainer id=\"Colors\"><PropertyContainer id=\"Alpha_Color\">" +
                            Prop("Alpha_Amount", Key(0, 50)) + "</PropertyContainer></PropertyContainer>";
  // Strengths at or near the limits of 32-bit integers: -2147483648 has no positive counterpart in
  // the type, and 2000000000 hops are far too many to walk one by one for each value.
  const std::string bounce =
      "<TimeMap type=\"Bounce\" strength=\"2000000000\"/><TimeMap type=\"BounceIn\" "
      "strength=\"-2147483648\"/><TimeMap type=\"DampedWave\" strength=\"-2147483648\"/>";
  const std::string far = Path(Key(0, 0) + Key(12000, 4e9, true) + Key(24000, -4e9),
                               Key(0, 0) + Key(12000, 4e9, true) + Key(24000, 0));
  // Handles are offsets from their keyframe, so the time curve runs 0, 2000, 0, 2000. As a
  // fraction that is 3t - 6t^2 + 4t^3, which meets one half, at frame 1, in a triple root at t =
  // 0.5. The slope there is zero, so a solver that divides by it gets nowhere. The values 0, 0,
  // 10, 10 give 5 at that point.
  const std::string triple =
      Prop("Motion_X", Key(0, 0)) + Prop("Motion_Y", Key(0, 0)) +
      Prop("Rotation_Z",
           "<Keyframe roving=\"0\" timevalue=\"0\" previous=\"0,0\" anchor=\"0,0\" next=\"2000,0\"/>"
           "<Keyframe roving=\"0\" timevalue=\"2000\" previous=\"-2000,10\" anchor=\"0,10\" "
           "next=\"0,10\"/>");
  // Motion_Z has one keyframe against three in X and Y, so code that walks the path cannot use the
  // index of an X keyframe for Z.
  const std::string threeD = Path(Key(0, 0) + Key(12000, 50, true) + Key(24000, 100),
                                  Key(0, 0) + Key(12000, 50, true) + Key(24000, 0)) +
                             Prop("Motion_Z", Key(0, 0)) + Prop("Rotation_X", Key(0, 0)) +
                             Prop("Rotation_Y", Key(0, 0));
  const std::string empty = Prop("Motion_X", "") + Prop("Motion_Y", "") + Prop("Rotation_Z", "");
  const std::string longest = "TimeScale=\"24000\" duration=\"2147483000\" Version=\"1\"";
  // Containers nested in the head container, which lies two below the root: 62 reach the deepest
  // level a motion may have, 64, well short of what the host's parser refuses.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<PropertyContainer id=\"n\">";
    for (int i = 0; i < levels; ++i) text += "</PropertyContainer>";
    return text;
  };
  struct Case {
    const char* name;
    WideString text;
    bool reads;
  };
  const Case cases[] = {
      {"deep nesting", Doc(kStill, deep), false},
      {"deep but not too deep",
       Doc(kStill, "<PropertyContainer id=\"a\"><PropertyContainer id=\"b\"/></PropertyContainer>"), true},
      {"as deep as a motion may be", Doc(kStill, nested(62)), true},
      {"one level deeper", Doc(kStill, nested(63)), false},
      {"older colour effect", Doc(kStill, alpha), true},
      {"hops beyond bounds", Doc(kStill, "", bounce), true},
      {"far anchors", Doc(far), true},
      {"triple root", Doc(triple), true},
      {"fewer z keyframes", Doc(threeD), true},
      {"no keyframes", Doc(empty), true},
      {"longest duration", Doc(kStill, "", "<TimeMap type=\"Quadratic\" strength=\"50\"/>", longest), true},
  };
  for (const auto& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    auto core = NewMotion();
    // This value makes the model differ from a new one, so a refused read that had cleared or
    // replaced it would show when the texts are compared.
    core->GetScaleXProperty()->SetValueAtTime(Frame(30), 250, false);
    const std::string before = Utf8(Write(*core));
    EXPECT_EQ(core->ReadXml(c.text, true), c.reads) << c.name;
    if (!c.reads) {
      EXPECT_EQ(Utf8(Write(*core)), before) << c.name << ": the model stays as it was";
    }
    // Whatever was read can be evaluated, sampled, re-timed and written.
    CubicBezierProperty* rotation = core->GetRotationZProperty();
    std::vector<double> samples;
    if (rotation) {
      rotation->SetTimeMapIndex(0);
      const TimeValue end = core->GetDuration();
      // For the longest duration the samples run from 2147480000 to 2147483000, and the step after
      // the last would pass the 32-bit limit.
      rotation->SampleValues(TimeValue::Subtract(end, Frame(3)), end, Frame(1), samples);
      for (double v : samples) EXPECT_TRUE(std::isfinite(v)) << c.name;
      double mid;
      if (rotation->GetValueAtTime(Frame(1), mid, false)) {
        EXPECT_TRUE(std::isfinite(mid)) << c.name;
      }
    }
    core->SetDuration(Frame(12), true);
    core->CopyFrom(core.get());
    Write(*core);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 20.0) << c.name;
  }

  auto alphaCore = NewMotion();
  ASSERT_TRUE(alphaCore->ReadXml(Doc(kStill, alpha), true));
  ASSERT_TRUE(alphaCore->IsAlphaColorEffect());
  EXPECT_EQ(alphaCore->GetColorEffectBezierProperty(u"Alpha_Amount")->GetMaxValue(), 100);

  auto bounceCore = NewMotion();
  ASSERT_TRUE(bounceCore->ReadXml(Doc(kStill, "", bounce), true));
  EXPECT_EQ(bounceCore->GetTimeMap(0)->GetStrength(), 2000000000);
  EXPECT_EQ(bounceCore->GetTimeMap(1)->GetStrength(), std::numeric_limits<std::int32_t>::min());

  auto tripleCore = NewMotion();
  ASSERT_TRUE(tripleCore->ReadXml(Doc(triple), true));
  double middle = -1;
  ASSERT_TRUE(tripleCore->GetRotationZProperty()->GetValueAtTime(Frame(1), middle, true));
  EXPECT_NEAR(middle, 5, 1e-6);
}

}  // namespace
}  // namespace animcore_test
