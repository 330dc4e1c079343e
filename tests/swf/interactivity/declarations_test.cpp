// What an exported movie declares of its media and motions, read back from the movie's description.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include "interactivity_test_util.h"
#include "lumapage/build_settings.h"
#include "lumapage/runtime_names.h"
#include "support/test_host.h"
#include "swf_reader.h"

namespace lumapage::testing {
namespace {

// The description that a movie carries as its embedded data.
Element DescriptionOf(const std::filesystem::path& movie) {
  // Binary mode matters, since a text-mode read could alter bytes of the movie on some platforms.
  std::ifstream in(movie, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  std::optional<swfreader::Movie> read = swfreader::Read(bytes, &error);
  EXPECT_TRUE(read) << error;
  // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
  // above and an empty element is returned.
  if (!read) return {};
  // The movie links classes to characters by id: the symbol table gives the id of the embedded
  // data class, and the binary stored under that id is the description. A symbol with the right
  // name but no binary is passed over.
  for (const auto& [id, name] : read->symbols)
    if (name == RuntimeClassName(kRuntimeEmbeddedDataClass) && read->binaries.contains(id))
      return ParseXML(read->binaries.at(id));
  ADD_FAILURE() << "no description";
  return {};
}

// Each declaration of a category as "name attributes", its children indented below it.
std::vector<std::string> Declarations(const Element& app, std::string_view category) {
  // A category that the description lacks gives an empty list, so a test sees a failed comparison
  // and not a null pointer.
  std::vector<std::string> written;
  if (const Element* list = app.Child(category))
    for (const Element& item : list->children) {
      written.push_back(item.name + " " + item.AttributeText());
      for (const Element& child : item.children)
        written.push_back("  " + child.name + " " + child.AttributeText());
    }
  return written;
}

// Runs the real program on the document. The movie's name matters to callers, because the media
// paths they expect begin with "movie_Resources". A failed run is recorded, yet the path is still
// returned.
std::filesystem::path Export(const std::filesystem::path& folder, std::string_view document) {
  std::filesystem::path movie = folder / "movie.swf";
  const ProgramRun run =
      RunLumahost({"export", WriteFile(folder / "doc.json", document).string(), "-o", movie.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return movie;
}

// The media lie in the same folder as the description, which names them by bare file names.
TEST(Declarations, MediaAreDeclaredWhereTheyLieWithTheirSettings) {
  const std::filesystem::path folder = ScratchFolder() / "media";
  std::filesystem::create_directories(folder);
  WriteFile(folder / "clip.mp4", "video");
  WriteFile(folder / "film.swf", "FWS");
  WriteFile(folder / "tune.mp3", "sound");
  const Element app = DescriptionOf(Export(folder, R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [
      {"type": "video", "id": "clip", "file": "clip.mp4", "x": 10, "y": 20, "width": 80, "height": 60,
       "loop": true},
      {"type": "video", "id": "web", "file": "clip.mp4", "url": "http://example.com/v.mp4", "x": 100, "y": 20, "width": 80,
       "height": 60},
      {"type": "swf", "id": "film", "file": "film.swf", "x": 200, "y": 30, "width": 80, "height": 60},
      {"type": "sound", "id": "tune", "file": "tune.mp3", "x": 300, "y": 20, "width": 10, "height": 10,
       "playOnPageTurn": true}]}]}]})"));

