/*
 * Drives alerts, progress bars and cancelling with no user present: answers and cancels are
 * scripted through host functions first, and what was shown is read back from recorded logs.
 * Scripts, logs and the cancel state outlive a single test, so the fixture clears them before and
 * after each one. The terminal line is tested apart from all this, as text built from plain
 * values.
 */
#include "tessaryn/ui.h"

#include <gtest/gtest.h>

#include "ui/progress_line.h"

namespace {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    // Taking a log empties it, so the results are simply dropped here.
    host::TakeRecordedAlerts();
    host::TakeProgressLog();
    host::ScriptAlertAnswers({});
    host::ResetDontShowAgain();
    host::ResetCancel();
  }
};

TEST_F(UITest, AlertsAreRecordedWithScriptedOrDefaultAnswers) {
  CAlert::ErrorAlert(KXString("Export failed"));
  EXPECT_EQ(CAlert::ModalAlert(KXString("Replace?"), KXString("Yes"), KXString("No")), 1);  // the default
  // Answers are used in order, one for each alert: 2 goes to the next alert and 7 to the one after
  // it.
  host::ScriptAlertAnswers({2, 7});
  EXPECT_EQ(CAlert::ModalAlert(KXString("Exists"), KXString("OK"), KXString("Cancel"), {}, 1, 2), 2);
  // The default is button 2 here, so the answer can be told from the 1 that an alert without a
  // chosen default gives.
  EXPECT_EQ(CAlert::ModalAlert(KXString("Out of range"), KXString("OK"), KXString("Cancel"), {}, 2), 2);

  std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
  ASSERT_EQ(alerts.size(), 4u);
  EXPECT_EQ(alerts[0].kind, host::AlertKind::kError);
  EXPECT_EQ(alerts[0].message, "Export failed");
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(alerts[1].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(alerts[2].answer, 2);
  EXPECT_EQ(alerts[3].answer, 2);  // 7 is no button: the default stands
  EXPECT_TRUE(host::TakeRecordedAlerts().empty());
}

TEST_F(UITest, DontShowAgainTurnsOneWarningOff) {
  const KXString message("Blend space differs");
  // Two answers are enough, because the third call finds the warning turned off and does not ask.
  host::ScriptAlertAnswers({CAlert::kCancelled, CAlert::kContinueAndDontShowAgain});
  EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(message, 0x20C2E), CAlert::kCancelled);
  EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(message, 0x20C2E), CAlert::kContinueAndDontShowAgain);
  EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(message, 0x20C2E), CAlert::kContinue);
  // The number, not the message, says which warning was turned off: the same text under another
  // number is shown again.
  EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(message, 0x14003, false),
            CAlert::kContinue);  // another one
  std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
  ASSERT_EQ(alerts.size(), 4u);
  EXPECT_TRUE(alerts[1].shown);
  // A warning that was turned off is still recorded, but marked as not shown.
  EXPECT_FALSE(alerts[2].shown);
  EXPECT_TRUE(alerts[3].shown);
  EXPECT_EQ(alerts[3].buttons.size(), 2u);  // no cancel offered
}

TEST_F(UITest, ProgressIsRecordedAndCancelArrivesWhenScripted) {
  {
    // The block ends the bar's life before the log is taken, which puts kClosed last.
    RangeProgressBar bar(KXString("Exporting SWF"), 0, 3);
    bar.SetTaskText(KXString("Pages 1-2"));
    for (int i = 1; i <= 3; ++i) bar.SetPosition(i);
    // A position past the end is held at 3 and logged once more, hence 1, 2, 3, 3.
    bar.SetPosition(9);
    EXPECT_EQ(bar.GetPosition(), 3);
  }
  std::vector<host::ProgressEvent> log = host::TakeProgressLog();
  std::vector<std::int32_t> positions;
  for (const host::ProgressEvent& event : log)
    if (event.kind == host::ProgressEvent::Kind::kPosition) positions.push_back(event.position);
  EXPECT_EQ(log.front().kind, host::ProgressEvent::Kind::kCreated);
  EXPECT_EQ(log.front().max, 3);
  EXPECT_EQ(log[1].taskText, "Pages 1-2");
  EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 2, 3, 3}));
  EXPECT_EQ(log.back().kind, host::ProgressEvent::Kind::kClosed);

  RangeProgressBar bar(KXString("Exporting"), 0, 5);
  RangeProgressBar uncancellable(KXString("Saving"), 0, 1, false, true, nullptr, false);
  // The cancel arrives at the second call that really asks. The call with false in between does
  // not count, so the third call on this bar is the one that sees it.
  host::ScriptCancel(2);
  EXPECT_FALSE(bar.WasCancelled());
  EXPECT_FALSE(bar.WasCancelled(false));  // answers only what was seen before
  EXPECT_TRUE(bar.WasCancelled());
  EXPECT_TRUE(bar.WasCancelled(false));
  EXPECT_FALSE(uncancellable.WasCancelled());
  EXPECT_TRUE(CancelSignal::Create()->IsCancelled());  // the user's cancel reaches every signal
  // Without this a new signal would start out cancelled.
  host::ResetCancel();
  std::unique_ptr<CancelSignal> signal = CancelSignal::Create();
  EXPECT_FALSE(signal->IsCancelled());
  signal->Cancel();
  EXPECT_TRUE(signal->IsCancelled());
  host::RequestCancel();
  // Even a bar made after the request reports it.
  EXPECT_TRUE(SubTaskFoldupProgressBar(KXString("Flattening"), 0, 100).WasCancelled());
}

// The terminal's line: the format, the pages, a bar and its share; after a second the time left; a
// sub-task such as a flattening pass by its own title and share; never wider than the terminal.
TEST(ProgressLineTest, ShowsTheBarsShareTimeLeftAndSubTask) {
  using host::ProgressLineBar;
  // The numbers are the lowest, highest and current position: 1 of 0 to 4 is 25%, or 6 of the 24
  // cells.
  const ProgressLineBar range{"Exporting SWF", "page 3", 0, 4, 1};
  // This bar repeats the title of the one around it and is not shown as a sub-task.
  const ProgressLineBar item{"Exporting SWF", "", 0, 1, 0};
  const ProgressLineBar flattening{"Flattening transparency", "", 0, 100, 30};
  struct Case {
    std::vector<ProgressLineBar> bars;
    // The time left follows from the share done: a quarter in 2 seconds means 8 in all and 6 to
    // go, and a tenth in 20 seconds leaves 180, shown as 3:00. At 100% none is shown.
    double seconds;
    // Counts characters, not bytes: "Grö" fills three columns although it takes four bytes.
    std::size_t columns;
    std::string line;
  } cases[] = {
      {{range, item}, 0.5, 200, "Exporting SWF  page 3  [######------------------]  25%"},
      {{range, item}, 2, 200, "Exporting SWF  page 3  [######------------------]  25%  6 s left"},
      {{{"Exporting SWF", "page 9", 0, 40, 4}},
       20,
       200,
       "Exporting SWF  page 9  [##----------------------]  10%  3:00 left"},
      {{range, flattening},
       0.2,
       200,
       "Exporting SWF  page 3  [######------------------]  25%  Flattening transparency 30%"},
      {{{"Exporting SWF", "page 4", 0, 4, 4}},
       9,
       200,
       "Exporting SWF  page 4  [########################] 100%"},
      {{range}, 0, 20, "Exporting SWF  page "},
      {{{"Größe", "", 0, 0, 0}}, 0, 3, "Grö"},
      {{}, 0, 80, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(host::FormatProgressLine(c.bars, c.seconds, c.columns), c.line);
}

}  // namespace
