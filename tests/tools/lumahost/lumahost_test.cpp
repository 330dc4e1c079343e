// lumahost as a user runs it: loading failures, save and reopen, and undo through requests.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

#include "support/test_host.h"
#include "swf_reader.h"

namespace {

using lumapage::testing::RunLumahost;
using lumapage::testing::WriteFile;

constexpr const char* kLogo = R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
  {"type": "rect", "id": "logo", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020"}]}]}]})";

std::string SavedDocument(const std::string& name) {
  const auto doc = WriteFile(name + ".json", kLogo);
  const auto requests = WriteFile(name + "-requests.json", R"([{"on": "logo", "set": {"name": "Logo"}}])");
  const auto saved = lumapage::testing::ScratchFolder() / (name + ".tsdoc");
  auto run = RunLumahost({"script", doc.string(), requests.string(), "--save", saved.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return saved.string();
}

TEST(Lumahost, EachLoadFailureIsOneLineNamingTheFileAndStatusOne) {
  const auto requests = WriteFile("none.json", "[]");
  std::string damaged = SavedDocument("damaged");
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
  struct Case {
    const char* name;
    std::string doc;
    const char* says;
  } cases[] = {
      {"malformed JSON", WriteFile("malformed.json", R"({"page": {"width": 800,)").string(),
       "malformed JSON"},
      {"unknown field",
       WriteFile("unknown.json",
                 R"({"page": {"width": 8, "height": 6}, "spreads": [{"pages": [{}]}], "colour": 1})")
           .string(),
       "colour: unknown field"},
      {"missing file", (lumapage::testing::ScratchFolder() / "absent.json").string(), "no such file"},
      {"duplicate id",
       WriteFile("duplicate.json", R"({"page": {"width": 8, "height": 6}, "spreads": [{"pages": [{"items": [
         {"type": "rect", "id": "a", "x": 0, "y": 0, "width": 1, "height": 1},
         {"type": "rect", "id": "a", "x": 0, "y": 0, "width": 1, "height": 1}]}]}]})")
           .string(),
       "spreads[0].pages[0].items[1].id: duplicate id \"a\""},
      {"damaged stored document", damaged, ""},
  };
  for (const Case& c : cases) {
    auto run = RunLumahost({"script", c.doc, requests.string()});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.doc + ": ", 0), 0u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.name;
  }
}

TEST(Lumahost, SavedDocumentReopensWithItsItemsAndChanges) {
  const std::string saved = SavedDocument("saved");
  const auto requests = WriteFile("get.json", R"([{"on": "logo", "get": ["name", "id", "bounds"]}])");
  auto run = RunLumahost({"script", saved, requests.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, R"({"value":{"name":"Logo","id":"logo","bounds":[40.0,40.0,240.0,120.0]}})"
                     "\n");
}

TEST(Lumahost, RequestsUndoAndRedoOneSetAtATimeAndFailuresDoNotStopTheRest) {
  const auto doc = WriteFile("undo.json", kLogo);
  const auto requests = WriteFile("undo-requests.json", R"([
    {"on": "logo", "set": {"name": "One"}},
    {"on": "logo", "set": {"name": "Two"}},
    {"undo": 1},
    {"on": "logo", "get": ["name"]},
    {"on": "nobody", "get": ["name"]},
    {"redo": 1},
    {"on": "logo", "get": ["name"]}])");
  auto run = RunLumahost({"script", doc.string(), requests.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "{\"value\":null}\n{\"value\":null}\n{\"value\":null}\n{\"value\":{\"name\":\"One\"}}\n"
            "{\"error\":30475,\"message\":\"nobody: no such object\"}\n{\"value\":null}\n"
            "{\"value\":{\"name\":\"Two\"}}\n");
}

TEST(Lumahost, ADocumentScriptRunsAfterLoadingAndItsFailureFailsTheLoad) {
  const auto doc =
      WriteFile("scripted.json", R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "logo", "x": 0, "y": 0, "width": 10, "height": 10}]}]}],
    "script": [{"on": "logo", "set": {"name": "Set"}}, {"on": "logo", "set": {"size": 3}}]})");
  const auto requests = WriteFile("scripted-requests.json", "[]");
  auto run = RunLumahost({"script", doc.string(), requests.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, doc.string() + ": script[1]: size: no such property\n");
}

