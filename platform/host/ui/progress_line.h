#pragma once
// Inside the host only: the one line that shows the live progress bars on a terminal.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace host {

struct ProgressLineBar {
  std::string title;
  std::string task;
  std::int32_t min = 0, max = 0, position = 0;
};

// The line for `bars`, the oldest first: the first bar's title and task text, a bar of its share
// done with the percentage, after a second the time left, then the title and share of each later
// bar that is a task of its own. It is cut to `columns` characters, so that it never wraps.
std::string FormatProgressLine(std::span<const ProgressLineBar> bars, double seconds, std::size_t columns);

// Takes the line off the terminal before other output; the next change of a bar draws it again.
void ClearProgressLine();

}  // namespace host
