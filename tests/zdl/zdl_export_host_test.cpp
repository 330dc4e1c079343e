// ZDL exports through a running host with the real module, read back from the package's bytes.

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "drawing/drawing_ids.h"
#include "lumapage/export_preferences.h"
#include "lumapage/facades/animation_facade.h"
#include "support/package_entries.h"
#include "support/test_host.h"
#include "tervalo/suites.h"
#include "tervalo/tervalo_testing.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/file.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_session.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

constexpr ErrorCode kWriteFailed = 0x20501;

// Counts matches that do not overlap. The patterns tie elements together: [^>]* stays inside one
// tag, line breaks included, and \s* lets just white space stand between two tags, so a match also
// proves which element comes directly after which. A count of 0 is met by an entry that does not
// exist as well, since its text is then empty.
std::size_t Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return std::size_t(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Gives each test a running host, no library failures ordered by another test, and a package path
// named for the test. Export writes to output_ and Entry reads it back from disk, so a later
// export in the same test replaces what Entry sees.
class ZDLExportHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    TervaloTestReset();
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    output_ = lumapage::testing::ScratchFolder() /
              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".vxd");
  }
  void TearDown() override { TervaloTestReset(); }

  // Asks the providers of the service for IExportProvider in turn and takes the first that
  // answers; the reference is empty when none does.
  static Ref<IExportProvider> Provider() {
    Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
    for (const auto& provider : registry->QueryAllServiceProviders(kExportProviderService))
      if (Ref<IExportProvider> exporter = Query<IExportProvider>(provider)) return exporter;
    return {};
  }

  // The global code that the export leaves.
  ErrorCode Export(IDataBase* database, ExportUIFlags flags = ExportUIFlags::kNone) {
    // A code left by an earlier export of the same test would otherwise be read as this one's
    // result.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(output_));
    Ref<IDocument> document = Query<IDocument>(UIDRef{database, database->GetRootUID()});
    Provider()->ExportToStream(stream.get(), document.get(), nullptr, KXString("PackagedZDL"), flags);
    // The stream goes before the code is read, so that the answer also covers what letting go of
    // it reports, and the file is finished before a test opens it.
    stream.reset();
    return ErrorUtils::KXGetGlobalErrorCode();
  }

  std::string Entry(const std::string& name) const { return testing::ReadPackageEntry(output_, name); }

  std::filesystem::path output_;
};

// Odd page sides and a paper whose channels differ, ff, 7f and 00, so that swapped or rounded
// values show. The second spread is empty and still has to become a frame.
constexpr const char* kThreePages = R"({"page": {"width": 1025, "height": 769}, "paper": "#ff7f00",
  "spreads": [
    {"pages": [{"items": [{"type": "rect", "x": 0, "y": 0, "width": 1, "height": 1, "fill": "#102030"}]}]},
    {"pages": [{"items": []}]},
    {"pages": [{"items": [{"type": "rect", "x": 10, "y": 20, "width": 30, "height": 40, "fill": "#ffffff",
                           "stroke": {"color": "#000000", "width": 1}}]}]}]})";

TEST_F(ZDLExportHostTest, ThreePagesBecomeThreeKeyFramesOfTheirPageSymbols) {
  IDataBase* document = lumapage::testing::MakeDocument(kThreePages);
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);

  const std::string main = Entry("document.xml");
  EXPECT_EQ(Count(main, R"(<Document a1="255" a2="127" a3="0" a4="1025" a5="769" a6="24" )"), 1u) << main;
  EXPECT_EQ(Count(main, R"(<Timeline a1="Scene 1")"), 1u);
  EXPECT_EQ(Count(main, R"(<Layer a1="Layer 1")"), 1u);
  EXPECT_EQ(Count(main, R"(<Frame a1="[012]" )"), 3u);
  EXPECT_EQ(Count(main, R"(<SolidSwatch )"), 252u);
  EXPECT_EQ(Count(main, R"(<(Linear|Radial)Gradient )"), 7u);
  EXPECT_EQ(Count(main, R"(<LibrarySymbol a1="Spread_[123]\.xml")"), 3u);

  EXPECT_EQ(Count(Entry("entries/Spread_1.xml"), R"(<Path a1="M0 0L1 0L1 1L0 1L0 0z")"), 1u);
  const std::string third = Entry("entries/Spread_3.xml");
  EXPECT_EQ(Count(third, R"(<SolidColor a1="255" a2="255" a3="255" a4="1"/>)"), 1u);
  EXPECT_EQ(Count(third, R"(<Stroke a1="1" )"), 1u);
  EXPECT_EQ(Count(Entry("template"), R"(width="1025" height="769")"), 1u);
  // No handle of the library may outlive the export, after a success as after a failure.
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

// A button is a symbol with a key frame for each state, a multi-state object one with a key frame
// for each state holding that state's own symbol; both are placed where the item stands.
TEST_F(ZDLExportHostTest, ButtonsAndMultiStateObjectsBecomeSymbolsWithAKeyFrameForEachState) {
  // The three button states share one place and size, so their frames differ in fill alone and one
  // path pattern fits them. Two state objects carry the name Gallery, which forces the second to
  // another name.
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "button", "id": "go", "states": {
        "up": [{"type": "rect", "x": 60, "y": 50, "width": 100, "height": 40, "fill": "#2060c0"}],
        "over": [{"type": "rect", "x": 60, "y": 50, "width": 100, "height": 40, "fill": "#3080f0"}],
        "down": [{"type": "rect", "x": 60, "y": 50, "width": 100, "height": 40, "fill": "#1040a0"}]},
       "actions": [{"on": "release", "do": "next-page"}]},
      {"type": "states", "id": "gallery", "name": "Gallery", "states": [
        {"name": "Red", "items": [{"type": "rect", "x": 10, "y": 200, "width": 30, "height": 20, "fill": "#c02020"}]},
        {"name": "Green", "items": [{"type": "rect", "x": 10, "y": 200, "width": 30, "height": 20, "fill": "#20c020"}]},
        {"name": "Blue", "items": [{"type": "rect", "x": 10, "y": 200, "width": 30, "height": 20, "fill": "#2020c0"}]}]},
      {"type": "states", "id": "twin", "name": "Gallery", "states": [
        {"name": "One", "items": [{"type": "rect", "x": 300, "y": 200, "width": 30, "height": 20, "fill": "#000000"}]}]}
    ]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);

  const std::string button = Entry("entries/Button.xml");
  EXPECT_EQ(Count(button, R"(<SymbolItem a1="Button" a2="0")"), 1u);
  // Frames 0, 1 and 2 stand for the three states. Their paths start at 0, 0 although the items
  // stand at 60, 50: the symbol is drawn from its own corner, and the offset is found in the
  // matrix of its instance on the page.
  for (const char* state : {"0", "1", "2"})
    EXPECT_EQ(Count(button, std::string(R"(<Frame a1=")") + state +
                                R"(" [^>]*>\s*<Property a1="10">\s*<Shape [^>]*>\s*<Property a1="28">\s*)"
                                R"(<Path a1="M0 0L100 0L100 40L0 40L0 0z")"),
              1u)
        << "state " << state;

  const std::string page = Entry("entries/Spread_1.xml");
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="Button" [^>]*a4="0" [^>]*>\s*<Property a1="21">\s*)"
                        R"(<Matrix a1="1" a2="0" a3="0" a4="1" a5="60" a6="50"/>)"),
            1u);
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="Gallery" a2="0" a3="Ts_Gallery" )"), 1u);
  // The symbol is named Gallery2, and its instance name has to go on past Ts_Gallery by at least
  // one character, so that it differs from the first one's.
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="Gallery2" a2="0" a3="Ts_Gallery[^"]+" )"), 1u)
      << "the second object of the name gets a name of its own";

  const std::string gallery = Entry("entries/Gallery.xml");
  EXPECT_EQ(Count(gallery, R"(<Frame a1="[012]" [^>]*>\s*<Property a1="10">\s*<SymbolInstance a1="Gallery:)"),
            3u);
  // Counted without a name too, so that nothing but the three states' symbols is placed in the
  // object.
  EXPECT_EQ(Count(gallery, R"(<SymbolInstance )"), 3u);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

