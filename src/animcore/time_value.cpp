/*
 * Does arithmetic on times held as a 32-bit tick count over a ticks-per-second scale. Sums,
 * differences and quotients of two times come back in the first operand's scale. Sums, negation
 * and integer products wrap on overflow, while values computed in double pass through
 * TruncateToInt32 and stop at the limits of the type. Ordering compares ticks where that is exact
 * and otherwise seconds, within a tolerance.
 */
#include "lumapage/animcore/time_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AnimationCore {

// NaN fails both tests and so compares as equal.
int CompareWithTolerance(double a, double b, double tolerance) {
  const double d = a - b;
  if (d < -tolerance) return -1;
  if (d > tolerance) return 1;
  return 0;
}

int CompareWithZero(double a, double tolerance) { return CompareWithTolerance(a, 0.0, tolerance); }

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined behaviour.
std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::uint32_t TruncateToUInt32(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

namespace DataTypes {
namespace {

// Tick arithmetic wraps as 32-bit arithmetic does, without the undefined behaviour.
std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

TimeValue Combine(TimeValue a, TimeValue b, int sign) {
  if (a.GetTimeScale() == b.GetTimeScale())
    return TimeValue(Wrap(std::int64_t(a.GetValue()) + sign * std::int64_t(b.GetValue())), a.GetTimeScale());
  // Over the common scale a.scale x b.scale, then back to a's scale: an exact division by b's scale.
  // A scale is never 0 (every constructor sees to it); max() states that where it divides.
  __extension__ using Wide = __int128;
  // Two products of a 32-bit value and a 32-bit scale can overflow 64 bits when added, hence the
  // wide type. 500 at scale 1000 plus 1 at scale 3 gives 1500 + 1000 = 2500, and 2500 / 3
  // truncates to 833 at scale 1000.
  const Wide bScale = std::max<std::uint32_t>(b.GetTimeScale(), 1);
  const Wide sum = Wide(a.GetValue()) * bScale + sign * Wide(b.GetValue()) * a.GetTimeScale();
  return TimeValue(Wrap(static_cast<std::int64_t>(sum / bScale)), a.GetTimeScale());
}

}  // namespace

double TimeValue::ToSeconds() const {
  if (value_ == 0) return 0.0;
  return double(value_) / double(scale_);
}

namespace {

// Within one scale of at most 10^7 ticks a second one tick is longer than the tolerance, so the
// comparison in seconds is the comparison of the tick values.
constexpr std::uint32_t kExactScale = 10000000;

}  // namespace

bool TimeValue::Less(TimeValue a, TimeValue b) {
  if (a.scale_ == b.scale_ && a.scale_ <= kExactScale) return a.value_ < b.value_;
  return CompareWithTolerance(a.ToSeconds(), b.ToSeconds()) < 0;
}

bool TimeValue::Greater(TimeValue a, TimeValue b) {
  if (a.scale_ == b.scale_ && a.scale_ <= kExactScale) return a.value_ > b.value_;
  return CompareWithTolerance(a.ToSeconds(), b.ToSeconds()) > 0;
}

TimeValue TimeValue::Add(TimeValue a, TimeValue b) { return Combine(a, b, 1); }
TimeValue TimeValue::Subtract(TimeValue a, TimeValue b) { return Combine(a, b, -1); }

bool TimeValue::TryAdd(TimeValue a, TimeValue b, TimeValue& sum) {
  TimeValue inScale = b;
  inScale.Rescale(a.scale_);
  // The rescaled b serves the range check alone. Add starts again from the original b, and sum
  // stays untouched when the check fails.
  const std::int64_t wide = std::int64_t(a.value_) + inScale.value_;
  if (wide > std::numeric_limits<std::int32_t>::max() || wide < std::numeric_limits<std::int32_t>::min())
    return false;
  sum = Add(a, b);
  return true;
}

void TimeValue::Rescale(std::uint32_t newScale) {
  if (newScale == 0 || newScale == scale_) return;
  if (value_ != 0) {
    if (scale_ % newScale == 0) {
      // Both operands are widened to signed 64 bits, since dividing an int32 by a uint32 would
      // turn a negative value unsigned. 2500 at scale 3000 becomes 2500 / 3 = 833 at scale 1000.
      value_ = static_cast<std::int32_t>(std::int64_t(value_) / std::int64_t(scale_ / newScale));
    } else {
      value_ = TruncateToInt32(double(value_) / (double(scale_) / double(newScale)));
    }
  }
  scale_ = newScale;
}

// The quotient is a time whose seconds are the ratio: 500 over 2000, both at scale 1000, gives 500
// * 1000 / 2000 = 250, or 0.25. MultiplyBy takes a factor in this form.
TimeValue TimeValue::Divide(TimeValue a, TimeValue b) {
  return TimeValue(TruncateToInt32(double(a.value_) * double(b.scale_) / double(b.value_)), a.scale_);
}

void TimeValue::MultiplyBy(TimeValue factor) {
  value_ = TruncateToInt32(double(factor.value_) * double(value_) / double(factor.scale_));
}

void TimeValue::MultiplyRounded(double factor) { value_ = TruncateToInt32(double(value_) * factor + 0.5); }

void TimeValue::MultiplyInt(std::int32_t n) { value_ = Wrap(std::int64_t(value_) * n); }

TimeValue TimeValue::Negated() const { return TimeValue(Wrap(-std::int64_t(value_)), scale_); }

void TimeValue::RoundToFrame() {
  if (value_ == 0) return;
  // Half a frame rounds up: 1499 ticks give 1 frame and 1500 give 2.
  const double frames = std::trunc(double(value_) / 1000.0 + 0.5);
  value_ = TruncateToInt32(frames * kTicksPerFrame);
}

std::int32_t TimeValue::ToWholeFrames() const {
  if (value_ <= 0) return 0;
  return value_ / kTicksPerFrame;
}

// Negative times are split too, unlike in ToWholeFrames. Division truncates toward zero, so rest
// takes the sign of the value and frames * kTicksPerFrame + rest gives the value back.
void TimeValue::SplitFrames(std::int32_t& frames, std::int32_t& rest) const {
  if (value_ == 0) {
    frames = rest = 0;
    return;
  }
  frames = value_ / kTicksPerFrame;
  rest = value_ % kTicksPerFrame;
}

std::uint32_t TimeValue::FrameRateToTimeScale(double fps) {
  if (CompareWithZero(fps) < 0) return 1;
  return TruncateToUInt32(fps * 1000.0);
}

TimeValue TimeValue::FromFrame(std::int32_t frame, double fps) {
  return TimeValue(Wrap(std::int64_t(frame) * kTicksPerFrame), FrameRateToTimeScale(fps));
}

TimeValue TimeValue::FromSeconds(double seconds, std::uint32_t scale) {
  if (scale == 0) return TimeValue();
  return TimeValue(TruncateToInt32(double(scale) * seconds), scale);
}

// One frame comes off both durations, so the ratio relates the starts of their last frames. With a
// frame of 1000 ticks, going from 11000 to 21000 gives 20000 / 10000 = 2, not 21 / 11.
bool TimeValue::ScaleRatio(TimeValue oldDuration, TimeValue newDuration, TimeValue& ratio) {
  if (oldDuration.value_ == 0 || newDuration.value_ == 0) return false;
  if (oldDuration.scale_ != newDuration.scale_ || oldDuration.IsOneFrame()) return false;
  const TimeValue frame = FrameDurationAtScale(oldDuration.scale_);
  ratio = Divide(Subtract(newDuration, frame), Subtract(oldDuration, frame));
  return true;
}

// The result passes 1 inside the last frame: with a frame of 1000 ticks and a duration of 11000, t
// = 10500 gives 1.05.
double TimeValue::FractionOfLastFrame(TimeValue t, TimeValue duration) {
  if (t.value_ == 0 || duration.value_ == 0 || !Less(t, duration)) return 0.0;
  return t.ToSeconds() / Subtract(duration, FrameDurationAtScale(duration.scale_)).ToSeconds();
}

// A time after the end gives 0, not 1. The fraction is rounded down to a tick of t's scale: 1000
// of 3000 at scale 1000 gives 333 ticks, or 0.333.
double TimeValue::Progress(TimeValue start, TimeValue end, TimeValue t) {
  if (!Greater(end, start) || !GreaterOrEqual(t, start) || !LessOrEqual(t, end)) return 0.0;
  const double f = Divide(Subtract(t, start), Subtract(end, start)).ToSeconds();
  if (f > 1.0) return 1.0;
  if (f < 0.0) return 0.0;
  return f;
}

}  // namespace DataTypes
}  // namespace AnimationCore
