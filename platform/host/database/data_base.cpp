/*
 * Keeps the objects of one database in a map from UID to boss and takes them through creation,
 * change, undo, saving and opening. Live bosses enter through Install and leave through Uninstall
 * or the destructor, which keep the lookup cache in step. PreDirty must come before a change,
 * because it takes the snapshot that Revert later puts back. References are indexed lazily:
 * changes mark objects as stale, and GetReferrers rereads the marked ones before it answers. Save
 * writes one checksummed image; Open parses it, converts it, loads it and then lets responders
 * repair the document.
 */
#include "data_base.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "../commands/command_processor.h"
#include "../object_model/host_classes.h"
#include "../session/session_state.h"
#include "byte_stream.h"
#include "document/document_ids.h"
#include "document_signal.h"
#include "tessaryn/host_testing.h"

namespace host {

namespace {

constexpr std::uint32_t kMagic = 0x42445354;  // "TSDB" as stored
// The host's objects store their fields one after the other, with no version of their own: a build
// whose objects store more (or other) fields raises this, so that a file of an earlier build is
// refused as such rather than read as damaged or, worse, misread.
constexpr std::uint32_t kFormatVersion = 2;
constexpr std::size_t kMaxUndoSteps = 1000;
// 2 GiB. A file within this limit also has a length that fits the 32-bit count Checksum passes to
// crc32.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t(1) << 31;
// The smallest stored object: UID, class and implementation count.
constexpr std::size_t kObjectHeaderSize = 12;
// ID and byte count, four bytes each, ahead of the data itself.
constexpr std::size_t kImplementationHeaderSize = 8;
constexpr std::size_t kVersionRecordSize = 12;

// Attached to a stream, it gathers the UIDs an implementation reports while it is read or written.
// Duplicates stay in the list until SetReferences removes them.
struct ReferenceCollector final : IReferenceRecorder {
  std::vector<UID> referenced;
  void RecordReference(UID uid) override { referenced.push_back(uid); }
};

// The content of a file between Parse and Load: checked for structure, but with no boss behind it
// yet, so that conversions can still change classes and bytes.
struct StoredDataBase {
  UID root;
  UID workspace;
  std::uint32_t nextUID = 1;
  std::map<PluginID, VersionID> versions;
  std::vector<StoredObject> objects;
};

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  return std::uint32_t(crc32(0L, bytes.data(), uInt(bytes.size())));
}

// Every count is bounded by what the file still holds, so damage cannot make us allocate or loop
// beyond its size.
std::string Parse(std::span<const std::uint8_t> bytes, StoredDataBase& stored) {
  // Twelve bytes are the magic, the format and the checksum. With fewer, the calls to first and
  // last below would reach outside the span.
  if (bytes.size() < 12) return "is not a stored database";
  // The stream stops before the checksum, so Remaining never counts those four bytes as data.
  ByteStream in(bytes.first(bytes.size() - 4));
  std::uint32_t magic = 0, format = 0;
  in.Get32(magic);
  in.Get32(format);
  if (magic != kMagic) return "is not a stored database";
  // With the current format 2, a stored 1 gets the advice about the earlier build, while 0 or 3
  // falls through to the unknown format.
  if (format != 0 && format < kFormatVersion)
    return fmt::format(
        "was stored by an earlier build of lumahost (stored format {}; this one reads format {}): open "
        "it with that build, or load its description again",
        format, kFormatVersion);
  if (format != kFormatVersion) return fmt::format("was stored in an unknown format ({})", format);
  ByteStream tail(bytes.last(4));
  std::uint32_t checksum = 0;
  tail.Get32(checksum);
  if (checksum != Checksum(bytes.first(bytes.size() - 4))) return "is damaged: its checksum does not match";

  std::uint32_t root = 0, workspace = 0, versionCount = 0, objectCount = 0;
  if (!in.Get32(root) || !in.Get32(workspace) || !in.Get32(stored.nextUID) || !in.Get32(versionCount))
    return "is damaged: its header ends early";
  stored.root = UID(root);
  stored.workspace = UID(workspace);
  // Dividing what is left avoids the overflow that multiplying the count could cause: with 30
  // bytes left, 30 / 12 allows two records and a count of 3 is refused. After this test the reads
  // in the loop cannot run short, which is why their results are not looked at.
  if (versionCount > in.Remaining() / kVersionRecordSize) return "is damaged: too many data versions";
  for (std::uint32_t i = 0; i < versionCount; ++i) {
    std::uint32_t plugin = 0, major = 0, minor = 0;
    in.Get32(plugin);
    in.Get32(major);
    in.Get32(minor);
    stored.versions[PluginID(plugin)] = VersionID{std::int32_t(major), std::int32_t(minor)};
  }
  if (!in.Get32(objectCount) || objectCount > in.Remaining() / kObjectHeaderSize)
    return "is damaged: its object count does not fit the file";
  stored.objects.reserve(objectCount);
  std::set<UID> seen;
  for (std::uint32_t i = 0; i < objectCount; ++i) {
    std::uint32_t uid = 0, cls = 0, implementationCount = 0;
    if (!in.Get32(uid) || !in.Get32(cls) || !in.Get32(implementationCount))
      return fmt::format("is damaged: object {} of {} ends early", i + 1, objectCount);
    // UIDs must lie below the next one to be given out, or a new object could later take the place
    // of a stored one. With nextUID 5, the UIDs 1 to 4 pass.
    if (uid == 0 || uid >= stored.nextUID)
      return fmt::format("is damaged: object {} has an impossible UID", i + 1);
    if (!seen.insert(UID(uid)).second) return fmt::format("is damaged: UID {} is stored twice", uid);
    if (implementationCount > in.Remaining() / kImplementationHeaderSize)
      return fmt::format("is damaged: UID {} claims more data than the file holds", uid);
    StoredObject object{UID(uid), ClassID(cls), {}};
    object.implementations.reserve(implementationCount);
    for (std::uint32_t j = 0; j < implementationCount; ++j) {
      std::uint32_t id = 0, size = 0;
      StoredImplementation implementation;
      if (!in.Get32(id) || !in.Get32(size) || !in.GetBytes(size, implementation.bytes))
        return fmt::format("is damaged: the data of UID {} ends early", uid);
      implementation.id = ImplementationID(id);
      object.implementations.push_back(std::move(implementation));
    }
    stored.objects.push_back(std::move(object));
  }
  if (in.Remaining() != 0) return "is damaged: it holds more than its objects";
  // Open looks up the root and uses the result without a test; it relies on this check.
  if (!seen.contains(stored.root) || !seen.contains(stored.workspace))
    return "is damaged: its root is missing";
  return {};
}

// Returns nothing and sets `why` on failure. An empty file is no failure here: it gives an empty
// vector, which Parse then refuses for its size.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file, std::string& why) {
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  if (error) {
    why = "cannot be read: " + error.message();
    return std::nullopt;
  }
  if (size > kMaxFileSize) {
    why = "is too large to be a stored database";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(size);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    why = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// Writes into a temporary file beside `file` and renames it over `file` only when every byte is
// on disk, so a failure leaves the old file as it was.
Status WriteReplacing(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  // The temporary file has to be in the same folder, because a rename cannot cross file systems. A
  // bare file name has no parent path and means the current folder.
  std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the final name over the X characters, so it needs a terminated buffer it may
  // change. The same buffer then names the file for rename and unlink.
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  auto failure = [&](const std::string& why) {
    return Status::Failure(fmt::format("{}: {}", file.string(), why));
  };
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure(std::string("cannot be written: ") + std::strerror(errno));
  // The mask can be read only by setting it, so it is set to 0 and put back at once. mkstemp
  // creates the file for the owner alone; fchmod gives it the mode of an ordinarily created file,
  // such as 0644 under a mask of 022.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  std::size_t limit = FileWriteLimit().value_or(std::numeric_limits<std::size_t>::max());
  std::size_t written = 0;
  int writeError = 0;
  while (written < bytes.size()) {
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 10 and 25 bytes
    // to write, the first chunk is at most 10; once 10 are written the chunk is 0 and the write
    // fails as on a full disk.
    std::size_t chunk = std::min(bytes.size() - written, limit - std::min(limit, written));
    if (chunk == 0) {
      writeError = ENOSPC;
      break;
    }
    ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n < 0) {
      // A signal that interrupts the call before anything was written is no error. A short write
      // is none either: the loop goes on from the new offset.
      if (errno == EINTR) continue;
      writeError = errno;
      break;
    }
    written += std::size_t(n);
  }
  // The order matters: the data is forced to disk before the rename makes it visible under the
  // real name. Later steps keep the first error, and close runs in either case so that the
  // descriptor is not leaked.
  if (!writeError && ::fsync(fd) != 0) writeError = errno;
  if (::close(fd) != 0 && !writeError) writeError = errno;
  if (!writeError && std::rename(temporary.data(), file.c_str()) != 0) writeError = errno;
  if (writeError) {
    ::unlink(temporary.data());
    // The message uses the saved error, since unlink may have changed errno.
    return failure(std::string("cannot be written: ") + std::strerror(writeError));
  }
  return {};
}

}  // namespace

