#pragma once
// One engine motion behind a boss: a page item's animation, a preset's or the default motion, in the
// plug-in's units (seconds, whole frames, percent, degrees, fractions of the item's bounds).

#include <cstdint>
#include <memory>
#include <vector>

#include "lumapage/motion/animation_data.h"
#include "lumapage/motion/motion_ids.h"
#include "tessaryn/unknown.h"
#include "tessaryn/wide_string.h"

namespace VexalMotion {
class CVexalAnimationCore;
}

namespace lumapage {

// The engine motion with a plain use count; the holder that drops it to 0 deletes it.
class RefCountedVexalAnimationCore;
void AddRefCore(RefCountedVexalAnimationCore* core);
void ReleaseCore(RefCountedVexalAnimationCore* core);
VexalMotion::CVexalAnimationCore* EngineOf(RefCountedVexalAnimationCore* core);

// Options of GetMotionXml (they edit the motion before writing) and flags of WriteMotionDescription.
enum MotionXmlOption : std::uint32_t {
  kWithout3D = 0x1,
  kWithoutFilters = 0x2,
  kFiltersDisabled = 0x4,  // for the description: the same as kWithoutFilters
};

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class IAnimationCore : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationCoreIID;

  virtual bool ReadMotionXml(const WideString& text, bool takeTimeScale) = 0;
  virtual bool GetMotionXml(WideString& out, std::uint32_t options) = 0;
  // The per-frame "TsMotion" description; empty without a motion.
  virtual SharedBytes WriteMotionDescription(std::int64_t& length, std::uint32_t flags) = 0;
  // False, with nothing changed, for a negative, NaN or too long duration.
  virtual bool SetDuration(const double& seconds) = 0;
  virtual double GetDuration() const = 0;  // whole frames only
  virtual bool SetFrameRate(std::int32_t fps) = 0;
  virtual std::int32_t GetFrameRate() const = 0;
  virtual std::uint32_t SecondsToFrame(const double& seconds) const = 0;  // saturating; NaN gives 0
  virtual bool HasEasing() const = 0;
  virtual bool RemoveEasing() = 0;
  virtual bool SetEasing(const std::uint32_t& easing) = 0;
  virtual void SetTransformationPoint(const KXPoint& point) = 0;
  virtual KXPoint GetTransformationPoint() const = 0;
  virtual bool SetKeyedPathPoints(const KeyedPathPoints& points) = 0;
  virtual bool GetKeyedPathPoints(KeyedPathPoints& out) const = 0;
  virtual bool GetMotionPath(MotionPath& out, bool* isPath) const = 0;
  virtual void SetMotionPath(const MotionPath& path) = 0;
  virtual void ClearMotionPath() = 0;
  virtual void MovePathEndToStart() = 0;
  virtual bool GetPathEndOffset(double& dx, double& dy) const = 0;
  // The first keyframes of Motion_X and Motion_Y; false, with 0 and 0, when either is missing.
  virtual bool GetMotionPathStart(double& x, double& y) const = 0;
  virtual void GetPathValuesPerFrame(std::vector<double>& xs, std::vector<double>& ys) const = 0;
  virtual void GetAlphaValuesPerFrame(std::vector<double>& values) const = 0;
  virtual void GetRotationValuesPerFrame(std::vector<double>& values) const = 0;
  virtual void GetScaleValuesPerFrame(std::vector<double>& xs, std::vector<double>& ys) const = 0;

  // The four tracks. Reset gives the track's neutral constant (alpha loses its colour effect).
  virtual std::uint32_t GetKeyCount(AnimationTrack track) const = 0;
  virtual bool GetKey(AnimationTrack track, std::uint32_t index, std::uint32_t& frame,
                      double& value) const = 0;
  virtual bool GetValueAtFrame(AnimationTrack track, std::uint32_t frame, double& value) const = 0;
  virtual bool RemoveKeyAtFrame(AnimationTrack track, std::uint32_t frame) = 0;
  virtual bool ResetTrack(AnimationTrack track) = 0;
  virtual bool SetKeyAtFrame(AnimationTrack track, std::uint32_t frame, const double& value) = 0;

  virtual bool Reverse() = 0;
  // Takes the motion of this boss's IAnimationCoreData.
  virtual void AttachCoreFromBoss() = 0;
  // The engine motion itself, for readers that need more than this interface; null when detached.
  virtual VexalMotion::CVexalAnimationCore* GetEngineModel() const = 0;

 protected:
  ~IAnimationCore() = default;
};

// The holder of a boss's motion.
class IAnimationCoreData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationCoreDataIID;

  virtual void SetCore(RefCountedVexalAnimationCore* core) = 0;
  // With one use added for the caller, or null.
  virtual RefCountedVexalAnimationCore* GetCore() const = 0;

 protected:
  ~IAnimationCoreData() = default;
};

// On the session: makes every engine motion with the same defaults.
class IAnimationCoreHost : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationCoreHostIID;

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  // A motion at 24 frames a second on a new standalone boss (for the null reference) or on the
  // owner's boss, replacing what that boss held.
  virtual Ref<IAnimationCore> CreateAnimationCore(const UIDRef& owner) = 0;

 protected:
  ~IAnimationCoreHost() = default;
};

}  // namespace lumapage
