// What every page item keeps: geometry, paths, names, styles, adornments and attribute kinds.

#include <algorithm>
#include <memory>
#include <set>

#include "document/document_ids.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"

namespace host {
namespace {

// Holds the state that page items carry: shape, names, adornments, attribute kinds, style, clip
// and hyperlink source. Bounds are not stored; Geometry works them out on demand from the item's
// paths and, through the hierarchy, from its children's Geometry. Setters compare first, pre-dirty
// the object and then write, and a ReadWrite transfers in one fixed order for both loading and
// saving. Names, adornments and strokes sit behind a pointer that is null while they have default
// values, so their getters must answer for null and their Keep functions restore it.
KXRect PathsBounds(const std::vector<PathData>& paths, bool& any) {
  KXRect bounds;
  any = false;
  for (const PathData& path : paths) {
    for (const KXPathPoint& point : path.points) {
      // Curve handles count as well as anchors. A cubic curve lies within the hull of its four
      // points, so the box surely contains it but can be too large: with anchors at y 0 and both
      // handles at y 8 the curve peaks at 6, and the box reaches 8.
      for (KXPoint p : {point.anchor, point.left, point.right}) {
        if (!any) {
          // The first point sets the box. Merging it with the default rectangle would draw that
          // rectangle's corners into the result.
          bounds = {p.x, p.y, p.x, p.y};
          any = true;
        } else {
          bounds = {std::min(bounds.left, p.x), std::min(bounds.top, p.y), std::max(bounds.right, p.x),
                    std::max(bounds.bottom, p.y)};
        }
      }
    }
  }
  return bounds;
}

// The union of the item's own paths and of its children's bounds, in inner coordinates.
class Geometry : public CKXUnknown<IGeometry> {
 public:
  explicit Geometry(IBoss* boss) : CKXUnknown(boss) {}
  KXRect GetBoundingBox() const override { return GetBoundingBox(InnerToParentMatrix(this)); }
  // The same walk as GetBoundingBox, with a default matrix so that the result stays in the item's
  // own coordinates.
  KXRect GetInnerBounds() const override { return GetBoundingBox(KXMatrix()); }
  KXRect GetBoundingBox(const KXMatrix& innerTo) const override {
    bool any = false;
    KXRect bounds;
    // Starts the union with the first rectangle given, for the same reason as in PathsBounds.
    auto take = [&](const KXRect& r) {
      bounds = any ? bounds.Union(r) : r;
      any = true;
    };
    if (auto paths = Query<IPathGeometry>(this)) {
      bool hasPoints = false;
      std::vector<PathData> all;
      // A negative count is raised to 0 first, because cast to size_t it would ask for a huge
      // amount of memory.
      all.reserve(std::size_t(std::max(paths->GetNumPaths(), 0)));
      for (std::int32_t i = 0; i < paths->GetNumPaths(); ++i) all.push_back(paths->GetPath(i));
      KXRect own = PathsBounds(all, hasPoints);
      // Paths without points add nothing. It is the finished box that is transformed and not the
      // points, so under a rotation the result can be larger than the tightest box.
      if (hasPoints) take(innerTo.TransformBounds(own));
    }
    if (auto hierarchy = Query<IHierarchy>(this)) {
      for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
        UIDRef child{GetDataBase(), hierarchy->GetChildUID(i)};
        // The child's matrix stands on the left, so its coordinates go to this item's first and
        // then wherever `innerTo` leads. The call recurses, so the whole subtree is covered.
        // Children without geometry are skipped.
        if (auto geometry = Query<IGeometry>(child))
          take(geometry->GetBoundingBox(InnerToParentMatrix(geometry.get()) * innerTo));
      }
    }
    return bounds;
  }
};
TESSARYN_HOST_IMPLEMENTATION(Geometry, impl::kGeometry, false)

class PathGeometry : public CKXUnknown<IPathGeometry> {
 public:
  explicit PathGeometry(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetNumPaths() const override { return std::int32_t(paths_.size()); }
  // An index out of range gives a shared empty path instead of failing, and the static object
  // keeps that reference valid. A reference to a real path lasts until the paths are next
  // replaced.
  const PathData& GetPath(std::int32_t n) const override {
    static const PathData kNone;
    return n >= 0 && std::size_t(n) < paths_.size() ? paths_[std::size_t(n)] : kNone;
  }
  std::int32_t GetNumPoints(std::int32_t path) const override {
    // Relies on GetPath for the range check, so an unknown path has 0 points.
    return std::int32_t(GetPath(path).points.size());
  }
  KXPathPoint GetNthPoint(std::int32_t path, std::int32_t n) const override {
    const auto& points = GetPath(path).points;
    return n >= 0 && std::size_t(n) < points.size() ? points[std::size_t(n)] : KXPathPoint{};
  }
  bool IsPathOpen(std::int32_t path) const override { return !GetPath(path).closed; }
  // Motion needs one unambiguous route, so there must be exactly one path, with at least a start
  // and an end.
  bool IsUsableAsMotionPath() const override { return paths_.size() == 1 && paths_[0].points.size() >= 2; }
  // Turns points into drawing segments. A closed square of four points without handles gives a
  // move, three lines, a fourth line back to the start and a close, six in all. An empty or
  // unknown path gives an empty list.
  std::vector<PathSegment> GetOutline(std::int32_t n) const override {
    const PathData& path = GetPath(n);
    std::vector<PathSegment> out;
    if (path.points.empty()) return out;
    out.push_back({PathSegment::Kind::kMove, {path.points[0].anchor}});
    auto segment = [&](const KXPathPoint& from, const KXPathPoint& to) {
      // A line needs the handles on both facing sides to rest on their anchors. One handle pulled
      // out is enough to make the segment a curve.
      if (from.right == from.anchor && to.left == to.anchor)
        out.push_back({PathSegment::Kind::kLine, {to.anchor}});
      else
        out.push_back({PathSegment::Kind::kCurve, {from.right, to.left, to.anchor}});
    };
    for (std::size_t i = 1; i < path.points.size(); ++i) segment(path.points[i - 1], path.points[i]);
    if (path.closed) {
      // The way back is written out because it may be a curve, whose handles a close segment has
      // no room for. A single closed point has no way back and gives just a move and a close.
      if (path.points.size() > 1) segment(path.points.back(), path.points.front());
      out.push_back({PathSegment::Kind::kClose, {}});
    }
    return out;
  }
  FillRule GetFillRule() const override { return rule_; }
  KXRect GetPathBounds() const override {
    bool any = false;
    return PathsBounds(paths_, any);
  }
  void SetPaths(std::vector<PathData> paths, FillRule rule) override {
    // Comparing all the points costs less than what it avoids: dirtying the object and replacing
    // paths that are the same.
    if (paths == paths_ && rule == rule_) return;
    PreDirty();
    // Held as long as the document is open, and a document can hold many paths: no spare room.
    for (PathData& path : paths) path.points.shrink_to_fit();
    paths.shrink_to_fit();
    paths_ = std::move(paths);
    rule_ = rule;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferEnum(stream, rule_);
    XferPaths(stream, paths_);
  }

 private:
  std::vector<PathData> paths_;
  FillRule rule_ = FillRule::kNonZero;
};
TESSARYN_HOST_IMPLEMENTATION(PathGeometry, impl::kPathGeometry, true)

// Most items have no name: the names are kept apart, made when one is first given.
class ItemName : public CKXUnknown<IItemName> {
 public:
  explicit ItemName(IBoss* boss) : CKXUnknown(boss) {}
  // The reference points into `names_`, or to a shared empty string while there is none. It should
  // not be kept across a change, since Keep may overwrite or free what it points to.
  const KXString& GetName() const override { return names_ ? names_->name : Unnamed(); }
  void SetName(const KXString& name) override { Set(&Names::name, name); }
  const KXString& GetLabel() const override { return names_ ? names_->label : Unnamed(); }
  void SetLabel(const KXString& label) override { Set(&Names::label, label); }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // Both strings are transferred through a local copy whether or not the item has names, so the
    // stored layout does not depend on the pointer. On loading, Keep decides whether anything
    // needs to be allocated.
    Names names = names_ ? *names_ : Names{};
    names.name.ReadWrite(stream);
    names.label.ReadWrite(stream);
    if (stream->IsReading()) Keep(std::move(names));
  }

