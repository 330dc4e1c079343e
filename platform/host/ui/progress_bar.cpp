/*
 * Keeps the live progress bars and shows them together on one terminal line, while logging each
 * bar's creation, changes and closing. Creating, updating or closing a bar takes the shared mutex
 * and adds to the log; shown bars also redraw the line. Cancelling runs beside this without the
 * mutex, through one process-wide request flag and an optional countdown that raises it after a
 * set number of looks.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <utility>

#include "tessaryn/ui.h"
#include "ui/progress_line.h"

namespace {

// A type that a signal handler may write, so RequestCancel, which does nothing else, can be called
// from one.
volatile std::sig_atomic_t gCancelRequested = 0;
std::atomic<int> gScriptedPolls{0};

// Counts a look for a cancel; a scripted cancel arrives at its look.
bool PollCancel() {
  // After ScriptCancel(3) two looks lower the count to 2 and 1 and answer false, and the third
  // finds 1 and raises the request. A failed exchange reloads `polls`, so two threads never use up
  // the same look.
  int polls = gScriptedPolls.load();
  while (polls > 0 && !gScriptedPolls.compare_exchange_weak(polls, polls - 1)) {
  }
  if (polls == 1) gCancelRequested = 1;
  return gCancelRequested != 0;
}

// The live bars, oldest first, and what has happened to them.
struct Progress {
  std::mutex mutex;
  // Not owned: a shown bar enters itself when made and leaves in its destructor.
  std::vector<const BaseProgressBar*> bars;
  std::vector<host::ProgressEvent> log;
  bool drawn = false;
  std::string shown;                              // the line on the terminal while `drawn`
  std::chrono::steady_clock::time_point started;  // when the first of the live bars was made
};
Progress& TheProgress() {
  static Progress progress;
  return progress;
}

bool OnTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

}  // namespace

// One line for all bars, redrawn in place; cleared when the last bar closes.
class ProgressLine {
 public:
  // The caller holds the mutex, as `progress` is read and changed here without locking.
  static void Draw(Progress& progress) {
    if (!OnTerminal()) return;
    if (progress.bars.empty()) {
      Clear(progress);
      return;
    }
    std::vector<host::ProgressLineBar> bars;
    bars.reserve(progress.bars.size());
    for (const BaseProgressBar* bar : progress.bars)
      bars.push_back({bar->GetTitle().GetUTF8String(), bar->GetTaskText().GetUTF8String(), bar->GetMinimum(),
                      bar->GetMaximum(), bar->GetPosition()});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - progress.started).count();
    // One column is kept free: a line that fills the terminal's width would wrap on some terminals.
    std::string line = host::FormatProgressLine(bars, seconds, Columns() - 1);
    // Spares the terminal a rewrite when nothing visible has changed.
    if (progress.drawn && line == progress.shown) return;
    // Returns to the first column and erases to the end of the line, so a shorter line leaves no
    // remains of a longer one.
    std::fputs(("\r\033[K" + line).c_str(), stderr);
    std::fflush(stderr);
    progress.drawn = true;
    progress.shown = std::move(line);
  }

  static void Clear(Progress& progress) {
    if (progress.drawn) {
      std::fputs("\r\033[K", stderr);
      std::fflush(stderr);
    }
    // Forgetting that a line is drawn makes the next Draw write it again even if its text is the
    // same.
    progress.drawn = false;
  }

 private:
  static std::size_t Columns() {
    winsize size{};
    // A width of 0 or 1 falls back to 80, so that taking one column off always leaves room.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
    return 80;
  }
};

// A maximum below the minimum is raised to it, so 5 and 3 become 5 to 5; std::clamp in SetPosition
// needs such an ordered range.
BaseProgressBar::BaseProgressBar(const KXString& title, std::int32_t min, std::int32_t max, bool cancellable,
                                 bool shown)
    : title_(title),
      min_(min),
      max_(std::max(min, max)),
      position_(min),
      cancellable_(cancellable),
      shown_(shown) {
  if (title_.IsTranslatable()) title_.Translate();
  Progress& progress = TheProgress();
  std::lock_guard lock(progress.mutex);
  progress.log.push_back(
      {host::ProgressEvent::Kind::kCreated, title_.GetUTF8String(), min_, max_, position_, {}});
  // A bar that isn't shown is still logged but never joins the line.
  if (!shown_) return;
  if (progress.bars.empty()) progress.started = std::chrono::steady_clock::now();
  progress.bars.push_back(this);
  ProgressLine::Draw(progress);
}

BaseProgressBar::~BaseProgressBar() {
  Progress& progress = TheProgress();
  std::lock_guard lock(progress.mutex);
  progress.log.push_back(
      {host::ProgressEvent::Kind::kClosed, title_.GetUTF8String(), min_, max_, position_, {}});
  // Removed before the redraw, so the line no longer reads this bar and is cleared if it was the
  // last.
  std::erase(progress.bars, this);
  if (shown_) ProgressLine::Draw(progress);
}

void BaseProgressBar::SetPosition(std::int32_t position) {
  // The log receives the clamped position, not the one asked for.
  position_ = std::clamp(position, min_, max_);
  Progress& progress = TheProgress();
  std::lock_guard lock(progress.mutex);
  progress.log.push_back(
      {host::ProgressEvent::Kind::kPosition, title_.GetUTF8String(), min_, max_, position_, {}});
  if (shown_) ProgressLine::Draw(progress);
}

void BaseProgressBar::SetTaskText(const KXString& text) {
  task_ = text;
  if (task_.IsTranslatable()) task_.Translate();
  Progress& progress = TheProgress();
  std::lock_guard lock(progress.mutex);
  progress.log.push_back({host::ProgressEvent::Kind::kTaskText, title_.GetUTF8String(), min_, max_, position_,
                          task_.GetUTF8String()});
  if (shown_) ProgressLine::Draw(progress);
}

// Once seen, a cancel stays with this bar, even after ResetCancel. Bars that can't be cancelled,
// and calls without `poll`, use up no scripted look.
bool BaseProgressBar::WasCancelled(bool poll) {
  if (!cancellable_) return false;
  if (!cancelled_ && poll) cancelled_ = PollCancel();
  return cancelled_;
}

// Each call counts as a look unless the signal is already cancelled.
bool CancelSignal::IsCancelled() const { return cancelled_ || PollCancel(); }

bool ApplicationActivityMonitor::IsEnabled() { return false; }

namespace host {

std::vector<ProgressEvent> TakeProgressLog() {
  std::lock_guard lock(TheProgress().mutex);
  return std::exchange(TheProgress().log, {});
}

// The bars stay registered, so the line comes back with the next change to a shown bar.
void ClearProgressLine() {
  std::lock_guard lock(TheProgress().mutex);
  ProgressLine::Clear(TheProgress());
}

void RequestCancel() { gCancelRequested = 1; }
// Zero or a negative count means no scripted cancel.
void ScriptCancel(int polls) { gScriptedPolls = std::max(polls, 0); }
void ResetCancel() {
  gScriptedPolls = 0;
  gCancelRequested = 0;
}
bool IsCancelRequested() { return gCancelRequested != 0; }

}  // namespace host
