#pragma once
// Page items: their place in the hierarchy, geometry, paths, names, styles and attached data.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"

// Spreads, spread layers, pages and items. A spread's children are its spread layers; a spread
// layer's children are its top-level items, back to front.
class IHierarchy : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C04};

  virtual UID GetChildUID(std::int32_t n) const = 0;
  virtual std::int32_t GetChildCount() const = 0;
  virtual std::int32_t GetChildIndex(UID child) const = 0;
  virtual Ref<IHierarchy> QueryParent() const = 0;
  virtual UID GetParentUID() const = 0;  // kInvalidUID at the top
  // The spread or master spread at the top, or null for an item on none.
  virtual Ref<IHierarchy> QueryRoot() const = 0;
  virtual UID GetSpreadLayerUID() const = 0;
  virtual UID GetSpreadUID() const = 0;  // kInvalidUID when on no spread
  // Whether this item lies on top of `other` in the stacking order of their spread.
  virtual bool IsAbove(const IHierarchy* other) const = 0;
  // The descendants (not itself) whose bosses have `iid`, depth first in z-order.
  virtual UIDList GetDescendants(InterfaceID iid, bool includeSelf = false) const = 0;

  // The host's commands change the hierarchy; each pre-dirties what it changes.
  virtual void AddChild(UID child, std::int32_t at = -1) = 0;
  virtual void RemoveChild(UID child) = 0;
  virtual void SetParentUID(UID parent) = 0;
  // Moves child `from` to position `to` among the children.
  virtual void MoveChild(std::int32_t from, std::int32_t to) = 0;

 protected:
  ~IHierarchy() = default;
};

class IGeometry : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16C8};
  // The bounds in the parent's coordinates.
  virtual KXRect GetBoundingBox() const = 0;
  virtual KXRect GetInnerBounds() const = 0;
  virtual KXRect GetBoundingBox(const KXMatrix& innerTo) const = 0;

 protected:
  ~IGeometry() = default;
};

class ITransform : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C07};
  virtual KXMatrix GetInnerToParentMatrix() const = 0;
  virtual void SetInnerToParentMatrix(const KXMatrix& matrix) = 0;

 protected:
  ~ITransform() = default;
};

// Inner coordinates of an item to its parent's, to its spread's and to the pasteboard (the
// spread's own transform applied last).
KXMatrix InnerToParentMatrix(const IKXUnknown* item);
KXMatrix InnerToSpreadMatrix(const IKXUnknown* item);
KXMatrix InnerToPasteboardMatrix(const IKXUnknown* item);
// The matrix that takes `item`'s inner coordinates to `other`'s inner coordinates.
KXMatrix InnerToItemMatrix(const IKXUnknown* item, const IKXUnknown* other);

struct PathSegment {
  enum class Kind : std::uint8_t { kMove, kLine, kCurve, kClose };
  Kind kind = Kind::kMove;
  std::array<KXPoint, 3> points{};  // a curve's two control points, then its end; else the point
};

enum class FillRule : std::uint8_t { kNonZero = 0, kEvenOdd = 1 };

struct PathData {
  std::vector<KXPathPoint> points;
  bool closed = true;
  bool operator==(const PathData&) const = default;
};

// The paths of a path item, in inner coordinates.
class IPathGeometry : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16CF};
  virtual std::int32_t GetNumPaths() const = 0;
  virtual const PathData& GetPath(std::int32_t n) const = 0;
  virtual std::int32_t GetNumPoints(std::int32_t path) const = 0;
  virtual KXPathPoint GetNthPoint(std::int32_t path, std::int32_t n) const = 0;
  virtual bool IsPathOpen(std::int32_t path) const = 0;
  bool IsPathClosed(std::int32_t path) const { return !IsPathOpen(path); }
  // One path of at least two points, open or closed.
  virtual bool IsUsableAsMotionPath() const = 0;
  virtual std::vector<PathSegment> GetOutline(std::int32_t path) const = 0;
  virtual FillRule GetFillRule() const = 0;
  virtual KXRect GetPathBounds() const = 0;
  virtual void SetPaths(std::vector<PathData> paths, FillRule rule) = 0;

 protected:
  ~IPathGeometry() = default;
};

// A graphic frame: the parent of a placed image or a media item.
class IGraphicFrame : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16CD};
  // The placed content, or kInvalidUID.
  virtual UID GetContentUID() const = 0;

 protected:
  ~IGraphicFrame() = default;
};

