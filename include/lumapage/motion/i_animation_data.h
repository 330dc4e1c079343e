#pragma once
// A page item's animation (its attribute), and the data bosses that hand an animation around.

#include "lumapage/motion/animation_data.h"
#include "lumapage/motion/motion_ids.h"
#include "tessaryn/unknown.h"

namespace lumapage {

class IAnimationData;

// The animation attribute of a page item. Its setters pre-dirty the item before every change, also
// when nothing changes; most give the item a default animation first.
class IAnimationAttributeData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationAttributeDataIID;

  virtual bool HasAnimation() const = 0;
  // A new animation from the preset: every earlier field and key goes. With `apply` the preset's
  // tracks, timing and path fill it.
  virtual bool SetPreset(UID preset, bool apply) = 0;
  virtual bool RemoveAnimation() = 0;
  // A new data boss holding a copy of the item's record, or null without an animation.
  virtual Ref<IAnimationData> CreateAnimationDataCopy() const = 0;
  // A new data boss sharing the item's own record: changes through it act on the item at once.
  virtual Ref<IAnimationData> CreateSharedAnimationData() const = 0;
  virtual bool HasCustom() const = 0;
  virtual bool SetPresetUID(UID preset, bool apply) = 0;  // keeps the other fields; marks custom
  virtual UID GetPresetUID() const = 0;
  virtual bool SetPlayCount(std::int32_t count) = 0;
  virtual std::int32_t GetPlayCount() const = 0;
  virtual bool GetLoop() const = 0;
  virtual bool SetLoop(bool on) = 0;
  virtual bool SetDuration(double seconds) = 0;
  virtual double GetDuration() const = 0;
  virtual bool SetFrameRate(std::int32_t rate) = 0;
  virtual std::int32_t GetFrameRate() const = 0;
  virtual std::int32_t GetAnimateMode() const = 0;
  virtual bool SetAnimateMode(std::int32_t mode) = 0;
  virtual bool GetHideInitially() const = 0;
  virtual bool SetHideInitially(bool on) = 0;
  virtual bool GetHideAfter() const = 0;
  virtual bool SetHideAfter(bool on) = 0;
  virtual std::int32_t GetEasing() const = 0;
  virtual bool SetEasing(std::int32_t easing) = 0;
  virtual bool SetReferencePoint(KXPoint point) = 0;
  virtual KXPoint GetReferencePoint() const = 0;
  // True when the motion path holds more than one point.
  virtual bool HasMotionPath() const = 0;
  virtual bool GetKeyedPathPoints(KeyedPathPoints& out) const = 0;
  // The motion path, or else the keyed points in frame order; `isPath` tells which.
  virtual bool GetMotionPath(MotionPath& out, bool& isPath) const = 0;
  virtual bool SetKeyedPathPoints(const KeyedPathPoints& points) = 0;
  // As a path, or (asPath false) as new points for the keyed frames, which must be as many.
  virtual bool SetMotionPath(const MotionPath& path, bool asPath) = 0;

  virtual std::int32_t GetKeyCount(AnimationTrack track) const = 0;
  virtual bool GetValueOfKey(AnimationTrack track, std::uint32_t frame, double& value) const = 0;
  virtual bool GetKeyAtIndex(AnimationTrack track, std::int32_t index, std::uint32_t& frame,
                             double& value) const = 0;
  virtual bool SetKey(AnimationTrack track, std::uint32_t frame, double value) = 0;
  virtual bool RemoveKey(AnimationTrack track, std::uint32_t frame) = 0;

  virtual void CopyFromAnimationData(const IAnimationData* data) = 0;
  // Without an animation on the other attribute, this one's animation goes.
  virtual void CopyFrom(const IAnimationAttributeData* other) = 0;
  virtual bool Equals(const IAnimationAttributeData* other) const = 0;
  virtual bool SetHasCustom(bool on) = 0;

 protected:
  ~IAnimationAttributeData() = default;
};

