#pragma once
// What the annotations of a span ask of the outline groups that a drawn-apart span goes to.

#include <cstdint>

#include "tessaryn/text.h"

namespace lumapage {

// The run flags of an annotation's span (TextRunFlags): 8 when an annotation spread over its
// base's characters stands over text of the story, and the same for an annotation of a run as a
// whole, which adds 4 when its settings join it to what follows; 0 for a span that is neither or
// whose base is gone.
std::uint16_t GetTextSpanAttributeFlags(const ITextModel& text, const IComposedRun& span);

// Where a span drawn apart stands among the parts of its run: 0 when its run is drawn in one part,
// 1 before the last part (or when the parts go on past its line), 2 the last.
std::uint16_t GetTextSpanPartState(const IComposedRun& span);

}  // namespace lumapage
