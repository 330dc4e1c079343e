// The host draws spreads into a port boss: draw events by priority, frame callbacks, the
// interactive structure, handle shapes, and real pixels in DRW's raster port.

#include "drawing_fixture.h"

namespace host_drawing {

TEST_F(HostDrawingTest, EventsComeInOrderByPriorityAndSkipWhatAHandlerTakes) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 100}, "layers": ["Back", "Skipped", "Front"],
    "masters": [{"name": "A", "pages": [{"items": [
       {"type": "rect", "id": "folio", "x": 0, "y": 90, "width": 200, "height": 10, "fill": "#808080"}]}]}],
    "spreads": [{"pages": [{"master": "A", "items": [
      {"type": "rect", "id": "a", "layer": "Back", "x": 0, "y": 0, "width": 50, "height": 50, "fill": "#ff0000",
       "stroke": {"color": "#000000", "width": 2}},
      {"type": "rect", "id": "hidden", "layer": "Back", "x": 60, "y": 0, "width": 50, "height": 50, "fill": "#00ff00"},
      {"type": "rect", "id": "lost", "layer": "Skipped", "x": 0, "y": 0, "width": 9, "height": 9, "fill": "#00ff00"},
      {"type": "path", "id": "b", "layer": "Front", "d": "M0 0 L20 0 L20 20 Z",
       "stroke": {"color": "#0000ff", "width": 1}}]}]}]})");
  ASSERT_TRUE(db);
  Handlers handlers;
  Picture picture(200, 100);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  const std::vector<std::string> expected{
      // Master items lie under the page's items of their layer: nothing is painted before a layer begins.
      "evt 10501",       "sel 10507 Back",  "evt 10507 Back",   "evt 10506 folio", "fill folio",
      "/fill",           "sel 10518 a",     "evt 10518 a",      "fill a",          "/fill",
      "stroke a",        "/stroke",         "sel 10518 hidden", "evt 10508 Back",  "sel 10507 Skipped",
      "sel 10507 Front", "evt 10507 Front", "sel 10518 b",      "evt 10518 b",     "stroke b",
      "/stroke",         "evt 10508 Front", "evt 10502"};
  EXPECT_EQ(gLog, expected);
  // The skipped item left no paint; the master's folio lies on the page.
  EXPECT_EQ(picture.At(85, 25), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(picture.At(25, 25), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(picture.At(150, 95), (std::array<int, 3>{128, 128, 128}));
}

TEST_F(HostDrawingTest, InteractiveStructureReachesTheExportPortOnlyWhenInteractive) {
  const auto folder = lumapage::testing::ScratchFolder();
  {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, (folder / "blue.png").c_str());
    cairo_surface_destroy(surface);
  }
  const std::string json = R"({
    "page": {"width": 200, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "button", "id": "go", "states": {
         "up": [{"type": "rect", "x": 0, "y": 0, "width": 10, "height": 10, "fill": "#ff0000"}],
         "over": [{"type": "rect", "x": 0, "y": 0, "width": 10, "height": 10, "fill": "#00ff00"}]}},
      {"type": "states", "id": "gallery", "states": [
         {"name": "One", "items": [{"type": "rect", "x": 20, "y": 0, "width": 10, "height": 10, "fill": "#ff0000"}]},
         {"name": "Two", "items": []}]},
      {"type": "video", "id": "movie", "file": "clip.mp4", "x": 40, "y": 0, "width": 16, "height": 9},
      {"type": "image", "id": "photo", "file": "blue.png", "x": 100, "y": 0, "width": 40, "height": 40},
      {"type": "group", "id": "faded", "opacity": 0.5, "blend": "multiply", "items": [
         {"type": "rect", "x": 150, "y": 0, "width": 20, "height": 20, "fill": "#ff0000"}]}
    ]}]}]})";
  IDataBase* db = MakeDocument(json, folder);
  ASSERT_TRUE(db);
  auto gallery = Query<IMultiStateObject>(ItemByID(db, "gallery"));
  const UIDList states = gallery->GetStatesInOrder();
  for (bool interactive : {true, false}) {
    SCOPED_TRACE(interactive);
    RecordingPort::interactive = interactive;
    Picture picture(200, 100);
    ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
    ExpectBalanced();
    std::vector<std::string> expected;
    if (interactive) {
      expected = {"group Ts_Lumo_Button",
                  "button go",
                  "state 0",
                  "fill",
                  "/fill",
                  "/state 0",
                  "state 1",
                  "fill",
                  "/fill",
                  "/state 1",
                  "/button",
                  "/group Ts_Lumo_Button",
                  "mso gallery",
                  fmt::format("mstate {}", gallery->GetStateNumberOf(states[0])),
                  "fill",
                  "/fill",
                  fmt::format("/mstate {}", gallery->GetStateNumberOf(states[0])),
                  fmt::format("mstate {}", gallery->GetStateNumberOf(states[1])),
                  fmt::format("/mstate {}", gallery->GetStateNumberOf(states[1])),
                  "/mso",
                  "media 1",
                  "/media"};
    } else {
      expected = {"group Ts_Lumo_Button", "fill", "/fill", "/group Ts_Lumo_Button", "fill", "/fill"};
    }
    for (const char* line : {"group Ts_Lumo_RasterImage", "/group Ts_Lumo_RasterImage", "transparency",
                             "fill", "/fill", "/transparency"})
      expected.push_back(line);
    std::vector<std::string> seen =
        Only({"group", "/group", "button", "/button", "state", "/state", "mso", "/mso", "mstate", "/mstate",
              "media", "/media", "transparency", "/transparency", "fill", "/fill"});
    for (std::string& line : seen)
      if (line.rfind("fill ", 0) == 0) line = "fill";
    EXPECT_EQ(seen, expected);
    // Only the up state when not interactive (an export's port keeps the states apart); the image
    // fills its box; the group multiplies at half.
    if (!interactive) {
      EXPECT_EQ(picture.At(5, 5), (std::array<int, 3>{255, 0, 0}));
    }
    EXPECT_EQ(picture.At(120, 20), (std::array<int, 3>{0, 0, 255}));
    const auto faded = picture.At(160, 10);
    EXPECT_NEAR(faded[0], 255, 2);
    EXPECT_NEAR(faded[1], 128, 3);
  }
}

