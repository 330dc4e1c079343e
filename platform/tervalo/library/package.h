#pragma once
// An open package: its entries held in memory, each deflated once finished, until the archive is
// written in one piece.
//
// Archive layout: "document.xml" the main document, "template" the template entry, "script.xml"
// the JSX document, "manifest.xml" the list of entries, and "entries/<path>" every entry that a
// client names. No client path can name or leave the reserved part.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "common.h"

namespace tervalo {

inline constexpr const char* kMainDocumentName = "document.xml";
inline constexpr const char* kTemplateName = "template";
inline constexpr const char* kScriptName = "script.xml";
inline constexpr const char* kManifestName = "manifest.xml";
inline constexpr const char* kEntriesFolder = "entries/";
inline constexpr std::uint64_t kMainDocument = 0;

class Deflater;

// An entry is held plain while it is written and deflated once it is finished, as the archive
// will store it: a finished document takes a fraction of its text until the archive is written.
struct Entry {
  std::uint64_t id = 0;
  std::string name;               // in the archive
  bool open = false;              // a writer or stream is still at work on it
  std::int32_t compression = -1;  // the archive's default
  std::time_t modified = 0;       // 0: when the archive is written

  // Each waits first for the deflater that may be at work on the entry.
  // The bytes, inflated first when the entry is held deflated.
  std::string& Plain();
  std::uint64_t Size() const;
  void Clear();
  // Deflates the plain bytes now, unless the entry is to be stored; they stay plain when that fails.
  void Pack();
  // The raw deflate stream and the checksum of the plain bytes, or null when the entry is plain.
  const std::string* Deflated() const;
  std::uint32_t Checksum() const;

 private:
  friend class Deflater;
  void Settle() const;
  void Deflate();

  std::string plain_;
  std::string packed_;
  bool deflated_ = false;
  std::uint64_t size_ = 0;
  std::uint32_t crc_ = 0;
  const Deflater* deflater_ = nullptr;  // the last one it was handed to
};

// Deflates finished entries on a thread of its own, in the order they finish, while the client
// goes on to the next. The thread starts with the first entry; the deflater's end lets what waits go.
class Deflater {
 public:
  Deflater() = default;
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater();

  // Queues a finished entry that is to be deflated.
  void Add(Entry& entry);
  // Returns once the entry is neither waiting nor being deflated.
  void Wait(const Entry& entry) const;

 private:
  void Run();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Entry*> queue_;
  const Entry* working_ = nullptr;
  bool stopping_ = false;
  std::thread thread_;
};

class Writer;
class Stream;

class Package : public Counted {
 public:
  static constexpr std::uint32_t kReadOnly = 0;
  static constexpr std::uint32_t kCreate = 1;
  static constexpr std::uint32_t kToDestination = 3;

  // Reads the archive for modes 0 and 3; mode 1 starts empty.
  static TervaloError* Open(const char* path, std::uint32_t mode, void* store,
                            const std::uint64_t* storeRecord, Package** package);
  // Lets go of the writers and streams still open and of the client's store.
  ~Package();

  std::uint32_t mode() const { return mode_; }
  bool writable() const { return mode_ != kReadOnly; }

  Entry* Find(const std::string& name);
  Entry* Find(std::uint64_t id);
  // A new, open entry; an error when the name is taken.
  TervaloError* Add(const std::string& name, Entry** entry);
  void Remove(std::uint64_t id);
  const std::map<std::uint64_t, Entry>& entries() const { return entries_; }

  // Release in mode 1, and entry 8 in mode 3: the whole archive at `path`, or an error.
  TervaloError* Commit(const std::string& path);
  TervaloError* Release();

  // A finished entry: deflated on the package's deflater, unless it is to be stored.
  void Finished(Entry& entry);
  void KeepStreamFailure(TervaloError* failure) {
    if (!streamFailure_) streamFailure_ = failure;
  }
  std::unordered_set<Writer*>& writers() { return writers_; }
  std::unordered_set<Stream*>& streams() { return streams_; }

 private:
  Package(std::string path, std::uint32_t mode) : path_(std::move(path)), mode_(mode) {}
  TervaloError* Load();

  std::string path_;
  std::uint32_t mode_;
  std::map<std::uint64_t, Entry> entries_;
  // After the entries: it ends first, so that no entry dies while it is deflated.
  Deflater deflater_;
  std::map<std::string, std::uint64_t> byName_;
  std::uint64_t nextId_ = 1;
  std::unordered_set<Writer*> writers_;
  std::unordered_set<Stream*> streams_;
  TervaloError* streamFailure_ = nullptr;
  void* store_ = nullptr;
  const std::uint64_t* storeRecord_ = nullptr;
};

Registry<Package>& Packages();

// Null when `path` names an entry inside the package: relative, with no empty, "." or ".." part,
// whichever slash separates them.
TervaloError* CheckEntryPath(const char* path);
inline std::string EntryName(const char* path) { return std::string(kEntriesFolder) + path; }

}  // namespace tervalo
