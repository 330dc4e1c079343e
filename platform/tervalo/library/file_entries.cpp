// Suites 1 and 4: opening, writing and releasing packages, and everything done with an open one.

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "package.h"
#include "replay.h"
#include "stream.h"
#include "suites.h"
#include "tervalo/suites.h"
#include "writer.h"
#include "xml_tree.h"

namespace tervalo {
namespace {

// Stands in for an entry number in a writer that has no package, where no entry can be looked up.
constexpr std::uint64_t kNoEntry = ~std::uint64_t{0};

// The handle is looked up as a bare address before it is cast, so a null pointer or a package
// already deleted is not dereferenced. Package::Open registers a package and its destructor takes
// it out again.
Package* PackageOf(void* handle) { return Packages().Has(handle) ? static_cast<Package*>(handle) : nullptr; }

TervaloError* UnknownPackage() { return Failure(Fault::kBadArgument, "not an open package"); }
TervaloError* ReadOnly() { return Failure(Fault::kReadOnly, "the package is open for reading only"); }

// Word 1 of a client's record is the release procedure. Without an object or without that
// procedure there is nothing to do.
void ReleaseClientObject(void* object, const std::uint64_t* record) {
  if (auto release = ProcedureAt<TervaloReleaseProc>(record, 1); object && release) release(object);
}

// A document of the package by its number: 0 the main document, else what FindEntry answered.
TervaloError* CompleteEntry(Package* package, std::uint64_t id, Entry** entry) {
  *entry = package->Find(id);
  if (!*entry) return Failure(Fault::kNotFound, "the package has no entry " + std::to_string(id));
  // An open entry has been added or is being rewritten, and its bytes are not complete. Reading,
  // copying and removing all come through here, so none of them sees half a document.
  if ((*entry)->open) return Failure(Fault::kUnfinished, (*entry)->name + " is still being written");
  return nullptr;
}

// These become the attributes of the writer's root element, as decimal text and in this order.
Attributes CreationArguments(std::uint32_t flag, std::uint32_t value) {
  return {{"flag", std::to_string(flag)}, {"value", std::to_string(value)}};
}

// ---- Suite 1.
TervaloError* OpenFile(const char* path, std::uint32_t mode, void** file, void* store, std::uint64_t,
                       const std::uint64_t* storeRecord) {
  // The store belongs to the library from this call on. A planned failure has to release it here,
  // because no package exists yet to do so; once Package::Open has it, the package's destructor
  // releases it, also when opening fails.
  Gate gate(kTervaloFileFactorySuite, kTervaloOpenFile);
  *file = nullptr;
  if (gate.failure()) {
    ReleaseClientObject(store, storeRecord);
    return gate.failure();
  }
  if (gate.skipped()) return nullptr;
  Package* package = nullptr;
  if (TervaloError* error = Package::Open(path, mode, store, storeRecord, &package)) return error;
  *file = package;
  return gate.Answer(nullptr);
}

// The package stays open afterwards and keeps its entries, so it can be written again, to the same
// path or another.
TervaloError* WriteFileTo(void* file, const char* path, std::uint64_t, std::uint64_t) {
  Gate gate(kTervaloFileFactorySuite, kTervaloWriteFileTo);
  if (gate.failure()) return gate.failure();
  Package* package = PackageOf(file);
  if (!package) return UnknownPackage();
  // A package opened to be created has its own path and is written there by Release; one opened
  // for reading is not written at all.
  if (package->mode() != Package::kToDestination)
    return Failure(Fault::kBadArgument, "only a mode-3 package is written to a destination");
  if (!path || !*path) return Failure(Fault::kBadArgument, "a destination needs a path");
  return gate.Answer(package->Commit(path));
}

// Unlike the other entries, this one does its work even when a failure is planned: the package is
// written if its mode asks for it and then deleted, and the planned failure merely replaces the
// answer. After a call with an open package the handle is dead, whatever was returned.
TervaloError* ReleaseFile(void* file) {
  Gate gate(kTervaloFileFactorySuite, kTervaloReleaseFile);
  Package* package = PackageOf(file);
  if (!package) return gate.failure() ? gate.failure() : UnknownPackage();
  // Release must come before the delete, since it writes the archive from the entries held in
  // memory. Its error outlives the package because Failure keeps the records itself.
  TervaloError* result = package->Release();
  delete package;
  if (gate.failure()) return gate.failure();
  return gate.Answer(result);
}

// ---- Suite 4. Every entry checks the package first and answers a planned failure before working.
#define TERVALO_PACKAGE_ENTRY(number)    \
  Gate gate(kTervaloFileSuite, number);  \
  Package* package = PackageOf(file);    \
  if (!package) return UnknownPackage(); \
  if (gate.failure()) return gate.failure();

// Replays a finished document to one client table. Plain inflates the entry if it is held
// deflated, and it then stays plain until something packs it again.
TervaloError* Parse(void* file, const std::uint64_t* table, std::uint64_t document, void* context) {
  TERVALO_PACKAGE_ENTRY(kTervaloParse)
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, document, &entry)) return error;
  return gate.Answer(Replay(entry->Plain(), "zdl", {table, context}, {}));
}

