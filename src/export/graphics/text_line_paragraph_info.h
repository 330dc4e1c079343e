#pragma once
// Where a composed line lies in its story and its paragraph.

#include "lumapage/graphics_port.h"
#include "tessaryn/text.h"

namespace lumapage {

// Line feeds and the two forced breaks before a line end the line before it as a paragraph would.
TextLineParagraphInfo GetTextLineParagraphInfo(const ITextLine& line);

}  // namespace lumapage
