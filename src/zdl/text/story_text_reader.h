#pragma once
// Questions about a story's text, answered from the host's text model: which run and paragraph hold
// an index, where a hyperlink source lies, where a line stands in its paragraph, which frames of a
// thread are written together.

#include <cstdint>
#include <optional>
#include <vector>

#include "tessaryn/hyphenation.h"
#include "tessaryn/story.h"
#include "tessaryn/text.h"
#include "tlf_text_context.h"
#include "zov/zov_core.h"

namespace lumapage::zdl::text {

// A story's runs laid out by story index; paragraph breaks lie between paragraphs.
class StoryIndex {
 public:
  explicit StoryIndex(const UIDRef& story);
  bool IsValid() const { return story_ != nullptr; }

  struct Run {
    const TextRun* run;
    const Paragraph* paragraph;
    std::int32_t start;
    std::int32_t length;
    std::int32_t paragraphStart;
    std::int32_t paragraphLength;  // its break included
  };
  // The run that holds `index`; for a paragraph break, the paragraph's last run (or none).
  std::optional<Run> At(std::int32_t index) const;

  struct ParagraphSpan {
    const Paragraph* paragraph;
    std::size_t number;  // in the story
    std::int32_t start;
    std::int32_t length;  // its break included
  };
  // The paragraph that holds `index`, also an empty one.
  std::optional<ParagraphSpan> ParagraphAt(std::int32_t index) const;
  // The list marker of the paragraph, as the host sets it, or empty.
  WideString ListMarkerText(const ParagraphSpan& paragraph) const;
  const WideString& Characters() const { return characters_; }
  std::int32_t Length() const { return std::int32_t(characters_.Length()); }

  // The hyperlink source that begins at `index`, or began before it when `index` is where the run
  // to be written starts: its range [start, end) and its destination.
  bool FindHyperlinkAt(std::int32_t index, std::int32_t runStart, std::int32_t& start, std::int32_t& end,
                       WideString& href) const;

 private:
  Ref<IStoryText> story_;
  WideString characters_;
  std::vector<Run> runs_;
  std::vector<ParagraphSpan> paragraphs_;
};

// Where the dictionary lets a story's words break, for a paragraph that lets them: each word is
// asked once while the characters of a run are walked in order.
class SoftHyphenPoints {
 public:
  explicit SoftHyphenPoints(const UIDRef& story);
  // Whether a soft hyphen follows the character `c` at `index`.
  bool HasSoftHyphenPointAt(const ParagraphAttributes& paragraph, const CharacterAttributes& attributes,
                            std::int32_t index, char32_t c);

 private:
  std::vector<std::int32_t> BreaksOf(const WideString& word, const CharacterAttributes& attributes,
                                     const HyphenationSettings& settings) const;

  Ref<ITextModel> model_;
  Ref<IHyphenationUtils> utils_;            // the document's service
  Ref<IHyphenationLanguages> application_;  // the application's, when the document's is not used
  std::int32_t wordStart_ = -1;
  std::int32_t wordLength_ = 0;
  std::vector<std::int32_t> breaks_;  // story indices after which the word breaks
};

// The frames of the story's thread on the spread of `frame`, in thread order, when all have been
// drawn; none while one is still to come. A frame in an inline item, and a frame that stands apart
// from its thread (below), is a set of its own. `exported` holds the items of a
// selection export (empty for a whole export): a frame outside them is no member.
struct ThreadFrameSet {
  std::vector<UID> frames;
};
std::optional<ThreadFrameSet> GetThreadFrameSet(const UIDRef& story, UID frame, const std::vector<UID>& drawn,
                                                bool inInline, const UIDList& exported);

// Whether the frame's text starts with a character linked to an item: such a frame is not written
// as live text.
bool StartsWithLinkedItem(const UIDRef& frame);

// Whether a frame stands apart from its neighbours in the thread: it is not exported, or (unless
// `skipContentTests`) its text starts with a linked item, it lies on a layer that keeps its frames
// out of threads or on a master spread, it is animated, or it lies in a button, a multi-state
// object or a transparency group.
bool IsFrameExcludedFromThread(const UIDRef& frame, const UIDList& exported, bool skipContentTests);

// The frames before and after `frame` in its thread that lie on its spread and are not left out.
UID PreviousFrameOnSpread(const UIDRef& frame, const UIDList& exported, bool skipContentTests);
UID NextFrameOnSpread(const UIDRef& frame, const UIDList& exported, bool skipContentTests);

// What a frame's first-baseline setting is written as: "lineHeight", "ascent", "auto", or the
// distance of its first line's capitals or x-height (at least the setting's minimum) as a number.
WideString FormatFirstBaselineOffset(const UIDRef& frame);

// "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE" with its end replaced by the UID's decimal digits.
KXString MakeTextObjectId(UID uid);

// Little-endian UTF-16; false for an odd or empty buffer, a lone or final high surrogate, or U+FFFD.
bool DecodeUTF16Text(const std::uint8_t* bytes, std::size_t count, std::u32string& text);

// Appends one code point as UTF-16.
void AppendCodePoint(WideString& text, char32_t c);

// The native digit of digit set `set` (2 to 18) for a Roman digit, or the character itself.
char32_t SubstituteNativeDigit(std::int32_t set, char32_t c);

}  // namespace lumapage::zdl::text
