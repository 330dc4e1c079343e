#pragma once
// The text of a story, as paragraphs of attributed runs, and the frames it flows through.

#include <cstdint>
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
  bool operator==(const CharacterAttributes&) const = default;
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
  bool operator==(const ParagraphAttributes&) const = default;
};

struct TextRun {
  WideString text;
  CharacterAttributes attributes;
  // An item of the frame drawn in the line in place of the run's one character (U+FFFC).
  UID inlineItem = kInvalidUID;
  bool operator==(const TextRun&) const = default;
};

struct Paragraph {
  ParagraphAttributes attributes;
  std::vector<TextRun> runs;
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
