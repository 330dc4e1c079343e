// A spread's dynamic content: one record per item that can play, and the list of form fields.

#include "lumapage/timing/spread_dynamic_content_mgr.h"

#include <algorithm>
#include <set>
#include <vector>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// Keeps a spread's playable items as an ordered list of records, and its form fields in a second
// list. A form field gets a record only when it is animated, so the two lists can overlap. Adding
// and updating ask the item itself for its kind and animation, while the queries by index answer
// from the stored records. The unassigned items are worked out on demand by comparing the records
// with the timing of the spread and its form fields. Both lists are stored by the same routine
// that reads them back.
struct DynamicContentRecord {
  UID uid;
  std::int32_t kind;
  bool animated;
};

class SpreadDynamicContentMgr : public CKXUnknown<ISpreadDynamicContentMgr> {
 public:
  explicit SpreadDynamicContentMgr(IBoss* boss) : CKXUnknown(boss) {}

  std::int32_t CountItems() const override { return std::int32_t(records_.size()); }
  bool IsDynamicContent(UID uid) const override { return KindOf(uid) != DynamicItemKind::kNone; }

  bool AddItem(UID uid) override {
    const DynamicItemKind kind = KindOf(uid);
    if (kind == DynamicItemKind::kNone) return false;
    const bool animated = Animated(uid);
    // A known item has only its flag refreshed; the stored kind stays as it was when added. If the
    // flag was false and the item is now animated, the first call returns true and a repeat
    // returns false.
    if (DynamicContentRecord* record = Find(uid)) {
      if (record->animated == animated) return false;
      PreDirty();
      record->animated = animated;
      return true;
    }
    PreDirty();
    if (kind == DynamicItemKind::kFormField) {
      // A form field without animation goes into the field list alone, so IndexOfItem does not
      // find it.
      if (animated) records_.push_back({uid, std::int32_t(kind), animated});
      if (!formFields_.Contains(uid)) formFields_.push_back(uid);
      return true;
    }
    records_.push_back({uid, std::int32_t(kind), animated});
    return true;
  }

  // A record whose flag is unchanged goes: the item is leaving.
  bool UpdateItem(UID uid) override {
    if (KindOf(uid) == DynamicItemKind::kFormField) {
      PreDirty();
      // Only the record goes. The field stays in formFields_ until RemoveFormField takes it out.
      Erase(uid);
      return true;
    }
    DynamicContentRecord* record = Find(uid);
    if (!record) return false;
    PreDirty();
    const bool animated = Animated(uid);
    // A record survives only if its flag flipped and its kind can play without animation. A media
    // record going from false to true is kept with the new flag; one of kind kAnimated is erased
    // even when its flag changed.
    const bool keeps = record->animated != animated &&
                       record->kind != std::int32_t(DynamicItemKind::kAnimated) &&
                       record->kind != std::int32_t(DynamicItemKind::kFormField);
    if (keeps)
      record->animated = animated;
    else
      Erase(uid);
    return true;
  }

  // The index is a position in records_, so erasing an earlier record shifts it. Absent items give
  // -1.
  std::int32_t IndexOfItem(UID uid) const override {
    auto found = std::ranges::find(records_, uid, &DynamicContentRecord::uid);
    return found == records_.end() ? -1 : std::int32_t(found - records_.begin());
  }
  UID GetNthItem(std::int32_t n) const override {
    return InRange(n) ? records_[std::size_t(n)].uid : kInvalidUID;
  }
  std::int32_t GetNthItemKind(std::int32_t n) const override {
    return InRange(n) ? records_[std::size_t(n)].kind : 0;
  }
  bool GetNthItemAnimated(std::int32_t n) const override {
    return InRange(n) && records_[std::size_t(n)].animated;
  }
  // True means that n was in range. Without the animation utilities, out keeps what the caller
  // passed in.
  bool GetNthItemName(std::int32_t n, KXString& out) const override {
    if (!InRange(n)) return false;
    if (auto utils = UtilsBoss::QueryUtils<IAnimationUtils>())
      out = utils->GetTargetDisplayName(RecordRef(n));
    return true;
  }

  // Kind 0 takes every record. kAnimated also takes records of other kinds whose flag is set. The
  // form field kind is answered from the field list, because fields without animation have no
  // record.
  void GetItemsOfKind(std::int32_t kind, UIDList& out) const override {
    out = UIDList(GetDataBase());
    if (kind == std::int32_t(DynamicItemKind::kFormField)) return GetFormFields(out);
    for (const DynamicContentRecord& record : records_)
      if (kind == 0 || record.kind == kind ||
          (kind == std::int32_t(DynamicItemKind::kAnimated) && record.animated))
        out.push_back(record.uid);
  }

  std::int32_t CountFormFields() const override { return std::int32_t(formFields_.size()); }
  // Adds to the field list alone and makes no record, even for an animated field. A field already
  // listed also returns true.
  bool AddFormField(UID uid) override {
    PreDirty();
    if (KindOf(uid) != DynamicItemKind::kFormField) return false;
    if (!formFields_.Contains(uid)) formFields_.push_back(uid);
    return true;
  }
  bool RemoveFormField(UID uid) override {
    const std::ptrdiff_t at = formFields_.Location(uid);
    if (at < 0) return false;
    PreDirty();
    formFields_.Remove(std::size_t(at));
    return true;
  }
  std::int32_t IndexOfFormField(UID uid) const override { return std::int32_t(formFields_.Location(uid)); }
  UID GetNthFormField(std::int32_t n) const override {
    return n >= 0 && std::size_t(n) < formFields_.size() ? formFields_[std::size_t(n)] : kInvalidUID;
  }
  void GetFormFields(UIDList& out) const override { out = UIDList(GetDataBase(), formFields_.Values()); }

