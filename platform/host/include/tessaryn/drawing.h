#pragma once
// Drawing: the port boss that a spread is drawn into, its graphics port over the current DRW port,
// the draw manager, draw events and their handlers, and adornments.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/tracker.h"
#include "zov/zov_core.h"

class IDrawManager;
class IGraphicsPort;

// What one drawing call draws with: the port boss's graphics port, the matrix from the drawn
// object's coordinates to the port's, and the port boss (the view).
struct GraphicsData {
  IGraphicsPort* port = nullptr;
  KXMatrix matrix;
  IKXUnknown* view = nullptr;
};

// The graphics data of a port boss, built on its view port.
class ShellGraphicsContext {
 public:
  explicit ShellGraphicsContext(IKXUnknown* portBoss);
  GraphicsData* GetGraphicsData() { return &data_; }
  bool IsValid() const { return data_.port != nullptr; }

 private:
  Ref<IGraphicsPort> port_;
  GraphicsData data_;
};

namespace drawing_flags {
inline constexpr std::int32_t kExport = 0x200;
inline constexpr std::int32_t kAdornmentsBefore = 1;  // an item's adornments before its content
inline constexpr std::int32_t kAdornmentsAfter = 256;
inline constexpr std::int32_t kNoHandles = 0x1200;  // any of these bits: handle shapes are not drawn
}  // namespace drawing_flags

// The port boss's view port: presence tells the host that the boss is drawn into.
class IViewPort : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1602};

 protected:
  ~IViewPort() = default;
};

// Draws into the CURRENT DRW port of its boss's holder. Every paint starts from a new path of its own.
class IGraphicsPort : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1605};

  // The holder's DRW port changed: later calls draw into the new one.
  virtual void PortChanged() = 0;
  virtual void NewPath() = 0;
  virtual ErrorCode GSave() = 0;
  virtual ErrorCode GRestore() = 0;
  virtual void Concat(const KXMatrix& matrix) = 0;
  virtual ErrorCode BeginTransparencyGroup(const KXRect& bounds, ZOVObject colorSpace, bool isolated,
                                           bool knockout) = 0;
  virtual ErrorCode EndTransparencyGroup() = 0;
  // Named groups carry a DRW dictionary; they nest and balance.
  virtual ErrorCode BeginGroup(const KXString& key, ZOVObject dictionary) = 0;
  virtual ErrorCode EndGroup(const KXString& key) = 0;
  virtual void SetAlpha(double alpha) = 0;
  virtual void SetBlendMode(std::uint32_t mode) = 0;
  // A soft mask: a DRW paint whose alpha masks what follows.
  virtual void SetAlphaPaint(ZOVObject paint, const KXMatrix& matrix) = 0;
  virtual void SetPaint(ZOVObject paint, ZOVObject alphaPaint, const KXMatrix& matrix) = 0;
  virtual void SetRGBColor(double red, double green, double blue) = 0;
  virtual void SetOverprintMode(std::int32_t mode) = 0;
  virtual void MoveTo(KXPoint p) = 0;
  virtual void LineTo(KXPoint p) = 0;
  virtual void CurveTo(KXPoint c1, KXPoint c2, KXPoint p) = 0;
  virtual void ClosePath() = 0;
  virtual void RectPath(const KXRect& rect) = 0;
  virtual ErrorCode Fill(bool evenOdd = false) = 0;
  // Paints a shading over the whole clip, as gradient fills are drawn.
  virtual ErrorCode ShadingFill(ZOVObject shading) = 0;
  virtual ErrorCode Stroke() = 0;
  virtual ErrorCode Clip(bool evenOdd = false) = 0;
  virtual ErrorCode ClipRect(const KXRect& rect) = 0;
  virtual void SetLineWidth(double width) = 0;
  virtual void SetLineCap(std::uint32_t cap) = 0;
  virtual void SetLineJoin(std::uint32_t join) = 0;
  virtual void SetLineDash(const std::vector<double>& dashes, double phase) = 0;
  void SetRoundCap() { SetLineCap(1); }
  virtual ErrorCode Image(ZOVObject image, const KXMatrix& matrix, std::uint32_t flags) = 0;
  // A DRW text list, placed by `matrix`.
  virtual ErrorCode Show(ZOVObject textList, const KXMatrix& matrix, std::uint32_t flags) = 0;
  // The current DRW port (no reference added), or null.
  virtual ZOVObject GetDRWPort() = 0;
  virtual IDrawManager* GetDrawManager() = 0;

 protected:
  ~IGraphicsPort() = default;
};

