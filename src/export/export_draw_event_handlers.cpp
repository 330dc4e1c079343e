#include "lumapage/export_draw_event_handlers.h"

#include <map>
#include <vector>

#include "lumapage/export_ids.h"
#include "lumapage/factory_record.h"
#include "lumapage/item_geometry.h"
#include "lumapage/layer_drawing.h"
#include "tessaryn/color_management.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

constexpr ClassID kFormFieldClass{0x1450C};
constexpr ClassID kSpreadLayerClass{0x301};
constexpr std::int32_t kSelectionPriority = 1;
constexpr std::int32_t kGroupingPriority = 2;

// The host draws what the event announces; 1 would skip it.
constexpr std::int32_t kHostDraws = 0;
constexpr std::int32_t kHostSkips = 1;

ClassID ClassOf(IDataBase* database, UID uid) { return database ? database->GetClass(uid) : kInvalidClass; }

// Composes each top-level item that holds transparency as one group of the port, so that the format
// sees the whole item blended at once. Nested items of the same item add no group of their own.
class LumapageDrawEventHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  explicit LumapageDrawEventHandler(IBoss* boss) : CKXUnknown(boss) {}

  void Register(IDrawEventDispatcher* dispatcher) override {
    dispatcher->RegisterHandler(draw_events::kSpreadBegins, this, kGroupingPriority);
    dispatcher->RegisterHandler(draw_events::kSpreadEnds, this, kGroupingPriority);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    dispatcher->UnregisterHandler(draw_events::kSpreadBegins, this);
    dispatcher->UnregisterHandler(draw_events::kSpreadEnds, this);
  }

  std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) override {
    if (!data || !data->graphics || !data->graphics->port) return kHostDraws;
    if (event == draw_events::kSpreadBegins) Begin(*data);
    if (event == draw_events::kSpreadEnds) End(*data);
    return kHostDraws;
  }

 private:
  void Begin(const DrawEventData& data) {
    if (current_ != kInvalidUID) {
      ++depth_;
      return;
    }
    Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
    if (!transparency || !transparency->ItemNeedsGroup(data.ref)) return;
    // A spread's group covers its pages.
    const KXRect bounds = ExportBoundsOf(data.ref, false);
    // The group blends in the document's blending space, as its items would without it.
    Ref<IColorManagementUtils> colors = UtilsBoss::QueryUtils<IColorManagementUtils>();
    const zov::Object space =
        colors ? zov::Object::Adopt(colors->NewBlendingColorSpace(data.ref.database)) : zov::Object();
    IGraphicsPort* port = data.graphics->port;
    port->GSave();
    port->SetAlpha(1.0);
    port->ClipRect(bounds);
    port->BeginTransparencyGroup(bounds, space.get(), false, false);
    current_ = data.ref.uid;
    depth_ = 1;
  }

  void End(const DrawEventData& data) {
    if (current_ == kInvalidUID) return;
    --depth_;
    if (data.ref.uid != current_ || depth_ != 0) return;
    data.graphics->port->EndTransparencyGroup();
    data.graphics->port->GRestore();
    current_ = kInvalidUID;
  }

  UID current_ = kInvalidUID;
  std::int32_t depth_ = 0;
};

