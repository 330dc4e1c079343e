// Three drawing hooks of animated items: the adornment that brackets an animated or shader-filtered
// item in a named group while an export draws it, the on-screen handle of an item's motion path, and
// the draw-event handler that tells the SWF export which spreads were drawn.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "drw/drw_interfaces.h"
#include "lumapage/export_preferences.h"
#include "lumapage/facades/animation_attribute_suite.h"
#include "lumapage/facades/animation_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/info_records.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/motion/motion_drawing.h"
#include "lumapage/swf/swf_export_port.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/page_item.h"
#include "tessaryn/selection.h"
#include "tessaryn/session.h"
#include "tessaryn/tracker.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

constexpr ClassID kFormFieldClass{0x1450C};
constexpr ClassID kMSOStateClass{0x145D8};
constexpr ClassID kPathItemClass{0x6201};

// The plug-in's own drawing ports mark themselves with a non-zero export attribute.
bool IsPlugInDrawingPort(const GraphicsData* graphics) {
  if (!graphics || !graphics->view) return false;
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphics->view);
  return attributes && attributes->IsAttrDefined(view_port_attributes::kExportPort) &&
         attributes->GetAttr(view_port_attributes::kExportPort, 0) != 0;
}

Ref<Facade::IAnimationFacade> AnimationFacade() { return UtilsBoss::QueryUtils<Facade::IAnimationFacade>(); }

void RetainBuffer(void* buffer) { AddRefBuffer(static_cast<GlowsmithBuffer*>(buffer)); }
void ReleaseBufferEntry(void* buffer) { ReleaseBuffer(static_cast<GlowsmithBuffer*>(buffer)); }

void SetEntry(ZOVObject dictionary, const char* key, const DRWDictionaryValue& value) {
  zov::Check(zov::Procs<drw::DictionaryProcs>().Set(dictionary, zov::String(key).get(), &value));
}

// What an export needs of one item: its motion built for this export and its shader bytecode.
struct ItemDrawing {
  Ref<IAnimationCore> core;
  GlowsmithBuffer* bytecode = nullptr;  // the item's, not add-referenced

  const char* GroupKey() const {
    if (core) return bytecode ? kGlowsmithAndMotionGroup : kMotionPresetGroup;
    return bytecode ? kGlowsmithFilterGroup : nullptr;
  }
};

ItemDrawing InspectItem(const UIDRef& item, const GraphicsData* graphics) {
  ItemDrawing drawing;
  if (Ref<IGlowsmithData> shader = Query<IGlowsmithData>(item); shader && shader->HasBytecode())
    drawing.bytecode = shader->GetBytecodeBuffer();
  Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
  if (!attribute) return drawing;
  // The SWF export plays the motion at its own rate from the item's own place; other exports get the
  // path without the item's own transformation, reversed for a motion that plays backwards.
  if (Ref<ISWFExportPreferences> swf = Query<ISWFExportPreferences>(graphics->view)) {
    const std::int32_t rate = swf->GetFrameRate();
    drawing.core =
        BuildItemAnimationCore(attribute.get(), &rate, kKeepPathForAnimateMode | kRebaseReferencePoint);
  } else {
    const std::int32_t rate = 24;
    Ref<Facade::IAnimationFacade> facade = AnimationFacade();
    const bool backwards = facade && facade->GetAmAOMode(item) == 1;
    const std::uint32_t flags =
        kKeepPathForAnimateMode | kUntransformPath | (backwards ? std::uint32_t(kReverseMotion) : 0u);
    drawing.core = BuildItemAnimationCore(attribute.get(), &rate, flags);
  }
  return drawing;
}

