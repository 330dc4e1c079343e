#pragma once
// A point in time or a length of time: a tick count and the ticks per second. One frame is always
// 1000 ticks, so a model's time scale is its frame rate times 1000 and a change of frame rate keeps
// every frame where it is.

#include <cmath>
#include <cstdint>

namespace AnimationCore {

// Engine-wide tolerance comparisons: -1, 0 or 1.
int CompareWithTolerance(double a, double b, double tolerance = 1e-8);
int CompareWithZero(double a, double tolerance = 1e-8);

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
std::int32_t TruncateToInt32(double value);
std::uint32_t TruncateToUInt32(double value);

namespace DataTypes {

class TimeValue {
 public:
  static constexpr std::int32_t kTicksPerFrame = 1000;

  constexpr TimeValue() = default;
  constexpr TimeValue(std::int32_t value, std::uint32_t scale) : value_(value), scale_(scale ? scale : 1) {}

  void Set(std::int32_t value, std::uint32_t scale) { *this = TimeValue(value, scale); }
  void Reset() { *this = TimeValue(); }
  constexpr std::int32_t GetValue() const { return value_; }
  constexpr std::uint32_t GetTimeScale() const { return scale_; }
  void SetValue(std::int32_t value) { value_ = value; }
  // Keeps the tick value: the frame position stays and the length in seconds changes. As in the
  // constructor, a scale of 0 is taken as 1: a scale is never 0.
  void SetTimeScale(std::uint32_t scale) { scale_ = scale ? scale : 1; }
  constexpr bool IsZero() const { return value_ == 0; }
  double ToSeconds() const;

  static bool Equal(TimeValue a, TimeValue b) { return a.value_ == b.value_ && a.scale_ == b.scale_; }
  static bool NotEqual(TimeValue a, TimeValue b) { return !Equal(a, b); }
  // Compared in seconds with a tolerance of 1e-8.
  static bool Less(TimeValue a, TimeValue b);
  static bool Greater(TimeValue a, TimeValue b);
  static bool LessOrEqual(TimeValue a, TimeValue b) { return Equal(a, b) || Less(a, b); }
  static bool GreaterOrEqual(TimeValue a, TimeValue b) { return Equal(a, b) || Greater(a, b); }

  // The result has a's scale.
  static TimeValue Add(TimeValue a, TimeValue b);
  static TimeValue Subtract(TimeValue a, TimeValue b);
  void AddInPlace(TimeValue b) { *this = Add(*this, b); }
  void SubtractInPlace(TimeValue b) { *this = Subtract(*this, b); }
  // The sum when it fits in 32 bits, for loops that must end before their time wraps.
  static bool TryAdd(TimeValue a, TimeValue b, TimeValue& sum);
  void Rescale(std::uint32_t newScale);
  // The quotient of the two lengths in seconds, as a time in a's scale.
  static TimeValue Divide(TimeValue a, TimeValue b);
  // Multiplies by the factor's length in seconds.
  void MultiplyBy(TimeValue factor);
  // Rounds half up, so negative results lean toward zero (3000 x -0.333 is -998).
  void MultiplyRounded(double factor);
  void MultiplyInt(std::int32_t n);
  TimeValue Negated() const;

  static constexpr std::int32_t TicksPerFrame() { return kTicksPerFrame; }
  bool IsWholeFrame() const { return value_ % kTicksPerFrame == 0; }
  bool IsOneFrame() const { return value_ == kTicksPerFrame; }
  void RoundToFrame();
  std::int32_t ToWholeFrames() const;
  void SplitFrames(std::int32_t& frames, std::int32_t& rest) const;
  std::int32_t ToFrame() const { return value_ / kTicksPerFrame; }
  static std::uint32_t FrameRateToTimeScale(double fps);
  // Whole frames: the scale 29970 is 29 frames per second.
  static double TimeScaleToFrameRate(std::uint32_t scale) {
    return std::floor(double(scale) / kTicksPerFrame);
  }
  static TimeValue FromFrame(std::int32_t frame, double fps);
  static TimeValue FrameDuration(double fps) { return TimeValue(kTicksPerFrame, FrameRateToTimeScale(fps)); }
  static constexpr TimeValue FrameDurationAtScale(std::uint32_t scale) {
    return TimeValue(kTicksPerFrame, scale);
  }
  static TimeValue FromSeconds(double seconds, std::uint32_t scale);

  // The factor that carries the last frame of the old duration onto the last frame of the new one.
  static bool ScaleRatio(TimeValue oldDuration, TimeValue newDuration, TimeValue& ratio);
  static double FractionOfLastFrame(TimeValue t, TimeValue duration);
  static double Progress(TimeValue start, TimeValue end, TimeValue t);

 private:
  std::int32_t value_ = 0;
  std::uint32_t scale_ = 1;
};

}  // namespace DataTypes
}  // namespace AnimationCore
