#pragma once
// Composed text: a story's text model, the lines and runs that composition makes of it, and tables.
// Lines and runs live while their frame is drawn.

#include <cstdint>
#include <optional>

#include "tessaryn/story.h"
#include "zov/zov_core.h"

class ITextFrame;

// How the text at an index is set, as the drawing reads it: on an object that the text model gives
// for the index.
class ICharacterAttributeInfo : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x210};
  // Kerning by the font's own pairs; any other value is a fixed kerning in thousandths of an em.
  static constexpr double kFontKerning = 1e8;
  // The composer that sets the text's paragraph (`text_composers`).
  virtual ClassID GetComposer() const = 0;
  virtual double GetKerning() const = 0;
  // 1 when native digits stand in for the paragraph's Roman ones, else 0.
  virtual std::int32_t GetDigitSubstitution() const = 0;

 protected:
  ~ICharacterAttributeInfo() = default;
};

// Beside it, for text that stands for a linked item (`TextRun::linkedItem`): the item, which the
// run's first character carries and every character of the run stands for.
class ILinkedTextInfo : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x4211};
  virtual UID GetLinkedItem() const = 0;

 protected:
  ~ILinkedTextInfo() = default;
};

namespace text_composers {
// Paragraphs that run right to left or set native digits are set by a world-ready composer, of a
// paragraph or of single lines; this host composes line by line.
inline constexpr ClassID kLineComposer{0x7F1000A0};
inline constexpr ClassID kWorldReadyComposer{0x2078};
inline constexpr ClassID kWorldReadyLineComposer{0x2079};
}  // namespace text_composers

// A story's characters and the frames of its thread.
class ITextModel : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x202};
  virtual WideString GetCharacters(std::int32_t start, std::int32_t length) const = 0;
  // All characters, the last paragraph break included.
  virtual std::int32_t GetTotalLength() const = 0;
  // The frame whose lines hold the character at `index`, or null.
  virtual Ref<ITextFrame> QueryFrameAt(std::int32_t index) const = 0;
  // The heights of the capitals and of a lowercase x in the first line that the frame holds (the
  // largest of its fonts', at their sizes), or none for a frame that holds no line.
  struct LineHeights {
    double capHeight = 0;
    double xHeight = 0;
  };
  virtual std::optional<LineHeights> GetFirstLineHeights(UID frame) const = 0;
  // The start and length of the attribute run at `index`.
  virtual bool GetSpanAt(std::int32_t index, std::int32_t& start, std::int32_t& length) const = 0;
  // The start of the paragraph that holds `index`, and its length.
  virtual std::int32_t GetParagraphStart(std::int32_t index, std::int32_t& length) const = 0;
  // What the end mark of the paragraph that holds `index` is set in, where it has formatting of its
  // own (`Paragraph::end`); else null.
  virtual const CharacterAttributes* GetParagraphEndAttributes(std::int32_t index) const = 0;
  // The word that holds the character at `index`: its start and length; false between words.
  virtual bool GetWordAt(std::int32_t index, std::int32_t& start, std::int32_t& length) const = 0;
  // The item that the character at `index` is linked to (`TextRun::linkedItem`), or invalid.
  virtual UID GetLinkedItemAt(std::int32_t index) const = 0;
  // The story index of the first character that the frame's lines hold, or -1 for a frame that
  // holds none.
  virtual std::int32_t GetFrameTextStart(UID frame) const = 0;
  virtual UIDRef GetStoryRef() const = 0;
  // How the character at `index` is set (`ICharacterAttributeInfo`, and `ILinkedTextInfo` for text
  // that stands for a linked item), or null past the text.
  virtual Ref<IKXUnknown> QueryAttributesAt(std::int32_t index) const = 0;

 protected:
  ~ITextModel() = default;
};