 private:
  struct Names {
    KXString name;
    KXString label;
  };
  static const KXString& Unnamed() {
    static const KXString none;
    return none;
  }
  // The member pointer lets name and label share one path. Giving an unnamed item an empty name
  // compares equal to Unnamed and stops at the first line, with nothing allocated.
  void Set(KXString Names::*field, const KXString& value) {
    if ((names_ ? (*names_).*field : Unnamed()) == value) return;
    PreDirty();
    // Starts from the present pair, so setting the name keeps the label and the other way round.
    Names names = names_ ? *names_ : Names{};
    names.*field = value;
    Keep(std::move(names));
  }
  void Keep(Names names) {
    // Empty text is not enough to be blank: a string can be empty and still carry a translation
    // setting, which would be lost if the names were dropped.
    auto blank = [](const KXString& text) {
      return text.IsEmpty() && text.GetTranslation() == KXString::Translation::kNone;
    };
    // Both have to be blank. Clearing the name of an item that still has a label keeps the pair,
    // and clearing the label as well frees it.
    if (blank(names.name) && blank(names.label))
      names_.reset();
    else if (names_)
      *names_ = std::move(names);
    else
      names_ = std::make_unique<Names>(std::move(names));
  }
  std::unique_ptr<Names> names_;
};
TESSARYN_HOST_IMPLEMENTATION(ItemName, impl::kItemName, true)

class AdornmentList : public CKXUnknown<IAdornmentList> {
 public:
  explicit AdornmentList(IBoss* boss) : CKXUnknown(boss) {}
  // The integer argument is accepted and ignored throughout this class, so an adornment is either
  // on the item or not, whatever number comes with it.
  bool HasAdornment(ClassID adornment, std::int32_t) const override {
    return Has(&Lists::adornments, adornment);
  }
  void AddAdornment(ClassID adornment, std::int32_t) override { Add(&Lists::adornments, adornment); }
  void RemoveAdornment(ClassID adornment, std::int32_t) override { Remove(&Lists::adornments, adornment); }
  bool HasHandleShape(ClassID shape, std::int32_t) const override { return Has(&Lists::handles, shape); }
  void AddHandleShape(ClassID shape, std::int32_t) override { Add(&Lists::handles, shape); }
  void RemoveHandleShape(ClassID shape, std::int32_t) override { Remove(&Lists::handles, shape); }
  // Returned by value, so the caller may add or remove adornments while going through the result.
  std::vector<ClassID> GetAdornments() const override {
    return lists_ ? lists_->adornments : Lists{}.adornments;
  }
  std::vector<ClassID> GetHandleShapes() const override { return lists_ ? lists_->handles : Lists{}.handles; }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    Lists lists = lists_ ? *lists_ : Lists{};
    // Adornments come first, then handle shapes. Items with neither still transfer two empty
    // lists.
    for (auto* list : {&lists.adornments, &lists.handles})
      XferVector(stream, *list, 4, [&](ClassID& id) { stream->XferID(id); });
    if (stream->IsReading()) Keep(std::move(lists));
  }

