#pragma once
// The one check of every library call whose answer matters, and the one conversion of the texts
// that cross into the library.

#include <string>

#include "tervalo/kxb_error.h"
#include "tessaryn/kx_string.h"

namespace lumapage::zdl {

// Null and an informational record are success (the record is cleared); any other record throws
// std::runtime_error with the library's message, or "Tervalo error" without one.
void ThrowOnTervaloError(xkxb::KXBError* result);
// The same verdict without the throw.
bool TervaloSucceeded(xkxb::KXBError* result);

inline std::string ToUTF8(const KXString& text) { return text.GetUTF8String(); }

}  // namespace lumapage::zdl
