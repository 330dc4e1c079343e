#include "lumapage/spread_drawing.h"

#include "drw/drw_interfaces.h"
#include "lumapage/drw_port_stack.h"
#include "lumapage/item_geometry.h"
#include "lumapage/output_size.h"
#include "lumapage/port_context_handler.h"
#include "tessaryn/color_management.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

constexpr std::uint32_t kSRGBTag = 0x73524742;  // 'sRGB'
constexpr ViewPortAttribute kGroupTransparency{0x7C0B};
// What the document's workspace keeps for drawings; the drawing settings take it when it is there.
constexpr InterfaceID kWorkspaceDrawingData{0x1F05};

std::int32_t ResampleMethodOf(const ExportOptions& options) {
  return options.resampleMethod >= 1 && options.resampleMethod <= 3 ? options.resampleMethod : 0;
}

// What the host draws into a flattener follows the flattener's style, in the document's blending space.
zov::Object FlattenerColorSpace(const UIDRef& item, IGraphicsPort* graphicsPort,
                                const ExportOptions& options) {
  Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
  if (!transparency) return CreateDocumentColorSpace(item.database);
  Ref<IKXUnknown> workspace = Query<IKXUnknown>(GetExecutionContextSession()->GetWorkspace());
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphicsPort);
  transparency->ApplyFlattenerStyle(workspace.get(), options.flattenerStyle, options.flattenerKind5, item,
                                    attributes.get());
  zov::Object space = GetDocumentServiceColorSpace(item.database);
  return space ? space : CreateDocumentColorSpace(item.database);
}

}  // namespace

zov::Object GetDocumentServiceColorSpace(IDataBase* document) {
  Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
  Ref<IDocumentTransparency> service = transparency ? transparency->QueryDocumentService(document) : nullptr;
  return service ? zov::Object::Adopt(service->NewBlendingColorSpace()) : zov::Object();
}

bool PrepareItemDrawing(const UIDRef& item, bool byGeometry, bool plain) {
  constexpr std::int32_t kPlainFlags = 0x204, kInteractiveFlags = 0xA04;
  Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
  Ref<IDocumentTransparency> service =
      transparency ? transparency->QueryDocumentService(item.database) : nullptr;
  if (!service) return false;
  const KXRect bounds = ExportBoundsOf(item, byGeometry);
  const UIDRef drawn = Query<IGeometry>(item) ? item : GetParentItem(item);
  return service->HasTransparency(drawn, bounds, plain ? kPlainFlags : kInteractiveFlags);
}

std::array<std::int32_t, 15> MakeImageSettings(const ExportOptions& options) {
  const auto resolution = std::int32_t(RoundUp(options.resolution));
  const auto resample = std::int32_t(RoundUp(options.resampleResolution));
  const std::int32_t method = ResampleMethodOf(options);
  return {2, resolution, resample, 1,          0,        method, resolution, resample,
          1, 0,          method,   resolution, resample, 1,      0};
}

zov::Object CreateDocumentColorSpace(IDataBase*) {
  const auto& colors = zov::Procs<drw::ColorSpaceProcs>();
  zov::Object profile, space;
  if (!colors.GetStandardProfile(kSRGBTag, profile.Out()) && profile) {
    zov::CZOVError failed(colors.NewCalColorSpace(profile.get(), 0, space.Out()));
    if (!failed && space) return space;
  }
  zov::Check(colors.NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  return space;
}

Ref<IGraphicsPort> CreateViewPortWithDRWPort(ClassID cls, ZOVObject port) {
  Ref<IGraphicsPort> graphics = CreateObject<IGraphicsPort>(cls);
  if (Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(graphics)) {
    holder->SetDRWPort(port);
    graphics->PortChanged();
  }
  return graphics;
}

zov::Object CreateItemDRWObject(const UIDRef& item) {
  Ref<IColorManagementUtils> colors = UtilsBoss::QueryUtils<IColorManagementUtils>();
  return colors ? zov::Object::Adopt(colors->NewItemColorSpace(item)) : zov::Object();
}

bool SetUpSpreadDrawing(const UIDRef& item, ZOVObject port, IGraphicsPort* graphicsPort,
                        const ExportOptions& options, SpreadDrawingMode mode) {
  if (!graphicsPort) return false;
  if (Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(graphicsPort)) holder->SetDRWPort(port);
  graphicsPort->PortChanged();
  // The format's groups reach its handler through the wrapper on the port.
  if (Ref<ILumapagePortContextHandler> handler = Query<ILumapagePortContextHandler>(graphicsPort))
    handler->InstallPortWrapper();

  if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphicsPort)) {
    namespace vpa = view_port_attributes;
    attributes->Reset(item.database, 0);
    attributes->SetAttr(vpa::kExportPort, 1);
    if (options.applyResolution) {
      attributes->SetAttr(vpa::kResolutionApplies, 1);
      attributes->SetRealAttr(vpa::kResolution, options.resolution);
    }
    attributes->SetOption(1);
    attributes->SetSecondOption(1);
    if (options.groupTransparentItems) attributes->SetAttr(kGroupTransparency, 2);
    attributes->SetAttr(vpa::kNotInteractive, options.interactive ? 0 : 1);
  }

  IDataBase* document = item.database;
  zov::Object colorSpace = mode == SpreadDrawingMode::kIntoFlattener
                               ? FlattenerColorSpace(item, graphicsPort, options)
                               : CreateDocumentColorSpace(document);
  if (Ref<IDrawingSettings> settings = Query<IDrawingSettings>(graphicsPort)) {
    settings->SetColorSpace(colorSpace.get());
    Ref<IKXUnknown> documentObject =
        document ? Query<IKXUnknown>(UIDRef{document, document->GetRootUID()}) : nullptr;
    settings->SetDocument(documentObject.get());
    Ref<IKXUnknown> spread = Query<IKXUnknown>(GetParentItem(item));
    settings->SetSpread(spread.get());
    settings->SetMode(IDrawingSettings::Mode(mode));
    Ref<IDocument> root = Query<IDocument>(documentObject);
    Ref<IKXUnknown> workspaceData =
        root ? Query<IKXUnknown>(root->GetDocWorkspace(), kWorkspaceDrawingData) : nullptr;
    settings->SetWorkspaceDrawingData(workspaceData.get());
    settings->SetImageSettings(MakeImageSettings(options));
    const auto& colors = zov::Procs<drw::ColorSpaceProcs>();
    if (mode != SpreadDrawingMode::kIntoFlattener) {
      zov::Object decoder;
      zov::Check(colors.CreatePatternDecoderSegment(decoder.Out()));
      settings->AddPipelineSegment(decoder.Detach(), 1);
    }
    zov::Object cache;
    zov::Check(colors.CreateColorConvCacheMUXSegment(cache.Out()));
    settings->AddPipelineSegment(cache.Detach(), 1);
  }
  return true;
}

void EndSpreadPort(IKXUnknown* portBoss) {
  if (!portBoss) return;
  if (Ref<ILumapagePortContextHandler> handler = Query<ILumapagePortContextHandler>(portBoss))
    handler->ClearProxyPorts();
  if (Ref<IDRWPortStack> stack = Query<IDRWPortStack>(portBoss)) stack->PopAll();
  Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(portBoss);
  if (!holder) return;
  zov::Object fresh;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(fresh.Out()));
  holder->SetDRWPort(fresh.get());
  if (Ref<IGraphicsPort> port = Query<IGraphicsPort>(portBoss)) port->PortChanged();
}

}  // namespace lumapage
