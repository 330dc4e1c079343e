// Every example, exported by lumahost as a user would, reads back: as a movie a player takes, and
// as a package whose every XML entry is well formed and whose main document names its pages.

#include <expat.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/package_entries.h"
#include "support/test_host.h"
#include "swf_reader.h"

namespace {

namespace fs = std::filesystem;
using lumapage::testing::RunLumahost;

std::vector<fs::path> Examples() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(LUMAPAGE_EXAMPLES))
    if (entry.path().extension() == ".json") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Examples, EachExportsAsAMovieWithAFrameForEverySpread) {
  const std::vector<fs::path> examples = Examples();
  ASSERT_GE(examples.size(), 2u);
  for (const fs::path& example : examples) {
    SCOPED_TRACE(example.filename().string());
    const fs::path out = lumapage::testing::ScratchFolder() / example.filename().replace_extension(".swf");
    const auto run = RunLumahost({"export", example.string(), "-o", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    const auto movie = swfreader::Read(Bytes(out), &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->version, 10);
    EXPECT_TRUE(movie->compressed);
    std::ifstream description(example);
    const auto spreads = nlohmann::json::parse(description)["spreads"].size();
    // The first frame loads the movie's description; each spread then has its own.
    EXPECT_GE(movie->frameCount, spreads);
    EXPECT_TRUE(fs::exists(fs::path(out).replace_extension(".html")));
  }
}

bool WellFormed(const std::string& xml) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  const bool parsed = XML_Parse(parser, xml.data(), int(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed;
}

TEST(Examples, EachExportsAsAPackageOfWellFormedEntries) {
  for (const fs::path& example : Examples()) {
    SCOPED_TRACE(example.filename().string());
    const fs::path out = lumapage::testing::ScratchFolder() / example.filename().replace_extension(".vxd");
    const auto run = RunLumahost({"export", example.string(), "-o", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto entries = lumapage::testing::ReadPackage(out, true);
    ASSERT_TRUE(entries);
    const auto holds = [&](const std::string& name) {
      return std::any_of(entries->begin(), entries->end(),
                         [&](const auto& entry) { return entry.first == name; });
    };
    ASSERT_TRUE(holds("manifest.xml"));
    ASSERT_TRUE(holds("document.xml"));
    std::size_t xml = 0;
    bool liveText = false;
    for (const auto& [name, text] : *entries)
      if (name.ends_with(".xml")) {
        ++xml;
        EXPECT_TRUE(WellFormed(text)) << name;
        liveText = liveText || text.find("<TLFText") != std::string::npos;
      }
    // Every example has a story, which the package's default text export keeps as live text.
    EXPECT_TRUE(liveText);
    std::ifstream description(example);
    const auto spreads = nlohmann::json::parse(description)["spreads"].size();
    // The main document, the manifest and at least one symbol for every spread.
    EXPECT_GE(xml, spreads + 2);
  }
}

}  // namespace
