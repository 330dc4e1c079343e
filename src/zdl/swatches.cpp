/*
 * Writes the fixed colour swatches into a document through its handler: a computed palette of
 * solid colours first, then a table of gradients. WriteSwatches runs both passes, and each pass
 * opens three nested property lists whose scopers close in reverse order when it returns. A solid
 * swatch carries its RGB colour together with the hue, saturation and lightness that RGBToHLS240
 * derives from it. A failed start or gradient entry throws, and the scopers already open end their
 * elements on the way out.
 */
#include "swatches.h"

#include <algorithm>
#include <span>

namespace lumapage::zdl {
namespace {

// The product must equal kSolidSwatchCount, because DefaultSwatchPalette fills its array up to
// index 11 * 21 + 20 = 251.
constexpr int kColumns = 21;
constexpr int kRows = 12;
constexpr std::array<std::uint32_t, kRows> kSecondColumn{0x000000, 0x333333, 0x666666, 0x999999,
                                                         0xCCCCCC, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                         0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

struct GradientStop {
  double ratio;
  std::uint32_t color;
};
// The stops are a view and not a copy, so the arrays behind kGradients need static storage.
struct Gradient {
  bool radial;
  std::span<const GradientStop> stops;
};

constexpr GradientStop kWhiteToBlack[]{{0.0, 0xFFFFFF}, {1.0, 0x000000}};
constexpr GradientStop kRedToBlack[]{{0.0, 0xFF0000}, {1.0, 0x000000}};
constexpr GradientStop kGreenToBlack[]{{0.0, 0x00FF00}, {1.0, 0x000000}};
constexpr GradientStop kBlueToBlack[]{{0.0, 0x0000FF}, {1.0, 0x000000}};
constexpr GradientStop kSky[]{{0.0, 0x0066FD},
                              {0.376470588235294, 0xFFFFFF},
                              {0.47843137254902, 0xFFFFFF},
                              {0.501960784313725, 0x996600},
                              {0.666666666666667, 0xFFCC00},
                              {1.0, 0xFFFFFF}};
// Starts and ends on red, so the hue circle closes.
constexpr GradientStop kSpectrum[]{{0.0, 0xFF0000},
                                   {0.164705882352941, 0xFFFF00},
                                   {0.364705882352941, 0x00FF00},
                                   {0.498039215686275, 0x00FFFF},
                                   {0.666666666666667, 0x0000FF},
                                   {0.831372549019608, 0xFF00FF},
                                   {1.0, 0xFF0000}};
const std::array<Gradient, 7> kGradients{{{false, kWhiteToBlack},
                                          {true, kWhiteToBlack},
                                          {true, kRedToBlack},
                                          {true, kGreenToBlack},
                                          {true, kBlueToBlack},
                                          {false, kSky},
                                          {false, kSpectrum}}};

struct SolidSwatchScoper : ElementScoper<ScoperKind::kSolidSwatch, &IZDLHandler::EndSolidSwatch> {
  SolidSwatchScoper(IZDLHandler& h, std::uint32_t rgb) : ElementScoper(h, Start(h, rgb)) {}
  // Runs before the base class is constructed. ElementScoper throws on an error result, so
  // EndSolidSwatch is called only for a swatch that started.
  static xkxb::KXBError* Start(IZDLHandler& h, std::uint32_t rgb) {
    const auto color = tvlo::CTVColor::FromPacked(rgb);
    const HLS240 hls = RGBToHLS240(color);
    const tvlo::CTVReal alpha{1.0}, hue{double(hls.hue)}, saturation{double(hls.saturation)},
        lightness{double(hls.lightness)};
    return h.StartSolidSwatch(&color, &alpha, &hue, &saturation, &lightness);
  }
};

// The end of a gradient is checked where the gradient is complete; a destructor never throws, and
// ends, unchecked, only a gradient left open by a failure inside it.
template <ScoperKind Kind, auto EndCall>
class GradientSwatchScoper : public TervaloScoper {
 public:
  GradientSwatchScoper(IZDLHandler& h, xkxb::KXBError* started) : TervaloScoper(h) {
    ThrowOnTervaloError(started);
  }
  ~GradientSwatchScoper() override {
    if (open_) (handler().*EndCall)();
  }
  ScoperKind GetKind() const override { return Kind; }
  void Finish() {
    // Cleared before the end call: if the check throws, the destructor must not end the gradient a
    // second time.
    open_ = false;
    ThrowOnTervaloError((handler().*EndCall)());
  }

 private:
  bool open_ = true;
};
using LinearGradientSwatchScoper =
    GradientSwatchScoper<ScoperKind::kLinearGradientSwatch, &IZDLHandler::EndLinearGradient>;
using RadialGradientSwatchScoper =
    GradientSwatchScoper<ScoperKind::kRadialGradientSwatch, &IZDLHandler::EndRadialGradient>;

void WriteStops(IZDLHandler& h, std::span<const GradientStop> stops) {
  const tvlo::CTVReal alpha{1.0};
  for (const GradientStop& stop : stops) {
    const tvlo::CTVReal ratio{stop.ratio};
    const auto color = tvlo::CTVColor::FromPacked(stop.color);
    ThrowOnTervaloError(h.WriteGradientEntry(&ratio, &color, &alpha));
  }
}

// The end call is part of the scoper's type, hence the two branches. Finish must follow the last
// stop; if a stop throws first, the destructor ends the gradient.
void WriteGradient(IZDLHandler& h, const Gradient& gradient) {
  if (gradient.radial) {
    const tvlo::CTVReal zero{0.0};
    RadialGradientSwatchScoper scoper(h, h.StartRadialGradient(0, 0, &zero));
    WriteStops(h, gradient.stops);
    scoper.Finish();
  } else {
    LinearGradientSwatchScoper scoper(h, h.StartLinearGradient(0, 0));
    WriteStops(h, gradient.stops);
    scoper.Finish();
  }
}

void WriteSolidSwatches(IZDLHandler& h) {
  PropertyScoper<Property::kSolidSwatches> solids(h);
  PropertyScoper<Property::kSwatchGroup> group(h);
  PropertyScoper<Property::kSwatchList> list(h);
  // Each swatch is opened and ended within one turn of the loop, so the swatches are siblings and
  // do not nest.
  for (std::uint32_t rgb : DefaultSwatchPalette()) SolidSwatchScoper swatch(h, rgb);
}

void WriteGradientSwatches(IZDLHandler& h) {
  PropertyScoper<Property::kGradientSwatches> gradients(h);
  PropertyScoper<Property::kSwatchGroup> group(h);
  PropertyScoper<Property::kSwatchList> list(h);
  for (const Gradient& gradient : kGradients) WriteGradient(h, gradient);
}

}  // namespace

HLS240 RGBToHLS240(const tvlo::CTVColor& color) {
  // Rounds 0..255 to 0..240: 255 gives 61327 / 255 = 240, and 51 gives 12367 / 255 = 48.
  auto scale = [](int c) { return (c * 240 + 127) / 255; };
  const int r = scale(color.red), g = scale(color.green), b = scale(color.blue);
  const int max = std::max({r, g, b}), min = std::min({r, g, b});
  const int lightness = (max + min + 1) / 2;
  // A grey has no hue, and returning here keeps d, a divisor below, from being zero. White leaves
  // with lightness 240, ahead of the caps at the end.
  if (max == min) return {0, 0, std::uint16_t(lightness)};
  const int d = max - min;
  // At least 1 in both cases, since max > min here.
  const int n = lightness <= 120 ? max + min : 480 - max - min;
  int saturation = (d * 240 + n / 2) / n;
  auto distance = [&](int c) { return ((max - c) * 240 + d / 2) / d; };
  // Hue is counted in sixths of a unit, 1440 to the circle, and rounded once at the end. Yellow
  // gives 240 - 0 = 240, hue 40. Pure red has g == min and gives 1200 + 240 = 1440, hue 240, which
  // wraps to 0.
  int sixths;
  if (r == max)
    sixths = g != min ? 240 - distance(g) : 1200 + distance(b);
  else if (g == max)
    sixths = b != min ? 720 - distance(b) : 240 + distance(r);
  else
    sixths = r != min ? 1200 - distance(r) : 720 + distance(g);
  int hue = (sixths + 3) / 6;
  if (hue == 240) hue = 0;
  if (saturation == 240) saturation = 239;
  const int light = lightness == 240 ? 239 : lightness;
  return {std::uint16_t(hue), std::uint16_t(saturation), std::uint16_t(light)};
}

std::array<std::uint32_t, kSolidSwatchCount> DefaultSwatchPalette() {
  std::array<std::uint32_t, kSolidSwatchCount> palette{};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      std::uint32_t rgb = 0;
      if (column == 1) {
        rgb = kSecondColumn[row];
      } else if (column >= 3) {
        // Red steps with each block of six columns and by three more in the lower six rows, so
        // every cube colour occurs once. Row 7, column 11 has k = 8: red 0x33 * 4, green 0x33 * 2,
        // blue 0x33 * 1, which is 0xCC6633.
        const int k = column - 3;
        const std::uint32_t red = 0x33 * (k / 6 + 3 * (row / 6)), green = 0x33 * (k % 6),
                            blue = 0x33 * (row % 6);
        rgb = red << 16 | green << 8 | blue;
      }
      palette[row * kColumns + column] = rgb;
    }
  }
  return palette;
}

void WriteSwatches(IZDLHandler& h) {
  WriteSolidSwatches(h);
  WriteGradientSwatches(h);
}

}  // namespace lumapage::zdl
