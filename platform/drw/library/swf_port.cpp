// The SWF encoder's drawing port, which turns fills, strokes, clips, images, gradients, groups
// and text into shapes and placements.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "font.h"
#include "modules.h"
#include "port.h"
#include "raster.h"
#include "swf_model.h"

namespace drwlib::swf {

namespace {

RGBA ToRGBA(float r, float g, float b, float a) {
  auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(r), byte(g), byte(b), byte(a)};
}

// Grows `box` to cover `more`, where x0 > x1 marks an empty box. An empty `box` is replaced, not
// merged, as its placeholder corners would otherwise be pulled in. A box with x0 == x1 counts as
// non-empty, which Transformed relies on when it feeds in single points.
void Include(DRWRect& box, const DRWRect& more) {
  if (more.x0 > more.x1) return;
  if (box.x0 > box.x1) {
    box = more;
    return;
  }
  box = {std::min(box.x0, more.x0), std::min(box.y0, more.y0), std::max(box.x1, more.x1),
         std::max(box.y1, more.y1)};
}

// Maps all four corners and boxes them, because a rotation or flip can make any corner the new
// minimum. A flip about height 10 turns y 2..5 into y 5..8. Under rotation the result can be
// larger than the content.
DRWRect Transformed(const DRWRect& box, const DRWMatrix& m) {
  DRWRect out{1, 1, 0, 0};
  if (box.x0 > box.x1) return out;
  for (DRWPoint corner : {DRWPoint{box.x0, box.y0}, DRWPoint{box.x1, box.y0}, DRWPoint{box.x0, box.y1},
                          DRWPoint{box.x1, box.y1}}) {
    DRWPoint p = Apply(m, corner);
    Include(out, {p.x, p.y, p.x, p.y});
  }
  return out;
}

// What a shape paints, in its twips; x0 > x1 when nothing.
DRWRect PaintedBounds(const ShapeCharacter& shape) {
  // NewShape stores this box before encoding, so an encoded shape answers without a walk over its
  // parts.
  if (!shape.encoded.empty()) return shape.painted;
  DRWRect box{1, 1, 0, 0};
  for (const ShapePart& part : shape.parts) {
    DRWRect outline = Bounds(part.path);
    if (part.line && outline.x0 <= outline.x1) {
      // Generous enough for any cap and for joins up to the miter limit.
      float pad = float(part.line->width) * std::max(1.0f, part.line->miterLimit);
      // A 40-twip line with miter limit 10 grows the box by 400 twips on each side. A limit below
      // 1 counts as 1, so the pad is at least the full line width.
      outline = {outline.x0 - pad, outline.y0 - pad, outline.x1 + pad, outline.y1 + pad};
    }
    Include(box, outline);
  }
  return box;
}

// What a timeline's first frame paints, in its twips; x0 > x1 when nothing.
DRWRect PaintedBounds(const Timeline& timeline, int level = 0) {
  DRWRect box{1, 1, 0, 0};
  // The level limit ends the recursion through nested sprites; anything nested deeper counts as
  // painting nothing.
  if (timeline.frames.empty() || level > 64) return box;
  for (const Placement& placement : timeline.frames.front().placements) {
    if (placement.op != Placement::kPlace || !placement.character) continue;
    DRWRect inner{1, 1, 0, 0};
    if (placement.character->kind == Character::kShape) {
      inner = PaintedBounds(*static_cast<const ShapeCharacter*>(placement.character));
    } else if (placement.character->kind == Character::kSprite) {
      inner = PaintedBounds(static_cast<const SpriteCharacter*>(placement.character)->timeline, level + 1);
    }
    // Clip shapes are added like other placements and their masking is not applied, so the box can
    // exceed what is visible.
    Include(box, Transformed(inner, placement.movieMatrix.value_or(DRWMatrix{})));
  }
  return box;
}

// Draws by appending placements to the target on top of a stack: the caller's frame at the bottom,
// one sprite for each open group above it. Paint calls arrive in user space, are turned into
// device paths and pass through Emit, which handles errors and blend modes, to Place, which
// handles clips and depths. While a capture is open the same calls go to a raster port instead.
class SWFPort : public Port {
 public:
  SWFPort(Ref<Movie> movie, Timeline* timeline, std::size_t frame, std::uint32_t width, std::uint32_t height,
          Ref<SymbolContext> context)
      : Port(kDRWSWFPort),
        movie_(std::move(movie)),
        width_(width),
        height_(height),
        context_(std::move(context)) {
    // Drawing starts above what the frame already holds: with maxDepth 7 the first placement gets
    // depth 8. The null base clip means that a clip in the state gets a clip shape here.
    targets_.push_back({timeline, frame, timeline->frames[frame].maxDepth + 1, nullptr});
  }
  ~SWFPort() override {
    // A clip still open has no final depth range yet; CloseClip writes it before the port goes
    // away.
    for (Target& target : targets_) CloseClip(target);
  }

  DRWRect DeviceExtent() const override { return {0, 0, float(width_), float(height_)}; }