  auto media = [&](const char* category) {
    std::vector<std::string> written = Declarations(app, category);
    // The UIDs and instance names are the document's own; only their form is fixed here.
    for (std::string& line : written) {
      // "n=Vid123 p=PI120" becomes "n=Vid# p=PI#". Numbers elsewhere, such as w=80 or e=10, are
      // left alone and so are still compared exactly.
      line = std::regex_replace(line, std::regex(R"(\b(n|p)=(Vid|SWF|Snd|PI)\d+)"), "$1=$2#");
    }
    return written;
  };
  // The second video has both a file and a URL, and the URL wins: u= is written and no resource
  // path. Position goes into the Matrix child, so x 10 and y 20 become e=10 f=20. Looping is
  // written even when it is off.
  EXPECT_EQ(media("Videos"), (std::vector<std::string>{
                                 "Video f=1 rp=movie_Resources/clip.mp4 n=Vid# p=PI# w=80 h=60 lp=t",
                                 "  Matrix e=10 f=20",
                                 "Video f=1 u=http://example.com/v.mp4 n=Vid# p=PI# w=80 h=60 lp=f",
                                 "  Matrix e=100 f=20",
                             }));
  // Unlike a video, the placed movie is declared without its width and height, although the
  // document gives both.
  EXPECT_EQ(media("SWFs"), (std::vector<std::string>{"SWF f=1 rp=movie_Resources/film.swf n=SWF# p=PI#",
                                                     "  Matrix e=200 f=30"}));
  // A sound has no frame number, no p= name and no matrix; playOnPageTurn arrives as spt=t.
  EXPECT_EQ(media("Sounds"),
            (std::vector<std::string>{"Sound rp=movie_Resources/tune.mp3 n=Snd# spt=t lp=f"}));
}

TEST(Declarations, MotionsCarryTheirPlaySettingsAndWhatHoldsThem) {
  const std::filesystem::path folder = ScratchFolder() / "motions";
  std::filesystem::create_directories(folder);
  // The items cover the cases one by one: looping, a limited count with hiding, plain defaults, an
  // animated item inside an animated group, and an animated item inside a state.
  const Element app = DescriptionOf(Export(folder, R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [
      {"type": "rect", "id": "spin", "x": 10, "y": 200, "width": 40, "height": 40, "fill": "#c02020"},
      {"type": "rect", "id": "once", "x": 100, "y": 200, "width": 40, "height": 40, "fill": "#c02020"},
      {"type": "rect", "id": "plain", "x": 150, "y": 200, "width": 40, "height": 40, "fill": "#c02020"},
      {"type": "group", "id": "moving", "items": [
        {"type": "rect", "id": "grouped", "x": 300, "y": 100, "width": 40, "height": 40, "fill": "#20c020"},
        {"type": "rect", "x": 350, "y": 100, "width": 40, "height": 40, "fill": "#20c020"}]},
      {"type": "states", "id": "mso", "states": [
        {"name": "a", "items": [{"type": "rect", "id": "ia", "x": 200, "y": 200, "width": 10, "height": 10}]},
        {"name": "b", "items": [{"type": "rect", "id": "ib", "x": 200, "y": 200, "width": 20, "height": 10}]}]}]}]}],
    "script": [
      {"on": "spin/animation", "set": {"preset": "fade-in", "loop": true, "play-count": 5}},
      {"on": "once/animation", "set": {"preset": "fade-in", "play-count": 3, "animate-mode": "to-current",
                                       "hide-initially": true, "hide-after": true}},
      {"on": "plain/animation", "set": {"preset": "fade-in"}},
      {"on": "moving/animation", "set": {"preset": "fade-in"}},
      {"on": "grouped/animation", "set": {"preset": "fade-in"}},
      {"on": "ia/animation", "set": {"preset": "fade-in"}}]})"));
  std::vector<std::string> motions = Declarations(app, "Motions");
  for (std::string& line : motions) {
    // This hides all numbers, the play count among them, so ct=# shows that a count is written but
    // not that it is 3.
    line = std::regex_replace(line, std::regex(R"(\d+)"), "#");
    // The package name has to occur in the line, since replacing at a failed find throws. It is
    // looked up after the digits are masked, so it must contain none itself.
    line.replace(line.find(kRuntimePackage), std::string_view(kRuntimePackage).size(), "P");
  }
  // Loop wins over a play count; an item in an animated group or a state starts with its holder.
  EXPECT_EQ(motions, (std::vector<std::string>{
                         "Motion f=# t=PI# c=P.BinaryData_# id=PI#_MP lp=t",
                         "Motion f=# t=PI# c=P.BinaryData_# id=PI#_MP ct=# r=t hi=t ha=t",
                         "Motion f=# t=PI# c=P.BinaryData_# id=PI#_MP",
                         "Motion f=# t=PI# c=P.BinaryData_# id=PI#_MP st=t",
                         "Motion f=# t=PI# c=P.BinaryData_# id=PI#_MP",
                         "Motion f=# t=PI# c=P.BinaryData_# id=PI#_MP ms=MSO# mt=PI#_MSO_# st=t",
                     }));
  ASSERT_TRUE(app.Child("Motions") && app.Child("MSOs"));
  // The animated item in a state lies in the last item of the page, and its motion is expected
  // last in the list.
  const Element& inState = app.Child("Motions")->children.back();
  const Element& object = app.Child("MSOs")->children.at(0);
  // The masked lines above cannot tell whether the numbers agree, so the real names are compared
  // here: ms= must be the multi-state object and mt= its first state, the one that holds the item.
  EXPECT_EQ(inState.Attr("ms"), object.Attr("t"));
  EXPECT_EQ(inState.Attr("mt"), object.children.at(0).Attr("id"));
  // The state's own timing starts with the state's load.
  const Element& play = app.Child("Actions")->children.at(0);
  // The play action fires on the load of a state and names both the object and the state, here
  // state "a".
  EXPECT_EQ(play.Attr("e"), "sl");
  EXPECT_EQ(play.Attr("t"), object.Attr("t"));
  EXPECT_EQ(play.Attr("s"), object.children.at(0).Attr("id"));
}

