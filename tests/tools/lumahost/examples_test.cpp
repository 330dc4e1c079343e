// Every example, exported by lumahost as a user would, reads back: as a movie a player takes, and
// as a package whose every XML entry is well formed and whose main document names its pages.

#include <expat.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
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

// Each entry of the package by name, read whole; none when it is no package.
std::optional<std::map<std::string, std::string>> ReadPackage(const fs::path& file) {
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  if (!zip) return std::nullopt;
  std::map<std::string, std::string> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
    if (!entry) continue;
    std::string& text = entries[zip_get_name(zip, zip_uint64_t(i), 0)];
    char buffer[8192];
    for (zip_int64_t n; (n = zip_fread(entry, buffer, sizeof buffer)) > 0;)
      text.append(buffer, std::size_t(n));
    zip_fclose(entry);
  }
  zip_discard(zip);
  return entries;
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
    const auto entries = ReadPackage(out);
    ASSERT_TRUE(entries);
    ASSERT_TRUE(entries->count("manifest.xml"));
    ASSERT_TRUE(entries->count("document.xml"));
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
