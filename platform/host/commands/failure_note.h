#pragma once
// Inside the host only: the reason of the first failure since the note was last taken, in words, so
// that the line which reports a failed command can say what failed and why, not just its code.

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Keeps `reason` unless a reason is kept already: the first failure is the cause of the rest.
void NoteFailure(std::string_view reason);
// Puts "subject: " before the kept reason (the file, then the item that failed); nothing without one.
void NameFailure(std::string_view subject);
// The kept reason with its subjects, forgotten once taken.
std::optional<std::string> TakeFailureNote();

}  // namespace host
