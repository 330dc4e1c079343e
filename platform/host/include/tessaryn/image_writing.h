#pragma once
// On the utility boss: DRW images written into host streams.

#include "tessaryn/stream.h"
#include "tessaryn/unknown.h"
#include "zov/zov_core.h"

// The host's own file of a DRW image, in the library's form: the eight bytes "DRWIMAGE"; then, each a
// little-endian u32, the width, height, bits per pixel, bytes per row, colour family and 1 with alpha
// (else 0); then the rows as the image holds them, the top row first.
class IImageWriteUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x177A};
  virtual ErrorCode WriteDRWImage(ZOVObject image, IKXStream* stream) const = 0;

 protected:
  ~IImageWriteUtils() = default;
};
