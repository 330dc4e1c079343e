/*
 * Makes the implementations of a boss on first query, keeps them in one block of slots and
 * destroys them in reverse order of making. A query refreshes the class layout, maps the interface
 * ID to a slot and has Instance construct the object there if the slot is still empty. One
 * reference count serves the boss and its interfaces, and the boss deletes itself when it reaches
 * zero. Live bosses are linked in one list, which ShedAll and Unplace walk. The flags dying_ and
 * shed_ turn queries away during teardown, and slotsHeld_ keeps the block in place while a
 * constructor or destructor runs.
 */
#include "boss.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "../database/data_base.h"
#include "object_memory.h"

namespace host {

namespace {

// Head of the list threaded through next_ and previous_; callers assign through the returned
// reference to change it.
Boss*& FirstLiveBoss() {
  static Boss* first = nullptr;
  return first;
}

const ClassLayout& EmptyLayout() {
  static const ClassLayout empty;
  return empty;
}

const std::vector<StoredImplementation>& NothingPreserved() {
  static const std::vector<StoredImplementation> none;
  return none;
}

}  // namespace

// One allocation: this header, then for each implementation of the class (in the layout's order,
// then those the class no longer has) its object, the IDs of those the class no longer has, the
// slots in the order their objects were made (destroyed in reverse), and where in its memory each
// object lies, which is how its memory is found again.
class alignas(void*) Boss::Slots {
 public:
  // An offset is stored in one byte, so an object may start at most 255 bytes into its memory.
  static constexpr std::size_t kMaxOffset = 0xFF;

  // The first `indexed` slots follow the class layout; the other count - indexed slots are for
  // objects the class no longer has and carry their own IDs.
  static Slots* Make(std::size_t count, std::size_t indexed) {
    return new (ObjectMemory::Get().allocate(Bytes(count, indexed), alignof(Slots))) Slots(count, indexed);
  }
  static void Free(Slots* slots) {
    // The size is worked out again from the two counts, so they must stay as Make set them.
    if (slots) ObjectMemory::Get().deallocate(slots, Bytes(slots->count_, slots->indexed_), alignof(Slots));
  }

  std::size_t Count() const { return count_; }
  std::size_t Indexed() const { return indexed_; }
  IKXUnknown*& ObjectAt(std::size_t i) { return Objects()[i]; }
  ImplementationID& OrphanAt(std::size_t i) { return Orphans()[i - indexed_]; }
  // An object whose interface is not its first base may start, say, 8 bytes into its memory;
  // taking the stored offset off leads back to the address that was allocated.
  void* MemoryAt(std::size_t i) { return reinterpret_cast<char*>(Objects()[i]) - Offsets()[i]; }
  std::size_t FindOrphan(ImplementationID id) {
    for (std::size_t i = indexed_; i < count_; ++i)
      if (OrphanAt(i) == id) return i;
    return kNoSlot;
  }

  void Made(std::size_t i, IKXUnknown* object, std::size_t offset) {
    Objects()[i] = object;
    Offsets()[i] = std::uint8_t(offset);
    Order()[constructed_++] = std::uint16_t(i);
  }
  // Copies the object and its offset but not its place in the making order, which the caller adds
  // with Constructed.
  void Move(std::size_t i, Slots& to, std::size_t at) {
    to.Objects()[at] = Objects()[i];
    to.Offsets()[at] = Offsets()[i];
  }
  std::size_t ConstructedCount() const { return constructed_; }
  std::size_t ConstructedAt(std::size_t n) { return Order()[n]; }
  void Constructed(std::size_t i) { Order()[constructed_++] = std::uint16_t(i); }
  // The slot made last, taken off the order; the count of slots made must be above 0.
  std::size_t PopConstructed() { return Order()[--constructed_]; }

