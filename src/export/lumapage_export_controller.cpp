#include "lumapage/lumapage_export_controller.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "drw/drw_interfaces.h"
#include "export_progress.h"
#include "lumapage/asset_manager.h"
#include "lumapage/error_conversion.h"
#include "lumapage/export_draw_event_handlers.h"
#include "lumapage/export_ids.h"
#include "lumapage/interactive_port_procs.h"
#include "lumapage/item_geometry.h"
#include "lumapage/spread_drawing.h"
#include "lumapage/spread_drawing_helpers.h"
#include "lumapage/swf/text_port_filter.h"
#include "spread_flattener.h"
#include "spread_port.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/locale.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

constexpr std::array<double, 3> kWhitePaper{1.0, 1.0, 1.0};
constexpr ViewPortAttribute kLayerPolicy = view_port_attributes::kLayerPolicy;
constexpr double kLayerPolicyValue = 3;

// Without UI flags only the products that show an activity monitor show progress.
bool ShowsProgress(std::int32_t uiFlags) {
  if (uiFlags != 0) return true;
  const std::uint8_t features = WLocaleSetting::GetLocale().FeatureSet();
  return (features == 0xFF || features == 0x04) && ApplicationActivityMonitor::IsEnabled();
}

// The host knows the port of a drawing made layer by layer while it lasts.
class LayerPort {
 public:
  explicit LayerPort(ZOVObject port) : utils_(UtilsBoss::QueryUtils<IDrawingUtils>()) {
    if (utils_) utils_->SetLayerPort(port);
  }
  ~LayerPort() {
    if (utils_) utils_->SetLayerPort(nullptr);
  }
  LayerPort(const LayerPort&) = delete;
  LayerPort& operator=(const LayerPort&) = delete;

 private:
  Ref<IDrawingUtils> utils_;
};

// What one export keeps while it draws its spreads.
struct ExportRun {
  ILumapageExportController& controller;
  const UIDList& items;
  const ExportOptions& options;
  bool selection;
  ExportProgress* progress;
  std::optional<std::array<double, 3>> paper;
  KXRect stage;
  std::vector<UIDRef> layers;  // drawn one by one when not empty

  ErrorCode DrawSpread(const UIDRef& item);
  ErrorCode DrawInto(const UIDRef& item, const UIDRef& spread, IKXUnknown* boss, const KXMatrix& matrix);
  ErrorCode DrawPass(const UIDRef& item, const UIDRef& spread, IKXUnknown* boss, const KXMatrix& matrix,
                     const KXRect& bounds, const SpreadDrawObject& drawObject);
};

// A library error arrives as an exception. Whatever step of a spread or of the end of the export
// raises one, the export fails with its code: the command processor would swallow it and report
// success over a partial output.
template <class Step>
ErrorCode Guarded(Step&& step, bool* raised = nullptr) {
  try {
    return step();
  } catch (const zov::CZOVError& error) {
    if (raised) *raised = true;
    const ErrorCode code = ConvertZOVError(error);
    return code == kSuccess ? kGenericFailure : code;
  }
}

// One spread: its port boss, the set-up, the host's drawing and the port's verdict.
ErrorCode ExportRun::DrawSpread(const UIDRef& item) {
  const bool pageAlone = !options.exportSpreads && !selection;
  const UIDRef spread = pageAlone ? GetParentItem(item) : item;
  // The rest of the spread belongs to its other pages: on this page's frame it would be drawn off the
  // stage and its buttons, links and motions declared there.
  const DrawEventHandlerHolder onPage =
      pageAlone ? InstallPageDrawEventHandler(item) : DrawEventHandlerHolder();
  KXMatrix matrix;
  Ref<IKXUnknown> boss;
  ErrorCode result = Guarded([&] {
    boss = controller.CreatePortForSpread(item, matrix);
    return kSuccess;
  });
  Ref<ILumapagePort> port = Query<ILumapagePort>(boss);
  if (result == kSuccess && !port) result = kGenericFailure;
  if (result == kSuccess) result = Guarded([&] { return DrawInto(item, spread, boss.get(), matrix); });
  if (result == kSuccess && progress) result = progress->Advance(item);
  if (result == kSuccess && port) result = Guarded([&] { return port->CompleteSpread(); });
  if (result != kSuccess && port) port->AbandonSpread();
  EndSpreadPort(boss.get());
  return result;
}

// The spread drawn into its port, or into a flattener first when its transparency is flattened.
ErrorCode ExportRun::DrawInto(const UIDRef& item, const UIDRef& spread, IKXUnknown* boss,
                              const KXMatrix& matrix) {
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss);
  const drw::PortHandle drwPort = GetBossDRWPort(boss);
  const KXRect bounds = selection ? UnionSelectionBounds(items) : ExportBoundsOf(item, options.exportSpreads);
  SpreadDrawObject drawObject = PrepareSpreadDrawObject(item, options);
  if (drawObject.port && options.traceFlattener)
    if (AssetManager* assets = controller.GetAssetManager())
      assets->InstallTracingPort(drawObject.port, "LumapageFlattenerTrace", options.traceFlag1,
                                 options.traceFlag2);
  if (const ErrorCode drawn = DrawPass(item, spread, boss, matrix, bounds, drawObject)) return drawn;
  if (!drawObject.port) return kSuccess;
  return FlatteningPass{item,    boss,   graphics.get(), drwPort, drawObject.port,
                        options, bounds, controller,     progress}
      .Run();
}

