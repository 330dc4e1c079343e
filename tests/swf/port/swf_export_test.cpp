// The SWF export through lumahost: the movie is read back from its bytes.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "lumapage/runtime_names.h"
#include "support/swf/swf_reader.h"
#include "support/test_host.h"

namespace lumapage::testing {
namespace {

// Runs the export on small JSON documents and checks the movie that comes out, by its structure
// and by its painted pixels. Export writes the text to a scratch file, ExportFile runs the program
// on it and parses the SWF, and the tests then walk timelines, buttons, shapes and the joined
// binary data. Ink paints a frame with cairo and reduces it to dark pixels, while Box, Compose and
// AddDrawing measure drawings in twips, 20 to a point, without painting. A preloader frame comes
// first, so tests find page frames by counting back from the end of the main timeline.
constexpr const char* kTwoSpreads = R"({
  "page": {"width": 400, "height": 300},
  "spreads": [
    {"pages": [{"items": [
      {"type": "rect", "id": "r1", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020"},
      {"type": "button", "id": "b1", "name": "Next",
       "states": {"up": [{"type": "rect", "x": 250, "y": 200, "width": 100, "height": 40, "fill": "#2020c0"}]},
       "actions": [{"on": "release", "do": "next-page"},
                   {"on": "rolloff", "do": "url", "url": "http://x.org/?a=1&b=<\"c\">"}]}]}]},
    {"pages": [{"items": [
      {"type": "states", "id": "m1", "states": [
        {"name": "A", "items": [{"type": "rect", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#00ff00"}]},
        {"name": "B", "items": [{"type": "rect", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#0000ff"}]},
        {"name": "C", "items": [{"type": "rect", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#ff0000"}]}]}]}]}
  ]})";

struct Exported {
  ProgramRun run;
  swfreader::Movie movie;
  std::string description;  // every binary data block, joined
};

Exported ExportFile(const std::filesystem::path& doc, const std::vector<std::string>& extra = {}) {
  // The output has the same name in every run, so the movie is read into memory at once; a later
  // export in the same test can then overwrite the file without touching an earlier result.
  const auto out = ScratchFolder() / "out.swf";
  std::vector<std::string> arguments{"export", doc.string(), "-o", out.string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  Exported result{RunLumahost(arguments), {}, {}};
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  std::ifstream in(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto movie = swfreader::Read(bytes, &error);
  // A helper that returns a value can use only the non-fatal EXPECT macros. After a failed read
  // the movie stays empty, and the failure is already recorded with the reader's message.
  EXPECT_TRUE(movie) << error;
  if (movie) result.movie = *movie;
  for (const auto& [id, data] : result.movie.binaries) result.description.append(data.begin(), data.end());
  return result;
}

Exported Export(std::string_view document, const std::vector<std::string>& extra = {}) {
  return ExportFile(WriteFile(ScratchFolder() / "doc.json", document), extra);
}

// The sprite shown on a main-timeline frame at depth 1: the page clip.
const swfreader::Timeline* PageClip(const swfreader::Movie& movie, std::size_t frame) {
  // The result points into the movie's own sprites, so the movie must outlive it. Null means that
  // the frame is out of range, has nothing at depth 1, or has a character there that is not a
  // sprite.
  if (frame >= movie.main.frames.size()) return nullptr;
  auto place = movie.main.frames[frame].find(1);
  if (place == movie.main.frames[frame].end()) return nullptr;
  auto sprite = movie.sprites.find(place->second.character);
  return sprite == movie.sprites.end() ? nullptr : &sprite->second;
}

TEST(SWFExport, EachSpreadIsAPageClipOnItsOwnFrame) {
  const Exported e = Export(kTwoSpreads);
  ASSERT_GE(e.movie.main.frames.size(), 2u);
  // The spreads own the last two frames. The size is asserted first because the subtraction is
  // unsigned: with a single frame it would wrap round to a huge index.
  const std::size_t first = e.movie.main.frames.size() - 2;
  for (std::size_t frame : {first, first + 1}) {
    ASSERT_TRUE(PageClip(e.movie, frame)) << frame;
    EXPECT_EQ(e.movie.main.frames[frame].size(), 1u) << "only its own spread's page on frame " << frame;
  }
  // These are addresses of sprites in one movie, so unequal pointers mean two separate clips and
  // not one clip shown twice.
  EXPECT_NE(PageClip(e.movie, first), PageClip(e.movie, first + 1));
  // The preloader's frame comes first and shows no page.
  EXPECT_EQ(e.movie.main.frames.size(), 3u);
  EXPECT_FALSE(PageClip(e.movie, 0));
  // In a SWF symbol table the character id 0 stands for the main timeline, so this pair binds the
  // runtime's main class to the movie itself.
  EXPECT_NE(std::find(e.movie.symbols.begin(), e.movie.symbols.end(),
                      std::pair<std::uint16_t, std::string>{0, RuntimeClassName(kRuntimeMainClass)}),
            e.movie.symbols.end());
  std::vector<std::string> classes;
  for (const auto& [id, name] : e.movie.symbols) classes.push_back(name);
  EXPECT_NE(
      std::find_if(classes.begin(), classes.end(), [](auto& n) { return n.ends_with("TsSWF_Frame_1"); }),
      classes.end());
  EXPECT_NE(
      std::find_if(classes.begin(), classes.end(), [](auto& n) { return n.ends_with("TsSWF_Frame_2"); }),
      classes.end());
}

TEST(SWFExport, ButtonsAndMultiStateObjectsBecomeSymbols) {
  const Exported e = Export(kTwoSpreads);
  ASSERT_EQ(e.movie.buttons.size(), 1u);
  const std::size_t first = e.movie.main.frames.size() - 2;
  const swfreader::Timeline* page = PageClip(e.movie, first);
  ASSERT_TRUE(page);
  bool named = false;
  // The name is read from the placement and not from the button, since in SWF an instance name
  // belongs to the place where a character is put on a display list.
  for (const auto& [depth, place] : page->frames.back())
    if (e.movie.buttons.count(place.character)) named = !place.name.empty();
  EXPECT_TRUE(named) << "the button's instance has the name the description gives it";

  const swfreader::Timeline* second = PageClip(e.movie, first + 1);
  ASSERT_TRUE(second);
  // The second page holds nothing but the multi-state object, so the sprite found on its clip must
  // be that object.
  const swfreader::Timeline* object = nullptr;
  for (const auto& [depth, place] : second->frames.back())
    if (auto s = e.movie.sprites.find(place.character); s != e.movie.sprites.end()) object = &s->second;
  ASSERT_TRUE(object);
  ASSERT_EQ(object->frames.size(), 3u) << "one frame for each state";
  for (const auto& frame : object->frames)
    EXPECT_EQ(frame.size(), 1u) << "each frame shows its own state alone";

  // The actions name the button's instance; the URL reads back as written.
  std::string instance;
  for (const auto& [depth, place] : page->frames.back())
    if (e.movie.buttons.count(place.character)) instance = place.name;
  // The event is a short code in the description: "u" for the release action and "x" for the
  // roll-off. The target must be the very name found on the placement, or the runtime could not
  // match the action with its button. In the URL the ampersand, the angle brackets and the quotes
  // must be escaped, because it is an XML attribute: a=1&b= becomes a=1&amp;b=.
  EXPECT_NE(e.description.find("<Next f=\"1\" t=\"" + instance + "\" e=\"u\"/>"), std::string::npos)
      << e.description;
  EXPECT_NE(e.description.find("<URL f=\"1\" t=\"" + instance +
                               "\" e=\"x\" u=\"http://x.org/?a=1&amp;b=&lt;&quot;c&quot;&gt;\"/>"),
            std::string::npos)
      << e.description;
  EXPECT_NE(e.description.find("<MSO"), std::string::npos);
}

// Declared ahead of its definition because the next test already needs it.
std::vector<bool> Ink(const swfreader::Movie& movie, std::size_t frame);

TEST(SWFExport, TextAndAnEmptyFrameFailNothing) {
  constexpr const char* kText = R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "text", "x": 20, "y": 20, "width": 260, "height": 60, "paragraphs": [
      {"runs": [{"text": "Hello", "font": "Liberation Sans", "size": 24, "color": "#000000"}]}]},
    {"type": "text", "x": 20, "y": 100, "width": 0, "height": 0, "paragraphs": []}]}]}]})";
  // Rasterised, the empty frame has no pixels to give its picture; it must still draw nothing and
  // fail nothing, and the other frame keeps its text.
  for (const char* mode : {"raster", "vector", "live", "pass-through"}) {
    // Names the mode in the message of each failure inside the loop, since the checks below are
    // the same for all four modes.
    SCOPED_TRACE(mode);
    const Exported e = Export(kText, {"--set", std::string("text-export=") + mode});
    ASSERT_FALSE(e.movie.main.frames.empty());
    // Only the raster mode makes a bitmap, and it makes one: the frame with text. A second would
    // mean that the empty frame had been given a picture.
    EXPECT_EQ(e.movie.bitmaps.size(), std::string_view(mode) == "raster" ? 1u : 0u);
    const std::vector<bool> ink = Ink(e.movie, e.movie.main.frames.size() - 1);
    ASSERT_EQ(ink.size(), 300u * 200u);
    auto count = [&](int top, int bottom) {
      // The flags lie row after row, 300 to a row, so rows 20 to 59 are the elements 6000 to
      // 17999. The size check above keeps these iterators inside the vector.
      return std::count(ink.begin() + top * 300, ink.begin() + bottom * 300, true);
    };
    EXPECT_GT(count(20, 60), 100) << "the text";
    // The lower rows take in the empty frame at y = 100, so a stray mark drawn for it would show
    // up here.
    EXPECT_EQ(count(60, 200), 0);
  }
}

// Dark pixels of the painted frame, one flag each.
std::vector<bool> Ink(const swfreader::Movie& movie, std::size_t frame) {
  // The surface belongs to the caller, who must destroy it after the last read of its pixels.
  cairo_surface_t* surface = swfreader::PaintFrame(movie, frame);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  // Rows are stepped by the stride and not by four times the width, because cairo may pad each
  // row.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<bool> ink;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto pixel =
          *reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4);
      // Dark means that the three channels add up to less than 384, an average below 128.
      // Saturated colours count too: pure blue adds up to 255 and #c02020 to 256, while white has
      // 765. The alpha byte is ignored, so a pixel that is zero throughout would also count as
      // dark.
      ink.push_back(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128);
    }
  cairo_surface_destroy(surface);
  return ink;
}

TEST(SWFExport, EveryTextModeLooksLikeThePage) {
  constexpr const char* kText = R"({"page": {"width": 300, "height": 120}, "spreads": [{"pages": [{"items": [
    {"type": "text", "x": 20, "y": 20, "width": 260, "height": 80, "paragraphs": [
      {"runs": [{"text": "Hello there", "font": "Liberation Sans", "size": 36, "color": "#000000"}]},
      {"runs": [{"text": "and here", "font": "Liberation Sans", "size": 20, "color": "#000000"}]}]},
    {"type": "text", "x": 20, "y": 100, "width": 0, "height": 0, "paragraphs": []}]}]}]})";
  // The outlines serve as the reference because they are plain shapes: no bitmap and no font of
  // the player takes part in how they look.
  const Exported outlines = Export(kText, {"--set", "text-export=vector"});
  const std::vector<bool> reference = Ink(outlines.movie, outlines.movie.main.frames.size() - 1);
  const auto inked = std::count(reference.begin(), reference.end(), true);
  // Without enough ink in the reference the comparison below would mean nothing, since a blank
  // page matches another blank page.
  ASSERT_GT(inked, 500) << "the outlines show the text";
  EXPECT_TRUE(outlines.movie.bitmaps.empty());
  for (const char* mode : {"raster", "live", "pass-through"}) {
    const Exported e = Export(kText, {"--set", std::string("text-export=") + mode});
    const std::vector<bool> ink = Ink(e.movie, e.movie.main.frames.size() - 1);
    ASSERT_EQ(ink.size(), reference.size()) << mode;
    // Rasterised, a text frame is one picture, whatever its lines.
    EXPECT_EQ(e.movie.bitmaps.size(), std::string_view(mode) == "raster" ? 1u : 0u) << mode;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ink.size(); ++i) differing += ink[i] != reference[i];
    // The difference is measured against the inked pixels and not against the whole page, which
    // has 36000. With 4000 inked pixels fewer than 600 may differ; the same share of the page
    // would let 5400 pass, more than all the text.
    EXPECT_LT(double(differing), 0.15 * double(inked)) << mode << ": " << differing << " of " << inked;
  }
}

