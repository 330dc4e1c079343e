#pragma once
// Runs of the text writers: where a run in a composite font changes its component font, and
// a glyph handed back from static text as a text of its own.

#include <cstdint>

#include "tessaryn/font.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "zov/zov_core.h"

namespace lumapage::zdl::text {

// The characters from `start` before `end` that the first one's component font draws: the index
// where another component (by name) takes over, or `end`, and how many characters lie before it
// (at least 1, when a character lies there at all).
struct ComponentFontRun {
  std::int32_t end = 0;
  std::int32_t count = 0;
};
ComponentFontRun ComponentFontRunLength(const WideString& text, const IHostFont& font, std::int32_t start,
                                        std::int32_t end);

// One placed glyph of a run.
struct GlyphEntry {
  std::uint32_t id;
  float x, y;
};

// Appends to `list` a text of the one glyph in the run's font (the host font's engine font when
// the font engine takes it), under the run's matrix.
void MakeGlyphChunkText(ZOVObject fontDictionary, const KXMatrix& matrix, const IHostFont* font,
                        const GlyphEntry& glyph, bool vertical, ZOVObject list);

}  // namespace lumapage::zdl::text
