/*
 * Turns page items into symbols of the SWF movie: movie clips for media, motions and shader
 * filters, buttons or multi-frame clips for items with states. A context measures its item and
 * opens clips and drawing ports, the host draws into them, and Finish closes the definition and
 * places one instance with the matrix measured in Begin. Media, motions and filters receive the
 * drawing through a proxy port on the context handler; stateful items use the boss's port stack,
 * once per state between BeginState and EndState. Pushes and pops must pair up, because enclosing
 * symbols use the same stacks.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "drw/drw_interfaces.h"
#include "lumapage/drw_port_stack.h"
#include "lumapage/export_preferences.h"
#include "lumapage/item_tree_feature.h"
#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/naming.h"
#include "lumapage/offscreen_rendering.h"
#include "lumapage/port_context_handler.h"
#include "swf_export_port_impl.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

constexpr const char* kCaptureProxy = "Ts_Lumo_CaptureSymbolContents";

// Measured once in Begin and kept until Finish: bounds in the item's coordinates, the size rounded
// up to whole units, and the instance's matrix in the drawing target as it was at that time.
struct SymbolGeometry {
  KXRect bounds;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  swf::Matrix6 placement = swf::kIdentity6;
  bool captureBackground = false;
};

// What the symbol holds, in the item's own coordinates: what the item paints, stroke included, where
// the host can tell; with `uniteMedia`, a media item's frame and what it paints together, with its
// whole rectangle kept in the symbol.
std::optional<KXRect> SymbolBounds(const UIDRef& item, bool uniteMedia, bool& captureBackground) {
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  if (!geometry) return std::nullopt;
  const KXRect inner = geometry->GetInnerBounds();
  Ref<IDrawable> drawable = Query<IDrawable>(item);
  if (!drawable) return inner;
  const KXRect drawn = drawable->GetDrawBounds(KXMatrix());
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  if (!uniteMedia || !tests || !tests->IsMediaItem(item)) return drawn;
  captureBackground = true;
  // A frame from 0 to 100 whose drawing spans 10 to 120 gives 0 to 120, so neither the frame nor
  // an overhanging stroke is cut.
  return KXRect{std::min(inner.left, drawn.left), std::min(inner.top, drawn.top),
                std::max(inner.right, drawn.right), std::max(inner.bottom, drawn.bottom)};
}

// The item's bounds and where the symbol goes in the drawing target. An item that paints nothing
// still gets a symbol of one twip, so that its place and its actions survive.
std::optional<SymbolGeometry> MeasureSymbol(const UIDRef& item, SWFExportPort& port, bool uniteMedia) {
  SymbolGeometry g;
  std::optional<KXRect> bounds = SymbolBounds(item, uniteMedia, g.captureBackground);
  if (!bounds) return std::nullopt;
  g.bounds = *bounds;
  g.width = swf::RoundUpExtent(g.bounds.Width());
  g.height = swf::RoundUpExtent(g.bounds.Height());
  // The symbol's origin is the corner of the bounds, so the shift by left and top is applied
  // before the target's matrix. Bounds that start at (30, 40) under an identity matrix put the
  // symbol at (30, 40).
  g.placement = swf::TranslatedBefore(swf::CurrentMatrix(port.GetDrawingTarget()), float(g.bounds.left),
                                      float(g.bounds.top));
  return g;
}

// Item space to the symbol port's device space, whose y goes up from the bottom edge. The item's top
// goes to the port's top edge, which is the symbol's origin: the port is a whole number of units high,
// the item's bounds seldom are.
void FlipIntoSymbol(const drw::PortHandle& port, const SymbolGeometry& g) {
  // The calls act on a point in reverse order: the bounds' corner moves to 0, the height comes
  // off, then y changes sign. With a top of 10 and a height of 21, y 10 becomes 0, then -21, then
  // 21, the port's top edge; a bottom at 30.3 ends at 0.7.
  port->Scale(port.get(), 1, -1);
  port->Translate(port.get(), 0, -float(g.height));
  port->Translate(port.get(), -float(g.bounds.left), -float(g.bounds.top));
}

// Media, motions and shader filters: one clip whose content the host draws through a proxy port.
class BaseSymbolContext : public SymbolContext {
 public:
  BaseSymbolContext(const UIDRef& item, bool captureBackground)
      : item_(item), captureBackground_(captureBackground) {}

  ErrorCode Begin(SWFExportPort& port) override {
    std::optional<SymbolGeometry> g = MeasureSymbol(item_, port, true);
    if (!g) return kGenericFailure;
    geometry_ = *g;
    // Either the caller or the measurement can ask for the background. A media item turns it on
    // even for a motion or a filter, whose constructors pass false.
    captureBackground_ = captureBackground_ || g->captureBackground;
    clip_ = zov::Object::Adopt(swf::Frame().NewMovieClip(port.GetSymbolFrame().get()));
    if (!clip_ || !swf::Clip().BeginDefinition(clip_.get())) return kGenericFailure;
    clipFrame_ = zov::Object::Adopt(swf::Clip().NewFrame(clip_.get()));
    drawing_ = swf::NewDrawingPort(g->width, g->height, clipFrame_, port.GetSymbolFrame(),
                                   port.GetAnimation(), port.GetSymbolContext());
    // Without a drawing port nothing would take the item's drawing, and the end would pop the
    // enclosing symbol's proxy.
    if (!drawing_) return kGenericFailure;
    port.PrepareSymbolPort(drawing_, item_);
    // Drawn before the flip, while the port's own units still run from 0 to width and height, and
    // before the host's drawing, so that it lies beneath.
    if (captureBackground_) swf::FillPlaceholder(drawing_, 0, 0, float(g->width), float(g->height));
    FlipIntoSymbol(drawing_, *g);
    ILumapagePortContextHandler* handler = port.GetContextHandler();
    // The push comes last, so that no failure above leaves a proxy on the handler's stack.
    // CloseSymbolClip takes it off again.
    return handler ? handler->PushProxyPort(drawing_.get(), kCaptureProxy) : kGenericFailure;
  }

  ZOVObject GetPort() const override { return drawing_.get(); }

 protected:
  // Ends the clip and makes its instance.
  ErrorCode CloseSymbolClip(SWFExportPort& port, zov::Object& object) {
    ILumapagePortContextHandler* handler = port.GetContextHandler();
    ZOVObject popped = handler ? handler->PopProxyPort() : nullptr;
    if (!popped) return kGenericFailure;
    zov::Release(popped);
    // The flush comes before the port and its frame are let go, and both go before the definition
    // ends, so that the drawing is in the clip by the time an instance is made of it.
    zov::Check(swf::NewPort().FlushGraphics(drawing_.get()));
    drawing_.reset();
    clipFrame_.reset();
    swf::Clip().EndDefinition(clip_.get());
    object = zov::Object::Adopt(swf::Clip().NewObject(clip_.get()));
    return object ? kSuccess : kGenericFailure;
  }

  UIDRef item_;
  bool captureBackground_;
  SymbolGeometry geometry_;
  zov::Object clip_;
  zov::Object clipFrame_;
  drw::PortHandle drawing_;
};

class SimpleSymbolContext : public BaseSymbolContext {
 public:
  SimpleSymbolContext(const UIDRef& item, bool captureBackground, zov::String name)
      : BaseSymbolContext(item, captureBackground), name_(std::move(name)) {}
  ErrorCode Finish(SWFExportPort& port) override {
    zov::Object object;
    if (ErrorCode result = CloseSymbolClip(port, object)) return result;
    return port.PlaceObject(object, geometry_.placement, name_);
  }

 private:
  zov::String name_;
};

class AnimationSymbolContext : public BaseSymbolContext {
 public:
  AnimationSymbolContext(const UIDRef& item, zov::SharedBuffer motion)
      : BaseSymbolContext(item, false), motion_(std::move(motion)) {}
  ErrorCode Finish(SWFExportPort& port) override {
    zov::Object object;
    if (ErrorCode result = CloseSymbolClip(port, object)) return result;
    // The name ties the instance to its motion: the same string goes to AddMotion and to
    // PlaceObject. Without a manager the clip is still placed, but no motion is registered for it.
    const zov::String name = port.MakeInstanceName(item_);
    if (LumoInteractivityManager* manager = port.GetManager()) {
      const zov::String motionName = MakeIdentifierZOVString(MakeMotionName(item_, 0));
      manager->AddMotion(name, manager->NewBinaryDataClassName(motion_), motionName, item_);
    }
    return port.PlaceObject(object, geometry_.placement, name);
  }

 private:
  zov::SharedBuffer motion_;
};

class GZBSymbolContext : public BaseSymbolContext {
 public:
  GZBSymbolContext(const UIDRef& item, zov::SharedBuffer bytecode)
      : BaseSymbolContext(item, false), bytecode_(std::move(bytecode)) {}
  ErrorCode Finish(SWFExportPort& port) override {
    zov::Object object;
    if (ErrorCode result = CloseSymbolClip(port, object)) return result;
    const zov::String name = port.MakeInstanceName(item_);
    if (LumoInteractivityManager* manager = port.GetManager())
      manager->AddGZBFilter(name, manager->NewBinaryDataClassName(bytecode_), Parameters());
    return port.PlaceObject(object, geometry_.placement, name);
  }

 private:
  std::vector<GZBParameter> Parameters() const {
    std::vector<GZBParameter> parameters;
    Ref<IGlowsmithData> data = Query<IGlowsmithData>(item_);
    if (!data) return parameters;
    std::vector<KXString> names;
    data->GetParamNames(names);
    for (const KXString& name : names) {
      std::uint32_t count = 0;
      // A parameter whose count is zero, or whose count or values can't be read, is left out; the
      // others still go to the filter.
      if (!data->GetParamCount(name, count) || count == 0) continue;
      // GetParamValues gets a bare pointer and no size, so the buffer has room for at least
      // kMaxGlowsmithParamValues. With a count of 3 it is cut back to 3 values below.
      std::vector<double> values(std::max(count, kMaxGlowsmithParamValues));
      if (!data->GetParamValues(name, values.data())) continue;
      values.resize(count);
      parameters.push_back({name, std::move(values)});
    }
    return parameters;
  }

  zov::SharedBuffer bytecode_;
};

// The outline of `item` and of the path items nested in it, each in the item's own coordinates, as
// one DRW path where they overlap; none when none of them has an outline.
zov::Object OutlineOf(const UIDRef& item) {
  constexpr ClassID kPathItemClass{0x6201};
  const auto& paths = zov::Procs<drw::PathProcs>();
  zov::Object outline;
  // Adds one item's outline to the result: the first one found becomes the outline, and later ones
  // are intersected with it. An item without points changes nothing, so it doesn't empty what was
  // found so far.
  auto take = [&](const UIDRef& at, const KXMatrix& toItem) {
    Ref<IPathGeometry> geometry = Query<IPathGeometry>(at);
    if (!geometry) return;
    std::vector<DRWPoint> points;
    std::vector<std::uint32_t> kinds;
    for (std::int32_t n = 0; n < geometry->GetNumPaths(); ++n) {
      DRWPoint start{0, 0};
      for (const PathSegment& segment : geometry->GetOutline(n)) {
        static constexpr std::uint32_t kKinds[] = {kDRWMoveTo, kDRWLineTo, kDRWCurveTo, kDRWClosePath};
        // The enum's value is the index, so kKinds must keep the order of PathSegment::Kind.
        const auto kind = kKinds[std::size_t(segment.kind)];
        // Points and kinds must stay the same length, since NewPath takes one count for both. A
        // close therefore brings a point of its own, and a curve repeats its kind for its three
        // points: move, line, curve, close makes 1 + 1 + 3 + 1 = 6 entries in each.
        if (segment.kind == PathSegment::Kind::kClose) {
          points.push_back(start);  // a close goes back to where its subpath began
          kinds.push_back(kind);
        }
        const std::size_t count = segment.kind == PathSegment::Kind::kCurve   ? 3
                                  : segment.kind == PathSegment::Kind::kClose ? 0
                                                                              : 1;
        for (std::size_t i = 0; i < count; ++i) {
          const KXPoint q = toItem.Transform(segment.points[i]);
          points.push_back({float(q.x), float(q.y)});
          kinds.push_back(kind);
        }
        if (segment.kind == PathSegment::Kind::kMove) start = points.back();
      }
    }
    if (points.empty()) return;
    const std::uint32_t rule = geometry->GetFillRule() == FillRule::kEvenOdd ? kDRWEvenOdd : kDRWNonZero;
    zov::Object path;
    zov::Check(paths.NewPath(points.data(), kinds.data(), std::uint32_t(points.size()), rule, path.Out()));
    if (!outline) {
      outline = std::move(path);
      return;
    }
    // A frame from 0 to 100 that holds one from 50 to 150 leaves 50 to 100, the part of the inner
    // one that shows.
    zov::Object both;
    zov::Check(paths.Intersect(outline.get(), path.get(), both.Out()));
    outline = std::move(both);
  };
  take(item, KXMatrix());
  KXMatrix toItem;
  for (UIDRef at = item;;) {
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(at);
    if (!hierarchy || hierarchy->GetChildCount() == 0) break;
    // The walk follows the first child at each level and ends at a child of another class;
    // siblings add nothing to the outline.
    const UIDRef child{at.database, hierarchy->GetChildUID(0)};
    if (!at.database || at.database->GetClass(child.uid) != kPathItemClass) break;
    // The child's step to its parent goes on the left and is applied first, so toItem keeps
    // leading from the deepest item reached to the outermost one.
    toItem = InnerToParentMatrix(Query<ITransform>(child).get()) * toItem;
    take(child, toItem);
    at = child;
  }
  return outline;
}

// The offscreen picture that a state with transparency is drawn into when the export flattens, at the
// export's resolution. It covers the whole symbol, as the state's port does, so that the item's top,
// which lies on the symbol's top edge, is in it.
struct RasterState {
  drw::PortHandle port;
  DRWMatrix placement{1, 0, 0, 1, 0, 0};  // the picture's pixels into the state's port
};

// Gives the picture the pixels that the symbol covers at the export's scale. At a resolution of
// 144, with a scale of 1 and an unscaled page, f is 2: a symbol of 100 by 50 gets 200 by 100
// pixels and a placement of 0.5, which takes pixels back to symbol units.
std::optional<RasterState> NewRasterState(SWFExportPort& port, const SymbolGeometry& symbol) {
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(&port);
  const double resolution = attributes ? attributes->GetAttr(view_port_attributes::kResolution, 72) : 72;
  const double f = port.GetScale() * resolution / 72;
  const swf::Matrix6 page = swf::CurrentMatrix(port.GetPagePort());
  // The length of a matrix row is the scale along that axis, so a rotated or mirrored page gives
  // the same picture size as an upright one.
  const double sx = std::abs(f * std::hypot(page[0], page[1]));
  const double sy = std::abs(f * std::hypot(page[2], page[3]));
  // Written as a negation so that NaN fails too; the divisions by sx and sy below need both above
  // zero.
  if (!(sx > 0) || !(sy > 0)) return std::nullopt;
  RasterState raster;
  const zov::Object image = NewImageForRect({0, 0, std::max(1, std::int32_t(std::ceil(sx * symbol.width))),
                                             std::max(1, std::int32_t(std::ceil(sy * symbol.height)))},
                                            true);
  if (!image) return std::nullopt;
  zov::Object object;
  zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), object.Out()));
  raster.port = drw::PortHandle(std::move(object));
  if (!raster.port) return std::nullopt;
  constexpr std::uint32_t kSmoothEverything = 0x12007;
  raster.port->PortOptions(raster.port.get(), kDRWOptionAntialias, kSmoothEverything);
  // From here the port takes symbol units, so BeginState can use the same state matrix on it as on
  // the state's own port.
  raster.port->Scale(raster.port.get(), float(sx), float(sy));
  raster.placement = {float(1 / sx), 0, 0, float(1 / sy), 0, 0};
  return raster;
}

// Buttons and multi-state objects: a clip for each state, drawn through the boss's port stack and
// clipped to the item's outline.
class StatefulObjectSymbolContext : public SymbolContext {
 public:
  explicit StatefulObjectSymbolContext(const UIDRef& item) : item_(item) {}

  // Makes the container and measures once; the states then share the size, the matrix and the
  // outline. Subclasses supply the container, any work before a state, and the use of its finished
  // clip.
  ErrorCode Begin(SWFExportPort& port) override {
    if (!MakeContainer(port)) return kGenericFailure;
    std::optional<SymbolGeometry> g = MeasureSymbol(item_, port, false);
    if (!g) return kGenericFailure;
    geometry_ = *g;
    // As in FlipIntoSymbol: the item's top at the state port's top edge.
    stateMatrix_ = {1, 0, 0, -1, -float(g->bounds.left), float(g->bounds.top) + float(g->height)};
    outline_ = OutlineOf(item_);
    return kSuccess;
  }

  ErrorCode BeginState(std::int32_t state, SWFExportPort& port) override {
    if (ErrorCode result = PrepareState(state, port)) return result;
    stateClip_ = zov::Object::Adopt(swf::Frame().NewMovieClip(port.GetSymbolFrame().get()));
    if (!stateClip_ || !swf::Clip().BeginDefinition(stateClip_.get())) return kGenericFailure;
    stateFrame_ = zov::Object::Adopt(swf::Clip().NewFrame(stateClip_.get()));
    statePort_ = swf::NewDrawingPort(geometry_.width, geometry_.height, stateFrame_, port.GetSymbolFrame(),
                                     port.GetAnimation(), port.GetSymbolContext());
    if (!statePort_) return kGenericFailure;
    drawingPort_ = statePort_;
    raster_.reset();
    // A rasterized state has two ports: the host draws into the picture's, and the state's own
    // port gets nothing until EndState puts the picture on it.
    if (Rasterized(port)) {
      raster_ = NewRasterState(port, geometry_);
      if (!raster_) return kGenericFailure;
      drawingPort_ = raster_->port;
      SwitchInteractivityOff(port);
    } else if (IsButton()) {
      swf::FillPlaceholder(statePort_, 0, 0, float(geometry_.width), float(geometry_.height));
    }
    port.PrepareSymbolPort(drawingPort_, item_);
    // The matrix must be in place before the clip, because the outline is in item coordinates. For
    // a rasterized state both go to the picture's port and leave the state's port in symbol units,
    // which EndState relies on to place the picture.
    drawingPort_->Concat(drawingPort_.get(), &stateMatrix_);
    if (outline_) zov::Check(drawingPort_->ClipPath(drawingPort_.get(), outline_.get()));
    Ref<IDRWPortStack> stack = Query<IDRWPortStack>(port.GetContextHandler());
    if (!stack) return kGenericFailure;
    stack->Push(drawingPort_.get());
    pushed_ = true;
    ILumapagePortContextHandler* handler = port.GetContextHandler();
    return handler && handler->InstallPortWrapper() ? kSuccess : kGenericFailure;
  }

  ErrorCode EndState(std::int32_t state, SWFExportPort& port) override {
    if (!stateClip_) return kGenericFailure;
    // The port comes off the stack before its picture is read, and only if this context put it
    // there: a pop without a push would take an enclosing symbol's port.
    if (pushed_)
      if (Ref<IDRWPortStack> stack = Query<IDRWPortStack>(port.GetContextHandler())) stack->Pop();
    pushed_ = false;
    if (raster_) {
      zov::Object image;
      zov::Check(zov::Procs<drw::RasterPortProcs>().GetImage(raster_->port.get(), image.Out(), nullptr));
      zov::Check(statePort_->Image(statePort_.get(), image.get(), &raster_->placement, 0));
      if (port.GetOptions().traceFlag1 && port.GetAssets())
        port.GetAssets()->WriteDRWImageAsset(image.get(), "RasterizedObjectState");
      raster_.reset();
    }
    RestoreInteractivity(port);
    zov::Check(swf::NewPort().FlushGraphics(statePort_.get()));
    drawingPort_.reset();
    statePort_.reset();
    stateFrame_.reset();
    swf::Clip().EndDefinition(stateClip_.get());
    // Moved out of the member before use, so that stateClip_ is null between states and a second
    // EndState in a row fails at the top.
    zov::Object clip = std::move(stateClip_);
    stateClip_.reset();
    return UseStateClip(state, clip);
  }

  ZOVObject GetPort() const override { return drawingPort_.get(); }

 protected:
  virtual bool MakeContainer(SWFExportPort& port) = 0;
  virtual ErrorCode PrepareState(std::int32_t, SWFExportPort&) { return kSuccess; }
  virtual ErrorCode UseStateClip(std::int32_t state, const zov::Object& clip) = 0;

  UIDRef item_;
  SymbolGeometry geometry_;

 private:
  // A flattened export draws a state with transparency as one picture.
  bool Rasterized(SWFExportPort& port) const {
    Ref<ISWFExportPreferences> preferences = Query<ISWFExportPreferences>(&port);
    return preferences && preferences->GetFlattenTransparency() == 1 &&
           QueryItemTreeFeature(item_, ItemTreeFeature::kTransparency);
  }
  // Within the picture, what the state holds is drawn as artwork, not as symbols of its own.
  void SwitchInteractivityOff(SWFExportPort& port) {
    Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(&port);
    // When the attribute is off already, drawFlagChanged_ stays false, so RestoreInteractivity
    // won't turn on what this context did not turn off.
    if (!attributes || attributes->GetAttr(view_port_attributes::kInteractive, 0) != 1) return;
    attributes->SetAttr(view_port_attributes::kInteractive, 0);
    drawFlagChanged_ = true;
  }
  void RestoreInteractivity(SWFExportPort& port) {
    if (!drawFlagChanged_) return;
    if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(&port))
      attributes->SetAttr(view_port_attributes::kInteractive, 1);
    drawFlagChanged_ = false;
  }

  DRWMatrix stateMatrix_{1, 0, 0, 1, 0, 0};
  zov::Object outline_;
  zov::Object stateClip_;
  zov::Object stateFrame_;
  drw::PortHandle statePort_;
  drw::PortHandle drawingPort_;  // the state's port, or the picture's
  std::optional<RasterState> raster_;
  bool drawFlagChanged_ = false;
  bool pushed_ = false;
};

class ButtonSymbolContext : public StatefulObjectSymbolContext {
 public:
  using StatefulObjectSymbolContext::StatefulObjectSymbolContext;
  bool IsButton() const override { return true; }

  ErrorCode Finish(SWFExportPort& port) override {
    if (!button_) return kGenericFailure;
    // The hit area is the whole symbol rectangle, whatever the states paint: a click beside a
    // round outline but inside the rectangle counts too.
    swf::Button().SetHitArea(button_.get(), port.GetAnimation().get(), 0, 0, float(geometry_.width),
                             float(geometry_.height));
    swf::Button().EndDefinition(button_.get());
    LumoInteractivityManager* manager = port.GetManager();
    // The button is registered first, since the manager's answer is the instance name that
    // PlaceObject needs. The symbol class is added once the object is placed.
    const zov::String name = manager ? manager->AddButton(item_) : zov::String();
    zov::Object object = zov::Object::Adopt(swf::Button().NewObject(button_.get()));
    if (!object) return kGenericFailure;
    if (ErrorCode result = port.PlaceObject(object, geometry_.placement, name)) return result;
    if (manager) manager->AddSymbolClass(object, 0);
    return kSuccess;
  }

 private:
  bool MakeContainer(SWFExportPort& port) override {
    button_ = zov::Object::Adopt(swf::Frame().NewButton(port.GetSymbolFrame().get()));
    return button_ && swf::Button().BeginDefinition(button_.get());
  }
  ErrorCode UseStateClip(std::int32_t state, const zov::Object& clip) override {
    using SetMovie = bool (*)(ZOVObject, ZOVObject);
    // Indexed by state: 0 is up, 1 is over, 2 is down. The range check below has to come before
    // the lookup.
    static const SetMovie kSetters[] = {swf::Button().SetUpMovie, swf::Button().SetOverMovie,
                                        swf::Button().SetDownMovie};
    if (state < 0 || state > 2) return kGenericFailure;
    kSetters[state](button_.get(), clip.get());
    return kSuccess;
  }

  zov::Object button_;
};

// A multi-state object is one movie clip with a frame for each state, in the order of the
// BeginState calls; the state number itself is not used.
class MSOSymbolContext : public StatefulObjectSymbolContext {
 public:
  using StatefulObjectSymbolContext::StatefulObjectSymbolContext;

  ErrorCode Finish(SWFExportPort& port) override {
    if (!clip_) return kGenericFailure;
    swf::Clip().EndDefinition(clip_.get());
    LumoInteractivityManager* manager = port.GetManager();
    const zov::String name = manager ? manager->AddMSO(item_) : zov::String();
    zov::Object object = zov::Object::Adopt(swf::Clip().NewObject(clip_.get()));
    if (!object) return kGenericFailure;
    if (ErrorCode result = port.PlaceObject(object, geometry_.placement, name)) return result;
    if (manager) manager->AddSymbolClass(object, 3);
    return kSuccess;
  }

 private:
  bool MakeContainer(SWFExportPort& port) override {
    clip_ = zov::Object::Adopt(swf::Frame().NewMovieClip(port.GetSymbolFrame().get()));
    return clip_ && swf::Clip().BeginDefinition(clip_.get());
  }
  ErrorCode PrepareState(std::int32_t, SWFExportPort&) override {
    frame_ = zov::Object::Adopt(swf::Clip().NewFrame(clip_.get()));
    if (!frame_) return kGenericFailure;
    // An object stays on the display list in later frames until it is removed, so the new frame
    // first takes off what the previous state showed. The first state finds nothing to remove.
    for (const zov::Object& shown : shown_) swf::Frame().Remove(frame_.get(), shown.get());
    shown_.clear();
    return kSuccess;
  }
  ErrorCode UseStateClip(std::int32_t, const zov::Object& clip) override {
    zov::Object object = zov::Object::Adopt(swf::Clip().NewObject(clip.get()));
    if (!object) return kGenericFailure;
    swf::Object().SetDepth(object.get(), 1);
    swf::Frame().Show(frame_.get(), object.get());
    // Kept so that the next PrepareState can remove it; the last state's object stays shown.
    shown_.push_back(object);
    return kSuccess;
  }

  zov::Object clip_;
  zov::Object frame_;
  std::vector<zov::Object> shown_;
};

}  // namespace

GraphicsSmartPtr<SymbolContext> NewSimpleSymbolContext(const UIDRef& item, bool captureBackground,
                                                       zov::String name) {
  return MakeGraphicsObject<SimpleSymbolContext>(item, captureBackground, std::move(name));
}
GraphicsSmartPtr<SymbolContext> NewAnimationSymbolContext(const UIDRef& item, zov::SharedBuffer motion) {
  return MakeGraphicsObject<AnimationSymbolContext>(item, std::move(motion));
}
GraphicsSmartPtr<SymbolContext> NewGZBSymbolContext(const UIDRef& item, zov::SharedBuffer bytecode) {
  return MakeGraphicsObject<GZBSymbolContext>(item, std::move(bytecode));
}
GraphicsSmartPtr<SymbolContext> NewButtonSymbolContext(const UIDRef& item) {
  return MakeGraphicsObject<ButtonSymbolContext>(item);
}
GraphicsSmartPtr<SymbolContext> NewMSOSymbolContext(const UIDRef& item) {
  return MakeGraphicsObject<MSOSymbolContext>(item);
}

}  // namespace lumapage