 private:
  static std::size_t Bytes(std::size_t count, std::size_t indexed) {
    return sizeof(Slots) + count * (sizeof(IKXUnknown*) + 2 * sizeof(std::uint16_t) + 1) +
           (count - indexed) * sizeof(ImplementationID);
  }
  Slots(std::size_t count, std::size_t indexed)
      : count_(std::uint16_t(count)), indexed_(std::uint16_t(indexed)) {
    // Null in a slot means that its object has not been made yet.
    std::uninitialized_value_construct_n(Objects(), count);
    std::uninitialized_value_construct_n(Orphans(), count - indexed);
  }
  // Aligning the class to void* makes its size a multiple of that alignment, so the pointers can
  // start right behind the header.
  IKXUnknown** Objects() { return reinterpret_cast<IKXUnknown**>(this + 1); }
  ImplementationID* Orphans() { return reinterpret_cast<ImplementationID*>(Objects() + count_); }
  std::uint16_t* Order() { return reinterpret_cast<std::uint16_t*>(Orphans() + (count_ - indexed_)); }
  std::uint8_t* Offsets() { return reinterpret_cast<std::uint8_t*>(Order() + count_); }

  std::uint16_t count_;
  std::uint16_t indexed_;
  std::uint16_t constructed_ = 0;
};

// An unknown class gives null unless evenIfUnknown is set; the boss then has no layout and answers
// only for IBoss and IKXUnknown until Rebind finds one.
Boss* Boss::New(ClassID cls, bool evenIfUnknown) {
  auto layout = ObjectModel::Get().Layout(cls);
  if (!layout && !evenIfUnknown) return nullptr;
  return new Boss(cls, std::move(layout));
}

void* Boss::operator new(std::size_t size) { return ObjectMemory::Get().allocate(size, alignof(Boss)); }

void Boss::operator delete(void* memory, std::size_t size) {
  ObjectMemory::Get().deallocate(memory, size, alignof(Boss));
}

Boss::Boss(ClassID cls, std::shared_ptr<const ClassLayout> layout)
    : class_(cls), layout_(std::move(layout)), generation_(ObjectModel::Generation()) {
  Link();
}

Boss::~Boss() {
  // Set first: implementations may add and release references while they are destroyed, and
  // without the flag the count could reach zero again and delete the boss twice.
  dying_ = true;
  DestroyAll();
  Slots::Free(slots_);
  Unlink();
}

void Boss::Link() {
  Boss*& first = FirstLiveBoss();
  next_ = first;
  if (first) first->previous_ = this;
  first = this;
}

void Boss::Unlink() {
  if (previous_)
    previous_->next_ = next_;
  else
    FirstLiveBoss() = next_;
  if (next_) next_->previous_ = previous_;
  previous_ = next_ = nullptr;
}

// This address and the one of Failed() are markers for the state of a slot. They point to no
// object, so a slot's value must be compared with both before it is used.
IKXUnknown* Boss::Constructing() {
  static char constructing;
  return reinterpret_cast<IKXUnknown*>(&constructing);
}

IKXUnknown* Boss::Failed() {
  static char failed;
  return reinterpret_cast<IKXUnknown*>(&failed);
}

void Boss::AddRef() const {
  if (!dying_) ++references_;
}

void Boss::Release() const {
  if (dying_) return;
  if (--references_ == 0) delete this;
}

// Needs slots_, and the layout_ the block was made for: slot numbers mean nothing against another
// layout.
ImplementationID Boss::IdAt(std::size_t slot) const {
  return slot < slots_->Indexed() ? layout_->implementations[slot] : slots_->OrphanAt(slot);
}

const ImplementationProcs* Boss::ProcsAt(std::size_t slot) const {
  if (slot < slots_->Indexed() && layout_->procs[slot]) return layout_->procs[slot];
  const ImplementationRecord* record = ObjectModel::Get().FindImplementation(IdAt(slot));
  return record ? &record->procs : nullptr;
}

void Boss::DestroyAll() const {
  if (!slots_) return;
  // Keeps Rebind from replacing the block while destructors run.
  ++slotsHeld_;
  while (slots_->ConstructedCount() > 0) {
    // Taken off the order before it is destroyed, so a nested call cannot destroy it again.
    // Objects made as A, B, C go as C, B, A.
    const std::size_t at = slots_->PopConstructed();
    void* memory = slots_->MemoryAt(at);
    // Its record stays until every boss has shed: found, unless a plug-in was forgotten too early.
    if (const ImplementationProcs* procs = ProcsAt(at)) {
      const std::size_t size = std::max<std::size_t>(procs->size(), 1);
      procs->destroy(slots_->ObjectAt(at));
      ObjectMemory::Get().deallocate(memory, size, ObjectMemory::AlignmentFor(size));
    }
    slots_->ObjectAt(at) = Failed();
  }
  --slotsHeld_;
}

// Picks up add-ins declared after the boss was made (plug-in add-ins on the session, say). Objects
// made already keep their place; those the class no longer has stay until the end.
void Boss::Rebind() const {
  const ObjectModel& model = ObjectModel::Get();
  // A constructor or destructor may be running with a slot of the block in hand: the block stays
  // until it is done.
  if (generation_ == model.Generation() || slotsHeld_ > 0) return;
  generation_ = model.Generation();
  auto layout = model.Layout(class_);
  // The generation is already noted, so an unknown or unchanged class is not looked up again until
  // the model changes.
  if (!layout || layout == layout_) return;
  if (slots_) {
    const std::vector<ImplementationID>& now = layout->implementations;
    std::vector<std::size_t> kept;  // slots with objects that the new layout lacks
    for (std::size_t i = 0; i < slots_->Count(); ++i) {
      IKXUnknown* object = slots_->ObjectAt(i);
      // A slot that was never made or has failed is dropped with its implementation.
      // Constructing() cannot turn up here, since slotsHeld_ is above 0 for as long as a slot
      // holds it.
      if (object && object != Failed() && std::find(now.begin(), now.end(), IdAt(i)) == now.end())
        kept.push_back(i);
    }
    // For example, with old slots A and B both made and a new layout of A and C, the block gets
    // three slots: A, C and then B as the kept one. moved becomes 0 for A and 2 for B.
    Slots* block = Slots::Make(now.size() + kept.size(), now.size());
    std::vector<std::size_t> moved(slots_->Count(), kNoSlot);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      block->OrphanAt(now.size() + i) = IdAt(kept[i]);
      moved[kept[i]] = now.size() + i;
    }
    for (std::size_t i = 0; i < slots_->Count(); ++i) {
      if (moved[i] == kNoSlot)
        if (auto found = std::find(now.begin(), now.end(), IdAt(i)); found != now.end())
          moved[i] = std::size_t(found - now.begin());
      // A Failed() mark moves too, so a failed construction is not tried again after a rebind.
      if (moved[i] != kNoSlot) slots_->Move(i, *block, moved[i]);
    }
    // Replays the making order with the new slot numbers, so destruction still runs in reverse.
    // Each slot in it holds an object and so has a new place.
    for (std::size_t n = 0; n < slots_->ConstructedCount(); ++n)
      block->Constructed(moved[slots_->ConstructedAt(n)]);
    Slots::Free(slots_);
    slots_ = block;
  }
  // Replaced last, because IdAt reads the old layout throughout the move.
  layout_ = std::move(layout);
}

