// The export step that both formats share, driven by a controller of the test's own.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "drawing/drawing_ids.h"
#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "graphics/recording_graphics_port.h"
#include "lumapage/lumapage_drw_port.h"
#include "lumapage/lumapage_export_controller.h"
#include "object_model/host_registry.h"
#include "support/quiet_page_port.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/ui.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

// The host creates the controller and the port from their class IDs, so a test cannot hand them
// anything. It sets this shared record before the export, they act on it, and the test reads back
// what they logged.
struct Script {
  std::vector<std::string> calls;
  // Counted from 1; the default of -1 matches no spread.
  int failAtSpread = -1;  // the spread whose drawing raises a library error
  std::string raiseIn;    // the step of the second spread, or "finish", that raises one
  // The number of ports asked for so far, raised before anything else happens to a spread, so
  // during its drawing it is that spread's number.
  int spreads = 0;
  // When off, each page is exported on its own.
  bool exportSpreads = true;
  zov::Object rasterPort;  // when set, every spread is drawn into it
  bool rasterizePages = false;
  bool layersApart = false;
  // At 1 transparency is flattened; at another value the controller asks the view port to keep it.
  std::int32_t flattenTransparency = 1;
  // When set, every spread is drawn into a Lumapage DRW port around it.
  GraphicsSmartPtr<lumapage::testing::RecordingGraphicsPort> format;
};
// Created at first use. Assigning a fresh Script also lets go of the ports it holds, which is why
// tests that set one do so at their end.
Script& TheScript() {
  static Script script;
  return script;
}

// The first two name classes and the last two implementations; the declarations further down join
// them.
constexpr ClassID kStepControllerBoss{0x7F3F0E21};
constexpr ClassID kStepPortBoss{0x7F3F0E22};
constexpr ImplementationID kStepControllerImpl{0x7F3F0E31};
constexpr ImplementationID kStepPortImpl{0x7F3F0E32};

// A step within a spread fails only at the second one, so the log shows one spread that went well
// before it. "finish" comes after the last spread, when the count is 3 in this fixture, so it is
// exempt from that condition.
void RaiseIn(const std::string& step) {
  if (TheScript().raiseIn == step && (step == "finish" || TheScript().spreads == 2))
    throw zov::CZOVError("broken", zov::kDomain, 1);
}

// Draws like a quiet port and logs how the export step treats it.
class StepPort : public lumapage::testing::QuietPagePort {
 public:
  using QuietPagePort::QuietPagePort;
  ErrorCode CompleteSpread() override {
    // Raised before the entry is logged, so a failed completion shows up as "abandon" without
    // "complete".
    RaiseIn("complete");
    TheScript().calls.push_back("complete");
    return kSuccess;
  }
  void AbandonSpread() override { TheScript().calls.push_back("abandon"); }
  ErrorCode BeginLayer(const UIDRef& layer) override {
    // The name is logged so that the order of the layers can be checked.
    TheScript().calls.push_back("layer " + Query<ISpreadLayer>(layer)->GetName().GetUTF8String());
    return kSuccess;
  }
  ErrorCode EndLayer(const UIDRef&) override {
    TheScript().calls.push_back("end layer");
    return kSuccess;
  }
};

