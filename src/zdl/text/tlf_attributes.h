#pragma once
// The host's text formatting as TLF attributes: container attributes on a frame's TextFlow node,
// paragraph attributes on each "p", character attributes on each "span".

#include <cstdint>
#include <vector>

#include "tessaryn/story.h"
#include "text_flow_node.h"
#include "tlf_text_context.h"

namespace lumapage::zdl::text {

// Paragraph alignment codes: 0 left, 1 center, 2 right, 3 to 6 justified with the last line
// justified, left, centred or right; 8 and 9 are left too.
struct TextAlignValues {
  const char16_t* align = nullptr;  // null: not written
  const char16_t* alignLast = nullptr;
};
TextAlignValues MapTextAlign(std::int32_t code);
std::int32_t AlignmentCode(ParagraphAttributes::Alignment alignment);
WideString MapVerticalAlign(std::int32_t code);
WideString MapDominantBaseline(std::int32_t code);
// Empty for a code outside the map.
WideString GetLeadingModelValue(std::int32_t code);
struct DigitStyleValues {
  WideString digitCase;
  WideString digitWidth;
};
DigitStyleValues GetDigitStyleValues(std::int32_t code);

// The size and baseline shift (up) of text in a position: 0 normal, 1 superscript, 2 subscript;
// `capitals` 1 is small capitals. `shift` comes in as the host's shift downwards.
void ApplyTextPositionScaling(const TextPositionPreferences& preferences, std::int32_t position,
                              std::int32_t capitals, double& shift, double& size);

// The number text of a decimal with at most two decimals.
WideString FormatDecimal(double value);
// A leading in points, or with auto leading the factor as a percentage.
WideString FormatLineHeight(bool autoLeading, double leading, double factor);

struct ContainerAttributes {
  double insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
  std::int32_t columnCount = 1;
  double columnGap = 0;
  double columnWidth = 0;
  bool vertical = false;
  bool rightToLeft = false;
  std::int32_t verticalJustification = 0;
  WideString firstBaselineOffset = u"ascent";
};
// The frame's TextFlow node, with its container attributes.
TextFlowNodePtr MakeTextFlowNode(const ContainerAttributes& container);

// One stop as "tabStops" spells it: its alignment's letter, its position, and for a decimal stop
// "|" and the character it aligns on ("\\" before a blank or a backslash).
WideString FormatTabStop(const TabStop& stop);
// The explicit stops, then the default ones after them and the left indent while they lie before
// `tabLimit`, each followed by a blank.
WideString FormatTabStops(const TabStopTable& table, double tabLimit, double leftIndent);

struct ParagraphSetting {
  bool inTableFrame = false;
  bool frameRightToLeft = false;
  std::int32_t leadingModel = 0;
  double tabLimit = 0;  // the line's column width, or the table frame's
  bool verticalFrame = false;
  // How the text at the paragraph's start aligns its em box.
  CharacterAttributes::Alignment startAlignment = CharacterAttributes::Alignment::kRoman;
};
void WriteParagraphAttributes(ITextFlowNode& paragraph, const ParagraphAttributes& attributes,
                              const ParagraphSetting& setting);

struct CharacterSetting {
  const ParagraphAttributes* paragraph = nullptr;
  TextPositionPreferences positions;
  bool smallCaps = false;  // the run's lowercase letters were raised to capitals
  bool rightToLeftRun = false;
  bool compactFontRendering = false;  // the session's text rendering
  bool verticalFrame = false;         // a character rotation turns characters against vertical lines only
};
// The full attribute set of a span of story text; its font joins the story's fonts when new.
void WriteCharacterAttributes(ITextFlowNode& span, const CharacterAttributes& attributes,
                              const CharacterSetting& setting, std::vector<FontRecord>& fonts);
// The short set of a span that the export inserts (a space, a tab).
void WriteShortSpanAttributes(ITextFlowNode& span, const CharacterAttributes& attributes,
                              const ParagraphAttributes* paragraph, const TextPositionPreferences& positions);

// The span of a list paragraph's marker, inserted at `position`: `start` is the text at the
// paragraph's start, whose font, size and language the marker takes where the list names none.
void WriteListMarkerSpan(ITextFlowNode& paragraph, std::int32_t position, const ListAttributes& list,
                         const WideString& marker, const CharacterAttributes& start,
                         const TextPositionPreferences& positions, std::vector<FontRecord>& fonts);

// Bold and italic from a face's style name.
FontRecord MakeFontRecord(const CharacterAttributes& attributes);

}  // namespace lumapage::zdl::text
