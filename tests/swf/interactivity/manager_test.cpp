// Frame numbers, identifiers and class names that the manager hands out, and what it adds to the movie.

#include <fstream>

#include "abc_reader.h"
#include "drw/swf_interfaces.h"
#include "interactivity_test_util.h"
#include "lumapage/build_settings.h"
#include "support/test_host.h"
#include "swf_reader.h"
#include "tessaryn/file.h"
#include "tessaryn/page_item.h"
#include "zov/zov_core.h"

namespace lumapage::testing {
namespace {

// The manager's class names are expected with the runtime's package in front of them.
std::string Qualified(const std::string& name) { return std::string(kRuntimePackage) + "." + name; }

// Spread 1: one page with two items; spread 2: two pages, an item on the second.
IDataBase* ThreePages() {
  return MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [{"type": "rect", "id": "a", "x": 0, "y": 0, "width": 5, "height": 5},
                          {"type": "rect", "id": "b", "x": 9, "y": 0, "width": 5, "height": 5}]}]},
    {"pages": [{"items": []}, {"items": [{"type": "rect", "id": "c", "x": 0, "y": 0, "width": 5, "height": 5}]}]}]})");
}

// Builds a manager for six combinations of listed UIDs and export mode, and checks the
// page-to-frame and the spread-to-frames lookups of each.
TEST_F(InteractivityTest, NumbersFramesBySpreadsPagesAndSelections) {
  IDataBase* document = ThreePages();
  ASSERT_TRUE(document);
  const UIDList spreads = Spreads(document);
  const UIDRef p1 = PageOfSpread(document, 0), p2 = PageOfSpread(document, 1, 0),
               p3 = PageOfSpread(document, 1, 1);
  // Keeps the order in which the references are given, because the frame numbers of the
  // page-by-page cases depend on it.
  auto list = [&](std::initializer_list<UIDRef> refs) {
    UIDList listed(document);
    for (const UIDRef& ref : refs) listed.push_back(ref.uid);
    return listed;
  };
  struct Case {
    const char* what;
    bool bySpread;
    UIDList listed;
    // No value means that the page is not part of the movie, as p1 is when only the two pages of
    // the second spread are listed.
    std::vector<std::optional<std::uint32_t>> pageFrames;  // of p1, p2, p3
    std::vector<std::uint32_t> secondSpreadFrames;
  };
  // Listing p3 before p2 page by page makes p3 frame 1 and p2 frame 2. For page items the export
  // mode makes no difference: c, a, b gives the second spread frame 1, because c comes first, and
  // a and b share frame 2. Both pages of the second spread then answer with frame 1, even though c
  // lies on only one of them.
  const Case cases[] = {
      {"spreads", true, spreads, {1, 2, 2}, {2}},
      {"pages of spreads", false, spreads, {1, 2, 3}, {2, 3}},
      {"two pages of one spread", true, list({p2, p3}), {std::nullopt, 1, 1}, {1}},
      {"two pages, page by page", false, list({p3, p2}), {std::nullopt, 2, 1}, {1, 2}},
      // A selection: the movie has one frame for each spread, whatever it lists of it.
      {"page items",
       true,
       list({ItemByID(document, "a"), ItemByID(document, "b"), ItemByID(document, "c")}),
       {1, 2, 2},
       {2}},
      {"page items, page by page",
       false,
       list({ItemByID(document, "c"), ItemByID(document, "a"), ItemByID(document, "b")}),
       {2, 1, 1},
       {1}},
  };
  for (const Case& c : cases) {
    // The mode is set before the manager is made, since the manager receives these preferences on
    // construction.
    Preferences()->SetExportSpreads(c.bySpread);
    auto manager = Manager(c.listed);
    std::vector<std::optional<std::uint32_t>> frames;
    for (const UIDRef& page : {p1, p2, p3}) frames.push_back(manager->FrameOfPage(page.uid));
    EXPECT_EQ(frames, c.pageFrames) << c.what;
    const auto* second = manager->FramesOfSpread(spreads[1]);
    // A null result compares as an empty list, so a missing spread shows up as a mismatch and not
    // as a crash.
    EXPECT_EQ(second ? *second : std::vector<std::uint32_t>{}, c.secondSpreadFrames) << c.what;
  }
}

