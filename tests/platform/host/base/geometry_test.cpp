/*
 * Pins down the conventions of the matrix, path point and rectangle types. Points are row vectors,
 * so in a product the left matrix acts first, and the decomposition, content and path point tests
 * rely on that order when they chain calls. Results that pass through trigonometry or an inverse
 * are mostly compared with a tolerance, the rest exactly.
 */
#include "tessaryn/geometry.h"

#include <gtest/gtest.h>

#include "tessaryn/stream.h"

namespace {

// Compares the four linear entries and the two translation entries one by one, and names the entry
// that differs.
void ExpectNear(const KXMatrix& actual, const KXMatrix& expected) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "entry " << i;
}

TEST(MatrixTest, ProductsApplyTheirLeftFactorFirst) {
  KXMatrix translate(1, 0, 0, 1, 10, 0);
  KXMatrix scale(2, 0, 0, 3, 0, 0);
  // The point (1, 1) moves to (11, 1) and is then scaled to (22, 3). In the other order it is
  // scaled to (2, 3) and then moved to (12, 3).
  EXPECT_EQ((translate * scale).Transform({1, 1}), (KXPoint{22, 3}));
  EXPECT_EQ((scale * translate).Transform({1, 1}), (KXPoint{12, 3}));
  // The plain methods multiply on the right and so act after what the matrix already does; the Pre
  // methods multiply on the left and act before it.
  EXPECT_EQ(KXMatrix(translate).Scale(2, 3), translate * scale);
  EXPECT_EQ(KXMatrix(translate).PreScale(2, 3), scale * translate);
  EXPECT_EQ(KXMatrix(scale).Translate(10, 0), scale * translate);
  EXPECT_EQ(KXMatrix(scale).PreTranslate(10, 0), translate * scale);

  KXPoint turned = KXMatrix().Rotate(90).Transform({1, 0});  // the x axis turns onto the y axis
  EXPECT_NEAR(turned.x, 0, 1e-12);
  EXPECT_NEAR(turned.y, 1, 1e-12);
  // A skew shifts x by y times the tangent of the angle: 2 * tan 45° = 2.
  EXPECT_NEAR(KXMatrix().SkewHorizontal(45).Transform({0, 2}).x, 2, 1e-12);
  ExpectNear(KXMatrix().Rotate(30).PreRotate(60), KXMatrix().Rotate(90));

  KXMatrix m = KXMatrix(2, 1, -1, 3, 5, -7);
  ExpectNear(m * m.Inverse(), KXMatrix());
  ExpectNear(m.Inverse() * m, KXMatrix());
  // The determinant is 1 * 4 - 2 * 2 = 0. Inverse then answers the identity, so callers that must
  // know the difference have to ask IsInvertible.
  EXPECT_FALSE(KXMatrix(1, 2, 2, 4, 0, 0).IsInvertible());
  EXPECT_TRUE(KXMatrix(1, 2, 2, 4, 0, 0).Inverse().IsIdentity());
  // A quarter turn swaps the sides of the 10 by 20 box.
  EXPECT_EQ(KXMatrix().Rotate(90).TransformBounds({0, 0, 10, 20}).Width(), 20);
}

// Scale, then skew, then rotation: the getters give back what built the matrix, and undoing the
// rotation, the skew and the scale in the reverse order leaves the translation alone.
TEST(MatrixTest, DecompositionReadsBackWhatBuiltTheMatrix) {
  struct Case {
    double sx, sy, skew, rotation;
  };
  // Mirrors are included because a negative scale must come back on the axis it was given to, not
  // as a rotation.
  const Case cases[] = {{1, 1, 0, 0},    {2, 0.5, 0, 30},   {-1, 1, 0, 0},    {1, -1, 0, 0},
                        {3, 4, 20, -45}, {-2, -3, -10, 80}, {0.25, 7, 0, 90}, {1, 1, 60, 10}};
  for (const Case& c : cases) {
    KXMatrix m = KXMatrix().Scale(c.sx, c.sy).SkewHorizontal(c.skew).Rotate(c.rotation).Translate(4, 5);
    SCOPED_TRACE(testing::Message() << c.sx << " " << c.sy << " " << c.skew << " " << c.rotation);
    EXPECT_NEAR(m.GetXScale(), c.sx, 1e-9);
    EXPECT_NEAR(m.GetYScale(), c.sy, 1e-9);
    EXPECT_NEAR(m.GetXSkewAngle(), c.skew, 1e-9);
    EXPECT_NEAR(m.GetRotationAngle(), c.rotation, 1e-9);
    KXMatrix undo = KXMatrix()
                        .Rotate(-m.GetRotationAngle())
                        .SkewHorizontal(-m.GetXSkewAngle())
                        .Scale(1 / m.GetXScale(), 1 / m.GetYScale());
    // The translation was the last factor, so appending its opposite cancels it exactly before
    // undo is applied.
    ExpectNear(KXMatrix(m).Translate(-4, -5) * undo, KXMatrix());
  }
  // A half turn reads as two mirrors; scaling to 1 keeps that orientation.
  KXMatrix half = KXMatrix().Rotate(180);
  EXPECT_NEAR(half.GetXScale(), -1, 1e-12);
  EXPECT_NEAR(half.GetYScale(), -1, 1e-12);
  // The scales 3 and 5 under a half turn read as -3 and -5. ScaleTo sets the sizes to 1, keeps
  // both signs and leaves the translation (1, 2) as it was.
  ExpectNear(KXMatrix().Scale(3, 5).Rotate(180).Translate(1, 2).ScaleTo(1, 1), KXMatrix(-1, 0, 0, -1, 1, 2));
  ExpectNear(KXMatrix().Scale(-3, 5).SkewHorizontal(15).ScaleTo(2, 2),
             KXMatrix().Scale(-2, 2).SkewHorizontal(15));
}