TervaloError* ParseWithTLF(void* file, const std::uint64_t* zdlTable, const std::uint64_t* tlfTable,
                           std::uint64_t document, void* zdlContext, void* tlfContext) {
  TERVALO_PACKAGE_ENTRY(kTervaloParseWithTLF)
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, document, &entry)) return error;
  // The first pair of table and context serves the ZDL events, the second the TLF events found in
  // the same document.
  return gate.Answer(Replay(entry->Plain(), "zdl", {zdlTable, zdlContext}, {tlfTable, tlfContext}));
}

// Reads the whole stream into memory before the first event is replayed, so a read that fails
// halfway leaves the client's table uncalled.
TervaloError* ParseTLF(void* file, const std::uint64_t* table, void* context, void* stream,
                       const std::uint64_t* record) {
  // The stream is the library's from here on, whatever happens.
  std::unique_ptr<void, std::function<void(void*)>> owned(
      stream, [record](void* s) { ReleaseClientObject(s, record); });
  // The owner above has to be declared before this line, because the checks in here return early
  // and the stream must be released then too.
  TERVALO_PACKAGE_ENTRY(kTervaloParseTLF)
  auto read = ProcedureAt<TervaloReadProc>(record, 2);
  if (!read) return Failure(Fault::kBadArgument, "the TLF stream cannot be read");
  std::string text;
  char buffer[4096];
  for (;;) {
    std::uint64_t done = 0;
    if (read(stream, buffer, sizeof buffer, &done) != kTervaloDone)
      return Failure(Fault::kInputOutput, "reading the TLF stream failed");
    // Only a read of zero bytes ends the loop; a short one does not. A text of 10000 bytes may
    // come as 4096, 4096 and 1808, and a fourth read answering 0 ends it.
    if (done == 0) break;
    text.append(buffer, done);
  }
  return gate.Answer(Replay(text, "tlf", {}, {table, context}));
}

// Makes the entry and the writer that fills it. The name is claimed first, so a name already in
// the package fails before any writer exists. The entry stays open, and so closed to readers,
// until its flag is cleared. The references say how many holders have to let go of the writer.
TervaloError* MakeWriter(Package* package, const std::string& name, unsigned vocabulary, Document::Rule rule,
                         const char* root, Attributes arguments, int references, void** writer) {
  Entry* entry = nullptr;
  if (TervaloError* error = package->Add(name, &entry)) return error;
  *writer = new Writer(package, entry->id, vocabulary, rule, root, std::move(arguments), references);
  return nullptr;
}

