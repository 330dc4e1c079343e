#include "lumapage/output_size.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lumapage {
namespace {

constexpr double kTolerance = 1e-8;
constexpr double kMinimumRatio = 0.01;
constexpr double kMaximumRatio = 10.0;

std::uint32_t RoundUpUnsigned(double value) { return std::uint32_t(RoundUp(value)); }

PixelSize FitInto(double pageWidth, double pageHeight, std::int32_t width, std::int32_t height, bool clamp) {
  double ratio = FitRatio(width, height, pageWidth, pageHeight);
  if (clamp) {
    if (ratio * 100 < 1 - kTolerance)
      ratio = kMinimumRatio;
    else if (ratio * 100 > 1000 + kTolerance)
      ratio = kMaximumRatio;
  }
  return {std::min(std::uint32_t(width), RoundUpUnsigned(pageWidth * ratio)),
          std::min(std::uint32_t(height), RoundUpUnsigned(ratio * pageHeight))};
}

}  // namespace

bool OutputSize::SameAs(const OutputSize& other) const {
  return mode == other.mode && preset == other.preset && width == other.width && height == other.height &&
         std::abs(scale - other.scale) < kTolerance;
}

std::int64_t RoundUp(double value) {
  if (!(value > 0)) return std::int64_t(value);  // also NaN, which truncation would not survive
  double whole = std::trunc(value);
  return std::int64_t(whole == value ? whole : whole + 1);
}

double FitRatio(double width, double height, double pageWidth, double pageHeight) {
  const bool hasX = pageWidth != 0;
  const bool hasY = pageHeight != 0;
  if (!hasX && !hasY) return 1.0;
  if (!hasX) return height / pageHeight;
  if (!hasY) return width / pageWidth;
  const double rx = width / pageWidth;
  const double ry = height / pageHeight;
  return rx - kTolerance > ry ? ry : rx;
}

PixelSize ComputeOutputPixelSize(double pageWidth, double pageHeight, const OutputSize& size) {
  const PixelSize page{RoundUpUnsigned(pageWidth), RoundUpUnsigned(pageHeight)};
  switch (OutputSizeMode(size.mode)) {
    case OutputSizeMode::kFitPreset: {
      if (size.preset < 0 || std::size_t(size.preset) >= std::size(kOutputPresets)) return page;
      const PresetSize preset = kOutputPresets[size.preset];
      return FitInto(pageWidth, pageHeight, preset.width, preset.height, true);
    }
    case OutputSizeMode::kFitSize: return FitInto(pageWidth, pageHeight, size.width, size.height, false);
    case OutputSizeMode::kScale: {
      if (std::abs(size.scale - 100) < kTolerance) return page;
      const double factor = size.scale / 100;
      return {RoundUpUnsigned(factor * pageWidth), RoundUpUnsigned(factor * pageHeight)};
    }
  }
  return page;
}

void ScaleSegmentToLength(Segment& segment, double length) {
  const double dx = segment.x1 - segment.x0;
  const double dy = segment.y1 - segment.y0;
  const double current = dx == 0 ? std::abs(dy) : dy == 0 ? std::abs(dx) : std::sqrt(dx * dx + dy * dy);
  if (current < kTolerance) {
    segment.x1 = segment.x0;
    segment.y1 = segment.y0;
    return;
  }
  segment.x1 = segment.x0 + dx * length / current;
  segment.y1 = segment.y0 + dy * length / current;
}

std::int32_t ComputeWrapperMargin(std::uint32_t stageWidth, std::uint32_t stageHeight) {
  const std::uint32_t halfWidth = stageWidth / 2;  // in whole pixels
  const double x = halfWidth;
  const double h = double(stageHeight);
  const double length = x == 0 ? h : h == 0 ? x : std::sqrt(x * x + h * h);
  Segment segment{x, h, x, -h};
  ScaleSegmentToLength(segment, length);
  return std::int32_t(2 * RoundUp(std::abs(segment.y1)));
}

}  // namespace lumapage
