// The host's line ends: an arrow head and a square, six line widths long.

#include <cmath>

#include "object_model/host_registry.h"
#include "session/session_state.h"
#include "tessaryn/drawing.h"
#include "tessaryn/host_testing.h"

namespace host {
namespace {

inline constexpr ImplementationID kArrowHeadImpl{0x7F3000F6};
inline constexpr ImplementationID kSquareImpl{0x7F3000F7};
inline constexpr double kLengthInWidths = 6;

// Where the mark stands and the unit direction in which the line leaves it.
struct Placement {
  KXPoint at;
  double dx = 1, dy = 0;
};
// End 2 puts the mark at `from`; other values put it at `to`. The direction points outward, from
// the far point to the mark.
Placement Place(std::int32_t end, KXPoint from, KXPoint to) {
  const KXPoint at = end == 2 ? from : to, away = end == 2 ? to : from;
  Placement placed{at};
  const double dx = at.x - away.x, dy = at.y - away.y, length = std::hypot(dx, dy);
  // Points that coincide keep the default direction (1, 0), which avoids dividing by zero.
  if (length >= 1e-8) placed.dx = dx / length, placed.dy = dy / length;
  return placed;
}

template <bool kArrow>
class LineEnd : public CKXUnknown<ILineEnd> {
 public:
  explicit LineEnd(IBoss* boss) : CKXUnknown(boss) {}
  // Leaves a closed path on the port without painting it, so the caller does that.
  void Draw(std::int32_t end, KXPoint from, KXPoint to, IGraphicsPort* port, double width) const override {
    if (!port) return;
    if (testing::Journal* journal = KeptJournal())
      journal->lineEnds.push_back(
          {kArrow ? line_ends::kArrowHead : line_ends::kSquare, end, from.x, from.y, to.x, to.y});
    const Placement p = Place(end, from, to);
    const double size = kLengthInWidths * width, half = size / 2;
    // With width 1, a line from (0, 0) to (10, 0) gets its tip at (10, 0) and its base corners at
    // (4, 3) and (4, -3). The square ignores the direction and stays upright, centred on the end
    // point.
    if (kArrow) {
      port->MoveTo(p.at);
      port->LineTo({p.at.x - size * p.dx - half * p.dy, p.at.y - size * p.dy + half * p.dx});
      port->LineTo({p.at.x - size * p.dx + half * p.dy, p.at.y - size * p.dy - half * p.dx});
    } else {
      port->MoveTo({p.at.x - half, p.at.y - half});
      port->LineTo({p.at.x + half, p.at.y - half});
      port->LineTo({p.at.x + half, p.at.y + half});
      port->LineTo({p.at.x - half, p.at.y + half});
    }
    port->ClosePath();
  }
};
using ArrowHead = LineEnd<true>;
using Square = LineEnd<false>;
TESSARYN_HOST_IMPLEMENTATION(ArrowHead, kArrowHeadImpl, false)
TESSARYN_HOST_IMPLEMENTATION(Square, kSquareImpl, false)

HostDeclaration lineEnds{[] {
  // Both classes share one template, so a change to LineEnd reaches both marks.
  DeclareHostClass(
      {line_ends::kArrowHead, kInvalidClass, {{ILineEnd::kDefaultIID, kArrowHeadImpl}}, "arrow head"});
  DeclareHostClass(
      {line_ends::kSquare, kInvalidClass, {{ILineEnd::kDefaultIID, kSquareImpl}}, "square line end"});
}};

}  // namespace
}  // namespace host