// Transparency lives on instances: the group's blend and opacity on a blend symbol, its soft mask
// on an alpha layer that holds the group, its extent and the mask.
// Each document layer is a layer of the page symbol, in drawing order, holding only its own items;
// only the first layer written is marked first.
TEST_F(ZDLExportHostTest, EachDocumentLayerIsALayerOfThePageSymbol) {
  // Two squares that meet at 50, 50 lie on a layer each, so a layer that picked up the other's
  // item would hold the wrong path.
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "layers": ["back", "front"], "spreads": [{"pages": [{"items": [
          {"type": "rect", "layer": "back", "x": 0, "y": 0, "width": 50, "height": 50, "fill": "#ff0000"},
          {"type": "rect", "layer": "front", "x": 50, "y": 50, "width": 50, "height": 50, "fill": "#0000ff"}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  const std::string page = Entry("entries/Spread_1.xml");
  EXPECT_EQ(Count(page, "<Layer "), 2u) << page;
  // The front layer carries the marks in a12 and a17, so it is the one written first. Its path
  // keeps page coordinates, 50 to 100, because the rectangle belongs to the page symbol and not to
  // a symbol of its own.
  EXPECT_EQ(Count(page, R"(<Layer a1="front" [^>]* a12="1" [^>]* a17="1" [^>]*>\s*<Property a1="18">\s*)"
                        R"(<Frame a1="0" [^>]*>\s*<Property a1="10">\s*<Shape [^>]*>\s*<Property a1="28">\s*)"
                        R"(<Path a1="M50 50L100 50L100 100L50 100L50 50z")"),
            1u);
  EXPECT_EQ(Count(page, R"(<Layer a1="back" [^>]* a12="0" [^>]* a17="0" [^>]*>\s*<Property a1="18">\s*)"
                        R"(<Frame a1="0" [^>]*>\s*<Property a1="10">\s*<Shape [^>]*>\s*<Property a1="28">\s*)"
                        R"(<Path a1="M0 0L50 0L50 50L0 50L0 0z")"),
            1u);
}

TEST_F(ZDLExportHostTest, APackageLayerHasItsDocumentLayersColour) {
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "layers": [{"name": "back", "color": "#336699"}, "front"],
          "spreads": [{"pages": [{"items": [
          {"type": "rect", "layer": "back", "x": 0, "y": 0, "width": 50, "height": 50, "fill": "#ff0000"},
          {"type": "rect", "layer": "front", "x": 50, "y": 50, "width": 50, "height": 50, "fill": "#0000ff"}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  const std::string page = Entry("entries/Spread_1.xml");
  // 0x33, 0x66 and 0x99 are 51, 102 and 153.
  EXPECT_EQ(Count(page, R"(<Layer a1="back" a2="51" a3="102" a4="153" )"), 1u) << page;
  // The second layer of a document takes the second interface colour.
  EXPECT_EQ(Count(page, R"(<Layer a1="front" a2="255" a3="0" a4="0" )"), 1u) << page;
}

TEST_F(ZDLExportHostTest, ADrawnMotionPathIsAThinStrokeInTheMotionPathColourWithItsEndMarks) {
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 200, "height": 200}, "spreads": [{"pages": [{"items": [
          {"type": "rect", "id": "a", "x": 10, "y": 10, "width": 20, "height": 20, "fill": "#000000"},
          {"type": "rect", "id": "b", "x": 60, "y": 10, "width": 20, "height": 20, "fill": "#000000"}]}]}]})");
  ASSERT_TRUE(document);
  Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
  const UIDRef a = lumapage::testing::ItemByID(document, "a");
  const UIDRef b = lumapage::testing::ItemByID(document, "b");
  // A straight line of 100 by 40: the three positions of each point coincide, so nothing bends it.
  const MotionPath path{KXPathPoint{{0, 0}, {0, 0}, {0, 0}}, KXPathPoint{{100, 40}, {100, 40}, {100, 40}}};
  ASSERT_TRUE(animation->SetMotionPath(a, path));
  ASSERT_TRUE(animation->SetMotionPath(b, path));
  // Mode 1 on b makes it play backwards; a keeps the mode it had, so the two paths show both
  // orders of the end marks.
  ASSERT_TRUE(animation->SetAmAOMode(b, 1));
  const UIDRef forwards = animation->CreatePathItemFromMotionPath(a);
  UIDRef backwards;
  {
    // As the motion-path editing does: the path and its look are one step.
    SequencePtr sequence;
    // The sequence is open while the path and its look are made and ends with the block, so the
    // single undo at the end of the test has the whole item to take back.
    backwards = animation->CreatePathItemFromMotionPath(b);
  }
  ASSERT_TRUE(forwards.IsValid() && backwards.IsValid());
  // A motion that plays backwards starts where its path ends: the marks trade places.
  EXPECT_EQ(Query<IGraphicStyle>(forwards)->GetStroke().start, Stroke::LineEnd::kSquare);
  EXPECT_EQ(Query<IGraphicStyle>(forwards)->GetStroke().end, Stroke::LineEnd::kArrow);
  EXPECT_EQ(Query<IGraphicStyle>(backwards)->GetStroke().start, Stroke::LineEnd::kArrow);
  EXPECT_EQ(Query<IGraphicStyle>(backwards)->GetStroke().end, Stroke::LineEnd::kSquare);

  ASSERT_EQ(Export(document), kSuccess);
  const std::string page = Entry("entries/Spread_1.xml");
  const std::string green = R"(<SolidColor a1="79" a2="255" a3="79" a4="1"/>)";
  // Each path: a 0.5 point stroke without a fill, then its two marks filled in the same colour.
  EXPECT_EQ(Count(page, R"(<Path a1="[^"]*" a2="0">\s*<Property a1="31">\s*<Stroke a1="0.5" [^>]*>\s*)"
                        R"(<Property a1="13">\s*)" +
                            green),
            2u)
      << page;
  // The z marks a closed path: two paths with two marks each make four. The rectangles are closed
  // too but are black, and the colour in the pattern keeps them out.
  EXPECT_EQ(Count(page, R"(z" a2="0">\s*<Property a1="13">\s*)" + green), 4u) << page;

  // One undo removes the second path with its look, and the first, made before it, stays.
  ASSERT_TRUE(host::Undo(document));
  EXPECT_FALSE(document->IsValidUID(backwards.uid));
  EXPECT_TRUE(document->IsValidUID(forwards.uid));
}

TEST_F(ZDLExportHostTest, AMaskedMultiplyGroupAtHalfOpacityBecomesBlendAlphaLayerAndMaskSymbols) {
  // The symbols nest from the page inwards: MultiplyBlendMode carries blend and opacity,
  // AlphaLayer inside it holds IsolatedXPGroup and AlphaServer, and the group's first child is
  // AlphaLayerContents. The mask covers 25 of the group's 50 units in width, so the extent of the
  // mask's picture and that of the group cannot be confused.
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 200, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "group", "opacity": 0.5, "blend": "multiply", "items": [
         {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 20, "fill": "#c02020"}],
       "mask": [{"type": "rect", "x": 10, "y": 10, "width": 25, "height": 20, "fill": "#ffffff"}]}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  // The opacity is written once, here, as the 0.5 in a6. Applied again further in, it would leave
  // the group at a quarter.
  EXPECT_EQ(
      Count(Entry("entries/Spread_1.xml"), R"(<SymbolInstance a1="MultiplyBlendMode" [^>]*a5="10"[^>]*>)"
                                           R"(\s*<Property a1="6">\s*<ColorTransform [^>]*a6="0.5")"),
      1u);
  EXPECT_EQ(Count(Entry("entries/MultiplyBlendMode.xml"), R"(<SymbolInstance a1="AlphaLayer" [^>]*a5="8")"),
            1u);
  const std::string layer = Entry("entries/AlphaLayer.xml");
  // Property 43 follows the instance at once, so there is no colour transform between them.
  EXPECT_EQ(Count(layer, R"(<SymbolInstance a1="IsolatedXPGroup" [^>]*a5="8"[^>]*>\s*<Property a1="43">)"),
            1u)
      << "the group carries no opacity of its own";
  EXPECT_EQ(Count(layer, R"(<SymbolInstance a1="AlphaServer" [^>]*a5="2"[^>]*>\s*<Property a1="43">\s*)"
                         R"(<Point a1="0" a2="0"/>)"),
            1u);
  const std::string group = Entry("entries/IsolatedXPGroup.xml");
  // The pattern begins at the frame's opening, so the extent has to be the first thing in it; a
  // rectangle drawn before it would break the match.
  EXPECT_EQ(
      Count(group, R"(<Frame a1="0" [^>]*>\s*<Property a1="10">\s*<SymbolInstance a1="AlphaLayerContents" )"
                   R"([^>]*a5="8"[^>]*>\s*<Property a1="6">\s*<ColorTransform [^>]*a6="0")"),
      1u)
      << "the mask's extent comes first, invisible";
  // The rectangle's 10 to 60 and 10 to 30 grow by half a unit on each side, hence 9.5, 60.5 and
  // 30.5.
  EXPECT_EQ(Count(Entry("entries/AlphaLayerContents.xml"),
                  R"(<Path a1="M9.5 9.5L60.5 9.5L60.5 30.5L9.5 30.5L9.5 9.5z")"),
            1u);
  EXPECT_EQ(Count(group, R"(<SolidColor a1="192" a2="32" a3="32" a4="1"/>)"), 1u);
  EXPECT_EQ(Count(Entry("entries/AlphaServer.xml"), R"(<BitmapFill a1="image[0-9]*" )"), 1u)
      << "the mask is drawn as a picture";
}

// An item of live text is placed by its bounds: there the mask's extent is the group's bounds.
TEST_F(ZDLExportHostTest, InLiveTextAMaskedGroupsExtentIsItsBounds) {
  // The same kind of masked group, now set between words, where its position depends on the text
  // around it. The test therefore measures the extent instead of naming its corners.
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "x": 100, "y": 100, "width": 200, "height": 100, "paragraphs": [{"runs": [
        {"text": "Go ", "size": 20},
        {"inline": {"type": "group", "items": [
           {"type": "rect", "x": 0, "y": 0, "width": 50, "height": 20, "fill": "#c02020"}],
         "mask": [{"type": "rect", "x": 0, "y": 0, "width": 25, "height": 20, "fill": "#ffffff"}]}},
        {"text": " now", "size": 20}]}]}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  const std::string contents = Entry("entries/AlphaLayerContents.xml");
  // Wherever the text places the item, the extent is 50 by 20, not grown by half a unit.
  const std::string n = "([-0-9.e+]+)";
  // The captures point into contents, which has to stay unchanged while they are read. 1 and 2 are
  // the first corner, 5 and 6 the one diagonally opposite, so their differences are width and
  // height.
  std::smatch corners;
  ASSERT_TRUE(std::regex_search(
      contents, corners, std::regex("<Path a1=\"M" + n + " " + n + "L" + n + " " + n + "L" + n + " " + n)))
      << contents;
  // The tolerance covers the rounding of the written coordinates; growth by half a unit on each
  // side would give 51.
  EXPECT_NEAR(std::stod(corners[5]) - std::stod(corners[1]), 50.0, 1e-3);
  EXPECT_NEAR(std::stod(corners[6]) - std::stod(corners[2]), 20.0, 1e-3);
}

// A 100 x 50 picture: one library item measured in twentieths of its pixels, placed by its matrix.
TEST_F(ZDLExportHostTest, APictureIsALibraryBitmapPlacedByItsMatrix) {
  const auto folder = output_.parent_path();
  const auto png = folder / "red.png";
  {
    // An uncompressed-deflate RGB image of one colour.
    std::string raw;
    // A row is a filter byte of 0 and 100 pixels of three bytes, so raw comes to 50 * 301 = 15050
    // bytes.
    for (int y = 0; y < 50; ++y) {
      raw += '\0';
      for (int x = 0; x < 100; ++x) raw += "\xc8\x1e\x1e";
    }
    // A chunk's checksum runs over its type and its data but not over its length.
    const auto crc = [](const std::string& data) {
      return std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    };
    const auto word = [](std::uint32_t v) {
      return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
      return word(std::uint32_t(data.size())) + type + data + word(crc(type + data));
    };
    // The size goes in as the room available and comes back as the length used; without the resize
    // below, the chunk would carry the unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(size);
    // Width, height, 8 bits a channel, colour type 2 for RGB, then compression, filter and
    // interlacing at 0. The braces build the string from five characters, which keeps the zeros
    // that a literal would end at.
    const std::string header = word(100) + word(50) + std::string{8, 2, 0, 0, 0};
    lumapage::testing::WriteFile(
        png, "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", ""));
  }
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "image", "file": "red.png", "x": 200, "y": 100, "width": 200, "height": 100}]}]}]})",
                                                        folder);
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  const std::string main = Entry("document.xml");
  // 100 and 50 pixels at twenty units each are 2000 and 1000. The PNG is stored as red.jpg.
  EXPECT_EQ(Count(main, R"(<BitmapItem a1="red" [^>]* a27="red\.jpg" [^>]* a31="2000" a32="1000" )"), 1u)
      << main;
  // 100 by 50 pixels in a frame of 200 by 100 give a scale of 2, with the frame's corner as the
  // offset.
  EXPECT_EQ(
      Count(Entry("entries/Spread_1.xml"), R"(<BitmapInstance a1="red" [^>]*>\s*<Property a1="21">\s*)"
                                           R"(<Matrix a1="2" a2="0" a3="0" a4="2" a5="200" a6="100"/>)"),
      1u);
  EXPECT_NE(Entry("entries/red.jpg"), "");

  // A picture that cannot be stored fails the export, even when the host recorded no code for it,
  // and leaves no package.
  TervaloTestReset();
  TervaloTestFailCall(kTervaloFileSuite, kTervaloNamedOutputStream, 1, TERVALO_STATUS_FAILURE);
  // The package of the first export has to go, or its presence could be taken for a leftover of
  // the failed one.
  std::filesystem::remove(output_);
  EXPECT_EQ(Export(document), kWriteFailed);
  EXPECT_FALSE(std::filesystem::exists(output_));
}

