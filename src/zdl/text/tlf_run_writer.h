#pragma once
// The characters of a run as TLF spans, under "a" nodes for hyperlinks and "tcy" nodes for
// tate-chu-yoko runs, and glyphs that are not live text.

#include <cstdint>

#include "graphics_state.h"
#include "symbol.h"
#include "tessaryn/story.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl {

class ZDLPort;

namespace text {

// Writes the current context's pending run; false when there is none.
bool WriteTLFRunText(ZDLPort& port);

// Appends one character as TLF text carries it: markers are dropped, a special character becomes
// `computed` (the text the host computes for it where it lies), a right tab becomes a tab, a Roman
// digit becomes the paragraph's native digit, a lowercase letter in small capitals its capital
// (which sets `smallCaps`); any other character, a soft hyphen of the story's own among them, stays
// as it is. `softHyphenAfter` puts a soft hyphen after the character.
void AppendRunCharacter(char32_t c, const CharacterAttributes& attributes,
                        const ParagraphAttributes& paragraph, bool& smallCaps, WideString& text,
                        bool softHyphenAfter = false, const WideString& computed = {});

// Whether the character stands for a text that the host computes where it lies (a page number,
// a section marker, a footnote number).
bool IsSpecialCharacter(char32_t c);

// Whether a run's characters are set upright across a vertical line.
bool IsTateChuYokoRun(const CharacterAttributes& attributes, const WideString& text);

}  // namespace text

// The outlines of a list of glyph runs, a shape for each: filled, or stroked with the state's
// line settings for the paint mode kDRWTextStroke.
zov::CZOVError WriteGlyphOutlines(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                  const GState& state, std::uint32_t paintMode);

// Glyphs painted with a shading as a picture of them, where the clip lets it be seen.
zov::CZOVError WriteGlyphsAsPicture(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                    std::uint32_t paintMode, const GState& state);

// Glyphs that are not written as TLF text: static text where the text export asks for it and the
// glyphs allow it, outlines otherwise.
zov::CZOVError WriteGlyphsAsText(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                 std::uint32_t paintMode, const GState& state);

}  // namespace lumapage::zdl
