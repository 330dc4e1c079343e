// A boss's engine motion in the plug-in's units: seconds, whole frames, percent, degrees and
// fractions of the item's bounds.

#include <cmath>
#include <limits>

#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "motion_frames.h"

namespace lumapage {
namespace {

using AnimationCore::Properties::AnimationPropertyBase;
using AnimationCore::Properties::CPropertyContainer;
using AnimationCore::Properties::CubicBezierProperty;
using VexalMotion::CVexalAnimationCore;

// The kind is handed to AddTimeMap when a map is made, while the type is compared with what an
// existing map reports through GetType. The two numbers differ in each row, so neither can stand
// in for the other.
struct EasingRow {
  std::uint32_t kind;
  std::uint32_t type;
  std::int32_t strength;
};
// By easing value: none, ease in, ease out, ease in and out.
constexpr EasingRow kEasingTimeMaps[] = {{0, 1, 0}, {1, 2, -100}, {1, 2, 100}, {5, 6, 50}};

// The easing value is the index into the table, so 3 gives {5, 6, 50}. From 4 upward there is no
// row, and SetEasing then falls back to kind 0 and strength 0.
std::optional<EasingRow> EasingRowOf(std::uint32_t easing) {
  if (easing < std::size(kEasingTimeMaps)) return kEasingTimeMaps[easing];
  return std::nullopt;
}

// Repeats the last sample up to n: {0, 45, 90} with n = 5 becomes {0, 45, 90, 90, 90}. A list of
// one value or none is left as it is, so callers can get back fewer than n.
void PadValuesToFrameCount(std::vector<double>& values, std::size_t n) {
  if (values.size() < 2) return;
  while (values.size() < n) values.push_back(values.back());
}
void CutToFrameCount(std::vector<double>& values, std::size_t n) {
  if (values.size() > n) values.resize(n);
}
// The comparison is exact and applies to a lone value, so {100} is emptied for a neutral of 100
// but {100, 100} is kept.
void EmptyWhenNeutral(std::vector<double>& values, double neutral) {
  if (values.size() == 1 && values.front() == neutral) values.clear();
}

// Searches depth first and stops at the first time map found. A child named Filters is skipped
// with everything below it, at whatever depth it sits. The id of the container passed in is not
// tested, so starting from a Filters container would search it.
bool HasTimeMappedPropertyOutsideFilters(const CPropertyContainer& container) {
  for (std::uint32_t i = 0; i < container.GetPropertyCount(); ++i)
    if (container.GetProperty(i)->HasTimeMap()) return true;
  for (std::uint32_t i = 0; i < container.GetContainerCount(); ++i) {
    const CPropertyContainer* child = container.GetContainer(i);
    if (child->Id() != WideString(u"Filters") && HasTimeMappedPropertyOutsideFilters(*child)) return true;
  }
  return false;
}

// Wraps one engine core, which AttachCoreFromBoss must fetch before the other methods have an
// effect; until then they return false, zero, empty or a default. Frames are the unit callers use
// for keys: FrameTime turns a frame into engine time on the way in, and KeyframeFrame or
// ReadPathPoint turns key times back into frames on the way out. The per-frame getters share
// Sample and then trim or pad its result to the whole frame count.
class AnimationCoreObject : public CKXUnknown<IAnimationCore> {
 public:
  using CKXUnknown::CKXUnknown;

  bool ReadMotionXml(const WideString& text, bool takeTimeScale) override {
    return core_ && core_->ReadXml(text, takeTimeScale);
  }

  // The options act on the held core itself, not on a copy, so what is removed or disabled here is
  // also gone from later calls on this object.
  bool GetMotionXml(WideString& out, std::uint32_t options) override {
    if (!core_) return false;
    if (options & kWithout3D) core_->Remove3DProperties();
    bool filtersRemoved = false;
    if ((options & kWithoutFilters) && core_->HasFilters()) filtersRemoved = core_->RemoveAllFilters();
    // Disabling is needed just when the filters are still there: if both options are set and the
    // removal worked, there is nothing left to switch off.
    if ((options & kFiltersDisabled) && !filtersRemoved)
      for (std::uint32_t i = 0; i < core_->GetFilterCount(); ++i) core_->SetFilterEnabled(i, false);
    // Written to a local first, so out keeps its old content when the engine cannot write.
    WideString text;
    if (!core_->WriteXml(text)) return false;
    out = std::move(text);
    return true;
  }

