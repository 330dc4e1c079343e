/*
 * Runs whole motions, built by NewMotion, through the public calls of the core and checks the
 * keyframes that result. Covered are the default property tree, changes of duration and frame
 * rate, the placing of roving points along a path, path edits, time maps, appending one motion to
 * another, colour effects, filters and direction angles. Times are in ticks, 1000 to a frame, and
 * the last usable frame of a motion is one less than its length, which is where most of the
 * expected numbers come from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "motion_fixture.h"

namespace animcore_test {
namespace {

using AnimationCore::DataTypes::BasicRGBAColor;
using AnimationCore::Properties::CPropertyContainer;
using AnimationCore::Properties::CubicBezierProperty;
using VexalMotion::MotionPathPoint;
namespace Mask = VexalMotion::Mask;

// Lays a path of flat points on X and Y (and Z when given), at the frames given, roving where asked.
struct PathPoint {
  double frame, x, y;
  // Left out of the braces, this makes a point that keeps its own time.
  bool roving = false;
};

// Replaces the keyframes of X and Y, including the ones the default tree starts with. Both axes
// get the same times in the same order, so keyframe i of one belongs with keyframe i of the other.
// Roving points keep the times given here until PlaceRovingKeyframes runs.
void LayPath(CVexalAnimationCore& core, std::initializer_list<PathPoint> points) {
  CubicBezierProperty* axes[] = {core.GetMotionXProperty(), core.GetMotionYProperty()};
  for (CubicBezierProperty* p : axes) p->Keyframes().RemoveAllKeyframes();
  for (const auto& point : points) {
    axes[0]->Keyframes().AddKeyframe(Flat(point.x), Frame(point.frame), point.roving);
    axes[1]->Keyframes().AddKeyframe(Flat(point.y), Frame(point.frame), point.roving);
  }
}

// Tick values in stored order, without the time scale; a test that cares about the scale has to
// check it separately.
std::vector<std::int32_t> Times(const CubicBezierProperty* p) {
  std::vector<std::int32_t> times;
  for (const auto& k : p->Keyframes().Keyframes()) times.push_back(k.GetTime().GetValue());
  return times;
}

TEST(MotionTree, DefaultsBoundsAndClasses) {
  auto core = NewMotion();
  struct Expect {
    std::u16string_view group, id;
    double value, min, max;
  };
  const Expect cases[] = {
      {u"Basic_Motion", u"Motion_X", 0, -5760, 5760},
      {u"Basic_Motion", u"Motion_Y", 0, -5760, 5760},
      {u"Transformation", u"Skew_X", 0, -360, 360},
      {u"Transformation", u"Scale_Y", 100, -7200, 7200},
  };
  for (const auto& c : cases) {
    CubicBezierProperty* p = core->GetBezierPropertyByPath(c.group, c.id);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetKeyframeCount(), 1u);
    EXPECT_EQ(p->GetKeyframePtr(0)->ValueRef().anchor.value, c.value);
    EXPECT_EQ(p->GetMinValue(), c.min);
    EXPECT_EQ(p->GetMaxValue(), c.max);
  }
  EXPECT_FALSE(core->GetRotationZProperty()->GetMinValue());
  EXPECT_TRUE(core->GetMotionXProperty()->IsSpatial());
  EXPECT_FALSE(core->Is3D());
  EXPECT_EQ(core->HeadContainer().GetContainerCount(), 4u);
  EXPECT_EQ(core->GetTimeScale(), kScale);

  VexalMotion::CVexalPropertyFactory factory;
  // The factory returns raw pointers that the caller must delete, so each goes straight into a
  // unique_ptr.
  std::unique_ptr<AnimationCore::Properties::AnimationPropertyBase> made[] = {
      std::unique_ptr<AnimationCore::Properties::AnimationPropertyBase>(
          factory.CreateProperty(u"Unheard_Of")),
      std::unique_ptr<AnimationCore::Properties::AnimationPropertyBase>(
          factory.CreateProperty(u"Bevel_Type")),
      std::unique_ptr<AnimationCore::Properties::AnimationPropertyBase>(
          factory.CreateProperty(u"DropShadow_Color"))};
  // An id the factory does not know still yields a property, of the Bezier kind.
  EXPECT_NE(dynamic_cast<CubicBezierProperty*>(made[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<AnimationCore::Properties::ConstantUIntProperty*>(made[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<AnimationCore::Properties::BasicColorProperty*>(made[2].get()), nullptr);

  // A value beyond the property's range is stored at the limit instead of being refused: 6000
  // becomes 5760.
  core->GetMotionXProperty()->SetValueAtTime(Frame(5), 6000, false);
  double v;
  core->GetMotionXProperty()->GetValueAtTime(Frame(5), v, false);
  EXPECT_EQ(v, 5760);
}

TEST(MotionCore, DurationAndFrameRate) {
  auto core = NewMotion(25);
  core->GetScaleXProperty()->SetValueAtTime(Frame(12), 50, false);
  core->SetDuration(Frame(49), true);
  // Scaling goes by last frames, not lengths: from 24 to 48 is a factor of 2, so frame 12 moves to
  // frame 24. The ratio of the lengths, 49 / 25, would put it at about 23.5.
  EXPECT_EQ(Times(core->GetScaleXProperty()), (std::vector<std::int32_t>{0, 24000}));

  // Only the scale changes and the tick counts stay, so 24000 ticks now last 0.8 seconds instead
  // of 1.
  core->SetTimeScale(30000);
  EXPECT_EQ(Times(core->GetScaleXProperty()), (std::vector<std::int32_t>{0, 24000}));
  EXPECT_EQ(core->GetScaleXProperty()->GetKeyframePtr(1)->GetTime().GetTimeScale(), 30000u);
  EXPECT_EQ(core->GetDuration().GetValue(), 49000);

  struct Rate {
    double fps;
    bool changes;
    std::uint32_t scale;
  };
  // The scale is the rate times 1000, cut to a whole number: 23.9999 gives 23999. A rate whose
  // scale would be 0, such as 0.0005, is refused and leaves the old scale in place. The cases
  // build on one another, so their order matters: the second row is false because the first has
  // already set that rate.
  const Rate rates[] = {{29.97, true, 29970}, {29.97, false, 29970},  {0, false, 29970},
                        {1e-9, false, 29970}, {0.0005, false, 29970}, {23.9999, true, 23999}};
  for (const auto& r : rates) {
    EXPECT_EQ(core->SetFrameRate(r.fps), r.changes) << r.fps;
    EXPECT_EQ(core->GetTimeScale(), r.scale) << r.fps;
  }
}

TEST(SpatialPath, RovingPointsMoveAtConstantSpeed) {
  auto core = NewMotion(31);
  // The roving point lies 100 units along a path of 300, so it belongs a third of the way through
  // 30000 ticks, at 10000, not at the frame 20 it was laid on.
  LayPath(*core, {{0, 0, 0}, {20, 100, 0, true}, {30, 300, 0}});
  core->PlaceRovingKeyframes();
  const CubicBezierProperty* x = core->GetMotionXProperty();
  EXPECT_EQ(Times(x), (std::vector<std::int32_t>{0, 10000, 30000}));
  // Handle times are offsets from their own anchor, a third of the gap to the neighbour: 10000 / 3
  // on one side, negative when it points back, and 20000 / 3 on the other.
  EXPECT_EQ(x->GetKeyframePtr(0)->ValueRef().next.time.GetValue(), 3333);
  EXPECT_EQ(x->GetKeyframePtr(1)->ValueRef().previous.time.GetValue(), -3333);
  EXPECT_EQ(x->GetKeyframePtr(1)->ValueRef().next.time.GetValue(), 6667);
  double previous = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    double now;
    ASSERT_TRUE(x->GetValueAtTime(Frame(frame), now, false));
    // 300 units over 30 frames is 10 a frame; the slack covers rounding to ticks and the sampled
    // map.
    EXPECT_NEAR(now - previous, 10, 1) << "frame " << frame;
    previous = now;
  }
}

// A keyframe near the end of the tick range spans two million frames: the constant-speed map is
// sampled at even steps, not once a frame, and still moves the item at a steady pace.
TEST(SpatialPath, ALongSpanIsSampledAtMostSoManyTimes) {
  // At 1000 ticks a frame this is 2,000,000,000 ticks, just inside a signed 32-bit tick value;
  // 2,200,000 frames would not fit.
  constexpr double kLast = 2'000'000;
  auto core = NewMotion(std::int32_t(kLast));
  LayPath(*core, {{0, 0, 0}, {1, 1, 0, true}, {kLast, 1000, 0}});
  core->PlaceRovingKeyframes();
  const CubicBezierProperty* x = core->GetMotionXProperty();
  // A span runs between fixed points, so the roving point in the middle does not split it and
  // there is one map.
  ASSERT_EQ(x->GetSpanTimeMaps().size(), 1u);
  EXPECT_EQ(x->GetSpanTimeMaps()[0].GetCustomPoints().size(),
            std::size_t(AnimationCore::SpatialPath::SpatialPathManager::kMaxSpanSamples));
  for (double share : {0.25, 0.5, 0.75}) {
    double now = 0;
    ASSERT_TRUE(x->GetValueAtTime(Frame(kLast * share), now, false));
    EXPECT_NEAR(now, 1000 * share, 2) << share;
  }
}

TEST(SpatialPath, PlacedPointsKeepTheirOrder) {
  auto core = NewMotion(24);
  LayPath(*core, {{0, 0, 0}, {10, 1000, 0, true}, {20, 1000, 0, true}, {23, 1001, 0}});
  core->PlaceRovingKeyframes();
  const auto times = Times(core->GetMotionXProperty());
  ASSERT_EQ(times.size(), 4u);
  // 1000 of the 1001 units come before the second point, and 23000 * 1000 / 1001 is 22977 after
  // rounding. The third point sits at the same place and would get the same tick, so it has to be
  // pushed later while staying ahead of the end.
  EXPECT_EQ(times[1], 22977);
  EXPECT_GT(times[2], times[1]);
  EXPECT_LT(times[2], times[3]);
  EXPECT_EQ(times[3], 23000);
  // The fixed end must keep its own value, not take that of a point pushed up against it.
  EXPECT_EQ(core->GetMotionXProperty()->GetKeyframePtr(3)->ValueRef().anchor.value, 1001);

  // Points crowded on to the last ticks of a span get one tick each; none is replaced.
  auto crowded = NewMotion(24);
  // Ten of the 11 units are covered at the first roving point, so all four roving points work out
  // to tick 20909 before they are spread.
  LayPath(*crowded,
          {{0, 0, 0}, {1, 10, 0, true}, {2, 10, 0, true}, {3, 10, 0, true}, {4, 10, 0, true}, {23, 11, 0}});
  crowded->PlaceRovingKeyframes();
  const auto placed = Times(crowded->GetMotionXProperty());
  ASSERT_EQ(placed.size(), 6u);
  for (std::size_t i = 1; i < placed.size(); ++i) EXPECT_GT(placed[i], placed[i - 1]);
}

TEST(SpatialPath, AThreeDimensionalPathWithFewerZKeyframes) {
  auto core = NewMotion(31);
  CPropertyContainer* basic = core->HeadContainer().GetContainerById(u"Basic_Motion");
  for (auto id : {u"Motion_Z", u"Rotation_X", u"Rotation_Y"}) basic->AddProperty(WideString(id));
  CubicBezierProperty* z = core->GetMotionZProperty();
  z->SetConstantValue(0);
  // The path manager has to be handed Z here, because the property was added after the default
  // tree was built.
  core->PathManager().SetZProperty(z);
  ASSERT_TRUE(core->Is3D());
  LayPath(*core, {{0, 0, 0}, {20, 100, 0, true}, {30, 300, 0}});
  core->PlaceRovingKeyframes();
  // A constant Z adds no length, so the placing matches the flat path even though Z has one
  // keyframe against three on X.
  EXPECT_EQ(Times(core->GetMotionXProperty()), (std::vector<std::int32_t>{0, 10000, 30000}));
  EXPECT_EQ(z->GetKeyframeCount(), 1u);
}

TEST(SpatialPath, EditsOfThePath) {
  auto core = NewMotion(24);
  std::vector<MotionPathPoint> points(3);
  points[0] = {0, 0, 50, 60, 0, 0};
  points[1] = {100, 60, 100, 60, 100, 60};
  points[2] = {250, 160, 250, 160, 250, 160};
  // Handles placed on their anchors make every segment a straight line.
  for (auto& p : points) p.previousX = p.nextX = p.anchorX, p.previousY = p.nextY = p.anchorY;
  // The path is stored relative to its first point: anchors at x = 50 and 250 become 0 and 200.
  // The end points are pinned to the first and last frames, and the one between them roves.
  core->SetMotionPath(points);
  const CubicBezierProperty* x = core->GetMotionXProperty();
  ASSERT_EQ(x->GetKeyframeCount(), 3u);
  EXPECT_EQ(x->GetKeyframePtr(0)->GetTime().GetValue(), 0);
  EXPECT_EQ(x->GetKeyframePtr(0)->ValueRef().anchor.value, 0);
  EXPECT_TRUE(x->GetKeyframePtr(1)->IsRoving());
  EXPECT_EQ(x->GetKeyframePtr(2)->GetTime().GetValue(), 23000);
  EXPECT_EQ(x->GetKeyframePtr(2)->ValueRef().anchor.value, 200);
  EXPECT_TRUE(core->HasMotionPath());

  // The two ends of the path cannot rove, since roving points are timed between fixed ones.
  EXPECT_FALSE(core->PathManager().SetPointRoving(0, true));
  EXPECT_FALSE(core->PathManager().SetPointRoving(2, true));
  EXPECT_TRUE(core->HasKeyframeAtTime(Mask::kMotionX, Frame(23)));
  // A roving keyframe is not reported, even at its exact time.
  EXPECT_FALSE(core->HasKeyframeAtTime(Mask::kMotionX, x->GetKeyframePtr(1)->GetTime()));
  EXPECT_FALSE(core->HasKeyframeAtTime(Mask::kRotationX, Frame(0)));

  // The next point takes over as the start: it moves to time 0, its value becomes 0 and it stops
  // roving.
  ASSERT_TRUE(core->DeletePathPoint(0));
  EXPECT_EQ(x->GetKeyframeCount(), 2u);
  EXPECT_EQ(x->GetKeyframePtr(0)->GetTime().GetValue(), 0);
  EXPECT_EQ(x->GetKeyframePtr(0)->ValueRef().anchor.value, 0);
  EXPECT_FALSE(x->GetKeyframePtr(0)->IsRoving());
}

TEST(MotionCore, TimeMapsPathsAndAppending) {
  auto core = NewMotion(24);
  std::uint32_t index = 99;
  // A refused type leaves the index as it was, hence the 99.
  EXPECT_FALSE(core->AddTimeMap(16, true, 0, index));
  EXPECT_EQ(index, 99u);
  ASSERT_TRUE(core->AddTimeMap(0, true, 0, index));
  // Index 0 is already taken by the map that NewMotion adds.
  EXPECT_EQ(index, 1u);
  // Type 0 is turned into quadratic, not kept as a type of its own.
  EXPECT_EQ(core->GetTimeMap(1)->GetType(), std::uint32_t(AnimationCore::Easing::EasingType::kQuadratic));
  ASSERT_TRUE(core->AddTimeMap(2, false, 50, index));
  EXPECT_EQ(core->GetTimeMap(3), nullptr);

  // Removing map 1 of 3: its users lose their map, those of map 2 move down, those of map 0 stay.
  core->SetTimeMapIndexForAll(0);
  core->GetScaleXProperty()->SetTimeMapIndex(1);
  core->GetScaleYProperty()->SetTimeMapIndex(2);
  EXPECT_FALSE(core->RemoveTimeMap(3));
  ASSERT_TRUE(core->RemoveTimeMap(1));
  EXPECT_EQ(core->GetTimeMapCount(), 2u);
  EXPECT_EQ(core->GetScaleXProperty()->GetTimeMapIndex(), -1);
  EXPECT_EQ(core->GetScaleYProperty()->GetTimeMapIndex(), 1);
  EXPECT_EQ(core->GetSkewXProperty()->GetTimeMapIndex(), 0);
  // A single property with index -1 is enough to make this false.
  EXPECT_FALSE(core->AllPropertiesHaveTimeMap());

  // A path needs both the group and the id, joined by a backslash; an id alone finds nothing.
  EXPECT_EQ(core->GetPropertyByPath(u"Basic_Motion\\Motion_X"), core->GetMotionXProperty());
  EXPECT_EQ(core->GetPropertyByPath(u"Motion_X"), nullptr);
  EXPECT_EQ(core->GetPropertyByPath(u""), nullptr);
  EXPECT_EQ(core->GetPropertyByPath(u"Nowhere\\Motion_X"), nullptr);

  // The layout alone is compared; appending puts the other's keyframes after this duration.
  auto other = NewMotion(24);
  other->GetScaleXProperty()->SetValueAtTime(Frame(12), 50, false);
  EXPECT_TRUE(core->Equals(other.get()));
  ASSERT_TRUE(core->CopyFrom(other.get()));
  // The other's keyframes at 0 and 12 are shifted by 24 frames, to 24000 and 36000, and the one
  // already here stays first.
  EXPECT_EQ(Times(core->GetScaleXProperty()), (std::vector<std::int32_t>{0, 24000, 36000}));
  // An extra container in the other motion changes the layout, which is enough to block appending.
  other->GetFiltersContainer()->AddContainer(u"Blur_Filter");
  EXPECT_FALSE(core->Equals(other.get()));
  EXPECT_FALSE(core->CopyFrom(other.get()));
  EXPECT_FALSE(core->Equals(nullptr));
}

TEST(MotionCore, ColourEffectsAndFilters) {
  auto core = NewMotion();
  ASSERT_TRUE(core->SetColorEffect(u"Tint_ColorXform"));
  BasicRGBAColor tint;
  ASSERT_TRUE(core->GetColorEffectColorProperty(u"Tint_Color")->GetValueAtTime(Frame(0), tint, false));
  EXPECT_EQ(tint, BasicRGBAColor(255, 0, 0, 255));
  EXPECT_EQ(core->GetColorEffectBezierProperty(u"Tint_Amount")->GetMaxValue(), 100);
  // A name that is not a known effect fails, and it also removes the effect that was set, so the
  // container ends up empty.
  EXPECT_FALSE(core->SetColorEffect(u"Alpha_Color"));
  EXPECT_FALSE(core->HasColorEffect());
  EXPECT_EQ(core->HeadContainer().GetContainerById(u"Colors")->GetContainerCount(), 0u);

  ASSERT_TRUE(core->SetColorEffect(u"Alpha_ColorXform"));
  // The call succeeds, but the amount is held at 0 or above, so -20 is stored as 0.
  EXPECT_TRUE(core->SetAlphaAmountAtTime(Frame(0), -20));
  double alpha = -1;
  ASSERT_TRUE(core->GetAlphaAmountAtTime(Frame(0), alpha));
  EXPECT_EQ(alpha, 0);
  // Added directly to the tree, a second effect leaves two in the container, and the core then
  // reports none.
  core->HeadContainer().GetContainerById(u"Colors")->AddContainer(u"Brightness_ColorXform");
  EXPECT_FALSE(core->HasColorEffect());
  EXPECT_FALSE(core->IsAlphaColorEffect());

  CPropertyContainer* filters = core->GetFiltersContainer();
  CPropertyContainer* blur = filters->AddContainer(u"Blur_Filter");
  for (auto id : {u"Blur_BlurX", u"Blur_BlurY", u"Blur_Quality"}) blur->AddProperty(WideString(id));
  // Runs after the properties are added, so that the ranges reach them.
  core->ApplyValueRanges();
  core->ResetFilter(blur);
  std::uint32_t quality = 9;
  core->GetFilterUIntProperty(0, u"Blur_Quality")->GetValue(quality);
  // Reading raises the value to the minimum of 1 while the stored value stays 0, so the two calls
  // differ on purpose.
  EXPECT_EQ(quality, 1u);
  EXPECT_EQ(core->GetFilterUIntProperty(0, u"Blur_Quality")->StoredValue(), 0u);
  // A getter for one kind of property returns null when the id belongs to another kind, as it does
  // for a filter index past the last.
  EXPECT_EQ(core->GetFilterUIntProperty(0, u"Blur_BlurX"), nullptr);
  EXPECT_EQ(core->GetFilterBezierProperty(1, u"Blur_BlurX"), nullptr);
  core->AddKeyframesAtTime(Mask::kDropShadow, Frame(10));
  EXPECT_TRUE(core->HasKeyframeAtTime(Mask::kBlur, Frame(10)));
  EXPECT_FALSE(core->HasKeyframeAtTime(Mask::kGlow, Frame(10)));
  ASSERT_TRUE(core->RemoveAllFilters());
  EXPECT_FALSE(core->HasFilters());
}

TEST(MotionPath, DirectionAngles) {
  struct Case {
    double x1, y1, angle;
  };
  // Straight left is -180, not 180, and two equal points give 0.
  const Case cases[] = {{1, 1, 45},   {-1, 1, 135}, {-1, -1, -135}, {-1, 0, -180},
                        {0, -1, -90}, {0, 0, 0},    {1, 1e-9, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(VexalMotion::DirectionAngleDegrees(0, 0, c.x1, c.y1), c.angle, 2e-6);
  // The result falls slightly short of 45, so an exact comparison with 45 would fail.
  EXPECT_LT(VexalMotion::DirectionAngleDegrees(0, 0, 1, 1), 45.0);
}

}  // namespace
}  // namespace animcore_test
