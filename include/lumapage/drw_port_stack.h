#pragma once
// Replaces the DRW port that a port boss draws into, and puts the earlier ones back in stack order.

#include "tessaryn/unknown.h"
#include "zov/zov_core.h"

namespace lumapage {

class IDRWPortStack : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20503};
  virtual void Push(ZOVObject port) = 0;
  virtual void Pop() = 0;
  // Back to the port from before the first push.
  virtual void PopAll() = 0;

 protected:
  ~IDRWPortStack() = default;
};

inline constexpr ImplementationID kLumoDRWPortStackImpl{0x20505};

}  // namespace lumapage