// Names of the user's become entry names that stay inside the package's own folder.
TEST_F(ZDLExportHostTest, AnItemNamedLikeAPathStaysInsideThePackage) {
  // Both the object's name and its state's name climb out of the folder, since either may end up
  // in an entry's name.
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 100, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "states", "id": "s", "name": "../x", "states": [
        {"name": "../../y", "items": [{"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5, "fill": "#000000"}]}]}
    ]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  zip_t* zip = zip_open(output_.string().c_str(), ZIP_RDONLY, nullptr);
  ASSERT_TRUE(zip);
  // Copies, since the names that libzip returns belong to the archive and go with it at
  // zip_discard.
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    names.emplace_back(zip_get_name(zip, zip_uint64_t(i), 0));
  zip_discard(zip);
  // Keeps the loop below from passing on a package that is nearly empty.
  EXPECT_GE(names.size(), 5u);
  for (const std::string& name : names) {
    for (const auto& part : std::filesystem::path(name)) EXPECT_NE(part, "..") << name;
    EXPECT_TRUE(name.rfind("entries/", 0) == 0 || name.find('/') == std::string::npos) << name;
  }
}

// A motion object: an "Animation" layer whose one key frame lasts the motion and carries it as text,
// holding the item's own drawing as a symbol of its own.
TEST_F(ZDLExportHostTest, AMotionOfTwoAndAHalfSecondsLastsSixtyFrames) {
  // At 24 frames a second, 2.5 seconds are 60 frames. The page holds the instance Logo, its symbol
  // holds one frame of that length, and the frame holds Logo2, the drawing itself, so the motion
  // and the artwork can be told apart.
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "logo", "name": "Logo", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020"}]}]}]})");
  ASSERT_TRUE(document);
  const auto answer = lumapage::testing::RunRequest(
      document, R"({"on": "logo/animation", "set": {"preset": "fade-in", "duration": 2.5}})");
  ASSERT_FALSE(answer.contains("error")) << answer.dump();
  ASSERT_EQ(Export(document), kSuccess);
  EXPECT_EQ(Count(Entry("entries/Spread_1.xml"), R"(<SymbolInstance a1="Logo" a2="0" a3="Ts_Logo" )"), 1u);
  const std::string motion = Entry("entries/Logo.xml");
  EXPECT_EQ(Count(motion,
                  R"(<Layer a1="Animation" [^>]*>\s*<Property a1="18">\s*<Frame a1="0" a2="60" a3="" a4="0" )"
                  R"(a5="1" a6="2097151" a7="" a8="3" a9="0" a10="0" a11="0" a12="0" a13="1" )"),
            1u)
      << motion;
  // The motion travels as text inside the frame, so its opening bracket has to arrive escaped.
  EXPECT_EQ(Count(motion, R"(<Property a1="26">\s*<TextBlock a1="&lt;AnimationCore )"), 1u);
  EXPECT_EQ(Count(motion, R"(<Property a1="10">\s*<SymbolInstance a1="Logo2" a2="0" a3="Ts_Logo2" )"), 1u);
  EXPECT_EQ(Count(Entry("entries/Logo2.xml"), R"(<Path a1="M0 0L200 0L200 80L0 80L0 0z")"), 1u)
      << "the item is drawn from its own corner";
  // Without a reference point in the request the centre is taken: half of 200 by 80.
  EXPECT_EQ(
      Count(motion, R"(<SymbolInstance a1="Logo2" [^>]*>\s*<Property a1="43">\s*<Point a1="100" a2="40"/>)"),
      1u)
      << "the content turns about the item's centre";
}

// The content of a motion object turns and scales about the animation's reference point.
TEST_F(ZDLExportHostTest, AMotionObjectPlacesItsContentAboutTheReferencePoint) {
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "logo", "name": "Logo", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020"}]}]}]})");
  ASSERT_TRUE(document);
  const auto answer = lumapage::testing::RunRequest(
      document, R"({"on": "logo/animation", "set": {"preset": "fade-in", "reference-point": [0.25, 1]}})");
  ASSERT_FALSE(answer.contains("error")) << answer.dump();
  ASSERT_EQ(Export(document), kSuccess);
  const std::string motion = Entry("entries/Logo.xml");
  // A quarter of 200 and the whole of 80 give 50 and 80, counted from the item's corner.
  EXPECT_EQ(
      Count(motion, R"(<SymbolInstance a1="Logo2" [^>]*>\s*<Property a1="43">\s*<Point a1="50" a2="80"/>)"),
      1u)
      << motion;
  EXPECT_EQ(Count(Entry("entries/Spread_1.xml"), R"(<Property a1="43">\s*<Point a1="0" a2="0"/>)"), 1u)
      << "the motion object itself is placed at its corner";

  // A stroked item's symbol starts at the outer edge of its stroke, half the weight outside its
  // path: its content, its place and the point it turns about all count from there.
  IDataBase* stroked = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "id": "logo", "name": "Logo", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020",
       "stroke": {"color": "#000000", "width": 8}}]}]}]})");
  ASSERT_TRUE(stroked);
  ASSERT_FALSE(
      lumapage::testing::RunRequest(
          stroked, R"({"on": "logo/animation", "set": {"preset": "fade-in", "reference-point": [0.25, 1]}})")
          .contains("error"));
  // This overwrites the first document's package, so the entries read below are the stroked
  // item's.
  ASSERT_EQ(Export(stroked), kSuccess);
  // The stroke of 8 adds 4 on each side and makes the item 208 by 88; a quarter of 208 is 52 and
  // the whole height is 88. For the same reason the place moves from 40 to 36, and the fill starts
  // at 4, 4.
  EXPECT_EQ(Count(Entry("entries/Logo.xml"),
                  R"(<SymbolInstance a1="Logo2" [^>]*>\s*<Property a1="43">\s*<Point a1="52" a2="88"/>)"),
            1u)
      << Entry("entries/Logo.xml");
  EXPECT_EQ(Count(Entry("entries/Spread_1.xml"), R"(<Matrix a1="1" a2="0" a3="0" a4="1" a5="36" a6="36"/>)"),
            1u)
      << Entry("entries/Spread_1.xml");
  EXPECT_EQ(Count(Entry("entries/Logo2.xml"), R"(<Path a1="M4 4L204 4L204 84L4 84L4 4z")"), 1u)
      << "the fill, from the stroke's outer corner";
}

