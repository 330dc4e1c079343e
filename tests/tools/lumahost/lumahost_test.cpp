// lumahost as a user runs it: loading failures, save and reopen, and undo through requests.

#include <fmt/format.h>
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

// One red rectangle on a single 800 x 600 page. Its corners, (40, 40) and (40 + 200, 40 + 80) =
// (240, 120), are what the bounds checks expect.
constexpr const char* kLogo = R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
  {"type": "rect", "id": "logo", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020"}]}]}]})";

// Runs the script command on a fresh copy of the logo document, with one request that names the
// logo, and has the result saved as a .tsdoc in the scratch folder. The files take their names
// from `name`, so callers with different names don't overwrite one another. A failed run is
// recorded with EXPECT, since ASSERT can't be used in a function that returns a value, and the
// path is returned even then.
std::string SavedDocument(const std::string& name) {
  const auto doc = WriteFile(name + ".json", kLogo);
  const auto requests = WriteFile(name + "-requests.json", R"([{"on": "logo", "set": {"name": "Logo"}}])");
  const auto saved = lumapage::testing::ScratchFolder() / (name + ".tsdoc");
  auto run = RunLumahost({"script", doc.string(), requests.string(), "--save", saved.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return saved.string();
}

TEST(Lumahost, EachLoadFailureIsOneLineNamingTheFileAndStatusOne) {
  // An empty request list gives the run nothing to do after loading, so a status of 1 can come
  // only from the load.
  const auto requests = WriteFile("none.json", "[]");
  std::string damaged = SavedDocument("damaged");
  // Cutting a document that was saved properly keeps its beginning intact, so the file is
  // recognisable but incomplete.
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
  struct Case {
    const char* name;
    std::string doc;
    // A text that must appear somewhere in the message. The empty one matches any message, so the
    // damaged document is held only to the form of the line: one line, beginning with the path.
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
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" test that doesn't search the rest of the message.
    EXPECT_EQ(run.err.rfind(c.doc + ": ", 0), 0u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.name;
  }
}

// The second run is given only the saved file, so both the geometry from the JSON and the name set
// by a request must have been stored in it.
TEST(Lumahost, SavedDocumentReopensWithItsItemsAndChanges) {
  const std::string saved = SavedDocument("saved");
  const auto requests = WriteFile("get.json", R"([{"on": "logo", "get": ["name", "id", "bounds"]}])");
  auto run = RunLumahost({"script", saved, requests.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // Bounds are left, top, right and bottom, not a size: 40 + 200 = 240 and 40 + 80 = 120. The
  // comparison is of the whole output, so the keys must also come in the order in which they were
  // asked for.
  EXPECT_EQ(run.out, R"({"value":{"name":"Logo","id":"logo","bounds":[40.0,40.0,240.0,120.0]}})"
                     "\n");
}

TEST(Lumahost, RequestsUndoAndRedoOneSetAtATimeAndFailuresDoNotStopTheRest) {
  const auto doc = WriteFile("undo.json", kLogo);
  // The name goes One, Two, and then the undo takes back just the second set, so the first get
  // reads One. The request to the unknown object fails between undo and redo and must not disturb
  // the history: the redo still brings back Two.
  const auto requests = WriteFile("undo-requests.json", R"([
    {"on": "logo", "set": {"name": "One"}},
    {"on": "logo", "set": {"name": "Two"}},
    {"undo": 1},
    {"on": "logo", "get": ["name"]},
    {"on": "nobody", "get": ["name"]},
    {"redo": 1},
    {"on": "logo", "get": ["name"]}])");
  auto run = RunLumahost({"script", doc.string(), requests.string()});
  // One failed request among seven is enough for status 1, although the requests after it were
  // carried out.
  EXPECT_EQ(run.status, 1);
  // Seven requests give seven lines in request order. Set, undo and redo answer with a null value,
  // and the failure takes its own place in the same stream, so answers can be matched to requests
  // by position.
  EXPECT_EQ(run.out,
            "{\"value\":null}\n{\"value\":null}\n{\"value\":null}\n{\"value\":{\"name\":\"One\"}}\n"
            "{\"error\":30475,\"message\":\"nobody: no such object\"}\n{\"value\":null}\n"
            "{\"value\":{\"name\":\"Two\"}}\n");
}

TEST(Lumahost, ADocumentScriptRunsAfterLoadingAndItsFailureFailsTheLoad) {
  // The first request of the document's script is valid and the second isn't, which shows that the
  // message counts from zero: the failure is reported as script[1].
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
  // The brochure's logo has the same bounds as the one in kLogo, but it comes from the example
  // file, so a change to that file's logo or second spread must be matched here.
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
  // A page or an object that the brochure doesn't have ends in status 1, not in the status 2 of
  // bad usage: the arguments are well formed and only the document can show that they name
  // nothing.
  EXPECT_EQ(RunLumahost({"export", brochure, "-o", out.string(), "--pages", "9"}).status, 1);
  EXPECT_EQ(RunLumahost({"export", brochure, "-o", out.string(), "--select", "nobody"}).status, 1);
}

// No command, an export without -o, and an output extension that isn't accepted. The test writes
// no doc.json, yet the status is 2 and not the 1 of a missing file, so the arguments are judged
// first.
TEST(Lumahost, BadUsageIsStatusTwo) {
  EXPECT_EQ(RunLumahost({}).status, 2);
  EXPECT_EQ(RunLumahost({"export", "doc.json"}).status, 2);
  EXPECT_EQ(RunLumahost({"export", "doc.json", "-o", "out.pdf"}).status, 2);
}

}  // namespace

namespace {

// Three spreads of one page each, 612 x 792, with a shape on the first page only. The frame counts
// below rest on the number of pages, and the last two show that empty pages get frames too.
constexpr const char* kThreeLetterPages = R"({"page": {"width": 612, "height": 792}, "spreads": [
  {"pages": [{"items": [{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50, "fill": "#ff0000"}]}]},
  {"pages": [{"items": []}]}, {"pages": [{"items": []}]}]})";

// Reads the file unformatted, so bytes that happen to be white space are kept. A file that can't
// be opened gives an empty vector, which the callers' parsers then have to refuse.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fitted to the preset of 1024 x 768, the pages keep their proportions and the sizes round up.
TEST(LumahostExport, ThreePagesFittedToAPresetGiveOneFrameEachAfterThePreloader) {
  const auto doc = WriteFile("three.json", kThreeLetterPages);
  const auto movie = lumapage::testing::ScratchFolder() / "three.swf";
  auto run = RunLumahost({"export", doc.string(), "-o", movie.string(), "--set", "ftop=ftof"});
  // ASSERT ends the test here, because without a successful export there is no movie to read.
  ASSERT_EQ(run.status, 0) << run.err;
  std::string error;
  const std::vector<std::uint8_t> bytes = ReadBytes(movie);
  std::optional<swfreader::Movie> read = swfreader::Read(bytes, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->version, 10);
  // The height decides the scale: 768 / 792 = 0.9697, and 612 x 0.9697 = 593.45, which rounds up
  // to 594. Fitting to the width instead would make the page taller than 768.
  EXPECT_EQ(read->width, 594);
  EXPECT_EQ(read->height, 768);
  EXPECT_EQ(read->rate, 24);
  // One frame for the preloader and one for each of the three pages.
  EXPECT_EQ(read->frameCount, 4);
}

// Without a preloader, book or transitions the movie has one frame for each page and only the runtime
// that stops it: no description goes with it.
TEST(LumahostExport, AMovieWithoutPreloaderStartsWithItsFirstPage) {
  const auto doc = WriteFile("plain.json", kThreeLetterPages);
  const auto movie = lumapage::testing::ScratchFolder() / "plain.swf";
  // Book and transitions are off in both rounds, so the preloader is the only difference between
  // the two movies. Both rounds write to the same path, so each movie has to be read before the
  // next round replaces it.
  for (bool preloader : {true, false}) {
    auto run = RunLumahost({"export", doc.string(), "-o", movie.string(), "--set",
                            std::string("preloader=") + (preloader ? "true" : "false"), "--set", "book=false",
                            "--set", "page-transitions=false"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<swfreader::Movie> read = swfreader::Read(ReadBytes(movie), &error);
    ASSERT_TRUE(read) << error;
    // Three pages, plus one frame when there is a preloader.
    EXPECT_EQ(read->frameCount, preloader ? 4 : 3);
    EXPECT_EQ(read->binaries.empty(), !preloader) << "the description is the only binary data";
  }
}

// What the user types once the terminal shows a text.
struct Typing {
  // Waited for in the output that follows the previous match, so an earlier appearance of the same
  // words doesn't count.
  std::string shown;
  // Raw bytes, written in one piece: an arrow key is an escape sequence and Enter is a carriage
  // return.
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
  // The counter gives every call in this process a folder name of its own. It is raised before the
  // fork, so parent and child agree on it.
  const std::string data =
      (lumapage::testing::ScratchFolder() / ("terminal-data-" + std::to_string(++runs))).string();
  // The child gets the pseudo-terminal as its standard input, output and error and as its
  // controlling terminal. Error messages therefore end up in `run.out` as well, and a typed Ctrl-C
  // can reach the child as a signal.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    // Set in the child only, after the fork, so the environment of the test process and of later
    // runs is unchanged.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // execv wants pointers to non-const characters but doesn't write through them. They point into
    // `program` and `arguments`, which both live until the child's image is replaced.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which exit would run and flush a second time. 127 is the shell's status
    // for a command that couldn't be started.
    _exit(127);
  }
  // `typed` is the index of the next answer to give, and `seen` is the offset in the output just
  // past the last text that was answered.
  std::size_t typed = 0, seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // Waiting at most 100 ms at a time lets the loop look at the deadline even while the program
    // shows nothing.
    pollfd in{terminal, POLLIN, 0};
    if (poll(&in, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    // On Linux, reading the master side fails with an error once the last user of the terminal has
    // closed it, so a negative result is a normal end here and not only 0.
    if (n <= 0) break;  // the program has ended
    run.out.append(buffer, std::size_t(n));
    if (typed < typing.size()) {
      // The search goes over the collected output and not just the latest buffer, so a text that
      // arrives split between two reads is still found.
      const std::size_t at = run.out.find(typing[typed].shown, seen);
      if (at != std::string::npos) {
        seen = at + typing[typed].shown.size();
        const std::string& keys = typing[typed++].keys;
        if (write(terminal, keys.data(), keys.size()) != ssize_t(keys.size())) break;
      }
    }
  }
  // Closing the master side hangs up the terminal. A program that is still running at the deadline
  // gets SIGHUP from this, which by default ends it, and so the wait below can return.
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  // Death by a signal is reported as a shell does it, 128 plus the signal number: SIGINT, which is
  // 2, gives 130. That equals the status expected for a cancelled export, so the tests also check
  // which files are left.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The frames per second of a movie, read from its header (8.8 fixed point after the stage rectangle).
std::optional<double> FrameRate(const std::vector<std::uint8_t>& movie) {
  // The signature, version and length take the first 8 bytes and are never compressed. An empty
  // vector from a missing movie ends here with no value, which compares unequal to any expected
  // rate.
  if (movie.size() < 8) return std::nullopt;
  std::vector<std::uint8_t> body(movie.begin() + 8, movie.end());
  // A signature beginning with C means that everything after the 8 bytes is a zlib stream.
  if (movie[0] == 'C') {
    // 64 bytes are ample: the rectangle takes at most 5 + 4 x 31 = 129 bits, so 17 bytes, and the
    // rate 2 more.
    std::vector<std::uint8_t> inflated(64);
    uLongf size = uLongf(inflated.size());
    // Only the start is wanted: a full buffer is no error here.
    const int inflatedResult = uncompress(inflated.data(), &size, body.data(), uLong(body.size()));
    if (inflatedResult != Z_OK && inflatedResult != Z_BUF_ERROR) return std::nullopt;
    // uncompress has set `size` to the bytes it really produced, so the length checks below don't
    // count the unused end of the buffer.
    inflated.resize(size);
    body = inflated;
  }
  if (body.empty()) return std::nullopt;
  // The first 5 bits say how wide each of the rectangle's four fields is, and the rate starts at
  // the next whole byte. With a width of 15 that is 5 + 60 = 65 bits, so the rate is at byte 9.
  const std::size_t bits = 5 + 4 * std::size_t(body[0] >> 3);
  const std::size_t at = (bits + 7) / 8;
  if (body.size() < at + 2) return std::nullopt;
  // The low byte comes first and holds the fraction: bytes 0x00 0x1E give 30 + 0 / 256 = 30.0.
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
  // A folder of its own, so that an emptiness check covers whatever an export might leave, not
  // just the movie.
  const auto folder = lumapage::testing::ScratchFolder() / "dialog";
  std::filesystem::create_directories(folder);
  const auto movie = folder / "dialog.swf";

  // Nineteen Downs lead from the first line to the frame rate, and six Rights raise it from 24,
  // the rate of an export without a dialog, to 30. The count depends on the order of the options,
  // so an option added above the frame rate changes it.
  auto run = RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--dialog"},
                           {{"Esc cancels", Times(19, kDown) + Times(6, kRight) + "\r"}});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("SWF Export"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> Pages: all"), std::string::npos);
  // The marker stands on the selected line, so this also shows that the Downs ended on the right
  // option.
  EXPECT_NE(run.out.find("> Frame rate: 30"), std::string::npos);
  EXPECT_EQ(FrameRate(ReadBytes(movie)), 30.0);

  // The movie from the confirmed run has to go, or the emptiness check after the cancelled one
  // would fail.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The same changes as before, but dropped at the end. The Escape must be the last byte, since
  // arrow keys begin with the same byte and anything after it could be read as part of a sequence.
  run = RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--dialog"},
                      {{"Esc cancels", Times(19, kDown) + Times(6, kRight) + "\x1b"}});
  EXPECT_EQ(run.status, 130) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A page range typed in the dialog that names no page exports nothing, and says so.
  run = RunOnTerminal({"export", doc.string(), "-o", movie.string(), "--dialog"},
                      {{"Esc cancels", kRight + kDown + "9\r"}});
  // Right turns the page choice from all to a range, Down goes to the range's field, and 9 is
  // beyond the three pages. This is a failure, status 1, and not a cancel, status 130.
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("Range: 9"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // The export's warnings ask on the terminal too; cancelling one stops the export.
  const auto blended =
      WriteFile("blended.json", R"({"page": {"width": 200, "height": 100}, "blendSpace": "cmyk",
    "spreads": [{"pages": [{"items": [
      {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 20, "fill": "#c02020", "opacity": 0.5}]}]}]})");
  // Answer 3 cancels at the warning and answer 1 goes on, so the same document ends once without a
  // movie and once with it.
  for (const auto& [answer, status] : {std::pair{"3", 130}, std::pair{"1", 0}}) {
    // Enter accepts the options unchanged. The second text is looked for only after the first
    // match, so the 3 or 1 isn't typed before the warning has shown its choices.
    run = RunOnTerminal({"export", blended.string(), "-o", movie.string(), "--dialog"},
                        {{"Esc cancels", "\r"}, {"Cancel", answer}});
    EXPECT_EQ(run.status, status) << run.out;
    EXPECT_NE(run.out.find("blend space"), std::string::npos) << run.out;
    EXPECT_EQ(std::filesystem::exists(movie), status == 0);
    // Clears away the movie of the round that went on, both for a following round and for the last
    // emptiness check.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  // Without a terminal the dialog cannot be shown.
  const auto refused = RunLumahost({"export", doc.string(), "-o", movie.string(), "--dialog"});
  // The request can't be met as it was given, so it counts as bad usage and not as a failed
  // export.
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
  // Anything left by an earlier run in the same place would make the emptiness check fail.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto movie = folder / "interrupted.swf";

  // The byte 3 is what Ctrl-C sends. With its signal keys on, the terminal turns it into SIGINT
  // for the program in the foreground.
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
  // /dev/full can be opened, but writing to it fails as on a full disk. The link gives it a name
  // ending in .swf, which the export needs to choose the format. create_symlink throws if the name
  // is already taken.
  std::filesystem::create_symlink("/dev/full", full);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // The file the message must begin with: the document when the page range is wrong, and the
    // output when writing is what fails.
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
  // Only the page beside the movie is looked for in the full disk case, because full.swf is the
  // link that the test made itself.
  EXPECT_FALSE(std::filesystem::exists(folder / "full.html"));
}

}  // namespace

namespace {

// The items are pasted in as raw text, so a caller can also close the page inside them and open
// another one, as the case with 66000 shapes does.
std::string OnePage(const std::string& items) {
  return R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [)" + items + "]}]}]}";
}