// Without a path this writes the main document, with one a symbol document among the client's
// entries, and the nesting rule follows that choice. The writer is set to null only after the gate
// and handle checks, so an unknown package or a planned failure leaves the caller's variable
// untouched.
TervaloError* CreateZDLWriter(void* file, const char* path, std::uint32_t flag, std::uint32_t value,
                              void** writer, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloCreateZDLWriter)
  *writer = nullptr;
  if (!package->writable()) return ReadOnly();
  // The path is checked before EntryName turns it into an entry's name, so that a bad one adds
  // nothing to the package.
  if (path)
    if (TervaloError* outside = CheckEntryPath(path)) return outside;
  std::string name = path ? EntryName(path) : kMainDocumentName;
  Document::Rule rule = path ? Document::Rule::kSymbol : Document::Rule::kMain;
  return gate.Answer(
      MakeWriter(package, name, Writer::kZDL, rule, "zdl", CreationArguments(flag, value), 1, writer));
}

// One writer takes both vocabularies and fills a single entry. A main document that already exists
// makes this fail, as Add refuses a name twice.
TervaloError* CreateZDLAndTLFWriter(void* file, std::uint64_t document, std::uint32_t flag,
                                    std::uint32_t value, void** writer, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloCreateZDLAndTLFWriter)
  *writer = nullptr;
  if (!package->writable()) return ReadOnly();
  if (document != kMainDocument)
    return Failure(Fault::kBadArgument, "a combined writer writes the main document");
  // Both proxies drop a reference.
  return gate.Answer(MakeWriter(package, kMainDocumentName, Writer::kZDL | Writer::kTLF,
                                Document::Rule::kMain, "zdl", CreationArguments(flag, value), 2, writer));
}

TervaloError* CreateJSXWriter(void* file, std::uint64_t document, std::uint32_t flag, std::uint32_t value,
                              void** writer, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloCreateJSXWriter)
  *writer = nullptr;
  if (!package->writable()) return ReadOnly();
  if (document != kMainDocument) return Failure(Fault::kBadArgument, "a package holds one JSX document");
  // The script has a name of its own, so although the call passes the main document's number, the
  // main document itself is not touched.
  return gate.Answer(MakeWriter(package, kScriptName, Writer::kJSX, Document::Rule::kFree, "jsx",
                                CreationArguments(flag, value), 1, writer));
}

// Writes into a client's stream instead of an entry. The gate is spelled out here rather than
// taken from the macro, because the stream has to be released when the handle is unknown or a
// failure is planned.
TervaloError* CreateTLFWriter(void* file, void** writer, void* stream, const std::uint64_t* record,
                              std::uint32_t flag) {
  Gate gate(kTervaloFileSuite, kTervaloCreateTLFWriter);
  *writer = nullptr;
  if (!PackageOf(file) || gate.failure()) {
    ReleaseClientObject(stream, record);
    return gate.failure() ? gate.failure() : UnknownPackage();
  }
  if (!stream || !record) return Failure(Fault::kBadArgument, "a TLF writer needs a stream");
  // With no package and no entry, this writer is not tied to the package it was asked from;
  // FinishWriter therefore compares packages only for writers that have one.
  auto* made = new Writer(nullptr, kNoEntry, Writer::kTLF, Document::Rule::kFree, "tlf",
                          {{"flag", std::to_string(flag)}}, 1);
  // The stream must be attached before the writer is handed out, as the writer has no entry to put
  // its text into.
  made->WriteInto(stream, record);
  *writer = made;
  return gate.Answer(nullptr);
}

// One body for the three finishing entries. Number is the entry's place in the suite, under which
// the gate counts the call; Vocabulary selects the writer suite the handle must accept.
template <unsigned Vocabulary, int Number>
TervaloError* FinishWriter(void* file, void* handle, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(Number)
  auto* writer = Writers().Has(handle) ? static_cast<Writer*>(handle) : nullptr;
  // The registry is asked before the cast, so a handle that is no live writer is refused without
  // being read.
  if (!writer || !(writer->Accepts(Vocabulary == Writer::kZDL   ? kTervaloZDLWriterSuite
                                   : Vocabulary == Writer::kTLF ? kTervaloTLFWriterSuite
                                                                : kTervaloJSXWriterSuite)))
    return Failure(Fault::kBadArgument, "not a writer of this kind");
  if (writer->package() && writer->package() != package)
    return Failure(Fault::kBadArgument, "a writer of another package");
  return gate.Answer(writer->Finish());
}

