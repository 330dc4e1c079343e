/*
 * Turns paths into polygons, combines them and turns the result back into paths. Curves are first
 * flattened to polylines within a tolerance in the path's own units; the polylines are then scaled
 * to integers for Clipper, so combined results come back as straight edges under the nonzero rule.
 * A stroke is built as overlapping pieces for its segments, joins and caps, whose union is its
 * outline. Bounds are measured on the flattened path as well.
 */
#include "geometry.h"

#include <clipper.hpp>

#include <algorithm>
#include <cfloat>
#include <numbers>

namespace drwlib {

void PathData::Close() {
  // Closing repeats the subpath's start; nothing to close right after a close or on an empty path.
  if (points.empty() || kinds.back() == kDRWClosePath) return;
  // Walks back to the last move, which needs one kind for each point. A path of move (0,0), line
  // (5,0), line (5,5) gets (0,0) again, marked as a close.
  std::size_t start = points.size() - 1;
  while (start > 0 && kinds[start] != kDRWMoveTo) --start;
  Add(points[start], kDRWClosePath);
}

PathData Transformed(const PathData& path, const DRWMatrix& m) {
  PathData out = path;
  for (DRWPoint& p : out.points) p = Apply(m, p);
  return out;
}

namespace {

void FlattenCubic(DRWPoint p0, DRWPoint p1, DRWPoint p2, DRWPoint p3, double tolerance,
                  std::vector<DRWPoint>& out) {
  double ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
  double ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
  // Six times the larger second difference bounds the curve's second derivative, and a chord over
  // one of n equal steps strays by at most that bound divided by 8 times n squared. With `second`
  // at 60 and a tolerance of 0.01 this gives the root of 750, rounded up to 28 steps.
  double second = 6 * std::hypot(ddx, ddy);
  int steps = std::clamp(int(std::ceil(std::sqrt(second / (8 * tolerance)))), 1, 1024);
  // Starts at 1 because p0 is already the last point of `out`; the last step lands on p3 itself.
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps, u = 1 - t;
    double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back({float(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x),
                   float(w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y)});
  }
}

}  // namespace

std::vector<Polyline> Flatten(const PathData& path, double tolerance) {
  std::vector<Polyline> lines;
  DRWPoint start{0, 0};
  // Drawing on after a close starts a new subpath at the closed one's start.
  auto open = [&]() -> Polyline& {
    if (lines.empty() || lines.back().closed) lines.push_back({{start}, false});
    return lines.back();
  };
  ForEachSegment(path, [&](std::uint32_t kind, const DRWPoint* p) {
    switch (kind) {
      case kDRWMoveTo:
        start = p[0];
        lines.push_back({{p[0]}, false});
        break;
      case kDRWLineTo: open().points.push_back(p[0]); break;
      case kDRWCurveTo: {
        Polyline& line = open();
        // The line's last point is passed by value, as FlattenCubic grows the vector that holds
        // it.
        FlattenCubic(line.points.back(), p[0], p[1], p[2], tolerance, line.points);
        break;
      }
      case kDRWClosePath:
        if (!lines.empty() && !lines.back().closed) {
          Polyline& line = lines.back();
          line.closed = true;
          // The repeated start point of a close is implied by the flag.
          if (line.points.size() > 1 && line.points.back().x == line.points.front().x &&
              line.points.back().y == line.points.front().y)
            line.points.pop_back();
        }
        break;
    }
  });
  return lines;
}

DRWRect Bounds(const PathData& path) {
  // Without points the box stays inverted, x0 above x1, which a caller must read as empty.
  DRWRect box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (const Polyline& line : Flatten(path, 0.01))
    for (DRWPoint p : line.points) {
      box.x0 = std::min(box.x0, p.x);
      box.y0 = std::min(box.y0, p.y);
      box.x1 = std::max(box.x1, p.x);
      box.y1 = std::max(box.y1, p.y);
    }
  return box;
}