  SharedBytes WriteMotionDescription(std::int64_t& length, std::uint32_t flags) override {
    // The description has no separate form for disabled filters, so a request for them is widened
    // to leaving filters out.
    if (flags & kFiltersDisabled) flags |= kWithoutFilters;
    return lumapage::WriteMotionDescription(core_, flags, length);
  }

  bool SetDuration(const double& seconds) override {
    if (!core_) return false;
    const std::uint32_t scale = core_->GetTimeScale();
    // Ticks are seconds times the time scale, cut to a whole number: 1.5 s at a scale of 24000 is
    // 36000 ticks. The range is tested while the value is still a double, because converting one
    // that does not fit in 32 bits is undefined.
    const double ticks = std::trunc(seconds * scale);
    // Both tests are negated comparisons so that NaN, which fails every ordered comparison, is
    // refused along with negative and too long durations.
    if (!(seconds >= 0) || !(ticks <= double(std::numeric_limits<std::int32_t>::max()))) return false;
    core_->SetDuration(TimeValue(std::int32_t(ticks), scale), true);
    return true;
  }
  // Built from whole frames, not from the stored ticks, so the result is a multiple of one frame:
  // 36 frames at 24 per second give 1.5. It can therefore differ slightly from the seconds passed
  // to SetDuration.
  double GetDuration() const override {
    if (!core_) return 0;
    const double fps = Fps();
    return fps > 0 ? WholeFrames(*core_) / fps : 0;
  }
  bool SetFrameRate(std::int32_t fps) override { return core_ && core_->SetFrameRate(fps); }
  std::int32_t GetFrameRate() const override {
    // The time scale is a thousand ticks per frame, so 24000 gives 24. The integer division drops
    // a fraction: 23976 gives 23.
    return core_ ? std::int32_t(core_->GetTimeScale() / 1000) : 0;
  }
  // Rounds down to the frame that contains the moment: 1.99 s at a scale of 24000 is 47760 ticks,
  // hence frame 47. Negative times and NaN give frame 0, and times too large for 32 bits of ticks
  // give the highest frame that fits, 4294967.
  std::uint32_t SecondsToFrame(const double& seconds) const override {
    if (!core_) return 0;
    const double ticks = std::trunc(seconds * core_->GetTimeScale());
    if (std::isnan(ticks) || ticks <= 0) return 0;
    if (ticks >= double(std::numeric_limits<std::uint32_t>::max()))
      return std::numeric_limits<std::uint32_t>::max() / 1000;
    return std::uint32_t(ticks) / 1000;
  }

  // A time map that is used just by filters does not count as easing, so the properties are
  // searched when not all of them have a map.
  bool HasEasing() const override {
    if (!core_ || core_->GetTimeMapCount() == 0) return false;
    if (core_->AllPropertiesHaveTimeMap()) return true;
    return HasTimeMappedPropertyOutsideFilters(core_->HeadContainer());
  }
  bool RemoveEasing() override {
    if (!core_) return false;
    // Maps are taken from the end, so the indices of those still waiting do not shift. The loop
    // also ends when the engine refuses a removal, which keeps it from running forever.
    while (core_->GetTimeMapCount() > 0 && core_->RemoveTimeMap(core_->GetTimeMapCount() - 1)) {
    }
    return true;
  }
  // Leaves one time map shared by all properties. A lone map that already matches is kept and
  // assigned again, which covers properties that were not using it; otherwise the old maps go
  // before the new one is added. For easing 2, a single map of type 2 and strength 100 is reused,
  // while strength -100 leads to a replacement.
  bool SetEasing(const std::uint32_t& easing) override {
    if (!core_) return false;
    const std::optional<EasingRow> row = EasingRowOf(easing);
    if (core_->GetTimeMapCount() == 1) {
      const auto* map = core_->GetTimeMap(0);
      if (!map || (row && map->GetType() == row->type && map->GetStrength() == row->strength)) {
        core_->SetTimeMapIndexForAll(0);
        return true;
      }
      if (!core_->RemoveTimeMap(0)) return false;
    } else if (core_->GetTimeMapCount() > 1) {
      RemoveEasing();
    }
    // The engine reports where it put the new map, and that index is what the properties are
    // pointed at.
    std::uint32_t index = 0;
    if (!core_->AddTimeMap(row ? row->kind : 0, false, row ? row->strength : 0, index)) return false;
    core_->SetTimeMapIndexForAll(index);
    return true;
  }