  ZOVError OnFill() override {
    // During a capture the raster port gets the call under its own name and with this port's
    // state, so nothing is added to the movie until EndCapture.
    if (capture_) return Captured([](RasterPort& r) { return r.OnFill(); });
    return Emit([&] { return FillDevice(DevicePath(kDRWNonZero)); });
  }
  ZOVError OnEOFill() override {
    if (capture_) return Captured([](RasterPort& r) { return r.OnEOFill(); });
    return Emit([&] { return FillDevice(DevicePath(kDRWEvenOdd)); });
  }
  ZOVError OnStroke() override {
    if (capture_) return Captured([](RasterPort& r) { return r.OnStroke(); });
    return Emit([&] { return StrokeDevice(DevicePath(kDRWNonZero)); });
  }
  ZOVError OnFillPath(ZOVObject path) override {
    Path* held = As<Path>(path);
    // Checked ahead of the capture test, so a wrong object gives the same error on both routes.
    if (!held) return WrongObject("path");
    if (capture_) return Captured([&](RasterPort& r) { return r.OnFillPath(path); });
    return Emit([&] { return FillDevice(ToDevice(held->data)); });
  }
  ZOVError OnStrokePath(ZOVObject path) override {
    Path* held = As<Path>(path);
    if (!held) return WrongObject("path");
    if (capture_) return Captured([&](RasterPort& r) { return r.OnStrokePath(path); });
    return Emit([&] { return StrokeDevice(ToDevice(held->data)); });
  }
  ZOVError OnShow(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) override {
    TextList* list = As<TextList>(textList);
    if (!list) return WrongObject("text list");
    if (capture_) return Captured([&](RasterPort& r) { return r.OnShow(textList, matrix, flags); });
    return Emit([&] { return ShowText(*list, matrix ? *matrix : DRWMatrix{}, flags); });
  }
  ZOVError OnStartTransparencyGroup(const DRWRect* bounds, ZOVObject colorSpace, bool isolated,
                                    bool knockout) override {
    if (stored_) return Sticky();
    if (colorSpace && !As<ColorSpace>(colorSpace)) return WrongObject("colour space");
    // A constant soft mask is just one more alpha factor, which OnEndTransparencyGroup multiplies
    // in. Other mask paints vary over the area and need pixels.
    bool maskedByPicture = state.alphaPaint && !dynamic_cast<ConstantPaint*>(state.alphaPaint.get());
    // An open capture is not started again: groups inside it nest in the same raster port.
    if (!capture_ && (knockout || maskedByPicture))
      if (ZOVError error = BeginCapture()) return error;
    if (capture_) {
      ZOVError error = Captured(
          [&](RasterPort& r) { return r.OnStartTransparencyGroup(bounds, colorSpace, isolated, knockout); });
      if (error) {
        // If the outermost group could not be opened in the raster port, the capture has nothing
        // to collect and is dropped, which sends later calls back to the movie.
        if (capture_->raster->groups.empty()) capture_.reset();
        return error;
      }
      // The captured group lands in the movie with its blend mode, not in the pixels.
      if (capture_->raster->groups.size() == 1) capture_->raster->groups.back().blend = kDRWBlendNormal;
      // The group is opened in this port too, so that `groups` counts along with the raster port's
      // groups and the end of the capture can be recognised.
      return Port::OnStartTransparencyGroup(bounds, colorSpace, isolated, knockout);
    }
    if (ZOVError error = Port::OnStartTransparencyGroup(bounds, colorSpace, isolated, knockout)) return error;
    OpenGroup();
    return nullptr;
  }
  ZOVError OnEndTransparencyGroup() override {
    // Compares group counts to tell whose end this is. If one group was open when the capture
    // began, openGroups is 1 and the captured group makes it 2; ending that group brings the count
    // back to 1, and EndCapture places the bitmap.
    if (capture_ && groups.size() > capture_->openGroups) {
      if (ZOVError error = Captured([](RasterPort& r) { return r.OnEndTransparencyGroup(); })) return error;
      if (ZOVError error = Port::OnEndTransparencyGroup()) return error;
      return groups.size() == capture_->openGroups ? EndCapture() : nullptr;
    }
    // With just the frame's own target on the stack there is no sprite to close.
    if (targets_.size() < 2) return Port::OnEndTransparencyGroup();
    if (ZOVError error = Port::OnEndTransparencyGroup()) return error;
    // Alpha, soft mask and blend mode are read from the state as Port's call leaves it, so these
    // lines must stay after that call.
    float alpha = state.alpha;
    if (auto* constant = dynamic_cast<ConstantPaint*>(state.alphaPaint.get())) alpha *= constant->ToColor().a;
    return CloseGroup(alpha, state.blend);
  }

  // Answers for the frame the port was made on, even while a group is open; a group's sprite
  // numbers its own depths from 1.
  std::uint32_t CurrentDepth() const { return targets_.front().nextDepth; }
  void SetCurrentDepth(std::uint32_t depth) {
    // One past kMaxDepth is accepted because nextDepth holds that value once the last depth is
    // used. The next placement then fails in PlaceRaw.
    if (depth == 0 || depth > kMaxDepth + 1) {
      OnSetZOVError(Borrowed(MakeError(zov::ErrorID::kLimitExceeded, "depth out of range")));
      return;
    }
    targets_.front().nextDepth = depth;
  }
  Timeline* BaseTimeline() const { return targets_.front().timeline; }
  std::size_t BaseFrame() const { return targets_.front().frame; }
  const Ref<Movie>& movie() const { return movie_; }
  ZOVError Flush() {
    // Gives open clips their final depth range in all targets. Drawing may go on afterwards:
    // activeClip is then null, so the next Place puts down a new clip shape if one is needed.
    for (Target& target : targets_) CloseClip(target);
    return Sticky();
  }

