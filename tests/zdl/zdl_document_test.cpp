/*
 * Drives the ZDL export port directly and checks the package it writes, then checks the path text
 * and the swatches by themselves. A package test calls BeginDocument, a BeginPage and EndPage for
 * each page, EndDocument and then Close; after that it reads entries with Entry and counts matches
 * of a pattern. The port's steps answer with an error, so ASSERT_FALSE means that a step went
 * well, and Close answers null on success. Symbols are pushed as contexts while a page is open and
 * reach it through WriteSymbolInstance or, when still open, through EndPage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "path_data.h"
#include "swatches.h"
#include "zdl_fixture.h"

namespace lumapage::zdl::testing {
namespace {

using DocumentTest = ZDLPackageTest;

TEST_F(DocumentTest, ThreePagesGiveThreeKeyFramesOfOneLayerWithTheSwatches) {
  port_->BeginDocument({}, 1025, 769, {});
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(port_->BeginPage({}, i == 1, false));
    ASSERT_FALSE(port_->EndPage());
  }
  ASSERT_FALSE(port_->EndDocument());
  ASSERT_EQ(Close(), nullptr);
  const std::string main = Entry("document.xml");
  EXPECT_EQ(Count(main, R"(<Document a1="255" a2="255" a3="255" a4="1025" a5="769" a6="24" )"), 1u);
  EXPECT_EQ(Count(main, R"(<Timeline a1="Scene 1")"), 1u);
  EXPECT_EQ(Count(main, R"(<Layer a1="Layer 1")"), 1u);
  // 252 is 12 rows of 21, the way the palette is indexed in the swatch test below; repeated
  // colours are written again.
  EXPECT_EQ(Count(main, R"(<SolidSwatch )"), 252u);
  EXPECT_EQ(Count(main, R"(<LinearGradient )"), 3u);
  EXPECT_EQ(Count(main, R"(<RadialGradient )"), 4u);
  EXPECT_EQ(Count(main, R"(<GradientEntry )"), 23u);
  EXPECT_EQ(Count(main, R"(<LibrarySymbol a1="Spread_\d*\.xml" a2="2" a3="1")"), 3u);
  // Key frames 0, 1, 2, each one instance placed at the stage's centre; the isolated page blends as a layer.
  EXPECT_EQ(
      Count(main, R"(<Frame a1="0" [^>]*>\s*<Property a1="10">\s*<SymbolInstance a1="Spread_" [^>]*a5="11")"),
      1u);
  EXPECT_EQ(
      Count(main, R"(<Frame a1="1" [^>]*>\s*<Property a1="10">\s*<SymbolInstance a1="Spread_2" [^>]*a5="8")"),
      1u);
  EXPECT_EQ(Count(main, R"(<Frame a1="2" )"), 1u);
  // The halves of 1025 and 769 are cut to whole numbers, 512 and 384, once for each page; rounding
  // up would give 513 and 385.
  EXPECT_EQ(Count(main, R"(<Point a1="512" a2="384"/>)"), 3u);

  const std::string page = Entry("entries/Spread_.xml");
  EXPECT_EQ(Count(page, R"(<SymbolItem a1="Spread_" [^>]*>\s*<Property a1="41">\s*<Timeline a1="Spread_")"),
            1u);
  EXPECT_EQ(Count(page, R"(<Layer a1="Layer 1" [^>]*>\s*<Property a1="18">\s*<Frame a1="0" )"), 1u);
}

TEST_F(DocumentTest, AnEmptyExportHasAnEmptyFrameListAndNoLibrary) {
  port_->BeginDocument({}, 100, 50, {});
  ASSERT_FALSE(port_->EndDocument());
  ASSERT_EQ(Close(), nullptr);
  const std::string main = Entry("document.xml");
  // An export without pages still writes property 18, with nothing inside but white space.
  EXPECT_EQ(Count(main, R"(<Property a1="18">\s*</Property>)"), 1u);
  // The delimiter re is needed because the pattern holds a bracket followed by a quote, which
  // would end a plain raw string.
  EXPECT_EQ(Count(main, R"re(<Property a1="(22|37)">)re"), 0u);
}

TEST_F(DocumentTest, ARasterisedPageHasNeitherLayerNorFrameButIsListed) {
  port_->BeginDocument({}, 100, 50, {});
  ASSERT_FALSE(port_->BeginPage({}, false, true));
  ASSERT_FALSE(port_->EndPage());
  ASSERT_FALSE(port_->EndDocument());
  ASSERT_EQ(Close(), nullptr);
  const std::string page = Entry("entries/Spread_.xml");
  EXPECT_EQ(Count(page, "<Layer "), 0u);
  EXPECT_EQ(Count(page, "<Frame "), 0u);
  EXPECT_EQ(Count(Entry("document.xml"), R"(<SymbolInstance a1="Spread_")"), 1u);
}

// The property that comes straight after an instance tells what was left out: 6 holds the colour
// transform, 21 the matrix and 43 the point. A shift of 1e-7 counts as none, so 43 follows at
// once, while a shift of 0.5 gets a matrix.
TEST_F(DocumentTest, NestedSymbolsArePlacedWithTheirBlendOpacityAndMatrix) {
  port_->BeginDocument({}, 100, 50, {});
  ASSERT_FALSE(port_->BeginPage({}, false, false));
  struct Case {
    SymbolKind kind;
    std::optional<std::uint32_t> blendMode;
    float alpha;
    Matrix6 matrix;
    const char* placed;  // what the page holds for it
  };
  const Case cases[] = {
      {SymbolKind::kPlain, {}, 1.0f, kIdentity6, R"(a4="2" a5="11" [^>]*>\s*<Property a1="43">)"},
      {SymbolKind::kButton, {}, 1.0f, kIdentity6, R"(a4="0" a5="11")"},
      {SymbolKind::kBlend, 2u, 1.0f, kIdentity6, R"(a4="2" a5="13")"},
      {SymbolKind::kBlend, 9u, 1.0f, kIdentity6, R"(a4="2" a5="6")"},
      {SymbolKind::kAlphaLayerContents,
       {},
       1.0f,
       kIdentity6,
       R"(a5="8" [^>]*>\s*<Property a1="6">\s*<ColorTransform a1="0" a2="0" a3="0" a4="0" a5="0" a6="0" )"},
      {SymbolKind::kPlain,
       {},
       0.5f,
       kIdentity6,
       R"(a5="11" [^>]*>\s*<Property a1="6">\s*<ColorTransform [^>]* a6="0.5" a7="1")"},
      {SymbolKind::kPlain, {}, 1.0f, Matrix6{1, 0, 0, 1, 1e-7f, 0}, R"(a5="11" [^>]*>\s*<Property a1="43">)"},
      {SymbolKind::kPlain,
       {},
       1.0f,
       Matrix6{1, 0, 0, 1, 0.5, 0},
       R"(a5="11" [^>]*>\s*<Property a1="21">\s*<Matrix a1="1" a2="0" a3="0" a4="1" a5="0.5")"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    auto symbol = port_->CreateSymbol(c.kind, "Item", true, true);
    ASSERT_TRUE(symbol);
    // Eight symbols ask for the name Item, so the name that each one got is kept for finding its
    // instance later.
    names.push_back(symbol->name());
    GStateSnapshot state;
    state.SetAlpha(c.alpha, false);
    auto context = MakeGraphicsObject<SymbolContext>(symbol, state, c.matrix);
    if (c.blendMode) context->SetBlendMode(*c.blendMode);
    ASSERT_FALSE(port_->PushSymbolContext(context));
    ASSERT_FALSE(port_->WriteSymbolInstance(true));
  }
  ASSERT_FALSE(port_->EndPage());
  ASSERT_FALSE(port_->EndDocument());
  ASSERT_EQ(Close(), nullptr);
  const std::string page = Entry("entries/Spread_.xml");
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(Count(page, "<SymbolInstance a1=\"" + names[i] + "\" [^>]*" + cases[i].placed), 1u) << names[i];
  EXPECT_EQ(Count(Entry("entries/" + names[1] + ".xml"), R"(<SymbolItem [^>]* a2="0" )"), 1u)
      << "a button's own type";
}

// EndPage places the open button in the page and leaves no symbol open. Asking for one more is an
// error that sticks: EndDocument gives the same code and document.xml stays empty, though the
// page's entry, finished before the error, is in the package and Close itself succeeds.
TEST_F(DocumentTest, EndPageEndsTheSymbolsStillOpenIntoThePage) {
  port_->BeginDocument({}, 100, 50, {});
  ASSERT_FALSE(port_->BeginPage({}, false, false));
  auto button = port_->CreateSymbol(SymbolKind::kButton, "Button", true, true);
  ASSERT_FALSE(port_->PushSymbolContext(MakeGraphicsObject<SymbolContext>(button)));
  ASSERT_FALSE(port_->EndPage());
  EXPECT_EQ(port_->symbolDepth(), 0u);
  EXPECT_EQ(Code(port_->WriteSymbolInstance(true)), kZDLWriteFailed) << "nothing left to end";
  EXPECT_EQ(Code(port_->EndDocument()), kZDLWriteFailed) << "the first error stays";
  ASSERT_EQ(Close(), nullptr);
  EXPECT_TRUE(Entry("document.xml").empty());
  EXPECT_EQ(Count(Entry("entries/Spread_.xml"), R"(<SymbolInstance a1="Button" )"), 1u);
}

// Kinds 0, 1, 2 and 3 move, draw a line, carry a curve's points and close; a curve takes three
// entries. A filled text closes its open parts and is empty for a path of two points, while a
// stroked one stays open. Coordinates are rounded down to four decimals and then written with six
// digits, so 1.23456 gives 1.2345 and -1.23456 gives -1.2346. A curve whose control points lie on
// its ends becomes a line.
TEST(PathData, CommandsAndNumbers) {
  using K = DRWPathKind;
  struct Case {
    std::vector<DRWPoint> points;
    std::vector<std::uint32_t> kinds;
    const char* filled;
    const char* stroked;
  };
  const DRWPoint o{0, 0};
  const Case cases[] = {
      {{o, {1, 0}, {1, 1}, {0, 1}, o},
       {K::kDRWMoveTo, 1, 1, 1, 3},
       "M0 0L1 0L1 1L0 1L0 0z",
       "M0 0L1 0L1 1L0 1L0 0z"},
      {{o, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 1, 1}, "M0 0L1 0L1 1L0 1L0 0z", "M0 0L1 0L1 1L0 1"},
      {{o, {5, 5}}, {0, 1}, "", "M0 0L5 5"},
      {{o}, {0}, "", ""},
      {{o, o}, {0, 3}, "", ""},
      {{{1.23456f, -1.23456f}, {1234.5678f, 0.00005f}, {1234567, 0}},
       {0, 1, 1},
       "M1.2345 -1.2346L1234.57 0L1.23457e+006 0L1.2345 -1.2346z",
       "M1.2345 -1.2346L1234.57 0L1.23457e+006 0"},
      {{o, o, {3, 3}, {3, 3}, {3, 3}, {6, 0}}, {0, 2, 2, 2, 1, 1}, "M0 0L3 3L6 0L0 0z", "M0 0L3 3L6 0"},
      // A line that does not move the pen is dropped, unless it returns to the start.
      {{o, {1, 0}, {1, 0}, {1, 1}}, {0, 1, 1, 1}, "M0 0L1 0L1 1L0 0z", "M0 0L1 0L1 1"},
      {{o, o, {1, 0}, {1, 1}}, {0, 1, 1, 1}, "M0 0L0 0L1 0L1 1L0 0z", "M0 0L0 0L1 0L1 1"},
      {{o, {2, 0}, {2, 2}, {5, 5}, {6, 5}, {6, 6}},
       {0, 1, 1, 0, 1, 1},
       "M0 0L2 0L2 2L0 0zM5 5L6 5L6 6L5 5z",
       "M0 0L2 0L2 2M5 5L6 5L6 6"},
  };
  for (const Case& c : cases) {
    const PathSpan path{c.points, c.kinds};
    EXPECT_EQ(PathDataText(path, true), c.filled);
    EXPECT_EQ(PathDataText(path, false), c.stroked);
    EXPECT_EQ(IsPathInvisible(path, true), !*c.filled);
  }
  // A kind that no path has leaves no text at all.
  const std::vector<DRWPoint> points{o, {1, 0}, {1, 1}};
  const std::vector<std::uint32_t> kinds{0, 1, 7};
  EXPECT_EQ(PathDataText({points, kinds}, true), "");
  EXPECT_EQ(PathDataText({points, kinds}, false), "");
}

// Coordinates read as "%g" writes them, its exponent given three digits: the digits that round up
// into the next power of ten, halves, the edges of the plain form and a spread of magnitudes.
TEST(PathData, NumbersReadAsTheGeneralFormatWritesThem) {
  auto general = [](float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    std::string written = text;
    // A two-digit exponent such as e+06 is four characters long; the zero goes in after the sign
    // and gives e+006.
    if (const auto e = written.find('e'); e != std::string::npos && written.size() - e == 4)
      written.insert(e + 2, "0");
    return written;
  };
  std::vector<float> values{0.0001f,     0.00011f,  0.001f,    0.1f,      0.99999f,  1,
                            9.99999f,    99.9999f,  999999.4f, 999999.5f, 1e6f,      100000.5f,
                            100001.5f,   123456.5f, 2.5f,      0.5f,      12.34565f, 65535.99f,
                            0.00012345f, 5e-5f,     -0.0002f,  -612,      792};
  for (float v = 1.7e-4f; v < 2e7f; v *= 1.37f) values.insert(values.end(), {v, -v});
  const std::vector<std::uint32_t> kinds{DRWPathKind::kDRWMoveTo, DRWPathKind::kDRWLineTo};
  for (float value : values) {
    const std::vector<DRWPoint> points{{value, -value}, {0, 0}};
    // The two signs are rounded separately, because rounding down is not symmetrical. The expected
    // text uses the same rounding, so this judges the writing of the digits and not the rounding.
    EXPECT_EQ(PathDataText({points, kinds}, false),
              "M" + general(RoundPathCoordinate(value)) + " " + general(RoundPathCoordinate(-value)) + "L0 0")
        << value;
  }
}

// The palette has 6 * 6 * 6 = 216 distinct colours in rows of 21, and black stands in 26 places.
TEST(Swatches, PaletteAndHLS) {
  const auto palette = DefaultSwatchPalette();
  EXPECT_EQ(std::count(palette.begin(), palette.end(), 0x000000u), 26);
  EXPECT_EQ(std::set(palette.begin(), palette.end()).size(), 216u);
  EXPECT_EQ(std::vector(palette.begin(), palette.begin() + 6),
            (std::vector<std::uint32_t>{0, 0, 0, 0, 0x003300, 0x006600}));
  EXPECT_EQ(palette[20], 0x66FF00u);
  EXPECT_EQ(palette[11 * 21 + 1], 0xFF00FFu);
  EXPECT_EQ(palette[11 * 21 + 3], 0x9900FFu);
  EXPECT_EQ(palette.back(), 0xFFFFFFu);
  // The triples hold hue, saturation and lightness. The hue circle counts 240, so green, a third
  // of the way round, is 80. For 0x996600 the hue is 40 * 0x66 / 0x99 = 26.7, written as 27, and
  // the lightness is 240 * 0x99 / 2 / 255 = 72. Greys have hue and saturation 0.
  const std::pair<std::uint32_t, HLS240> cases[] = {
      {0xFF0000, {0, 239, 120}},  {0x00FF00, {80, 239, 120}},  {0x0000FF, {160, 239, 120}},
      {0xFFFF00, {40, 239, 120}}, {0x00FFFF, {120, 239, 120}}, {0xFF00FF, {200, 239, 120}},
      {0x996600, {27, 239, 72}},  {0xFFFFFF, {0, 0, 240}},     {0x000000, {0, 0, 0}},
      {0x333333, {0, 0, 48}},
  };
  for (auto [rgb, hls] : cases)
    EXPECT_EQ(RGBToHLS240(tvlo::CTVColor::FromPacked(rgb)), hls) << std::hex << rgb;
}

}  // namespace
}  // namespace lumapage::zdl::testing
