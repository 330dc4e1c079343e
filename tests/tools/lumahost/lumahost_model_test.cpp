// The model as a user of lumahost sees it: one request is one undo step, a refused one changes
// nothing, and the application's own data outlives the run.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/host_database.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"

namespace {

namespace fs = std::filesystem;
using lumapage::testing::RunLumahost;
using lumapage::testing::ScratchFolder;
using lumapage::testing::WriteFile;
using ojson = nlohmann::ordered_json;

// The pointer tests below depend on these numbers. The rectangle spans x 40 to 240 and y 40 to
// 120, so a press at (100, 60) lands on it, and its centre is (140, 80). A motion path that ends
// at (200, 0) therefore shows its end at (340, 80), which is where the drags begin. Changing the
// size or place of the logo breaks those coordinates.
constexpr const char* kLogo = R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
  {"type": "rect", "id": "logo", "x": 40, "y": 40, "width": 200, "height": 80, "fill": "#c02020"}]}]}]})";

// A roaming data folder of the test's own, so that runs of other tests leave nothing in it.
fs::path DataHome(const std::string& name) { return ScratchFolder() / ("data-" + name); }

// Runs the requests against `doc`; the answers, one for each request.
std::vector<ojson> Script(const fs::path& doc, const std::string& name, const std::string& requests,
                          const fs::path& dataHome, int* status = nullptr, std::string* err = nullptr) {
  // The request file is named after `name`, so the calls within one test pass different names and
  // each run keeps its own requests in the scratch folder.
  const auto file = WriteFile(name + "-requests.json", requests);
  auto run = RunLumahost({"script", doc.string(), file.string()}, dataHome);
  // A refused request makes the exit status 1, and many scripts here contain one on purpose, so
  // the helper checks nothing itself. A caller that cares about the status or the warnings passes
  // a pointer for them.
  if (status) *status = run.status;
  if (err) *err = run.err;
  std::vector<ojson> answers;
  std::istringstream lines(run.out);
  // Each output line is one answer, so the index of an answer is the zero-based index of its
  // request. A line that is not JSON makes the parser throw, which fails the test. The ordered
  // JSON type also compares the order of keys, so an expected object must list its keys as the
  // answer prints them, which is the order in which the request asked for them.
  for (std::string line; std::getline(lines, line);) answers.push_back(ojson::parse(line));
  return answers;
}

TEST(LumahostModel, OneUndoTakesBackAWholeSetAndRedoDoesItAgain) {
  const auto doc = WriteFile("undo-whole.json", kLogo);
  const auto answers = Script(doc, "undo-whole", R"([
    {"on": "logo/animation", "set": {"preset": "fade-in", "loop": true}},
    {"on": "logo/animation", "get": ["preset", "loop", "opacity"]},
    {"on": "spread:1/timing/events:1", "get": ["event"]},
    {"undo": 1},
    {"on": "logo/animation", "get": ["preset", "loop", "opacity"]},
    {"on": "spread:1/timing/events:1", "get": ["event"]},
    {"on": "document/presets:1", "get": ["name"]},
    {"redo": 1},
    {"on": "logo/animation", "get": ["preset", "loop"]},
    {"on": "spread:1/timing/events:1", "get": ["event"]}])",
                              DataHome("undo-whole"));
  // This has to be an assertion that ends the test, because the lines below index the vector
  // without a bounds check. The undo is request 3 and the redo request 7, so answers 1 and 2 show
  // the state before, 4 to 6 the state between and 8 and 9 the state after.
  ASSERT_EQ(answers.size(), 10u);
  // The preset was set by name, but it reads back as a reference to the copy that setting it made
  // in the document. An animation without a preset reads back as the string "none" instead.
  EXPECT_EQ(answers[1]["value"]["preset"], (ojson{{"object", "document/presets:1"}}));
  EXPECT_EQ(answers[1]["value"]["loop"], true);
  EXPECT_EQ(answers[2]["value"]["event"], "page-load");
  // The preset, its copy in the document, the animation and the page-load event all go at once.
  EXPECT_EQ(answers[4]["value"], (ojson{{"preset", "none"}, {"loop", false}, {"opacity", ojson::array()}}));
  // After the undo these paths lead to no object, and such a request gets an error, not an empty
  // value. The same number is expected in the other tests wherever a path leads nowhere.
  EXPECT_EQ(answers[5]["error"], 30475) << answers[5];
  EXPECT_EQ(answers[6]["error"], 30475) << answers[6];
  EXPECT_EQ(answers[8]["value"], (ojson{{"preset", {{"object", "document/presets:1"}}}, {"loop", true}}));
  EXPECT_EQ(answers[9]["value"]["event"], "page-load");
}

