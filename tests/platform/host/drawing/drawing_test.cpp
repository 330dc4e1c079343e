// The host draws spreads into a port boss: draw events by priority, frame callbacks, text composed
// with real fonts, the interactive structure, and real pixels in DRW's raster port.

#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "document/json_loader.h"
#include "drawing/drawing_ids.h"
#include "drw/custom_port.h"
#include "drw/drw_library.h"
#include "object_model/host_registry.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/font.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/interactive.h"
#include "tessaryn/session.h"
#include "text/text_composer.h"

namespace {

using lumapage::testing::ItemByID;
using lumapage::testing::MakeDocument;

std::vector<std::string> gLog;
void Log(std::string line) { gLog.push_back(std::move(line)); }
ErrorCode Say(std::string line) {
  Log(std::move(line));
  return kSuccess;
}

std::string Label(const UIDRef& ref) {
  auto name = Query<IItemName>(ref);
  return name ? name->GetLabel().GetUTF8String() : std::string();
}

constexpr ClassID kRecordingPortClass{0x7F1F0001};
constexpr ClassID kSelectionHandlerClass{0x7F1F0002};
constexpr ClassID kLayerHandlerClass{0x7F1F0003};
constexpr ImplementationID kRecordingContextImpl{0x7F1F0101};
constexpr ImplementationID kRecordingPortImpl{0x7F1F0102};
constexpr ImplementationID kRecordingHandlerImpl{0x7F1F0103};
constexpr ClassID kCornerHandleClass{0x7F1F0004};
constexpr ImplementationID kCornerHandleImpl{0x7F1F0104};

// A handle: a red square over the spread's corner, (0, 0) to (10, 10).
class CornerHandle : public CKXUnknown<IAdornmentHandleShape> {
 public:
  explicit CornerHandle(IBoss* boss) : CKXUnknown(boss) {}
  static constexpr KXRect kSquare{0, 0, 10, 10};
  std::int32_t GetDrawFlags() const override { return 2; }
  void Draw(const UIDRef& item, GraphicsData* graphics, std::int32_t) override {
    Log("handle " + Label(item));
    graphics->port->SetRGBColor(1, 0, 0);
    graphics->port->RectPath(kSquare);
    graphics->port->Fill();
  }
  bool HitTest(const UIDRef& item, KXPoint point, Hit& hit) const override {
    if (!kSquare.Contains(point)) return false;
    hit = {-3, 300, item.uid};
    return true;
  }
  KXRect GetBounds(const UIDRef&, const KXMatrix& matrix, const KXRect& given) const override {
    const KXPoint a = matrix.Transform({kSquare.left, kSquare.top});
    const KXPoint b = matrix.Transform({kSquare.right, kSquare.bottom});
    const KXRect own{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return given.IsEmpty() ? own : given.Union(own);
  }
};

class RecordingContext : public CKXUnknown<ILumapageContext> {
 public:
  explicit RecordingContext(IBoss* boss) : CKXUnknown(boss) {}
  ErrorCode BeginTextFrame(const ITextFrame* frame, bool& began) override {
    began = true;
    return Say(fmt::format("frame {}", Label(Query<IBoss>(frame)->GetUIDRef())));
  }
  ErrorCode EndTextFrame(const ITextFrame*, bool began) override { return Say(began ? "/frame" : "/frame?"); }
  ErrorCode BeginTextLine(const ITextLine* line, std::uint32_t, bool& began) override {
    began = true;
    lines_.push_back(line->GetFirstTextIndex());
    return Say("line");
  }
  ErrorCode EndTextLine(bool began) override { return Say(began ? "/line" : "/line?"); }
  ErrorCode BeginTextRun(const IComposedRun*, std::int32_t) override { return Say("run"); }
  ErrorCode EndTextRun() override { return Say("/run"); }
  ErrorCode BeginTextAdornment(std::int32_t, std::int32_t, ClassID c) override {
    return Say(fmt::format("adornment {}", c.Get()));
  }
  ErrorCode EndTextAdornment() override { return Say("/adornment"); }
  ErrorCode BeginInline(const UIDRef&) override { return Say("inline"); }
  ErrorCode EndInline() override { return Say("/inline"); }
  ErrorCode BeginTableFrame(const UIDRef&, std::int32_t, const KXRect&, bool, bool) override {
    return Say("table");
  }
  ErrorCode EndTableFrame() override { return Say("/table"); }
  ErrorCode BeginTableRow(std::uint32_t row) override {
    rows_.push_back(row);
    return Say("row");
  }
  ErrorCode EndTableRow() override { return Say("/row"); }
  ErrorCode BeginTableCell(const ITable*, std::uint64_t) override { return Say("cell"); }
  ErrorCode EndTableCell() override { return Say("/cell"); }
  ErrorCode BeginTableStrokesAndFill() override { return Say("strokes"); }
  ErrorCode EndTableStrokesAndFill() override { return Say("/strokes"); }
  ErrorCode BeginFootnote() override { return Say("footnote"); }
  ErrorCode EndFootnote() override { return Say("/footnote"); }
  ErrorCode BeginTextSpan(ZOVObject, const IKXUnknown*, std::int32_t, std::int32_t, const ITextModel* text,
                          std::int32_t index, bool, const IComposedRun* run, std::int32_t, std::int32_t,
                          std::int32_t) override {
    // What the plug-in does at the first Show: read the run's characters from the story.
    spans_.push_back(text->GetCharacters(run->GetStart(), run->GetLength()).ToUTF8());
    return Say(fmt::format("span {}", index));
  }
  ErrorCode EndTextSpan() override { return Say("/span"); }
  ErrorCode ProcessHyperlink(GraphicsData*, std::int32_t, const UIDRef&, const KXRect&,
                             const KXMatrix&) override {
    return Say("hyperlink");
  }
  ErrorCode BeginGraphicFrameFill(UID frame) override {
    return Say("fill " + Label({GetDataBaseOf(frame), frame}));
  }
  ErrorCode EndGraphicFrameFill() override { return Say("/fill"); }
  ErrorCode BeginGraphicFrameStroke(UID frame) override {
    return Say("stroke " + Label({GetDataBaseOf(frame), frame}));
  }
  ErrorCode EndGraphicFrameStroke() override { return Say("/stroke"); }
  ErrorCode BeginTextAdornmentClass(ClassID c) override { return Say(fmt::format("adornment {}", c.Get())); }
  ErrorCode EndTextAdornmentClass() override { return Say("/adornment"); }

  static inline IDataBase* database = nullptr;
  static inline std::vector<std::string> spans_;
  static inline std::vector<std::int32_t> lines_;
  static inline std::vector<std::uint32_t> rows_;

 private:
  static IDataBase* GetDataBaseOf(UID) { return database; }
};

class RecordingPort : public CKXUnknown<ILumapagePort> {
 public:
  explicit RecordingPort(IBoss* boss) : CKXUnknown(boss) {}
  bool IsInteractiveExport() const override { return interactive; }
  bool IsInteractive() const override { return interactive; }
  ErrorCode BeginItemGroup(GraphicsData*, std::int32_t, const UIDRef&, std::uint32_t kind) override {
    return Say(fmt::format("media {}", kind));
  }
  ErrorCode EndItemGroup(GraphicsData*) override { return Say("/media"); }
  ErrorCode BeginButton(GraphicsData*, const UIDRef& b) override { return Say("button " + Label(b)); }
  ErrorCode BeginButtonState(ButtonState s) override { return Say(fmt::format("state {}", int(s))); }
  ErrorCode EndButtonState(ButtonState s) override { return Say(fmt::format("/state {}", int(s))); }
  ErrorCode EndButton(GraphicsData*, const UIDRef&) override { return Say("/button"); }
  ErrorCode BeginMultiStateObject(GraphicsData*, const UIDRef& o) override { return Say("mso " + Label(o)); }
  ErrorCode BeginMultiStateState(std::int32_t n) override { return Say(fmt::format("mstate {}", n)); }
  ErrorCode EndMultiStateState(std::int32_t n) override { return Say(fmt::format("/mstate {}", n)); }
  ErrorCode EndMultiStateObject(GraphicsData*, const UIDRef&) override { return Say("/mso"); }
  std::int32_t GetTextMode() const override { return 3; }

