/*
 * Keeps a package's entries in memory, plain or deflated, and turns them into a zip archive and
 * back. Load reads an archive's entries in as plain bytes; an entry passed to Finished may be
 * queued for a background thread that deflates it while the client goes on; Commit packs what is
 * still plain, adds a manifest and writes the archive. An entry's deflated_ flag says which of its
 * two strings holds the bytes. Apart from Deflate, which that thread runs, the methods reading
 * this state first wait until the thread is done with the entry.
 */
#include "package.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "package_file_target.h"
#include "stream.h"
#include "writer.h"
#include "xml_text.h"

namespace tervalo {
namespace {

std::string ZipProblem(zip_t* zip) { return zip_strerror(zip); }
// For failures that leave only a code because no archive was opened. The text is copied before the
// error is torn down, since the error owns it.
std::string ZipProblem(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

bool IsReservedName(std::string_view name) {
  return name == kMainDocumentName || name == kTemplateName || name == kScriptName;
}

// Size waits for the deflater, so once this list is built none of the entries is still queued or
// being worked on. The sizes written are the plain ones.
std::string Manifest(const std::map<std::uint64_t, Entry>& entries) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest>\n";
  for (const auto& [id, entry] : entries) {
    text += "  <entry id=\"" + std::to_string(id) + "\" name=\"";
    AppendEscaped(text, entry.name);
    text += "\" size=\"" + std::to_string(entry.Size()) + "\"/>\n";
  }
  return text + "</manifest>\n";
}

// At this level the package comes out a little smaller than at zlib's default level, in a third of
// its time; the levels above take half as long again for a percent less.
constexpr int kDeflateLevel = 4;

// An entry deflated beforehand, handed to the archive as it stands: the archive takes a source
// whose stat names its method, checksum and sizes without compressing it again.
class DeflatedSource {
 public:
  DeflatedSource(const Entry& entry, std::time_t now) : entry_(entry), now_(now) { zip_error_init(&error_); }
  ~DeflatedSource() { zip_error_fini(&error_); }

  static zip_source_t* Make(zip_t* zip, const Entry& entry, std::time_t now) {
    // The state belongs to the source once that is made, and the FREE command deletes it. If no
    // source comes about nobody else would, so it is deleted here; deleting null does no harm.
    auto* state = new (std::nothrow) DeflatedSource(entry, now);
    zip_source_t* source = state ? zip_source_function(zip, &Call, state) : nullptr;
    if (!source) delete state;
    return source;
  }

 private:
  static zip_int64_t Call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<DeflatedSource*>(state);
    // The entry must stay deflated for as long as the source lives, because every command passes
    // this line. Calling Plain on it between adding it and closing the archive would make this
    // pointer null.
    const std::string& bytes = *self->entry_.Deflated();
    switch (command) {
      case ZIP_SOURCE_OPEN: self->offset_ = 0; return 0;
      case ZIP_SOURCE_READ: {
        // Hands out what is left, up to the length asked for: 10000 packed bytes read 8192 at a
        // time give 8192, then 1808, then 0, which marks the end.
        const std::size_t count = std::min<std::size_t>(length, bytes.size() - self->offset_);
        std::memcpy(data, bytes.data() + self->offset_, count);
        self->offset_ += count;
        return zip_int64_t(count);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->error_);
        if (!stat) return -1;
        zip_stat_init(stat);
        stat->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        // The size and the checksum describe the plain bytes, comp_size the packed ones; the
        // archive records these numbers as given.
        stat->size = self->entry_.Size();
        stat->comp_size = bytes.size();
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = self->entry_.Checksum();
        stat->mtime = self->now_;
        return sizeof *stat;
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->error_, data, length);
      case ZIP_SOURCE_FREE: delete self; return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default: zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }

  const Entry& entry_;
  std::time_t now_;
  std::size_t offset_ = 0;
  zip_error_t error_;
};

// Gives the text's memory back: assigning an empty string keeps it.
void Free(std::string& text) { std::string().swap(text); }

}  // namespace

