#pragma once
// The text of a story, as paragraphs of attributed runs, and the frames it flows through.

#include <cstdint>
#include <optional>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/page_item.h"

struct CharacterAttributes {
  enum class Position : std::uint8_t { kNormal = 0, kSuperscript = 1, kSubscript = 2 };
  enum class Capitals : std::uint8_t { kNormal = 0, kSmallCaps = 1, kAllCaps = 2 };
  KXString font = "Liberation Sans";  // the family
  KXString style = "Regular";
  double size = 12;
  RGBColor color;
  double tracking = 0;       // thousandths of an em
  double baselineShift = 0;  // points, up
  bool underline = false;
  bool strikethrough = false;
  Position position = Position::kNormal;
  Capitals capitals = Capitals::kNormal;
  KXString language = "en";
  // Set upright, across the line, in vertical text.
  bool tateChuYoko = false;
  bool operator==(const CharacterAttributes&) const = default;
};

// How the document sets superscript, subscript and small capitals, in per cent of the size.
struct TextPositionPreferences {
  double superscriptSize = 58.3;
  double superscriptPosition = 33.0;  // up
  double subscriptSize = 58.3;
  double subscriptPosition = 20.0;  // down
  double smallCapsSize = 75.0;
};

struct ParagraphAttributes {
  enum class Alignment : std::uint8_t { kLeft = 0, kCenter, kRight, kJustify };
  Alignment alignment = Alignment::kLeft;
  double leading = 0;  // 0 is automatic
  double spaceBefore = 0;
  double spaceAfter = 0;
  double leftIndent = 0;
  double rightIndent = 0;
  double firstLineIndent = 0;
  bool rightToLeft = false;
  // How digits are set: -1 as the font has them, 0 lining tabular, 1 old-style proportional,
  // 2 lining proportional, 3 old-style tabular, 4 the font's default.
  std::int32_t digitStyle = -1;
  // 0 Roman digits; 2 to 18 a set of native digits that stand in for them.
  std::int32_t digitSet = 0;
  bool operator==(const ParagraphAttributes&) const = default;
};

struct Paragraph;

struct TextRun {
  WideString text;
  CharacterAttributes attributes;
  // An item of the frame drawn in the line in place of the run's one character (U+FFFC).
  UID inlineItem = kInvalidUID;
  // A footnote's reference: the run is its marker, the note sits at the foot of the frame that the
  // marker lands in. A note holds no further notes.
  std::vector<Paragraph> footnote;
  // A hyperlink whose source is the run's text: its URL, or empty. Neighbouring runs with one URL
  // are one source.
  WideString link;
  bool operator==(const TextRun&) const = default;
};

// A table set in the story's flow as wide as its frame, in columns of one width. Each cell is a
// small flow of paragraphs, which hold no tables or footnotes.
struct TextTable {
  std::vector<std::vector<std::vector<Paragraph>>> rows;  // rows of cells
  RGBColor stroke;
  double strokeWidth = 1;  // 0: no rules
  std::optional<RGBColor> fill;
  double padding = 3;
  bool operator==(const TextTable&) const = default;
};

struct Paragraph {
  ParagraphAttributes attributes;
  std::vector<TextRun> runs;
  std::vector<TextTable> table;  // none, or the table that this paragraph is
  bool operator==(const Paragraph&) const = default;
};

// A story's text. Paragraphs end with a paragraph break (0x0D) in the story's characters, the last
// one included.
class IStoryText : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001040};
  virtual const std::vector<Paragraph>& GetParagraphs() const = 0;
  virtual void SetParagraphs(std::vector<Paragraph> paragraphs) = 0;
  // All characters, paragraph breaks included.
  virtual WideString GetCharacters() const = 0;
  virtual std::int32_t GetLength() const = 0;
  // The frames the story flows through, in thread order.
  virtual const UIDList& GetFrames() const = 0;
  virtual void SetFrames(UIDList frames) = 0;

 protected:
  ~IStoryText() = default;
};

// A text frame: its story and its place in the story's thread.
class ITextFrame : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xCA12};
  virtual UID GetStoryUID() const = 0;
  virtual void SetStoryUID(UID story) = 0;
  virtual UID GetPreviousFrameUID() const = 0;
  virtual UID GetNextFrameUID() const = 0;
  virtual bool IsFirstInThread() const { return GetPreviousFrameUID() == kInvalidUID; }
  virtual bool IsLastInThread() const { return GetNextFrameUID() == kInvalidUID; }
  virtual std::int32_t GetPositionInThread() const = 0;

 protected:
  ~ITextFrame() = default;
};