 private:
  // One place that receives placements, with the clip currently open in it.
  struct Target {
    Timeline* timeline;
    std::size_t frame;
    std::uint32_t nextDepth;
    Ref<Path> baseClip;  // the clip that holds for the target as a whole
    // The clip whose shape is already placed and is still collecting the depths above it; null
    // when there is none.
    Ref<Path> activeClip;
    // An index, not a pointer, because the placements vector reallocates as it grows. All bits set
    // means that no clip is open.
    std::size_t clipPlacement = ~std::size_t{0};
    // Null for the caller's frame, set for a group.
    SpriteCharacter* sprite = nullptr;
  };

  // Takes over `error` and answers it, for OnSetZOVError which copies.
  struct Borrowed {
    explicit Borrowed(ZOVError e) : error(e) {}
    // The temporary lives to the end of the full expression, so the error is released after
    // OnSetZOVError has returned.
    ~Borrowed() { Release(error); }
    operator ZOVError() const { return error; }
    ZOVError error;
  };

  // A group that the movie cannot state (a knockout group, or one whose soft mask is a picture) is
  // drawn into pixels as the raster port draws it, and placed as one bitmap.
  struct Capture {
    Ref<RasterPort> raster;
    std::uint32_t openGroups;  // the groups open around it
    // The mode in force when the group began; EndCapture applies it to the finished bitmap.
    std::uint32_t blend;
    DRWMatrix deviceToPixels;
    float x0, y0, x1, y1;  // device space
  };

  ZOVError BeginCapture() {
    DRWRect box = state.clip ? Bounds(state.clip->data) : DeviceExtent();
    DRWRect extent = DeviceExtent();
    float x0 = std::floor(std::max(box.x0, extent.x0)), y0 = std::floor(std::max(box.y0, extent.y0));
    float x1 = std::ceil(std::min(box.x1, extent.x1)), y1 = std::ceil(std::min(box.y1, extent.y1));
    // Keeps the image at least one pixel wide and high even when the clip lies outside the port:
    // x0 = 700 and x1 = 600 become 700 to 701.
    x1 = std::max(x1, x0 + 1);
    y1 = std::max(y1, y0 + 1);
    return Guard([&]() -> ZOVError {
      Ref<Image> image;
      if (ZOVError error =
              NewImage({0, 0, std::int32_t(x1 - x0), std::int32_t(y1 - y0)}, 32, DeviceRGB(true), image))
        return error;
      auto raster = Make<RasterPort>(image);
      if (ZOVError error = raster->Erase()) return error;
      // The matrix flips y, as pixel rows run downward: with y1 = 200, device y 200 maps to row 0
      // and y 190 to row 10.
      capture_ =
          Capture{raster, std::uint32_t(groups.size()), state.blend, {1, 0, 0, -1, -x0, y1}, x0, y0, x1, y1};
      return nullptr;
    });
  }

  // Runs a call on the capture's raster port in this port's state, mapped into its pixels.
  template <class Call>
  ZOVError Captured(Call&& call) {
    if (stored_) return Sticky();
    ZOVError error = Guard([&] {
      RasterPort& raster = *capture_->raster;
      const DRWMatrix& toPixels = capture_->deviceToPixels;
      // The state is copied anew for each call, as it may have changed in between. Matrix, path
      // and clip are then remapped from device space to pixels, which this port's own state must
      // not see.
      raster.state = state;
      raster.state.ctm = Multiply(state.ctm, toPixels);
      raster.state.path = Transformed(state.path, toPixels);
      raster.state.clip = state.clip ? NewPath(Transformed(state.clip->data, toPixels)) : nullptr;
      return call(raster);
    });
    // Only the first error is stored; a later one does not replace it.
    if (error && !stored_) OnSetZOVError(error);
    return error;
  }

  ZOVError EndCapture() {
    // Taken out before anything is placed, so the port has left capture mode whatever Emit
    // answers.
    Capture capture = std::move(*capture_);
    capture_.reset();
    return Emit(
        [&]() -> ZOVError {
          // The bitmap covers what the group painted, not all that the clip or the port allowed.
          DRWIntRect painted = capture.raster->PaintedBounds();
          // A group that painted nothing leaves no bitmap.
          if (painted.x0 >= painted.x1) return nullptr;
          capture.raster->Sync();
          const Image& whole = *capture.raster->image;
          Ref<Image> image;
          if (ZOVError error =
                  NewImage({0, 0, painted.x1 - painted.x0, painted.y1 - painted.y0}, 32, whole.space, image))
            return error;
          // Four bytes for each pixel of the 32-bit image.
          const std::size_t bytes = std::size_t(painted.x1 - painted.x0) * 4;
          for (std::int32_t y = painted.y0; y < painted.y1; ++y)
            std::memcpy(image->Row(y - painted.y0), whole.Row(y) + std::size_t(painted.x0) * 4, bytes);
          // Pixel row 0 of the capture lies at device y1, and rows run downward.
          const float x0 = capture.x0 + float(painted.x0), x1 = capture.x0 + float(painted.x1);
          // With capture y1 = 200 and painted rows 10 to 30, the bitmap spans device y 190 down to
          // 170.
          const float top = capture.y1 - float(painted.y0), bottom = capture.y1 - float(painted.y1);
          PathData area;
          area.AddRect(x0, bottom, x1, top);
          return PlacePixels(image, x0, top, area);
        },
        capture.blend);
  }