TEST(LumahostModel, ARefusedSetOrCallLeavesEveryPropertyAsItWas) {
  const auto doc = WriteFile("refused.json", kLogo);
  int status = 0;
  const auto answers = Script(doc, "refused", R"([
    {"on": "logo/animation", "set": {"preset": "no preset of this name"}},
    {"on": "logo/animation", "set": {"preset": "fade-in"}},
    {"on": "logo/animation", "get": ["loop", "play-count", "duration", "opacity", "preset"]},
    {"on": "logo/animation", "set": {"loop": true, "play-count": 3, "duration": 2,
                                     "opacity": [[0, 50], [99, 100]]}},
    {"on": "logo/animation", "get": ["loop", "play-count", "duration", "opacity", "preset"]},
    {"on": "logo/animation", "call": "save", "with": {"name": "Fade In"}},
    {"on": "logo/animation", "get": ["preset"]},
    {"undo": 1},
    {"on": "logo/animation", "get": ["preset"]}])",
                              DataHome("refused"), &status);
  // Requests 0, 3 and 5 are refused, yet nine answers are expected: a refusal does not stop the
  // requests after it. One refusal is enough to make the exit status 1.
  ASSERT_EQ(answers.size(), 9u);
  EXPECT_EQ(status, 1);
  // The presets that the first request loaded stay, although that request was refused.
  EXPECT_EQ(answers[0]["error"], 30477) << answers[0];
  // A set or a call with nothing to return answers with a null value, which tells success apart
  // from an answer that holds an error.
  EXPECT_EQ(answers[1], (ojson{{"value", nullptr}})) << answers[1];
  // Frame 99 lies past the end of a two-second animation: the whole set is refused.
  EXPECT_EQ(answers[3]["error"], 132378) << answers[3];
  // Loop, play count and duration are acceptable by themselves and stand before the faulty opacity
  // in the request. Comparing the complete answers from before and after shows that none of them
  // was applied ahead of the refusal.
  EXPECT_EQ(answers[4], answers[2]);
  // Any error will do here. What matters is the next answer, where the animation still refers to
  // the document's copy of the preset.
  EXPECT_TRUE(answers[5].contains("error")) << answers[5];
  EXPECT_EQ(answers[6], (ojson{{"value", {{"preset", {{"object", "document/presets:1"}}}}}}));
  // No refusal left a step: the one undo takes back the preset.
  EXPECT_EQ(answers[8], (ojson{{"value", {{"preset", "none"}}}}));
}

TEST(LumahostModel, APresetMadeInOneRunIsThereInTheNext) {
  const auto home = DataHome("presets");
  const auto doc = WriteFile("presets.json", kLogo);
  auto made = Script(doc, "presets-make", R"([
    {"on": "app/presets", "call": "create"},
    {"on": "app/presets:New Motion Preset", "set": {"name": "Slow Fade", "description": "Half speed"}}])",
                     home);
  // The new preset is first reached by the name that creating it gave, and the same request
  // renames it. From then on the tests reach it as "Slow Fade".
  ASSERT_EQ(made.size(), 2u);
  ASSERT_TRUE(made[0].contains("value")) << made[0];
  EXPECT_TRUE(fs::exists(home / "lumahost" / "application.tsdata"));

  auto next = Script(doc, "presets-read", R"([
    {"on": "app/presets:Slow Fade", "get": ["name", "description"]},
    {"on": "app/presets:Slow Fade", "call": "delete"}])",
                     home);
  // This run shares nothing with the first but the data folder, so the name and description must
  // have come from the file there. The deletion has to be stored in the same way, which the third
  // run checks by no longer finding the preset.
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0], (ojson{{"value", {{"name", "Slow Fade"}, {"description", "Half speed"}}}}));
  EXPECT_EQ(next[1], (ojson{{"value", nullptr}}));

  auto gone = Script(doc, "presets-gone", R"([{"on": "app/presets:Slow Fade", "get": ["name"]}])", home);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0]["error"], 30475) << gone[0];
}

