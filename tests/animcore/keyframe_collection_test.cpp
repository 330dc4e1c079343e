/*
 * Exercises a keyframe collection through its colour version: neighbour lookup, insertion, range
 * edits, moves, reversal and cursors. Make builds collections whose stored order and sorted flag
 * are chosen separately, so that lookups can be tried on ordered and unordered data. Each keyframe
 * made there carries its first frame number in the red channel, which lets a test tell which
 * keyframe survived an edit that changed the times.
 */
#include "lumapage/animcore/keyframe_collection.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using AnimationCore::DataTypes::BasicRGBAColor;
using AnimationCore::DataTypes::TimeValue;
using Collection = AnimationCore::Keyframe::ColorKeyframeCollection;
using Keyframe = AnimationCore::Keyframe::ColorKeyframe;

// One frame is 1000 ticks, so dividing a tick value by 1000 gives the frame back.
TimeValue F(int frame) { return TimeValue(frame * 1000, 24000); }

// Keyframes stored at the frames given, in that order, each holding its frame as red.
Collection Make(std::initializer_list<int> frames, bool sorted = true) {
  // Keyframes go in at rising placeholder times and are then retimed in place. Adding them at
  // their real times could reorder them and would replace the order the caller asked for.
  Collection c;
  int i = 0;
  for (int f : frames) c.AddKeyframe(BasicRGBAColor(std::uint8_t(f), 0, 0, 255), F(i++), false);
  i = 0;
  for (int f : frames) c.GetKeyframePtr(std::uint32_t(i++))->SetTime(F(f));
  c.SetSorted(sorted);
  return c;
}

std::vector<int> Frames(const Collection& c) {
  std::vector<int> frames;
  for (const auto& k : c.Keyframes()) frames.push_back(k.GetTime().GetValue() / 1000);
  return frames;
}

std::optional<int> Before(const Collection& c, int frame) {
  Keyframe k;
  if (!c.GetPreviousKeyframe(F(frame), k)) return std::nullopt;
  return k.GetTime().GetValue() / 1000;
}

std::optional<int> After(const Collection& c, int frame) {
  Keyframe k;
  if (!c.GetNextKeyframe(F(frame), k)) return std::nullopt;
  return k.GetTime().GetValue() / 1000;
}

TEST(KeyframeCollection, NeighboursByScanAndByBisection) {
  struct Case {
    int at;
    std::optional<int> before, after;
  };
  // Neighbours are strictly before and after: at 20 the answers are 10 and 30, never 20 itself.
  const Case cases[] = {
      {25, 20, 30}, {20, 10, 30}, {0, std::nullopt, 10}, {40, 30, std::nullopt}, {50, 40, std::nullopt}};
  // The same times with the flag on and off must give the same answers by either search.
  for (const Collection& c : {Make({0, 10, 20, 30, 40}), Make({0, 10, 20, 30, 40}, false)}) {
    for (const auto& k : cases) {
      EXPECT_EQ(Before(c, k.at), k.before) << "before " << k.at << (c.IsSorted() ? " sorted" : "");
      EXPECT_EQ(After(c, k.at), k.after) << "after " << k.at << (c.IsSorted() ? " sorted" : "");
    }
  }
  const Collection unsorted = Make({30, 10, 20}, false);
  // Unsorted lookup follows storage order: 30 is the first stored keyframe later than 5, although
  // 10 is nearer.
  EXPECT_EQ(After(unsorted, 5), 30);
  EXPECT_EQ(Before(unsorted, 25), 20);
}

TEST(KeyframeCollection, FirstKeyframeAwayFromTimeZero) {
  for (const Collection& c : {Make({5, 10, 20}), Make({5, 10, 20, 30, 40, 50})}) {
    // Starts at a value no lookup here returns, so the 0 below must have been written by the call.
    std::uint32_t index = 9;
    ASSERT_TRUE(c.FindKeyframeIndex(F(5), index));
    EXPECT_EQ(index, 0u);
    ASSERT_TRUE(c.FindKeyframeIndex(c.Keyframes().back().GetTime(), index));
    EXPECT_EQ(index, c.GetKeyframeCount() - 1);
  }
  // Time 0 consults the first keyframe alone, and Equal needs both fields.
  const Collection other = Make({0});
  // Zero ticks at another time scale is not the same time.
  EXPECT_FALSE(other.HasKeyframeAtTime(TimeValue(0, 30000), false));
}

TEST(KeyframeCollection, SurroundingKeyframes) {
  const Collection c = Make({0, 10, 20, 30});
  Keyframe before, after;
  bool hasBefore, hasAfter;
  // Here a keyframe exactly at the time asked counts as the one after, unlike in GetNextKeyframe.
  ASSERT_TRUE(c.GetSurroundingKeyframes(F(20), before, after, hasBefore, hasAfter));
  EXPECT_TRUE(hasBefore && hasAfter);
  EXPECT_EQ(before.GetTime().GetValue(), 10000);
  EXPECT_EQ(after.GetTime().GetValue(), 20000);
  ASSERT_TRUE(c.GetSurroundingKeyframes(F(35), before, after, hasBefore, hasAfter));
  EXPECT_TRUE(hasBefore && !hasAfter);
  ASSERT_TRUE(c.GetSurroundingKeyframes(F(0), before, after, hasBefore, hasAfter));
  EXPECT_TRUE(!hasBefore && hasAfter);
  // Before a first keyframe that is not at time zero the call fails and clears both flags.
  EXPECT_FALSE(Make({5, 10}).GetSurroundingKeyframes(F(2), before, after, hasBefore, hasAfter));
  EXPECT_FALSE(hasBefore || hasAfter);
}

