#include "library.h"

#include <dlfcn.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace tvlo {
namespace {

// The library lies beside the module that holds the binding. When the module was found by another
// path (a program that links the library itself), the loader's own search finds the library.
constexpr const char* kLibraryFile = "libtervalokit.so";

struct Entries {
  decltype(&::TervaloGetVersion) getVersion = nullptr;
  decltype(&::TervaloGetSuite) getSuite = nullptr;
};

void* OpenLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OpenLibrary), &info) && info.dli_fname) {
    std::string path = info.dli_fname;
    if (auto slash = path.rfind('/'); slash != std::string::npos) {
      path.resize(slash + 1);
      if (void* library = dlopen((path + kLibraryFile).c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
  }
  return dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
}

const Entries& LibraryEntries() {
  static const Entries entries = [] {
    Entries found;
    if (void* library = OpenLibrary()) {
      found.getVersion = reinterpret_cast<decltype(found.getVersion)>(dlsym(library, "TervaloGetVersion"));
      found.getSuite = reinterpret_cast<decltype(found.getSuite)>(dlsym(library, "TervaloGetSuite"));
    }
    return found;
  }();
  return entries;
}

}  // namespace

std::uint32_t LibraryGetVersion(const TervaloVersionRecord** record) {
  *record = nullptr;
  auto entry = LibraryEntries().getVersion;
  if (!entry) return kLibraryMissing;
  std::uint32_t build = 0, flags = 0;
  std::uint64_t stamp = 0;
  return entry(&build, &stamp, &flags, record);
}

std::uint32_t LibraryGetSuite(std::uint32_t suite, const std::uint64_t** table) {
  *table = nullptr;
  auto entry = LibraryEntries().getSuite;
  if (!entry) return kLibraryMissing;
  return entry(suite, table);
}

std::uint32_t SuiteCopy::Acquire() {
  if (taken_) return 0;
  const std::uint64_t* table = nullptr;
  if (std::uint32_t result = LibraryGetSuite(number_, &table)) return result;
  if (!table || table[0] < words_.size()) return kSuiteTooShort;
  words_.assign(table, table + words_.size());
  taken_ = true;
  return 0;
}

void SuiteCopy::Forget() {
  std::fill(words_.begin(), words_.end(), 0);
  taken_ = false;
}

void ForgetSuites() {
  for (SuiteCopy* suite : {&FileFactorySuite(), &PrivAttrsSuite(), &FileSuite(), &ZDLWriterSuite(),
                           &TLFWriterSuite(), &XmlTreeSuite(), &JSXWriterSuite()})
    suite->Forget();
}

SuiteCopy& FileFactorySuite() {
  static SuiteCopy suite(kTervaloFileFactorySuite, kTervaloFileFactoryWords);
  return suite;
}
SuiteCopy& PrivAttrsSuite() {
  static SuiteCopy suite(kTervaloPrivAttrsSuite, kTervaloPrivAttrsWords);
  return suite;
}
SuiteCopy& FileSuite() {
  static SuiteCopy suite(kTervaloFileSuite, kTervaloFileWords);
  return suite;
}
SuiteCopy& ZDLWriterSuite() {
  static SuiteCopy suite(kTervaloZDLWriterSuite, kTervaloZDLWriterWords);
  return suite;
}
SuiteCopy& TLFWriterSuite() {
  static SuiteCopy suite(kTervaloTLFWriterSuite, kTervaloTLFWriterWords);
  return suite;
}
SuiteCopy& XmlTreeSuite() {
  static SuiteCopy suite(kTervaloXmlTreeSuite, kTervaloXmlTreeWords);
  return suite;
}
SuiteCopy& JSXWriterSuite() {
  static SuiteCopy suite(kTervaloJSXWriterSuite, kTervaloJSXWriterWords);
  return suite;
}

}  // namespace tvlo