// Supplies the parts that a format has to provide and logs them, while Export itself is inherited
// and is what the tests examine.
class StepController : public LumapageExportController {
 public:
  using LumapageExportController::LumapageExportController;
  ErrorCode BeginExport(IKXStream*, const UIDList& list, bool, bool&) override {
    // The size is that of the list prepared by the step, not of the caller's: the fixture passes
    // four pages, and with whole spreads this logs "begin 3".
    TheScript().calls.push_back("begin " + std::to_string(list.size()));
    return kSuccess;
  }
  Ref<IKXUnknown> CreatePortForSpread(const UIDRef&, KXMatrix&) override {
    // Counted and logged before the error, so a spread whose port could not be made still appears
    // in the log.
    ++TheScript().spreads;
    TheScript().calls.push_back("spread");
    RaiseIn("port");
    Ref<IKXUnknown> boss = CreateObject<IKXUnknown>(kStepPortBoss);
    // A format port wins over a raster port. With neither, a new graphics state port takes the
    // drawing, for tests that look only at the calls.
    zov::Object port = TheScript().rasterPort;
    if (TheScript().format) port = CreateLumoDRWPort(TheScript().format).object();
    if (!port) zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
    Query<IDRWPortHolder>(boss)->SetDRWPort(port.get());
    return boss;
  }
  // As the movie's controller: transparency is kept where it is not flattened.
  void SetUpViewPort(IKXUnknown* graphicsPort) override {
    // Must agree with the option given in GetOptions, which reads the same field.
    if (TheScript().flattenTransparency != 1)
      if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(graphicsPort))
        attributes->SetAttr(view_port_attributes::kKeepTransparency, 1);
    // The view port is set up once the spread has its port, so an error from here counts as one
    // raised during drawing and leads to "abandon".
    if (TheScript().spreads == TheScript().failAtSpread) throw zov::CZOVError("broken", zov::kDomain, 1);
    RaiseIn("draw");
  }
  ErrorCode FinishExport() override {
    RaiseIn("finish");
    TheScript().calls.push_back("finish");
    return kSuccess;
  }
  void AbortExport() override { TheScript().calls.push_back("abort"); }
  // As large as the raster ports that the tests use, so stage units and pixels coincide.
  void GetStageSize(std::int32_t& width, std::int32_t& height) override { width = height = 100; }
  // Read from the script at each export, so one controller can be run with different options.
  void GetOptions(ExportOptions& options) override {
    options.exportSpreads = TheScript().exportSpreads;
    options.bracketDrawing = false;
    options.rasterizePages = TheScript().rasterizePages;
    options.drawLayersSeparately = TheScript().layersApart;
    options.flattenTransparency = TheScript().flattenTransparency;
  }
  void GetBounds(KXRect& bounds) override { bounds = {0, 0, 100, 100}; }
  // The paper is painted first. The pixel tests rely on it for their white background, and the
  // failing fill is this one.
  bool WantsPaperColor() override { return true; }
  // The step has to manage without an asset manager.
  AssetManager* GetAssetManager() override { return nullptr; }
};

// Registers the implementations under their IDs before the classes below can be created from them.
TESSARYN_HOST_IMPLEMENTATION(StepController, kStepControllerImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(StepPort, kStepPortImpl.Get(), false)
host::HostDeclaration stepClasses{[] {
  // The controller's class has no parent and one interface.
  host::DeclareHostClass(
      {kStepControllerBoss, kInvalidClass, {{kExportControllerIID, kStepControllerImpl}}, "step"});
  // The port's class builds on the host's drawing port, which brings the interfaces not listed
  // here, such as the holder that receives the DRW port.
  host::DeclareHostClass(
      {kStepPortBoss, host::kDrawingPortClass, {{ILumapagePort::kDefaultIID, kStepPortImpl}}, "step port"});
}};

// Runs one controller over a document of three spreads and four pages: two pages on the first
// spread, one on each of the others.
class ExportStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    // The library has to be bound before a test or the controller asks for its procedures.
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    // The script is static and would otherwise carry the calls and options of the previous test.
    TheScript() = Script{};
    host::ResetCancel();
    document_ = lumapage::testing::MakeDocument(
        R"({"page": {"width": 612, "height": 792}, "spreads": [{"pages": [{"items": [
            {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#ff0000"}]}, {"items": []}]},
            {"pages": [{"items": []}]}, {"pages": [{"items": []}]}]})");
    ASSERT_TRUE(document_);
    Ref<IPageList> pages = Query<IPageList>(UIDRef{document_, document_->GetRootUID()});
    pages_ = UIDList(document_);
    // The pages are listed singly; joining them into spreads is left to the export step.
    for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) pages_.push_back(pages->GetNthPageUID(i));
    controller_ = CreateObject<ILumapageExportController>(kStepControllerBoss);
    ASSERT_TRUE(controller_);
  }
  // A scripted cancel would otherwise reach the next test that exports.
  void TearDown() override { host::ResetCancel(); }

  // There is no stream, since the test's controller ignores it. The last argument is false for
  // pages and true for a selection of items.
  ErrorCode Export(std::int32_t uiFlags) {
    return controller_->Export(nullptr, &pages_, uiFlags, "SWF", false);
  }

  IDataBase* document_ = nullptr;
  UIDList pages_;
  // Some tests export several times through the same controller, so nothing from one export may
  // linger into the next, even after a failure.
  Ref<ILumapageExportController> controller_;
};