void OpenGroup(const UIDRef& item, GraphicsData* graphics, const ItemDrawing& drawing, const char* key) {
  zov::Object dictionary;
  zov::Check(zov::Procs<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
  if (key == kMotionPresetGroup) {
    auto info = MakeGraphicsObject<lumo::AnimationCoreItemInfo>(item, drawing.core);
    SetDictionaryObjectEntry(dictionary.get(), kMotionInfoEntry, info.get());
  } else if (key == kGlowsmithFilterGroup) {
    SetEntry(dictionary.get(), kGlowsmithByteCodeEntry,
             {kDRWObject, 0, drawing.bytecode, &RetainBuffer, &ReleaseBufferEntry});
    SetEntry(dictionary.get(), kGlowsmithPageItemUIDEntry, {kDRWInteger, std::int64_t(item.uid.Get())});
    SetEntry(dictionary.get(), kGlowsmithPageItemDBEntry, {kDRWPointer, 0, item.database});
  }
  graphics->port->BeginGroup(KXString(key), dictionary.get());
}

class MotionPresetAdornment : public CAdornmentShape {
 public:
  using CAdornmentShape::CAdornmentShape;

  bool AcceptsPort(GraphicsData* graphics) const override { return IsPlugInDrawingPort(graphics); }

  void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) override {
    if (!graphics || !graphics->port) return;
    if (!IsPlugInDrawingPort(graphics)) return DrawInLayout(item, graphics, flags);
    if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphics->view);
        attributes && attributes->GetAttr(view_port_attributes::kNotInteractive, 0) == 1)
      return;
    // Both flags decide alike, so the end closes exactly the group that the beginning opened.
    const ItemDrawing drawing = InspectItem(item, graphics);
    const char* key = drawing.GroupKey();
    if (!key) return;
    if (flags == drawing_flags::kAdornmentsBefore)
      OpenGroup(item, graphics, drawing, key);
    else if (flags == drawing_flags::kAdornmentsAfter)
      graphics->port->EndGroup(KXString(key));
  }

 private:
  static void DrawInLayout(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) {
    if (flags != drawing_flags::kAdornmentsAfter) return;
    Ref<Facade::IAnimationFacade> facade = AnimationFacade();
    if (!facade || !facade->HasAnimation(item) || !item.database) return;
    const ClassID cls = item.database->GetClass(item.uid);
    if (cls == kFormFieldClass || cls == kMSOStateClass) return;
    // Offered from outside; most items have none.
    if (Ref<IItemMotionDrawing> own = Query<IItemMotionDrawing>(item))
      own->DrawAfterItem(graphics, item, drawing_flags::kAdornmentsAfter);
  }
};