  void GetUnassignedItems(UIDList& out) const override {
    out = UIDList(GetDataBase());
    std::set<std::uint32_t> placed;
    CollectPlaced(GetUIDRef(), false, placed);
    for (UID field : formFields_) CollectPlaced({GetDataBase(), field}, true, placed);
    // Sorting works on a copy, since the order of records_ gives the indices callers use. With
    // records 12, 7 and 9, and 9 already placed, the result is 7, 12.
    std::vector<DynamicContentRecord> rest;
    for (const DynamicContentRecord& record : records_)
      if (!placed.contains(record.uid.Get())) rest.push_back(record);
    std::ranges::sort(rest, {}, [](const DynamicContentRecord& r) { return r.uid.Get(); });
    auto facade = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    for (const DynamicContentRecord& record : rest) {
      const UIDRef item{GetDataBase(), record.uid};
      // An item with an event of its own needs no place in the spread's timing.
      if (facade && facade->HasSelfEvent(item)) continue;
      if (GetContainingMSOStateRef(item) != UIDRef::gNull) continue;
      // A state counts as unassigned only when it is itself animated.
      if (record.kind == std::int32_t(DynamicItemKind::kMSOState) && !record.animated) continue;
      out.push_back(record.uid);
    }
  }

  // The order of transfers is the stored format: record count, records, field count, fields.
  // Reading and writing must stay in step.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    auto good = [stream] { return stream->GetStreamState() == StreamState::kGood; };
    std::int32_t count = std::int32_t(records_.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
      records_.clear();
      formFields_.clear();
      // A negative count is damage: what follows it cannot be told apart from records.
      if (count < 0) return;
      // Grown as read: a damaged count claims nothing.
      for (std::int32_t i = 0; i < count && good(); ++i) {
        DynamicContentRecord record{kInvalidUID, 0, false};
        TransferRecord(stream, record);
        // Checked again after the transfer, so a half-read record is dropped. If the stream fails
        // in the third of five records, two are kept and the field loop does not run.
        if (good()) records_.push_back(record);
      }
    } else {
      for (DynamicContentRecord& record : records_) TransferRecord(stream, record);
    }
    std::int32_t fields = std::int32_t(formFields_.size());
    stream->XferInt32(fields);
    if (stream->IsReading()) {
      for (std::int32_t i = 0; i < fields && good(); ++i) {
        UID uid;
        stream->XferReference(uid);
        if (good()) formFields_.push_back(uid);
      }
    } else {
      for (UID uid : formFields_) stream->XferReference(uid);
    }
  }

 private:
  // Shared by both directions, so changing the order or width of a member here changes how stored
  // documents are read.
  static void TransferRecord(IKXStream* stream, DynamicContentRecord& record) {
    stream->XferReference(record.uid);
    stream->XferInt32(record.kind);
    stream->XferBool(record.animated);
  }

  // The targets of every event of an owner; a form field's button events stand for what their
  // behaviours act on.
  void CollectPlaced(const UIDRef& owner, bool formField, std::set<std::uint32_t>& placed) const {
    Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(owner);
    if (!manager) return;
    for (std::uint32_t e = 0; e < manager->CountEvents(); ++e) {
      const std::int32_t kind = manager->GetNthEventKind(e);
      UIDList targets;
      CollectEventTargets(manager.get(), kind, targets);
      for (UID uid : targets) {
        // Outside self events, a field's targets are behaviours, not items. Each is swapped for
        // the item it acts on, as the records hold item UIDs and would never match a behaviour's.
        if (formField && !IsSelfEventCode(kind)) uid = GetBehaviorTargetUID({GetDataBase(), uid});
        placed.insert(uid.Get());
      }
    }
  }

  DynamicItemKind KindOf(UID uid) const { return GetDynamicItemKind({GetDataBase(), uid}); }
  bool Animated(UID uid) const {
    auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    return animation && animation->HasAnimation({GetDataBase(), uid});
  }
  bool InRange(std::int32_t n) const { return n >= 0 && std::size_t(n) < records_.size(); }
  UIDRef RecordRef(std::int32_t n) const { return {GetDataBase(), records_[std::size_t(n)].uid}; }
  // The pointer leads into records_ and holds only until a record is added or erased.
  DynamicContentRecord* Find(UID uid) {
    auto found = std::ranges::find(records_, uid, &DynamicContentRecord::uid);
    return found == records_.end() ? nullptr : &*found;
  }
  void Erase(UID uid) {
    std::erase_if(records_, [uid](const DynamicContentRecord& r) { return r.uid == uid; });
  }

  std::vector<DynamicContentRecord> records_;
  // AddItem and AddFormField keep out duplicates; ReadWrite takes the stored list as it comes.
  UIDList formFields_;
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(SpreadDynamicContentMgr, kSpreadDynamicContentMgrImpl)

}  // namespace lumapage