std::unique_ptr<DataBase> DataBase::New(Kind kind) {
  std::unique_ptr<DataBase> database(new DataBase(kind));
  bool document = kind == Kind::kDocument;
  database->loading_ = true;  // not part of any running command
  database->root_ = database->NewUID(document ? kDocumentClass : kApplicationRootClass);
  database->workspace_ = database->NewUID(document ? kDocumentWorkspaceClass : kApplicationWorkspaceClass);
  database->versions_ = CurrentDataVersions();
  database->loading_ = false;
  // Creating the root and the workspace went through Install, which marks the database as
  // modified; a new one starts out unmodified.
  database->modified_ = false;
  return database;
}

DataBase::~DataBase() {
  // From here on NewUID, DeleteUID and PreDirty do nothing, so implementations that call them
  // while being destroyed cannot change the maps. The undo and redo steps go before the entries
  // because they hold references to bosses too.
  closing_ = true;
  CommandProcessor::Get().Forget(*this);
  undo_.clear();
  redo_.clear();
  // Implementations may look at the database while they are destroyed: it is empty by then.
  std::pmr::map<UID, Entry> entries = std::move(entries_);
  entries_.clear();
  lastFound_ = {};
  entries.clear();
  Boss::Unplace(this);
}

// The cache remembers misses as well as hits. Code that adds, removes or replaces entries must
// therefore reset lastFound_, or a new object would stay invisible and a deleted one would be
// returned.
Boss* DataBase::Find(UID uid) const {
  // Callers ask for one object many times in a row, an interface at a time.
  if (lastFound_.uid == uid && uid.IsValid()) return lastFound_.boss;
  auto entry = entries_.find(uid);
  Boss* boss = entry == entries_.end() ? nullptr : entry->second.boss.get();
  lastFound_ = {uid, boss};
  return boss;
}

