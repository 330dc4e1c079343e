#pragma once
// Where words may be broken with a hyphen, from the hyphenation dictionary of their language.

#include <cstdint>
#include <vector>

#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"
#include "tessaryn/wide_string.h"

// A place where a word may break: after its first `position` characters. The dictionaries rank no
// place above another, so every one has the middle quality.
struct HyphenationPoint {
  static constexpr std::int32_t kPoor = 25, kFair = 50, kGood = 75;
  std::int32_t position = 0;
  std::int32_t quality = kFair;
  bool operator==(const HyphenationPoint&) const = default;
};

// On the utility boss.
class IHyphenationUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2DC};
  // The places of one word in a language ("en", "en-US", "de_CH"), leaving at least `before` and
  // `after` characters on either side; none for a language without a dictionary.
  virtual std::vector<HyphenationPoint> Hyphenate(const WideString& word, const KXString& language,
                                                  std::int32_t before, std::int32_t after) const = 0;

 protected:
  ~IHyphenationUtils() = default;
};

// The application's hyphenation, on the same dictionaries: the default provider of the fallback
// hyphenation service gives a hyphenator for each language.
class IHyphenator : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001130};
  // At most `most` places of the word, each at the index of the character after which it breaks
  // (its first character is 0).
  virtual std::vector<HyphenationPoint> Hyphenate(const WideString& word, std::int32_t most,
                                                  std::int32_t before, std::int32_t after) const = 0;

 protected:
  ~IHyphenator() = default;
};

class IHyphenationLanguages : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001131};
  // The hyphenator of a language, or null for a language without a dictionary.
  virtual Ref<IHyphenator> QueryHyphenator(const KXString& language) const = 0;

 protected:
  ~IHyphenationLanguages() = default;
};

// On the document's workspace: whether its text is hyphenated by the document's own service or by
// the application's.
class IHyphenationPrefs : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2E1};
  virtual bool UsesDocumentService() const = 0;
  virtual void SetUsesDocumentService(bool document) = 0;

 protected:
  ~IHyphenationPrefs() = default;
};
