#include "boss.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "../database/data_base.h"

namespace host {

namespace {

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

// One allocation: this header, then a slot for each implementation of the class (in the layout's
// order, then those the class no longer has), their IDs, and the slots in the order their objects
// were made, so that they are destroyed in reverse.
class alignas(void*) Boss::Slots {
 public:
  static Slots* Make(std::size_t count) {
    void* memory = ::operator new(sizeof(Slots) +
                                  count * (sizeof(Slot) + sizeof(ImplementationID) + sizeof(std::uint16_t)));
    return new (memory) Slots(count);
  }
  static void Free(Slots* slots) { ::operator delete(slots); }

  std::size_t Count() const { return count_; }
  Slot& At(std::size_t i) { return SlotArray()[i]; }
  ImplementationID& IdAt(std::size_t i) { return Ids()[i]; }
  std::size_t IndexOf(const Slot& slot) { return std::size_t(&slot - SlotArray()); }
  Slot* Find(ImplementationID id) {
    for (std::size_t i = 0; i < count_; ++i)
      if (Ids()[i] == id) return &At(i);
    return nullptr;
  }

  void Constructed(std::size_t i) { Order()[constructed_++] = std::uint16_t(i); }
  std::size_t ConstructedCount() const { return constructed_; }
  std::size_t ConstructedAt(std::size_t n) { return Order()[n]; }
  // The slot made last, taken off the order; the count of slots made must be above 0.
  std::size_t PopConstructed() { return Order()[--constructed_]; }

 private:
  explicit Slots(std::size_t count) : count_(std::uint16_t(count)) {
    std::uninitialized_default_construct_n(SlotArray(), count);
    std::uninitialized_value_construct_n(Ids(), count);
  }
  Slot* SlotArray() { return reinterpret_cast<Slot*>(this + 1); }
  ImplementationID* Ids() { return reinterpret_cast<ImplementationID*>(SlotArray() + count_); }
  std::uint16_t* Order() { return reinterpret_cast<std::uint16_t*>(Ids() + count_); }