IKXUnknown* DataBase::Instantiate(UID uid, InterfaceID iid) {
  Boss* boss = Find(uid);
  return boss ? boss->QueryInterface(iid) : nullptr;
}

// While Open converts, the entries have a class but no boss. This method and GetClass can answer
// then, whereas Find returns null.
bool DataBase::IsValidUID(UID uid) const { return entries_.contains(uid); }

ClassID DataBase::GetClass(UID uid) const {
  auto entry = entries_.find(uid);
  return entry == entries_.end() ? kInvalidClass : entry->second.cls;
}

std::optional<TsFile> DataBase::GetSysFile() const { return file_; }

std::vector<UID> DataBase::GetAllUIDs() const {
  std::vector<UID> uids;
  uids.reserve(entries_.size());
  for (const auto& [uid, entry] : entries_) uids.push_back(uid);
  return uids;
}

// The highest UID now in use, which can be lower than the last one given out when later objects
// were deleted.
UID DataBase::GetHighestUID() const { return entries_.empty() ? kInvalidUID : entries_.rbegin()->first; }

std::optional<VersionID> DataBase::GetPluginVersion(PluginID plugin) const {
  auto found = versions_.find(plugin);
  return found == versions_.end() ? std::nullopt : std::optional(found->second);
}

void DataBase::SetPluginVersion(PluginID plugin, std::optional<VersionID> version) {
  if (version)
    versions_[plugin] = *version;
  else
    versions_.erase(plugin);
}

// The single way in for a live boss, whether new, loaded or brought back by undo. nextUID_ moves
// past the UID and never back: with nextUID_ at 5, installing 9 makes it 10, while bringing back 3
// leaves it at 5.
UID DataBase::Install(UID uid, ClassID cls, const Ref<Boss>& boss) {
  boss->Place(this, uid);
  nextUID_ = std::max(nextUID_, uid.Get() + 1);
  entries_[uid] = Entry{cls, boss};
  lastFound_ = {};
  MarkStale(*boss);
  modified_ = true;
  return uid;
}

// Hands the reference to the caller, so that a boss which is destroyed finds its entry gone
// already. What the object referred to is forgotten, but references that others hold to it stay in
// the index, as their data still names it.
Ref<Boss> DataBase::Uninstall(UID uid) {
  auto entry = entries_.find(uid);
  if (entry == entries_.end()) return {};
  Ref<Boss> boss = std::move(entry->second.boss);
  entries_.erase(entry);
  lastFound_ = {};
  ForgetReferences(uid);
  modified_ = true;
  return boss;
}

UID DataBase::NewUID(ClassID cls) {
  // The largest value is never given out, because Install computes the UID plus one and that would
  // wrap to 0.
  if (closing_ || nextUID_ == std::numeric_limits<std::uint32_t>::max()) return kInvalidUID;
  Boss* raw = Boss::New(cls);
  if (!raw) return kInvalidUID;
  Ref<Boss> boss = Ref<Boss>::Adopt(raw);
  UID uid = Install(UID(nextUID_), cls, boss);
  CommandProcessor& processor = CommandProcessor::Get();
  if (processor.Records(*this)) {
    UndoStep& step = processor.StepFor(*this);
    step.changes.push_back(ObjectChange{ObjectChange::Kind::kCreated, uid, cls, boss, {}});
    // Marked as created, the object needs no snapshots in PreDirty for the rest of the step:
    // Revert takes it out as a whole.
    step.created.insert(uid);
  }
  return uid;
}

