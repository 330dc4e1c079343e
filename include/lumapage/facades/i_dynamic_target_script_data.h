#pragma once
// What a timing target item's script object knows of its target: a copy taken when the object is
// made, not a reference into the owner's timing.

#include <cstdint>
#include <vector>

#include "tessaryn/script.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"

namespace lumapage {

inline constexpr InterfaceID kDynamicTargetScriptDataIID{0x2053F};
inline constexpr ImplementationID kDynamicTargetScriptDataImpl{0x2058F};
inline constexpr ClassID kTimingTargetScriptBoss{0x2053C};
// The setting that holds the target's reverse-on-rolloff choice.
inline constexpr std::int32_t kReverseOnRolloffSetting = 0x20501;

class IDynamicTargetScriptData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kDynamicTargetScriptDataIID;

  virtual void Set(const UIDRef& target, std::int32_t kind, std::int32_t action) = 0;
  virtual const UIDRef& GetTargetRef() const = 0;
  virtual std::int32_t GetTargetKind() const = 0;
  virtual std::int32_t GetAction() const = 0;
  virtual void SetDelay(const KXReal& delay) = 0;
  virtual KXReal& GetDelay(KXReal& out) const = 0;
  virtual void SetIndexInGroup(std::int32_t index) = 0;  // -1: not looked up
  virtual std::int32_t GetIndexInGroup() const = 0;
  // Ascending keys; true when there is one.
  virtual bool GetSettingKeys(std::vector<std::int32_t>& out) const = 0;
  virtual bool GetSetting(std::int32_t key, ScriptData& out) const = 0;
  virtual void SetSetting(std::int32_t key, const ScriptData& value) = 0;
  virtual bool RemoveSetting(std::int32_t key) = 0;

 protected:
  ~IDynamicTargetScriptData() = default;
};

class DynamicTarget;

// The destination object's record becomes the source's, settings included; answers it.
Ref<IDynamicTargetScriptData> CopyTargetScriptData(const IDynamicTargetScriptData& source,
                                                   IScript* destination);
// A timing target of `owner` made from the record, or null.
Ref<DynamicTarget> BuildTargetFromScriptData(const UIDRef& owner, const IDynamicTargetScriptData& record);
// The same settings, compared position by position in key order.
bool TargetScriptDataEquals(const IDynamicTargetScriptData& a, const IDynamicTargetScriptData& b);

}  // namespace lumapage
