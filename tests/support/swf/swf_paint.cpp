// Paints one frame of a movie into a PNG file with the tests' own reader.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "swf_reader.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MOVIE FRAME PICTURE.png [SCALE]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // A file that cannot be opened yields no bytes, so Read refuses it as shorter than a header.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  const auto movie = swfreader::Read(bytes, &error);
  if (!movie) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const long frame = std::strtol(argv[2], nullptr, 10);
  // Frames count from 0: a movie of 3 frames takes 0 to 2, and an argument that is no number reads
  // as 0.
  if (frame < 0 || frame >= movie->frameCount) {
    std::fprintf(stderr, "%s: has %u frames\n", argv[1], unsigned(movie->frameCount));
    return 1;
  }
  cairo_surface_t* picture =
      swfreader::PaintFrame(*movie, std::size_t(frame), argc > 4 ? std::atof(argv[4]) : 1);
  const cairo_status_t written = cairo_surface_write_to_png(picture, argv[3]);
  // The surface belongs to this function and is released before the status is tested, so both
  // outcomes free it.
  cairo_surface_destroy(picture);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
    return 1;
  }
  return 0;
}
