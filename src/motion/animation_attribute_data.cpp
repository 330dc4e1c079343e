// A page item's animation attribute and the two implementations of the animation data bosses.

#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "tessaryn/database.h"

namespace lumapage {
namespace {

// Keeps a page item's animation in one record held by shared pointer and reaches it in two ways.
// The attribute pre-dirties the item in its setters, creates the record on demand and stores it
// with the document, while the data boss reads and writes whatever record its pointer access
// holds, without those steps. Records pass between the two by shared pointer: the attribute hands
// out its own or a copy, and copying or comparing goes through this lookup, which gives null when
// the object has no access interface.
AnimationDataPtr RecordBehind(const IAnimationData* data) {
  Ref<IAnimationDataPtrAccess> access = Query<IAnimationDataPtrAccess>(data);
  return access ? access->GetAnimationData() : nullptr;
}

// The shared motion-path reading of the attribute and the data boss.
void ReadMotionPath(const AnimationData& record, MotionPath& out, bool& isPath) {
  // A stored path wins; without one the points of the keyed frames are appended, and isPath tells
  // which was used. With no path and keyed points at frames 0 and 24, out gets those two points
  // and isPath is false. The flag can be handed back to SetMotionPath() as asPath, so that the
  // points return to where they came from.
  out = record.GetMotionPath();
  isPath = !out.empty();
  if (isPath) return;
  for (const auto& [frame, point] : record.GetKeyedPathPoints()) out.push_back(point);
}

// Points of the list as new points of the keyed frames, which must be as many.
bool ReplaceKeyedPoints(AnimationData& record, const MotionPath& path) {
  // Works on a copy and changes only the points, so the frames keep their timing. A path of 4
  // points for 3 keyed frames is refused with the record untouched; the equal size is also what
  // keeps next inside the path.
  KeyedPathPoints points = record.GetKeyedPathPoints();
  if (points.size() != path.size()) return false;
  auto next = path.begin();
  for (auto& [frame, point] : points) point = *next++;
  record.SetKeyedPathPoints(points);
  return true;
}

// A null data_ means that the item has no animation. Getters then answer with fixed values, such
// as 1 play and frame rate 24, and create nothing, while the setters built on Change() create a
// record first.
class AnimationAttributeData : public CKXUnknown<IAnimationAttributeData> {
 public:
  using CKXUnknown::CKXUnknown;

  bool HasAnimation() const override { return data_ != nullptr; }

  bool SetPreset(UID preset, bool apply) override {
    PreDirty();
    // A new record rather than a change of the old one: earlier settings are dropped, and whoever
    // still holds the old record through CreateSharedAnimationData() keeps the old values.
    data_ = std::make_shared<AnimationData>();
    data_->SetPreset(preset);
    if (apply) ApplyPreset(preset);
    return true;
  }

  bool RemoveAnimation() override {
    if (!data_) return true;
    PreDirty();
    data_.reset();
    return true;
  }

  Ref<IAnimationData> CreateAnimationDataCopy() const override {
    if (!data_) return nullptr;
    Ref<IAnimationData> copy = CreateAnimationDataObject();
    if (!copy) return nullptr;
    // The copy gets a record of its own, so later edits on either side do not reach the other.
    auto record = std::make_shared<AnimationData>();
    record->CopyFrom(*data_);
    Query<IAnimationDataPtrAccess>(copy)->SetAnimationData(std::move(record));
    return copy;
  }

  Ref<IAnimationData> CreateSharedAnimationData() const override {
    if (!data_) return nullptr;
    Ref<IAnimationData> shared = CreateAnimationDataObject();
    // Hands out the record itself. A setter called on the result changes this attribute's data
    // without PreDirty(), so a caller that means to edit takes CreateAnimationDataCopy() instead.
    if (shared) Query<IAnimationDataPtrAccess>(shared)->SetAnimationData(data_);
    return shared;
  }

  bool HasCustom() const override { return data_ && data_->GetHasCustom(); }

