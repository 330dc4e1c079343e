// An animated item exported through lumahost: its motion reaches the movie as the per-frame
// description, at the movie's frame rate.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/swf/swf_reader.h"
#include "support/test_host.h"

namespace lumapage::testing {
namespace {

// Every binary data block of the movie exported from `document`, joined.
std::string ExportedDescriptions(std::string_view document, const std::vector<std::string>& extra = {}) {
  const auto folder = ScratchFolder();
  const auto doc = WriteFile(folder / "animated.json", document);
  const auto out = folder / "animated.swf";
  std::vector<std::string> arguments{"export", doc.string(), "-o", out.string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const ProgramRun run = RunLumahost(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  std::ifstream in(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto movie = swfreader::Read(bytes, &error);
  EXPECT_TRUE(movie) << error;
  std::string joined;
  if (movie)
    for (const auto& [id, data] : movie->binaries) joined.append(data.begin(), data.end());
  return joined;
}

constexpr const char* kAnimated = R"({
  "page": {"width": 400, "height": 300},
  "spreads": [{"pages": [{"items": [
    {"type": "rect", "id": "logo", "x": 40, "y": 40, "width": 100, "height": 80, "fill": "#c02020"}]}]}],
  "script": [{"on": "logo/animation", "set": {"preset": "grow"}},
             {"on": "logo/animation", "set": {"duration": 2}}]})";

TEST(MotionExport, AnAnimatedItemsMotionReachesTheMovieAtItsFrameRate) {
  const std::string at24 = ExportedDescriptions(kAnimated);
  EXPECT_NE(at24.find("<TsMotion duration=\"48\""), std::string::npos) << at24.substr(0, 400);
  EXPECT_NE(at24.find("name=\"scaleX\""), std::string::npos);
  // The SWF export builds the motion at its own rate: two seconds at 12 frames are 24 frames.
  const std::string at12 = ExportedDescriptions(kAnimated, {"--set", "frame-rate=12"});
  EXPECT_NE(at12.find("<TsMotion duration=\"24\""), std::string::npos) << at12.substr(0, 400);
}

}  // namespace
}  // namespace lumapage::testing
