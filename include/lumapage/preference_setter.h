#pragma once
// The one rule of every preference setter: store only a changed value, and announce the change to the
// host first so that it can take its undo snapshot and mark the object dirty.

#include <concepts>
#include <utility>

#include "tessaryn/unknown.h"

namespace lumapage {

template <class T>
bool SameValue(const T& a, const T& b) {
  if constexpr (requires { a.SameAs(b); })
    return a.SameAs(b);
  else
    return a == b;
}

// Answers whether the value changed.
template <class Impl, class T, class U>
bool SetPreference(Impl& object, T& field, U&& value) {
  if (SameValue(field, static_cast<const T&>(value))) return false;
  object.PreDirty(kInvalidImpl, true);
  field = std::forward<U>(value);
  return true;
}

}  // namespace lumapage
