/*
 * Gathers the pages, symbols and media of an export and then writes the main document that ties
 * them together. BeginDocument stores the stage size that EndDocument later needs; in between,
 * BeginPage and EndPage bracket the paints of a page. Open symbols form a stack whose top is
 * mirrored in current_, the target of fills and strokes; closing one places its instance in the
 * symbol below it. Pages have no symbol below them, so they are listed in pageList_ and become
 * frames of the main timeline in EndDocument. Operations run inside Guard, which turns a standard
 * exception into the stored error.
 */
#include "zdl_port.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "bitmap_writer.h"
#include "lumapage/error_conversion.h"
#include "lumapage/export_preferences.h"
#include "lumapage/item_geometry.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "shape_writer.h"
#include "swatches.h"
#include "tessaryn/document.h"
#include "tessaryn/session.h"
#include "tessaryn/text_rendering.h"
#include "text/tlf_text_context.h"

namespace lumapage::zdl {
namespace {

const tvlo::CTVColor kLayerOutline{79, 255, 79};
constexpr std::string_view kVectorTextGroup = "Ts_Lumo_VectorText";

std::uint16_t ColorComponent(double value) {
  const double scaled = std::trunc(value * 255.0);
  return std::uint16_t(std::clamp(scaled, 0.0, 255.0));
}

// The blend code and symbol type with which an instance of a symbol of `kind` is placed.
struct Placement {
  std::uint32_t blendCode = kNormalBlendCode;
  std::uint32_t symbolType = kGraphicSymbolType;
};

// Where a motion object's content turns and scales: the animation's reference point, fractions of
// the item's box, in the content's own coordinates (the box's top left is their origin).
std::array<double, 2> RegistrationPoint(const UIDRef& item) {
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  if (!geometry) return {0, 0};
  Ref<IAnimationAttributeData> animation = Query<IAnimationAttributeData>(item);
  // Without animation data the centre of the box stands in. The fraction is rebased in place
  // before it is scaled, so a rebased (0.5, 0.5) in a 200 by 80 box gives (100, 40).
  KXPoint fraction = animation ? animation->GetReferencePoint() : KXPoint{0.5, 0.5};
  RebaseReferencePoint(geometry.get(), &fraction);
  const KXRect bounds = ItemSymbolBounds(item);
  return {fraction.x * bounds.Width(), fraction.y * bounds.Height()};
}

}  // namespace

// The base class is initialised first, so it takes its copy of `assets` before the member
// initialiser moves the pointer away. `file` is kept as a plain pointer that the destructor does
// not delete: it must stay alive while the port is used.
ZDLPort::ZDLPort(tvlo::CZDLFile* file, const ZDLPortSettings& settings, GraphicsSmartPtr<AssetManager> assets,
                 GraphicsSmartPtr<AssetManager> workingAssets)
    : FXGPort(assets),
      file_(file),
      settings_(settings),
      assets_(std::move(assets)),
      workingAssets_(std::move(workingAssets)) {}

ZDLPort::~ZDLPort() {
  // Symbols still open end their elements; their writers go with the discarded package.
  while (!stack_.empty()) stack_.pop_back();
}

// The answer is the stored error, which may be an earlier one than the error just passed in.
zov::CZOVError ZDLPort::SetZOVError(const zov::CZOVError& error) {
  if (!error_) error_ = error;
  return error_;
}

zov::CZOVError ZDLPort::Fail(ErrorCode code) {
  if (code != 0) SetZOVError(ErrorCodeToZOVError(code));
  return error_;
}

void ZDLPort::BeginDocument(const UIDRef& document, std::uint32_t stageWidth, std::uint32_t stageHeight,
                            const UIDList& pages) {
  document_ = document;
  stageWidth_ = stageWidth;
  stageHeight_ = stageHeight;
  exportedItems_ = pages;
  // The session's text rendering, as it is when the export begins.
  if (Ref<ITextRenderingPrefs> rendering = QuerySessionPreferences<ITextRenderingPrefs>())
    if (const TextRenderingSetting* setting = rendering->GetEntry(rendering->GetCurrentIndex()))
      textState().compactFontRendering = setting->compactFontOutlines;
  // Inline objects without an item of their own are named by numbers that no UID takes.
  if (document.database) textState().inlineCounter = document.database->GetHighestUID().Get() + 1;
}

// After any stored error Run answers at once, so the main document is not even begun.
zov::CZOVError ZDLPort::EndDocument() {
  return Run([&] { WriteDocument(); });
}

void ZDLPort::WriteDocument() {
  // Abandoned, so that the package is not written, unless the library took it back complete.
  struct MainWriter {
    // Owned by this holder until ReleaseZDLWriter clears it. If anything below throws, the
    // destructor deletes the writer during unwinding.
    IZDLHandler* writer = nullptr;
    MainWriter() = default;
    // A copy would delete the same writer a second time.
    MainWriter(const MainWriter&) = delete;
    MainWriter& operator=(const MainWriter&) = delete;
    ~MainWriter() { delete writer; }
  } held;
  ThrowOnTervaloError(file_->CreateZDLWriter(&held.writer, false, nullptr, 1));
  // Guard catches this as a std::exception and stores kZDLWriteFailed.
  if (!held.writer) throw std::runtime_error("Tervalo error");
  IZDLHandler* const main = held.writer;
  {
    // The block must end before the writer is released: the scopers in it are destroyed in reverse
    // order, from the frames out to the document, and they still write through `main` as they
    // close.
    tvlo::CZDDocumentAttributes attributes("2.0");
    attributes.width = double(stageWidth_);
    attributes.height = double(stageHeight_);
    attributes.frameRate = kFrameRate;
    if (auto paper = GetDocumentPaperColor(document_.database))
      attributes.background = {ColorComponent((*paper)[0]), ColorComponent((*paper)[1]),
                               ColorComponent((*paper)[2])};
    const tvlo::CZDAccessAttribGroup access;
    DocumentScoper document(*main, main->StartDocument(&attributes, &access));
    WriteLibrary(*main);
    WriteSwatches(*main);
    PropertyScoper<Property::kDocumentTimelines> timelines(*main);
    TimelineScoper scene(*main, "Scene 1");
    PropertyScoper<Property::kTimelineLayers> layers(*main);
    LayerScoper layer(*main, "Layer 1", kLayerOutline, 0, LayerSwitches{1, 0, 1, 1});
    PropertyScoper<Property::kLayerFrames> frames(*main);
    WritePageFrames(*main);
  }
  // A released writer is cleared.
  ThrowOnTervaloError(file_->ReleaseZDLWriter(&held.writer));
}

// A property is opened only when its list has entries, so an export without media writes no empty
// media property. Entries come out in the order in which they were added.
void ZDLPort::WriteLibrary(IZDLHandler& main) {
  if (!mediaObjects_.empty()) {
    PropertyScoper<Property::kMediaItems> media(main);
    for (const auto& object : mediaObjects_) object->Write(main);
  }
  if (!symbolObjects_.empty()) {
    PropertyScoper<Property::kSymbolItems> symbols(main);
    for (const auto& object : symbolObjects_) object->Write(main);
  }
}

void ZDLPort::WritePageFrames(IZDLHandler& main) {
  // The halves are whole numbers: a stage 1025 wide gives 512, not 512.5.
  const tvlo::CTVReal x{double(stageWidth_ >> 1)}, y{double(stageHeight_ >> 1)};
  for (const PageFrameRecord& page : pageList_) {
    FrameScoper frame(main, page.frameIndex);
    PropertyScoper<Property::kFrameElements> elements(main);
    SymbolInstanceScoper instance(main, page.symbolName.c_str(),
                                  page.isolated ? kLayerBlendCode : kNormalBlendCode, nullptr,
                                  kGraphicSymbolType);
    PropertyScoper<Property::kTransformationPoint> point(main);
    main.WritePoint(&x, &y);
  }
}

GraphicsSmartPtr<Symbol> ZDLPort::CreateSymbol(SymbolKind kind, const KXString& name, bool withLayer,
                                               bool withFrame) {
  // The symbol joins the library as soon as it is opened, not when it is closed. The result is
  // null if it could not be opened, and then nothing is added; callers have to check.
  auto symbol = OpenSymbolDocument(kind, file_, *assets_, name, withLayer, withFrame);
  if (symbol) symbolObjects_.push_back(CreateSymbolObject(symbol->assetPath()));
  return symbol;
}

// Bounds and state are not used. `prepared` arrives as `isolated` and `perLayer` as `rasterized`
// in the overload that does the work.
zov::CZOVError ZDLPort::BeginPage(const UIDRef& spread, const DRWIntRect&, const GState&, bool prepared,
                                  bool perLayer) {
  return BeginPage(spread, prepared, perLayer);
}

zov::CZOVError ZDLPort::EndPage(const GState&) { return EndPage(); }

zov::CZOVError ZDLPort::BeginPage(const UIDRef& page, bool isolated, bool rasterized) {
  return Run([&] {
    const KXString pages = GetSpreadPagesText(page, settings_.spreads);
    KXString name(settings_.spreads ? "Spread_" : "Page_");
    name.Append(pages);
    // When the page's layers follow on their own, the symbol is opened without a layer and frame,
    // which BeginLayer is then left to provide.
    auto symbol = CreateSymbol(SymbolKind::kPage, name, !rasterized, !rasterized);
    // The record takes the name from the symbol itself, not the requested one, because the main
    // timeline refers to the symbol by it. Frame indexes start at 0.
    if (symbol) pageList_.push_back({pageCounter_, symbol->name(), isolated});
    // A null context makes PushSymbolContext store the write failure, so a page that could not be
    // opened ends the export's output.
    PushSymbolContext(symbol ? MakeGraphicsObject<SymbolContext>(symbol) : nullptr);
    ++pageCounter_;
  });
}

zov::CZOVError ZDLPort::EndPage() {
  return Run([&] {
    // Closes whatever is still open above the page and then the page itself. An error stops the
    // loop; otherwise it ends because each call pops one entry.
    while (!stack_.empty() && !WriteSymbolInstance(true)) {
    }
  });
}

zov::CZOVError ZDLPort::PushSymbolContext(GraphicsSmartPtr<SymbolContext> context) {
  if (!context) return Fail(kZDLWriteFailed);
  // Read before the context is moved into the stack. current_ has to stay the symbol of
  // stack_.back(), since paints go to the one and placement data comes from the other.
  current_ = GraphicsSmartPtr<Symbol>(context->symbol());
  stack_.push_back(std::move(context));
  return error_;
}

zov::CZOVError ZDLPort::WriteSymbolInstance(bool placeInstance) {
  if (stack_.empty()) return Fail(kZDLWriteFailed);
  GraphicsSmartPtr<SymbolContext> top = std::move(stack_.back());
  stack_.pop_back();
  // The parent becomes current before the instance is placed, because PlaceInstance writes into
  // current_.
  current_ = stack_.empty() ? nullptr : GraphicsSmartPtr<Symbol>(stack_.back()->symbol());
  // Guard and not Run: the popped symbol is closed even if an error is already stored, and that
  // error is still the answer.
  return Guard([&] {
    top->symbol()->Close();
    if (!placeInstance || top->symbol()->kind() == SymbolKind::kPage || !current_) return;
    PlaceInstance(*top);
  });
}

void ZDLPort::PlaceInstance(SymbolContext& context) {
  const Symbol& symbol = *context.symbol();
  // A mode set on the context itself wins over that of its graphics state; with neither, the mode
  // is 0.
  const std::uint32_t blendMode =
      context.blendMode().value_or(context.state() ? context.state()->GetBlendingMode() : 0);
  double opacity = context.state() ? context.state()->GetAlpha() : 1.0;
  Placement placement;
  switch (symbol.kind()) {
    case SymbolKind::kIsolatedGroup:
    case SymbolKind::kAlphaLayer: placement.blendCode = kLayerBlendCode; break;
    case SymbolKind::kAlphaLayerContents:
      placement.blendCode = kLayerBlendCode;
      // Replaces the state's alpha: the contents are placed fully transparent.
      opacity = 0.0;
      break;
    case SymbolKind::kBlend:
      if (auto code = BlendCodeOfMode(blendMode))
        placement.blendCode = *code;
      else
        Fail(kZDLWriteFailed);
      break;
    case SymbolKind::kButton: placement.symbolType = kButtonSymbolType; break;
    default: break;
  }
  IZDLHandler& parent = *current_->writer();
  const std::string& name = context.instanceName();
  const char* instanceName = name.empty() ? nullptr : name.c_str();
  SymbolInstanceScoper instance(parent, symbol.name().c_str(), placement.blendCode, instanceName,
                                placement.symbolType);
  // An opacity within 1e-8 of 1 counts as opaque and writes no colour transform; 0.5 writes one
  // with an alpha of 0.5.
  if (std::abs(opacity - 1.0) >= 1e-8) {
    PropertyScoper<Property::kColorTransform> transform(parent);
    const tvlo::CTVColor black{0, 0, 0};
    const tvlo::CTVReal zero{0.0}, one{1.0}, alpha{opacity};
    parent.WriteColorTransform(&black, &zero, &zero, &alpha, &one, &one, &one, &zero, &zero, &zero, &zero);
  }
  // Placed in an inline item's symbol, the instance lies in the item's space.
  Matrix6 matrix = context.placement();
  if (const DRWMatrix* inlineSpace = InlineSpace()) {
    const DRWMatrix placed =
        Multiply({matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]}, *inlineSpace);
    matrix = {placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty};
  }
  WriteElementMatrix(parent, matrix);
  PropertyScoper<Property::kTransformationPoint> point(parent);
  // The symbol being placed has already been popped, so stack_.back() is the parent here. Only a
  // motion parent moves the point away from the origin.
  const auto [x, y] = current_->kind() == SymbolKind::kMotion ? RegistrationPoint(stack_.back()->item())
                                                              : std::array{0.0, 0.0};
  const tvlo::CTVReal px{x}, py{y};
  parent.WritePoint(&px, &py);
}