 private:
  // Most items have none: the lists are kept apart, made when the first one is added.
  struct Lists {
    std::vector<ClassID> adornments;
    std::vector<ClassID> handles;
  };
  using List = std::vector<ClassID> Lists::*;
  bool Has(List list, ClassID id) const { return lists_ && Has((*lists_).*list, id); }
  void Add(List list, ClassID id) {
    // Keeps an ID from entering the same list twice, which Remove counts on when it erases a
    // single entry. IDs stay in the order they were added.
    if (Has(list, id)) return;
    PreDirty();
    if (!lists_) lists_ = std::make_unique<Lists>();
    ((*lists_).*list).push_back(id);
  }
  void Remove(List list, ClassID id) {
    if (!Has(list, id)) return;
    // The Has test above also proves that `lists_` is not null and that the search finds an entry,
    // so the erase has a valid position.
    PreDirty();
    auto& from = (*lists_).*list;
    from.erase(std::find(from.begin(), from.end(), id));
    // Goes back to the null pointer when the last entry of both lists is gone, so an item that
    // lost its adornments costs no more than one that never had any.
    if (lists_->adornments.empty() && lists_->handles.empty()) lists_.reset();
  }
  void Keep(Lists lists) {
    if (lists.adornments.empty() && lists.handles.empty())
      lists_.reset();
    else
      lists_ = std::make_unique<Lists>(std::move(lists));
  }
  static bool Has(const std::vector<ClassID>& list, ClassID id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  }
  std::unique_ptr<Lists> lists_;
};
TESSARYN_HOST_IMPLEMENTATION(AdornmentList, impl::kAdornmentList, true)

