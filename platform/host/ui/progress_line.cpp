#include "ui/progress_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr std::size_t kBarWidth = 24;
// Below this, the rate of progress says too little to foretell the rest.
constexpr double kSecondsBeforeEstimate = 1.0;

double ShareDone(const ProgressLineBar& bar) {
  if (bar.max <= bar.min) return 0;
  return std::clamp(double(bar.position - bar.min) / double(bar.max - bar.min), 0.0, 1.0);
}

std::string Bar(double share) {
  const auto filled = std::size_t(std::lround(share * double(kBarWidth)));
  return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
}

std::string TimeLeft(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(seconds));
  if (whole < 60) return fmt::format("{} s left", whole);
  return fmt::format("{}:{:02} left", whole / 60, whole % 60);
}

// Cuts UTF-8 text after `columns` characters, never inside one.
std::string Cut(std::string text, std::size_t columns) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == columns) {
      text.resize(i);
      break;
    }
  }
  return text;
}

}  // namespace

std::string FormatProgressLine(std::span<const ProgressLineBar> bars, double seconds, std::size_t columns) {
  if (bars.empty()) return {};
  const ProgressLineBar& range = bars.front();
  const double share = ShareDone(range);
  std::string line = range.title;
  if (!range.task.empty()) line += "  " + range.task;
  line += fmt::format("  {} {:3}%", Bar(share), std::lround(share * 100));
  if (seconds >= kSecondsBeforeEstimate && share > 0 && share < 1)
    line += "  " + TimeLeft(seconds * (1 - share) / share);
  // A later bar is a sub-task when it says something of its own: its own title, or a task text.
  for (const ProgressLineBar& bar : bars.subspan(1)) {
    if (bar.title == range.title && bar.task.empty()) continue;
    line += "  " + (bar.title == range.title ? bar.task : bar.title);
    if (bar.max > bar.min + 1) line += fmt::format(" {}%", std::lround(ShareDone(bar) * 100));
  }
  return Cut(std::move(line), columns);
}

}  // namespace host