TEST(KeyframeCollection, AddingKeepsTimeOrder) {
  Collection three = Make({0, 10, 20});
  three.AddKeyframe({}, F(15), false);
  three.AddKeyframe({}, F(25), false);
  EXPECT_EQ(Frames(three), (std::vector<int>{0, 10, 15, 20, 25}));
  Collection six = Make({0, 10, 20, 30, 40, 50});
  six.AddKeyframe({}, F(15), false);
  EXPECT_EQ(Frames(six), (std::vector<int>{0, 10, 15, 20, 30, 40, 50}));
  // A time already taken is refused.
  EXPECT_FALSE(six.AddKeyframe({}, F(15), true));
  // Without the sorted flag a new keyframe goes to the end.
  Collection unsorted = Make({0, 30, 10}, false);
  unsorted.AddKeyframe({}, F(20), false);
  EXPECT_EQ(Frames(unsorted), (std::vector<int>{0, 30, 10, 20}));
  Collection empty;
  empty.AddKeyframe({}, F(0), true);
  // The roving request is dropped for a keyframe that starts the collection at time 0.
  EXPECT_FALSE(empty.Keyframes()[0].IsRoving());
}

TEST(KeyframeCollection, Editing) {
  Collection range = Make({0, 10, 20, 30});
  // Both ends of the range are included; the last argument decides whether the keyframe at time 0
  // may go too.
  range.RemoveKeyframesInRange(F(0), F(20), false);
  EXPECT_EQ(Frames(range), (std::vector<int>{0, 30}));
  range = Make({0, 10, 20, 30});
  range.RemoveKeyframesInRange(F(0), F(20), true);
  EXPECT_EQ(Frames(range), (std::vector<int>{30}));

  Collection selected = Make({0, 10, 20});
  selected.SelectAllKeyframes(true);
  selected.DeleteSelectedKeyframes();
  // The first keyframe outlives the deletion and stays selected.
  EXPECT_EQ(Frames(selected), (std::vector<int>{0}));
  EXPECT_TRUE(selected.Keyframes()[0].IsSelected());

  Collection moved = Make({0, 10, 20});
  // With the last argument true an occupied target blocks the move, though moving onto itself
  // succeeds; with false the occupant is replaced, as red 10 at frame 20 shows.
  EXPECT_FALSE(moved.MoveKeyframe(F(10), F(20), true, true));
  EXPECT_TRUE(moved.MoveKeyframe(F(10), F(10), true, true));
  ASSERT_TRUE(moved.MoveKeyframe(F(10), F(20), true, false));
  EXPECT_EQ(Frames(moved), (std::vector<int>{0, 20}));
  EXPECT_EQ(moved.Keyframes()[1].ValueRef().r, 10);

  Collection reversed = Make({0, 10, 30});
  reversed.ReverseKeyframes();
  // Times are mirrored about the last one: 0, 10, 30 become 30, 20, 0, and the values travel with
  // them.
  EXPECT_EQ(Frames(reversed), (std::vector<int>{0, 20, 30}));
  EXPECT_EQ(reversed.Keyframes()[0].ValueRef().r, 30);

  Collection copied = Make({0, 10, 20, 30, 110});
  // The third time is added to each source time, not used as the new start: 10 lands on 110,
  // replacing the keyframe there, and 20 lands on 120.
  copied.CopyKeyframesInRange(F(10), F(20), F(100), false);
  EXPECT_EQ(Frames(copied), (std::vector<int>{0, 10, 20, 30, 110, 120}));
  EXPECT_EQ(copied.Keyframes()[4].ValueRef().r, 10);
  Collection shifted = Make({0, 10, 20, 30, 110});
  // The last argument removes the sources after copying, except the keyframe at 0.
  shifted.CopyKeyframesInRange(F(0), F(20), F(100), true);
  EXPECT_EQ(Frames(shifted), (std::vector<int>{0, 30, 100, 110, 120}));

  Collection one = Make({0});
  EXPECT_FALSE(one.RemoveKeyframeAtPosition(0));
  EXPECT_TRUE(one.RemoveKeyframeAt(0));
  EXPECT_FALSE(one.HasKeyframes());
}

TEST(KeyframeCollection, Cursors) {
  const Collection c = Make({0, 10, 20});
  // Cursors count from 1, and 0 means the walk is over; a further call then returns a keyframe
  // with a time scale of 1.
  std::uint32_t cursor = 1;
  std::vector<int> walked;
  walked.reserve(3);
  for (int i = 0; i < 3; ++i) walked.push_back(c.NextKeyframe(cursor).GetTime().GetValue() / 1000);
  EXPECT_EQ(walked, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(cursor, 0u);
  EXPECT_EQ(c.NextKeyframe(cursor).GetTime().GetTimeScale(), 1u);
  cursor = 3;
  walked.clear();
  for (int i = 0; i < 3; ++i) walked.push_back(c.PreviousKeyframe(cursor).GetTime().GetValue() / 1000);
  EXPECT_EQ(walked, (std::vector<int>{20, 10, 0}));
  EXPECT_EQ(cursor, 0u);
}

}  // namespace
