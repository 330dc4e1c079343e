// The host draws a spread into a Lumapage DRW port; the drawing context of the port boss announces
// the text and frame structure, and a recording graphics port sees what reaches a format port.

#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/drawing_ids.h"
#include "drw_fixture.h"
#include "lumapage/export_graphics_ids.h"
#include "lumapage/lumapage_drw_port.h"
#include "object_model/host_registry.h"
#include "recording_graphics_port.h"
#include "support/quiet_page_port.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/story.h"

namespace lumapage {
namespace {

using testing::Box;
using testing::RecordingGraphicsPort;
using Strings = std::vector<std::string>;

// Tells the drawing context how text reaches the format; announces no interactive structure.
class TextModePort : public testing::QuietPagePort {
 public:
  // Static because the host creates this object from the boss class, which leaves a test no
  // instance to configure. MakeBoss writes it before it creates the boss.
  static inline std::int32_t mode = 0;
  // Shared by the whole process like the mode, so TearDown sets it back to false and the next test
  // starts without interactive structure.
  static inline bool interactive = false;
  using QuietPagePort::QuietPagePort;
  std::int32_t GetTextMode() const override { return mode; }
  bool IsInteractive() const override { return interactive; }
};

constexpr ClassID kGraphicsTestBoss{0x7F3F0E61};
constexpr ImplementationID kTextModePortImpl{0x7F3F0E62};
// The id here has to be the one that the boss class below lists for ILumapagePort, or the host
// could not match the interface to this class.
TESSARYN_HOST_IMPLEMENTATION(TextModePort, kTextModePortImpl.Get(), false)
host::HostDeclaration graphicsTestBoss{[] {
  // Builds on the host's own drawing port class, and adds the real drawing context next to the
  // test's page port. The calls under test therefore run through kLumapageContextImpl, while the
  // mode and the interactive flag come from TextModePort.
  host::DeclareHostClass({kGraphicsTestBoss,
                          host::kDrawingPortClass,
                          {{ILumapageContext::kDefaultIID, kLumapageContextImpl},
                           {ILumapagePort::kDefaultIID, kTextModePortImpl}},
                          "graphics port test"});
}};

// Writes 4 by 4 blue pixels, which the document stretches to 200 by 200 units. A box of 200 in a
// test thus comes from the layout and not from the pixel count.
void WriteBluePNG(const std::filesystem::path& file) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  // The context goes first and the surface last, since the surface still has to be written out in
  // between.
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
}

// SetUp builds a document, Draw sends its first spread through a new port boss, and the test then
// reads what graphics_ recorded. Tests that need another layout replace document_ before they
// draw; tests that call the context directly use MakeBoss without Draw.
class GraphicsDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    testing::BindDRW();
    const auto folder = lumapage::testing::ScratchFolder();
    // Written before the document is made, because the photo item names this file relative to the
    // same folder.
    WriteBluePNG(folder / "blue.png");
    // The tests below take their expected numbers from this layout. The two clips cover 100 to 200
    // and 150 to 250 on both axes, so they share 150 to 200, while the photo covers 100 to 300.
    document_ = lumapage::testing::MakeDocument(R"({
      "page": {"width": 300, "height": 300},
      "spreads": [{"pages": [{"items": [
        {"type": "rect", "id": "box", "x": 10, "y": 10, "width": 50, "height": 40, "fill": "#ff0000"},
        {"type": "rect", "id": "web", "x": 70, "y": 10, "width": 20, "height": 20, "link": {"url": "www.example.com"}},
        {"type": "text", "id": "words", "x": 10, "y": 60, "width": 200, "height": 60, "paragraphs": [
          {"runs": [{"text": "Hello", "font": "Liberation Sans", "size": 12, "color": "#000000"}]}]},
        {"type": "group", "clip": "M 100 100 L 200 100 L 200 200 L 100 200 Z", "items": [
          {"type": "group", "clip": "M 150 150 L 250 150 L 250 250 L 150 250 Z", "items": [
            {"type": "image", "id": "photo", "file": "blue.png", "x": 100, "y": 100, "width": 200, "height": 200}]}]}
      ]}]}]})",
                                                folder);
    ASSERT_TRUE(document_);
  }

  // A port boss whose DRW port is a Lumapage DRW port around a new recording port.
  void MakeBoss(std::int32_t textMode) {
    TextModePort::mode = textMode;
    // A new recording port for each boss, so its calls start empty and a second Draw in one test
    // does not add to the first one's list.
    graphics_ = MakeGraphicsObject<RecordingGraphicsPort>();
    port_ = CreateLumoDRWPort(graphics_);
    ASSERT_TRUE(port_);
    boss_ = CreateObject<IKXUnknown>(kGraphicsTestBoss);
    ASSERT_TRUE(boss_);
    // This first call has to come before the test's own port is set: the binding it triggers would
    // otherwise happen after the replacement.
    Query<IGraphicsPort>(boss_)->GetDRWPort();  // the host binds its drawing at its first call
    Query<IDRWPortHolder>(boss_)->SetDRWPort(port_.get());
    // Tells the graphics port that the holder now has another DRW port, so that drawing goes to
    // port_.
    Query<IGraphicsPort>(boss_)->PortChanged();
  }

  // Draws the first spread through such a boss.
  void Draw(std::int32_t textMode) {
    MakeBoss(textMode);
    ShellGraphicsContext shell(boss_.get());
    GraphicsData* graphics = shell.GetGraphicsData();
    // The spread list sits on the document's root object, so the root is queried first and the
    // spread's UID is paired with the database again.
    const UIDRef spread{document_,
                        Query<ISpreadList>(UIDRef{document_, document_->GetRootUID()})->GetNthSpreadUID(0)};
    ASSERT_EQ(graphics->port->GetDrawManager()->Draw(graphics, spread, drawing_flags::kExport), kSuccess);
  }

  void TearDown() override {
    TextModePort::interactive = false;
    // Takes the port out of the boss before the members are destroyed. A test that never got as
    // far as MakeBoss has no boss, hence the check.
    if (boss_) Query<IDRWPortHolder>(boss_)->SetDRWPort(nullptr);
  }

  // The calls that announce text, in order.
  Strings TextCalls() const {
    Strings text;
    // The recorded strings carry arguments after the name, so a search for "Text" finds the begin,
    // prepare and end calls alike. "Show" has no such word in it and is compared whole.
    for (const std::string& call : graphics_->calls)
      if (call.find("Text") != std::string::npos || call == "Show") text.push_back(call);
    return text;
  }

  // The state of the paint that the call at `at` recorded.
  const GStateSnapshot& PaintAt(Strings::const_iterator at) const {
    // The recording port is taken to store one entry in paints for a Fill or a Stroke, so the
    // number of such calls before `at` is the index of its own entry. With the calls Fill, Show,
    // Stroke and `at` on Stroke, one paint comes before it and the index is 1.
    auto isPaint = [](const std::string& call) { return call == "Fill" || call == "Stroke"; };
    // On any other call the count would silently give the next paint's state. `at` must also point
    // into graphics_->calls, since the count runs from that list's beginning.
    EXPECT_TRUE(isPaint(*at)) << *at;
    return graphics_->paints.at(std::size_t(std::count_if(graphics_->calls.cbegin(), at, isPaint))).state;
  }

  IDataBase* document_ = nullptr;
  GraphicsSmartPtr<RecordingGraphicsPort> graphics_;
  // Members are destroyed in reverse order: the boss first, then this port, then the recording
  // port that it was created around.
  drw::PortHandle port_;
  Ref<IKXUnknown> boss_;
};