// The DRW port that a port boss draws into now; states and format ports swap it in mid-draw.
class IDRWPortHolder : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1628};
  enum : std::int32_t { kFlattenerKind = 6 };
  // Takes a reference of its own; null clears.
  virtual void SetDRWPort(ZOVObject port) = 0;
  virtual ZOVObject GetDRWPort() const = 0;  // no reference added
  // The port's kind (DRWPortKind); 6, a flattener, is painted as EPS.
  virtual std::int32_t GetPortKind() const = 0;

 protected:
  ~IDRWPortHolder() = default;
};

// What the export sets up before a spread is drawn.
class IDrawingSettings : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7C1E};
  enum class Mode : std::int32_t { kDirect = 0, kIntoFlattener = 2, kFlattenerPlaying = 3 };
  virtual void SetMode(Mode mode) = 0;
  virtual Mode GetMode() const = 0;
  virtual void SetDocument(IKXUnknown* document) = 0;
  virtual void SetSpread(IKXUnknown* spread) = 0;
  virtual void SetWorkspaceDrawingData(IKXUnknown* data) = 0;
  // Takes a reference of its own.
  virtual void SetColorSpace(ZOVObject colorSpace) = 0;
  virtual ZOVObject GetColorSpace() const = 0;
  virtual ZOVObject GetDRWPort() const = 0;
  // Three groups of {method, resolution, resample resolution, 1, 0}.
  virtual void SetImageSettings(const std::array<std::int32_t, 15>& settings) = 0;
  virtual const std::array<std::int32_t, 15>& GetImageSettings() const = 0;
  // Takes over one reference of a DRW pipeline segment.
  virtual void AddPipelineSegment(ZOVObject segment, std::int32_t flag) = 0;
  virtual std::size_t GetPipelineSegmentCount() const = 0;

 protected:
  ~IDrawingSettings() = default;
};

using ViewPortAttribute = TypedID<struct ViewPortAttributeTag>;

namespace view_port_attributes {
inline constexpr ViewPortAttribute kExportPort{0x20501};
inline constexpr ViewPortAttribute kResolutionApplies{0x20502};
inline constexpr ViewPortAttribute kResolution{0x20503};
inline constexpr ViewPortAttribute kScale{0x20504};
inline constexpr ViewPortAttribute kInteractive{0x20505};
inline constexpr ViewPortAttribute kNotInteractive{0x2505};  // 1 suppresses the motion adornment
inline constexpr ViewPortAttribute kKeepTransparency{0x10881};
inline constexpr ViewPortAttribute kLayerPolicy{0xA0C};
}  // namespace view_port_attributes

namespace drawing_features {
inline constexpr std::uint32_t kDepth = 0x80;          // artwork in three dimensions
inline constexpr std::uint32_t kTransparency = 0x800;  // opacity, a blend mode or a soft mask
}  // namespace drawing_features

class IViewPortAttributes : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1603};
  virtual void Reset(IDataBase* database, std::int32_t flags) = 0;
  virtual void SetOption(std::int32_t value) = 0;        // takes 1 from the export
  virtual void SetSecondOption(std::int32_t value) = 0;  // likewise
  virtual bool IsAttrDefined(ViewPortAttribute attribute) const = 0;
  virtual void SetRealAttr(ViewPortAttribute attribute, double value) = 0;
  virtual void SetAttr(ViewPortAttribute attribute, double value) = 0;
  virtual double GetAttr(ViewPortAttribute attribute, double otherwise) const = 0;

 protected:
  ~IViewPortAttributes() = default;
};

// The host's view-port attributes; a plug-in derives its own from it.
class ViewPortAttributes : public CKXUnknown<IViewPortAttributes> {
 public:
  explicit ViewPortAttributes(IBoss* boss) : CKXUnknown(boss) {}
  void Reset(IDataBase* database, std::int32_t flags) override;
  void SetOption(std::int32_t value) override { option_ = value; }
  void SetSecondOption(std::int32_t value) override { secondOption_ = value; }
  bool IsAttrDefined(ViewPortAttribute attribute) const override { return values_.contains(attribute); }
  void SetRealAttr(ViewPortAttribute attribute, double value) override { values_[attribute] = value; }
  void SetAttr(ViewPortAttribute attribute, double value) override { values_[attribute] = value; }
  double GetAttr(ViewPortAttribute attribute, double otherwise) const override;