  static inline bool interactive = true;
};

// The selection handler (priority 1) skips items labelled "hidden" and a layer named "Skipped";
// the other one (priority 4) only listens.
class RecordingHandler : public CKXUnknown<IDrwEvtHandler> {
 public:
  explicit RecordingHandler(IBoss* boss) : CKXUnknown(boss) {}
  void Register(IDrawEventDispatcher* dispatcher) override {
    for (DrawEventID event : Events()) dispatcher->RegisterHandler(event, this, Selecting() ? 1 : 4);
  }
  void Unregister(IDrawEventDispatcher* dispatcher) override {
    for (DrawEventID event : Events()) dispatcher->UnregisterHandler(event, this);
  }
  std::int32_t HandleEvent(DrawEventID event, DrawEventData* data) override {
    std::string what = Label(data->ref);
    if (auto layer = Query<ISpreadLayer>(data->ref)) what = layer->GetName().GetUTF8String();
    Log(fmt::format("{} {}{}{}", Selecting() ? "sel" : "evt", event.Get(), what.empty() ? "" : " ", what));
    const bool skip = Selecting() && (what == "hidden" || what == "Skipped") && (data->flags & 0x200);
    return skip ? 1 : 0;
  }

 private:
  bool Selecting() const { return GetClass() == kSelectionHandlerClass; }
  std::vector<DrawEventID> Events() const {
    if (Selecting()) return {draw_events::kTopLevelItem, draw_events::kLayerBegins};
    return {draw_events::kSpreadBegins, draw_events::kMasterItem, draw_events::kLayerBegins,
            draw_events::kTopLevelItem, draw_events::kLayerEnds,  draw_events::kSpreadEnds};
  }
};

host::HostDeclaration testClasses{[] {
  host::DeclareHostImplementation(kRecordingContextImpl, host::HostProcs<RecordingContext>(false));
  host::DeclareHostImplementation(kRecordingPortImpl, host::HostProcs<RecordingPort>(false));
  host::DeclareHostImplementation(kRecordingHandlerImpl, host::HostProcs<RecordingHandler>(false));
  host::DeclareHostImplementation(kCornerHandleImpl, host::HostProcs<CornerHandle>(false));
  host::DeclareHostClass(
      {kCornerHandleClass, kInvalidClass, {{IAdornmentHandleShape::kDefaultIID, kCornerHandleImpl}}});
  host::DeclareHostClass({kRecordingPortClass,
                          host::kDrawingPortClass,
                          {{ILumapageContext::kDefaultIID, kRecordingContextImpl},
                           {ILumapagePort::kDefaultIID, kRecordingPortImpl}},
                          "recording port"});
  for (ClassID cls : {kSelectionHandlerClass, kLayerHandlerClass})
    host::DeclareHostClass({cls, kInvalidClass, {{IDrwEvtHandler::kDefaultIID, kRecordingHandlerImpl}}});
}};

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

// A custom DRW port that logs what reaches the DRW port: shows, named groups, transparency groups.
struct Recorder : drw::ForwardingPort<Recorder> {
  static const zov::String& InterfaceName() {
    static zov::String name("Test_HostDrawingRecorder");
    return name;
  }
  static ZOVError Show(ZOVObject port, ZOVObject list, const DRWMatrix* m, std::uint32_t flags) {
    Log("Show");
    return drw::ParentProc<drw::PortProc::kShow>(port, InterfaceName())(port, list, m, flags);
  }
  static ZOVError BeginGroup(ZOVObject port, ZOVObject name, ZOVObject dictionary) {
    Log(std::string("group ") + P<zov::StringProcs>().GetCString(name));
    return drw::ParentProc<drw::PortProc::kBeginGroup>(port, InterfaceName())(port, name, dictionary);
  }
  static ZOVError EndGroup(ZOVObject port, ZOVObject name) {
    Log(std::string("/group ") + P<zov::StringProcs>().GetCString(name));
    return drw::ParentProc<drw::PortProc::kEndGroup>(port, InterfaceName())(port, name);
  }
  static ZOVError StartTransparencyGroup(ZOVObject port, const DRWRect* b, ZOVObject cs, bool i, bool k) {
    Log("transparency");
    return drw::ParentProc<drw::PortProc::kStartTransparencyGroup>(port, InterfaceName())(port, b, cs, i, k);
  }
  static ZOVError EndTransparencyGroup(ZOVObject port) {
    Log("/transparency");
    return drw::ParentProc<drw::PortProc::kEndTransparencyGroup>(port, InterfaceName())(port);
  }
};

struct Picture {
  zov::Object image, port, shot;
  int width = 0, height = 0;

  Picture(int w, int h) : width(w), height(h) {
    zov::Object space;
    zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
    DRWIntRect bounds{0, 0, w, h};
    zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, space.get(), image.Out()));
    zov::Check(P<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
    zov::Check(P<drw::RasterPortProcs>().Erase(port.get()));
  }
  // What the port has drawn so far.
  void Take() { zov::Check(P<drw::RasterPortProcs>().GetImage(port.get(), shot.Out(), nullptr)); }
  // Red, green, blue at a pixel of what was taken.
  std::array<int, 3> At(int x, int y) const {
    const auto& images = P<drw::ImageProcs>();
    const std::uint8_t* p =
        images.GetPixels(shot.get()) + std::size_t(y) * images.GetByteWidth(shot.get()) + std::size_t(x) * 3;
    return {p[0], p[1], p[2]};
  }
  // Pixels darker than `limit` (the sum of the three channels).
  int DarkPixels(const KXRect& r, int limit = 200) const {
    int dark = 0;
    for (int y = int(r.top); y < int(r.bottom); ++y)
      for (int x = int(r.left); x < int(r.right); ++x)
        if (auto c = At(x, y); c[0] + c[1] + c[2] < limit) ++dark;
    return dark;
  }
  void Save(const std::string& name) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        auto c = At(x, y);
        reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride)[x] =
            (std::uint32_t(c[0]) << 16) | (std::uint32_t(c[1]) << 8) | std::uint32_t(c[2]);
      }
    cairo_surface_mark_dirty(surface);
    const auto folder = std::filesystem::path(::testing::TempDir()) / "host_drawing";
    std::filesystem::create_directories(folder);
    cairo_surface_write_to_png(surface, (folder / (name + ".png")).c_str());
    cairo_surface_destroy(surface);
  }
};

class HostDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    static std::once_flag once;
    std::call_once(once, [] { Recorder::Register(); });
    gLog.clear();
    RecordingContext::spans_.clear();
    RecordingContext::lines_.clear();
    RecordingContext::rows_.clear();
    RecordingPort::interactive = true;
  }

  static UIDRef FirstSpread(IDataBase* db) {
    return {db, Query<ISpreadList>(UIDRef{db, db->GetRootUID()})->GetNthSpreadUID(0)};
  }

  // Draws the first spread into `picture` through a port boss of `cls`; the log starts empty.
  static ErrorCode Draw(IDataBase* db, Picture& picture, ClassID cls, bool record = true,
                        std::int32_t flags = drawing_flags::kExport) {
    RecordingContext::database = db;
    if (record) drw::InstallCustomPort(picture.port.get(), Recorder::InterfaceName(), nullptr, nullptr);
    auto boss = CreateObject<IKXUnknown>(cls, IKXUnknown::kDefaultIID);
    auto holder = Query<IDRWPortHolder>(boss);
    if (!holder) return kFailure;
    holder->SetDRWPort(picture.port.get());
    ShellGraphicsContext shell(boss.get());
    GraphicsData* graphics = shell.GetGraphicsData();
    graphics->port->PortChanged();
    gLog.clear();
    ErrorCode result = graphics->port->GetDrawManager()->Draw(graphics, FirstSpread(db), flags);
    holder->SetDRWPort(nullptr);
    picture.Take();
    return result;
  }

  // Every begin of the log has its end, in order.
  static void ExpectBalanced() {
    std::vector<std::string> open;
    for (const std::string& line : gLog) {
      if (line.rfind("sel ", 0) == 0 || line.rfind("evt ", 0) == 0 || line == "Show" || line == "hyperlink")
        continue;
      const std::string head = line.substr(0, line.find(' '));
      if (head[0] == '/') {
        ASSERT_FALSE(open.empty()) << line;
        EXPECT_EQ("/" + open.back(), head) << line;
        open.pop_back();
      } else {
        open.push_back(head);
      }
    }
    EXPECT_TRUE(open.empty());
  }

  static std::vector<std::string> Only(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : gLog)
      for (const char* prefix : prefixes)
        if (line.rfind(prefix, 0) == 0) {
          out.push_back(line);
          break;
        }
    return out;
  }
};