// A motion that plays to an inline item's place starts, for one frame, with a rectangle of the
// item's size moved back along the path; the motion itself follows at frame 1.
TEST_F(ZDLExportHostTest, AMotionToAnInlineItemsPlaceStartsWithItsRectangle) {
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 400, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "x": 100, "y": 100, "width": 200, "height": 100, "paragraphs": [{"runs": [
        {"text": "Go ", "size": 20},
        {"inline": {"type": "rect", "id": "box", "name": "Box", "x": 0, "y": 0, "width": 30, "height": 20,
                    "fill": "#00ff00"}},
        {"text": " now", "size": 20}]}]},
      {"type": "rect", "id": "logo", "name": "Logo", "x": 10, "y": 10, "width": 40, "height": 20, "fill": "#c02020"}]}]}]})");
  ASSERT_TRUE(document);
  // Both items get the same motion, so a difference between their entries comes from one of them
  // standing in text.
  for (const char* item : {"box", "logo"}) {
    const auto answer = lumapage::testing::RunRequest(
        document, std::string(R"({"on": ")") + item +
                      R"(/animation", "set": {"preset": "move-right", "animate-mode": "to-current"}})");
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
  }
  ASSERT_EQ(Export(document), kSuccess);
  const std::string inlined = Entry("entries/Box.xml");
  // The rectangle has the item's 30 by 20 and lasts one frame; its matrix carries an offset of 200
  // across and none down.
  EXPECT_EQ(
      Count(inlined,
            R"(<Frame a1="0" a2="1" [^>]*>\s*<Property a1="10">\s*<Rectangle a1="30" a2="20" a3="0" )"
            R"(a4="0" [^>]*>\s*<Property a1="21">\s*<Matrix a1="1" a2="0" a3="0" a4="1" a5="200" a6="0"/>)"),
      1u)
      << inlined;
  // The motion's 24 frames come after the rectangle's frame and are as many as the item outside
  // the text gets, so the extra frame does not shorten it.
  EXPECT_EQ(Count(inlined, R"(<Frame a1="1" a2="24" )"), 1u);
  const std::string placed = Entry("entries/Logo.xml");
  EXPECT_EQ(Count(placed, "<Rectangle"), 0u) << "only an inline item starts so";
  EXPECT_EQ(Count(placed, R"(<Frame a1="0" a2="24" )"), 1u);
}

