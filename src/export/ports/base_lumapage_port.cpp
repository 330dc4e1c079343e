/*
 * Brackets media items in a drawing with groups that carry the item's identity. BeginItemGroup
 * opens a group and keeps it on groups_, and EndItemGroup closes the latest by destroying it. On
 * an EPS port no group is kept: the item is handed over as a paint callback that opens its own
 * group when it is played. Begin and end calls must pair up on the same kind of port.
 */
#include "lumapage/base_lumapage_port.h"

#include "drw/drw_interfaces.h"
#include "lumapage/info_records.h"
#include "lumapage/lumo_utils.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "zov/zov_handle.h"

namespace lumapage {

const char* MediaKindKey(std::uint32_t kind) {
  // The order follows the kind values, so kind 1 gives Ts_Lumo_Video; kinds from 3 on never reach
  // the table.
  static constexpr const char* kKeys[] = {"Ts_Lumo_Sound", "Ts_Lumo_Video", "Ts_Lumo_SWF"};
  return kind < std::size(kKeys) ? kKeys[kind] : "";
}

std::optional<UIDRef> GetInfoUIDRef(const ILumapagePortContextHandler::Dictionary& dictionary) {
  // The cast is unchecked: whatever is stored under "Info" must be a lumo::ItemInfo, as ItemGroup
  // stores it.
  const auto* info = static_cast<const lumo::ItemInfo*>(dictionary.Get("Info"));
  if (!info) return std::nullopt;
  return UIDRef{info->database, info->uid};
}

// One open item group: the dictionary that the graphics port carries under the key until it closes.
class BaseLumapagePort::ItemGroup {
 public:
  ItemGroup(IGraphicsPort* port, const UIDRef& item, const char* key) : port_(port), key_(key) {
    // Leaves dictionary_ empty, which tells the destructor that no group was opened.
    if (!port_ || !item.IsValid()) return;
    zov::Check(zov::Procs<drw::DictionaryProcs>().NewDictionary(dictionary_.Out()));
    auto info = MakeGraphicsObject<lumo::ItemInfo>(item.database, item.uid);
    SetDictionaryObjectEntry(dictionary_.get(), "Info", info.get());
    port_->BeginGroup(key_, dictionary_.get());
  }
  ~ItemGroup() {
    if (dictionary_) port_->EndGroup(key_);
  }
  ItemGroup(const ItemGroup&) = delete;
  ItemGroup& operator=(const ItemGroup&) = delete;

 private:
  IGraphicsPort* port_;  // the drawing's, not held
  KXString key_;
  zov::Object dictionary_;
};

namespace {

// Draws the item at play time of the flattener, inside its item group, in its own coordinates.
class LumoEPSPaint final : public ILumoUtils::EPSPaintCallback {
 public:
  // The key is kept as a bare pointer and used when the paint is played, so it must outlive this
  // object; MediaKindKey returns literals, which do.
  LumoEPSPaint(const char* key, const UIDRef& item) : key_(key), item_(item) {}
  bool Paint(GraphicsData* graphics, std::uint32_t flags) override {
    Ref<IDrawable> drawable = Query<IDrawable>(item_);
    if (!drawable || !graphics) return true;
    // The inverse cancels the item's own placement: an item moved by (30, 40) in its parent is
    // drawn as if it had not been moved.
    const KXMatrix ownPlace = InnerToParentMatrix(Query<ITransform>(item_).get());
    BaseLumapagePort::ItemGroup group(graphics->port, item_, key_);
    drawable->DrawWithMatrix(ownPlace.Inverse(), graphics, std::int32_t(flags));
    return true;
  }

 private:
  const char* key_;
  UIDRef item_;
};

bool PaintedAsEPS(const GraphicsData* graphics) {
  Ref<ILumoUtils> utils = UtilsBoss::QueryUtils<ILumoUtils>();
  return graphics && utils && utils->IsEPSPort(graphics->port);
}

}  // namespace

BaseLumapagePort::BaseLumapagePort(IBoss* boss) : CKXUnknown(boss) {}

bool BaseLumapagePort::DrawsIntoFlattener() const {
  Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(this);
  return holder && holder->GetPortKind() == IDRWPortHolder::kFlattenerKind;
}
// Defined here because destroying groups_ needs the full ItemGroup type.
BaseLumapagePort::~BaseLumapagePort() = default;

ErrorCode BaseLumapagePort::BeginItemGroup(GraphicsData* graphics, std::int32_t value, const UIDRef& item,
                                           std::uint32_t kind) {
  // A flattener takes the item as one EPS paint over its bounds, which draws it when played.
  if (PaintedAsEPS(graphics)) {
    Ref<IGeometry> geometry = Query<IGeometry>(item);
    if (Ref<ILumoUtils> utils = UtilsBoss::QueryUtils<ILumoUtils>(); utils && geometry)
      utils->PaintEPS(graphics, geometry->GetInnerBounds(), value,
                      std::make_unique<LumoEPSPaint>(MediaKindKey(kind), item));
    return kSuccess;
  }
  // Without a port the entry is still pushed, though it opens nothing, so that the matching
  // EndItemGroup removes this entry and not an outer one.
  groups_.push_back(
      std::make_unique<ItemGroup>(graphics ? graphics->port : nullptr, item, MediaKindKey(kind)));
  return kSuccess;
}

ErrorCode BaseLumapagePort::EndItemGroup(GraphicsData* graphics) {
  if (!PaintedAsEPS(graphics) && !groups_.empty()) groups_.pop_back();
  return kSuccess;
}

}  // namespace lumapage