// A path that names no entry is not a failure: the call succeeds and found stays 0. An entry still
// being written is found as well; the calls that need its bytes refuse it later.
TervaloError* FindEntry(void* file, const char* path, std::uint64_t* found, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloFindEntry)
  *found = 0;
  if (TervaloError* outside = CheckEntryPath(path)) return outside;
  if (Entry* entry = package->Find(EntryName(path))) *found = entry->id;
  return gate.Answer(nullptr);
}

// The stream gets its own copy of the bytes, so rewriting, copying over or removing the entry
// later does not change what it delivers.
TervaloError* OpenInput(Package* package, Entry& entry, std::uint64_t offset, void** context,
                        std::uint64_t** record) {
  const std::string& bytes = entry.Plain();
  // The test keeps substr from throwing when the offset lies past the end. Of 10 bytes, offset 4
  // leaves the last 6, while offsets 10 and 11 both give an empty stream.
  std::string data = offset < bytes.size() ? bytes.substr(offset) : std::string();
  (new Stream(package, entry.id, false, std::move(data)))->Deliver(context, record);
  return nullptr;
}

TervaloError* InputStreamAt(void* file, std::uint64_t id, void** context, std::uint64_t** record,
                            std::uint32_t offset) {
  TERVALO_PACKAGE_ENTRY(kTervaloInputStreamAt)
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, id, &entry)) return error;
  return gate.Answer(OpenInput(package, *entry, offset, context, record));
}

TervaloError* InputStream(void* file, std::uint64_t id, void** context, std::uint64_t** record) {
  TERVALO_PACKAGE_ENTRY(kTervaloInputStream)
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, id, &entry)) return error;
  return gate.Answer(OpenInput(package, *entry, 0, context, record));
}

// The template is found by its name, since its number depends on when it was added. That is why
// the missing and unfinished cases are checked here and not by CompleteEntry, which takes a
// number.
TervaloError* InputStreamByKind(void* file, std::uint64_t kind, void** context, std::uint64_t** record) {
  TERVALO_PACKAGE_ENTRY(kTervaloInputStreamByKind)
  if (kind != TERVALO_TEMPLATE_ENTRY)
    return Failure(Fault::kBadArgument, "unknown entry kind " + std::to_string(kind));
  Entry* entry = package->Find(std::string(kTemplateName));
  if (!entry) return Failure(Fault::kNotFound, "the package has no template entry");
  if (entry->open) return Failure(Fault::kUnfinished, "the template entry is still being written");
  return gate.Answer(OpenInput(package, *entry, 0, context, record));
}

// Add marks the new entry open, so it cannot be read before it is finished. The stream is given
// the entry's number and not a pointer to it.
TervaloError* OpenOutput(Package* package, const std::string& name, void** context, std::uint64_t** record) {
  Entry* entry = nullptr;
  if (TervaloError* error = package->Add(name, &entry)) return error;
  (new Stream(package, entry->id, true))->Deliver(context, record);
  return nullptr;
}

TervaloError* NamedOutputStream(void* file, const char* path, void** context, std::uint64_t** record,
                                std::uint8_t, std::uint32_t, std::uint32_t, std::uint64_t, std::uint32_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloNamedOutputStream)
  if (!package->writable()) return ReadOnly();
  // A name already present is refused further on by Add; an existing entry is replaced through
  // RewriteStream.
  if (TervaloError* outside = CheckEntryPath(path)) return outside;
  return gate.Answer(OpenOutput(package, EntryName(path), context, record));
}

