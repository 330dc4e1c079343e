/*
 * Draws one spread into a movie clip of a SWF animation and turns some of its items into symbols
 * of their own. BeginPage sets up the clip, its drawing port and the page matrix, then hands a
 * port to the host. While the host draws, begin and end calls push and pop symbol contexts, and
 * the top one decides where new objects are placed. EndPage flushes the port, closes the clip and
 * shows it on the spread's frame; ResetPage drops the page instead. A context call that fails goes
 * through FailPage, which empties the stack.
 */
#include <cmath>

#include "drw/drw_interfaces.h"
#include "lumapage/drw_port_stack.h"
#include "lumapage/error_conversion.h"
#include "lumapage/export_preferences.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/item_geometry.h"
#include "lumapage/item_tree_feature.h"
#include "lumapage/motion/i_animation_core.h"
#include "lumapage/naming.h"
#include "lumapage/offscreen_rendering.h"
#include "lumapage/output_size.h"
#include "lumapage/port_context_handler.h"
#include "lumapage/swf/text_port_filter.h"
#include "swf_export_port_impl.h"
#include "tessaryn/colors.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/file.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Compared with a link's kind in AddHyperlink; a link of a kind other than these two gets a button
// without a name.
constexpr std::uint32_t kURLAction = 0x15605;
constexpr std::uint32_t kPageAction = 0x1561C;
// The one highlight for which a link gets a second clip for its pressed state.
constexpr std::int32_t kInvertingHighlight = 3;

// The item's movie as motion XML, in the binding's buffer; empty without one.
zov::SharedBuffer MotionXMLToBuffer(IAnimationCore& core, std::uint32_t flags) {
  std::int64_t length = 0;
  SharedBytes bytes = core.WriteMotionDescription(length, flags);
  // No bytes and zero bytes both give an empty buffer, which BeginMotionPreset treats as a
  // failure.
  if (!bytes || bytes->empty()) return {};
  return zov::SharedBuffer(std::span<const std::uint8_t>(*bytes));
}

}  // namespace

ILumapagePortContextHandler* SWFExportPort::GetContextHandler() const {
  Ref<ILumapagePortContextHandler> handler = Query<ILumapagePortContextHandler>(this);
  return handler.get();  // lives on the same boss
}