TEST(LumahostModel, TheSessionsExportPreferencesOutliveTheRunButAnExportsSetDoesNot) {
  const auto home = DataHome("preferences");
  const auto doc = WriteFile("preferences.json", kLogo);
  // The answers are dropped, since a set that failed would show up as a wrong value in the last
  // run. Two different preference objects are set, so that the test does not rest on the movie
  // export alone.
  Script(doc, "preferences-set", R"([{"on": "app/swf-export", "set": {"frame-rate": 12}},
                                     {"on": "app/zdl-export", "set": {"resolution": 150}}])",
         home);
  const auto movie = ScratchFolder() / "preferences.swf";
  // The export must use the same data folder as the scripts. If it stored its own 30 there, the
  // last run would read 30 instead of the 12 that was set first.
  auto exported = RunLumahost({"export", doc.string(), "-o", movie.string(), "--set", "frame-rate=30"}, home);
  EXPECT_EQ(exported.status, 0) << exported.err;
  auto read = Script(doc, "preferences-get", R"([{"on": "app/swf-export", "get": ["frame-rate"]},
                                                 {"on": "app/zdl-export", "get": ["resolution"]}])",
                     home);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (ojson{{"value", {{"frame-rate", 12}}}}));
  EXPECT_EQ(read[1], (ojson{{"value", {{"resolution", 150}}}}));
}

TEST(LumahostModel, DamagedApplicationDataIsSetAsideWithOneWarningAndTheDefaultsServe) {
  const auto home = DataHome("damaged");
  const auto doc = WriteFile("damaged-app.json", kLogo);
  Script(doc, "damaged-make", R"([{"on": "app/swf-export", "set": {"frame-rate": 12}}])", home);
  const fs::path data = home / "lumahost" / "application.tsdata";
  ASSERT_TRUE(fs::exists(data));
  // Cutting the file to half its length damages it while leaving it in place, so the next run
  // meets a file that exists but cannot be read in full. The size is taken after the cut, because
  // that is the size the file set aside must have.
  fs::resize_file(data, fs::file_size(data) / 2);
  const auto damagedSize = fs::file_size(data);

  int status = 0;
  std::string err;
  auto read = Script(doc, "damaged-read", R"([{"on": "app/swf-export", "get": ["frame-rate"]}])", home,
                     &status, &err);
  EXPECT_EQ(status, 0);
  // One newline in the error text means exactly one line of warning. Calling rfind with position 0
  // then tests whether the text starts with the given prefix, so the warning has to name the
  // damaged file first.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("warning: " + data.string() + ": ", 0), 0u) << err;
  ASSERT_EQ(read.size(), 1u);
  // The earlier run stored 12, so 24 shows that the default was used and no value was salvaged
  // from the damaged file.
  EXPECT_EQ(read[0], (ojson{{"value", {{"frame-rate", 24}}}}));
  // The suffix is added to the full file name, giving "application.tsdata.damaged". The equal size
  // shows that the damaged file was kept as it was.
  const fs::path aside = data.string() + ".damaged";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(fs::file_size(aside), damagedSize);
}

// A document's script is one step: its failure takes back what the requests before it did to the
// application's data, so nothing of the failed load is saved.
TEST(LumahostModel, AFailingDocumentScriptLeavesTheApplicationsDataAsItWas) {
  const auto home = DataHome("script");
  const auto doc = WriteFile("script-fails.json", R"({"page": {"width": 800, "height": 600},
    "spreads": [{"pages": [{"items": [{"type": "rect", "id": "logo", "x": 0, "y": 0, "width": 9, "height": 9}]}]}],
    "script": [{"on": "app/swf-export", "set": {"frame-rate": 12}},
               {"on": "app/presets", "call": "create"},
               {"on": "logo", "set": {"size": 3}}]})");
  int status = 0;
  // The request list is empty, so the status of 1 can only come from the document's own script,
  // whose third entry is refused. The two entries before it would have changed the application's
  // data.
  Script(doc, "script-fails", "[]", home, &status);
  EXPECT_EQ(status, 1);
  // The second document has no script, so whatever this run finds in the shared data folder was
  // left by the failed load. The default of 24 and the missing preset show that neither change got
  // there.
  auto read = Script(WriteFile("script-plain.json", kLogo), "script-read",
                     R"([{"on": "app/swf-export", "get": ["frame-rate"]},
                         {"on": "app/presets:New Motion Preset", "get": ["name"]}])",
                     home);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (ojson{{"value", {{"frame-rate", 24}}}}));
  EXPECT_EQ(read[1]["error"], 30475) << read[1];
}

