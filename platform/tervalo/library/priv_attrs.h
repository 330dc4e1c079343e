#pragma once
// Sets of private attributes: names and values that the library keeps for an element.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common.h"

struct TervaloPrivAttrs : tervalo::Counted {
  std::vector<std::pair<std::string, std::string>> pairs;
};

namespace tervalo {

Registry<TervaloPrivAttrs>& PrivAttrsSets();

// A set made for one call of a reader's procedure; gone when the call has returned.
class ScopedPrivAttrs {
 public:
  ScopedPrivAttrs();
  ScopedPrivAttrs(const ScopedPrivAttrs&) = delete;
  ScopedPrivAttrs& operator=(const ScopedPrivAttrs&) = delete;
  ~ScopedPrivAttrs();
  TervaloPrivAttrs* get() const { return set_.get(); }

 private:
  std::unique_ptr<TervaloPrivAttrs> set_;
};

// "name=value&name=value", with '%', '&' and '=' written as %25, %26 and %3D.
std::string EncodePairs(const TervaloPrivAttrs& set);
bool DecodePairs(std::string_view text, TervaloPrivAttrs& set);

}  // namespace tervalo
