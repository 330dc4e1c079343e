// How fast a text-heavy page becomes pixels through the raster port and bytes through the SWF encoder,
// and how fast a page of many transparent squares is flattened.

#include <benchmark/benchmark.h>

#include <string>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "drw/swf_interfaces.h"
#include "zov/zov_handle.h"

namespace {

// Every benchmark here builds a Page before its first call to this, because the Page constructor
// hands the binding the lookup procedure.
template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

// Forty lines of text and forty filled and stroked curves on an A4-sized page.
void DrawPage(ZOVObject port, ZOVObject list, ZOVObject paint) {
  // The baselines run from y = 40 to 40 + 39 * 19 = 781, so all forty lines stay inside the height
  // of 842.
  const auto& p = P<drw::PortProcs>();
  // Set on each call rather than once, since SWFPage passes in a new port for every iteration.
  p.SetColorServer(port, paint, nullptr, 0);
  for (int line = 0; line < 40; ++line) {
    DRWMatrix at{1, 0, 0, 1, 40, 40 + line * 19.0f};
    zov::Check(p.Show(port, list, &at, kDRWTextFill));
    p.NewPath(port);
    p.MoveTo(port, 20, 40 + line * 19.0f);
    p.CurveTo(port, 30, 30 + line * 19.0f, 40, 50 + line * 19.0f, 30, 45 + line * 19.0f);
    p.ClosePath(port);
    zov::Check(p.Fill(port));
    zov::Check(p.Stroke(port));
  }
}

// The font, text list and paint that all three benchmarks share. They are built before the timed
// loops, so finding the font and laying out the text are not part of the figures.
struct Page {
  zov::Object font, text, list, paint;
  Page() {
    // Has to come first: the calls below fetch their procedure tables through the binding.
    zov::InitializeBinding(&DRWLookupProcedure);
    zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Serif", "Regular", font.Out()));
    std::u16string words = u"The quick brown fox jumps over the lazy dog, and on it goes.";
    // Scales the em to 12 units and turns it over: a point at y = 1 in the em lands at -12, which
    // is upwards on a page whose y grows downwards.
    DRWMatrix em{12, 0, 0, -12, 0, 0};
    zov::Check(P<drw::TextProcs>().NewText(font.get(), words.data(), std::uint32_t(words.size()), &em, 0, 0,
                                           text.Out()));
    zov::Check(P<drw::TextListProcs>().NewTextList(text.get(), list.Out()));
    zov::Object space;
    zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, 2, space.Out()));
    const float black[3] = {0, 0, 0};
    zov::Check(P<drw::PaintProcs>().NewConstantServer(space.get(), black, 3, paint.Out()));
  }
};

// Image and port are made once, so the loop times drawing alone; each iteration paints over the
// pixels of the one before.
void RasterPage(benchmark::State& state) {
  Page page;
  zov::Object space, image, port;
  zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, 2, space.Out()));
  DRWIntRect bounds{0, 0, 595, 842};
  zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, space.get(), image.Out()));
  zov::Check(P<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
  for (auto _ : state) DrawPage(port.get(), page.list.get(), page.paint.get());
}
BENCHMARK(RasterPage)->Unit(benchmark::kMillisecond);

// Animation, frame, port and stream are new in each iteration, so the time covers building and
// exporting a one-frame animation. With a shared frame, the drawing would pile up and later
// iterations would export more.
void SWFPage(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    zov::Object animation = zov::Object::Adopt(P<drw::SWFAnimationProcs>().NewSWFAnimation());
    zov::Object frame = zov::Object::Adopt(P<drw::SWFAnimationProcs>().NewFrame(animation.get()));
    zov::Object port = zov::Object::Adopt(
        P<drw::SWFNewPortProcs>().NewPort5(595, 842, 10, frame.get(), frame.get(), animation.get(), nullptr));
    // Maps y to 842 - y, so DrawPage can use the same coordinates as on the raster port: its first
    // baseline, 40, becomes 802.
    DRWMatrix flip{1, 0, 0, -1, 0, 842};
    P<drw::PortProcs>().Concat(port.get(), &flip);
    DrawPage(port.get(), page.list.get(), page.paint.get());
    // Flushed before the export, so that drawing the port still holds is in the animation when
    // Export2 reads it.
    zov::Check(P<drw::SWFNewPortProcs>().FlushGraphics(port.get()));
    zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
    benchmark::DoNotOptimize(P<drw::SWFAnimationProcs>().Export2(animation.get(), stream.get(), 1));
  }
}
BENCHMARK(SWFPage)->Unit(benchmark::kMillisecond);

// 600 half-transparent squares over an A4-sized page, flattened at 300 pixels per inch into a raster
// port: one picture of the page, each group composed over what it covers.
void FlattenPage(benchmark::State& state) {
  Page page;
  const auto& p = P<drw::PortProcs>();
  const DRWRect area{0, 0, 595, 842};
  zov::Object flattener, space, image, port;
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(&area, 300, flattener.Out()));
  // Recorded once, outside the timed loop, which only plays the recording back.
  for (int i = 0; i < 600; ++i) {
    zov::Check(p.GSave(flattener.get()));
    // Alpha and colour are set between GSave and GRestore, so each square starts again from the
    // port's initial state and has to set both itself.
    p.SetAlpha(flattener.get(), 0.5f, false);
    zov::Check(p.StartTransparencyGroup(flattener.get(), nullptr, nullptr, false, false));
    p.SetColorServer(flattener.get(), page.paint.get(), nullptr, 0);
    p.NewPath(flattener.get());
    // The remainders keep each 50-unit square on the page: x ends at 589 at most, y at 839. Square
    // 15 sits at 555 % 540 = 15 and 795 % 790 = 5. No two of the 600 share a position, but many
    // overlap.
    p.Rect(flattener.get(), float((i * 37) % 540), float((i * 53) % 790), 50, 50);
    zov::Check(p.Fill(flattener.get()));
    zov::Check(p.EndTransparencyGroup(flattener.get()));
    zov::Check(p.GRestore(flattener.get()));
  }
  zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, 2, space.Out()));
  DRWIntRect bounds{0, 0, 595, 842};
  zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, space.get(), image.Out()));
  zov::Check(P<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
  for (auto _ : state) zov::Check(P<drw::FlatteningProcs>().Play(flattener.get(), port.get(), nullptr));
}
BENCHMARK(FlattenPage)->Unit(benchmark::kMillisecond);

}  // namespace
