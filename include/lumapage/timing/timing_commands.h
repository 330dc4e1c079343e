#pragma once
// The timing commands and the one data interface that carries their parameters.

#include <cstdint>

#include "lumapage/timing/dynamic_event_timing_mgr.h"

namespace lumapage {

inline constexpr InterfaceID kDynamicEventAndTimingCmdDataIID{0x20536};
inline constexpr ImplementationID kDynamicEventAndTimingCmdDataImpl{0x20576};

inline constexpr ClassID kAddItemsToDynamicEventCmdBoss{0x20532};
inline constexpr ClassID kRemoveItemsFromDynamicEventCmdBoss{0x20533};
inline constexpr ClassID kMoveItemForDynamicEventCmdBoss{0x20534};
inline constexpr ClassID kSetItemDelayForDynamicEventCmdBoss{0x20535};
inline constexpr ClassID kCreateDynamicEventCmdBoss{0x20536};
inline constexpr ClassID kRemoveDynamicEventCmdBoss{0x20537};
inline constexpr ClassID kReplaceItemInDynamicEventCmdBoss{0x20538};
inline constexpr ClassID kSetGroupDataForDynamicEventCmdBoss{0x2054B};
inline constexpr ClassID kPrivateAddItemsToDynamicEventTVXCmdBoss{0x20542};

// Timing changes are told on this protocol, with the command's class as the change.
inline constexpr ProtocolID kDynamicEventTimingProtocol{0x2053B};

// Timing errors.
inline constexpr ErrorCode kTargetAlreadyInEvent = 0x20523;
inline constexpr ErrorCode kMoveOnSelfTiming = 0x20524;
inline constexpr ErrorCode kReplaceOnSelfTiming = 0x20526;
inline constexpr ErrorCode kUnlinkOnSelfTiming = 0x20527;
inline constexpr ErrorCode kTargetRefusedForPageClick = 0x2052B;
inline constexpr ErrorCode kTargetRefused = 0x2052E;
inline constexpr ErrorCode kEventNotRemoved = 0x2051F;
inline constexpr ErrorCode kDelayNotSet = 0x20520;

// The longest delay a target may wait, in seconds; the commands refuse any other.
inline constexpr double kLongestTargetDelay = 60;
inline constexpr ErrorCode kTargetNotRemoved = 0x20531;

enum class TimingMoveMode : std::int32_t {
  kNone = 0,
  kNewGroupBefore = 1,
  kIntoGroup = 2,
  kNewGroupAfter = 3
};
// What removing a button's behaviour from its timing does to the behaviour.
enum class TimingBehaviorMode : std::int32_t { kSwitchOff = 1, kDropBehavior = 2, kClearTarget = 3 };

class IDynamicEventAndTimingCmdData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kDynamicEventAndTimingCmdDataIID;

  virtual void SetOwner(const UIDRef& owner) = 0;
  virtual UIDRef GetOwner() const = 0;
  virtual void SetEventKind(std::int32_t kind) = 0;
  virtual std::int32_t GetEventKind() const = 0;
  virtual void SetTargets(const TargetList& targets) = 0;
  virtual const TargetList& GetTargets() const = 0;
  virtual void SetGroupIndex(std::int32_t group) = 0;
  virtual std::int32_t GetGroupIndex() const = 0;
  virtual void SetIndexInGroup(std::int32_t index) = 0;
  virtual std::int32_t GetIndexInGroup() const = 0;
  virtual void SetMove(TimingMoveMode mode, std::int32_t group, std::int32_t index) = 0;
  virtual TimingMoveMode GetMoveMode() const = 0;
  virtual std::int32_t GetMoveGroup() const = 0;
  virtual std::int32_t GetMoveIndex() const = 0;
  virtual void SetReplacementTarget(const TargetRef& target) = 0;
  virtual TargetRef GetReplacementTarget() const = 0;
  virtual void SetItemUID(UID uid) = 0;
  virtual UID GetItemUID() const = 0;
  virtual void SetDelay(double seconds) = 0;
  virtual double GetDelay() const = 0;
  virtual bool HasDelay() const = 0;
  virtual void SetBehaviorMode(TimingBehaviorMode mode) = 0;
  virtual TimingBehaviorMode GetBehaviorMode() const = 0;
  virtual void SetGroupData(bool hasPlayCount, std::int32_t playCount, bool hasLoop, bool loop) = 0;
  virtual bool GetPlayCount(std::int32_t& out) const = 0;
  virtual bool GetLoop(bool& out) const = 0;

 protected:
  ~IDynamicEventAndTimingCmdData() = default;
};

// The targets of an event, group by group.
void CollectEventTargets(IDynamicEventTimingMgr* manager, std::int32_t kind, UIDList& out);
// The targets of the groups before `group` plus the target's index in it (-1 added when absent).
std::int32_t GetFlatTargetIndex(IDynamicEventTimingMgr* manager, std::int32_t kind, DynamicTarget& target,
                                std::int32_t group);

}  // namespace lumapage