class AttributeKindSets : public CKXUnknown<IAttributeKindSets> {
 public:
  explicit AttributeKindSets(IBoss* boss) : CKXUnknown(boss) {}
  void Add(Set set, ClassID kind) override {
    if (Contains(set, kind)) return;
    PreDirty();
    sets_[std::size_t(set)].insert(kind.Get());
  }
  void Remove(Set set, ClassID kind) override {
    if (!Contains(set, kind)) return;
    PreDirty();
    sets_[std::size_t(set)].erase(kind.Get());
  }
  bool Contains(Set set, ClassID kind) const override {
    return std::size_t(set) < sets_.size() && sets_[std::size_t(set)].contains(kind.Get());
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    for (auto& set : sets_) {
      // Elements of a set are const, so the kinds travel through a vector, in ascending order when
      // saving. On loading, the set is replaced and repeated kinds collapse into one.
      std::vector<std::uint32_t> kinds(set.begin(), set.end());
      XferVector(stream, kinds, 4, [&](std::uint32_t& kind) { stream->XferInt32(kind); });
      if (stream->IsReading()) set = {kinds.begin(), kinds.end()};
    }
  }

 private:
  // The value of Set is the index into this array, and ReadWrite goes through it in order, so
  // renumbering that enum would give stored kinds to the wrong set.
  std::array<std::set<std::uint32_t>, 3> sets_;
};
TESSARYN_HOST_IMPLEMENTATION(AttributeKindSets, impl::kAttributeKindSets, true)