// Leaves the symbol of `kind` open. With page, group and blend open, asking for the group's kind
// closes just the blend; if no open symbol has the kind, the whole stack is closed.
zov::CZOVError ZDLPort::EndSymbolsAbove(SymbolKind kind) {
  while (!stack_.empty() && stack_.back()->symbol()->kind() != kind)
    if (WriteSymbolInstance(true)) break;
  return error_;
}

// Unlike EndSymbolsAbove, this also closes the symbol it looks for. A context that is not on the
// stack empties the stack, and the last step then finds nothing to do.
zov::CZOVError ZDLPort::EndSymbolsThrough(const SymbolContext* context, bool placeInstance) {
  while (!stack_.empty() && stack_.back().get() != context)
    if (WriteSymbolInstance(placeInstance)) return error_;
  if (!stack_.empty()) WriteSymbolInstance(placeInstance);
  return error_;
}

zov::CZOVError ZDLPort::Paint(const GState& state, PaintWriter writer) {
  if (error_) return error_;
  // A paint outside every symbol has nowhere to go.
  if (!current_) return Fail(kZDLWriteFailed);
  const bool suppressed = text_ && text::SuppressesPaint(*text_);
  zov::Object path;
  if (zov::CZOVError error = Guard([&] { path = state.GetPath(); })) return error;
  // Live text carries its own colours and opacity: what it paints stays in the blend symbol around
  // its frame. A paint dropped while an inline item's adornment is drawn leaves it alone too.
  const bool inLiveText = text_ && text_->current && text_->current->story.IsValid() &&
                          settings_.textExport == std::int32_t(TextExportMode::kPassThrough);
  const bool keepsBlend = inLiveText && (!suppressed || (text_->inlineItem.IsValid() && text_->adornment));
  if (!keepsBlend)
    if (zov::CZOVError error = Guard([&] { UpdateBlendSymbol(state, path.get(), nullptr); })) return error;
  // Checked only after the blend update: a suppressed paint can still end or open a blend symbol,
  // though it draws no shape.
  if (suppressed) return error_;
  // current_ is read here and not earlier, since the blend update may have changed the top of the
  // stack.
  return writer(*this, *current_, path.get(), state);
}