namespace {

// Clipper works on integers, so coordinates land on a grid of 1/1024 unit: 1.5 becomes 1536.
constexpr double kClipperScale = 1024.0;

ClipperLib::Path ToClipper(const std::vector<DRWPoint>& points) {
  ClipperLib::Path out;
  out.reserve(points.size());
  for (DRWPoint p : points)
    out.emplace_back(ClipperLib::cInt(std::llround(p.x * kClipperScale)),
                     ClipperLib::cInt(std::llround(p.y * kClipperScale)));
  return out;
}

ClipperLib::Paths ToClipper(const PathData& path, double tolerance) {
  ClipperLib::Paths out;
  // Lines with fewer than three points enclose nothing and are left out; open ones are taken as
  // closed, as for a fill.
  for (const Polyline& line : Flatten(path, tolerance))
    if (line.points.size() > 2) out.push_back(ToClipper(line.points));
  return out;
}

PathData FromClipper(const ClipperLib::Paths& polygons) {
  PathData out;
  for (const ClipperLib::Path& polygon : polygons) {
    if (polygon.size() < 3) continue;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      DRWPoint p{float(polygon[i].X / kClipperScale), float(polygon[i].Y / kClipperScale)};
      if (i == 0)
        out.MoveTo(p);
      else
        out.LineTo(p);
    }
    out.Close();
  }
  // Clipper winds holes against their outer polygon, so they stay holes under the nonzero rule.
  out.rule = kDRWNonZero;
  return out;
}

ClipperLib::PolyFillType FillType(std::uint32_t rule) {
  return rule == kDRWEvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

}  // namespace

PathData Intersect(const PathData& first, const PathData& second, double tolerance) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(ToClipper(first, tolerance), ClipperLib::ptSubject, true);
  clipper.AddPaths(ToClipper(second, tolerance), ClipperLib::ptClip, true);
  ClipperLib::Paths result;
  // Each path is read under its own fill rule, so an even-odd frame can cut a nonzero shape.
  clipper.Execute(ClipperLib::ctIntersection, result, FillType(first.rule), FillType(second.rule));
  // What is left of an area that is not drawn is not drawn either.
  PathData out = FromClipper(result);
  out.flags = first.flags | second.flags;
  return out;
}

PathData Union(const PathData& path, double tolerance) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(ToClipper(path, tolerance), ClipperLib::ptSubject, true);
  ClipperLib::Paths result;
  clipper.Execute(ClipperLib::ctUnion, result, FillType(path.rule), FillType(path.rule));
  return FromClipper(result);
}

double Area(const PathData& path, double tolerance) {
  double area = 0;
  // The union comes first so that overlaps count once; holes wind the other way and subtract
  // themselves. A 10 by 10 square is 10240 by 10240 on the grid, and dividing by 1024 squared
  // gives 100.
  for (const ClipperLib::Path& polygon : ToClipper(Union(path, tolerance), tolerance))
    area += ClipperLib::Area(polygon);
  return area / (kClipperScale * kClipperScale);
}

namespace {

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::hypot(a.x, a.y); }
Vec ToVec(DRWPoint p) { return {p.x, p.y}; }

// Builds the pieces of a stroke; their union is the outline.
class Stroker {
 public:
  Stroker(const DRWStrokeParams& params, double tolerance)
      : params_(params), half_(std::max(0.0, double(params.width)) / 2), tolerance_(tolerance) {}

  void Add(const Polyline& line) {
    std::vector<Vec> points;
    for (DRWPoint p : line.points) {
      Vec v = ToVec(p);
      // Repeated points are dropped, as a segment without length has no direction for its normal
      // or join.
      if (points.empty() || Length(v - points.back()) > 1e-9) points.push_back(v);
    }
    if (line.closed && points.size() > 1 && Length(points.front() - points.back()) <= 1e-9) points.pop_back();
    if (Dashed()) {
      // The start is repeated so that the dashes run along the closing edge too.
      if (line.closed && !points.empty()) points.push_back(points.front());
      for (auto& piece : Dash(points)) AddOpen(piece);
    } else if (line.closed && points.size() > 2) {
      AddClosed(points);
    } else {
      // Two points closed are drawn there and back as an open line.
      if (line.closed && points.size() == 2) points.push_back(points.front());
      AddOpen(points);
    }
  }

