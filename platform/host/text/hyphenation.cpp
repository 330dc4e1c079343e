// Hyphenation from the system's pattern dictionaries, one file a language, each loaded once.

#include "tessaryn/hyphenation.h"

#include <hyphen.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/drawing_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "streams/standalone_boss.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace host::text {
namespace {

// Where the system's hyphenation dictionaries lie: hyph_<language>[_<REGION>].dic.
constexpr const char* kDictionaryFolder = "/usr/share/hyphen";

// A unique_ptr does not call its deleter on null, so a dictionary that failed to load can be
// stored as null.
struct FreeDictionary {
  void operator()(HyphenDict* dictionary) const { hnj_hyphen_free(dictionary); }
};
using Dictionary = std::unique_ptr<HyphenDict, FreeDictionary>;

// "en", "en-US" and "en_us" find hyph_en_US.dic; a language alone takes its own file, or the first
// of its regions.
std::filesystem::path FindDictionary(std::string language) {
  // Both separators are brought to an underscore, the one the file names use.
  std::replace(language.begin(), language.end(), '-', '_');
  const auto cut = language.find('_');
  std::string base = language.substr(0, cut);
  std::transform(base.begin(), base.end(), base.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // The language becomes part of a file name, so only letters pass: a dot or a slash yields no
  // path at all. The unsigned char parameter matters because std::isalpha is undefined for
  // negative values.
  if (base.empty() || !std::all_of(base.begin(), base.end(), [](unsigned char c) { return std::isalpha(c); }))
    return {};
  // All that follows the first underscore counts as region. "de-DE-1996" gives DE_1996, whose
  // underscore fails the check below, so no dictionary is found.
  std::string region = cut == std::string::npos ? "" : language.substr(cut + 1);
  std::transform(region.begin(), region.end(), region.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  if (!std::all_of(region.begin(), region.end(), [](unsigned char c) { return std::isalnum(c); })) return {};
  const std::filesystem::path folder(kDictionaryFolder);
  // With an error code a missing file or folder is reported quietly and does not throw; the folder
  // loop then has nothing to visit.
  std::error_code error;
  for (const std::string& name :
       {region.empty() ? "" : "hyph_" + base + "_" + region + ".dic", "hyph_" + base + ".dic"})
    if (!name.empty() && std::filesystem::is_regular_file(folder / name, error)) return folder / name;
  std::vector<std::filesystem::path> regions;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Also reached when a region was asked for but neither its file nor the language's own exists:
    // "en-AU" may end up with hyph_en_GB.dic.
    if (name.starts_with("hyph_" + base + "_") && name.ends_with(".dic")) regions.push_back(entry.path());
  }
  // A directory is listed in no particular order; sorting makes the choice the same each time.
  std::sort(regions.begin(), regions.end());
  return regions.empty() ? std::filesystem::path() : regions.front();
}

// The static map owns the dictionaries until the program ends, so the returned pointer may be used
// freely but not released. It is null when the language has none.
HyphenDict* DictionaryFor(const KXString& language) {
  static std::map<std::string, Dictionary> loaded;
  // The key is the language as spelt: "en-US" and "en_us" each get an entry of their own.
  const std::string key = language.GetUTF8String();
  auto found = loaded.find(key);
  if (found == loaded.end()) {
    const std::filesystem::path file = FindDictionary(key);
    // A failed search is stored as null too, so the folder is not searched again for that
    // language.
    found = loaded.emplace(key, Dictionary(file.empty() ? nullptr : hnj_hyphen_load(file.c_str()))).first;
  }
  return found->second.get();
}

// The places of the word after which it may break, counted in characters from its start.
std::vector<HyphenationPoint> HyphenateWord(const WideString& word, const KXString& language,
                                            std::int32_t before, std::int32_t after) {
  std::vector<HyphenationPoint> points;
  HyphenDict* dictionary = DictionaryFor(language);
  const auto units = word.View();
  if (!dictionary || units.empty()) return points;
  // The patterns are in lower case, so a capitalised word has to be lowered to match them.
  icu::UnicodeString lower(units.data(), std::int32_t(units.size()));
  lower.toLower();
  // Some letters change length when lowered, as U+0130 can become two units. Positions would then
  // no longer fit the caller's word, so it gets no places.
  if (std::size_t(lower.length()) != units.size()) return points;
  std::string bytes;
  lower.toUTF8String(bytes);
  // The library asks for a buffer five bytes longer than the word.
  std::vector<char> hyphens(bytes.size() + 5, '0');
  // The library allocates these three arrays when it needs them; whoever calls it must free them.
  char** replacements = nullptr;
  int* positions = nullptr;
  int* cuts = nullptr;
  const int failed = hnj_hyphen_hyphenate2(dictionary, bytes.data(), int(bytes.size()), hyphens.data(),
                                           nullptr, &replacements, &positions, &cuts);
  // A byte ends a character when the next one does not go on with it; each UTF-16 unit counts.
  const auto length = std::int32_t(units.size());
  std::int32_t characters = 0;
  for (std::size_t i = 0; !failed && i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // Continuation bytes add nothing. A lead byte of F0 or more begins a character outside the
    // basic plane, which takes two UTF-16 units: U+1F600 is F0 9F 98 80 and counts 2.
    if ((byte & 0xC0) != 0x80) characters += byte >= 0xF0 ? 2 : 1;
    const bool ends = i + 1 == bytes.size() || (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) != 0x80;
    // An odd number is a place; one that changes the word's letters is not a plain hyphen.
    if (!ends || (hyphens[i] - '0') % 2 == 0 || (replacements && replacements[i])) continue;
    // With 11 units, 2 before and 3 after, a place at 6 leaves 5 and is kept, while one at 9
    // leaves 2 and is dropped. The last test keeps the word's end from being a place even when
    // `after` is 0.
    if (characters >= before && length - characters >= after && characters < length)
      points.push_back({characters, HyphenationPoint::kFair});
  }
  // Also runs after a failure, so whatever was allocated by then is released. Freeing a null entry
  // does nothing.
  if (replacements) {
    for (std::size_t i = 0; i < bytes.size(); ++i) std::free(replacements[i]);
    std::free(replacements);
  }
  std::free(positions);
  std::free(cuts);
  return points;
}

class HyphenationUtils : public CKXUnknown<IHyphenationUtils> {
 public:
  explicit HyphenationUtils(IBoss* boss) : CKXUnknown(boss) {}

  std::vector<HyphenationPoint> Hyphenate(const WideString& word, const KXString& language,
                                          std::int32_t before, std::int32_t after) const override {
    return HyphenateWord(word, language, before, after);
  }
};
TESSARYN_HOST_IMPLEMENTATION(HyphenationUtils, impl::kHyphenationUtils, false)

constexpr ClassID kHyphenatorClass{0x7F100085};
constexpr ClassID kHyphenationProviderClass{0x7F100086};

// One language's hyphenator of the application's service: places by the index of the character
// before them.
class HyphenatorBoss final : public StandaloneBoss {
 public:
  explicit HyphenatorBoss(KXString language)
      : StandaloneBoss(kHyphenatorClass), hyphenator_(this, std::move(language)) {}
  IHyphenator* Hyphenator() { return &hyphenator_; }

 private:
  // Holds only the language; the dictionary is looked up in the shared map at each call.
  struct Impl : CKXUnknown<IHyphenator> {
    Impl(IBoss* boss, KXString l) : CKXUnknown(boss), language(std::move(l)) {}
    std::vector<HyphenationPoint> Hyphenate(const WideString& word, std::int32_t most, std::int32_t before,
                                            std::int32_t after) const override {
      std::vector<HyphenationPoint> points = HyphenateWord(word, language, before, after);
      // A negative `most` sets no limit. Otherwise the earliest places are kept: of 2, 6 and 8
      // with a limit of 2, 2 and 6 remain.
      if (most >= 0 && points.size() > std::size_t(most)) points.resize(std::size_t(most));
      // HyphenateWord counts the characters before the break; this interface wants the index of
      // the last of them, so 6 becomes 5. A place has at least one character before it, so the
      // result is not negative.
      for (HyphenationPoint& point : points) --point.position;
      return points;
    }
    KXString language;
  };
  const IKXUnknown* Find(InterfaceID iid) const override {
    return iid == IHyphenator::kDefaultIID ? &hyphenator_ : nullptr;
  }
  Impl hyphenator_;
};

class HyphenationLanguages : public CKXUnknown<IHyphenationLanguages> {
 public:
  explicit HyphenationLanguages(IBoss* boss) : CKXUnknown(boss) {}
  Ref<IHyphenator> QueryHyphenator(const KXString& language) const override {
    // Null tells the caller that the language has no dictionary. The lookup also loads it, so the
    // new hyphenator finds it ready.
    if (!DictionaryFor(language)) return nullptr;
    return Ref<IHyphenator>((new HyphenatorBoss(language))->Hyphenator());
  }
};
TESSARYN_HOST_IMPLEMENTATION(HyphenationLanguages, impl::kHyphenationLanguages, false)

class HyphenationProvider final : public CServiceProvider {
 public:
  explicit HyphenationProvider(IBoss* boss)
      : CServiceProvider(boss, kFallbackHyphenationService, "hyphenation") {}
};
TESSARYN_HOST_IMPLEMENTATION(HyphenationProvider, impl::kHyphenationProvider, false)

class HyphenationPrefs : public CKXUnknown<IHyphenationPrefs> {
 public:
  explicit HyphenationPrefs(IBoss* boss) : CKXUnknown(boss) {}
  bool UsesDocumentService() const override { return document_; }
  void SetUsesDocumentService(bool document) override {
    // An unchanged value returns before PreDirty, so it does not mark the document as modified.
    if (document == document_) return;
    PreDirty();
    document_ = document;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferBool(document_); }

 private:
  // What holds for a document until a stored value is read or another is set.
  bool document_ = true;
};
TESSARYN_HOST_IMPLEMENTATION(HyphenationPrefs, impl::kHyphenationPrefs, true)

HostDeclaration hyphenationUtils{[] {
  // The utility joins the shared utilities and the preference the document workspace, so the
  // choice of service is made per document while the dictionaries serve all of them.
  DeclareHostAddIn(kUtilsClass, {{IHyphenationUtils::kDefaultIID, impl::kHyphenationUtils}});
  DeclareHostClass({kHyphenationProviderClass,
                    kInvalidClass,
                    {{IHyphenationLanguages::kDefaultIID, impl::kHyphenationLanguages},
                     {IQ9ServiceProvider::kDefaultIID, impl::kHyphenationProvider}}});
  DeclareHostService(kFallbackHyphenationService, kHyphenationProviderClass);
  DeclareHostAddIn(kDocumentWorkspaceClass, {{IHyphenationPrefs::kDefaultIID, impl::kHyphenationPrefs}});
}};

}  // namespace
}  // namespace host::text