TEST_F(GraphicsDrawingTest, TextReachesTheFormatPortAsFramesLinesAndSpans) {
  Draw(0);
  const UID frame = lumapage::testing::ItemByID(document_, "words").uid;
  const Strings text = TextCalls();
  ASSERT_FALSE(text.empty());
  // The first call is checked in two parts, because the story's UID stands between the name and
  // the frame's UID and is not compared here.
  EXPECT_TRUE(text.front().starts_with("BeginTextFrame ")) << text.front();
  EXPECT_TRUE(text.front().ends_with(" " + std::to_string(frame.Get()))) << text.front();
  // The line covers 0-6 although "Hello" has five characters: the story's final return is the
  // sixth.
  EXPECT_EQ(Strings(text.begin() + 1, text.end()),
            (Strings{"BeginTextLine 0-6 start 1 end 1 story end 1", "BeginTextSpan 0 1", "Show",
                     "EndTextSpan", "EndTextLine", "EndTextFrame"}));
}

TEST_F(GraphicsDrawingTest, TextThatPassesThroughIsAnnouncedAsRuns) {
  Draw(3);
  const Strings text = TextCalls();
  ASSERT_GE(text.size(), 3u);
  // The frame and line calls are the same as in mode 0; the span pair has given way to a run.
  // PrepareTextRun is announced before the run begins, and the run covers the same six characters
  // as the line.
  EXPECT_EQ(Strings(text.begin() + 1, text.end()),
            (Strings{"BeginTextLine 0-6 start 1 end 1 story end 1", "PrepareTextRun 0 0 0",
                     "BeginTextRun 0 6 1", "Show", "EndTextRun", "EndTextLine", "EndTextFrame"}));
}

