#pragma once
// Two booleans of the host's state, on the utility boss. Both are true and false respectively
// while the host reads interchange data; tests may set them.

#include "tessaryn/unknown.h"

class IHostStateUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1B409};
  virtual bool IsReadingInterchange() const = 0;
  virtual bool IsConverting() const = 0;
  virtual void SetReadingInterchange(bool on) = 0;
  virtual void SetConverting(bool on) = 0;

 protected:
  ~IHostStateUtils() = default;
};
