/*
 * Implements the keyframe track shared by number, colour and gradient properties. A read maps the
 * time, takes the keyframe found there or lets the derived class interpolate between the two
 * neighbours, and holds the nearest value outside them. A write clamps the value, then replaces
 * the keyframe at that time or adds a new one. Shifting and loading suspend the list's sorted
 * state while they work and restore it at the end. Loops that delete run from the back so that the
 * remaining indexes stay valid.
 */
#include "lumapage/animcore/keyframed_property.h"

#include "lumapage/animcore/animation_core.h"

namespace AnimationCore::Properties {
namespace {

using DataTypes::BasicColorGradient;
using DataTypes::BasicRGBAColor;
using DataTypes::CubicBezierPoint;
using XML::CAnimCoreXmlReader;

bool ValuesEqual(const CubicBezierPoint& a, const CubicBezierPoint& b) { return a.Equals(b); }
bool ValuesEqual(const BasicRGBAColor& a, const BasicRGBAColor& b) { return a == b; }
bool ValuesEqual(const BasicColorGradient& a, const BasicColorGradient& b) { return a.Equals(b); }

// Only numbers have a text form here. Colour and gradient samples write nothing, so three of them
// come out as just two commas.
void SampleToText(Q9::WideStringOutStream& out, const CubicBezierPoint& v) { out << v.anchor.value; }
void SampleToText(Q9::WideStringOutStream&, const BasicRGBAColor&) {}
void SampleToText(Q9::WideStringOutStream&, const BasicColorGradient&) {}

}  // namespace

// Without a core the scale falls back to 1.
template <class K, class T>
TimeValue KeyframedAnimationProperty<K, T>::FrameAtCoreScale() const {
  return TimeValue::FrameDurationAtScale(GetCore() ? GetCore()->GetTimeScale() : 1);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::SetTimeScale(std::uint32_t scale) {
  if (scale == 0 || !IsKeyframed() || !keyframes_.HasKeyframes()) return false;
  return keyframes_.SetTimeScale(scale);
}

// Multiplies each time by the factor, leaving a keyframe at 0 in place. Fixed keyframes snap to
// whole frames and stay at least one frame after the previous one: halving frames 0, 1, 2 gives 0,
// 1, 2 again, since 0.5 and 1 are pushed back up. Times are written in place without sorting, so
// this spacing also protects the order.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::ScaleKeyframeTimes(TimeValue factor) {
  if (!IsKeyframed() || factor.GetValue() == 0 || IsReadOnly()) return false;
  const K* previous = nullptr;
  for (std::uint32_t i = 0; i < keyframes_.GetKeyframeCount(); ++i) {
    K& k = *keyframes_.GetKeyframePtr(i);
    if (!k.GetTime().IsZero()) {
      TimeValue t = k.GetTime();
      t.MultiplyBy(factor);
      // Roving keyframes may lie between frames, so they are scaled without snapping or spacing.
      if (!k.IsRoving()) {
        t.RoundToFrame();
        if (previous) {
          const TimeValue spaced =
              TimeValue::Add(previous->GetTime(), TimeValue::FrameDurationAtScale(t.GetTimeScale()));
          if (TimeValue::Less(t, spaced)) t = spaced;
        }
      }
      k.SetTime(t);
    }
    previous = &k;
  }
  return true;
}

// A keyframe exactly at t stays. The one that ends up last is made fixed, because a roving
// keyframe can't close a span.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::RemoveKeyframesAfter(TimeValue t) {
  if (!IsKeyframed()) return false;
  for (std::uint32_t i = keyframes_.GetKeyframeCount(); i-- > 0;) {
    if (TimeValue::Greater(keyframes_.GetKeyframePtr(i)->GetTime(), t)) keyframes_.RemoveKeyframeAt(i);
  }
  // A property read without keyframes has no last keyframe to touch.
  if (keyframes_.HasKeyframes())
    keyframes_.GetKeyframePtr(keyframes_.GetKeyframeCount() - 1)->SetRoving(false);
  return true;
}