// The depth counts the rectangle too: Nested(1) is the bare rectangle and Nested(256) is 255
// groups around it, which is the deepest that loads.
std::string Nested(int depth) {
  std::string item = R"({"type": "rect", "x": 1, "y": 1, "width": 5, "height": 5})";
  for (int i = 1; i < depth; ++i) item = R"({"type": "group", "items": [)" + item + "]}";
  return item;
}

std::string TruncatedPNG() {
  // A whole 1 x 1 PNG, cut inside its image data.
  constexpr unsigned char kPNG[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                    0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
                                    0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8};
  // The length is passed along because the data contains zero bytes, at which a string made from
  // the pointer alone would end.
  return {reinterpret_cast<const char*>(kPNG), sizeof kPNG};
}

// Documents that a careless or hostile author writes: each run ends at once, with status 0 or 1, and a
// failure is one line that names the place and the reason.
TEST(LumahostHostile, EachDocumentEndsQuicklyWithOneLineNamingThePlaceAndReason) {
  WriteFile("picture.txt", "plain text, not a picture\n");
  WriteFile("cut.png", TruncatedPNG());
  const std::string picture =
      R"({"type": "image", "id": "logo", "file": "FILE", "x": 0, "y": 0, "width": 50, "height": 50})";
  // Works on a copy, so the template keeps its placeholder for the next call. The `auto` return
  // type drops the reference that replace returns, so the caller gets a string of its own.
  auto image = [&](const char* file) {
    std::string item = picture;
    return item.replace(item.find("FILE"), 4, file);
  };
  std::string deepPlace = "spreads[0].pages[0].items[0]";
  // Adds 256 steps to the first one, which names level 257, the first that is too deep. The reader
  // must stop there and not go down to level 20000.
  for (int i = 1; i < 257; ++i) deepPlace += ".items[0]";
  std::string manyShapes;
  // A grid 200 shapes wide at steps of 3 points: shape 401 lies at x = 3, y = 6, and the last row
  // at y = 492, so all are on the page. One page's 33000 stay below 65535, and only two pages
  // together, 66000, exceed it.
  for (int i = 0; i < 33000; ++i)
    manyShapes +=
        (i ? "," : "") +
        fmt::format(R"({{"type": "rect", "x": {}, "y": {}, "width": 2, "height": 2, "fill": "#336699"}})",
                    i % 200 * 3, i / 200 * 3);
  // The tiny size lets all 100000 characters fit in the frame, so their number is what is tested
  // and not an overflow of text.
  const std::string longRun = R"({"type": "text", "x": 0, "y": 0, "width": 700, "height": 500, "paragraphs": [
    {"runs": [{"text": ")" + std::string(100000, 'x') +
                              R"(", "font": "Liberation Sans", "size": 0.001}]}]})";
  struct Case {
    const char* name;
    std::string items;
    int status;        // for both formats, or -1 when the movie and the package differ
    std::string says;  // after "FILE: ", or in the failure line of the export
    // One further setting for the export, or null for the defaults.
    const char* set = nullptr;
  } cases[] = {
      {"256 nested groups", Nested(256), 0, ""},
      {"20000 nested groups", Nested(20000), 1, deepPlace + ": nested deeper than 256"},
      {"at 1e308", R"({"type": "rect", "x": 1e308, "y": 0, "width": 5, "height": 5})", 1,
       "spreads[0].pages[0].items[0]: lies outside the pasteboard"},
      {"at 1e9", R"({"type": "rect", "x": 0, "y": 1e9, "width": 5, "height": 5})", 1,
       "spreads[0].pages[0].items[0]: lies outside the pasteboard"},
      {"a stroke wider than the pasteboard",
       R"({"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5, "stroke": {"color": "#000000", "width": 1e9}})",
       1, "spreads[0].pages[0].items[0]: lies outside the pasteboard"},
      {"scaled past the pasteboard",
       R"({"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5, "transform": [1e6, 0, 0, 1, 0, 0]})", 1,
       "spreads[0].pages[0].items[0]: lies outside the pasteboard"},
      {"beyond the largest number in a transform",
       R"({"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5, "transform": [1e999, 0, 0, 1, 0, 0]})", 1,
       "malformed JSON: number overflow parsing '1e999'"},
      {"NaN in a transform",
       R"({"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5, "transform": [NaN, 0, 0, 1, 0, 0]})", 1,
       "malformed JSON"},
      {"a text file as a picture", image("picture.txt"), 1,
       "(item logo: picture.txt: not a picture that can be read (PNG, JPEG or GIF))"},
      {"a truncated PNG", image("cut.png"), 1, "(item logo: cut.png: a damaged PNG)"},
      {"100000 characters at 0.001 pt", longRun, -1, "more shapes than one frame of a movie holds (65535)"},
      {"66000 shapes, found only as the movie is written",
       manyShapes + "]}]}, {\"pages\": [{\"items\": [" + manyShapes, -1,
       "the movie could not be written: more shapes, pictures and clips than a movie holds (65535)"},
      {"a text frame as large as the pasteboard, rasterised",
       R"({"type": "text", "id": "wall", "x": -90000, "y": -90000, "width": 180000, "height": 180000,
           "paragraphs": [{"runs": [{"text": "Hi", "font": "Liberation Sans", "size": 12}]}]})",
       1, "item wall: image size refused: a side is longer than 32768 pixels", "text-export=raster"},
  };
  for (const Case& c : cases) {
    const auto doc = WriteFile(std::string("hostile-") + c.name + ".json", OnePage(c.items));
    for (const char* extension : {".swf", ".vxd"}) {
      const auto out = lumapage::testing::ScratchFolder() / (std::string("hostile-") + c.name + extension);
      const auto start = std::chrono::steady_clock::now();
      std::vector<std::string> arguments{"export", doc.string(), "-o", out.string()};
      if (c.set) arguments.insert(arguments.end(), {"--set", c.set});
      auto run = RunLumahost(arguments);
      const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Names the case and the format for every check that fails in this round. The message is cut
      // to 300 characters because the place in the deep nesting case alone runs to more than 2000.
      SCOPED_TRACE(std::string(c.name) + extension + ": " + run.err.substr(0, 300));
      EXPECT_LT(seconds, 20);
      // The long run is a package's text, but more shapes than a movie's frame can place.
      const int status = c.status >= 0 ? c.status : std::string(extension) == ".swf" ? 1 : 0;
      // Where the formats differ, the movie fails with 1 and the package succeeds with 0.
      EXPECT_EQ(run.status, status);
      if (status == 0) {
        EXPECT_TRUE(run.err.empty());
        continue;
      }
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
      EXPECT_NE(run.err.find(c.says), std::string::npos);
      // Refused when loading, in the check before the export (its alert), or by the export itself.
      const bool atLoad = run.err.rfind(doc.string() + ": ", 0) == 0;
      // The opening bracket belongs to the prefix: the place follows it, as in "(item logo: ...".
      const bool checked =
          run.err.rfind("error: The document has problems that the export cannot carry. (", 0) == 0;
      EXPECT_TRUE(atLoad || checked || run.err.rfind(out.string() + ": the export failed: ", 0) == 0);
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }

  // The pages themselves lie on the pasteboard: a page a billion points wide would give the movie a
  // stage that no size holds.
  const auto wide = WriteFile("hostile-wide-page.json",
                              R"({"page": {"width": 1e9, "height": 600}, "spreads": [{"pages": [{}]}]})");
  for (const char* extension : {".swf", ".vxd"}) {
    auto refused = RunLumahost(
        {"export", wide.string(), "-o", (lumapage::testing::ScratchFolder() / "wide").string() + extension});
    EXPECT_EQ(refused.status, 1);
    // The same text is expected for both extensions, since the document is refused while loading,
    // before the format matters.
    EXPECT_EQ(refused.err, wide.string() +
                               ": spreads[0]: its pages reach beyond the pasteboard (100000 pt each way "
                               "from the spread's origin)\n");
  }

  // A request's values are read by recursion as well: they too nest only so deep.
  std::string deepValue = "1";
  // Far past the limit of 256, so a reader without a limit would recurse 100000 levels deep.
  for (int i = 0; i < 100000; ++i) deepValue = "[" + deepValue + "]";
  const auto scripted = WriteFile("hostile-deep-script.json", R"({"page": {"width": 8, "height": 6},
    "spreads": [{"pages": [{}]}], "script": [{"on": "document", "set": {"name": )" +
                                                                  deepValue + "}}]}");
  auto run = RunLumahost(
      {"export", scripted.string(), "-o", (lumapage::testing::ScratchFolder() / "s.swf").string()});
  EXPECT_EQ(run.status, 1);
  // The place is the request as a whole, script[0], not a path down into the nested value.
  EXPECT_EQ(run.err, scripted.string() + ": script[0]: a request nests deeper than 256\n");
}

}  // namespace

namespace {

// On a terminal the progress is one line drawn again in place, and it is gone when the export ends:
// the page's path stands alone on its line. Without a terminal nothing of it is written.
TEST(LumahostProgress, TheLineIsRedrawnInPlaceAndClearedBeforeThePath) {
  const auto doc = WriteFile("progress.json", kThreeLetterPages);
  const auto movie = lumapage::testing::ScratchFolder() / "progress.swf";
  const auto run = RunOnTerminal({"export", doc.string(), "-o", movie.string()}, {});
  const std::string& screen = run.out;
  ASSERT_EQ(run.status, 0) << screen;
  // A carriage return goes back to the start of the line, and the escape sequence clears from
  // there to its end, so a shorter line leaves nothing of a longer one.
  const std::string redraw = "\r\033[K";
  EXPECT_NE(screen.find(redraw + "Exporting SWF  page 1  ["), std::string::npos) << screen;
  EXPECT_NE(screen.find("[########################] 100%"), std::string::npos) << screen;
  // "progress.html" has 13 characters, so the line feed is at offset 14 after the carriage return.
  // If the first line feed on the screen is that one, the progress never moved down a line.
  EXPECT_EQ(screen.find('\n'), screen.find("progress.html\r\n") + 14) << "one line only";
  const std::string page = (lumapage::testing::ScratchFolder() / "progress.html").string();
  EXPECT_NE(screen.find(redraw + page + "\r\n"), std::string::npos) << screen;
  // What stays on the screen after the path is at most a line drawn and cleared again.
  const std::string after = screen.substr(screen.find(page) + page.size() + 2);
  // The path's own "\r\n", two bytes, has been skipped, so what is compared starts on the line
  // below it.
  EXPECT_TRUE(after.empty() || after.ends_with(redraw)) << after;

  const auto piped = RunLumahost({"export", doc.string(), "-o", movie.string()});
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(piped.err.empty()) << piped.err;
  // A pipe gets a bare line feed. The "\r\n" above comes from the terminal, which puts a carriage
  // return before each line feed.
  EXPECT_EQ(piped.out, page + "\n");
}

TEST(LumahostProgress, CtrlCCancelsAndLeavesNothing) {
  std::string pages;
  // 400 pages of 50 curved paths are 20000 shapes: long enough to be interrupted, yet under the
  // 65535 that would make the export fail by itself.
  for (int i = 0; i < 400; ++i) {
    std::string items;
    for (int j = 0; j < 50; ++j)
      items += std::string(j ? "," : "") +
               R"({"type": "path", "d": "M 0 0 C 10 80 90 20 100 100 Z", "fill": "#336699"})";
    pages += std::string(i ? "," : "") + R"({"pages": [{"items": [)" + items + "]}]}";
  }
  const auto doc =
      WriteFile("long.json", R"({"page": {"width": 200, "height": 200}, "spreads": [)" + pages + "]}");
  const auto movie = lumapage::testing::ScratchFolder() / "long.swf";
  // Waiting for the second page puts the interrupt in the middle of the export, after the first
  // page has been worked on.
  const auto run =
      RunOnTerminal({"export", doc.string(), "-o", movie.string()}, {{"Exporting SWF  page 2", "\x03"}});
  // The redrawn progress lines could fill a very long message, so only the start is shown.
  EXPECT_EQ(run.status, 130) << run.out.substr(0, 400);
  EXPECT_FALSE(std::filesystem::exists(movie));
  EXPECT_FALSE(std::filesystem::exists(movie.parent_path() / "long.html"));
}

}  // namespace
