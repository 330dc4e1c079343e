#pragma once
// The root of every animated property. It declares the whole interface through which the core, the
// containers, the motion XML and the path work on a property without knowing its class, and answers
// every operation harmlessly, so any operation may be called on any property.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumapage/animcore/time_value.h"
#include "lumapage/animcore/xml_io.h"
#include "tessaryn/wide_string.h"

namespace AnimationCore::Core {
class CAnimationCore;
}

namespace AnimationCore::Properties {

using DataTypes::TimeValue;

class AnimationPropertyBase {
 public:
  AnimationPropertyBase() = default;
  AnimationPropertyBase(const AnimationPropertyBase&) = delete;
  AnimationPropertyBase& operator=(const AnimationPropertyBase&) = delete;
  virtual ~AnimationPropertyBase();

  virtual bool SetTimeScale(std::uint32_t) { return true; }
  virtual std::uint32_t GetKeyframeCount() const { return 0; }
  virtual bool ScaleKeyframeTimes(TimeValue) { return false; }
  virtual bool RemoveKeyframesAfter(TimeValue) { return false; }
  virtual bool AddKeyframeAtTime(TimeValue) { return false; }
  virtual bool RemoveKeyframeAtTime(TimeValue, bool) { return false; }
  virtual bool ShiftKeyframesFrom(TimeValue, TimeValue) { return false; }
  virtual bool RemoveKeyframesInRange(TimeValue, TimeValue) { return false; }
  virtual bool ReverseKeyframes() { return true; }
  virtual bool MergeKeyframesFrom(AnimationPropertyBase*, TimeValue) { return false; }
  virtual bool CopyKeyframesInRange(TimeValue, TimeValue, TimeValue, bool) { return false; }
  virtual bool HasKeyframeAtTime(TimeValue, bool) const { return false; }
  virtual bool HasKeyframeAfter(TimeValue) const { return false; }
  virtual bool HasKeyframeBefore(TimeValue) const { return false; }
  virtual bool GetPreviousKeyframeTime(TimeValue, TimeValue&) const { return false; }
  virtual bool GetNextKeyframeTime(TimeValue, TimeValue&) const { return false; }
  virtual bool FindKeyframeIndex(TimeValue, std::uint32_t&) const { return false; }
  virtual bool GetKeyframeTimeRange(TimeValue&, TimeValue&, bool) const { return false; }
  virtual bool IsKeyframeSelected(TimeValue) const { return false; }
  virtual void SetKeyframeSelected(TimeValue, bool) {}
  virtual void SelectAllKeyframes(bool) {}
  virtual std::uint32_t GetSelectedKeyframeCount() const { return 0; }
  virtual bool HasSelectedKeyframes() const { return false; }
  virtual void DeleteSelectedKeyframes() {}
  virtual bool GetKeyframeTime(std::uint32_t, TimeValue&) const { return false; }
  virtual bool MoveKeyframe(TimeValue, TimeValue, bool, bool) { return false; }
  virtual bool MoveKeyframeAt(std::uint32_t, TimeValue, bool, bool) { return false; }
  virtual void SortKeyframes() {}
  virtual bool IsKeyframeRoving(TimeValue) const { return false; }
  virtual bool SetKeyframeRoving(TimeValue, bool) { return false; }
  virtual bool WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const = 0;
  virtual bool ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t version) = 0;
  virtual bool IsCurveProperty() const { return false; }
  virtual bool IsEditable() const { return false; }
  virtual bool GetCurveAsDoubles(std::vector<double>&) const { return false; }
  virtual bool SetCurveFromDoubles(const std::vector<double>&, bool) { return false; }
  virtual void AdjustTimeBeforeMapping(TimeValue&) const {}
  virtual void AdjustTimeAfterMapping(TimeValue&) const {}
  // Samples joined by commas, appended to text. A property without keyframes has none.
  virtual bool SampleValuesAsText(TimeValue, TimeValue, TimeValue, WideString&) const { return false; }

  WideString GetId() const { return id_; }
  const WideString& Id() const { return id_; }
  void SetId(const WideString& id) { id_ = id; }
  Core::CAnimationCore* GetCore() const { return core_; }
  // Once attached a property stays attached: null is ignored.
  void SetCore(Core::CAnimationCore* core) {
    if (core) core_ = core;
  }

  bool IsKeyframed() const { return keyframed_; }
  void SetKeyframed(bool on) { keyframed_ = on; }
  bool IsSpatial() const { return spatial_; }
  void SetSpatial(bool on) { spatial_ = on; }
  bool IsAnimatable() const { return animatable_; }
  void SetAnimatable(bool on) { animatable_ = on; }
  bool IsVisible() const { return visible_; }
  bool IsReadOnly() const { return readonly_; }
  void SetReadOnly(bool on) { readonly_ = on; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool GetIgnoreTimeMap() const { return ignoreTimeMap_; }
  void SetIgnoreTimeMap(bool on) { ignoreTimeMap_ = on; }

  std::int32_t GetTimeMapIndex() const { return timeMapIndex_; }
  bool HasTimeMap() const { return timeMapIndex_ >= 0; }
  // All 32 bits set store -1, no map. A read-only property keeps its index.
  void SetTimeMapIndex(std::uint32_t index);
  // The time at which the keyframes are consulted for a motion time.
  void GetMappedTime(TimeValue time, TimeValue& mapped) const;

 protected:
  // For the readers of the "Property" element.
  void SetVisible(bool on) { visible_ = on; }
  void WriteCommonAttributes(XMLElement* element, bool keyframedLayout) const;
  // A flag when its attribute is present; a text that is not a Boolean keeps the current value.
  static std::optional<bool> ReadFlag(const XML::AnimCoreXmlNode* element, std::u16string_view name,
                                      bool current);

 private:
  std::int32_t timeMapIndex_ = -1;
  bool keyframed_ = false;
  bool spatial_ = false;
  bool animatable_ = false;
  bool visible_ = true;
  bool readonly_ = false;
  bool enabled_ = true;
  WideString id_;
  bool ignoreTimeMap_ = false;
  Core::CAnimationCore* core_ = nullptr;
};

}  // namespace AnimationCore::Properties