// Vertical columns and a table that breaks across two threaded frames, as the movie paints them.
TEST(SWFExport, VerticalColumnsAndABrokenTableLookLikeThePage) {
  // Six rows of two cells, the second cell empty. The comma goes before every row except the
  // first, so the list stays valid JSON. The rows have to be too high for one frame of 80 points,
  // or nothing would flow into the frame named as its next.
  std::string rows;
  for (int r = 0; r < 6; ++r) rows += std::string(r ? ", " : "") + R"([[{"runs": [{"text": "Row"}]}], []])";
  const std::string doc = R"({"page": {"width": 400, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "text", "x": 20, "y": 20, "width": 160, "height": 160, "vertical": true, "paragraphs": [
      {"runs": [{"text": "Hello", "size": 20}]}, {"runs": [{"text": "World", "size": 20}]}]},
    {"type": "text", "id": "a", "x": 210, "y": 10, "width": 80, "height": 80, "next": "b", "paragraphs": [
      {"table": {"stroke": {"color": "#000000", "width": 1}, "rows": [)" +
                          rows + R"(]}}]},
    {"type": "text", "id": "b", "x": 300, "y": 10, "width": 80, "height": 80}]}]}]})";
  for (const char* mode : {"vector", "live", "pass-through", "raster"}) {
    SCOPED_TRACE(mode);
    const Exported e = Export(doc, {"--set", std::string("text-export=") + mode});
    // The helper below computes its index with a row length of 400, so the size has to be right
    // before it is used.
    const std::vector<bool> ink = Ink(e.movie, e.movie.main.frames.size() - 1);
    ASSERT_EQ(ink.size(), 400u * 200u);
    auto count = [&](int left, int top, int right, int bottom) {
      int n = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += ink[std::size_t(y) * 400 + std::size_t(x)];
      return n;
    };
    // The first column at the frame's right edge, reading down; the second left of it; nothing further.
    EXPECT_GT(count(160, 20, 180, 75), 40);
    // The vertical frame spans x from 20 to 180. Its first column must end above row 85, and the
    // second may not reach left of x = 110, which also catches columns that run from the left
    // edge.
    EXPECT_EQ(count(160, 85, 180, 200), 0);
    EXPECT_GT(count(135, 20, 160, 75), 40);
    EXPECT_EQ(count(0, 0, 110, 200), 0);
    // The table's rows in both frames, none below them.
    EXPECT_GT(count(210, 10, 290, 90), 100);
    EXPECT_GT(count(300, 10, 380, 90), 100);
    // The frames end at y = 90. The check starts two rows lower, so that the table's one-point
    // line may lie on the edge.
    EXPECT_EQ(count(200, 92, 400, 200), 0);
  }
}

