#pragma once
// Buttons with their behaviours, and multi-state objects with their states.

#include <cstdint>
#include <utility>
#include <vector>

#include "tessaryn/command.h"
#include "tessaryn/database.h"
#include "tessaryn/kx_string.h"

using BehaviorEventID = TypedID<struct BehaviorEventTag>;

namespace behavior_events {
inline constexpr BehaviorEventID kNone{0x15600};
inline constexpr BehaviorEventID kPress{0x15602};  // "click"
inline constexpr BehaviorEventID kRelease{0x15603};
inline constexpr BehaviorEventID kRollover{0x15604};
inline constexpr BehaviorEventID kRolloff{0x15605};
inline constexpr BehaviorEventID kFocus{0x15606};
inline constexpr BehaviorEventID kBlur{0x15607};
}  // namespace behavior_events

namespace behavior_types {
inline constexpr BehaviorTypeID kFirstPage{0x15601};
inline constexpr BehaviorTypeID kLastPage{0x15602};
inline constexpr BehaviorTypeID kNextPage{0x15603};
inline constexpr BehaviorTypeID kPreviousPage{0x15604};
inline constexpr BehaviorTypeID kGoToURL{0x15605};
inline constexpr BehaviorTypeID kVideo{0x15606};  // also an embedded SWF
inline constexpr BehaviorTypeID kShowHideFields{0x15607};
inline constexpr BehaviorTypeID kGoToDestination{0x15617};
inline constexpr BehaviorTypeID kSound{0x1561B};
inline constexpr BehaviorTypeID kGoToPage{0x1561C};
inline constexpr BehaviorTypeID kMotion{0x1561D};
inline constexpr BehaviorTypeID kGoToState{0x1561E};
inline constexpr BehaviorTypeID kGoToNextState{0x1561F};
inline constexpr BehaviorTypeID kGoToPreviousState{0x15620};
}  // namespace behavior_types

// What a media or motion behaviour does.
enum class BehaviorOperation : std::int32_t {
  kPlay = 0,
  kStop = 1,
  kPause = 2,
  kResume = 3,
  kPlayFromPoint = 4,  // video; for sound "stop all", for motion "reverse"
  kStopAll = 5,        // video, motion
};

// The behaviours of a button or form field, each under one event, in order.
class IBehaviorList : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x15601};
  // `at` -1 is the end of the event's behaviours.
  virtual void Insert(BehaviorEventID event, UID behavior, std::int32_t at = -1) = 0;
  virtual void Remove(UID behavior) = 0;
  virtual std::vector<std::pair<BehaviorEventID, UID>> GetAll() const = 0;
  // None for behavior_events::kNone.
  virtual UIDList GetBehaviorsOf(BehaviorEventID event) const = 0;
  virtual BehaviorEventID GetEventOf(UID behavior) const = 0;

 protected:
  ~IBehaviorList() = default;
};

struct FieldVisibility {
  UID field;
  std::int32_t state = 0;  // 0 hide, 1 show
  bool operator==(const FieldVisibility&) const = default;
};

enum class StateActionMode : std::int32_t { kGoTo = 0, kNext = 1, kPrevious = 2 };

// One behaviour object. The accessors of one type read defaults on a behaviour of another.
class IBehavior : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x15607};

  virtual BehaviorTypeID GetType() const = 0;
  virtual UID GetButtonUID() const = 0;
  // One flag: "enabled" for the export, and "in the button's timing".
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual void CopyFrom(const IBehavior* other) = 0;

  // Go to URL.
  virtual KXString GetURL() const = 0;
  virtual void SetURL(const KXString& url) = 0;
  // Go to page (index from 0).
  virtual std::int32_t GetPageIndex() const = 0;
  virtual void SetPageIndex(std::int32_t page) = 0;
  // Go to destination.
  virtual KXString GetDestinationDocumentPath() const = 0;
  virtual UID GetDestinationUID() const = 0;
  virtual void SetDestination(const KXString& documentPath, UID destination) = 0;
  // Show/hide fields.
  virtual std::vector<FieldVisibility> GetFieldVisibility() const = 0;
  virtual void SetFieldVisibility(std::vector<FieldVisibility> fields) = 0;
  // Video, sound, motion.
  virtual BehaviorOperation GetOperation() const = 0;
  virtual void SetOperation(BehaviorOperation operation) = 0;
  virtual UID GetTargetUID() const = 0;
  virtual void SetTargetUID(UID target) = 0;
  // Video: the navigation point to play from, -1 none.
  virtual std::int32_t GetNavigationPointID() const = 0;
  virtual void SetNavigationPointID(std::int32_t id) = 0;
  // Motion.
  virtual bool GetReverseOnRollOff() const = 0;
  virtual void SetReverseOnRollOff(bool on) = 0;
  // Multi-state actions: the target is the multi-state object.
  virtual StateActionMode GetStateMode() const = 0;
  virtual std::int32_t GetStateNumber() const = 0;  // the state's UID
  virtual void SetState(UID object, std::int32_t stateNumber) = 0;
  virtual bool GetStopAtEnd() const = 0;  // flag "a"
  virtual void SetStopAtEnd(bool on) = 0;
  virtual bool GetLoop() const = 0;  // flag "lp"
  virtual void SetLoop(bool on) = 0;

  // Set once by the command that makes the behaviour.
  virtual void SetType(BehaviorTypeID type) = 0;
  virtual void SetButtonUID(UID button) = 0;

 protected:
  ~IBehavior() = default;
};