  bool SetPresetUID(UID preset, bool apply) override {
    // Unlike SetPreset(), this keeps the existing record with its other fields and marks it
    // custom. Change() has to come first, as it makes data_ non-null for the next line.
    Change().SetPreset(preset);
    data_->SetHasCustom(true);
    if (apply) ApplyPreset(preset);
    return true;
  }
  UID GetPresetUID() const override { return data_ ? data_->GetPreset() : kInvalidUID; }

  // Playback fields: no custom marking.
  bool SetPlayCount(std::int32_t count) override { return Change().SetPlayCount(count), true; }
  std::int32_t GetPlayCount() const override { return data_ ? data_->GetPlayCount() : 1; }
  bool GetLoop() const override { return data_ && data_->GetLoop(); }
  bool SetLoop(bool on) override { return Change().SetLoop(on), true; }
  std::int32_t GetAnimateMode() const override { return data_ ? data_->GetAnimateMode() : 0; }
  bool SetAnimateMode(std::int32_t mode) override { return Change().SetAnimateMode(mode), true; }
  bool GetHideInitially() const override { return data_ && data_->GetHideInitially(); }
  bool SetHideInitially(bool on) override { return Change().SetHideInitially(on), true; }
  bool GetHideAfter() const override { return data_ && data_->GetHideAfter(); }
  bool SetHideAfter(bool on) override { return Change().SetHideAfter(on), true; }

  // Motion fields: the animation becomes custom.
  bool SetDuration(double seconds) override { return CustomChange().SetDuration(seconds), true; }
  double GetDuration() const override { return data_ ? data_->GetDuration() : 1.0; }
  bool SetFrameRate(std::int32_t rate) override { return CustomChange().SetFrameRate(rate), true; }
  std::int32_t GetFrameRate() const override { return data_ ? data_->GetFrameRate() : 24; }
  std::int32_t GetEasing() const override { return data_ ? data_->GetEasing() : 0; }
  bool SetEasing(std::int32_t easing) override { return CustomChange().SetEasing(easing), true; }
  bool SetReferencePoint(KXPoint point) override { return CustomChange().SetReferencePoint(point), true; }
  KXPoint GetReferencePoint() const override {
    return data_ ? data_->GetReferencePoint() : KXPoint{0.5, 0.5};
  }

  // Looks at the stored path alone, not at the keyed points, and needs two points because a single
  // one gives no movement.
  bool HasMotionPath() const override { return data_ && data_->GetMotionPath().size() > 1; }
  bool GetKeyedPathPoints(KeyedPathPoints& out) const override {
    if (!data_) return false;
    out = data_->GetKeyedPathPoints();
    return true;
  }
  bool GetMotionPath(MotionPath& out, bool& isPath) const override {
    out.clear();
    if (!data_) return false;
    ReadMotionPath(*data_, out, isPath);
    return true;
  }
  bool SetKeyedPathPoints(const KeyedPathPoints& points) override {
    return CustomChange().SetKeyedPathPoints(points), true;
  }
  bool SetMotionPath(const MotionPath& path, bool asPath) override {
    if (!data_) return false;
    if (asPath) {
      PreDirty();
      data_->SetMotionPath(path);
    } else {
      // Checked before PreDirty() so that a refused path leaves the item and its custom mark
      // untouched. ReplaceKeyedPoints() then finds equal sizes, so its result needs no test.
      if (data_->GetKeyedPathPoints().size() != path.size()) return false;
      PreDirty();
      ReplaceKeyedPoints(*data_, path);
    }
    data_->SetHasCustom(true);
    return true;
  }

  std::int32_t GetKeyCount(AnimationTrack track) const override {
    return data_ ? data_->GetKeyCount(track) : 0;
  }
  bool GetValueOfKey(AnimationTrack track, std::uint32_t frame, double& value) const override {
    return data_ && data_->GetValueOfKey(track, frame, value);
  }
  bool GetKeyAtIndex(AnimationTrack track, std::int32_t index, std::uint32_t& frame,
                     double& value) const override {
    return data_ && data_->GetKeyAtIndex(track, index, frame, value);
  }
  bool SetKey(AnimationTrack track, std::uint32_t frame, double value) override {
    return CustomChange().SetKey(track, frame, value);
  }
  bool RemoveKey(AnimationTrack track, std::uint32_t frame) override {
    // Tested first because CustomChange() would give an item without animation a new one just to
    // remove a key from it.
    if (!data_) return false;
    return CustomChange().RemoveKey(track, frame);
  }

