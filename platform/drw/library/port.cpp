/*
 * Keeps a port's graphics state and routes its procedures through the custom ports stacked on it.
 * A Call function takes the entry for its row from a table that Resolve builds out of kBase, the
 * registrations in Custom() and the port's layers; a row that no layer overrides ends in a Base
 * function, which calls the virtual On method. Two global counters, one for registrations and one
 * for layer changes, tell a port that its table is stale. The On methods edit GState, and those
 * for images, shadings and single texts go back through Call functions so that the layers see the
 * simpler steps.
 */
#include "port.h"

#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

#include "drw/drw_interfaces.h"
#include "modules.h"

namespace drwlib {
namespace {

using ProcKey = std::pair<std::string, std::string>;
using ProcName = std::pair<std::string_view, std::string_view>;

// Looks procedures up by views of their names, so that a call allocates nothing.
struct ProcKeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    // Both sides become pairs of views, so stored string keys and looked-up views share one order:
    // short name first, then type name.
    return ProcName(a.first, a.second) < ProcName(b.first, b.second);
  }
};

// Registrations belong to the process, not to a port: a procedure registered for an interface
// serves each port that carries a layer of that name.
struct CustomRegistry {
  std::map<std::string, std::map<ProcKey, ZOVProcAddress, ProcKeyLess>, std::less<>> interfaces;
  // Raised by each registration, so that ports that have already built their tables rebuild them
  // on the next call.
  std::uint64_t generation = 1;
};
CustomRegistry& Custom() {
  static CustomRegistry registry;
  return registry;
}
// Counts layers pushed and popped on any port. A change on one port therefore makes the others
// rebuild too, which costs time but changes no result.
std::uint64_t layerGeneration = 1;

// Null means that the interface has no procedure of its own for these names; callers then fall
// back to a lower layer or the base.
ZOVProcAddress FindCustom(std::string_view interfaceName, std::string_view shortName,
                          std::string_view typeName) {
  auto& interfaces = Custom().interfaces;
  auto found = interfaces.find(interfaceName);
  if (found == interfaces.end()) return nullptr;
  auto proc = found->second.find(ProcName(shortName, typeName));
  return proc == found->second.end() ? nullptr : proc->second;
}

// Base procedures: the kind's own behaviour.
#define DRWLIB_BASE_(name, type, ret, params, args) \
  ret Base##name DRW_PORT_PARAMS(params) {          \
    Port* held = As<Port>(port);                    \
    if (!held) return NotAPort<ret>();              \
    return held->On##name args;                     \
  }
// Each Base function calls its On method virtually, so one table serves all port kinds and a
// derived kind changes the base behaviour just by overriding.
DRW_PORT_PROCS(DRWLIB_BASE_)
#undef DRWLIB_BASE_

const ZOVProcAddress kBase[] = {
#define DRWLIB_BASE_ROW_(name, type, ret, params, args) reinterpret_cast<ZOVProcAddress>(&Base##name),
    DRW_PORT_PROCS(DRWLIB_BASE_ROW_)
#undef DRWLIB_BASE_ROW_
};

struct ProcNameHash {
  std::size_t operator()(const ProcName& name) const {
    const std::hash<std::string_view> hash;
    // Only the first hash is multiplied, so that swapping the two names normally gives another
    // hash.
    return hash(name.first) * 31 + hash(name.second);
  }
};

// Forwarding ports ask for their parent procedure on every call: the row is found by hashing.
std::optional<std::size_t> RowOf(std::string_view shortName, std::string_view typeName) {
  // Built once, on the first call. The result is empty for names outside the port rows, which is
  // no error: a custom interface may have procedures of its own.
  static const auto rows = [] {
    std::unordered_map<ProcName, std::size_t, ProcNameHash> made;
    for (std::size_t i = 0; i < drw::kPortProcCount; ++i)
      made.emplace(ProcName(drw::kPortProcNames[i].shortName, drw::kPortProcNames[i].typeName), i);
    return made;
  }();
  auto found = rows.find(ProcName(shortName, typeName));
  return found == rows.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

// RowOf for the atoms of the names, remembered in a small table indexed by their addresses: the
// table keeps its atoms, so that no other name can come to lie at their addresses.
std::optional<std::size_t> CachedRowOf(ZOVObject shortName, ZOVObject typeName) {
  struct Entry {
    Ref<Atom> shortName, typeName;
    std::optional<std::size_t> row;
  };
  // One table for all ports. Two pairs that fall on the same slot push each other out, which costs
  // a new lookup but never gives a wrong row, since both atoms are compared.
  static std::array<Entry, 256> cache;
  const auto address = [](ZOVObject object) { return reinterpret_cast<std::uintptr_t>(object); };
  // The shifts drop low address bits, and differ so that the two names do not cancel out. Names at
  // 0x1230 and 0x4580 give 0x123 ^ 0x8B = 0x1A8, which modulo 256 is slot 168.
  Entry& entry = cache[((address(shortName) >> 4) ^ (address(typeName) >> 7)) % cache.size()];
  // Testing shortName keeps null names from matching a slot that was never filled. A remembered
  // row may itself be empty, so unknown names are answered from here too.
  if (entry.shortName.get() == shortName && entry.typeName.get() == typeName && shortName) return entry.row;
  Atom* shortAtom = As<Atom>(shortName);
  Atom* typeAtom = As<Atom>(typeName);
  if (!shortAtom || !typeAtom) return std::nullopt;
  entry = {Ref<Atom>::Share(shortAtom), Ref<Atom>::Share(typeAtom), RowOf(shortAtom->text, typeAtom->text)};
  return entry.row;
}

}  // namespace