TervaloError* OutputStreamByKind(void* file, std::uint32_t kind, void** context, std::uint64_t** record,
                                 std::uint32_t, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloOutputStreamByKind)
  if (!package->writable()) return ReadOnly();
  if (kind != TERVALO_TEMPLATE_ENTRY)
    return Failure(Fault::kBadArgument, "unknown entry kind " + std::to_string(kind));
  return gate.Answer(OpenOutput(package, kTemplateName, context, record));
}

// Writes an existing entry anew.
TervaloError* RewriteStream(void* file, std::uint64_t id, void** context, std::uint64_t** record,
                            std::uint32_t, std::uint64_t, std::uint32_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloRewriteStream)
  if (!package->writable()) return ReadOnly();
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, id, &entry)) return error;
  // The checks all stand before Clear, so a refused rewrite leaves the old bytes in place.
  if (id == kMainDocument) return Failure(Fault::kRefused, "the main document is written by its writer");
  // Clear first waits for the deflater, which may still be reading the bytes. Number, name,
  // compression and time are kept for the new contents.
  entry->Clear();
  entry->open = true;
  (new Stream(package, id, true))->Deliver(context, record);
  return gate.Answer(nullptr);
}

TervaloError* RemoveEntry(void* file, std::uint64_t id, std::uint64_t, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloRemoveEntry)
  if (!package->writable()) return ReadOnly();
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, id, &entry)) return error;
  package->Remove(id);
  return gate.Answer(nullptr);
}

// Copies the bytes alone: the target must exist already, and it keeps its own number, name,
// compression and time.
TervaloError* CopyEntry(void* file, std::uint64_t from, std::uint64_t to, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloCopyEntry)
  if (!package->writable()) return ReadOnly();
  Entry* source = nullptr;
  Entry* target = nullptr;
  if (TervaloError* error = CompleteEntry(package, from, &source)) return error;
  if (TervaloError* error = CompleteEntry(package, to, &target)) return error;
  // Both entries are held plain after this. The target is queued for deflating again below, while
  // the source stays plain until the archive is written.
  target->Plain() = source->Plain();
  package->Finished(*target);
  return gate.Answer(nullptr);
}

// An entry still being written may be set too, since nothing here touches its bytes. The method
// takes effect when the entry is finished or the archive is written; one already held deflated is
// inflated again there if it is now to be stored.
TervaloError* SetCompression(void* file, std::uint64_t id, std::uint64_t method, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloSetCompression)
  if (!package->writable()) return ReadOnly();
  Entry* entry = package->Find(id);
  if (!entry) return Failure(Fault::kNotFound, "the package has no entry " + std::to_string(id));
  if (method > 1) return Failure(Fault::kBadArgument, "compression is 0 (stored) or 1 (deflated)");
  entry->compression = method == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  return gate.Answer(nullptr);
}

TervaloError* SetEntryTime(void* file, std::uint64_t id, std::uint64_t time, std::uint64_t, std::uint8_t,
                           std::uint32_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloSetEntryTime)
  if (!package->writable()) return ReadOnly();
  Entry* entry = package->Find(id);
  if (!entry) return Failure(Fault::kNotFound, "the package has no entry " + std::to_string(id));
  // Counted in seconds as a time_t. Commit takes 0 to mean that no time was set and then leaves
  // the entry with the time of writing.
  entry->modified = static_cast<std::time_t>(time);
  return gate.Answer(nullptr);
}

// Tests that the entry exists and is finished; the bytes themselves are not looked at.
TervaloError* TestEntry(void* file, std::uint64_t id, std::uint64_t, std::uint64_t) {
  TERVALO_PACKAGE_ENTRY(kTervaloTestEntry)
  Entry* entry = nullptr;
  return gate.Answer(CompleteEntry(package, id, &entry));
}

