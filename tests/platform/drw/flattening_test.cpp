// The flattener records artwork and plays it into another port, its transparent areas as pictures,
// with progress and cancelling; the tracing port logs each call and hands it on.

#include "drw_test_support.h"

namespace drwtest {
namespace {

using FlatteningTest = BoundTest;

// Draws five painting calls (fill, stroke, group start, fill, group end). The state changes
// between them are not counted as items, so adding or removing a painting call here changes the
// count of 5 that PlaysBackWhatItRecorded expects. The positions matter too, since
// CancellingStopsThePlay reads single pixels inside these shapes.
void Artwork(ZOVObject port) {
  const auto& p = P<drw::PortProcs>();
  zov::Object red = Constant(0.9f, 0.1f, 0.1f), blue = Constant(0.1f, 0.2f, 0.9f, 0.6f);
  p.SetColorServer(port, red.get(), nullptr, 0);
  p.NewPath(port);
  p.Rect(port, 5, 5, 30, 20);
  zov::Check(p.Fill(port));
  // The saved state keeps the translation, rotation, line width and blue paint to the stroke.
  // Without the matching GRestore the group's rectangle below would be moved and turned, and would
  // no longer lie at 25,25 on the page.
  zov::Check(p.GSave(port));
  p.Translate(port, 20, 10);
  p.Rotate(port, 20);
  p.SetLineWidth(port, 3);
  p.SetColorServer(port, blue.get(), nullptr, 0);
  p.NewPath(port);
  p.MoveTo(port, 0, 0);
  p.CurveTo(port, 10, 20, 20, -10, 30, 10);
  zov::Check(p.Stroke(port));
  zov::Check(p.GRestore(port));
  // Set before the group starts, so that the half alpha applies to the group as a whole. Nothing
  // here resets it: the port is left with this alpha, and a second call on the same port would
  // start from it.
  p.SetAlpha(port, 0.5f, false);
  zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, true, false));
  p.SetColorServer(port, red.get(), nullptr, 0);
  p.NewPath(port);
  p.Rect(port, 25, 25, 20, 15);
  zov::Check(p.Fill(port));
  zov::Check(p.EndTransparencyGroup(port));
}

struct Counter {
  int reports = 0;
  // So high that a play of a few items does not reach it; a test that cancels sets its own limit.
  int cancelAfter = 1 << 30;
};

TEST_F(FlatteningTest, PlaysBackWhatItRecorded) {
  Raster direct = Raster::Make(50, 45);
  Artwork(direct.port.get());

  zov::Object flattener;
  // Null bounds are accepted, unlike empty ones, which RefusesAResolutionOrBoundsItCannotUse
  // expects to be refused.
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(nullptr, 72, flattener.Out()));
  EXPECT_TRUE(P<drw::FlatteningProcs>().IsFlatteningPort(flattener.get()));
  EXPECT_EQ(P<drw::PortProcs>().GetPortType(flattener.get()), kDRWFlatteningPort);
  Artwork(flattener.get());
  EXPECT_EQ(P<drw::FlatteningProcs>().GetItemCount(flattener.get()),
            5u);  // fill, stroke, group start, fill, group end

  // The callbacks reach the counter through a bare pointer, so it is declared before the progress
  // object and outlives it.
  Counter counter;
  ZOVProgressCallbacks calls{&counter, [](void* c, double) { ++static_cast<Counter*>(c)->reports; }, nullptr,
                             nullptr};
  zov::Object progress = zov::Object::Adopt(P<zov::ProgressProcs>().NewProgress(&calls));
  Raster played = Raster::Make(50, 45);
  zov::Check(P<drw::FlatteningProcs>().Play(flattener.get(), played.port.get(), progress.get()));
  // At least one report for each of the five recorded items; more are allowed.
  EXPECT_GE(counter.reports, 5);
  EXPECT_LE(DifferingShare(direct.Pixels(), played.Pixels(), 3), 0.0);
}

