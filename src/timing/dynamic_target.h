/*
 * Holds one timing target, which is an item's UID with a kind, an action, a delay and keyed
 * settings, and shares it by reference count. IsEqual compares the identity, and IsEquivalent
 * builds on it to compare the delay and settings too.
 */
#pragma once
// The one implementation of a timing target.

#include <cmath>
#include <map>

#include "lumapage/timing/dynamic_event_timing_mgr.h"

namespace lumapage {

class DynamicTargetImpl final : public DynamicTarget {
 public:
  // The count starts at zero, so the object must be created with new and held by a reference at
  // once.
  DynamicTargetImpl(UID uid, TimingTargetKind kind, std::int32_t action)
      : uid_(uid), kind_(kind), action_(action) {}

  void AddRef() const override { ++count_; }
  void Release() const override {
    // The last release deletes the object; nothing may use it afterwards.
    if (--count_ == 0) delete this;
  }

  UID GetUID() const override { return uid_; }
  TimingTargetKind GetKind() const override { return kind_; }
  std::int32_t GetAction() const override { return action_; }
  void SetAction(std::int32_t action) override { action_ = action; }
  double GetDelay() const override { return delay_; }
  void SetDelay(double seconds) override { delay_ = seconds; }

  // False means that there are no settings, and then keys is left unchanged. A null keys just asks
  // whether there are any. Keys come in ascending order, from the map.
  bool GetSettingKeys(std::vector<std::int32_t>* keys) const override {
    if (settings_.empty()) return false;
    if (keys) {
      keys->clear();
      for (const auto& [key, value] : settings_) keys->push_back(key);
    }
    return true;
  }
  bool GetSetting(std::int32_t key, ScriptData& out) const override {
    auto found = settings_.find(key);
    if (found == settings_.end()) return false;
    out = found->second;
    return true;
  }
  bool SetSetting(std::int32_t key, const ScriptData& value) override {
    settings_[key] = value;
    return true;
  }
  bool RemoveSetting(std::int32_t key) override { return settings_.erase(key) > 0; }

  // Delay and settings do not count here.
  bool IsEqual(const DynamicTarget& other) const override {
    return uid_ == other.GetUID() && kind_ == other.GetKind() && action_ == other.GetAction();
  }
  void CopyFrom(const DynamicTarget& source) override;
  bool IsEquivalent(const DynamicTarget& other) const override;

  // Reads or writes the stored fields after the UID.
  void ReadWriteFields(IKXStream* stream);
  void ReadWriteUID(IKXStream* stream);

 private:
  // Mutable, so that const targets can be shared too. It is a plain integer without locking.
  mutable std::int32_t count_ = 0;
  UID uid_;
  TimingTargetKind kind_;
  std::int32_t action_;
  double delay_ = 0.0;
  std::map<std::int32_t, ScriptData> settings_;
};

// The source's delay, and each of its settings set on the destination.
void CopyDelayAndSettings(const DynamicTarget& from, DynamicTarget& to);

}  // namespace lumapage