void DataBase::DeleteUID(UID uid) {
  // The root and the workspace cannot be deleted; Open and Parse both count on finding them.
  if (closing_ || uid == root_ || uid == workspace_) return;
  Boss* boss = Find(uid);
  if (!boss) return;
  CommandProcessor& processor = CommandProcessor::Get();
  if (processor.Records(*this)) {
    UndoStep& step = processor.StepFor(*this);
    // The state is captured while the object is still installed. The change also holds a reference
    // to the boss, so undo can install that very boss again.
    step.changes.push_back(
        ObjectChange{ObjectChange::Kind::kDeleted, uid, GetClass(uid), Ref<Boss>(boss), Capture(*boss)});
  }
  Ref<Boss> gone = Uninstall(uid);
  gone.reset();  // its implementations may delete what they own, now that the entry is gone
}

// Has to run before the data changes, since the bytes captured here become the state undo returns
// to. Marking as stale and the test journal come before the test for recording, so they also
// happen when no step is kept.
void DataBase::PreDirty(Boss& boss, ImplementationID implementation) {
  CommandProcessor& processor = CommandProcessor::Get();
  if (closing_ || loading_ || processor.IsRestoring()) return;
  UID uid = boss.GetUID();
  if (Find(uid) != &boss) return;  // deleted already
  modified_ = true;
  MarkStale(uid, implementation);
  InterfaceID iid = boss.Layout().InterfaceOf(implementation);
  if (testing::Journal* journal = KeptJournal())
    journal->preDirty.push_back({this, uid, iid, implementation});
  if (!processor.Records(*this)) return;
  UndoStep& step = processor.StepFor(*this);
  // The insert stands last so that an implementation counts as snapshotted only when a snapshot is
  // really taken. Three changes to one implementation within a step give one DataChange, holding
  // the data before the first, but three posted messages.
  if (!step.created.contains(uid) && boss.ReadWriteOf(implementation) &&
      step.snapshotted.insert({uid, implementation}).second)
    step.changes.push_back(DataChange{uid, implementation, Capture(boss, implementation), {}});
  if (iid.IsValid()) processor.Messages().Post(*this, boss, ProtocolID(iid.Get()));
}

// Returns false and leaves `bytes` untouched when there is no instance, no read-write procedure,
// or the procedure throws. Callers decide what that means: Save gives up, Capture logs it.
bool DataBase::Write(Boss& boss, ImplementationID implementation, ReadWriteProc readWrite,
                     std::vector<std::uint8_t>& bytes) {
  IKXUnknown* object = boss.Instance(implementation);
  if (!object || !readWrite) return false;
  ByteStream out;
  try {
    readWrite(object, &out, implementation);
  } catch (...) {
    return false;
  }
  bytes = out.TakeBytes();
  return true;
}

// A failed snapshot does not stop the running change; it is reported on stderr and yields no
// bytes.
std::vector<std::uint8_t> DataBase::Capture(Boss& boss, ImplementationID implementation) {
  std::vector<std::uint8_t> bytes;
  if (!Write(boss, implementation, boss.ReadWriteOf(implementation), bytes))
    std::fprintf(stderr, "host: implementation 0x%X of UID %u could not be written\n", implementation.Get(),
                 boss.GetUID().Get());
  return bytes;
}

ObjectState DataBase::Capture(Boss& boss) {
  ObjectState state;
  for (auto [id, readWrite] : boss.PersistentImplementations())
    state.implementations.push_back({id, Capture(boss, id)});
  // Data kept for implementations that cannot be read here travels with the state, so that undoing
  // a deletion or changing the root's form does not lose it.
  for (const auto& preserved : std::as_const(boss).Preserved()) state.implementations.push_back(preserved);
  return state;
}

// Runs the same procedure as Write, this time on a stream that holds data. It does not go through
// PreDirty, so it marks the references and the database itself, even after a throw, because the
// instance may have been read in part.
void DataBase::Restore(Boss& boss, ImplementationID implementation, const std::vector<std::uint8_t>& bytes) {
  ReadWriteProc readWrite = boss.ReadWriteOf(implementation);
  IKXUnknown* object = readWrite ? boss.Instance(implementation) : nullptr;
  if (!object) return;
  ByteStream in(bytes);
  try {
    readWrite(object, &in, implementation);
  } catch (...) {
    std::fprintf(stderr, "host: implementation 0x%X of UID %u could not be restored\n", implementation.Get(),
                 boss.GetUID().Get());
  }
  MarkStale(boss.GetUID(), implementation);
  modified_ = true;
}

std::optional<ObjectState> DataBase::CaptureObject(UID uid) {
  Boss* boss = Find(uid);
  return boss ? std::optional(Capture(*boss)) : std::nullopt;
}

void DataBase::RestoreObject(UID uid, const ObjectState& state) {
  if (Boss* boss = Find(uid)) Restore(*boss, state);
}