TEST_F(InteractivityTest, HandsOutNamesThatDoNotRepeat) {
  IDataBase* document = ThreePages();
  UIDList first(document);
  // Only the first spread is listed, which puts the page of the second one outside the movie.
  first.push_back(Spreads(document)[0]);
  auto manager = Manager(first);
  manager->NextFrame();
  EXPECT_EQ(manager->GetFrameClassName().view(), Qualified("TsSWF_Frame_1"));
  EXPECT_EQ(manager->AddURLHyperlink("a").view(), "HLnk1");
  // A link to a page outside the movie yields no name and uses up no number: the next link is
  // HLnk2, not HLnk3.
  EXPECT_FALSE(manager->AddPageHyperlink(PageOfSpread(document, 1)));
  EXPECT_EQ(manager->AddPageHyperlink(PageOfSpread(document, 0))->view(), "HLnk2");

  // Data classes are numbered per call, so two requests with the same empty data still receive
  // different names.
  EXPECT_EQ(manager->NewBinaryDataClassName({}).view(), Qualified("BinaryData_1"));
  EXPECT_EQ(manager->NewBinaryDataClassName({}).view(), Qualified("BinaryData_2"));
  // A blend mode is named after itself and not numbered, so asking for 14 twice leaves a single
  // BM_Color entry.
  manager->AddBlendModeShader({}, 14);
  manager->AddBlendModeShader({}, 14);
  manager->AddBlendModeShader({}, 2);  // no built-in shader: added all the same
  std::vector<std::string> names;
  // Numbered data and blend mode shaders share one list, kept in the order they were added.
  for (const BinaryDataEntry& entry : manager->BinaryData())
    names.push_back(std::string(entry.className.view()));
  EXPECT_EQ(names, (std::vector<std::string>{Qualified("BinaryData_1"), Qualified("BinaryData_2"),
                                             Qualified("BM_Color"), Qualified("BM_Screen")}));
}

// Adds a real movie to the fixture: a test fills a manager, lets Generate write into animation_,
// and examines the result by exporting the movie and parsing it again.
class GenerateTest : public InteractivityTest {
 protected:
  void SetUp() override {
    // The base class has to run first, because it starts the host and initializes the binding used
    // by the procedure tables below.
    InteractivityTest::SetUp();
    const auto& movie = zov::Procs<drw::SWFAnimationProcs>();
    animation_ = zov::Object::Adopt(movie.NewSWFAnimation());
    movie.SetFrameDimensions(animation_.get(), 400, 300);
    movie.EnableAS3Support(animation_.get());
    frame_ = zov::Object::Adopt(movie.NewFrame(animation_.get()));
    document_ = ThreePages();
  }
  swfreader::Movie Export() {
    zov::Object stream = zov::Object::Adopt(zov::Procs<zov::StreamProcs>().NewMemoryStream());
    EXPECT_TRUE(zov::Procs<drw::SWFAnimationProcs>().Export2(animation_.get(), stream.get(), 1));
    std::size_t size = 0;
    // The data belongs to the stream, which therefore has to stay alive until the reader is done.
    const std::uint8_t* data = zov::Procs<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
    std::string error;
    auto movie = swfreader::Read({data, size}, &error);
    EXPECT_TRUE(movie) << error;
    // An unreadable movie has been reported already; the empty one returned here lets the test go
    // on to its own checks.
    return movie.value_or(swfreader::Movie{});
  }
  // Drops the character ids and keeps the order of the symbols, which the tests compare as well.
  static std::vector<std::string> Symbols(const swfreader::Movie& movie) {
    std::vector<std::string> names;
    for (const auto& [id, name] : movie.symbols) names.push_back(name);
    return names;
  }
  // A clip on the frame, as the port places a page or a symbol.
  zov::Object Clip() {
    zov::Object clip = zov::Object::Adopt(zov::Procs<drw::SWFFrameProcs>().NewMovieClip(frame_.get()));
    // Nothing is drawn between beginning and end: the tests need a placed object to attach a class
    // to, not its content.
    zov::Procs<drw::SWFMovieClipProcs>().BeginDefinition(clip.get());
    zov::Procs<drw::SWFMovieClipProcs>().EndDefinition(clip.get());
    zov::Object object = zov::Object::Adopt(zov::Procs<drw::SWFMovieClipProcs>().NewObject(clip.get()));
    zov::Procs<drw::SWFObjectProcs>().SetDepth(object.get(), 1);
    // The object is shown on whichever frame frame_ currently holds, so a test chooses the
    // symbol's frame by replacing frame_ first.
    zov::Procs<drw::SWFFrameProcs>().Show(frame_.get(), object.get());
    return object;
  }
  // Puts a runtime file where the host's presets are searched. The folder is named after the
  // running test, so a file left by one test cannot be found by another.
  void UsePresetsRuntime(const char* name, std::string_view bytes) {
    std::filesystem::path folder =
        ScratchFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder / "Vexal Export");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the host is pointed at it.
    std::ofstream(folder / "Vexal Export" / name, std::ios::binary) << bytes;
    host::SetPresetsFolder(TsFile(folder));
  }

  zov::Object animation_, frame_;
  IDataBase* document_ = nullptr;
};

