// lumahost as a user runs it: loading failures, save and reopen, and undo through requests.

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_host.h"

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