// The row is not checked: it must be below kPortProcCount.
ZOVProcAddress BaseProcedure(std::size_t row) { return kBase[row]; }

ZOVProcAddress Port::Resolve(std::size_t row) {
  // Both counters go into one stamp: generation 3 and layerGeneration 2 give 2097152 ^ 3 =
  // 2097155. The table is kept as long as the stamp stays the same.
  std::uint64_t now = Custom().generation ^ (layerGeneration << 20);
  if (resolvedFor != now) {
    constexpr std::size_t kRows = drw::kPortProcCount;
    // One block of rows for the base and one for each layer. With two layers, where only the
    // bottom one overrides row 5, block 0 holds the base procedure at 5 and blocks 1 and 2 both
    // hold the override.
    reach.resize((layers.size() + 1) * kRows);
    std::copy(std::begin(kBase), std::end(kBase), reach.begin());
    for (std::size_t l = 0; l < layers.size(); ++l)
      for (std::size_t i = 0; i < kRows; ++i) {
        ZOVProcAddress own = FindCustom(layers[l].name->text, drw::kPortProcNames[i].shortName,
                                        drw::kPortProcNames[i].typeName);
        // A layer without its own procedure inherits the entry of the block beneath, so the layers
        // must be filled in bottom first.
        reach[(l + 1) * kRows + i] = own ? own : reach[l * kRows + i];
      }
    // The top block is what clients reach. It is copied to a fixed array so that an ordinary call
    // needs just the stamp test and one index.
    std::copy_n(reach.begin() + std::ptrdiff_t(layers.size() * kRows), kRows, resolved.begin());
    resolvedFor = now;
  }
  return resolved[row];
}

ZOVProcAddress Port::Below(std::size_t layer, std::size_t row) {
  // Called only to bring reach up to date; the procedure it returns is the topmost one and is not
  // wanted here.
  Resolve(row);
  // Block `layer` holds what lies beneath that layer, since its own procedures went into block
  // layer + 1. For layer 0 this is the base.
  return reach[layer * drw::kPortProcCount + row];
}