  PathData Outline() {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(pieces_, ClipperLib::ptSubject, true);
    ClipperLib::Paths result;
    clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return FromClipper(result);
  }

 private:
  bool Dashed() const {
    if (params_.dashCount == 0 || !params_.dashes) return false;
    double total = 0;
    for (std::uint32_t i = 0; i < params_.dashCount; ++i) {
      if (params_.dashes[i] < 0) return false;
      total += params_.dashes[i];
    }
    // Dash takes the phase modulo the total and steps through the pattern until the phase is used
    // up, so a pattern of zeros must not get there.
    return total > 1e-6;
  }

  std::vector<std::vector<Vec>> Dash(const std::vector<Vec>& points) {
    std::vector<std::vector<Vec>> pieces;
    // An odd count repeats the pattern twice, so that on and off alternate.
    std::vector<double> pattern(params_.dashes, params_.dashes + params_.dashCount);
    if (pattern.size() % 2) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
    double total = 0;
    for (double d : pattern) total += d;
    double phase = std::fmod(params_.dashPhase, total);
    if (phase < 0) phase += total;
    std::size_t index = 0;
    // With the pattern 5, 3 and phase 6, the 5 is used up and 1 of the gap, so `left` is 2 and
    // drawing begins off. A line of 20 then shows 2 to 7, 10 to 15 and 18 to 20.
    while (phase >= pattern[index]) {
      phase -= pattern[index];
      index = (index + 1) % pattern.size();
    }
    double left = pattern[index] - phase;
    bool on = index % 2 == 0;
    std::vector<Vec> piece;
    if (on && !points.empty()) piece.push_back(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
      Vec from = points[i - 1], to = points[i];
      double length = Length(to - from), done = 0;
      while (length - done > left) {
        done += left;
        Vec at = from + (to - from) * (done / length);
        if (on) {
          piece.push_back(at);
          pieces.push_back(std::move(piece));
          piece.clear();
        } else {
          piece = {at};
        }
        on = !on;
        index = (index + 1) % pattern.size();
        left = pattern[index];
        if (pieces.size() > 1000000) return pieces;
      }
      // What remains of the dash or gap carries over to the next segment, so a dash bends round a
      // corner as one piece and gets a join there.
      left -= length - done;
      if (on) piece.push_back(to);
    }
    if (on && piece.size() > 1) pieces.push_back(std::move(piece));
    return pieces;
  }

