#pragma once
// Inside the host only: a boss holds one object of each implementation of its class. The host
// allocates each object's memory; the implementation's procedures construct and destroy it.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "object_model.h"

namespace host {

class DataBase;

// The stored bytes of one implementation of an object.
struct StoredImplementation {
  ImplementationID id;
  std::vector<std::uint8_t> bytes;
};

class Boss final : public IBoss {
 public:
  // A boss of `cls` with one reference, or null when nothing declares the class. `evenIfUnknown`
  // makes an empty boss for such a class (a stored object whose plug-in is not loaded).
  static Boss* New(ClassID cls, bool evenIfUnknown = false);

  IKXUnknown* QueryInterface(InterfaceID iid) const override;
  void AddRef() const override;
  void Release() const override;

  ClassID GetClass() const override { return class_; }
  IDataBase* GetDataBase() const override;
  UIDRef GetUIDRef() const override;
  ImplementationID GetImplementation(InterfaceID iid) const override;
  void PreDirty(const IKXUnknown* implementation, ImplementationID property, bool mark) override;

  // Where the object lives; a null database for none.
  void Place(DataBase* database, UID uid);
  DataBase* Database() const { return database_; }
  UID GetUID() const { return uid_; }
  const ClassLayout& Layout() const;
  // The object of one of the class's implementations, made on first use; null when it cannot be.
  IKXUnknown* Instance(ImplementationID implementation) const;
  // The implementations that the host streams, in class order, with their ReadWrite.
  std::vector<std::pair<ImplementationID, ReadWriteProc>> PersistentImplementations() const;
  // The ReadWrite of a persistent implementation of the boss, or null.
  ReadWriteProc ReadWriteOf(ImplementationID implementation) const;
  // Stored data that no implementation of the boss reads, kept so that saving writes it back.
  std::vector<StoredImplementation>& Preserved() { return preserved_; }
  // Destroys every implementation; the boss stays an empty shell until its last release.
  void Shed();
  bool IsShed() const { return shed_; }

  // Sheds every live boss (at the end of a session, before plug-ins unload).
  static void ShedAll();
  // Tells every boss of a closing database that it lives nowhere now.
  static void Unplace(const DataBase* database);
  static std::size_t LiveCount();

 private:
  enum class SlotState : std::uint8_t { kEmpty, kConstructing, kLive, kFailed };
  // One for each implementation that has been asked for, in one array for the boss: a document holds
  // many bosses, and most of them use only some of their class's implementations.
  struct Slot {
    ImplementationID id;
    SlotState state = SlotState::kEmpty;
    const ImplementationProcs* procs = nullptr;  // the model's record, from construction on
    void* memory = nullptr;
    IKXUnknown* object = nullptr;
  };
  static constexpr std::uint16_t kNoSlot = 0xFFFF;

  Boss(ClassID cls, std::shared_ptr<const ClassLayout> layout);
  ~Boss();
  void Refresh() const;
  void Index() const;
  // The slot of an implementation of the class, made when first asked for; null for one it lacks.
  Slot* FindSlot(ImplementationID id) const;
  Slot& SlotAt(std::size_t layoutIndex) const;
  Slot* ExistingSlot(ImplementationID id) const;
  // Room for `count` slots; references to slots stay valid only until it grows.
  void ReserveSlots(std::size_t count) const;
  IKXUnknown* Instance(Slot& slot) const;
  void Destroy(Slot& slot) const;

  ClassID class_;
  mutable std::shared_ptr<const ClassLayout> layout_;
  mutable std::uint64_t generation_;
  mutable std::vector<Slot> slots_;
  mutable std::vector<std::uint16_t> byIndex_;      // parallel to the layout's implementations
  mutable std::vector<std::uint16_t> constructed_;  // slots in the order made; destroyed in reverse
  mutable std::int64_t references_ = 1;
  DataBase* database_ = nullptr;
  UID uid_ = kInvalidUID;
  std::vector<StoredImplementation> preserved_;
  bool shed_ = false;
  mutable bool dying_ = false;
};

}  // namespace host
