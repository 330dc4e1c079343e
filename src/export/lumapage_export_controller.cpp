#include "lumapage/lumapage_export_controller.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "drw/drw_interfaces.h"
#include "export_progress.h"
#include "lumapage/error_conversion.h"
#include "lumapage/export_draw_event_handlers.h"
#include "lumapage/export_ids.h"
#include "lumapage/interactive_port_procs.h"
#include "lumapage/item_geometry.h"
#include "lumapage/spread_drawing.h"
#include "lumapage/spread_drawing_helpers.h"
#include "lumapage/swf/text_port_filter.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/locale.h"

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

DRWIntRect RoundOutward(const KXRect& r) {
  return {std::int32_t(std::floor(r.left)), std::int32_t(std::floor(r.top)), std::int32_t(RoundUp(r.right)),
          std::int32_t(RoundUp(r.bottom))};
}

// Announces the spread as a page to a port that carries the interactive procedures, and ends the page
// on every way out. The page procedures report nothing: what they answer is released unread.
class InteractivePage {
 public:
  InteractivePage(IKXUnknown* boss, const UIDRef& spread, const DRWIntRect& bounds, bool perLayer)
      : procs_(InteractivePortProcs::FromPort(GetBossDRWPort(boss))) {
    if (procs_) Unread(procs_.BeginPage(spread, bounds, false, perLayer));
  }
  ~InteractivePage() {
    if (procs_) Unread(procs_.EndPage());
  }
  InteractivePage(const InteractivePage&) = delete;
  InteractivePage& operator=(const InteractivePage&) = delete;

 private:
  static void Unread(ZOVError answer) { [[maybe_unused]] const zov::CZOVError released(answer); }

  InteractivePortProcs procs_;
};

ErrorCode CheckBossPortError(IKXUnknown* graphicsPort) {
  drw::PortHandle port = GetBossDRWPort(graphicsPort);
  if (!port) return kGenericFailure;
  return ConvertZOVError(zov::CZOVError(port->GetZOVError(port.get())));
}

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
};

// One spread: its port boss, the set-up, the host's drawing and the port's verdict.
ErrorCode ExportRun::DrawSpread(const UIDRef& item) {
  const bool pageAlone = !options.exportSpreads && !selection;
  const UIDRef spread = pageAlone ? GetParentItem(item) : item;
  // The rest of the spread belongs to its other pages: on this page's frame it would be drawn off the
  // stage and its buttons, links and motions declared there.
  const DrawEventHandlerHolder onPage =
      pageAlone ? InstallPageDrawEventHandler(item) : DrawEventHandlerHolder();
  KXMatrix matrix;
  Ref<IKXUnknown> boss = controller.CreatePortForSpread(item, matrix);
  Ref<ILumapagePort> port = Query<ILumapagePort>(boss);
  ErrorCode result = port ? kSuccess : kGenericFailure;
  if (port) {
    // A drawing error of the library arrives as an exception: it fails the spread like any other.
    try {
      result = DrawInto(item, spread, boss.get(), matrix);
    } catch (const zov::CZOVError& error) {
      result = ConvertZOVError(error);
      if (result == kSuccess) result = kGenericFailure;
    }
    if (result == kSuccess && progress) result = progress->Advance(item);
    if (result == kSuccess)
      result = port->CompleteSpread();
    else
      port->AbandonSpread();
  }
  EndSpreadPort(boss.get());
  return result;
}

ErrorCode ExportRun::DrawInto(const UIDRef& item, const UIDRef& spread, IKXUnknown* boss,
                              const KXMatrix& matrix) {
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss);
  drw::PortHandle drwPort = GetBossDRWPort(boss);
  const double scale =
      matrix.GetYScale() > matrix.GetXScale() + 1e-8 ? matrix.GetYScale() : matrix.GetXScale();
  // The text filter of the export's text mode; a port that carries one already keeps it.
  InstallTextPortFilter(drwPort, options.textExport, item.database, scale);
  if (!SetUpSpreadDrawing(item, drwPort.get(), graphics.get(), options, SpreadDrawingMode::kOwnPort))
    return kGenericFailure;
  const KXRect bounds = selection ? UnionSelectionBounds(items) : ExportBoundsOf(item, options.exportSpreads);

  if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(boss)) {
    attributes->SetRealAttr(view_port_attributes::kScale, scale);
    attributes->SetAttr(kLayerPolicy, kLayerPolicyValue);
  }
  controller.SetUpViewPort(graphics.get());
  graphics->Concat(matrix);
  const InitialMatrix initial(graphics.get(), bounds);
  ShellGraphicsContext context(boss);

  const InteractivePage page(boss, spread, RoundOutward(bounds), !layers.empty());
  if (!options.transparentBackground && paper) PaintRect(drwPort.get(), stage, *paper);

  ErrorCode result = kSuccess;
  if (options.rasterizePages) {
    result = DrawRasterizedPage(ExportBoundsOf(item, options.exportSpreads), spread, graphics.get(),
                                drawing_flags::kExport, options, controller.GetAssetManager());
  } else if (IDrawManager* manager = graphics->GetDrawManager()) {
    if (options.bracketDrawing) manager->BeginBracket();
    if (layers.empty()) {
      result = manager->Draw(context.GetGraphicsData(), spread, drawing_flags::kExport);
    } else {
      // One pass for each document layer, which lets only its own items through.
      for (const UIDRef& layer : layers) {
        const DrawEventHandlerHolder only = InstallLayerDrawEventHandler(layer);
        if (result == kSuccess)
          result = manager->Draw(context.GetGraphicsData(), spread, drawing_flags::kExport);
      }
    }
    if (options.bracketDrawing) manager->EndBracket();
  }
  if (result == kSuccess) result = CheckBossPortError(boss);
  return result;
}

}  // namespace

ErrorCode LumapageExportController::Export(IKXStream* stream, const UIDList* items, std::int32_t uiFlags,
                                           const KXString& format, bool selection) {
  if (!items) return kFailure;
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

  if (result == kSuccess)
    result = FinishExport();
  else
    AbortExport();
  return result;
}

}  // namespace lumapage
