#pragma once
// The player-side runtime of every exported movie: the movie's main class, the class of the embedded
// description and the bases of the generated classes.

#include <cstdint>
#include <vector>

namespace lumapage {

enum class RuntimeKind {
  kStopOnly,     // a movie without interactivity: it stops on its first frame
  kInteractive,  // reads the description and stops on the first page
};

std::vector<std::uint8_t> BuildRuntime(RuntimeKind kind);

}  // namespace lumapage