// Callers may change the string they get, so the packed copy is dropped rather than kept beside
// it, where it could fall out of step.
std::string& Entry::Plain() {
  Settle();
  if (deflated_) {
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor) throw std::bad_alloc();
    // The inflater gets no place to report a length, so it succeeds only if the output fills
    // exactly the size noted when the entry was packed.
    plain_.resize(size_);
    if (libdeflate_deflate_decompress(decompressor.get(), packed_.data(), packed_.size(), plain_.data(),
                                      plain_.size(), nullptr) != LIBDEFLATE_SUCCESS)
      throw std::runtime_error("the held entry " + name + " cannot be inflated");
    Free(packed_);
    deflated_ = false;
  }
  return plain_;
}

std::uint64_t Entry::Size() const {
  Settle();
  return deflated_ ? size_ : plain_.size();
}

const std::string* Entry::Deflated() const {
  Settle();
  return deflated_ ? &packed_ : nullptr;
}

// Only meaningful while the entry is deflated, as the value is set by Deflate and not refreshed
// when the plain bytes change.
std::uint32_t Entry::Checksum() const {
  Settle();
  return crc_;
}

void Entry::Clear() {
  Settle();
  Free(plain_);
  Free(packed_);
  deflated_ = false;
}

// A negative compression means none was chosen and counts as deflate. An entry to be stored stays
// plain.
void Entry::Pack() {
  Settle();
  if (!deflated_ && (compression < 0 || compression == ZIP_CM_DEFLATE)) Deflate();
}

// An entry that was never queued has no deflater and need not wait.
void Entry::Settle() const {
  if (deflater_) deflater_->Wait(*this);
}

// Touches nothing but the bytes, so that the deflater's thread may run it while the client works
// on other entries.
void Entry::Deflate() {
  // Makes it harmless to queue an entry that is deflated already. Settle must not be called in
  // here: on the deflater's thread it would wait for the very work it is part of.
  if (deflated_) return;
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(kDeflateLevel), &libdeflate_free_compressor);
  // A failure up to the swap below leaves the plain bytes untouched, so the entry is still whole
  // and can be packed later or compressed by the archive.
  if (!compressor) return;
  std::string packed(libdeflate_deflate_compress_bound(compressor.get(), plain_.size()), '\0');
  const std::size_t written = libdeflate_deflate_compress(compressor.get(), plain_.data(), plain_.size(),
                                                          packed.data(), packed.size());
  if (written == 0) return;
  packed.resize(written);
  // The buffer was made for the worst case; without this the entry would go on holding that much
  // memory.
  packed.shrink_to_fit();
  crc_ = std::uint32_t(libdeflate_crc32(0, plain_.data(), plain_.size()));
  size_ = plain_.size();
  packed_ = std::move(packed);
  Free(plain_);
  deflated_ = true;
}

Deflater::~Deflater() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // What still waits stays plain: the package goes without writing its archive.
    queue_.clear();
    changed_.notify_all();
  }
  // The lock is released before the join, because the thread needs it to note that its current
  // entry is done.
  if (thread_.joinable()) thread_.join();
}

// The thread is started with the first entry, so a package that is only read has none. It cannot
// get past its first lock until this call returns.
void Deflater::Add(Entry& entry) {
  std::lock_guard lock(mutex_);
  entry.deflater_ = this;
  queue_.push_back(&entry);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  changed_.notify_all();
}

// An entry is free when it is neither queued nor being worked on; both are checked, since Run
// takes it out of the queue before it starts. Holding the lock here also makes the thread's
// finished work visible to the caller.
void Deflater::Wait(const Entry& entry) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return working_ != &entry && std::find(queue_.begin(), queue_.end(), &entry) == queue_.end();
  });
}

void Deflater::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // With the wait over, an empty queue can only mean stopping.
    if (queue_.empty()) return;
    Entry* entry = queue_.front();
    queue_.pop_front();
    working_ = entry;
    // Deflating runs without the lock so that the client can queue more entries and wait for
    // others meanwhile; working_ keeps this one claimed.
    lock.unlock();
    try {
      entry->Deflate();
    } catch (const std::bad_alloc&) {
      // Without the memory to deflate it now, the entry is deflated when the archive is written.
    }
    lock.lock();
    working_ = nullptr;
    // Clients waiting for an entry share this condition with the thread itself, so all are woken
    // and each checks its own case.
    changed_.notify_all();
  }
}

