#pragma once
// Inside the host only: a story composed into lines, first fit, frame after frame of its thread.

#include <cstdint>
#include <vector>

#include "tessaryn/geometry.h"
#include "tessaryn/story.h"
#include "zov/zov_handle.h"

namespace host::text {

// Characters of one attribute run on one line, shaped with one font.
struct ComposedPiece {
  std::int32_t start = 0;  // story index
  std::int32_t length = 0;
  CharacterAttributes attributes;
  double x = 0;         // frame's inner coordinates
  double baseline = 0;  // this piece's own, shifted for position and baseline shift
  double size = 0;      // the size drawn at
  double advance = 0;
  zov::Object text;  // the DRW text, placed at (x, baseline)
  UID inlineItem;    // or the item that sits on the baseline from x
  KXRect inlineBounds;
};

struct ComposedLineData {
  std::int32_t start = 0;
  std::int32_t length = 0;  // the paragraph break included when it ends the line
  double left = 0;
  double width = 0;  // what the line's pieces take, trailing spaces left out
  double baseline = 0;
  double ascent = 0;
  double descent = 0;
  std::vector<ComposedPiece> pieces;
};

struct ComposedFrame {
  UID frame;
  std::vector<ComposedLineData> lines;
};

struct StoryLayout {
  std::vector<ComposedFrame> frames;  // in thread order, one for each frame
  std::int32_t oversetStart = -1;     // the first character that found no room, or -1
};

StoryLayout ComposeStory(const UIDRef& story);

}  // namespace host::text