TEST_F(FlatteningTest, CancellingStopsThePlay) {
  zov::Object flattener;
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(nullptr, 72, flattener.Out()));
  Artwork(flattener.get());
  // Starts with no reports and asks to cancel from the second one on. As the count does not fall,
  // the answer stays true once it has turned true.
  Counter counter{0, 2};
  ZOVProgressCallbacks calls{&counter, [](void* c, double) { ++static_cast<Counter*>(c)->reports; },
                             [](void* c) {
                               auto* held = static_cast<Counter*>(c);
                               return held->reports >= held->cancelAfter;
                             },
                             nullptr};
  zov::Object progress = zov::Object::Adopt(P<zov::ProgressProcs>().NewProgress(&calls));
  Raster played = Raster::Make(50, 45);
  // The result goes into an error object rather than through Check, because the failure is what is
  // wanted here and Check would throw it.
  zov::CZOVError error(P<drw::FlatteningProcs>().Play(flattener.get(), played.port.get(), progress.get()));
  EXPECT_EQ(error.ID(), std::int32_t(zov::ErrorID::kCancelled));
  // The first two items were drawn, the group was not.
  std::vector<std::uint8_t> pixels = played.Pixels();
  // The index is (row * width + column) * 4 + channel. This one is the green byte at x 10, y 10,
  // inside the first rectangle (5 to 35 across, 5 to 25 down), where red paint with 0.1 of green
  // gives about 26. The next one is at x 40, y 35, inside the group's rectangle, and an untouched
  // background leaves it at 255.
  EXPECT_LT(pixels[(10 * 50 + 10) * 4 + 1], 100);
  EXPECT_EQ(pixels[(35 * 50 + 40) * 4 + 1], 255);
}

// What a played flattener hands its target, as the tracing port writes it.
std::string PlayTraced(ZOVObject flattener, Raster& target) {
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  DRWTracingPortSettings settings{"played", false, false};
  // Has to come before Play, or the calls would reach the target without being logged. The target
  // still draws them, so the caller can compare its pixels afterwards.
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(target.port.get(), &settings, stream.get()));
  zov::Check(P<drw::FlatteningProcs>().Play(flattener, target.port.get(), nullptr));
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  // Copies the bytes into the string while the stream that holds them is still alive; it is
  // released on return.
  return {reinterpret_cast<const char*>(data), size};
}

// Moves on by one character after each match, so overlapping matches count: "aa" is found twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// An opaque square apart, one under a half-transparent group, a multiply square over that group and
// a soft-masked square apart from the rest.
void TransparentArtwork(ZOVObject port) {
  const auto& p = P<drw::PortProcs>();
  zov::Object red = Constant(0.9f, 0.1f, 0.1f), blue = Constant(0.1f, 0.2f, 0.9f),
              green = Constant(0.2f, 0.8f, 0.3f), mask = Constant(0, 0, 0, 0.3f);
  // Each square begins a new path, so a fill paints that square alone and not the earlier ones
  // again.
  auto square = [&](ZOVObject paint, float x, float y, float side) {
    p.SetColorServer(port, paint, nullptr, 0);
    p.NewPath(port);
    p.Rect(port, x, y, side, side);
    zov::Check(p.Fill(port));
  };
  square(red.get(), 5, 5, 20);
  square(blue.get(), 40, 5, 40);
  // Keeps the half alpha to the group. The group's green square covers 60 to 90 across and 25 to
  // 55 down, so it overlaps the lower right corner of the blue one.
  zov::Check(p.GSave(port));
  p.SetAlpha(port, 0.5f, false);
  zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, false, false));
  square(green.get(), 60, 25, 30);
  zov::Check(p.EndTransparencyGroup(port));
  zov::Check(p.GRestore(port));
  zov::Check(p.GSave(port));
  p.SetBlendingMode(port, kDRWBlendMultiply);
  // Covers 80 to 100 across and 45 to 65 down, overlapping the group's corner. That overlap makes
  // the two one transparent area, 60 to 100 by 25 to 65, which is 40 by 40.
  square(red.get(), 80, 45, 20);
  zov::Check(p.GRestore(port));
  zov::Check(p.GSave(port));
  p.SetAlphaServer(port, mask.get(), nullptr, 0);
  zov::Check(p.StartTransparencyGroup(port, nullptr, nullptr, false, false));
  // Covers 10 to 30 across and 70 to 90 down and touches no other square, so it becomes a 20 by 20
  // area of its own.
  square(blue.get(), 10, 70, 20);
  zov::Check(p.EndTransparencyGroup(port));
  zov::Check(p.GRestore(port));
}