// The example brochure as a user exports it: two spreads with their button and multi-state object.
TEST_F(ZDLExportHostTest, LumahostExportsTheBrochureAsAPackage) {
  // Runs the command-line program instead of the host inside the test, so the result is a status
  // and the text it wrote to the error stream.
  const auto run = lumapage::testing::RunLumahost(
      {"export", std::string(LUMAPAGE_EXAMPLES) + "/brochure.json", "-o", output_.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string main = Entry("document.xml");
  EXPECT_EQ(Count(main, R"(<Document a1="255" a2="255" a3="255" a4="800" a5="600" a6="24" )"), 1u);
  EXPECT_EQ(Count(main, R"(<SymbolInstance a1="Spread_[12]" )"), 2u);
  EXPECT_EQ(Count(Entry("entries/Spread_1.xml"), R"(<SymbolInstance a1="Button" [^>]*a4="0" )"), 1u);
  EXPECT_EQ(
      Count(Entry("entries/Spread_1.xml"), R"(<BitmapFill a1="image[0-9]*" a2="1">\s*<Property a1="21">\s*)"
                                           R"(<Matrix a1="20" a2="0" a3="0" a4="20" a5="-1" a6="-1"/>)"),
      1u)
      << "the backdrop's gradient is a picture a unit wider than the page";
  EXPECT_EQ(Count(Entry("entries/Spread_2.xml"), R"(<SymbolInstance a1="Gallery" [^>]*a3="Ts_Gallery" )"),
            1u);
  EXPECT_EQ(Count(Entry("template"), R"(document="[^"]+" width="800" height="600")"), 1u);
}

// Without export-spreads every page is a symbol of its own, named for the page rather than for the
// spread that holds it; a page range keeps the pages' own names.
TEST_F(ZDLExportHostTest, PagesExportedApartAreNamedForThemselves) {
  // The second spread holds two pages, so pages and spreads number differently: three pages
  // against two spreads.
  const auto doc = lumapage::testing::WriteFile(output_.parent_path() / "pages.json",
                                                R"({"page": {"width": 200, "height": 100}, "spreads": [
    {"pages": [{"items": []}]}, {"pages": [{"items": []}, {"items": []}]}]})");
  const struct {
    std::vector<std::string> choices;
    std::string symbols;
  } cases[] = {
      {{}, "Page_1 Page_2 Page_3 "},
      {{"--pages", "3"}, "Page_3 "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"export",         doc.string(), "-o",
                                       output_.string(), "--set",      "export-spreads=false"};
    arguments.insert(arguments.end(), c.choices.begin(), c.choices.end());
    const auto run = lumapage::testing::RunLumahost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string main = Entry("document.xml");
    std::string symbols;
    const std::regex instance(R"re(<SymbolInstance a1="([^"]*)")re");
    for (auto i = std::sregex_iterator(main.begin(), main.end(), instance); i != std::sregex_iterator(); ++i)
      symbols += (*i)[1].str() + " ";
    // The names are joined in document order, so one comparison covers their number, their
    // spelling and their order. The range of page 3 keeps the name Page_3 and does not start again
    // at 1.
    EXPECT_EQ(symbols, c.symbols) << main;
  }
}

// Media files go into the working folder beside the package, which a failed export takes away.
TEST_F(ZDLExportHostTest, MediaFilesLandBesideThePackageOnlyWhenTheExportSucceeds) {
  const auto folder = output_.parent_path();
  lumapage::testing::WriteFile(folder / "clip.mp4", "video");
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 200, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "video", "file": "clip.mp4", "x": 10, "y": 10, "width": 80, "height": 60},
      {"type": "sound", "file": "missing.mp3", "x": 100, "y": 10, "width": 20, "height": 20}]}]}]})",
                                                        folder);
  ASSERT_TRUE(document);
  const auto resources = folder / (output_.stem().string() + "_Resources");
  // The sound's file is named in the document but not written to disk, so the export has to
  // succeed with clip.mp4 alone.
  ASSERT_EQ(Export(document), kSuccess) << "a missing linked file is no error";
  EXPECT_TRUE(std::filesystem::exists(resources / "clip.mp4"));
  EXPECT_FALSE(std::filesystem::exists(resources / "Plain.swf"));

  // Cleared so that a folder found after the next export is the failed export's own work.
  std::filesystem::remove_all(resources);
  TervaloTestReset();
  // The package of the first export is left in place here; the last check of this step shows that
  // a failed export leaves none at that path.
  TervaloTestFailCall(kTervaloFileSuite, kTervaloOutputStreamByKind, 1, TERVALO_STATUS_FAILURE);
  EXPECT_EQ(Export(document), kWriteFailed) << "the template entry did not open";
  EXPECT_FALSE(std::filesystem::exists(resources));
  EXPECT_FALSE(std::filesystem::exists(output_));

  TervaloTestReset();
  // The failure comes at the very end, when the entries have been written, and still both the
  // package and the folder have to go.
  TervaloTestFailCall(kTervaloFileFactorySuite, kTervaloReleaseFile, 1, TERVALO_STATUS_FAILURE);
  EXPECT_EQ(Export(document), kWriteFailed) << "the package did not close";
  EXPECT_FALSE(std::filesystem::exists(resources));
  EXPECT_FALSE(std::filesystem::exists(output_));
}

