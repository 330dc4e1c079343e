#pragma once
// A URI split into its components. A component can be absent, which is not the same as empty:
// "file:///a" has an empty authority, "file:/a" has none.

#include <array>
#include <cstdint>
#include <optional>

#include "tessaryn/file.h"
#include "tessaryn/unknown.h"
#include "tessaryn/wide_string.h"

class URI {
 public:
  enum Component : std::uint8_t { kScheme = 0, kAuthority = 1, kPath = 2, kQuery = 3, kFragment = 4 };

  URI() = default;
  // Splits `text` as a URI reference; a text without a scheme keeps all of it in the path (and
  // after "//" in the authority).
  explicit URI(std::u16string_view text);

  bool HasComponent(Component component) const { return parts_[component].has_value(); }
  WideString GetComponent(Component component) const { return parts_[component].value_or(WideString{}); }
  void SetComponent(Component component, const WideString& value) { parts_[component] = value; }
  void ClearComponent(Component component) { parts_[component].reset(); }
  // The whole text. With an authority (even an empty one) the path follows "//": so a text
  // without a scheme, given the scheme "http" and an empty authority, reads "http://...".
  WideString GetURIW() const;

  // "file://" and the folder's absolute path, percent-encoded, ending in "/".
  static URI FromFolder(const TsFile& folder);

 private:
  std::array<std::optional<WideString>, 5> parts_;
};

// On the utility boss.
class IURIUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x16204};
  // The URI of a folder; false when the folder has no path.
  virtual bool FolderToURI(const TsFile& folder, URI& uri) = 0;

 protected:
  ~IURIUtils() = default;
};