// The flag is read back from the stored document's own bytes, opened again by the host.
TEST(LumahostModel, DeletingAPageLoadEventClearsTheVideosFlagInTheSavedDocument) {
  const auto folder = ScratchFolder();
  WriteFile("clip.mp4", "not really a movie");
  const auto doc = WriteFile("page-load.json", R"({"page": {"width": 800, "height": 600},
    "spreads": [{"pages": [{"items": [{"type": "video", "id": "clip", "file": "clip.mp4",
      "x": 40, "y": 40, "width": 320, "height": 240, "playOnPageLoad": true}]}]}]})");
  const auto requests = WriteFile("page-load-requests.json", R"([
    {"on": "spread:1/timing/events:1", "get": ["event"]},
    {"on": "spread:1/timing/events:1", "call": "delete"}])");
  const auto saved = folder / "page-load.tsdoc";
  auto run = RunLumahost({"script", doc.string(), requests.string(), "--save", saved.string()},
                         DataHome("page-load"));
  ASSERT_EQ(run.status, 0) << run.err;
  // The first answer proves that loading the video with its page-load flag created the event.
  // Without it, the deletion would have nothing to act on and the flag check below would mean
  // little.
  EXPECT_EQ(run.out, "{\"value\":{\"event\":\"page-load\"}}\n{\"value\":null}\n");

  // The host has to be running in the test itself before a document can be opened here, since the
  // requests were carried out by lumahost.
  lumapage::testing::StartHost();
  host::OpenResult opened = host::OpenDocument(saved);
  ASSERT_TRUE(opened.database) << opened.error;
  // The id belongs to the frame, while the flag sits on the media inside it, so the lookup goes
  // from the frame to its content and only then to the attributes.
  auto frame = Query<IGraphicFrame>(lumapage::testing::ItemByID(opened.database, "clip"));
  ASSERT_TRUE(frame);
  auto media = Query<IMediaAttributes>(UIDRef{opened.database, frame->GetContentUID()});
  ASSERT_TRUE(media);
  // The fallback is true, so a flag that is absent from the saved document cannot pass for one
  // that was cleared.
  EXPECT_FALSE(media->GetFlagOr(media_keys::kPlayOnPageLoad, true));
  host::CloseDocument(opened.database);
}

// A video is the content of the frame that carries its id: the answers name it "clip/media", and
// that path reaches it, so it can be timed like any other item.
TEST(LumahostModel, AVideoIsReachedByThePathItsAnswersGive) {
  WriteFile("clip.mp4", "not really a movie");
  const auto doc = WriteFile("video-path.json", R"({"page": {"width": 800, "height": 600},
    "spreads": [{"pages": [{"items": [{"type": "video", "id": "clip", "file": "clip.mp4",
      "x": 40, "y": 40, "width": 320, "height": 240}]}]}]})");
  const auto answers = Script(doc, "video-path", R"([
    {"on": "spread:1/timing", "get": ["untimed-items"]},
    {"on": "spread:1/timing/events", "call": "create", "with": {"event": "page-load"}},
    {"on": "spread:1/timing/events:1/groups", "call": "create",
     "with": {"item": {"object": "clip/media"}, "delay": 1.5}},
    {"on": "spread:1/timing/events:1/groups:1/targets:1", "get": ["item", "delay"]},
    {"on": "spread:1/timing", "get": ["untimed-items"]},
    {"on": "clip/media/animation", "get": ["preset"]},
    {"on": "clip/image", "get": ["name"]}])",
                              DataHome("video-path"));
  ASSERT_EQ(answers.size(), 7u);
  const ojson video{{"object", "clip/media"}};
  // Before it is timed the video is listed as untimed, under the path that the later request hands
  // back as its item. Once the group exists, the same list is empty.
  EXPECT_EQ(answers[0]["value"]["untimed-items"], ojson::array({video})) << answers[0];
  EXPECT_EQ(answers[2], (ojson{{"value", {{"object", "spread:1/timing/events:1/groups:1"}}}})) << answers[2];
  EXPECT_EQ(answers[3]["value"], (ojson{{"item", video}, {"delay", 1.5}})) << answers[3];
  EXPECT_EQ(answers[4]["value"]["untimed-items"], ojson::array()) << answers[4];
  // The two failures differ. The frame holds a video, so "clip/image" gets the error of a path
  // that leads nowhere, while asking for the animation of the video is refused with another
  // number.
  EXPECT_EQ(answers[5]["error"], 30614) << answers[5];
  EXPECT_EQ(answers[6]["error"], 30475) << answers[6];
}