TEST_F(GraphicsDrawingTest, ASpanThatLiveTextCannotDrawIsMarkedToBeDrawnApart) {
  // An outline over the characters, in the default text mode; text that passes through keeps it.
  document_ = lumapage::testing::MakeDocument(R"({"page": {"width": 300, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "x": 10, "y": 10, "width": 250, "height": 60, "paragraphs": [
        {"runs": [{"text": "Plain "}, {"text": "outlined", "stroke": {"color": "#ff0000"}}]}]}]}]}]})");
  ASSERT_TRUE(document_);
  // Reads graphics_ anew at each call, so after the second Draw it sees the second recording port
  // and not the first.
  auto spans = [&] {
    Strings marks;
    for (const std::string& call : graphics_->calls)
      if (call.starts_with("BeginTextSpan") || call.starts_with("PrepareTextRun")) marks.push_back(call);
    return marks;
  };
  Draw(0);
  // The first number is the mark: 0 for the plain span and 1 for the outlined one.
  EXPECT_EQ(spans(), (Strings{"BeginTextSpan 0 1", "BeginTextSpan 1 1"}));
  Draw(3);
  // Both runs stay unmarked here. They differ in the last number, the start of the run: "Plain "
  // has six characters with its space, so the outlined run starts at 6.
  EXPECT_EQ(spans(), (Strings{"PrepareTextRun 0 0 0", "PrepareTextRun 0 0 6"}));
}

TEST_F(GraphicsDrawingTest, AFrameFillCarriesItsPaintAndPath) {
  Draw(0);
  const UID box = lumapage::testing::ItemByID(document_, "box").uid;
  // The frame's UID is part of the recorded string, so this finds the fill of this rectangle and
  // not that of another item.
  const auto begin = std::ranges::find(graphics_->calls, "BeginFrameFill " + std::to_string(box.Get()));
  ASSERT_NE(begin, graphics_->calls.end());
  // One paint and then the end: the fill may not be split up or have other calls in between.
  ASSERT_EQ(Strings(begin + 1, begin + 3), (Strings{"Fill", "EndFrameFill"}));
  const GStateSnapshot& state = PaintAt(begin + 1);
  // Starts at zero, so a red of 1 can only have come from the paint.
  float rgb[3] = {0, 0, 0};
  testing::P<drw::PaintProcs>().GetConstantColorValues(state.GetPaint().paint.get(), rgb, 3);
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_EQ(rgb[1], 0.0f);
  EXPECT_EQ(state.GetAlpha(), 1.0f);
  const DRWRect path = Box(state.GetPath().get());
  // Compares the extent and not the position, so the test does not depend on where the spread
  // places the page. The rectangle is 50 wide and 40 high in the document.
  EXPECT_NEAR(path.x1 - path.x0, 50, 1e-3);
  EXPECT_NEAR(path.y1 - path.y0, 40, 1e-3);
}

TEST_F(GraphicsDrawingTest, AClippedImageIsOneFillOfTheIntersectionInUserSpace) {
  Draw(0);
  const auto begin = std::ranges::find(graphics_->calls, "BeginRasterImage 0");
  ASSERT_NE(begin, graphics_->calls.end());
  const auto end = std::ranges::find(begin, graphics_->calls.end(), "EndRasterImage");
  // A single Fill between the begin and the end; clips or tiles announced as calls of their own
  // would show up here.
  ASSERT_EQ(Strings(begin + 1, end), Strings{"Fill"});
  const GStateSnapshot& state = PaintAt(begin + 1);
  EXPECT_EQ(testing::P<drw::PaintProcs>().GetType(state.GetPaint().paint.get()),
            std::uint32_t(kDRWImagePaint));
  // Both boxes are read from the same recorded state, so their difference is meaningful without
  // knowing the origin of that space.
  const DRWRect image = Box(state.GetPath().get());
  const DRWRect clip = Box(state.GetClip().get());
  // 200 is the laid out width. A path in the space of the image's pixels would not give it.
  EXPECT_NEAR(image.x1 - image.x0, 200, 1e-3);
  // Both clips and the frame, as one clip in the same space as the image.
  EXPECT_NEAR(clip.x0 - image.x0, 50, 1e-2);
  // The clips overlap from 150 to 200 and the image starts at 100, so the clip runs from 50 to 100
  // as seen from the image's corner.
  EXPECT_NEAR(clip.y0 - image.y0, 50, 1e-2);
  EXPECT_NEAR(clip.x1 - image.x0, 100, 1e-2);
  EXPECT_NEAR(clip.y1 - image.y0, 100, 1e-2);
}

