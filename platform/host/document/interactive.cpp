// Behaviour lists and behaviours of buttons, multi-state objects and the names of states.

#include "tessaryn/interactive.h"

#include <algorithm>

#include "document/document_ids.h"
#include "document/model_fields.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"
#include "tessaryn/page_item.h"

namespace host {
namespace {

// Keeps the behaviours of all events in one vector of event and behaviour pairs. The order among
// one event's pairs is the order in which GetBehaviorsOf returns them; how the pairs of different
// events interleave has no bearing on that. Insert takes out an earlier pair of the same
// behaviour, so inserting never lists one twice, and a second Insert serves as a move, also from
// one event to another.
class BehaviorList : public CKXUnknown<IBehaviorList> {
 public:
  explicit BehaviorList(IBoss* boss) : CKXUnknown(boss) {}
  void Insert(BehaviorEventID event, UID behavior, std::int32_t at) override {
    // Comes before the first change to entries_, as in Remove.
    PreDirty();
    // Must run before the positions are counted: `at` refers to the list without the behaviour
    // being moved. With A, B, C on one event, inserting A at 1 leaves B, C and puts A before C,
    // giving B, A, C.
    std::erase_if(entries_, [&](const auto& entry) { return entry.second == behavior; });
    // `at` counts the event's own behaviours; past them (or -1) is after the event's last one.
    std::vector<std::size_t> ofEvent;
    // Collects the places of this event's pairs in the whole vector, to turn `at` into a real
    // position. With press A, release B, press C the places are 0 and 2, so inserting D for press
    // at 1 puts it at 2, before C, and at -1 puts it at 3.
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == event) ofEvent.push_back(i);
    // Stays at the end of the vector when the event has no behaviours yet.
    std::size_t position = entries_.size();
    if (at >= 0 && std::size_t(at) < ofEvent.size())
      position = ofEvent[std::size_t(at)];
    else if (!ofEvent.empty())
      position = ofEvent.back() + 1;
    entries_.insert(entries_.begin() + std::ptrdiff_t(position), {event, behavior});
  }
  void Remove(UID behavior) override {
    // A behaviour that is not listed returns before PreDirty, so a removal without effect does not
    // mark the object as changed.
    if (GetEventOf(behavior) == BehaviorEventID{}) return;
    PreDirty();
    std::erase_if(entries_, [&](const auto& entry) { return entry.second == behavior; });
  }
  std::vector<std::pair<BehaviorEventID, UID>> GetAll() const override { return entries_; }
  UIDList GetBehaviorsOf(BehaviorEventID event) const override {
    UIDList out(GetDataBase());
    // Asking for kNone gives an empty list even if pairs are stored under it; GetAll still returns
    // those.
    if (event == behavior_events::kNone) return out;
    for (const auto& [e, uid] : entries_)
      if (e == event) out.push_back(uid);
    return out;
  }
  BehaviorEventID GetEventOf(UID behavior) const override {
    for (const auto& [e, uid] : entries_)
      if (uid == behavior) return e;
    // A default event id is the answer for a behaviour that is not listed, and Remove relies on
    // it.
    return {};
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // One routine serves both directions, so the order event, then behaviour is the stored layout.
    // The behaviours go through XferObject, whereas Behavior passes its button and targets through
    // XferReference.
    XferVector(stream, entries_, 8, [&](std::pair<BehaviorEventID, UID>& entry) {
      stream->XferID(entry.first);
      stream->XferObject(entry.second);
    });
  }

 private:
  std::vector<std::pair<BehaviorEventID, UID>> entries_;
};
TESSARYN_HOST_IMPLEMENTATION(BehaviorList, impl::kBehaviorList, true)

class Behavior : public CKXUnknown<IBehavior> {
 public:
  explicit Behavior(IBoss* boss) : CKXUnknown(boss) {}

  BehaviorTypeID GetType() const override { return type_; }
  UID GetButtonUID() const override { return button_; }
  bool IsEnabled() const override { return enabled_; }
  void SetEnabled(bool on) override { SetField(this, enabled_, on); }
  // Takes over all settings of another behaviour but not its button. The ids in destination_,
  // fields_ and target_ are copied as they are, without translation, so they keep their meaning
  // only within the same database. A field added to the class has to be added here as well as in
  // ReadWrite.
  void CopyFrom(const IBehavior* other) override {
    // Null and self are ignored before PreDirty, so neither counts as a change.
    if (!other || other == this) return;
    // The cast is unchecked: `other` has to be an instance of this very class.
    const auto* from = static_cast<const Behavior*>(other);
    PreDirty();
    // The button says where this behaviour belongs, so the copy stays with its own button.
    const UID button = button_;
    type_ = from->type_;
    enabled_ = from->enabled_;
    url_ = from->url_;
    page_ = from->page_;
    destinationPath_ = from->destinationPath_;
    destination_ = from->destination_;
    fields_ = from->fields_;
    operation_ = from->operation_;
    target_ = from->target_;
    point_ = from->point_;
    reverse_ = from->reverse_;
    state_ = from->state_;
    stopAtEnd_ = from->stopAtEnd_;
    loop_ = from->loop_;
    button_ = button;
  }

