// The listeners that keep spreads' dynamic content and timing in step while the document changes.

#include <array>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "lumapage/timing/timing_commands.h"
#include "tessaryn/class_info.h"
#include "tessaryn/m2m.h"
#include "tessaryn/media.h"
#include "tessaryn/notification.h"
#include "tessaryn/page_item.h"

namespace lumapage {
namespace {

inline constexpr ProtocolID kAnimationProtocol{0x2052F};
inline constexpr ProtocolID kItemInsertedProtocol{0x2C67};
inline constexpr ProtocolID kItemRemovedProtocol{0x2C68};
inline constexpr ProtocolID kTimingReferenceProtocol{0x20544};
inline constexpr ProtocolID kMediaAttributesProtocol{0x14008};
inline constexpr InterfaceID kAnimationAttributeIID{0x2052F};
inline constexpr InterfaceID kMultiStateObjectIID{0x1450F};
inline constexpr InterfaceID kSpreadIID{0x502};
inline constexpr ChangeID kStaleReferencesRemoved{0x20531};
inline constexpr ChangeID kMediaPageLoadChanged{0x20543};

using Helper = IM2MMessageListener::MessageHelper;
using Base = CM2MMessageListener::myPrivateData;

bool HasAnimation(const UIDRef& item) {
  auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  return animation && animation->HasAnimation(item);
}
UIDRef SpreadOf(const UIDRef& item) { return {item.GetDataBase(), GetItemSpreadUID(item)}; }
Ref<ISpreadDynamicContentMgr> ContentOf(const UIDRef& spread) {
  return spread.uid == kInvalidUID ? nullptr : Query<ISpreadDynamicContentMgr>(spread);
}
Ref<IDynamicEventTimingMgr> OwnerManagerOf(const UIDRef& item) {
  return Query<IDynamicEventTimingMgr>(UIDRef{item.GetDataBase(), GetDynamicEventOwnerUID(item)});
}
bool PlaysOnPageLoad(const UIDRef& item) {
  Ref<IMediaAttributes> media = Query<IMediaAttributes>(item);
  return media && media->GetFlagOr(media_keys::kPlayOnPageLoad, false);
}
void BroadcastTimingChange(IDataBase* database, ChangeID change) {
  if (auto broadcast = UtilsBoss::QueryUtils<IChangeBroadcastUtils>())
    broadcast->BroadcastModelChange(database, change, kDynamicEventTimingProtocol);
}
TargetRef ProbeFor(IDynamicEventTimingMgr& manager, UID item) {
  return manager.CreateTarget(item, TimingTargetKind::kOther, kDefaultTargetAction);
}
void TransferUID(IKXStream* stream, UID& uid) { stream->XferReference(uid); }

// An item that arrives on a spread, or gains its animation.
void AddDynamicItemToSpread(const UIDRef& item, const UIDRef& spread) {
  Ref<ISpreadDynamicContentMgr> content = ContentOf(spread);
  if (!content) return;
  if (content->AddItem(item.GetUID())) {
    const UIDRef owner{item.GetDataBase(), GetDynamicEventOwnerUID(item)};
    if (auto data = Query<IPrivateDynamicEventStateData>(item)) data->RestoreReferences(owner.GetUID());
    if (PlaysOnPageLoad(item))
      if (auto manager = Query<IDynamicEventTimingMgr>(owner))
        manager->AddTarget(kPageLoad, ProbeFor(*manager, item.GetUID()), -1);
  }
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
    UIDList fields;
    content->GetFormFields(fields);
    for (UID field : fields)
      if (auto manager = Query<IDynamicEventTimingMgr>(UIDRef{item.GetDataBase(), field}))
        manager->RecordItemsInStateData(items);
    content->UpdateItem(item.GetUID());
  }
  if (GetDynamicItemKind(item) == DynamicItemKind::kFormField && removing &&
      content->IndexOfFormField(item.GetUID()) >= 0) {
    if (auto data = Query<IPrivateDynamicEventStateData>(item)) data->RequestFullCheck();
    content->RemoveFormField(item.GetUID());
  }
  return had;
}

class SpreadDynContentListnerData : public Base {
 public:
  SpreadDynContentListnerData() = default;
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
    if (!object.database || !object.database->IsValidUID(object.uid)) return;
    const bool animated = HasAnimation(object);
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

  void ReadWrite(IKXStream* stream) override {
    TransferUID(stream, spread_);
    stream->XferBool(flag_);
  }

