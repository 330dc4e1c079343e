// The host's trackers and the editing of linked paths: its path tracker drags the anchor of the
// selected path nearest to the pointer, direction points and all.

#include <cmath>
#include <limits>

#include "document/document_ids.h"
#include "document/document_model.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/host_database.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/page_item.h"
#include "tessaryn/tracker.h"

namespace host {
namespace {

inline constexpr ImplementationID kPathPointTrackerImpl{0x7F3000F0};
inline constexpr ImplementationID kTrackerRegistryImpl{0x7F3000F1};
inline constexpr ImplementationID kPathEditUtilsImpl{0x7F3000F2};
inline constexpr ImplementationID kEditedPathTargetImpl{0x7F3000F3};

// The selected item of the view that has a path.
UIDRef SelectedPath(IKXUnknown* view) {
  auto selection = Query<ILayoutSelection>(view);
  // Without a selection interface the list is empty, and the answer is gNull as it is when no
  // selected item has a path.
  const UIDList selected = selection ? selection->GetSelectedItems() : UIDList(nullptr);
  // The first item with a path wins, in the order of the selection.
  for (std::size_t i = 0; i < selected.size(); ++i)
    if (Query<IPathGeometry>(selected.GetRef(i))) return selected.GetRef(i);
  return UIDRef::gNull;
}

class PathPointTracker : public CKXUnknown<ITracker> {
 public:
  explicit PathPointTracker(IBoss* boss) : CKXUnknown(boss) {}

  // Picks the anchor to drag and changes nothing in the document. Anchors are brought into the
  // spread's coordinates, those of the pointer, so distances are compared as they lie on the
  // spread. Only path 0 is searched, and MoveTo edits that same path.
  bool BeginTracking(IKXUnknown* view, KXPoint at) override {
    path_ = SelectedPath(view);
    auto geometry = Query<IPathGeometry>(path_);
    if (!geometry || geometry->GetNumPaths() < 1) return false;
    const KXMatrix toSpread = InnerToSpreadMatrix(geometry.get());
    // Starting from infinity lets the first anchor win over nothing. The strict comparison then
    // keeps the earlier of two equally distant anchors.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::int32_t n = 0; n < geometry->GetNumPoints(0); ++n) {
      const KXPoint anchor = toSpread.Transform(geometry->GetNthPoint(0, n).anchor);
      if (const double distance = std::hypot(anchor.x - at.x, anchor.y - at.y); distance < nearest) {
        nearest = distance;
        point_ = n;
      }
    }
    last_ = at;
    // On a new tracker `point_` is still -1 if path 0 has no points, and tracking is refused.
    return point_ >= 0;
  }

  void ContinueTracking(KXPoint at) override { MoveTo(at); }
  void EndTracking(KXPoint at) override { MoveTo(at); }

 private:
  // Each step of the drag is one command; the gesture's sequence makes them one undo step.
  void MoveTo(KXPoint at) {
    // Queried afresh at each step, because the tracker keeps only the item's reference between
    // events.
    auto geometry = Query<IPathGeometry>(path_);
    // A release where the last move ended adds no empty command.
    if (!geometry || point_ < 0 || (at.x == last_.x && at.y == last_.y)) return;
    // Points are stored in the item's own coordinates, so the drag has to be converted.
    // Transforming both ends and subtracting leaves out the matrix's offset: in an item scaled to
    // 200 percent, a pointer step of 10 across the spread shifts the point by 5.
    const KXMatrix toInner = InnerToSpreadMatrix(geometry.get()).Inverse();
    const KXPoint from = toInner.Transform(last_), to = toInner.Transform(at);
    const KXMatrix shift(1, 0, 0, 1, to.x - from.x, to.y - from.y);
    // Has to follow the computation of `from`, which needs the old position. Each command thus
    // carries only the distance since the step before.
    last_ = at;
    commands::Process(commands::kEditItem, "Move Path Point", path_.database, [&] {
      // SetPaths takes the complete set, so all paths are copied out and put back with the fill
      // rule, though only one point differs.
      std::vector<PathData> paths;
      for (std::int32_t p = 0; p < geometry->GetNumPaths(); ++p) paths.push_back(geometry->GetPath(p));
      paths[0].points[std::size_t(point_)].TransformPoints(shift);
      geometry->SetPaths(std::move(paths), geometry->GetFillRule());
      return kSuccess;
    });
  }

