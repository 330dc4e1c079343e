#include "lumapage/factory_record.h"
#include "lumapage/layer_drawing.h"
#include "lumapage/zdl/zdl_export_port.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/drawing_context.h"

namespace lumapage {
namespace {

constexpr std::int32_t kLayerPriority = 4;

// Lets one document layer through a drawing of its spread and tells the format port where it begins and
// ends; the items of every other layer are left for their own pass.
class LayerPreservationDrawEventHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  explicit LayerPreservationDrawEventHandler(IBoss* boss) : CKXUnknown(boss) {}

  void Register(IDrawEventDispatcher* dispatcher) override {
    if (Ref<IUIDRefData> layer = Query<IUIDRefData>(this)) layer_ = layer->Get();
    dispatcher->RegisterHandler(draw_events::kLayerBegins, this, kLayerPriority);
    dispatcher->RegisterHandler(draw_events::kLayerEnds, this, kLayerPriority);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    dispatcher->UnregisterHandler(draw_events::kLayerBegins, this);
    dispatcher->UnregisterHandler(draw_events::kLayerEnds, this);
  }

  std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) override {
    if (!data || data->ref.database != layer_.database) return 0;
    Ref<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(data->ref);
    if (!spreadLayer || spreadLayer->GetDocLayerUID() != layer_.uid) return 1;
    if (Ref<ILumapagePort> port = Query<ILumapagePort>(data->portBoss)) {
      if (event == draw_events::kLayerBegins) port->BeginLayer(data->ref);
      if (event == draw_events::kLayerEnds) port->EndLayer(data->ref);
    }
    return 0;
  }

 private:
  UIDRef layer_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LayerPreservationDrawEventHandler, kLayerPreservationDrawEventHandlerImpl)

}  // namespace lumapage