void DataBase::Restore(Boss& boss, const ObjectState& state) {
  // What the boss has no procedure for becomes its preserved data and replaces the earlier list.
  // That list is touched only if there is something to store or to clear.
  std::vector<StoredImplementation> unread;
  for (const auto& stored : state.implementations) {
    if (boss.ReadWriteOf(stored.id))
      Restore(boss, stored.id, stored.bytes);
    else
      unread.push_back(stored);
  }
  if (!unread.empty() || !std::as_const(boss).Preserved().empty()) boss.Preserved() = std::move(unread);
}

// Walks the changes backwards, so each one finds the database as it was just after it was made. If
// a step created A and then made B refer to A, B gets its old data back before A goes. With
// forRedo, the present state is captured before it is overwritten.
void DataBase::Revert(UndoStep& step, bool forRedo) {
  for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
    if (auto* data = std::get_if<DataChange>(&*change)) {
      Boss* boss = Find(data->uid);
      if (!boss) continue;
      if (forRedo) data->after = Capture(*boss, data->implementation);
      Restore(*boss, data->implementation, data->before);
    } else {
      auto& object = std::get<ObjectChange>(*change);
      if (object.kind == ObjectChange::Kind::kCreated) {
        if (forRedo && Find(object.uid)) object.state = Capture(*object.boss);
        Uninstall(object.uid);
      } else {
        // The boss kept in the change goes back under its old UID, and its data is restored after
        // that because Restore marks references by the UID of the boss.
        Install(object.uid, object.cls, object.boss);
        Restore(*object.boss, object.state);
      }
    }
  }
}

// The forward counterpart of Revert. It reads the `after` bytes and object states that Revert
// fills in only with forRedo, so a step must have been reverted that way first.
void DataBase::Reapply(UndoStep& step) {
  for (auto& change : step.changes) {
    if (auto* data = std::get_if<DataChange>(&change)) {
      if (Boss* boss = Find(data->uid)) Restore(*boss, data->implementation, data->after);
    } else {
      auto& object = std::get<ObjectChange>(change);
      if (object.kind == ObjectChange::Kind::kCreated) {
        Install(object.uid, object.cls, object.boss);
        Restore(*object.boss, object.state);
      } else {
        Uninstall(object.uid);
      }
    }
  }
}

// A new step makes the undone ones invalid, so redo is emptied. Beyond 1000 steps the oldest is
// dropped, and with it the last chance to undo it.
void DataBase::PushUndoStep(UndoStep step) {
  undo_.push_back(std::move(step));
  redo_.clear();
  if (undo_.size() > kMaxUndoSteps) undo_.erase(undo_.begin());
}

void DataBase::MarkStale(Boss& boss) { MarkStale(boss.GetUID(), kInvalidImpl); }

// Notes that the references of one implementation must be read again; kInvalidImpl stands for the
// whole object. Objects from freshFrom_ upward are reread in full anyway: with freshFrom_ at 10, a
// change to UID 12 adds nothing.
void DataBase::MarkStale(UID uid, ImplementationID implementation) const {
  if (uid >= freshFrom_) return;  // the whole object is read again
  if (!stale_.empty() && stale_.back() == std::pair(uid, implementation)) return;
  stale_.emplace_back(uid, implementation);
  // The same object changed over and over within one command marks it again each time.
  if (stale_.size() >= 2 * staleCompacted_ + 1024) CompactStale();
}

// Removes duplicates and remembers the remaining size, from which MarkStale derives the next
// limit. The first compaction comes at 1024 marks; if 600 remain, the next comes at 2 * 600 + 1024
// = 2224, so sorting stays rare compared with marking.
void DataBase::CompactStale() const {
  if (!std::is_sorted(stale_.begin(), stale_.end())) std::sort(stale_.begin(), stale_.end());
  stale_.erase(std::unique(stale_.begin(), stale_.end()), stale_.end());
  staleCompacted_ = stale_.size();
}

// held_ maps a holder to the UIDs it refers to and referrers_ is its inverse; both must change
// together. If a holder had {7, 8} and now reports {9, 8, 8}, its key leaves 7 and 8, and is then
// entered for 8 and 9. An empty list leaves no entry in either map.
void DataBase::SetReferences(UID holder, ImplementationID implementation, std::vector<UID> referenced) const {
  auto key = std::pair(holder, implementation);
  if (auto old = held_.find(key); old != held_.end()) {
    for (UID uid : old->second)
      if (auto found = referrers_.find(uid); found != referrers_.end()) {
        found->second.erase(key);
        if (found->second.empty()) referrers_.erase(found);
      }
    held_.erase(old);
  }
  std::sort(referenced.begin(), referenced.end());
  referenced.erase(std::unique(referenced.begin(), referenced.end()), referenced.end());
  if (referenced.empty()) return;
  for (UID uid : referenced) referrers_[uid].insert(key);
  held_.emplace(key, std::move(referenced));
}