  void SetTransformationPoint(const KXPoint& point) override {
    if (core_) core_->SetTransformPointOffsets(point.x, point.y, 0.0);
  }
  KXPoint GetTransformationPoint() const override {
    double x = 0.5, y = 0.5, z = 0;
    // Without a core or stored offsets the answer is the middle of the item, 0.5 in both
    // directions. The z offset is read because the engine call asks for it, then dropped.
    if (!core_ || !core_->GetTransformPointOffsets(x, y, z)) return {0.5, 0.5};
    return {x, y};
  }

  // Makes the path's keys match the given frames: first it deletes path points on frames that are
  // not in the map, then it adds missing keys and writes the positions. With keys on 0, 12 and 24
  // and new points on 0 and 24, the key on 12 goes and the other two are rewritten as points 0 and
  // 1.
  bool SetKeyedPathPoints(const KeyedPathPoints& points) override {
    if (!core_) return false;
    if (!points.empty() && core_->Is3D()) core_->Remove3DProperties();
    bool result = false;
    CubicBezierProperty* xs = core_->GetMotionXProperty();
    if (core_->GetPathPointCount() > 0 && xs && core_->GetMotionYProperty()) {
      result = true;
      // Runs from the last point down, since deleting point i moves the later ones and would upset
      // an upward count.
      for (std::uint32_t i = core_->GetPathPointCount(); i-- > 0;) {
        std::uint32_t frame = 0;
        if (!KeyframeFrame(xs, i, frame)) {
          result = false;
          break;
        }
        if (points.count(frame)) continue;
        if (!core_->DeletePathPoint(i)) {
          result = false;
          break;
        }
      }
    }
    const std::uint32_t motionX = GetMotionPropertyMask(u"Motion_X");
    // SetPathPoint takes a position in the path, not a frame, so j relies on the map giving its
    // frames in ascending order.
    std::uint32_t j = 0;
    for (const auto& [frame, point] : points) {
      const TimeValue t = FrameTime(frame);
      // The key must exist before SetPathPoint can address it by position. Adding it through
      // Motion_X is enough to create the path point used below.
      if (!core_->HasKeyframeAtTime(motionX, t)) core_->AddKeyframesAtTime(motionX, t);
      result |= core_->SetPathPoint(j++, point.left.x, point.left.y, point.anchor.x, point.anchor.y,
                                    point.right.x, point.right.y);
    }
    return result;
  }

  // A core with no motion properties is a success with an empty result. If two keys round to the
  // same frame the later one wins, and after a failed read out holds the points read so far.
  bool GetKeyedPathPoints(KeyedPathPoints& out) const override {
    out.clear();
    if (!core_) return false;
    CubicBezierProperty* xs = core_->GetMotionXProperty();
    CubicBezierProperty* ys = core_->GetMotionYProperty();
    if (!xs || !ys) return true;
    for (std::uint32_t i = 0; i < core_->GetPathPointCount(); ++i) {
      KXPathPoint point;
      std::uint32_t frame = 0;
      if (!ReadPathPoint(xs, ys, i, point, frame)) return false;
      out[frame] = point;
    }
    return true;
  }

  // Returns the points without their frames and tells through isPath, which may be null, whether
  // they form a plain path and not a set of timed keys. That holds if an inner point is roving, or
  // if there are exactly two points, on frame 0 and on the duration's last whole frame. For 24
  // frames, keys on 0 and 24 qualify, keys on 0 and 12 do not.
  bool GetMotionPath(MotionPath& out, bool* isPath) const override {
    out.clear();
    bool path = false;
    CubicBezierProperty* xs = core_ ? core_->GetMotionXProperty() : nullptr;
    CubicBezierProperty* ys = core_ ? core_->GetMotionYProperty() : nullptr;
    const std::uint32_t count = core_ ? core_->GetPathPointCount() : 0;
    if (!xs || !ys || count == 0) {
      if (isPath) *isPath = false;
      return true;
    }
    bool complete = true;
    std::uint32_t firstFrame = 0, lastFrame = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      // The two end points are left out of the roving test; just the points between them can mark
      // a path.
      if (i > 0 && i + 1 < count && core_->IsPathPointRoving(i)) path = true;
      KXPathPoint point;
      std::uint32_t frame = 0;
      if (!ReadPathPoint(xs, ys, i, point, frame)) {
        complete = false;
        break;
      }
      if (i == 0) firstFrame = frame;
      lastFrame = frame;
      out.push_back(point);
    }
    if (!path && out.size() == 2 && firstFrame == 0 && lastFrame == WholeFrames(*core_)) path = true;
    if (isPath) *isPath = path;
    return complete;
  }

