// The one entry to a page item's animation: reads go to the item's attribute, every change runs
// an animation command.

#include "lumapage/facades/animation_facade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/motion_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "tessaryn/colors.h"
#include "tessaryn/command.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// Gives null both for a reference without a database and for an item without the attribute, so
// callers can pass UIDRef::gNull and need one test for both cases.
Ref<IAnimationAttributeData> AttributeOf(const UIDRef& item) {
  return item.database ? Query<IAnimationAttributeData>(item) : nullptr;
}

// Reads one value of an item's attribute, or gives the value for an item without one.
template <class T, class F>
T Read(const UIDRef& item, T none, F&& read) {
  // T is taken from the fallback, so the lambda's result is converted to the fallback's type: 0.0
  // reads a double, 0 an integer.
  Ref<IAnimationAttributeData> attribute = AttributeOf(item);
  return attribute ? read(*attribute) : none;
}

// The reference returned by Instantiate is adopted, so the Ref releases it and callers have
// nothing to free.
Ref<IKXUnknown> ObjectOf(const UIDRef& item) {
  return item.database ? Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID)) : nullptr;
}

// The kinds that a motion-path item refuses, the marker among them, so that no style of an ordinary
// path applies to it.
constexpr ClassID kMotionPathMarker{0x20548};
// Both bounds belong to a range: {0x551E, 0x5529} covers twelve kinds, {0x5A35, 0x5A35} just one.
// IsMarkedMotionPathItem tests 0x6E64 and 0x6E68, so these two must stay covered here or marked
// items would no longer be recognised.
constexpr std::uint32_t kRefusedKindRanges[][2] = {{0x551E, 0x5529}, {0x5A35, 0x5A35}, {0x6E64, 0x6E73},
                                                   {0x6E78, 0x6E78}, {0x6E7C, 0x6E83}, {0x6E89, 0x6E8C},
                                                   {0x6E8F, 0x6E94}};
constexpr std::uint32_t kSecondKinds[] = {0x5503, 0x5533, 0x1F05};
constexpr std::uint32_t kThirdKinds[] = {0x5503, 0x1F05, 0x6E0B};
// A marked item refuses all of these; an ordinary item accepts them.
constexpr std::uint32_t kMotionPathTestKinds[] = {0x6E64, 0x6E68, 0x20548};

bool IsMarkedMotionPathItem(const UIDRef& item) {
  Ref<IAttributeKindSets> sets = item.database ? Query<IAttributeKindSets>(item) : nullptr;
  if (!sets) return false;
  // A single accepted kind settles the answer as no: an item that refuses two of the three kinds
  // for reasons of its own is not taken for a motion path.
  for (std::uint32_t kind : kMotionPathTestKinds)
    if (sets->Accepts(ClassID(kind))) return false;
  return true;
}

// The path moved as a whole so that its first anchor lies at the origin.
MotionPath NormalizeMotionPath(const MotionPath& path) {
  MotionPath out;
  if (path.empty()) return out;
  // A coordinate within 1e-8 of zero gives a shift of exactly 0, so a path that already starts at
  // the origin comes out unchanged and does not pick up tiny differences.
  auto offset = [](double v) { return std::fabs(v) < 1e-8 ? 0.0 : -v; };
  const KXPoint shift{offset(path.front().anchor.x), offset(path.front().anchor.y)};
  for (KXPathPoint point : path) {
    // The anchor and both handles move by the same shift, which keeps the curve's shape. With a
    // first anchor at (10, -4) the shift is (-10, 4), and a later anchor at (30, 6) becomes (20,
    // 10). The loop works on copies, so the caller's path is not altered.
    for (KXPoint* p : {&point.anchor, &point.left, &point.right}) p->x += shift.x, p->y += shift.y;
    out.push_back(point);
  }
  return out;
}

// Keeps no state between calls: each call reads the item's attribute afresh. Setters take one of
// two routes. Those that end in UpdateAnimation also give an item unknown to animation and timing
// a default timing event; those built on Direct change the attribute and leave timing alone.
class AnimationFacade : public CKXUnknown<Facade::IAnimationFacade> {
 public:
  using CKXUnknown::CKXUnknown;

