/*
 * Checks how keyframed number, colour and gradient values are evaluated, edited and sampled. Track
 * empties the rotation property of a motion and fills it with frame and value pairs, and At reads
 * a single value back. The property belongs to the core, so the core has to stay alive as long as
 * the pointer is used, and a second Track on the same core replaces the keyframes behind the
 * first.
 */
#include <gtest/gtest.h>

#include "motion_fixture.h"

namespace animcore_test {
namespace {

using AnimationCore::DataTypes::BasicColorGradient;
using AnimationCore::DataTypes::BasicRGBAColor;
using AnimationCore::Properties::BasicColorProperty;
using AnimationCore::Properties::BasicGradientProperty;
using AnimationCore::Properties::CubicBezierProperty;

// A numeric property of a motion, emptied of keyframes and given frames -> values, handles flat.
CubicBezierProperty* Track(CVexalAnimationCore& core, std::initializer_list<std::pair<double, double>> keys) {
  CubicBezierProperty* p = core.GetRotationZProperty();
  p->Keyframes().RemoveAllKeyframes();
  for (auto [frame, value] : keys) p->AddKeyframe(Frame(frame), Flat(value));
  return p;
}

double At(const CubicBezierProperty* p, double frame) {
  double v = -12345;
  EXPECT_TRUE(p->GetValueAtTime(Frame(frame), v, false)) << "frame " << frame;
  return v;
}

TEST(CubicBezierProperty, EvaluatesAndClamps) {
  auto core = NewMotion();
  CubicBezierProperty* p = Track(*core, {{0, 0}, {10, 100}});
  EXPECT_NEAR(At(p, 5), 50, 1e-4);
  EXPECT_NEAR(At(p, 20), 100, 0);
  p->SetMaxValue(40);
  EXPECT_EQ(At(p, 5), 40);
  EXPECT_EQ(At(p, 10), 100);  // a keyframe's own value is not clamped
}

TEST(CubicBezierProperty, SettingValues) {
  auto core = NewMotion();
  CubicBezierProperty* p = Track(*core, {{0, 0}, {10, 100}});
  ASSERT_TRUE(p->SetValueAtTime(Frame(5), 20, false));
  ASSERT_EQ(p->GetKeyframeCount(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    bool previous, next;
    p->GetKeyframePtr(i)->ValueRef().GetCollapsed(previous, next);
    EXPECT_TRUE(previous && next) << "keyframe " << i;
  }
  EXPECT_NEAR(At(p, 2.5), 10, 1e-5);
  ASSERT_TRUE(p->SetValueAtTime(Frame(20), 130, false));
  EXPECT_EQ(At(p, 20), 130);
  EXPECT_TRUE(p->SetValueAtTime(Frame(20), 130 + 1e-9, true));
  EXPECT_EQ(p->GetKeyframeCount(), 4u);
  p->SetReadOnly(true);
  EXPECT_FALSE(p->SetValueAtTime(Frame(30), 1, false));
  p->Keyframes().RemoveAllKeyframes();
  p->SetReadOnly(false);
  EXPECT_FALSE(p->SetValueAtTime(Frame(3), 1, false));
}

TEST(CubicBezierProperty, HandlesFollowTheKeyframes) {
  auto core = NewMotion();
  CubicBezierProperty* p = Track(*core, {{0, 0}, {3, 10}});
  // The handle grows to 999 ticks, just under a third of the 3000 between the keyframes. Reversing
  // swaps the sides, so it reappears on the second keyframe as a previous handle with the sign
  // turned.
  p->ExtendCollapsedHandles(Frame(0), false, true);
  EXPECT_EQ(p->GetKeyframePtr(0)->ValueRef().next.time.GetValue(), 999);
  p->ReverseKeyframes();
  EXPECT_EQ(p->GetKeyframePtr(1)->ValueRef().previous.time.GetValue(), -999);

  CubicBezierProperty* scaled = Track(*core, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  // Halving would put the keyframes at ticks 0, 500, 1000 and 1500, two of them between frames.
  // They come out at whole frames instead, 1000 apart, so none is lost to another.
  ASSERT_TRUE(scaled->ScaleKeyframeTimes(TimeValue(500, 1000)));
  std::vector<int> frames;
  for (const auto& k : scaled->Keyframes().Keyframes()) frames.push_back(k.GetTime().GetValue());
  EXPECT_EQ(frames, (std::vector<int>{0, 1000, 2000, 3000}));
}

TEST(CubicBezierProperty, CurveAsNumbers) {
  auto core = NewMotion(11);
  CubicBezierProperty* p = Track(*core, {{0, 0}, {10, 100}});
  std::vector<double> numbers;
  ASSERT_TRUE(p->GetCurveAsDoubles(numbers));
  // Four time and value pairs, with time as a fraction of the track and values as they are. The
  // flat handles coincide with their keyframes, so each pair appears twice.
  EXPECT_EQ(numbers, (std::vector<double>{0, 0, 0, 0, 1, 100, 1, 100}));
  EXPECT_FALSE(p->SetCurveFromDoubles({0, 0, 0.5, 1, 1, 1}, false));
  EXPECT_EQ(p->GetKeyframeCount(), 2u);
  // The curve starts at 0.7, yet its first keyframe is placed at tick 0, and the final 1 comes out
  // as the 100 the track ended on.
  ASSERT_TRUE(p->SetCurveFromDoubles({0.7, 0, 0.2, 0.1, 0.6, 0.9, 1, 1}, true));
  ASSERT_EQ(p->GetKeyframeCount(), 2u);
  EXPECT_EQ(p->GetKeyframePtr(0)->GetTime().GetValue(), 0);
  EXPECT_NEAR(At(p, 10), 100, 1e-9);
  p->Keyframes().RemoveAllKeyframes();
  EXPECT_FALSE(p->GetCurveAsDoubles(numbers));
}

// Samples of a track whose first keyframe lies after time 0, as tracks laid over presets do.
TEST(KeyframedProperty, SamplesBeforeTheFirstKeyframeHoldItsValue) {
  auto core = NewMotion();
  CubicBezierProperty* p = Track(*core, {{4, 40}, {8, 80}});
  std::vector<double> values;
  ASSERT_TRUE(p->SampleValues(Frame(0), Frame(20), Frame(2), values));
  // Samples fall on frames 0, 2, 4, 6 and 8: the first two lie before the keyframe at 4 and hold
  // its 40, and the walk stops at the last keyframe, short of the requested 20.
  const double expected[] = {40, 40, 40, 60, 80};
  ASSERT_EQ(values.size(), std::size(expected));
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4) << "sample " << i;
  double v;
  ASSERT_TRUE(p->GetValueAtTime(Frame(0), v, false));
  EXPECT_EQ(v, 80);  // a single query at time 0 still answers as it always has
}

TEST(KeyframedProperty, SamplingEndsAndRefusesBadSteps) {
  auto core = NewMotion();
  CubicBezierProperty* p = Track(*core, {{0, 0}, {10, 100}});
  std::vector<double> values;
  ASSERT_TRUE(p->SampleValues(Frame(0), Frame(20), Frame(5), values));
  EXPECT_EQ(values.size(), 3u);
  struct Case {
    TimeValue step;
  };
  for (const Case& c : {Case{TimeValue(0, kScale)}, Case{TimeValue(-1000, kScale)}}) {
    EXPECT_FALSE(p->SampleValues(Frame(0), Frame(20), c.step, values));
  }
  // With a time map the walk goes on to the end, which here lies at the largest tick value.
  p->SetTimeMapIndex(0);
  // The samples lie 2500, 1500 and 500 ticks before the end. The next step would pass the largest
  // 32-bit value, so the walk has to stop there instead of wrapping to a negative time.
  const TimeValue end(std::numeric_limits<std::int32_t>::max(), kScale);
  ASSERT_TRUE(p->SampleValues(TimeValue(std::numeric_limits<std::int32_t>::max() - 2500, kScale), end,
                              TimeValue(1000, kScale), values));
  EXPECT_EQ(values.size(), 3u);
}

TEST(KeyframedProperty, EditsThatMustNotGoWrong) {
  auto core = NewMotion();
  CubicBezierProperty* empty = Track(*core, {});
  EXPECT_TRUE(empty->RemoveKeyframesAfter(Frame(3)));
  EXPECT_EQ(empty->GetKeyframeCount(), 0u);

  CubicBezierProperty* p = Track(*core, {{0, 0}, {10, 100}});
  // The source is the track being changed, so its keyframes have to be read before the edit
  // disturbs them. Frame 10 is copied to frame 30 with its value of 100.
  ASSERT_TRUE(p->MergeKeyframesFrom(p, Frame(20)));
  EXPECT_EQ(At(p, 30), 100);
  EXPECT_EQ(p->GetKeyframeCount(), 5u);  // with a keyframe that holds the old value up to the merge

  WideString text;
  auto* quality = new AnimationCore::Properties::ConstantUIntProperty;
  std::unique_ptr<AnimationCore::Properties::AnimationPropertyBase> owned(quality);
  EXPECT_FALSE(owned->SampleValuesAsText(Frame(0), Frame(10), Frame(1), text));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(p->SampleValuesAsText(Frame(0), Frame(10), Frame(5), text));
  EXPECT_EQ(text, WideString(u"0,50,100"));

  EXPECT_FALSE(p->RemoveKeyframesInRange(Frame(5), Frame(2)));
  EXPECT_FALSE(p->MoveKeyframe(Frame(7), Frame(8), true, false));
}

TEST(ColorProperty, LinearBlends) {
  auto core = NewMotion();
  core->SetColorEffect(u"Tint_ColorXform");
  BasicColorProperty* tint = core->GetColorEffectColorProperty(u"Tint_Color");
  ASSERT_NE(tint, nullptr);
  tint->ResetToValue({0, 255, 0, 255});
  tint->SetValueAtTime(Frame(10), {255, 0, 0, 255}, false);
  BasicRGBAColor c;
  // Half of 255 is 127.5: red rises from 0 to 127 and green falls from 255 to 128, as if the step
  // were cut to 127 before it is added.
  ASSERT_TRUE(tint->GetValueAtTime(Frame(5), c, false));
  EXPECT_EQ(c, BasicRGBAColor(127, 128, 0, 255));
  ASSERT_TRUE(tint->GetValueAtTime(Frame(40), c, false));
  EXPECT_EQ(c, BasicRGBAColor(255, 0, 0, 255));
  WideString text;
  ASSERT_TRUE(tint->SampleValuesAsText(Frame(0), Frame(10), Frame(5), text));
  EXPECT_EQ(text, WideString(u",,"));

  BasicColorGradient two, three, out;
  three.SetThreeStops(0, {0, 0, 0, 255}, 128, {255, 0, 0, 255}, 255, {255, 255, 255, 255});
  two.SetTwoStops(0, {0, 0, 0, 255}, 128, {0, 0, 0, 255});
  // The shorter gradient makes up for its missing third stop with its last one, so index 2 lies
  // halfway between 128 and 255, cut from 191.5 to 191, and its colour halfway between black and
  // white.
  ASSERT_TRUE(BasicColorGradient::Interpolate(out, two, three, 0.5));
  ASSERT_EQ(out.GetColorCount(), 3u);
  EXPECT_EQ(out.Indexes()[2], 191u);
  EXPECT_EQ(out.Colors()[2], BasicRGBAColor(127, 127, 127, 255));
  BasicColorGradient none, none2;
  none.SetStopCount(0);
  none2.SetStopCount(0);
  EXPECT_FALSE(BasicColorGradient::Interpolate(out, none, none2, 0.5));
}

}  // namespace
}  // namespace animcore_test
