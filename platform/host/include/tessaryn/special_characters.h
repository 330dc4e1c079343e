#pragma once
// Characters of a story that stand for a text computed where they lie.

#include <cstdint>

#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"
#include "tessaryn/wide_string.h"

namespace special_characters {
inline constexpr char16_t kFootnoteNumber = 4;
inline constexpr char16_t kPageNumber = 24;
inline constexpr char16_t kSectionMarker = 25;
}  // namespace special_characters

// On the utility boss.
class ISpecialCharacterUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2006};
  // The text that the special character at `index` of the story stands for: the number of the
  // page that its frame lies on, the section marker of that page (a document has one section,
  // which has no marker), or the number of the story's footnote there. Empty for any other
  // character, and where the story is not laid out.
  virtual WideString GetSpecialCharacterText(const UIDRef& story, std::int32_t index) const = 0;

 protected:
  ~ISpecialCharacterUtils() = default;
};