ErrorCode ExportRun::DrawPass(const UIDRef& item, const UIDRef& spread, IKXUnknown* boss,
                              const KXMatrix& matrix, const KXRect& bounds,
                              const SpreadDrawObject& drawObject) {
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss);
  drw::PortHandle working = drawObject.port ? drawObject.port : GetBossDRWPort(boss);
  const double scale =
      matrix.GetYScale() > matrix.GetXScale() + 1e-8 ? matrix.GetYScale() : matrix.GetXScale();
  // The text filter of the export's text mode; a port that carries one already keeps it.
  InstallTextPortFilter(working, options.textExport, item.database, scale);
  const SpreadDrawingMode mode =
      drawObject.port ? SpreadDrawingMode::kIntoFlattener : SpreadDrawingMode::kOwnPort;
  if (!SetUpSpreadDrawing(item, working.get(), graphics.get(), options, mode)) return kGenericFailure;

  if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(boss)) {
    attributes->SetRealAttr(view_port_attributes::kScale, scale);
    attributes->SetAttr(kLayerPolicy, kLayerPolicyValue);
  }
  controller.SetUpViewPort(graphics.get());
  graphics->Concat(matrix);
  const InitialMatrix initial(graphics.get(), bounds);
  ShellGraphicsContext context(boss);

  const bool perLayer = !layers.empty() && !drawObject.port;
  const InteractivePage page(boss, item, RoundOutward(bounds), drawObject.prepared, perLayer);
  // The flattener takes the spread as one group over the paper, which it composes with.
  const bool grouped = drawObject.port && !options.transparentBackground;
  if (!options.transparentBackground && (paper || drawObject.port))
    PaintRect(working.get(), stage, paper.value_or(kWhitePaper));
  if (grouped) {
    const DRWRect area{float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom)};
    const zov::Object space = CreateDocumentColorSpace(item.database);
    zov::Check(working->StartTransparencyGroup(working.get(), &area, space.get(), true, false));
  }

  ErrorCode result = kSuccess;
  if (options.rasterizePages) {
    result = DrawRasterizedPage(ExportBoundsOf(item, options.exportSpreads), spread, graphics.get(),
                                drawing_flags::kExport, options, controller.GetAssetManager());
  } else if (IDrawManager* manager = graphics->GetDrawManager()) {
    if (options.bracketDrawing) manager->BeginBracket();
    if (!perLayer) {
      result = manager->Draw(context.GetGraphicsData(), spread, drawing_flags::kExport);
    } else {
      const LayerPort layerPort(working.get());
      // One pass for each document layer, which lets only its own items through.
      for (const UIDRef& layer : layers) {
        const DrawEventHandlerHolder only = InstallLayerDrawEventHandler(layer);
        if (result == kSuccess)
          result = manager->Draw(context.GetGraphicsData(), spread, drawing_flags::kExport);
      }
    }
    if (options.bracketDrawing) manager->EndBracket();
  }
  if (grouped) zov::Check(working->EndTransparencyGroup(working.get()));
  if (result == kSuccess) result = CheckBossPortError(boss);
  return result;
}

}  // namespace

ErrorCode LumapageExportController::Export(IKXStream* stream, const UIDList* items, std::int32_t uiFlags,
                                           const KXString& format, bool selection) {
  if (!items) return kFailure;
  const DrawEventHandlerHolder hostHandler = InstallDrawEventHandler(kHostDrawEventHandlerClass);
  DrawEventHandlerHolder selectionHandler;
  if (selection) selectionHandler = InstallSelectionDrawEventHandler(*items);
  ExportOptions options;
  GetOptions(options);
  DrawEventHandlerHolder groupingHandler;
  if (options.groupTransparentItems) groupingHandler = InstallDrawEventHandler(kLumapageDrawEventHandlerBoss);

  const UIDList list = !options.exportSpreads && !selection ? *items : MapItemsToParents(*items);
  bool preview = false;
  ErrorCode result = BeginExport(stream, selection ? *items : list, selection, preview);

  std::optional<ExportProgress> progress;
  if (result == kSuccess && ShowsProgress(uiFlags)) {
    progress.emplace(list, options.exportSpreads);
    progress->CreateBars(format, preview);
  }
  ExportRun run{*this, *items, options, selection, progress ? &*progress : nullptr, std::nullopt, {}};
  if (options.flattenTransparency == 1 || WantsPaperColor())
    run.paper = GetDocumentPaperColor(items->GetDataBase()).value_or(kWhitePaper);
  GetBounds(run.stage);
  if (options.drawLayersSeparately && !options.rasterizePages && !selection)
    run.layers = CollectDrawLayers(items->GetDataBase());

  for (std::size_t i = 0; i < list.size() && result == kSuccess; ++i) result = run.DrawSpread(list.GetRef(i));

  // An end that raised stopped half-way: the controller lets go of what it still holds.
  const bool finishing = result == kSuccess;
  bool finishRaised = false;
  if (finishing) result = Guarded([&] { return FinishExport(); }, &finishRaised);
  if (!finishing || finishRaised) AbortExport();
  return result;
}

}  // namespace lumapage
