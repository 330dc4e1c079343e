/*
 * Asks the story model where a composed line begins and ends and how that range sits in its
 * paragraph, story and span.
 */
#include "text_line_paragraph_info.h"

#include <algorithm>
#include <array>

namespace lumapage {
namespace {

constexpr std::array<char16_t, 3> kLineBreaks{u'\n', u'\x16', u'\x17'};

bool IsBreak(char16_t c) { return c == u'\r' || std::ranges::find(kLineBreaks, c) != kLineBreaks.end(); }

}  // namespace

TextLineParagraphInfo GetTextLineParagraphInfo(const ITextLine& line) {
  TextLineParagraphInfo info;
  Ref<ITextModel> model = line.QueryTextModel();
  if (!model) return info;
  info.story = model->GetStoryRef();
  info.start = line.GetFirstTextIndex();
  info.end = info.start + line.GetLength();
  const std::int32_t total = model->GetTotalLength();

  std::int32_t paragraphLength = 0;
  const std::int32_t paragraphStart = model->GetParagraphStart(info.start, paragraphLength);
  const WideString before = info.start > 0 ? model->GetCharacters(info.start - 1, 1) : WideString();
  // A break just before the line also opens a paragraph: with a line feed at 19, a line from 20
  // counts though its paragraph began at 5.
  info.paragraphStart = info.start == paragraphStart || (!before.empty() && IsBreak(before.View()[0]));
  info.endsStory = info.end >= total;
  info.endsParagraph = info.end >= paragraphStart + paragraphLength || info.endsStory;
  // The end is exclusive, so the line's last character is at end - 1.
  info.attributeOverrides = info.endsParagraph && model->GetParagraphEndAttributes(info.end - 1);

  const WideString text = model->GetCharacters(info.start, line.GetLength());
  // all_of holds for an empty range, so a line without characters counts as empty too.
  info.emptyLine = std::ranges::all_of(text.View(), IsBreak);

  std::int32_t spanStart = 0, spanLength = 0;
  if (model->GetSpanAt(info.start, spanStart, spanLength))
    info.withinLastSpan = spanStart + spanLength >= total;
  return info;
}

}  // namespace lumapage