const ClassLayout& Boss::Layout() const {
  Refresh();
  return layout_ ? *layout_ : EmptyLayout();
}

// Searches the class layout first and then the slots kept from an earlier one. It uses layout_ as
// it stands, without a refresh.
std::size_t Boss::FindSlot(ImplementationID id) const {
  if (!layout_) return kNoSlot;
  const std::vector<ImplementationID>& implementations = layout_->implementations;
  if (auto found = std::find(implementations.begin(), implementations.end(), id);
      found != implementations.end())
    return std::size_t(found - implementations.begin());
  return slots_ ? slots_->FindOrphan(id) : kNoSlot;
}

// Reads layout_ unchecked, so call it only once a slot has been found, which proves that there is
// a layout.
void Boss::MakeSlots() const {
  if (!slots_) slots_ = Slots::Make(layout_->implementations.size(), layout_->implementations.size());
}

IKXUnknown* Boss::Instance(ImplementationID implementation) const {
  if (shed_ || dying_) return nullptr;
  const std::size_t slot = FindSlot(implementation);
  if (slot == kNoSlot) return nullptr;
  MakeSlots();
  return Instance(slot);
}

// Never constructs: a slot that is empty, failed or still under construction gives null.
IKXUnknown* Boss::Existing(ImplementationID implementation) const {
  if (!slots_ || shed_ || dying_) return nullptr;
  const std::size_t slot = FindSlot(implementation);
  IKXUnknown* object = slot == kNoSlot ? nullptr : slots_->ObjectAt(slot);
  return object == Failed() || object == Constructing() ? nullptr : object;
}