// The new keyframe takes the value the track already shows at t. An occupied time is refused.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::AddKeyframeAtTime(TimeValue t) {
  if (!IsKeyframed() || HasKeyframeAtTime(t, false) || IsReadOnly()) return false;
  T value{};
  if (!GetValueAtTime(t, value, false)) return false;
  return keyframes_.AddKeyframe(value, t, false);
}

// With wholeFrame the removal covers a range that starts at t and ends 999 units later, counted in
// t's own scale. Otherwise a keyframe must exist at t itself.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::RemoveKeyframeAtTime(TimeValue t, bool wholeFrame) {
  if (IsReadOnly()) return false;
  if (wholeFrame) {
    return keyframes_.RemoveKeyframesInRange(t, TimeValue::Add(t, TimeValue(999, t.GetTimeScale())), false);
  }
  if (!HasKeyframeAtTime(t, false)) return false;
  return keyframes_.RemoveKeyframeAtTime(t);
}

// Moves the keyframes at or after from by delta. With keyframes at 30 and 60 and a delta of 30, 60
// goes to 90 first and frees its place for 30.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::ShiftKeyframesFrom(TimeValue from, TimeValue delta) {
  if (!IsKeyframed() || IsReadOnly() || !keyframes_.HasKeyframes()) return false;
  // Sorting is off during the loop so that each index keeps meaning the same keyframe while times
  // change.
  keyframes_.SetSorted(false);
  const std::uint32_t count = keyframes_.GetKeyframeCount();
  auto shift = [&](std::uint32_t i) {
    // Checked against the present count rather than the one taken before the loop.
    if (i >= keyframes_.GetKeyframeCount()) return;
    const TimeValue at = keyframes_.GetKeyframePtr(i)->GetTime();
    if (TimeValue::GreaterOrEqual(at, from))
      keyframes_.MoveKeyframe(at, TimeValue::Add(at, delta), false, false);
  };
  // Later keyframes move first when moving forward, so that none lands on one yet to move.
  if (delta.GetValue() > 0) {
    for (std::uint32_t i = count; i-- > 0;) shift(i);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) shift(i);
  }
  // A negative delta can carry keyframes past earlier ones that stayed put, so the list is sorted
  // before it is marked as sorted.
  keyframes_.SortKeyframes();
  keyframes_.SetSorted(true);
  return true;
}

// Both ends of the range are included. A range whose end lies before its start is refused.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::RemoveKeyframesInRange(TimeValue from, TimeValue to) {
  if (!TimeValue::GreaterOrEqual(to, from) || IsReadOnly() || !keyframes_.HasKeyframes()) return false;
  for (std::uint32_t i = keyframes_.GetKeyframeCount(); i-- > 0;) {
    const TimeValue at = keyframes_.GetKeyframePtr(i)->GetTime();
    if (TimeValue::GreaterOrEqual(at, from) && TimeValue::LessOrEqual(at, to)) RemoveKeyframeAt(i);
  }
  return true;
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::ReverseKeyframes() {
  if (IsReadOnly()) return false;
  return keyframes_.ReverseKeyframes();
}