  template <class Body>
  ZOVError Emit(Body&& body) {
    return Emit(std::forward<Body>(body), state.blend);
  }

  // Runs `body`, which adds the placements, unless an error is already stored. A new error is
  // stored and also returned.
  template <class Body>
  ZOVError Emit(Body&& body, std::uint32_t blend) {
    if (stored_) return Sticky();
    ZOVError error = Guard([&] {
      // A blend mode puts what is drawn in a group of its own.
      if (MovieBlendMode(blend) == 0) return body();
      // The mode is set to normal while `body` runs, because it belongs to the group as a whole.
      // Drawing that re-enters the port, as an EPS callback does, would otherwise open a further
      // group with the same blend.
      std::uint32_t kept = std::exchange(state.blend, kDRWBlendNormal);
      OpenGroup();
      ZOVError inner = body();
      state.blend = kept;
      // Alpha stays 1 here, since fills, strokes and text already carry the state's alpha in what
      // they place.
      ZOVError closed = CloseGroup(1, blend);
      // Only one error can be returned. The one from `body` came first and wins; the other must be
      // released.
      if (inner) {
        Release(closed);
        return inner;
      }
      return closed;
    });
    if (error && !stored_) OnSetZOVError(error);
    return error;
  }

  // A device unit is 20 twips and y turns over, as the movie's y runs downward. In a port 100
  // high, device (10, 30) becomes twips (200, 1400).
  DRWMatrix DeviceToTwips() const { return {20, 0, 0, -20, 0, float(height_) * 20}; }
  PathData ToTwips(const PathData& device) const { return Transformed(device, DeviceToTwips()); }

  FrameData& TargetFrame(Target& target) { return target.timeline->frames[target.frame]; }

  ZOVError Place(Placement placement) {
    Target& target = targets_.back();
    // The clip must be settled first: its shape takes a depth of its own, which has to lie below
    // the placement it masks.
    SyncClip(target);
    return PlaceRaw(target, std::move(placement));
  }

  // Gives the placement the next depth and appends it without looking at the clip. SyncClip places
  // its clip shape through here, as going through Place would call SyncClip again.
  ZOVError PlaceRaw(Target& target, Placement placement) {
    if (target.nextDepth > kMaxDepth)
      return MakeError(zov::ErrorID::kLimitExceeded, "more shapes than one frame of a movie holds (65535)");
    placement.depth = target.nextDepth++;
    FrameData& frame = TargetFrame(target);
    // SetCurrentDepth can move nextDepth backwards, so the new depth is not necessarily the
    // highest in the frame.
    frame.maxDepth = std::max(frame.maxDepth, placement.depth);
    frame.placements.push_back(std::move(placement));
    return nullptr;
  }

  ShapeCharacter* NewShape(ShapePart part, bool nonZero) {
    auto* shape = movie_->Add<ShapeCharacter>();
    shape->parts.push_back(std::move(part));
    shape->nonZero = nonZero;
    // A shape of the port never changes once made.
    shape->painted = PaintedBounds(*shape);
    EncodeShape(*movie_, *shape);
    return shape;
  }

  void CloseClip(Target& target) {
    if (target.clipPlacement == ~std::size_t{0}) return;
    Placement& clip = TargetFrame(target).placements[target.clipPlacement];
    // The range ends at the last depth handed out. A clip at depth 5 followed by shapes at 6, 7
    // and 8 gets clip depth 8. The max keeps the range from ending below the clip itself if
    // nextDepth was moved back.
    clip.clipDepth = std::max(clip.depth, target.nextDepth - 1);
    target.clipPlacement = ~std::size_t{0};
    target.activeClip = nullptr;
  }

  // Clips are layers: a clip shape masks the depths above it up to its clip depth.
  void SyncClip(Target& target) {
    // The clip that held when a group opened gets no shape inside the sprite, because the sprite
    // is itself placed through Place and masked in the target below.
    Ref<Path> wanted = state.clip == target.baseClip ? nullptr : state.clip;
    if (wanted == target.activeClip) return;
    CloseClip(target);
    if (!wanted) return;
    ShapePart part;
    part.path = ToTwips(wanted->data);
    // Only the outline matters for masking, but the shape needs a fill to have an area at all.
    part.fill = FillStyle{};
    Placement placement;
    placement.character = NewShape(std::move(part), wanted->data.rule == kDRWNonZero);
    placement.movieMatrix = DRWMatrix{};
    if (PlaceRaw(target, std::move(placement)) == nullptr) {
      target.clipPlacement = TargetFrame(target).placements.size() - 1;
      // Until CloseClip sets the real range, the clip covers no depth above its own.
      TargetFrame(target).placements.back().clipDepth = TargetFrame(target).placements.back().depth;
      target.activeClip = wanted;
    }
  }

  void OpenGroup() {
    auto* sprite = movie_->Add<SpriteCharacter>();
    sprite->timeline.frames.resize(1);
    sprite->timeline.height = height_;
    // The clip in force becomes the group's base clip, and depths start again at 1 inside the
    // sprite.
    targets_.push_back({&sprite->timeline, 0, 1, state.clip, nullptr, ~std::size_t{0}, sprite});
  }

