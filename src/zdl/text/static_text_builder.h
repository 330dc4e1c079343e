#pragma once
// Glyph runs as static text: one record for each stretch of glyphs of one font and size with an
// even spacing, with its characters; glyphs that static text cannot carry (ligatures, characters
// outside the basic plane, glyphs whose characters are unknown) are handed back as outlines.

#include <cstdint>
#include <vector>

#include "graphics_state.h"
#include "tessaryn/database.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl::text {

struct StaticTextRecord {
  WideString text;
  double x = 0, y = 0;  // the top left of its first glyph, in the text's space
  KXString font;
  double pointSize = 0;
  bool bold = false, italic = false;
  KXMatrix matrix;  // from the text's space to the port's output
  KXString position = "normal";
  double letterSpacing = 0;
  float red = 0, green = 0, blue = 0, alpha = 1;
};

// The characters that the glyph-to-character map gives for glyphs [first, end): false for a map
// of fewer than 8 words, an empty text, or a range that gives none. A high surrogate as the
// last unit of the text is no character.
bool CollectGlyphRangeText(std::span<const std::uint64_t> map, std::span<const std::uint8_t> utf16,
                           std::size_t first, std::size_t end, std::u32string& text, bool& supplementary);

// Records for a list of glyph runs; false when the list is not static text (the caller draws it
// as outlines). Glyphs that static text cannot carry are appended to the text list `outlines`, one
// text each, which the caller draws as outlines. `document` gives the fonts.
bool StaticTextRecordBuilder(ZOVObject textList, const KXMatrix& matrix, const GState& state,
                             IDataBase* document, bool vertical, std::vector<StaticTextRecord>& records,
                             ZOVObject outlines);

}  // namespace lumapage::zdl::text
