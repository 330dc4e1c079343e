/*
 * Splits a URI into five optional components, joins them again, and makes a file URI for a folder.
 * The constructor cuts pieces off the text in a fixed order and leaves the remainder as the path,
 * decoding nothing. A component that is absent differs from one that is empty, which is how a bare
 * trailing "?" survives the round trip through GetURIW.
 */
#include "tessaryn/uri.h"

#include <cctype>

namespace {

bool IsSchemeStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsSchemeUnit(char16_t c) {
  return IsSchemeStart(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The length of the scheme that `text` starts with (before its ":"), or 0.
std::size_t SchemeLength(std::u16string_view text) {
  if (text.empty() || !IsSchemeStart(text[0])) return 0;
  std::size_t i = 1;
  while (i < text.size() && IsSchemeUnit(text[i])) ++i;
  // The colon must follow the scheme units directly: in "a/b:c" the scan stops at the slash, and
  // the colon stays in the path.
  return i < text.size() && text[i] == u':' ? i : 0;
}

}  // namespace

URI::URI(std::u16string_view text) {
  if (std::size_t scheme = SchemeLength(text)) {
    parts_[kScheme] = WideString(text.substr(0, scheme));
    text.remove_prefix(scheme + 1);
  }
  // The fragment goes first because a "?" after the "#" belongs to it: "p#a?b" has the fragment
  // "a?b" and no query.
  if (std::size_t hash = text.find(u'#'); hash != std::u16string_view::npos) {
    parts_[kFragment] = WideString(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (std::size_t question = text.find(u'?'); question != std::u16string_view::npos) {
    parts_[kQuery] = WideString(text.substr(question + 1));
    text = text.substr(0, question);
  }
  if (text.starts_with(u"//")) {
    text.remove_prefix(2);
    std::size_t slash = text.find(u'/');
    // With no slash, npos makes substr take all the rest, and the path is empty.
    parts_[kAuthority] = WideString(text.substr(0, slash));
    text = slash == std::u16string_view::npos ? std::u16string_view{} : text.substr(slash);
  }
  parts_[kPath] = WideString(text);
}

WideString URI::GetURIW() const {
  WideString out;
  if (parts_[kScheme]) out.Append(parts_[kScheme]->View()).Append(u':');
  if (parts_[kAuthority]) {
    out.Append(u"//").Append(parts_[kAuthority]->View());
    // A relative path after an authority would run into it.
    if (parts_[kPath] && !parts_[kPath]->empty() && (*parts_[kPath])[0] != u'/' &&
        !parts_[kAuthority]->empty())
      out.Append(u'/');
  }
  if (parts_[kPath]) out.Append(parts_[kPath]->View());
  if (parts_[kQuery]) out.Append(u'?').Append(parts_[kQuery]->View());
  if (parts_[kFragment]) out.Append(u'#').Append(parts_[kFragment]->View());
  return out;
}

URI URI::FromFolder(const TsFile& folder) {
  URI uri;
  if (!folder.IsValid()) return uri;
  std::string path = std::filesystem::absolute(folder.Path()).lexically_normal().generic_string();
  // The closing slash matters when the URI serves as a base: resolving a relative name drops
  // whatever follows the last slash.
  if (path.empty() || path.back() != '/') path.push_back('/');
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    // isalnum must not be given a negative char, which bytes above 0x7F can be.
    auto byte = std::uint8_t(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      // A space, 0x20, becomes "%20"; a UTF-8 "é" becomes "%C3%A9", one escape for each byte.
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 15]);
    }
  }
  uri.SetComponent(kScheme, u"file");
  // Empty but present, so GetURIW still writes "//" before the path.
  uri.SetComponent(kAuthority, u"");
  uri.SetComponent(kPath, WideString::FromUTF8(encoded));
  return uri;
}