// May return a failure with some members already set; EndPage or ResetPage releases them. The
// drawing port reaches the host only near the end, once the clip, the clipping and the matrices
// are ready.
ErrorCode SWFExportPort::BeginPage(const SWFPageInfo& info, LumoInteractivityManager* manager,
                                   const ExportOptions& options, SharedContext* shared,
                                   AssetManager* assets) {
  animation_ = info.animation;
  spreadFrame_ = info.frame;
  symbolContext_ = info.symbolContext;
  item_ = info.item;
  // A negative size becomes 0 before the cast; otherwise -5 would turn into 4294967291.
  stageWidth_ = std::uint32_t(std::max(info.stageWidth, 0));
  stageHeight_ = std::uint32_t(std::max(info.stageHeight, 0));
  scale_ = info.scale;
  manager_ = GraphicsSmartPtr<LumoInteractivityManager>(manager);
  shared_ = GraphicsSmartPtr<SharedContext>(shared);
  assets_ = GraphicsSmartPtr<AssetManager>(assets);
  options_ = options;
  if (!animation_) return kGenericFailure;

  Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(this);
  // Kept for EndPage, which must pick the same frame again: index 1 with a preloader, index 0
  // without.
  preloader_ = preferences && preferences->GetPreloader();
  symbolFrame_ = zov::Object::Adopt(swf::Animation().GetFrame(animation_.get(), preloader_ ? 1 : 0));
  contexts_.clear();
  mediaPushed_.clear();

  const KXRect bounds = info.selection ? info.bounds : ExportBoundsOf(item_, options_.exportSpreads);
  const KXRect page = RoundRectOutwardDouble(bounds);
  // The size of the content on the stage, never more than the stage itself. Where it is smaller,
  // the offsets below position it.
  const std::uint32_t w = std::min(stageWidth_, swf::RoundUpSize(page.Width() * scale_));
  const std::uint32_t h = std::min(stageHeight_, swf::RoundUpSize(page.Height() * scale_));

  if (!symbolFrame_) return kGenericFailure;
  pageClip_ = zov::Object::Adopt(swf::Frame().NewMovieClip(symbolFrame_.get()));
  // Opens the clip's definition, which stays open while the host draws and is closed in EndPage.
  if (!pageClip_ || !swf::Clip().BeginDefinition(pageClip_.get())) return kGenericFailure;
  clipFrame_ = zov::Object::Adopt(swf::Clip().NewFrame(pageClip_.get()));
  if (!clipFrame_) return kGenericFailure;
  pagePort_ =
      swf::NewDrawingPort(stageWidth_, stageHeight_, clipFrame_, symbolFrame_, animation_, symbolContext_);
  // With a raster root the host draws into an image, but pagePort_ still exists and symbols are
  // still placed there. Otherwise both handles share one port.
  rootPort_ = options_.rasterRootPort ? NewRasterRootPort() : pagePort_;
  if (!pagePort_ || !rootPort_) return kGenericFailure;
  // Limits all drawing to the stage. The second NewPath empties the path, so that the stage's
  // rectangle is not part of what is drawn next.
  rootPort_->NewPath(rootPort_.get());
  rootPort_->Rect(rootPort_.get(), 0, 0, float(stageWidth_), float(stageHeight_));
  zov::Check(rootPort_->Clip(rootPort_.get()));
  rootPort_->NewPath(rootPort_.get());
  if (options_.traceDrawing && assets_)
    assets_->InstallTracingPort(rootPort_, "LumapageTrace", options_.traceFlag1, options_.traceFlag2);

  float x = 0, y = 0;
  // Keeps the selection's distance from the left edge, but not so far that it leaves the stage:
  // with a stage of 1000, a width of 500 and an offset of 600, x becomes 500.
  if (w != stageWidth_) {
    x = float((bounds.left - info.bounds.left) * scale_);
    if (float(w) + x > float(stageWidth_)) x = float(stageWidth_) - float(w);
  }
  // Half of the spare height, as a negative number: a stage of 600 and content of 400 give -100,
  // so the page matrix below translates by 500 instead of 600.
  if (h != stageHeight_) y = (float(h) - float(stageHeight_)) * 0.5f;
  pageMatrix_ = KXMatrix();
  // The negative scale turns the y axis over, and adding the stage's height brings the result back
  // onto the stage.
  pageMatrix_.Scale(scale_, -scale_).Translate(x, double(stageHeight_) + y);
  KXMatrix spreadMatrix;
  spreadMatrix.Scale(scale_, scale_).Translate(x, y);
  if (manager_) manager_->SetSpreadTransform({spreadMatrix, bounds});

  Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(this);
  if (!holder) return kGenericFailure;
  // The text filter goes on a second handle, so rootPort_ is not what is passed to it; EndPage
  // later reads the raster image from rootPort_.
  drw::PortHandle drawn = rootPort_;
  if (IDataBase* document = item_.database)
    InstallTextPortFilter(drawn, options_.textExport, document, scale_);
  // The holder must have the new port before PortChanged tells the graphics port about it.
  holder->SetDRWPort(drawn.get());
  if (Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(this)) graphics->PortChanged();
  if (ILumapagePortContextHandler* handler = GetContextHandler()) handler->InstallPortWrapper();
  return kSuccess;
}

// Succeeds without a manager too; the spread is then simply not registered.
ErrorCode SWFExportPort::AddSpread(const UIDRef& spread) {
  if (manager_) manager_->AddSpread(spread);
  return kSuccess;
}

