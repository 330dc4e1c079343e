/*
 * Copies, compares and streams timing targets. A stored target is its UID reference, then the
 * kind, action, counted settings and delay, so ReadWriteUID has to run before ReadWriteFields.
 * Reading and writing share the same calls, and the stream's direction decides which way the
 * values go.
 */
#include "dynamic_target.h"

#include "tessaryn/stream.h"

namespace lumapage {

void DynamicTargetImpl::CopyFrom(const DynamicTarget& source) {
  if (&source == this) return;
  uid_ = source.GetUID();
  kind_ = source.GetKind();
  action_ = source.GetAction();
  delay_ = source.GetDelay();
  std::vector<std::int32_t> keys;
  if (!source.GetSettingKeys(&keys)) return;
  for (std::int32_t key : keys) source.GetSetting(key, settings_[key]);
}

bool DynamicTargetImpl::IsEquivalent(const DynamicTarget& other) const {
  // Delays count as equal within 1e-8 seconds: 0.5 and 0.500000001 match, 0.5 and 0.50001 do not.
  if (!IsEqual(other) || !(std::fabs(delay_ - other.GetDelay()) < 1e-8)) return false;
  std::vector<std::int32_t> keys;
  if (!other.GetSettingKeys(&keys)) return settings_.empty();
  if (keys.size() != settings_.size()) return false;
  // Positions are matched, not keys.
  auto mine = settings_.begin();
  for (std::int32_t key : keys) {
    ScriptData value;
    other.GetSetting(key, value);
    if (!(value == (mine++)->second)) return false;
  }
  return true;
}

void DynamicTargetImpl::ReadWriteUID(IKXStream* stream) { stream->XferReference(uid_); }

// The order of the transfers is the stored format; changing it makes existing data unreadable.
void DynamicTargetImpl::ReadWriteFields(IKXStream* stream) {
  std::int32_t kind = std::int32_t(kind_);
  stream->XferInt32(kind);
  kind_ = TimingTargetKind(kind);
  stream->XferInt32(action_);
  std::int32_t count = std::int32_t(settings_.size());
  stream->XferInt32(count);
  if (stream->IsReading()) {
    settings_.clear();
    // The stream state is tested each time round, so a failed read ends the loop whatever count
    // says.
    for (std::int32_t i = 0; i < count && stream->GetStreamState() == StreamState::kGood; ++i) {
      std::int32_t key = 0;
      stream->XferInt32(key);
      ScriptData value;
      value.ReadWrite(stream, true);
      settings_[key] = std::move(value);
    }
  } else {
    for (auto& [key, value] : settings_) {
      std::int32_t stored = key;
      stream->XferInt32(stored);
      value.ReadWrite(stream, true);
    }
  }
  stream->XferRealNumber(delay_);
}

void CopyDelayAndSettings(const DynamicTarget& from, DynamicTarget& to) {
  to.SetDelay(from.GetDelay());
  std::vector<std::int32_t> keys;
  if (!from.GetSettingKeys(&keys)) return;
  for (std::int32_t key : keys) {
    ScriptData value;
    // A fresh value for each key keeps one setting from carrying over into the next.
    from.GetSetting(key, value);
    to.SetSetting(key, value);
  }
}

}  // namespace lumapage
