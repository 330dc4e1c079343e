/*
 * Implements the two container values, dictionary and array. Each store first walks the new value
 * with Reaches and refuses it if it leads back to the container, so the values always form a graph
 * without cycles. Null is accepted as a stored value.
 */
#include "ext_int_values.h"

#include <unordered_set>

namespace lumapage {
namespace {

// True when `container` can be reached from `value`, `value` itself included. Storing such a value
// would make a cycle: its references would never be released, and writing it would never end.
bool Reaches(const ExtIntObject* value, const ExtIntObject* container) {
  // An explicit stack replaces recursion, so deep nesting can't exhaust the call stack.
  std::vector<const ExtIntObject*> pending{value};
  std::unordered_set<const ExtIntObject*> seen;
  while (!pending.empty()) {
    const ExtIntObject* next = pending.back();
    pending.pop_back();
    if (next == container) return true;
    // A value shared by several containers is expanded once.
    if (!next || !seen.insert(next).second) continue;
    if (auto keys = next->GetKeys())
      for (const KXString& key : *keys) pending.push_back(next->GetProperty(key).get());
    if (auto count = next->GetCount())
      for (std::uint64_t i = 0; i < *count; ++i) pending.push_back(next->GetElement(i).get());
  }
  return false;
}

}  // namespace

std::optional<std::vector<KXString>> ExtIntDictionary::GetKeys() const {
  std::vector<KXString> keys;
  keys.reserve(properties_.size());
  for (const auto& entry : properties_) keys.push_back(entry.first);
  return keys;
}

ExtIntPtr ExtIntDictionary::GetProperty(const KXString& key) const {
  auto found = properties_.find(key);
  // A missing key and a key stored with null both read as null.
  return found == properties_.end() ? nullptr : found->second;
}

bool ExtIntDictionary::SetProperty(const KXString& key, ExtIntPtr value) {
  if (Reaches(value.get(), this)) return false;
  properties_[key] = std::move(value);
  return true;
}

bool ExtIntArray::SetCount(std::uint64_t count) {
  // Growing adds null slots; shrinking releases the references past the new end.
  elements_.resize(count);
  return true;
}

ExtIntPtr ExtIntArray::GetElement(std::uint64_t index) const {
  return index < elements_.size() ? elements_[index] : nullptr;
}

bool ExtIntArray::SetElement(std::uint64_t index, ExtIntPtr value) {
  // Setting doesn't grow the array: with 3 elements, index 3 is refused until SetCount or
  // AppendElement makes room.
  if (index >= elements_.size() || Reaches(value.get(), this)) return false;
  elements_[index] = std::move(value);
  return true;
}

bool ExtIntArray::AppendElement(ExtIntPtr value) {
  if (Reaches(value.get(), this)) return false;
  elements_.push_back(std::move(value));
  return true;
}

}  // namespace lumapage