// Needs the stage size that BeginPage has set. An empty handle means failure, and BeginPage then
// gives up the page.
drw::PortHandle SWFExportPort::NewRasterRootPort() {
  const zov::Object image =
      NewImageForRect({0, 0, std::int32_t(stageWidth_), std::int32_t(stageHeight_)}, false);
  if (!image) return {};
  zov::Object object;
  zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), object.Out()));
  drw::PortHandle port(std::move(object));
  if (!port) return {};
  // The page's y axis goes up, as in the page's own drawing port.
  port->Translate(port.get(), 0, float(stageHeight_));
  // Together with the translation this maps y to the height minus y: on a stage of 600, 0 goes to
  // 600 and 600 to 0.
  port->Scale(port.get(), 1, -1);
  return port;
}

// Succeeds only when the finished clip yields an object to show. Without an open page it fails,
// and in either case ReleaseAll lets go of what the page held.
ErrorCode SWFExportPort::EndPage() {
  ErrorCode result = kGenericFailure;
  // The image has to be fetched while rootPort_ still holds the raster port, so this comes before
  // the reset.
  if (options_.rasterRootPort && rootPort_ && assets_) {
    zov::Object image;
    zov::Check(zov::Procs<drw::RasterPortProcs>().GetImage(rootPort_.get(), image.Out(), nullptr));
    AssetName asset;
    std::uint32_t format = 0;
    AssetStatus status = AssetStatus::kNotRecorded;
    if (image)
      assets_->WriteImageAsset("SWFPortRaster", image.get(), asset, UIDRef(), nullptr, format, status);
  }
  rootPort_.reset();
  // Drawing still pending must be in the clip before EndDefinition closes it. Without a raster
  // root this is the port that rootPort_ shared, kept alive by pagePort_ until here.
  if (pagePort_) zov::Check(swf::NewPort().FlushGraphics(pagePort_.get()));
  pagePort_.reset();
  pageMatrix_ = KXMatrix();
  clipFrame_.reset();
  if (pageClip_ && swf::Clip().EndDefinition(pageClip_.get())) {
    zov::Object object = zov::Object::Adopt(swf::Clip().NewObject(pageClip_.get()));
    if (object) {
      swf::Object().SetDepth(object.get(), 1);
      swf::Frame().Show(spreadFrame_.get(), object.get());
      if (shared_) shared_->AddPageObject(spreadFrame_, object);
      // The same choice of frame as in BeginPage, so the class name is attached in the frame that
      // the symbols were defined in.
      zov::Object classFrame =
          zov::Object::Adopt(swf::Animation().GetFrame(animation_.get(), preloader_ ? 1 : 0));
      if (classFrame && manager_)
        swf::Frame().AddSymbol(classFrame.get(), object.get(), manager_->GetFrameClassName().get());
      result = kSuccess;
    }
  }
  ReleaseAll();
  return result;
}

// Gives the page up without flushing, without ending the clip's definition and without showing
// anything on the spread's frame.
void SWFExportPort::ResetPage() {
  rootPort_.reset();
  pagePort_.reset();
  clipFrame_.reset();
  ReleaseAll();
}

// Leaves the ports and clipFrame_ alone: both callers have dropped them already, before the clip
// and the animation that they draw into.
void SWFExportPort::ReleaseAll() {
  contexts_.clear();
  mediaPushed_.clear();
  pageClip_.reset();
  symbolFrame_.reset();
  spreadFrame_.reset();
  symbolContext_.reset();
  animation_.reset();
  manager_.reset();
  shared_.reset();
  assets_.reset();
}

// The innermost open symbol, or the page when none is open. The result is null before BeginPage
// and is borrowed, so fetch it again after a context is pushed or popped.
ZOVObject SWFExportPort::GetDrawingTarget() const {
  return contexts_.empty() ? pagePort_.get() : contexts_.back()->GetPort();
}

// Without an asset manager the name is not made unique. Call it once for an item and keep the
// result, as BeginMedia does to give the context and the manager the same name.
zov::String SWFExportPort::MakeInstanceName(const UIDRef& item) const {
  KXString name = MakePIName(item);
  if (assets_) name = assets_->MakeUniqueName(name);
  return MakeIdentifierZOVString(name);
}

