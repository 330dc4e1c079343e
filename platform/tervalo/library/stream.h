#pragma once
// The library's end of a stream on an entry. An output stream writes into the entry, which stays
// open (and findable) until the stream is released; an input stream reads a copy.

#include <cstdint>
#include <string>

#include "common.h"

namespace tervalo {

class Package;

class Stream : public Counted {
 public:
  Stream(Package* package, std::uint64_t entry, bool output, std::string data = {});
  ~Stream();

  // Fills the client's record (output) or points it at the library's own (input).
  void Deliver(void** context, std::uint64_t** record);
  void Detach() { package_ = nullptr; }

  Package* package_;
  std::uint64_t entry_;
  bool output_;
  std::string data_;  // input only
  std::uint64_t position_ = 0;
  std::uint64_t written_ = 0;
};

Registry<Stream>& Streams();

}  // namespace tervalo
