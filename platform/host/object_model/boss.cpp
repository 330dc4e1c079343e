#include "boss.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_set>

#include "../database/data_base.h"

namespace host {

namespace {

std::unordered_set<Boss*>& LiveBosses() {
  static std::unordered_set<Boss*> live;
  return live;
}

const ClassLayout& EmptyLayout() {
  static const ClassLayout empty;
  return empty;
}

}  // namespace

Boss* Boss::New(ClassID cls, bool evenIfUnknown) {
  auto layout = ObjectModel::Get().Layout(cls);
  if (!layout && !evenIfUnknown) return nullptr;
  return new Boss(cls, std::move(layout));
}

Boss::Boss(ClassID cls, std::shared_ptr<const ClassLayout> layout)
    : class_(cls), layout_(std::move(layout)), generation_(ObjectModel::Get().Generation()) {
  Index();
  LiveBosses().insert(this);
}

Boss::~Boss() {
  dying_ = true;
  for (auto slot = constructed_.rbegin(); slot != constructed_.rend(); ++slot) Destroy(slots_[*slot]);
  constructed_.clear();
  LiveBosses().erase(this);
}

void Boss::AddRef() const {
  if (!dying_) ++references_;
}

void Boss::Release() const {
  if (dying_) return;
  if (--references_ == 0) delete this;
}

void Boss::Destroy(Slot& slot) const {
  if (slot.state == SlotState::kLive) slot.procs->destroy(slot.object);
  ::operator delete(slot.memory);
  slot.memory = nullptr;
  slot.object = nullptr;
  slot.state = SlotState::kFailed;
}

// Picks up add-ins declared after the boss was made (plug-in add-ins on the session, say).
void Boss::Refresh() const {
  const ObjectModel& model = ObjectModel::Get();
  if (generation_ == model.Generation()) return;
  generation_ = model.Generation();
  auto layout = model.Layout(class_);
  if (!layout) return;
  layout_ = std::move(layout);
  Index();
}

// Keeps the slots of implementations made already; those the class no longer has stay until the end.
void Boss::Index() const {
  byIndex_.clear();
  if (!layout_) return;
  byIndex_.reserve(layout_->implementations.size());
  for (ImplementationID id : layout_->implementations) {
    const Slot* slot = ExistingSlot(id);
    byIndex_.push_back(slot ? std::uint16_t(slot - slots_.data()) : kNoSlot);
  }
}

void Boss::ReserveSlots(std::size_t count) const {
  if (count <= slots_.capacity()) return;
  // Most bosses use a few of their implementations, the busiest nearly all: grow towards the class.
  const std::size_t most = layout_ ? layout_->implementations.size() : count;
  slots_.reserve(std::max(count, std::min(std::max(2 * slots_.capacity(), std::size_t{4}), most)));
}

const ClassLayout& Boss::Layout() const {
  Refresh();
  return layout_ ? *layout_ : EmptyLayout();
}

Boss::Slot* Boss::ExistingSlot(ImplementationID id) const {
  for (Slot& slot : slots_)
    if (slot.id == id) return &slot;
  return nullptr;
}

Boss::Slot* Boss::FindSlot(ImplementationID id) const {
  if (Slot* slot = ExistingSlot(id)) return slot;
  if (!layout_) return nullptr;
  const std::vector<ImplementationID>& implementations = layout_->implementations;
  const auto found = std::find(implementations.begin(), implementations.end(), id);
  return found == implementations.end() ? nullptr : &SlotAt(std::size_t(found - implementations.begin()));
}

Boss::Slot& Boss::SlotAt(std::size_t layoutIndex) const {
  if (byIndex_[layoutIndex] == kNoSlot) {
    ReserveSlots(slots_.size() + 1);
    byIndex_[layoutIndex] = std::uint16_t(slots_.size());
    slots_.push_back(Slot{layout_->implementations[layoutIndex]});
  }
  return slots_[byIndex_[layoutIndex]];
}

IKXUnknown* Boss::Instance(ImplementationID implementation) const {
  // Checked before a slot is made: the slots must not move while the boss destroys its objects.
  if (shed_ || dying_) return nullptr;
  Slot* slot = FindSlot(implementation);
  return slot ? Instance(*slot) : nullptr;
}

IKXUnknown* Boss::Instance(Slot& wanted) const {
  if (shed_ || dying_) return nullptr;
  if (wanted.state == SlotState::kLive) return wanted.object;
  if (wanted.state != SlotState::kEmpty) return nullptr;
  const ImplementationRecord* record = ObjectModel::Get().FindImplementation(wanted.id);
  if (!record) return nullptr;  // perhaps registered later
  // The constructor may ask the boss for more of its objects, and their slots may move this one.
  const std::size_t at = std::size_t(&wanted - slots_.data());
  wanted.state = SlotState::kConstructing;
  wanted.procs = &record->procs;
  wanted.memory = ::operator new(std::max<std::size_t>(record->procs.size(), 1));
  IKXUnknown* object = nullptr;
  try {
    object = record->procs.create(wanted.memory, const_cast<Boss*>(this));
  } catch (...) {
    std::fprintf(stderr, "host: implementation 0x%X failed to construct\n", slots_[at].id.Get());
  }
  Slot& slot = slots_[at];
  if (!object) {
    ::operator delete(slot.memory);
    slot.memory = nullptr;
    slot.state = SlotState::kFailed;
    return nullptr;
  }
  slot.object = object;
  slot.state = SlotState::kLive;
  constructed_.push_back(std::uint16_t(at));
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
  IKXUnknown* object = Instance(SlotAt(*index));
  if (object) AddRef();
  return object;
}

IDataBase* Boss::GetDataBase() const { return database_; }

UIDRef Boss::GetUIDRef() const { return database_ ? UIDRef{database_, uid_} : UIDRef{}; }

ImplementationID Boss::GetImplementation(InterfaceID iid) const { return Layout().Find(iid); }

void Boss::PreDirty(const IKXUnknown* implementation, ImplementationID property, bool /*mark*/) {
  if (!database_ || shed_) return;
  ImplementationID id = property;
  for (const Slot& slot : slots_)
    if (slot.state == SlotState::kLive && slot.object == implementation) id = slot.id;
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
  const Slot* slot = ExistingSlot(implementation);
  if (slot && slot->state == SlotState::kLive) return slot->procs->readWrite;
  if (!slot && (!layout_ || std::find(layout_->implementations.begin(), layout_->implementations.end(),
                                      implementation) == layout_->implementations.end()))
    return nullptr;
  const ImplementationRecord* record = ObjectModel::Get().FindImplementation(implementation);
  return record ? record->procs.readWrite : nullptr;
}

void Boss::Shed() {
  if (shed_ || dying_) return;
  AddRef();  // implementations may let go of their own boss while they are destroyed
  shed_ = true;
  for (auto slot = constructed_.rbegin(); slot != constructed_.rend(); ++slot) Destroy(slots_[*slot]);
  constructed_.clear();
  Release();
}

void Boss::ShedAll() {
  // Keep every boss alive while the others shed, so that none is freed in the middle.
  for (int round = 0; round < 8; ++round) {
    std::vector<Boss*> live;
    for (Boss* boss : LiveBosses())
      if (!boss->shed_) live.push_back(boss);
    if (live.empty()) return;
    for (Boss* boss : live) boss->AddRef();
    for (Boss* boss : live) boss->Shed();
    for (Boss* boss : live) boss->Release();
  }
}

void Boss::Unplace(const DataBase* database) {
  for (Boss* boss : LiveBosses())
    if (boss->database_ == database) boss->Place(nullptr, kInvalidUID);
}

std::size_t Boss::LiveCount() { return LiveBosses().size(); }

}  // namespace host