// Fill type 0x10 is the linear gradient in SWF. A radial gradient has another type and does not
// count here, which suits documents that use linear fills only.
bool HasGradient(const swfreader::Movie& movie) {
  for (const auto& [id, shape] : movie.shapes)
    for (const auto& layer : shape.layers)
      for (const auto& fill : layer.fills)
        if (fill.type == 0x10) return true;
  return false;
}

// A button's up state: a clip that shows at least one shape.
bool UpStateDraws(const swfreader::Movie& movie, const swfreader::Button& button) {
  // The button holds only the id of its up state. The lookup goes one level deep, so shapes that
  // sit in a clip nested inside that state are not seen.
  auto up = movie.sprites.find(button.up);
  if (up == movie.sprites.end() || up->second.frames.empty()) return false;
  for (const auto& [depth, place] : up->second.frames.front())
    if (movie.shapes.count(place.character)) return true;
  return false;
}

TEST(SWFExport, ItemsThatOnceFailedThePageExportWhole) {
  constexpr const char* kDocument =
      R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "button", "id": "b", "states": {"up": [
       {"type": "rect", "x": 10, "y": 10, "width": 100, "height": 40, "fill": "#2020c0"},
       {"type": "swf", "id": "s", "file": "missing.swf", "x": 20, "y": 20, "width": 50, "height": 20}]}},
    {"type": "rect", "x": 150, "y": 10, "width": 100, "height": 100, "link": {"url": "https://example.org"},
     "fill": {"linear": [150, 10, 250, 110], "stops": [[0, "#ff0000"], [1, "#0000ff"]]}},
    {"type": "path", "d": "M 260 10 L 295 10 L 260 45 Z",
     "fill": {"linear": [260, 10, 295, 45], "stops": [[0, "#ff0000"], [1, "#0000ff"]]}},
    {"type": "text", "x": 10, "y": 120, "width": 0, "height": 60, "paragraphs": [
       {"runs": [{"text": "W", "font": "Liberation Sans", "size": 2, "color": "#000000"}]}]},
    {"type": "text", "x": 100, "y": 150, "width": 0, "height": 0, "paragraphs": []}]}]}]})";
  // The flag for full size guards the pixel checks: at a scale of 5 percent the page of 300 by 200
  // shrinks to 15 by 10, and their coordinates would lie outside the picture.
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    bool raster;
    bool fullSize;
  };
  const Case cases[] = {
      {"outlined text", {}, false, true},
      {"rasterised text", {"--set", "text-export=raster"}, true, true},
      {"rasterised text at a twentieth of the size",
       {"--set", "text-export=raster", "--set", "size-mode=scale", "--set", "scale=5"},
       true,
       false},
  };
  for (const Case& c : cases) {
    // The document mixes a media file that does not exist, two gradients, a text frame without
    // width and one without any size. Each of them has to leave the rest of the page in place.
    const Exported e = Export(kDocument, c.settings);
    // A media item that began no symbol ends none: the button around it stays whole.
    EXPECT_EQ(e.movie.buttons.size(), 2u) << c.what;
    std::size_t drawn = 0;
    for (const auto& [id, button] : e.movie.buttons) drawn += UpStateDraws(e.movie, button);
    EXPECT_EQ(drawn, 2u) << c.what << ": the hyperlink's state clip keeps its drawing";
    EXPECT_TRUE(HasGradient(e.movie)) << c.what << ": a gradient outside a text frame";
    if (c.fullSize) {
      // A gradient is a shading painted inside its item's outline: the triangle's, not its box.
      const std::vector<bool> ink = Ink(e.movie, e.movie.main.frames.size() - 1);
      ASSERT_EQ(ink.size(), 300u * 200u) << c.what;
      // Red, blue and every mix along the gradient add up to about 255, so the whole gradient
      // reads as dark and only the outline decides what is inked.
      auto inked = [&](int x, int y) { return bool(ink[std::size_t(y) * 300 + std::size_t(x)]); };
      EXPECT_TRUE(inked(200, 60)) << c.what << ": the gradient rectangle";
      EXPECT_TRUE(inked(265, 15)) << c.what << ": inside the triangle";
      // The slope of the triangle runs from (295, 10) to (260, 45), where x + y = 305. The point
      // (265, 15) gives 280 and lies inside. The point (290, 40) gives 330 and lies beyond it,
      // though still in the bounding box, so a gradient painted over the box would fail here.
      EXPECT_FALSE(inked(290, 40)) << c.what << ": beyond the triangle's slope";
    }
    // A frame with no width has no picture of its own: rasterised, its text is one picture of the
    // glyph alone, at least a pixel even where the glyph is smaller.
    EXPECT_EQ(e.movie.bitmaps.size(), c.raster ? 1u : 0u) << c.what;
    for (const auto& [id, bitmap] : e.movie.bitmaps) {
      EXPECT_GE(bitmap.width, 1) << c.what;
      EXPECT_GE(bitmap.height, 1) << c.what;
      // The top byte is the alpha. A picture of the right size that is transparent throughout
      // would pass the checks of width and height, so at least one pixel has to show something.
      EXPECT_TRUE(std::ranges::any_of(bitmap.premultipliedARGB, [](std::uint32_t p) { return p >> 24; }))
          << c.what << ": the glyph shows";
    }
  }
}

// Dark pixels of the painted frame in a band of rows, counted.
int InkInRows(const swfreader::Movie& movie, int top, int bottom) {
  // Reads the last frame, so it suits documents of one spread. The row length comes from the
  // movie's width, which must equal the width of the painted surface; the top row is included and
  // the bottom row is not.
  const std::vector<bool> ink = Ink(movie, movie.main.frames.size() - 1);
  const int width = int(movie.width);
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x) n += ink[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  return n;
}