// What docs/scripting.md promises: a state's own timing, a button's targets as the items they play,
// and a built-in preset by the name the user sees.
TEST(LumahostModel, StatesButtonsAndPresetNamesAnswerAsTheUserSeesThem) {
  const auto doc =
      WriteFile("seen.json", R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "logo", "x": 40, "y": 40, "width": 200, "height": 80},
    {"type": "states", "id": "mso", "states": [
      {"name": "one", "items": [{"type": "rect", "id": "s1", "x": 300, "y": 0, "width": 50, "height": 50}]},
      {"name": "two", "items": [{"type": "rect", "id": "s2", "x": 300, "y": 0, "width": 50, "height": 50}]}]},
    {"type": "button", "id": "go", "states": {"up": [{"type": "rect", "x": 60, "y": 300, "width": 100, "height": 40}]},
     "actions": [{"on": "release", "do": "motion", "target": "logo"}]}]}]}]})");
  const auto answers = Script(doc, "seen", R"([
    {"on": "logo/animation", "set": {"preset": "Move Right"}},
    {"on": "document/presets:1", "get": ["name"]},
    {"on": "go/timing/events:1/groups:1/targets:1", "get": ["item"]},
    {"on": "s2/animation", "set": {"preset": "Fade In"}},
    {"on": "mso:two/timing/events:1", "get": ["event"]},
    {"on": "mso:2/timing/events:1/groups:1/targets:1", "get": ["item"]},
    {"on": "mso:3/timing", "get": ["untimed-items"]}])",
                              DataHome("seen"));
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0], (ojson{{"value", nullptr}})) << answers[0];
  EXPECT_EQ(answers[1], (ojson{{"value", {{"name", "Move Right"}}}}));
  // The button's action is what its timing holds, but the answer names the logo, the item that the
  // action plays.
  EXPECT_EQ(answers[2], (ojson{{"value", {{"item", {{"object", "logo"}}}}}}));
  EXPECT_EQ(answers[3], (ojson{{"value", nullptr}})) << answers[3];
  // The same kind of event that a spread calls "page-load" is called "state-load" on a state. The
  // state is reached by its name here and by its number, counted from 1, in the next request;
  // number 3 is past the two states and fails.
  EXPECT_EQ(answers[4], (ojson{{"value", {{"event", "state-load"}}}}));
  EXPECT_EQ(answers[5], (ojson{{"value", {{"item", {{"object", "s2"}}}}}}));
  EXPECT_EQ(answers[6]["error"], 30475) << answers[6];
}

