#include "drw/drw_interfaces.h"
#include "lumapage/export_check.h"
#include "lumapage/factory_record.h"
#include "lumapage/info_records.h"
#include "lumapage/item_geometry.h"
#include "lumapage/page_templates.h"
#include "lumapage/public_utils.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/text.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

constexpr ClassID kPageDestinationClass{0x13505};
constexpr ClassID kURLDestinationClass{0x13506};
constexpr ClassID kTextAnchorClass{0x13504};
constexpr ImplementationID kLumoPublicUtilsImpl{0x20519};
constexpr std::int32_t kUnstrokedObject = 1;
constexpr std::int32_t kEveryObject = 4;

Ref<IHyperlink> FindHyperlinkOfSource(IDataBase* database, UID uid) {
  const UIDRef ref{database, uid};
  if (Ref<IHyperlink> hyperlink = Query<IHyperlink>(ref)) return hyperlink;
  if (Ref<IHyperlinkSource> source = Query<IHyperlinkSource>(ref))
    return Query<IHyperlink>(UIDRef{database, source->GetHyperlinkUID()});
  return {};
}

// Is the drawing of `graphics` an export's?
bool IsExportViewPort(const GraphicsData* graphics) {
  if (!graphics || !graphics->view) return false;
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphics->view);
  return attributes && attributes->GetAttr(view_port_attributes::kExportPort, 0) == 1;
}

class LumoPublicUtils : public CKXUnknown<ILumoPublicUtils> {
 public:
  explicit LumoPublicUtils(IBoss* boss) : CKXUnknown(boss) {}