TEST_F(HostDrawingTest, AnEPSPaintRecordedInAFlattenerDrawsItsClientWhenPlayed) {
  struct Client : GenericEPSImageClient {
    explicit Client(int& calls) : calls(calls) {}
    bool DrawEPS(GraphicsData* graphics, std::uint32_t flags) override {
      ++calls;
      EXPECT_EQ(flags, 7u);
      graphics->port->SetRGBColor(1, 0, 0);
      graphics->port->NewPath();
      graphics->port->RectPath({0, 0, 200, 100});
      return graphics->port->Fill(false) == kSuccess;
    }
    int& calls;
  };
  int calls = 0;
  zov::Object paint = zov::Object::Adopt(
      GenericEPSImageClient::NewEPSPaint(std::make_unique<Client>(calls), {10, 10, 30, 30}, 7));
  ASSERT_TRUE(paint);
  const DRWRect area{0, 0, 100, 100};
  zov::Object flattener;
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(&area, flattener.Out()));
  auto boss = CreateObject<IKXUnknown>(host::kDrawingPortClass, IKXUnknown::kDefaultIID);
  auto holder = Query<IDRWPortHolder>(boss);
  holder->SetDRWPort(flattener.get());
  EXPECT_EQ(holder->GetPortKind(), IDRWPortHolder::kFlattenerKind);
  ShellGraphicsContext shell(boss.get());
  IGraphicsPort* port = shell.GetGraphicsData()->port;
  port->PortChanged();
  port->SetPaint(paint.get(), nullptr, KXMatrix());
  port->NewPath();
  port->RectPath({10, 10, 30, 30});
  ASSERT_EQ(port->Fill(false), kSuccess);
  holder->SetDRWPort(nullptr);
  EXPECT_EQ(calls, 0);  // recorded, not drawn

  Picture picture(100, 100);
  zov::Check(P<drw::FlatteningProcs>().Play(flattener.get(), picture.port.get(), nullptr));
  picture.Take();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(picture.At(20, 20), (std::array<int, 3>{255, 0, 0}));  // the client's fill, inside the area
  EXPECT_EQ(picture.At(50, 50), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(HostDrawingTest, ClipsMasksAndGradientsGiveRealPixels) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "x": 0, "y": 0, "width": 100, "height": 20,
       "fill": {"linear": [0, 0, 100, 0], "stops": [[0, "#000000"], [1, "#ffffff"]]}},
      {"type": "group", "clip": "M0 30 L50 30 L50 80 L0 80 Z", "items": [
         {"type": "rect", "x": 0, "y": 30, "width": 100, "height": 50, "fill": "#0000ff"}]},
      {"type": "group", "mask": [{"type": "rect", "x": 120, "y": 0, "width": 20, "height": 100, "fill": "#000000"}],
       "items": [{"type": "rect", "x": 100, "y": 0, "width": 100, "height": 100, "fill": "#00ff00"}]}
    ]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(200, 100);
  ASSERT_EQ(Draw(db, picture, host::kDrawingPortClass, false), kSuccess);
  picture.Save("clips_masks_gradients");
  EXPECT_LT(picture.At(5, 10)[0], 30);
  EXPECT_GT(picture.At(95, 10)[0], 225);
  EXPECT_EQ(picture.At(25, 50), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(picture.At(75, 50), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(picture.At(130, 50), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(picture.At(170, 50), (std::array<int, 3>{255, 255, 255}));

  // A snapshot of the right half at twice the resolution: the masked column only, on nothing.
  SnapshotUtilsEx snapshot({100, 0, 200, 100}, KXMatrix(), FirstSpread(db), 1, 1, 144, 144);
  ASSERT_EQ(snapshot.Draw(drawing_flags::kExport), 0);
  ZOVObject image = snapshot.CreateDRWImageAccessor();
  ASSERT_TRUE(image);
  const auto& images = P<drw::ImageProcs>();
  const DRWIntRect bounds = images.GetBounds(image);
  EXPECT_EQ(bounds.x1 - bounds.x0, 200);
  EXPECT_EQ(bounds.y1 - bounds.y0, 200);
  auto pixel = [&](int x, int y) {  // alpha first
    const std::uint8_t* p =
        images.GetPixels(image) + std::size_t(y) * images.GetByteWidth(image) + std::size_t(x) * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(60, 100), (std::array<int, 4>{255, 0, 255, 0}));
  EXPECT_EQ(pixel(140, 100)[0], 0);
  EXPECT_EQ(SnapshotUtilsEx({0, 0, 1e6, 1e6}, KXMatrix(), FirstSpread(db), 1, 1, 72, 72).Draw(0), 1);
}

TEST_F(HostDrawingTest, HandleShapesDrawOverTheSpreadInTheLayoutViewOnly) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 100, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "under", "x": 0, "y": 0, "width": 50, "height": 50, "fill": "#0000ff"},
      {"type": "group", "items": [
        {"type": "rect", "id": "nested", "x": 60, "y": 60, "width": 20, "height": 20, "fill": "#00ff00"}]}
    ]}]}]})");
  ASSERT_TRUE(db);
  const UIDRef nested = ItemByID(db, "nested"), under = ItemByID(db, "under");
  Query<IAdornmentList>(nested)->AddHandleShape(kCornerHandleClass, 1);

  Picture layout(100, 100), exported(100, 100);
  ASSERT_EQ(Draw(db, layout, host::kDrawingPortClass, false, 0), kSuccess);
  EXPECT_EQ(Only({"handle"}), (std::vector<std::string>{"handle " + Label(nested)}));
  EXPECT_EQ(layout.At(5, 5), (std::array<int, 3>{255, 0, 0}));  // over the blue item
  EXPECT_EQ(layout.At(20, 20), (std::array<int, 3>{0, 0, 255}));
  ASSERT_EQ(Draw(db, exported, host::kDrawingPortClass, false), kSuccess);
  EXPECT_TRUE(Only({"handle"}).empty());
  EXPECT_EQ(exported.At(5, 5), (std::array<int, 3>{0, 0, 255}));

  EXPECT_EQ(handle_shapes::Bounds(nested, KXMatrix(2, 0, 0, 2, 1, 0)), (KXRect{1, 0, 21, 20}));
  EXPECT_TRUE(handle_shapes::Bounds(under, KXMatrix()).IsEmpty());
  IAdornmentHandleShape::Hit hit;
  ASSERT_TRUE(handle_shapes::HitTest(nested, {4, 4}, hit));
  EXPECT_EQ(hit.uid, nested.uid);
  EXPECT_EQ(hit.code, 300);
  EXPECT_FALSE(handle_shapes::HitTest(nested, {40, 40}, hit));
  EXPECT_FALSE(handle_shapes::HitTest(under, {4, 4}, hit));
}

}  // namespace host_drawing
