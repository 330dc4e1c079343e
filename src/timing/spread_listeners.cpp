// The listeners that keep spreads' dynamic content and timing in step while the document changes.

#include <array>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/class_info.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "timing_listener_table.h"

namespace lumapage {
namespace {

using namespace timing_listeners;

// Keeps a spread's lists of dynamic items and form fields, and the page-load timing of its media,
// in step with edits. A listener row pairs a class test and protocols with a data class, whose
// constructor notes how the item stands and whose HandleMessages compares that with how it stands
// later. The content class works through the helpers that add an item to a spread or take it off,
// while the media class edits the owner's page-load event itself. In both, an invalid spread_
// leads to the branch that may add.
inline constexpr ProtocolID kAnimationProtocol{0x2052F};
inline constexpr ProtocolID kItemInsertedProtocol{0x2C67};
inline constexpr ProtocolID kItemRemovedProtocol{0x2C68};
inline constexpr ProtocolID kMediaAttributesProtocol{0x14008};
inline constexpr InterfaceID kAnimationAttributeIID{0x2052F};
inline constexpr InterfaceID kMultiStateObjectIID{0x1450F};
inline constexpr InterfaceID kSpreadIID{0x502};
inline constexpr ChangeID kMediaPageLoadChanged{0x20543};

bool HasAnimation(const UIDRef& item) {
  auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  return animation && animation->HasAnimation(item);
}
UIDRef SpreadOf(const UIDRef& item) { return {item.GetDataBase(), GetItemSpreadUID(item)}; }
// An item on no spread yields kInvalidUID, which becomes a null manager here, so callers need only
// one test.
Ref<ISpreadDynamicContentMgr> ContentOf(const UIDRef& spread) {
  return spread.uid == kInvalidUID ? nullptr : Query<ISpreadDynamicContentMgr>(spread);
}
// Timing belongs to the item's dynamic event owner, which need not be the spread. The result can
// be null, and callers test it.
Ref<IDynamicEventTimingMgr> OwnerManagerOf(const UIDRef& item) {
  return Query<IDynamicEventTimingMgr>(UIDRef{item.GetDataBase(), GetDynamicEventOwnerUID(item)});
}
// An item without media attributes, or media with no stored flag, counts as not playing on page
// load.
bool PlaysOnPageLoad(const UIDRef& item) {
  Ref<IMediaAttributes> media = Query<IMediaAttributes>(item);
  return media && media->GetFlagOr(media_keys::kPlayOnPageLoad, false);
}
// Builds a target that stands for the item with default settings. The same recipe is used to add
// an item to page load and to name the one to remove, so the two stay alike.
TargetRef ProbeFor(IDynamicEventTimingMgr& manager, UID item) {
  return manager.CreateTarget(item, TimingTargetKind::kOther, kDefaultTargetAction);
}
void TransferUID(IKXStream* stream, UID& uid) { stream->XferReference(uid); }

// An item that arrives on a spread, or gains its animation.
void AddDynamicItemToSpread(const UIDRef& item, const UIDRef& spread) {
  Ref<ISpreadDynamicContentMgr> content = ContentOf(spread);
  if (!content) return;
  // Restoring references and joining page load both hang on AddItem returning true, so neither is
  // done for an item it declines.
  if (content->AddItem(item.GetUID())) {
    // The owner is looked up now, so the state is restored against the item's present owner rather
    // than an earlier one.
    const UIDRef owner{item.GetDataBase(), GetDynamicEventOwnerUID(item)};
    if (auto data = Query<IPrivateDynamicEventStateData>(item)) data->RestoreReferences(owner.GetUID());
    if (PlaysOnPageLoad(item))
      if (auto manager = Query<IDynamicEventTimingMgr>(owner))
        manager->AddTarget(kPageLoad, ProbeFor(*manager, item.GetUID()), -1);
  }
  // This runs whatever AddItem returned: a form field's state is refreshed even when the item was
  // not added to the list.
  auto tests = UtilsBoss::QueryUtils<IPageItemTests>();
  if (GetDynamicItemKind(item) == DynamicItemKind::kFormField && tests && tests->IsPageItem(item))
    if (auto data = Query<IPrivateDynamicEventStateData>(item)) data->Refresh();
}

// An item that leaves, or loses its animation: its places are recorded before it goes.
bool RemoveDynamicItemFromSpread(const UIDRef& item, const UIDRef& spread, bool removing) {
  Ref<ISpreadDynamicContentMgr> content = ContentOf(spread);
  if (!content) return false;
  bool had = false;
  if (content->IndexOfItem(item.GetUID()) >= 0) {
    had = true;
    const UIDList items(item);
    if (auto manager = OwnerManagerOf(item)) manager->RecordItemsInStateData(items);
    // Form fields have timing managers of their own that may refer to the item, so every field
    // listed on the spread records it too, not just the owner.
    UIDList fields;
    content->GetFormFields(fields);
    for (UID field : fields)
      if (auto manager = Query<IDynamicEventTimingMgr>(UIDRef{item.GetDataBase(), field}))
        manager->RecordItemsInStateData(items);
    content->UpdateItem(item.GetUID());
  }
  // When only the animation was lost, removing is false and the field stays listed, since it is
  // still on the spread. On a real removal the full check is requested before the entry is
  // dropped.
  if (GetDynamicItemKind(item) == DynamicItemKind::kFormField && removing &&
      content->IndexOfFormField(item.GetUID()) >= 0) {
    if (auto data = Query<IPrivateDynamicEventStateData>(item)) data->RequestFullCheck();
    content->RemoveFormField(item.GetUID());
  }
  // True only if the item stood in the dynamic item list. Dropping a form field entry alone gives
  // false, and RecordState then sends no broadcast.
  return had;
}

class SpreadDynContentListnerData : public Base {
 public:
  SpreadDynContentListnerData() = default;
  // spread_ stays set only for an object the spread already lists, as an item or a form field.
  // flag_ turns false for one that is dynamic content without an animation, so that its lack of
  // animation is not later taken for the loss of one.
  explicit SpreadDynContentListnerData(Helper& helper) {
    const UIDRef object = helper.GetObjectRef();
    spread_ = GetItemSpreadUID(object);
    Ref<ISpreadDynamicContentMgr> content = ContentOf({object.GetDataBase(), spread_});
    if (!content ||
        (content->IndexOfItem(object.GetUID()) < 0 && content->IndexOfFormField(object.GetUID()) < 0)) {
      spread_ = kInvalidUID;
      return;
    }
    if (!HasAnimation(object) && content->IsDynamicContent(object.GetUID())) flag_ = false;
  }