  void AddOpen(const std::vector<Vec>& points) {
    if (points.empty() || half_ <= 0) return;
    if (points.size() == 1) {
      // A dot: round and square caps still show.
      if (params_.cap == kDRWRoundCap)
        AddCircle(points[0]);
      else if (params_.cap == kDRWSquareCap)
        AddQuad(points[0], {1, 0}, half_, half_);
      return;
    }
    for (std::size_t i = 1; i < points.size(); ++i) AddSegment(points[i - 1], points[i]);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) AddJoin(points[i - 1], points[i], points[i + 1]);
    AddCap(points[1], points[0]);
    AddCap(points[points.size() - 2], points.back());
  }

  void AddClosed(const std::vector<Vec>& points) {
    if (half_ <= 0) return;
    std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
      AddSegment(points[i], points[(i + 1) % n]);
      AddJoin(points[(i + n - 1) % n], points[i], points[(i + 1) % n]);
    }
  }

  void AddSegment(Vec from, Vec to) {
    Vec dir = to - from;
    double length = Length(dir);
    if (length <= 0) return;
    // A normal of half the width: from (0,0) to (10,0) with half_ 2 it is (0,2), and the quad
    // spans y from -2 to 2.
    Vec n = Vec{-dir.y, dir.x} * (half_ / length);
    Polygon({from + n, to + n, to - n, from - n});
  }

  void AddCap(Vec before, Vec end) {
    Vec dir = end - before;
    double length = Length(dir);
    if (length <= 0) return;
    dir = dir * (1 / length);
    if (params_.cap == kDRWRoundCap) AddCircle(end);
    if (params_.cap == kDRWSquareCap) {
      Vec n{-dir.y * half_, dir.x * half_};
      Vec out = end + dir * half_;
      Polygon({end + n, out + n, out - n, end - n});
    }
  }

  void AddJoin(Vec before, Vec at, Vec after) {
    Vec u0 = at - before, u1 = after - at;
    double l0 = Length(u0), l1 = Length(u1);
    if (l0 <= 0 || l1 <= 0) return;
    u0 = u0 * (1 / l0);
    u1 = u1 * (1 / l1);
    double turn = Cross(u0, u1);
    // Going straight on leaves no gap to fill. A full reversal also has no cross product, so the
    // dot product tells them apart.
    if (std::fabs(turn) < 1e-12 && Dot(u0, u1) > 0) return;
    if (params_.join == kDRWRoundJoin) {
      AddCircle(at);
      return;
    }
    // The outer side of the turn.
    double side = turn > 0 ? -1 : 1;
    Vec n0 = Vec{-u0.y, u0.x} * (half_ * side), n1 = Vec{-u1.y, u1.x} * (half_ * side);
    double cosine = Dot(u0, u1);
    if (params_.join == kDRWMiterJoin && cosine > -0.9999) {
      // The miter's length over the line's width, 1 over the cosine of half the turn: a right
      // angle gives 1.414, so a limit of 1 makes it a bevel. Near a reversal the divisor nears
      // zero, which the test above excludes.
      double ratio = 1 / std::sqrt((1 + cosine) / 2);
      if (ratio <= std::max(1.0f, params_.miterLimit)) {
        Vec mid = n0 + n1;
        double midLength = Length(mid);
        if (midLength > 0) {
          Vec tip = at + mid * (half_ * ratio / midLength);
          Polygon({at, at + n0, tip, at + n1});
          return;
        }
      }
    }
    Polygon({at, at + n0, at + n1});
  }

  void AddCircle(Vec center) {
    // Enough corners that each edge stays within the tolerance of the circle: radius 5 with 0.1
    // gives pi / acos(0.98) = 15.7, so 16. A tolerance above twice the radius would leave the
    // range of acos, hence the max.
    int steps = std::clamp(
        int(std::ceil(std::numbers::pi / std::acos(std::max(0.0, 1 - tolerance_ / half_)))), 8, 256);
    std::vector<Vec> ring;
    for (int i = 0; i < steps; ++i) {
      double angle = 2 * std::numbers::pi * i / steps;
      ring.push_back(center + Vec{std::cos(angle) * half_, std::sin(angle) * half_});
    }
    Polygon(ring);
  }

  void AddQuad(Vec center, Vec dir, double along, double across) {
    Vec n{-dir.y * across, dir.x * across};
    Vec a = dir * along;
    Polygon({center - a + n, center + a + n, center + a - n, center - a - n});
  }

  void Polygon(const std::vector<Vec>& ring) {
    ClipperLib::Path polygon;
    for (Vec v : ring)
      polygon.emplace_back(ClipperLib::cInt(std::llround(v.x * kClipperScale)),
                           ClipperLib::cInt(std::llround(v.y * kClipperScale)));
    // Every piece winds the same way, so that the nonzero union covers them all.
    if (!ClipperLib::Orientation(polygon)) ClipperLib::ReversePath(polygon);
    pieces_.push_back(std::move(polygon));
  }

  // Held by reference, so the parameters must outlive the stroker.
  const DRWStrokeParams& params_;
  double half_;
  double tolerance_;
  ClipperLib::Paths pieces_;
};

}  // namespace

PathData StrokeOutline(const PathData& path, const DRWStrokeParams& params, double tolerance) {
  Stroker stroker(params, tolerance);
  // Pieces of all subpaths go into one union, so crossing lines are covered once. A width of 0 or
  // less adds no pieces and gives an empty path.
  for (const Polyline& line : Flatten(path, tolerance)) stroker.Add(line);
  return stroker.Outline();
}

}  // namespace drwlib