class GraphicStyle : public CKXUnknown<IGraphicStyle> {
 public:
  explicit GraphicStyle(IBoss* boss) : CKXUnknown(boss) {}
  const Paint& GetFill() const override { return fill_; }
  void SetFill(const Paint& fill) override { Set(fill_, fill); }
  const Stroke& GetStroke() const override { return stroke_ ? *stroke_ : Unstroked(); }
  void SetStroke(const Stroke& stroke) override {
    // Compares with what GetStroke reports, so setting the default stroke on an unstroked item
    // changes nothing.
    if (GetStroke() == stroke) return;
    PreDirty();
    Keep(stroke);
  }
  double GetOpacity() const override { return opacity_; }
  // Clamped before it is compared: 1.5 on an item of opacity 1 becomes 1, counts as equal and does
  // not dirty the object.
  void SetOpacity(double opacity) override { Set(opacity_, std::clamp(opacity, 0.0, 1.0)); }
  BlendMode GetBlendMode() const override { return blend_; }
  void SetBlendMode(BlendMode mode) override { Set(blend_, mode); }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferPaint(stream, fill_);
    // Works on a copy, because the shared default stroke is const and must not be read into. An
    // unstroked item writes out the default values in full.
    Stroke stroke = GetStroke();
    XferPaint(stream, stroke.paint);
    stream->XferRealNumber(stroke.width);
    XferEnum(stream, stroke.cap);
    XferEnum(stream, stroke.join);
    XferDoubles(stream, stroke.dash);
    XferEnum(stream, stroke.start);
    XferEnum(stream, stroke.end);
    // Kept as soon as the stroke's last field is in; opacity and blend mode follow it in the
    // stored order and are read straight into their fields.
    if (stream->IsReading()) Keep(std::move(stroke));
    stream->XferRealNumber(opacity_);
    XferEnum(stream, blend_);
  }

 private:
  // Most items are not stroked: they share the one default stroke.
  static const Stroke& Unstroked() {
    static const Stroke none;
    return none;
  }
  void Keep(Stroke stroke) {
    // A loaded or newly set stroke that equals the default is dropped, so a null pointer and a
    // default stroke do not exist side by side as two forms of the same thing.
    if (stroke == Unstroked())
      stroke_.reset();
    else if (stroke_)
      *stroke_ = std::move(stroke);
    else
      stroke_ = std::make_unique<Stroke>(std::move(stroke));
  }
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    PreDirty();
    field = value;
  }
  Paint fill_;
  std::unique_ptr<Stroke> stroke_;
  double opacity_ = 1;
  BlendMode blend_ = BlendMode::kNormal;
};
TESSARYN_HOST_IMPLEMENTATION(GraphicStyle, impl::kGraphicStyle, true)

class ClipData : public CKXUnknown<IClipData> {
 public:
  explicit ClipData(IBoss* boss) : CKXUnknown(boss) {}
  const std::vector<PathData>& GetClipPaths() const override { return paths_; }
  FillRule GetClipRule() const override { return rule_; }
  // Paths and mask are independent: setting a clip leaves the mask as it is, and SetMaskUID leaves
  // the paths.
  void SetClip(std::vector<PathData> paths, FillRule rule) override {
    if (paths == paths_ && rule == rule_) return;
    PreDirty();
    // Held as long as the document is open, and a document can hold many paths: no spare room.
    for (PathData& path : paths) path.points.shrink_to_fit();
    paths.shrink_to_fit();
    paths_ = std::move(paths);
    rule_ = rule;
  }
  UID GetMaskUID() const override { return mask_; }
  void SetMaskUID(UID mask) override {
    if (mask == mask_) return;
    PreDirty();
    mask_ = mask;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferEnum(stream, rule_);
    XferPaths(stream, paths_);
    // The mask comes after the rule and the paths, and its place must not change for stored clips
    // to load.
    stream->XferObject(mask_);
  }

 private:
  std::vector<PathData> paths_;
  FillRule rule_ = FillRule::kNonZero;
  UID mask_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(ClipData, impl::kClipData, true)

// A graphic frame's content is its first child.
class GraphicFrame : public CKXUnknown<IGraphicFrame> {
 public:
  explicit GraphicFrame(IBoss* boss) : CKXUnknown(boss) {}
  // Read from the hierarchy at each call and not stored, so reordering the children changes the
  // content. A frame without children, or without a hierarchy, gives kInvalidUID.
  UID GetContentUID() const override {
    auto hierarchy = Query<IHierarchy>(this);
    return hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
  }
};
TESSARYN_HOST_IMPLEMENTATION(GraphicFrame, impl::kGraphicFrame, false)

class HyperlinkSourceRef : public CKXUnknown<IHyperlinkSourceRef> {
 public:
  explicit HyperlinkSourceRef(IBoss* boss) : CKXUnknown(boss) {}
  UID GetSourceUID() const override { return source_; }
  // Stores the UID without looking it up, so a caller that needs a live source has to check what
  // GetSourceUID gives.
  void SetSourceUID(UID source) override {
    if (source == source_) return;
    PreDirty();
    source_ = source;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferObject(source_); }

 private:
  UID source_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(HyperlinkSourceRef, impl::kHyperlinkSourceRef, true)

}  // namespace
}  // namespace host
