#pragma once
// What the export reads of event timing: the timing list of an owner (a spread, an animated item, a
// button, a state of a multi-state object) and the timing facade's view of an item's self event.

#include <cstdint>
#include <vector>

#include "tessaryn/script.h"
#include "tessaryn/session.h"
#include "tessaryn/unknown.h"

namespace lumapage {

// The kinds of events that start timing sequences.
enum class TimingEventKind : std::int32_t {
  kPageLoad = 1,  // the state's load for a state of a multi-state object
  kPageClick = 2,
  kSelfClick = 3,
  kSelfRollover = 4,
  kClick = 5,
  kRelease = 6,
  kRollover = 7,
  kRolloff = 8,
};

// The setting of a target that marks "reverse on roll-off" of an item's own motion.
inline constexpr std::uint32_t kTargetReverseSettingKey = 0x20501;

class IDynamicEventTimingMgr : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20535};

  // One target of a group: the page item that plays, and its settings.
  class DynamicTarget {
   public:
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual UID GetUID() const = 0;
    // True and the value when the target has a setting under `key`; else `out` is untouched.
    virtual bool GetSetting(std::uint32_t key, ScriptData& out) const = 0;

   protected:
    virtual ~DynamicTarget() = default;
  };

  virtual std::int32_t CountEvents() const = 0;
  // The kind of the n-th event in ascending kind order; 0 past the end.
  virtual std::int32_t GetNthEventKind(std::uint32_t n) const = 0;
  virtual bool GetGroupPlayCount(const std::int32_t& kind, std::uint32_t group, std::int32_t& out) const = 0;
  virtual bool GetGroupLoop(const std::int32_t& kind, std::uint32_t group, bool& out) const = 0;
  virtual std::int32_t CountGroups(const std::int32_t& kind) const = 0;
  virtual bool GetGroupTargets(const std::int32_t& kind, std::uint32_t group,
                               std::vector<Ref<DynamicTarget>>& out) const = 0;
  // `out` stays as the caller set it when the target is not in the group.
  virtual bool GetTargetDelay(const std::int32_t& kind, const DynamicTarget* target, std::uint32_t group,
                              double& out) const = 0;

 protected:
  ~IDynamicEventTimingMgr() = default;
};

namespace Facade {
// On the utility boss.
class IDynamicEventTimingFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20537};
  // 3 with a self-click event, else 4 with a self-rollover event, else 0.
  virtual std::int32_t GetSelfEventKind(const UIDRef& item) const = 0;
  // The target that stands for the item in its own self event, or none.
  virtual Ref<IDynamicEventTimingMgr::DynamicTarget> GetSelfEventTarget(const UIDRef& item) const = 0;

 protected:
  ~IDynamicEventTimingFacade() = default;
};
}  // namespace Facade

}  // namespace lumapage
