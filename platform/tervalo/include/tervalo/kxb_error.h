#pragma once
// The error record that every entry answers with, seen from C++. Both sides of the boundary make
// them; the receiver never deletes one.

#include <array>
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
    kind_ = code_ = status_ = 0;
    message_ = nullptr;
    reserved3To4_.fill(0);
    reserved7To12_.fill(0);
    return 0;
  }

  std::uint64_t kind() const { return kind_; }
  std::uint64_t code() const { return code_; }
  std::uint64_t status() const { return status_; }
  const char* message() const { return message_; }
  bool IsInformational() const { return status_ == TERVALO_STATUS_INFORMATIONAL; }

  // Clears the record and fills in a failure.
  KXBError* Fill(std::uint64_t kind, std::uint64_t code, std::uint64_t status,
                 const char* message = nullptr) {
    Clear();
    kind_ = kind;
    code_ = code;
    status_ = status;
    message_ = message;
    return this;
  }

  static KXBError* FromC(TervaloError* error) { return reinterpret_cast<KXBError*>(error); }
  TervaloError* ToC() { return reinterpret_cast<TervaloError*>(this); }

 private:
  // Words 1 to 12 of the record, in order.
  std::uint64_t kind_ = 0;
  std::uint64_t code_ = 0;
  std::array<std::uint64_t, 2> reserved3To4_{};
  std::uint64_t status_ = 0;  // 1: informational
  const char* message_ = nullptr;
  std::array<std::uint64_t, 6> reserved7To12_{};
};

static_assert(sizeof(KXBError) == 13 * sizeof(std::uint64_t), "the table of operations and twelve words");

}  // namespace xkxb
