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
  // Small capitals: all letters as capitals, the lowercase ones scaled down; or the lowercase
  // letters in the font's own small capitals (scaled capitals where it has none).
  enum class Capitals : std::uint8_t { kNormal = 0, kSmallCaps = 1, kAllCaps = 2, kFontSmallCaps = 3 };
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
  // Set so when the run is no longer than this many characters, all Roman digits, or with
  // `autoTateChuYokoLetters` digits and letters; 0: never.
  std::int32_t autoTateChuYokoDigits = 0;
  bool autoTateChuYokoLetters = false;
  // Degrees the characters are turned against a vertical line: -270 sets them upright.
  double rotation = 0;
  // Whether the font's kerning sets the characters, and which of its ligatures join them: none,
  // the standard ones, or the discretionary and historical ones besides.
  enum class Ligatures : std::uint8_t { kNone = 0, kCommon = 1, kAll = 2 };
  bool kerning = true;
  Ligatures ligatures = Ligatures::kCommon;
  // The run's text is kept on one line: no line breaks inside it.
  bool noBreak = false;
  // Where the East-Asian composer sets the run's em box against the line's largest: on the Roman
  // baseline, centred, or at its bottom or top.
  enum class Alignment : std::uint8_t { kRoman = 0, kCenter = 1, kBottom = 2, kTop = 3 };
  Alignment alignment = Alignment::kRoman;
  // East-Asian spacing: space set before and after each character, in ems; kAutoSpacing adds none.
  static constexpr double kAutoSpacing = -1;
  double spaceBefore = kAutoSpacing;
  double spaceAfter = kAutoSpacing;
  // A gradient over the characters, in the frame's coordinates, in place of `color`; kNone: none.
  Paint gradient;
  // An outline drawn over the characters: its paint (kNone: none) and width.
  Stroke stroke;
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

// A tab stop, at a distance from the start of the frame's column (after its inset).
struct TabStop {
  enum class Alignment : std::uint8_t { kStart = 0, kCenter = 1, kEnd = 2, kDecimal = 3 };
  double position = 0;
  Alignment alignment = Alignment::kStart;
  char16_t alignOn = u'.';  // a decimal stop aligns the first of these after the tab
  bool operator==(const TabStop&) const = default;
};

// A paragraph's own tab stops, in order of position, and the default ones every interval beyond.
struct TabStopTable {
  static constexpr double kDefaultInterval = 36;
  std::vector<TabStop> stops;
  // The first stop after `position`: an explicit one, else the next default one.
  TabStop GetTabStopAfter(double position) const;
  double GetDefaultTabInterval() const { return kDefaultInterval; }
  bool operator==(const TabStopTable&) const = default;
};

// A paragraph of a bulleted or numbered list. Its marker, the bullet or the number in its format,
// stands before the first line at the first-line indent; the text follows at the next tab stop.
struct ListAttributes {
  enum class Type : std::uint8_t { kNone = 0, kBullet = 1, kNumbered = 2 };
  enum class NumberStyle : std::uint8_t { kDecimal = 0, kLowerAlpha, kUpperAlpha, kLowerRoman, kUpperRoman };
  Type type = Type::kNone;
  std::int32_t level = 1;  // 1 to 9; a paragraph of a lower level restarts the numbers below it
  char32_t bullet = U'\u2022';
  NumberStyle numberStyle = NumberStyle::kDecimal;
  WideString numberFormat = WideString(u"#.");  // "#" is the number
  std::int32_t startAt = 0;                     // above 0: numbering starts again here
  // The marker's own character style; the text's at the paragraph start where these are empty.
  KXString font;
  KXString style;
  std::optional<RGBColor> color;
  double baselineShift = 0;  // points, up
  KXString language;
  bool operator==(const ListAttributes&) const = default;
};