  void SetMotionPath(const MotionPath& path) override {
    if (!core_) return;
    if (!path.empty() && core_->Is3D()) core_->Remove3DProperties();
    std::vector<VexalMotion::MotionPathPoint> points;
    for (const KXPathPoint& p : path)
      points.push_back({p.left.x, p.left.y, p.anchor.x, p.anchor.y, p.right.x, p.right.y});
    core_->SetMotionPath(points);
  }
  void ClearMotionPath() override {
    if (!core_) return;
    core_->ResetMotionX();
    core_->ResetMotionY();
    if (core_->Is3D()) core_->ResetMotionZ();
  }
  // Shifts the whole path by the reverse of its start-to-end distance. A path from (10, 10) to
  // (110, 60) moves by (-100, -50), so it then ends at (10, 10) and begins at (-90, -40).
  void MovePathEndToStart() override {
    double dx = 0, dy = 0;
    if (GetPathEndOffset(dx, dy)) core_->OffsetMotionPath(-dx, -dy, 0, false);
  }
  // Compares the anchors of the first and last path keys. Both results are zero when false is
  // returned, so a caller that ignores the result applies no shift.
  bool GetPathEndOffset(double& dx, double& dy) const override {
    dx = dy = 0;
    CubicBezierProperty* xs = core_ ? core_->GetMotionXProperty() : nullptr;
    CubicBezierProperty* ys = core_ ? core_->GetMotionYProperty() : nullptr;
    if (!xs || !ys || core_->GetPathPointCount() == 0) return false;
    Keyframe x0, y0, x1, y1;
    const std::uint32_t last = core_->GetPathPointCount() - 1;
    if (!xs->GetKeyframe(0, x0) || !ys->GetKeyframe(0, y0) || !xs->GetKeyframe(last, x1) ||
        !ys->GetKeyframe(last, y1))
      return false;
    dx = x1.ValueRef().anchor.value - x0.ValueRef().anchor.value;
    dy = y1.ValueRef().anchor.value - y0.ValueRef().anchor.value;
    return true;
  }

  bool GetMotionPathStart(double& x, double& y) const override {
    x = y = 0;
    CubicBezierProperty* xs = core_ ? core_->GetMotionXProperty() : nullptr;
    CubicBezierProperty* ys = core_ ? core_->GetMotionYProperty() : nullptr;
    Keyframe x0, y0;
    if (!xs || !ys || core_->GetPathPointCount() == 0 || !xs->GetKeyframe(0, x0) || !ys->GetKeyframe(0, y0))
      return false;
    x = x0.ValueRef().anchor.value;
    y = y0.ValueRef().anchor.value;
    return true;
  }

  void GetPathValuesPerFrame(std::vector<double>& xs, std::vector<double>& ys) const override {
    xs.clear();
    ys.clear();
    Sample(u"Motion_X", xs);
    Sample(u"Motion_Y", ys);
    if (xs.empty() && ys.empty()) return;
    FitValuesToFrameCount(xs, ys, FrameCount());
  }
  // The neutral test comes before the cut. With a single frame, {100, 50} would otherwise be cut
  // to {100} and then taken for an unchanged alpha. The list is not padded, so it can be shorter
  // than the frame count.
  void GetAlphaValuesPerFrame(std::vector<double>& values) const override {
    values.clear();
    Sample(u"Alpha_Amount", values);
    EmptyWhenNeutral(values, 100.0);
    CutToFrameCount(values, FrameCount());
  }
  void GetRotationValuesPerFrame(std::vector<double>& values) const override {
    values.clear();
    Sample(u"Rotation_Z", values);
    EmptyWhenNeutral(values, 0.0);
    CutToFrameCount(values, FrameCount());
    PadValuesToFrameCount(values, FrameCount());
  }
  // The axes are judged neutral one by one, so one list can be empty while the other has values.
  // An empty list stays empty through the padding.
  void GetScaleValuesPerFrame(std::vector<double>& xs, std::vector<double>& ys) const override {
    xs.clear();
    ys.clear();
    Sample(u"Scale_X", xs);
    Sample(u"Scale_Y", ys);
    EmptyWhenNeutral(xs, 100.0);
    EmptyWhenNeutral(ys, 100.0);
    const std::size_t n = FrameCount();
    if (!xs.empty() && !ys.empty()) {
      FitValuesToFrameCount(xs, ys, n);
    } else {
      PadValuesToFrameCount(xs, n);
      PadValuesToFrameCount(ys, n);
    }
  }

