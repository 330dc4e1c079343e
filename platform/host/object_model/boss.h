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
  IKXUnknown* QueryIfMade(InterfaceID iid) const override;

  // Where the object lives; a null database for none.
  void Place(DataBase* database, UID uid);
  DataBase* Database() const { return database_; }
  UID GetUID() const { return uid_; }
  const ClassLayout& Layout() const;
  // The object of one of the class's implementations, made on first use; null when it cannot be.
  IKXUnknown* Instance(ImplementationID implementation) const;
  // The object of an implementation if it was made already, else null.
  IKXUnknown* Existing(ImplementationID implementation) const;
  // The implementations that the host streams, in class order, with their ReadWrite.
  std::vector<std::pair<ImplementationID, ReadWriteProc>> PersistentImplementations() const;
  // The ReadWrite of a persistent implementation of the boss, or null.
  ReadWriteProc ReadWriteOf(ImplementationID implementation) const;
  // Stored data that no implementation of the boss reads, kept so that saving writes it back.
  std::vector<StoredImplementation>& Preserved();
  const std::vector<StoredImplementation>& Preserved() const;
  // Destroys every implementation; the boss stays an empty shell until its last release.
  void Shed();
  bool IsShed() const { return shed_; }

  // Sheds every live boss (at the end of a session, before plug-ins unload).
  static void ShedAll();
  // Tells every boss of a closing database that it lives nowhere now.
  static void Unplace(const DataBase* database);
  static std::size_t LiveCount();

  // Bosses live in the object model's pool (object_memory.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);

 private:
  // The objects of a boss lie in one block (boss.cpp), made when it is first asked for one: a
  // document holds many bosses.
  class Slots;
  static constexpr std::size_t kNoSlot = ~std::size_t{0};

  Boss(ClassID cls, std::shared_ptr<const ClassLayout> layout);
  ~Boss();
  // What a slot holds while its object is made, and once it cannot be.
  static IKXUnknown* Constructing();
  static IKXUnknown* Failed();
  // Takes the class's layout anew once the model's declarations changed: asked at every query.
  void Refresh() const {
    if (generation_ != ObjectModel::Generation()) Rebind();
  }
  void Rebind() const;
  // The slot of an implementation: one of the layout's (at its index there), or one that the class
  // no longer has but the boss made before; kNoSlot for one it never had.
  std::size_t FindSlot(ImplementationID id) const;
  ImplementationID IdAt(std::size_t slot) const;
  const ImplementationProcs* ProcsAt(std::size_t slot) const;
  void MakeSlots() const;
  IKXUnknown* Instance(std::size_t slot) const;
  // Destroys every implementation, the last made first.
  void DestroyAll() const;
  void Link();
  void Unlink();

  ClassID class_;
  UID uid_ = kInvalidUID;
  mutable std::shared_ptr<const ClassLayout> layout_;
  mutable std::uint64_t generation_;
  mutable Slots* slots_ = nullptr;
  DataBase* database_ = nullptr;
  std::unique_ptr<std::vector<StoredImplementation>> preserved_;
  // Every live boss, so that a session can shed what is left at its end.
  Boss* previous_ = nullptr;
  Boss* next_ = nullptr;
  mutable std::int32_t references_ = 1;
  mutable std::uint16_t slotsHeld_ = 0;  // while objects are made or destroyed: the block stays put
  bool shed_ = false;
  mutable bool dying_ = false;
};

}  // namespace host
