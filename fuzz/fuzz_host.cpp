/*
 * Starts one host session per process and keeps the answer, so a failed start is not tried again.
 * The plug-in is loaded from the build folder, while presets and roaming data go to a scratch
 * folder made on first use and deleted at exit.
 */
#include "fuzz_host.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "tessaryn/host_session.h"

namespace lumapage::fuzzing {
namespace {

std::filesystem::path BuildFolder() {
  if (const char* build = std::getenv("LUMAPAGE_BUILD"); build && *build) return build;
  std::error_code error;
  // Two levels up from the executable: /b/fuzz/target gives /b.
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path();
}

struct Scratch {
  std::filesystem::path folder;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumapage-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder = pattern;
  }
  ~Scratch() {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }
};

}  // namespace

bool StartHost() {
  static const bool started = [] {
    host::SessionOptions options;
    options.plugIns.push_back({BuildFolder() / "lib" / "lumapage.so"});
    // Creating the scratch folder before atexit is called matters: exit work runs in reverse
    // order, so the session stops before its folders are deleted.
    options.presetsFolder = ScratchFolder() / "presets";
    options.roamingFolder = ScratchFolder() / "roaming";
    if (!host::Session::Start(options)) return false;
    // Unloading before the process's own teardown keeps the module's objects from outliving it.
    std::atexit([] { host::Session::Stop(); });
    return true;
  }();
  return started;
}

const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.folder;
}

}  // namespace lumapage::fuzzing