  // A player hands a clip's alpha down to each of its children, so that they would show through
  // one another. A transparency group is composed as one first: it becomes a clip placed as a
  // layer whose last shape, over all it painted, lays the group's alpha on what lies below it.
  // A blend mode then applies to that clip in a clip of its own.
  SpriteCharacter* FadedGroup(SpriteCharacter* group, float alpha) {
    DRWRect painted = PaintedBounds(group->timeline);
    // With nothing painted there is nothing to fade.
    if (painted.x0 > painted.x1) return group;
    FrameData& content = group->timeline.frames.front();
    ShapePart part;
    // The margin of 20 twips, one device unit, makes the fading shape reach past the group's edges
    // on all sides.
    part.path.AddRect(painted.x0 - 20, painted.y0 - 20, painted.x1 + 20, painted.y1 + 20);
    part.fill = FillStyle{};
    // In the alpha blend mode just the alpha of this shape counts, so its black never shows.
    part.fill->color = ToRGBA(0, 0, 0, alpha);
    Placement fade;
    fade.character = NewShape(std::move(part), true);
    fade.movieMatrix = DRWMatrix{};
    fade.blendMode = kAlphaBlendMode;
    // It must be the topmost depth to act on all the content. CloseGroup has checked that this
    // depth exists.
    fade.depth = content.maxDepth + 1;
    content.maxDepth = fade.depth;
    content.placements.push_back(std::move(fade));

    // The alpha blend mode needs a parent that is composed as a layer, so the group is wrapped in
    // a sprite that places it in that mode.
    auto* layer = movie_->Add<SpriteCharacter>();
    layer->timeline.frames.resize(1);
    layer->timeline.height = height_;
    Placement faded;
    faded.character = group;
    faded.movieMatrix = DRWMatrix{};
    faded.blendMode = kLayerBlendMode;
    faded.depth = 1;
    layer->timeline.frames.front().maxDepth = 1;
    layer->timeline.frames.front().placements.push_back(std::move(faded));
    return layer;
  }

  ZOVError CloseGroup(float alpha, std::uint32_t blend) {
    Target group = targets_.back();
    // This closes the clip on a copy of the target, yet the depth range reaches the real frame,
    // because the copy points to the same timeline.
    CloseClip(group);
    if (alpha < 1 && group.sprite->timeline.frames.front().maxDepth >= kMaxDepth)
      return MakeError(zov::ErrorID::kLimitExceeded, "out of depths");
    // The group must leave the stack before Place runs, so that its sprite lands in the target
    // below and not in itself.
    targets_.pop_back();
    Placement placement;
    placement.character = alpha < 1 ? FadedGroup(group.sprite, alpha) : group.sprite;
    placement.movieMatrix = DRWMatrix{};
    placement.blendMode = MovieBlendMode(blend);
    if (placement.blendMode && context_ && context_->callbacks.getNameForBlendmodeSymbol) {
      // The callback is given the drawing library's blend mode, not the movie's number for it.
      if (ZOVObject name = context_->callbacks.getNameForBlendmodeSymbol(context_->callbacks.client, blend)) {
        if (const char* text = AtomText(name)) placement.name = text;
        Release(name);
      }
    }
    return Place(std::move(placement));
  }

  // The style of the current paint, or none when the movie cannot state it.
  std::optional<FillStyle> Style(float& alpha) {
    // On return `alpha` is what the caller still has to apply. Solid colours and gradients take it
    // into their colours and leave 1; a bitmap fill cannot, so FillDevice uses a colour transform
    // for it.
    alpha = state.alpha;
    if (state.alphaPaint) {
      auto* constant = dynamic_cast<ConstantPaint*>(state.alphaPaint.get());
      // A soft mask that varies has no fill style; FillDevice then draws the area into pixels.
      if (!constant) return std::nullopt;
      alpha *= constant->ToColor().a;
    }
    // Leads from the paint's space through user and device space to twips.
    DRWMatrix paintToTwips = Multiply(Multiply(state.colorMatrix, state.ctm), DeviceToTwips());
    Paint* paint = state.color.get();
    if (auto* constant = dynamic_cast<ConstantPaint*>(paint)) {
      Color c = constant->ToColor();
      FillStyle fill;
      fill.color = ToRGBA(c.r, c.g, c.b, c.a * alpha);
      alpha = 1;
      return fill;
    }
    if (auto* image = dynamic_cast<ImagePaint*>(paint)) {
      FillStyle fill;
      fill.kind = image->image->smooth ? FillStyle::kClippedBitmap : FillStyle::kHardClippedBitmap;
      fill.bitmap = movie_->Bitmap(image->image);
      // An image's bounds need not start at zero, whereas the bitmap's pixels do, so its origin is
      // shifted first.
      DRWMatrix origin{1, 0, 0, 1, float(image->image->bounds.x0), float(image->image->bounds.y0)};
      fill.matrix = Multiply(Multiply(origin, image->matrix), paintToTwips);
      return fill;
    }
    if (auto* shading = dynamic_cast<ShadingPaint*>(paint)) {
      auto fill = Gradient(shading->shading, paintToTwips, alpha);
      if (fill) alpha = 1;
      return fill;
    }
    return std::nullopt;
  }