// A press selects; a drag on the selected item's motion-path handle moves the path's nearest point
// through the handle's tracker, the temporary path item goes again, and one undo takes it all back.
TEST(LumahostModel, APointerDragEditsAMotionPathAndOneUndoTakesItBack) {
  const auto doc = WriteFile("drag.json", kLogo);
  const auto requests = WriteFile("drag-requests.json", R"([
    {"on": "logo/animation", "set": {"preset": "Move Right"}},
    {"on": "spread:1", "pointer": "down", "at": [100, 60]},
    {"on": "spread:1", "pointer": "up", "at": [100, 60]},
    {"on": "spread:1", "pointer": "move", "at": [240, 80]},
    {"on": "spread:1", "pointer": "down", "at": [340, 80]},
    {"on": "spread:1", "pointer": "move", "at": [340, 150]},
    {"on": "spread:1", "pointer": "up", "at": [340, 200]},
    {"on": "logo/animation", "get": ["motion-path"]},
    {"undo": 1},
    {"on": "logo/animation", "get": ["motion-path", "preset"]},
    {"redo": 1},
    {"on": "spread:1", "pointer": "down", "at": [700, 500]},
    {"on": "spread:1", "pointer": "move", "at": [340, 200]},
    {"on": "spread:1", "pointer": "up", "at": [600, 500]},
    {"on": "logo/animation", "get": ["motion-path"]},
    {"on": "logo", "pointer": "down", "at": [0, 0]}])");
  const auto saved = ScratchFolder() / "drag.tsdoc";
  auto run =
      RunLumahost({"script", doc.string(), requests.string(), "--save", saved.string()}, DataHome("drag"));
  // The last request sends a pointer event to the logo instead of a spread. It is refused, which
  // sets the status to 1, but the document is still saved and opened below.
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<ojson> answers;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) answers.push_back(ojson::parse(line));
  ASSERT_EQ(answers.size(), 16u) << run.out;
  auto pointer = [](bool tracking, const char* cursor) {
    return ojson{{"value", {{"tracking", tracking}, {"cursor", cursor ? ojson(cursor) : ojson(nullptr)}}}};
  };
  EXPECT_EQ(answers[3], pointer(false, "motion-path"));
  EXPECT_EQ(answers[4], pointer(true, nullptr));
  EXPECT_EQ(answers[5], pointer(true, nullptr));
  // The press at (340, 80) takes the path's end point and the release at (340, 200) lies 120
  // lower, so the end goes from (200, 0) to (200, 120). The starting point stays at the origin.
  const ojson moved = ojson::parse(R"([[[[0.0, 0.0], [0.0, 0.0], [0.0, 0.0]],
                                      [[200.0, 120.0], [200.0, 120.0], [200.0, 120.0]]], true])");
  const ojson original = ojson::parse(R"([[[[0.0, 0.0], [0.0, 0.0], [0.0, 0.0]],
                                         [[200.0, 0.0], [200.0, 0.0], [200.0, 0.0]]], true])");
  EXPECT_EQ(answers[7]["value"]["motion-path"], moved);
  EXPECT_EQ(answers[9]["value"]["motion-path"], original);
  EXPECT_EQ(answers[9]["value"]["preset"], (ojson{{"object", "document/presets:1"}}));
  // A press away from every item deselects it, and a later drag there moves nothing.
  EXPECT_EQ(answers[12], pointer(false, nullptr));
  // By then the redo has put the handle at (340, 200), and the second drag passes exactly over it.
  // As the press at (700, 500) had already deselected the logo, the path keeps its moved form.
  EXPECT_EQ(answers[14]["value"]["motion-path"], moved);
  EXPECT_EQ(answers[15], (ojson{{"error", 30614}, {"message", "pointer: events go to a spread"}}));

  // The path item that the drag edited is gone: the spread holds the logo alone.
  lumapage::testing::StartHost();
  host::OpenResult opened = host::OpenDocument(saved);
  ASSERT_TRUE(opened.database) << opened.error;
  auto spreads = Query<ISpreadList>(UIDRef{opened.database, opened.database->GetRootUID()});
  auto spread = Query<IHierarchy>(UIDRef{opened.database, spreads->GetNthSpreadUID(0)});
  std::int32_t items = 0;
  // The children of the spread are layers and the items lie one level below, so the items are
  // counted over all the layers. A path item left behind on another layer would be counted too.
  for (std::int32_t l = 0; l < spread->GetChildCount(); ++l)
    items += Query<IHierarchy>(UIDRef{opened.database, spread->GetChildUID(l)})->GetChildCount();
  EXPECT_EQ(items, 1);
  host::CloseDocument(opened.database);
}

