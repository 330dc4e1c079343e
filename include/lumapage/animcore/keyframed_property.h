/*
 * Implements the time and value operations of a keyframed property once, as a template over a
 * keyframe type K and its value type T. Overrides of the base interface let code that does not
 * know T move, select, scale and delete keyframes, while the virtual value methods carry the part
 * that depends on T, so a derived class can change how values blend or clamp. The selection calls
 * and several queries go straight to one collection, which the other methods share. That
 * collection carries a sorted flag, and code that changes keyframe times directly has to keep the
 * flag true to the real order.
 */
#pragma once
// A property whose value changes over time: it owns a keyframe collection and adds the policy around
// it (flags checked before an edit, time mapping, evaluation, sampling, merging, its XML element).

#include <optional>
#include <vector>

#include "lumapage/animcore/animation_property.h"
#include "lumapage/animcore/keyframe_collection.h"

namespace AnimationCore::Properties {

template <class K, class T>
class KeyframedAnimationProperty : public AnimationPropertyBase {
 public:
  using Collection = Keyframe::CKeyframeCollectionType<K, T>;
  using KeyframeType = K;
  using ValueType = T;

  // Set at construction, so a property counts as keyframed even while its collection is still
  // empty.
  KeyframedAnimationProperty() { SetKeyframed(true); }

  bool SetTimeScale(std::uint32_t scale) override;
  std::uint32_t GetKeyframeCount() const override { return keyframes_.GetKeyframeCount(); }
  bool ScaleKeyframeTimes(TimeValue factor) override;
  bool RemoveKeyframesAfter(TimeValue t) override;
  bool AddKeyframeAtTime(TimeValue t) override;
  bool RemoveKeyframeAtTime(TimeValue t, bool wholeFrame) override;
  bool ShiftKeyframesFrom(TimeValue from, TimeValue delta) override;
  bool RemoveKeyframesInRange(TimeValue from, TimeValue to) override;
  bool ReverseKeyframes() override;
  bool MergeKeyframesFrom(AnimationPropertyBase* other, TimeValue offset) override;
  bool CopyKeyframesInRange(TimeValue from, TimeValue to, TimeValue offset, bool move) override;
  bool HasKeyframeAtTime(TimeValue t, bool skipRoving) const override;
  bool HasKeyframeAfter(TimeValue t) const override;
  bool HasKeyframeBefore(TimeValue t) const override;
  bool GetPreviousKeyframeTime(TimeValue t, TimeValue& out) const override;
  bool GetNextKeyframeTime(TimeValue t, TimeValue& out) const override;
  bool FindKeyframeIndex(TimeValue t, std::uint32_t& index) const override {
    return keyframes_.FindKeyframeIndex(t, index);
  }
  bool GetKeyframeTimeRange(TimeValue& first, TimeValue& last, bool selectedOnly) const override {
    return keyframes_.GetKeyframeTimeRange(first, last, selectedOnly);
  }
  bool IsKeyframeSelected(TimeValue t) const override { return keyframes_.IsKeyframeSelected(t); }
  // Returns nothing, so a caller that must know whether a keyframe was there to select asks
  // IsKeyframeSelected afterwards.
  void SetKeyframeSelected(TimeValue t, bool selected) override {
    keyframes_.SetKeyframeSelected(t, selected);
  }
  void SelectAllKeyframes(bool selected) override { keyframes_.SelectAllKeyframes(selected); }
  std::uint32_t GetSelectedKeyframeCount() const override { return keyframes_.GetSelectedCount(); }
  bool HasSelectedKeyframes() const override { return keyframes_.HasSelectedKeyframes(); }
  void DeleteSelectedKeyframes() override { keyframes_.DeleteSelectedKeyframes(); }
  bool GetKeyframeTime(std::uint32_t index, TimeValue& out) const override;
  bool MoveKeyframe(TimeValue from, TimeValue to, bool sortAfter, bool failIfOccupied) override;
  bool MoveKeyframeAt(std::uint32_t index, TimeValue to, bool sortAfter, bool failIfOccupied) override;
  void SortKeyframes() override { keyframes_.SortKeyframes(); }
  bool IsKeyframeRoving(TimeValue t) const override;
  bool SetKeyframeRoving(TimeValue t, bool roving) override;
  bool WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const override;
  bool ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t version) override;
  bool SampleValuesAsText(TimeValue from, TimeValue to, TimeValue step, WideString& text) const override;