 private:
  UID spread_ = kInvalidUID;
  bool flag_ = true;
};

// The spread's own references: refreshed when its state data asks.
class SpreadTimingListnerData : public Base {
 public:
  void HandleMessages(Helper& helper) override {
    const auto* first = helper.FirstMessage();
    if (!first || first->protocol != kTimingReferenceProtocol) return;
    const UIDRef spread = helper.GetObjectRef();
    auto data = Query<IPrivateDynamicEventStateData>(spread);
    if (data && data->Refresh()) BroadcastTimingChange(spread.GetDataBase(), kStaleReferencesRemoved);
  }
};

// A media item's page-load flag puts it into its owner's page load, or takes it out.
class SpreadTimingForMediaAttributeListnerData : public Base {
 public:
  SpreadTimingForMediaAttributeListnerData() = default;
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

template <class Data>
IM2MMessageListener::PrivateData* MakeData(Helper& helper) {
  return new Data(helper);
}
template <class Data>
IM2MMessageListener::PrivateData* ReadData(IKXStream* stream) {
  auto* data = new Data();
  data->ReadWrite(stream);
  return data;
}
IM2MMessageListener::PrivateData* MakeSpreadTimingData(Helper&) { return new SpreadTimingListnerData(); }

bool IsContentClass(ClassID cls) {
  return ClassInformation::HasImplementation(cls, kAnimationAttributeIID) ||
         ClassInformation::HasImplementation(cls, kMultiStateObjectIID) ||
         ClassInformation::HasImplementation(cls, IMediaAttributes::kDefaultIID);
}
bool IsSpreadClass(ClassID cls) { return ClassInformation::HasImplementation(cls, kSpreadIID); }
bool IsMediaClass(ClassID cls) {
  return ClassInformation::HasImplementation(cls, IMediaAttributes::kDefaultIID);
}

// One row for each sub-listener.
struct SubListener {
  IM2MMessageListener::ClassFilter filter;
  std::span<const ProtocolID> protocols;
  std::span<const ProtocolID> secondProtocols;
  IM2MMessageListener::DataFactory factory;
  IM2MMessageListener::DataReader reader;
};

template <std::size_t N>
class TableListener : public CM2MMessageListener {
 public:
  TableListener(IBoss* boss, const std::array<SubListener, N>& rows)
      : CM2MMessageListener(boss), rows_(rows) {}
  std::int32_t GetSubListenerCount() override { return std::int32_t(N); }
  ClassFilter GetClassFilter(std::int32_t i) override { return rows_[std::size_t(i)].filter; }
  std::span<const ProtocolID> GetProtocolList(std::int32_t i) override {
    return rows_[std::size_t(i)].protocols;
  }
  std::span<const ProtocolID> GetSecondProtocolList(std::int32_t i) override {
    return rows_[std::size_t(i)].secondProtocols;
  }
  DataFactory GetDataFactory(std::int32_t i) override { return rows_[std::size_t(i)].factory; }
  DataReader GetDataReader(std::int32_t i) override { return rows_[std::size_t(i)].reader; }

 private:
  const std::array<SubListener, N>& rows_;
};

constexpr ProtocolID kContentProtocols[] = {kAnimationProtocol, kItemInsertedProtocol};
constexpr ProtocolID kContentSecondProtocols[] = {kItemInsertedProtocol, kItemRemovedProtocol};
constexpr ProtocolID kReferenceProtocols[] = {kTimingReferenceProtocol};
constexpr ProtocolID kMediaProtocols[] = {kMediaAttributesProtocol};

const std::array<SubListener, 1> kContentRows{{
    {&IsContentClass, kContentProtocols, kContentSecondProtocols, &MakeData<SpreadDynContentListnerData>,
     &ReadData<SpreadDynContentListnerData>},
}};
const std::array<SubListener, 2> kSpreadTimingRows{{
    {&IsSpreadClass, kReferenceProtocols, {}, &MakeSpreadTimingData, &ReadData<SpreadTimingListnerData>},
    {&IsMediaClass,
     kMediaProtocols,
     {},
     &MakeData<SpreadTimingForMediaAttributeListnerData>,
     &ReadData<SpreadTimingForMediaAttributeListnerData>},
}};

class SpreadDynContentM2MListner : public TableListener<1> {
 public:
  explicit SpreadDynContentM2MListner(IBoss* boss) : TableListener(boss, kContentRows) {}
};
class SpreadTimingM2MListner : public TableListener<2> {
 public:
  explicit SpreadTimingM2MListner(IBoss* boss) : TableListener(boss, kSpreadTimingRows) {}
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SpreadDynContentM2MListner, 0x2056F)
LUMAPAGE_IMPLEMENTATION(SpreadTimingM2MListner, 0x20588)

}  // namespace lumapage