ErrorCode SWFExportPort::PlaceObject(const zov::Object& object, const swf::Matrix6& matrix,
                                     const zov::String& name) {
  ZOVObject target = GetDrawingTarget();
  if (!target || !object) return kGenericFailure;
  const std::uint32_t depth = swf::NewPort().GetCurrentDepth(target);
  swf::Object().SetMatrix(object.get(), matrix.data());
  if (name) swf::Object().SetName(object.get(), name.get());
  swf::Object().SetDepth(object.get(), depth);
  // Moves the target on to the next depth, so that later drawing lies above this object: an object
  // placed at 5 leaves 6 for what follows.
  swf::NewPort().SetCurrentDepth(target, depth + 1);
  zov::Object frame = zov::Object::Adopt(swf::NewPort().GetCurrentFrame(target));
  if (!frame) return kGenericFailure;
  swf::Frame().Show(frame.get(), object.get());
  return kSuccess;
}

// Tracing goes on first and the text filter after it, the same order as for the page's port.
void SWFExportPort::PrepareSymbolPort(drw::PortHandle& port, const UIDRef& item) const {
  if (options_.traceDrawing && assets_) {
    const KXString name = AppendUIDToName("Symbol ", item) + KXString(" Trace");
    assets_->InstallTracingPort(port, name, options_.traceFlag1, options_.traceFlag2);
  }
  InstallTextPortFilter(port, options_.textExport, item.database, scale_);
}

// Open contexts are dropped without their Finish. The page itself stays open, so EndPage or
// ResetPage is still needed. Later ends of the dropped contexts find an empty stack and fail
// again, except that EndMedia then succeeds because its list is empty too. Returns the code it was
// given, so callers can return the call directly.
ErrorCode SWFExportPort::FailPage(ErrorCode code) {
  if (rootPort_) SetPortErrorFromErrorCode(rootPort_, code);
  contexts_.clear();
  mediaPushed_.clear();
  if (ILumapagePortContextHandler* handler = GetContextHandler()) handler->ClearProxyPorts();
  if (Ref<IDRWPortStack> stack = Query<IDRWPortStack>(this)) stack->PopAll();
  return code;
}

ErrorCode SWFExportPort::BeginContext(GraphicsSmartPtr<SymbolContext> context) {
  // Pushed only after its Begin, which places the symbol in what is drawn into now.
  const ErrorCode result = context->Begin(*this);
  // Pushed even when Begin failed, as FailPage then clears it along with the others.
  contexts_.push_back(std::move(context));
  return result == kSuccess ? kSuccess : FailPage(result);
}

ErrorCode SWFExportPort::FinishTopContext() {
  if (contexts_.empty()) return FailPage(kGenericFailure);
  GraphicsSmartPtr<SymbolContext> top = contexts_.back();
  // Popped before Finish, so that GetDrawingTarget already gives the enclosing symbol or the page
  // while the context finishes. The local reference keeps the context alive until then.
  contexts_.pop_back();
  const ErrorCode result = top->Finish(*this);
  return result == kSuccess ? kSuccess : FailPage(result);
}

// Calls a state method on the innermost context. A context that doesn't override it uses the base
// class's version, which returns kFailure and so fails the page.
ErrorCode SWFExportPort::ForTopContext(ErrorCode (SymbolContext::*call)(std::int32_t, SWFExportPort&),
                                       std::int32_t state) {
  if (contexts_.empty()) return FailPage(kGenericFailure);
  const ErrorCode result = (contexts_.back().get()->*call)(state, *this);
  return result == kSuccess ? kSuccess : FailPage(result);
}