// Lets the host draw only the selected items: each top-level item that holds some of them draws those
// alone, at their places; every other top-level item is skipped.
class SelectionDrawEventHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  explicit SelectionDrawEventHandler(IBoss* boss) : CKXUnknown(boss) {}

  void Register(IDrawEventDispatcher* dispatcher) override {
    BuildDrawMap();
    dispatcher->RegisterHandler(draw_events::kIteratedItem, this, kSelectionPriority);
    dispatcher->RegisterHandler(draw_events::kTopLevelItem, this, kSelectionPriority);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    dispatcher->UnregisterHandler(draw_events::kIteratedItem, this);
    dispatcher->UnregisterHandler(draw_events::kTopLevelItem, this);
    drawMap_.clear();
    busy_ = false;
  }

  std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) override {
    if (busy_ || !data || !data->graphics || !(data->flags & drawing_flags::kExport)) return kHostDraws;
    auto found = drawMap_.find(data->ref.uid);
    if (found == drawMap_.end()) return kHostSkips;
    busy_ = true;
    for (UID uid : found->second) {
      const UIDRef item{data->ref.database, uid};
      Ref<IDrawable> drawable = Query<IDrawable>(item);
      if (!drawable) continue;
      if (event == draw_events::kIteratedItem) {
        drawable->DrawWithMatrix(KXMatrix(), data->graphics, data->flags);
      } else if (uid == found->first) {
        drawable->Draw(data->graphics, data->flags);
      } else {
        IGraphicsPort* port = data->graphics->port;
        const KXMatrix saved = data->graphics->matrix;
        const KXMatrix placed = TransformFromKey(item, found->first);
        port->GSave();
        port->Concat(placed);
        data->graphics->matrix = placed * saved;
        drawable->Draw(data->graphics, data->flags);
        port->GRestore();
        data->graphics->matrix = saved;
      }
    }
    busy_ = false;
    return kHostSkips;
  }

 private:
  void BuildDrawMap() {
    drawMap_.clear();
    Ref<IUIDListData> list = Query<IUIDListData>(this);
    if (!list) return;
    const UIDList& items = list->Get();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const UIDRef drawn = OutermostFormField(items.GetRef(i));
      std::vector<UID>& inside = drawMap_[TopLevelItem(drawn)];
      // Two selected items inside one form field would otherwise draw the field twice.
      if (std::find(inside.begin(), inside.end(), drawn.uid) == inside.end()) inside.push_back(drawn.uid);
    }
  }

  // A selected item inside buttons or form fields is drawn as the outermost of them.
  static UIDRef OutermostFormField(const UIDRef& item) {
    UIDRef drawn = item;
    for (Ref<IHierarchy> at = Query<IHierarchy>(item); at;) {
      const UID parent = at->GetParentUID();
      if (parent == kInvalidUID) break;
      if (ClassOf(item.database, parent) == kFormFieldClass) drawn = {item.database, parent};
      at = at->QueryParent();
    }
    return drawn;
  }

  // The item just under a spread layer that holds `item`.
  static UID TopLevelItem(const UIDRef& item) {
    UID top = item.uid;
    for (Ref<IHierarchy> at = Query<IHierarchy>(item); at;) {
      const UID parent = at->GetParentUID();
      if (parent == kInvalidUID || ClassOf(item.database, parent) == kSpreadLayerClass) break;
      top = parent;
      at = at->QueryParent();
    }
    return top;
  }

  // The inner-to-parent transforms of the items from `key` down to `item`'s parent, outermost first.
  static KXMatrix TransformFromKey(const UIDRef& item, UID key) {
    KXMatrix matrix;
    Ref<IHierarchy> at = Query<IHierarchy>(item);
    for (at = at ? at->QueryParent() : nullptr; at; at = at->QueryParent()) {
      matrix = matrix * InnerToParentMatrix(Query<ITransform>(at).get());
      if (Query<IBoss>(at)->GetUIDRef().uid == key) break;
    }
    return matrix;
  }

  std::map<UID, std::vector<UID>> drawMap_;
  bool busy_ = false;
};