// A story that holds only its final return has no line to announce; its frame still is one.
TEST_F(GraphicsDrawingTest, ALineOfAnEmptyStoryOpensNoGroup) {
  // The blank frame stands before one with text, so the test also shows that the skipped line does
  // not disturb the groups that follow.
  document_ = lumapage::testing::MakeDocument(R"({
      "page": {"width": 300, "height": 300},
      "spreads": [{"pages": [{"items": [
        {"type": "text", "id": "blank", "x": 10, "y": 10, "width": 200, "height": 40, "paragraphs": [{"runs": []}]},
        {"type": "text", "id": "words", "x": 10, "y": 60, "width": 200, "height": 60, "paragraphs": [
          {"runs": [{"text": "Hello", "font": "Liberation Sans", "size": 12, "color": "#000000"}]}]}]}]}]})");
  ASSERT_TRUE(document_);
  // The rule must hold for spans and for runs, so both text modes are drawn.
  for (std::int32_t mode : {0, 3}) {
    Draw(mode);
    Strings frames;
    for (const std::string& call : TextCalls())
      if (call.starts_with("BeginTextFrame") || call == "EndTextFrame" || call.starts_with("BeginTextLine") ||
          call == "EndTextLine")
        frames.push_back(call.substr(0, call.find(' ')));
    // The arguments were cut off at the first space, which leaves names to compare. The first pair
    // belongs to the blank frame and has no line inside; the other four calls are the frame with
    // "Hello".
    EXPECT_EQ(frames, (Strings{"BeginTextFrame", "EndTextFrame", "BeginTextFrame", "BeginTextLine",
                               "EndTextLine", "EndTextFrame"}))
        << "text mode " << mode;
  }
}

TEST_F(GraphicsDrawingTest, TheContextOpensAGroupOnlyWhereItsChecksPass) {
  for (std::int32_t mode : {0, 3}) {
    // No Draw here: the context is called by hand, so the recorded list holds what these calls
    // caused and nothing else.
    MakeBoss(mode);
    Ref<ILumapageContext> context = Query<ILumapageContext>(boss_);
    ASSERT_TRUE(context);
    // Starts as true, so that false afterwards proves that the call wrote it.
    bool began = true;
    EXPECT_EQ(context->BeginTextFrame(nullptr, began), kSuccess);
    EXPECT_FALSE(began);
    // The end receives the answer of its begin. With false it has no group to close and must
    // record nothing, yet it still succeeds.
    EXPECT_EQ(context->EndTextFrame(nullptr, began), kSuccess);
    EXPECT_EQ(context->BeginTextLine(nullptr, 0, began), kSuccess);
    EXPECT_FALSE(began);
    EXPECT_EQ(context->EndTextLine(began), kSuccess);
    // A frame that its story no longer threads cannot hold the story's text: no group; threaded
    // again, it opens one.
    const UIDRef words = lumapage::testing::ItemByID(document_, "words");
    Ref<ITextFrame> frame = Query<ITextFrame>(words);
    Ref<IStoryText> story = Query<IStoryText>(UIDRef{document_, frame->GetStoryUID()});
    // Kept so that the thread can be put back below; the story is taken out of its frames by an
    // empty list.
    const UIDList thread = story->GetFrames();
    story->SetFrames(UIDList(document_));
    // Set back to true for the same reason as above, since the null calls left it false.
    began = true;
    EXPECT_EQ(context->BeginTextFrame(frame.get(), began), kSuccess);
    EXPECT_FALSE(began);
    EXPECT_EQ(context->EndTextFrame(frame.get(), began), kSuccess);
    story->SetFrames(thread);
    // The same frame and the same call as before, so the thread alone decides between no group and
    // a group.
    EXPECT_EQ(context->BeginTextFrame(frame.get(), began), kSuccess);
    EXPECT_TRUE(began);
    EXPECT_EQ(context->EndTextFrame(frame.get(), began), kSuccess);
    // The adornments of a run only when text passes through; those of a class always.
    EXPECT_EQ(context->BeginTextAdornment(0, 0, ClassID{7014}), kSuccess);
    EXPECT_EQ(context->EndTextAdornment(), kSuccess);
    EXPECT_EQ(context->BeginTextAdornmentClass(ClassID{0x20511}), kSuccess);
    EXPECT_EQ(context->EndTextAdornmentClass(), kSuccess);
    // A rectangle with no link is no hyperlink source.
    ShellGraphicsContext shell(boss_.get());
    EXPECT_EQ(
        context->ProcessHyperlink(shell.GetGraphicsData(), 0, lumapage::testing::ItemByID(document_, "box"),
                                  KXRect{0, 0, 10, 10}, KXMatrix()),
        kSuccess);
    // One pair of frame calls, although the begin ran three times: the null frame and the
    // unthreaded one leave no trace. The null line and the rectangle without a link add nothing
    // either.
    Strings expected{fmt::format("BeginTextFrame {} {}", frame->GetStoryUID().Get(), words.uid.Get()),
                     "EndTextFrame"};
    // Inserted between the frame and the class adornment, because the lists are compared in the
    // order of the calls.
    if (mode == 3) expected.insert(expected.end(), {"BeginTextAdornment 1 0", "EndTextAdornment"});
    expected.insert(expected.end(), {"BeginTextAdornment 1 1", "EndTextAdornment"});
    EXPECT_EQ(graphics_->calls, expected) << "text mode " << mode;
    // The next round makes a new boss and TearDown sees just the last one, so this boss gives up
    // its port here.
    Query<IDRWPortHolder>(boss_)->SetDRWPort(nullptr);
  }
}

