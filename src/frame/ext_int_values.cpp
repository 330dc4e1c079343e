#include "ext_int_values.h"

namespace lumapage {

std::optional<std::vector<KXString>> ExtIntDictionary::GetKeys() const {
  std::vector<KXString> keys;
  keys.reserve(properties_.size());
  for (const auto& entry : properties_) keys.push_back(entry.first);
  return keys;
}

ExtIntPtr ExtIntDictionary::GetProperty(const KXString& key) const {
  auto found = properties_.find(key);
  return found == properties_.end() ? nullptr : found->second;
}

bool ExtIntDictionary::SetProperty(const KXString& key, ExtIntPtr value) {
  properties_[key] = std::move(value);
  return true;
}

bool ExtIntArray::SetCount(std::uint64_t count) {
  elements_.resize(count);
  return true;
}

ExtIntPtr ExtIntArray::GetElement(std::uint64_t index) const {
  return index < elements_.size() ? elements_[index] : nullptr;
}

bool ExtIntArray::SetElement(std::uint64_t index, ExtIntPtr value) {
  if (index >= elements_.size()) return false;
  elements_[index] = std::move(value);
  return true;
}

bool ExtIntArray::AppendElement(ExtIntPtr value) {
  elements_.push_back(std::move(value));
  return true;
}

}  // namespace lumapage
