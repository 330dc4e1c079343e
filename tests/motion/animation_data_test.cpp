// The animation record: its tracks, frame count, copy, comparison and stored form.

#include "lumapage/motion/animation_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ended_stream.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// ReadWrite serves both directions and the stream decides which, so the record is taken as
// non-const even though it is only written out here. The buffer is declared before the stream and
// so outlives it.
std::vector<std::uint8_t> Store(AnimationData& data) {
  MemXferBytes bytes;
  Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
  data.ReadWrite(out.get());
  return bytes.Bytes();
}

// True means only that the stream was still good after the last field, so a form that ends too
// early gives false. The record may have taken in some fields by then.
bool Load(AnimationData& data, std::vector<std::uint8_t> stored) {
  MemXferBytes bytes(std::move(stored));
  Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);
  data.ReadWrite(in.get());
  return in->GetStreamState() == StreamState::kGood;
}

// Lists the frames in index order, which lets a test see the order of the keys as well as which
// are there. An index below the key count must yield a key.
std::vector<std::uint32_t> Frames(const AnimationData& data, AnimationTrack track) {
  std::vector<std::uint32_t> frames;
  for (std::int32_t i = 0; i < data.GetKeyCount(track); ++i) {
    std::uint32_t frame = 0;
    double value = 0;
    EXPECT_TRUE(data.GetKeyAtIndex(track, i, frame, value));
    frames.push_back(frame);
  }
  return frames;
}

// The frame count is derived from two of the other defaults: 1.0 second at 24 frames a second is
// 24 frames.
TEST(AnimationData, StartsWithTheDefaults) {
  AnimationData data;
  EXPECT_EQ(data.GetPlayCount(), 1);
  EXPECT_EQ(data.GetDuration(), 1.0);
  EXPECT_EQ(data.GetFrameRate(), 24);
  EXPECT_EQ(data.GetFrameCount(), 24);
  EXPECT_EQ(data.GetReferencePoint(), (KXPoint{0.5, 0.5}));
  EXPECT_EQ(data.GetPreset(), kInvalidUID);
  EXPECT_EQ(data.GetTrackCount(), 0);
}

TEST(AnimationData, FrameCountTruncatesAndSaturates) {
  struct Case {
    double seconds;
    std::int32_t rate;
    std::int32_t frames;
  };
  // The product of seconds and rate is cut towards zero: 0.99 * 30 is 29.7 and gives 29. A product
  // outside the 32-bit range stops at the nearer limit, and NaN counts as 0, since converting such
  // doubles straight to an integer is undefined.
  const Case cases[] = {
      {2.5, 24, 60},
      {0.99, 30, 29},
      {-0.5, 24, -12},
      {std::nan(""), 24, 0},
      {1e300, 24, std::numeric_limits<std::int32_t>::max()},
      {-1e300, 24, std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<double>::infinity(), 24, std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : cases) {
    AnimationData data;
    data.SetFrameRate(c.rate);
    data.SetDuration(c.seconds);
    EXPECT_EQ(data.GetFrameCount(), c.frames) << c.seconds;
  }
}

TEST(AnimationData, KeysStayInFrameOrderOneAFrame) {
  AnimationData data;
  // The frames go in out of order, so the sorted list below can come only from the record's own
  // ordering.
  for (std::uint32_t frame : {10u, 3u, 7u}) EXPECT_TRUE(data.SetKey(AnimationTrack::kScaleX, frame, frame));
  // Frame 7 already has a key, so this replaces its value, 7, by 70 and the track stays at three
  // keys.
  EXPECT_TRUE(data.SetKey(AnimationTrack::kScaleX, 7, 70));
  EXPECT_EQ(Frames(data, AnimationTrack::kScaleX), (std::vector<std::uint32_t>{3, 7, 10}));
  double value = 0;
  EXPECT_TRUE(data.GetValueOfKey(AnimationTrack::kScaleX, 7, value));
  EXPECT_EQ(value, 70);
  EXPECT_TRUE(data.RemoveKey(AnimationTrack::kScaleX, 3));
  EXPECT_FALSE(data.RemoveKey(AnimationTrack::kScaleX, 3));
  EXPECT_EQ(Frames(data, AnimationTrack::kScaleX), (std::vector<std::uint32_t>{7, 10}));
}

TEST(AnimationData, AKeyPastTheEndIsRefusedButLeavesItsTrack) {
  AnimationData data;
  AnimationData other;
  // A default record has 24 frames, numbered 0 to 23, so 24 is the first frame refused. The track
  // is created all the same, and that empty track is enough to make the record differ from a fresh
  // one.
  EXPECT_FALSE(data.SetKey(u"Scale_X", 24, 1));
  EXPECT_EQ(data.GetTrackCount(), 1);
  EXPECT_EQ(data.GetKeyCount(u"Scale_X"), 0);
  EXPECT_FALSE(data.Equals(other));
  // Names are matched exactly: "alpha_amount" is refused although "Alpha_Amount" is a track. Frame
  // 1 is within range, so the name alone causes the refusal. The length in the message tells the
  // names apart.
  for (const char16_t* name : {u"Scale_Z", u"", u"alpha_amount"}) {
    EXPECT_FALSE(data.SetKey(name, 1, 1)) << std::u16string_view(name).size();
    EXPECT_FALSE(data.RemoveKey(name, 1));
    EXPECT_EQ(data.GetKeyCount(name), 0);
  }
}

TEST(AnimationData, EqualityIgnoresCustomPlayCountAndFrameCount) {
  AnimationData a, b;
  b.SetHasCustom(true);
  b.SetPlayCount(5);
  EXPECT_TRUE(a.Equals(b));
  // Durations are compared with a tolerance: a difference of 1e-9 seconds still counts as equal,
  // while 2e-8 does not. Both leave the frame count at 24, so the last check fails on the duration
  // itself.
  b.SetDuration(1.0 + 1e-9);
  EXPECT_TRUE(a.Equals(b));
  b.SetDuration(1.0 + 2e-8);
  EXPECT_FALSE(a.Equals(b));
}

TEST(AnimationData, CopyCarriesOnePathAndSurvivesACopyFromItself) {
  const KXPathPoint p{{1, 2}, {0, 2}, {3, 2}};
  AnimationData source;
  source.SetKeyedPathPoints({{0, p}, {12, p}});
  source.SetKey(AnimationTrack::kRotation, 5, 45);
  AnimationData copy;
  // The copy starts with a path of the other kind, so CopyFrom has to clear it and not merely add
  // the keyed points beside it.
  copy.SetMotionPath({p});
  copy.CopyFrom(source);
  EXPECT_TRUE(copy.GetMotionPath().empty());
  EXPECT_EQ(copy.GetKeyedPathPoints().size(), 2u);
  EXPECT_TRUE(copy.Equals(source));

  // A copy that emptied its target before reading the source would lose the key and both points
  // here.
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.GetKeyCount(AnimationTrack::kRotation), 1);
  EXPECT_EQ(copy.GetKeyedPathPoints().size(), 2u);
}

