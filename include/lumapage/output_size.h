#pragma once
// The stage size of an exported movie or package, from the pages' measured size and the output-size
// preference.

#include <cstdint>

namespace lumapage {

enum class OutputSizeMode : std::int32_t { kFitPreset = 0, kFitSize = 1, kScale = 2 };

struct OutputSize {
  std::int32_t mode = 2;
  std::int32_t preset = 2;
  std::int32_t width = 1024;
  std::int32_t height = 768;
  double scale = 100.0;  // percent

  // Equal when the integers are and the scales differ by less than 1e-8.
  bool SameAs(const OutputSize& other) const;
};

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PresetSize {
  std::int32_t width;
  std::int32_t height;
};
inline constexpr PresetSize kOutputPresets[] = {{1280, 800}, {1240, 620}, {1024, 768}, {984, 588},
                                                {800, 600},  {760, 420},  {640, 480},  {600, 300}};

// A positive value that is not whole goes up to the next whole number; the rest is truncated.
std::int64_t RoundUp(double value);

// The factor that fits a page of `pageWidth` x `pageHeight` into `width` x `height`: the smaller of the
// two side ratios, the width's on a tie within 1e-8. A side of 0 gives no ratio, so the other side's is
// taken; with both 0 the factor is 1.
double FitRatio(double width, double height, double pageWidth, double pageHeight);

PixelSize ComputeOutputPixelSize(double pageWidth, double pageHeight, const OutputSize& size);

// The extra room that a page-turning book needs around its stage.
std::int32_t ComputeWrapperMargin(std::uint32_t stageWidth, std::uint32_t stageHeight);

struct Segment {
  double x0, y0, x1, y1;
};
// Moves the end of `segment` so that it has `length`; a segment shorter than 1e-8 collapses to its start.
void ScaleSegmentToLength(Segment& segment, double length);

}  // namespace lumapage