// Adornments and handle shapes attached to an item, by their boss class.
class IAdornmentList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C25};
  virtual bool HasAdornment(ClassID adornment, std::int32_t flags = 1) const = 0;
  virtual void AddAdornment(ClassID adornment, std::int32_t flags = 1) = 0;
  virtual void RemoveAdornment(ClassID adornment, std::int32_t flags = 1) = 0;
  virtual bool HasHandleShape(ClassID shape, std::int32_t flags = 1) const = 0;
  virtual void AddHandleShape(ClassID shape, std::int32_t flags = 1) = 0;
  virtual void RemoveHandleShape(ClassID shape, std::int32_t flags = 1) = 0;
  virtual std::vector<ClassID> GetAdornments() const = 0;
  virtual std::vector<ClassID> GetHandleShapes() const = 0;

 protected:
  ~IAdornmentList() = default;
};

// Three sets of attribute kinds of an item: those it refuses, and two further sets.
class IAttributeKindSets : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x6E08};
  enum class Set : std::uint8_t { kRefused = 0, kSecond = 1, kThird = 2 };
  virtual void Add(Set set, ClassID kind) = 0;
  virtual void Remove(Set set, ClassID kind) = 0;
  virtual bool Contains(Set set, ClassID kind) const = 0;
  // True unless the item refuses the kind: an ordinary item accepts every kind.
  bool Accepts(ClassID kind) const { return !Contains(Set::kRefused, kind); }

 protected:
  ~IAttributeKindSets() = default;
};

struct RGBColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool operator==(const RGBColor&) const = default;
};

struct GradientStop {
  double offset = 0;
  RGBColor color;
  bool operator==(const GradientStop&) const = default;
};

struct Paint {
  enum class Kind : std::uint8_t { kNone = 0, kSolid, kLinear, kRadial };
  Kind kind = Kind::kNone;
  RGBColor color;                    // kSolid
  std::array<double, 4> geometry{};  // kLinear: x1 y1 x2 y2; kRadial: cx cy r
  std::vector<GradientStop> stops;
  bool operator==(const Paint&) const = default;
};

struct Stroke {
  enum class Cap : std::uint8_t { kButt = 0, kRound, kSquare };
  enum class Join : std::uint8_t { kMiter = 0, kRound, kBevel };
  // A mark at the first or the last point of an open path, filled with the stroke's paint and sized
  // by its width: an arrowhead pointing out of the path, or a square centred on the point.
  enum class LineEnd : std::uint8_t { kNone = 0, kArrow, kSquare };
  Paint paint;  // kNone: not stroked
  double width = 1;
  Cap cap = Cap::kButt;
  Join join = Join::kMiter;
  std::vector<double> dash;
  LineEnd start = LineEnd::kNone;
  LineEnd end = LineEnd::kNone;
  bool operator==(const Stroke&) const = default;
};

enum class BlendMode : std::uint8_t {
  kNormal = 0,
  kMultiply = 1,
  kScreen = 2,
  kDifference = 3,
  kDarken = 4,
  kLighten = 5,
  kHardLight = 9,
  kOverlay = 10,
};

// Fill, stroke, opacity and blend mode of an item.
class IGraphicStyle : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001010};
  virtual const Paint& GetFill() const = 0;
  virtual void SetFill(const Paint& fill) = 0;
  virtual const Stroke& GetStroke() const = 0;
  virtual void SetStroke(const Stroke& stroke) = 0;
  virtual double GetOpacity() const = 0;
  virtual void SetOpacity(double opacity) = 0;
  virtual BlendMode GetBlendMode() const = 0;
  virtual void SetBlendMode(BlendMode mode) = 0;

 protected:
  ~IGraphicStyle() = default;
};

// An item's name, and the label by which documents and scripts find it ("logo").
class IItemName : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001011};
  virtual const KXString& GetName() const = 0;
  virtual void SetName(const KXString& name) = 0;
  virtual const KXString& GetLabel() const = 0;
  virtual void SetLabel(const KXString& label) = 0;

 protected:
  ~IItemName() = default;
};

// A group's clip path (inner coordinates) and its soft mask, a group that the item owns.
class IClipData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001012};
  virtual const std::vector<PathData>& GetClipPaths() const = 0;
  virtual FillRule GetClipRule() const = 0;
  virtual void SetClip(std::vector<PathData> paths, FillRule rule) = 0;
  virtual UID GetMaskUID() const = 0;
  virtual void SetMaskUID(UID mask) = 0;

 protected:
  ~IClipData() = default;
};

// On the utility boss.
class IItemNameUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C05};
  // The item's own name, else its default name.
  virtual KXString GetName(const UIDRef& item) const = 0;
  // "<rectangle>", "<group>", ... by the kind of item.
  virtual KXString GetDefaultName(const UIDRef& item) const = 0;
  // Undoable.
  virtual ErrorCode Rename(const UIDRef& item, const KXString& name) const = 0;

 protected:
  ~IItemNameUtils() = default;
};

