#pragma once
// The page-transition facade on the utility boss, as far as the export front asks it.

#include <cstdint>

#include "tessaryn/uid.h"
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
  // The spread's transition. The outs start as kInvalidClass, 0 and 40; without transition data on
  // the spread they stay so and the answer is 1, else 0.
  virtual ErrorCode GetPageTransition(const UIDRef& spread, ClassID* kind, std::int32_t* direction,
                                      std::uint32_t* speed) const = 0;
  // True when every spread of the list (empty: every spread of the document) has the same kind,
  // direction and speed; `kind` is the first spread's.
  virtual bool GetCommonPageTransition(const UIDList& spreads, ClassID* kind) const = 0;
  // The position of `transition` in the session's list, or -1.
  virtual std::int32_t IndexOf(const ClassID& transition) const = 0;

 protected:
  ~IPageTransitionFacade() = default;
};
}  // namespace Facade

}  // namespace lumapage
