#pragma once
// Inside the host only: where dialogs and the alerts of an interactive export read their keys. On
// the terminal, which is raw for the time of one read; elsewhere from the keys a test scripted.

#include <string>
#include <string_view>
#include <vector>

#include "tessaryn/dialog.h"

namespace host {

// Shows `screen` in place of what the dialog showed before (on the terminal only).
void ShowDialogScreen(std::string_view screen);
// The next key; Escape when there is none to read.
KeyPress ReadDialogKey();
// Asks the user to choose one of `buttons` (1 to their count) on the terminal; Enter takes the
// default, Escape the last button.
int AskOnTerminal(const std::string& message, const std::vector<std::string>& buttons, int defaultButton);

}  // namespace host