// Items of no width or no height: each becomes its symbol, link or stage, and the movie shows the
// line where the page has it.
TEST(SWFExport, ItemsOfNoWidthOrHeightExport) {
  // The fragment has no braces, so that each case can add an id, a link or an enclosing button
  // before it closes the object.
  const std::string line =
      R"("type": "path", "d": "M 10 100 L 200 100", "stroke": {"color": "#000000", "width": 2})";
  const std::string upright =
      R"("type": "path", "d": "M 100 10 L 100 180", "stroke": {"color": "#000000", "width": 2})";
  struct Case {
    const char* what;
    std::string items;
    std::size_t buttons;
    int lineInk;  // dark pixels in rows 95 to 105
  };
  // Each case closes the document itself, because a motion needs a script after the spreads. The
  // ink is a lower bound: the horizontal stroke is 190 long and 2 high, so one fully dark row
  // already gives 190. The vertical stroke is 2 wide and crosses the ten rows from 95 to 104,
  // which gives 20.
  const Case cases[] = {
      {"a line with a motion",
       "{" + line + R"(, "id": "x"}]}]}], "script": [{"on": "x/animation", "set": {"preset": "fade-in"}}]})",
       0, 190},
      {"a line as a button's state",
       R"({"type": "button", "id": "x", "states": {"up": [{)" + line +
           R"(}]}, "actions": [{"on": "release", "do": "next-page"}]}]}]}]})",
       1, 190},
      {"a link on a horizontal line",
       "{" + line + R"(, "id": "x", "link": {"url": "https://example.org"}}]}]}]})", 1, 190},
      {"a link on a vertical line",
       "{" + upright + R"(, "id": "x", "link": {"url": "https://example.org"}}]}]}]})", 1, 20},
      {"a button with an empty up state",
       R"({"type": "button", "id": "x", "states": {"up": []}, "actions": [{"on": "release", "do": "next-page"}]}]}]}]})",
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string document =
        R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [)" + c.items;
    const Exported e = Export(document);
    ASSERT_EQ(e.movie.width, 300);
    EXPECT_EQ(e.movie.buttons.size(), c.buttons);
    // The button with an empty state draws nothing, so there is no line to look for; that it
    // exports as a button is the whole check.
    if (c.lineInk) {
      EXPECT_GE(InkInRows(e.movie, 95, 105), c.lineInk);
      EXPECT_EQ(InkInRows(e.movie, 0, 8), 0);
      // The lines keep to y from 10 to 180, so ink in the top 8 rows or the bottom 10 would mean
      // artwork that was moved or stretched.
      EXPECT_EQ(InkInRows(e.movie, 190, 200), 0);
    }
    // The preview, and the item alone: its stage holds the stroke.
    const auto folder = ScratchFolder();
    const auto doc = WriteFile(folder / "doc.json", document);
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"preview", doc.string()},
          std::vector<std::string>{"preview", doc.string(), "--select", "x"}}) {
      const ProgramRun run = RunLumahost(arguments);
      ASSERT_EQ(run.status, 0) << run.err;
      // The program prints the path of its movie on the first line of its output, and anything
      // after the line break is cut off.
      std::ifstream in(run.out.substr(0, run.out.find('\n')), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      std::string error;
      EXPECT_TRUE(swfreader::Read(bytes, &error)) << error;
    }
  }
  // A selected horizontal line: a stage as long as the line and as high as its stroke.
  const Exported selected =
      Export(R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [{)" + line +
                 R"(, "id": "x"}]}]}]})",
             {"--select", "x"});
  // The line runs from x = 10 to x = 200, which makes 190, and the stroke of 2 gives the height.
  // Without the stroke the stage would have no height at all.
  EXPECT_EQ(selected.movie.width, 190);
  EXPECT_EQ(selected.movie.height, 2);
}

// A button's states are clipped to its outline, as its symbol and as plain artwork: a blue rectangle
// under a triangle's outline shows only the triangle.
TEST(SWFExport, AButtonsStatesAreClippedToItsOutline) {
  constexpr const char* kButton =
      R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "button", "id": "b", "d": "M 100 50 L 200 50 L 100 150 Z", "states": {"up": [
       {"type": "rect", "x": 50, "y": 30, "width": 200, "height": 150, "fill": "#0000ff"}]},
     "actions": [{"on": "release", "do": "next-page"}]}]}]}]})";
  for (const char* interactivity : {"interactive", "appearance-only"}) {
    SCOPED_TRACE(interactivity);
    const Exported e = Export(kButton, {"--set", std::string("interactivity=") + interactivity});
    // As appearance only, the button leaves no button character behind, yet the pixel checks below
    // stay the same for both modes.
    EXPECT_EQ(e.movie.buttons.size(), std::string_view(interactivity) == "interactive" ? 1u : 0u);
    const std::vector<bool> ink = Ink(e.movie, e.movie.main.frames.size() - 1);
    auto inked = [&](int x, int y) { return bool(ink[std::size_t(y) * 300 + std::size_t(x)]); };
    EXPECT_TRUE(inked(120, 70)) << "inside the triangle";
    // The slope from (200, 50) to (100, 150) has x + y = 250. The point (120, 70) gives 190 and is
    // inside; (180, 130) gives 310 and is outside. The blue rectangle covers both points, so only
    // the clip can keep the second one clear.
    EXPECT_FALSE(inked(180, 130)) << "in the rectangle, beyond the triangle's slope";
    EXPECT_FALSE(inked(70, 100)) << "in the rectangle, left of the triangle";
  }
}

// The line styles that the shapes of a clip's first frame stroke with.
std::vector<swfreader::Line> LinesOf(const swfreader::Movie& movie, std::uint16_t clip) {
  // A style is listed once for every edge that uses it, so a rectangle yields its border several
  // times. Callers check each entry and do not count them.
  std::vector<swfreader::Line> lines;
  auto sprite = movie.sprites.find(clip);
  if (sprite == movie.sprites.end() || sprite->second.frames.empty()) return lines;
  for (const auto& [depth, place] : sprite->second.frames.front())
    if (auto shape = movie.shapes.find(place.character); shape != movie.shapes.end())
      for (const auto& layer : shape->second.layers)
        for (const auto& edge : layer.edges)
          if (edge.line > 0 && edge.line <= layer.lines.size()) lines.push_back(layer.lines[edge.line - 1]);
  return lines;
}