  void CopyFromAnimationData(const IAnimationData* data) override {
    AnimationDataPtr source = RecordBehind(data);
    // The item gets a default animation even when data offers no record; only the copying depends
    // on the source.
    Change();
    if (source) data_->CopyFrom(*source);
  }

  void CopyFrom(const IAnimationAttributeData* other) override {
    // Reads the other attribute through its shared record, so nothing is duplicated on the way. A
    // null other, or one without animation, means that this item loses its animation too.
    Ref<IAnimationData> shared = other ? other->CreateSharedAnimationData() : nullptr;
    if (!shared) {
      RemoveAnimation();
      return;
    }
    AnimationDataPtr source = RecordBehind(shared.get());
    Change().CopyFrom(*source);
  }

  bool Equals(const IAnimationAttributeData* other) const override {
    Ref<IAnimationData> shared = other ? other->CreateSharedAnimationData() : nullptr;
    // Two items without animation are equal, and a null other counts as having none. An item with
    // an animation never equals one without.
    if (!data_) return !shared;
    if (!shared) return false;
    return data_->Equals(*RecordBehind(shared.get()));
  }

  bool SetHasCustom(bool on) override {
    if (!data_) return false;
    PreDirty();
    data_->SetHasCustom(on);
    return true;
  }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The stored form is a 16-bit flag, 1 or 0, followed by the record only after a 1. Reading and
    // writing share the transfer call, so this order has to stay the same in both directions.
    std::int16_t hasAnimation = data_ ? 1 : 0;
    stream->XferInt16(hasAnimation);
    if (stream->IsWriting()) {
      if (data_) data_->ReadWrite(stream);
      return;
    }
    // A stream that is not good after the flag counts as holding no animation, whatever the flag
    // says, so no record is read from it.
    if (stream->GetStreamState() != StreamState::kGood || hasAnimation == 0) {
      data_.reset();
      return;
    }
    // Reads into a fresh record, so holders of an earlier shared one do not see it change.
    data_ = std::make_shared<AnimationData>();
    data_->ReadWrite(stream);
  }

 private:
  // Pre-dirties and gives the item a default animation when it has none.
  AnimationData& Change() {
    // Comes before the record is created or handed out, since callers write through the returned
    // reference at once.
    PreDirty();
    if (!data_) data_ = std::make_shared<AnimationData>();
    return *data_;
  }
  AnimationData& CustomChange() {
    AnimationData& record = Change();
    record.SetHasCustom(true);
    return record;
  }
  void ApplyPreset(UID preset) {
    // The preset is looked up in the item's own database, so the UID must belong to that one.
    const UIDRef reference{GetDataBase(), preset};
    ApplyPresetTracksToAnimationData(&reference, data_);
  }

  AnimationDataPtr data_;
};

class AnimationDataPtrAccess : public CKXUnknown<IAnimationDataPtrAccess> {
 public:
  using CKXUnknown::CKXUnknown;
  AnimationDataPtr GetAnimationData() override {
    // Creates a missing record on demand and keeps it, so later callers get the same one. Setting
    // a null record therefore amounts to a reset to a default one at the next read.
    if (!data_) data_ = std::make_shared<AnimationData>();
    return data_;
  }
  void SetAnimationData(AnimationDataPtr data) override { data_ = std::move(data); }

 private:
  AnimationDataPtr data_;
};

// Takes its record from its boss's access at first use and keeps it.
class WhichAnimationData : public CKXUnknown<IAnimationData> {
 public:
  using CKXUnknown::CKXUnknown;

