/*
 * Serves dialog input and output from one of two sources, chosen by the atomic flag
 * terminalWanted: the real terminal, or a queue of scripted keys. With the flag set,
 * ShowDialogScreen draws and ReadDialogKey reads stdin in raw mode; with it clear, nothing is
 * drawn and keys come off the queue. AskOnTerminal goes to the terminal whatever the flag says.
 */
#include "ui/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "tessaryn/ui.h"

namespace host {
namespace {

std::atomic<bool> terminalWanted{false};

struct ScriptedKeys {
  // Held by both the filling and the reading of `keys`, which may happen on different threads.
  std::mutex mutex;
  std::deque<KeyPress> keys;
};
ScriptedKeys& TheKeys() {
  static ScriptedKeys keys;
  return keys;
}

// Keys arrive one by one and unechoed while it lives; Ctrl-C still interrupts.
class RawMode {
 public:
  // tcgetattr fails when stdin is not a terminal, for instance a pipe; the settings are then left
  // alone here and in the destructor.
  RawMode() : active_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    termios raw = saved_;
    // ISIG stays set, so Ctrl-C is still turned into a signal instead of arriving as a byte.
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawMode() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  termios saved_{};
  bool active_;
};

// Without a timeout it waits until a key comes or the user cancels (Ctrl-C).
bool ReadByte(unsigned char& byte, int timeoutMs) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (timeoutMs >= 0) {
    if (poll(&in, 1, timeoutMs) <= 0) return false;
  } else {
    // Waits in slices of 100 ms so that a cancel request is noticed without a key; a poll broken
    // off by a signal gets to the same check.
    while (poll(&in, 1, 100) <= 0)
      if (IsCancelRequested()) return false;
  }
  return read(STDIN_FILENO, &byte, 1) == 1;
}

// An escape alone is the Escape key; followed by "[A" to "[D" within a moment, an arrow.
KeyPress ReadTerminalKey() {
  const RawMode raw;
  unsigned char byte = 0;
  if (!ReadByte(byte, -1)) return {DialogKey::kEscape};
  switch (byte) {
    case '\r':
    case '\n': return {DialogKey::kEnter};
    case 0x7F:
    case 0x08: return {DialogKey::kBackspace};
    case 0x1B: break;
    default:
      if (byte >= 0x20 && byte < 0x7F) return {DialogKey::kCharacter, char(byte)};
      // An unusable byte is skipped by reading anew. The inner RawMode saves settings that are
      // already raw, and the outer one restores the original ones last.
      return ReadTerminalKey();
  }
  unsigned char bracket = 0, final = 0;
  if (!ReadByte(bracket, 50) || (bracket != '[' && bracket != 'O') || !ReadByte(final, 50))
    return {DialogKey::kEscape};
  switch (final) {
    case 'A': return {DialogKey::kUp};
    case 'B': return {DialogKey::kDown};
    case 'C': return {DialogKey::kRight};
    case 'D': return {DialogKey::kLeft};
    default: return ReadTerminalKey();
  }
}

void Write(std::string_view text) {
  while (!text.empty()) {
    // write may take a part of the text, so the rest is offered again; an error drops what
    // remains.
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(std::size_t(written));
  }
}

}  // namespace

void ScriptDialogKeys(std::vector<KeyPress> keys) {
  std::lock_guard lock(TheKeys().mutex);
  TheKeys().keys.assign(keys.begin(), keys.end());
}

void UseTerminalForDialogs(bool terminal) { terminalWanted = terminal; }
bool UsesTerminalForDialogs() { return terminalWanted; }

void ShowDialogScreen(std::string_view screen) {
  if (!UsesTerminalForDialogs()) return;
  Write("\x1b[H\x1b[2J");
  Write(screen);
}

KeyPress ReadDialogKey() {
  if (UsesTerminalForDialogs()) return ReadTerminalKey();
  std::lock_guard lock(TheKeys().mutex);
  if (TheKeys().keys.empty()) return {DialogKey::kEscape};
  const KeyPress key = TheKeys().keys.front();
  TheKeys().keys.pop_front();
  return key;
}

int AskOnTerminal(const std::string& message, const std::vector<std::string>& buttons, int defaultButton) {
  std::string prompt = message + "\n";
  for (std::size_t i = 0; i < buttons.size(); ++i)
    prompt += "  " + std::to_string(i + 1) + " " + buttons[i] +
              (int(i) + 1 == defaultButton ? " (Enter)" : "") + "\n";
  Write(prompt);
  for (;;) {
    const KeyPress key = ReadTerminalKey();
    if (key.key == DialogKey::kEnter) return defaultButton;
    if (key.key == DialogKey::kEscape) return int(buttons.size());
    // The digit '2' gives 2, the second button. Anything outside 1 to the button count is ignored
    // and the next key read.
    const int chosen = key.character - '0';
    if (key.key == DialogKey::kCharacter && chosen >= 1 && chosen <= int(buttons.size())) return chosen;
  }
}

}  // namespace host
