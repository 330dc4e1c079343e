#pragma once
// A database holds the persistent objects of one document, or of the application: each UID has a
// class and exactly one live boss while the object exists.

#include <compare>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tessaryn/file.h"
#include "tessaryn/unknown.h"

class IKXStream;

struct VersionID {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  bool operator==(const VersionID&) const = default;
  std::strong_ordering operator<=>(const VersionID& other) const {
    const std::strong_ordering byMajor = major <=> other.major;
    return std::is_neq(byMajor) ? byMajor : minor <=> other.minor;
  }
};

class IDataBase {
 public:
  virtual ~IDataBase() = default;

  // The interface `iid` of the live boss of `uid` with a reference added, or null.
  virtual IKXUnknown* Instantiate(UID uid, InterfaceID iid) = 0;
  virtual bool IsValidUID(UID uid) const = 0;
  virtual UID GetRootUID() const = 0;
  virtual ClassID GetClass(UID uid) const = 0;
  // The file the database was opened from or last saved to.
  virtual std::optional<TsFile> GetSysFile() const = 0;

  // A new object of class `cls`; undone and redone with the command that makes it.
  virtual UID NewUID(ClassID cls) = 0;
  virtual void DeleteUID(UID uid) = 0;
  // Brackets a change made outside any command: it leaves no undo step.
  virtual void BeginTransaction() = 0;
  virtual void EndTransaction() = 0;
  // Every live UID in ascending order.
  virtual std::vector<UID> GetAllUIDs() const = 0;
  virtual UID GetHighestUID() const = 0;
  virtual bool IsModified() const = 0;

  // The objects whose stored data refers to `uid` (through XferReference), each with the
  // implementation that holds the reference. Current without a save.
  virtual std::vector<std::pair<UID, ImplementationID>> GetReferrers(UID uid) const = 0;

  // The data version that a plug-in's data was stored with; none for a new database or when the
  // plug-in stored nothing.
  virtual std::optional<VersionID> GetPluginVersion(PluginID plugin) const = 0;
  virtual void SetPluginVersion(PluginID plugin, std::optional<VersionID> version) = 0;
};

inline IKXUnknown* UIDRef::Instantiate(InterfaceID iid) const {
  return database ? database->Instantiate(uid, iid) : nullptr;
}

inline std::ptrdiff_t UIDList::Location(UID uid) const {
  for (std::size_t i = 0; i < uids_.size(); ++i)
    if (uids_[i] == uid) return std::ptrdiff_t(i);
  return -1;
}

// On the root of each database: who refers to an object.
class IReferenceIteration : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1AC};
  // Each referrer with the implementation that holds the reference.
  virtual std::vector<std::pair<UID, ImplementationID>> GetReferrers(UID uid) const = 0;

 protected:
  ~IReferenceIteration() = default;
};

// Marks the application's and each document's workspace, which carry preferences and presets.
class IWorkspace : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x2201};

 protected:
  ~IWorkspace() = default;
};

// A UID list in stored form: a 32-bit count, then each UID as a reference.
class PersistUIDList : public UIDList {
 public:
  using UIDList::UIDList;
  // The count read is bounded by what the stream still holds.
  void ReadWriteReference(IKXStream* stream);
};

// A boss of class `cls` in no database (command bosses, streams, ports).
IKXUnknown* CreateObjectRaw(ClassID cls, InterfaceID iid);
template <class T>
Ref<T> CreateObject(ClassID cls, InterfaceID iid = T::kDefaultIID) {
  return Ref<T>::Adopt(static_cast<T*>(CreateObjectRaw(cls, iid)));
}
