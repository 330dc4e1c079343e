#pragma once
// Inside the host only: what a story's special characters stand for, for the utility that tells it
// and for the composer that draws it.

#include <cstdint>
#include <vector>

#include "tessaryn/story.h"
#include "tessaryn/wide_string.h"

namespace host::text {

bool IsSpecialCharacter(char16_t c);
// The footnotes whose references lie before `index` of a story's paragraphs.
std::int32_t FootnotesBefore(const std::vector<Paragraph>& paragraphs, std::int32_t index);
// The text of special character `c` in `frame`: the name of the frame's page, the number of the
// footnote after `notesBefore` others, or nothing (a document has one section, without a marker).
WideString SpecialCharacterText(char16_t c, const UIDRef& frame, std::int32_t notesBefore);

}  // namespace host::text
