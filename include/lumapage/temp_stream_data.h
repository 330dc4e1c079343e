#pragma once
// A write stream into a temporary file (kLumoTempStreamBoss) hands the finished file, when it is
// closed, to the consumer that this interface of the same boss holds.

#include "lumapage/frame_ids.h"
#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/stream.h"

namespace lumapage {

class ILumoTempStreamData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kLumoTempStreamDataIID;

  class Consumer : public GraphicsRefCountedObject {
   public:
    // Reads what it needs of the finished file before it returns; the stream is closed after.
    virtual void ConsumeStream(IKXStream* stream) = 0;
  };

  // Holds a reference to `consumer` (which may be null) and drops the one held before.
  virtual void SetConsumer(Consumer* consumer) = 0;
  virtual Consumer* GetConsumer() const = 0;

 protected:
  ~ILumoTempStreamData() = default;
};

}  // namespace lumapage