using Calls = std::vector<std::string>;

TEST_F(ExportStepTest, DrawsEachSpreadOnceThenFinishes) {
  EXPECT_EQ(Export(0), kSuccess);
  // The first spread holds two pages but is drawn once.
  EXPECT_EQ(TheScript().calls,
            (Calls{"begin 3", "spread", "complete", "spread", "complete", "spread", "complete", "finish"}));
  TheScript() = Script{};
  TheScript().exportSpreads = false;
  EXPECT_EQ(Export(0), kSuccess);
  EXPECT_EQ(TheScript().spreads, 4);  // each page on its own
}

// A library error while a spread is drawn abandons it and aborts the export with its code.
TEST_F(ExportStepTest, ALibraryErrorAbandonsTheSpreadAndAborts) {
  TheScript().failAtSpread = 2;
  // The library errors in these tests carry code 1 in zov::kDomain, and 259 is what the export
  // returns for them.
  EXPECT_EQ(Export(0), 259);
  // The third spread is never asked for, and "finish" is missing: an export ends with either
  // "finish" or "abort".
  EXPECT_EQ(TheScript().calls, (Calls{"begin 3", "spread", "complete", "spread", "abandon", "abort"}));
}

// Wherever a spread or the end of the export raises a library error, the export fails with its code
// and the controller aborts; a spread begun is abandoned.
TEST_F(ExportStepTest, ALibraryErrorRaisedAnywhereFailsTheExport) {
  // What has been begun decides the log. Without a port there is nothing to abandon; after the
  // last spread is complete none is open, so an error at the finish brings only the abort.
  const struct {
    const char* step;
    Calls calls;
  } cases[] = {
      {"port", {"begin 3", "spread", "complete", "spread", "abort"}},
      {"draw", {"begin 3", "spread", "complete", "spread", "abandon", "abort"}},
      {"complete", {"begin 3", "spread", "complete", "spread", "abandon", "abort"}},
      {"finish", {"begin 3", "spread", "complete", "spread", "complete", "spread", "complete", "abort"}},
  };
  for (const auto& c : cases) {
    TheScript() = Script{};
    TheScript().raiseIn = c.step;
    EXPECT_EQ(Export(0), 259) << c.step;
    EXPECT_EQ(TheScript().calls, c.calls) << c.step;
  }
  TheScript() = Script{};
}

TEST_F(ExportStepTest, CancellingStopsAtTheNextSpread) {
  host::ScriptCancel(2);
  // The flag turns on the progress display, whose log is read below; the other tests pass 0.
  EXPECT_EQ(Export(1), kCancel);
  // The second spread already has its port when the cancel takes effect, so it is abandoned like a
  // spread that failed.
  EXPECT_EQ(TheScript().calls, (Calls{"begin 3", "spread", "complete", "spread", "abandon", "abort"}));
  auto log = host::TakeProgressLog();
  ASSERT_FALSE(log.empty());
  // One step for each spread, not for each of the four pages.
  EXPECT_EQ(log.front().max, 3);
}

