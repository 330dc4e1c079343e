// Every example, exported by lumahost as a user would, reads back as a movie a player takes.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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

}  // namespace
