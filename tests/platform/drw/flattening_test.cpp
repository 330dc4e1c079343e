// The flattener records opaque artwork and plays it into another port, with progress and
// cancelling; the tracing port logs each call and hands it on.

#include "drw_test_support.h"

namespace drwtest {
namespace {

using FlatteningTest = BoundTest;

void Artwork(ZOVObject port) {
  const auto& p = P<drw::PortProcs>();
  zov::Object red = Constant(0.9f, 0.1f, 0.1f), blue = Constant(0.1f, 0.2f, 0.9f, 0.6f);
  p.SetColorServer(port, red.get(), nullptr, 0);
  p.NewPath(port);
  p.Rect(port, 5, 5, 30, 20);
  zov::Check(p.Fill(port));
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
  int cancelAfter = 1 << 30;
};

TEST_F(FlatteningTest, PlaysBackWhatItRecorded) {
  Raster direct = Raster::Make(50, 45);
  Artwork(direct.port.get());

  zov::Object flattener;
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(nullptr, flattener.Out()));
  EXPECT_TRUE(P<drw::FlatteningProcs>().IsFlatteningPort(flattener.get()));
  EXPECT_EQ(P<drw::PortProcs>().GetPortType(flattener.get()), kDRWFlatteningPort);
  Artwork(flattener.get());
  EXPECT_EQ(P<drw::FlatteningProcs>().GetItemCount(flattener.get()),
            5u);  // fill, stroke, group start, fill, group end

  Counter counter;
  ZOVProgressCallbacks calls{&counter, [](void* c, double) { ++static_cast<Counter*>(c)->reports; }, nullptr,
                             nullptr};
  zov::Object progress = zov::Object::Adopt(P<zov::ProgressProcs>().NewProgress(&calls));
  Raster played = Raster::Make(50, 45);
  zov::Check(P<drw::FlatteningProcs>().Play(flattener.get(), played.port.get(), progress.get()));
  EXPECT_GE(counter.reports, 5);
  EXPECT_LE(DifferingShare(direct.Pixels(), played.Pixels(), 3), 0.0);
}

TEST_F(FlatteningTest, CancellingStopsThePlay) {
  zov::Object flattener;
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(nullptr, flattener.Out()));
  Artwork(flattener.get());
  Counter counter{0, 2};
  ZOVProgressCallbacks calls{&counter, [](void* c, double) { ++static_cast<Counter*>(c)->reports; },
                             [](void* c) {
                               auto* held = static_cast<Counter*>(c);
                               return held->reports >= held->cancelAfter;
                             },
                             nullptr};
  zov::Object progress = zov::Object::Adopt(P<zov::ProgressProcs>().NewProgress(&calls));
  Raster played = Raster::Make(50, 45);
  zov::CZOVError error(P<drw::FlatteningProcs>().Play(flattener.get(), played.port.get(), progress.get()));
  EXPECT_EQ(error.ID(), std::int32_t(zov::ErrorID::kCancelled));
  // The first two items were drawn, the group was not.
  std::vector<std::uint8_t> pixels = played.Pixels();
  EXPECT_LT(pixels[(10 * 50 + 10) * 4 + 1], 100);
  EXPECT_EQ(pixels[(35 * 50 + 40) * 4 + 1], 255);
}

TEST_F(FlatteningTest, TracingLogsEachCallAndHandsItOn) {
  Raster raster = Raster::Make(50, 45);
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  DRWTracingPortSettings settings{"page 1", true, false};
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(raster.port.get(), &settings, stream.get()));
  Artwork(raster.port.get());
  zov::String tracing(kDRWTracingInterface);
  using Write = void (*)(ZOVObject, const char*);
  auto write = reinterpret_cast<Write>(
      drw::GetMethod(raster.port.get(), tracing, "TracingPort_Write", "DRWTracingPort_WriteProc"));
  ASSERT_NE(write, nullptr);
  write(raster.port.get(), "%% done");
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  std::string trace(reinterpret_cast<const char*>(data), size);
  for (const char* line :
       {"%% trace page 1", "Fill", "Rect 5 5 30 20", "Stroke", "StartTransparencyGroup", "%% done"})
    EXPECT_NE(trace.find(line), std::string::npos) << line;
  Raster direct = Raster::Make(50, 45);
  Artwork(direct.port.get());
  EXPECT_LE(DifferingShare(direct.Pixels(), raster.Pixels(), 0), 0.0);
}

}  // namespace
}  // namespace drwtest