// A format port that cannot fill.
class UnfillablePort : public lumapage::testing::RecordingGraphicsPort {
 public:
  zov::CZOVError Fill(const GState&) override {
    // Logged before failing, so the test can see how far the drawing came.
    calls.emplace_back("Fill");
    return zov::CZOVError("cannot fill", zov::kDomain, 1);
  }
};

// A library error raised while the page is drawn still ends the page that the port began.
TEST_F(ExportStepTest, APageBegunIsEndedWhenItsDrawingFails) {
  TheScript().format = MakeGraphicsObject<UnfillablePort>();
  EXPECT_EQ(Export(0), 259);
  // A copy, so that entries can be removed without touching the port's own log.
  std::vector<std::string> drawn = TheScript().format->calls;
  // How often the matrix is asked for does not matter here.
  std::erase_if(drawn,
                [](const std::string& call) { return call.find("InitialMatrix") != std::string::npos; });
  // Fatal on purpose, because the lines below index the three entries.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_TRUE(drawn[0].starts_with("BeginPage")) << drawn[0];
  EXPECT_EQ(drawn[1], "Fill");  // the paper
  EXPECT_EQ(drawn[2], "EndPage");
  // The very first fill fails, so no spread is completed.
  EXPECT_EQ(TheScript().calls, (Calls{"begin 3", "spread", "abandon", "abort"}));
  TheScript() = Script{};
}

// A format port that notes the transparency groups opened in a blending space.
class GroupingPort : public lumapage::testing::RecordingGraphicsPort {
 public:
  zov::CZOVError StartTransparencyGroup(const DRWRect& bounds, ZOVObject colorSpace, bool, bool,
                                        const GState&) override {
    // A group without a colour space is let through unrecorded; only one with a blending space
    // counts here.
    if (colorSpace)
      calls.push_back(fmt::format("Group {} {} {} {}", bounds.x0, bounds.y0, bounds.x1, bounds.y1));
    return {};
  }
};

// With group-transparent-items on, a spread that holds transparency is composed as one group in the
// document's blending space; a spread without is not, nor one drawn layer by layer.
TEST_F(ExportStepTest, ASpreadWithTransparencyIsOneGroupInTheBlendingSpace) {
  // The first page has a half-opaque item and the second an opaque one. The page is 100 by 80 and
  // the item 20 by 20, so the expected bounds show that the group spans the page and not just the
  // item.
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 80}, "spreads": [
          {"pages": [{"items": [
            {"type": "rect", "x": 10, "y": 10, "width": 20, "height": 20, "fill": "#ff0000", "opacity": 0.5}]}]},
          {"pages": [{"items": [{"type": "rect", "x": 10, "y": 10, "width": 20, "height": 20, "fill": "#ff0000"}]}]}]})");
  ASSERT_TRUE(document);
  Ref<IPageList> pages = Query<IPageList>(UIDRef{document, document->GetRootUID()});
  const struct {
    std::int32_t page;
    bool layersApart;
    std::vector<std::string> groups;
  } cases[] = {{0, false, {"Group 0 0 100 80"}}, {1, false, {}}, {0, true, {}}};
  for (const auto& c : cases) {
    TheScript() = Script{};
    TheScript().format = MakeGraphicsObject<GroupingPort>();
    TheScript().layersApart = c.layersApart;
    // Groups reach the format port only when transparency is kept.
    TheScript().flattenTransparency = 0;
    UIDList list(document);
    list.push_back(pages->GetNthPageUID(c.page));
    ASSERT_EQ(controller_->Export(nullptr, &list, 0, "SWF", false), kSuccess);
    EXPECT_EQ(TheScript().format->Calls("Group"), c.groups) << c.page << " " << c.layersApart;
  }
  TheScript() = Script{};
}