// The handle belongs to the selection tool: with another tool of the view the path is neither hit
// nor dragged, and choosing the selection tool again brings the handle back.
TEST(LumahostModel, OnlyTheSelectionToolReachesTheMotionPathHandle) {
  const auto doc = WriteFile("tools.json", kLogo);
  int status = 0;
  const auto answers = Script(doc, "tools", R"([
    {"on": "logo/animation", "set": {"preset": "Move Right"}},
    {"on": "spread:1", "pointer": "down", "at": [100, 60]},
    {"on": "spread:1", "pointer": "up", "at": [100, 60]},
    {"tool": "pen"},
    {"on": "spread:1", "pointer": "move", "at": [240, 80]},
    {"on": "spread:1", "pointer": "down", "at": [340, 80]},
    {"on": "spread:1", "pointer": "move", "at": [340, 150]},
    {"on": "spread:1", "pointer": "up", "at": [340, 200]},
    {"on": "logo/animation", "get": ["motion-path"]},
    {"tool": "selection"},
    {"on": "spread:1", "pointer": "down", "at": [100, 60]},
    {"on": "spread:1", "pointer": "up", "at": [100, 60]},
    {"on": "spread:1", "pointer": "move", "at": [240, 80]},
    {"tool": "eraser"}])",
                              DataHome("tools"), &status);
  // The unknown tool in the last request is the cause of the status 1. The drag with the pen is
  // not an error; it simply has no effect on the path.
  EXPECT_EQ(status, 1);
  ASSERT_EQ(answers.size(), 14u);
  EXPECT_EQ(answers[3], (ojson{{"value", nullptr}}));
  EXPECT_EQ(answers[4]["value"]["cursor"], nullptr) << answers[4];
  const ojson original = ojson::parse(R"([[[[0.0, 0.0], [0.0, 0.0], [0.0, 0.0]],
                                         [[200.0, 0.0], [200.0, 0.0], [200.0, 0.0]]], true])");
  EXPECT_EQ(answers[8]["value"]["motion-path"], original);
  // The pointer is at the same place as when the pen found nothing, so the different cursor is due
  // to the tool. The logo is pressed again first, so that it is selected when the pointer reaches
  // the path.
  EXPECT_EQ(answers[12]["value"]["cursor"], "motion-path") << answers[12];
  EXPECT_EQ(answers[13]["message"], "tool: selection, direct-selection or pen") << answers[13];
}

// A request that may change the model releases an open drag where the pointer last was: the drag
// and the request are one undo step each, a refused request spoils neither the drag nor the next
// request, and a drag still open when the requests end is released before the document is saved.
TEST(LumahostModel, ARequestDuringADragComesAfterTheDrag) {
  const auto doc = WriteFile("drag-between.json", kLogo);
  const auto requests = WriteFile("drag-between-requests.json", R"([
    {"on": "logo/animation", "set": {"preset": "Move Right"}},
    {"on": "spread:1", "pointer": "down", "at": [100, 60]},
    {"on": "spread:1", "pointer": "up", "at": [100, 60]},
    {"on": "spread:1", "pointer": "down", "at": [340, 80]},
    {"on": "spread:1", "pointer": "move", "at": [340, 150]},
    {"on": "logo/animation", "set": {"opacity": [[0, 50], [99, 100]]}},
    {"on": "logo/animation", "set": {"opacity": [[0, 50], [10, 100]]}},
    {"on": "spread:1", "pointer": "up", "at": [340, 200]},
    {"on": "logo/animation", "get": ["motion-path", "opacity"]},
    {"undo": 1},
    {"on": "logo/animation", "get": ["motion-path", "opacity"]},
    {"on": "spread:1", "pointer": "down", "at": [340, 150]},
    {"on": "spread:1", "pointer": "move", "at": [340, 100]}])");
  const auto saved = ScratchFolder() / "drag-between.tsdoc";
  auto run = RunLumahost({"script", doc.string(), requests.string(), "--save", saved.string()},
                         DataHome("drag-between"));
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<ojson> answers;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) answers.push_back(ojson::parse(line));
  ASSERT_EQ(answers.size(), 13u) << run.out;
  // Builds the expected path with its end `dy` below the original. The drag that is cut short at y
  // 150 gives 150 - 80 = 70, and the one still open at the end stops at y 100 and gives 20.
  auto path = [](double dy) {
    return ojson::array({ojson::array({ojson::parse("[[0.0, 0.0], [0.0, 0.0], [0.0, 0.0]]"),
                                       ojson::array({{200.0, dy}, {200.0, dy}, {200.0, dy}})}),
                         true});
  };
  // This is the number 132378 from the refused set above, written in hexadecimal: frame 99 is
  // again out of range.
  EXPECT_EQ(answers[5]["error"], 0x2051A) << answers[5];
  EXPECT_EQ(answers[6], (ojson{{"value", nullptr}})) << answers[6];
  // The drag ended where the pointer was when the first set came; this release ends nothing.
  EXPECT_EQ(answers[7]["value"]["tracking"], false) << answers[7];
  EXPECT_EQ(answers[8]["value"]["motion-path"], path(70)) << answers[8];
  EXPECT_EQ(answers[8]["value"]["opacity"], ojson::parse("[[0, 50.0], [10, 100.0]]"));
  // One undo removes the opacity and leaves the path at 70, so the drag and the set that followed
  // it were separate steps, with no step from the refused set between them.
  EXPECT_EQ(answers[10]["value"], (ojson{{"motion-path", path(70)}, {"opacity", ojson::array()}}));
  EXPECT_EQ(answers[12]["value"]["tracking"], true) << answers[12];

  // The script command takes a saved document as well as a description, so the path can be read
  // from the file that was saved while the second drag was open.
  const auto reopened =
      Script(saved, "drag-between-reopened", R"([{"on": "logo/animation", "get": ["motion-path"]}])",
             DataHome("drag-between"));
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(reopened[0]["value"]["motion-path"], path(20)) << reopened[0];
}

