#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "tessaryn/dialog.h"
#include "tessaryn/ui.h"
#include "ui/progress_line.h"
#include "ui/terminal.h"

namespace {

struct AlertState {
  std::mutex mutex;
  std::deque<int> answers;
  std::vector<host::RecordedAlert> recorded;
  std::set<std::uint32_t> turnedOff;
};
AlertState& TheAlerts() {
  static AlertState state;
  return state;
}

std::string Shown(KXString text) {
  if (text.IsTranslatable()) text.Translate();
  return text.GetUTF8String();
}

// On the terminal of an interactive export the user answers; otherwise the scripted answer if it is
// one of the buttons, else the default.
int Answer(AlertState& state, const host::RecordedAlert& alert, int defaultButton) {
  const int count = int(alert.buttons.size());
  if (host::UsesTerminalForDialogs() && count > 1)
    return host::AskOnTerminal(alert.message, alert.buttons, defaultButton);
  int answer = defaultButton;
  if (!state.answers.empty()) {
    answer = state.answers.front();
    state.answers.pop_front();
  }
  return answer >= 1 && answer <= count ? answer : defaultButton;
}

void Print(const char* label, const std::string& message, const std::vector<std::string>& buttons,
           int answer) {
  std::string line = std::string(label) + ": " + message;
  if (!buttons.empty()) line += " [" + buttons[std::size_t(answer - 1)] + "]";
  host::ClearProgressLine();
  std::fprintf(stderr, "%s\n", line.c_str());
}

void Notice(host::AlertKind kind, const char* label, const KXString& message) {
  AlertState& state = TheAlerts();
  std::lock_guard lock(state.mutex);
  host::RecordedAlert alert{kind, Shown(message), {}, 0, 0, true};
  Print(label, alert.message, {}, 0);
  state.recorded.push_back(std::move(alert));
}

}  // namespace

namespace CAlert {

void ErrorAlert(const KXString& message) { Notice(host::AlertKind::kError, "error", message); }
void WarningAlert(const KXString& message) { Notice(host::AlertKind::kWarning, "warning", message); }
void InformationAlert(const KXString& message) { Notice(host::AlertKind::kInformation, "note", message); }

int ModalAlert(const KXString& message, const KXString& button1, const KXString& button2,
               const KXString& button3, int defaultButton, int) {
  AlertState& state = TheAlerts();
  std::lock_guard lock(state.mutex);
  host::RecordedAlert alert{host::AlertKind::kModal, Shown(message), {}, 0, 0, true};
  for (const KXString* button : {&button1, &button2, &button3}) {
    if (button->IsEmpty()) break;
    alert.buttons.push_back(Shown(*button));
  }
  if (alert.buttons.empty()) alert.buttons.push_back("OK");
  int count = int(alert.buttons.size());
  alert.answer = Answer(state, alert, std::clamp(defaultButton, 1, count));
  Print("alert", alert.message, alert.buttons, alert.answer);
  state.recorded.push_back(alert);
  return alert.answer;
}

std::int16_t WarningAlertWithDontShowAgain(const KXString& message, std::uint32_t alertID, bool withCancel,
                                           std::int32_t, const KXString& title,
                                           const KXString& continueButton, const KXString& cancelButton,
                                           std::int16_t defaultButton) {
  AlertState& state = TheAlerts();
  std::lock_guard lock(state.mutex);
  std::string text = title.IsEmpty() ? Shown(message) : Shown(title) + ": " + Shown(message);
  host::RecordedAlert alert{host::AlertKind::kDontShowAgain, text, {}, alertID, kContinue, false};
  if (state.turnedOff.contains(alertID)) {
    state.recorded.push_back(alert);
    return kContinue;
  }
  alert.shown = true;
  alert.buttons = {continueButton.IsEmpty() ? "Continue" : Shown(continueButton),
                   "Continue, don't show again"};
  if (withCancel) alert.buttons.push_back(cancelButton.IsEmpty() ? "Cancel" : Shown(cancelButton));
  int count = int(alert.buttons.size());
  alert.answer = Answer(state, alert, std::clamp<int>(defaultButton, 1, count));
  if (alert.answer == kContinueAndDontShowAgain) state.turnedOff.insert(alertID);
  Print("warning", alert.message, alert.buttons, alert.answer);
  state.recorded.push_back(alert);
  return std::int16_t(alert.answer);
}

}  // namespace CAlert

namespace host {

void ScriptAlertAnswers(std::vector<int> answers) {
  std::lock_guard lock(TheAlerts().mutex);
  TheAlerts().answers.assign(answers.begin(), answers.end());
}

std::vector<RecordedAlert> TakeRecordedAlerts() {
  std::lock_guard lock(TheAlerts().mutex);
  return std::exchange(TheAlerts().recorded, {});
}

void ResetDontShowAgain() {
  std::lock_guard lock(TheAlerts().mutex);
  TheAlerts().turnedOff.clear();
}

}  // namespace host