  // Acts only if the first message is an insertion or a removal. Clearing spread_ at the end makes
  // HandleMessages look the spread up afresh: an animated item listed on spread 100 is taken off
  // 100 here, and if it is later found on spread 200 it is added there.
  void RecordState(Helper& helper) override {
    const auto* first = helper.FirstMessage();
    if (spread_ == kInvalidUID || !first) return;
    if (first->protocol != kItemInsertedProtocol && first->protocol != kItemRemovedProtocol) return;
    const UIDRef object = helper.GetObjectRef();
    if (RemoveDynamicItemFromSpread(object, {object.GetDataBase(), spread_}, true))
      BroadcastTimingChange(object.GetDataBase(), kStaleReferencesRemoved);
    spread_ = kInvalidUID;
  }

  void HandleMessages(Helper& helper) override {
    const UIDRef object = helper.GetObjectRef();
    // The object may be gone by the time messages are handled, and the look-ups below need a live
    // UID.
    if (!object.database || !object.database->IsValidUID(object.uid)) return;
    const bool animated = HasAnimation(object);
    // An object listed for its animation needs work only once that animation is gone. One with
    // flag_ false goes on to the adding path instead, even though it is already listed.
    if (spread_ != kInvalidUID && flag_) {
      if (!animated) {
        RemoveDynamicItemFromSpread(object, {object.GetDataBase(), spread_}, false);
        spread_ = kInvalidUID;
      }
      return;
    }
    const UIDRef spread = SpreadOf(object);
    Ref<ISpreadDynamicContentMgr> content = ContentOf(spread);
    if (content && (animated || content->IsDynamicContent(object.GetUID())))
      AddDynamicItemToSpread(object, spread);
  }

  // The order of the two transfers is the stored layout: swapping them would misread data streamed
  // earlier.
  void ReadWrite(IKXStream* stream) override {
    TransferUID(stream, spread_);
    stream->XferBool(flag_);
  }