void DataBase::ForgetReferences(UID holder) const {
  // The keys are collected first because SetReferences erases from held_, which would invalidate
  // the iterator of a direct loop.
  std::vector<ImplementationID> implementations;
  for (auto held = held_.lower_bound({holder, ImplementationID(0)});
       held != held_.end() && held->first.first == holder; ++held)
    implementations.push_back(held->first.second);
  for (ImplementationID implementation : implementations) SetReferences(holder, implementation, {});
  std::erase_if(stale_, [&](const auto& key) { return key.first == holder; });
  staleCompacted_ = std::min(staleCompacted_, stale_.size());
}

void DataBase::RereadReferences(UID uid, ImplementationID implementation, ReadWriteProc readWrite,
                                IKXUnknown* object) const {
  if (!object || !readWrite) {
    SetReferences(uid, implementation, {});
    return;
  }
  // The object is written to a stream that discards the bytes; only the UIDs reported on the way
  // matter. If the procedure throws, the list is incomplete, and the earlier references are kept
  // instead.
  ByteStream sink = ByteStream::Discarding();
  ReferenceCollector collector;
  sink.SetReferenceRecorder(&collector);
  try {
    readWrite(object, &sink, implementation);
  } catch (...) {
    return;
  }
  SetReferences(uid, implementation, std::move(collector.referenced));
}

// An implementation that was never made holds its defaults, which refer to nothing.
void DataBase::RereadReferences(UID uid) const {
  Boss* boss = Find(uid);
  if (!boss) return;
  for (const auto& [implementation, readWrite] : boss->PersistentImplementations())
    RereadReferences(uid, implementation, readWrite, boss->Existing(implementation));
}

void DataBase::RefreshReferences() const {
  CompactStale();
  // The loop goes by index and copies the pair, so that marks added while an object is written
  // cannot leave it with a dangling iterator or reference.
  for (std::size_t i = 0; i < stale_.size(); ++i) {
    const auto [uid, implementation] = stale_[i];
    if (!implementation.IsValid()) {
      RereadReferences(uid);
      continue;
    }
    Boss* boss = Find(uid);
    ReadWriteProc readWrite = boss ? boss->ReadWriteOf(implementation) : nullptr;
    RereadReferences(uid, implementation, readWrite, readWrite ? boss->Instance(implementation) : nullptr);
  }
  // The UIDs are listed before any of these objects is written, so no iterator into entries_ is
  // held while their code runs.
  std::vector<UID> fresh;
  for (auto entry = entries_.lower_bound(freshFrom_); entry != entries_.end(); ++entry)
    fresh.push_back(entry->first);
  for (UID uid : fresh) RereadReferences(uid);
  // Inside a command the data may change again after this question without a further PreDirty.
  if (!CommandProcessor::Get().InCommand()) {
    // The index is now complete: the marks can go, and objects created from here on are found
    // through freshFrom_. Inside a command both stay, and the next question rereads the same
    // objects.
    stale_.clear();
    staleCompacted_ = 0;
    freshFrom_ = UID(nextUID_);
  }
}

// Brings the index up to date first, so a question after many changes pays for them. A UID that
// nothing refers to gives an empty list, while a deleted one may still have referrers.
std::vector<std::pair<UID, ImplementationID>> DataBase::GetReferrers(UID uid) const {
  RefreshReferences();
  std::vector<std::pair<UID, ImplementationID>> referrers;
  if (auto found = referrers_.find(uid); found != referrers_.end())
    referrers.assign(found->second.begin(), found->second.end());
  return referrers;
}

// Builds the whole image in memory before it touches the file, so an implementation that fails to
// write leaves the old file alone. The order of the fields must match Parse. The earlier form
// differs in the root's class and the ID of its spread list; the live objects stay as they are.
Status DataBase::Save(const std::filesystem::path& file, StoredForm form) {
  const bool earlier = form == StoredForm::kEarlier;
  if (CommandProcessor::Get().InCommand())
    return Status::Failure(fmt::format("{}: cannot be saved while a command runs", file.string()));
  ByteStream out;
  out.Put32(kMagic);
  out.Put32(kFormatVersion);
  out.Put32(root_.Get());
  out.Put32(workspace_.Get());
  // Stored so that the UIDs of deleted objects are not given out again after the database is
  // reopened.
  out.Put32(nextUID_);
  out.Put32(std::uint32_t(versions_.size()));
  for (const auto& [plugin, version] : versions_) {
    out.Put32(plugin.Get());
    out.Put32(std::uint32_t(version.major));
    out.Put32(std::uint32_t(version.minor));
  }
  out.Put32(std::uint32_t(entries_.size()));
  for (const auto& [uid, entry] : entries_) {
    Boss& boss = *entry.boss;
    auto persistent = boss.PersistentImplementations();
    const std::vector<StoredImplementation>& preserved = std::as_const(boss).Preserved();
    const bool earlierRoot = earlier && uid == root_;
    out.Put32(uid.Get());
    out.Put32((earlierRoot ? kEarlierDocumentClass : entry.cls).Get());
    // The count covers both loops below: the implementations written now and the preserved bytes,
    // which go back unchanged. If it differed from what follows, Parse would misread the rest.
    out.Put32(std::uint32_t(persistent.size() + preserved.size()));
    for (auto [id, readWrite] : persistent) {
      std::vector<std::uint8_t> bytes;
      if (!Write(boss, id, readWrite, bytes))
        return Status::Failure(fmt::format("{}: the data of UID {} (implementation 0x{:X}) cannot be written",
                                           file.string(), uid.Get(), id.Get()));
      out.Put32((earlierRoot && id == impl::kSpreadList ? impl::kSpreadUIDList : id).Get());
      out.Put32(std::uint32_t(bytes.size()));
      out.PutBytes(bytes);
    }
    for (const auto& kept : preserved) {
      out.Put32(kept.id.Get());
      out.Put32(std::uint32_t(kept.bytes.size()));
      out.PutBytes(kept.bytes);
    }
  }
  out.Put32(Checksum(out.Bytes()));
  if (Status written = WriteReplacing(file, out.Bytes()); !written) return written;
  modified_ = false;
  file_ = TsFile(file);
  return {};
}