  bool HasAnimation(const UIDRef& item) const override {
    return Read(item, false, [](auto& a) { return a.HasAnimation(); });
  }
  // Custom data on the item settles the answer at once. Otherwise the item's own preset, stored in
  // the item's database, is compared by contents with the preset of the same name in the preset
  // manager.
  bool IsPresetModified(const UIDRef& item) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute) return false;
    if (attribute->HasCustom()) return true;
    Ref<IMotionPresetData> own = Query<IMotionPresetData>(UIDRef{item.database, attribute->GetPresetUID()});
    const KXString name = own ? own->GetName() : KXString();
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> presets = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    const std::int32_t index = presets ? presets->FindPresetByName(name, true) : -1;
    // With no preset of that name to compare with, a named preset counts as modified and an
    // unnamed or missing one does not. A missing preset manager ends here too, with index -1.
    if (index < 0) return !name.IsEmpty();
    Ref<IMotionPresetData> shipped = presets->QueryPresetData(index);
    return own && shipped && !(own->GetContents() == shipped->GetContents());
  }
  // Found items are appended to out, which is not cleared first. With a null out the search stops
  // at the first animated item, so the call is then a plain yes or no test.
  bool CollectAnimatedItems(const UIDRef& item, UIDList* out) const override {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
    // An item without a hierarchy is tested on its own, as a list of one.
    UIDList items = hierarchy ? hierarchy->GetDescendants(kAnimationAttributeDataIID, true) : UIDList(item);
    bool found = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!HasAnimation(items.GetRef(i))) continue;
      found = true;
      if (!out) break;
      out->push_back(items[i]);
    }
    return found;
  }

  ErrorCode ApplyPreset(const UIDRef& item, const UIDRef& preset, bool skipTiming,
                        bool newDocumentCopy) override {
    auto motion = UtilsBoss::QueryUtils<Facade::IMotionFacade>();
    // The values are read into this object before the preset is applied, because the preset may
    // replace them on the item. Afterwards the four mask bits limit the write to these values, and
    // everything else comes from the preset.
    Ref<IAnimationData> kept = CreateAnimationDataObject();
    if (!motion || !kept) return kFailure;
    SequencePtr sequence;
    // The item keeps its own play options under the new preset.
    kept->SetPlayCount(Read(item, 1, [](auto& a) { return a.GetPlayCount(); }));
    kept->SetLoop(Read(item, true, [](auto& a) { return a.GetLoop(); }));
    kept->SetHideInitially(GetMinhFlag(item));
    kept->SetHideAfter(GetAmHaFlag(item));
    ErrorCode result = motion->ApplyPreset(preset, UIDList(item), skipTiming, newDocumentCopy);
    if (result == kSuccess)
      result = ProcessUpdateAnimationCmd(
          item, kept.get(), kUpdatePlayCount | kUpdateLoop | kUpdateHideInitially | kUpdateHideAfter);
    return Finish(sequence, result);
  }

  UIDRef GetPresetRef(const UIDRef& item) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    return attribute ? UIDRef{item.database, attribute->GetPresetUID()} : UIDRef::gNull;
  }
  double GetDuration(const UIDRef& item) const override {
    return Read(item, 0.0, [](auto& a) { return a.GetDuration(); });
  }
  bool SetDuration(const UIDRef& item, const double& seconds) override {
    double duration = seconds;
    // The duration may come back rounded up to a whole frame, and that value is the one written. A
    // request that equals the present duration also returns false, and no command runs.
    if (!ValidateDuration(item, duration)) return false;
    Ref<IAnimationData> data = CreateAnimationDataObject();
    std::uint32_t mask = 0;
    BuildDurationUpdate(item, *data, duration, mask);
    return UpdateAnimation(item, data.get(), mask, IsKnown(item)) == kSuccess;
  }
  KXPoint GetReferencePoint(const UIDRef& item) const override {
    return Read(item, KXPoint{0.5, 0.5}, [](auto& a) { return a.GetReferencePoint(); });
  }
  bool SetReferencePoint(const UIDRef& item, const KXPoint& point) override {
    return Through(item, kUpdateReferencePoint, [&](IAnimationData& d) { d.SetReferencePoint(point); });
  }
  // Two values matter in this file: 1 swaps the end marks of a drawn motion path, and 2 makes
  // AlignItemToPathItem use the path's last point instead of its first.
  std::int32_t GetAmAOMode(const UIDRef& item) const override {
    return Read(item, 0, [](auto& a) { return a.GetAnimateMode(); });
  }
  bool SetAmAOMode(const UIDRef& item, const std::int32_t& mode) override {
    return Direct(item, kUpdateAnimateMode, [&](IAnimationData& d) { d.SetAnimateMode(mode); });
  }
  bool GetMinhFlag(const UIDRef& item) const override {
    return Read(item, false, [](auto& a) { return a.GetHideInitially(); });
  }
  bool SetMinhFlag(const UIDRef& item, bool on) override {
    return Direct(item, kUpdateHideInitially, [&](IAnimationData& d) { d.SetHideInitially(on); });
  }
  bool GetAmHaFlag(const UIDRef& item) const override {
    return Read(item, false, [](auto& a) { return a.GetHideAfter(); });
  }
  bool SetAmHaFlag(const UIDRef& item, bool on) override {
    return Direct(item, kUpdateHideAfter, [&](IAnimationData& d) { d.SetHideAfter(on); });
  }
  std::int32_t GetPlayCount(const UIDRef& item) const override {
    return Read(item, 0, [](auto& a) { return a.GetPlayCount(); });
  }
  bool SetPlayCount(const UIDRef& item, std::int32_t count) override {
    // The cast lets the upper limit catch negative counts as well: -1 becomes 4294967295 and is
    // refused.
    if (!IsValueInRange(double(std::uint32_t(count)), 1, 100)) return false;
    return Direct(item, kUpdatePlayCount, [&](IAnimationData& d) { d.SetPlayCount(count); });
  }
  bool GetLoop(const UIDRef& item) const override {
    return Read(item, false, [](auto& a) { return a.GetLoop(); });
  }
  bool SetLoop(const UIDRef& item, bool on) override {
    return Direct(item, kUpdateLoop, [&](IAnimationData& d) { d.SetLoop(on); });
  }
  std::int32_t GetEasing(const UIDRef& item) const override {
    return Read(item, 0, [](auto& a) { return a.GetEasing(); });
  }
  bool SetEasing(const UIDRef& item, const std::int32_t& easing) override {
    return Through(item, kUpdateEasing, [&](IAnimationData& d) { d.SetEasing(easing); });
  }
  bool GetMotionPath(const UIDRef& item, MotionPath& out) const override {
    bool isPath = false;
    return Read(item, false, [&](auto& a) { return a.GetMotionPath(out, isPath); });
  }
  bool GetKeyedPathPoints(const UIDRef& item, KeyedPathPoints& out) const override {
    return Read(item, false, [&](auto& a) { return a.GetKeyedPathPoints(out); });
  }

  bool SetMotionPathFromPathItem(const UIDRef& item, const UIDRef& pathItem, bool deletePathItem) override;
  bool SetMotionPath(const UIDRef& item, const MotionPath& path) override {
    // Normalizing comes before the comparison, so a path that differs from the stored one only by
    // its position counts as unchanged: the call returns true and runs no command.
    const MotionPath normal = NormalizeMotionPath(path);
    if (!MotionPathDiffersFromItem(item, normal)) return true;
    return Through(item, kUpdatePath, [&](IAnimationData& d) { d.SetMotionPath(normal, true); });
  }
  // Keyed points are compared and stored as given, without the shift to the origin that
  // SetMotionPath applies. Both forms are written under the same mask bit.
  bool SetKeyedPathPoints(const UIDRef& item, const KeyedPathPoints& points) override {
    if (!KeyedPathPointsDifferFromItem(item, points)) return true;
    return Through(item, kUpdatePath, [&](IAnimationData& d) { d.SetKeyedPathPoints(points); });
  }
  UIDRef CreatePathItemFromMotionPath(const UIDRef& item) override;
  ErrorCode DeleteLinkedPathItem(const IKXUnknown* object, bool deleteItem) override;
  void StylePathItemFromMotion(const UIDRef& pathItem, const UIDRef& source);
  bool AlignItemToPathItem(const UIDRef& item, const UIDRef& pathItem) override;
  bool IsMotionPathCandidate(const UIDRef& item) const override { return IsMarkedMotionPathItem(item); }

  std::int32_t GetKeyCount(const UIDRef& item, AnimationTrack track) const override {
    return Read(item, 0, [&](auto& a) { return a.GetKeyCount(track); });
  }
  bool GetKeyAtIndex(const UIDRef& item, AnimationTrack track, std::int32_t index, std::int32_t& frame,
                     double& value) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    std::uint32_t at = 0;
    if (!attribute || !attribute->GetKeyAtIndex(track, index, at, value)) return false;
    // The caller's frame is written only on success, through an unsigned local because the
    // attribute counts frames unsigned.
    frame = std::int32_t(at);
    return true;
  }
  bool GetValueAtKey(const UIDRef& item, AnimationTrack track, std::int32_t frame,
                     double& value) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    // A negative frame is refused before the cast; otherwise -1 would be looked up as frame
    // 4294967295.
    return attribute && frame >= 0 && attribute->GetValueOfKey(track, std::uint32_t(frame), value);
  }
  bool SetKey(const UIDRef& item, AnimationTrack track, std::int32_t frame, const double& value) override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute) return false;
    // The change is made on a copy of the whole animation because the update is masked by track,
    // not by key. With keys at frames 0 and 24, setting frame 12 hands over all three; a fresh
    // object would hold only the new one. An item without animation starts from an empty object.
    Ref<IAnimationData> copy =
        attribute->HasAnimation() ? attribute->CreateAnimationDataCopy() : CreateAnimationDataObject();
    // A key the data refuses changes nothing, so no command runs for it.
    if (!copy || frame < 0 || !copy->SetKey(track, std::uint32_t(frame), value)) return false;
    return UpdateAnimation(item, copy.get(), TrackInfo(track).mask, IsKnown(item)) == kSuccess;
  }
  bool RemoveKey(const UIDRef& item, AnimationTrack track, std::int32_t frame) override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    // An item that has the attribute but no animation has no key to lose, so this is a success; an
    // item without the attribute is a failure.
    if (attribute && !attribute->HasAnimation()) return true;
    if (!attribute) return false;
    Ref<IAnimationData> copy = attribute->CreateAnimationDataCopy();
    copy->RemoveKey(track, std::uint32_t(frame));
    return ProcessUpdateAnimationCmd(item, copy.get(), TrackInfo(track).mask) == kSuccess;
  }
  bool ClearTrack(const UIDRef& item, AnimationTrack track) override {
    if (!HasAnimation(item)) return true;
    // The mask names the track and the empty object has no keys for it, so the update writes an
    // empty track. Tracks outside the mask are not part of the update.
    Ref<IAnimationData> empty = CreateAnimationDataObject();
    return ProcessUpdateAnimationCmd(item, empty.get(), TrackInfo(track).mask) == kSuccess;
  }

  // The caller must work out alreadyKnown before this call, as the setters do by passing
  // IsKnown(item) as an argument. Once the command has run, the item may have animation, IsKnown
  // would then say yes, and the default timing would never be added.
  ErrorCode UpdateAnimation(const UIDRef& item, const IAnimationData* data, const std::uint32_t& mask,
                            bool alreadyKnown) override {
    SequencePtr sequence;
    ErrorCode result = ProcessUpdateAnimationCmd(item, data, mask);
    // Timing is added only after a successful update, so a refused change does not leave an event
    // for an item without animation.
    if (result == kSuccess && !alreadyKnown) result = AddItemToDefaultTimingEvent(item);
    return Finish(sequence, result);
  }
  // Works like UpdateAnimation, with the add command as its first step and the same rule for
  // alreadyKnown.
  ErrorCode AddAnimation(const UIDRef& item, const IAnimationData* data, const std::uint32_t& mask,
                         bool alreadyKnown) override {
    SequencePtr sequence;
    ErrorCode result = ProcessAddAnimationCmd(item, data, mask);
    if (result == kSuccess && !alreadyKnown) result = AddItemToDefaultTimingEvent(item);
    return Finish(sequence, result);
  }
  ErrorCode RemoveAnimation(const UIDRef& item) override {
    if (!HasAnimation(item)) return kSuccess;
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kRemoveAnimation", KXString::Translation::kTranslatable));
    ErrorCode result = kSuccess;
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    // The item's self event goes first, and if that fails the animation stays. A kind of 0 means
    // that there is no self event, and a missing timing facade is treated the same way.
    // RemoveSelfEvent only reports yes or no, so the error is taken from the global code.
    if (const std::int32_t self = timing ? timing->GetSelfEventKind(item) : 0; self != 0)
      if (!timing->RemoveSelfEvent(item, self)) result = ErrorUtils::KXGetGlobalErrorCode();
    if (result == kSuccess) result = ProcessRemoveAnimationCmd(item);
    return Finish(sequence, result);
  }
  ErrorCode RemoveAnimationFromItems(const UIDRef& item) override {
    UIDList items(item.database);
    // The list is completed before the first removal, since each removal changes what HasAnimation
    // answers.
    CollectAnimatedItems(item, &items);
    SequencePtr sequence;
    ErrorCode result = kSuccess;
    // A failed item does not stop the rest. The result is replaced only while it is still
    // kSuccess, so the first failure is the one returned.
    for (std::size_t i = 0; i < items.size(); ++i)
      if (ErrorCode removed = ProcessRemoveAnimationCmd(items.GetRef(i)); result == kSuccess)
        result = removed;
    return Finish(sequence, result);
  }

  ErrorCode SaveAsPreset(const UIDRef& item, const KXString& name, UIDRef& preset, bool apply) override {
    // A name that would leave the presets folder touches no file.
    TsFile file;
    if (!MotionPresetUtils::GetPresetFilePath(name, file)) return kBadPresetNameError;
    // The preset is made by way of its file: it is written here and then imported below, so a
    // failed write ends the call before the preset manager is involved.
    if (ErrorCode saved = SavePresetFile(item, file); saved != kSuccess) return saved;
    auto motion = UtilsBoss::QueryUtils<Facade::IMotionFacade>();
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> presets = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    if (!motion || !presets) return kFailure;
    UID made = kInvalidUID;
    ErrorCode result = motion->ImportPresetFiles({file}, made, false);
    // The caller's preset reference is assigned only after a valid UID has come back, so it keeps
    // its old value on this return and on the earlier ones.
    if (!made.IsValid()) return result;
    preset = UIDRef{presets->GetPresetDataBase(), made};
    if (!apply) return result;
    // The mode is read before the new preset is applied, because the preset can change it. Only
    // mode 2 is put back afterwards.
    const std::int32_t mode = GetAmAOMode(item);
    result = ApplyPreset(item, preset, true, true);
    if (result == kSuccess) {
      if (mode == 2) SetAmAOMode(item, mode);
      // The result now names the preset in the item's own database, no longer the imported one in
      // the preset database.
      preset = GetPresetRef(item);
    }
    return result;
  }

  ErrorCode SavePresetFile(const UIDRef& item, const TsFile& file) override {
    const std::int32_t rate = 24;
    Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID));
    Ref<IAnimationCore> core = BuildItemAnimationCore(object.get(), &rate, kKeepPathForAnimateMode);
    WideString text;
    // Without a core or its motion text the call ends before anything is written to the file.
    if (!core || !core->GetMotionXml(text, 0)) return kPresetFileNotWrittenError;
    return WriteMotionPresetFile(file, text);
  }

 private:
  // The first failure of the steps, or else the sequence's own result.
  static ErrorCode Finish(SequencePtr& sequence, ErrorCode result) {
    // The sequence is ended even after a failed step, so it is closed on both paths; a step's
    // failure takes precedence over the result of End.
    const ErrorCode ended = sequence ? sequence.End() : kSuccess;
    return result != kSuccess ? result : ended;
  }

  // Whether animation or timing already knows the item: then a change adds no default timing.
  bool IsKnown(const UIDRef& item) const {
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    std::vector<std::int32_t> kinds;
    // Being triggered by its own event or being the target of a page event is enough. The
    // slower-looking question of other timing references and of existing animation is asked only
    // when both fail.
    if (timing && (timing->GetSelfEventKind(item) != 0 || timing->IsTargetOfPageEvent(item, nullptr)))
      return true;
    return FindTimingReferencesToItem(item, kinds) || HasAnimation(item);
  }

  // The item becomes a new last group of its owner's page-load event, or of the first event its
  // owner allows for it.
  static ErrorCode AddItemToDefaultTimingEvent(const UIDRef& item) {
    const UIDRef owner{item.database, GetDynamicEventOwnerUID(item)};
    auto utils = UtilsBoss::QueryUtils<IAnimationUtils>();
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    // From here on, having nowhere to put the item is not an error: a missing service, no event
    // kind or no target gives kSuccess, and the animation change made before stands. Only a failed
    // AddTarget is reported.
    if (!utils || !timing) return kSuccess;
    std::vector<std::int32_t> kinds;
    utils->GetEventKindsForTarget(owner, item, kinds);
    // Page load wins wherever it stands in the list. A list of two other kinds gives the first of
    // them, and an empty list falls back to page load.
    const std::int32_t kind =
        kinds.empty() || std::ranges::find(kinds, kPageLoad) != kinds.end() ? kPageLoad : kinds.front();
    if (kind == kNoEvent) return kSuccess;
    TargetRef target =
        timing->CreateTargetForOwner(owner, item, TimingTargetKind::kAnimated, kDefaultTargetAction);
    if (!target) return kSuccess;
    TargetList group;
    // An index of 0 or more means that the event already has this target in a group, so it is not
    // added twice.
    if (timing->FindTargetGroup(owner, kind, *target, group, nullptr) >= 0) return kSuccess;
    return timing->AddTarget(owner, kind, target, -1) ? kSuccess : ErrorUtils::KXGetGlobalErrorCode();
  }

  // A command with a fresh data object of one field, through UpdateAnimation.
  template <class Fill>
  bool Through(const UIDRef& item, std::uint32_t mask, Fill&& fill) {
    if (!AttributeOf(item)) return false;
    Ref<IAnimationData> data = CreateAnimationDataObject();
    // The object holds just the value that fill sets, and the caller's mask has to name that same
    // field: the mask keeps the object's other defaults away from the item.
    fill(*data);
    return UpdateAnimation(item, data.get(), mask, IsKnown(item)) == kSuccess;
  }

  // A command with a fresh data object of one field, outside any sequence.
  template <class Fill>
  bool Direct(const UIDRef& item, std::uint32_t mask, Fill&& fill) {
    // The attribute is required, but IsKnown is not asked: a setter on this route never adds a
    // timing event, even for an item without one.
    if (!AttributeOf(item)) return false;
    Ref<IAnimationData> data = CreateAnimationDataObject();
    fill(*data);
    return ProcessUpdateAnimationCmd(item, data.get(), mask) == kSuccess;
  }

  // Whole frames, rounded up, between an eighth of a second and a minute, and a change.
  bool ValidateDuration(const UIDRef& item, double& seconds) const {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute || !std::isfinite(seconds)) return false;
    const double rate = attribute->GetFrameRate();
    // Written as a negation so that a NaN rate fails too; a plain test for less than 1 would let
    // it through to the division.
    if (!(rate >= 1)) return false;
    const double frames = std::trunc(seconds * rate);
    // At 24 frames a second, 1.01 s is 24.24 frames; 24 frames are 1 s, which is less, so the
    // result is 25/24, about 1.0417 s. The tolerance of 1e-8 keeps a duration that is already
    // whole frames from gaining one through rounding error.
    if (seconds - 1e-8 > frames / rate) seconds = (frames + 1) / rate;
    // The rounded value is compared, not the requested one: with 25/24 s already set, asking for
    // 1.01 s is no change. The limits below also apply after rounding, so 0.12 s at 24 frames a
    // second is tested as 0.125.
    if (std::fabs(seconds - attribute->GetDuration()) < 1e-8) return false;
    return IsValueInRange(seconds, 0.125, 60);
  }

  // Adds to mask the bits of what it puts into data, so the caller must start with a mask of 0.
  // Path and keys are included because the item's motion is rebuilt for the new duration.
  void BuildDurationUpdate(const UIDRef& item, IAnimationData& data, double seconds, std::uint32_t& mask) {
    const std::int32_t rate = 24;
    Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID));
    Ref<IAnimationCore> core = BuildItemAnimationCore(object.get(), &rate, kKeepPathForAnimateMode);
    data.SetDuration(seconds);
    mask |= kUpdateDuration;
    // Without a core there is no path or key data to carry over, and the update changes the
    // duration alone.
    if (!core) return;
    // The core gets the new duration before its path and keys are read back. Reading them first
    // would miss anything the core adjusts in them for the new length.
    core->SetDuration(seconds);
    MotionPath path;
    bool isPath = false;
    KeyedPathPoints points;
    // A motion path is preferred, and keyed points are used only when there is no such path. Both
    // share kUpdatePath, so data receives at most one of them.
    if (core->GetMotionPath(path, &isPath) && !path.empty() && isPath) {
      mask |= kUpdatePath;
      data.SetMotionPath(path, true);
    } else if (core->GetKeyedPathPoints(points) && !points.empty()) {
      mask |= kUpdatePath;
      data.SetKeyedPathPoints(points);
    }
    for (const AnimationTrackInfo& info : kAnimationTracks) {
      // A track without keys keeps its mask bit off. With the bit set, the update would write an
      // empty track, as ClearTrack does.
      if (core->GetKeyCount(info.track) == 0) continue;
      mask |= info.mask;
      for (std::uint32_t i = 0; i < core->GetKeyCount(info.track); ++i) {
        std::uint32_t frame = 0;
        double value = 0;
        if (core->GetKey(info.track, i, frame, value)) data.SetKey(info.track, frame, value);
      }
    }
  }
};

