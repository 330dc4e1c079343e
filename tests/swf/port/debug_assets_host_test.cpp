// What the drawing library saw, beside the movie: traces of the ports, the page drawn into a picture,
// rasterised states and pages as the library's own images. An export in this process, so that the
// preferences can hold what no script combines: a flattened export that keeps its symbols.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/export_ids.h"
#include "lumapage/export_preferences.h"
#include "support/package_entries.h"
#include "support/swf/swf_reader.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/host_session.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A black band under a multi-state object: a state of a half-transparent red square with an opaque
// blue foot, and an opaque green state.
constexpr const char* kDocument =
    R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
  {"type": "rect", "x": 0, "y": 100, "width": 300, "height": 100, "fill": "#000000"},
  {"type": "rect", "x": 200, "y": 20, "width": 60, "height": 40, "fill": "#0000ff"},
  {"type": "states", "id": "m", "states": [
    {"name": "A", "items": [{"type": "rect", "x": 50, "y": 50, "width": 100, "height": 100, "fill": "#ff0000",
                             "opacity": 0.5},
                            {"type": "rect", "x": 50, "y": 140, "width": 100, "height": 10, "fill": "#0000ff"}]},
    {"name": "B", "items": [{"type": "rect", "x": 50, "y": 50, "width": 100, "height": 100, "fill": "#00ff00"}]}]}]}]}]})";

class DebugAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartHost();
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    prefs_ = QuerySessionPreferences<ISWFExportPreferences>();
    ASSERT_TRUE(prefs_);
    flatten_ = prefs_->GetFlattenTransparency();
    interactivity_ = prefs_->GetInteractivityMode();
    html_ = prefs_->GetGenerateHTML();
    prefs_->SetGenerateHTML(false);
  }
  void TearDown() override {
    unsetenv("LUMAPAGE_EXPORT_DEBUG");
    prefs_->SetFlattenTransparency(flatten_);
    prefs_->SetInteractivityMode(interactivity_);
    prefs_->SetGenerateHTML(html_);
  }

  // Exports the document with the debug switches; answers the folder of the movie's assets (of a
  // package: the folder of the package).
  std::filesystem::path Export(const char* switches, const char* document = kDocument,
                               const char* format = "SWF", const char* output = "out.swf") {
    setenv("LUMAPAGE_EXPORT_DEBUG", switches, 1);
    static int exports = 0;
    folder_ = testing::ScratchFolder() / ("export" + std::to_string(++exports));
    std::filesystem::create_directories(folder_);
    IDataBase* db = testing::MakeDocument(document);
    EXPECT_TRUE(db);
    Ref<IExportProvider> provider;
    Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
    for (const auto& candidate : registry->QueryAllServiceProviders(kExportProviderService))
      if (Ref<IExportProvider> exporter = Query<IExportProvider>(candidate)) provider = exporter;
    EXPECT_TRUE(provider);
    if (!db || !provider) return {};
    host::SetActiveDocument(db);
    {
      Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(folder_ / output));
      Ref<IDocument> root = Query<IDocument>(UIDRef{db, db->GetRootUID()});
      provider->ExportToStream(stream.get(), root.get(), nullptr, KXString(format),
                               ExportUIFlags(kExportUINone));
    }
    host::SetActiveDocument(nullptr);
    if (std::string_view(format) != "SWF") return folder_;
    const std::string bytes = Read(folder_ / "out.swf");
    std::string error;
    auto movie =
        swfreader::Read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error);
    EXPECT_TRUE(movie) << error;
    if (movie) movie_ = *movie;
    return folder_ / "out_Resources";
  }

  // The colour of the last frame at a point of the page, as the movie paints it.
  std::array<int, 3> Painted(int x, int y) const {
    cairo_surface_t* surface = swfreader::PaintFrame(movie_, movie_.main.frames.size() - 1);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(
        data + std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface) + std::ptrdiff_t(x) * 4);
    cairo_surface_destroy(surface);
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
  }

  Ref<ISWFExportPreferences> prefs_;
  std::int32_t flatten_ = 0, interactivity_ = 0;
  bool html_ = true;
  std::filesystem::path folder_;
  swfreader::Movie movie_;
};

TEST_F(DebugAssetsTest, WithoutSwitchesNothingIsWrittenBesideTheMovie) {
  const auto assets = Export("");
  EXPECT_FALSE(std::filesystem::exists(assets));
}

// The page's port and each symbol's port write every call that they receive.
TEST_F(DebugAssetsTest, TracesHoldTheCallsOfThePageAndOfEachSymbol) {
  const auto assets = Export("trace-drawing,trace-flag1");
  const std::string page = Read(assets / "LumapageTrace.txt");
  EXPECT_EQ(page.rfind("%% trace LumapageTrace", 0), 0u) << page.substr(0, 80);
  EXPECT_NE(page.find("MoveTo 200 20"), std::string::npos) << "the blue rectangle";
  EXPECT_NE(page.find("  path "), std::string::npos) << "the first flag lists the paths of fills";
  EXPECT_EQ(page.find("MoveTo 50 50"), std::string::npos) << "the states go to their own ports";
  // One trace for each state of the object, in its own coordinates turned over.
  std::size_t states = 0;
  for (const auto& entry : std::filesystem::directory_iterator(assets)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Symbol ", 0) != 0) continue;
    ++states;
    EXPECT_TRUE(name.ends_with(".txt")) << name;
    const std::string trace = Read(entry.path());
    EXPECT_NE(trace.find("Concat [1 0 0 -1 -50 150]"), std::string::npos) << name;
    EXPECT_NE(trace.find("MoveTo 50 50"), std::string::npos) << name;
  }
  EXPECT_EQ(states, 2u);
}

