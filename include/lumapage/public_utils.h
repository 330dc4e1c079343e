#pragma once
// Small text helpers of the export's hyperlinks.

#include <cstdint>
#include <optional>

#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"

namespace lumapage {

// A URL without a scheme becomes an "http" one; a URL with any scheme stays as it is.
void FixURLScheme(KXString& url);
// Each "%" with two hexadecimal digits after it becomes the one character of that value (no UTF-8
// decoding); any other "%" is kept as it is.
KXString DecodePercentEscapes(const KXString& text);

// Hyperlink kinds are the host's button-action classes.
inline constexpr std::uint32_t kGoToURL = 0x15605;
inline constexpr std::uint32_t kGoToPage = 0x1561C;
inline constexpr const char* kHyperlinkGroup = "Ts_Lumo_Hyperlink";

struct HyperlinkDestination {
  std::uint32_t kind = 0;  // 0 when unresolved
  KXString url;
  UIDRef destination;
};
// What a destination object is: a page (its UIDRef) or a URL; none for any other object.
std::optional<HyperlinkDestination> GetHyperlinkDestination(IDataBase* database, UID destination);
// What the hyperlink of `source` (a source object or an item that is one) goes to.
std::optional<HyperlinkDestination> GetHyperlinkInfo(IDataBase* database, UID source);

}  // namespace lumapage