// Distance from `p` to the segment from `a` to `b`.
double SegmentDistance(KXPoint p, KXPoint a, KXPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

KXPoint CubicAt(KXPoint p0, KXPoint c1, KXPoint c2, KXPoint p1, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

// The hit codes of the handle: the path itself, or one of its frame points.
constexpr std::int32_t kHandleHitKind = -3;
constexpr std::int32_t kPathHit = 300;
constexpr std::int32_t kFramePointHit = 301;
// In spread units: the click's slop, and half the drawn width of the path's line and of its dots.
constexpr double kHitTolerance = 3.0;
constexpr double kLineHalfWidth = 0.5;
constexpr double kDotRadius = 1.5;

// The interface of the active context's view, when there is one.
template <class Interface>
Ref<Interface> ContextView() {
  ISession* session = GetExecutionContextSession();
  Ref<IActiveContext> context =
      session ? Ref<IActiveContext>::Adopt(static_cast<IActiveContext*>(session->QueryActiveContext()))
              : nullptr;
  IKXUnknown* view = context ? context->QueryContextView(Interface::kDefaultIID) : nullptr;
  return Ref<Interface>::Adopt(static_cast<Interface*>(view));
}

Ref<ILayoutSelection> ViewSelection() { return ContextView<ILayoutSelection>(); }

// The handle belongs to the selection tool; with any other tool the path is not shown nor hit.
bool SelectionToolActive() {
  Ref<IToolBox> tools = ContextView<IToolBox>();
  return !tools || tools->GetActiveTool() == IToolBox::kSelectionTool;
}

// Drags a point of the path item that stands for an item's motion path with the host's path
// tracker; at the release the path becomes the item's motion path again and the path item goes.
class MotionPathTracker final : public ITracker {
 public:
  MotionPathTracker(Ref<ITracker> path, const UIDRef& item) : path_(std::move(path)), item_(item) {}
  MotionPathTracker(const MotionPathTracker&) = delete;
  MotionPathTracker& operator=(const MotionPathTracker&) = delete;

  // It belongs to no boss: it answers only for itself.
  IKXUnknown* QueryInterface(InterfaceID iid) const override {
    if (iid != ITracker::kDefaultIID && iid != IKXUnknown::kDefaultIID) return nullptr;
    AddRef();
    return const_cast<MotionPathTracker*>(this);
  }
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  bool BeginTracking(IKXUnknown* view, KXPoint at) override { return path_->BeginTracking(view, at); }
  void ContinueTracking(KXPoint at) override { path_->ContinueTracking(at); }
  void EndTracking(KXPoint at) override {
    path_->EndTracking(at);
    auto selection = UtilsBoss::QueryUtils<ISelectionUtils>();
    auto suite = selection ? Ref<IAnimationAttributeSuite>::Adopt(static_cast<IAnimationAttributeSuite*>(
                                 selection->QuerySuite(IAnimationAttributeSuite::kDefaultIID, nullptr)))
                           : nullptr;
    if (!suite || !suite->CanApplyPathToTarget() || !suite->ApplyPathToTarget())
      ErrorUtils::KXSetGlobalErrorCode(kFailure);
    if (Ref<IPathEditUtils> editing = UtilsBoss::QueryUtils<IPathEditUtils>())
      editing->EndLinkedPathEdit(item_.database);
    if (Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>())
      animation->DeleteLinkedPathItem(
          Query<IKXUnknown>(UIDRef{item_.database, item_.database->GetRootUID()}, IKXUnknown::kDefaultIID)
              .get(),
          true);
    if (Ref<ILayoutSelection> view = ViewSelection()) view->Select(UIDList(item_));
  }

 private:
  ~MotionPathTracker() = default;

  Ref<ITracker> path_;
  UIDRef item_;
  mutable std::int32_t references_ = 0;
};

class MotionPresetAdornmentHandleShape : public CKXUnknown<IAdornmentHandleShape> {
 public:
  using CKXUnknown::CKXUnknown;

  // The motion path becomes a path item linked to the item, which the host's path tracker edits
  // from this press on, with the path item selected.
  Ref<ITracker> QueryTracker(const UIDRef& item, const Hit& hit, IKXUnknown* view, KXPoint at) override {
    if (hit.kind != kHandleHitKind) return {};
    SequencePtr sequence;
    if (sequence) sequence->SetName(KXString("kEditMotionPath", KXString::Translation::kTranslatable));
    auto animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    const UIDRef pathItem = animation ? animation->CreatePathItemFromMotionPath(item) : UIDRef::gNull;
    if (!pathItem.IsValid()) return {};
    Ref<ITracker> path = HostPathTracker(item);
    Ref<IPathEditUtils> editing = UtilsBoss::QueryUtils<IPathEditUtils>();
    Ref<ILayoutSelection> selection = Query<ILayoutSelection>(view);
    if (!path || !editing || !selection) return Refused();
    editing->BeginLinkedPathEdit(item, pathItem);
    selection->Select(UIDList(pathItem));
    Ref<ITracker> tracker(new MotionPathTracker(path, item));
    if (!tracker->BeginTracking(view, at)) return Refused();
    return tracker;
  }

  KXString GetCursor(const Hit& hit) const override {
    if (hit.kind != kHandleHitKind) return {};
    if (hit.code == kPathHit) return KXString("motion-path");
    if (hit.code == kFramePointHit) return KXString("motion-path-point");
    return {};
  }

  std::int32_t GetDrawFlags() const override { return 2; }

  void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t flags) override {
    if ((flags & drawing_flags::kNoHandles) || !graphics || !graphics->port || !SelectionToolActive() ||
        !OneItemSelected())
      return;
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    if (!utils) return;
    utils->DrawItemMotionPath({graphics->port, graphics->matrix}, item);
    if (Ref<IItemMotionDrawing> own = Query<IItemMotionDrawing>(item)) own->DrawHandle(item, graphics, flags);
  }

  // `point` is in the item's spread coordinates; the line wins over a frame point on it.
  bool HitTest(const UIDRef& item, KXPoint point, Hit& hit) const override {
    if (!SelectionToolActive() || !OneItemSelected() || GetItemSpreadUID(item) == kInvalidUID) return false;
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    if (!utils) return false;
    MotionPath path, framePoints;
    utils->GetItemMotionPath(item, path, framePoints);
    if (path.empty()) return false;
    const KXMatrix toSpread = utils->GetItemMotionMatrix(item) * InnerToSpreadMatrix(Item(item).get());
    const KXPoint at = toSpread.Inverse().Transform(point);
    const double scale = std::max(std::fabs(toSpread.GetXScale()), 1e-8);
    const double lineReach = (kHitTolerance + kLineHalfWidth) / scale,
                 dotReach = (kHitTolerance + kDotRadius) / scale;
    auto near = [&](double distance) { return distance <= lineReach; };
    bool onPath = path.size() == 1 && near(std::hypot(at.x - path[0].anchor.x, at.y - path[0].anchor.y));
    for (std::size_t i = 1; i < path.size() && !onPath; ++i) {
      KXPoint from = path[i - 1].anchor;
      for (int step = 1; step <= 16 && !onPath; ++step) {
        const KXPoint to =
            CubicAt(path[i - 1].anchor, path[i - 1].right, path[i].left, path[i].anchor, step / 16.0);
        onPath = near(SegmentDistance(at, from, to));
        from = to;
      }
    }
    const bool onPoint = !onPath && std::ranges::any_of(framePoints, [&](const KXPathPoint& p) {
      return std::hypot(at.x - p.anchor.x, at.y - p.anchor.y) <= dotReach;
    });
    if (!onPath && !onPoint) return false;
    hit = {kHandleHitKind, onPath ? kPathHit : kFramePointHit, Boss()->GetUIDRef().uid};
    return true;
  }

  // Without a motion path the handle adds nothing to the given bounds.
  KXRect GetBounds(const UIDRef& item, const KXMatrix& matrix, const KXRect& given) const override {
    KXRect bounds = given;
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    if (!utils) return bounds;
    MotionPath path, framePoints;
    utils->GetItemMotionPath(item, path, framePoints);
    if (path.empty() || GetItemSpreadUID(item) == kInvalidUID) return bounds;
    const KXMatrix toView = utils->GetItemMotionMatrix(item) * matrix;
    bool first = given.IsEmpty();
    auto take = [&](KXPoint p) {
      const KXPoint q = toView.Transform(p);
      if (first) bounds = {q.x, q.y, q.x, q.y};
      bounds = {std::min(bounds.left, q.x), std::min(bounds.top, q.y), std::max(bounds.right, q.x),
                std::max(bounds.bottom, q.y)};
      first = false;
    };
    for (const KXPathPoint& p : path)
      for (KXPoint q : {p.anchor, p.left, p.right}) take(q);
    for (const KXPathPoint& p : framePoints) take(p.anchor);
    const double gx = 5 * std::fabs(matrix.GetXScale()), gy = 5 * std::fabs(matrix.GetYScale());
    bounds = {bounds.left - gx, bounds.top - gy, bounds.right + gx, bounds.bottom + gy};
    if (Ref<IItemMotionDrawing> own = Query<IItemMotionDrawing>(item)) own->AdjustHandleBounds(item, bounds);
    return bounds;
  }

 private:
  static Ref<IKXUnknown> Item(const UIDRef& item) { return Query<IKXUnknown>(item, IKXUnknown::kDefaultIID); }
  // The host's tracker for the item's class, else for path items.
  static Ref<ITracker> HostPathTracker(const UIDRef& item) {
    Ref<ITrackerRegistry> registry = UtilsBoss::QueryUtils<ITrackerRegistry>();
    if (!registry) return {};
    Ref<ITracker> tracker = registry->CreateTracker(item.database->GetClass(item.uid), ITracker::kDefaultIID);
    return tracker ? tracker : registry->CreateTracker(kPathItemClass, ITracker::kDefaultIID);
  }
  // What the press made is taken back with the gesture.
  static Ref<ITracker> Refused() {
    ErrorUtils::KXSetGlobalErrorCode(kFailure);
    return {};
  }
  // The handle shows only while its item is the one item selected, when a view says so.
  static bool OneItemSelected() {
    Ref<ILayoutSelection> selection = ViewSelection();
    return !selection || selection->GetSelectedItems().size() == 1;
  }
};

// Collects the spreads drawn between two spread beginnings (and the spreads of the master items
// shown) and hands them to the SWF export port when the spread ends.
class AnimationCoreDrawEventHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  using CKXUnknown::CKXUnknown;

  void Register(IDrawEventDispatcher* dispatcher) override {
    if (!dispatcher) return;
    for (DrawEventID event : kEvents)
      dispatcher->RegisterHandler(event, this, draw_priorities::kAnimationAndLayer);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    if (!dispatcher) return;
    for (DrawEventID event : kEvents) dispatcher->UnregisterHandler(event, this);
  }

  std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) override {
    if (!data) return 0;
    if (event == draw_events::kSpreadEnds) {
      if (Ref<ISWFExportPort> port = Query<ISWFExportPort>(data->portBoss)) {
        for (const UIDRef& spread : masters_) port->AddSpread(spread);
        for (const UIDRef& spread : others_) port->AddSpread(spread);
      }
      return 0;
    }
    UIDRef candidate;
    if (event == draw_events::kSpreadBegins) {
      masters_.clear();
      others_.clear();
      candidate = data->ref;
    } else if (event == draw_events::kMasterItem) {
      Ref<IHierarchy> hierarchy = Query<IHierarchy>(data->ref);
      if (!hierarchy || hierarchy->GetParentUID() == kInvalidUID) return 0;
      candidate = {data->ref.database, hierarchy->GetParentUID()};
    } else {
      return 0;
    }
    if (!candidate.database || candidate.uid == kInvalidUID) return 0;
    std::vector<UIDRef>& list = Query<IMasterSpreadState>(candidate) ? masters_ : others_;
    if (std::ranges::find(list, candidate) == list.end()) list.push_back(candidate);
    return 0;
  }

 private:
  static constexpr std::array kEvents{draw_events::kSpreadBegins, draw_events::kSpreadEnds,
                                      draw_events::kMasterItem};
  std::vector<UIDRef> masters_;  // answer the master-spread state
  std::vector<UIDRef> others_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(MotionPresetAdornment, kMotionPresetAdornmentImpl.Get())
LUMAPAGE_IMPLEMENTATION(MotionPresetAdornmentHandleShape, kMotionPresetAdornmentHandleShapeImpl.Get())
LUMAPAGE_IMPLEMENTATION(AnimationCoreDrawEventHandler, kAnimationCoreDrawEventHandlerImpl.Get())

}  // namespace lumapage