TEST(SWFExport, AHyperlinkBorderHasItsSourcesColourInvertedWhenPressed) {
  const Exported e = Export(R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "x": 10, "y": 10, "width": 100, "height": 40, "fill": "#ffffff",
     "link": {"url": "https://example.org", "border": {"width": 2, "color": "#336699"}, "highlight": "invert"}},
    {"type": "rect", "x": 10, "y": 60, "width": 100, "height": 40, "fill": "#ffffff",
     "link": {"url": "https://example.org", "highlight": "invert"}},
    {"type": "rect", "x": 10, "y": 110, "width": 100, "height": 40, "fill": "#ffffff",
     "link": {"url": "https://example.org", "border": {"color": "gold", "style": "dashed"}}}]}]}]})");
  ASSERT_EQ(e.movie.buttons.size(), 3u);
  struct Look {
    int r, g, b;
    double width;  // twips
  };
  // An empty look asks for no stroke at all, which differs from a stroke that cannot be seen. The
  // assertion inside leaves only this lambda, so the checks after the call still run.
  auto expectLines = [&](const std::vector<swfreader::Line>& lines, std::optional<Look> look,
                         const char* what) {
    SCOPED_TRACE(what);
    if (!look) {
      EXPECT_TRUE(lines.empty());
      return;
    }
    ASSERT_FALSE(lines.empty());
    for (const swfreader::Line& line : lines) {
      EXPECT_NEAR(line.color.r, look->r, 1);
      EXPECT_NEAR(line.color.g, look->g, 1);
      EXPECT_NEAR(line.color.b, look->b, 1);
      EXPECT_EQ(line.width, look->width);
    }
  };
  // The buttons are taken in the order in which the movie holds them, which has to be the order of
  // the three rectangles in the document.
  auto button = e.movie.buttons.begin();
  const swfreader::Button& bordered = (button++)->second;
  const swfreader::Button& plain = (button++)->second;
  const swfreader::Button& dashed = button->second;
  expectLines(LinesOf(e.movie, bordered.up), Look{0x33, 0x66, 0x99, 40}, "bordered, up");
  // Inverting takes each channel from 255: 0x33 becomes 0xCC, 0x66 becomes 0x99 and 0x99 becomes
  // 0x66. The width stays at 2 points, which is 40 twips.
  expectLines(LinesOf(e.movie, bordered.down), Look{0xCC, 0x99, 0x66, 40}, "bordered, pressed");
  expectLines(LinesOf(e.movie, plain.up), std::nullopt, "no border, up");
  // A link without a border still shows that it is pressed, with a black line of 20 twips, or one
  // point.
  expectLines(LinesOf(e.movie, plain.down), Look{0, 0, 0, 20}, "no border, pressed");
  // A dashed border becomes filled dashes, in the border's colour.
  expectLines(LinesOf(e.movie, dashed.up), std::nullopt, "dashed");
  std::size_t dashes = 0;
  for (const auto& [depth, place] : e.movie.sprites.at(dashed.up).frames.front())
    if (auto shape = e.movie.shapes.find(place.character); shape != e.movie.shapes.end())
      for (const auto& layer : shape->second.layers)
        for (const auto& fill : layer.fills)
          if (fill.type == 0 && fill.color.a == 255) {
            // The colour was given by name, and "gold" has to arrive as 255, 153, 0. Fills that
            // are not fully opaque are passed over, since only the dashes are meant here.
            EXPECT_EQ(fill.color.r, 255);
            EXPECT_EQ(fill.color.g, 153);
            EXPECT_EQ(fill.color.b, 0);
            ++dashes;
          }
  // Without this count the loop above would also pass for a clip that holds no dashes.
  EXPECT_GT(dashes, 0u);
}

TEST(SWFExport, AnAnimatedItemIsAClipWithItsMotionAsData) {
  constexpr const char* kAnimated =
      R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "r", "x": 20, "y": 20, "width": 100, "height": 60, "fill": "#c02020"}]}]}],
    "script": [{"on": "r/animation", "set": {"preset": "fade-in"}}]})";
  const Exported e = Export(kAnimated);
  const swfreader::Timeline* page = PageClip(e.movie, e.movie.main.frames.size() - 1);
  ASSERT_TRUE(page);
  std::string instance;
  for (const auto& [depth, place] : page->frames.back())
    if (e.movie.sprites.count(place.character)) instance = place.name;
  // The name links three things: the placement on the page, the target of the motion element, and
  // the motion's id, which is this name with _MP at its end.
  ASSERT_FALSE(instance.empty()) << "the item is a named clip of its own";
  const std::string data = RuntimeClassName("BinaryData_1");
  EXPECT_NE(e.description.find("<Motion f=\"1\" t=\"" + instance + "\" c=\"" + data + "\" id=\"" + instance +
                               "_MP\"/>"),
            std::string::npos)
      << e.description;
  // Loading the page plays a sequence that plays the motion.
  const std::size_t play = e.description.find("<PlaySeq f=\"1\" id=\"");
  // The sequence's id is not known beforehand, so it is cut out of the description: from the end
  // of the searched text to the next quote. The position is asserted first, because arithmetic on
  // npos would give a meaningless start.
  ASSERT_NE(play, std::string::npos) << e.description;
  const std::size_t idStart = play + std::string_view("<PlaySeq f=\"1\" id=\"").size();
  const std::string sequence = e.description.substr(idStart, e.description.find('"', idStart) - idStart);
  // The event "pl" is the loading of the page. The id ties this element to the sequence checked
  // next, which in turn plays the motion by its own id.
  EXPECT_NE(e.description.find("<PlaySeq f=\"1\" id=\"" + sequence + "\" e=\"pl\"/>"), std::string::npos);
  EXPECT_NE(e.description.find("<Sequence id=\"" + sequence + "\" f=\"1\"><Motion id=\"" + instance +
                               "_MP\" op=\"play\"/>"),
            std::string::npos)
      << e.description;
  // Starts at 0, the id of the main timeline, which is no binary block. If the class is missing
  // from the symbols, the lookup below fails cleanly instead of reading some other block.
  std::uint16_t dataID = 0;
  for (const auto& [id, name] : e.movie.symbols)
    if (name == data) dataID = id;
  ASSERT_TRUE(e.movie.binaries.count(dataID));
  // The motion is looked up by its class's id and not in the joined description, which holds every
  // block and could not show that this class leads to the motion's data.
  const auto& motion = e.movie.binaries.at(dataID);
  EXPECT_NE(std::string(motion.begin(), motion.end()).find("<TsMotion"), std::string::npos);
}

TEST(SWFExport, SymbolsLandWhereTheirItemsAre) {
  constexpr const char* kSymbols =
      R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "r", "x": 20, "y": 20, "width": 100, "height": 60, "fill": "#ff0000"},
    {"type": "button", "id": "b", "states": {"up": [
       {"type": "rect", "x": 250, "y": 200, "width": 100, "height": 40, "fill": "#0000ff"},
       {"type": "rect", "id": "inner", "x": 260, "y": 210, "width": 20, "height": 20, "fill": "#ff0000"}]},
     "actions": [{"on": "release", "do": "next-page"}]},
    {"type": "states", "id": "m", "states": [
       {"name": "A", "items": [{"type": "rect", "x": 150, "y": 20, "width": 60, "height": 30, "fill": "#00ff00"}]}]}]}]}],
    "script": [{"on": "r/animation", "set": {"preset": "fade-in"}},
               {"on": "inner/animation", "set": {"preset": "fade-in"}}]})";
  const Exported e = Export(kSymbols);
  cairo_surface_t* surface = swfreader::PaintFrame(e.movie, e.movie.main.frames.size() - 1);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The alpha byte is masked off, so a spot compares as plain RGB. The colours must match exactly,
  // which works because the spots lie in the middle of solid fills, away from smoothed edges.
  auto rgb = [&](int x, int y) {
    return *reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride +
                                                   std::ptrdiff_t(x) * 4) &
           0xFFFFFF;
  };
  struct Spot {
    const char* what;
    int x, y;
    // The middles follow from the items: the button's rectangle starts at (250, 200) and measures
    // 100 by 40, so its middle is (300, 220). The inner motion lies on top of it from (260, 210)
    // with a side of 20, which gives (270, 220). Red there shows that a clip within a button's
    // clip keeps its place.
    std::uint32_t color;
  };
  // Each item's middle, and where a symbol turned over would have put it.
  for (const Spot& spot : {Spot{"the motion", 70, 50, 0xFF0000}, Spot{"the button", 300, 220, 0x0000FF},
                           Spot{"a motion in the button", 270, 220, 0xFF0000},
                           Spot{"the multi-state object", 180, 35, 0x00FF00}}) {
    EXPECT_EQ(rgb(spot.x, spot.y), spot.color) << spot.what;
    // The page is 300 high, so a flip would move y = 220 to y = 80 and y = 35 to y = 265. The
    // items are placed so that none of these mirrored spots has the same colour by chance.
    EXPECT_NE(rgb(spot.x, 300 - spot.y), spot.color) << spot.what << " turned over";
  }
  cairo_surface_destroy(surface);
}

