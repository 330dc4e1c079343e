// A movie of a page whose transparency is flattened: each transparent area is one picture, and the
// opaque artwork around it stays shapes.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "support/swf/swf_reader.h"
#include "support/test_host.h"

namespace lumapage::testing {
namespace {

// An overlapping half-transparent group, a multiply group over it, a soft mask over an image, and
// opaque squares under, beside and apart from them.
const std::filesystem::path kTransparentPage = std::filesystem::path(LUMAPAGE_EXAMPLES) / "transparency.json";

swfreader::Movie ExportScene(const std::vector<std::string>& extra) {
  const auto out = ScratchFolder() / "out.swf";
  std::vector<std::string> arguments{"export", kTransparentPage.string(), "-o", out.string(),
                                     "--set",  "generate-html=false"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const ProgramRun run = RunLumahost(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  std::ifstream in(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto movie = swfreader::Read(bytes, &error);
  EXPECT_TRUE(movie) << error;
  return movie.value_or(swfreader::Movie{});
}

struct Census {
  std::map<std::uint32_t, std::size_t> solidShapes;  // shapes filled with one colour only, by RGB
  std::size_t pictureShapes = 0;                     // shapes filled with a bitmap
  std::size_t composedPlaces = 0;                    // placements with an alpha or a blend mode
  // Clip layers are not counted.
};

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
    census.composedPlaces += place.blendMode > 1 || place.cx.mult[3] < 1;
  });
  for (const auto& [id, shape] : movie.shapes) {
    if (clips.contains(id)) continue;
    bool bitmap = false;
    std::set<std::uint32_t> colours;
    for (const auto& layer : shape.layers)
      for (const auto& fill : layer.fills) {
        bitmap = bitmap || fill.type >= 0x40;
        if (fill.type == 0) colours.insert(fill.color.r << 16 | fill.color.g << 8 | fill.color.b);
      }
    census.pictureShapes += bitmap;
    if (!bitmap && colours.size() == 1) ++census.solidShapes[*colours.begin()];
  }
  return census;
}

// The share of pixels of the last frames that differ by more than `tolerance` in a channel.
double DifferingShare(const swfreader::Movie& a, const swfreader::Movie& b, int tolerance) {
  cairo_surface_t* first = swfreader::PaintFrame(a, a.main.frames.size() - 1);
  cairo_surface_t* second = swfreader::PaintFrame(b, b.main.frames.size() - 1);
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

TEST(SWFFlattening, TransparentAreasArePicturesAndOpaqueShapesStayShapes) {
  const swfreader::Movie composed = ExportScene({});
  const swfreader::Movie flattened = ExportScene({"--set", "flatten-transparency=true"});
  const Census before = Count(composed), after = Count(flattened);
  EXPECT_GT(before.composedPlaces, 0u) << "unflattened, the groups are composed by the player";
  EXPECT_EQ(after.composedPlaces, 0u);
  // The group with the multiply square over it, and the masked image: two areas, two pictures.
  EXPECT_EQ(flattened.bitmaps.size(), 2u);
  EXPECT_EQ(after.pictureShapes, 2u);
  // The paper and the three opaque squares, two of them cut at the areas' edges, each one shape.
  for (const std::uint32_t colour : {0xFFFFFFu, 0x2050C0u, 0x20A040u, 0x804080u})
    EXPECT_EQ(after.solidShapes.count(colour) ? after.solidShapes.at(colour) : 0u, 1u) << std::hex << colour;
  EXPECT_LT(DifferingShare(composed, flattened, 24), 0.005);
}

}  // namespace
}  // namespace lumapage::testing
