/*
 * Paints fills, strokes and text through the port and checks which Shape, Path and Stroke elements
 * reach the package. The fixture opens a document and a page before each test, and Page() ends
 * both, closes the package and returns the page's entry, so the painting has to be over by then.
 * The last test calls StrokeAttributes directly and needs no output.
 */
#include <gtest/gtest.h>

#include "zdl_fixture.h"

namespace lumapage::zdl::testing {
namespace {

class ShapeTest : public ZDLPackageTest {
 protected:
  void SetUp() override {
    // Makes port_, so it has to run before the document begins.
    ZDLPackageTest::SetUp();
    port_->BeginDocument({}, 100, 100, {});
    ASSERT_FALSE(port_->BeginPage({}, false, false));
  }
  // The page's document after the export ends.
  std::string Page() {
    // The page ends before the document, and the document before the package closes. Close() also
    // releases the port, so a test calls this once, after its last paint.
    EXPECT_FALSE(port_->EndPage());
    EXPECT_FALSE(port_->EndDocument());
    EXPECT_EQ(Close(), nullptr);
    return Entry("entries/Spread_.xml");
  }
};

TEST_F(ShapeTest, ASolidFillIsAShapeWithItsPathAndColour) {
  Drawing d;
  d.Rect(0, 0, 1, 1).Color(1, 0.5f, 0);
  d.procs().SetAlpha(d.port.get(), 0.5f, false);
  ASSERT_FALSE(port_->Fill(d.state()));
  // The half-opaque fill goes into a blend symbol of its opacity, and still carries that opacity.
  EXPECT_EQ(Count(Page(), R"(<SymbolInstance a1="NormalBlendMode" )"), 1u);
  // Page() has closed the package by now, so its other entries can be read too. The green of 0.5
  // is written as 127, since 0.5 * 255 = 127.5 loses its fraction, while the opacity stays a
  // fraction.
  EXPECT_EQ(Count(Entry("entries/NormalBlendMode.xml"),
                  R"(<Shape a2="0" [^>]*>\s*<Property a1="28">\s*<Path a1="M0 0L1 0L1 1L0 1L0 0z" a2="0">\s*)"
                  R"(<Property a1="13">\s*<SolidColor a1="255" a2="127" a3="0" a4="0.5"/>)"),
            1u);
}

TEST_F(ShapeTest, StrokesAreTrueStrokesOnlyWhereAZDLStrokeDrawsThemExactly) {
  struct Case {
    const char* name;
    float width;
    std::uint32_t join;
    std::uint32_t dashes;
    bool clipHalf;
    const char* written;
  };
  // The first case is the one that stays a stroke: its width of 1 under the scale of 2 is written
  // as weight 2. Each other case changes something that rules this out: the join, the dashes or
  // the clip.
  const Case cases[] = {
      {"scaled", 1, 1, 0, false, R"(<Stroke a1="2" a2="1" [^>]*>\s*<Property a1="13">\s*<SolidColor )"},
      {"mitred", 1.5f, 0, 0, false, R"(<Property a1="13">\s*<SolidColor )"},
      {"dashed", 1, 1, 2, false, R"(<Property a1="13">\s*<SolidColor )"},
      {"clipped", 1, 1, 0, true, R"(<Property a1="13">\s*<SolidColor )"},
  };
  for (const Case& c : cases) {
    Drawing d;
    d.procs().Scale(d.port.get(), 2, 2);
    if (c.clipHalf) {
      // The clip ends at y = 5 while the square painted below runs from y = 1 to 9, so the clip
      // cuts through the outline.
      d.Rect(0, 0, 10, 5);
      ASSERT_FALSE(d.procs().Clip(d.port.get()));
    }
    d.Rect(1, 1, 8, 8).Color(0, 0, 1);
    d.procs().SetLineWidth(d.port.get(), c.width);
    d.procs().SetLineJoin(d.port.get(), c.join);
    const float dash[] = {1, 1};
    if (c.dashes) d.procs().SetLineDash(d.port.get(), c.dashes, dash, 0);
    ASSERT_FALSE(port_->Stroke(d.state())) << c.name;
  }
  const std::string page = Page();
  // Four shapes with one Stroke among them mean that the other three cases are written without a
  // Stroke element.
  EXPECT_EQ(Count(page, "<Shape "), 4u);
  EXPECT_EQ(Count(page, "<Stroke "), 1u) << "only the scaled stroke stays a stroke";
  for (const Case& c : cases) EXPECT_GE(Count(page, c.written), 1u) << c.name;
}

TEST_F(ShapeTest, GlyphOutlinesAreFilledOrStrokedAsTheTextIsPainted) {
  zov::Object font, text, list;
  zov::Check(zov::Procs<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  // Scales the glyphs to 12 units and turns their y axis over.
  const DRWMatrix em{12, 0, 0, -12, 0, 0};
  zov::Check(zov::Procs<drw::TextProcs>().NewText(font.get(), u"Hi", 2, &em, 2, 14, text.Out()));
  zov::Check(zov::Procs<drw::TextListProcs>().NewTextList(text.get(), list.Out()));
  Drawing d;
  d.Color(0, 0, 1);
  d.procs().SetLineWidth(d.port.get(), 1);
  // Join 1 is the one the scaled stroke above uses; with join 0 the outline would not stay a
  // Stroke.
  d.procs().SetLineJoin(d.port.get(), 1);
  ASSERT_FALSE(port_->Show(list.get(), nullptr, kDRWTextFill, d.state()));
  ASSERT_FALSE(port_->Show(list.get(), nullptr, kDRWTextStroke, d.state()));
  const std::string page = Page();
  // One shape for each Show, though the text has two glyphs.
  EXPECT_EQ(Count(page, "<Shape "), 2u);
  EXPECT_EQ(Count(page, R"(<Stroke a1="1" )"), 1u);
}

TEST_F(ShapeTest, PaintsThatDrawNothingWriteNothing) {
  Drawing outside;
  outside.Rect(0, 0, 10, 10);
  ASSERT_FALSE(outside.procs().Clip(outside.port.get()));
  // The clip from 0 to 10 is still in force, and the square from 50 to 60 lies wholly outside it.
  // Painting it is no error; it just leaves no shape.
  outside.Rect(50, 50, 10, 10).Color(0, 0, 0);
  EXPECT_FALSE(port_->Stroke(outside.state()));
  EXPECT_FALSE(port_->Fill(outside.state()));
  Drawing line;
  line.procs().NewPath(line.port.get());
  line.procs().MoveTo(line.port.get(), 0, 0);
  line.procs().LineTo(line.port.get(), 5, 5);
  EXPECT_FALSE(port_->Fill(line.state())) << "a filled line has no area";
  EXPECT_EQ(Count(Page(), "<Shape "), 0u);
}

// A path that only stands for an area keeps its shape, without geometry; beside it, the same
// square with its text.
TEST_F(ShapeTest, AnAreaOnlyPathIsAShapeWithoutPathText) {
  const DRWPoint points[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // Runs parallel to the points, so the closing step has a point as well, which repeats the start.
  const std::uint32_t kinds[] = {kDRWMoveTo, kDRWLineTo, kDRWLineTo, kDRWLineTo, kDRWClosePath};
  // The cast gives both values one type, which a braced list in a range-based for needs.
  for (const std::uint32_t flags : {kDRWPathAreaOnly | kDRWEvenOdd, std::uint32_t(kDRWNonZero)}) {
    zov::Object square;
    zov::Check(zov::Procs<drw::PathProcs>().NewPath(points, kinds, 5, flags, square.Out()));
    Drawing d;
    d.Color(0, 0, 1);
    // The path is handed over as the state's third argument, which Drawing::state() leaves empty;
    // this port has no path of its own.
    ASSERT_FALSE(port_->Fill(GStateImpl(drw::PortHandle::Share(d.port.get()), {}, std::move(square))));
  }
  const std::string page = Page();
  EXPECT_EQ(Count(page, R"(<Path a1="" a2="0">\s*<Property a1="13">\s*<SolidColor a1="0" a2="0" a3="255")"),
            1u)
      << page;
  EXPECT_EQ(Count(page, R"(<Path a1="M0 0L1 0L1 1L0 1L0 0z" a2="0">)"), 1u) << page;
}

TEST_F(ShapeTest, StrokeAttributesAreLimited) {
  struct Case {
    float width, miter;
    std::uint32_t cap, join;
    double weight, limit;
    std::uint32_t caps, joints;
  };
  // The first two cases lie outside the limits: weight 0.05 is raised to 0.1 and 250 cut to 200,
  // miter limit 0.5 is raised to 1 and 100 cut to 60. The third passes unchanged.
  const Case cases[] = {
      {0.05f, 0.5f, 1, 1, 0.1, 1.0, 0, 0}, {250, 100, 2, 2, 200, 60, 1, 2}, {3, 10, 0, 0, 3, 10, 2, 1}};
  for (const Case& c : cases) {
    DRWStrokeParams stroke{c.width, c.cap, c.join, c.miter};
    const tvlo::CZDLStrokeAttr a = StrokeAttributes(stroke, DRWMatrix{});
    EXPECT_DOUBLE_EQ(a.weight.GetValue(), c.weight);
    EXPECT_DOUBLE_EQ(a.miterLimit.GetValue(), c.limit);
    // The two numberings differ: caps 0, 1, 2 become 2, 0, 1, and joins 0, 1, 2 become 1, 0, 2.
    EXPECT_EQ(a.caps, c.caps);
    EXPECT_EQ(a.joints, c.joints);
    EXPECT_EQ(a.style, 1u);
  }
}

}  // namespace
}  // namespace lumapage::zdl::testing