TEST(MatrixTest, ContentBits) {
  struct Case {
    KXMatrix m;
    std::uint32_t content;
  };
  // A mirror counts as scaled although it changes no length, and the bits add up when several
  // kinds are combined.
  const Case cases[] = {
      {KXMatrix(), 0},
      {KXMatrix().Scale(2, 2), KXMatrix::kScaled},
      {KXMatrix().Scale(-1, 1), KXMatrix::kScaled},
      {KXMatrix().Translate(0, 3), KXMatrix::kTranslated},
      {KXMatrix().Rotate(10), KXMatrix::kRotatedOrSkewed},
      {KXMatrix().SkewHorizontal(5).Scale(1, 2).Translate(1, 0),
       KXMatrix::kRotatedOrSkewed | KXMatrix::kScaled | KXMatrix::kTranslated},
  };
  for (const Case& c : cases) EXPECT_EQ(c.m.GetMatrixContent(), c.content);
  EXPECT_EQ(KXMatrix(1, 2, 3, 4, 5, 6).GetDRWFloatMatrix(), (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(PathPointTest, TransformsAndRoundTrips) {
  KXPathPoint point{{1, 2}, {0, 2}, {2, 2}, KXPathPoint::AnchorType::kSmooth};
  // The anchor (1, 2) is scaled to (2, 4) and then moved to (3, 4). Both direction points follow
  // the same way, and the anchor type is untouched.
  point.TransformPoints(KXMatrix().Scale(2, 2).Translate(1, 0));
  EXPECT_EQ(point, (KXPathPoint{{3, 4}, {1, 4}, {5, 4}, KXPathPoint::AnchorType::kSmooth}));

  CVirtualXferBytes bytes;
  KXMatrix m(1, 2, 3, 4, 5, 6);
  point.ReadWrite(StreamUtil::CreateMemoryStreamWrite(&bytes).get());
  // A second write stream on the same bytes adds to the end and does not overwrite the point.
  m.ReadWrite(StreamUtil::CreateMemoryStreamWrite(&bytes).get());
  // Six doubles and a 4 byte anchor type for the point, then six doubles for the matrix: 100
  // bytes.
  EXPECT_EQ(bytes.Bytes().size(), 6 * 8 + 4 + 6 * 8u);
  KXPathPoint readPoint;
  KXMatrix readMatrix;
  Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);
  // One stream reads both, so the order must match the order of writing.
  readPoint.ReadWrite(in.get());
  readMatrix.ReadWrite(in.get());
  EXPECT_EQ(readPoint, point);
  EXPECT_EQ(readMatrix, m);
}

TEST(RectTest, UnionAndIntersection) {
  KXRect a{0, 0, 10, 10}, b{5, 5, 20, 15}, far{30, 30, 40, 40};
  EXPECT_EQ(a.Union(b), (KXRect{0, 0, 20, 15}));
  EXPECT_EQ(a.Intersection(b), (KXRect{5, 5, 10, 10}));
  EXPECT_TRUE(a.Intersection(far).IsEmpty());
  // An empty rectangle adds nothing to a union; counting its corner at the origin would give {0,
  // 0, 20, 15}.
  EXPECT_EQ(KXRect{}.Union(b), b);
}

}  // namespace