// On behaviours and on the providers of service 0x15602: the commands that make, change and delete
// behaviours. A provider carries a behaviour of its own, the values that its new behaviours start
// with.
class IBehaviorCommandFactory : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x15606};
  // A provider's: its item list gives the buttons; once processed it holds the new behaviours,
  // which no event holds yet (command 0x156E6 attaches them).
  virtual Ref<ICommand> CreateNewBehaviorCommand() const = 0;
  // A behaviour's: its item list gives behaviours; its own IBehavior holds the values they take.
  virtual Ref<ICommand> CreateEditCommand() const = 0;
  // A behaviour's: deletes the behaviours of its item list when its IBoolData is true.
  virtual Ref<ICommand> CreateDeleteCommand() const = 0;

 protected:
  ~IBehaviorCommandFactory() = default;
};

// On the document: the show/hide targets that a repair took from behaviours, so that the user can be
// told what a button no longer shows or hides.
class IDroppedFieldTargets : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x15615};
  struct Drop {
    UID field;
    UID behavior;
    bool operator==(const Drop&) const = default;
  };
  virtual void Report(UID field, UID behavior) = 0;
  virtual std::vector<Drop> GetReports() const = 0;

 protected:
  ~IDroppedFieldTargets() = default;
};

// The event under which command 0x156E6 attaches its behaviours.
class IBehaviorEventData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x15605};
  virtual void SetEvent(BehaviorEventID event) = 0;
  virtual BehaviorEventID GetEvent() const = 0;

 protected:
  ~IBehaviorEventData() = default;
};

inline constexpr ServiceID kBehaviorProviderServiceID{0x15602};
inline constexpr ClassID kMotionBehaviorProviderClass{0x1563A};
inline constexpr ClassID kAttachBehaviorCmdBoss{0x156E6};

// A multi-state object: its children are its states, state 0 is the one shown. A state number is
// the UID of the state's group.
class IMultiStateObject : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1450F};
  virtual std::int32_t GetCurrentStateNumber() const = 0;
  virtual std::int32_t GetStateNumberOf(UID child) const = 0;
  virtual UID GetActiveState() const = 0;
  // Makes the state child 0 at once, outside any command: it leaves no undo step.
  virtual void ActivateState(UID state, bool notify = false) = 0;
  virtual std::int32_t GetStateCount() const = 0;
  // Whether the state's timing goes into exports.
  virtual bool IsStateTimingExported(UID state, bool* exported = nullptr) const = 0;
  virtual std::int32_t GetStateNumberAt(std::int32_t position) const = 0;
  // The number shown for a state (from 1), negative for none.
  virtual std::int32_t GetDisplayNumber(UID state) const = 0;
  // The states in their original order (activation does not change it).
  virtual UIDList GetStatesInOrder() const = 0;
  virtual void SetStateOrder(std::vector<UID> states) = 0;

 protected:
  ~IMultiStateObject() = default;
};

// A state's or a multi-state object's name.
class IStateName : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001020};
  virtual const KXString& GetStateName() const = 0;
  virtual void SetStateName(const KXString& name) = 0;

 protected:
  ~IStateName() = default;
};

// On the utility boss.
class IMultiStateUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14532};
  // The multi-state object or button whose state holds the item, or kInvalidUID.
  virtual UID GetContainerOf(const UIDRef& item) const = 0;
  // "Gallery:Open": the object's name and the state's, for an item inside a multi-state object.
  virtual KXString GetDisplayName(const UIDRef& item) const = 0;
  // (object UID, state number) of every multi-state object that holds the item, innermost last.
  virtual std::vector<std::pair<UID, std::int32_t>> GetStatePath(const UIDRef& item) const = 0;
  // The nearest object of class `cls` that strictly encloses the item.
  virtual bool FindEnclosing(const UIDRef& item, ClassID cls, UIDRef& out) const = 0;
  // The nearest multi-state object holding the item, and the position of its state; -1 for none.
  virtual std::pair<UID, std::int32_t> GetContainingState(const UIDRef& item) const = 0;
  virtual UID GetState(const UIDRef& object, std::int32_t position) const = 0;
  // The state that a state number of GetStatePath names, when the object holds it.
  virtual UID GetStateOfNumber(const UIDRef& object, std::int32_t number) const = 0;

 protected:
  ~IMultiStateUtils() = default;
};

class IButtonStateUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x14537};
  virtual KXString GetStateName(const UIDRef& object, std::int32_t position) const = 0;
  virtual bool StateHasName(const UIDRef& object, std::int32_t position) const = 0;
  virtual bool StartsHidden(const UIDRef& button) const = 0;

 protected:
  ~IButtonStateUtils() = default;
};

// A button or form field that starts hidden.
class IFormFieldState : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001021};
  virtual bool IsHidden() const = 0;
  virtual void SetHidden(bool hidden) = 0;

 protected:
  ~IFormFieldState() = default;
};
