#pragma once
// The page-transition facade on the utility boss, as far as the export front asks it.

#include <cstdint>

#include "tessaryn/unknown.h"

namespace lumapage {

// One registered transition kind.
class IPageTransition : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20507};
  virtual std::uint32_t GetDefaultSpeed() const = 0;
  virtual std::int32_t GetDefaultDirection() const = 0;

 protected:
  ~IPageTransition() = default;
};

namespace Facade {
class IPageTransitionFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20509};
  // The registered kind of `transition` from the session's list, or none.
  virtual Ref<IPageTransition> GetTransition(const ClassID& transition) const = 0;
  // The position of `transition` in the session's list, or -1.
  virtual std::int32_t IndexOf(const ClassID& transition) const = 0;

 protected:
  ~IPageTransitionFacade() = default;
};
}  // namespace Facade

}  // namespace lumapage