struct Handlers {
  Handlers() {
    dispatcher = Query<IDrawEventDispatcher>(GetExecutionContextSession());
    for (ClassID cls : {kLayerHandlerClass, kSelectionHandlerClass}) {
      handlers.push_back(CreateObject<IDrwEvtHandler>(cls));
      handlers.back()->Register(dispatcher.get());
    }
  }
  ~Handlers() {
    for (auto& handler : handlers) handler->Unregister(dispatcher.get());
  }
  Ref<IDrawEventDispatcher> dispatcher;
  std::vector<Ref<IDrwEvtHandler>> handlers;
};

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

TEST_F(HostDrawingTest, TextFlowsFirstFitThroughThreadedFramesWithRealFonts) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 400, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t1", "x": 10, "y": 10, "width": 180, "height": 60, "next": "t2",
       "link": {"url": "https://example.org"}, "paragraphs": [
        {"runs": [{"text": "Lorem ipsum dolor sit amet, "},
                  {"inline": {"type": "rect", "id": "icon", "x": 0, "y": 0, "width": 8, "height": 8, "fill": "#0080ff"}},
                  {"text": " "},
                  {"text": "consectetur", "underline": true, "color": "#c00000", "link": {"url": "https://example.org/w"}},
                  {"text": " adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna."}]},
        {"align": "right", "runs": [{"text": "Ut enim ad minim veniam.", "size": 14, "style": "Bold"}]}]},
      {"type": "text", "id": "t2", "x": 210, "y": 10, "width": 180, "height": 180}]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(400, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("threaded_text");
  ExpectBalanced();

  // Frames in z-order, each with lines of spans, each span drawn by one Show.
  const auto structure = Only({"frame", "/frame", "line", "/line", "span", "/span", "Show"});
  ASSERT_FALSE(structure.empty());
  EXPECT_EQ(structure.front(), "frame t1");
  std::size_t spans = 0, shows = 0;
  for (std::size_t i = 0; i < structure.size(); ++i) {
    if (structure[i].rfind("span", 0) == 0) {
      ++spans;
      ASSERT_LT(i + 1, structure.size());
      EXPECT_EQ(structure[i + 1], "Show");
    }
    if (structure[i] == "Show") ++shows;
  }
  EXPECT_EQ(spans, shows);
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "frame t2"), gLog.end());
  // The underlined run is its own span with the underline adornment inside it.
  auto underline = std::find(gLog.begin(), gLog.end(), "adornment 7014");
  ASSERT_NE(underline, gLog.end());
  EXPECT_EQ(RecordingContext::spans_.size(), spans);
  EXPECT_NE(std::find(RecordingContext::spans_.begin(), RecordingContext::spans_.end(), "consectetur"),
            RecordingContext::spans_.end());

  // The inline item is a run of the line that holds the item's own drawing, moved with the text.
  const std::vector<std::string> inlineRun{"run", "inline", "fill icon", "/fill", "/inline", "/run"};
  auto at = std::search(gLog.begin(), gLog.end(), inlineRun.begin(), inlineRun.end());
  ASSERT_NE(at, gLog.end());
  EXPECT_EQ(std::count(gLog.begin(), at, "line") - std::count(gLog.begin(), at, "/line"), 1);
  // The frame that is a link is one area, its own as an item's; the run's link, on one line, is one.
  const auto firstFrame = std::find(gLog.begin(), gLog.end(), "/frame");
  EXPECT_EQ(std::count(gLog.begin(), firstFrame, "hyperlink"), 1);
  EXPECT_EQ(std::count(firstFrame, gLog.end(), "hyperlink"), 0);

  // Lines follow each other in the story; the second frame takes over where the first ends.
  const auto& lines = RecordingContext::lines_;
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  const host::text::StoryLayout layout =
      host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t1"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 2u);
  EXPECT_EQ(layout.oversetStart, -1);
  ASSERT_GE(layout.frames[0].lines.size(), 2u);
  ASSERT_FALSE(layout.frames[1].lines.empty());
  for (const auto& frame : layout.frames)
    for (const auto& line : frame.lines)
      EXPECT_LE(line.left + line.width, (frame.frame == layout.frames[0].frame ? 190 : 390) + 0.5);
  // The right-aligned paragraph ends at the frame's right edge.
  const auto& last = layout.frames[1].lines.back();
  EXPECT_NEAR(last.left + last.width, 390, 0.5);
  // Real glyphs: ink in both frames, none outside them.
  EXPECT_GT(picture.DarkPixels({10, 10, 190, 70}), 200);
  EXPECT_GT(picture.DarkPixels({210, 10, 390, 190}), 50);
  EXPECT_EQ(picture.DarkPixels({0, 80, 200, 200}), 0);
}

TEST_F(HostDrawingTest, EachAlignmentPlacesTheLinesOfItsParagraph) {
  struct Case {
    const char* align;
    // Where a line lies in the frame (left 20, right 220), from its left end and its width.
    double (*edge)(double left, double width);
    bool lastLineToo;
  };
  const Case cases[] = {
      {"left", [](double left, double) { return left - 20; }, true},
      {"right", [](double left, double width) { return left + width - 220; }, true},
      {"center", [](double left, double width) { return left + width / 2 - 120; }, true},
      {"justify", [](double left, double width) { return left + width - 220; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    IDataBase* db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 300, "height": 300}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 260, "paragraphs": [
          {{"align": "{}", "runs": [{{"text": "The quick brown fox jumps over the lazy dog and keeps on running far."}}]}}]}}]}}]}}]}})",
                                             c.align));
    ASSERT_TRUE(db);
    const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
    const auto& lines = layout.frames.at(0).lines;
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == lines.size() && !c.lastLineToo) {
        EXPECT_NEAR(lines[i].left, 20, 1e-6);  // a justified paragraph's last line stays left
        continue;
      }
      EXPECT_NEAR(c.edge(lines[i].left, lines[i].width), 0, 0.01) << i;
      EXPECT_LE(lines[i].width, 200 + 1e-6);
    }
  }
}

// A frame's lines keep their spacing and move down by half the room left below them when centred,
// by all of it at the bottom.
TEST_F(HostDrawingTest, VerticalAlignmentMovesTheLinesDownByTheRoomLeftBelowThem) {
  auto compose = [&](const char* align, IDataBase*& db) {
    db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 240, "height": 240}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 200, "verticalAlign": "{}",
         "paragraphs": [{{"runs": [{{"text": "Centred words set over two short lines of text.", "size": 14}}]}}]}}]}}]}}]}})",
                                  align));
    EXPECT_TRUE(db);
    return db ? host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()})
                    .frames.at(0)
                    .lines
              : std::vector<host::text::ComposedLineData>{};
  };
  IDataBase* db = nullptr;
  const auto top = compose("top", db);
  ASSERT_GE(top.size(), 2u);
  const double room = 220 - (top.back().baseline + top.back().descent);
  ASSERT_GT(room, 100);
  const std::pair<const char*, double> cases[] = {{"center", room / 2}, {"bottom", room}};
  for (const auto& [align, by] : cases) {
    SCOPED_TRACE(align);
    const auto lines = compose(align, db);
    ASSERT_EQ(lines.size(), top.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].baseline, top[i].baseline + by, 1e-6) << i;
      for (const auto& piece : lines[i].pieces) EXPECT_NEAR(piece.baseline, lines[i].baseline, 1e-6) << i;
    }
  }

  // Drawn centred: no ink where the top-aligned lines would be, ink around the moved first line.
  compose("center", db);
  Picture picture(240, 240);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  const double first = top.front().baseline + room / 2;
  EXPECT_EQ(picture.DarkPixels({20, 20, 220, top.back().baseline + top.back().descent}), 0);
  EXPECT_GT(picture.DarkPixels({20, first - top.front().ascent, 220, first + top.front().descent}), 50);
  EXPECT_EQ(picture.DarkPixels({20, 220 - room / 2 + 1, 220, 220}), 0);
}

