#pragma once
// Inside the host only: a story composed into lines, first fit, column after column and frame after
// frame of its thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tessaryn/geometry.h"
#include "tessaryn/story.h"
#include "zov/zov_handle.h"

namespace host::text {

// Characters of one attribute run on one line, shaped with one font.
struct ComposedPiece {
  std::int32_t start = 0;  // story index
  std::int32_t length = 0;
  std::u16string characters;  // as the story holds them
  CharacterAttributes attributes;
  double x = 0;         // frame's inner coordinates
  double baseline = 0;  // this piece's own, shifted for position and baseline shift
  double size = 0;      // the size drawn at
  double advance = 0;
  zov::Object text;  // the DRW text, placed at (x, baseline)
  UID inlineItem;    // or the item that sits on the baseline from x
  KXRect inlineBounds;
  bool rightToLeft = false;  // in a right-to-left level of the line
  UID linkSource;            // of the run's hyperlink, or invalid
  // The annotation of a piece: `annotation` on the piece it stands over, `annotates` on the
  // annotation's own piece, which follows it. 0 none, 1 over the run as a whole, 2 per character.
  std::int32_t annotation = 0;
  std::int32_t annotates = 0;
};

struct ComposedLineData {
  std::int32_t start = 0;
  std::int32_t length = 0;  // the paragraph break included when it ends the line
  double left = 0;
  double width = 0;  // what the line's pieces take, trailing spaces left out
  double baseline = 0;
  double ascent = 0;
  double descent = 0;
  double capHeight = 0;  // the largest of its fonts', at their sizes
  double xHeight = 0;
  double columnWidth = 0;  // of the column the line is set in
  std::vector<ComposedPiece> pieces;
  // A list paragraph's first line: its marker, drawn before the text and no part of the story.
  std::optional<ComposedPiece> marker;
  // A line of a note or a cell: the paragraph it belongs to (without its runs' text), shared by its
  // lines; null for a story's line.
  std::shared_ptr<const Paragraph> detached;
};

// A footnote's lines, composed from its own top; drawn moved down by `offsetY`. Its pieces have no
// story index (-1): a note's characters are not the story's.
struct ComposedFootnote {
  std::vector<ComposedLineData> lines;
  double height = 0;
  double offsetY = 0;
  KXRect column;  // at whose foot the note sits
};

// A cell's lines lie in the frame's coordinates, like the table's bounds.
struct ComposedCell {
  KXRect box;
  std::vector<ComposedLineData> lines;
};

// A table, or the rows of it that one frame holds.
struct ComposedTable {
  std::int32_t index = 0;  // of the table's paragraph in the story
  std::int32_t firstRow = 0;
  std::int32_t rowCount = 0;  // of the whole table
  bool clipped = false;       // a row that fits no frame, drawn to the frame's edge
  KXRect bounds;
  std::int32_t columns = 0;
  std::vector<std::vector<ComposedCell>> rows;
  RGBColor stroke;
  double strokeWidth = 0;
  std::optional<RGBColor> fill;
};

// A vertical frame's lines, notes and tables lie in its line space (`ITextFrameOptions`).
struct ComposedFrame {
  UID frame;
  bool vertical = false;
  std::vector<ComposedLineData> lines;
  std::vector<ComposedFootnote> footnotes;  // from the top of the foot down
  std::vector<ComposedTable> tables;
};

struct StoryLayout {
  std::vector<ComposedFrame> frames;  // in thread order, one for each frame
  std::int32_t oversetStart = -1;     // the first character that found no room, or -1
};

StoryLayout ComposeStory(const UIDRef& story);

// The word of `text` that holds the character at `at`, by the rules of word boundaries; soft
// hyphens lie inside words. False for a character between words.
bool FindWord(const WideString& text, std::int32_t at, std::int32_t& start, std::int32_t& length);

}  // namespace host::text
