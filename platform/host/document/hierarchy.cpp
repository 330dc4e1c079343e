// The hierarchy of spreads, spread layers and items, and the matrices that follow from it.

#include <algorithm>

#include "document/document_ids.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"

namespace host {
namespace {

// Keeps the tree as UIDs, each node storing its parent and its ordered children, and answers other
// questions by walking that tree. Upward walks end at the first object with an ISpread interface,
// which serves as root for paint order and coordinates. The two directions are stored apart:
// AddChild and RemoveChild touch only the child list and SetParentUID only the parent, so moving
// an item takes calls on both sides. The free functions at the end multiply the stored matrices
// along the same upward walk.
bool IsSpreadLike(const IKXUnknown* object) { return bool(Query<ISpread>(object)); }

class Hierarchy : public CKXUnknown<IHierarchy> {
 public:
  explicit Hierarchy(IBoss* boss) : CKXUnknown(boss) {}

  UID GetChildUID(std::int32_t n) const override {
    return n >= 0 && std::size_t(n) < children_.size() ? children_[std::size_t(n)] : kInvalidUID;
  }
  std::int32_t GetChildCount() const override { return std::int32_t(children_.size()); }
  std::int32_t GetChildIndex(UID child) const override {
    auto at = std::find(children_.begin(), children_.end(), child);
    return at == children_.end() ? -1 : std::int32_t(at - children_.begin());
  }
  Ref<IHierarchy> QueryParent() const override {
    if (parent_ == kInvalidUID) return {};
    return Query<IHierarchy>(UIDRef{GetDataBase(), parent_});
  }
  UID GetParentUID() const override { return parent_; }

  Ref<IHierarchy> QueryRoot() const override {
    Ref<IHierarchy> at(const_cast<Hierarchy*>(this));
    while (at && !IsSpreadLike(at.get())) at = at->QueryParent();
    // A spread is its own root; the result is null when the chain of parents ends without meeting
    // one.
    return at;
  }
  UID GetSpreadLayerUID() const override {
    Ref<IHierarchy> at(const_cast<Hierarchy*>(this));
    while (at) {
      Ref<IHierarchy> parent = at->QueryParent();
      // The node directly below the spread is the layer, so a layer gives itself, and an item
      // nested in groups climbs until its parent is the spread.
      if (parent && IsSpreadLike(parent.get())) return Query<IBoss>(at)->GetUIDRef().uid;
      at = parent;
    }
    return kInvalidUID;
  }
  UID GetSpreadUID() const override {
    Ref<IHierarchy> root = QueryRoot();
    return root ? Query<IBoss>(root)->GetUIDRef().uid : kInvalidUID;
  }

  bool IsAbove(const IHierarchy* other) const override {
    if (!other) return false;
    // Item {0, 2} is above {0, 1}, and child {0, 1, 0} is above its container {0, 1}, since a
    // prefix sorts first. An item is not above itself. The root is not in the path, so the answer
    // means something only within one spread.
    std::vector<std::int32_t> mine = PathFromRoot(this);
    std::vector<std::int32_t> theirs = PathFromRoot(other);
    // Later in paint order is above; a descendant is painted after its container begins.
    return std::lexicographical_compare(theirs.begin(), theirs.end(), mine.begin(), mine.end());
  }

  UIDList GetDescendants(InterfaceID iid, bool includeSelf) const override {
    UIDList out(GetDataBase());
    if (includeSelf) {
      if (IKXUnknown* self = Boss()->QueryInterface(iid)) {
        // Only the presence of the interface matters, so the reference that the query added is
        // given back at once.
        self->Release();
        out.push_back(GetUIDRef().uid);
      }
    }
    for (UID child : children_) {
      UIDRef ref{GetDataBase(), child};
      // A child without the interface is left out itself, but its own descendants are still
      // searched. The result lists a container before its contents, in child order.
      if (auto hierarchy = Query<IHierarchy>(ref))
        for (UID found : hierarchy->GetDescendants(iid, true)) out.push_back(found);
    }
    return out;
  }