  bool BeginHyperlinkGroup(IGraphicsPort* port, const UIDRef& item, const KXRect* area,
                           const KXMatrix* matrix) override {
    if (!port) return false;
    Ref<IHyperlinkSourceRef> sourceRef = Query<IHyperlinkSourceRef>(item);
    const UID source = sourceRef ? sourceRef->GetSourceUID() : item.uid;
    std::optional<HyperlinkDestination> destination = GetHyperlinkInfo(item.database, source);
    if (!destination || (destination->kind != kGoToURL && destination->kind != kGoToPage)) return false;

    auto info = MakeGraphicsObject<lumo::HyperlinkInfo>();
    info->kind = destination->kind;
    info->url = destination->url;
    info->destinationDataBase = destination->destination.database;
    info->destination = destination->destination.uid;
    // The area lies in the item's own coordinates: the port draws the button under the current matrix,
    // which holds the item's transform already. It is the item's geometry, not what its stroke paints,
    // so a line's link is as high as the line: the port keeps it at least one twip high.
    Ref<IGeometry> geometry = Query<IGeometry>(item);
    info->area = area ? *area : geometry ? geometry->GetInnerBounds() : KXRect{};
    info->matrix = matrix ? *matrix : InnerToSpreadMatrix(Query<ITransform>(item).get());
    if (Ref<IHyperlink> hyperlink = FindHyperlinkOfSource(item.database, source);
        hyperlink && !hyperlink->IsUnusable())
      if (Ref<IHyperlinkAppearance> look = Query<IHyperlinkAppearance>(hyperlink)) {
        info->border = look->HasBorder() ? 1 : 0;
        info->borderWidth = std::int32_t(look->GetBorderWidth());
        info->borderColorDataBase = item.database;
        info->borderColor = look->GetBorderColor();
        info->borderStyle = look->GetBorderStyle();
        info->highlight = look->GetHighlight();
      }
    // The matrix flag stays clear, also for text that is drawn as a raster: the rasterising filter
    // leaves the frame's transform on the port beneath, where the button is placed, and the
    // matrix's move added once more would put the button one move away.
    zov::Object dictionary;
    zov::Check(zov::Procs<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
    SetDictionaryObjectEntry(dictionary.get(), "Info", info.get());
    port->BeginGroup(kHyperlinkGroup, dictionary.get());
    return true;
  }
  bool BeginHyperlinkGroup(IGraphicsPort* port, const UIDRef& item) override {
    return BeginHyperlinkGroup(port, item, nullptr, nullptr);
  }
  ErrorCode EndHyperlinkGroup(IGraphicsPort* port) override {
    return port ? port->EndGroup(kHyperlinkGroup) : kFailure;
  }
  bool IsHyperlinkSource(GraphicsData* graphics, const UIDRef& item) override {
    if (!IsExportViewPort(graphics)) return false;
    Ref<ILumapagePort> port = Query<ILumapagePort>(graphics->view);
    if (!port || !port->IsInteractive()) return false;
    Ref<IBoss> boss = Query<IBoss>(item);
    if (!boss) return false;
    // Asked of every item drawn, and few are links: asking makes no link holder where none was
    // made, as one never made holds no link.
    if (boss->GetImplementation(IHyperlinkSourceRef::kDefaultIID).IsValid()) {
      Ref<IHyperlinkSourceRef> sourceRef = QueryIfMade<IHyperlinkSourceRef>(item);
      return sourceRef && sourceRef->GetSourceUID().IsValid();
    }
    if (Ref<IHyperlinkSource> source = Query<IHyperlinkSource>(item))
      return static_cast<bool>(Query<IHyperlink>(UIDRef{item.database, source->GetHyperlinkUID()}));
    return false;
  }

  void GetPageSize(const UIDList& items, double& width, double& height) override {
    const KXRect bounds = UnionSelectionBounds(items);
    width = bounds.Width();
    height = bounds.Height();
  }
  void MeasureItems(const UIDList& items, bool byGeometry, double& width, double& height) override {
    const ItemsSize size = MeasureItemList(items, byGeometry);
    width = size.width;
    height = size.height;
  }
  bool CheckDocumentBeforeExport(IKXUnknown* command, const UIDList& items, IDataBase* document,
                                 std::int32_t uiFlags, bool* warned) override {
    return lumapage::CheckDocumentBeforeExport(command, items, document, std::uint32_t(uiFlags), warned);
  }
  KXString GetResourcesFolderName(const TsFile& output) override {
    return lumapage::GetResourcesFolderName(output);
  }
  // Kind 4 is every object. Kind 1 is a container or a media item that carries no stroke of its own:
  // its stroke colour is the document's "none".
  bool IsSupportedObjectKind(IKXUnknown* object, std::int32_t kind) override {
    if (kind == kEveryObject) return true;
    if (kind != kUnstrokedObject) return false;
    Ref<IBoss> boss = object ? Query<IBoss>(object) : nullptr;
    const UIDRef item = boss ? boss->GetUIDRef() : UIDRef{};
    Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
    if (!tests || !(tests->IsMediaItem(item) || tests->IsContainer(item))) return false;
    Ref<IGraphicStyle> strokeAttributes = Query<IGraphicStyle>(item);
    return strokeAttributes && strokeAttributes->GetStroke().paint.kind == Paint::Kind::kNone;
  }
};

// In a movie a text anchor is the page that its text lies on.
std::optional<UIDRef> PageOfTextAnchor(const UIDRef& anchor) {
  Ref<ITextAnchorDestination> destination = Query<ITextAnchorDestination>(anchor);
  Ref<ITextMarker> marker =
      destination ? Query<ITextMarker>(UIDRef{anchor.database, destination->GetMarkerUID()}) : nullptr;
  Ref<ITextModel> text = marker ? marker->QueryTextModel() : nullptr;
  const std::int32_t index = marker ? marker->GetTextIndex() : -1;
  Ref<ITextFrame> frame = text && index >= 0 ? text->QueryFrameAt(index) : nullptr;
  Ref<IDocumentUtils> documents = UtilsBoss::QueryUtils<IDocumentUtils>();
  if (!frame || !documents) return std::nullopt;
  const auto page =
      Ref<IBoss>::Adopt(static_cast<IBoss*>(documents->QueryPageOf(frame.get(), IBoss::kDefaultIID)));
  if (!page) return std::nullopt;
  return page->GetUIDRef();
}

}  // namespace

std::optional<HyperlinkDestination> GetHyperlinkDestination(IDataBase* database, UID uid) {
  const UIDRef ref{database, uid};
  if (!database || !database->IsValidUID(uid)) return std::nullopt;
  const ClassID cls = database->GetClass(uid);
  if (cls == kPageDestinationClass) {
    Ref<IPageDestination> page = Query<IPageDestination>(ref);
    if (!page) return std::nullopt;
    return HyperlinkDestination{kGoToPage, {}, {database, page->GetPageUID()}};
  }
  Ref<IHyperlinkDestination> destination = Query<IHyperlinkDestination>(ref);
  if (cls == kURLDestinationClass && destination) {
    KXString url = destination->GetURL();
    FixURLScheme(url);
    return HyperlinkDestination{kGoToURL, url, {}};
  }
  if (cls == kTextAnchorClass && destination)
    if (std::optional<UIDRef> page = PageOfTextAnchor(ref)) return HyperlinkDestination{kGoToPage, {}, *page};
  return std::nullopt;
}

std::optional<HyperlinkDestination> GetHyperlinkInfo(IDataBase* database, UID source) {
  Ref<IHyperlink> hyperlink = FindHyperlinkOfSource(database, source);
  if (!hyperlink || hyperlink->IsUnusable()) return std::nullopt;
  return GetHyperlinkDestination(database, hyperlink->GetDestinationUID());
}

LUMAPAGE_IMPLEMENTATION(LumoPublicUtils, kLumoPublicUtilsImpl)

}  // namespace lumapage
