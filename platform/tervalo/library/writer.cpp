/*
 * Builds one document from a run of events and delivers its text once, at Finish, either into a
 * package entry or into a stream of the client. Event passes each step to the document, and Keep
 * remembers the first failure, which then blocks later events and the finish. The writer stays
 * registered until its last reference is dropped; its destructor then cleans up an unfinished
 * entry and releases the stream.
 */
#include "writer.h"

#include "package.h"

namespace tervalo {

Registry<Writer>& Writers() {
  static Registry<Writer> writers;
  return writers;
}

Writer::Writer(Package* package, std::uint64_t entry, unsigned vocabulary, Document::Rule rule,
               std::string root, Attributes rootAttributes, int references)
    : package_(package),
      entry_(entry),
      vocabulary_(vocabulary),
      document_(rule, std::move(root), std::move(rootAttributes)),
      references_(references) {
  Writers().Add(this);
  // A writer may have no package, as when it writes into a client's stream.
  if (package_) package_->writers().insert(this);
}

Writer::~Writer() {
  Writers().Remove(this);
  if (package_) {
    // An entry number with all bits set means that there is no entry to remove.
    package_->writers().erase(this);
    // An abandoned document leaves no entry behind.
    if (!finished_ && entry_ != ~std::uint64_t{0}) package_->Remove(entry_);
  }
  if (auto release = ProcedureAt<TervaloReleaseProc>(streamRecord_, 1); stream_ && release) release(stream_);
}

void Writer::DropReference(Writer* writer) {
  if (--writer->references_ == 0) delete writer;
}

void Writer::Detach() {
  // With the package gone, an unfinished writer without a stream answers kClosed to its next
  // event, and the destructor leaves the package alone.
  package_ = nullptr;
  document_.Clear();
}

bool Writer::Accepts(std::uint32_t suite) const {
  // Suites other than ZDL and TLF count as JSX. A vocabulary of 5 (kZDL and kJSX) accepts those
  // two and refuses TLF, since 5 & 2 is 0.
  unsigned bit = suite == kTervaloZDLWriterSuite ? kZDL : suite == kTervaloTLFWriterSuite ? kTLF : kJSX;
  return (vocabulary_ & bit) != 0;
}

const std::string& Writer::entryName() const {
  static const std::string kStreamName = "a TLF stream";
  Entry* entry = package_ ? package_->Find(entry_) : nullptr;
  // The fallback is static because the caller gets a reference that must outlive this call.
  return entry ? entry->name : kStreamName;
}

TervaloError* Writer::Keep(TervaloError* failure) {
  // Only the first failure is stored, but the one passed in is returned, so the caller sees the
  // result of its own call.
  if (IsFailure(failure) && !failure_) failure_ = failure;
  return failure;
}

TervaloError* Writer::Event(wire::EventKind kind, const char* element, Attributes attributes) {
  if (failure_) return failure_;
  if (finished_)
    return Keep(Failure(Fault::kNesting, std::string(element) + " comes after the document was finished"));
  if (!package_ && !stream_) return Keep(Failure(Fault::kClosed, "the package of this writer was released"));
  switch (kind) {
    case wire::EventKind::kStart: return Keep(document_.Start(element, std::move(attributes)));
    case wire::EventKind::kEnd: return Keep(document_.End(element, attributes));
    case wire::EventKind::kLeaf: return Keep(document_.Leaf(element, attributes));
  }
  return nullptr;
}

TervaloError* Writer::Finish() {
  if (failure_) return failure_;
  if (finished_) return Failure(Fault::kNesting, "the document was finished before");
  // Not passed to Keep: the caller may send the events that are still needed and finish again.
  if (TervaloError* incomplete = document_.CheckComplete()) return incomplete;
  std::string text = document_.Text();
  if (stream_) {
    std::uint64_t done = 0;
    auto write = ProcedureAt<TervaloWriteProc>(streamRecord_, 2);
    // A short count is a failure even when the stream answers kTervaloDone. The flush after it is
    // optional.
    if (!write || write(stream_, text.data(), text.size(), &done) != kTervaloDone || done != text.size())
      return Failure(Fault::kInputOutput, "the TLF stream did not take the document");
    if (auto flush = ProcedureAt<TervaloWordsProc>(streamRecord_, 3)) flush(stream_, 0, 0, 0);
  } else {
    Entry* entry = package_ ? package_->Find(entry_) : nullptr;
    if (!entry) return Failure(Fault::kClosed, "the package of this writer was released");
    entry->Plain() = std::move(text);
    entry->open = false;
    package_->Finished(*entry);
  }
  // Set only after delivery, because the destructor removes the entry of a writer that is not
  // finished.
  finished_ = true;
  document_.Clear();
  return nullptr;
}

}  // namespace tervalo