 private:
  UID spread_ = kInvalidUID;
  bool flag_ = true;
};

// The spread's own references: refreshed when its state data posts.
using SpreadTimingListnerData = ReferenceRefreshData;

// A media item's page-load flag puts it into its owner's page load, or takes it out.
class SpreadTimingForMediaAttributeListnerData : public Base {
 public:
  SpreadTimingForMediaAttributeListnerData() = default;
  // spread_ is cleared in one case only: a listed item of either media kind whose page-load flag
  // is off. HandleMessages reads the cleared value as "was off".
  explicit SpreadTimingForMediaAttributeListnerData(Helper& helper) {
    const UIDRef item = helper.GetObjectRef();
    spread_ = GetItemSpreadUID(item);
    Ref<ISpreadDynamicContentMgr> content = ContentOf({item.GetDataBase(), spread_});
    if (!content) return;
    const std::int32_t at = content->IndexOfItem(item.GetUID());
    const std::int32_t kind = content->GetNthItemKind(at);
    const bool listedMedia = at >= 0 && (kind == std::int32_t(DynamicItemKind::kMediaA) ||
                                         kind == std::int32_t(DynamicItemKind::kMediaB));
    if (listedMedia && Query<IMediaAttributes>(item) && !PlaysOnPageLoad(item)) spread_ = kInvalidUID;
  }

  void HandleMessages(Helper& helper) override {
    const UIDRef item = helper.GetObjectRef();
    if (!item.database || !item.database->IsValidUID(item.uid)) return;
    const bool on = PlaysOnPageLoad(item);
    Ref<IDynamicEventTimingMgr> manager = OwnerManagerOf(item);
    // What counts is the change of the flag. Off at construction and on now adds a page-load
    // target, provided the spread lists the item; on before and off now removes it. On both times
    // enters neither branch, so changed stays false and nothing is broadcast.
    bool changed = false;
    if (spread_ == kInvalidUID) {
      spread_ = GetItemSpreadUID(item);
      Ref<ISpreadDynamicContentMgr> content = ContentOf({item.GetDataBase(), spread_});
      if (content && content->IndexOfItem(item.GetUID()) >= 0 && on && manager)
        changed = manager->AddTarget(kPageLoad, ProbeFor(*manager, item.GetUID()), -1);
    } else if (!on) {
      if (manager) changed = manager->RemoveTargetFromEvent(kPageLoad, *ProbeFor(*manager, item.GetUID()));
      spread_ = kInvalidUID;
    }
    if (changed) BroadcastTimingChange(item.GetDataBase(), kMediaPageLoadChanged);
  }

  void ReadWrite(IKXStream* stream) override { TransferUID(stream, spread_); }

 private:
  UID spread_ = kInvalidUID;
};

bool IsContentClass(ClassID cls) {
  return ClassInformation::HasImplementation(cls, kAnimationAttributeIID) ||
         ClassInformation::HasImplementation(cls, kMultiStateObjectIID) ||
         ClassInformation::HasImplementation(cls, IMediaAttributes::kDefaultIID);
}
bool IsSpreadClass(ClassID cls) { return ClassInformation::HasImplementation(cls, kSpreadIID); }
bool IsMediaClass(ClassID cls) {
  return ClassInformation::HasImplementation(cls, IMediaAttributes::kDefaultIID);
}

constexpr ProtocolID kContentProtocols[] = {kAnimationProtocol, kItemInsertedProtocol};
// RecordState tests for these same two protocols, so one added here would be ignored until it is
// handled there as well.
constexpr ProtocolID kContentSecondProtocols[] = {kItemInsertedProtocol, kItemRemovedProtocol};
constexpr ProtocolID kReferenceProtocols[] = {kTimingReferenceProtocol};
constexpr ProtocolID kMediaProtocols[] = {kMediaAttributesProtocol};

const std::array kContentRows{
    Row<SpreadDynContentListnerData>(&IsContentClass, kContentProtocols, kContentSecondProtocols)};
const std::array kSpreadTimingRows{
    Row<SpreadTimingListnerData>(&IsSpreadClass, kReferenceProtocols),
    Row<SpreadTimingForMediaAttributeListnerData>(&IsMediaClass, kMediaProtocols)};

class SpreadDynContentM2MListner : public TableListener<1> {
 public:
  explicit SpreadDynContentM2MListner(IBoss* boss) : TableListener(boss, kContentRows) {}
};
// The template argument equals the number of rows in kSpreadTimingRows; change the two together.
class SpreadTimingM2MListner : public TableListener<2> {
 public:
  explicit SpreadTimingM2MListner(IBoss* boss) : TableListener(boss, kSpreadTimingRows) {}
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SpreadDynContentM2MListner, 0x2056F)
LUMAPAGE_IMPLEMENTATION(SpreadTimingM2MListner, 0x20588)

}  // namespace lumapage
