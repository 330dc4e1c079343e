#pragma once
// The package library, reached by its two entries, and the binding's copies of its suites.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tervalo/tervalo.h"

namespace tvlo {

// The library's non-zero answer when it cannot be loaded at all.
inline constexpr std::uint32_t kLibraryMissing = 126;
// What taking a suite answers for a table shorter than the binding needs.
inline constexpr std::uint32_t kSuiteTooShort = 6;

std::uint32_t LibraryGetVersion(const TervaloVersionRecord** record);
std::uint32_t LibraryGetSuite(std::uint32_t suite, const std::uint64_t** table);

// One suite, copied once into a table of the binding's own; the copy lives as long as the process.
class SuiteCopy {
 public:
  SuiteCopy(std::uint32_t number, std::size_t words) : number_(number), words_(words, 0) {}

  // 0 when the suite is available (taken before or now), the library's non-zero answer, or
  // kSuiteTooShort. An untaken suite is asked for again on the next call.
  std::uint32_t Acquire();
  bool taken() const { return taken_; }
  const std::uint64_t* table() const { return words_.data(); }
  // Untaken again, as in a new process; the table keeps its place. Only tests call it, while
  // nothing that reaches the suite is alive.
  void Forget();

 private:
  std::uint32_t number_;
  std::vector<std::uint64_t> words_;
  bool taken_ = false;
};

SuiteCopy& FileFactorySuite();
SuiteCopy& PrivAttrsSuite();
SuiteCopy& FileSuite();
SuiteCopy& ZDLWriterSuite();
SuiteCopy& TLFWriterSuite();
SuiteCopy& XmlTreeSuite();
SuiteCopy& JSXWriterSuite();

// Every suite untaken again, so that each test starts as a new process would.
void ForgetSuites();

inline std::uint32_t AcquireTervaloFileSuite() { return FileFactorySuite().Acquire(); }
inline std::uint32_t AcquireZDLWriterSuite() { return ZDLWriterSuite().Acquire(); }
inline std::uint32_t AcquireTLFWriterSuite() { return TLFWriterSuite().Acquire(); }
inline std::uint32_t AcquireJSXWriterSuite() { return JSXWriterSuite().Acquire(); }

// Word `entry` of a procedure table or record as the procedure whose address it holds.
template <class Fn>
Fn EntryOf(const std::uint64_t* table, std::size_t entry) {
  return reinterpret_cast<Fn>(table[entry]);  // NOLINT(performance-no-int-to-ptr): tables hold addresses
}

// Calls entry `entry` of a copied suite with its exact function type.
template <class Fn, class... A>
auto CallEntry(const SuiteCopy& suite, std::size_t entry, A... args) {
  return EntryOf<Fn>(suite.table(), entry)(args...);
}

}  // namespace tvlo