ErrorCode SWFExportPort::BeginMedia(SWFMediaKind kind, const UIDRef& item) {
  skipMedia_ = false;
  // Each begin records whether it pushed a context, so that an end finishes only what its own
  // begin opened.
  mediaPushed_.push_back(false);
  Ref<IMediaUtils> media = UtilsBoss::QueryUtils<IMediaUtils>();
  // Returns without FailPage, so the open contexts stay; the entry just pushed is false, and the
  // matching end finishes nothing.
  if (!manager_ || !media) return kFailure;
  if (media->IsUnsupported(item)) {
    // For an unsupported video EndMedia returns early through this flag; for the other kinds the
    // false entry is enough.
    skipMedia_ = kind == SWFMediaKind::kVideo;
    return kSuccess;
  }
  switch (kind) {
    case SWFMediaKind::kSound: manager_->AddSound(item); return kSuccess;
    case SWFMediaKind::kVideo:
    case SWFMediaKind::kSWF: {
      const zov::String name = MakeInstanceName(item);
      if (kind == SWFMediaKind::kSWF && pagePort_) swf::FillPlaceholder(pagePort_, 0, 0, 0.1f, 0.1f);
      // Set before BeginContext, because a failure there empties mediaPushed_ and leaves no last
      // entry to write to.
      mediaPushed_.back() = true;
      const ErrorCode result = BeginContext(NewSimpleSymbolContext(item, kind == SWFMediaKind::kVideo, name));
      if (result != kSuccess) return result;
      // When the linked file is known but missing, the symbol stays open for its content and its
      // end, but the manager is not told of any media.
      if (std::optional<TsFile> file = media->GetLinkedFile(item); file && !FileUtils::DoesFileExist(*file))
        return kSuccess;
      if (kind == SWFMediaKind::kVideo)
        manager_->AddVideo(item, name);
      else
        manager_->AddSWF(item, name);
      return kSuccess;
    }
  }
  return kFailure;
}

ErrorCode SWFExportPort::EndMedia(SWFMediaKind kind) {
  // Read and popped before any return, to keep the list in step with the begins. A sound inside a
  // SWF gives true, false: the sound's end pops false and finishes nothing, the SWF's end pops
  // true. After FailPage the list is empty, which counts as false.
  const bool pushed = !mediaPushed_.empty() && mediaPushed_.back();
  if (!mediaPushed_.empty()) mediaPushed_.pop_back();
  if (skipMedia_) {
    skipMedia_ = false;
    return kSuccess;
  }
  switch (kind) {
    case SWFMediaKind::kSound: return kSuccess;
    case SWFMediaKind::kVideo:
    case SWFMediaKind::kSWF: return pushed ? FinishTopContext() : kSuccess;
  }
  return kFailure;
}

// Without interactivity no context is pushed, and the button's content is drawn straight into the
// current target. All four button calls test the same option; an end that didn't would finish
// somebody else's context.
ErrorCode SWFExportPort::BeginButtonPageItem(const UIDRef& button) {
  if (!options_.interactive) return kSuccess;
  return BeginContext(NewButtonSymbolContext(button));
}

ErrorCode SWFExportPort::BeginButtonState(std::int32_t state) {
  if (!options_.interactive) return kSuccess;
  return ForTopContext(&SymbolContext::BeginState, state);
}

ErrorCode SWFExportPort::EndButtonState(std::int32_t state) {
  if (!options_.interactive) return kSuccess;
  return ForTopContext(&SymbolContext::EndState, state);
}

ErrorCode SWFExportPort::EndButtonPageItem() {
  if (!options_.interactive) return kSuccess;
  return FinishTopContext();
}

// Unlike buttons, these objects get a context whether or not the export is interactive.
ErrorCode SWFExportPort::BeginMSOPageItem(const UIDRef& object) {
  return BeginContext(NewMSOSymbolContext(object));
}

ErrorCode SWFExportPort::BeginMSOState(std::int32_t state) {
  return ForTopContext(&SymbolContext::BeginState, state);
}

ErrorCode SWFExportPort::EndMSOState(std::int32_t state) {
  return ForTopContext(&SymbolContext::EndState, state);
}

ErrorCode SWFExportPort::EndMSOPageItem() { return FinishTopContext(); }

