#include <optional>

#include "../session/session_state.h"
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

const KXString* KXGetGlobalErrorString() { return Error().message ? &*Error().message : nullptr; }

KXString KXGetErrorString(ErrorCode code) {
  for (const auto& provider : host::ServiceProviders(kErrorStringService))
    if (auto service = Query<IErrorStringService>(provider); service && service->HasErrorString(code))
      return service->GetErrorString(code);
  return {};
}

}  // namespace ErrorUtils