// A place in a story's text, held by the run that it stands at (`TextRun::anchor`), so that it moves
// with the text around it.
class ITextMarker : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x13528};
  virtual Ref<ITextModel> QueryTextModel() const = 0;
  // The story index of the run that holds the marker, or -1 when no run holds it.
  virtual std::int32_t GetTextIndex() const = 0;
  virtual UID GetStoryUID() const = 0;
  virtual void SetStoryUID(UID story) = 0;

 protected:
  ~ITextMarker() = default;
};

class IComposedRun;

// One composed line of a frame.
class ITextLine : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x249};
  virtual Ref<IComposedRun> QueryFirstRun() const = 0;
  virtual std::int32_t GetRunCount() const = 0;
  virtual Ref<IComposedRun> QueryRun(std::int32_t n) const = 0;
  virtual std::int32_t GetLength() const = 0;
  virtual std::int32_t GetFirstTextIndex() const = 0;
  virtual std::int32_t GetWidthCount() const = 0;
  virtual double GetNthWidth(std::int32_t n) const = 0;
  // How the line's leading is measured: 0 from the baseline above.
  virtual std::int32_t GetLeadingModel() const = 0;
  virtual Ref<ITextModel> QueryTextModel() const = 0;
  // The line's baseline, left and right ends, in the frame's line space (its own coordinates unless it
  // is vertical: see ITextFrameOptions).
  virtual double GetBaseline() const = 0;
  virtual double GetLeft() const = 0;
  virtual double GetWidth() const = 0;
  // A line of a footnote or a table cell, whose characters are not the story's, tells what its
  // paragraph is: its attributes and the character attributes at its start. Null for a story's line.
  virtual const Paragraph* QueryDetachedParagraph() const = 0;
  // The list marker drawn before the line's text (the bullet or the number, then a tab), or empty.
  virtual WideString GetListMarker() const = 0;

 protected:
  ~ITextLine() = default;
};

// One run of a line: the characters of one attribute run that the line holds, shaped with one font.
class IComposedRun : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x24D};
  virtual std::int32_t GetLength() const = 0;
  virtual std::int32_t GetStart() const = 0;
  virtual Ref<ITextLine> QueryLine() const = 0;
  virtual const CharacterAttributes& GetAttributes() const = 0;
  // The run's characters as the story holds them (a note's or a cell's run has no story index).
  virtual WideString GetCharacters() const = 0;
  // The shaped glyphs as a DRW text (no reference added), or null for an inline item's run.
  virtual ZOVObject GetDRWText() const = 0;
  virtual double GetX() const = 0;
  virtual double GetAdvance() const = 0;
  // Whether the run lies in a right-to-left level of its line's bidirectional text.
  virtual bool IsRightToLeft() const = 0;

 protected:
  ~IComposedRun() = default;
};

// The spans of a composed run. A run is the text of one attribute run on a line, which the line may
// draw in several spans: cut at tabs, at the gaps of a justified line, where a vertical line turns
// its characters. A span is named by its glyphs, counted from the run's first glyph.
class IComposedRunSpans : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x24E};
  // The characters that glyphs [firstGlyph, firstGlyph + glyphCount) draw: their offset from the
  // run's start and their number. False, and both 0, for glyphs that no span of the run starts at.
  virtual bool GetSpanCharacters(std::int32_t firstGlyph, std::int32_t glyphCount, std::int32_t& offset,
                                 std::int32_t& length) const = 0;

 protected:
  ~IComposedRunSpans() = default;
};

// A table of a story: rows of cells, each cell a small story of its own.
class ITable : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xB606};
  virtual std::int32_t GetRowCount() const = 0;
  virtual std::int32_t GetColumnCount() const = 0;
  // A cell word: the row in its low 32 bits, the column in its high ones.
  static std::uint64_t CellWord(std::int32_t row, std::int32_t column) {
    return std::uint64_t(std::uint32_t(row)) | (std::uint64_t(std::uint32_t(column)) << 32);
  }

 protected:
  ~ITable() = default;
};