  std::optional<FillStyle> Gradient(const DRWShadingRecord& s, const DRWMatrix& toTwips, float alpha) {
    // A movie gradient holds up to 15 stops here and continues its end colours outward, so a
    // shading that stops at either end is not matched exactly.
    bool exact = s.stopCount <= 15 && s.extendStart && s.extendEnd;
    FillStyle fill;
    auto stopAt = [&](std::uint32_t i) { return s.stops[std::min(i, s.stopCount - 1)]; };
    std::uint32_t count = std::min<std::uint32_t>(s.stopCount, 15);
    double innerRatio = 0;
    if (s.kind == kDRWAxialShading) {
      fill.kind = FillStyle::kLinear;
      DRWPoint a = Apply(toTwips, {s.x0, s.y0}), b = Apply(toTwips, {s.x1, s.y1});
      // The perpendicular is taken in the shading's own space and then transformed, without
      // translation. This keeps the bands at the right slant when the matrix skews.
      DRWPoint perp{toTwips.a * -(s.y1 - s.y0) + toTwips.c * (s.x1 - s.x0),
                    toTwips.b * -(s.y1 - s.y0) + toTwips.d * (s.x1 - s.x0)};
      // A movie gradient runs from -16384 to 16384. For an axis from x 0 to x 2000 twips the scale
      // is 2000/32768 and the offset 1000, which puts the two ends at 0 and 2000.
      fill.matrix = {(b.x - a.x) / 32768, (b.y - a.y) / 32768, perp.x / 32768,
                     perp.y / 32768,      (a.x + b.x) / 2,     (a.y + b.y) / 2};
    } else {
      // The floor keeps the divisions by r1 finite for a zero radius.
      double r1 = std::max(1e-6f, s.r1);
      double dx = s.x0 - s.x1, dy = s.y0 - s.y1, distance = std::hypot(dx, dy);
      // An inner circle that shares the outer centre can be expressed by squeezing the stops
      // outward; one that is off centre cannot.
      if (s.r0 > 0 && distance > 1e-6) exact = false;
      innerRatio = s.r0 / r1;
      double angle = std::atan2(dy, dx), k = r1 / 16384;
      float c = float(std::cos(angle) * k), si = float(std::sin(angle) * k);
      // Maps the gradient circle of radius 16384 onto the outer circle, turned so that the inner
      // centre lies on the local x axis, the axis along which `focal` is measured.
      DRWMatrix local{c, si, -si, c, s.x1, s.y1};
      fill.matrix = Multiply(local, toTwips);
      if (distance > 1e-6) {
        fill.kind = FillStyle::kFocal;
        // The focal point is a fraction of the radius: centres 30 apart with r1 = 100 give 0.3.
        // The limit keeps it inside the circle.
        fill.focal = float(std::min(0.98, distance / r1));
      } else {
        fill.kind = FillStyle::kRadial;
      }
    }
    // An inexact match is accepted if the movie asks to keep gradients; otherwise the caller draws
    // pixels.
    if (!exact && !movie_->preserveGradients) return std::nullopt;
    for (std::uint32_t k = 0; k < count; ++k) {
      // More than 15 stops keep 15 of them, evenly spread.
      std::uint32_t i =
          count == s.stopCount ? k : std::uint32_t(std::lround(double(k) * (s.stopCount - 1) / (count - 1)));
      // With 29 stops, k = 0, 7 and 14 pick stops 0, 14 and 28, so the first and last are kept.
      DRWShadingStop stop = stopAt(i);
      // Offsets are squeezed into the ring outside the inner circle. With r0 = 25 and r1 = 100, a
      // stop at 0.5 moves to 0.625 and is stored as 159.
      double offset = innerRatio + stop.offset * (1 - innerRatio);
      fill.stops.push_back({std::uint8_t(std::lround(std::clamp(offset, 0.0, 1.0) * 255)),
                            ToRGBA(stop.rgba[0], stop.rgba[1], stop.rgba[2], stop.rgba[3] * alpha)});
    }
    return fill;
  }

  ZOVError FillDevice(const PathData& device) {
    if (device.empty()) return nullptr;
    // EPS art has no fill style, so it must be caught before Style is asked.
    if (auto* eps = dynamic_cast<EPSPaint*>(state.color.get())) return DrawEPS(*eps, device);
    float alpha = 1;
    std::optional<FillStyle> style = Style(alpha);
    if (!style) return Rasterized(device);
    ShapePart part;
    part.path = ToTwips(device);
    part.fill = std::move(style);
    Placement placement;
    placement.character = NewShape(std::move(part), device.rule == kDRWNonZero);
    placement.movieMatrix = DRWMatrix{};
    if (alpha < 1) {
      placement.colorTransform = true;
      placement.multiply[3] = alpha;
    }
    return Place(std::move(placement));
  }