bool AnimationFacade::SetMotionPathFromPathItem(const UIDRef& item, const UIDRef& pathItem,
                                                bool deletePathItem) {
  Ref<IPathGeometry> geometry = pathItem.database ? Query<IPathGeometry>(pathItem) : nullptr;
  if (!geometry || geometry->GetNumPaths() < 1) return false;
  MotionPath points = geometry->GetPath(0).points;
  // A closed path does not repeat its start, so the first point is added again at the end and the
  // motion returns to where it began: four points become five.
  if (geometry->IsPathClosed(0) && !points.empty()) points.push_back(points.front());
  // Everything is read, and the item's spread tested, before the path item may go.
  const UID spread = GetItemSpreadUID(item);
  if (spread == kInvalidUID || !Query<ITransform>(UIDRef{item.database, spread})) return false;
  auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  if (!utils) return false;
  // Read from left to right: from the path item to the pasteboard, from there into the item's own
  // space, then back through its motion matrix. The last two steps undo the mapping in
  // CreatePathItemFromMotionPath. It is computed here because the path item may be deleted next.
  const KXMatrix toMotionSpace = InnerToPasteboardMatrix(ObjectOf(pathItem).get()) *
                                 InnerToPasteboardMatrix(ObjectOf(item).get()).Inverse() *
                                 utils->GetItemMotionMatrix(item).Inverse();
  if (deletePathItem && pathItem.database->IsValidUID(pathItem.uid)) {
    auto deletion = UtilsBoss::QueryUtils<IDeletionUtils>();
    // A failed deletion ends the call before the item's motion is touched.
    if (!deletion || deletion->DeleteItems(UIDList(pathItem)) != kSuccess) return false;
    // The database root may also link to a path item. That link is cleared, and an item it still
    // validly names is deleted with it.
    Ref<IKXUnknown> root = ObjectOf(UIDRef{item.database, item.database->GetRootUID()});
    if (DeleteLinkedPathItem(root.get(), true) != kSuccess) return false;
  }
  for (KXPathPoint& point : points) point.TransformPoints(toMotionSpace);
  // SetMotionPath shifts the first anchor to the origin, so the drawn path contributes its shape
  // and not its position.
  return SetMotionPath(item, points);
}