IKXUnknown* Boss::Instance(std::size_t at) const {
  if (shed_ || dying_) return nullptr;
  // A constructor that asks for its own implementation ends here with null instead of recursing.
  if (IKXUnknown* object = slots_->ObjectAt(at))
    return object == Failed() || object == Constructing() ? nullptr : object;
  const ImplementationID id = IdAt(at);
  const ImplementationProcs* procs = ProcsAt(at);
  if (!procs) return nullptr;  // perhaps registered later
  // At least one byte, so that each object gets memory of its own; DestroyAll repeats this sum to
  // give the same size back.
  const std::size_t size = std::max<std::size_t>(procs->size(), 1);
  void* memory = ObjectMemory::Get().allocate(size, ObjectMemory::AlignmentFor(size));
  IKXUnknown* object = nullptr;
  slots_->ObjectAt(at) = Constructing();
  // A query from inside the constructor could otherwise rebind the boss and leave `at` pointing
  // into another block.
  ++slotsHeld_;
  try {
    object = procs->create(memory, const_cast<Boss*>(this));
  } catch (...) {
    std::fprintf(stderr, "host: implementation 0x%X failed to construct\n", id.Get());
  }
  --slotsHeld_;
  // The memory is found again from the object.
  const std::uintptr_t offset =
      object ? reinterpret_cast<std::uintptr_t>(object) - reinterpret_cast<std::uintptr_t>(memory) : 0;
  // An object placed before the memory makes the unsigned subtraction wrap to a huge value, so the
  // first test catches both sides.
  if (object && (offset >= size || offset > Slots::kMaxOffset)) {
    std::fprintf(stderr, "host: implementation 0x%X is not made in the memory the host gives it\n", id.Get());
    procs->destroy(object);
    object = nullptr;
  }
  if (!object) {
    ObjectMemory::Get().deallocate(memory, size, ObjectMemory::AlignmentFor(size));
    slots_->ObjectAt(at) = Failed();
    return nullptr;
  }
  // Recorded only after the constructor returns: implementations it asked for come earlier in the
  // order and are destroyed later, so they outlive this one.
  slots_->Made(at, object, offset);
  return object;
}

IKXUnknown* Boss::QueryInterface(InterfaceID iid) const {
  if (dying_) return nullptr;
  // Tested before shed_, so a shed boss still answers for itself.
  if (iid == IBoss::kDefaultIID || iid == IKXUnknown::kDefaultIID) {
    AddRef();
    return const_cast<Boss*>(this);
  }
  if (shed_) return nullptr;
  // Layout() may replace the block, so the index is taken after the refresh and used with the
  // block that matches it.
  auto index = Layout().IndexOf(iid);
  if (!index) return nullptr;
  MakeSlots();
  IKXUnknown* object = Instance(*index);
  // The reference counts on the boss, which is where the interface's own Release leads; a null
  // result adds none.
  if (object) AddRef();
  return object;
}

