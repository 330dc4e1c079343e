#pragma once
// What the drawing tests share: a recording port boss with its drawing context, draw event
// handlers, a handle shape, a DRW port that logs what reaches it, and a picture to draw into.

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
#include "tessaryn/frame_options.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/session.h"
#include "text/text_composer.h"

namespace host_drawing {

using lumapage::testing::ItemByID;
using lumapage::testing::MakeDocument;

inline std::vector<std::string> gLog;
inline void Log(std::string line) { gLog.push_back(std::move(line)); }
inline ErrorCode Say(std::string line) {
  Log(std::move(line));
  return kSuccess;
}

inline std::string Label(const UIDRef& ref) {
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
  KXRect GetBounds(const UIDRef&, const KXMatrix& matrix) const override {
    const KXPoint a = matrix.Transform({kSquare.left, kSquare.top});
    const KXPoint b = matrix.Transform({kSquare.right, kSquare.bottom});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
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

inline host::HostDeclaration testClasses{[] {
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

}  // namespace host_drawing