// A video's player skin goes beside the package with the video.
TEST_F(ZDLExportHostTest, AVideosSkinLandsBesideThePackage) {
  const auto folder = output_.parent_path();
  const auto presets = folder / "skin-presets";
  std::filesystem::create_directories(presets / "Video Skins");
  // The skin named Plain is found as Plain.swf in the Video Skins folder of the presets.
  lumapage::testing::WriteFile(presets / "Video Skins" / "Plain.swf", "skin");
  lumapage::testing::WriteFile(folder / "clip.mp4", "video");
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 200, "height": 100},
    "spreads": [{"pages": [{"items": [
      {"type": "video", "file": "clip.mp4", "skin": "Plain", "x": 10, "y": 10, "width": 80, "height": 60}]}]}]})",
                                                        folder);
  ASSERT_TRUE(document);
  const auto resources = folder / (output_.stem().string() + "_Resources");
  host::SetPresetsFolder(TsFile(presets));
  const ErrorCode result = Export(document);
  // The folder is set for the whole host, so it is put back before an assertion can leave the
  // test.
  host::SetPresetsFolder(std::nullopt);
  ASSERT_EQ(result, kSuccess);
  std::ifstream skin(resources / "Plain.swf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(skin), {}), "skin");
  EXPECT_TRUE(std::filesystem::exists(resources / "clip.mp4"));
}