IKXUnknown* Boss::QueryIfMade(InterfaceID iid) const {
  if (iid == IBoss::kDefaultIID || iid == IKXUnknown::kDefaultIID) return QueryInterface(iid);
  IKXUnknown* object = Existing(GetImplementation(iid));
  if (object) AddRef();
  return object;
}

IDataBase* Boss::GetDataBase() const { return database_; }

UIDRef Boss::GetUIDRef() const { return database_ ? UIDRef{database_, uid_} : UIDRef{}; }

ImplementationID Boss::GetImplementation(InterfaceID iid) const { return Layout().Find(iid); }

void Boss::PreDirty(const IKXUnknown* implementation, ImplementationID property, bool /*mark*/) {
  if (!database_ || shed_) return;
  ImplementationID id = property;
  if (slots_)
    for (std::size_t i = 0; i < slots_->Count(); ++i)
      if (slots_->ObjectAt(i) == implementation) id = IdAt(i);
  if (id.IsValid()) database_->PreDirty(*this, id);
}

void Boss::Place(DataBase* database, UID uid) {
  database_ = database;
  // Without a database the UID is cleared as well, so the two are set or absent together.
  uid_ = database ? uid : kInvalidUID;
}

std::vector<std::pair<ImplementationID, ReadWriteProc>> Boss::PersistentImplementations() const {
  return Layout().persistent;
}

ReadWriteProc Boss::ReadWriteOf(ImplementationID implementation) const {
  const std::size_t slot = FindSlot(implementation);
  if (slot == kNoSlot) return nullptr;
  // Slots beyond the layout belong to implementations the class has dropped, and these are looked
  // up by ID.
  if (slot < layout_->procs.size() && layout_->procs[slot]) return layout_->procs[slot]->readWrite;
  const ImplementationRecord* record = ObjectModel::Get().FindImplementation(implementation);
  return record ? record->procs.readWrite : nullptr;
}

std::vector<StoredImplementation>& Boss::Preserved() {
  if (!preserved_) preserved_ = std::make_unique<std::vector<StoredImplementation>>();
  return *preserved_;
}

const std::vector<StoredImplementation>& Boss::Preserved() const {
  return preserved_ ? *preserved_ : NothingPreserved();
}

void Boss::Shed() {
  if (shed_ || dying_) return;
  AddRef();  // implementations may let go of their own boss while they are destroyed
  // Set before anything is destroyed, so that a destructor's query gets null and makes no new
  // object.
  shed_ = true;
  DestroyAll();
  Slots::Free(std::exchange(slots_, nullptr));
  // May delete the boss, so nothing may touch it afterwards.
  Release();
}

void Boss::ShedAll() {
  // Keep every boss alive while the others shed, so that none is freed in the middle.
  for (int round = 0; round < 8; ++round) {
    // Works on a copy of the list, since shedding can link and unlink bosses. Bosses made
    // meanwhile are picked up by the next round, up to eight rounds.
    std::vector<Boss*> live;
    for (Boss* boss = FirstLiveBoss(); boss; boss = boss->next_)
      if (!boss->shed_) live.push_back(boss);
    if (live.empty()) return;
    for (Boss* boss : live) boss->AddRef();
    for (Boss* boss : live) boss->Shed();
    for (Boss* boss : live) boss->Release();
  }
}

// The bosses stay alive but lose database and UID, so a later PreDirty on them does nothing.
void Boss::Unplace(const DataBase* database) {
  for (Boss* boss = FirstLiveBoss(); boss; boss = boss->next_)
    if (boss->database_ == database) boss->Place(nullptr, kInvalidUID);
}

std::size_t Boss::LiveCount() {
  std::size_t count = 0;
  for (const Boss* boss = FirstLiveBoss(); boss; boss = boss->next_) ++count;
  return count;
}

}  // namespace host