// A justified column keeps its first line at the top and brings its last one to the bottom (above its
// notes), the room between them shared alike; each column of a frame by its own room, and a line
// alone stays at the top.
TEST_F(HostDrawingTest, AJustifiedColumnSharesItsRoomBetweenItsLines) {
  auto compose = [&](const char* align, const char* columns, const char* words) {
    IDataBase* db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 400, "height": 300}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": 300, "height": 200, "inset": 10,
         "verticalAlign": "{}", "columns": {}, "paragraphs": [
          {{"runs": [{{"text": "{}", "size": 14}}]}},
          {{"spaceBefore": 6, "runs": [{{"text": "A note", "size": 14, "footnote": [{{"runs": [{{"text": "Noted."}}]}}]}}]}}]}}]}}]}}]}})",
                                             align, columns, words));
    EXPECT_TRUE(db);
    return db ? host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()})
                    .frames.at(0)
              : host::text::ComposedFrame{};
  };
  const char* longText =
      "Words that run over several lines of a column, so that the column holds more than two of them and "
      "then some more words again, and more, until the first column is full and the next one begins its "
      "lines";
  for (const char* columns : {R"({"count": 1})", R"({"count": 2, "gutter": 10})"}) {
    SCOPED_TRACE(columns);
    const auto top = compose("top", columns, "Words that run over several lines of a column");
    const auto justified = compose("justify", columns, "Words that run over several lines of a column");
    ASSERT_EQ(justified.lines.size(), top.lines.size());
    ASSERT_GE(top.lines.size(), 3u);
    ASSERT_EQ(justified.footnotes.size(), 1u);
    const double bottom = 210 - justified.footnotes[0].height - 6;  // the note and the gap above it
    const auto& last = justified.lines.back();
    EXPECT_NEAR(justified.lines.front().baseline, top.lines.front().baseline, 1e-6);
    EXPECT_NEAR(last.baseline + last.descent, bottom, 1e-6);
    const double room = bottom - (top.lines.back().baseline + top.lines.back().descent);
    ASSERT_GT(room, 20);
    const double share = room / double(top.lines.size() - 1);
    for (std::size_t i = 1; i < top.lines.size(); ++i) {
      EXPECT_NEAR(justified.lines[i].baseline - justified.lines[i - 1].baseline,
                  top.lines[i].baseline - top.lines[i - 1].baseline + share, 1e-6)
          << i;
      for (const auto& piece : justified.lines[i].pieces)
        EXPECT_NEAR(piece.baseline, justified.lines[i].baseline, 1e-6) << i;
    }
  }

  // Two columns, the first full: each ends at its own bottom.
  const auto two = compose("justify", R"({"count": 2, "gutter": 10})", longText);
  std::map<double, std::vector<host::text::ComposedLineData>> byColumn;
  for (const auto& line : two.lines) byColumn[line.left < 170 ? 0 : 1].push_back(line);
  ASSERT_EQ(byColumn.size(), 2u);
  for (const auto& [column, lines] : byColumn) {
    SCOPED_TRACE(column);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(lines.front().baseline, two.lines.front().baseline, 1e-6);
    const double foot =
        std::any_of(two.footnotes.begin(), two.footnotes.end(),
                    [&](const auto& note) { return (note.column.left < 170 ? 0 : 1) == column; })
            ? two.footnotes[0].height + 6
            : 0;
    EXPECT_NEAR(lines.back().baseline + lines.back().descent, 210 - foot, 1e-6);
  }

  IDataBase* db = MakeDocument(R"({
    "page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 300, "height": 200, "verticalAlign": "justify",
       "paragraphs": [{"runs": [{"text": "One line", "size": 14}]}]}]}]}]})");
  ASSERT_TRUE(db);
  const auto alone =
      host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()}).frames.at(0).lines;
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_NEAR(alone[0].baseline, 20 + alone[0].ascent, 1e-6);
}

// The first baseline lies below the column's top by the first line's ascent, cap height, leading,
// x-height or em box top (Liberation Sans: 1854, 1409, 1082 of 2048 units; its em box shares the
// ascent and the descent, 434), or a fixed distance; never by less than the minimum. Later lines
// keep their leading, and a frame's stroke keeps the text its weight further in.
TEST_F(HostDrawingTest, TheFirstBaselineLiesWhereTheFrameSaysAndTheStrokeKeepsTheTextIn) {
  constexpr double kSize = 20, kUnits = 2048;
  struct Case {
    const char* firstBaseline;
    double offset;
  };
  const Case cases[] = {
      {"", 1854 / kUnits * kSize},
      {R"({"offset": "ascent"})", 1854 / kUnits * kSize},
      {R"({"offset": "cap-height"})", 1409 / kUnits * kSize},
      {R"({"offset": "x-height"})", 1082 / kUnits * kSize},
      {R"({"offset": "leading"})", 1.2 * kSize},
      {R"({"offset": "em-box"})", 1854 / (1854.0 + 434) * kSize},
      {R"({"offset": "fixed", "minimum": 31})", 31},
      {R"({"offset": "x-height", "minimum": 12})", 12},
      {R"({"offset": "cap-height", "minimum": 5})", 1409 / kUnits * kSize},
  };
  for (const char* stroke : {"", R"(, "stroke": {"color": "#000000", "width": 4})"}) {
    const double weight = *stroke ? 4 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{}{}", c.firstBaseline, stroke));
      IDataBase* db = MakeDocument(fmt::format(
          R"({{
        "page": {{"width": 400, "height": 300}},
        "spreads": [{{"pages": [{{"items": [
          {{"type": "text", "id": "t", "x": 20, "y": 30, "width": 120, "height": 200, "inset": [3, 7, 0, 0]{}{}, "paragraphs": [
            {{"runs": [{{"text": "Hxp words that take two lines", "size": {}}}]}}]}}]}}]}}]}})",
          *c.firstBaseline ? fmt::format(R"(, "firstBaseline": {})", c.firstBaseline) : "", stroke, kSize));
      ASSERT_TRUE(db);
      const auto lines = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()})
                             .frames.at(0)
                             .lines;
      ASSERT_GE(lines.size(), 2u);
      EXPECT_NEAR(lines[0].baseline, 30 + weight + 7 + c.offset, 1e-3);
      EXPECT_NEAR(lines[1].baseline - lines[0].baseline, 1.2 * kSize, 1e-6);
      EXPECT_NEAR(lines[0].left, 20 + weight + 3, 1e-6);
      EXPECT_NEAR(lines[0].capHeight, 1409 / kUnits * kSize, 1e-3);
      EXPECT_NEAR(lines[0].xHeight, 1082 / kUnits * kSize, 1e-3);
    }
  }
}

