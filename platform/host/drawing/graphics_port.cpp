// The port boss's side of drawing: the graphics port over the holder's current DRW port, the
// holder, the drawing settings and the view-port attributes.

#include <algorithm>
#include <map>
#include <mutex>

#include "commands/failure_note.h"
#include "document/document_ids.h"
#include "drawing/drawing_ids.h"
#include "drawing/drw_client.h"
#include "drw/drw_library.h"
#include "object_model/host_registry.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"

namespace host::drawing {

// The outcome of the first call is kept, so a failed binding is not tried again. DRWInitialize
// runs only after the zov binding has succeeded.
bool BindDRW() {
  static std::once_flag once;
  static bool bound = false;
  std::call_once(once, [] {
    bound = zov::InitializeBinding(&DRWLookupProcedure) && DRWInitialize(&DRWLookupProcedure);
  });
  return bound;
}

DRWMatrix ToDRW(const KXMatrix& m) {
  auto v = m.GetDRWFloatMatrix();
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// Takes over the error: callers pass it on and do not release it themselves. A null error is
// success. Both failure results leave a note with the error's text first.
ErrorCode ToErrorCode(ZOVError error) {
  if (!error) return kSuccess;
  zov::CZOVError held(error);
  if (held.Domain() == zov::kDomain && held.ID() == std::int32_t(zov::ErrorID::kFailure)) {
    NoteFailure(held.what());
    return 259;
  }
  // Cancelling returns without a failure note, since nothing went wrong that a user would have to
  // be told.
  if (held.Domain() == zov::kDomain && held.ID() == std::int32_t(zov::ErrorID::kCancelled)) return kCancel;
  NoteFailure(held.what());
  return kFailure;
}

ZOVObject RGBColorSpace() {
  // Made at the first call that succeeds and kept from then on; after a failure it stays null and
  // the next call tries again. The static holds the reference, so callers must not release what
  // they get.
  static zov::Object space;
  if (!space && BindDRW())
    if (auto* procs = zov::GetTable<drw::ColorSpaceProcs>())
      zov::Release(procs->NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  return space.get();
}

ErrorCode NewGradientServer(const Paint& paint, zov::Object& server, const std::optional<KXRect>& bounds) {
  const bool linear = paint.kind == Paint::Kind::kLinear;
  // Other kinds of paint are turned away before DRW is touched, and server stays as it was.
  if (!linear && paint.kind != Paint::Kind::kRadial) return kFailure;
  const auto* paints = BindDRW() ? zov::GetTable<drw::PaintProcs>() : nullptr;
  if (!paints) return kFailure;
  DRWShadingRecord shading;
  // The meaning of the geometry depends on the kind. For a linear paint it is the start point and
  // the end point, x0, y0, x1, y1. For a radial one it is the centre and the outer radius: 50, 40,
  // 30 gives two circles around (50, 40), the outer one with radius 30.
  const auto& v = paint.geometry;
  if (linear) {
    shading.kind = kDRWAxialShading;
    shading.x0 = float(v[0]), shading.y0 = float(v[1]), shading.x1 = float(v[2]), shading.y1 = float(v[3]);
  } else {
    shading.kind = kDRWRadialShading;
    shading.x0 = shading.x1 = float(v[0]), shading.y0 = shading.y1 = float(v[1]);
    shading.r1 = float(v[2]);
  }
  // The record has room for kDRWMaxShadingStops stops; further ones are dropped from the end, so a
  // longer gradient ends with the last stop that fits.
  shading.stopCount = std::uint32_t(std::min<std::size_t>(paint.stops.size(), kDRWMaxShadingStops));
  for (std::uint32_t i = 0; i < shading.stopCount; ++i) {
    const GradientStop& stop = paint.stops[i];
    // The colour is always opaque here, with 1 as its fourth component; transparency has to come
    // from a separate alpha paint.
    shading.stops[i] = {float(stop.offset),
                        {float(stop.color.red), float(stop.color.green), float(stop.color.blue), 1}};
  }
  if (bounds) {
    shading.hasBounds = true;
    // The bounds are passed as four edges, not as origin and size.
    shading.bounds = {float(bounds->left), float(bounds->top), float(bounds->right), float(bounds->bottom)};
  }
  return ToErrorCode(paints->NewShadingServer(&shading, server.Out()));
}

}  // namespace host::drawing

namespace host {
namespace {

using drawing::ToDRW;
using drawing::ToErrorCode;

// Forwards drawing calls to the DRW port of the holder on the same boss. Methods go through Call
// when DRW's result is not needed and through Paint when it returns an error to convert. Both
// fetch the port on demand through Current.
class GraphicsPort : public CKXUnknown<IGraphicsPort> {
 public:
  explicit GraphicsPort(IBoss* boss) : CKXUnknown(boss) {}

  // Just marks the port as stale; the next drawing call fetches the holder's present one. Without
  // this call after a change of port, drawing would go on into the port fetched earlier.
  void PortChanged() override { fetched_ = false; }
  void NewPath() override {
    Call([](auto& p, ZOVObject o) { p->NewPath(o); });
  }
  ErrorCode GSave() override {
    return Paint([](auto& p, ZOVObject o) { return p->GSave(o); });
  }
  ErrorCode GRestore() override {
    return Paint([](auto& p, ZOVObject o) { return p->GRestore(o); });
  }
  void Concat(const KXMatrix& matrix) override {
    DRWMatrix m = ToDRW(matrix);
    Call([&](auto& p, ZOVObject o) { p->Concat(o, &m); });
  }
  ErrorCode BeginTransparencyGroup(const KXRect& bounds, ZOVObject colorSpace, bool isolated,
                                   bool knockout) override {
    // Four edges, unlike RectPath, which hands over a width and a height.
    DRWRect r{float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom)};
    return Paint([&](auto& p, ZOVObject o) {
      return p->StartTransparencyGroup(o, &r, colorSpace, isolated, knockout);
    });
  }
  ErrorCode EndTransparencyGroup() override {
    return Paint([](auto& p, ZOVObject o) { return p->EndTransparencyGroup(o); });
  }
  // The key becomes a DRW name through GroupName; EndGroup must be given the same key to arrive at
  // the same name.
  ErrorCode BeginGroup(const KXString& key, ZOVObject dictionary) override {
    const zov::String& name = GroupName(key);
    return Paint([&](auto& p, ZOVObject o) { return p->BeginGroup(o, name.get(), dictionary); });
  }
  ErrorCode EndGroup(const KXString& key) override {
    const zov::String& name = GroupName(key);
    return Paint([&](auto& p, ZOVObject o) { return p->EndGroup(o, name.get()); });
  }
  void SetAlpha(double alpha) override {
    Call([&](auto& p, ZOVObject o) { p->SetAlpha(o, float(alpha), false); });
  }
  void SetBlendMode(std::uint32_t mode) override {
    Call([&](auto& p, ZOVObject o) { p->SetBlendingMode(o, mode); });
  }
  void SetAlphaPaint(ZOVObject paint, const KXMatrix& matrix) override {
    DRWMatrix m = ToDRW(matrix);
    Call([&](auto& p, ZOVObject o) { p->SetAlphaServer(o, paint, &m, 0); });
  }
  void SetPaint(ZOVObject paint, ZOVObject alphaPaint, const KXMatrix& matrix) override {
    DRWMatrix m = ToDRW(matrix);
    Call([&](auto& p, ZOVObject o) {
      p->SetColorServer(o, paint, &m, 0);
      // Without an alpha paint, no alpha server is set and this method leaves the port's alpha
      // alone. When there is one, it shares the matrix of the colour.
      if (alphaPaint) p->SetAlphaServer(o, alphaPaint, &m, 0);
    });
  }
  void SetRGBColor(double red, double green, double blue) override {
    const auto* paints = zov::GetTable<drw::PaintProcs>();
    if (!paints || !drawing::RGBColorSpace()) return;
    const float components[3] = {float(red), float(green), float(blue)};
    zov::Object paint;
    if (ZOVError error = paints->NewConstantServer(drawing::RGBColorSpace(), components, 3, paint.Out())) {
      // The method has no result to report, so the error is released and the port keeps the paint
      // it had.
      zov::Release(error);
      return;
    }
    SetPaint(paint.get(), nullptr, KXMatrix());
  }
  void SetOverprintMode(std::int32_t mode) override {
    // Goes through Paint although the code is dropped: this way an error is taken over and noted
    // by ToErrorCode.
    Paint([&](auto& p, ZOVObject o) { return p->SetOverPrintMode(o, std::uint32_t(mode)); });
  }
  void MoveTo(KXPoint a) override {
    Call([&](auto& p, ZOVObject o) { p->MoveTo(o, float(a.x), float(a.y)); });
  }
  void LineTo(KXPoint a) override {
    Call([&](auto& p, ZOVObject o) { p->LineTo(o, float(a.x), float(a.y)); });
  }
  void CurveTo(KXPoint a, KXPoint b, KXPoint c) override {
    Call([&](auto& p, ZOVObject o) {
      p->CurveTo(o, float(a.x), float(a.y), float(b.x), float(b.y), float(c.x), float(c.y));
    });
  }
  void ClosePath() override {
    Call([](auto& p, ZOVObject o) { p->ClosePath(o); });
  }
  void RectPath(const KXRect& r) override {
    Call([&](auto& p, ZOVObject o) {
      // DRW takes origin and size here: a rectangle from left 10 to right 30 is passed as x 10 and
      // width 20.
      p->Rect(o, float(r.left), float(r.top), float(r.Width()), float(r.Height()));
    });
  }
  ErrorCode Fill(bool evenOdd) override {
    return Paint([&](auto& p, ZOVObject o) { return evenOdd ? p->EOFill(o) : p->Fill(o); });
  }
  ErrorCode ShadingFill(ZOVObject shading) override {
    return Paint([&](auto& p, ZOVObject o) { return p->ShadingFill(o, shading); });
  }
  ErrorCode Stroke() override {
    return Paint([](auto& p, ZOVObject o) { return p->Stroke(o); });
  }
  ErrorCode Clip(bool evenOdd) override {
    return Paint([&](auto& p, ZOVObject o) { return evenOdd ? p->EOClip(o) : p->Clip(o); });
  }
  // The first NewPath keeps leftover segments out of the clip, the second keeps the rectangle out
  // of the next fill or stroke. The path that the caller had begun is therefore lost. The result
  // is that of the clip alone.
  ErrorCode ClipRect(const KXRect& rect) override {
    NewPath();
    RectPath(rect);
    ErrorCode code = Clip(false);
    NewPath();
    return code;
  }
  void SetLineWidth(double width) override {
    Call([&](auto& p, ZOVObject o) { p->SetLineWidth(o, float(width)); });
  }
  void SetLineCap(std::uint32_t cap) override {
    Call([&](auto& p, ZOVObject o) { p->SetLineCap(o, cap); });
  }
  void SetLineJoin(std::uint32_t join) override {
    Call([&](auto& p, ZOVObject o) { p->SetLineJoin(o, join); });
  }
  void SetLineDash(const std::vector<double>& dashes, double phase) override {
    std::vector<float> values(dashes.begin(), dashes.end());
    Call([&](auto& p, ZOVObject o) {
      // An empty list is passed as a count of 0 and a null pointer.
      p->SetLineDash(o, std::uint32_t(values.size()), values.empty() ? nullptr : values.data(), float(phase));
    });
  }
  ErrorCode Image(ZOVObject image, const KXMatrix& matrix, std::uint32_t flags) override {
    DRWMatrix m = ToDRW(matrix);
    return Paint([&](auto& p, ZOVObject o) { return p->Image(o, image, &m, flags); });
  }
  ErrorCode Show(ZOVObject textList, const KXMatrix& matrix, std::uint32_t flags) override {
    DRWMatrix m = ToDRW(matrix);
    return Paint([&](auto& p, ZOVObject o) { return p->Show(o, textList, &m, flags); });
  }
  // The handle is lent: port_ keeps the reference, and a later change of port may let it go.
  ZOVObject GetDRWPort() override { return Current() ? port_.get() : nullptr; }
  IDrawManager* GetDrawManager() override { return drawing::TheDrawManager(); }

 private:
  // The holder's port, fetched again after each change.
  bool Current() {
    if (!fetched_) {
      // The flag is set before the search, so a missing port is remembered too: calls then fail
      // without searching again until PortChanged. The old port is dropped first, lest a failed
      // search leave it in use.
      fetched_ = true;
      port_.reset();
      if (drawing::BindDRW())
        if (auto holder = Query<IDRWPortHolder>(this); holder && holder->GetDRWPort())
          port_ = drw::PortHandle::Share(holder->GetDRWPort());
    }
    return static_cast<bool>(port_);
  }
  template <class F>
  void Call(F call) {
    // Without a port the call is silently skipped, which suits methods that return nothing; Paint
    // reports kFailure instead.
    if (Current()) call(port_, port_.get());
  }
  template <class F>
  ErrorCode Paint(F call) {
    if (!Current()) return kFailure;
    return ToErrorCode(call(port_, port_.get()));
  }

  // Every item opens and closes groups of a few names: each name becomes an atom once per port. A
  // group is mostly closed by the name that opened the last one, which is tried first.
  const zov::String& GroupName(const KXString& key) {
    // After BeginGroup with some key, EndGroup with that key costs one comparison and no search.
    // Nested groups with other names in between fall back to the map.
    if (lastGroup_ != groupNames_.end() && lastGroup_->first == key.View()) return lastGroup_->second;
    auto found = groupNames_.find(key.View());
    if (found == groupNames_.end())
      found = groupNames_.emplace(std::u16string(key.View()), zov::String(key.GetUTF8String())).first;
    // Inserting into a std::map moves no element, so this iterator and the references handed out
    // earlier stay valid as the map grows.
    lastGroup_ = found;
    return found->second;
  }

  drw::PortHandle port_;
  bool fetched_ = false;
  // The transparent std::less<> allows a search by string view, without building a string. Keep
  // this member ahead of lastGroup_, whose initial value is taken from it.
  std::map<std::u16string, zov::String, std::less<>> groupNames_;
  std::map<std::u16string, zov::String, std::less<>>::const_iterator lastGroup_ = groupNames_.end();
};
TESSARYN_HOST_IMPLEMENTATION(GraphicsPort, impl::kGraphicsPort, false)

class DRWPortHolder : public CKXUnknown<IDRWPortHolder> {
 public:
  explicit DRWPortHolder(IBoss* boss) : CKXUnknown(boss) {}
  // The host's binding counts references: it is bound before the first one is taken.
  void SetDRWPort(ZOVObject port) override {
    // Shares the port, so the caller keeps its own reference; null clears the holder. If DRW
    // cannot be bound, the earlier value stays.
    if (drawing::BindDRW()) port_ = port ? zov::Object::Share(port) : zov::Object();
  }
  ZOVObject GetDRWPort() const override { return port_.get(); }
  // The result is -1 when there is no port or no DRW.
  std::int32_t GetPortKind() const override {
    if (!port_ || !drawing::BindDRW()) return -1;
    auto handle = drw::PortHandle::Share(port_.get());
    return handle ? std::int32_t(handle->GetPortType(handle.get())) : -1;
  }

 private:
  zov::Object port_;
};
TESSARYN_HOST_IMPLEMENTATION(DRWPortHolder, impl::kDRWPortHolder, false)

class DrawingSettings : public CKXUnknown<IDrawingSettings> {
 public:
  explicit DrawingSettings(IBoss* boss) : CKXUnknown(boss) {}
  void SetMode(Mode mode) override { mode_ = mode; }
  Mode GetMode() const override { return mode_; }
  void SetDocument(IKXUnknown* document) override { document_ = Ref<IKXUnknown>(document); }
  void SetSpread(IKXUnknown* spread) override { spread_ = Ref<IKXUnknown>(spread); }
  void SetWorkspaceDrawingData(IKXUnknown* data) override { workspaceData_ = Ref<IKXUnknown>(data); }
  void SetColorSpace(ZOVObject colorSpace) override {
    if (drawing::BindDRW()) colorSpace_ = colorSpace ? zov::Object::Share(colorSpace) : zov::Object();
  }
  ZOVObject GetColorSpace() const override { return colorSpace_.get(); }
  // Asks the holder on the same boss each time and stores nothing, so it follows a change of port
  // without being told.
  ZOVObject GetDRWPort() const override {
    auto holder = Query<IDRWPortHolder>(this);
    return holder ? holder->GetDRWPort() : nullptr;
  }
  void SetImageSettings(const std::array<std::int32_t, 15>& settings) override { imageSettings_ = settings; }
  const std::array<std::int32_t, 15>& GetImageSettings() const override { return imageSettings_; }
  void AddPipelineSegment(ZOVObject segment, std::int32_t) override {
    // Adopts the segment: the caller's reference passes to this object, whereas SetColorSpace
    // takes an additional one.
    if (drawing::BindDRW()) segments_.push_back(zov::Object::Adopt(segment));
  }
  std::size_t GetPipelineSegmentCount() const override { return segments_.size(); }

 private:
  Mode mode_ = Mode::kDirect;
  Ref<IKXUnknown> document_, spread_, workspaceData_;
  zov::Object colorSpace_;
  std::array<std::int32_t, 15> imageSettings_{};
  std::vector<zov::Object> segments_;
};
TESSARYN_HOST_IMPLEMENTATION(DrawingSettings, impl::kDrawingSettings, false)
TESSARYN_HOST_IMPLEMENTATION(ViewPortAttributes, impl::kViewPortAttributes, false)

// Its presence is the whole answer: the boss is drawn into.
class ViewPort : public CKXUnknown<IViewPort> {
 public:
  explicit ViewPort(IBoss* boss) : CKXUnknown(boss) {}
};
TESSARYN_HOST_IMPLEMENTATION(ViewPort, impl::kViewPort, false)

HostDeclaration drawingClasses{[] {
  const std::vector<InterfaceBinding> port{{IViewPort::kDefaultIID, impl::kViewPort},
                                           {IGraphicsPort::kDefaultIID, impl::kGraphicsPort},
                                           {IDRWPortHolder::kDefaultIID, impl::kDRWPortHolder},
                                           {IDrawingSettings::kDefaultIID, impl::kDrawingSettings},
                                           {IViewPortAttributes::kDefaultIID, impl::kViewPortAttributes}};
  // The same bindings are used twice: as the default implementation of each interface, and as the
  // make-up of the host's own port class, from which DrawEPSClient creates its boss.
  for (const InterfaceBinding& binding : port)
    DeclareDefaultImplementation(binding.iid, binding.implementation);
  DeclareHostClass({kDrawingPortClass, kInvalidClass, port, "drawing port"});
}};

}  // namespace
}  // namespace host

// Returns to a resolution of 72 and forgets all attributes, so GetAttr gives the caller's fallback
// again. The second argument is not used.
void ViewPortAttributes::Reset(IDataBase* database, std::int32_t) {
  database_ = database;
  resolution_ = 72;
  values_.clear();
}

double ViewPortAttributes::GetAttr(ViewPortAttribute attribute, double otherwise) const {
  // Being absent differs from being zero: an attribute set to 0 returns 0, not the fallback.
  auto found = values_.find(attribute);
  return found == values_.end() ? otherwise : found->second;
}

// port_ holds the reference and data_.port merely points to the same object, so the graphics data
// must not outlive this context. A boss without a graphics port leaves both null.
ShellGraphicsContext::ShellGraphicsContext(IKXUnknown* portBoss) : port_(Query<IGraphicsPort>(portBoss)) {
  data_.port = port_.get();
  data_.view = portBoss;
}

// The structure owns its image and colour space: whoever fills these fields hands over a reference
// and must not release it again.
DrawingInfo::~DrawingInfo() {
  zov::Release(image);
  zov::Release(colorSpace);
}

KXRect CAdornmentShape::GetBounds(const UIDRef& item, const KXMatrix& matrix) const {
  auto geometry = Query<IGeometry>(item);
  // An item without geometry gets an empty rectangle.
  return geometry ? geometry->GetBoundingBox(matrix) : KXRect{};
}

namespace {

// Lives as long as the EPS paint: made in NewEPSPaint, lent to DrawEPSClient and deleted by
// ReleaseEPSClient.
struct EPSClientRecord {
  std::unique_ptr<GenericEPSImageClient> client;
  std::uint32_t flags;
};

// Called by DRW when the EPS paint is drawn. It wraps the given port in a new port boss, so that
// the client can draw through the host's interfaces. Null tells DRW that the drawing succeeded.
ZOVError DrawEPSClient(void* record, ZOVObject port) {
  auto* held = static_cast<EPSClientRecord*>(record);
  auto boss = CreateObject<IKXUnknown>(host::kDrawingPortClass, IKXUnknown::kDefaultIID);
  auto holder = Query<IDRWPortHolder>(boss);
  bool drawn = false;
  if (holder) {
    // The holder must have the port before the client draws, because the graphics port fetches it
    // at its first use and remembers if there was none.
    holder->SetDRWPort(port);
    ShellGraphicsContext shell(boss.get());
    drawn = shell.IsValid() && held->client->DrawEPS(shell.GetGraphicsData(), held->flags);
    // Takes the port out of the holder again, in case the client has kept the boss.
    holder->SetDRWPort(nullptr);
  }
  if (drawn) return nullptr;
  const auto* errors = zov::GetTable<zov::ErrorProcs>();
  // This domain and ID are the pair that ToErrorCode turns into 259.
  return errors ? errors->NewError("the EPS client did not draw", zov::kDomain,
                                   std::int32_t(zov::ErrorID::kFailure))
                : nullptr;
}

void ReleaseEPSClient(void* record) { delete static_cast<EPSClientRecord*>(record); }

}  // namespace

ZOVObject GenericEPSImageClient::NewEPSPaint(std::unique_ptr<GenericEPSImageClient> client,
                                             const KXRect& bounds, std::uint32_t flags) {
  const auto* paints = host::drawing::BindDRW() ? zov::GetTable<drw::PaintProcs>() : nullptr;
  if (!paints || !client) return nullptr;
  // From here the record owns the client, and the callbacks carry it as a plain pointer.
  auto* record = new EPSClientRecord{std::move(client), flags};
  const DRWEPSCallbacks callbacks{record, &DrawEPSClient, &ReleaseEPSClient};
  const DRWRect area{float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom)};
  zov::Object paint;
  if (ZOVError error = paints->NewEPSServer(&callbacks, &area, paint.Out())) {
    zov::Release(error);
    // When no paint is made, the record is deleted here. This relies on DRW not calling
    // ReleaseEPSClient after a failed NewEPSServer; otherwise it would be deleted twice.
    delete record;
    return nullptr;
  }
  // Gives up the local reference without releasing it; the caller now owns the paint.
  return paint.Detach();
}