// A selected item is measured where it lies on its spread and over its whole motion: a 10 x 20
// rectangle in a group that stretches it three times wide, and a 100 x 50 one that moves 200 right.
TEST(SWFExport, ASelectionIsMeasuredOnItsSpreadAndOverItsMotion) {
  struct Case {
    const char* what;
    const char* items;
    double ratio;
  };
  // The group makes the rectangle 30 by 20, a ratio of 1.5, where its own size would give 0.5. The
  // motion sweeps an area 100 + 200 wide and 50 high, a ratio of 6, where the item at rest would
  // give 2.
  for (const Case& c : {
           Case{"stretched by its group", R"({"type": "group", "transform": [3, 0, 0, 1, 20, 20], "items": [
               {"type": "rect", "id": "r", "x": 10, "y": 10, "width": 10, "height": 20, "fill": "#c02020"}]}]}]}]})",
                1.5},
           Case{"moving right", R"({"type": "rect", "id": "r", "x": 10, "y": 10, "width": 100, "height": 50,
               "fill": "#c02020"}]}]}], "script": [{"on": "r/animation", "set": {"preset": "move-right"}}]})",
                6.0},
       }) {
    const std::string document =
        std::string(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [)") +
        c.items;
    const Exported e = Export(document, {"--select", "r"});
    // The height divides in the next check, so a movie that could not be read has to stop the test
    // here.
    ASSERT_GT(e.movie.height, 0) << c.what;
    EXPECT_NEAR(e.movie.width / e.movie.height, c.ratio, 0.01)
        << c.what << ": " << e.movie.width << " x " << e.movie.height;
  }
}

// Where the drawing of a character lies, in twips of the clip that places it with `m`.
struct Box {
  // The bounds start the wrong way round, so the first point sets all four and a box without
  // points stays empty. Its centre and edges mean nothing until Empty answers false.
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void Add(const swfreader::Matrix& m, double x, double y) {
    // The point goes through the matrix before it is compared, so a rotated drawing gets the
    // upright box around its turned corners. Only the ends of edges are added: the thickness of a
    // stroke does not enlarge the box.
    const double px = m.a * x + m.c * y + m.tx, py = m.b * x + m.d * y + m.ty;
    left = std::min(left, px), right = std::max(right, px), top = std::min(top, py),
    bottom = std::max(bottom, py);
  }
  bool Empty() const { return left > right; }
  double CentreX() const { return (left + right) / 2; }
  double CentreY() const { return (top + bottom) / 2; }
};

// The result applies the inner matrix first and the outer one after it, and the order matters. An
// outer scale of 2 with a shift of 10 around an inner shift of 5 gives a shift of 2 * 5 + 10 = 20;
// swapped, it would be 15.
swfreader::Matrix Compose(const swfreader::Matrix& outer, const swfreader::Matrix& inner) {
  return {outer.a * inner.a + outer.c * inner.b,
          outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,
          outer.b * inner.c + outer.d * inner.d,
          outer.a * inner.tx + outer.c * inner.ty + outer.tx,
          outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

// Only the shapes that fill with `red`, when it is given: the paper lies under everything.
void AddDrawing(const swfreader::Movie& movie, std::uint16_t character, const swfreader::Matrix& m, Box& box,
                std::optional<std::uint8_t> red = std::nullopt) {
  // The filter looks at the red channel alone: 0xC0 picks #c02020 and passes over white paper with
  // its 0xFF. One matching fill lets the whole layer count.
  auto filled = [&](const swfreader::ShapeLayer& layer) {
    return !red || std::any_of(layer.fills.begin(), layer.fills.end(),
                               [&](const swfreader::Fill& fill) { return fill.color.r == *red; });
  };
  if (auto shape = movie.shapes.find(character); shape != movie.shapes.end()) {
    for (const auto& layer : shape->second.layers)
      for (const auto& edge : layer.edges) {
        // Leaves only the edges of this layer; the loop then goes on to the shape's next layer.
        if (!filled(layer)) break;
        box.Add(m, edge.x0, edge.y0);
        box.Add(m, edge.x1, edge.y1);
      }
  } else if (auto sprite = movie.sprites.find(character); sprite != movie.sprites.end()) {
    // A sprite is followed through its first frame, with its placement's matrix added at each
    // level, so nested clips are measured in the coordinates of the outermost one. A character
    // that is neither a shape nor a sprite adds nothing.
    if (!sprite->second.frames.empty())
      for (const auto& [depth, place] : sprite->second.frames.front())
        AddDrawing(movie, place.character, Compose(m, place.matrix), box, red);
  }
}

// A moved, a rotated and a scaled rectangle with a bordered link: the button lies over the painted
// rectangle, centred on it, and the border reaches past it.
TEST(SWFExport, ALinkedItemsButtonLiesWhereTheItemIsPainted) {
  struct Case {
    const char* what;
    const char* transform;
  };
  for (const Case& c :
       {Case{"moved", "[1, 0, 0, 1, 150, 80]"}, Case{"rotated", "[0.866, 0.5, -0.5, 0.866, 200, 20]"},
        Case{"scaled", "[2, 0, 0, 1.5, 10, 30]"}}) {
    SCOPED_TRACE(c.what);
    const Exported e =
        Export(std::string(R"({"page": {"width": 500, "height": 300}, "spreads": [{"pages": [{"items": [
      {"type": "rect", "x": 20, "y": 20, "width": 100, "height": 50, "fill": "#c02020", "transform": )") +
               c.transform + R"(, "link": {"url": "https://example.org", "border": {"width": 2}}}]}]}]})");
    const swfreader::Timeline* page = PageClip(e.movie, e.movie.main.frames.size() - 1);
    ASSERT_TRUE(page);
    Box painted, link;
    // Both boxes use the matrices of the same page clip, so they can be compared directly. The
    // button is measured by its up state, everything else only by the item's own red fill.
    for (const auto& [depth, place] : page->frames.back()) {
      if (auto button = e.movie.buttons.find(place.character); button != e.movie.buttons.end())
        AddDrawing(e.movie, button->second.up, place.matrix, link);
      else
        AddDrawing(e.movie, place.character, place.matrix, painted, 0xC0);
    }
    // An empty box has edges at 1e300, which could satisfy or break the comparisons below for no
    // good reason, so both must hold something first.
    ASSERT_FALSE(painted.Empty());
    ASSERT_FALSE(link.Empty());
    EXPECT_NEAR(link.CentreX(), painted.CentreX(), 20);
    EXPECT_NEAR(link.CentreY(), painted.CentreY(), 20);
    // Boxes leave out the thickness of strokes, so these four checks show that the path of the
    // border itself runs outside the painted rectangle, on every side. The centres may be off by
    // 20 twips, which is one point.
    EXPECT_LT(link.left, painted.left);
    EXPECT_LT(link.top, painted.top);
    EXPECT_GT(link.right, painted.right);
    EXPECT_GT(link.bottom, painted.bottom);
    EXPECT_LE(link.right, 500 * 20) << "on the stage";
  }
}

// A motion, a button and a link on items of a height that is no whole number of points: each keeps its
// top and its bottom where the item's are, though its symbol is a whole number of points high.
TEST(SWFExport, SymbolsOfAFractionalHeightKeepTheirItemsEdges) {
  const Exported e = Export(R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "m", "x": 20, "y": 20, "width": 60, "height": 30.5, "fill": "#c02020"},
    {"type": "button", "states": {"up": [
       {"type": "rect", "x": 120, "y": 20, "width": 60, "height": 30.5, "fill": "#c02020"}]},
     "actions": [{"on": "release", "do": "next-page"}]},
    {"type": "rect", "x": 220, "y": 20, "width": 60, "height": 30.5, "fill": "#ffffff",
     "link": {"url": "https://example.org"}}]}]}],
    "script": [{"on": "m/animation", "set": {"preset": "fade-in"}}]})");
  const swfreader::Timeline* page = PageClip(e.movie, e.movie.main.frames.size() - 1);
  ASSERT_TRUE(page);
  std::map<std::string, Box> boxes;
  for (const auto& [depth, place] : page->frames.back()) {
    if (auto button = e.movie.buttons.find(place.character); button != e.movie.buttons.end()) {
      // Both the link and the button are button characters, so the position tells them apart: the
      // link's item starts at x = 220 and the button's at 120, on either side of 200 points. The
      // link's clip is measured without a colour filter, since the item's own fill is not part of
      // it.
      const bool link = e.movie.sprites.count(button->second.up) &&
                        !e.movie.sprites.at(button->second.up).frames.empty() && place.matrix.tx > 200 * 20;
      AddDrawing(e.movie, button->second.up, place.matrix, boxes[link ? "link" : "button"],
                 link ? std::nullopt : std::optional<std::uint8_t>(0xC0));
    } else if (e.movie.sprites.count(place.character)) {
      AddDrawing(e.movie, place.character, place.matrix, boxes["motion"], 0xC0);
    }
  }
  for (const char* what : {"motion", "button", "link"}) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(boxes.count(what) && !boxes.at(what).Empty());
    EXPECT_NEAR(boxes.at(what).top, 20 * 20, 1);
    // The bottom is 20 + 30.5 = 50.5 points, or 1010 twips. A height rounded up to 31 points would
    // end at 1020, ten times the allowed twip away.
    EXPECT_NEAR(boxes.at(what).bottom, 50.5 * 20, 1);
  }
}