UIDRef AnimationFacade::CreatePathItemFromMotionPath(const UIDRef& item) {
  auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  Ref<IHierarchy> hierarchy = item.database ? Query<IHierarchy>(item) : nullptr;
  if (!utils || !hierarchy) return UIDRef::gNull;
  MotionPath points;
  MotionPath framePoints;
  utils->GetItemMotionPath(item, points, framePoints);
  if (points.empty()) return UIDRef::gNull;
  // Motion space goes first to the item's space and then to the pasteboard, the coordinate space
  // that is handed to CreatePathItem below.
  const KXMatrix toPasteboard =
      utils->GetItemMotionMatrix(item) * InnerToPasteboardMatrix(ObjectOf(item).get());
  for (KXPathPoint& point : points) point.TransformPoints(toPasteboard);
  auto creation = UtilsBoss::QueryUtils<IPathCreationUtils>();
  UIDRef made = UIDRef::gNull;
  const CoordinateSpace pasteboard{CoordinateSpace::Kind::kPasteboard, KXMatrix()};
  // On the item's layer: inside a group or a state the path would become part of it.
  if (!creation || creation->CreatePathItem(made, UIDRef{item.database, hierarchy->GetSpreadLayerUID()},
                                            points, false, pasteboard) != kSuccess)
    return UIDRef::gNull;
  if (made.IsValid()) StylePathItemFromMotion(made, item);
  return made;
}