  UIDRef path_;
  std::int32_t point_ = -1;
  KXPoint last_{};
};
TESSARYN_HOST_IMPLEMENTATION(PathPointTracker, kPathPointTrackerImpl, false)

// Every page item's points move with the host's path tracker.
class TrackerRegistry : public CKXUnknown<ITrackerRegistry> {
 public:
  explicit TrackerRegistry(IBoss* boss) : CKXUnknown(boss) {}
  // The item's class matters only in being valid. A request for another kind of tracker gets an
  // empty reference.
  Ref<ITracker> CreateTracker(ClassID itemClass, InterfaceID tracker) const override {
    if (tracker != ITracker::kDefaultIID || itemClass == kInvalidClass) return {};
    return CreateObject<ITracker>(kPathPointTrackerClass);
  }
};
TESSARYN_HOST_IMPLEMENTATION(TrackerRegistry, kTrackerRegistryImpl, false)

// Not stored: the editing of a linked path ends with the session at the latest.
class EditedPathTarget : public CKXUnknown<IEditedPathTarget> {
 public:
  explicit EditedPathTarget(IBoss* boss) : CKXUnknown(boss) {}
  UIDRef GetTarget() const override { return target_; }
  void SetTarget(const UIDRef& target) override { target_ = target; }

 private:
  UIDRef target_;
};
TESSARYN_HOST_IMPLEMENTATION(EditedPathTarget, kEditedPathTargetImpl, false)

class PathEditUtils : public CKXUnknown<IPathEditUtils> {
 public:
  explicit PathEditUtils(IBoss* boss) : CKXUnknown(boss) {}
  // Looks through all open documents and reports the editing state as soon as one of them has a
  // valid target; 0 means none has.
  std::uint32_t GetEditState() const override {
    for (IDataBase* document : OpenDocuments())
      if (EditedOf(document) && EditedOf(document)->GetTarget().IsValid()) return kEditingLinkedPath;
    return 0;
  }
  // Does nothing unless both items lie in the same database, since the link keeps only a UID,
  // which has no meaning outside its own database.
  void BeginLinkedPathEdit(const UIDRef& target, const UIDRef& pathItem) override {
    IDataBase* database = target.database;
    if (!database || pathItem.database != database) return;
    // The link and the edited target are separate interfaces on the document's root object, and
    // each is set only if the root has it.
    if (auto link = Query<ILinkedPathItem>(UIDRef{database, database->GetRootUID()}))
      link->SetLinkedItemUID(pathItem.uid);
    if (auto edited = EditedOf(database)) edited->SetTarget(target);
  }
  // Clears the target, which is what GetEditState looks at. The linked item's UID set at the
  // beginning stays as it is.
  void EndLinkedPathEdit(IDataBase* document) override {
    if (auto edited = EditedOf(document)) edited->SetTarget(UIDRef::gNull);
  }

 private:
  // Gives an empty reference for a null document or a root without the interface, so callers test
  // the result before use.
  static Ref<IEditedPathTarget> EditedOf(IDataBase* document) {
    return document ? Query<IEditedPathTarget>(UIDRef{document, document->GetRootUID()}) : nullptr;
  }
};
TESSARYN_HOST_IMPLEMENTATION(PathEditUtils, kPathEditUtilsImpl, false)

HostDeclaration pathTracking{[] {
  DeclareHostClass({kPathPointTrackerClass,
                    kInvalidClass,
                    {{ITracker::kDefaultIID, kPathPointTrackerImpl}},
                    "path tracker"});
  DeclareHostAddIn(kUtilsClass, {{ITrackerRegistry::kDefaultIID, kTrackerRegistryImpl},
                                 {IPathEditUtils::kDefaultIID, kPathEditUtilsImpl}});
  // Placed on the document class because EditedOf queries the document's root object; this way
  // each document has a target of its own.
  DeclareHostAddIn(kDocumentClass, {{IEditedPathTarget::kDefaultIID, kEditedPathTargetImpl}});
}};

}  // namespace
}  // namespace host
