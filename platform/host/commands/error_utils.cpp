/*
 * Keeps two independent records in function-local statics: the global error code with an optional
 * message, and a failure note. Setting a code replaces or clears the message, whereas the note
 * holds its first reason until it is taken.
 */
#include <optional>
#include <utility>

#include "../session/session_state.h"
#include "commands/failure_note.h"
#include "tessaryn/command.h"
#include "tessaryn/session.h"

namespace {

struct GlobalError {
  ErrorCode code = kSuccess;
  std::optional<KXString> message;
};

GlobalError& Error() {
  static GlobalError error;
  return error;
}

}  // namespace

namespace ErrorUtils {

ErrorCode KXGetGlobalErrorCode() { return Error().code; }

void KXSetGlobalErrorCode(ErrorCode code, const KXString* messageKey) {
  Error().code = code;
  if (messageKey)
    Error().message = *messageKey;
  else
    Error().message.reset();
}

// The pointer leads into the stored message, so it must not be kept across the next
// KXSetGlobalErrorCode.
const KXString* KXGetGlobalErrorString() { return Error().message ? &*Error().message : nullptr; }

KXString KXGetErrorString(ErrorCode code) {
  // The first provider that knows the code wins; a code unknown to them all gives an empty string.
  for (const auto& provider : host::ServiceProviders(kErrorStringService))
    if (auto service = Query<IErrorStringService>(provider); service && service->HasErrorString(code))
      return service->GetErrorString(code);
  return {};
}

}  // namespace ErrorUtils

namespace host {
namespace {

std::optional<std::string>& Note() {
  static std::optional<std::string> note;
  return note;
}

}  // namespace

void NoteFailure(std::string_view reason) {
  if (!Note() && !reason.empty()) Note() = std::string(reason);
}

void NameFailure(std::string_view subject) {
  // Subjects stack from the inside out: naming "item" and then "file" turns "reason" into "file:
  // item: reason".
  if (Note() && !subject.empty()) Note() = std::string(subject) + ": " + *Note();
}

std::optional<std::string> TakeFailureNote() { return std::exchange(Note(), std::nullopt); }

}  // namespace host