// Only a video that plays from a URL leaves its file and its skin behind; a sound or a movie that
// names a URL still has its linked file carried beside the package.
TEST_F(ZDLExportHostTest, OnlyAVideoThatPlaysFromAURLLeavesItsFilesBehind) {
  const auto folder = output_.parent_path();
  const auto presets = folder / "url-skin-presets";
  std::filesystem::create_directories(presets / "Video Skins");
  lumapage::testing::WriteFile(presets / "Video Skins" / "Plain.swf", "skin");
  const struct {
    const char* item;
    const char* file;
    bool copied;
  } cases[] = {
      {R"("type": "video", "file": "far.mp4", "skin": "Plain")", "far.mp4", false},
      {R"("type": "sound", "file": "far.mp3")", "far.mp3", true},
      {R"("type": "swf", "file": "far-movie.swf")", "far-movie.swf", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    lumapage::testing::WriteFile(folder / c.file, "media");
    IDataBase* document = lumapage::testing::MakeDocument(
        std::string(R"({"page": {"width": 200, "height": 100}, "spreads": [{"pages": [{"items": [{)") +
            c.item +
            R"(, "url": "https://media.example/far", "x": 10, "y": 10, "width": 80, "height": 60}]}]}]})",
        folder);
    ASSERT_TRUE(document);
    const auto resources = folder / (output_.stem().string() + "_Resources");
    // The cases share one output name, so files carried by an earlier case would otherwise count
    // for the next.
    std::filesystem::remove_all(resources);
    host::SetPresetsFolder(TsFile(presets));
    const ErrorCode result = Export(document);
    host::SetPresetsFolder(std::nullopt);
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(std::filesystem::exists(resources / c.file), c.copied);
    // The video names the skin but plays from its URL; the other two name no skin, so the folder
    // has none in either case.
    EXPECT_FALSE(std::filesystem::exists(resources / "Plain.swf"));
  }
}

// What the package's closing and opening answer decides whether the export counts as written.
TEST_F(ZDLExportHostTest, ThePackageIsWrittenOnlyWhenItReallyOpenedAndClosed) {
  IDataBase* document = lumapage::testing::MakeDocument(kThreePages);
  ASSERT_TRUE(document);
  // The first call of entry answers with status instead of its own result. Information is not
  // failure, so that package stands; the last case answers success without opening anything, and
  // the export has to notice it by what it got, not by the status.
  struct Case {
    const char* name;
    std::uint32_t entry;
    std::uint64_t status;
    ErrorCode result;
  } cases[] = {
      {"a closing that fails", kTervaloReleaseFile, TERVALO_STATUS_FAILURE, kWriteFailed},
      {"a closing with information only", kTervaloReleaseFile, TERVALO_STATUS_INFORMATIONAL, kSuccess},
      {"an open that answers success without a package", kTervaloOpenFile, TERVALO_TEST_SKIP, kWriteFailed},
  };
  for (const Case& c : cases) {
    TervaloTestReset();
    // Starts each case without a package, so that the check for existence speaks of this export
    // alone.
    std::filesystem::remove(output_);
    TervaloTestFailCall(kTervaloFileFactorySuite, c.entry, 1, c.status);
    EXPECT_EQ(Export(document), c.result) << c.name;
    EXPECT_EQ(std::filesystem::exists(output_), c.result == kSuccess) << c.name;
    EXPECT_EQ(TervaloTestLiveHandles(), 0u) << c.name;
  }
}

// Adds up how often each entry of each listed suite was called. The second number of a pair is how
// many entries the suite has. The test below depends on the full sum: with a suite left out, the
// last calls of an export would not have their turn to fail.
std::uint64_t LibraryCalls() {
  constexpr std::pair<std::uint32_t, std::uint32_t> kSuites[] = {
      {kTervaloFileFactorySuite, kTervaloFileFactoryWords},
      {kTervaloPrivAttrsSuite, kTervaloPrivAttrsWords},
      {kTervaloFileSuite, kTervaloFileWords},
      {kTervaloZDLWriterSuite, kTervaloZDLWriterWords},
      {kTervaloTLFWriterSuite, kTervaloTLFWriterWords},
      {kTervaloXmlTreeSuite, kTervaloXmlTreeWords},
      {kTervaloJSXWriterSuite, kTervaloJSXWriterWords}};
  std::uint64_t calls = 0;
  for (const auto& [suite, words] : kSuites)
    for (std::uint32_t entry = 0; entry < words; ++entry) calls += TervaloTestCallCount(suite, entry);
  return calls;
}

// Every library call of a small export may fail. Each failure fails the export without a package and
// without a leak, except a look-up of a name, whose failure only means that the name is free, and the
// dropping of a finished writer.
TEST_F(ZDLExportHostTest, FailingEachLibraryCallInTurnLeavesNoPackage) {
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 200, "height": 100}, "spreads": [{"pages": [{"items": [
        {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 20, "fill": "#c02020",
         "stroke": {"color": "#000000", "width": 2}}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  // The calls of one successful export set the length of the loop. That works because the export
  // makes the same calls in the same order each time, up to the one that fails.
  const std::uint64_t calls = LibraryCalls();
  const std::uint64_t tolerated = TervaloTestCallCount(kTervaloFileSuite, kTervaloFindEntry) +
                                  TervaloTestCallCount(kTervaloZDLWriterSuite, kTervaloReleaseWriter);
  ASSERT_GT(calls, 20u);
  std::uint64_t failed = 0;
  for (std::uint64_t n = 1; n <= calls; ++n) {
    TervaloTestReset();
    std::filesystem::remove(output_);
    // Zeros for suite and entry mean any call, so n counts through the whole export from 1.
    TervaloTestFailCall(0, 0, n, TERVALO_STATUS_FAILURE);
    const ErrorCode result = Export(document);
    // Success is allowed here for the tolerated calls, but then the package has to hold its
    // document.
    if (result == kSuccess) {
      EXPECT_NE(Entry("document.xml"), "") << "call " << n;
    } else {
      ++failed;
      EXPECT_EQ(result, kWriteFailed) << "call " << n;
      EXPECT_FALSE(std::filesystem::exists(output_)) << "call " << n;
    }
    EXPECT_EQ(TervaloTestLiveHandles(), 0u) << "call " << n;
  }
  // An exact number, so a failure that the export swallows shows just as well as one that it
  // reports for a tolerated call.
  EXPECT_EQ(failed, calls - tolerated);
}

// The example page of transparency, with its transparency flattened for the test's length.
class ZDLFlatteningHostTest : public ZDLExportHostTest {
 protected:
  // The base starts the host before anything is asked of it, and the document has to exist before
  // Flatten, whose request goes through it.
  void SetUp() override {
    ZDLExportHostTest::SetUp();
    host::ResetCancel();
    std::ifstream in(std::filesystem::path(LUMAPAGE_EXAMPLES) / "transparency.json");
    const std::string json{std::istreambuf_iterator<char>(in), {}};
    document_ = lumapage::testing::MakeDocument(json, LUMAPAGE_EXAMPLES);
    ASSERT_TRUE(document_);
    Flatten(true);
  }
  void TearDown() override {
    // The preference belongs to the application and not to the document, so it has to be switched
    // off or later tests would flatten too.
    Flatten(false);
    host::ResetCancel();
    ZDLExportHostTest::TearDown();
  }
  void Flatten(bool on) {
    const auto answer = lumapage::testing::RunRequest(
        document_, std::string(R"({"on": "app/zdl-export", "set": {"flatten-transparency": )") +
                       (on ? "true" : "false") + "}}");
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
  }
  // Flattened areas are stored as .png entries, while the example's linked image would be a .jpg,
  // so the ending tells them apart. A package that cannot be read counts as 0.
  std::size_t Pictures() const {
    const auto entries = lumapage::testing::ReadPackage(output_);
    if (!entries) return 0;
    return std::size_t(std::count_if(entries->begin(), entries->end(),
                                     [](const auto& entry) { return entry.first.ends_with(".png"); }));
  }

  IDataBase* document_ = nullptr;
};

// The group with the multiply square over it and the masked image are two pictures; the squares
// outside them stay paths; nothing is left for the package to compose.
TEST_F(ZDLFlatteningHostTest, TransparentAreasArePicturesAndOpaqueShapesStayPaths) {
  ASSERT_EQ(Export(document_), kSuccess);
  EXPECT_EQ(Pictures(), 2u);
  // Both entries together, so that a square counts once wherever it was drawn, in the page itself
  // or in the group's symbol.
  const std::string page = Entry("entries/Spread_1.xml") + Entry("entries/IsolatedXPGroup.xml");
  for (const char* colour :
       {R"(a1="32" a2="80" a3="192")", R"(a1="32" a2="160" a3="64")", R"(a1="128" a2="64" a3="128")"})
    EXPECT_EQ(Count(page, std::string("<SolidColor ") + colour), 1u) << colour << page;
  // An absent entry reads as an empty string. These three would be there if blend, mask or image
  // had been left for the package to hold.
  for (const char* composed :
       {"entries/MultiplyBlendMode.xml", "entries/AlphaLayer.xml", "entries/waves.jpg"})
    EXPECT_EQ(Entry(composed), "") << composed;
}

// The pictures' sizes in pixels, from their PNG headers, smallest first.
std::vector<std::pair<int, int>> PictureSizes(const std::filesystem::path& package) {
  std::vector<std::pair<int, int>> sizes;
  const auto entries = lumapage::testing::ReadPackage(package);
  for (const auto& [name, bytes] : entries.value_or(lumapage::testing::PackageEntries{})) {
    // A PNG has 8 bytes of signature, 4 of length and 4 of chunk type, so the width stands at byte
    // 16 and the height at 20; fewer than 24 bytes cannot hold both.
    if (!name.ends_with(".png") || bytes.size() < 24) continue;
    auto word = [&](std::size_t at) {
      // The cast to an unsigned byte keeps a value of 0x80 or more from turning negative and
      // spilling ones into the higher bits.
      return int(std::uint8_t(bytes[at])) << 24 | int(std::uint8_t(bytes[at + 1])) << 16 |
             int(std::uint8_t(bytes[at + 2])) << 8 | int(std::uint8_t(bytes[at + 3]));
    };
    sizes.emplace_back(word(16), word(20));
  }
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// What the host drew into the flattener, traced as an entry of the package when asked for.
TEST_F(ZDLFlatteningHostTest, TheFlattenersTraceIsAnEntryWhenAskedFor) {
  // Set for the one export and removed before the assertion, which would otherwise leave tracing
  // on for later tests when it fails.
  setenv("LUMAPAGE_EXPORT_DEBUG", "trace-flattener", 1);
  const ErrorCode result = Export(document_);
  unsetenv("LUMAPAGE_EXPORT_DEBUG");
  ASSERT_EQ(result, kSuccess);
  std::string trace;
  for (const auto& [name, bytes] :
       lumapage::testing::ReadPackage(output_).value_or(lumapage::testing::PackageEntries{}))
    if (name.ends_with("LumapageFlattenerTrace.txt")) trace = bytes;
  EXPECT_EQ(trace.rfind("%% trace LumapageFlattenerTrace", 0), 0u) << trace.substr(0, 80);
  EXPECT_EQ(Count(trace, "StartTransparencyGroup"), 4u) << "the spread's group and the example's three";
  EXPECT_EQ(Pictures(), 2u) << "traced, the flattener plays as before";
}

// The style's resolution decides the pictures' size: the masked image's 120 x 90 points and the
// group's 160 x 130, at the default's 300 pixels per inch and at the low style's 72.
TEST_F(ZDLFlatteningHostTest, TheStylesResolutionSizesThePictures) {
  using Sizes = std::vector<std::pair<int, int>>;
  ASSERT_EQ(Export(document_), kSuccess);
  // At 300 pixels per inch, 120 points are 120 * 300 / 72 = 500 pixels and 90 are 375; 160 and 130
  // give 666.7 and 541.7, rounded to 667 and 542. At 72 a point is a pixel.
  EXPECT_EQ(PictureSizes(output_), (Sizes{{500, 375}, {667, 542}}));
  const auto set = lumapage::testing::RunRequest(
      document_,
      R"({"on": "app/zdl-export", "set": {"flattener-style": {"object": "app/flattener-styles:Low Resolution"}}})");
  ASSERT_FALSE(set.contains("error")) << set.dump();
  ASSERT_EQ(Export(document_), kSuccess);
  EXPECT_EQ(PictureSizes(output_), (Sizes{{120, 90}, {160, 130}}));
  // The style is an application preference, so it is taken back for the tests that follow.
  lumapage::testing::RunRequest(document_, R"({"on": "app/zdl-export", "set": {"flattener-style": null}})");
}

// A style deleted after the preferences named it gives way to the default, rather than to no flattening.
TEST_F(ZDLFlatteningHostTest, ADeletedStyleGivesWayToTheDefault) {
  IDataBase* application = host::ApplicationDataBase();
  application->BeginTransaction();
  // A style is made just to be deleted: the preference then names a UID that no longer exists.
  // Deleting happens in a transaction of its own, after the preference was set.
  const UID style = application->NewUID(host::kFlattenerStyleClass);
  application->EndTransaction();
  Ref<IZDLExportPreferences> prefs = QuerySessionPreferences<IZDLExportPreferences>();
  prefs->SetFlattenerStyle(style);
  application->BeginTransaction();
  application->DeleteUID(style);
  application->EndTransaction();
  const ErrorCode result = Export(document_);
  prefs->SetFlattenerStyle(kInvalidUID);
  ASSERT_EQ(result, kSuccess);
  EXPECT_EQ(PictureSizes(output_), (std::vector<std::pair<int, int>>{{500, 375}, {667, 542}}));
}

// What the host draws into a flattener reaches the package only when it plays: a button there is
// drawn as it looks, not left as an empty symbol beside its own artwork.
TEST_F(ZDLFlatteningHostTest, AFlattenedButtonIsDrawnAsItLooks) {
  // The group at half opacity gives the flattener something to do; the opaque button beside it is
  // the item under test.
  IDataBase* document = lumapage::testing::MakeDocument(R"({"page": {"width": 300, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "group", "opacity": 0.5, "items": [
        {"type": "rect", "x": 10, "y": 10, "width": 100, "height": 60, "fill": "#c02020"}]},
      {"type": "button", "states": {"up": [
        {"type": "rect", "x": 150, "y": 100, "width": 100, "height": 40, "fill": "#2020c0"}]},
       "actions": [{"on": "release", "do": "next-page"}]}]}]}]})");
  ASSERT_TRUE(document);
  ASSERT_EQ(Export(document), kSuccess);
  // The button has no entry of its own and its fill appears once, so it was drawn as plain artwork
  // and not twice.
  EXPECT_EQ(Entry("entries/Button.xml"), "");
  const std::string page = Entry("entries/Spread_1.xml") + Entry("entries/IsolatedXPGroup.xml");
  EXPECT_EQ(Count(page, R"(<SolidColor a1="32" a2="32" a3="192")"), 1u) << page;
}

