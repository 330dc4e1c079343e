#pragma once
// An entry of the interactive description: each registered button, multi-state object, hyperlink,
// blend mode, shader filter, motion, media item and timing sequence writes its own elements.

#include <cstdint>
#include <utility>

#include "lumapage/graphics_ref_counted.h"
#include "lumapage/naming.h"
#include "tessaryn/xml.h"
#include "zov/zov_handle.h"

namespace lumapage {

class LumoInteractivityManagerImpl;

// The identifier of `prefix` followed by the item's UID ("Btn", "MSO", "Vid" ...).
inline zov::String MakeUIDIdentifier(const char* prefix, const UIDRef& item) {
  return MakeIdentifierZOVString(AppendUIDToName(prefix, item));
}

class ActiveItem : public GraphicsRefCountedObject {
 public:
  // 0, or the error that stops the description.
  virtual ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) = 0;
};

// An item of one frame, under the name its object has in the movie.
class BaseActiveItem : public ActiveItem {
 protected:
  BaseActiveItem(std::uint32_t frame, zov::String identifier)
      : frame_(frame), identifier_(std::move(identifier)) {}

  std::uint32_t frame_;
  zov::String identifier_;
};

}  // namespace lumapage