TEST(AnimationData, StoredFormRoundTripsAndKeepsTheStoredFrameCount) {
  AnimationData data;
  // The duration has to come before the keys: 2.0 seconds give 48 frames, which makes 47 the last
  // valid one. At the default 24 frames the key at 47 would be refused.
  data.SetDuration(2.0);
  data.SetEasing(3);
  data.SetMotionPath({KXPathPoint{{5, 6}, {4, 6}, {7, 6}}, KXPathPoint{{9, 9}, {9, 9}, {9, 9}}});
  data.SetKey(AnimationTrack::kAlpha, 0, 0);
  data.SetKey(AnimationTrack::kAlpha, 47, 100);
  AnimationData read;
  ASSERT_TRUE(Load(read, Store(data)));
  EXPECT_TRUE(read.Equals(data));
  EXPECT_EQ(read.GetFrameCount(), 48);
  EXPECT_EQ(read.GetMotionPath(), data.GetMotionPath());
}

// A damaged count must end at the stream's end: each is tried with every count field set huge,
// and the reader may ask the ended stream only for what one entry holds.
TEST(AnimationData, DamagedCountsStopAtTheEndOfTheStream) {
  AnimationData data;
  data.SetKeyedPathPoints({{3, KXPathPoint{}}});
  data.SetMotionPath({});
  data.SetKeyedPathPoints({{3, KXPathPoint{}}});
  data.SetKey(AnimationTrack::kAlpha, 1, 50);
  const std::vector<std::uint8_t> good = Store(data);
  // The counts follow the fixed fields: keyed points, motion path, tracks, then the track's keys.
  const std::size_t fixed = 2 + 4 + 8 + 4 * 3 + 2 * 2 + 4 + 2 + 4 + 16;
  // These offsets follow the stored layout by hand and must change with it. The fixed fields take
  // 56 bytes and a path point 52, so the keyed count is at 56, the path count at 56 + 4 + 4 + 52 =
  // 116 and the track count at 120.
  const std::size_t pathPoint = 16 * 3 + 4;
  const std::size_t keyed = fixed, path = keyed + 4 + 4 + pathPoint, tracks = path + 4;
  // Two strings precede the key count, each a 4-byte length and twelve 2-byte characters. The
  // subtracted 2 drops the terminator that std::size counts, so the keys are at 120 + 4 + 2 * 28 =
  // 180.
  const std::size_t keys = tracks + 4 + 2 * (4 + 2 * std::size("Alpha_Amount") - 2);
  for (std::size_t offset : {keyed, path, tracks, keys}) {
    std::vector<std::uint8_t> damaged = good;
    ASSERT_LT(offset + 4, damaged.size());
    // The low byte comes first, so the count becomes 0x7FFFFFFF, the largest positive 32-bit
    // value. A check for negative counts alone would let it through.
    for (int i = 0; i < 4; ++i) damaged[offset + i] = i == 3 ? 0x7F : 0xFF;
    testing::EndedBytes bytes(damaged);
    Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);
    AnimationData read;
    ASSERT_NO_THROW(read.ReadWrite(in.get())) << offset;
    EXPECT_NE(in->GetStreamState(), StreamState::kGood) << offset;
    EXPECT_LE(bytes.AskedAfterEnd(), 32u) << offset;
  }
  // The same form whole reads back, so it is the damage that ended each read above.
  testing::EndedBytes whole(good);
  AnimationData read;
  // The temporary stream lives until the end of this statement, which covers the whole read.
  read.ReadWrite(StreamUtil::CreateMemoryStreamRead(&whole).get());
  EXPECT_EQ(whole.AskedAfterEnd(), 0u);
  EXPECT_TRUE(read.Equals(data));
}

}  // namespace
}  // namespace lumapage
