#pragma once
// The interactive description: one XML document, rooted at "App", that tells the movie's runtime its
// stage, frames, page turning, interactive items with their actions and sequences, and transitions.

#include <span>
#include <variant>

#include "lumapage/swf/interactivity_manager.h"
#include "tessaryn/xml.h"
#include "zov/zov_handle.h"

namespace lumapage {

class LumoInteractivityManagerImpl;

ErrorCode WriteDocumentDescription(LumoInteractivityManagerImpl& manager, IXMLOutStream& out,
                                   std::span<const zov::String> frameClassNames,
                                   const DescriptionOptions& options);

// The document's bytes, or the error that stopped it.
struct SerializedDescription {
  ErrorCode result = 0x20501;
  zov::SharedBuffer bytes;
};
SerializedDescription SerializeDocumentDescription(LumoInteractivityManagerImpl& manager,
                                                   std::span<const zov::String> frameClassNames,
                                                   const DescriptionOptions& options);

}  // namespace lumapage