Registry<Package>& Packages() {
  static Registry<Package> packages;
  return packages;
}

TervaloError* CheckEntryPath(const char* path) {
  if (!path || !*path) return Failure(Fault::kOutsidePackage, "an entry needs a path");
  std::string_view text = path;
  auto outside = [&] {
    return Failure(Fault::kOutsidePackage, "entry path leads out of the package: " + std::string(text));
  };
  if (text.front() == '/' || text.front() == '\\') return outside();
  if (text.size() >= 2 && text[1] == ':') return outside();
  std::size_t start = 0;
  // The comparison includes the end so that a trailing separator counts as an empty last part:
  // "a/" gives "a", then an empty part at 2, and is refused. "a/b" gives two good parts and stops
  // with start at 4.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return outside();
    start = end + 1;
  }
  return nullptr;
}

TervaloError* Package::Open(const char* path, std::uint32_t mode, void* store,
                            const std::uint64_t* storeRecord, Package** package) {
  // The store is handed over before the arguments are checked, so that each early return releases
  // it through the destructor. The package is registered last, when it is fully loaded.
  std::unique_ptr<Package> made(new Package(path ? path : "", mode));
  made->store_ = store;
  made->storeRecord_ = storeRecord;
  if (!path || !*path) return Failure(Fault::kBadArgument, "a package needs a path");
  if (mode != kReadOnly && mode != kCreate && mode != kToDestination)
    return Failure(Fault::kBadArgument, "unknown mode " + std::to_string(mode));
  if (mode != kCreate)
    if (TervaloError* error = made->Load()) return error;
  *package = made.release();
  Packages().Add(*package);
  return nullptr;
}

TervaloError* Package::Load() {
  int code = 0;
  zip_t* zip = zip_open(path_.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) {
    // In this mode a missing file is no error: the package starts out empty and is written
    // elsewhere later.
    if (code == ZIP_ER_NOENT && mode_ == kToDestination) return nullptr;
    return Failure(code == ZIP_ER_NOENT ? Fault::kNotFound : Fault::kDamaged,
                   "cannot read the package " + path_ + ": " + ZipProblem(code));
  }
  // The archive was opened for reading only, so it is discarded on every way out and not closed as
  // a written one would be.
  std::unique_ptr<zip_t, decltype(&zip_discard)> closer(zip, &zip_discard);
  zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
    if (!name) return Failure(Fault::kDamaged, "damaged package " + path_ + ": " + ZipProblem(zip));
    std::string_view text = name;
    // The manifest is built afresh from the entries by Commit, so the old one is not kept.
    if (text == kManifestName) continue;
    bool client = text.starts_with(kEntriesFolder) && !CheckEntryPath(name + std::strlen(kEntriesFolder));
    if (!client && !IsReservedName(text))
      return Failure(Fault::kDamaged, "damaged package " + path_ + ": stray entry " + std::string(text));
    zip_stat_t stat;
    zip_file_t* file = zip_stat_index(zip, i, 0, &stat) == 0 ? zip_fopen_index(zip, i, 0) : nullptr;
    if (!file) return Failure(Fault::kDamaged, "damaged package " + path_ + ": " + ZipProblem(zip));
    std::string bytes(stat.size, '\0');
    zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
      return Failure(Fault::kDamaged, "damaged package " + path_ + ": " + std::string(text));
    Entry* entry = nullptr;
    if (TervaloError* error = Add(name, &entry)) return error;
    entry->Plain() = std::move(bytes);
    // Add marks an entry as being written; here its bytes are complete. It is not queued for
    // deflating, so a package that is just read spends no time on that.
    entry->open = false;
    entry->modified = stat.mtime;
  }
  return nullptr;
}

Package::~Package() {
  Packages().Remove(this);
  // Writers and streams are separate objects that are not deleted here; they are detached so that
  // they stop pointing to a package that is going away. The store is released last.
  for (Writer* writer : writers_) writer->Detach();
  for (Stream* stream : streams_) stream->Detach();
  if (auto release = ProcedureAt<TervaloReleaseProc>(storeRecord_, 1); store_ && release) release(store_);
}