  void AddChild(UID child, std::int32_t at) override {
    PreDirty();
    // A negative or too large position appends, which is why callers pass -1 for the end.
    if (at < 0 || std::size_t(at) > children_.size()) at = std::int32_t(children_.size());
    children_.insert(children_.begin() + at, child);
  }
  void RemoveChild(UID child) override {
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) return;
    PreDirty();
    children_.erase(found);
  }
  void SetParentUID(UID parent) override {
    if (parent == parent_) return;
    PreDirty();
    parent_ = parent;
  }
  void MoveChild(std::int32_t from, std::int32_t to) override {
    const auto count = std::int32_t(children_.size());
    if (from < 0 || from >= count) return;
    // The target is the index the child has afterwards: moving A in A B C D from 0 to 2 gives B C
    // A D. A target out of range means the last place.
    if (to < 0 || to >= count) to = count - 1;
    if (from == to) return;
    PreDirty();
    UID moved = children_[std::size_t(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + to, moved);
  }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The same routine writes and reads, so this order is the stored layout; changing it would
    // misread data already saved.
    stream->XferReference(parent_);
    XferUIDs(stream, children_, UIDRole::kOwned);
  }

 private:
  static std::vector<std::int32_t> PathFromRoot(const IHierarchy* item) {
    std::vector<std::int32_t> path;
    Ref<IHierarchy> at(const_cast<IHierarchy*>(item));
    while (at && !IsSpreadLike(at.get())) {
      Ref<IHierarchy> parent = at->QueryParent();
      if (!parent) break;
      path.push_back(parent->GetChildIndex(Query<IBoss>(at)->GetUIDRef().uid));
      at = parent;
    }
    // Indices are gathered from the item upwards, but the comparison must start at the spread, so
    // they are turned round.
    std::reverse(path.begin(), path.end());
    return path;
  }

  UID parent_ = kInvalidUID;
  // In paint order: a later child is painted over an earlier one.
  std::vector<UID> children_;
};
TESSARYN_HOST_IMPLEMENTATION(Hierarchy, impl::kHierarchy, true)

class Transform : public CKXUnknown<ITransform> {
 public:
  explicit Transform(IBoss* boss) : CKXUnknown(boss) {}
  KXMatrix GetInnerToParentMatrix() const override { return matrix_; }
  void SetInnerToParentMatrix(const KXMatrix& matrix) override {
    if (matrix == matrix_) return;
    PreDirty();
    matrix_ = matrix;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { matrix_.ReadWrite(stream); }

 private:
  KXMatrix matrix_;
};
TESSARYN_HOST_IMPLEMENTATION(Transform, impl::kTransform, true)

}  // namespace
}  // namespace host

KXMatrix InnerToParentMatrix(const IKXUnknown* item) {
  auto transform = Query<ITransform>(item);
  return transform ? transform->GetInnerToParentMatrix() : KXMatrix();
}

KXMatrix InnerToSpreadMatrix(const IKXUnknown* item) {
  KXMatrix matrix;
  Ref<IHierarchy> at = Query<IHierarchy>(item);
  if (!at) return InnerToParentMatrix(item);
  while (at && !Query<ISpread>(at)) {
    // The parent's matrix goes on the right, so the inner one applies first: with an item shifted
    // by 10 in a group scaled by 2, the item's origin lands at 20, not 10. The spread's own matrix
    // is left out.
    matrix *= InnerToParentMatrix(at.get());
    at = at->QueryParent();
  }
  return matrix;
}

KXMatrix InnerToPasteboardMatrix(const IKXUnknown* item) {
  KXMatrix matrix = InnerToSpreadMatrix(item);
  if (auto hierarchy = Query<IHierarchy>(item))
    if (auto root = hierarchy->QueryRoot()) matrix *= InnerToParentMatrix(root.get());
  return matrix;
}

KXMatrix InnerToItemMatrix(const IKXUnknown* item, const IKXUnknown* other) {
  // Goes through the pasteboard, the space both share, so the items may lie on different spreads.
  // The other item's matrix must be invertible.
  return InnerToPasteboardMatrix(item) * InnerToPasteboardMatrix(other).Inverse();
}

KXMatrix InnerToSpaceMatrix(const IKXUnknown* item, const CoordinateSpace& space) {
  switch (space.kind) {
    case CoordinateSpace::Kind::kInner: return space.matrix;
    case CoordinateSpace::Kind::kParent: return InnerToParentMatrix(item) * space.matrix;
    case CoordinateSpace::Kind::kPasteboard: return InnerToPasteboardMatrix(item) * space.matrix;
    // Leaves the switch for the final return, so that every path returns a matrix.
    case CoordinateSpace::Kind::kSpread: break;
  }
  return InnerToSpreadMatrix(item) * space.matrix;
}