// Lets through only what lies on one page, if only in part, and the items of that page's master: the
// rest of the spread belongs to its other pages, each exported on a frame of its own.
class PageDrawEventHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  explicit PageDrawEventHandler(IBoss* boss) : CKXUnknown(boss) {}

  void Register(IDrawEventDispatcher* dispatcher) override {
    if (Ref<IUIDRefData> page = Query<IUIDRefData>(this)) page_ = page->Get();
    Ref<IGeometry> geometry = Query<IGeometry>(page_);
    box_ = geometry ? geometry->GetBoundingBox() : KXRect{};
    dispatcher->RegisterHandler(draw_events::kTopLevelItem, this, kSelectionPriority);
    dispatcher->RegisterHandler(draw_events::kMasterItem, this, kSelectionPriority);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    dispatcher->UnregisterHandler(draw_events::kTopLevelItem, this);
    dispatcher->UnregisterHandler(draw_events::kMasterItem, this);
  }

  std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) override {
    if (!data || !(data->flags & drawing_flags::kExport) || data->ref.database != page_.database)
      return kHostDraws;
    const bool onPage =
        event == draw_events::kMasterItem ? MasterItemOnPage(data->ref) : LiesOnPage(data->ref, {});
    return onPage ? kHostDraws : kHostSkips;
  }

 private:
  // `moved` takes the item's spread to the page's.
  bool LiesOnPage(const UIDRef& item, const KXMatrix& moved) const {
    Ref<IGeometry> geometry = Query<IGeometry>(item);
    if (!geometry) return true;
    const KXRect bounds = geometry->GetBoundingBox(InnerToSpreadMatrix(geometry.get()) * moved);
    return bounds.left <= box_.right && bounds.right >= box_.left && bounds.top <= box_.bottom &&
           bounds.bottom >= box_.top;
  }
  // A master spread's items are drawn for each page under it, moved onto that page.
  bool MasterItemOnPage(const UIDRef& item) const {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
    Ref<IHierarchy> root = hierarchy ? hierarchy->QueryRoot() : nullptr;
    Ref<IMasterSpreadState> state = root ? Query<IMasterSpreadState>(root.get()) : nullptr;
    if (!state) return true;
    return state->GetDrawnForPage() == page_.uid && LiesOnPage(item, state->GetDrawTransform());
  }

  UIDRef page_;
  KXRect box_;
};

DrawEventHandlerHolder Install(ClassID cls, const UIDList* items, const UIDRef* layer = nullptr) {
  Ref<IDrwEvtHandler> handler = CreateObject<IDrwEvtHandler>(cls);
  Ref<IDrawEventDispatcher> dispatcher = Query<IDrawEventDispatcher>(GetExecutionContextSession());
  if (!handler || !dispatcher) return {};
  if (items && !items->empty())
    if (Ref<IUIDListData> list = Query<IUIDListData>(handler)) list->Set(*items);
  if (layer)
    if (Ref<IUIDRefData> data = Query<IUIDRefData>(handler)) data->Set(*layer);
  handler->Register(dispatcher.get());
  return DrawEventHandlerHolder(std::move(handler), std::move(dispatcher));
}

}  // namespace

DrawEventHandlerHolder::DrawEventHandlerHolder(Ref<IDrwEvtHandler> handler,
                                               Ref<IDrawEventDispatcher> dispatcher)
    : handler_(std::move(handler)), dispatcher_(std::move(dispatcher)) {}

DrawEventHandlerHolder::~DrawEventHandlerHolder() { Unregister(); }

DrawEventHandlerHolder& DrawEventHandlerHolder::operator=(DrawEventHandlerHolder&& other) noexcept {
  if (this != &other) {
    Unregister();
    handler_ = std::move(other.handler_);
    dispatcher_ = std::move(other.dispatcher_);
  }
  return *this;
}

void DrawEventHandlerHolder::Unregister() {
  if (handler_ && dispatcher_) handler_->Unregister(dispatcher_.get());
  handler_ = nullptr;
  dispatcher_ = nullptr;
}

DrawEventHandlerHolder InstallDrawEventHandler(ClassID cls) { return Install(cls, nullptr); }

DrawEventHandlerHolder InstallSelectionDrawEventHandler(const UIDList& items) {
  return Install(kSelectionDrawEventHandlerBoss, &items);
}

DrawEventHandlerHolder InstallLayerDrawEventHandler(const UIDRef& layer) {
  return Install(kLayerPreservationDrawEventHandlerBoss, nullptr, &layer);
}

DrawEventHandlerHolder InstallPageDrawEventHandler(const UIDRef& page) {
  return Install(kPageDrawEventHandlerBoss, nullptr, &page);
}

LUMAPAGE_IMPLEMENTATION(LumapageDrawEventHandler, kLumapageDrawEventHandlerImpl)
LUMAPAGE_IMPLEMENTATION(SelectionDrawEventHandler, kSelectionDrawEventHandlerImpl)
LUMAPAGE_IMPLEMENTATION(PageDrawEventHandler, kPageDrawEventHandlerImpl)

}  // namespace lumapage
