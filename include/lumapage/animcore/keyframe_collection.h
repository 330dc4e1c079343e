/*
 * Stores one property's keyframes by value in a vector and answers lookups, neighbour queries and
 * edits by time. Lookups go through Locate, NextIndex and PreviousIndex, which settle time 0 and
 * out-of-range times first and then bisect or scan. Edits build on these same lookups, so a wrong
 * order under a set flag misleads later inserts and removals too. Sorting and the flag are
 * separate: SortKeyframes leaves the flag alone, and SetSorted moves no keyframe. A batch edit
 * therefore clears the flag, changes keyframes, sorts, and sets the flag again.
 */
#pragma once
// The time-ordered keyframes of one property. While `sorted` is set the keyframes are in ascending
// time order and searches halve the range; the owner clears it around batch edits. Every query at
// time value 0 consults the first keyframe alone: a property's first keyframe sits at time 0.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "lumapage/animcore/keyframe.h"

namespace AnimationCore::Keyframe {

// kPrevious and kNext are strict: a keyframe lying exactly at the searched time is never its own
// neighbour.
enum class KeyframeSearchMode { kExact, kPrevious, kNext };

template <class K>
bool KeyframeTimeLess(const K& a, const K& b) {
  return TimeValue::Less(a.GetTime(), b.GetTime());
}

// K must be constructible from a T and a time and offer the accessors of TypedKeyframe; T is the
// value type it holds.
template <class K, class T>
class CKeyframeCollectionType {
 public:
  using KeyframeType = K;
  using ValueType = T;

  std::uint32_t GetKeyframeCount() const { return std::uint32_t(keyframes_.size()); }
  bool HasKeyframes() const { return !keyframes_.empty(); }
  bool IsSorted() const { return sorted_; }
  // Only records the claim. Setting it over keyframes that are out of order makes bisection miss
  // entries that exist.
  void SetSorted(bool sorted) { sorted_ = sorted; }
  const std::vector<K>& Keyframes() const { return keyframes_; }

  bool GetKeyframe(std::uint32_t index, K& out) const {
    if (index >= keyframes_.size()) return false;
    out = keyframes_[index];
    return true;
  }
  // The pointer goes into the vector, so adding, removing or sorting keyframes can invalidate it
  // or leave it on another keyframe. Changing a time through it does not reorder anything.
  K* GetKeyframePtr(std::uint32_t index) { return index < keyframes_.size() ? &keyframes_[index] : nullptr; }
  const K* GetKeyframePtr(std::uint32_t index) const {
    return index < keyframes_.size() ? &keyframes_[index] : nullptr;
  }

  // Cursors are 1-based; 0 ends a walk.
  K NextKeyframe(std::uint32_t& cursor) const {
    // A finished or out-of-range cursor yields a default keyframe, which looks like real data; the
    // pointer variants return null instead.
    if (const K* k = NextKeyframePtr(cursor)) return *k;
    return K();
  }
  K PreviousKeyframe(std::uint32_t& cursor) const {
    if (const K* k = PreviousKeyframePtr(cursor)) return *k;
    return K();
  }
  const K* NextKeyframePtr(std::uint32_t& cursor) const {
    if (cursor < 1 || cursor > keyframes_.size()) return nullptr;
    const K* k = &keyframes_[cursor - 1];
    // Start with cursor 1. With three keyframes the cursor goes 1, 2, 3 and then 0, which the
    // range check above rejects on the next call.
    cursor = cursor == keyframes_.size() ? 0 : cursor + 1;
    return k;
  }
  const K* PreviousKeyframePtr(std::uint32_t& cursor) const {
    if (cursor < 1 || cursor > keyframes_.size()) return nullptr;
    // Start with the cursor at the count. With three keyframes, cursor 3 returns index 2 and
    // becomes 2; returning index 0 leaves it at 0, ending the walk.
    return &keyframes_[--cursor];
  }
  K* NextKeyframePtr(std::uint32_t& cursor) {
    // Casting const away is valid because this overload runs on a non-const collection; as_const
    // selects the other overload and prevents endless recursion.
    return const_cast<K*>(std::as_const(*this).NextKeyframePtr(cursor));
  }
  K* PreviousKeyframePtr(std::uint32_t& cursor) {
    return const_cast<K*>(std::as_const(*this).PreviousKeyframePtr(cursor));
  }

