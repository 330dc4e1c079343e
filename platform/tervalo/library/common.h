#pragma once
// What every part of the library shares: its error records, the registry of live handles and the
// gate through which tests plan failures.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "tervalo/kxb_error.h"
#include "tervalo/tervalo.h"

namespace tervalo {

// The first code of every record that the library makes; the second says what went wrong.
inline constexpr std::uint64_t kLibraryErrorKind = 7;
enum class Fault : std::uint64_t {
  kBadArgument = 1,
  kNesting = 2,
  kNotFound = 3,
  kExists = 4,
  kReadOnly = 5,
  kInputOutput = 6,
  kOutsidePackage = 7,
  kDamaged = 8,
  kClosed = 9,
  kPlanned = 10,
  kUnfinished = 11,
  kRefused = 12
};

// A record that lives until the process ends, so that it outlives whatever handle returned it.
TervaloError* Failure(Fault fault, std::string message, std::uint64_t status = TERVALO_STATUS_FAILURE);
inline bool IsFailure(TervaloError* error) {
  return error && !xkxb::KXBError::FromC(error)->IsInformational();
}

// A client's callback record is a count and then words that hold the client's addresses: the
// procedure in word `n`, or null when the record is shorter or the word is empty.
template <class Proc>
Proc ProcedureAt(const std::uint64_t* record, std::uint64_t n) {
  if (!record || record[0] < n || !record[n]) return nullptr;
  return reinterpret_cast<Proc>(record[n]);  // NOLINT(performance-no-int-to-ptr): the record holds addresses
}
// The client's own address that travels as a word of a call.
inline void* ClientAddress(std::uint64_t word) {
  return reinterpret_cast<void*>(word);  // NOLINT(performance-no-int-to-ptr): the word is an address
}

// Live objects of one kind, so that a handle from outside is checked before it is used.
template <class T>
class Registry {
 public:
  void Add(T* object) { live_.insert(object); }
  void Remove(T* object) { live_.erase(object); }
  bool Has(const void* object) const { return live_.count(static_cast<T*>(const_cast<void*>(object))) != 0; }

 private:
  std::unordered_set<T*> live_;
};

// Counts live handles of every kind.
std::uint64_t& LiveHandles();
class Counted {
 public:
  Counted() { ++LiveHandles(); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() { --LiveHandles(); }
};

// One call of an entry as tests see it: counted, and failed when a test planned so. A planned
// record of status 1 lets the call do its work and is answered in place of success.
class Gate {
 public:
  Gate(std::uint32_t suite, std::uint32_t entry);
  TervaloError* failure() const { return failure_; }
  bool skipped() const { return skipped_; }
  TervaloError* Answer(TervaloError* result) const { return result ? result : informational_; }

 private:
  TervaloError* failure_ = nullptr;
  TervaloError* informational_ = nullptr;
  bool skipped_ = false;
};

}  // namespace tervalo