// On failure returns null and sets `error`, with the file name in front. The stages depend on one
// another: conversion works on stored bytes, Load needs the final classes, and the responders need
// live objects.
std::unique_ptr<DataBase> DataBase::Open(const std::filesystem::path& file, Kind kind, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = fmt::format("{}: {}", file.string(), why);
    return nullptr;
  };
  std::string why;
  auto bytes = ReadWholeFile(file, why);
  if (!bytes) return fail(why);
  StoredDataBase stored;
  if (why = Parse(*bytes, stored); !why.empty()) return fail(why);
  // Frees the raw image before the bosses are made; the objects hold their own copies of the
  // bytes.
  bytes.reset();

  ClassID rootClass = kind == Kind::kDocument ? kDocumentClass : kApplicationRootClass;
  auto root = std::find_if(stored.objects.begin(), stored.objects.end(),
                           [&](const StoredObject& object) { return object.uid == stored.root; });
  if (root->cls != rootClass && !(kind == Kind::kDocument && root->cls == kEarlierDocumentClass))
    return fail(kind == Kind::kDocument ? "is not a document" : "is not an application database");

  std::unique_ptr<DataBase> database(new DataBase(kind));
  database->loading_ = true;
  database->root_ = stored.root;
  database->workspace_ = stored.workspace;
  database->nextUID_ = stored.nextUID;
  database->versions_ = stored.versions;
  // Conversion providers get the database as their context, so it must know the UIDs and classes
  // before a boss exists.
  for (const auto& object : stored.objects) database->entries_[object.uid] = Entry{object.cls, {}};

  // Called after each conversion step. Rebuilding the entries drops objects the step removed and
  // shows the next step the new classes.
  auto classesOf = [&](const std::vector<StoredObject>& objects) {
    database->entries_.clear();
    database->lastFound_ = {};
    for (const auto& object : objects) database->entries_[object.uid] = Entry{object.cls, {}};
  };
  SetDataBaseBeingConverted(database.get());
  why = ConvertStoredObjects(*database, stored.objects, stored.versions, classesOf);
  SetDataBaseBeingConverted(nullptr);
  if (!why.empty()) return fail(why);
  // A conversion can remove any object by giving it an invalid class, so what Parse checked has to
  // be checked again.
  if (!database->entries_.contains(database->root_) || !database->entries_.contains(database->workspace_))
    return fail("lost its root in conversion");
  if (why = database->Load(stored.objects); !why.empty()) return fail(why);

  database->loading_ = false;
  // Cleared before the responders run, so that a document they repair counts as modified, while
  // one they leave alone does not.
  database->modified_ = false;
  database->file_ = TsFile(file);
  if (kind == Kind::kDocument) {
    database->RespondToOpening(stored.versions);
    database->UpgradeEarlierRoot();
  }
  // The responders were given the recorded versions, and the current ones are entered afterwards.
  // A plug-in that is not among the current ones keeps its recorded version, which still describes
  // its preserved data.
  for (const auto& [plugin, version] : CurrentDataVersions()) database->versions_[plugin] = version;
  return database;
}

