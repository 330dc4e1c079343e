#pragma once
// Small text helpers of the export's hyperlinks.

#include "tessaryn/kx_string.h"

namespace lumapage {

// A URL without a scheme becomes an "http" one; a URL with any scheme stays as it is.
void FixURLScheme(KXString& url);
// Each "%" with two hexadecimal digits after it becomes the one character of that value (no UTF-8
// decoding); any other "%" is kept as it is.
KXString DecodePercentEscapes(const KXString& text);

}  // namespace lumapage
