#pragma once
// The host SDK's container names.

#include <vector>

template <class T>
using Q9Vector = std::vector<T>;

template <class Key, class Value>
struct KeyValuePair {
  Key key;
  Value value;
  bool operator==(const KeyValuePair&) const = default;
};