// The boxes of the page clip's buttons by their instance names, which the description's links name.
std::map<std::string, Box> LinkBoxes(const swfreader::Movie& movie, std::size_t frame) {
  // Buttons that share a name would be joined into one box, and a button whose up state draws
  // nothing still gets an entry, with an empty box. A frame without a page clip gives an empty
  // map.
  std::map<std::string, Box> boxes;
  if (const swfreader::Timeline* page = PageClip(movie, frame))
    for (const auto& [depth, place] : page->frames.back())
      if (auto button = movie.buttons.find(place.character); button != movie.buttons.end())
        AddDrawing(movie, button->second.up, place.matrix, boxes[place.name]);
  return boxes;
}

// The instance name that the description's link element to `target` names, once each.
std::vector<std::string> LinksTo(const std::string& description, const std::string& target) {
  std::vector<std::string> names;
  // The target is pasted into the pattern, so it is read as a regular expression: a dot in an
  // address matches any character. The closing "/>" makes the target the last attribute, so a
  // longer address with the same beginning does not match.
  const std::regex link(R"re(<(?:URL|GoTo) f="\d+" t="([^"]+)" e="u" )re" + target + "/>");
  for (auto it = std::sregex_iterator(description.begin(), description.end(), link);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

// "Go [there] now", in a frame moved by its transform, links its word to a URL and "[far]" to an anchor
// on the next spread; a frame that is
// a link has one button over its two lines. In every text mode each link is one button where its
// text is, the text links above the frame link.
TEST(SWFExport, LinksInTextAreButtonsOverTheirText) {
  constexpr const char* kLinks = R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [
      {"type": "text", "x": 0, "y": 0, "width": 300, "height": 60, "transform": [1, 0, 0, 1, 20, 20], "paragraphs": [
        {"runs": [{"text": "Go "}, {"text": "there", "link": {"url": "example.org/a"}}, {"text": " now, or "},
                  {"text": "far", "link": {"anchor": "far"}}, {"text": " away"}]}]},
      {"type": "text", "x": 20, "y": 120, "width": 300, "height": 80, "link": {"url": "https://frame.example"},
       "paragraphs": [{"runs": [{"text": "One line"}]}, {"runs": [{"text": "Two lines"}]}]}]}]},
    {"pages": [{"items": [
      {"type": "text", "x": 20, "y": 20, "width": 300, "height": 60, "paragraphs": [
        {"runs": [{"text": "Here", "anchor": "far"}]}]}]}]}]})";
  // Each link once, on its place; the anchor goes to the second spread's frame.
  auto linkBoxes = [](const Exported& e) -> std::map<std::string, Box> {
    const std::vector<std::string> word = LinksTo(e.description, R"(u="http://example.org/a")");
    const std::vector<std::string> anchor = LinksTo(e.description, R"(i="2")");
    const std::vector<std::string> frame = LinksTo(e.description, R"(u="https://frame.example")");
    EXPECT_EQ(word.size(), 1u) << e.description;
    EXPECT_EQ(anchor.size(), 1u) << e.description;
    EXPECT_EQ(frame.size(), 1u) << e.description;
    std::map<std::string, Box> boxes = LinkBoxes(e.movie, e.movie.main.frames.size() - 2);
    EXPECT_EQ(boxes.size(), 3u);
    // The lookups below would throw for a name that has no box or read past an empty list, so a
    // wrong count returns early; the expectations above have recorded the reason.
    if (word.size() != 1 || anchor.size() != 1 || frame.size() != 1 || boxes.size() != 3) return {};
    const Box& there = boxes.at(word[0]);
    const Box& far = boxes.at(anchor[0]);
    const Box& whole = boxes.at(frame[0]);
    // On the first line, in reading order, well inside the frame, a word wide.
    EXPECT_GT(there.left, 20 * 20);
    EXPECT_LT(there.right, far.left);
    EXPECT_LT(far.right, 320 * 20);
    EXPECT_LT(there.right - there.left, 60 * 20);
    EXPECT_GT(there.top, 15 * 20);
    EXPECT_LT(there.bottom, 50 * 20);
    EXPECT_NEAR(far.CentreY(), there.CentreY(), 20);
    EXPECT_NEAR(whole.left, 20 * 20, 20);
    EXPECT_NEAR(whole.top, 120 * 20, 20);
    // The box runs from 120 to 200 points, the full height of the frame, so it covers both lines
    // and not just the first.
    EXPECT_NEAR(whole.bottom, 200 * 20, 20);
    // Fixed keys replace the instance names, so exports can be compared even if they name their
    // buttons differently.
    return {{"there", there}, {"far", far}, {"frame", whole}};
  };
  auto expectSame = [](const std::map<std::string, Box>& boxes, const std::map<std::string, Box>& reference) {
    // The sizes are compared first, since the lookups in the reference throw for a missing name.
    // Only the left and top edges are held to one point; the widths may vary with how a mode sets
    // its text.
    ASSERT_EQ(boxes.size(), reference.size());
    for (const auto& [name, box] : boxes) {
      EXPECT_NEAR(box.left, reference.at(name).left, 20) << name;
      EXPECT_NEAR(box.top, reference.at(name).top, 20) << name;
    }
  };
  const std::map<std::string, Box> outlined = linkBoxes(Export(kLinks, {"--set", "text-export=vector"}));
  for (const char* mode : {"live", "pass-through", "raster"}) {
    SCOPED_TRACE(mode);
    expectSame(linkBoxes(Export(kLinks, {"--set", std::string("text-export=") + mode})), outlined);
  }
  // Stored and opened again, the document keeps its links and anchors.
  const auto folder = ScratchFolder();
  const auto stored = folder / "links.tsdoc";
  // Runs an empty script only for its side effect: the JSON document is opened and saved in the
  // stored form, which is then exported directly, without passing through JSON again.
  const ProgramRun saved =
      RunLumahost({"script", WriteFile(folder / "links.json", kLinks).string(),
                   WriteFile(folder / "none.json", "[]").string(), "--save", stored.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  SCOPED_TRACE("stored");
  expectSame(linkBoxes(ExportFile(stored, {"--set", "text-export=vector"})), outlined);
}

TEST(SWFExport, PreviewPrintsAReadableMovie) {
  const auto folder = ScratchFolder();
  const auto doc = WriteFile(folder / "doc.json", kTwoSpreads);
  struct Case {
    std::vector<std::string> arguments;
    std::size_t pageFrames;
  };
  // The session's pages, or the spread of the selected item alone.
  for (const Case& c :
       {Case{{"preview", doc.string()}, 2}, Case{{"preview", doc.string(), "--select", "m1"}, 1}}) {
    // Selecting m1, which is on the second spread, must leave one page frame; the preview of the
    // whole document has two.
    const ProgramRun run = RunLumahost(c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string path = run.out.substr(0, run.out.find('\n'));
    ASSERT_TRUE(path.ends_with(".swf")) << run.out;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto movie = swfreader::Read(bytes, nullptr);
    ASSERT_TRUE(movie) << path;
    std::size_t pages = 0;
    // Counts only frames with a page clip, so a frame such as the preloader's does not add to the
    // pages.
    for (std::size_t frame = 0; frame < movie->main.frames.size(); ++frame)
      pages += PageClip(*movie, frame) != nullptr;
    EXPECT_EQ(pages, c.pageFrames) << c.arguments.size();
  }
}

// What a movie is made of: its shapes of one colour, its shapes of pictures, and its placements that
// the player composes.
struct Census {
  std::map<std::uint32_t, std::size_t> solidShapes;  // shapes filled with one colour only, by RGB
  std::size_t pictureShapes = 0;                     // shapes filled with a bitmap
  std::size_t composedPlaces = 0;                    // placements with an alpha or a blend mode
  // Clip layers are not counted.
};

// Works in two passes, because a shape can be known as a clip only after every placement has been
// seen, in the main timeline and in all sprites. Shapes are counted once by their definition,
// however often they are placed, while composed placements count again in each frame that lists
// them.
Census Count(const swfreader::Movie& movie) {
  Census census;
  std::set<std::uint16_t> clips;
  auto visit = [&](auto&& each) {
    for (const auto& frame : movie.main.frames)
      for (const auto& [depth, place] : frame) each(place);
    for (const auto& [id, sprite] : movie.sprites)
      for (const auto& frame : sprite.frames)
        for (const auto& [depth, place] : frame) each(place);
  };
  visit([&](const swfreader::Place& place) {
    if (place.clipDepth) clips.insert(place.character);
    // In SWF the blend modes 0 and 1 both mean normal, so only higher values ask the player to
    // compose. An alpha factor below 1 does the same.
    census.composedPlaces += place.blendMode > 1 || place.cx.mult[3] < 1;
  });
  for (const auto& [id, shape] : movie.shapes) {
    if (clips.contains(id)) continue;
    bool bitmap = false;
    std::set<std::uint32_t> colours;
    for (const auto& layer : shape.layers)
      for (const auto& fill : layer.fills) {
        // The SWF fill types from 0x40 upwards are bitmaps, and type 0 is a solid colour.
        bitmap = bitmap || fill.type >= 0x40;
        if (fill.type == 0) colours.insert(fill.color.r << 16 | fill.color.g << 8 | fill.color.b);
      }
    census.pictureShapes += bitmap;
    // A shape with two colours or with a picture among its fills is left out here, so an area
    // wrongly merged with its neighbour lowers the count of both colours.
    if (!bitmap && colours.size() == 1) ++census.solidShapes[*colours.begin()];
  }
  return census;
}

// The share of pixels of the last frames that differ by more than `tolerance` in a channel.
double DifferingShare(const swfreader::Movie& a, const swfreader::Movie& b, int tolerance) {
  cairo_surface_t* first = swfreader::PaintFrame(a, a.main.frames.size() - 1);
  cairo_surface_t* second = swfreader::PaintFrame(b, b.main.frames.size() - 1);
  // The size of the first picture is used for both, so the two movies must have the same stage.
  const int width = cairo_image_surface_get_width(first), height = cairo_image_surface_get_height(first);
  std::size_t differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto at = [&](cairo_surface_t* s) {
        return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                       std::ptrdiff_t(y) * cairo_image_surface_get_stride(s) +
                                                       std::ptrdiff_t(x) * 4);
      };
      const std::uint32_t p = at(first), q = at(second);
      // All four bytes are compared, alpha included. The break makes a pixel count once even when
      // several channels differ.
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
          ++differing;
          break;
        }
    }
  cairo_surface_destroy(first);
  cairo_surface_destroy(second);
  return double(differing) / (double(width) * height);
}

// With transparency flattened, each transparent area of the example is one picture, and the opaque
// artwork around it stays shapes.
TEST(SWFExport, FlattenedTransparencyIsPicturesAndOpaqueShapesStayShapes) {
  // Export writes the page into the scratch folder and not beside the examples, so the picture is
  // copied there as well for the document to find it.
  std::filesystem::copy_file(std::filesystem::path(LUMAPAGE_EXAMPLES) / "waves.png",
                             ScratchFolder() / "waves.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::ifstream in(std::filesystem::path(LUMAPAGE_EXAMPLES) / "transparency.json");
  const std::string page{std::istreambuf_iterator<char>(in), {}};
  const swfreader::Movie composed = Export(page).movie;
  const swfreader::Movie flattened = Export(page, {"--set", "flatten-transparency=true"}).movie;
  const Census before = Count(composed), after = Count(flattened);
  EXPECT_GT(before.composedPlaces, 0u) << "unflattened, the groups are composed by the player";
  EXPECT_EQ(after.composedPlaces, 0u);
  // The group with the multiply square over it, and the masked image: two areas, two pictures.
  EXPECT_EQ(flattened.bitmaps.size(), 2u);
  EXPECT_EQ(after.pictureShapes, 2u);
  // The paper and the three opaque squares, two of them cut at the areas' edges, each one shape.
  for (const std::uint32_t colour : {0xFFFFFFu, 0x2050C0u, 0x20A040u, 0x804080u})
    EXPECT_EQ(after.solidShapes.count(colour) ? after.solidShapes.at(colour) : 0u, 1u) << std::hex << colour;
  // A pixel differs when a channel is off by more than 24 of 255, and fewer than one in 200 may do
  // so. This checks that the pictures look like what the player composes, which the counts above
  // cannot tell.
  EXPECT_LT(DifferingShare(composed, flattened, 24), 0.005);
}

}  // namespace
}  // namespace lumapage::testing