// Into a flattener, which keeps no groups, a hyperlink's marker is a painting that marks the area
// when the flattener plays it into the export's port.
TEST_F(GraphicsDrawingTest, AHyperlinkDrawnIntoAFlattenerIsMarkedWhenPlayed) {
  MakeBoss(0);
  // Works after the boss exists, because IsInteractive reads the static whenever it is asked.
  TextModePort::interactive = true;
  Query<IViewPortAttributes>(boss_)->SetAttr(view_port_attributes::kExportPort, 1);
  zov::Object flattener;
  const DRWRect bounds{0, 0, 300, 300};
  zov::Check(testing::P<drw::FlatteningProcs>().NewFlatteningPort(&bounds, 72, flattener.Out()));
  // Replaces the Lumapage port that MakeBoss set, so the context now draws into the flattener.
  // PortChanged has to follow, as it does in MakeBoss.
  Query<IDRWPortHolder>(boss_)->SetDRWPort(flattener.get());
  Query<IGraphicsPort>(boss_)->PortChanged();
  Ref<ILumapageContext> context = Query<ILumapageContext>(boss_);
  ShellGraphicsContext shell(boss_.get());
  for (const char* id : {"web", "box"})  // a source, and an item that is none
    EXPECT_EQ(
        context->ProcessHyperlink(shell.GetGraphicsData(), 0, lumapage::testing::ItemByID(document_, id),
                                  KXRect{0, 0, 20, 20}, KXMatrix()),
        kSuccess);
  // Two items were processed and one painting is kept: the rectangle without a link left nothing
  // behind.
  EXPECT_EQ(testing::P<drw::FlatteningProcs>().GetItemCount(flattener.get()), 1u);
  // Played into a picture whose port logs each call.
  zov::Object space, image, raster;
  const DRWIntRect size{0, 0, 300, 300};
  zov::Check(
      testing::P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  zov::Check(testing::P<drw::ImageProcs>().NewAlloc(&size, 24, space.get(), image.Out()));
  zov::Check(testing::P<drw::RasterPortProcs>().NewImagePort(image.get(), raster.Out()));
  // The stream comes back as a return value and not through Out(), so Adopt takes over that
  // reference without adding another.
  zov::Object log = zov::Object::Adopt(testing::P<zov::StreamProcs>().NewMemoryStream());
  const DRWTracingPortSettings settings{"played", false, false};
  // Installed before the flattener plays, since the trace holds the calls made from then on.
  zov::Check(testing::P<drw::TracingProcs>().InstallDRWTracingPort(raster.get(), &settings, log.get()));
  zov::Check(testing::P<drw::FlatteningProcs>().Play(flattener.get(), raster.get(), nullptr));
  std::size_t length = 0;
  const std::uint8_t* bytes = testing::P<zov::StreamProcs>().GetMemoryData(log.get(), &length);
  // The bytes belong to the stream and come with a length, so they are copied with that length and
  // not read as a terminated string.
  const std::string trace(reinterpret_cast<const char*>(bytes), length);
  const auto begin = trace.find("BeginGroup /Ts_Lumo_Hyperlink");
  ASSERT_NE(begin, std::string::npos) << trace;
  // Searches from the begin onwards, so an end that came earlier would not count.
  EXPECT_NE(trace.find("EndGroup /Ts_Lumo_Hyperlink", begin), std::string::npos) << trace;
}

}  // namespace
}  // namespace lumapage