  KXString GetURL() const override { return url_; }
  void SetURL(const KXString& url) override { SetField(this, url_, url); }
  std::int32_t GetPageIndex() const override { return page_; }
  void SetPageIndex(std::int32_t page) override { SetField(this, page_, page); }
  KXString GetDestinationDocumentPath() const override { return destinationPath_; }
  UID GetDestinationUID() const override { return destination_; }
  // Path and item are set as two separate fields, one after the other.
  void SetDestination(const KXString& path, UID destination) override {
    SetField(this, destinationPath_, path);
    SetField(this, destination_, destination);
  }
  std::vector<FieldVisibility> GetFieldVisibility() const override { return fields_; }
  void SetFieldVisibility(std::vector<FieldVisibility> fields) override { SetField(this, fields_, fields); }
  BehaviorOperation GetOperation() const override { return operation_; }
  void SetOperation(BehaviorOperation operation) override { SetField(this, operation_, operation); }
  UID GetTargetUID() const override { return target_; }
  void SetTargetUID(UID target) override { SetField(this, target_, target); }
  std::int32_t GetNavigationPointID() const override { return point_; }
  void SetNavigationPointID(std::int32_t id) override { SetField(this, point_, id); }
  bool GetReverseOnRollOff() const override { return reverse_; }
  void SetReverseOnRollOff(bool on) override { SetField(this, reverse_, on); }
  // Derived from the type, not stored, so SetType changes the answer too. A type that has nothing
  // to do with states also answers kGoTo; check the type first.
  StateActionMode GetStateMode() const override {
    if (type_ == behavior_types::kGoToNextState) return StateActionMode::kNext;
    if (type_ == behavior_types::kGoToPreviousState) return StateActionMode::kPrevious;
    return StateActionMode::kGoTo;
  }
  std::int32_t GetStateNumber() const override { return state_; }
  // The multi-state object goes into target_, the same field that SetTargetUID writes, so a
  // behaviour has one target whatever its type.
  void SetState(UID object, std::int32_t stateNumber) override {
    SetField(this, target_, object);
    SetField(this, state_, stateNumber);
  }
  bool GetStopAtEnd() const override { return stopAtEnd_; }
  void SetStopAtEnd(bool on) override { SetField(this, stopAtEnd_, on); }
  bool GetLoop() const override { return loop_; }
  void SetLoop(bool on) override { SetField(this, loop_, on); }
  void SetType(BehaviorTypeID type) override { SetField(this, type_, type); }
  void SetButtonUID(UID button) override { SetField(this, button_, button); }

  // The order of these calls is the stored layout: moving, adding or dropping one changes how
  // existing data is read. Fields are transferred whatever the type is, including those the type
  // does not use.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferID(type_);
    stream->XferReference(button_);
    stream->XferBool(enabled_);
    url_.ReadWrite(stream);
    stream->XferInt32(page_);
    destinationPath_.ReadWrite(stream);
    stream->XferReference(destination_);
    XferVector(stream, fields_, 8, [&](FieldVisibility& field) {
      stream->XferReference(field.field);
      stream->XferInt32(field.state);
    });
    XferEnum(stream, operation_);
    stream->XferReference(target_);
    stream->XferInt32(point_);
    stream->XferBool(reverse_);
    stream->XferInt32(state_);
    stream->XferBool(stopAtEnd_);
    stream->XferBool(loop_);
  }

 private:
  BehaviorTypeID type_;
  UID button_ = kInvalidUID;
  bool enabled_ = true;
  KXString url_;
  std::int32_t page_ = 0;
  KXString destinationPath_;
  UID destination_ = kInvalidUID;
  std::vector<FieldVisibility> fields_;
  BehaviorOperation operation_ = BehaviorOperation::kPlay;
  UID target_ = kInvalidUID;
  // Starts at -1 rather than 0, so a behaviour without a navigation point does not carry the id 0.
  std::int32_t point_ = -1;
  bool reverse_ = false;
  std::int32_t state_ = 0;
  bool stopAtEnd_ = false;
  bool loop_ = false;
};
TESSARYN_HOST_IMPLEMENTATION(Behavior, impl::kBehavior, true)