std::string DataBase::Load(std::vector<StoredObject>& objects) {
  // All bosses are installed before any data is read, so an implementation can look up another
  // object while reading, whatever their order in the file.
  for (const auto& object : objects) {
    Boss* raw = Boss::New(object.cls, true);
    Install(object.uid, object.cls, Ref<Boss>::Adopt(raw));
  }
  // Install has marked the loaded objects, but the loop below records their references while it
  // reads them. Without this reset the first GetReferrers would write out every object again.
  stale_.clear();
  staleCompacted_ = 0;
  freshFrom_ = UID(nextUID_);
  for (auto& object : objects) {
    Boss& boss = *Find(object.uid);
    for (auto& stored : object.implementations) {
      ReadWriteProc readWrite = boss.ReadWriteOf(stored.id);
      IKXUnknown* instance = readWrite ? boss.Instance(stored.id) : nullptr;
      if (!instance) {
        // With no procedure or instance to read them, the bytes are kept as they are, and Save
        // writes them back.
        boss.Preserved().push_back(std::move(stored));
        continue;
      }
      ByteStream in(stored.bytes);
      ReferenceCollector collector;
      in.SetReferenceRecorder(&collector);
      try {
        readWrite(instance, &in, stored.id);
      } catch (...) {
        return fmt::format("is damaged: the data of UID {} (implementation 0x{:X}) cannot be read",
                           object.uid.Get(), stored.id.Get());
      }
      // A procedure that asks for more than was stored need not throw; the stream's state shows
      // it.
      if (in.GetStreamState() != StreamState::kGood)
        return fmt::format("is damaged: the data of UID {} (implementation 0x{:X}) ends early",
                           object.uid.Get(), stored.id.Get());
      SetReferences(object.uid, stored.id, std::move(collector.referenced));
    }
  }
  return {};
}

// The root of the earlier form listed its spreads as a plain UID list, stored as the spread list is
// now. The responders have repaired the document in that form; from here it is a current one.
void DataBase::UpgradeEarlierRoot() {
  ChangeRootForm(kEarlierDocumentClass, kDocumentClass, impl::kSpreadUIDList, impl::kSpreadList);
}

// The root's data goes over to a root of the other form; only its list of spreads changes name.
void DataBase::ChangeRootForm(ClassID from, ClassID to, ImplementationID spreadsFrom,
                              ImplementationID spreadsTo) {
  // Does nothing unless the root has the class `from`, so Open can call it for current documents
  // as well.
  auto root = entries_.find(root_);
  if (root == entries_.end() || root->second.cls != from) return;
  ObjectState state = Capture(*root->second.boss);
  // The ID must change before Restore: the new root is matched by ID, and data under an ID it has
  // no procedure for would end up among its preserved data.
  for (auto& stored : state.implementations)
    if (stored.id == spreadsFrom) stored.id = spreadsTo;
  Ref<Boss> changed = Ref<Boss>::Adopt(Boss::New(to, true));
  // Uninstall, Install and Restore each set the flag, but a change of form alone should not count
  // as an edit, so the earlier value is put back at the end.
  const bool modified = modified_;
  // What the old root referred to is read again from the new one.
  Uninstall(root_);
  Install(root_, to, changed);
  Restore(*changed, state);
  modified_ = modified;
}

void DataBase::RespondToOpening(const std::map<PluginID, VersionID>& recorded) {
  Ref<ISignalMgr> signal = CreateObject<ISignalMgr>(kSignalManagerClass);
  Ref<IDocumentSignalData> data = Query<IDocumentSignalData>(signal);
  // Without a signal or its data there is nothing to hand to the responders, and opening goes on
  // without them.
  if (!signal || !data) return;
  static_cast<DocumentSignalData*>(data.get())->Set(UIDRef{this, root_}, DocumentSignalKind::kOpen, recorded);
  // Repairs on opening may run commands; opening still leaves nothing to undo.
  BeginTransaction();
  for (const auto& provider : ServiceProviders(kResponderService))
    if (auto responder = Query<IResponder>(provider)) responder->Respond(signal.get());
  EndTransaction();
}

namespace testing {
// Only the file takes the earlier form. As with any successful Save, the document is then
// unmodified and belongs to that file.
Status SaveInEarlierForm(IDataBase* document, const std::filesystem::path& file) {
  DataBase* database = DataBase::From(document);
  if (!database || database->GetKind() != DataBase::Kind::kDocument)
    return Status::Failure(file.string() + ": no document to save");
  return database->Save(file, DataBase::StoredForm::kEarlier);
}

// Changes the live root instead of a file, with the arguments of UpgradeEarlierRoot reversed, so
// the two undo each other.
void TakeEarlierForm(IDataBase* document) {
  if (DataBase* database = DataBase::From(document))
    database->ChangeRootForm(kDocumentClass, kEarlierDocumentClass, impl::kSpreadList, impl::kSpreadUIDList);
}

// Repeats just the signal of opening. Without a version the map is empty, as for a file that
// recorded nothing; otherwise it names this one plug-in. The database's own versions and root form
// are not touched here.
void RespondAsOpened(IDataBase* document, PluginID plugin, std::optional<VersionID> version) {
  DataBase* database = DataBase::From(document);
  if (!database) return;
  std::map<PluginID, VersionID> recorded;
  if (version) recorded[plugin] = *version;
  database->RespondToOpening(recorded);
}
}  // namespace testing

}  // namespace host