  bool FindKeyframeIndex(TimeValue t, std::uint32_t& index) const {
    // A failed search also leaves 0 here, which is a valid index, so callers must test the
    // returned flag.
    index = 0;
    const auto found = Locate(t);
    if (found) index = *found;
    return found.has_value();
  }
  bool HasKeyframeAtTime(TimeValue t, bool skipRoving) const {
    const auto found = Locate(t);
    return found && !(skipRoving && keyframes_[*found].IsRoving());
  }
  bool GetKeyframeAtTime(TimeValue t, K& out) const {
    const auto found = Locate(t);
    if (found) out = keyframes_[*found];
    return found.has_value();
  }
  bool GetKeyframeValue(TimeValue t, T& out) const {
    const auto found = Locate(t);
    if (found) out = keyframes_[*found].GetValue();
    return found.has_value();
  }
  bool SetKeyframeValue(TimeValue t, const T& value) {
    const auto found = Locate(t);
    if (found) keyframes_[*found].SetValue(value);
    return found.has_value();
  }
  bool IsKeyframeSelected(TimeValue t) const {
    const auto found = Locate(t);
    return found && keyframes_[*found].IsSelected();
  }
  void SetKeyframeSelected(TimeValue t, bool selected) {
    if (const auto found = Locate(t)) keyframes_[*found].SetSelected(selected);
  }
  bool IsKeyframeRoving(TimeValue t) const {
    const auto found = Locate(t);
    return found && keyframes_[*found].IsRoving();
  }
  bool SetKeyframeRoving(TimeValue t, bool roving) {
    const auto found = Locate(t);
    if (found) keyframes_[*found].SetRoving(roving);
    return found.has_value();
  }

  bool HasKeyframeAfter(TimeValue t) const { return NextIndex(t).has_value(); }
  bool HasKeyframeBefore(TimeValue t) const { return PreviousIndex(t).has_value(); }
  bool GetNextKeyframe(TimeValue t, K& out) const {
    const auto found = NextIndex(t);
    if (found) out = keyframes_[*found];
    return found.has_value();
  }
  bool GetPreviousKeyframe(TimeValue t, K& out) const {
    const auto found = PreviousIndex(t);
    if (found) out = keyframes_[*found];
    return found.has_value();
  }
  // Before is the last keyframe before t, after the one that follows it (which may lie at t).
  bool GetSurroundingKeyframes(TimeValue t, K& before, K& after, bool& hasBefore, bool& hasAfter) const {
    const auto [b, a] = SurroundingIndexes(t);
    hasBefore = b.has_value();
    hasAfter = a.has_value();
    if (b) before = keyframes_[*b];
    if (a) after = keyframes_[*a];
    // At time 0 this succeeds with no keyframe before, and past the last one with none after, so
    // callers must check hasBefore and hasAfter before reading either output.
    return !keyframes_.empty() && (t.IsZero() || b.has_value());
  }
  // Indexes of the surrounding keyframes, for callers that read them in place.
  std::pair<std::optional<std::uint32_t>, std::optional<std::uint32_t>> SurroundingIndexes(
      TimeValue t) const {
    if (keyframes_.empty()) return {};
    if (t.IsZero()) {
      if (keyframes_.size() >= 2) return {std::nullopt, 1u};
      return {};
    }
    const auto p = PreviousIndex(t);
    // A time at or before the first keyframe has no previous one, and then no following index is
    // reported either. For times 0, 10, 20: t = 10 gives 0 and 1, t = 25 gives 2 and none.
    if (!p) return {};
    if (*p + 1 == keyframes_.size()) return {p, std::nullopt};
    return {p, *p + 1};
  }

  void SelectAllKeyframes(bool selected) {
    for (auto& k : keyframes_) k.SetSelected(selected);
  }
  std::uint32_t GetSelectedCount() const {
    return std::uint32_t(
        std::count_if(keyframes_.begin(), keyframes_.end(), [](const K& k) { return k.IsSelected(); }));
  }
  bool HasSelectedKeyframes() const { return GetSelectedCount() > 0; }

  bool GetKeyframeTimeRange(TimeValue& first, TimeValue& last, bool selectedOnly) const {
    if (keyframes_.empty()) return false;
    if (!selectedOnly) {
      // Takes the ends of the vector rather than comparing times, so the range is right only while
      // the keyframes are in order.
      first = keyframes_.front().GetTime();
      last = keyframes_.back().GetTime();
      return true;
    }
    const auto isSelected = [](const K& k) { return k.IsSelected(); };
    const auto a = std::find_if(keyframes_.begin(), keyframes_.end(), isSelected);
    if (a == keyframes_.end()) return false;
    // The forward search has already found a selected keyframe, so this one cannot fail. With a
    // single one selected, both searches meet on it and first equals last.
    const auto b = std::find_if(keyframes_.rbegin(), keyframes_.rend(), isSelected);
    first = a->GetTime();
    last = b->GetTime();
    return true;
  }

