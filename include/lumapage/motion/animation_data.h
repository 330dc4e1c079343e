#pragma once
// The animation of one page item as a plain record: its preset, timing, playback, reference point,
// path and four keyed tracks. Its holders (the item's attribute and data bosses) share it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lumapage/motion/animation_tracks.h"
#include "tessaryn/containers.h"
#include "tessaryn/geometry.h"
#include "tessaryn/script.h"
#include "tessaryn/uid.h"
#include "tessaryn/wide_string.h"

class IKXStream;

namespace lumapage {

using KeyedPathPoints = std::map<std::uint32_t, KXPathPoint>;
using MotionPath = Q9Vector<KXPathPoint>;

struct AnimationTrackKey {
  ScriptData value;  // a real
  std::uint32_t frame = 0;
  bool operator==(const AnimationTrackKey&) const = default;
};

struct AnimationTrackKeys {
  WideString name;
  std::vector<AnimationTrackKey> keys;  // ascending frames, one key a frame, unless read as stored
  bool operator==(const AnimationTrackKeys&) const = default;
};

// Frames of `seconds` at `rate`, truncated toward zero and held within 32 bits; NaN gives 0.
std::int32_t FrameCountOf(double seconds, double rate);

class AnimationData {
 public:
  bool GetHasCustom() const { return hasCustom_; }
  void SetHasCustom(bool on) { hasCustom_ = on; }
  std::int32_t GetAnimateMode() const { return animateMode_; }
  void SetAnimateMode(std::int32_t mode) { animateMode_ = mode; }
  bool GetHideInitially() const { return hideInitially_; }
  void SetHideInitially(bool on) { hideInitially_ = on; }
  bool GetHideAfter() const { return hideAfter_; }
  void SetHideAfter(bool on) { hideAfter_ = on; }
  std::int32_t GetPlayCount() const { return playCount_; }
  void SetPlayCount(std::int32_t count) { playCount_ = count; }
  bool GetLoop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  UID GetPreset() const { return preset_; }
  void SetPreset(UID preset) { preset_ = preset; }
  std::int32_t GetEasing() const { return easing_; }
  void SetEasing(std::int32_t easing) { easing_ = easing; }
  KXPoint GetReferencePoint() const { return referencePoint_; }
  void SetReferencePoint(KXPoint point) { referencePoint_ = point; }

  double GetDuration() const { return duration_; }
  void SetDuration(double seconds);
  std::int32_t GetFrameRate() const { return frameRate_; }
  void SetFrameRate(std::int32_t rate);
  std::int32_t GetFrameCount() const { return frameCount_; }

  const KeyedPathPoints& GetKeyedPathPoints() const { return keyedPoints_; }
  void SetKeyedPathPoints(const KeyedPathPoints& points);  // clears the motion path
  const MotionPath& GetMotionPath() const { return motionPath_; }
  void SetMotionPath(const MotionPath& path);  // clears the keyed points

  std::int32_t GetKeyCount(AnimationTrack track) const;
  bool GetValueOfKey(AnimationTrack track, std::uint32_t frame, double& value) const;
  bool GetKeyAtIndex(AnimationTrack track, std::int32_t index, std::uint32_t& frame, double& value) const;
  bool SetKey(AnimationTrack track, std::uint32_t frame, double value);
  bool RemoveKey(AnimationTrack track, std::uint32_t frame);
  // The same by the track's name; any other name is refused.
  std::int32_t GetKeyCount(const WideString& name) const;
  bool SetKey(const WideString& name, std::uint32_t frame, double value);
  bool RemoveKey(const WideString& name, std::uint32_t frame);

  std::int32_t GetTrackCount() const { return std::int32_t(tracks_.size()); }
  bool GetTrackAtIndex(std::int32_t index, AnimationTrackKeys& out) const;

  void CopyFrom(const AnimationData& other);
  // Has custom, play count, frame count and reference point take no part.
  bool Equals(const AnimationData& other) const;

  // The stored form. Reading stops at the first failed transfer and leaves the stream in error.
  void ReadWrite(IKXStream* stream);

 private:
  const AnimationTrackKeys* FindTrackKeys(AnimationTrack track) const;

  bool hasCustom_ = false;
  std::int32_t animateMode_ = 0;
  bool hideInitially_ = false;
  bool hideAfter_ = false;
  std::int32_t playCount_ = 1;
  bool loop_ = false;
  UID preset_ = kInvalidUID;
  double duration_ = 1.0;
  std::int32_t frameRate_ = 24;
  std::int32_t frameCount_ = 24;
  std::int32_t easing_ = 0;
  KeyedPathPoints keyedPoints_;
  MotionPath motionPath_;
  KXPoint referencePoint_{0.5, 0.5};
  std::map<WideString, AnimationTrackKeys> tracks_;
};

using AnimationDataPtr = std::shared_ptr<AnimationData>;

}  // namespace lumapage