 protected:
  IDataBase* database_ = nullptr;
  double resolution_ = 72;
  std::int32_t option_ = 0;
  std::int32_t secondOption_ = 0;

 private:
  std::map<ViewPortAttribute, double> values_;
};

namespace draw_events {
inline constexpr DrawEventID kSpreadBegins{10501};
inline constexpr DrawEventID kSpreadEnds{10502};
inline constexpr DrawEventID kMasterItem{10506};
inline constexpr DrawEventID kLayerBegins{10507};
inline constexpr DrawEventID kLayerEnds{10508};
inline constexpr DrawEventID kTopLevelItem{10518};
inline constexpr DrawEventID kIteratedItem{10548};
}  // namespace draw_events

// Handler priorities: lower numbers are called first.
namespace draw_priorities {
inline constexpr std::int32_t kSelection = 1;
inline constexpr std::int32_t kExport = 2;
inline constexpr std::int32_t kAnimationAndLayer = 4;
}  // namespace draw_priorities

struct DrawEventData {
  IKXUnknown* object = nullptr;  // the spread, layer or item
  UIDRef ref;
  IKXUnknown* portBoss = nullptr;
  GraphicsData* graphics = nullptr;
  std::int32_t flags = 0;
};

class IDrawEventDispatcher;

class IDrwEvtHandler : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x161E};
  virtual void Register(IDrawEventDispatcher* dispatcher) = 0;
  virtual void Unregister(IDrawEventDispatcher* dispatcher) = 0;
  // 1: the host skips what the event announces; 0: it draws it.
  virtual std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) = 0;

 protected:
  ~IDrwEvtHandler() = default;
};

// On the session.
class IDrawEventDispatcher : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x161D};
  virtual void RegisterHandler(DrawEventID event, IDrwEvtHandler* handler, std::int32_t priority) = 0;
  virtual void UnregisterHandler(DrawEventID event, IDrwEvtHandler* handler) = 0;
  // Calls the event's handlers by priority, then registration; 1 as soon as one answers 1.
  virtual std::int32_t Dispatch(DrawEventID event, DrawEventData* data) = 0;

 protected:
  ~IDrawEventDispatcher() = default;
};

// Reached from the graphics port.
class IDrawManager {
 public:
  // Draws a spread into the port of `graphics`, sending the draw events.
  virtual ErrorCode Draw(GraphicsData* graphics, const UIDRef& spread, std::int32_t flags) = 0;
  virtual void BeginBracket() = 0;
  virtual void EndBracket() = 0;

 protected:
  ~IDrawManager() = default;
};

// A page item draws itself, its own transform included, into the current coordinates of its parent.
class IDrawable : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16CA};
  virtual ErrorCode Draw(GraphicsData* graphics, std::int32_t flags) = 0;
  // The form for an iterated item: `matrix` goes before the item's own transform.
  virtual ErrorCode DrawWithMatrix(const KXMatrix& matrix, GraphicsData* graphics, std::int32_t flags) = 0;
  // What the item paints, its stroke and children included, in the coordinates that `innerTo` takes its
  // inner coordinates to: wider than its geometry where a stroke reaches out.
  virtual KXRect GetDrawBounds(const KXMatrix& innerTo) const = 0;
  // Whether the item's own drawing, not its children's, has one of the features of `flags`.
  virtual bool HasDrawingFeature(std::uint32_t flags) const = 0;

 protected:
  ~IDrawable() = default;
};

class IDocumentTransparency;