// The RGB bytes of one pixel of a raster port's image.
std::array<int, 3> PixelAt(ZOVObject port, int x, int y) {
  // Holds the image while its pixels are read through the bare pointer below.
  zov::Object image;
  zov::Check(zov::Procs<drw::RasterPortProcs>().GetImage(port, image.Out(), nullptr));
  const auto& images = zov::Procs<drw::ImageProcs>();
  const std::uint32_t bytes = images.GetBitsPerPixel(image.get()) / 8;
  // Rows are stepped by the byte width, which may exceed the pixels' own bytes because of padding.
  // At 24 bits, pixel (10, 50) lies 50 byte widths and 30 bytes from the start. The coordinates
  // are not checked against the image.
  const std::uint8_t* p = images.GetPixels(image.get()) + std::size_t(y) * images.GetByteWidth(image.get()) +
                          std::size_t(x) * bytes;
  return {p[0], p[1], p[2]};
}

// A square RGB image of 24 bits per pixel with a port that draws into it. Only the port is
// returned; the image is later fetched back from it.
zov::Object NewRasterPort(int side) {
  zov::Object space, image, port;
  const DRWIntRect size{0, 0, side, side};
  zov::Check(
      zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  zov::Check(zov::Procs<drw::ImageProcs>().NewAlloc(&size, 24, space.get(), image.Out()));
  zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
  return port;
}

// Only the selected item is drawn, at its place inside its group; its neighbours are left out.
TEST_F(ExportStepTest, ASelectionDrawsOnlyItsItems) {
  // On the page "a" covers 10 to 30 both ways. The group moves its items by 40, so "b" covers 50
  // to 70 both ways, and "c" 10 to 30 across and 50 to 70 down.
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "spreads": [{"pages": [{"items": [
          {"type": "rect", "id": "a", "x": 10, "y": 10, "width": 20, "height": 20, "fill": "#ff0000"},
          {"type": "group", "transform": [1, 0, 0, 1, 40, 40], "items": [
            {"type": "rect", "id": "b", "x": 10, "y": 10, "width": 20, "height": 20, "fill": "#00ff00"},
            {"type": "rect", "id": "c", "x": -30, "y": 10, "width": 20, "height": 20, "fill": "#0000ff"}]}]}]}]})");
  ASSERT_TRUE(document);
  zov::Object image;
  const DRWIntRect size{0, 0, 100, 100};
  zov::Object space;
  zov::Check(
      zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  zov::Check(zov::Procs<drw::ImageProcs>().NewAlloc(&size, 24, space.get(), image.Out()));
  zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), TheScript().rasterPort.Out()));
  UIDList selected(document);
  // Given in reverse of the document's order.
  selected.push_back(lumapage::testing::ItemByID(document, "b").uid);
  selected.push_back(lumapage::testing::ItemByID(document, "a").uid);

  ASSERT_EQ(controller_->Export(nullptr, &selected, 0, "SWF", true), kSuccess);
  ZOVObject port = TheScript().rasterPort.get();
  // The stage starts at the selection's corner (10, 10); "c" lies between the two and is left out.
  using RGB = std::array<int, 3>;
  // Less the corner (10, 10), "a" covers 0 to 20 and "b" 40 to 60, so these two points are their
  // centres. The third is the centre of where "c" would be, and shows paper.
  EXPECT_EQ(PixelAt(port, 10, 10), (RGB{255, 0, 0}));
  EXPECT_EQ(PixelAt(port, 50, 50), (RGB{0, 255, 0}));
  EXPECT_EQ(PixelAt(port, 10, 50), (RGB{255, 255, 255}));
  TheScript() = Script{};
}