  bool SetTimeScale(std::uint32_t scale) {
    if (keyframes_.empty()) return false;
    // Calls K's own SetTimeScale, which for cubic bezier keyframes also rescales the control
    // points.
    for (auto& k : keyframes_) k.SetTimeScale(scale);
    return true;
  }

  // Bisection, only while sorted and from 4 keyframes on; callers keep t within the first and last
  // keyframe's times.
  bool FindKeyframe(TimeValue t, KeyframeSearchMode mode, std::uint32_t& index) const {
    // On any false return index stays unwritten. The size check matters for termination too: with
    // one keyframe, hi - lo would be 0 and never reach 1.
    if (!sorted_ || keyframes_.size() < 4) return false;
    std::uint32_t lo = 0, hi = std::uint32_t(keyframes_.size() - 1);
    while (hi - lo != 1) {
      // Since hi - lo is at least 2, mid lies strictly between them and the two end keyframes are
      // never probed. For times 0, 10, 20, 30 and t = 15, mid 1 raises lo to 1, mid 2 lowers hi to
      // 2, and the loop ends.
      const std::uint32_t mid = (lo + hi) / 2;
      const TimeValue at = keyframes_[mid].GetTime();
      if (TimeValue::Less(t, at)) {
        hi = mid;
      } else if (TimeValue::Greater(t, at)) {
        lo = mid;
      } else {
        switch (mode) {
          case KeyframeSearchMode::kExact: index = mid; return true;
          case KeyframeSearchMode::kPrevious:
            if (mid == 0) return false;
            index = mid - 1;
            return true;
          case KeyframeSearchMode::kNext:
            if (mid + 1 == keyframes_.size()) return false;
            index = mid + 1;
            return true;
        }
      }
    }
    switch (mode) {
      case KeyframeSearchMode::kExact:
        // The loop has compared every candidate except the two ends, so an exact match can only be
        // there now.
        if (TimeValue::Equal(t, keyframes_.front().GetTime())) {
          index = 0;
          return true;
        }
        if (TimeValue::Equal(t, keyframes_.back().GetTime())) {
          index = std::uint32_t(keyframes_.size() - 1);
          return true;
        }
        return false;
      case KeyframeSearchMode::kPrevious:
        // Fails when t equals the first keyframe's time, because lo is then still 0 and nothing
        // lies before it.
        if (!TimeValue::Greater(t, keyframes_[lo].GetTime())) return false;
        index = lo;
        return true;
      case KeyframeSearchMode::kNext:
        if (!TimeValue::Less(t, keyframes_[hi].GetTime())) return false;
        index = hi;
        return true;
    }
    return false;
  }

  bool AddKeyframe(const T& value, TimeValue t, bool roving) {
    if (HasKeyframeAtTime(t, false)) return false;
    K keyframe(value, t);
    keyframe.SetRoving(roving);
    if (keyframes_.empty()) {
      // The opening keyframe of a property at time 0 is fixed in time, so it cannot be roving.
      if (t.IsZero()) keyframe.SetRoving(false);
      keyframes_.push_back(std::move(keyframe));
      return true;
    }
    if (t.IsZero()) {
      // Goes in front whatever the sort state, since lookups at time 0 examine only the front
      // element.
      keyframes_.insert(keyframes_.begin(), std::move(keyframe));
      return true;
    }
    // Index of the keyframe to insert behind; left empty, it means the front. For times 0, 10, 20
    // and t = 15 the backward scan gives 1, so the new keyframe lands at index 2.
    std::optional<std::uint32_t> after;
    if (sorted_ && InRange(t)) {
      std::uint32_t p;
      if (keyframes_.size() >= 4) {
        if (FindKeyframe(t, KeyframeSearchMode::kPrevious, p)) after = p;
      } else {
        after = ScanBackward(t);
      }
    } else if (sorted_) {
      if (TimeValue::Greater(t, keyframes_.back().GetTime())) after = std::uint32_t(keyframes_.size() - 1);
    } else {
      after = ScanBackward(t);
    }
    keyframes_.insert(keyframes_.begin() + (after ? *after + 1 : 0), std::move(keyframe));
    return true;
  }

