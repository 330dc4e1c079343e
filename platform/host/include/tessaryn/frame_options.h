#pragma once
// How a text frame sets its lines: across or in columns, and in which direction. A frame is its own text
// parent, so the options sit on the frame.
//
// A vertical frame sets its lines as columns, the first at the right edge, each next one to the
// left. Its lines are composed in the frame's line space: the frame's inner coordinates turned a
// quarter turn, so that a line's x runs down its column and its baseline's y runs from the right
// edge leftwards (frame x = -line y, frame y = line x). `LineSpaceMatrix` maps line space into the
// frame, so everything that the drawing context hears of lines, runs, cells and glyphs of a vertical
// frame lies in line space, and the graphics state's matrix there includes the turn. Latin text lies
// along the line (so it reads turned 90 degrees clockwise on the page); CJK characters and
// tate-chu-yoko runs stand upright. A run set upright is a DRW text that answers yes to HasVertGlyphs
// (a tate-chu-yoko run is set across its column and answers no; its characters carry `tateChuYoko`).
//
// A frame's drawing begins in its text space (`TextSpaceMatrix`): the line space's turn, with its
// origin where the text area (the box inside the stroke and inset) starts its first column, at its
// top left, or for a vertical frame at its top right. The frame's begin hears that space; its lines
// are then placed in it.

#include "tessaryn/geometry.h"
#include "tessaryn/unknown.h"

class ITextFrameOptions : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x276};
  virtual bool IsVertical() const = 0;
  virtual void SetVertical(bool vertical) = 0;
  // A right-to-left frame fills its columns from the right, and its paragraphs run right to left
  // unless they say otherwise.
  virtual bool IsRightToLeft() const = 0;
  virtual void SetRightToLeft(bool rightToLeft) = 0;
  // The map from line space into the frame's inner coordinates; identity for a horizontal frame.
  KXMatrix LineSpaceMatrix() const { return IsVertical() ? KXMatrix(0, 1, -1, 0, 0, 0) : KXMatrix(); }

 protected:
  ~ITextFrameOptions() = default;
};

// The frame's box inside its stroke and inset, in its inner coordinates.
KXRect TextAreaBounds(const IKXUnknown* frame);
// The map from the frame's text space into its inner coordinates.
KXMatrix TextSpaceMatrix(const IKXUnknown* frame);