// Writes the other track's keyframes into this one, shifted by offset. The cast accepts just a
// property with the same keyframe and value types, and also turns a null pointer into a refusal.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::MergeKeyframesFrom(AnimationPropertyBase* otherBase,
                                                          TimeValue offset) {
  auto* other = dynamic_cast<KeyframedAnimationProperty*>(otherBase);
  if (!GetCore() || IsReadOnly() || !other) return false;
  const TimeValue frame = FrameAtCoreScale();
  // One frame before the merged part begins. A keyframe placed here keeps this track's value until
  // then: with offset at frame 100, an own value of 5 and an incoming 8, frame 99 holds 5 and
  // frame 100 has 8, instead of a slow drift from the last keyframe.
  const TimeValue hold = TimeValue::Subtract(offset, frame);
  const TimeValue zero(0, frame.GetTimeScale());
  const bool spatial = GetCore()->IsSpatialPathProperty(this);
  // Two constant tracks with equal values need no new keyframes, so the merge succeeds without a
  // change.
  if (!spatial && IsConstant() && other->IsConstant()) {
    T mine{}, theirs{};
    if (GetValueAtTime(hold, mine, true) && other->GetValueAtTime(zero, theirs, true) &&
        ValuesEqual(mine, theirs)) {
      return true;
    }
  }
  // A copy: merging a property into itself must not see its own additions.
  const std::vector<K> incoming = other->keyframes_.Keyframes();
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    const K& k = incoming[i];
    if (spatial) {
      AddKeyframeAtTime(hold);
    } else if (i == 0 && hold.GetValue() >= 0 && !HasKeyframeAtTime(hold, false)) {
      T mine{};
      if (GetValueAtTime(hold, mine, true) && !ValuesEqual(mine, k.ValueRef())) AddKeyframeAtTime(hold);
    }
    SetValueAtTime(TimeValue::Add(k.GetTime(), offset), k.ValueRef(), false);
  }
  return true;
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::CopyKeyframesInRange(TimeValue from, TimeValue to, TimeValue offset,
                                                            bool move) {
  if (IsReadOnly()) return false;
  return keyframes_.CopyKeyframesInRange(from, to, offset, move);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::HasKeyframeAtTime(TimeValue t, bool skipRoving) const {
  return IsKeyframed() && keyframes_.HasKeyframes() && keyframes_.HasKeyframeAtTime(t, skipRoving);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::HasKeyframeAfter(TimeValue t) const {
  return IsKeyframed() && keyframes_.HasKeyframes() && keyframes_.HasKeyframeAfter(t);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::HasKeyframeBefore(TimeValue t) const {
  return IsKeyframed() && keyframes_.HasKeyframes() && keyframes_.HasKeyframeBefore(t);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::GetPreviousKeyframeTime(TimeValue t, TimeValue& out) const {
  K k;
  if (!keyframes_.GetPreviousKeyframe(t, k)) return false;
  out = k.GetTime();
  return true;
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::GetNextKeyframeTime(TimeValue t, TimeValue& out) const {
  K k;
  if (!keyframes_.GetNextKeyframe(t, k)) return false;
  out = k.GetTime();
  return true;
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::GetKeyframeTime(std::uint32_t index, TimeValue& out) const {
  const K* k = keyframes_.GetKeyframePtr(index);
  if (!IsKeyframed() || !k) return false;
  out = k->GetTime();
  return true;
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::MoveKeyframe(TimeValue from, TimeValue to, bool sortAfter,
                                                    bool failIfOccupied) {
  if (!IsKeyframed() || IsReadOnly() || !HasKeyframeAtTime(from, false)) return false;
  return keyframes_.MoveKeyframe(from, to, sortAfter, failIfOccupied);
}

// Translates the index into a time and moves by time, so the occupied test works as in
// MoveKeyframe.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::MoveKeyframeAt(std::uint32_t index, TimeValue to, bool sortAfter,
                                                      bool failIfOccupied) {
  const K* k = keyframes_.GetKeyframePtr(index);
  if (!IsKeyframed() || IsReadOnly() || !k) return false;
  return keyframes_.MoveKeyframe(k->GetTime(), to, sortAfter, failIfOccupied);
}

// Roving applies to spatial properties alone; others report false whatever the keyframe says.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::IsKeyframeRoving(TimeValue t) const {
  if (!IsKeyframed() || !IsSpatial() || !keyframes_.HasKeyframes()) return false;
  return keyframes_.IsKeyframeRoving(t);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::SetKeyframeRoving(TimeValue t, bool roving) {
  if (!IsKeyframed() || !IsSpatial() || !keyframes_.HasKeyframes()) return false;
  return keyframes_.SetKeyframeRoving(t, roving);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::WriteXml(XML::CAnimCoreXmlWriter& writer, XMLElement* parent) const {
  if (!parent) return false;
  auto element = writer.CreateElement(u"Property");
  if (!element) return false;
  WriteCommonAttributes(element.get(), true);
  for (const auto& k : keyframes_.Keyframes()) k.WriteXml(writer, element.get());
  parent->AppendChild(std::move(element));
  return true;
}

// The flags and the time map index load in any case, but keyframes need a core, because the stored
// ticks have no scale of their own. The result is true once a core is there, even if no keyframe
// was accepted.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::ReadXml(const XML::AnimCoreXmlNode* element, std::uint32_t) {
  if (auto v = ReadFlag(element, u"visible", IsVisible())) SetVisible(*v);
  if (auto v = ReadFlag(element, u"enabled", IsEnabled())) SetEnabled(*v);
  std::int32_t index = GetTimeMapIndex();
  if (CAnimCoreXmlReader::GetIntAttribute(element, u"TimeMapIndex", index))
    SetTimeMapIndex(std::uint32_t(index));
  if (auto v = ReadFlag(element, u"ignoreTimeMap", GetIgnoreTimeMap())) SetIgnoreTimeMap(*v);
  bool read = false;
  if (GetCore()) {
    keyframes_.SetSorted(false);
    // One keyframe object is reused for all children. A failed read may leave it half filled,
    // which does no harm because that child is skipped and nothing is copied from it.
    K scratch;
    scratch.SetTimeScale(GetCore()->GetTimeScale());
    std::vector<K> incoming;
    std::uint32_t position = 0;
    for (const auto& child : element->Children()) {
      if (child->GetName().View() != u"Keyframe") continue;
      const bool first = position++ == 0;
      if (!scratch.ReadXml(child.get())) continue;
      TimeValue time = scratch.GetTime();
      // The first Keyframe element always starts the track, so its stored time is replaced by 0.
      // Later ones with a negative time are dropped.
      if (first) time.SetValue(0);
      if (time.GetValue() < 0) continue;
      K k(scratch.ValueRef(), time);
      k.SetRoving(scratch.IsRoving());
      incoming.push_back(std::move(k));
    }
    keyframes_.AddReadKeyframes(incoming);
    keyframes_.SetSorted(true);
    read = true;
  }
  // Read last, so that a read-only property can still be loaded.
  if (auto v = ReadFlag(element, u"readonly", IsReadOnly())) SetReadOnly(*v);
  return read;
}

// Joins the samples with commas and appends them to text, so numbers 1, 2.5 and 3 add "1,2.5,3".
// Text already present stays, and also counts in the final test for empty.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::SampleValuesAsText(TimeValue from, TimeValue to, TimeValue step,
                                                          WideString& text) const {
  std::vector<T> samples;
  if (!SampleValues(from, to, step, samples)) return false;
  Q9::WideStringOutStream out;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i) out << std::u16string_view(u",");
    SampleToText(out, samples[i]);
  }
  text.Append(out.str().View());
  return !text.empty();
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::IsConstant() const {
  const auto& all = keyframes_.Keyframes();
  if (!IsKeyframed() || all.size() < 2) return true;
  for (std::size_t i = 1; i < all.size(); ++i)
    if (!ValuesEqual(all[i].ValueRef(), all[0].ValueRef())) return false;
  return true;
}

// Expects a time that has already gone through the time maps. A keyframe's own value is returned
// as stored.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::ValueAtMappedTime(TimeValue t, T& out) const {
  const auto& all = keyframes_.Keyframes();
  std::uint32_t index;
  if (keyframes_.FindKeyframeIndex(t, index)) {
    out = all[index].ValueRef();
    return true;
  }
  if (all.empty()) return false;
  const auto [before, after] = keyframes_.SurroundingIndexes(t);
  if (before && after) {
    const bool ok = Interpolate(all[*before], all[*after], t, out);
    // A curve can swing past the bounds between two keyframes that are both within them, so the
    // interpolated value is clamped too.
    ClampValue(out);
    return ok;
  }
  if (before || after) {
    out = all[before ? *before : *after].ValueRef();
    return true;
  }
  return false;
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::GetValueAtTime(TimeValue t, T& out, bool ignoreTimeMaps) const {
  if (!IsKeyframed() || !IsAnimatable()) return false;
  TimeValue mapped = t;
  if (!ignoreTimeMaps) GetMappedTime(t, mapped);
  return ValueAtMappedTime(mapped, out);
}

// Clamps a copy, then replaces or inserts. With onlyIfChanged, a track that already evaluates to
// the value at t is left as it is, and that counts as success.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::SetValueAtTime(TimeValue t, const T& value, bool onlyIfChanged) {
  if (IsReadOnly()) return false;
  T clamped = value;
  ClampValue(clamped);
  if (!IsKeyframed()) return false;
  if (onlyIfChanged) {
    T current{};
    GetValueAtTime(t, current, false);
    if (ValuesEqual(current, value)) return true;
  }
  if (HasKeyframeAtTime(t, false)) return keyframes_.SetKeyframeValue(t, clamped);
  return keyframes_.AddKeyframe(clamped, t, false);
}

// Collects values from from to to, both included, but may return fewer than the range suggests.
// With the last keyframe at 30, no time map and steps of 10 from 0 to 100, it stops after 0, 10,
// 20 and 30.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::SampleValues(TimeValue from, TimeValue to, TimeValue step,
                                                    std::vector<T>& values) const {
  values.clear();
  // A step of zero or less would never bring t past the end.
  if (step.GetValue() <= 0) return false;
  const bool evaluable = IsKeyframed() && IsAnimatable();
  const K* first = keyframes_.GetKeyframePtr(0);
  for (TimeValue t = from; TimeValue::LessOrEqual(t, to);) {
    if (evaluable) {
      TimeValue mapped;
      GetMappedTime(t, mapped);
      // Tracks may start after time 0: earlier samples hold the first value.
      const bool beforeFirst = first && !first->GetTime().IsZero() &&
                               (mapped.IsZero() || TimeValue::Less(mapped, first->GetTime()));
      T value{};
      if (beforeFirst) {
        values.push_back(first->ValueRef());
      } else if (ValueAtMappedTime(mapped, value)) {
        values.push_back(std::move(value));
      }
    }
    // After the last keyframe the value no longer changes, so sampling can stop. With a time map
    // it must go on, since a later time may map back onto an earlier part of the track.
    if (!HasKeyframeAfter(t) && GetTimeMapIndex() < 0) break;
    if (!TimeValue::TryAdd(t, step, t)) break;
  }
  return !values.empty();
}

// The default refuses, so a type without its own override has values at its keyframes and outside
// them, but not between two.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::Interpolate(const K&, const K&, TimeValue, T&) const {
  return false;
}

template <class K, class T>
void KeyframedAnimationProperty<K, T>::ClampValue(T&) const {}

// All checks come before the removal, so a refusal leaves the track as it was. The value is taken
// by copy, which lets a caller pass one of the keyframes about to be removed.
template <class K, class T>
void KeyframedAnimationProperty<K, T>::ResetToValue(T value) {
  if (!GetCore() || IsReadOnly()) return;
  if (!IsKeyframed() || GetCore()->GetTimeScale() == 0) return;
  keyframes_.RemoveAllKeyframes();
  ClampValue(value);
  keyframes_.AddKeyframe(value, TimeValue(0, GetCore()->GetTimeScale()), false);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::RemoveKeyframeAt(std::uint32_t index) {
  if (index >= keyframes_.GetKeyframeCount() || IsReadOnly()) return false;
  return keyframes_.RemoveKeyframeAt(index);
}

// Stores the value as given, without the clamp that SetValueAtTime applies, so callers must pass
// one already within the bounds.
template <class K, class T>
bool KeyframedAnimationProperty<K, T>::AddKeyframe(TimeValue t, const T& value) {
  if (IsReadOnly()) return false;
  return keyframes_.AddKeyframe(value, t, false);
}

template <class K, class T>
bool KeyframedAnimationProperty<K, T>::HasRovingKeyframes() const {
  for (const auto& k : keyframes_.Keyframes())
    if (k.IsRoving()) return true;
  return false;
}

// The member bodies live in this source file, so a new value type needs a line here as well as
// overloads of ValuesEqual and SampleToText.
template class KeyframedAnimationProperty<Keyframe::CubicBezierKeyframe, DataTypes::CubicBezierPoint>;
template class KeyframedAnimationProperty<Keyframe::ColorKeyframe, DataTypes::BasicRGBAColor>;
template class KeyframedAnimationProperty<Keyframe::GradientKeyframe, DataTypes::BasicColorGradient>;

}  // namespace AnimationCore::Properties