// On the utility boss: what the transparency of a document's items asks of a drawing.
class ITransparencyUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x10817};
  // Whether the item is drawn with opacity, a blend mode or a soft mask, so that it is best composed as
  // one group. A spread is when it holds such an item and the drawing under way groups transparent
  // items (attribute 0x7C0B is 2), keeps transparency and is not made layer by layer; a layer never is.
  virtual bool ItemNeedsGroup(const UIDRef& item) const = 0;
  // The drawing service of a document, or null.
  virtual Ref<IDocumentTransparency> QueryDocumentService(IDataBase* document) const = 0;
  // A new DRW flattener (one reference for the caller) that records the drawing of `item` over
  // `bounds` and composes its transparency at the raster resolution of `style`, a style of the
  // session's workspace; kind 5 or 4. Null when the style is none or the bounds are empty.
  virtual ZOVObject NewFlattener(const UIDRef& item, UID style, std::int32_t kind, const KXRect& bounds,
                                 ZOVObject colorSpace) const = 0;
  // Prepares the view port of a drawing into a flattener for the style's raster resolution.
  virtual void ApplyFlattenerStyle(IKXUnknown* workspace, UID style, bool kind5, const UIDRef& item,
                                   IViewPortAttributes* attributes) const = 0;

 protected:
  ~ITransparencyUtils() = default;
};

// What a document's drawing knows of its transparency.
class IDocumentTransparency : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F0010B0};
  // The colour space that the document's transparency is blended in (one reference for the caller).
  virtual ZOVObject NewBlendingColorSpace() const = 0;
  // An interactive drawing draws buttons and multi-state objects apart, each state by itself: what
  // they hold does not count.
  static constexpr std::int32_t kInteractiveDrawing = 0x800;
  // Whether an item of the spread that holds `object` (a spread, a page or an item), inside `bounds`
  // (spread coordinates), is drawn with opacity, a blend mode or a soft mask.
  virtual bool HasTransparency(const UIDRef& object, const KXRect& bounds, std::int32_t flags) const = 0;

 protected:
  ~IDocumentTransparency() = default;
};

// On the utility boss: the drawing settings of the passes under way, and the port of a drawing
// made layer by layer.
class IDrawingUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7C17};
  enum class Pass : std::int32_t { kFlattening = 3 };
  virtual void RegisterSettings(Pass pass, IDrawingSettings* settings) = 0;
  virtual void UnregisterSettings(Pass pass, IDrawingSettings* settings) = 0;
  // The settings of the pass under way, or null (no reference added).
  virtual IDrawingSettings* GetSettings(Pass pass) const = 0;
  // The port that the following layers are drawn into (a reference is kept); null forgets it.
  virtual void SetLayerPort(ZOVObject port) = 0;
  virtual ZOVObject GetLayerPort() const = 0;

 protected:
  ~IDrawingUtils() = default;
};

// The host's own draw-event handler, which each export registers while it draws.
inline constexpr ClassID kHostDrawEventHandlerClass{0xA2F};

// An adornment draws before or after the items that list its class.
class IAdornmentShape : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001081};
  // Which of drawing_flags::kAdornmentsBefore / kAdornmentsAfter it draws at.
  virtual std::int32_t GetDrawFlags() const = 0;
  virtual void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) = 0;
  virtual double GetPriority() const = 0;
  virtual std::int32_t Unused() const = 0;
  virtual bool AcceptsPort(GraphicsData* graphics) const = 0;
  virtual KXRect GetBounds(const UIDRef& item, const KXMatrix& matrix) const = 0;

 protected:
  ~IAdornmentShape() = default;
};

class CAdornmentShape : public CKXUnknown<IAdornmentShape> {
 public:
  explicit CAdornmentShape(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetDrawFlags() const override {
    return drawing_flags::kAdornmentsBefore | drawing_flags::kAdornmentsAfter;
  }
  double GetPriority() const override { return -2000.0; }
  std::int32_t Unused() const override { return 0; }
  bool AcceptsPort(GraphicsData*) const override { return true; }
  KXRect GetBounds(const UIDRef& item, const KXMatrix& matrix) const override;
};

// A mark at one end of a line, sized for a line of `width`: it adds its outline to the port's path,
// which the caller began and fills. End 1 is at `to`, pointing away from `from`; end 2 at `from`.
class ILineEnd : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1625};
  virtual void Draw(std::int32_t end, KXPoint from, KXPoint to, IGraphicsPort* port, double width) const = 0;

 protected:
  ~ILineEnd() = default;
};
namespace line_ends {
inline constexpr ClassID kArrowHead{0x5A07};
inline constexpr ClassID kSquare{0x5A0A};
}  // namespace line_ends