  ZOVError StrokeDevice(const PathData& device) {
    if (device.empty()) return nullptr;
    auto* constant = dynamic_cast<ConstantPaint*>(state.color.get());
    // The width in twips: a line width of 2 under a scale of 1.5 gives 60.
    double width = state.lineWidth * MeanScale(state.ctm) * 20;
    // A movie line has a single colour and an even 16-bit width. Dashes, a skewed pen, a soft mask
    // or another paint are handled by filling the outline of the stroke.
    bool stateable =
        constant && state.dashes.empty() && IsUniform(state.ctm) && !state.alphaPaint && width <= 65535;
    if (!stateable) return FillDevice(DeviceStroke(*this, device));
    Color c = constant->ToColor();
    LineStyle line;
    // A hairline would round to 0, so the width is at least one twip.
    line.width = std::uint16_t(std::max(1L, std::lround(width)));
    // The movie numbers caps as round 0, none 1, square 2, and joins as round 0, bevel 1, miter 2.
    line.cap = state.cap == kDRWRoundCap ? 0 : state.cap == kDRWSquareCap ? 2 : 1;
    line.join = state.join == kDRWRoundJoin ? 0 : state.join == kDRWBevelJoin ? 1 : 2;
    line.miterLimit = state.miterLimit;
    line.color = ToRGBA(c.r, c.g, c.b, c.a * state.alpha);
    ShapePart part;
    part.path = ToTwips(device);
    part.line = line;
    Placement placement;
    placement.character = NewShape(std::move(part), true);
    placement.movieMatrix = DRWMatrix{};
    return Place(std::move(placement));
  }

  ZOVError DrawEPS(EPSPaint& eps, const PathData& device) {
    ZOVObject self = this;
    // The callback draws through this same port, so its output arrives by the usual paint calls.
    // Save and restore confine the added clip and its state changes, and the restore also runs
    // when it reports an error.
    CallGSave(self);
    IntersectClip(device);
    ZOVError error = eps.callbacks.draw(eps.callbacks.client, self);
    CallGRestore(self);
    return error;
  }

  // What the movie cannot state is drawn into pixels and placed as a bitmap.
  ZOVError Rasterized(const PathData& device) {
    DRWRect box = Bounds(device);
    DRWRect extent = state.clip ? Bounds(state.clip->data) : DeviceExtent();
    box = {std::max(box.x0, extent.x0), std::max(box.y0, extent.y0), std::min(box.x1, extent.x1),
           std::min(box.y1, extent.y1)};
    // Nothing visible remains, which is not an error.
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return nullptr;
    // Widened to whole pixels, one for each device unit: x 10.2 to 20.7 becomes 10 to 21, an image
    // 11 wide.
    float x0 = std::floor(box.x0), y0 = std::floor(box.y0), x1 = std::ceil(box.x1), y1 = std::ceil(box.y1);
    Ref<Image> image;
    if (ZOVError error =
            NewImage({0, 0, std::int32_t(x1 - x0), std::int32_t(y1 - y0)}, 32, DeviceRGB(true), image))
      return error;
    auto raster = Make<RasterPort>(image);
    raster->Erase();
    raster->state.ctm = {1, 0, 0, -1, -x0, y1};
    raster->state.color = state.color;
    // The raster port's ctm is now just the step from device to pixels, so the user-to-device part
    // has to move into the paint matrices.
    raster->state.colorMatrix = Multiply(state.colorMatrix, state.ctm);
    raster->state.alphaPaint = state.alphaPaint;
    raster->state.alphaMatrix = Multiply(state.alphaMatrix, state.ctm);
    // Alpha goes into the pixels here, which is why PlacePixels adds no colour transform.
    raster->state.alpha = state.alpha;
    raster->state.clip = state.clip ? NewPath(Transformed(state.clip->data, raster->state.ctm)) : nullptr;
    if (ZOVError error = raster->PaintArea(Transformed(device, raster->state.ctm))) return error;
    raster->Sync();
    return PlacePixels(image, x0, y1, device);
  }

  // Places `device` filled with pixels whose top left corner lies at (x0, y1) of device space.
  ZOVError PlacePixels(const Ref<Image>& image, float x0, float y1, const PathData& device) {
    FillStyle fill;
    fill.kind = FillStyle::kClippedBitmap;
    fill.bitmap = movie_->Bitmap(image);
    // A pixel is 20 twips square. In a port 100 high, a top edge at device y 80 lies 400 twips
    // down.
    fill.matrix = {20, 0, 0, 20, x0 * 20, (float(height_) - y1) * 20};
    ShapePart part;
    part.path = ToTwips(device);
    part.fill = fill;
    Placement placement;
    placement.character = NewShape(std::move(part), device.rule == kDRWNonZero);
    placement.movieMatrix = DRWMatrix{};
    return Place(std::move(placement));
  }

  ShapeCharacter* GlyphShape(Font& font, std::uint32_t glyph) {
    auto key = std::make_pair(FontKey(font), glyph);
    // Glyph shapes are shared across the whole movie. A stored null is a hit too: it records that
    // the glyph has no outline, as for a space.
    if (auto found = movie_->glyphs.find(key); found != movie_->glyphs.end()) return found->second;
    const PathData& outline = GlyphOutline(font, glyph);
    ShapeCharacter* shape = nullptr;
    if (!outline.empty()) {
      double scale = kGlyphEm * 20;
      ShapePart part;
      // Shapes are stored enlarged by kGlyphEm * 20 with y turned over, so that small outlines
      // survive in whole twips. ShowText undoes this scale when placing.
      part.path = Transformed(outline, {float(scale), 0, 0, float(-scale), 0, 0});
      part.fill = FillStyle{};
      shape = NewShape(std::move(part), outline.rule == kDRWNonZero);
    }
    // The movie holds one reference to each font it took glyphs from.
    if (std::none_of(movie_->fonts.begin(), movie_->fonts.end(),
                     [&](const Ref<Font>& f) { return f.get() == &font; }))
      movie_->fonts.push_back(Ref<Font>::Share(&font));
    movie_->glyphs.emplace(key, shape);
    return shape;
  }