// An animation record on a data boss; no pre-dirty and no custom marking.
class IAnimationData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationDataIID;

  virtual UID GetPresetUID() const = 0;
  virtual bool SetPresetUID(UID preset) = 0;
  virtual std::int32_t GetPlayCount() const = 0;
  virtual bool SetPlayCount(std::int32_t count) = 0;
  virtual bool GetLoop() const = 0;
  virtual bool SetLoop(bool on) = 0;
  virtual bool GetHideInitially() const = 0;
  virtual bool SetHideInitially(bool on) = 0;
  virtual bool GetHideAfter() const = 0;
  virtual bool SetHideAfter(bool on) = 0;
  virtual std::int32_t GetAnimateMode() const = 0;
  virtual bool SetAnimateMode(std::int32_t mode) = 0;
  virtual bool SetDuration(double seconds) = 0;
  virtual double GetDuration() const = 0;
  virtual bool SetFrameRate(std::int32_t rate) = 0;
  virtual std::int32_t GetFrameRate() const = 0;
  virtual std::int32_t GetEasing() const = 0;
  virtual bool SetEasing(std::int32_t easing) = 0;
  virtual bool SetReferencePoint(KXPoint point) = 0;
  virtual KXPoint GetReferencePoint() const = 0;
  virtual bool GetKeyedPathPoints(KeyedPathPoints& out) const = 0;
  virtual bool GetMotionPath(MotionPath& out, bool& isPath) const = 0;
  virtual bool SetKeyedPathPoints(const KeyedPathPoints& points) = 0;
  virtual bool SetMotionPath(const MotionPath& path, bool asPath) = 0;

  virtual std::int32_t GetKeyCount(AnimationTrack track) const = 0;
  virtual bool GetValueOfKey(AnimationTrack track, std::uint32_t frame, double& value) const = 0;
  virtual bool GetKeyAtIndex(AnimationTrack track, std::int32_t index, std::uint32_t& frame,
                             double& value) const = 0;
  virtual bool SetKey(AnimationTrack track, std::uint32_t frame, double value) = 0;
  virtual bool RemoveKey(AnimationTrack track, std::uint32_t frame) = 0;

  virtual void CopyFrom(const IAnimationData* other) = 0;
  virtual bool Equals(const IAnimationData* other) const = 0;

 protected:
  ~IAnimationData() = default;
};

// The holder of a data boss's shared record.
class IAnimationDataPtrAccess : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationDataPtrAccessIID;

  // The held record; a default one is made and held when there is none.
  virtual AnimationDataPtr GetAnimationData() = 0;
  virtual void SetAnimationData(AnimationDataPtr data) = 0;

 protected:
  ~IAnimationDataPtrAccess() = default;
};

// The command data of the add and update commands, beside their IAnimationData.
class IAnimationCmdData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationCmdDataIID;

  virtual void SetUpdateMask(std::uint32_t mask) = 0;
  virtual std::uint32_t GetUpdateMask() const = 0;
  virtual void SetKeepPlaybackSettings(bool on) = 0;  // true by default
  virtual bool GetKeepPlaybackSettings() const = 0;

 protected:
  ~IAnimationCmdData() = default;
};

// The command data of applying a preset to page items.
class IApplyMotionToPageItemCmdData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kApplyMotionToPageItemCmdDataIID;

  virtual void SetPreset(const UIDRef& preset, std::int32_t option) = 0;
  virtual UIDRef GetPreset() const = 0;
  virtual void SetAlwaysCopyPreset(bool on) = 0;
  virtual bool GetAlwaysCopyPreset() const = 0;
  virtual std::int32_t GetPresetOption() const = 0;
  // Set from the built-in preset's flag: the items then play in animate mode 2.
  virtual void SetPresetModeFlag(bool on) = 0;
  virtual bool GetPresetModeFlag() const = 0;

 protected:
  ~IApplyMotionToPageItemCmdData() = default;
};

}  // namespace lumapage