// A drawn motion path is a thin stroke in the interface's motion-path colour, without a fill, with
// the marks of its start and end as on screen; a motion that plays backwards swaps them.
void AnimationFacade::StylePathItemFromMotion(const UIDRef& pathItem, const UIDRef& source) {
  if (Ref<IPageItemStyleUtils> styles = UtilsBoss::QueryUtils<IPageItemStyleUtils>()) {
    Ref<IInterfaceColors> colors = UtilsBoss::QueryUtils<IInterfaceColors>();
    constexpr std::int32_t kMotionPathColor = 2;
    Stroke stroke;
    stroke.paint.kind = Paint::Kind::kSolid;
    // Without the colour service the stroke keeps the default colour of Paint; width and end marks
    // are still applied.
    if (colors) stroke.paint.color = colors->GetInterfaceColor(kMotionPathColor);
    stroke.width = 0.5;
    // The path's end marker is an arrowhead, its start marker a square.
    constexpr Stroke::LineEnd kEndMarker = Stroke::LineEnd::kArrow, kStartMarker = Stroke::LineEnd::kSquare;
    // Mode 1 plays backwards: the arrowhead then sits at the path's first point and the square at
    // its last.
    const bool backwards = GetAmAOMode(source) == 1;
    stroke.start = backwards ? kEndMarker : kStartMarker;
    stroke.end = backwards ? kStartMarker : kEndMarker;
    const Paint noFill;
    styles->ApplyStyle(UIDList(pathItem), &noFill, &stroke);
  }
  // The mark comes after the style, because a marked item refuses the kinds that an ordinary
  // path's style uses. It is set even when the style service is missing.
  MarkMotionPathItem(pathItem, true);
}