  ZOVError ShowText(const TextList& list, const DRWMatrix& textMatrix, std::uint32_t flags) {
    DRWMatrix toDevice = Multiply(textMatrix, state.ctm);
    auto* constant = dynamic_cast<ConstantPaint*>(state.color.get());
    bool fill = flags == 0 || (flags & kDRWTextFill);
    // Shared glyph shapes can be recoloured but not given a gradient or picture. Such paints fill
    // the outline of the whole list as one path, and a stroke is filled in the same way.
    if (!constant || state.alphaPaint) {
      PathData outline = TextListOutline(list, toDevice, nullptr);
      if (fill)
        if (ZOVError error = FillDevice(outline)) return error;
      return (flags & kDRWTextStroke) ? FillDevice(DeviceStroke(*this, outline)) : nullptr;
    }
    if (fill) {
      // Each glyph is a shape defined once and placed where it is shown, in the text's colour.
      Color c = constant->ToColor();
      // The inverse of the scale in GlyphShape.
      DRWMatrix emToShape{float(1 / (kGlyphEm * 20)), 0, 0, float(-1 / (kGlyphEm * 20)), 0, 0};
      DRWMatrix toTwips = Multiply(toDevice, DeviceToTwips());
      for (const Ref<Text>& text : list.texts)
        for (const Glyph& glyph : text->glyphs) {
          ShapeCharacter* shape = GlyphShape(*text->font, glyph.id);
          if (!shape) continue;
          DRWMatrix place = text->charMatrix;
          // The glyph's own position replaces the translation in the character matrix.
          place.tx = glyph.x;
          place.ty = glyph.y;
          Placement placement;
          placement.character = shape;
          placement.movieMatrix = Multiply(Multiply(emToShape, place), toTwips);
          placement.colorTransform = true;
          // Multiplying by zero removes the colour stored in the shape, and the added terms supply
          // the text's: red 1 adds 255. Alpha is multiplied, so the shape's opaque fill takes on
          // the text's alpha.
          placement.multiply[0] = placement.multiply[1] = placement.multiply[2] = 0;
          placement.multiply[3] = c.a * state.alpha;
          placement.add[0] = c.r * 255;
          placement.add[1] = c.g * 255;
          placement.add[2] = c.b * 255;
          if (ZOVError error = Place(std::move(placement))) return error;
        }
    }
    if (flags & kDRWTextStroke) return StrokeDevice(TextListOutline(list, toDevice, nullptr));
    return nullptr;
  }

  Ref<Movie> movie_;
  std::uint32_t width_, height_;
  Ref<SymbolContext> context_;
  // The front is the caller's frame, the back is where placements go.
  std::vector<Target> targets_;
  // Set while a group is being drawn into pixels.
  std::optional<Capture> capture_;
};

namespace newport {

ZOVObject NewPort5(std::uint32_t width, std::uint32_t height, std::uint32_t version, ZOVObject frameObject,
                   ZOVObject, ZOVObject, ZOVObject symbolContext) {
  auto* f = As<FrameHandle>(frameObject);
  // Answers null for a wrong frame object, a version below 10, or a size that is zero or above
  // 100000.
  if (!f || version < 10 || width == 0 || height == 0 || width > 100000 || height > 100000) return nullptr;
  // DeviceToTwips turns y over about this same height.
  f->timeline->height = height;
  auto port =
      Make<SWFPort>(f->movie, f->timeline, f->index, width, height, ShareAs<SymbolContext>(symbolContext));
  // The caller receives the reference.
  return port.Detach();
}
std::uint32_t GetCurrentDepth(ZOVObject port) {
  auto* p = As<SWFPort>(port);
  // Depths start at 1, so 0 can stand for an object that is not an SWF port.
  return p ? p->CurrentDepth() : 0;
}
void SetCurrentDepth(ZOVObject port, std::uint32_t depth) {
  // Another kind of object is ignored silently; an out-of-range depth is stored as an error on the
  // port.
  if (auto* p = As<SWFPort>(port)) p->SetCurrentDepth(depth);
}
ZOVObject GetCurrentFrame(ZOVObject port) {
  auto* p = As<SWFPort>(port);
  return p ? FrameOf(p->movie(), p->BaseTimeline(), p->BaseFrame()) : nullptr;
}
ZOVError FlushGraphics(ZOVObject port) {
  auto* p = As<SWFPort>(port);
  return p ? p->Flush() : WrongObject("SWF port");
}
ZOVObject NewSymbolContext(const DRWSWFSymbolContextCallbacks* callbacks) {
  return callbacks ? new SymbolContext(*callbacks) : nullptr;
}

}  // namespace newport
}  // namespace
}  // namespace drwlib::swf

namespace drwlib {
void RegisterSWFPortProcs() {
// The registration list resolves its procedure names in this namespace.
#define DRWLIB_NS swf::newport
  DRWLIB_REGISTER_LIST(SWF_NEW_PORT_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