  std::uint32_t GetKeyCount(AnimationTrack track) const override {
    const CubicBezierProperty* property = PropertyOf(track);
    return property ? property->GetKeyframeCount() : 0;
  }
  // The key's frame is found first and the value is then asked of the engine at that frame, so it
  // comes in the same units as GetValueAtFrame. The frame may already be set when the value cannot
  // be read and false is returned.
  bool GetKey(AnimationTrack track, std::uint32_t index, std::uint32_t& frame, double& value) const override {
    return KeyframeFrame(PropertyOf(track), index, frame) && GetValueAtFrame(track, frame, value);
  }
  bool GetValueAtFrame(AnimationTrack track, std::uint32_t frame, double& value) const override {
    if (!core_) return false;
    const TimeValue t = FrameTime(frame);
    switch (track) {
      case AnimationTrack::kAlpha:
        // Alpha exists just while the item's colour effect is an alpha effect; with another effect
        // the track has no value.
        return core_->IsAlphaColorEffect() && core_->GetAlphaAmountAtTime(t, value);
      case AnimationTrack::kRotation: return core_->GetRotationZAtTime(t, value);
      case AnimationTrack::kScaleX:
      case AnimationTrack::kScaleY: {
        // The engine gives both axes in one call, so the one not asked for is thrown away.
        double sx = 0, sy = 0;
        if (!core_->GetScaleAtTime(t, sx, sy)) return false;
        value = track == AnimationTrack::kScaleX ? sx : sy;
        return true;
      }
    }
    return false;
  }
  bool RemoveKeyAtFrame(AnimationTrack track, std::uint32_t frame) override {
    if (!core_ || (track == AnimationTrack::kAlpha && !core_->IsAlphaColorEffect())) return false;
    const std::uint32_t mask = GetMotionPropertyMask(WideString(TrackInfo(track).name));
    const TimeValue t = FrameTime(frame);
    if (!core_->HasKeyframeAtTime(mask, t)) return false;
    core_->RemoveKeyframesAtTime(mask, t, false);
    return true;
  }
  bool ResetTrack(AnimationTrack track) override {
    if (!core_) return false;
    switch (track) {
      // Alpha has no property of its own to reset, so the colour effect that carries it is
      // removed.
      case AnimationTrack::kAlpha: return core_->RemoveColorEffect();
      case AnimationTrack::kRotation: core_->ResetRotationZ(false); return true;
      case AnimationTrack::kScaleX: core_->ResetScaleX(false); return true;
      case AnimationTrack::kScaleY: core_->ResetScaleY(false); return true;
    }
    return false;
  }
  bool SetKeyAtFrame(AnimationTrack track, std::uint32_t frame, const double& value) override {
    if (!core_) return false;
    // The alpha effect has to be in place before a key is added, because the amount property
    // belongs to it.
    if (track == AnimationTrack::kAlpha && !core_->IsAlphaColorEffect())
      core_->SetColorEffect(u"Alpha_ColorXform");
    const std::uint32_t mask = GetMotionPropertyMask(WideString(TrackInfo(track).name));
    const TimeValue t = FrameTime(frame);
    // An existing key on this frame is reused and just gets the new value, so setting a frame
    // twice does not add a second key.
    if (!core_->HasKeyframeAtTime(mask, t)) core_->AddKeyframesAtTime(mask, t);
    switch (track) {
      case AnimationTrack::kAlpha: return core_->SetAlphaAmountAtTime(t, value);
      case AnimationTrack::kRotation: return core_->SetRotationZAtTime(t, value);
      case AnimationTrack::kScaleX: return core_->SetScaleXAtTime(t, value);
      case AnimationTrack::kScaleY: return core_->SetScaleYAtTime(t, value);
    }
    return false;
  }

