/*
 * Gives a client an output stream that appends to a package entry, or an input stream that reads
 * its own copy of the bytes, each as an opaque context and a record of procedure words. Deliver
 * hands out both, and the client then calls back through the record. The procedures look the
 * context up in the registry before using it, and those that return a status answer
 * kTervaloException for an unknown one. An output stream keeps the entry's number and not a
 * pointer, so it notices when the package is detached or the entry is gone.
 */
#include "stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "package.h"
#include "suites.h"

namespace tervalo {
namespace {

// The context is looked up as a bare pointer before the cast, so one that is not registered gives
// null and is not dereferenced.
Stream* Known(void* context) { return Streams().Has(context) ? static_cast<Stream*>(context) : nullptr; }

void Release(void* context) {
  if (Stream* stream = Known(context)) delete stream;
}

// ---- Output.
std::uint32_t Write(void* context, const void* buffer, std::uint64_t count, std::uint64_t* done) {
  *done = 0;
  Stream* stream = Known(context);
  // Looked up anew at each write, because the package may have been detached or the entry removed
  // since the last one; both end as a null entry.
  Entry* entry = stream && stream->package_ ? stream->package_->Find(stream->entry_) : nullptr;
  if (!entry) return kTervaloException;
  Gate gate(kTervaloFileSuite, 0);  // a planned failure of entry 0 stands for a failing write
  if (gate.failure()) {
    stream->package_->KeepStreamFailure(gate.failure());
    return kTervaloException;
  }
  entry->Plain().append(static_cast<const char*>(buffer), count);
  stream->written_ += count;
  *done = count;
  return kTervaloDone;
}
std::uint32_t Flush(void* context, std::uint64_t, std::uint64_t, std::uint64_t) {
  // Write has already appended the bytes to the entry, so nothing waits to be pushed out and only
  // the context is checked.
  return Known(context) ? kTervaloDone : kTervaloException;
}
std::uint32_t Written(void* context, std::uint64_t* value) {
  Stream* stream = Known(context);
  *value = stream ? stream->written_ : 0;
  return stream ? kTervaloDone : kTervaloException;
}
std::uint32_t EntryNumber(void* context, std::uint64_t* value) {
  Stream* stream = Known(context);
  *value = stream ? stream->entry_ : 0;
  return stream ? kTervaloDone : kTervaloException;
}
std::uint32_t Drop(void* context, std::uint64_t, std::uint64_t, std::uint64_t) {
  Stream* stream = Known(context);
  Entry* entry = stream && stream->package_ ? stream->package_->Find(stream->entry_) : nullptr;
  if (!entry) return kTervaloException;
  entry->Clear();
  // The count starts over with the cleared entry, so Written then reports what came after the
  // drop.
  stream->written_ = 0;
  return kTervaloDone;
}

// ---- Input.
std::uint32_t Read(void* context, void* buffer, std::uint64_t count, std::uint64_t* done) {
  *done = 0;
  Stream* stream = Known(context);
  if (!stream) return kTervaloException;
  // Capping the position at the size keeps the unsigned subtraction from wrapping. With 10 bytes
  // and position 8, a request for 5 copies 2 and reports 2; at the end it copies nothing and still
  // answers kTervaloDone.
  std::uint64_t available =
      stream->data_.size() - std::min<std::uint64_t>(stream->position_, stream->data_.size());
  std::uint64_t taken = std::min(count, available);
  std::memcpy(buffer, stream->data_.data() + stream->position_, taken);
  stream->position_ += taken;
  *done = taken;
  return kTervaloDone;
}
// The measuring function is a template argument, so each instance is a plain function whose
// address fits a procedure word.
template <std::uint64_t (*Measure)(const Stream&)>
std::uint32_t Value(void* context, std::uint64_t* value) {
  Stream* stream = Known(context);
  *value = stream ? Measure(*stream) : 0;
  return stream ? kTervaloDone : kTervaloException;
}
std::uint64_t Position(const Stream& s) { return s.position_; }
std::uint64_t Size(const Stream& s) { return s.data_.size(); }
std::uint64_t Left(const Stream& s) {
  return s.data_.size() - std::min<std::uint64_t>(s.position_, s.data_.size());
}
std::uint32_t AtEnd(void* context, std::uint32_t* value) {
  Stream* stream = Known(context);
  *value = stream && stream->position_ >= stream->data_.size() ? 1 : 0;
  return stream ? kTervaloDone : kTervaloException;
}
std::uint32_t SetPosition(void* context, std::uint32_t position) {
  Stream* stream = Known(context);
  if (!stream) return kTervaloException;
  // A position past the end is cut to the size: 25 in a stream of 10 bytes becomes 10, where AtEnd
  // reports 1.
  stream->position_ = std::min<std::uint64_t>(position, stream->data_.size());
  return kTervaloDone;
}
std::uint32_t Skip(void* context, std::uint64_t count, std::uint64_t* result) {
  Stream* stream = Known(context);
  if (!stream) return kTervaloException;
  // The count is cut to what is left before it is added, so a huge count cannot overflow the sum.
  stream->position_ =
      std::min<std::uint64_t>(stream->position_ + std::min(count, Left(*stream)), stream->data_.size());
  *result = stream->position_;
  return kTervaloDone;
}
std::uint32_t Rewind(void* context, std::uint64_t, std::uint64_t, std::uint64_t) {
  Stream* stream = Known(context);
  if (!stream) return kTervaloException;
  stream->position_ = 0;
  return kTervaloDone;
}

// Procedures start at word 1, after the word with kTervaloInputStreamProcs, and clients call them
// by place. The array is not const because Deliver hands out a plain pointer to it, shared by all
// input streams.
std::array<std::uint64_t, 10> kInput{kTervaloInputStreamProcs,     ProcedureWord(&Release),
                                     ProcedureWord(&Read),         ProcedureWord(&Value<&Position>),
                                     ProcedureWord(&Value<&Size>), ProcedureWord(&Value<&Left>),
                                     ProcedureWord(&AtEnd),        ProcedureWord(&SetPosition),
                                     ProcedureWord(&Skip),         ProcedureWord(&Rewind)};
// Writer calls a client's stream record by the same places: 1 releases, 2 writes, 3 flushes.
const std::array<std::uint64_t, 7> kOutput{
    kTervaloOutputStreamProcs, ProcedureWord(&Release),     ProcedureWord(&Write), ProcedureWord(&Flush),
    ProcedureWord(&Written),   ProcedureWord(&EntryNumber), ProcedureWord(&Drop)};

}  // namespace

Registry<Stream>& Streams() {
  static Registry<Stream> streams;
  return streams;
}

Stream::Stream(Package* package, std::uint64_t entry, bool output, std::string data)
    : package_(package), entry_(entry), output_(output), data_(std::move(data)) {
  // The package must not be null here, since the stream enters itself in the package's set on the
  // next line.
  Streams().Add(this);
  package_->streams().insert(this);
}

// Leaves the registry first, so the context is unknown from here on. After Detach the package is
// not touched; otherwise releasing an output stream is what closes its entry and reports it as
// finished.
Stream::~Stream() {
  Streams().Remove(this);
  if (!package_) return;
  package_->streams().erase(this);
  if (Entry* entry = output_ ? package_->Find(entry_) : nullptr) {
    entry->open = false;
    package_->Finished(*entry);
  }
}

void Stream::Deliver(void** context, std::uint64_t** record) {
  *context = this;
  if (output_) {
    // Fills the client's record, within the room it says it has.
    std::uint64_t room = (*record)[0];
    // Word 0 is the client's and stays as it is. A room of 3 gets release, write and flush; words
    // beyond the room are not written.
    for (std::uint64_t k = 1; k <= room && k <= kTervaloOutputStreamProcs; ++k) (*record)[k] = kOutput[k];
  } else {
    *record = kInput.data();
  }
}

}  // namespace tervalo
