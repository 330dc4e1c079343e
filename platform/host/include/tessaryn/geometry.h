#pragma once
// Points, rectangles, matrices and path points, in doubles.

#include <array>
#include <cstdint>

class IKXStream;

struct KXPoint {
  double x = 0;
  double y = 0;
  bool operator==(const KXPoint&) const = default;
  void ReadWrite(IKXStream* stream);
};

// Left, top, right, bottom; y grows downwards.
struct KXRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool operator==(const KXRect&) const = default;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  KXRect Union(const KXRect& other) const;
  KXRect Intersection(const KXRect& other) const;
  bool Contains(KXPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// Row vectors: [x y 1] * M, so x' = a x + c y + tx and y' = b x + d y + ty. A product A * B
// applies A first. Positive angles turn the x axis towards the y axis.
//
// The getters read the matrix as a scale, then a horizontal skew, then a rotation, then the
// translation: M = Scale(sx, sy) * Skew(s) * Rotate(r) * Translate. The x scale takes the sign of
// a, so a mirror shows as a negative scale of its own axis and the rotation lies in [-90, 90].
class KXMatrix {
 public:
  enum ContentBits : std::uint32_t { kScaled = 1u << 0, kTranslated = 1u << 1, kRotatedOrSkewed = 1u << 2 };

  constexpr KXMatrix() = default;
  constexpr KXMatrix(double a, double b, double c, double d, double tx, double ty) : m_{a, b, c, d, tx, ty} {}

  double operator[](int i) const { return m_[std::size_t(i)]; }
  KXMatrix operator*(const KXMatrix& then) const;
  KXMatrix& operator*=(const KXMatrix& then) { return *this = *this * then; }
  bool operator==(const KXMatrix&) const = default;

  KXPoint Transform(KXPoint p) const;
  KXPoint TransformDistance(KXPoint v) const;
  KXRect TransformBounds(const KXRect& r) const;

  // Each applies after what is there; the Pre forms apply before.
  KXMatrix& Scale(double sx, double sy);
  KXMatrix& Translate(double dx, double dy);
  KXMatrix& Rotate(double degrees);
  KXMatrix& SkewHorizontal(double degrees);
  KXMatrix& PreScale(double sx, double sy);
  KXMatrix& PreTranslate(double dx, double dy);
  KXMatrix& PreRotate(double degrees);
  KXMatrix& PreSkewHorizontal(double degrees);
  // Sets the sizes of the two scales, keeping their signs, the skew, the rotation and the
  // translation.
  KXMatrix& ScaleTo(double sx, double sy);

  bool IsIdentity() const;
  bool IsInvertible() const;
  // The identity for a matrix that is not invertible.
  KXMatrix Inverse() const;
  double GetXScale() const;
  double GetYScale() const;
  double GetRotationAngle() const;  // degrees
  double GetXSkewAngle() const;     // degrees
  double GetXTranslation() const { return m_[4]; }
  double GetYTranslation() const { return m_[5]; }
  std::uint32_t GetMatrixContent() const;
  std::array<double, 6> GetTransformValues() const { return m_; }
  std::array<float, 6> GetDRWFloatMatrix() const;

  void ReadWrite(IKXStream* stream);

 private:
  std::array<double, 6> m_{1, 0, 0, 1, 0, 0};
};

struct KXPathPoint {
  enum class AnchorType : std::uint8_t { kCorner = 0, kSmooth = 1, kSymmetric = 2 };
  KXPoint anchor;
  KXPoint left;   // the incoming direction point
  KXPoint right;  // the outgoing direction point
  AnchorType type = AnchorType::kCorner;

  bool operator==(const KXPathPoint&) const = default;
  void TransformPoints(const KXMatrix& m);
  // Anchor, left and right (x, y each), then the anchor type (32 bits).
  void ReadWrite(IKXStream* stream);
};
