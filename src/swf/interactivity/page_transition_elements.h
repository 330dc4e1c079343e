#pragma once
// How the movie passes from one frame to the next: one transition element for the whole movie, or
// one for each frame of the document's own transitions.

#include <cstdint>
#include <optional>

#include "lumapage/export_ids.h"
#include "tessaryn/ids.h"
#include "tessaryn/xml.h"

namespace lumapage {

class LumoInteractivityManagerImpl;

struct PageTransitionValues {
  ClassID kind = kInvalidClass;
  std::int32_t direction = 0;
  std::uint32_t speed = 40;
};

// One transition element; without a frame it holds for every frame ("f" = "-1").
void WritePageTransition(IXMLOutStream& out, const PageTransitionValues& transition,
                         std::optional<std::uint32_t> frame);
void WriteTransitions(LumoInteractivityManagerImpl& manager, IXMLOutStream& out);

}  // namespace lumapage
