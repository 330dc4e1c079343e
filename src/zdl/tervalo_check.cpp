/*
 * Reduces a library result record to one verdict, given as a throw by one function and as a bool
 * by the other, for callers that can handle failure.
 */
#include "tervalo_check.h"

#include <stdexcept>

namespace lumapage::zdl {

void ThrowOnTervaloError(xkxb::KXBError* result) {
  if (!result) return;
  if (result->IsInformational()) {
    result->Clear();
    return;
  }
  const char* message = result->message();
  throw std::runtime_error(message && *message ? message : "Tervalo error");
}

bool TervaloSucceeded(xkxb::KXBError* result) {
  if (!result) return true;
  if (!result->IsInformational()) return false;
  result->Clear();
  return true;
}

}  // namespace lumapage::zdl
