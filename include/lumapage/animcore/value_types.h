#pragma once
// The three values that keyframes carry: a colour, a gradient of colour stops and a number with the
// handles of a cubic bezier curve.

#include <cstdint>
#include <vector>

#include "lumapage/animcore/time_value.h"

namespace AnimationCore::DataTypes {

struct BasicRGBAColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  constexpr BasicRGBAColor() = default;
  constexpr BasicRGBAColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  void Set(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    *this = BasicRGBAColor(red, green, blue, alpha);
  }
  void SetBlack() { Set(0, 0, 0, 255); }
  void SetWhite() { Set(255, 255, 255, 255); }
  // The colour as one word read from memory: red in the lowest byte.
  constexpr std::uint32_t ToWord() const {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
  }
  // Red in the highest byte, alpha in the lowest, as the motion XML writes it.
  constexpr std::uint32_t ToPacked() const {
    return std::uint32_t(r) << 24 | std::uint32_t(g) << 16 | std::uint32_t(b) << 8 | std::uint32_t(a);
  }
  static constexpr BasicRGBAColor FromPacked(std::uint32_t v) {
    return BasicRGBAColor(std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                          std::uint8_t(v));
  }
  bool NotEqual(const BasicRGBAColor& other) const { return !(*this == other); }
  bool operator==(const BasicRGBAColor&) const = default;

  // Fails, leaving out alone, unless 0 <= f <= 1.
  static bool Interpolate(BasicRGBAColor& out, const BasicRGBAColor& from, const BasicRGBAColor& to,
                          double f);
};

class BasicColorGradient {
 public:
  // White at 0, black at 255.
  BasicColorGradient();

  std::uint32_t GetColorCount() const { return std::uint32_t(colors_.size()); }
  bool GetColor(std::uint32_t i, std::uint32_t& colour) const;
  bool GetIndex(std::uint32_t i, std::uint32_t& index) const;
  const std::vector<BasicRGBAColor>& Colors() const { return colors_; }
  const std::vector<std::uint32_t>& Indexes() const { return indexes_; }
  // New stops are opaque black at index 0.
  void SetStopCount(std::uint32_t n);
  void AppendColor(BasicRGBAColor colour) { colors_.push_back(colour); }
  void AppendIndex(std::uint32_t index) { indexes_.push_back(index); }
  void SetTwoStops(std::uint32_t index0, BasicRGBAColor colour0, std::uint32_t index1,
                   BasicRGBAColor colour1);
  void SetThreeStops(std::uint32_t index0, BasicRGBAColor colour0, std::uint32_t index1,
                     BasicRGBAColor colour1, std::uint32_t index2, BasicRGBAColor colour2);
  bool Equals(const BasicColorGradient& other) const { return *this == other; }
  bool NotEquals(const BasicColorGradient& other) const { return !Equals(other); }
  bool operator==(const BasicColorGradient&) const = default;

  // The shorter gradient repeats its last stop; an empty side takes the other side's stop.
  static bool Interpolate(BasicColorGradient& out, const BasicColorGradient& from,
                          const BasicColorGradient& to, double f);

 private:
  std::vector<BasicRGBAColor> colors_;
  std::vector<std::uint32_t> indexes_;
};

struct BezierControlPoint {
  TimeValue time;
  double value = 0.0;
};

// A keyframe's number with its two handles. Handle times are offsets from the keyframe's time; their
// values are absolute.
struct CubicBezierPoint {
  BezierControlPoint previous;
  BezierControlPoint anchor;
  BezierControlPoint next;

  bool Equals(const CubicBezierPoint& other) const;
  bool NotEquals(const CubicBezierPoint& other) const { return !Equals(other); }
  bool TimesEqual(const CubicBezierPoint& other) const;
  void CopyTimes(const CubicBezierPoint& other);
  void OffsetValues(double d);
  void SetTimeScale(std::uint32_t scale);
  void CollapsePrevious() { previous = anchor; }
  void CollapseNext() { next = anchor; }
  void SetPreviousIfCollapsed(TimeValue t);
  void SetNextIfCollapsed(TimeValue t);
  void GetCollapsed(bool& previousCollapsed, bool& nextCollapsed) const;
  bool IsPreviousCollapsed() const;
  bool IsNextCollapsed() const;
  // For time reversal: the handles swap sides and their offsets change sign.
  void Mirror();
};

}  // namespace AnimationCore::DataTypes