// The states are the hierarchy's children; the one shown is child 0. Their original order is
// kept apart, so that activating a state does not renumber the others.
class MultiStateObject : public CKXUnknown<IMultiStateObject> {
 public:
  explicit MultiStateObject(IBoss* boss) : CKXUnknown(boss) {}
  // A state's number is the value of its UID, not its position, so it stays the same when states
  // are activated or reordered. GetDisplayNumber gives the position instead.
  std::int32_t GetCurrentStateNumber() const override { return std::int32_t(GetActiveState().Get()); }
  std::int32_t GetStateNumberOf(UID child) const override { return std::int32_t(child.Get()); }
  UID GetActiveState() const override {
    auto hierarchy = Query<IHierarchy>(this);
    return hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
  }
  // Shows a state by moving it to the front of the hierarchy's children. With children A, B, C and
  // the same order_, activating C makes the children C, A, B, while GetStatesInOrder still gives
  // A, B, C and C's display number stays 3.
  void ActivateState(UID state, bool) override {
    auto hierarchy = Query<IHierarchy>(this);
    if (!hierarchy) return;
    const std::int32_t at = hierarchy->GetChildIndex(state);
    // Covers two cases: a negative index means that the UID is no child of this object, and 0 that
    // the state is already shown. Neither opens a transaction.
    if (at <= 0) return;
    IDataBase* database = GetDataBase();
    database->BeginTransaction();
    hierarchy->MoveChild(at, 0);
    database->EndTransaction();
  }
  std::int32_t GetStateCount() const override {
    auto hierarchy = Query<IHierarchy>(this);
    return hierarchy ? hierarchy->GetChildCount() : 0;
  }
  // `exported` may be null; the answer is the same in both places and says only whether the UID is
  // one of the states.
  bool IsStateTimingExported(UID state, bool* exported) const override {
    const bool isState = GetStatesInOrder().Contains(state);
    if (exported) *exported = isState;
    return isState;
  }
  // `position` counts from 0 in the kept order, and -1 is the answer outside it.
  std::int32_t GetStateNumberAt(std::int32_t position) const override {
    UIDList states = GetStatesInOrder();
    return position >= 0 && std::size_t(position) < states.size()
               ? std::int32_t(states[std::size_t(position)].Get())
               : -1;
  }
  std::int32_t GetDisplayNumber(UID state) const override {
    std::ptrdiff_t at = GetStatesInOrder().Location(state);
    // Display numbers count from 1: the state at position 0 is number 1, and a UID that is no
    // state gives -1.
    return at < 0 ? -1 : std::int32_t(at) + 1;
  }
  // Merges the kept order with the hierarchy, which decides what is a state. With order_ A, B, C
  // and children D, C, A the result is A, C, D.
  UIDList GetStatesInOrder() const override {
    UIDList states(GetDataBase());
    auto hierarchy = Query<IHierarchy>(this);
    if (!hierarchy) return states;
    // UIDs in order_ that are no longer children are passed over here, not erased from order_.
    for (UID uid : order_)
      if (hierarchy->GetChildIndex(uid) >= 0) states.push_back(uid);
    // Children that order_ does not know follow at the end, in child order; with an empty order_
    // this loop alone makes the list.
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
      if (!states.Contains(hierarchy->GetChildUID(i))) states.push_back(hierarchy->GetChildUID(i));
    return states;
  }
  void SetStateOrder(std::vector<UID> states) override { SetField(this, order_, states); }
  void ReadWrite(IKXStream* stream, ImplementationID) { XferUIDs(stream, order_, UIDRole::kReference); }

 private:
  // May lag behind the hierarchy in both directions, so read it through GetStatesInOrder.
  std::vector<UID> order_;
};
TESSARYN_HOST_IMPLEMENTATION(MultiStateObject, impl::kMultiStateObject, true)

class StateName : public CKXUnknown<IStateName> {
 public:
  explicit StateName(IBoss* boss) : CKXUnknown(boss) {}
  // Returns a reference to the member, so it shows later changes and must not outlive this object.
  const KXString& GetStateName() const override { return name_; }
  void SetStateName(const KXString& name) override { SetField(this, name_, name); }
  void ReadWrite(IKXStream* stream, ImplementationID) { name_.ReadWrite(stream); }

 private:
  KXString name_;
};
TESSARYN_HOST_IMPLEMENTATION(StateName, impl::kStateName, true)

class FormFieldState : public CKXUnknown<IFormFieldState> {
 public:
  explicit FormFieldState(IBoss* boss) : CKXUnknown(boss) {}
  bool IsHidden() const override { return hidden_; }
  void SetHidden(bool hidden) override { SetField(this, hidden_, hidden); }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferBool(hidden_); }

 private:
  bool hidden_ = false;
};
TESSARYN_HOST_IMPLEMENTATION(FormFieldState, impl::kFormFieldState, true)

}  // namespace
}  // namespace host