ErrorCode SWFExportPort::BeginGlowsmithFilter(const UIDRef& item, const zov::SharedBuffer& bytecode) {
  return BeginContext(NewGZBSymbolContext(item, bytecode));
}

ErrorCode SWFExportPort::EndGlowsmithFilter() { return FinishTopContext(); }

ErrorCode SWFExportPort::BeginMotionPreset(const UIDRef& item, IKXUnknown* coreBoss) {
  Ref<IAnimationCore> core = coreBoss ? Query<IAnimationCore>(coreBoss) : nullptr;
  if (!core) return FailPage(kGenericFailure);
  constexpr std::int32_t kMotionFromEnd = 2;
  // Called on the core itself, so it has to come before the motion is written out below.
  if (Ref<Facade::IAnimationFacade> facade = UtilsBoss::QueryUtils<Facade::IAnimationFacade>())
    if (facade->GetAmAOMode(item) == kMotionFromEnd) core->MovePathEndToStart();
  // The movie's motions are flat: the description leaves their 3-D properties out, and their filters
  // too for an item drawn in three dimensions.
  const bool inDepth = QueryItemTreeFeature(item, ItemTreeFeature::kDepth);
  zov::SharedBuffer motion = MotionXMLToBuffer(*core, inDepth ? kWithout3D | kWithoutFilters : kWithout3D);
  if (!motion) return FailPage(kGenericFailure);
  return BeginContext(NewAnimationSymbolContext(item, std::move(motion)));
}

ErrorCode SWFExportPort::EndMotionPreset() { return FinishTopContext(); }

// Makes the button's up clip for state 0 and its down clip for any other. The clip is a symbol in
// symbolFrame_, and its definition must be closed before the button takes it.
bool SWFExportPort::MakeHyperlinkStateClip(const lumo::HyperlinkInfo& info, const zov::Object& button,
                                           std::int32_t state) {
  const bool bordered = info.border != 0;
  // A link on a line of no width keeps an area of one twip across.
  const float w = std::max(float(info.area.Width()) + (bordered ? 4.0f : 0.0f), float(swf::kOneTwip));
  // A border adds 2 units on each side, so an area of 100 by 20 gives a clip of 104 by 24.
  // AddHyperlink moves the button by the same 2 units.
  const float h = std::max(float(info.area.Height()) + (bordered ? 4.0f : 0.0f), float(swf::kOneTwip));
  zov::Object clip = zov::Object::Adopt(swf::Frame().NewMovieClip(symbolFrame_.get()));
  if (!clip || !swf::Clip().BeginDefinition(clip.get())) return false;
  zov::Object frame = zov::Object::Adopt(swf::Clip().NewFrame(clip.get()));
  drw::PortHandle port = swf::NewDrawingPort(swf::RoundUpExtent(w), swf::RoundUpExtent(h), frame,
                                             symbolFrame_, animation_, symbolContext_);
  if (!port) return false;
  // The area hangs from the port's top edge, the button's origin, in a port a whole number of units
  // high.
  port->Translate(port.get(), 0, float(swf::RoundUpExtent(h)) - h);
  swf::FillPlaceholder(port, 0, 0, w, h);
  const bool inverted = state == 1 && info.highlight == kInvertingHighlight;
  if (bordered || inverted) {
    // The source's border colour, inverted when pressed; a pressed source without a border gets a
    // black one.
    RGBColor rgb;
    if (bordered)
      if (Ref<IInterfaceColors> colors = UtilsBoss::QueryUtils<IInterfaceColors>()) {
        colors->GetColorComponents(info.borderColorDataBase, info.borderColor, rgb);
        // For example, (1, 0.5, 0) becomes (0, 0.5, 1).
        if (inverted) rgb = {1 - rgb.red, 1 - rgb.green, 1 - rgb.blue};
      }
    const zov::Object paint = swf::NewRGBPaint(float(rgb.red), float(rgb.green), float(rgb.blue));
    // Half the line width, as a stroke lies on both sides of its path. With a width of 2 the
    // rectangle runs from 1 to w - 1, and the stroke from 0 to w.
    const float b = float(info.borderWidth) * 0.5f;
    port->SetColorServer(port.get(), paint.get(), nullptr, 0);
    port->SetLineWidth(port.get(), float(info.borderWidth));
    if (info.borderStyle == 1) {
      const float dash = 3.0f;
      // A single entry serves for both dash and gap: 3 units on, 3 units off.
      port->SetLineDash(port.get(), 1, &dash, 0);
    }
    port->NewPath(port.get());
    port->Rect(port.get(), b, b, w - 2 * b, h - 2 * b);
    zov::Check(port->Stroke(port.get()));
  }
  // Pending drawing reaches the clip only when flushed before its definition ends.
  zov::Check(swf::NewPort().FlushGraphics(port.get()));
  port.reset();
  swf::Clip().EndDefinition(clip.get());
  return state == 0 ? swf::Button().SetUpMovie(button.get(), clip.get())
                    : swf::Button().SetDownMovie(button.get(), clip.get());
}

