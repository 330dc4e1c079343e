#include "tessaryn/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tessaryn/stream.h"

namespace {

constexpr double kTolerance = 1e-12;

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }
double Degrees(double radians) { return radians * 180 / std::numbers::pi; }
bool Near(double a, double b) { return std::abs(a - b) <= kTolerance * std::max(1.0, std::abs(b)); }

KXMatrix Rotation(double degrees) {
  // Quarter turns are exact, so that turning a vertical frame's lines and back leaves no residue.
  if (const double quarters = degrees / 90; quarters == std::floor(quarters) && std::abs(quarters) < 1e9) {
    static constexpr double kCos[] = {1, 0, -1, 0};
    const auto n = std::size_t(((std::int64_t(quarters) % 4) + 4) % 4);
    return {kCos[n], kCos[(n + 3) % 4], -kCos[(n + 3) % 4], kCos[n], 0, 0};
  }
  double c = std::cos(Radians(degrees));
  double s = std::sin(Radians(degrees));
  return {c, s, -s, c, 0, 0};
}
KXMatrix Skew(double degrees) { return {1, 0, std::tan(Radians(degrees)), 1, 0, 0}; }

struct Decomposition {
  double sx, sy, skew, rotation;  // skew as its tangent, rotation in radians
};

Decomposition Decompose(const std::array<double, 6>& m) {
  auto [a, b, c, d, tx, ty] = m;
  double sx = std::hypot(a, b);
  if (a < 0) sx = -sx;
  if (sx == 0) return {0, std::hypot(c, d), 0, 0};
  double determinant = a * d - b * c;
  double sy = determinant / sx;
  return {sx, sy, determinant == 0 ? 0 : (a * c + b * d) / determinant, std::atan2(b / sx, a / sx)};
}

}  // namespace

void KXPoint::ReadWrite(IKXStream* stream) {
  stream->XferRealNumber(x);
  stream->XferRealNumber(y);
}

KXRect KXRect::Union(const KXRect& other) const {
  if (other.IsEmpty()) return *this;
  if (IsEmpty()) return other;
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

KXRect KXRect::Intersection(const KXRect& other) const {
  KXRect overlap{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                 std::min(bottom, other.bottom)};
  return overlap.IsEmpty() ? KXRect{} : overlap;
}

KXMatrix KXMatrix::operator*(const KXMatrix& then) const {
  auto [a, b, c, d, tx, ty] = m_;
  auto [a2, b2, c2, d2, tx2, ty2] = then.m_;
  return {a * a2 + b * c2, a * b2 + b * d2,         c * a2 + d * c2,
          c * b2 + d * d2, tx * a2 + ty * c2 + tx2, tx * b2 + ty * d2 + ty2};
}

KXPoint KXMatrix::Transform(KXPoint p) const {
  return {m_[0] * p.x + m_[2] * p.y + m_[4], m_[1] * p.x + m_[3] * p.y + m_[5]};
}

KXPoint KXMatrix::TransformDistance(KXPoint v) const {
  return {m_[0] * v.x + m_[2] * v.y, m_[1] * v.x + m_[3] * v.y};
}

KXRect KXMatrix::TransformBounds(const KXRect& r) const {
  const KXPoint corners[] = {Transform({r.left, r.top}), Transform({r.right, r.top}),
                             Transform({r.left, r.bottom}), Transform({r.right, r.bottom})};
  KXRect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const KXPoint& p : corners) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  return bounds;
}

KXMatrix& KXMatrix::Scale(double sx, double sy) { return *this *= KXMatrix(sx, 0, 0, sy, 0, 0); }
KXMatrix& KXMatrix::Translate(double dx, double dy) { return *this *= KXMatrix(1, 0, 0, 1, dx, dy); }
KXMatrix& KXMatrix::Rotate(double degrees) { return *this *= Rotation(degrees); }
KXMatrix& KXMatrix::SkewHorizontal(double degrees) { return *this *= Skew(degrees); }
KXMatrix& KXMatrix::PreScale(double sx, double sy) { return *this = KXMatrix(sx, 0, 0, sy, 0, 0) * *this; }
KXMatrix& KXMatrix::PreTranslate(double dx, double dy) {
  return *this = KXMatrix(1, 0, 0, 1, dx, dy) * *this;
}
KXMatrix& KXMatrix::PreRotate(double degrees) { return *this = Rotation(degrees) * *this; }
KXMatrix& KXMatrix::PreSkewHorizontal(double degrees) { return *this = Skew(degrees) * *this; }

KXMatrix& KXMatrix::ScaleTo(double sx, double sy) {
  Decomposition parts = Decompose(m_);
  double x = parts.sx < 0 ? -sx : sx;
  double y = parts.sy < 0 ? -sy : sy;
  double c = std::cos(parts.rotation);
  double s = std::sin(parts.rotation);
  double t = parts.skew;
  m_ = {x * c, x * s, y * (t * c - s), y * (t * s + c), m_[4], m_[5]};
  return *this;
}

bool KXMatrix::IsIdentity() const { return *this == KXMatrix(); }

bool KXMatrix::IsInvertible() const {
  double determinant = m_[0] * m_[3] - m_[1] * m_[2];
  return std::isfinite(determinant) && determinant != 0;
}

KXMatrix KXMatrix::Inverse() const {
  if (!IsInvertible()) return {};
  auto [a, b, c, d, tx, ty] = m_;
  double det = a * d - b * c;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

double KXMatrix::GetXScale() const { return Decompose(m_).sx; }
double KXMatrix::GetYScale() const { return Decompose(m_).sy; }
double KXMatrix::GetRotationAngle() const { return Degrees(Decompose(m_).rotation); }
double KXMatrix::GetXSkewAngle() const { return Degrees(std::atan(Decompose(m_).skew)); }

std::uint32_t KXMatrix::GetMatrixContent() const {
  Decomposition parts = Decompose(m_);
  std::uint32_t content = 0;
  if (!Near(parts.sx, 1) || !Near(parts.sy, 1)) content |= kScaled;
  if (m_[4] != 0 || m_[5] != 0) content |= kTranslated;
  if (!Near(parts.rotation, 0) || !Near(parts.skew, 0)) content |= kRotatedOrSkewed;
  return content;
}

std::array<float, 6> KXMatrix::GetDRWFloatMatrix() const {
  std::array<float, 6> values{};
  std::transform(m_.begin(), m_.end(), values.begin(), [](double v) { return float(v); });
  return values;
}

void KXMatrix::ReadWrite(IKXStream* stream) {
  for (double& value : m_) stream->XferRealNumber(value);
}

void KXPathPoint::TransformPoints(const KXMatrix& m) {
  anchor = m.Transform(anchor);
  left = m.Transform(left);
  right = m.Transform(right);
}

void KXPathPoint::ReadWrite(IKXStream* stream) {
  anchor.ReadWrite(stream);
  left.ReadWrite(stream);
  right.ReadWrite(stream);
  std::int32_t kind = std::int32_t(type);
  stream->XferInt32(kind);
  if (stream->IsReading() && stream->GetStreamState() == StreamState::kGood && kind >= 0 && kind <= 2)
    type = AnchorType(kind);
}