zov::CZOVError ZDLPort::Fill(const GState& state) { return Paint(state, WriteFillShape); }
zov::CZOVError ZDLPort::Stroke(const GState& state) { return Paint(state, WriteStrokeShape); }

// This key is dropped here and in EndGroup alike, so the base class sees balanced pairs.
zov::CZOVError ZDLPort::BeginGroup(std::string_view key, ZOVObject dictionary, const GState& state) {
  if (key == kVectorTextGroup) return error_;
  return FXGPort::BeginGroup(key, dictionary, state);
}

zov::CZOVError ZDLPort::EndGroup(std::string_view key, const GState& state) {
  if (key == kVectorTextGroup) return error_;
  return FXGPort::EndGroup(key, state);
}

// Holds one image at a time: a second call replaces the first, and EndRasterImage clears both
// fields without restoring anything. What comes in as `colorSpace` is what rasterImage() answers.
zov::CZOVError ZDLPort::BeginRasterImage(const UIDRef& item, ZOVObject colorSpace, const GState&) {
  rasterItem_ = item;
  rasterImage_ = colorSpace ? zov::Object::Share(colorSpace) : zov::Object();
  return error_;
}

zov::CZOVError ZDLPort::EndRasterImage(const GState&) {
  rasterItem_ = {};
  rasterImage_.reset();
  return error_;
}

// Has to be called before EndDocument, which writes the gathered objects into the library.
void AddMediaObject(ZDLPort& port, GraphicsSmartPtr<ExternalObject> object) {
  port.mediaObjects_.push_back(std::move(object));
}

GraphicsSmartPtr<ZDLPort> CreateZDLPort(tvlo::CZDLFile* file, IZDLExportPreferences* preferences,
                                        GraphicsSmartPtr<AssetManager> assets,
                                        GraphicsSmartPtr<AssetManager> workingAssets) {
  ZDLPortSettings settings;
  // Without preferences the defaults of ZDLPortSettings hold: spreads, text mode 3 and soft
  // hyphens kept.
  if (preferences) {
    settings.spreads = preferences->GetExportSpreads();
    settings.textExport = preferences->GetTextExport();
    settings.softHyphens = preferences->GetIhftFlag();
  }
  return MakeGraphicsObject<ZDLPort>(file, settings, std::move(assets), std::move(workingAssets));
}

}  // namespace lumapage::zdl