// A handle shape of an item in the layout view.
class IAdornmentHandleShape : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001082};
  struct Hit {
    std::int32_t kind = 0;
    std::int32_t code = 0;
    UID uid;
  };
  virtual std::int32_t GetDrawFlags() const = 0;
  virtual void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) = 0;
  virtual bool HitTest(const UIDRef& item, KXPoint point, Hit& hit) const = 0;
  // The handle's bounds under `matrix`, grown from `given` (the bounds of the handles before it).
  virtual KXRect GetBounds(const UIDRef& item, const KXMatrix& matrix, const KXRect& given) const = 0;
  // The tracker of a gesture that starts on the hit (`at`, spread coordinates), begun already;
  // null for a handle that only shows.
  virtual Ref<ITracker> QueryTracker(const UIDRef& /*item*/, const Hit& /*hit*/, IKXUnknown* /*view*/,
                                     KXPoint /*at*/) {
    return {};
  }
  // The pointer's shape over the hit, or empty.
  virtual KXString GetCursor(const Hit& /*hit*/) const { return {}; }

 protected:
  ~IAdornmentHandleShape() = default;
};

// The layout view's handles of an item: each class in its handle-shape list is made as a boss and
// draws, bounds and hit-tests through its IAdornmentHandleShape. A drawn spread draws the handles
// of its items over them unless its flags carry a bit of drawing_flags::kNoHandles.
namespace handle_shapes {
void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t flags);
// The union of the handles' bounds under `matrix`; empty when none has any.
KXRect Bounds(const UIDRef& item, const KXMatrix& matrix);
// The first handle, in list order, that `point` (spread coordinates) hits.
bool HitTest(const UIDRef& item, KXPoint point, IAdornmentHandleShape::Hit& hit);
// The tracker that the first handle hit at `point` begins, or null; and the pointer's shape there.
Ref<ITracker> BeginTracking(const UIDRef& item, KXPoint point, IKXUnknown* view);
KXString Cursor(const UIDRef& item, KXPoint point);
}  // namespace handle_shapes

// A counted record that the host stores under "Info" in the dictionary of a named group it opens:
// the item first, as every record that names an item has it.
struct DrawingInfo {
  virtual ~DrawingInfo();
  std::int32_t references = 1;
  IDataBase* database = nullptr;
  UID uid;
  ZOVObject image = nullptr;       // raster images: the image (counted)
  ZOVObject colorSpace = nullptr;  // and its colour space, or null (counted)
};

// Group keys that the host opens itself.
namespace drawing_groups {
inline constexpr const char* kRasterImage = "Ts_Lumo_RasterImage";
inline constexpr const char* kRasterImageWithColorSpace = "Ts_Lumo_RasterImageWithColorSpace";
inline constexpr const char* kPlacedGraphic = "Ts_Lumo_PlacedGraphic";
inline constexpr const char* kButton = "Ts_Lumo_Button";
}  // namespace drawing_groups

// Draws the items of a spread that lie in `area` (spread coordinates) into an RGB image with
// alpha, `scale` x `resolution` / 72 pixels per point.
class SnapshotUtilsEx {
 public:
  SnapshotUtilsEx(const KXRect& area, const KXMatrix& matrix, const UIDRef& spread, double scaleX,
                  double scaleY, double resolutionX, double resolutionY);
  ~SnapshotUtilsEx();
  SnapshotUtilsEx(const SnapshotUtilsEx&) = delete;
  SnapshotUtilsEx& operator=(const SnapshotUtilsEx&) = delete;
  // 0 done, 1 failed.
  std::int32_t Draw(std::int32_t flags, const std::map<ClassID, double>& options = {});
  // The image drawn (no reference added), or null.
  ZOVObject CreateDRWImageAccessor() const { return image_; }

 private:
  KXRect area_;
  KXMatrix matrix_;
  UIDRef spread_;
  double scaleX_, scaleY_, resolutionX_, resolutionY_;
  ZOVObject image_ = nullptr;
};

// A client that draws an EPS paint when the paint is played, into a flattener's target say: the
// paint hands it fresh graphics data over the port that it plays into.
class GenericEPSImageClient {
 public:
  virtual ~GenericEPSImageClient() = default;
  // False fails the paint.
  virtual bool DrawEPS(GraphicsData* graphics, std::uint32_t flags) = 0;
  // A DRW EPS paint over `bounds` that owns the client; null when DRW refuses it.
  static ZOVObject NewEPSPaint(std::unique_ptr<GenericEPSImageClient> client, const KXRect& bounds,
                               std::uint32_t flags = 0);
};