// Requests that are no JSON run none, and the line says where the text went wrong.
TEST(LumahostModel, MalformedRequestsAreRefusedWithTheirPlace) {
  const auto doc = WriteFile("malformed-requests.json", kLogo);
  const auto requests = WriteFile("malformed-requests-requests.json", "[{\"undo\": 1},\n {\"on\": }]");
  auto run = RunLumahost({"script", doc.string(), requests.string()}, DataHome("malformed-requests"));
  EXPECT_EQ(run.status, 1);
  // The first request is well formed, yet there is no answer to it, because the text is parsed as
  // a whole before anything runs. The stray brace is the ninth character of the second line, which
  // gives the place in the message.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("malformed-requests-requests.json: line 2, column 9: malformed JSON: syntax error"),
            std::string::npos)
      << run.err;
}

// More undo or redo steps than there are is refused, and the steps it could take are given back.
TEST(LumahostModel, UndoingMoreStepsThanThereAreChangesNothing) {
  const auto doc = WriteFile("undo-too-many.json", kLogo);
  const auto answers = Script(doc, "undo-too-many", R"([
    {"on": "logo/animation", "set": {"preset": "Move Right"}},
    {"on": "logo/animation", "set": {"loop": true}},
    {"undo": 3},
    {"on": "logo/animation", "get": ["preset", "loop"]},
    {"undo": 2},
    {"redo": 3},
    {"on": "logo/animation", "get": ["preset", "loop"]},
    {"redo": 2},
    {"on": "logo/animation", "get": ["preset", "loop"]}])",
                              DataHome("undo-too-many"));
  ASSERT_EQ(answers.size(), 9u);
  const ojson animated{{"value", {{"preset", {{"object", "document/presets:1"}}}, {"loop", true}}}};
  // Only two steps exist, so undoing three fails, and the next answer still shows both changes.
  // The redo of three is refused in the same way, and the later redo of two still works, so
  // neither the refusal nor the read in between used up the steps.
  EXPECT_EQ(answers[2], (ojson{{"error", 1}, {"message", "undo: only 2 steps to undo"}}));
  EXPECT_EQ(answers[3], animated);
  EXPECT_EQ(answers[4], (ojson{{"value", nullptr}}));
  EXPECT_EQ(answers[5], (ojson{{"error", 1}, {"message", "redo: only 2 steps to redo"}}));
  EXPECT_EQ(answers[6], (ojson{{"value", {{"preset", "none"}, {"loop", false}}}}));
  EXPECT_EQ(answers[8], animated);
}

}  // namespace
