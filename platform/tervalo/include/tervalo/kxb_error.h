#pragma once
// The error record that every entry answers with, seen from C++. Both sides of the boundary make
// them; the receiver never deletes one.

#include <array>
#include <bit>
#include <cstdint>

#include "tervalo/tervalo.h"

namespace xkxb {

class KXBError {
 public:
  KXBError() = default;
  KXBError(const KXBError&) = delete;
  KXBError& operator=(const KXBError&) = delete;
  virtual ~KXBError() = default;

  // Zeroes all twelve words.
  virtual std::uint32_t Clear() {
    words_.fill(0);
    return 0;
  }

  // Words are numbered from 1, as the record documents them.
  std::uint64_t Word(int n) const { return words_[n - 1]; }
  void SetWord(int n, std::uint64_t value) { words_[n - 1] = value; }

  std::uint64_t kind() const { return Word(kTervaloErrorKind); }
  std::uint64_t code() const { return Word(kTervaloErrorCode); }
  std::uint64_t status() const { return Word(kTervaloErrorStatus); }
  // The message word holds the bits of a C string pointer.
  const char* message() const { return std::bit_cast<const char*>(Word(kTervaloErrorMessage)); }
  bool IsInformational() const { return status() == TERVALO_STATUS_INFORMATIONAL; }

  // Clears the record and fills in a failure.
  KXBError* Fill(std::uint64_t kind, std::uint64_t code, std::uint64_t status,
                 const char* message = nullptr) {
    Clear();
    SetWord(kTervaloErrorKind, kind);
    SetWord(kTervaloErrorCode, code);
    SetWord(kTervaloErrorStatus, status);
    SetWord(kTervaloErrorMessage, std::bit_cast<std::uint64_t>(message));
    return this;
  }

  static KXBError* FromC(TervaloError* error) { return reinterpret_cast<KXBError*>(error); }
  TervaloError* ToC() { return reinterpret_cast<TervaloError*>(this); }

 private:
  std::array<std::uint64_t, 12> words_{};
};

}  // namespace xkxb
