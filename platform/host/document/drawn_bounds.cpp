#include "document/drawn_bounds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "tessaryn/page_item.h"

namespace host {
namespace {

// The drawing port's miter limit, which the host never changes.
constexpr double kMiterLimit = 10;
// A line-end mark is 5 stroke widths (at least 5 points) long; its farthest corner lies within this
// much of that length from the end point.
constexpr double kLineEndReach = 0.65;

// A rectangle that also grows around points and lines of no extent.
class Extent {
 public:
  void Add(KXPoint p, double reach = 0) {
    const KXRect r{p.x - reach, p.y - reach, p.x + reach, p.y + reach};
    Add(r);
  }
  void Add(const KXRect& r) {
    bounds_ = bounds_ ? KXRect{std::min(bounds_->left, r.left), std::min(bounds_->top, r.top),
                               std::max(bounds_->right, r.right), std::max(bounds_->bottom, r.bottom)}
                      : r;
  }
  const std::optional<KXRect>& Get() const { return bounds_; }

 private:
  std::optional<KXRect> bounds_;
};

std::optional<KXPoint> Direction(KXPoint from, KXPoint to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  if (length < 1e-9) return std::nullopt;
  return KXPoint{dx / length, dy / length};
}

// Where the path leaves anchor `i` and where it comes into it, each as a unit vector pointing along
// the path.
std::optional<KXPoint> Outgoing(const PathData& path, std::size_t i) {
  const std::size_t n = path.points.size();
  const std::size_t next = i + 1 < n ? i + 1 : 0;
  const KXPathPoint& at = path.points[i];
  if (auto d = Direction(at.anchor, at.right)) return d;
  if (auto d = Direction(at.anchor, path.points[next].left)) return d;
  return Direction(at.anchor, path.points[next].anchor);
}
std::optional<KXPoint> Incoming(const PathData& path, std::size_t i) {
  const std::size_t n = path.points.size();
  const std::size_t before = i > 0 ? i - 1 : n - 1;
  const KXPathPoint& at = path.points[i];
  if (auto d = Direction(at.left, at.anchor)) return d;
  if (auto d = Direction(path.points[before].right, at.anchor)) return d;
  return Direction(path.points[before].anchor, at.anchor);
}

// The outer tip of a miter join at `anchor`, when the join is a miter within the limit.
void AddMiter(Extent& extent, KXPoint anchor, KXPoint in, KXPoint out, double half) {
  const double cosine = -(in.x * out.x + in.y * out.y);  // of the angle between the two segments
  const double sine = std::sqrt(std::max(0.0, (1 - cosine) / 2));
  if (sine < 1e-9 || 1 / sine > kMiterLimit) return;
  auto bisector = Direction({0, 0}, {in.x - out.x, in.y - out.y});
  if (!bisector) return;
  const double length = half / sine;
  extent.Add(KXPoint{anchor.x + bisector->x * length, anchor.y + bisector->y * length});
}

// A cap at an open end, `along` pointing out of the path: a butt cap ends square across the end, a
// square cap half a width beyond it, and a round one within half a width all round.
void AddCap(Extent& extent, KXPoint end, KXPoint along, double half, Stroke::Cap cap) {
  if (cap == Stroke::Cap::kRound) return extent.Add(end, half);
  const double beyond = cap == Stroke::Cap::kSquare ? half : 0;
  const KXPoint tip{end.x + along.x * beyond, end.y + along.y * beyond};
  extent.Add(KXPoint{tip.x - along.y * half, tip.y + along.x * half});
  extent.Add(KXPoint{tip.x + along.y * half, tip.y - along.x * half});
}

void AddStrokedPath(Extent& extent, const PathData& path, const Stroke& stroke) {
  const double half = stroke.width / 2;
  const std::size_t n = path.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const KXPathPoint& point = path.points[i];
    // A curve lies inside its control points, so its stroke lies within half a width of them.
    for (KXPoint handle : {point.left, point.right})
      if (!(handle == point.anchor)) extent.Add(handle, half);
    const bool end = !path.closed && (i == 0 || i + 1 == n);
    if (end && n > 1) continue;
    // A join reaches at most half a width from its anchor, but for a miter's tip.
    extent.Add(point.anchor, half);
    if (stroke.join != Stroke::Join::kMiter) continue;
    auto in = Incoming(path, i), out = Outgoing(path, i);
    if (in && out) AddMiter(extent, point.anchor, *in, *out, half);
  }
  if (path.closed || n < 2) return;
  const KXPoint first = path.points.front().anchor, last = path.points.back().anchor;
  auto startOut = Outgoing(path, 0);
  auto endOut = Incoming(path, n - 1);
  if (startOut)
    AddCap(extent, first, {-startOut->x, -startOut->y}, half, stroke.cap);
  else
    extent.Add(first, half);
  if (endOut)
    AddCap(extent, last, *endOut, half, stroke.cap);
  else
    extent.Add(last, half);
  const double mark = kLineEndReach * 5 * std::max(stroke.width, 1.0);
  if (stroke.start != Stroke::LineEnd::kNone && startOut) extent.Add(first, mark);
  if (stroke.end != Stroke::LineEnd::kNone && endOut) extent.Add(last, mark);
}

void AddDrawn(Extent& extent, const UIDRef& item, const KXMatrix& innerTo) {
  Ref<IPathGeometry> paths = Query<IPathGeometry>(item);
  Ref<IGraphicStyle> style = Query<IGraphicStyle>(item);
  const bool stroked =
      style && style->GetStroke().paint.kind != Paint::Kind::kNone && style->GetStroke().width > 0;
  for (std::int32_t i = 0; paths && i < paths->GetNumPaths(); ++i) {
    const PathData& path = paths->GetPath(i);
    if (path.points.empty()) continue;
    Extent own;
    for (const KXPathPoint& point : path.points)
      for (KXPoint p : {point.anchor, point.left, point.right}) own.Add(p);
    if (stroked) AddStrokedPath(own, path, style->GetStroke());
    extent.Add(innerTo.TransformBounds(*own.Get()));
  }
  if (Ref<IHierarchy> hierarchy = Query<IHierarchy>(item))
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
      const UIDRef child{item.database, hierarchy->GetChildUID(i)};
      if (Ref<IGeometry> geometry = Query<IGeometry>(child))
        AddDrawn(extent, child, InnerToParentMatrix(geometry.get()) * innerTo);
    }
}

}  // namespace

KXRect DrawnBounds(const UIDRef& item, const KXMatrix& innerTo) {
  Extent extent;
  AddDrawn(extent, item, innerTo);
  return extent.Get().value_or(KXRect{});
}

}  // namespace host
