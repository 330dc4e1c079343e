// The transparency of a document's drawing: which items compose with what lies under them, the
// flatteners that turn that into pictures, the drawing settings of a pass under way, the host's own
// draw-event handler and the progress that a flattener reports.

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/drawing_ids.h"
#include "drawing/drw_client.h"
#include "drawing/flattener.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/flattener_style.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/zov_progress.h"

namespace host::drawing {
namespace {

inline constexpr ImplementationID kDocumentTransparency{0x7F50000D};
inline constexpr ImplementationID kDrawingUtils{0x7F50000E};
inline constexpr ImplementationID kHostDrawEventHandler{0x7F50000F};

// The raster resolution of a style of the session's workspace, if it is one.
std::optional<double> StyleResolution(UID style) {
  IDataBase* workspace = GetExecutionContextSession()->GetWorkspace().database;
  Ref<IFlattenerStyle> found = workspace ? Query<IFlattenerStyle>(UIDRef{workspace, style}) : nullptr;
  if (!found) return std::nullopt;
  return found->GetRasterResolution();
}

// Whether a button or a multi-state object holds the item.
bool InInteractiveObject(const UIDRef& item) {
  for (Ref<IHierarchy> at = Query<IHierarchy>(item); at; at = at->QueryParent())
    if (Query<IBehaviorList>(at) || Query<IMultiStateObject>(at)) return true;
  return false;
}

class DocumentTransparency : public CKXUnknown<IDocumentTransparency> {
 public:
  explicit DocumentTransparency(IBoss* boss) : CKXUnknown(boss) {}

  ZOVObject NewBlendingColorSpace() const override {
    ZOVObject space = RGBColorSpace();
    return space ? zov::Object::Share(space).Detach() : nullptr;
  }

  bool HasTransparency(const UIDRef& object, const KXRect& bounds, std::int32_t flags) const override {
    const bool interactive = (flags & IDocumentTransparency::kInteractiveDrawing) != 0;
    Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
    if (!transparency) return false;
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(object);
    if (!hierarchy) return false;
    // A page's items lie on its spread's layers.
    const UIDRef spread =
        Query<ISpread>(object) ? object : UIDRef{object.database, hierarchy->GetSpreadUID()};
    Ref<IHierarchy> spreadHierarchy = Query<IHierarchy>(spread);
    if (!spreadHierarchy) return false;
    const UIDList items = spreadHierarchy->GetDescendants(IGeometry::kDefaultIID);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const UIDRef item = items.GetRef(i);
      if (!transparency->ItemNeedsGroup(item) || (interactive && InInteractiveObject(item))) continue;
      auto geometry = Query<IGeometry>(item);
      if (!geometry || Query<ISpread>(item)) continue;
      const KXRect box = geometry->GetBoundingBox(InnerToSpreadMatrix(geometry.get()));
      if (box.left < bounds.right && bounds.left < box.right && box.top < bounds.bottom &&
          bounds.top < box.bottom)
        return true;
    }
    return false;
  }
};
TESSARYN_HOST_IMPLEMENTATION(DocumentTransparency, kDocumentTransparency, false)

class DrawingUtils : public CKXUnknown<IDrawingUtils> {
 public:
  explicit DrawingUtils(IBoss* boss) : CKXUnknown(boss) {}
  void RegisterSettings(Pass pass, IDrawingSettings* settings) override {
    if (pass == Pass::kFlattening) flattening_ = Ref<IDrawingSettings>(settings);
  }
  void UnregisterSettings(Pass pass, IDrawingSettings* settings) override {
    if (pass == Pass::kFlattening && flattening_.get() == settings) flattening_ = {};
  }
  IDrawingSettings* GetSettings(Pass pass) const override {
    return pass == Pass::kFlattening ? flattening_.get() : nullptr;
  }
  void SetLayerPort(ZOVObject port) override {
    if (BindDRW()) layerPort_ = port ? zov::Object::Share(port) : zov::Object();
  }
  ZOVObject GetLayerPort() const override { return layerPort_.get(); }