  // Adds keyframes read in a batch while unsorted: a time already held is refused, the first one
  // read wins, and the whole collection is put in time order once.
  void AddReadKeyframes(std::vector<K>& incoming) {
    const bool wasEmpty = keyframes_.empty();
    std::unordered_set<std::uint64_t> held;
    auto key = [](TimeValue t) {
      // Packs tick value and scale into one key, so duplicates are matched on both numbers: 1 at
      // scale 24 and 2 at scale 48 count as different times here.
      return std::uint64_t(std::uint32_t(t.GetValue())) << 32 | t.GetTimeScale();
    };
    for (const auto& k : keyframes_) held.insert(key(k.GetTime()));
    bool first = true;
    for (auto& k : incoming) {
      if (!held.insert(key(k.GetTime())).second) continue;
      k.SetSelected(false);
      if (first && wasEmpty && k.GetTime().IsZero()) k.SetRoving(false);
      first = false;
      // Accepted keyframes are moved out, so the caller's vector keeps its length but its entries
      // should not be read afterwards.
      keyframes_.push_back(std::move(k));
    }
    SortKeyframes();
  }

  bool RemoveKeyframeAtPosition(std::uint32_t position) {
    if (position == 0 || position > keyframes_.size()) return false;
    keyframes_.erase(keyframes_.begin() + (position - 1));
    return true;
  }
  // The largest 32-bit index wraps to position 0, which is refused like any other position out of
  // range.
  bool RemoveKeyframeAt(std::uint32_t index) { return RemoveKeyframeAtPosition(index + 1); }
  bool RemoveKeyframeAtTime(TimeValue t) {
    const auto found = Locate(t);
    if (!found) return false;
    keyframes_.erase(keyframes_.begin() + *found);
    return true;
  }
  // Walks back from the last keyframe and stops after the first one before the range.
  bool RemoveKeyframesInRange(TimeValue from, TimeValue to, bool includeTimeZero) {
    for (std::size_t i = keyframes_.size(); i-- > 0;) {
      const TimeValue at = keyframes_[i].GetTime();
      // Stopping here relies on ascending order. Walking backwards also means an erase shifts only
      // entries already visited.
      if (TimeValue::Less(at, from)) break;
      if (TimeValue::GreaterOrEqual(at, from) && TimeValue::LessOrEqual(at, to) &&
          (includeTimeZero || !at.IsZero())) {
        keyframes_.erase(keyframes_.begin() + std::ptrdiff_t(i));
      }
    }
    return true;
  }
  void RemoveAllKeyframes() { std::vector<K>().swap(keyframes_); }
  void DeleteSelectedKeyframes() {
    // The test precedes the decrement, so i runs from the last index down to 1 and the first
    // keyframe survives even when selected.
    for (std::size_t i = keyframes_.size(); i-- > 1;) {
      if (keyframes_[i].IsSelected()) keyframes_.erase(keyframes_.begin() + std::ptrdiff_t(i));
    }
  }
  // Without failIfOccupied a keyframe at `to` is removed before the one at `from` is looked for.
  bool MoveKeyframe(TimeValue from, TimeValue to, bool sortAfter, bool failIfOccupied) {
    if (TimeValue::Equal(from, to)) return true;
    if (HasKeyframeAtTime(to, false)) {
      if (failIfOccupied) return false;
      RemoveKeyframeAtTime(to);
    }
    const auto found = Locate(from);
    if (!found) return false;
    // Changes the time in place. Without sortAfter the order may now be broken, and the caller has
    // to sort before the next search that relies on it.
    keyframes_[*found].SetTime(to);
    if (sortAfter) SortKeyframes();
    return true;
  }
  // Keyframes whose times compare neither less nor greater end in no particular order.
  void SortKeyframes() { std::stable_sort(keyframes_.begin(), keyframes_.end(), KeyframeTimeLess<K>); }
  bool ReverseKeyframes() {
    if (keyframes_.size() < 2) return true;
    const TimeValue last = keyframes_.back().GetTime();
    // Mirrors the times around the last one: 0, 10, 30 become 30, 20, 0, and the sort then yields
    // 0, 20, 30. Values are not altered here.
    for (auto& k : keyframes_) k.SetTime(TimeValue::Subtract(last, k.GetTime()));
    SortKeyframes();
    return true;
  }
  bool CopyKeyframesInRange(TimeValue from, TimeValue to, TimeValue offset, bool move) {
    // Copies are taken before any removal because source and target may overlap. Copying 10 to 20
    // by offset 5 within 0, 10, 20 clears 15 to 25, which drops the original at 20, and ends with
    // 0, 10, 15, 25.
    std::vector<K> copies;
    for (const auto& k : keyframes_) {
      const TimeValue at = k.GetTime();
      if (TimeValue::GreaterOrEqual(at, from) && TimeValue::LessOrEqual(at, to)) copies.push_back(k);
      if (TimeValue::Greater(at, to)) break;
    }
    if (copies.empty()) return true;
    // The keyframe at time 0 is spared, so moving a range that contains it leaves the original
    // behind.
    if (move) RemoveKeyframesInRange(from, to, false);
    RemoveKeyframesInRange(TimeValue::Add(from, offset), TimeValue::Add(to, offset), false);
    for (const auto& k : copies) {
      const TimeValue at = TimeValue::Add(k.GetTime(), offset);
      // The range removal skips time 0, so a copy landing there must replace the old keyframe
      // here, or AddKeyframe would refuse it. Copies arrive neither roving nor selected.
      if (HasKeyframeAtTime(at, false)) RemoveKeyframeAtTime(at);
      AddKeyframe(k.ValueRef(), at, false);
    }
    SortKeyframes();
    return true;
  }

