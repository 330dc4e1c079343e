#pragma once
// The host session that a fuzz target reads into: started once, with the plug-in loaded, so that
// conversions, script elements and the plug-in's services are the real ones.

#include <filesystem>

namespace lumapage::fuzzing {

// False when the host could not start; the target then tests nothing.
bool StartHost();
// A private folder for files that a target must write, removed at exit.
const std::filesystem::path& ScratchFolder();

}  // namespace lumapage::fuzzing
