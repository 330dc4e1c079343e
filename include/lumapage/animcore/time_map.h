#pragma once
// An easing map: takes a time inside an interval and gives the eased time in the same interval. One
// type number picks one of sixteen curves, tuned by an integer strength, or a custom bezier curve.

#include <cstdint>
#include <deque>
#include <span>

#include "lumapage/animcore/curve_math.h"
#include "lumapage/animcore/time_value.h"
#include "lumapage/animcore/xml_io.h"

namespace AnimationCore::Easing {

using DataTypes::TimeValue;

enum class EasingType : std::uint32_t {
  kNone = 0,
  kQuadratic = 1,
  kCubic,
  kQuartic,
  kQuintic,
  kDualQuadratic,
  kDualCubic,
  kDualQuartic,
  kDualQuintic,
  kBounce,
  kBounceIn,
  kSpring,
  kSineWave,
  kSawtoothWave,
  kSquareWave,
  kRandomSquareWave,
  kDampedWave,
  kCustom = 100,
};

class TimeMap {
 public:
  TimeMap();

  std::uint32_t GetType() const { return type_; }
  bool IsCustom() const { return type_ == std::uint32_t(EasingType::kCustom); }
  void SetType(std::uint32_t type);
  std::int32_t GetStrength() const { return strength_; }
  std::int32_t GetMinimumStrength() const { return minimum_; }
  std::int32_t GetMaximumStrength() const { return maximum_; }
  // Clamps to the bounds of the type.
  void SetStrength(std::int32_t strength);
  void Reset();
  void ApplyStrengthLimits();
  void ApplyDefaultStrength();

  static std::uint32_t TypeFromName(std::u16string_view name);
  static std::u16string_view NameFromType(std::int32_t type);
  std::uint32_t GetPowerDegree() const;

  // The eased time of t over an interval that counts one frame more than the stretch it eases.
  bool Evaluate(TimeValue t, TimeValue interval, TimeValue& out) const;

  bool WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const;
  bool ReadXml(const XML::AnimCoreXmlNode* element);

  // The custom curve.
  const std::deque<CustomTimeMapPoint>& GetCustomPoints() const { return points_; }
  void ResetCustomPoints();
  // A chain of (x, y) pairs: anchor, next, then previous, anchor, next for each further point.
  bool SetCustomBezier(std::span<const Point2> pairs);
  // A custom curve of straight segments through the points, given in increasing x.
  bool SetCustomPoints(std::span<const Point2> points);
  void AddCustomPoint(CustomTimeMapPoint point);
  void SortCustomPoints();
  void RemoveDuplicateCustomPoints();
  void ConstrainCustomHandles();
  void MoveCustomPoint(std::uint32_t index, double x);
  void SnapCustomPointsToFrames(TimeValue interval);
  void OnDurationChanged(TimeValue interval);
  bool FindCustomSegment(double x, std::uint32_t& first, std::uint32_t& second, bool& atStart,
                         bool& exact) const;
  bool GetCustomSegment(double x, CustomTimeMapPoint& first, CustomTimeMapPoint& second,
                        std::uint32_t& index) const;
  bool EvaluateCustom(double x, double& y) const;

 private:
  bool SolveCustomSegment(double x, const CustomTimeMapPoint& a, const CustomTimeMapPoint& b,
                          double& y) const;

  std::uint32_t type_ = 0;
  std::int32_t strength_ = 0;
  std::int32_t minimum_ = -100;
  std::int32_t maximum_ = 100;
  std::deque<CustomTimeMapPoint> points_;
};

// The curves, on a normalised time x in [0, 1].
double PowerEase(std::int32_t strength, std::uint32_t degree, double x);
double DualPowerEase(std::int32_t strength, std::uint32_t degree, double x);
double BounceEase(std::int64_t hops, double x, bool snap, double width);
double BounceInEase(std::int64_t hops, double x, bool snap, double width);
double SpringEase(std::uint32_t oscillations, double x, double settle);
double SineWaveEase(std::int32_t halfWaves, double x);
double SawtoothWaveEase(std::int32_t periods, double x);
double SquareWaveEase(std::int32_t periods, double x);
double RandomSquareWaveEase(std::int32_t periods, double x);
double DampedWaveEase(std::int32_t strength, double x);

}  // namespace AnimationCore::Easing