// A symbol of kind 0 does not make the movie interactive and gets no class of its own: TsSWFFile
// is the only symbol, there is no binary data, and the two bytecode blocks are the runtime and the
// frame classes.
TEST_F(GenerateTest, GivesAStillMovieTheStopOnlyRuntimeAndItsFrameClasses) {
  auto manager = Manager(document_);
  manager->NextFrame();
  manager->AddSymbolClass(Clip(), 0);
  ASSERT_EQ(manager->Generate(animation_, {}), kSuccess);
  swfreader::Movie movie = Export();
  EXPECT_EQ(Symbols(movie), std::vector<std::string>{Qualified("TsSWFFile")});
  ASSERT_EQ(movie.abcs.size(), 2u);
  EXPECT_TRUE(movie.binaries.empty());
  abc::File frames = abc::Parse(movie.abcs[1]);
  EXPECT_TRUE(abc::FindClass(frames, Qualified("TsSWF_Frame_1")));
}

TEST_F(GenerateTest, GivesAnInteractiveMovieItsDescriptionDataAndSymbolClasses) {
  auto manager = Manager(document_);
  manager->NextFrame();
  // The hyperlink is what makes this movie interactive, and with that it gains the embedded
  // description.
  manager->AddURLHyperlink("http://example.com/");
  manager->AddSymbolClass(Clip(), 1);
  manager->AddSymbolClass(Clip(), 3);
  const zov::String data =
      manager->NewBinaryDataClassName(zov::SharedBuffer(std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_EQ(manager->Generate(animation_, {}), kSuccess);
  swfreader::Movie movie = Export();
  // The description comes before the data that was added, and the symbol classes come last. Kind 1
  // gives InvertHyperlinkButton_1 and kind 3 gives MSO_1, so the number starts at 1 for each name.
  EXPECT_EQ(Symbols(movie),
            (std::vector<std::string>{Qualified("TsSWFFile"), Qualified("TsSWFEmbeddedData"),
                                      std::string(data.view()), Qualified("InvertHyperlinkButton_1"),
                                      Qualified("MSO_1")}));
  ASSERT_EQ(movie.abcs.size(), 3u);
  ASSERT_EQ(movie.binaries.size(), 2u);
  // A symbol pairs a character id with a class name, and that id is the key of the binary data.
  // Index 1 is TsSWFEmbeddedData, index 2 the class of the three bytes.
  const std::vector<std::uint8_t>& description = movie.binaries.at(movie.symbols[1].first);
  EXPECT_EQ(ParseXML(description).Child("Actions")->children.at(0).name, "URL");
  EXPECT_EQ(movie.binaries.at(movie.symbols[2].first), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(GenerateTest, TakesTheRuntimeOfThePresetsFolderFirst) {
  // The file is passed on byte for byte without being parsed, so any recognizable text can prove
  // where the runtime came from.
  const std::string bytes = "not really bytecode";
  UsePresetsRuntime("TsSWFFile.abc", bytes);
  auto manager = Manager(document_);
  manager->NextFrame();
  manager->AddURLHyperlink("u");
  ASSERT_EQ(manager->Generate(animation_, {}), kSuccess);
  swfreader::Movie movie = Export();
  ASSERT_FALSE(movie.abcs.empty());
  EXPECT_EQ(std::string(movie.abcs[0].begin(), movie.abcs[0].end()), bytes);
}

TEST_F(GenerateTest, FallsBackToTheRuntimeOfTheResources) {
  // Only the stop-only runtime in the presets: the interactive one comes from the resources.
  UsePresetsRuntime("StopOnly.abc", "x");
  auto manager = Manager(document_);
  manager->NextFrame();
  manager->AddURLHyperlink("u");
  ASSERT_EQ(manager->Generate(animation_, {}), kSuccess);
  // Seven classes in the first block show that the interactive runtime was used and not the
  // one-byte file from the presets.
  EXPECT_EQ(abc::Parse(Export().abcs.at(0)).instances.size(), 7u);
}

TEST_F(GenerateTest, FailsAnInteractiveMovieWithoutItsRuntime) {
  // An empty runtime file holds no runtime; the movie gets no part of its interactivity.
  UsePresetsRuntime("TsSWFFile.abc", "");
  auto manager = Manager(document_);
  manager->NextFrame();
  manager->AddURLHyperlink("u");
  EXPECT_EQ(manager->Generate(animation_, {}), ErrorCode(0x20501));
  // The animation can still be exported after the failure, which is how the test sees that nothing
  // was added.
  swfreader::Movie movie = Export();
  EXPECT_TRUE(movie.abcs.empty());
  EXPECT_TRUE(movie.binaries.empty());
}

// With a preloader the page symbols lie on the second frame, and so do their classes: the runtime,
// the frame classes and the description stay on the first.
TEST_F(GenerateTest, PutsTheSymbolClassesOnTheSymbolFrame) {
  for (bool preloader : {false, true}) {
    // A second pass needs a new animation, or the classes of the first would still be in it. SetUp
    // also resets the preferences, so the preloader has to be set after it.
    SetUp();
    Preferences()->SetPreloader(preloader);
    if (preloader)
      frame_ = zov::Object::Adopt(zov::Procs<drw::SWFAnimationProcs>().NewFrame(animation_.get()));
    auto manager = Manager(document_);
    manager->NextFrame();
    manager->AddSymbolClass(Clip(), 2);
    ASSERT_EQ(manager->Generate(animation_, {}), kSuccess) << preloader;
    const swfreader::Movie movie = Export();
    // The frame of each bytecode block, counted by the frames shown before it.
    constexpr std::uint16_t kShowFrame = 1, kDoABC = 82;
    // A block's number is the count of ShowFrame tags before it. Two blocks, a ShowFrame and a
    // third block give 0, 0, 1; with a single frame the three blocks give 0, 0, 0.
    std::vector<int> frames;
    int shown = 0;
    for (std::uint16_t code : movie.tagCodes) {
      if (code == kShowFrame) ++shown;
      if (code == kDoABC) frames.push_back(shown);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, preloader ? 1 : 0})) << preloader;
    EXPECT_EQ(Symbols(movie).back(), Qualified("InsetHyperlinkButton_1")) << preloader;
  }
}

// A description that cannot be written ends the generation with its code, and nothing is added.
TEST_F(GenerateTest, AddsNothingWhenTheDescriptionFails) {
  const std::filesystem::path folder = ScratchFolder() / "generate";
  std::filesystem::create_directories(folder);
  WriteFile(folder / "tune.mp3", "sound");
  // A plain file of this name stands in the path of the movie's folder, so the assets folder
  // cannot be created beneath it.
  WriteFile(folder / "blocked", "a file where the assets folder would be");
  IDataBase* document =
      MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "sound", "id": "tune", "file": "tune.mp3", "x": 0, "y": 0, "width": 10, "height": 10}]}]}]})",
                   folder);
  ASSERT_TRUE(document);
  auto assets = CreateDirectoryAssetManager(TsFile(folder / "blocked" / "movie.swf"),
                                            TsFile(std::filesystem::path("assets")), AssetSettings{});
  auto manager = Manager(document, assets.get());
  manager->NextFrame();
  const UIDRef frame = ItemByID(document, "tune");
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(frame);
  // The sound is the content of its frame, so the child is registered where there is one, and the
  // frame itself otherwise.
  manager->AddSound(hierarchy && hierarchy->GetChildCount() ? UIDRef{document, hierarchy->GetChildUID(0)}
                                                            : frame);
  const ErrorCode result = manager->Generate(animation_, {});
  // The media is copied while the description is being written. That copy fails, and the two
  // checks below show that Generate had not touched the movie by then.
  EXPECT_NE(result, kSuccess);
  const swfreader::Movie movie = Export();
  EXPECT_TRUE(movie.abcs.empty());
  EXPECT_TRUE(movie.symbols.empty());
}

}  // namespace
}  // namespace lumapage::testing