// Tracking widens each glyph but the line's last, and lines break by the tracked width.
TEST_F(HostDrawingTest, TrackingWidensTheLineByEachGlyphButTheLast) {
  auto compose = [&](double tracking, double width, const char* text = "minimum") {
    IDataBase* db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 400, "height": 300}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": {}, "height": 260, "paragraphs": [
          {{"runs": [{{"text": "{}", "size": 20, "tracking": {}}}]}}]}}]}}]}}]}})",
                                             width, text, tracking));
    EXPECT_TRUE(db);
    return host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  };
  const auto plain = compose(0, 360);
  ASSERT_EQ(plain.frames.at(0).lines.size(), 1u);
  const double natural = plain.frames[0].lines[0].width;
  const double twoWords = compose(0, 360, "Tracked words").frames.at(0).lines.at(0).width;
  for (double tracking : {0.0, 250.0, -100.0}) {
    SCOPED_TRACE(tracking);
    const auto layout = compose(tracking, 360);
    ASSERT_EQ(layout.frames.at(0).lines.size(), 1u);
    const auto& line = layout.frames[0].lines[0];
    const double track = tracking / 1000 * 20;
    EXPECT_NEAR(line.width, natural + 6 * track, 1e-3);  // seven glyphs, six gaps
    // The run is shaped whole, its last glyph ending at the line's edge.
    EXPECT_EQ(line.pieces.size(), 1u);
    const auto& last = line.pieces.back();
    EXPECT_NEAR(last.x + last.advance - track, line.left + line.width, 1e-3);
    // A frame that just holds the plain words does not hold the widened ones.
    const auto tight = compose(tracking, twoWords + 1, "Tracked words");
    EXPECT_EQ(tight.frames.at(0).lines.size(), tracking > 0 ? 2u : 1u);
    // "AV" keeps its kerning: one gap wider than the plain pair, which is narrower than A and V apart.
    const double pair = compose(tracking, 360, "AV").frames.at(0).lines.at(0).width;
    const double apart = compose(0, 360, "A").frames.at(0).lines.at(0).width +
                         compose(0, 360, "V").frames.at(0).lines.at(0).width;
    EXPECT_NEAR(pair, compose(0, 360, "AV").frames.at(0).lines.at(0).width + track, 1e-3);
    EXPECT_LT(pair - track, apart - 0.5);
  }
}

// A right-to-left paragraph starts at the right edge, shapes right to left and orders its runs
// from the right.
TEST_F(HostDrawingTest, ARightToLeftParagraphRunsFromTheRightEdge) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 300, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 260, "paragraphs": [
        {"rightToLeft": true, "runs": [
          {"text": "שלום ", "font": "DejaVu Sans", "style": "Book"},
          {"text": "עולם", "font": "DejaVu Sans", "style": "Book", "color": "#ff0000"}]}]}]}]}]})");
  ASSERT_TRUE(db);
  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.at(0).lines.size(), 1u);
  const auto& line = layout.frames[0].lines[0];
  EXPECT_NEAR(line.left + line.width, 220, 1e-3);
  ASSERT_EQ(line.pieces.size(), 2u);
  // In visual order: the second run on the left, the first on the right.
  EXPECT_EQ(line.pieces[0].start, 5);
  EXPECT_EQ(line.pieces[1].start, 0);
  EXPECT_LT(line.pieces[0].x, line.pieces[1].x);
  // Inside the first run, its first character's glyph lies rightmost.
  const auto& first = line.pieces[1];
  ASSERT_TRUE(first.text);
  const auto* texts = zov::GetTable<drw::TextProcs>();
  ASSERT_TRUE(texts);
  zov::Object glyphs, map;
  zov::Check(texts->GetGlyphs(first.text.get(), glyphs.Out(), nullptr, map.Out()));
  zov::SharedBuffer entries = zov::SharedBuffer::Adopt(glyphs.Detach());
  zov::SharedBuffer mapBytes = zov::SharedBuffer::Adopt(map.Detach());
  const std::size_t count = entries.size() / 12;
  ASSERT_GE(count, 4u);
  float firstX = 0, rightmost = -1e9f;
  std::size_t at = 0;
  for (std::size_t g = 0; g < count; ++g) {
    float x = 0;
    std::memcpy(&x, entries.data() + g * 12 + 4, 4);
    rightmost = std::max(rightmost, x);
    std::uint64_t characters = 0;
    std::memcpy(&characters, mapBytes.data() + at, 8);
    at += 8;
    for (std::uint64_t k = 0; k < characters; ++k, at += 8) {
      std::uint64_t offset = 0;
      std::memcpy(&offset, mapBytes.data() + at, 8);
      if (offset == 0) firstX = x;
    }
  }
  EXPECT_EQ(firstX, rightmost);
  EXPECT_GT(firstX, first.x);
}

// The story indices of a line's glyphs, left to right; a glyph stands for its first character.
std::vector<std::int32_t> CharactersLeftToRight(const host::text::ComposedLineData& line) {
  const auto* texts = zov::GetTable<drw::TextProcs>();
  std::vector<std::pair<float, std::int32_t>> placed;
  for (const auto& piece : line.pieces) {
    if (!piece.text) continue;
    zov::Object glyphs, map;
    zov::Check(texts->GetGlyphs(piece.text.get(), glyphs.Out(), nullptr, map.Out()));
    zov::SharedBuffer entries = zov::SharedBuffer::Adopt(glyphs.Detach());
    zov::SharedBuffer mapBytes = zov::SharedBuffer::Adopt(map.Detach());
    std::size_t at = 0;
    for (std::size_t g = 0; g < entries.size() / 12; ++g) {
      float x = 0;
      std::memcpy(&x, entries.data() + g * 12 + 4, 4);
      std::uint64_t characters = 0;
      std::memcpy(&characters, mapBytes.data() + at, 8);
      at += 8;
      std::uint64_t first = ~0ULL;
      for (std::uint64_t k = 0; k < characters; ++k, at += 8) {
        std::uint64_t offset = 0;
        std::memcpy(&offset, mapBytes.data() + at, 8);
        first = std::min(first, offset);
      }
      if (characters) placed.emplace_back(x, piece.start + std::int32_t(first / 2));  // UTF-16 bytes
    }
  }
  std::sort(placed.begin(), placed.end());
  std::vector<std::int32_t> order;
  for (const auto& [x, index] : placed) order.push_back(index);
  return order;
}

// Numbers read the same way at every level: each run of digits, Arabic-Indic or European, is set
// left to right inside the line that the bidirectional algorithm orders.
TEST_F(HostDrawingTest, DigitsRunLeftToRightInEitherParagraphDirection) {
  const struct {
    bool rightToLeft;
    const char* text;
    std::vector<std::int32_t> order;  // the characters but spaces, left to right
  } cases[] = {
      // "رقم ١٢٣ و 456": the letters right to left, each number left to right.
      {true, "\u0631\u0642\u0645 \u0661\u0662\u0663 \u0648 456", {10, 11, 12, 8, 4, 5, 6, 2, 1, 0}},
      {false, "No \u0661\u0662\u0663 or 45", {0, 1, 3, 4, 5, 7, 8, 10, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    IDataBase* db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 300, "height": 300}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": 260, "height": 260, "paragraphs": [
          {{"rightToLeft": {}, "runs": [{{"text": "{}", "font": "DejaVu Sans", "style": "Book"}}]}}]}}]}}]}}]}})",
                                             c.rightToLeft, c.text));
    ASSERT_TRUE(db);
    const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
    ASSERT_EQ(layout.frames.at(0).lines.size(), 1u);
    const std::u16string chars = WideString::FromUTF8(c.text).Units();
    std::vector<std::int32_t> order;
    for (std::int32_t index : CharactersLeftToRight(layout.frames[0].lines[0]))
      if (chars.at(std::size_t(index)) != u' ') order.push_back(index);
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(HostDrawingTest, FootnotesSitAtTheFootOfTheFrameOfTheirMarker) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 180, "paragraphs": [
        {"runs": [{"text": "Text with a note"},
                  {"text": "1", "position": "superscript", "footnote": [{"runs": [{"text": "The note, small.", "size": 8}]}]},
                  {"text": " and more text after it."}]}]}]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(200, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("footnote");
  ExpectBalanced();
  // The note's lines are inside its own bracket, after the frame's lines.
  const auto structure = Only({"frame", "/frame", "footnote", "/footnote", "line", "/line", "span"});
  const std::vector<std::string> tail(structure.end() - 6, structure.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"footnote", "line", "span -1", "/line", "/footnote", "/frame"}));
  EXPECT_EQ(RecordingContext::spans_.back(), "");  // a note's characters are not the story's

  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 1u);
  ASSERT_EQ(layout.frames[0].footnotes.size(), 1u);
  const auto& note = layout.frames[0].footnotes[0];
  EXPECT_NEAR(note.offsetY + note.height, 190, 1e-6);
  const auto& line = layout.frames[0].lines.back();
  EXPECT_LT(line.baseline + line.descent, note.offsetY);
  // Ink at the top (the text) and at the foot (the rule and the note), none between.
  EXPECT_GT(picture.DarkPixels({10, 10, 190, 40}), 100);
  EXPECT_GT(picture.DarkPixels({10, 170, 190, 190}, 600), 50);
  EXPECT_EQ(picture.DarkPixels({10, 60, 190, 160}, 760), 0);
}