// Two selected items inside one button draw the button once: a half-opaque fill drawn twice would be
// darker.
TEST_F(ExportStepTest, ItemsInsideOneButtonDrawItOnce) {
  TheScript().rasterPort = NewRasterPort(100);
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "spreads": [{"pages": [{"items": [
          {"type": "button", "id": "go", "states": {"up": [
            {"type": "rect", "id": "p", "x": 0, "y": 0, "width": 50, "height": 50, "fill": "#ff0000", "opacity": 0.5},
            {"type": "rect", "id": "q", "x": 50, "y": 50, "width": 50, "height": 50, "fill": "#ff0000",
             "opacity": 0.5}]}}]}]}]})");
  ASSERT_TRUE(document);
  UIDList selected(document);
  // Both items sit in the same state of the button, so each of them leads to the same button.
  for (const char* id : {"p", "q"}) selected.push_back(lumapage::testing::ItemByID(document, id).uid);
  ASSERT_EQ(controller_->Export(nullptr, &selected, 0, "SWF", true), kSuccess);
  // The middle of "p", which "q" does not touch.
  const std::array<int, 3> once = PixelAt(TheScript().rasterPort.get(), 25, 25);
  EXPECT_EQ(once[0], 255);
  // Half-opaque red over white leaves about 128 of green; a second coat would bring it down to
  // about 64. The margin of 2 allows for rounding.
  EXPECT_NEAR(once[1], 128, 2);
  TheScript() = Script{};
}

// A rasterised spread is one image of the whole spread at its place on the stage.
TEST_F(ExportStepTest, ARasterisedSpreadIsDrawnAsOneImage) {
  TheScript().rasterPort = NewRasterPort(100);
  TheScript().rasterizePages = true;
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "spreads": [{"pages": [{"items": [
          {"type": "rect", "x": 20, "y": 30, "width": 40, "height": 20, "fill": "#0000ff"}]}]}]})");
  ASSERT_TRUE(document);
  UIDList pages(document);
  pages.push_back(Query<IPageList>(UIDRef{document, document->GetRootUID()})->GetNthPageUID(0));
  ASSERT_EQ(controller_->Export(nullptr, &pages, 0, "SWF", false), kSuccess);
  using RGB = std::array<int, 3>;
  ZOVObject port = TheScript().rasterPort.get();
  // The rectangle covers 20 to 60 across and 30 to 50 down, so this point is inside it and the
  // next outside. An image placed or scaled wrongly would miss one of them.
  EXPECT_EQ(PixelAt(port, 40, 40), (RGB{0, 0, 255}));
  EXPECT_EQ(PixelAt(port, 10, 10), (RGB{255, 255, 255}));
  TheScript() = Script{};
}

// Layer by layer: one pass for each document layer, the last one first, each with only its own items.
TEST_F(ExportStepTest, LayersAreDrawnEachInAPassOfItsOwn) {
  // Both passes draw into this one port, so the second must leave the first one's pixels standing.
  TheScript().rasterPort = NewRasterPort(100);
  TheScript().layersApart = true;
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "layers": ["back", "front"], "spreads": [{"pages": [{"items": [
          {"type": "rect", "layer": "back", "x": 0, "y": 0, "width": 50, "height": 50, "fill": "#ff0000"},
          {"type": "rect", "layer": "front", "x": 50, "y": 50, "width": 50, "height": 50, "fill": "#0000ff"}]}]}]})");
  ASSERT_TRUE(document);
  UIDList pages(document);
  pages.push_back(Query<IPageList>(UIDRef{document, document->GetRootUID()})->GetNthPageUID(0));
  ASSERT_EQ(controller_->Export(nullptr, &pages, 0, "SWF", false), kSuccess);
  // The rectangles do not overlap, so the pixels cannot tell the order of the passes; the log
  // does. Both layers fall between one "spread" and one "complete".
  EXPECT_EQ(TheScript().calls, (Calls{"begin 1", "spread", "layer front", "end layer", "layer back",
                                      "end layer", "complete", "finish"}));
  using RGB = std::array<int, 3>;
  ZOVObject port = TheScript().rasterPort.get();
  EXPECT_EQ(PixelAt(port, 25, 25), (RGB{255, 0, 0}));
  EXPECT_EQ(PixelAt(port, 75, 75), (RGB{0, 0, 255}));
  TheScript() = Script{};
}

}  // namespace
}  // namespace lumapage