TEST(Lumahost, TheBrochureLoadsAndAnExportWithoutProviderCreatesNothing) {
  const std::string brochure = std::string(LUMAPAGE_EXAMPLES) + "/brochure.json";
  const auto requests = WriteFile("brochure-requests.json", R"([{"on": "spread:2", "get": ["page-count"]},
    {"on": "logo", "get": ["bounds"]}])");
  auto run = RunLumahost({"script", brochure, requests.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"value\":{\"page-count\":1}}\n{\"value\":{\"bounds\":[40.0,40.0,240.0,120.0]}}\n");
  const auto out = lumapage::testing::ScratchFolder() / "brochure.swf";
  run = RunLumahost({"export", brochure, "-o", out.string(), "--pages", "1-2"});
  // Either the movie is written, or one line says why and no file is left behind.
  if (run.status == 0) {
    EXPECT_TRUE(std::filesystem::exists(out));
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_EQ(RunLumahost({"export", brochure, "-o", out.string(), "--pages", "9"}).status, 1);
  EXPECT_EQ(RunLumahost({"export", brochure, "-o", out.string(), "--select", "nobody"}).status, 1);
}

TEST(Lumahost, BadUsageIsStatusTwo) {
  EXPECT_EQ(RunLumahost({}).status, 2);
  EXPECT_EQ(RunLumahost({"export", "doc.json"}).status, 2);
  EXPECT_EQ(RunLumahost({"export", "doc.json", "-o", "out.pdf"}).status, 2);
}

}  // namespace