TEST_F(HostDrawingTest, TablesTakeTheFrameWidthBetweenParagraphsRowByRowCellByCell) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 180, "paragraphs": [
        {"runs": [{"text": "Before"}]},
        {"table": {"fill": "#ffff00", "stroke": {"color": "#000000", "width": 1}, "rows": [
          [[{"runs": [{"text": "A1"}]}], [{"runs": [{"text": "B1 is a longer cell that wraps"}]}]],
          [[{"runs": [{"text": "A2"}]}], []]]}},
        {"runs": [{"text": "After"}]}]}]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(200, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("table");
  ExpectBalanced();
  std::vector<std::string> structure =
      Only({"table", "/table", "strokes", "/strokes", "row", "/row", "cell", "/cell", "line", "/line"});
  const std::vector<std::string> expected{"line",  "/line", "table", "strokes", "/strokes", "row",   "cell",
                                          "line",  "/line", "/cell", "cell",    "line",     "/line", "line",
                                          "/line", "/cell", "/row",  "row",     "cell",     "line",  "/line",
                                          "/cell", "cell",  "/cell", "/row",    "/table",   "line",  "/line"};
  EXPECT_EQ(structure, expected);

  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames[0].tables.size(), 1u);
  const auto& table = layout.frames[0].tables[0];
  EXPECT_EQ(table.bounds.left, 10);
  EXPECT_EQ(table.bounds.right, 190);
  const auto& lines = layout.frames[0].lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LT(lines[0].baseline + lines[0].descent, table.bounds.top + 1e-6);
  EXPECT_GT(lines[1].baseline - lines[1].ascent, table.bounds.bottom - 1e-6);
  // The wrapped cell makes its row taller than the second one.
  EXPECT_GT(table.rows[0][0].box.Height(), table.rows[1][0].box.Height() + 5);
  // Filled between the rules; the text stays in its cells.
  const int x = int(table.rows[1][1].box.left + 20), y = int(table.rows[1][1].box.top + 5);
  EXPECT_EQ(picture.At(x, y), (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(picture.At(int(table.bounds.right) + 3, y), (std::array<int, 3>{255, 255, 255}));
}

// Four threaded frames side by side; the table's fifth row is taller than any frame.
TEST_F(HostDrawingTest, ATableBreaksBetweenRowsAndGoesOnInTheNextFrame) {
  std::string rows;
  for (int r = 0; r < 6; ++r) {
    std::string cell = fmt::format(R"({{"runs": [{{"text": "Row {}"}}]}})", r);
    if (r == 4)
      for (int more = 0; more < 9; ++more)
        cell += fmt::format(R"(, {{"runs": [{{"text": "line {}"}}]}})", more);
    rows += fmt::format(R"({}[[{}], []])", r ? ", " : "", cell);
  }
  IDataBase* db = MakeDocument(fmt::format(R"({{
    "page": {{"width": 400, "height": 200}},
    "spreads": [{{"pages": [{{"items": [
      {{"type": "text", "id": "a", "x": 5, "y": 10, "width": 90, "height": 80, "next": "b", "paragraphs": [
        {{"runs": [{{"text": "Before"}}]}},
        {{"table": {{"stroke": {{"color": "#000000", "width": 1}}, "rows": [{}]}}}},
        {{"runs": [{{"text": "After"}}]}}]}},
      {{"type": "text", "id": "b", "x": 105, "y": 10, "width": 90, "height": 80, "next": "c"}},
      {{"type": "text", "id": "c", "x": 205, "y": 10, "width": 90, "height": 80, "next": "d"}},
      {{"type": "text", "id": "d", "x": 305, "y": 10, "width": 90, "height": 80}}]}}]}}]}})",
                                           rows));
  ASSERT_TRUE(db);
  Picture picture(400, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("table-frames");
  ExpectBalanced();
  // Every row once, in order, each frame's rows inside a table of their own.
  EXPECT_EQ(RecordingContext::rows_, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "a"))->GetStoryUID()});
  EXPECT_EQ(layout.oversetStart, -1);
  std::int32_t next = 0;
  std::size_t parts = 0;
  for (std::size_t f = 0; f < layout.frames.size(); ++f) {
    const double left = 5 + 100.0 * double(f);
    for (const auto& table : layout.frames[f].tables) {
      ++parts;
      EXPECT_EQ(table.firstRow, next);
      EXPECT_EQ(table.rowCount, 6);
      next += std::int32_t(table.rows.size());
      EXPECT_EQ(table.bounds.left, left);
      const bool tall = table.firstRow == 4;
      EXPECT_EQ(table.clipped, tall);
      if (tall) {
        EXPECT_EQ(table.rows.size(), 1u);  // alone in its frame, which holds nothing else
        EXPECT_TRUE(layout.frames[f].lines.empty());
      } else {
        EXPECT_LE(table.bounds.bottom, 90 + 1e-6);
      }
    }
  }
  EXPECT_EQ(next, 6);
  EXPECT_GE(parts, 3u);
  EXPECT_EQ(Only({"frame a", "frame b", "frame c", "frame d", "table"}),
            (std::vector<std::string>{"frame a", "table", "frame b", "table", "frame c", "table", "frame d",
                                      "table"}));
  // The rules of each part close at its last row; the tall row is cut at its frame's foot.
  EXPECT_GT(picture.DarkPixels({5, 10, 95, 90}), 100);
  EXPECT_EQ(picture.DarkPixels({0, 92, 400, 200}), 0);
}