  std::uint16_t count_;
  std::uint16_t constructed_ = 0;
};

Boss* Boss::New(ClassID cls, bool evenIfUnknown) {
  auto layout = ObjectModel::Get().Layout(cls);
  if (!layout && !evenIfUnknown) return nullptr;
  return new Boss(cls, std::move(layout));
}

Boss::Boss(ClassID cls, std::shared_ptr<const ClassLayout> layout)
    : class_(cls), layout_(std::move(layout)), generation_(ObjectModel::Get().Generation()) {
  Link();
}

Boss::~Boss() {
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

void Boss::DestroyAll() const {
  if (!slots_) return;
  while (slots_->ConstructedCount() > 0) {
    const std::size_t at = slots_->PopConstructed();
    Slot& slot = slots_->At(at);
    const std::vector<const ImplementationProcs*>* procs = layout_ ? &layout_->procs : nullptr;
    const ImplementationProcs* own = procs && at < procs->size() ? (*procs)[at] : nullptr;
    if (!own)
      if (const ImplementationRecord* record = ObjectModel::Get().FindImplementation(slots_->IdAt(at)))
        own = &record->procs;
    if (own) own->destroy(slot.object);
    ::operator delete(slot.memory);
    slot = {nullptr, Failed()};
  }
}

// Picks up add-ins declared after the boss was made (plug-in add-ins on the session, say). Objects
// made already keep their place; those the class no longer has stay until the end.
void Boss::Refresh() const {
  const ObjectModel& model = ObjectModel::Get();
  // A constructor may be running with a slot of the block in hand: the block stays until it is done.
  if (generation_ == model.Generation() || constructing_ > 0) return;
  generation_ = model.Generation();
  auto layout = model.Layout(class_);
  if (!layout || layout == layout_) return;
  if (slots_) {
    const std::vector<ImplementationID>& now = layout->implementations;
    std::vector<std::size_t> kept;  // old slots with objects that the new layout lacks
    for (std::size_t i = 0; i < slots_->Count(); ++i) {
      const Slot& slot = slots_->At(i);
      if (slot.object && slot.object != Failed() &&
          std::find(now.begin(), now.end(), slots_->IdAt(i)) == now.end())
        kept.push_back(i);
    }
    Slots* block = Slots::Make(now.size() + kept.size());
    std::vector<std::size_t> moved(slots_->Count());
    for (std::size_t i = 0; i < now.size(); ++i) block->IdAt(i) = now[i];
    for (std::size_t i = 0; i < kept.size(); ++i) block->IdAt(now.size() + i) = slots_->IdAt(kept[i]);
    for (std::size_t i = 0; i < slots_->Count(); ++i)
      if (Slot* to = block->Find(slots_->IdAt(i))) {
        *to = slots_->At(i);
        moved[i] = block->IndexOf(*to);
      }
    for (std::size_t n = 0; n < slots_->ConstructedCount(); ++n)
      block->Constructed(moved[slots_->ConstructedAt(n)]);
    Slots::Free(slots_);
    slots_ = block;
  }
  layout_ = std::move(layout);
}

const ClassLayout& Boss::Layout() const {
  Refresh();
  return layout_ ? *layout_ : EmptyLayout();
}

Boss::Slot* Boss::FindSlot(ImplementationID id) const {
  if (slots_)
    if (Slot* slot = slots_->Find(id)) return slot;
  if (!layout_) return nullptr;
  const std::vector<ImplementationID>& implementations = layout_->implementations;
  const auto found = std::find(implementations.begin(), implementations.end(), id);
  return found == implementations.end() ? nullptr : SlotAt(std::size_t(found - implementations.begin()));
}

Boss::Slot* Boss::SlotAt(std::size_t layoutIndex) const {
  if (!slots_) {
    const std::vector<ImplementationID>& implementations = layout_->implementations;
    slots_ = Slots::Make(implementations.size());
    for (std::size_t i = 0; i < implementations.size(); ++i) slots_->IdAt(i) = implementations[i];
  }
  return &slots_->At(layoutIndex);
}

IKXUnknown* Boss::Instance(ImplementationID implementation) const {
  if (shed_ || dying_) return nullptr;
  Slot* slot = FindSlot(implementation);
  return slot ? Instance(slots_->IndexOf(*slot)) : nullptr;
}

IKXUnknown* Boss::Existing(ImplementationID implementation) const {
  const Slot* slot = slots_ && !shed_ && !dying_ ? slots_->Find(implementation) : nullptr;
  return slot && slot->object != Failed() ? slot->object : nullptr;
}

IKXUnknown* Boss::Instance(std::size_t at) const {
  if (shed_ || dying_) return nullptr;
  Slot& wanted = slots_->At(at);
  if (wanted.object) return wanted.object == Failed() ? nullptr : wanted.object;
  if (wanted.memory) return nullptr;  // its constructor asks for it
  const ImplementationID id = slots_->IdAt(at);
  const ImplementationProcs* procs = layout_ && at < layout_->procs.size() ? layout_->procs[at] : nullptr;
  if (!procs)
    if (const ImplementationRecord* record = ObjectModel::Get().FindImplementation(id))
      procs = &record->procs;
  if (!procs) return nullptr;  // perhaps registered later
  wanted.memory = ::operator new(std::max<std::size_t>(procs->size(), 1));
  IKXUnknown* object = nullptr;
  ++constructing_;
  try {
    object = procs->create(wanted.memory, const_cast<Boss*>(this));
  } catch (...) {
    std::fprintf(stderr, "host: implementation 0x%X failed to construct\n", id.Get());
  }
  --constructing_;
  Slot& slot = slots_->At(at);
  if (!object) {
    ::operator delete(slot.memory);
    slot = {nullptr, Failed()};
    return nullptr;
  }
  slot.object = object;
  slots_->Constructed(at);
  return object;
}

IKXUnknown* Boss::QueryInterface(InterfaceID iid) const {
  if (dying_) return nullptr;
  if (iid == IBoss::kDefaultIID || iid == IKXUnknown::kDefaultIID) {
    AddRef();
    return const_cast<Boss*>(this);
  }
  if (shed_) return nullptr;
  auto index = Layout().IndexOf(iid);
  if (!index) return nullptr;
  SlotAt(*index);
  IKXUnknown* object = Instance(*index);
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
      if (slots_->At(i).object == implementation) id = slots_->IdAt(i);
  if (id.IsValid()) database_->PreDirty(*this, id);
}

void Boss::Place(DataBase* database, UID uid) {
  database_ = database;
  uid_ = database ? uid : kInvalidUID;
}

std::vector<std::pair<ImplementationID, ReadWriteProc>> Boss::PersistentImplementations() const {
  return Layout().persistent;
}

ReadWriteProc Boss::ReadWriteOf(ImplementationID implementation) const {
  Slot* slot = slots_ ? slots_->Find(implementation) : nullptr;
  if (slot && slot->object && slot->object != Failed()) {
    const std::size_t at = slots_->IndexOf(*slot);
    if (layout_ && at < layout_->procs.size() && layout_->procs[at]) return layout_->procs[at]->readWrite;
  } else if (!slot && (!layout_ || std::find(layout_->implementations.begin(), layout_->implementations.end(),
                                             implementation) == layout_->implementations.end())) {
    return nullptr;
  }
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
  shed_ = true;
  DestroyAll();
  Release();
}

void Boss::ShedAll() {
  // Keep every boss alive while the others shed, so that none is freed in the middle.
  for (int round = 0; round < 8; ++round) {
    std::vector<Boss*> live;
    for (Boss* boss = FirstLiveBoss(); boss; boss = boss->next_)
      if (!boss->shed_) live.push_back(boss);
    if (live.empty()) return;
    for (Boss* boss : live) boss->AddRef();
    for (Boss* boss : live) boss->Shed();
    for (Boss* boss : live) boss->Release();
  }
}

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
