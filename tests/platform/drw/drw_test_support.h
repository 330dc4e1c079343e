/*
 * Binds the graphics library for a test and wraps its procedure tables in short builders for
 * ports, images, paints and paths. BoundTest binds the library in SetUp, after which P fetches the
 * typed tables that the builders call. The builders pass the library's errors to zov::Check and
 * return owning objects. Raster and SurfacePixels bring the library's and Cairo's pictures into
 * one layout, RGBA bytes row by row without padding, so that DifferingShare can compare them and
 * SavePNG can write them out.
 */
#pragma once
// What the tests of the graphics library share: the binding, typed tables and pictures.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drw/custom_port.h"
#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "drw/swf_interfaces.h"
#include "zov/zov_handle.h"

namespace drwtest {

class BoundTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
  // unbound tables.
  void SetUp() override { ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure)); }
};

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

inline zov::Object NewObject(ZOVError (*make)(ZOVObject*)) {
  zov::Object held;
  zov::Check(make(held.Out()));
  return held;
}

inline zov::Object RGBSpace(bool alpha = false) {
  zov::Object space;
  zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard | (alpha ? 1 : 0),
                                                         space.Out()));
  return space;
}

inline zov::Object Constant(float r, float g, float b, float a = 1) {
  zov::Object space = RGBSpace(true), paint;
  // Alpha comes first in the component order, unlike in the parameters: Constant(1, 0, 0) passes
  // {1, 1, 0, 0}.
  float components[4] = {a, r, g, b};
  zov::Check(P<drw::PaintProcs>().NewConstantServer(space.get(), components, 4, paint.Out()));
  return paint;
}

inline zov::Object NewImage(int width, int height, bool alpha) {
  zov::Object space = RGBSpace(alpha), image;
  DRWIntRect bounds{0, 0, width, height};
  // The depth must match the colour space: four channels of 8 bits make 32, three make 24.
  zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, alpha ? 32 : 24, space.get(), image.Out()));
  return image;
}

// A raster port over a new image, erased.
struct Raster {
  // Members are destroyed in reverse order, so the port is released before the image it draws on.
  zov::Object image, port;
  static Raster Make(int width, int height, bool alpha = false) {
    Raster raster{NewImage(width, height, alpha), {}};
    zov::Check(P<drw::RasterPortProcs>().NewImagePort(raster.image.get(), raster.port.Out()));
    zov::Check(P<drw::RasterPortProcs>().Erase(raster.port.get()));
    return raster;
  }
  // Pixels as RGBA bytes.
  std::vector<std::uint8_t> Pixels() const {
    zov::Object image;
    zov::Check(P<drw::RasterPortProcs>().GetImage(port.get(), image.Out(), nullptr));
    const auto& procs = P<drw::ImageProcs>();
    DRWIntRect b = procs.GetBounds(image.get());
    // Rows are stepped by the byte width, since it may include padding beyond width times bytes
    // per pixel.
    std::uint32_t bpp = procs.GetBitsPerPixel(image.get()) / 8, stride = procs.GetByteWidth(image.get());
    bool alpha = P<drw::ColorSpaceProcs>().HasAlpha(SpaceOf(image.get()).get());
    const std::uint8_t* data = procs.GetPixels(image.get());
    std::vector<std::uint8_t> out;
    for (int y = 0; y < b.y1 - b.y0; ++y)
      for (int x = 0; x < b.x1 - b.x0; ++x) {
        const std::uint8_t* p = data + std::size_t(y) * stride + std::size_t(x) * bpp;
        // Alpha is the first byte of a 32-bit pixel. Stepping past it leaves p at red in both
        // formats: the bytes 255, 10, 20, 30 come out as 10, 20, 30, 255.
        std::uint8_t a = alpha ? *p++ : 255;
        out.insert(out.end(), {p[0], p[1], p[2], a});
      }
    return out;
  }
  static zov::Object SpaceOf(ZOVObject image) {
    zov::Object space;
    zov::Check(P<drw::ImageProcs>().GetColorSpace(image, space.Out()));
    return space;
  }
};

inline zov::Object NewPath(std::initializer_list<DRWPoint> points, std::initializer_list<std::uint32_t> kinds,
                           std::uint32_t rule = kDRWNonZero) {
  std::vector<DRWPoint> p(points);
  std::vector<std::uint32_t> k(kinds);
  zov::Object path;
  // One count, taken from the points, serves both arrays, so the two lists must have the same
  // length.
  zov::Check(P<drw::PathProcs>().NewPath(p.data(), k.data(), std::uint32_t(p.size()), rule, path.Out()));
  return path;
}

inline zov::Object RectPath(float x0, float y0, float x1, float y1) {
  // The closing entry needs a point of its own to keep the lists equal, hence five points for four
  // corners.
  return NewPath({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}},
                 {kDRWMoveTo, kDRWLineTo, kDRWLineTo, kDRWLineTo, kDRWClosePath});
}

// RGBA bytes of a Cairo ARGB32 surface, un-premultiplied.
inline std::vector<std::uint8_t> SurfacePixels(cairo_surface_t* surface) {
  // Cairo may hold back drawing; the flush must come before the pixels are read directly.
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // ARGB32 is defined as a native 32-bit word, so reading words and shifting works in either
      // byte order.
      std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
      std::uint32_t a = p >> 24;
      auto un = [&](std::uint32_t c) {
        // With alpha 128 a stored 64 becomes 64 * 255 / 128 = 127. Zero alpha would divide by zero
        // and gives 0; the cap keeps a channel larger than its alpha from wrapping in 8 bits.
        return std::uint8_t(a ? std::min<std::uint32_t>(255, c * 255 / a) : 0);
      };
      out.insert(out.end(), {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), std::uint8_t(a)});
    }
  return out;
}

inline void SavePNG(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "drw_pictures";
  std::filesystem::create_directories(folder);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
      std::uint32_t a = p[3];
      // Cairo expects premultiplied colour: 200 at alpha 128 is stored as 100. Integer division
      // loses a little, and reading it back gives 199.
      reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride)[x] =
          (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  // Tells Cairo that the pixels were changed behind its back, which is required before it uses the
  // surface again.
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, (folder / (name + ".png")).c_str());
  cairo_surface_destroy(surface);
}

// The share of pixels whose channels differ by more than `tolerance`.
inline double DifferingShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                             int tolerance = 48) {
  // Pictures that cannot be compared get the worst score, so an empty result never passes as a
  // match and the division below never meets zero pixels.
  if (a.size() != b.size() || a.empty()) return 1;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); i += 4)
    for (int c = 0; c < 4; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
        // A pixel counts once however many of its channels differ. At the default tolerance a
        // difference of 48 still passes and 49 counts.
        ++differing;
        break;
      }
  const std::size_t pixels = a.size() / 4;
  return double(differing) / double(pixels);
}

}  // namespace drwtest
