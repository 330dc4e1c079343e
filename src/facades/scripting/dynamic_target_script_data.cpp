// The script-side record of a timing target, and the helpers that copy it and compare it.

#include <map>

#include "lumapage/facades/i_dynamic_target_script_data.h"
#include "lumapage/factory_record.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Holds one timing target as plain values plus a key-ordered map of settings, and moves that data
// between records and live targets. CopyTargetScriptData overwrites the record found on a
// destination script, while BuildTargetFromScriptData has the timing facade make a real target and
// then gives it the delay and settings. The helpers use the interface alone, reading the settings
// by fetching the keys first and then each value.
class DynamicTargetScriptData : public CKXUnknown<IDynamicTargetScriptData> {
 public:
  using CKXUnknown::CKXUnknown;

  void Set(const UIDRef& target, std::int32_t kind, std::int32_t action) override {
    target_ = target;
    kind_ = kind;
    action_ = action;
  }
  const UIDRef& GetTargetRef() const override { return target_; }
  std::int32_t GetTargetKind() const override { return kind_; }
  std::int32_t GetAction() const override { return action_; }
  void SetDelay(const KXReal& delay) override { delay_ = delay; }
  // Fills the caller's variable and returns that same reference, so the call can be nested in a
  // setter, as both helpers below do.
  KXReal& GetDelay(KXReal& out) const override { return out = delay_; }
  void SetIndexInGroup(std::int32_t index) override { index_ = index; }
  std::int32_t GetIndexInGroup() const override { return index_; }
  // Clears the vector first, so callers may reuse one. Keys come in ascending order, and false
  // means there are no settings.
  bool GetSettingKeys(std::vector<std::int32_t>& out) const override {
    out.clear();
    for (const auto& entry : settings_) out.push_back(entry.first);
    return !settings_.empty();
  }
  // On a missing key the caller's value is left untouched.
  bool GetSetting(std::int32_t key, ScriptData& out) const override {
    auto found = settings_.find(key);
    if (found == settings_.end()) return false;
    out = found->second;
    return true;
  }
  void SetSetting(std::int32_t key, const ScriptData& value) override { settings_[key] = value; }
  bool RemoveSetting(std::int32_t key) override { return settings_.erase(key) > 0; }

 private:
  UIDRef target_ = UIDRef::gNull;
  std::int32_t kind_ = 0;
  std::int32_t action_ = 0;
  KXReal delay_ = 0.0;
  // Stays -1 until SetIndexInGroup is called.
  std::int32_t index_ = -1;
  std::map<std::int32_t, ScriptData> settings_;
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(DynamicTargetScriptData, kDynamicTargetScriptDataImpl)

Ref<IDynamicTargetScriptData> CopyTargetScriptData(const IDynamicTargetScriptData& source,
                                                   IScript* destination) {
  // No record is created here: the destination script must already offer the interface, otherwise
  // null is returned.
  Ref<IDynamicTargetScriptData> copy = Query<IDynamicTargetScriptData>(destination);
  if (!copy) return copy;
  copy->Set(source.GetTargetRef(), source.GetTargetKind(), source.GetAction());
  KXReal delay = 0;
  copy->SetDelay(source.GetDelay(delay));
  copy->SetIndexInGroup(source.GetIndexInGroup());
  // Replaced, not merged: a setting the source dropped must not live on in the copy.
  std::vector<std::int32_t> keys;
  copy->GetSettingKeys(keys);
  // Works from the collected keys, because erasing while walking the map itself would invalidate
  // the current iterator.
  for (std::int32_t key : keys) copy->RemoveSetting(key);
  source.GetSettingKeys(keys);
  for (std::int32_t key : keys)
    if (ScriptData value; source.GetSetting(key, value)) copy->SetSetting(key, value);
  return copy;
}

Ref<DynamicTarget> BuildTargetFromScriptData(const UIDRef& owner, const IDynamicTargetScriptData& record) {
  auto facade = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
  if (!facade) return {};
  // The record keeps the kind as a plain number, so it is cast back to the enum for the facade.
  TargetRef target = facade->CreateTargetForOwner(
      owner, record.GetTargetRef(), TimingTargetKind(record.GetTargetKind()), record.GetAction());
  if (!target) return target;
  KXReal delay = 0;
  target->SetDelay(record.GetDelay(delay));
  std::vector<std::int32_t> keys;
  record.GetSettingKeys(keys);
  for (std::int32_t key : keys)
    if (ScriptData value; record.GetSetting(key, value)) target->SetSetting(key, value);
  return target;
}

bool TargetScriptDataEquals(const IDynamicTargetScriptData& a, const IDynamicTargetScriptData& b) {
  std::vector<std::int32_t> keysA;
  std::vector<std::int32_t> keysB;
  const bool hasA = a.GetSettingKeys(keysA);
  const bool hasB = b.GetSettingKeys(keysB);
  // Two records without settings count as equal here; one with settings never equals one without.
  if (!hasA || !hasB) return hasA == hasB;
  if (keysA.size() != keysB.size()) return false;
  for (std::size_t i = 0; i < keysA.size(); ++i) {
    ScriptData valueA;
    ScriptData valueB;
    a.GetSetting(keysA[i], valueA);
    b.GetSetting(keysB[i], valueB);
    if (!(valueA == valueB)) return false;
  }
  return true;
}

}  // namespace lumapage
