#pragma once
// Which characters of its composed run a text span draws.

#include <cstdint>

#include "tessaryn/text.h"

namespace lumapage {

struct SpanCharacters {
  std::int32_t offset = 0;  // from the run's start
  std::int32_t length = 0;
};

// The characters that the span of `run` named by its glyphs draws; the whole run when the run has no
// spans of its own or none that starts at `firstGlyph`.
inline SpanCharacters CharactersOfSpan(const IComposedRun& run, std::int32_t firstGlyph,
                                       std::int32_t glyphCount) {
  SpanCharacters span{0, run.GetLength()};
  if (Ref<IComposedRunSpans> spans = Query<IComposedRunSpans>(&run))
    if (!spans->GetSpanCharacters(firstGlyph, glyphCount, span.offset, span.length))
      span = {0, run.GetLength()};
  return span;
}

}  // namespace lumapage