Entry* Package::Find(const std::string& name) {
  auto found = byName_.find(name);
  // The two maps must be kept in step: with a name left over in byName_, the index here would
  // create an empty entry.
  return found == byName_.end() ? nullptr : &entries_[found->second];
}

Entry* Package::Find(std::uint64_t id) {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : &found->second;
}

TervaloError* Package::Add(const std::string& name, Entry** entry) {
  if (byName_.count(name)) return Failure(Fault::kExists, "the package already holds " + name);
  // The main document always gets its fixed number; the others count upwards, so the number of a
  // removed one is not given out again.
  std::uint64_t id = name == kMainDocumentName ? kMainDocument : nextId_++;
  Entry& made = entries_[id];
  made.id = id;
  made.name = name;
  made.open = true;
  byName_[name] = id;
  *entry = &made;
  return nullptr;
}

void Package::Finished(Entry& entry) {
  if (entry.compression < 0 || entry.compression == ZIP_CM_DEFLATE) deflater_.Add(entry);
}

void Package::Remove(std::uint64_t id) {
  auto found = entries_.find(id);
  if (found == entries_.end()) return;
  // The deflater's queue holds plain pointers to entries, so erasing one that it has not finished
  // would leave it working on freed memory.
  deflater_.Wait(found->second);
  byName_.erase(found->second.name);
  entries_.erase(found);
}

TervaloError* Package::Commit(const std::string& path) {
  for (Writer* writer : writers_)
    if (!writer->finished())
      return Failure(Fault::kUnfinished,
                     "the package is released with " + writer->entryName() + " unfinished");
  // A failure noted earlier by a stream fails the whole package here, before the destination is
  // touched.
  if (streamFailure_) return streamFailure_;

  // The archive is written beside its place and renamed into it when complete.
  zip_error_t problem;
  zip_error_init(&problem);
  zip_source_t* target = NewPackageFileTarget(path, &problem);
  zip_t* zip = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &problem) : nullptr;
  if (!zip) {
    // The archive takes over the target only when it opens; until then it has to be freed here.
    if (target) zip_source_free(target);
    std::string why = zip_error_strerror(&problem);
    zip_error_fini(&problem);
    return Failure(Fault::kInputOutput, "cannot write the package " + path + ": " + why);
  }
  zip_error_fini(&problem);
  const std::time_t now = std::time(nullptr);
  Entry manifest;
  manifest.name = kManifestName;
  manifest.Plain() = Manifest(entries_);
  // Every entry to be deflated goes in deflated already; one to be stored goes in plain.
  auto add = [&](Entry& entry) {
    const bool stored = entry.compression >= 0 && entry.compression != ZIP_CM_DEFLATE;
    if (!stored) entry.Pack();
    // If deflating failed, Deflated answers null and the entry goes in plain, with the archive
    // compressing it at the same level.
    const bool deflated = !stored && entry.Deflated();
    zip_source_t* source = nullptr;
    if (deflated) {
      source = DeflatedSource::Make(zip, entry, now);
    } else {
      const std::string& bytes = entry.Plain();
      // The archive reads from this memory when it is closed and does not free it, so the entries
      // and the local manifest must stay unchanged until then.
      source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    }
    zip_int64_t index = source ? zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A source that was not added still belongs to the caller.
      if (source) zip_source_free(source);
      return false;
    }
    if (!deflated)
      zip_set_file_compression(zip, index, stored ? entry.compression : ZIP_CM_DEFLATE,
                               stored ? 0 : kDeflateLevel);
    if (entry.modified) zip_file_set_mtime(zip, index, entry.modified, 0);
    return true;
  };
  bool added = add(manifest);
  for (auto& [id, entry] : entries_) added = added && add(entry);
  // Closing is what writes the archive. If that fails, or an entry could not be added, the archive
  // is still open; its error is read first and then it is discarded.
  if (!added || zip_close(zip) != 0) {
    TervaloError* error =
        Failure(Fault::kInputOutput, "cannot write the package " + path + ": " + ZipProblem(zip));
    zip_discard(zip);
    return error;
  }
  return nullptr;
}

// Only a package opened to be created is written on release. In the other modes this does nothing,
// and changes not written to a destination before are lost.
TervaloError* Package::Release() { return mode_ == kCreate ? Commit(path_) : nullptr; }

}  // namespace tervalo