// A vertical frame's lines are columns from its right edge; Latin runs down them turned, CJK stands.
TEST_F(HostDrawingTest, AVerticalFrameSetsItsLinesAsColumnsFromTheRight) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 160, "height": 160, "vertical": true,
       "paragraphs": [{"runs": [{"text": "Hello", "size": 20}]},
                      {"runs": [{"text": "ab\u65e5\u672c", "size": 20}, {"text": "12", "size": 20,
                                 "tateChuYoko": true}]}]}]}]}]})");
  ASSERT_TRUE(db);
  auto options = Query<ITextFrameOptions>(ItemByID(db, "t"));
  ASSERT_TRUE(options && options->IsVertical());
  Picture picture(200, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("vertical");
  ExpectBalanced();
  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 1u);
  ASSERT_TRUE(layout.frames[0].vertical);
  const auto& lines = layout.frames[0].lines;
  ASSERT_EQ(lines.size(), 2u);
  // In line space a column's x runs down from the frame's top and its baseline lies at minus its
  // frame x: the first column at the right edge, the second left of it.
  const KXMatrix toFrame = options->LineSpaceMatrix();
  EXPECT_NEAR(lines[0].left, 20, 1e-6);
  const double first = toFrame.Transform({0, lines[0].baseline}).x;
  const double second = toFrame.Transform({0, lines[1].baseline}).x;
  EXPECT_GT(first, 150);
  EXPECT_LT(first, 180);
  EXPECT_LT(second, first - 15);
  // Latin lies along the column; the ideographs stand upright; the digits stand across it.
  const auto* texts = zov::GetTable<drw::TextProcs>();
  ASSERT_TRUE(texts);
  ASSERT_EQ(lines[1].pieces.size(), 3u);
  EXPECT_FALSE(texts->HasVertGlyphs(lines[0].pieces[0].text.get()));
  EXPECT_FALSE(texts->HasVertGlyphs(lines[1].pieces[0].text.get()));
  EXPECT_TRUE(texts->HasVertGlyphs(lines[1].pieces[1].text.get()));
  EXPECT_FALSE(texts->HasVertGlyphs(lines[1].pieces[2].text.get()));
  EXPECT_NEAR(lines[1].pieces[2].advance, 20, 1e-6);  // one em down the column
  // Ink in the right-hand columns, running down; none in the frame's left half.
  EXPECT_GT(picture.DarkPixels({160, 20, 180, 70}), 40);
  EXPECT_EQ(picture.DarkPixels({160, 90, 180, 200}), 0);  // "Hello" ends within 70 points
  EXPECT_GT(picture.DarkPixels({130, 20, 160, 120}), 40);
  EXPECT_EQ(picture.DarkPixels({0, 0, 110, 200}), 0);

  // The stored form keeps the orientation.
  const auto file = lumapage::testing::ScratchFolder() / "vertical.tsn";
  ASSERT_TRUE(host::SaveDataBase(db, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  EXPECT_TRUE(Query<ITextFrameOptions>(ItemByID(opened.database, "t"))->IsVertical());
  host::CloseDocument(opened.database);
}

TEST_F(HostDrawingTest, InlineItemsFootnotesAndTablesAreStoredWithTheStory) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 180, "paragraphs": [
        {"runs": [{"text": "A"}, {"inline": {"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5}},
                  {"text": "1", "footnote": [{"runs": [{"text": "Note"}]}]}]},
        {"table": {"fill": "#00ff00", "padding": 2, "rows": [[[{"runs": [{"text": "cell"}]}], []]]}}]}]}]}]})");
  ASSERT_TRUE(db);
  const auto file = lumapage::testing::ScratchFolder() / "story.tsn";
  ASSERT_TRUE(host::SaveDataBase(db, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  auto before = Query<IStoryText>(UIDRef{db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  auto after = Query<IStoryText>(
      UIDRef{opened.database, Query<ITextFrame>(ItemByID(opened.database, "t"))->GetStoryUID()});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->GetParagraphs(), before->GetParagraphs());
  EXPECT_TRUE(after->GetParagraphs()[0].runs[1].inlineItem.IsValid());
  EXPECT_EQ(after->GetParagraphs()[1].table.front().fill, (RGBColor{0, 1, 0}));
  host::CloseDocument(opened.database);

  // What a cell or a note may not hold is refused with its place.
  for (const char* paragraphs :
       {R"([{"runs": [{"text": "1", "footnote": [{"runs": [{"text": "2", "footnote": [{"runs": []}]}]}]}]}])",
        R"([{"table": {"rows": [[[{"table": {"rows": [[[]]]}}]]]}}])",
        R"([{"table": {"rows": [[[], []], [[]]]}}])"}) {
    SCOPED_TRACE(paragraphs);
    auto loaded = host::LoadJSONDocumentText(
        std::string(R"({"page": {"width": 9, "height": 9}, "spreads": [{"pages": [{"items": [)"
                    R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "paragraphs": )") +
            paragraphs + "}]}]}]}",
        "bad.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_NE(std::get<std::string>(loaded).find("paragraphs[0]"), std::string::npos)
        << std::get<std::string>(loaded);
  }
}

TEST_F(HostDrawingTest, ACompositeFontSetsEachRangeInItsComponentAndIsStoredWithTheDocument) {
  constexpr const char* kFonts = R"("compositeFonts": [{"name": "Mixed", "components": [
      {"font": "Liberation Sans"}, {"font": "Liberation Serif", "style": "Bold", "ranges": [[48, 57]]},
      {"font": "DejaVu Sans", "style": "Book", "ranges": [[50, 50]]}]}],)";
  IDataBase* db = MakeDocument(std::string("{") + kFonts + R"(
    "page": {"width": 200, "height": 100},
    "spreads": [{"pages": [{"items": [{"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 80,
      "paragraphs": [{"runs": [{"text": "Room 123", "font": "Mixed"}]}]}]}]}]})");
  ASSERT_TRUE(db);
  Ref<IFontManager> manager = QueryFontManager(db);
  ASSERT_TRUE(manager);
  Ref<IHostFont> mixed = manager->QueryFont(KXString("Mixed"), KXString("Regular"));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->GetFontKind(), IHostFont::Kind::kComposite);
  // A later component's range wins: "2" is DejaVu's, the other digits the serif's.
  EXPECT_EQ(mixed->GetComponentIndex(U'R'), 0);
  EXPECT_EQ(mixed->GetComponentIndex(U'1'), 1);
  EXPECT_EQ(mixed->GetComponentIndex(U'2'), 2);
  EXPECT_EQ(mixed->QueryComponentFont(1)->GetFamilyName(), KXString("Liberation Serif"));
  EXPECT_EQ(mixed->QueryComponentFont(1)->GetStyleName(), KXString("Bold"));
  EXPECT_EQ(manager->QueryFontOfEngineFont(mixed->GetEngineFont()), mixed);
  Ref<IHostFont> plain = manager->QueryFont(KXString("Liberation Sans"), KXString("Regular"));
  EXPECT_EQ(plain->GetFontKind(), IHostFont::Kind::kPlain);
  EXPECT_EQ(manager->QueryFontOfEngineFont(plain->GetEngineFont()), plain);

  // The composer shapes the run in the composite: each glyph drawn by its range's component.
  const host::text::StoryLayout layout =
      host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 1u);
  ASSERT_FALSE(layout.frames[0].lines.empty());
  const zov::Object& text = layout.frames[0].lines[0].pieces.at(0).text;
  ASSERT_TRUE(text);
  zov::Object glyphs;
  zov::Check(zov::GetTable<drw::TextProcs>()->GetGlyphs(text.get(), glyphs.Out(), nullptr, nullptr));
  const zov::SharedBuffer entries = zov::SharedBuffer::Adopt(glyphs.Detach());
  std::vector<std::uint32_t> components;
  for (std::size_t at = 0; at + 12 <= entries.size(); at += 12) {
    std::uint32_t id = 0;
    std::memcpy(&id, entries.data() + at, 4);
    components.push_back(id >> 16);
  }
  EXPECT_EQ(components, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 1, 2, 1}));

  // The stored form keeps the definitions.
  const auto file = lumapage::testing::ScratchFolder() / "composite.tsn";
  ASSERT_TRUE(host::SaveDataBase(db, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  EXPECT_EQ(QueryFontManager(opened.database)->GetCompositeFonts(), manager->GetCompositeFonts());
  EXPECT_EQ(QueryFontManager(opened.database)->QueryFont(KXString("Mixed"), {})->GetComponentCount(), 3);
  host::CloseDocument(opened.database);

  const struct {
    const char* fonts;
    const char* says;
  } refused[] = {
      {R"([{"name": "M", "components": []}])", "compositeFonts[0].components: a composite font has at least"},
      {R"([{"name": "M", "components": [{"font": "A", "ranges": [[1, 2]]}]}])",
       "compositeFonts[0].components[0].ranges: the first component"},
      {R"([{"name": "M", "components": [{"font": "A"}, {"font": "B"}]}])",
       "compositeFonts[0].components[1]: \"ranges\" is missing"},
      {R"([{"name": "M", "components": [{"font": "A"}, {"font": "B", "ranges": [[57, 48]]}]}])",
       "compositeFonts[0].components[1].ranges[0]: its first code point lies after its last"},
      {R"([{"name": "M", "components": [{"font": "A"}, {"font": "B", "ranges": [[1, 1114112]]}]}])",
       "compositeFonts[0].components[1].ranges[0][1]: is not a code point"},
      {R"([{"name": "M", "components": [{"font": "A"}]}, {"name": "M", "components": [{"font": "A"}]}])",
       "compositeFonts[1].name: \"M\" is given twice"},
      {R"([{"name": "M", "components": [{"font": "A", "size": 3}]}])",
       "compositeFonts[0].components[0].size"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.fonts);
    auto loaded = host::LoadJSONDocumentText(
        std::string(R"({"page": {"width": 9, "height": 9}, "spreads": [{"pages": []}], "compositeFonts": )") +
            c.fonts + "}",
        "bad.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_NE(std::get<std::string>(loaded).find(c.says), std::string::npos) << std::get<std::string>(loaded);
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
  zov::Check(P<drw::FlatteningProcs>().NewFlatteningPort(&area, 72, flattener.Out()));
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

// An animated item's motion path shows in the layout view with the host's line ends: a square where
// the motion starts and an arrow head where it ends, in the path's own coordinates.
TEST_F(HostDrawingTest, AMotionPathEndsInTheHostsLineEnds) {
  IDataBase* db = MakeDocument(R"({"page": {"width": 300, "height": 100}, "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50}]}]}]})");
  ASSERT_TRUE(db);
  ASSERT_EQ(lumapage::testing::RunRequest(db, R"({"on": "a/animation", "set": {"motion-path":
              [[[[0, 0], [0, 0], [0, 0]], [[200, 0], [200, 0], [200, 0]]], true]}})")
                .dump(),
            R"({"value":null})");
  host::testing::ClearRecorded();
  Picture layout(300, 100);
  ASSERT_EQ(Draw(db, layout, host::kDrawingPortClass, false, 0), kSuccess);
  const auto& ends = host::testing::Recorded().lineEnds;
  ASSERT_EQ(ends.size(), 2u);
  auto same = [](const host::testing::LineEndDraw& a, const host::testing::LineEndDraw& b) {
    return a.cls == b.cls && a.number == b.number && a.fromX == b.fromX && a.fromY == b.fromY &&
           a.toX == b.toX && a.toY == b.toY;
  };
  EXPECT_TRUE(same(ends[0], {line_ends::kSquare, 2, 0, 0, 200, 0}));
  EXPECT_TRUE(same(ends[1], {line_ends::kArrowHead, 1, 0, 0, 200, 0}));
  // The arrow's tip lies at the end of the path, on the spread at (235, 35), just inside it.
  EXPECT_LT(layout.DarkPixels({228, 32, 235, 38}, 700), 42);
  EXPECT_GT(layout.DarkPixels({228, 32, 235, 38}, 700), 0);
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

}  // namespace

