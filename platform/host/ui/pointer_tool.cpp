/*
 * Turns pointer events into tracker calls or a selection. A press opens a command sequence and
 * offers itself to the selected items on the spread; the first tracker to accept holds the gesture
 * until the release. If none accepts, the sequence is dropped and the press selects by position.
 * An open sequence is what marks a gesture, so the sequence and the tracker begin and end
 * together.
 */
#include "ui/pointer_tool.h"

#include "selection/layout_view.h"
#include "tessaryn/drawing.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/page_item.h"

namespace host {
namespace {

// QueryLayoutView returns a raw pointer with its own reference, which Adopt takes over without
// counting it again.
Ref<ILayoutSelection> Selection() {
  return Ref<ILayoutSelection>::Adopt(
      static_cast<ILayoutSelection*>(QueryLayoutView(ILayoutSelection::kDefaultIID)));
}

// The selected items that lie on the spread.
UIDList SelectedOn(const UIDRef& spread) {
  UIDList on(spread.database);
  Ref<ILayoutSelection> selection = Selection();
  const UIDList selected = selection ? selection->GetSelectedItems() : UIDList(nullptr);
  for (std::size_t i = 0; i < selected.size(); ++i)
    if (auto hierarchy = Query<IHierarchy>(selected.GetRef(i));
        hierarchy && hierarchy->GetSpreadUID() == spread.uid)
      on.push_back(selected[i]);
  return on;
}

// The topmost item of the spread whose bounds hold the point.
UID TopmostAt(const UIDRef& spread, KXPoint at) {
  auto top = Query<IHierarchy>(spread);
  // Both loops run from the last child down, as later children lie on top. A missing hierarchy
  // starts the loop at -1 and so skips it.
  for (std::int32_t l = top ? top->GetChildCount() - 1 : -1; l >= 0; --l) {
    auto layer = Query<IHierarchy>(UIDRef{spread.database, top->GetChildUID(l)});
    for (std::int32_t i = layer ? layer->GetChildCount() - 1 : -1; i >= 0; --i) {
      const UIDRef item{spread.database, layer->GetChildUID(i)};
      auto geometry = Query<IGeometry>(item);
      if (!geometry) continue;
      // The test uses the bounding box in spread coordinates, edges included, so a point in an
      // empty corner of a rotated item still hits it.
      const KXRect bounds = geometry->GetBoundingBox(InnerToSpreadMatrix(geometry.get()));
      if (bounds.left <= at.x && at.x <= bounds.right && bounds.top <= at.y && at.y <= bounds.bottom)
        return item.uid;
    }
  }
  return kInvalidUID;
}

}  // namespace

PointerTool::~PointerTool() {
  // A gesture that never saw its release still ends: its tracker stops where the pointer was.
  tracker_.reset();
  sequence_.reset();
}

ErrorCode PointerTool::Handle(Event event, const UIDRef& spread, KXPoint at, Answer& answer) {
  ErrorCode result = kSuccess;
  last_ = at;
  switch (event) {
    case Event::kDown:
      // A second press without a release in between first ends the open gesture where the pointer
      // is now; the error returned is then the older gesture's.
      if (InGesture()) result = Release(at);
      Press(spread, at);
      break;
    case Event::kMove:
      if (tracker_) tracker_->ContinueTracking(at);
      break;
    case Event::kUp:
      if (InGesture()) result = Release(at);
      break;
  }
  answer.tracking = tracker_ != nullptr;
  answer.cursor = tracker_ ? std::string() : CursorAt(spread, at);
  return result;
}

void PointerTool::Press(const UIDRef& spread, KXPoint at) {
  auto view = Ref<IKXUnknown>::Adopt(QueryLayoutView(IKXUnknown::kDefaultIID));
  // Opened before any handle is asked, so that commands a tracker issues while beginning belong to
  // the gesture too.
  sequence_ = std::make_unique<SequencePtr>();
  const UIDList selected = SelectedOn(spread);
  for (std::size_t i = 0; i < selected.size() && !tracker_; ++i)
    tracker_ = handle_shapes::BeginTracking(selected.GetRef(i), at, view.get());
  if (tracker_) return;
  // A handle that refused the press took back what it began.
  sequence_.reset();
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  SelectAt(spread, at);
}

// Needs an open sequence, which both callers check through InGesture. The tracker finishes before
// the sequence ends, so its last command is still part of the same undo step.
ErrorCode PointerTool::Release(KXPoint at) {
  if (tracker_) tracker_->EndTracking(at);
  tracker_.reset();
  const ErrorCode ended = sequence_->End();
  sequence_.reset();
  // The error travels on in the return value; the global code is reset so that it doesn't linger
  // into later commands.
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  return ended;
}

void PointerTool::SelectAt(const UIDRef& spread, KXPoint at) {
  Ref<ILayoutSelection> selection = Selection();
  if (!selection) return;
  if (const UID item = TopmostAt(spread, at); item.IsValid())
    selection->Select(UIDList(UIDRef{spread.database, item}));
  else
    selection->Deselect();
}

// Asks the items in the same order as Press does, and the first to name a cursor wins.
std::string PointerTool::CursorAt(const UIDRef& spread, KXPoint at) {
  const UIDList selected = SelectedOn(spread);
  for (std::size_t i = 0; i < selected.size(); ++i)
    if (KXString cursor = handle_shapes::Cursor(selected.GetRef(i), at); !cursor.empty())
      return cursor.GetUTF8String();
  return {};
}

}  // namespace host