// Builds a button from one or two clips, closes its definition, then places an instance of it on
// the drawing target. With links turned off it succeeds and does nothing; any failure fails the
// page.
ErrorCode SWFExportPort::AddHyperlink(const lumo::HyperlinkInfo& info) {
  if (!options_.exportHyperlinks) return kSuccess;
  zov::Object button = zov::Object::Adopt(swf::Frame().NewButton(symbolFrame_.get()));
  if (!button || !swf::Button().BeginDefinition(button.get())) return FailPage(kGenericFailure);
  float x = float(info.area.left), y = float(info.area.top);
  // Makes up for the larger clip of a bordered link: an area from 10 to 110 becomes a button from
  // 8 to 112.
  if (info.border) x -= 2.0f, y -= 2.0f;
  if (info.matrixFlag) x += float(info.matrix.GetXTranslation()), y += float(info.matrix.GetYTranslation());
  const swf::Matrix6 matrix = swf::TranslatedBefore(swf::CurrentMatrix(GetDrawingTarget()), x, y);
  // The down clip is made only for the inverting highlight.
  if (!MakeHyperlinkStateClip(info, button, 0) ||
      (info.highlight == kInvertingHighlight && !MakeHyperlinkStateClip(info, button, 1)))
    return FailPage(kGenericFailure);
  swf::Button().EndDefinition(button.get());

  zov::String name;
  if (info.kind == kURLAction && manager_) {
    name = manager_->AddURLHyperlink(info.url);
  } else if (info.kind == kPageAction && manager_) {
    // The manager may give no name for the page; the button is then placed without one.
    if (auto page = manager_->AddPageHyperlink({info.destinationDataBase, info.destination})) name = *page;
  }
  // Highlights 1 and 2 are passed on to the symbol's class. The inverting one has its own down
  // clip and, like the rest, passes 0.
  const std::uint32_t kind = info.highlight == 1 ? 1 : info.highlight == 2 ? 2 : 0;
  zov::Object object = zov::Object::Adopt(swf::Button().NewObject(button.get()));
  ZOVObject target = GetDrawingTarget();
  if (!object || !target) return FailPage(kGenericFailure);
  // The same steps as in PlaceObject, with the class registered before the object is shown.
  const std::uint32_t depth = swf::NewPort().GetCurrentDepth(target);
  swf::Object().SetDepth(object.get(), depth);
  swf::Object().SetMatrix(object.get(), matrix.data());
  if (name) swf::Object().SetName(object.get(), name.get());
  if (manager_) manager_->AddSymbolClass(object, kind);
  swf::NewPort().SetCurrentDepth(target, depth + 1);
  zov::Object frame = zov::Object::Adopt(swf::NewPort().GetCurrentFrame(target));
  if (!frame) return FailPage(kGenericFailure);
  swf::Frame().Show(frame.get(), object.get());
  return kSuccess;
}

LUMAPAGE_IMPLEMENTATION(SWFExportPort, kSWFExportPortImpl)

}  // namespace lumapage