 private:
  Ref<IDrawingSettings> flattening_;
  zov::Object layerPort_;
};
TESSARYN_HOST_IMPLEMENTATION(DrawingUtils, kDrawingUtils, false)

// Registered for a spread's beginning and end; it lets everything be drawn.
class HostDrawEventHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  explicit HostDrawEventHandler(IBoss* boss) : CKXUnknown(boss) {}
  void Register(IDrawEventDispatcher* dispatcher) override {
    if (!dispatcher) return;
    dispatcher->RegisterHandler(draw_events::kSpreadBegins, this, draw_priorities::kExport);
    dispatcher->RegisterHandler(draw_events::kSpreadEnds, this, draw_priorities::kExport);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    if (!dispatcher) return;
    dispatcher->UnregisterHandler(draw_events::kSpreadBegins, this);
    dispatcher->UnregisterHandler(draw_events::kSpreadEnds, this);
  }
  std::int32_t HandleEvent(DrawEventID, DrawEventData*) override { return 0; }
};
TESSARYN_HOST_IMPLEMENTATION(HostDrawEventHandler, kHostDrawEventHandler, false)

HostDeclaration transparencyUtils{[] {
  DeclareHostAddIn(kUtilsClass, {{IDrawingUtils::kDefaultIID, kDrawingUtils}});
  DeclareHostAddIn(kDocumentClass, {{IDocumentTransparency::kDefaultIID, kDocumentTransparency}});
  DeclareHostClass({kHostDrawEventHandlerClass,
                    kInvalidClass,
                    {{IDrwEvtHandler::kDefaultIID, kHostDrawEventHandler}},
                    "host draw-event handler"});
}};

}  // namespace

Ref<IDocumentTransparency> QueryDocumentTransparency(IDataBase* document) {
  return document ? Query<IDocumentTransparency>(UIDRef{document, document->GetRootUID()}) : nullptr;
}

ZOVObject NewFlattener(const UIDRef&, UID style, std::int32_t kind, const KXRect& bounds, ZOVObject) {
  const std::optional<double> resolution = StyleResolution(style);
  if (!resolution || (kind != 4 && kind != 5) || bounds.IsEmpty() || !BindDRW()) return nullptr;
  const auto* flattening = zov::GetTable<drw::FlatteningProcs>();
  if (!flattening) return nullptr;
  const DRWRect area{float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom)};
  ZOVObject flattener = nullptr;
  if (ZOVError error = flattening->NewFlatteningPort(&area, float(*resolution), &flattener)) {
    zov::Release(error);
    return nullptr;
  }
  return flattener;
}

void ApplyFlattenerStyle(IKXUnknown*, UID style, bool, const UIDRef&, IViewPortAttributes* attributes) {
  // What the host draws into a flattener (soft masks among it) is drawn at the style's resolution.
  const std::optional<double> resolution = StyleResolution(style);
  if (!resolution || !attributes) return;
  attributes->SetAttr(view_port_attributes::kResolutionApplies, 1);
  attributes->SetRealAttr(view_port_attributes::kResolution, *resolution);
}

}  // namespace host::drawing

// The relay lives with the progress object; the wrapper cuts it loose when it goes.
struct ZOVProgressWrapper::Relay {
  BaseProgressBar* bar;
  CancelSignal* signal;
};

ZOVProgressWrapper::ZOVProgressWrapper(BaseProgressBar* bar, std::unique_ptr<CancelSignal> signal)
    : signal_(std::move(signal)) {
  const auto* progress = host::drawing::BindDRW() ? zov::GetTable<zov::ProgressProcs>() : nullptr;
  if (!progress) return;
  relay_ = new Relay{bar, signal_.get()};
  const ZOVProgressCallbacks callbacks{
      relay_,
      [](void* client, double fraction) {
        auto* relay = static_cast<Relay*>(client);
        if (!relay->bar) return;
        const double span = relay->bar->GetMaximum() - relay->bar->GetMinimum();
        const std::int32_t position = relay->bar->GetMinimum() + std::int32_t(std::lround(span * fraction));
        // The flattener reports every item; the bar moves when its position does.
        if (position != relay->bar->GetPosition()) relay->bar->SetPosition(position);
      },
      [](void* client) {
        auto* relay = static_cast<Relay*>(client);
        return (relay->signal && relay->signal->IsCancelled()) ||
               (relay->bar && relay->bar->WasCancelled(true));
      },
      [](void* client) { delete static_cast<Relay*>(client); }};
  progress_ = progress->NewProgress(&callbacks);
  if (!progress_) {
    delete relay_;
    relay_ = nullptr;
  }
}

ZOVProgressWrapper::~ZOVProgressWrapper() {
  if (!relay_) return;
  relay_->bar = nullptr;
  relay_->signal = nullptr;
  zov::Release(progress_);
}