// The link is cleared whether or not its item could be deleted.
ErrorCode AnimationFacade::DeleteLinkedPathItem(const IKXUnknown* object, bool deleteItem) {
  Ref<ILinkedPathItem> link = object ? Query<ILinkedPathItem>(object) : nullptr;
  Ref<IBoss> boss = link ? Query<IBoss>(link.get()) : nullptr;
  IDataBase* database = boss ? boss->GetDataBase() : nullptr;
  // An object without a link, or without a database behind it, has nothing to delete or clear,
  // which counts as success.
  if (!database) return kSuccess;
  const UID linked = link->GetLinkedItemUID();
  ErrorCode result = kSuccess;
  // The linked item may already have been deleted by other means; its UID is then invalid and only
  // the link is cleared.
  if (deleteItem && database->IsValidUID(linked)) {
    auto deletion = UtilsBoss::QueryUtils<IDeletionUtils>();
    result = deletion ? deletion->DeleteItems(UIDList(UIDRef{database, linked})) : kFailure;
  }
  // The link is changed directly and not by a command, so the change is enclosed in its own
  // transaction.
  database->BeginTransaction();
  link->SetLinkedItemUID(kInvalidUID);
  database->EndTransaction();
  return result;
}

bool AnimationFacade::AlignItemToPathItem(const UIDRef& item, const UIDRef& pathItem) {
  // Only an animated item is aligned, and only to a path item that has no animation itself.
  if (!HasAnimation(item) || !pathItem.database || HasAnimation(pathItem)) return false;
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  Ref<IPathGeometry> path = Query<IPathGeometry>(pathItem);
  if (!geometry || !path) return false;
  const KXRect bounds = geometry->GetInnerBounds();
  const KXPoint fraction = GetReferencePoint(item);
  // The reference point is a fraction of the bounds: with left 100, width 200 and x 0.5 the anchor
  // lies at 200. A point of (0, 0) gives the top left corner.
  const KXPoint anchor{bounds.left + fraction.x * bounds.Width(), bounds.top + fraction.y * bounds.Height()};
  const KXPoint from = InnerToSpreadMatrix(ObjectOf(item).get()).Transform(anchor);
  const std::int32_t count = path->GetNumPaths() > 0 ? path->GetNumPoints(0) : 0;
  // A path item without points offers nothing to align to; the item stays where it is and the call
  // succeeds.
  if (count == 0) return true;
  const KXPathPoint end = path->GetNthPoint(0, GetAmAOMode(item) == 2 ? count - 1 : 0);
  // Both points are taken to spread coordinates before they are subtracted, since each item's
  // inner space has its own transform.
  const KXPoint to = InnerToSpreadMatrix(ObjectOf(pathItem).get()).Transform(end.anchor);
  const KXPoint delta{to.x - from.x, to.y - from.y};
  // An item already in place, within 1e-8 on both axes, is not moved, so no translation is run.
  if (std::fabs(delta.x) < 1e-8 && std::fabs(delta.y) < 1e-8) return true;
  auto transform = UtilsBoss::QueryUtils<ITransformUtils>();
  return transform && transform->Translate(UIDList(item), delta) == kSuccess;
}
}  // namespace

