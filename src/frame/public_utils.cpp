#include "lumapage/public_utils.h"

#include "tessaryn/unicode.h"
#include "tessaryn/uri.h"

namespace lumapage {

void FixURLScheme(KXString& url) {
  URI uri(url.View());
  if (uri.HasComponent(URI::kScheme)) return;
  uri.SetComponent(URI::kScheme, WideString(u"http"));
  if (!uri.HasComponent(URI::kAuthority)) uri.SetComponent(URI::kAuthority, WideString());
  url = KXString(uri.GetURIW());
}

KXString DecodePercentEscapes(const KXString& text) {
  const std::u16string_view units = text.View();
  auto digit = [&](std::size_t at) { return at < units.size() ? CUnicode::GetAsNumber(units[at]) : -1; };
  std::u16string decoded;
  decoded.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const int first = units[i] == u'%' ? digit(i + 1) : -1;
    const int second = first >= 0 ? digit(i + 2) : -1;
    if (second < 0) {
      decoded.push_back(units[i]);
      continue;
    }
    decoded.push_back(char16_t(16 * first + second));
    i += 2;
  }
  return KXString(std::u16string_view(decoded));
}

}  // namespace lumapage