// A frame's columns and inset shape its layout: changing either is composed afresh, and the columns of
// a vertical frame lie in its line space like its box.
TEST_F(HostDrawingTest, ChangedColumnsAndInsetAreComposedAfresh) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 300, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 60, "paragraphs": [
        {"runs": [{"text": "The quick brown fox jumps over the lazy dog, and on and on it runs, far past the hill and the river, all day long."}]}]}]}]}]})");
  ASSERT_TRUE(db);
  const UIDRef frame = ItemByID(db, "t");
  const UIDRef story{db, Query<ITextFrame>(frame)->GetStoryUID()};
  auto lefts = [&] {
    std::set<double> found;
    const auto layout = host::text::ComposeStory(story);
    for (const auto& line : layout.frames.at(0).lines) found.insert(line.left);
    return found;
  };
  EXPECT_EQ(lefts(), (std::set<double>{20}));
  Query<ITextColumns>(frame)->SetColumns(2, 20, 0);
  EXPECT_EQ(lefts(), (std::set<double>{20, 130}));
  Query<ITextInset>(frame)->SetInset({5, 0, 5, 0});
  EXPECT_EQ(lefts(), (std::set<double>{25, 130}));

  Query<ITextFrameOptions>(frame)->SetVertical(true);
  const auto layout = host::text::ComposeStory(story);
  ASSERT_TRUE(layout.frames.at(0).vertical);
  // Each column, turned: x runs down the frame (20..80), the lines stack from minus the column's right.
  const KXMatrix toPage = Query<ITextFrameOptions>(frame)->LineSpaceMatrix();
  std::set<int> columns;
  for (const auto& line : layout.frames[0].lines) {
    EXPECT_NEAR(line.left, 20, 1e-6);
    EXPECT_LE(line.width, 60 + 1e-6);
    const double x = toPage.Transform({0, line.baseline}).x;
    ASSERT_TRUE((x > 25 && x < 115) || (x > 130 && x < 215)) << x;
    columns.insert(x < 120 ? 0 : 1);
  }
  EXPECT_EQ(columns.size(), 2u);
}

// What an item paints reaches as far as its stroke, its caps, miters and line-end marks, and its
// children's under their transforms; a line of no height still has its stroke's height.
TEST_F(HostDrawingTest, DrawBoundsReachAsFarAsTheStroke) {
  struct Case {
    const char* what;
    const char* item;
    KXRect bounds;
  };
  const Case cases[] = {
      {"butt caps",
       R"({"type": "path", "id": "x", "d": "M 10 100 L 200 100", "stroke": {"color": "#000000", "width": 2}})",
       {10, 99, 200, 101}},
      {"square caps",
       R"({"type": "path", "id": "x", "d": "M 10 100 L 200 100", "stroke": {"color": "#000000", "width": 2, "cap": "square"}})",
       {9, 99, 201, 101}},
      {"a vertical line",
       R"({"type": "path", "id": "x", "d": "M 50 10 L 50 90", "stroke": {"color": "#000000", "width": 4}})",
       {48, 10, 52, 90}},
      {"mitered corners",
       R"({"type": "rect", "id": "x", "x": 10, "y": 10, "width": 100, "height": 50, "stroke": {"color": "#000000", "width": 4}})",
       {8, 8, 112, 62}},
      // The tip of a miter at an angle of 2 x 11.3 degrees lies 1 / sin(11.3) half widths out; the butt
      // caps end square across the slanted ends.
      {"a sharp miter",
       R"({"type": "path", "id": "x", "d": "M 0 0 L 100 20 L 0 40", "stroke": {"color": "#000000", "width": 2}})",
       {-1 / std::sqrt(26.0), -5 / std::sqrt(26.0), 100 + std::sqrt(26.0), 40 + 5 / std::sqrt(26.0)}},
      {"an arrow at the end",
       R"({"type": "path", "id": "x", "d": "M 10 100 L 200 100", "stroke": {"color": "#000000", "width": 2, "end": "arrow"}})",
       {10, 93.5, 206.5, 106.5}},
      {"no stroke",
       R"({"type": "rect", "id": "x", "x": 10, "y": 10, "width": 100, "height": 50})",
       {10, 10, 110, 60}},
      {"a group stretching its line",
       R"({"type": "group", "id": "x", "items": [
         {"type": "path", "transform": [2, 0, 0, 1, 0, 0], "d": "M 10 100 L 200 100", "stroke": {"color": "#000000", "width": 2}}]})",
       {20, 99, 400, 101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDataBase* db = lumapage::testing::MakeDocumentWithItems(std::string("[") + c.item + "]");
    ASSERT_TRUE(db);
    Ref<IDrawable> drawable = Query<IDrawable>(ItemByID(db, "x"));
    ASSERT_TRUE(drawable);
    const KXRect b = drawable->GetDrawBounds(KXMatrix());
    EXPECT_NEAR(b.left, c.bounds.left, 1e-6);
    EXPECT_NEAR(b.top, c.bounds.top, 1e-6);
    EXPECT_NEAR(b.right, c.bounds.right, 1e-6);
    EXPECT_NEAR(b.bottom, c.bounds.bottom, 1e-6);
    // Under a matrix: the same extent, moved.
    const KXRect moved = drawable->GetDrawBounds(KXMatrix(1, 0, 0, 1, 5, 7));
    EXPECT_NEAR(moved.left, c.bounds.left + 5, 1e-6);
    EXPECT_NEAR(moved.bottom, c.bounds.bottom + 7, 1e-6);
  }
}
