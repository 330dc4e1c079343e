/*
 * Keeps the stored record of an item's animation: its settings, its motion path and its keyed
 * tracks, and moves them to and from a stream. The frame count is derived from duration and rate,
 * and it bounds the frames at which SetKey accepts keys, so both should be set before keys are
 * added. The path is held either as points by frame or as a plain list, and setting one form
 * clears the other. Tracks are found by name, with SetKey keeping their keys in frame order; the
 * overloads that take a name look up the track and pass the call on.
 */
#include "lumapage/motion/animation_data.h"

#include <cmath>
#include <limits>

#include "stream_reading.h"
#include "tessaryn/stream.h"

namespace lumapage {

// Drops a partial frame: 1.52 s at 24 is 36.48, hence 36. NaN gives 0, and results beyond 32 bits
// are held at the nearest limit, since converting them directly is undefined.
std::int32_t FrameCountOf(double seconds, double rate) {
  const double frames = std::trunc(seconds * rate);
  if (std::isnan(frames)) return 0;
  if (frames >= double(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (frames <= double(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(frames);
}

// Keys that lie beyond a shortened duration are not removed; the new count just limits later calls
// to SetKey.
void AnimationData::SetDuration(double seconds) {
  duration_ = seconds;
  frameCount_ = FrameCountOf(duration_, frameRate_);
}

void AnimationData::SetFrameRate(std::int32_t rate) {
  // An unchanged rate leaves the frame count as it is, even one that was read from a stream and
  // not computed here.
  if (rate == frameRate_) return;
  frameRate_ = rate;
  frameCount_ = FrameCountOf(duration_, frameRate_);
}

void AnimationData::SetKeyedPathPoints(const KeyedPathPoints& points) {
  motionPath_.clear();
  // The argument may be this record's own map, in which case there is nothing to copy.
  if (&points != &keyedPoints_) keyedPoints_ = points;
}

void AnimationData::SetMotionPath(const MotionPath& path) {
  keyedPoints_.clear();
  if (&path != &motionPath_) motionPath_ = path;
}

// Null means the track has no entry, while an entry with no keys gives a pointer to an empty list.
// The pointer leads into tracks_ and must not be kept across changes to it.
const AnimationTrackKeys* AnimationData::FindTrackKeys(AnimationTrack track) const {
  auto found = tracks_.find(WideString(TrackInfo(track).name));
  return found == tracks_.end() ? nullptr : &found->second;
}

std::int32_t AnimationData::GetKeyCount(AnimationTrack track) const {
  const AnimationTrackKeys* keys = FindTrackKeys(track);
  return keys ? std::int32_t(keys->keys.size()) : 0;
}

// Answers just for a frame that has a key; nothing is interpolated between keys. A value that
// cannot be read as a real number also gives false.
bool AnimationData::GetValueOfKey(AnimationTrack track, std::uint32_t frame, double& value) const {
  const AnimationTrackKeys* keys = FindTrackKeys(track);
  if (!keys) return false;
  for (const AnimationTrackKey& key : keys->keys)
    if (key.frame == frame) return key.value.GetKXReal(value) == kSuccess;
  return false;
}

// The index follows the stored order of the keys. The frame is filled in before the value is
// converted, so it can be set although the result is false.
bool AnimationData::GetKeyAtIndex(AnimationTrack track, std::int32_t index, std::uint32_t& frame,
                                  double& value) const {
  const AnimationTrackKeys* keys = FindTrackKeys(track);
  if (!keys || index < 0 || std::size_t(index) >= keys->keys.size()) return false;
  frame = keys->keys[std::size_t(index)].frame;
  return keys->keys[std::size_t(index)].value.GetKXReal(value) == kSuccess;
}

bool AnimationData::SetKey(AnimationTrack track, std::uint32_t frame, double value) {
  const WideString name(TrackInfo(track).name);
  // The empty track stays even when the frame is refused: it is stored and compared so.
  AnimationTrackKeys& entry = tracks_.try_emplace(name, AnimationTrackKeys{name, {}}).first->second;
  // Frames count from 0, so with a frame count of 24 the last one accepted is 23.
  if (frame >= std::uint32_t(frameCount_)) return false;
  auto& keys = entry.keys;
  // Finds the first key at or after the frame, which keeps the list sorted and free of duplicates.
  // With keys on 0 and 12, frame 6 goes between them and frame 12 has its value replaced.
  auto at = keys.begin();
  while (at != keys.end() && at->frame < frame) ++at;
  if (at != keys.end() && at->frame == frame)
    at->value = ScriptData(KXReal(value));
  else
    keys.insert(at, AnimationTrackKey{ScriptData(KXReal(value)), frame});
  return true;
}

// Leaves the track's entry in place even when its last key goes, so the record still differs from
// one that never had the track.
bool AnimationData::RemoveKey(AnimationTrack track, std::uint32_t frame) {
  auto found = tracks_.find(WideString(TrackInfo(track).name));
  if (found == tracks_.end()) return false;
  auto& keys = found->second.keys;
  for (auto at = keys.begin(); at != keys.end(); ++at) {
    if (at->frame != frame) continue;
    // Erasing invalidates the iterator, so the loop must be left at once.
    keys.erase(at);
    return true;
  }
  return false;
}

std::int32_t AnimationData::GetKeyCount(const WideString& name) const {
  auto track = FindTrack(name.View());
  return track ? GetKeyCount(*track) : 0;
}

// A name that FindTrack does not know gives false before tracks_ is touched, so no entry is
// created for it.
bool AnimationData::SetKey(const WideString& name, std::uint32_t frame, double value) {
  auto track = FindTrack(name.View());
  return track && SetKey(*track, frame, value);
}

bool AnimationData::RemoveKey(const WideString& name, std::uint32_t frame) {
  auto track = FindTrack(name.View());
  return track && RemoveKey(*track, frame);
}

bool AnimationData::GetTrackAtIndex(std::int32_t index, AnimationTrackKeys& out) const {
  if (index < 0 || std::size_t(index) >= tracks_.size()) return false;
  // Walks the map from its beginning, so the index follows the map's order and can shift when a
  // track is added. The caller gets a copy.
  out = std::next(tracks_.begin(), index)->second;
  return true;
}

void AnimationData::CopyFrom(const AnimationData& other) {
  // A copy from the very record would otherwise clear what it is about to read.
  if (&other == this) return;
  hasCustom_ = other.hasCustom_;
  preset_ = other.preset_;
  duration_ = other.duration_;
  frameRate_ = other.frameRate_;
  referencePoint_ = other.referencePoint_;
  playCount_ = other.playCount_;
  animateMode_ = other.animateMode_;
  hideInitially_ = other.hideInitially_;
  hideAfter_ = other.hideAfter_;
  loop_ = other.loop_;
  easing_ = other.easing_;
  // Computed afresh instead of copied, so it fits the duration and rate just taken over.
  frameCount_ = FrameCountOf(duration_, frameRate_);
  // A source can hold both path forms after a stream read. The plain path then wins and the keyed
  // points are not taken over.
  if (!other.motionPath_.empty()) {
    keyedPoints_.clear();
    motionPath_ = other.motionPath_;
  } else {
    motionPath_.clear();
    keyedPoints_ = other.keyedPoints_;
  }
  tracks_ = other.tracks_;
}

// Durations count as equal within 1e-8, and the negated test makes NaN unequal to everything. The
// custom flag, play count, reference point and frame count take no part, so records that differ
// just in those are equal.
bool AnimationData::Equals(const AnimationData& other) const {
  if (preset_ != other.preset_ || !(std::fabs(duration_ - other.duration_) < 1e-8)) return false;
  if (frameRate_ != other.frameRate_ || animateMode_ != other.animateMode_ || easing_ != other.easing_)
    return false;
  if (loop_ != other.loop_ || hideInitially_ != other.hideInitially_ || hideAfter_ != other.hideAfter_)
    return false;
  return motionPath_ == other.motionPath_ && keyedPoints_ == other.keyedPoints_ && tracks_ == other.tracks_;
}

// The order of the fields is the stored format, and the stream converters walk the same order, so
// a change here needs a new conversion step as well.
void AnimationData::ReadWrite(IKXStream* stream) {
  StreamFields fields(stream);
  fields.Bool(hasCustom_);
  fields.Reference(preset_);
  fields.Real(duration_);
  fields.Int32(frameRate_);
  fields.Int32(frameCount_);
  fields.Int32(animateMode_);
  fields.Bool(hideInitially_);
  fields.Bool(hideAfter_);
  fields.Int32(playCount_);
  fields.Bool(loop_);
  fields.Int32(easing_);
  fields.Point(referencePoint_);
  // Leaving here on a failed read keeps the old paths and tracks, though the settings above may
  // already have been overwritten.
  if (!fields.Good()) return;

  if (stream->IsWriting()) {
    fields.Count(keyedPoints_.size());
    for (auto& [frame, point] : keyedPoints_) {
      // Map keys are const, while the transfer call needs a variable it could write to, hence the
      // copy.
      std::uint32_t key = frame;
      fields.UInt32(key);
      KXPathPoint copy = point;
      copy.ReadWrite(stream);
    }
    fields.Count(motionPath_.size());
    for (KXPathPoint& point : motionPath_) point.ReadWrite(stream);
    fields.Count(tracks_.size());
    for (auto& [name, track] : tracks_) {
      WideString key = name;
      key.ReadWrite(stream);
      track.name.ReadWrite(stream);
      fields.Count(track.keys.size());
      for (AnimationTrackKey& key : track.keys) {
        fields.UInt32(key.frame);
        key.value.ReadWrite(stream, false);
      }
    }
    return;
  }

  // Reading replaces the collections instead of adding to them, so they are emptied first.
  keyedPoints_.clear();
  motionPath_.clear();
  tracks_.clear();
  // The stream state is tested on each round, so a count larger than the data stops at the first
  // failed read, and the half-read entry is not stored.
  for (std::int32_t n = fields.ReadCount(); n > 0 && fields.Good(); --n) {
    std::uint32_t frame = 0;
    KXPathPoint point;
    fields.UInt32(frame);
    point.ReadWrite(stream);
    if (fields.Good()) keyedPoints_[frame] = point;
  }
  for (std::int32_t n = fields.ReadCount(); n > 0 && fields.Good(); --n) {
    KXPathPoint point;
    point.ReadWrite(stream);
    if (fields.Good()) motionPath_.push_back(point);
  }
  for (std::int32_t n = fields.ReadCount(); n > 0 && fields.Good(); --n) {
    WideString key;
    AnimationTrackKeys track;
    key.ReadWrite(stream);
    track.name.ReadWrite(stream);
    for (std::int32_t k = fields.ReadCount(); k > 0 && fields.Good(); --k) {
      AnimationTrackKey entry;
      fields.UInt32(entry.frame);
      entry.value.ReadWrite(stream, false);
      // Keys are appended in stream order without sorting, so the frame order that SetKey relies
      // on comes from the writer.
      if (fields.Good()) track.keys.push_back(std::move(entry));
    }
    if (fields.Good()) tracks_[key] = std::move(track);
  }
}

}  // namespace lumapage
