#pragma once
// The host's alerts and progress bars. The host runs headless: an alert is one line on standard
// error and answers its default button, unless a test scripted the answer; every alert is
// recorded. A progress bar is drawn on standard error only when that is a terminal. Cancelling
// comes from Ctrl-C in lumahost or from a test.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace CAlert {
void ErrorAlert(const KXString& message);
void WarningAlert(const KXString& message);
void InformationAlert(const KXString& message);
// Answers the number (1 to 3) of the button chosen; an empty button is not offered.
int ModalAlert(const KXString& message, const KXString& button1, const KXString& button2 = {},
               const KXString& button3 = {}, int defaultButton = 1, int kind = 0);

enum DontShowAgainAnswer : std::int16_t { kContinue = 1, kContinueAndDontShowAgain = 2, kCancelled = 3 };
// A warning that the user can turn off for good: once answered kContinueAndDontShowAgain, the alert
// of that ID is not shown again and answers kContinue at once. `withCancel` offers the cancel
// button; empty buttons get the host's "Continue" and "Cancel".
std::int16_t WarningAlertWithDontShowAgain(const KXString& message, std::uint32_t alertID,
                                           bool withCancel = true, std::int32_t kind = 2,
                                           const KXString& title = {}, const KXString& continueButton = {},
                                           const KXString& cancelButton = {}, std::int16_t defaultButton = 1);
}  // namespace CAlert

// Position from `min` to `max`, a task text, and the user's cancel.
class BaseProgressBar {
 public:
  BaseProgressBar(const BaseProgressBar&) = delete;
  BaseProgressBar& operator=(const BaseProgressBar&) = delete;
  virtual ~BaseProgressBar();

  void SetPosition(std::int32_t position);
  std::int32_t GetPosition() const { return position_; }
  std::int32_t GetMinimum() const { return min_; }
  std::int32_t GetMaximum() const { return max_; }
  void SetTaskText(const KXString& text);
  const KXString& GetTaskText() const { return task_; }
  const KXString& GetTitle() const { return title_; }
  // True once the user cancelled; `poll` looks for a new cancel, false only answers an earlier one.
  bool WasCancelled(bool poll = true);

 protected:
  BaseProgressBar(const KXString& title, std::int32_t min, std::int32_t max, bool cancellable, bool shown);

 private:
  KXString title_;
  KXString task_;
  std::int32_t min_, max_, position_;
  bool cancellable_;
  bool shown_;
  bool cancelled_ = false;
};

class RangeProgressBar final : public BaseProgressBar {
 public:
  // Headless, `modal` changes nothing; `shown` false keeps the bar off the terminal (it is still
  // recorded); `controlData` is not used.
  RangeProgressBar(const KXString& title, std::int32_t min, std::int32_t max, bool modal = false,
                   bool shown = true, const void* controlData = nullptr, bool cancellable = true)
      : BaseProgressBar(title, min, max, cancellable, shown) {
    (void)modal;
    (void)controlData;
  }
};

// The bar of one step of a longer task, drawn after the range bar.
class SubTaskFoldupProgressBar final : public BaseProgressBar {
 public:
  SubTaskFoldupProgressBar(const KXString& title, std::int32_t min, std::int32_t max)
      : BaseProgressBar(title, min, max, true, true) {}
};

// The host's monitor of background activity, which shows the progress of work started without a
// user interface. This host has none: it is never enabled.
class ApplicationActivityMonitor {
 public:
  static bool IsEnabled();
};

// A cancel request that its owner can raise, and that the user's cancel raises too.
class CancelSignal {
 public:
  static std::unique_ptr<CancelSignal> Create() { return std::unique_ptr<CancelSignal>(new CancelSignal); }
  void Cancel() { cancelled_ = true; }
  bool IsCancelled() const;

 private:
  CancelSignal() = default;
  bool cancelled_ = false;
};

// For the host's own tools and tests.
// The SWF preview panel: a panel service provider of class kSWFPreviewPanelClass.
inline constexpr ClassID kSWFPreviewPanelClass{0x20502};
class ISWFPreviewPanel : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16317};
  // Whether the panel can show a movie now.
  virtual bool IsReady() const = 0;

 protected:
  ~ISWFPreviewPanel() = default;
};

namespace host {

enum class AlertKind : std::uint8_t { kError, kWarning, kInformation, kModal, kDontShowAgain };
struct RecordedAlert {
  AlertKind kind;
  std::string message;  // UTF-8, translated
  std::vector<std::string> buttons;
  std::uint32_t alertID = 0;
  int answer = 0;
  bool shown = true;  // false for a warning turned off before
};
// The answers of the next alerts that have buttons, in order; when they run out, the default.
void ScriptAlertAnswers(std::vector<int> answers);
std::vector<RecordedAlert> TakeRecordedAlerts();
// Forgets the warnings turned off with "don't show again".
void ResetDontShowAgain();

struct ProgressEvent {
  enum class Kind : std::uint8_t { kCreated, kPosition, kTaskText, kClosed } kind;
  std::string title;  // UTF-8
  std::int32_t min = 0, max = 0, position = 0;
  std::string taskText;
};
std::vector<ProgressEvent> TakeProgressLog();

// The user's cancel. Safe to call from a signal handler.
void RequestCancel();
// The cancel is requested at the `polls`-th look for one (1 = the next).
void ScriptCancel(int polls);
void ResetCancel();
bool IsCancelRequested();

// Whether the SWF preview panel is ready (it is, unless a test says otherwise).
void SetPreviewPanelReady(bool ready);

}  // namespace host
