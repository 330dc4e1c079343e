#pragma once
// A reader of SWF movies for tests: it parses a movie on its own terms, checks the rules that a
// player relies on, and paints a frame with Cairo.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swfreader {

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, in twips
};

struct ColorTransform {
  double mult[4] = {1, 1, 1, 1};
  double add[4] = {0, 0, 0, 0};  // 0..255
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Fill {
  std::uint8_t type = 0;
  Color color;
  Matrix matrix;
  std::vector<std::pair<std::uint8_t, Color>> stops;
  double focal = 0;
  std::uint16_t bitmap = 0;
};

struct Line {
  double width = 20;
  std::uint8_t startCap = 0, join = 0, endCap = 0;
  double miterLimit = 3;
  Color color;
};

struct Edge {
  double x0, y0, cx, cy, x1, y1;
  bool curved;
  std::uint32_t fill0, fill1, line;
};

// The styles and edges between two "new styles" records.
struct ShapeLayer {
  std::vector<Fill> fills;
  std::vector<Line> lines;
  std::vector<Edge> edges;
};

struct Shape {
  std::vector<ShapeLayer> layers;
  bool nonZero = false;
};

struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> premultipliedARGB;
};

struct Place {
  std::uint16_t depth = 0;
  std::uint16_t character = 0;
  Matrix matrix;
  ColorTransform cx;
  std::uint16_t clipDepth = 0;
  std::uint8_t blendMode = 0;
  std::string name;
};

struct Timeline {
  // The display list at the end of each frame.
  std::vector<std::map<std::uint16_t, Place>> frames;
};

struct Button {
  std::uint16_t up = 0, over = 0, down = 0, hit = 0;
};

struct Movie {
  std::uint8_t version = 0;
  bool compressed = false;
  double width = 0, height = 0;  // pixels
  double rate = 0;
  std::uint16_t frameCount = 0;
  Color background{255, 255, 255, 255};
  bool as3 = false, network = false;
  std::vector<std::uint16_t> tagCodes;  // in file order
  std::map<std::uint16_t, Shape> shapes;
  std::map<std::uint16_t, Bitmap> bitmaps;
  std::map<std::uint16_t, Timeline> sprites;
  std::map<std::uint16_t, Button> buttons;
  std::map<std::uint16_t, std::vector<std::uint8_t>> binaries;
  std::vector<std::pair<std::uint16_t, std::string>> symbols;
  std::vector<std::vector<std::uint8_t>> abcs;
  Timeline main;

  std::size_t Count(std::uint16_t tag) const;
};

// Fails, with a reason, on a movie that a player would not take: a truncated file, a first tag
// other than the file attributes, a character used before it is defined or defined twice.
std::optional<Movie> Read(std::span<const std::uint8_t> bytes, std::string* error);

// The frame painted at `scale` pixels per movie pixel, on the movie's background. The caller
// destroys the surface.
cairo_surface_t* PaintFrame(const Movie& movie, std::size_t frame, double scale = 1);

}  // namespace swfreader
