// Writes the two runtime files into the folder given: runtime-stop.abc and runtime-interactive.abc.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "runtime_classes.h"

namespace {

// The bytes go to a neighbouring temporary file that takes the final name only once it is
// complete, so a failed write doesn't leave half a file under `path`.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream is tested after close so that an error in the last flush counts too.
  if (!out) return false;
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumapage_runtime_gen FOLDER\n";
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code error;
  // The error isn't examined here: if the folder can't be made, the first WriteFile fails and
  // reports it.
  std::filesystem::create_directories(folder, error);
  const std::pair<const char*, lumapage::RuntimeKind> files[] = {
      {"runtime-stop.abc", lumapage::RuntimeKind::kStopOnly},
      {"runtime-interactive.abc", lumapage::RuntimeKind::kInteractive},
  };
  // The first failure ends the run, and a file already written stays.
  for (const auto& [name, kind] : files) {
    if (!WriteFile(folder / name, lumapage::BuildRuntime(kind))) {
      std::cerr << "lumapage_runtime_gen: " << (folder / name).string() << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