TEST_F(FlatteningTest, TransparentAreasBecomePicturesAndTheRestStaysVector) {
  const DRWRect area{0, 0, 120, 100};
  Raster direct = Raster::Make(120, 100);
  TransparentArtwork(direct.port.get());

  struct Case {
    float resolution;
    const char* pictures;  // the two areas' picture sizes: the group with the multiply square, the mask
  };
  // Picture sizes grow with the resolution over 72: the 40 unit area gives 40 pixels at 72 and 40
  // * 144 / 72 = 80 at 144.
  for (const Case& c : {Case{72, "image(40x40) image(20x20)"}, Case{144, "image(80x80) image(40x40)"}}) {
    SCOPED_TRACE(c.resolution);
    zov::Object flattener;
    zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(&area, c.resolution, flattener.Out()));
    TransparentArtwork(flattener.get());
    Raster played = Raster::Make(120, 100);
    const std::string trace = PlayTraced(flattener.get(), played);
    // The red square whole, the blue one cut where the group's area begins; nothing else is filled
    // with a colour.
    EXPECT_EQ(Count(trace, "SetColorServer paint(0)"), 2u) << trace;
    // The name without its prefix matches both the start and the end of a group. Neither may reach
    // the target, since the pictures already hold the blended result.
    EXPECT_EQ(Count(trace, "TransparencyGroup"), 0u) << trace;
    EXPECT_EQ(Count(trace, "SetBlendingMode 1"), 0u) << trace;
    // Must stop the test here: with a picture missing, find would return npos, and npos + 6 wraps
    // round to 5, so the cutting below would work on the wrong text.
    ASSERT_EQ(Count(trace, "Image image("), 2u) << trace;
    // Skipping the six characters of "Image " leaves text that begins with "image(", so the next
    // search finds the second picture and not this one again. Each piece is then cut after its
    // first closing bracket, giving for example "image(40x40)".
    const std::string first = trace.substr(trace.find("Image image(") + 6);
    const std::string second = first.substr(first.find("Image image(") + 6);
    EXPECT_EQ(first.substr(0, first.find(')') + 1) + " " + second.substr(0, second.find(')') + 1),
              c.pictures);
    // Of 12000 pixels, at most 60 may count as differing.
    EXPECT_LE(DifferingShare(direct.Pixels(), played.Pixels(), 8), 0.005);
  }
}

TEST_F(FlatteningTest, RefusesAResolutionOrBoundsItCannotUse) {
  const DRWRect empty{10, 10, 10, 40};
  // Each case has one fault: the first three pair acceptable null bounds with a bad resolution,
  // the last pairs a good resolution with bounds of no width (10 to 10).
  for (auto [bounds, resolution] :
       {std::pair<const DRWRect*, float>{nullptr, 0}, {nullptr, -72}, {nullptr, 1e6f}, {&empty, 72}}) {
    zov::Object flattener;
    zov::CZOVError error(P<drw::FlatteningProcs>().NewFlatteningPort(bounds, resolution, flattener.Out()));
    EXPECT_EQ(error.ID(), std::int32_t(zov::ErrorID::kBadArgument)) << resolution;
    EXPECT_FALSE(flattener);
  }
}

TEST_F(FlatteningTest, TracingLogsEachCallAndHandsItOn) {
  Raster raster = Raster::Make(50, 45);
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  DRWTracingPortSettings settings{"page 1", true, false};
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(raster.port.get(), &settings, stream.get()));
  Artwork(raster.port.get());
  zov::String tracing(kDRWTracingInterface);
  using Write = void (*)(ZOVObject, const char*);
  // The cast supplies the signature by hand. The compiler cannot check it against the port's
  // method, so Write has to be changed along with it.
  auto write = reinterpret_cast<Write>(
      drw::GetMethod(raster.port.get(), tracing, "TracingPort_Write", "DRWTracingPort_WriteProc"));
  ASSERT_NE(write, nullptr);
  // Goes into the same stream as the logged calls, and must be written before the stream's data
  // and size are read below.
  write(raster.port.get(), "%% done");
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  std::string trace(reinterpret_cast<const char*>(data), size);
  for (const char* line :
       {"%% trace page 1", "Fill", "Rect 5 5 30 20", "Stroke", "StartTransparencyGroup", "%% done"})
    EXPECT_NE(trace.find(line), std::string::npos) << line;
  Raster direct = Raster::Make(50, 45);
  Artwork(direct.port.get());
  // Drawing through the tracing port has to give the same picture as drawing without it.
  EXPECT_LE(DifferingShare(direct.Pixels(), raster.Pixels(), 0), 0.0);
}

}  // namespace
}  // namespace drwtest