// Asks procedure `which` of the query about each finished client entry: (entry, size, value, 0).
template <class Act>
TervaloError* AskAbout(Package* package, std::uint64_t context, std::uint64_t value,
                       const std::uint64_t* record, int which, Act&& act) {
  auto ask = ProcedureAt<TervaloQueryProc>(record, std::uint64_t(which));
  if (!ask) return Failure(Fault::kBadArgument, "the query cannot answer");
  // The numbers are collected first because act may remove the entry just asked about, and erasing
  // it inside a loop over the map would break that loop.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, entry] : package->entries())
    if (!entry.open && entry.name.starts_with(kEntriesFolder)) ids.push_back(id);
  for (std::uint64_t id : ids) {
    std::uint32_t answer = ask(ClientAddress(context), id, package->Find(id)->Size(), value, 0);
    // An exception ends the round at once. What act did for earlier entries stands, so RemoveWhere
    // may already have removed some of them.
    if (answer == kTervaloException) return Failure(Fault::kRefused, "the query failed");
    // Any answer other than done counts as a no, apart from the exception handled above.
    if (TervaloError* error = act(id, answer == kTervaloDone)) return error;
  }
  return nullptr;
}

// Uses procedure 1 of the query's record and removes the entries it says yes to.
TervaloError* RemoveWhere(void* file, std::uint64_t context, std::uint64_t value,
                          const std::uint64_t* record) {
  TERVALO_PACKAGE_ENTRY(kTervaloRemoveWhere)
  if (!package->writable()) return ReadOnly();
  return gate.Answer(
      AskAbout(package, context, value, record, 1, [&](std::uint64_t id, bool yes) -> TervaloError* {
        if (yes) package->Remove(id);
        return nullptr;
      }));
}

// Uses procedure 2 of the query's record and stops at the first no, so entries after the refused
// one are not asked about. With no finished client entry it succeeds.
TervaloError* CheckAll(void* file, std::uint64_t context, std::uint64_t value, const std::uint64_t* record) {
  TERVALO_PACKAGE_ENTRY(kTervaloCheckAll)
  return gate.Answer(
      AskAbout(package, context, value, record, 2, [&](std::uint64_t id, bool yes) -> TervaloError* {
        return yes ? nullptr : Failure(Fault::kRefused, "the query refused entry " + std::to_string(id));
      }));
}

// Key 0: the package (entries, bytes, main document written, template written; mode, unfinished
// writers, open streams). Another key: that entry (size, compression, time, still open; number,
// named by a client, 0).
TervaloError* QueryInfo(void* file, std::uint64_t key, std::uint64_t* v1, std::uint64_t* v2,
                        std::uint64_t* v3, std::uint64_t* v4, std::uint32_t* w1, std::uint32_t* w2,
                        std::uint32_t* w3) {
  TERVALO_PACKAGE_ENTRY(kTervaloQueryInfo)
  if (key == 0) {
    std::uint64_t bytes = 0;
    // These are the plain sizes, also for entries held deflated. Size waits for the deflater, so
    // the query may pause while an entry is being packed.
    for (const auto& [id, entry] : package->entries()) bytes += entry.Size();
    Entry* main = package->Find(kMainDocument);
    Entry* templateEntry = package->Find(std::string(kTemplateName));
    std::uint32_t unfinished = 0;
    // A finished writer can still be listed, as its holders may not have let go of it yet, so the
    // length of the list alone would count too many.
    for (Writer* writer : package->writers()) unfinished += writer->finished() ? 0 : 1;
    *v1 = package->entries().size();
    *v2 = bytes;
    *v3 = main && !main->open;
    *v4 = templateEntry && !templateEntry->open;
    *w1 = package->mode();
    *w2 = unfinished;
    *w3 = static_cast<std::uint32_t>(package->streams().size());
    return gate.Answer(nullptr);
  }
  // Entries still being written can be asked about too. A negative compression means that none was
  // set, and it is reported as 0.
  Entry* entry = package->Find(key);
  if (!entry) return Failure(Fault::kNotFound, "the package has no entry " + std::to_string(key));
  *v1 = entry->Size();
  *v2 = entry->compression < 0 ? 0 : static_cast<std::uint64_t>(entry->compression);
  *v3 = static_cast<std::uint64_t>(entry->modified);
  *v4 = entry->open;
  *w1 = static_cast<std::uint32_t>(entry->id);
  *w2 = entry->name.starts_with(kEntriesFolder);
  *w3 = 0;
  return gate.Answer(nullptr);
}