// Cancelled at the flattener's first report: nothing of the package is left, and the bar of the
// flattening was shown.
TEST_F(ZDLFlatteningHostTest, CancellingWhileFlatteningLeavesNoPackage) {
  // Empties the log, so that what is read later comes from this export alone.
  host::TakeProgressLog();
  host::ScriptCancel(2);  // the first look is the range bar's, as the pass begins
  EXPECT_EQ(Export(document_, ExportUIFlags::kProgressOnly), kSuccess) << "a cancel is not an error";
  EXPECT_TRUE(host::IsCancelRequested());
  EXPECT_FALSE(std::filesystem::exists(output_));
  const auto log = host::TakeProgressLog();
  auto flattening = [](const host::ProgressEvent& event) { return event.title == "Flattening transparency"; };
  // The bar must have been made with its range of 100 and, by the next check, not have moved: the
  // cancel came before the flattener could report progress.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const host::ProgressEvent& event) {
    return flattening(event) && event.kind == host::ProgressEvent::Kind::kCreated && event.max == 100;
  }));
  EXPECT_FALSE(std::any_of(log.begin(), log.end(), [&](const host::ProgressEvent& event) {
    return flattening(event) && event.kind == host::ProgressEvent::Kind::kPosition && event.position > 0;
  })) << "stopped at its first report";
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);

  // Left alone, the flattener reports its way to the end.
  host::ResetCancel();
  ASSERT_EQ(Export(document_, ExportUIFlags::kProgressOnly), kSuccess);
  const auto done = host::TakeProgressLog();
  EXPECT_TRUE(std::any_of(done.begin(), done.end(), [](const host::ProgressEvent& event) {
    return event.kind == host::ProgressEvent::Kind::kPosition && event.title == "Flattening transparency" &&
           event.position == 100;
  }));
}

}  // namespace
}  // namespace lumapage
