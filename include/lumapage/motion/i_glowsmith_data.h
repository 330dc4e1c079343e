#pragma once
// The shader filter of a page item: compiled bytecode and named parameters of up to four values.

#include <cstdint>
#include <vector>

#include "lumapage/motion/motion_ids.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

// A reference-counted byte block; shared with the exports that embed it.
class GlowsmithBuffer;
void AddRefBuffer(GlowsmithBuffer* buffer);
void ReleaseBuffer(GlowsmithBuffer* buffer);
const std::uint8_t* BufferBytes(const GlowsmithBuffer* buffer);
std::uint64_t BufferLength(const GlowsmithBuffer* buffer);

inline constexpr std::uint32_t kMaxGlowsmithParamValues = 4;

class IGlowsmithData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kGlowsmithDataIID;

  // No change and no dirtying for the bytes already held; a length of 0 holds no buffer.
  virtual void SetBytecode(const std::uint8_t* bytes, std::uint64_t length) = 0;
  virtual const std::uint8_t* GetBytecode(std::uint64_t& length) const = 0;
  virtual GlowsmithBuffer* GetBytecodeBuffer() const = 0;  // not add-referenced; null without bytecode
  virtual void ClearParams() = 0;
  // At most four values are kept; the answer is the parameter's index in name order.
  virtual std::int32_t SetParam(const KXString& name, std::uint32_t count, const double* values) = 0;
  virtual void GetParamNames(std::vector<KXString>& names) const = 0;
  virtual bool GetParamCount(const KXString& name, std::uint32_t& count) const = 0;
  virtual bool GetParamValues(const KXString& name, double* values) const = 0;
  virtual bool HasBytecode() const = 0;

 protected:
  ~IGlowsmithData() = default;
};

}  // namespace lumapage
