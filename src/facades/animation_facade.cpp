// The one entry to a page item's animation: reads go to the item's attribute, every change runs
// an animation command.

#include "lumapage/facades/animation_facade.h"

#include <cmath>

#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/command.h"
#include "tessaryn/database.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

Ref<IAnimationAttributeData> AttributeOf(const UIDRef& item) {
  return item.database ? Query<IAnimationAttributeData>(item) : nullptr;
}

// Reads one value of an item's attribute, or gives the value for an item without one.
template <class T, class F>
T Read(const UIDRef& item, T none, F&& read) {
  Ref<IAnimationAttributeData> attribute = AttributeOf(item);
  return attribute ? read(*attribute) : none;
}

class AnimationFacade : public CKXUnknown<Facade::IAnimationFacade> {
 public:
  using CKXUnknown::CKXUnknown;

  bool HasAnimation(const UIDRef& item) const override {
    return Read(item, false, [](auto& a) { return a.HasAnimation(); });
  }
  bool IsPresetModified(const UIDRef& item) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute) return false;
    if (attribute->HasCustom()) return true;
    Ref<IMotionPresetData> own = Query<IMotionPresetData>(UIDRef{item.database, attribute->GetPresetUID()});
    const KXString name = own ? own->GetName() : KXString();
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> presets = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    const std::int32_t index = presets ? presets->FindPresetByName(name, true) : -1;
    if (index < 0) return !name.IsEmpty();
    Ref<IMotionPresetData> shipped = presets->QueryPresetData(index);
    return own && shipped && !(own->GetContents() == shipped->GetContents());
  }
  bool CollectAnimatedItems(const UIDRef& item, UIDList* out) const override {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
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

  ErrorCode ApplyPreset(const UIDRef& item, const UIDRef& preset, bool, bool newDocumentCopy) override {
    SequencePtr sequence;
    Ref<IAnimationData> kept = CreateAnimationDataObject();
    if (!kept) return kFailure;
    kept->SetPlayCount(Read(item, 1, [](auto& a) { return a.GetPlayCount(); }));
    kept->SetLoop(Read(item, true, [](auto& a) { return a.GetLoop(); }));
    kept->SetHideInitially(GetMinhFlag(item));
    kept->SetHideAfter(GetAmHaFlag(item));
    Ref<ICommand> apply = CmdUtils::CreateCommand(kApplyMotionToPageItemCmdBoss);
    Ref<IApplyMotionToPageItemCmdData> data = Query<IApplyMotionToPageItemCmdData>(apply);
    if (!data) return kFailure;
    data->SetPreset(preset, 0);
    data->SetAlwaysCopyPreset(newDocumentCopy);
    apply->SetItemList(UIDList(item));
    ErrorCode result = CmdUtils::ProcessCommand(apply);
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
    if (!ValidateDuration(item, duration)) return false;
    Ref<IAnimationData> data = CreateAnimationDataObject();
    std::uint32_t mask = 0;
    BuildDurationUpdate(item, *data, duration, mask);
    return UpdateAnimation(item, data.get(), mask, true) == kSuccess;
  }
  KXPoint GetReferencePoint(const UIDRef& item) const override {
    return Read(item, KXPoint{0.5, 0.5}, [](auto& a) { return a.GetReferencePoint(); });
  }
  bool SetReferencePoint(const UIDRef& item, const KXPoint& point) override {
    return Direct(item, kUpdateReferencePoint, [&](IAnimationData& d) { d.SetReferencePoint(point); });
  }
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
    return Direct(item, kUpdateEasing, [&](IAnimationData& d) { d.SetEasing(easing); });
  }
  bool GetMotionPath(const UIDRef& item, MotionPath& out) const override {
    bool isPath = false;
    return Read(item, false, [&](auto& a) { return a.GetMotionPath(out, isPath); });
  }
  bool GetKeyedPathPoints(const UIDRef& item, KeyedPathPoints& out) const override {
    return Read(item, false, [&](auto& a) { return a.GetKeyedPathPoints(out); });
  }

  // Motion paths and path items belong to the path editing of the layout, which this host lacks.
  bool SetMotionPathFromPathItem(const UIDRef&, const UIDRef&, bool) override { return false; }
  bool SetMotionPath(const UIDRef& item, const MotionPath& path) override {
    if (!MotionPathDiffersFromItem(item, path)) return true;
    return Direct(item, kUpdatePath, [&](IAnimationData& d) { d.SetMotionPath(path, true); });
  }
  bool SetKeyedPathPoints(const UIDRef& item, const KeyedPathPoints& points) override {
    if (!KeyedPathPointsDifferFromItem(item, points)) return true;
    return Direct(item, kUpdatePath, [&](IAnimationData& d) { d.SetKeyedPathPoints(points); });
  }
  UIDRef CreatePathItemFromMotionPath(const UIDRef&) override { return UIDRef::gNull; }
  ErrorCode DeleteLinkedPathItem(const IKXUnknown*, bool) override { return kFailure; }
  bool AlignItemToPathItem(const UIDRef&, const UIDRef&) override { return false; }
  bool IsMotionPathCandidate(const UIDRef&) const override { return false; }

  std::int32_t GetKeyCount(const UIDRef& item, AnimationTrack track) const override {
    return Read(item, 0, [&](auto& a) { return a.GetKeyCount(track); });
  }
  bool GetKeyAtIndex(const UIDRef& item, AnimationTrack track, std::int32_t index, std::int32_t& frame,
                     double& value) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute) return false;
    std::uint32_t at = 0;
    if (attribute->GetKeyAtIndex(track, index, at, value)) frame = std::int32_t(at);
    return true;
  }
  bool GetValueAtKey(const UIDRef& item, AnimationTrack track, std::int32_t frame,
                     double& value) const override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute) return false;
    attribute->GetValueOfKey(track, std::uint32_t(frame), value);
    return true;
  }
  bool SetKey(const UIDRef& item, AnimationTrack track, std::int32_t frame, const double& value) override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (!attribute) return false;
    Ref<IAnimationData> copy =
        attribute->HasAnimation() ? attribute->CreateAnimationDataCopy() : CreateAnimationDataObject();
    if (frame >= 0) copy->SetKey(track, std::uint32_t(frame), value);
    return UpdateAnimation(item, copy.get(), TrackInfo(track).mask, attribute->HasAnimation()) == kSuccess;
  }
  bool RemoveKey(const UIDRef& item, AnimationTrack track, std::int32_t frame) override {
    Ref<IAnimationAttributeData> attribute = AttributeOf(item);
    if (attribute && !attribute->HasAnimation()) return true;
    if (!attribute) return false;
    Ref<IAnimationData> copy = attribute->CreateAnimationDataCopy();
    copy->RemoveKey(track, std::uint32_t(frame));
    return ProcessUpdateAnimationCmd(item, copy.get(), TrackInfo(track).mask) == kSuccess;
  }
  bool ClearTrack(const UIDRef& item, AnimationTrack track) override {
    if (!HasAnimation(item)) return true;
    Ref<IAnimationData> empty = CreateAnimationDataObject();
    return ProcessUpdateAnimationCmd(item, empty.get(), TrackInfo(track).mask) == kSuccess;
  }

  ErrorCode UpdateAnimation(const UIDRef& item, const IAnimationData* data, const std::uint32_t& mask,
                            bool) override {
    SequencePtr sequence;
    return Finish(sequence, ProcessUpdateAnimationCmd(item, data, mask));
  }
  ErrorCode AddAnimation(const UIDRef& item, const IAnimationData* data, const std::uint32_t& mask,
                         bool) override {
    SequencePtr sequence;
    return Finish(sequence, ProcessAddAnimationCmd(item, data, mask));
  }
  ErrorCode RemoveAnimation(const UIDRef& item) override {
    if (!HasAnimation(item)) return kSuccess;
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kRemoveAnimation", KXString::Translation::kTranslatable));
    return Finish(sequence, ProcessRemoveAnimationCmd(item));
  }
  ErrorCode RemoveAnimationFromItems(const UIDRef& item) override {
    UIDList items(item.database);
    CollectAnimatedItems(item, &items);
    SequencePtr sequence;
    ErrorCode result = kSuccess;
    for (std::size_t i = 0; i < items.size() && result == kSuccess; ++i)
      result = ProcessRemoveAnimationCmd(items.GetRef(i));
    return Finish(sequence, result);
  }

  ErrorCode SaveAsPreset(const UIDRef& item, const KXString& name, UIDRef& preset, bool apply) override {
    TsFile file;
    if (!MotionPresetUtils::GetPresetFilePath(name, file)) return kBadPresetNameError;
    if (FileUtils::DoesFileExist(file)) FileUtils::Delete(file);
    if (ErrorCode saved = SavePresetFile(item, file); saved != kSuccess) return saved;
    Ref<ICommand> command = CmdUtils::CreateCommand(kNewMotionPresetCmdBoss);
    Ref<IMotionPresetCmdData> data = Query<IMotionPresetCmdData>(command);
    if (!data) return kFailure;
    data->SetFile(file);
    data->SetName(name);
    ErrorCode result = CmdUtils::ProcessCommand(command);
    if (result != kSuccess || command->GetItemList().empty()) return result;
    preset = command->GetItemList().GetRef(0);
    if (!apply) return result;
    const std::int32_t mode = GetAmAOMode(item);
    result = ApplyPreset(item, preset, true, true);
    if (result == kSuccess) {
      if (mode == 2) SetAmAOMode(item, mode);
      preset = GetPresetRef(item);
    }
    return result;
  }

  ErrorCode SavePresetFile(const UIDRef& item, const TsFile& file) override {
    const std::int32_t rate = 24;
    Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID));
    Ref<IAnimationCore> core = BuildItemAnimationCore(object.get(), &rate, kKeepPathForAnimateMode);
    WideString text;
    if (!core || !core->GetMotionXml(text, 0)) return kPresetFileNotWrittenError;
    const std::string utf8 = text.ToUTF8();
    const bool written = FileUtils::WriteFileAtomically(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()));
    return written ? kSuccess : kPresetFileNotWrittenError;
  }

 private:
  // The first failure of the steps, or else the sequence's own result.
  static ErrorCode Finish(SequencePtr& sequence, ErrorCode result) {
    const ErrorCode ended = sequence ? sequence.End() : kSuccess;
    return result != kSuccess ? result : ended;
  }

  // A command with a fresh data object of one field, outside any sequence.
  template <class Fill>
  bool Direct(const UIDRef& item, std::uint32_t mask, Fill&& fill) {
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
    const double frames = std::trunc(seconds * rate);
    if (seconds - 1e-8 > frames / rate) seconds = (frames + 1) / rate;
    if (std::fabs(seconds - attribute->GetDuration()) < 1e-8) return false;
    return IsValueInRange(seconds, 0.125, 60);
  }

  void BuildDurationUpdate(const UIDRef& item, IAnimationData& data, double seconds, std::uint32_t& mask) {
    const std::int32_t rate = 24;
    Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID));
    Ref<IAnimationCore> core = BuildItemAnimationCore(object.get(), &rate, kKeepPathForAnimateMode);
    data.SetDuration(seconds);
    mask |= kUpdateDuration;
    if (!core) return;
    core->SetDuration(seconds);
    MotionPath path;
    bool isPath = false;
    KeyedPathPoints points;
    if (core->GetMotionPath(path, &isPath) && !path.empty() && isPath) {
      mask |= kUpdatePath;
      data.SetMotionPath(path, true);
    } else if (core->GetKeyedPathPoints(points) && !points.empty()) {
      mask |= kUpdatePath;
      data.SetKeyedPathPoints(points);
    }
    for (const AnimationTrackInfo& info : kAnimationTracks) {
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

}  // namespace

LUMAPAGE_IMPLEMENTATION(AnimationFacade, kAnimationFacadeImpl.Get())

}  // namespace lumapage