// An item's shader filter, given by the description, reaches the movie: its bytecode as the binary
// data that its element names, its parameters in name order, its clip under the element's name.
TEST(Declarations, AShaderFilterCarriesItsBytecodeAndParameters) {
  const std::filesystem::path folder = ScratchFolder() / "shader";
  std::filesystem::create_directories(folder);
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end: six bytes, then the six letters of "filter". The literal is split because a hex escape
  // takes as many hex digits as follow, and the "f" of "filter" would be read as part of \xFF.
  const std::string bytecode(
      "GZB\x01\x00\xFF"
      "filter",
      12);
  WriteFile(folder / "glow.gzb", bytecode);
  // Puts a shader object into an otherwise fixed document, so that the good case and the failing
  // ones below differ in nothing else.
  auto document = [](const std::string& shader) {
    return R"({"page": {"width": 300, "height": 200}, "spreads": [{"pages": [{"items": [
      {"type": "rect", "x": 20, "y": 20, "width": 100, "height": 60, "fill": "#c02020", "shaderFilter": )" +
           shader + "}]}]}]}";
  };
  // The parameters are given with "tint" before "amount", the reverse of the order expected below,
  // so the test shows that they are sorted.
  const std::filesystem::path movie = Export(
      folder, document(R"({"file": "glow.gzb", "parameters": {"tint": [1, 0.5, 0.25, 1], "amount": 0.5}})"));
  const Element app = DescriptionOf(movie);
  const Element* filters = app.Child("GZBs");
  // The single child is taken with front() next, which needs a list that is not empty.
  ASSERT_TRUE(filters && filters->children.size() == 1) << app.AttributeText();
  const Element& filter = filters->children.front();
  std::vector<std::string> parameters;
  for (const Element& parameter : filter.children) parameters.push_back(parameter.AttributeText());
  // o= is the number of values and v0 onward are the values: the list for "tint" gives o=4 with v0
  // to v3, the bare number 0.5 gives o=1 with v0 alone.
  EXPECT_EQ(parameters,
            (std::vector<std::string>{"t=f n=amount o=1 v0=0.5", "t=f n=tint o=4 v0=1 v1=0.5 v2=0.25 v3=1"}));

  // The movie is read a second time because DescriptionOf returns the description alone, while the
  // bytecode and the placed clips lie outside it.
  std::ifstream in(movie, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  const std::optional<swfreader::Movie> read = swfreader::Read(bytes, &error);
  ASSERT_TRUE(read) << error;
  // Stays empty if no binary has the class name that the element gives in c=, and an empty
  // optional never equals the expected bytes.
  std::optional<std::string> carried;
  for (const auto& [id, name] : read->symbols)
    if (name == filter.Attr("c") && read->binaries.contains(id))
      carried = std::string(read->binaries.at(id).begin(), read->binaries.at(id).end());
  EXPECT_EQ(carried, bytecode);
  // The clip may sit at any depth in any frame of any sprite; one placement under the name in t=
  // is enough.
  bool placed = false;
  for (const auto& [id, sprite] : read->sprites)
    for (const auto& frame : sprite.frames)
      for (const auto& [depth, place] : frame) placed |= place.name == filter.Attr("t");
  EXPECT_TRUE(placed) << "the filtered clip is the instance that the element names";

  // A filter that cannot be read, or whose values are not one to four numbers, fails with its place.
  for (const auto& [shader, says] : std::vector<std::pair<std::string, std::string>>{
           {R"({"file": "none.gzb"})", "shaderFilter.file: \"none.gzb\" cannot be read"},
           {R"({"file": "glow.gzb", "parameters": {"a": [1, 2, 3, 4, 5]}})",
            "shaderFilter.parameters.a: is a number or a list of one to four numbers"},
           {R"({"file": "glow.gzb", "parameters": {"a": "x"}})",
            "shaderFilter.parameters.a: is not a number"}}) {
    // The program must exit with status 1 and name the path of the faulty value. The message is
    // searched for as part of the error output, so text around it does not matter.
    const ProgramRun run = RunLumahost({"export", WriteFile(folder / "bad.json", document(shader)).string(),
                                        "-o", (folder / "bad.swf").string()});
    EXPECT_EQ(run.status, 1) << shader;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
  }
}

// Two pages of one spread exported one by one: each page's frame declares, and its page-load sequence
// plays, only what lies on that page, its master's items included.
TEST(Declarations, APageAloneDeclaresOnlyWhatLiesOnIt) {
  const std::filesystem::path folder = ScratchFolder() / "pages";
  std::filesystem::create_directories(folder);
  // A page and a master page, "@" standing for the number of each.
  const std::string master = R"({"items": [{"type": "rect", "x": 200, "y": 10, "width": 40, "height": 20,
    "fill": "#20c020", "link": {"url": "https://master@.example"}}]})";
  const std::string page = R"({"master": "M", "items": [
    {"type": "button", "id": "b@", "states": {"up": [
       {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 30, "fill": "#2020c0"}]},
     "actions": [{"on": "release", "do": "url", "url": "https://button@.example"}]},
    {"type": "rect", "id": "r@", "x": 100, "y": 100, "width": 50, "height": 30, "fill": "#c02020",
     "link": {"url": "https://link@.example"}}]})";
  // Makes two copies of the text, putting 1 and then 2 for each "@", and joins them with a comma
  // as JSON list entries. The id "r@" becomes "r1" and "r2", the names that the script below
  // animates, and the addresses become distinct per page.
  auto twice = [](const std::string& text) {
    std::string pages;
    for (char n : {'1', '2'}) {
      std::string numbered = text;
      std::replace(numbered.begin(), numbered.end(), '@', n);
      pages += (pages.empty() ? "" : ", ") + numbered;
    }
    return pages;
  };
  const std::string document =
      R"({"page": {"width": 300, "height": 200}, "masters": [{"name": "M", "pages": [)" + twice(master) +
      R"(]}], "spreads": [{"pages": [)" + twice(page) + R"(]}],
    "script": [{"on": "r1/animation", "set": {"preset": "fade-in"}},
               {"on": "r2/animation", "set": {"preset": "fade-in"}}]})";
  std::filesystem::path movie = folder / "movie.swf";
  // With export-spreads off, the two pages of the one spread become frames 1 and 2. Otherwise
  // there would be no separate frames to tell their contents apart.
  const ProgramRun run = RunLumahost({"export", WriteFile(folder / "doc.json", document).string(), "-o",
                                      movie.string(), "--set", "export-spreads=false"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Element app = DescriptionOf(movie);
  // Attributes are text, so the frame numbers are compared as strings.
  for (const std::string frame : {"1", "2"}) {
    SCOPED_TRACE(frame);
    std::vector<std::string> urls, motions, played;
    // Actions without a URL, such as the one that plays the page-load sequence, are left out of
    // the list.
    for (const Element& action : app.Child("Actions")->children)
      if (action.Attr("f") == frame && action.Attr("u")) urls.push_back(*action.Attr("u"));
    for (const Element& motion : app.Child("Motions")->children)
      if (motion.Attr("f") == frame) motions.push_back(*motion.Attr("id"));
    for (const Element& sequence : app.Child("Sequences")->children)
      if (sequence.Attr("f") == frame)
        for (const Element& motion : sequence.children) played.push_back(*motion.Attr("id"));
    // Sorting makes the check independent of the order in which the actions are declared.
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{"https://button" + frame + ".example",
                                              "https://link" + frame + ".example",
                                              "https://master" + frame + ".example"}));
    // Each page has one animated rectangle, r1 or r2, so a second motion would have come from the
    // neighbouring page.
    EXPECT_EQ(motions.size(), 1u);
    // Comparing ids and not just counts shows that the frame's sequence plays the very motion that
    // the frame declares.
    EXPECT_EQ(played, motions);
  }
}

}  // namespace
}  // namespace lumapage::testing