#define DRWLIB_PORT_CALL_(name, type, ret, params, args)                                                   \
  ret Call##name DRW_PORT_PARAMS(params) {                                                                 \
    Port* held = As<Port>(port);                                                                           \
    if (!held) return NotAPort<ret>();                                                                     \
    using Proc = ret(*) DRW_PORT_PARAMS(params);                                                           \
    return reinterpret_cast<Proc>(held->Resolve(std::size_t(drw::PortProc::k##name))) DRW_PORT_ARGS(args); \
  }
// The procedure is called through the row's exact function type, so a custom one must be
// registered with the same signature. It gets the port itself as its argument and can find its
// record with LayerRecord.
DRW_PORT_PROCS(DRWLIB_PORT_CALL_)
#undef DRWLIB_PORT_CALL_

void RegisterCustomProcedure(const std::string& interfaceName, const std::string& shortName,
                             const std::string& typeName, ZOVProcAddress procedure) {
  // Registering the same names again replaces the procedure. A null one would count as no
  // override, because FindCustom gives null for it as well.
  Custom().interfaces[interfaceName][{shortName, typeName}] = procedure;
  ++Custom().generation;
}

// Adds a layer on top, or fills in the record of a layer that is already there under this name.
// The port calls the deleter when it is destroyed; on an error neither record nor deleter is
// stored, so the record stays with the caller.
ZOVError InstallLayer(Port& port, const std::string& name, void* record, void (*deleter)(void*)) {
  for (Port::Layer& layer : port.layers)
    if (layer.name->text == name) {
      if (layer.record && layer.record != record)
        return MakeError(zov::ErrorID::kBadArgument, "the port already has an instance of " + name);
      // The stack keeps its names and order here, so the tables stay valid and layerGeneration is
      // left alone.
      layer.record = record;
      layer.deleter = deleter;
      return nullptr;
    }
  port.layers.push_back({Intern(name), record, deleter});
  ++layerGeneration;
  return nullptr;
}

// Null can mean that there is no such layer or that the layer has no record yet; callers who must
// tell these apart search the layers themselves.
void* LayerRecord(const Port& port, const std::string& name) {
  for (const Port::Layer& layer : port.layers)
    if (layer.name->text == name) return layer.record;
  return nullptr;
}

void* LayerRecord(const Port& port, const Atom* name) {
  for (const Port::Layer& layer : port.layers)
    if (layer.name.get() == name) return layer.record;
  return nullptr;
}

ZOVProcAddress ParentOf(Port& port, const std::string& name, std::size_t row) {
  auto layer = std::find_if(port.layers.rbegin(), port.layers.rend(),
                            [&](const Port::Layer& candidate) { return candidate.name->text == name; });
  if (layer == port.layers.rend()) return kBase[row];
  // Turns the reverse iterator into an index from the bottom: with three layers and a match at the
  // top, the distance to rend is 3 and the index is 2.
  return port.Below(std::size_t(port.layers.rend() - layer) - 1, row);
}

// The port starts with a paint, and OnSetColorServer keeps the old one when it is handed something
// else, so drawing code can count on having a colour.
Port::Port(std::uint32_t portKind) : kind(portKind) { state.color = NewConstant({0, 0, 0, 1}); }

Port::~Port() {
  // Custom ports go first, top down: each may still reach the ones below.
  while (!layers.empty()) {
    // The layer is copied and popped before its deleter runs, and the counter raised, so that
    // calls the deleter makes on this port resolve to the layers below and not to the one going
    // away.
    Layer layer = layers.back();
    layers.pop_back();
    ++layerGeneration;
    if (layer.deleter) layer.deleter(layer.record);
  }
  Release(stored_);
}

// A huge but finite square, so that OnShadingFill can map its corners back through the inverse
// matrix.
DRWRect Port::DeviceExtent() const { return {-1e6f, -1e6f, 1e6f, 1e6f}; }

// The result points into state.dashes and owns nothing: it holds until the dashes are changed or
// the state is restored.
DRWStrokeParams Port::StrokeParams() const {
  return {state.lineWidth,
          state.cap,
          state.join,
          state.miterLimit,
          std::uint32_t(state.dashes.size()),
          state.dashes.empty() ? nullptr : state.dashes.data(),
          state.dashPhase};
}

PathData Port::DevicePath(std::uint32_t rule) const {
  PathData path = state.path;
  path.rule = rule;
  return path;
}

void Port::IntersectClip(PathData device) {
  // With no clip yet, the first path becomes the clip by a union with nothing else, so the clip is
  // the result of a path operation in both cases.
  device = state.clip ? Intersect(state.clip->data, device) : Union(device);
  // A new path object is stored and the old one left as it was, because states saved by OnGSave
  // may share it.
  state.clip = NewPath(std::move(device));
}

// Drawing: the graphics-state port draws nothing.
ZOVError Port::OnBeginGroup(ZOVObject name, ZOVObject dictionary) {
  if (!AtomText(name)) return WrongObject("string atom");
  if (dictionary && !As<Dictionary>(dictionary)) return WrongObject("dictionary");
  return Sticky();
}
ZOVError Port::OnEndGroup(ZOVObject name) { return AtomText(name) ? Sticky() : WrongObject("string atom"); }
ZOVError Port::OnClip() {
  // The current path is already in device space and is left in place, so it can still be filled or
  // stroked after clipping.
  IntersectClip(DevicePath(kDRWNonZero));
  return nullptr;
}
ZOVError Port::OnEOClip() {
  IntersectClip(DevicePath(kDRWEvenOdd));
  return nullptr;
}
ZOVError Port::OnClipPath(ZOVObject path) {
  Path* held = As<Path>(path);
  if (!held) return WrongObject("path");
  return Guard([&] {
    // Path objects handed in are in user space, unlike state.path, and must be mapped first.
    IntersectClip(ToDevice(held->data));
    return ZOVError{};
  });
}
ZOVError Port::OnStartTransparencyGroup(const DRWRect*, ZOVObject colorSpace, bool, bool) {
  if (colorSpace && !As<ColorSpace>(colorSpace)) return WrongObject("colour space");
  // The group takes the alpha, blend mode and soft mask; its content starts without them.
  groups.push_back({state.alpha, state.blend, state.alphaPaint, state.alphaMatrix, state.alphaFlag});
  state.alpha = 1;
  state.blend = kDRWBlendNormal;
  state.alphaPaint = nullptr;
  return nullptr;
}
ZOVError Port::OnEndTransparencyGroup() {
  if (groups.empty()) return MakeError(zov::ErrorID::kBadArgument, "no transparency group to end");
  // Only what the group set aside comes back; other changes made inside it stay. This stack is
  // separate from the one of OnGSave.
  GroupState group = groups.back();
  groups.pop_back();
  state.alpha = group.alpha;
  state.blend = group.blend;
  state.alphaPaint = group.alphaPaint;
  state.alphaMatrix = group.alphaMatrix;
  state.alphaFlag = group.alphaFlag;
  return nullptr;
}
// Answers the stored error, if there is one. Port kinds that paint override this and the
// procedures like it.
ZOVError Port::OnFill() { return Sticky(); }
ZOVError Port::OnEOFill() { return Sticky(); }
ZOVError Port::OnStroke() { return Sticky(); }
ZOVError Port::OnFillPath(ZOVObject path) { return As<Path>(path) ? Sticky() : WrongObject("path"); }
ZOVError Port::OnStrokePath(ZOVObject path) { return As<Path>(path) ? Sticky() : WrongObject("path"); }

ZOVError Port::OnImage(ZOVObject image, const DRWMatrix* matrix, std::uint32_t flags) {
  Image* held = As<Image>(image);
  if (!held) return WrongObject("image");
  if (stored_) return Sticky();
  // An image is a fill of its bounds with an image paint.
  return Guard([&]() -> ZOVError {
    DRWMatrix m = matrix ? *matrix : DRWMatrix{};
    const DRWIntRect& b = held->bounds;
    PathData box;
    // The four corners are mapped one by one, so a rotated or skewed image keeps its shape. Bounds
    // 0, 0, 4, 3 give (0,0), (0,3), (4,3), (4,0) before mapping.
    box.MoveTo(Apply(m, {float(b.x0), float(b.y0)}));
    box.LineTo(Apply(m, {float(b.x0), float(b.y1)}));
    box.LineTo(Apply(m, {float(b.x1), float(b.y1)}));
    box.LineTo(Apply(m, {float(b.x1), float(b.y0)}));
    box.Close();
    auto paint = Make<ImagePaint>();
    paint->image = Ref<Image>::Share(held);
    paint->matrix = m;
    // These two flags are acted on below by choosing the alpha server, so the paint must not carry
    // them as well.
    paint->flags = flags & ~(kDRWImageInvertDecode | kDRWImageAsAlpha);
    auto shape = NewPath(std::move(box));
    ZOVObject self = this;
    CallGSave(self);
    // As alpha, the image masks the current colour; otherwise it is the colour. The save around it
    // keeps either paint from outlasting this call.
    if (flags & (kDRWImageInvertDecode | kDRWImageAsAlpha))
      CallSetAlphaServer(self, paint.get(), nullptr, flags & kDRWImageSmooth);
    else
      CallSetColorServer(self, paint.get(), nullptr, flags & kDRWImageSmooth);
    // The error is held back until the state is restored, so that a failed fill leaves the
    // caller's colour and mask in place.
    ZOVError error = CallFillPath(self, shape.get());
    CallGRestore(self);
    return error;
  });
}

ZOVError Port::OnShow(ZOVObject textList, const DRWMatrix*, std::uint32_t) {
  return As<TextList>(textList) ? Sticky() : WrongObject("text list");
}
ZOVError Port::OnTextClip(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) {
  TextList* list = As<TextList>(textList);
  if (!list) return WrongObject("text list");
  if (stored_) return Sticky();
  return Guard([&] {
    // The text matrix applies first and the current one second, which takes the outlines to device
    // space, where the clip is kept.
    DRWMatrix m = Multiply(matrix ? *matrix : DRWMatrix{}, state.ctm);
    DRWStrokeParams stroke = StrokeParams();
    IntersectClip(TextListOutline(*list, m, (flags & kDRWTextStroke) ? &stroke : nullptr));
    return ZOVError{};
  });
}
ZOVError Port::OnShowNoList(ZOVObject text, const DRWMatrix* matrix, std::uint32_t flags) {
  Text* held = As<Text>(text);
  if (!held) return WrongObject("text");
  // Wrapping the text in a list of one lets a layer or kind that overrides Show handle both forms.
  // The list is released on return, so whoever keeps it needs a reference.
  auto list = Make<TextList>();
  list->texts.push_back(Ref<Text>::Share(held));
  return CallShow(this, list.get(), matrix, flags);
}
ZOVError Port::OnTextClipNoList(ZOVObject text, const DRWMatrix* matrix, std::uint32_t flags) {
  Text* held = As<Text>(text);
  if (!held) return WrongObject("text");
  auto list = Make<TextList>();
  list->texts.push_back(Ref<Text>::Share(held));
  return CallTextClip(this, list.get(), matrix, flags);
}
ZOVError Port::OnShadingFill(ZOVObject paint) {
  auto* shading = As<ShadingPaint>(paint);
  if (!shading) return WrongObject("shading paint");
  if (stored_) return Sticky();
  return Guard([&] {
    // A shading covers its bounds, or else everything that the clip lets through.
    PathData area;
    if (shading->shading.hasBounds) {
      const DRWRect& b = shading->shading.bounds;
      area.AddRect(b.x0, b.y0, b.x1, b.y1);
    } else {
      DRWRect extent = state.clip ? Bounds(state.clip->data) : DeviceExtent();
      PathData device;
      device.AddRect(extent.x0, extent.y0, extent.x1, extent.y1);
      // CallFillPath takes user space, so the device area is mapped back first. With a scale of 2,
      // a clip from 0 to 100 becomes 0 to 50 here.
      area = Transformed(device, Invert(state.ctm));
    }
    auto shape = NewPath(std::move(area));
    ZOVObject self = this;
    CallGSave(self);
    CallSetColorServer(self, paint, nullptr, 0);
    ZOVError error = CallFillPath(self, shape.get());
    CallGRestore(self);
    return error;
  });
}

ZOVError Port::OnGSave() {
  // Copies the whole state, current path included. Groups, the stored error and the dictionary lie
  // outside it and are not brought back by OnGRestore.
  saved.push_back(state);
  return nullptr;
}
ZOVError Port::OnGRestore() {
  // A restore without a matching save changes nothing and is not an error.
  if (!saved.empty()) {
    state = std::move(saved.back());
    saved.pop_back();
  }
  return nullptr;
}
ZOVError Port::OnSetRenderIntent(std::uint32_t intent) {
  state.renderIntent = intent;
  return nullptr;
}
ZOVError Port::OnSetOverPrintMode(std::uint32_t mode) {
  state.overprintMode = mode;
  return nullptr;
}

namespace {
DRWPoint CurrentPoint(const PathData& path) { return path.empty() ? DRWPoint{0, 0} : path.points.back(); }
}  // namespace

void Port::OnNewPath() { state.path = {}; }
// Points are mapped when they are added, so a later change of the matrix does not move the path
// built so far.
void Port::OnMoveTo(float x, float y) { state.path.MoveTo(Apply(state.ctm, {x, y})); }
void Port::OnRMoveTo(float dx, float dy) {
  // The offset is in user space, so the current point is mapped back first. With a scale of 2,
  // device (20,10) moved by (3,0) goes through user (13,5) to device (26,10).
  DRWPoint at = Apply(Invert(state.ctm), CurrentPoint(state.path));
  OnMoveTo(at.x + dx, at.y + dy);
}
void Port::OnLineTo(float x, float y) {
  // A line with no current point only starts the path at its end point.
  if (state.path.empty())
    OnMoveTo(x, y);
  else
    state.path.LineTo(Apply(state.ctm, {x, y}));
}
void Port::OnCurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (state.path.empty()) OnMoveTo(x1, y1);
  state.path.CurveTo(Apply(state.ctm, {x1, y1}), Apply(state.ctm, {x2, y2}), Apply(state.ctm, {x3, y3}));
}
void Port::OnCurveToV(float x2, float y2, float x3, float y3) {
  DRWPoint from = CurrentPoint(state.path);
  if (state.path.empty()) OnMoveTo(x2, y2);
  state.path.CurveTo(from, Apply(state.ctm, {x2, y2}), Apply(state.ctm, {x3, y3}));
}
void Port::OnClosePath() { state.path.Close(); }
void Port::OnRect(float x, float y, float width, float height) {
  // Uses the On methods, not the Call functions, so a custom port sees one Rect and not its five
  // pieces.
  OnMoveTo(x, y);
  OnLineTo(x + width, y);
  OnLineTo(x + width, y + height);
  OnLineTo(x, y + height);
  OnClosePath();
}
void Port::OnSetAlpha(float alpha, bool flag) {
  // Gives 1 for 1.7 and 0 for -0.2. NaN and infinity are caught first, since clamping would let
  // NaN through; they give 1.
  state.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
  state.alphaFlagByte = flag;
}
void Port::OnSetAlphaServer(ZOVObject paint, const DRWMatrix* matrix, std::uint32_t flag) {
  // Something that is not a paint removes the mask, whereas OnSetColorServer would keep the old
  // paint.
  state.alphaPaint = ShareAs<Paint>(paint);
  state.alphaMatrix = matrix ? *matrix : DRWMatrix{};
  state.alphaFlag = flag;
}
void Port::OnRemoveAlphaServer() { state.alphaPaint = nullptr; }
void Port::OnSetOverPrint(bool overprint) { state.overprint = overprint; }
void Port::OnSetBlendingMode(std::uint32_t mode) { state.blend = mode; }
void Port::OnSetFlat(float flatness) { state.flatness = flatness; }
void Port::OnSetSmoothness(float smoothness) { state.smoothness = smoothness; }
// The new matrix goes in ahead of the current one, here and in the calls below, so it acts in user
// space: after a scale of 2, a translation by 10 takes x = 1 to 22.
void Port::OnTranslate(float tx, float ty) { state.ctm = Multiply({1, 0, 0, 1, tx, ty}, state.ctm); }
void Port::OnScale(float sx, float sy) { state.ctm = Multiply({sx, 0, 0, sy, 0, 0}, state.ctm); }
void Port::OnConcat(const DRWMatrix* matrix) {
  if (matrix) state.ctm = Multiply(*matrix, state.ctm);
}
void Port::OnRotate(float degrees) {
  double r = degrees * std::numbers::pi / 180;
  float c = float(std::cos(r)), s = float(std::sin(r));
  // 90 degrees gives about {0, 1, -1, 0, 0, 0}, which turns (1,0) into (0,1).
  state.ctm = Multiply({c, s, -s, c, 0, 0}, state.ctm);
}
void Port::OnSetLineWidth(float width) { state.lineWidth = std::isfinite(width) ? std::fabs(width) : 1.0f; }
void Port::OnSetLineDash(std::uint32_t count, const float* dashes, float phase) {
  // A null array or more than 1024 entries clears the pattern.
  state.dashes.assign(dashes && count <= 1024 ? dashes : nullptr,
                      dashes && count <= 1024 ? dashes + count : nullptr);
  state.dashPhase = phase;
}
void Port::OnSetLineCap(std::uint32_t cap) { state.cap = cap <= kDRWSquareCap ? cap : kDRWButtCap; }
void Port::OnSetLineJoin(std::uint32_t join) { state.join = join <= kDRWBevelJoin ? join : kDRWMiterJoin; }
void Port::OnSetMiterLimit(float limit) {
  // A limit below 1 is raised to 1, and one that is not finite gives the initial value, 10.
  state.miterLimit = std::isfinite(limit) ? std::max(1.0f, limit) : 10.0f;
}
void Port::OnSetStrokeAdjust(bool adjust) { state.strokeAdjust = adjust; }
void Port::OnSetColorServer(ZOVObject paint, const DRWMatrix* matrix, std::uint32_t flag) {
  if (auto held = ShareAs<Paint>(paint)) state.color = held;
  state.colorMatrix = matrix ? *matrix : DRWMatrix{};
  state.colorFlag = flag;
}

std::uint32_t Port::OnGetPortType() { return kind; }
ZOVError Port::OnGetZOVError() { return CopyError(stored_); }
void Port::OnSetZOVError(ZOVError error) {
  ZOVError old = stored_;
  // The new error is copied before the old one is released, so setting the error that is already
  // stored does not destroy it first.
  stored_ = CopyError(As<ErrorObject>(error));
  Release(old);
}
void Port::OnPortOptions(std::uint32_t option, std::uint32_t value) {
  if (option == kDRWOptionAntialias) antialias = value & 1;
}
void Port::OnSetLinearizationFunction(const void*) {}
bool Port::OnIsSpotColorPlate() { return false; }
bool Port::OnIsSpotColorCs(ZOVObject) { return false; }
void Port::OnSetTextGridSize(float) {}
void Port::OnSetTransfer(const void*) {}
void Port::OnSetHalftone(const void*) {}
void Port::OnSetColorConvertOptions(std::uint32_t options) { state.colorConvertOptions = options; }
std::uint32_t Port::OnGetColorConvertOptions() { return state.colorConvertOptions; }
void Port::OnSetUnderColorRemoval(const void*) {}
void Port::OnSetBlackGeneration(const void*) {}
ZOVError Port::OnGet(ZOVObject key, DRWDictionaryValue* value) { return dictionary.Get(key, value); }
ZOVError Port::OnSet(ZOVObject key, const DRWDictionaryValue* value) {
  return Guard([&] { return dictionary.Set(key, value); });
}
ZOVError Port::OnClone(ZOVObject* out) {
  if (!out) return BadArgument("no result");
  // Clones the port's dictionary and not the port: the result is a separate Dictionary.
  return Guard([&] {
    auto copy = Make<Dictionary>();
    copy->CopyFrom(dictionary);
    return Out(copy, out);
  });
}
ZOVError Port::OnCopyEntries(ZOVObject from) {
  Dictionary* source = As<Dictionary>(from);
  if (!source) return WrongObject("dictionary");
  return Guard([&] {
    dictionary.CopyFrom(*source);
    return ZOVError{};
  });
}

namespace {

namespace gstate {

ZOVError NewPort(ZOVObject* out) {
  if (!out) return BadArgument("no result");
  return Out(Make<Port>(kDRWGStatePort), out);
}
// True for each port kind, since they all derive from Port.
bool IsGStatePort(ZOVObject port) { return As<Port>(port) != nullptr; }
void GetMatrix(ZOVObject port, DRWMatrix* matrix) {
  if (Port* held = As<Port>(port); held && matrix) *matrix = held->state.ctm;
}
void GetVSKMatrix(ZOVObject port, float* six) {
  Port* held = As<Port>(port);
  if (!held || !six) return;
  const DRWMatrix& m = held->state.ctm;
  float values[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  std::copy(values, values + 6, six);
}
void IteratePathSegs(ZOVObject port, const DRWPathSegmentCallbacks* calls) {
  Port* held = As<Port>(port);
  if (!held || !calls) return;
  bool going = true;
  ForEachSegment(held->state.path, [&](std::uint32_t kind, const DRWPoint* p) {
    // The walk itself goes on to the end, so once a callback has answered false the remaining
    // segments are skipped here. A callback that is absent counts as true.
    if (!going) return;
    switch (kind) {
      case kDRWMoveTo: going = !calls->moveTo || calls->moveTo(calls->client, p[0]); break;
      case kDRWLineTo: going = !calls->lineTo || calls->lineTo(calls->client, p[0]); break;
      case kDRWCurveTo: going = !calls->curveTo || calls->curveTo(calls->client, p[0], p[1], p[2]); break;
      case kDRWClosePath: going = !calls->closePath || calls->closePath(calls->client); break;
    }
  });
}
ZOVError GetPath(ZOVObject port, ZOVObject* path) {
  Port* held = As<Port>(port);
  if (!held) return WrongObject("port");
  if (!path) return BadArgument("no result");
  // A copy in device space. OnClipPath would map it by the current matrix a second time.
  return Out(NewPath(held->state.path), path);
}
ZOVError GetClip(ZOVObject port, ZOVObject* path) {
  Port* held = As<Port>(port);
  if (!held) return WrongObject("port");
  if (!path) return BadArgument("no result");
  return Out(held->state.clip, path);
}
void GetColorServer(ZOVObject port, ZOVObject* paint, DRWMatrix* matrix, std::uint32_t* flag) {
  Port* held = As<Port>(port);
  if (!held) return;
  // Copying the reference and detaching it gives the caller one of its own to release, while the
  // port keeps its paint.
  if (paint) *paint = Ref<Paint>(held->state.color).Detach();
  if (matrix) *matrix = held->state.colorMatrix;
  if (flag) *flag = held->state.colorFlag;
}
void GetAlphaServer(ZOVObject port, ZOVObject* paint, DRWMatrix* matrix, std::uint32_t* flag) {
  Port* held = As<Port>(port);
  if (!held) return;
  if (paint) *paint = Ref<Paint>(held->state.alphaPaint).Detach();
  if (matrix) *matrix = held->state.alphaMatrix;
  if (flag) *flag = held->state.alphaFlag;
}
float GetAlpha(ZOVObject port, bool* flag) {
  Port* held = As<Port>(port);
  if (flag) *flag = held && held->state.alphaFlagByte;
  return held ? held->state.alpha : 1.0f;
}
std::uint32_t GetBlendingMode(ZOVObject port) {
  Port* held = As<Port>(port);
  return held ? held->state.blend : kDRWBlendNormal;
}
bool GetOverPrint(ZOVObject port) {
  Port* held = As<Port>(port);
  return held && held->state.overprint;
}
std::uint32_t GetOverPrintMode(ZOVObject port) {
  Port* held = As<Port>(port);
  return held ? held->state.overprintMode : 0;
}
std::uint32_t GetRenderIntent(ZOVObject port) {
  Port* held = As<Port>(port);
  return held ? held->state.renderIntent : 0;
}
void GetStrokeParams(ZOVObject port, DRWStrokeParams* params, bool* strokeAdjust) {
  Port* held = As<Port>(port);
  if (!held) return;
  // The dashes stay the port's: the caller gets a pointer into its state, not a copy.
  if (params) *params = held->StrokeParams();
  if (strokeAdjust) *strokeAdjust = held->state.strokeAdjust;
}

}  // namespace gstate

namespace custom {

ZOVError RegisterProcedure(ZOVObject interfaceName, ZOVObject shortName, ZOVObject typeName,
                           ZOVProcAddress procedure) {
  const char *name = AtomText(interfaceName), *shortText = AtomText(shortName),
             *typeText = AtomText(typeName);
  if (!name || !shortText || !typeText) return WrongObject("string atom");
  if (!procedure) return BadArgument("no procedure to register");
  return Guard([&] {
    RegisterCustomProcedure(name, shortText, typeText, procedure);
    return ZOVError{};
  });
}
ZOVError RegisterInterface(ZOVObject port, ZOVObject name) {
  Port* held = As<Port>(port);
  const char* text = AtomText(name);
  if (!held) return WrongObject("port");
  if (!text || !*text) return WrongObject("interface name");
  // A layer may have no record yet, so the names are searched as well. Registering again leaves
  // the layer at its place in the stack.
  if (LayerRecord(*held, text) ||
      std::any_of(held->layers.begin(), held->layers.end(),
                  [&](const Port::Layer& layer) { return layer.name->text == text; }))
    return nullptr;
  return Guard([&] { return InstallLayer(*held, text, nullptr, nullptr); });
}
ZOVError RegisterInstance(ZOVObject port, void* record, ZOVObject name, void (*deleter)(void*)) {
  Port* held = As<Port>(port);
  const char* text = AtomText(name);
  if (!held) return WrongObject("port");
  if (!text) return WrongObject("interface name");
  bool carried = std::any_of(held->layers.begin(), held->layers.end(),
                             [&](const Port::Layer& layer) { return layer.name->text == text; });
  // The position in the stack is fixed by RegisterInterface; an instance only fills in a layer
  // that is there.
  if (!carried)
    return MakeError(zov::ErrorID::kBadArgument, std::string("register the interface first: ") + text);
  return InstallLayer(*held, text, record, deleter);
}
bool GetInstance(ZOVObject port, ZOVObject name) {
  Port* held = As<Port>(port);
  const char* text = AtomText(name);
  return held && text && std::any_of(held->layers.begin(), held->layers.end(), [&](const Port::Layer& layer) {
           return layer.name->text == text;
         });
}
void* NGetInstance(ZOVObject port, ZOVObject name) {
  Port* held = As<Port>(port);
  const Atom* atom = As<Atom>(name);
  return held && atom ? LayerRecord(*held, atom) : nullptr;
}
ZOVProcAddress GetMethod(ZOVObject port, ZOVObject name, ZOVObject shortName, ZOVObject typeName) {
  const char *text = AtomText(name), *shortText = AtomText(shortName), *typeText = AtomText(typeName);
  if (!GetInstance(port, name) || !shortText || !typeText) return nullptr;
  // Only the interface's own procedure: null if it does not override these names, even where a
  // lower layer does.
  return FindCustom(text, shortText, typeText);
}
ZOVError GetParentMethod(ZOVObject port, ZOVObject name, ZOVObject shortName, ZOVObject typeName,
                         ZOVProcAddress* parent) {
  Port* held = As<Port>(port);
  const Atom* interfaceAtom = As<Atom>(name);
  if (!held) return WrongObject("port");
  if (!interfaceAtom || !shortName || !typeName || !parent)
    return BadArgument("GetParentMethod needs names and a result");
  *parent = nullptr;
  // Atoms are interned: one text, one atom.
  auto layer = std::find_if(held->layers.rbegin(), held->layers.rend(), [&](const Port::Layer& candidate) {
    return candidate.name.get() == interfaceAtom;
  });
  if (layer == held->layers.rend())
    return MakeError(zov::ErrorID::kBadArgument, "the port does not carry " + interfaceAtom->text);
  // Names of a port row are answered from the port's table, which ends in the base procedure.
  if (auto row = CachedRowOf(shortName, typeName)) {
    *parent = held->Below(std::size_t(held->layers.rend() - layer) - 1, *row);
    return nullptr;
  }
  const char *shortText = AtomText(shortName), *typeText = AtomText(typeName);
  if (!shortText || !typeText) return BadArgument("GetParentMethod needs names and a result");
  // Other names have no base procedure, so the layers below are searched from the nearest down.
  // Success with a null parent means that none of them has it.
  for (++layer; layer != held->layers.rend(); ++layer)
    if ((*parent = FindCustom(layer->name->text, shortText, typeText))) return nullptr;
  return nullptr;
}

}  // namespace custom

}  // namespace

void RegisterPortProcs() {
#define DRWLIB_PORT_REGISTER_(name, type, ret, params, args) \
  RegisterProc(#name, type, reinterpret_cast<ZOVProcAddress>(&Call##name));
  // The Call functions are registered, not the Base ones, so that clients pass through the custom
  // ports.
  DRW_PORT_PROCS(DRWLIB_PORT_REGISTER_)
#undef DRWLIB_PORT_REGISTER_
#define DRWLIB_NS gstate
  DRWLIB_REGISTER_LIST(DRW_GSTATE_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS custom
  DRWLIB_REGISTER_LIST(DRW_CUSTOM_PORT_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