// On the utility boss: what kind of item an object is.
class IPageItemTests : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C38};
  virtual bool IsPageItem(const UIDRef& item) const = 0;
  // Groups, multi-state objects, their states and buttons hold items.
  virtual bool IsContainer(const UIDRef& item) const = 0;
  virtual bool IsGroup(const UIDRef& item) const = 0;
  virtual bool IsPathItem(const UIDRef& item) const = 0;
  virtual bool IsTextFrame(const UIDRef& item) const = 0;
  // A graphic frame with no content, or with a placed image.
  virtual bool IsPlainGraphicFrame(const UIDRef& item) const = 0;
  virtual bool IsGraphicFrame(const UIDRef& item) const = 0;
  virtual bool IsMediaItem(const UIDRef& item) const = 0;
  virtual bool IsImageItem(const UIDRef& item) const = 0;
  // A container that can carry an animation of its own: a group, a multi-state object, a button.
  virtual bool IsAnimatableContainer(const UIDRef& item) const = 0;
  // Items that can be animated: page items that are not states, pages, layers or inline content.
  virtual bool CanBeAnimated(const UIDRef& item) const = 0;
  // A media item whose frame is the item that the user sees.
  virtual bool MediaHasRelatedItem(const UIDRef& item) const = 0;
  virtual bool IsFormField(const UIDRef& item) const = 0;
  virtual bool IsButton(const UIDRef& item) const = 0;
  virtual bool IsMultiStateObject(const UIDRef& item) const = 0;
  // A state: a group whose parent is a multi-state object or a button.
  virtual bool IsState(const UIDRef& item) const = 0;
  // Content placed in a frame and an item set in a line of text: the object that owns them (see
  // IChangeBroadcastUtils::GetOwningObject) stands for them where an owner is searched.
  virtual bool SearchesAtOwningObject(const UIDRef& item) const = 0;

 protected:
  ~IPageItemTests() = default;
};

// A coordinate space: an item's own, its parent's, the pasteboard's or its spread's (common to all
// pages of the spread), then a matrix.
struct CoordinateSpace {
  enum class Kind : std::int32_t { kInner = 0, kParent = 1, kPasteboard = 2, kSpread = 3 };
  Kind kind = Kind::kSpread;
  KXMatrix matrix;
};

// The matrix from an item's inner coordinates into a space.
KXMatrix InnerToSpaceMatrix(const IKXUnknown* item, const CoordinateSpace& space);

// On the utility boss.
class IBoundsUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C5A};
  // An item's or a page's bounds in a space.
  virtual KXRect GetBounds(const UIDRef& item, const CoordinateSpace& space) const = 0;

 protected:
  ~IBoundsUtils() = default;
};

class ITransformUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C59};
  virtual std::vector<KXMatrix> GetMatrices(const UIDList& items, const CoordinateSpace& space) const = 0;
  // Moves the items by a distance in their spread's coordinates; undoable.
  virtual ErrorCode Translate(const UIDList& items, KXPoint delta) const = 0;

 protected:
  ~ITransformUtils() = default;
};

class IPathCreationUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C39};
  // A new path item under `parent` through points given in `space`; undoable.
  virtual ErrorCode CreatePathItem(UIDRef& made, const UIDRef& parent, const std::vector<KXPathPoint>& points,
                                   bool closed, const CoordinateSpace& space) const = 0;

 protected:
  ~IPathCreationUtils() = default;
};

// On the utility boss.
class IPageItemStyleUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16DA};
  // Gives every item that has a graphic style the fill and the stroke that are given; undoable.
  virtual ErrorCode ApplyStyle(const UIDList& items, const Paint* fill, const Stroke* stroke) const = 0;
  // Stroke attributes that can be set back to the document's default one by one: the marks at the
  // first and the last point, and the dash.
  static constexpr ClassID kStrokeStartKind{0x6E78};
  static constexpr ClassID kStrokeEndKind{0x6E71};
  static constexpr ClassID kStrokeDashKind{0x6E72};
  // Sets the attribute of that kind of every stroked item back to the default; undoable. An unknown kind
  // fails and changes nothing.
  virtual ErrorCode ClearStrokeAttribute(const UIDList& items, ClassID kind) const = 0;
  virtual ErrorCode SetStrokeWidth(const UIDList& items, double width) const = 0;
  virtual ErrorCode SetStrokePaint(const UIDList& items, const Paint& paint) const = 0;
  // The paint that a new stroke of the document gets.
  virtual Paint GetDefaultStrokePaint(IDataBase* database) const = 0;

 protected:
  ~IPageItemStyleUtils() = default;
};

// On the utility boss: attribute kinds that bring others with them, so that whoever refuses one of
// them refuses its followers too.
class IAttributeKindUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x10818};
  virtual std::vector<ClassID> GetLeadingKinds() const = 0;
  virtual std::vector<ClassID> GetRelatedKinds(ClassID leading) const = 0;

 protected:
  ~IAttributeKindUtils() = default;
};

// On the utility boss. Undoable.
class IDeletionUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2C71};
  virtual ErrorCode DeleteItems(const UIDList& items) const = 0;

 protected:
  ~IDeletionUtils() = default;
};