// A package carries the trace of each spread's port as an entry of its own.
TEST_F(DebugAssetsTest, APackageCarriesTheTraceOfItsSpread) {
  const auto folder = Export("trace-drawing", kDocument, "PackagedZDL", "out.vxd");
  const auto entries = testing::ReadPackage(folder / "out.vxd");
  ASSERT_TRUE(entries);
  std::string trace;
  for (const auto& [name, bytes] : *entries)
    if (name.ends_with("LumapageTrace.txt")) trace = bytes;
  EXPECT_EQ(trace.rfind("%% trace LumapageTrace", 0), 0u) << trace.substr(0, 80);
  EXPECT_NE(trace.find("MoveTo 200 20"), std::string::npos);
}

// The page drawn into a picture of the stage, written beside the movie.
TEST_F(DebugAssetsTest, ARasterRootPortWritesThePageAsAPicture) {
  const auto assets = Export("raster-root-port");
  std::filesystem::path picture;
  for (const auto& entry : std::filesystem::directory_iterator(assets))
    if (entry.path().stem() == "SWFPortRaster") picture = entry.path();
  ASSERT_FALSE(picture.empty());
  const std::string bytes = Read(picture);
  zov::Object image;
  zov::Check(zov::Procs<drw::ImageProcs>().Decode(bytes.data(), bytes.size(), image.Out()));
  const auto& images = zov::Procs<drw::ImageProcs>();
  const DRWIntRect bounds = images.GetBounds(image.get());
  ASSERT_EQ(bounds.x1 - bounds.x0, 300);
  ASSERT_EQ(bounds.y1 - bounds.y0, 200);
  const std::uint32_t stride = images.GetByteWidth(image.get());
  const std::uint32_t bytesPerPixel = images.GetBitsPerPixel(image.get()) / 8;
  const std::uint8_t* pixels = images.GetPixels(image.get());
  auto at = [&](int x, int y) {
    const std::uint8_t* p = pixels + std::size_t(y) * stride + std::size_t(x) * bytesPerPixel;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Upright: the blue rectangle at the top right, the black band below.
  const auto blue = at(230, 40), band = at(280, 180), paper = at(20, 20);
  EXPECT_LT(blue[0], 40);
  EXPECT_GT(blue[2], 215);
  EXPECT_LT(band[0] + band[1] + band[2], 60);
  EXPECT_GT(paper[0] + paper[1] + paper[2], 700);
}

// Flattened, an object with transparency in it has each state as one picture, drawn where the state
// is. The first flag also writes each picture in the library's own form.
TEST_F(DebugAssetsTest, AFlattenedStateWithTransparencyIsOnePicture) {
  prefs_->SetFlattenTransparency(1);
  prefs_->SetInteractivityMode(0);
  const auto assets = Export("trace-flag1");
  EXPECT_EQ(movie_.bitmaps.size(), 2u);
  // The red state at half strength: pink over the paper, dark red over the band.
  const auto overPaper = Painted(100, 75), overBand = Painted(100, 125);
  EXPECT_NEAR(overPaper[0], 255, 12);
  EXPECT_NEAR(overPaper[1], 128, 20);
  EXPECT_NEAR(overBand[0], 128, 20);
  EXPECT_LT(overBand[1], 20);
  const auto foot = Painted(100, 145);
  EXPECT_LT(foot[0], 20) << "the state upright";
  EXPECT_GT(foot[2], 235);
  EXPECT_EQ(Painted(40, 75), (std::array<int, 3>{255, 255, 255})) << "nothing beside the state";

  const std::string drw = Read(assets / "RasterizedObjectState.drw");
  ASSERT_GE(drw.size(), 32u);
  EXPECT_EQ(drw.substr(0, 8), "DRWIMAGE");
  auto word = [&](std::size_t i) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < 4; ++b) value |= std::uint32_t(std::uint8_t(drw[8 + 4 * i + b])) << (8 * b);
    return value;
  };
  EXPECT_EQ(word(0), 100u);  // width at 72 pixels an inch
  EXPECT_EQ(word(1), 100u);
  EXPECT_EQ(word(5), 1u) << "with alpha";
  ASSERT_EQ(drw.size(), 32u + std::size_t(word(3)) * word(1));
  // The middle pixel, alpha first: red at half its strength.
  const std::size_t middle = 32 + std::size_t(word(3)) * 50 + std::size_t(word(2) / 8) * 50;
  EXPECT_NEAR(std::uint8_t(drw[middle]), 128, 2);
  EXPECT_GT(std::uint8_t(drw[middle + 1]), 100);
  EXPECT_EQ(std::uint8_t(drw[middle + 2]), 0);
}

// A rasterised page is saved as it was drawn; the second flag describes each image in the trace.
TEST_F(DebugAssetsTest, ARasterisedPageIsSavedWhenAsked) {
  prefs_->SetRasterizePages(true);
  const auto assets = Export("save-rasterized-page,trace-drawing,trace-flag2");
  prefs_->SetRasterizePages(false);
  const std::string drw = Read(assets / "RasterizedPage.drw");
  ASSERT_GE(drw.size(), 32u);
  EXPECT_EQ(drw.substr(0, 8), "DRWIMAGE");
  const std::string trace = Read(assets / "LumapageTrace.txt");
  EXPECT_NE(trace.find("\n  image 300x200, "), std::string::npos) << trace;
}

}  // namespace
}  // namespace lumapage