void MarkMotionPathItem(const UIDRef& item, bool mark) {
  Ref<IAttributeKindSets> sets = item.database ? Query<IAttributeKindSets>(item) : nullptr;
  if (!sets) return;
  using Set = IAttributeKindSets::Set;
  // One helper adds or removes, so marking and unmarking walk the same kinds. Unmarking takes them
  // out of the sets regardless of who put them there.
  auto apply = [&](Set set, std::uint32_t kind) {
    if (mark)
      sets->Add(set, ClassID(kind));
    else
      sets->Remove(set, ClassID(kind));
  };
  for (const auto& range : kRefusedKindRanges)
    for (std::uint32_t kind = range[0]; kind <= range[1]; ++kind) apply(Set::kRefused, kind);
  for (std::uint32_t kind : kSecondKinds) apply(Set::kSecond, kind);
  for (std::uint32_t kind : kThirdKinds) apply(Set::kThird, kind);
  // The marker is outside the ranges above and needs its own call. IsMarkedMotionPathItem tests
  // for it too, so without this call a marked item would not be recognised.
  apply(Set::kRefused, kMotionPathMarker.Get());
  // Kinds that follow a refused one are refused with it, and accepted again with it.
  if (Ref<IAttributeKindUtils> kinds = UtilsBoss::QueryUtils<IAttributeKindUtils>())
    for (ClassID leading : kinds->GetLeadingKinds())
      for (ClassID related : kinds->GetRelatedKinds(leading)) apply(Set::kRefused, related.Get());
}

LUMAPAGE_IMPLEMENTATION(AnimationFacade, kAnimationFacadeImpl.Get())

}  // namespace lumapage
