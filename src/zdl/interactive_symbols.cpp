// Buttons, multi-state objects, host layers and media items: each structural event of the host's
// drawing opens or closes a symbol on the port's stack, or copies a file beside the package.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/item_tree_feature.h"
#include "lumapage/motion/i_animation_core.h"
#include "lumapage/motion/motion_drawing.h"
#include "lumapage/naming.h"
#include "tessaryn/colors.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "text/tlf_text_context.h"
#include "zdl_port.h"

namespace lumapage::zdl {
namespace {

constexpr ErrorCode kLinkedFileMissing = 0x2053D;
const tvlo::CTVColor kLayerOutline{79, 255, 79};

// A host layer's colour as the package's layer outline: each component of 0 to 1 as 0 to 255.
tvlo::CTVColor LayerOutlineOf(const UIDRef& layer, UID color) {
  Ref<IInterfaceColors> colors = UtilsBoss::QueryUtils<IInterfaceColors>();
  if (!colors) return kLayerOutline;
  RGBColor rgb;
  colors->GetColorComponents(layer.database, color, rgb);
  auto component = [](double value) {
    const float scaled = float(value) * 255.0f;
    // Truncated toward zero; a colour object holds no negative component.
    const auto wide = scaled > 0 ? std::uint16_t(std::fmin(scaled, 65535.0f)) : std::uint16_t(0);
    return std::uint16_t(std::min<std::uint16_t>(wide, 255));
  };
  return {component(rgb.red), component(rgb.green), component(rgb.blue)};
}

// The motion XML for an export: without its 3-D properties, and with its filters switched off for
// an item drawn in three dimensions.
std::uint32_t MotionXMLOptions(const UIDRef& item) {
  return kWithout3D | (QueryItemTreeFeature(item, ItemTreeFeature::kDepth) ? kFiltersDisabled : 0u);
}

// A motion of an item set in live text, which the text places where the motion ends: the motion
// object first holds, for one frame, a rectangle of the item's size moved back to where it starts.
struct InlineMotionOffset {
  KXRect bounds;
  Matrix6 matrix;
};

// The "Animation" layer of a motion object: one key frame as long as the motion, carrying the motion
// as text, whose elements receive the item's drawing.
void WriteMotionAnimationLayer(Symbol& symbol, const WideString& xml, std::uint32_t frames,
                               const std::optional<InlineMotionOffset>& offset) {
  IZDLHandler& writer = *symbol.writer();
  symbol.Push<LayerScoper>("Animation", kLayerOutline, 1u, LayerSwitches{1, 0, 0, 0});
  symbol.Push<PropertyScoper<Property::kLayerFrames>>();
  if (offset) {
    FrameScoper start(writer, 0u);
    PropertyScoper<Property::kFrameElements> elements(writer);
    RectangleScoper rectangle(writer, offset->bounds.Width(), offset->bounds.Height(), 0.0, 0.0);
    WriteElementMatrix(writer, offset->matrix);
  }
  tvlo::CZDFrameAttributes frame;
  tvlo::FieldOf<1>(frame) = offset ? 1 : 0;
  tvlo::FieldOf<2>(frame) = frames;
  tvlo::FieldOf<5>(frame) = 1;
  tvlo::FieldOf<6>(frame) = 0x1FFFFF;
  tvlo::FieldOf<8>(frame) = 3;
  tvlo::FieldOf<9>(frame) = 0;
  tvlo::FieldOf<10>(frame) = 0;
  tvlo::FieldOf<13>(frame) = 1;
  symbol.Push<FrameScoper>(frame);
  {
    PropertyScoper<Property::kAnimationText> text(writer);
    const std::string utf8 = KXString(xml).GetUTF8String();
    ThrowOnTervaloError(writer.WriteTextBlock(utf8.c_str(), std::uint32_t(utf8.size())));
  }
  symbol.Push<PropertyScoper<Property::kFrameElements>>();
}

// The path's displacement of a motion that plays to or from the item's place, when it has one.
std::optional<std::array<double, 2>> PathDisplacement(const UIDRef& item, const IAnimationCore& core) {
  Ref<Facade::IAnimationFacade> facade = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  const std::int32_t mode = facade ? facade->GetAmAOMode(item) : 0;
  double dx = 0, dy = 0;
  if ((mode != 1 && mode != 2) || !core.GetPathEndOffset(dx, dy)) return std::nullopt;
  return std::array{dx, dy};
}

// Moves by minus the displacement (and never writes a negative zero).
Matrix6 MovedBack(const std::array<double, 2>& displacement) {
  return {1, 0, 0, 1, 0.0f - float(displacement[0]), 0.0f - float(displacement[1])};
}

// Where a motion on an item of live text starts: none but for such an item moved along a path.
std::optional<InlineMotionOffset> InlineOffset(const text::PortTextState* text, std::int32_t textExport,
                                               const UIDRef& item, const IAnimationCore& core) {
  constexpr std::int32_t kTLFText = 3;
  if (!text || !text->current || !text->current->story.IsValid() || textExport != kTLFText ||
      !text->inlineItem.IsValid())
    return std::nullopt;
  const auto displacement = PathDisplacement(item, core);
  // A displacement that is not a number counts as one.
  if (!displacement || ((*displacement)[0] == 0.0 && (*displacement)[1] == 0.0)) return std::nullopt;
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  return InlineMotionOffset{geometry ? geometry->GetBoundingBox() : KXRect(), MovedBack(*displacement)};
}

// The key frame of a button state: up, over and down have their own, any other state the first.
std::uint32_t ButtonFrame(std::int32_t state) { return state == 1 || state == 2 ? std::uint32_t(state) : 0; }

}  // namespace

// What the item paints, its stroke included, in its own coordinates: its symbol's content starts
// at their top left corner. An item that cannot tell has its paths' bounds.
KXRect ItemSymbolBounds(const UIDRef& item) {
  if (Ref<IDrawable> drawn = Query<IDrawable>(item)) return drawn->GetDrawBounds(KXMatrix());
  if (Ref<IGeometry> geometry = Query<IGeometry>(item)) return geometry->GetInnerBounds();
  return {};
}

// The instance restores the item's place and linear part; inside the symbol the content stands
// relative to the item's top left corner.
ZDLPort::ItemPlacement ZDLPort::PlaceItem(const UIDRef& item, const GState& state) {
  const KXRect bounds = ItemSymbolBounds(item);
  const float left = float(bounds.left), top = float(bounds.top);
  const DRWMatrix m = state.GetMatrix();
  const DRWMatrix n = InvertMatrix2x3(m);
  return {{m.a, m.b, m.c, m.d, m.a * left + m.c * top + m.tx, m.b * left + m.d * top + m.ty},
          {n.a, n.b, n.c, n.d, -n.a * left - n.c * top + n.tx, -n.b * left - n.d * top + n.ty}};
}

void ZDLPort::OpenItemSymbol(const GState& state, const ItemPlacement& placement,
                             GraphicsSmartPtr<Symbol> symbol, const UIDRef& item,
                             const KXString& instanceName) {
  GraphicsSmartPtr<SymbolContext> context;
  if (symbol) {
    context = MakeGraphicsObject<SymbolContext>(std::move(symbol), GStateSnapshot(state), placement.instance);
    context->item() = item;
    context->instanceName() = ToUTF8(instanceName);
  }
  if (PushSymbolContext(std::move(context))) return;
  if (drw::PortHandle port = state.GetPort()) {
    zov::Check(port->GSave(port.get()));
    port->Concat(port.get(), &placement.content);
  }
}

// The end of an item's symbol restores the drawing port also when the symbol could not be ended.
void ZDLPort::CloseItemSymbol(SymbolKind kind, const GState& state) {
  if (!EndSymbolsAbove(kind)) {
    if (stack_.empty())
      Fail(kZDLWriteFailed);
    else
      WriteSymbolInstance(true);
  }
  if (drw::PortHandle port = state.GetPort()) zov::Check(port->GRestore(port.get()));
}

KXString ZDLPort::MakeUniqueSymbolName(const KXString& name, const KXString& fallback) const {
  KXString unique("Ts_");
  unique.Append(LacksAlphanumeric(name) ? fallback : name);
  return MakeIdentifierKXString(assets_->MakeUniqueName(unique));
}

zov::CZOVError ZDLPort::BeginButtonPageItem(const UIDRef& item, const GState& state) {
  return Run([&] {
    const ItemPlacement placement = PlaceItem(item, state);
    OpenItemSymbol(state, placement, CreateSymbol(SymbolKind::kButton, KXString("Button"), true, false), {},
                   KXString());
  });
}

zov::CZOVError ZDLPort::BeginButtonState(std::int32_t buttonState) {
  return Run([&] {
    EndSymbolsAbove(SymbolKind::kButton);
    if (stack_.empty()) {
      Fail(kZDLWriteFailed);
      return;
    }
    WriteSymbolFrame(*stack_.back()->symbol(), ButtonFrame(buttonState));
  });
}

zov::CZOVError ZDLPort::EndButtonState(std::int32_t) { return error_; }

zov::CZOVError ZDLPort::EndButtonPageItem(const UIDRef&, const GState& state) {
  return Run([&] { CloseItemSymbol(SymbolKind::kButton, state); });
}

zov::CZOVError ZDLPort::BeginMSOPageItem(const UIDRef& item, const GState& state) {
  return Run([&] {
    const ItemPlacement placement = PlaceItem(item, state);
    const KXString name = GetPageItemName(KXString("MSO"), item);
    auto symbol = CreateSymbol(SymbolKind::kMultiState, name, true, false);
    const KXString instanceName =
        symbol ? MakeUniqueSymbolName(name, AppendUIDToName(KXString("MSO"), item)) : KXString();
    OpenItemSymbol(state, placement, std::move(symbol), item, instanceName);
  });
}

// The state's plain symbol stays open until the next state or the object's end places it.
zov::CZOVError ZDLPort::BeginMSOState(std::int32_t msoState) {
  return Run([&] {
    if (EndSymbolsAbove(SymbolKind::kMultiState) || stack_.empty()) {
      Fail(kZDLWriteFailed);
      return;
    }
    SymbolContext& object = *stack_.back();
    Symbol& symbol = *object.symbol();
    WriteSymbolFrame(symbol, symbol.nextFrame()++);
    const std::uint32_t state = std::uint32_t(msoState);
    const KXString name = MakeMSOStateName(object.item(), state);
    const KXString instanceName = MakeUniqueSymbolName(name, MakeMSOStateUIDName(object.item(), state));
    auto plain = CreateSymbol(SymbolKind::kPlain, name, true, true);
    GraphicsSmartPtr<SymbolContext> context;
    if (plain) {
      context = MakeGraphicsObject<SymbolContext>(std::move(plain));
      context->instanceName() = ToUTF8(instanceName);
    }
    PushSymbolContext(std::move(context));
  });
}

zov::CZOVError ZDLPort::EndMSOState(std::int32_t) { return error_; }

zov::CZOVError ZDLPort::EndMSOPageItem(const UIDRef&, const GState& state) {
  return Run([&] { CloseItemSymbol(SymbolKind::kMultiState, state); });
}

// `data` is the group's lumo::AnimationCoreItemInfo: the animated item and its motion.
zov::CZOVError ZDLPort::BeginMotionPreset(const void* data, std::size_t size, const GState& state) {
  return Run([&] {
    const auto* info = size == sizeof(lumo::AnimationCoreItemInfo)
                           ? static_cast<const lumo::AnimationCoreItemInfo*>(data)
                           : nullptr;
    WideString xml;
    if (!info || !info->core || !info->core->GetMotionXml(xml, MotionXMLOptions(info->item))) {
      Fail(kZDLWriteFailed);
      return;
    }
    const UIDRef& item = info->item;
    const ItemPlacement placement = PlaceItem(item, state);
    const auto frames = std::uint32_t(std::floor(kFrameRate * info->core->GetDuration()));
    const KXString name = GetPageItemName(KXString("MotionObject"), item);
    const std::optional<InlineMotionOffset> offset =
        InlineOffset(text_.get(), settings_.textExport, item, *info->core);
    GraphicsSmartPtr<Symbol> symbol = CreateSymbol(SymbolKind::kMotion, name, false, false);
    KXString instanceName;
    if (symbol) {
      WriteMotionAnimationLayer(*symbol, xml, frames, offset);
      instanceName = MakeUniqueSymbolName(name, AppendUIDToName(KXString("MotionObject"), item));
    }
    OpenItemSymbol(state, placement, std::move(symbol), item, instanceName);
    if (error_) return;

    // The item's own drawing, moved back along its path where the motion plays it from the path's end.
    const KXString itemName = GetPageItemName(KXString("PageItem"), item);
    GraphicsSmartPtr<Symbol> plain = CreateSymbol(SymbolKind::kPlain, itemName, true, true);
    GraphicsSmartPtr<SymbolContext> context;
    if (plain) {
      const auto displacement = PathDisplacement(item, *info->core);
      context = MakeGraphicsObject<SymbolContext>(std::move(plain), std::nullopt,
                                                  displacement ? MovedBack(*displacement) : kIdentity6);
      context->instanceName() =
          ToUTF8(MakeUniqueSymbolName(itemName, AppendUIDToName(KXString("PageItem"), item)));
    }
    PushSymbolContext(std::move(context));
  });
}

zov::CZOVError ZDLPort::EndMotionPreset(const GState& state) {
  return Run([&] { CloseItemSymbol(SymbolKind::kMotion, state); });
}

zov::CZOVError ZDLPort::BeginLayer(const UIDRef& layer) {
  return Run([&] {
    // A layer belongs to a page: without one open there is nothing to hold it.
    if (!current_) {
      Fail(kZDLWriteFailed);
      return;
    }
    if (!EndSymbolsAbove(SymbolKind::kPage) && current_) BeginSymbolLayer(*current_, layer);
  });
}

zov::CZOVError ZDLPort::EndLayer(const UIDRef&) { return error_; }

// Consecutive host layers of one document layer continue the open ZDL layer.
void ZDLPort::BeginSymbolLayer(Symbol& symbol, const UIDRef& layer) {
  if (symbol.kind() != SymbolKind::kPage) return;
  Ref<ISpreadLayer> host = Query<ISpreadLayer>(layer);
  if (!host) return;
  const UID documentLayer = host->GetDocLayerUID();
  if (documentLayer.Get() == symbol.currentLayer()) return;
  symbol.PopScopersToLayerList();
  symbol.currentLayer() = documentLayer.Get();
  const std::uint32_t first = symbol.firstLayer() ? 1 : 0;
  symbol.Push<LayerScoper>(
      ToUTF8(host->GetName()).c_str(), LayerOutlineOf(layer, host->GetColor()), 0u,
      LayerSwitches{host->AllowsTextThreads() ? 1u : 0u, host->IsVisible() ? 1u : 0u, first, first});
  symbol.firstLayer() = false;
  symbol.Push<PropertyScoper<Property::kLayerFrames>>();
  WriteSymbolFrame(symbol, 0);
}

// Media items put nothing into the document: their linked files, and a video's player skin, go
// into the working folder. Media the export cannot carry, and a video that plays from a URL, leave
// nothing there.
zov::CZOVError ZDLPort::AddMediaItem(const UIDRef& item, std::int32_t kind) {
  return Run([&] {
    Ref<IMediaUtils> media = UtilsBoss::QueryUtils<IMediaUtils>();
    if (!media || media->IsUnsupported(item) || !workingAssets_) return;
    if (kind == std::int32_t(MediaKind::kVideo)) {
      KXString url;
      if (media->PlaysFromURL(item, url)) return;
      KXString skin;
      if (Ref<IMediaAttributes> attributes = Query<IMediaAttributes>(item);
          attributes && attributes->GetText(media_keys::kSkin, skin) == kSuccess)
        if (std::optional<TsFile> file = media->GetSkinFile(skin)) {
          KXString copiedSkin;
          workingAssets_->CopyFileAsset(*file, copiedSkin);
        }
    }
    AssetName copied;
    AssetStatus status = AssetStatus::kWritten;
    const ErrorCode result = workingAssets_->CopyLinkedFileAsset(copied, item, status);
    if (result != kLinkedFileMissing) Fail(result);
  });
}

}  // namespace lumapage::zdl