// Builds the tree from a finished document's plain text. The tree is set to null first, so a
// missing or unfinished document leaves no stale pointer behind.
TervaloError* GetXmlTree(void* file, std::uint64_t document, void** tree) {
  TERVALO_PACKAGE_ENTRY(kTervaloGetXmlTree)
  *tree = nullptr;
  Entry* entry = nullptr;
  if (TervaloError* error = CompleteEntry(package, document, &entry)) return error;
  return gate.Answer(MakeXmlTree(entry->Plain(), tree));
}

#undef TERVALO_PACKAGE_ENTRY

}  // namespace

// The slots are the same numbers that the procedures give to their gates; if the two differed,
// planned failures and call counts would go to the wrong entry. Word 0 is left alone, since Table
// puts the length there.
void FillFileFactorySuite(std::uint64_t* table) {
  table[kTervaloOpenFile] = ProcedureWord(&OpenFile);
  table[kTervaloWriteFileTo] = ProcedureWord(&WriteFileTo);
  table[kTervaloReleaseFile] = ProcedureWord(&ReleaseFile);
}

void FillFileSuite(std::uint64_t* table) {
  table[kTervaloParse] = ProcedureWord(&Parse);
  table[kTervaloCreateZDLWriter] = ProcedureWord(&CreateZDLWriter);
  // Each finishing slot gets its own instance of the template, so the three are counted apart
  // although they share one body.
  table[kTervaloFinishZDLWriter] = ProcedureWord(&FinishWriter<Writer::kZDL, kTervaloFinishZDLWriter>);
  table[kTervaloRemoveEntry] = ProcedureWord(&RemoveEntry);
  table[kTervaloCopyEntry] = ProcedureWord(&CopyEntry);
  table[kTervaloSetCompression] = ProcedureWord(&SetCompression);
  table[kTervaloSetEntryTime] = ProcedureWord(&SetEntryTime);
  table[kTervaloTestEntry] = ProcedureWord(&TestEntry);
  table[kTervaloFindEntry] = ProcedureWord(&FindEntry);
  table[kTervaloInputStreamAt] = ProcedureWord(&InputStreamAt);
  table[kTervaloInputStream] = ProcedureWord(&InputStream);
  table[kTervaloNamedOutputStream] = ProcedureWord(&NamedOutputStream);
  table[kTervaloRewriteStream] = ProcedureWord(&RewriteStream);
  table[kTervaloInputStreamByKind] = ProcedureWord(&InputStreamByKind);
  table[kTervaloOutputStreamByKind] = ProcedureWord(&OutputStreamByKind);
  table[kTervaloRemoveWhere] = ProcedureWord(&RemoveWhere);
  table[kTervaloCheckAll] = ProcedureWord(&CheckAll);
  table[kTervaloQueryInfo] = ProcedureWord(&QueryInfo);
  table[kTervaloParseWithTLF] = ProcedureWord(&ParseWithTLF);
  table[kTervaloCreateZDLAndTLFWriter] = ProcedureWord(&CreateZDLAndTLFWriter);
  table[kTervaloFinishTLFWriter] = ProcedureWord(&FinishWriter<Writer::kTLF, kTervaloFinishTLFWriter>);
  table[kTervaloParseTLF] = ProcedureWord(&ParseTLF);
  table[kTervaloCreateTLFWriter] = ProcedureWord(&CreateTLFWriter);
  table[kTervaloGetXmlTree] = ProcedureWord(&GetXmlTree);
  table[kTervaloCreateJSXWriter] = ProcedureWord(&CreateJSXWriter);
  table[kTervaloFinishJSXWriter] = ProcedureWord(&FinishWriter<Writer::kJSX, kTervaloFinishJSXWriter>);
}

}  // namespace tervalo