namespace {

constexpr const char* kThreeLetterPages = R"({"page": {"width": 612, "height": 792}, "spreads": [
  {"pages": [{"items": [{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#ff0000"}]}]},
  {"pages": [{"items": []}]}, {"pages": [{"items": []}]}]})";

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fitted to the preset of 1024 x 768, the pages keep their proportions and the sizes round up.
TEST(LumahostExport, ThreePagesFittedToAPresetGiveOneFrameEachAfterThePreloader) {
  const auto doc = WriteFile("three.json", kThreeLetterPages);
  const auto movie = lumapage::testing::ScratchFolder() / "three.swf";
  auto run = RunLumahost({"export", doc.string(), "-o", movie.string(), "--set", "ftop=ftof"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string error;
  const std::vector<std::uint8_t> bytes = ReadBytes(movie);
  std::optional<swfreader::Movie> read = swfreader::Read(bytes, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->version, 10);
  EXPECT_EQ(read->width, 594);
  EXPECT_EQ(read->height, 768);
  EXPECT_EQ(read->rate, 24);
  EXPECT_EQ(read->frameCount, 4);
}

// Without a preloader, book or transitions the movie has one frame for each page and only the runtime
// that stops it: no description goes with it.
TEST(LumahostExport, AMovieWithoutPreloaderStartsWithItsFirstPage) {
  const auto doc = WriteFile("plain.json", kThreeLetterPages);
  const auto movie = lumapage::testing::ScratchFolder() / "plain.swf";
  for (bool preloader : {true, false}) {
    auto run = RunLumahost({"export", doc.string(), "-o", movie.string(), "--set",
                            std::string("preloader=") + (preloader ? "true" : "false"), "--set", "book=false",
                            "--set", "page-transitions=false"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<swfreader::Movie> read = swfreader::Read(ReadBytes(movie), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->frameCount, preloader ? 4 : 3);
    EXPECT_EQ(read->binaries.empty(), !preloader) << "the description is the only binary data";
  }
}

// What the user types once the terminal shows a text.
struct Typing {
  std::string shown;
  std::string keys;
};

// lumahost on a terminal of its own, answered as `typing` says; the answer holds all that the terminal
// showed.
lumapage::testing::ProgramRun RunOnTerminal(const std::vector<std::string>& arguments,
                                            std::vector<Typing> typing) {
  lumapage::testing::ProgramRun run;
  const std::string program = lumapage::testing::LumahostPath().string();
  int terminal = -1;
  // What the dialog stores stays in this run's own roaming data: the next run starts from the
  // defaults again, and the user's data is never touched.
  static int runs = 0;
  const std::string data =
      (lumapage::testing::ScratchFolder() / ("terminal-data-" + std::to_string(++runs))).string();
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  std::size_t typed = 0, seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd in{terminal, POLLIN, 0};
    if (poll(&in, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended
    run.out.append(buffer, std::size_t(n));
    if (typed < typing.size()) {
      const std::size_t at = run.out.find(typing[typed].shown, seen);
      if (at != std::string::npos) {
        seen = at + typing[typed].shown.size();
        const std::string& keys = typing[typed++].keys;
        if (write(terminal, keys.data(), keys.size()) != ssize_t(keys.size())) break;
      }
    }
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The frames per second of a movie, read from its header (8.8 fixed point after the stage rectangle).
std::optional<double> FrameRate(const std::vector<std::uint8_t>& movie) {
  if (movie.size() < 8) return std::nullopt;
  std::vector<std::uint8_t> body(movie.begin() + 8, movie.end());
  if (movie[0] == 'C') {
    std::vector<std::uint8_t> inflated(64);
    uLongf size = uLongf(inflated.size());
    // Only the start is wanted: a full buffer is no error here.
    const int inflatedResult = uncompress(inflated.data(), &size, body.data(), uLong(body.size()));
    if (inflatedResult != Z_OK && inflatedResult != Z_BUF_ERROR) return std::nullopt;
    inflated.resize(size);
    body = inflated;
  }
  if (body.empty()) return std::nullopt;
  const std::size_t bits = 5 + 4 * std::size_t(body[0] >> 3);
  const std::size_t at = (bits + 7) / 8;
  if (body.size() < at + 2) return std::nullopt;
  return body[at + 1] + body[at] / 256.0;
}

const std::string kDown = "\x1b[B", kRight = "\x1b[C";
std::string Times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// On a terminal the dialog shows the format's options; what the user changes and confirms is what
// the movie has, and Escape leaves nothing behind.
TEST(LumahostExport, TheOptionsDialogOnATerminalDecidesTheMovieOrCancelsIt) {
  const auto doc = WriteFile("dialog.json", kThreeLetterPages);
  const auto folder = lumapage::testing::ScratchFolder() / "dialog";
  std::filesystem::create_directories(folder);
  const auto movie = folder / "dialog.swf";

  auto run = RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--dialog"},
                           {{"Esc cancels", Times(19, kDown) + Times(6, kRight) + "\r"}});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("SWF Export"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> Pages: all"), std::string::npos);
  EXPECT_NE(run.out.find("> Frame rate: 30"), std::string::npos);
  EXPECT_EQ(FrameRate(ReadBytes(movie)), 30.0);

  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  run = RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--dialog"},
                      {{"Esc cancels", Times(19, kDown) + Times(6, kRight) + "\x1b"}});
  EXPECT_EQ(run.status, 130) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A page range typed in the dialog that names no page exports nothing, and says so.
  run = RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--dialog"},
                      {{"Esc cancels", kRight + kDown + "9\r"}});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("Range: 9"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // The export's warnings ask on the terminal too; cancelling one stops the export.
  const auto blended =
      WriteFile("blended.json", R"({"page": {"width": 200, "height": 100}, "blendSpace": "cmyk",
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 20, "fill": "#c02020", "opacity": 0.5}]}]}]})");
  for (const auto& [answer, status] : {std::pair{"3", 130}, std::pair{"1", 0}}) {
    run = RunOnTerminal({"export", blended.string(), "-o", movie.string(), "--dialog"},
                        {{"Esc cancels", "\r"}, {"Cancel", answer}});
    EXPECT_EQ(run.status, status) << run.out;
    EXPECT_NE(run.out.find("blend space"), std::string::npos) << run.out;
    EXPECT_EQ(std::filesystem::exists(movie), status == 0);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  // Without a terminal the dialog cannot be shown.
  const auto refused = RunLumahost({"export", doc.string(), "-o", movie.string(), "--dialog"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Ctrl-C while a flattened export runs stops it at its next step: status 130, and neither the movie
// nor its HTML page is left. Twelve half-transparent pages give the flattener enough work that the
// interrupt, typed as soon as the progress line shows, lands well before the end.
TEST(LumahostExport, CtrlCWhileFlatteningLeavesNothing) {
  std::string spreads;
  for (int page = 0; page < 12; ++page)
    spreads += std::string(page ? ", " : "") + R"({"pages": [{"items": [
      {"type": "rect", "x": 0, "y": 0, "width": 400, "height": 300, "fill": "#2050c0"},
      {"type": "rect", "x": 20, "y": 20, "width": 360, "height": 260, "fill": "#c02020", "opacity": 0.5}]}]})";
  const auto doc = WriteFile("interrupted.json",
                             R"({"page": {"width": 400, "height": 300}, "spreads": [)" + spreads + "]}");
  const auto folder = lumapage::testing::ScratchFolder() / "interrupted";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto movie = folder / "interrupted.swf";

  const auto run =
      RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--set", "flatten-transparency=true"},
                    {{"Exporting SWF", "\x03"}});
  EXPECT_EQ(run.status, 130) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Each failure is one line that begins with the file concerned, the status is 1 and nothing is left.
TEST(LumahostExport, EachFailureIsOneClearLineAndLeavesNoMovie) {
  const auto doc = WriteFile("failing.json", kThreeLetterPages);
  const auto folder = lumapage::testing::ScratchFolder();
  const auto full = folder / "full.swf";
  std::filesystem::create_symlink("/dev/full", full);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string begins;
    const char* says;
  } cases[] = {
      {"bad page range", {"-o", (folder / "range.swf").string(), "--pages", "7"}, doc.string(), "--pages 7"},
      {"missing folder",
       {"-o", (folder / "none" / "x.swf").string()},
       (folder / "none" / "x.swf").string(),
       "does not exist"},
      {"unwritable folder", {"-o", "/proc/lumapage.swf"}, "/proc/lumapage.swf", "could not be written"},
      {"full disk", {"-o", full.string()}, full.string(), "could not be written"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"export", doc.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    auto run = RunLumahost(arguments);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.begins + ": ", 0), 0u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "range.swf"));
  EXPECT_FALSE(std::filesystem::exists(folder / "full.html"));
}

}  // namespace