 private:
  // Reads both ends, so the collection must not be empty; callers check that first.
  bool InRange(TimeValue t) const {
    return TimeValue::GreaterOrEqual(t, keyframes_.front().GetTime()) &&
           TimeValue::LessOrEqual(t, keyframes_.back().GetTime());
  }
  std::optional<std::uint32_t> ScanForward(TimeValue t) const {
    for (std::size_t i = 0; i < keyframes_.size(); ++i)
      if (TimeValue::Greater(keyframes_[i].GetTime(), t)) return std::uint32_t(i);
    return std::nullopt;
  }
  std::optional<std::uint32_t> ScanBackward(TimeValue t) const {
    // Strictly earlier, and last in storage order: while unsorted this need not be the nearest
    // keyframe in time.
    for (std::size_t i = keyframes_.size(); i-- > 0;)
      if (TimeValue::Less(keyframes_[i].GetTime(), t)) return std::uint32_t(i);
    return std::nullopt;
  }

  std::optional<std::uint32_t> Locate(TimeValue t) const {
    if (keyframes_.empty()) return std::nullopt;
    if (t.IsZero()) {
      if (TimeValue::Equal(keyframes_.front().GetTime(), t)) return 0u;
      return std::nullopt;
    }
    if (sorted_) {
      // Establishes the range FindKeyframe expects from its callers. Collections under four
      // keyframes fall through to the plain scan below.
      if (!InRange(t)) return std::nullopt;
      if (keyframes_.size() >= 4) {
        std::uint32_t index;
        if (FindKeyframe(t, KeyframeSearchMode::kExact, index)) return index;
        return std::nullopt;
      }
    }
    for (std::size_t i = 0; i < keyframes_.size(); ++i)
      if (TimeValue::Equal(keyframes_[i].GetTime(), t)) return std::uint32_t(i);
    return std::nullopt;
  }

  std::optional<std::uint32_t> NextIndex(TimeValue t) const {
    if (keyframes_.empty()) return std::nullopt;
    if (t.IsZero()) {
      if (keyframes_.size() >= 2) return 1u;
      return std::nullopt;
    }
    if (sorted_) {
      if (!InRange(t)) {
        // A time before the first keyframe still has a next one, index 0; a time beyond the last
        // has none.
        if (TimeValue::Less(t, keyframes_.front().GetTime())) return 0u;
        return std::nullopt;
      }
      if (keyframes_.size() >= 4) {
        std::uint32_t index;
        if (FindKeyframe(t, KeyframeSearchMode::kNext, index)) return index;
        return std::nullopt;
      }
    }
    return ScanForward(t);
  }

  std::optional<std::uint32_t> PreviousIndex(TimeValue t) const {
    if (keyframes_.empty() || t.IsZero()) return std::nullopt;
    if (sorted_) {
      if (!InRange(t)) {
        // Beyond the end, the last keyframe is the previous one, which lets SurroundingIndexes
        // report it with nothing after.
        if (TimeValue::Greater(t, keyframes_.back().GetTime())) return std::uint32_t(keyframes_.size() - 1);
        return std::nullopt;
      }
      if (keyframes_.size() >= 4) {
        std::uint32_t index;
        if (FindKeyframe(t, KeyframeSearchMode::kPrevious, index)) return index;
        return std::nullopt;
      }
    }
    return ScanBackward(t);
  }

  std::vector<K> keyframes_;
  // An empty collection counts as sorted, and AddKeyframe keeps that true by inserting each
  // keyframe at its place in time.
  bool sorted_ = true;
};

using CubicBezierKeyframeCollection =
    CKeyframeCollectionType<CubicBezierKeyframe, DataTypes::CubicBezierPoint>;
using ColorKeyframeCollection = CKeyframeCollectionType<ColorKeyframe, DataTypes::BasicRGBAColor>;
using GradientKeyframeCollection = CKeyframeCollectionType<GradientKeyframe, DataTypes::BasicColorGradient>;

}  // namespace AnimationCore::Keyframe