  virtual bool IsConstant() const;
  // Expects a time that has not been mapped yet; a time that has been goes to ValueAtMappedTime,
  // otherwise the easing would be applied twice.
  virtual bool GetValueAtTime(TimeValue t, T& out, bool ignoreTimeMaps) const;
  virtual bool SetValueAtTime(TimeValue t, const T& value, bool onlyIfChanged);
  // Before the first keyframe a sample takes the first keyframe's value. False for a step that is
  // not positive; the walk ends before its time would overflow.
  virtual bool SampleValues(TimeValue from, TimeValue to, TimeValue step, std::vector<T>& values) const;
  // t arrives as a time, not as a fraction from 0 to 1, so an override works out the progress
  // between the two keyframes from their own times.
  virtual bool Interpolate(const K& before, const K& after, TimeValue t, T& out) const;
  // Changes the value in place. ResetToValue takes its argument by value, so clamping there cannot
  // reach the caller's object.
  virtual void ClampValue(T& value) const;

  // One keyframe at time 0 holding the clamped value.
  void ResetToValue(T value);
  bool RemoveKeyframeAt(std::uint32_t index);
  bool AddKeyframe(TimeValue t, const T& value);
  bool GetKeyframe(std::uint32_t index, K& out) const { return keyframes_.GetKeyframe(index, out); }
  // Writes through this pointer go around ClampValue and the sorted flag. After changing a time
  // this way, call MarkUnsorted.
  K* GetKeyframePtr(std::uint32_t index) { return keyframes_.GetKeyframePtr(index); }
  const K* GetKeyframePtr(std::uint32_t index) const { return keyframes_.GetKeyframePtr(index); }
  // Only stores the bound: keyframes already in the collection keep their values until something
  // clamps them.
  void SetMinimum(const T& value) { minValue_ = value; }
  void SetMaximum(const T& value) { maxValue_ = value; }
  // An empty optional means no bound was set, which is different from a bound of zero; check it
  // before dereferencing.
  const std::optional<T>& GetMinimum() const { return minValue_; }
  const std::optional<T>& GetMaximum() const { return maxValue_; }
  bool HasRovingKeyframes() const;
  // Sets the flag and moves nothing. If times 0, 1000, 2000 become 0, 3000, 2000 through a
  // pointer, call this and then SortKeyframes to restore the order.
  void MarkUnsorted() { keyframes_.SetSorted(false); }
  // Asserts the order without creating it, so it is right only when the keyframes already lie in
  // time order.
  void MarkSorted() { keyframes_.SetSorted(true); }
  const Collection& Keyframes() const { return keyframes_; }
  Collection& Keyframes() { return keyframes_; }

 protected:
  // The value at a time that has been mapped already.
  bool ValueAtMappedTime(TimeValue t, T& out) const;
  TimeValue FrameAtCoreScale() const;

  Collection keyframes_;
  std::optional<T> minValue_;
  std::optional<T> maxValue_;
};

// Stops each including file from instantiating these three itself. The larger method bodies are
// not in this header, so a new pair of K and T needs its own explicit instantiation where those
// bodies are visible.
extern template class KeyframedAnimationProperty<Keyframe::CubicBezierKeyframe, DataTypes::CubicBezierPoint>;
extern template class KeyframedAnimationProperty<Keyframe::ColorKeyframe, DataTypes::BasicRGBAColor>;
extern template class KeyframedAnimationProperty<Keyframe::GradientKeyframe, DataTypes::BasicColorGradient>;

}  // namespace AnimationCore::Properties