  UID GetPresetUID() const override { return Record().GetPreset(); }
  // The setters of this class write straight to the record, with neither the PreDirty() nor the
  // custom mark that the attribute's setters add.
  bool SetPresetUID(UID preset) override { return Record().SetPreset(preset), true; }
  std::int32_t GetPlayCount() const override { return Record().GetPlayCount(); }
  bool SetPlayCount(std::int32_t count) override { return Record().SetPlayCount(count), true; }
  bool GetLoop() const override { return Record().GetLoop(); }
  bool SetLoop(bool on) override { return Record().SetLoop(on), true; }
  bool GetHideInitially() const override { return Record().GetHideInitially(); }
  bool SetHideInitially(bool on) override { return Record().SetHideInitially(on), true; }
  bool GetHideAfter() const override { return Record().GetHideAfter(); }
  bool SetHideAfter(bool on) override { return Record().SetHideAfter(on), true; }
  std::int32_t GetAnimateMode() const override { return Record().GetAnimateMode(); }
  bool SetAnimateMode(std::int32_t mode) override { return Record().SetAnimateMode(mode), true; }
  bool SetDuration(double seconds) override { return Record().SetDuration(seconds), true; }
  double GetDuration() const override { return Record().GetDuration(); }
  bool SetFrameRate(std::int32_t rate) override { return Record().SetFrameRate(rate), true; }
  std::int32_t GetFrameRate() const override { return Record().GetFrameRate(); }
  std::int32_t GetEasing() const override { return Record().GetEasing(); }
  bool SetEasing(std::int32_t easing) override { return Record().SetEasing(easing), true; }
  bool SetReferencePoint(KXPoint point) override { return Record().SetReferencePoint(point), true; }
  KXPoint GetReferencePoint() const override { return Record().GetReferencePoint(); }
  bool GetKeyedPathPoints(KeyedPathPoints& out) const override {
    out = Record().GetKeyedPathPoints();
    return true;
  }
  bool GetMotionPath(MotionPath& out, bool& isPath) const override {
    out.clear();
    ReadMotionPath(Record(), out, isPath);
    // True even when there is neither a path nor a keyed point; out is then empty and isPath
    // false.
    return true;
  }
  bool SetKeyedPathPoints(const KeyedPathPoints& points) override {
    return Record().SetKeyedPathPoints(points), true;
  }
  bool SetMotionPath(const MotionPath& path, bool asPath) override {
    if (!asPath) return ReplaceKeyedPoints(Record(), path);
    Record().SetMotionPath(path);
    return true;
  }
  std::int32_t GetKeyCount(AnimationTrack track) const override { return Record().GetKeyCount(track); }
  bool GetValueOfKey(AnimationTrack track, std::uint32_t frame, double& value) const override {
    return Record().GetValueOfKey(track, frame, value);
  }
  bool GetKeyAtIndex(AnimationTrack track, std::int32_t index, std::uint32_t& frame,
                     double& value) const override {
    return Record().GetKeyAtIndex(track, index, frame, value);
  }
  bool SetKey(AnimationTrack track, std::uint32_t frame, double value) override {
    return Record().SetKey(track, frame, value);
  }
  bool RemoveKey(AnimationTrack track, std::uint32_t frame) override {
    return Record().RemoveKey(track, frame);
  }
  void CopyFrom(const IAnimationData* other) override {
    // A source with no record behind it leaves this one as it is.
    if (AnimationDataPtr source = RecordBehind(other)) Record().CopyFrom(*source);
  }
  bool Equals(const IAnimationData* other) const override {
    AnimationDataPtr source = RecordBehind(other);
    return source && Record().Equals(*source);
  }

 private:
  AnimationData& Record() const {
    // Const getters come here too, hence the mutable member. The boss must carry
    // IAnimationDataPtrAccess, as the query's result is used at once. A record set on the access
    // after this first use does not reach this object, so SetAnimationData() has to be called
    // before anything else touches the data.
    if (!data_) data_ = Query<IAnimationDataPtrAccess>(this)->GetAnimationData();
    return *data_;
  }
  mutable AnimationDataPtr data_;
};

}  // namespace

// The attribute is the class here with a ReadWrite(), and so the one registered as persistent; the
// other two hold their record in memory.
LUMAPAGE_PERSISTENT_IMPLEMENTATION(AnimationAttributeData, kAnimationAttributeDataImpl.Get())
LUMAPAGE_IMPLEMENTATION(AnimationDataPtrAccess, kAnimationDataPtrAccessImpl.Get())
LUMAPAGE_IMPLEMENTATION(WhichAnimationData, kWhichAnimationDataImpl.Get())

}  // namespace lumapage