  bool Reverse() override { return core_ && core_->Reverse(); }
  // Replaces the held core with the one from the data interface on the same boss, or with none if
  // that interface is absent.
  void AttachCoreFromBoss() override {
    Ref<IAnimationCoreData> data = Query<IAnimationCoreData>(this);
    core_ = data ? CoreRef::Adopt(data->GetCore()) : CoreRef();
  }
  VexalMotion::CVexalAnimationCore* GetEngineModel() const override { return core_.get(); }

 private:
  using Keyframe = AnimationCore::Keyframe::CubicBezierKeyframe;

  // Fps and FrameTime use core_ without a test, so callers must have checked it first.
  double Fps() const { return TimeValue::TimeScaleToFrameRate(core_->GetTimeScale()); }
  TimeValue FrameTime(std::uint32_t frame) const { return TimeValue::FromFrame(std::int32_t(frame), Fps()); }
  std::size_t FrameCount() const { return core_ ? WholeFrames(*core_) : 0; }

  CubicBezierProperty* PropertyOf(AnimationTrack track) const {
    if (!core_) return nullptr;
    switch (track) {
      case AnimationTrack::kAlpha: return core_->GetColorEffectBezierProperty(u"Alpha_Amount");
      case AnimationTrack::kRotation: return core_->GetRotationZProperty();
      case AnimationTrack::kScaleX: return core_->GetScaleXProperty();
      case AnimationTrack::kScaleY: return core_->GetScaleYProperty();
    }
    return nullptr;
  }

  // Accepts a null property, which lets GetKey pass on PropertyOf's result unchecked. The frame is
  // untouched on failure.
  static bool KeyframeFrame(const CubicBezierProperty* property, std::uint32_t index, std::uint32_t& frame) {
    Keyframe keyframe;
    if (!property || index >= property->GetKeyframeCount() || !property->GetKeyframe(index, keyframe))
      return false;
    frame = std::uint32_t(keyframe.GetTime().ToFrame());
    return true;
  }

  // Pairs the X and Y keys at the same index, with previous and next as the left and right
  // handles. The frame is taken from the X key alone, so both properties need keys at the same
  // times. Neither pointer may be null.
  static bool ReadPathPoint(const CubicBezierProperty* xs, const CubicBezierProperty* ys, std::uint32_t i,
                            KXPathPoint& point, std::uint32_t& frame) {
    Keyframe kx, ky;
    if (!xs->GetKeyframe(i, kx) || !ys->GetKeyframe(i, ky)) return false;
    const auto& x = kx.ValueRef();
    const auto& y = ky.ValueRef();
    point.left = {x.previous.value, y.previous.value};
    point.anchor = {x.anchor.value, y.anchor.value};
    point.right = {x.next.value, y.next.value};
    frame = std::uint32_t(kx.GetTime().ToFrame());
    return true;
  }

  // Samples over frame 0 to the duration, one frame apart.
  bool Sample(std::u16string_view id, std::vector<double>& out) const {
    if (!core_) return false;
    MotionFrameHelper frames{core_, TimeValue::FromFrame(0, Fps()), core_->GetDuration(),
                             TimeValue::FrameDurationAtScale(core_->GetTimeScale()),
                             std::uint32_t(FrameCount())};
    SampleMotionPropertyValues(frames, WideString(id), out);
    return !out.empty();
  }

  // Cutting and then padding brings lists of two or more samples to the same length n: 3 and 7
  // samples with n = 5 both end at 5. A single sample remains single.
  static void FitValuesToFrameCount(std::vector<double>& xs, std::vector<double>& ys, std::size_t n) {
    CutToFrameCount(xs, n);
    CutToFrameCount(ys, n);
    PadValuesToFrameCount(xs, n);
    PadValuesToFrameCount(ys, n);
  }

  CoreRef core_;
};

}  // namespace

// The shared frame count for durations, sampling and the path test, kept outside the unnamed
// namespace so that other sources can call it.
std::uint32_t WholeFrames(const VexalMotion::CVexalAnimationCore& core) {
  return std::uint32_t(core.GetDuration().ToWholeFrames());
}

LUMAPAGE_IMPLEMENTATION(AnimationCoreObject, kAnimationCoreObjectImpl.Get())

}  // namespace lumapage
