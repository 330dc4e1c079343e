#include "../object_model/resource_file.h"
#include "tessaryn/session.h"

// An empty text counts as none: an alert with no text is not shown.
bool CErrorStringService::HasErrorString(ErrorCode code) {
  auto text = host::FindTableString(plugin_, table_, std::uint32_t(code));
  return text && !text->empty();
}

KXString CErrorStringService::GetErrorString(ErrorCode code) {
  auto text = host::FindTableString(plugin_, table_, std::uint32_t(code));
  return text ? KXString(*text) : KXString();
}