// Whether a paragraph's words may be broken where the dictionary of their language allows, and
// how long a word and its two parts must at least be.
struct HyphenationSettings {
  bool enabled = false;
  std::int32_t shortestWord = 5;
  std::int32_t shortestBefore = 2;
  std::int32_t shortestAfter = 2;
  bool operator==(const HyphenationSettings&) const = default;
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
  // 0 Roman digits; 2 to 18 a set of native digits that stand in for them; kDigitSetOfLanguage
  // those of each character's language.
  static constexpr std::int32_t kDigitSetOfLanguage = -1;
  std::int32_t digitSet = 0;
  TabStopTable tabStops;
  ListAttributes list;
  HyphenationSettings hyphenation;
  // In a vertical frame every character of the paragraph stands upright.
  bool rotated = false;
  // Lines may break between any two characters, not only where the line-break rules allow.
  bool breakAnywhere = false;
  // The composer that sets the paragraph: the Latin one, or the East-Asian one, which also aligns
  // each run's em box (CharacterAttributes::alignment).
  enum class Composer : std::uint8_t { kLatin = 0, kEastAsian = 1 };
  Composer composer = Composer::kLatin;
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
  // The hyperlink source that the run's text is part of, for a link to a URL or to an anchor; the
  // runs of one source are neighbours.
  UID linkSource = kInvalidUID;
  // The text marker of an anchor that stands at the run's first character (`ITextMarker`).
  UID anchor = kInvalidUID;
  // The page item that the run's first character is linked to: an owned item of the story there
  // that stands for that item (which lies elsewhere in the document), or invalid. Such text is
  // not the story's own to carry as live text.
  UID linkedItem = kInvalidUID;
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
  // What the paragraph's end mark is set in when it differs from the text before it.
  std::optional<CharacterAttributes> end;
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

// The digit set (2 to 18) of a language's own digits, such as 2 for "ar" or 5 for "th", or 0 for a
// language that writes Roman digits or when `native` is false.
std::int32_t LanguageToDigitSet(const KXString& language, bool native);

// The marker text of a list paragraph (the bullet or the number, and the tab after it), or empty.
// Numbers count the numbered paragraphs of a level since the list began, or since a paragraph of a
// lower level; a paragraph outside every list ends the list.
WideString GetListMarkerText(const std::vector<Paragraph>& paragraphs, std::size_t paragraph);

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
  // Whether the frame's story can be set in it: 0, with `problem` 0, when the story exists and
  // threads the frame; else 1, with `problem` kNoStory or kNotInThread.
  enum ThreadProblem : std::int32_t { kNoStory = 1, kNotInThread = 2 };
  virtual std::int16_t GetThreadState(std::int32_t& problem) const = 0;
  // Where the frame's lines sit when they leave room below them: at its top, in its middle, at its
  // bottom, or spread over its height.
  enum class VerticalJustification : std::int32_t { kTop = 0, kCenter = 1, kBottom = 2, kJustify = 3 };
  virtual VerticalJustification GetVerticalJustification() const = 0;
  virtual void SetVerticalJustification(VerticalJustification justification) = 0;
  // How far the first line's baseline lies below the top of its column (inside the inset): its
  // ascent, the height of its capitals, its leading, its x-height, the top of its em box, or a fixed
  // distance; never less than `minimum`, which is the fixed distance itself. The codes are the ones
  // that stored documents and packages know (5 names no offset).
  struct FirstBaseline {
    enum class Offset : std::int32_t {
      kLeading = 0,
      kAscent = 1,
      kCapHeight = 2,
      kEmBoxHeight = 3,
      kXHeight = 4,
      kFixed = 6
    };
    Offset offset = Offset::kAscent;
    double minimum = 0;
    bool operator==(const FirstBaseline&) const = default;
  };
  virtual FirstBaseline GetFirstBaseline() const = 0;
  virtual void SetFirstBaseline(const FirstBaseline& firstBaseline) = 0;

 protected:
  ~ITextFrame() = default;
};

// The space kept free inside a text frame's edges, on each side.
class ITextInset : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x370C};
  virtual KXRect GetInset() const = 0;  // left, top, right, bottom
  virtual void SetInset(const KXRect& inset) = 0;

 protected:
  ~ITextInset() = default;
};

// The columns of a text frame: text flows down one, then the next, before the next frame.
class ITextColumns : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x256};
  virtual std::int32_t GetColumnCount() const = 0;
  virtual double GetGutter() const = 0;
  // Above 0: every column is this wide, whatever the frame's width; 0: they share it.
  virtual double GetFixedColumnWidth() const = 0;
  virtual void SetColumns(std::int32_t count, double gutter, double fixedWidth) = 0;

 protected:
  ~ITextColumns() = default;
};
