#pragma once
// A writer of one document, counted: the proxies that share it each drop one reference.

#include <cstdint>
#include <string>

#include "arguments.h"
#include "common.h"
#include "document.h"
#include "tervalo/wire.h"

namespace tervalo {

class Package;

class Writer : public Counted {
 public:
  // Which writer suites may send events: a bit for each of suites 6, 10 and 14.
  enum Vocabulary : unsigned { kZDL = 1, kTLF = 2, kJSX = 4 };

  Writer(Package* package, std::uint64_t entry, unsigned vocabulary, Document::Rule rule, std::string root,
         Attributes rootAttributes, int references);
  ~Writer();

  // A TLF writer that writes into a stream of the client, which the writer then owns.
  void WriteInto(void* stream, const std::uint64_t* record) {
    stream_ = stream;
    streamRecord_ = record;
  }

  bool Accepts(std::uint32_t suite) const;
  // One event; a failure is kept, and every later event and the finish answer it.
  TervaloError* Event(wire::EventKind kind, const char* element, Attributes attributes);
  TervaloError* Keep(TervaloError* failure);
  TervaloError* Finish();
  bool finished() const { return finished_; }
  Package* package() const { return package_; }
  const std::string& entryName() const;
  void Detach();

  // The last reference deletes the writer.
  static void DropReference(Writer* writer);

 private:
  Package* package_;
  std::uint64_t entry_;
  unsigned vocabulary_;
  Document document_;
  int references_;
  bool finished_ = false;
  TervaloError* failure_ = nullptr;
  void* stream_ = nullptr;
  const std::uint64_t* streamRecord_ = nullptr;
};

Registry<Writer>& Writers();

}  // namespace tervalo
