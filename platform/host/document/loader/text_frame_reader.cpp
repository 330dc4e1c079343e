/*
 * Reads a text frame: its box, inset and columns first, then its options, then its paragraphs,
 * which are awaited one by one. While the paragraphs are read, two members tell the nested readers
 * which frame they are in and which direction it has; both are put back afterwards, because an
 * inline item may itself be a text frame. The finished frame goes to frames_ with the name of the
 * next frame still unresolved.
 */
#include <cmath>
#include <utility>

#include "document/item_limits.h"
#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/host_database.h"

namespace host::loader {

NestedRead<void> DocumentReader::ReadText(Fields& fields, const UIDRef& item) {
  // The box has to be set before the layout is read, because ReadFrameLayout takes the frame's
  // width from the path's bounds.
  ReadBox(fields, item);
  ReadFrameLayout(fields, item);
  // Inline items belong to this frame until it ends, then to the frame around it again.
  const UID outerFrame = std::exchange(textFrame_, item.uid);
  // The frame's paragraphs take its direction unless they say otherwise.
  const bool outerRightToLeft = std::exchange(frameRightToLeft_, fields.Boolean("rightToLeft", false));
  if (auto options = Query<ITextFrameOptions>(item)) {
    options->SetVertical(fields.Boolean("vertical", false));
    // Set from the member, which already holds this frame's direction; the member counts for the
    // paragraphs even if the item has no such options.
    options->SetRightToLeft(frameRightToLeft_);
  }
  static constexpr std::pair<const char*, ITextFrame::VerticalJustification> kVerticalAligns[] = {
      {"top", ITextFrame::VerticalJustification::kTop},
      {"center", ITextFrame::VerticalJustification::kCenter},
      {"bottom", ITextFrame::VerticalJustification::kBottom},
      {"justify", ITextFrame::VerticalJustification::kJustify}};
  if (auto textFrame = Query<ITextFrame>(item))
    textFrame->SetVerticalJustification(
        Choose(fields.Text("verticalAlign", "top"), kVerticalAligns, fields.At("verticalAlign")));
  if (const JSONValue* firstBaseline = fields.Find("firstBaseline"))
    Query<ITextFrame>(item)->SetFirstBaseline(ReadFirstBaseline(*firstBaseline, fields.At("firstBaseline")));
  if (const JSONValue* stroke = fields.Find("stroke"))
    Query<IGraphicStyle>(item)->SetStroke(ReadStroke(*stroke, fields.At("stroke")));
  // The last value tells a missing "paragraphs" from an empty list, which both leave the frame
  // without paragraphs. "next" is kept as text with its place, as that frame may come later.
  Frame frame{item.uid, fields.Text("next", ""), fields.At("next"), {}, fields.Has("paragraphs")};
  if (const JSONValue* paragraphs = fields.Find("paragraphs")) {
    if (!paragraphs->IsArray()) Fail(fields.At("paragraphs"), "is not a list");
    const JSONElements list(*paragraphs);
    for (std::size_t p = 0; p < list.size(); ++p)
      frame.paragraphs.push_back(co_await ReadParagraph(list[p], Index(fields.At("paragraphs"), p)));
  }
  frameRightToLeft_ = outerRightToLeft;
  textFrame_ = outerFrame;
  // Pushed only once its content is read, so frames inside this one stand before it in frames_.
  frames_.push_back(std::move(frame));
}

// Both parts are optional: an empty object means the ascent with a minimum of 0.
ITextFrame::FirstBaseline DocumentReader::ReadFirstBaseline(JSONValue value, const std::string& place) {
  using Offset = ITextFrame::FirstBaseline::Offset;
  static constexpr std::pair<const char*, Offset> kOffsets[] = {
      {"ascent", Offset::kAscent},    {"cap-height", Offset::kCapHeight}, {"leading", Offset::kLeading},
      {"x-height", Offset::kXHeight}, {"em-box", Offset::kEmBoxHeight},   {"fixed", Offset::kFixed}};
  Fields fields(value, place);
  ITextFrame::FirstBaseline firstBaseline;
  firstBaseline.offset = Choose(fields.Text("offset", "ascent"), kOffsets, fields.At("offset"));
  firstBaseline.minimum = fields.Number("minimum", 0);
  // Both ends of the range are allowed.
  if (firstBaseline.minimum < 0 || firstBaseline.minimum > kPasteboardExtent)
    Fail(fields.At("minimum"), fmt::format("lies from 0 to {}", kPasteboardExtent));
  fields.Done();
  return firstBaseline;
}

// The frame's inset, one number for every side or [left, top, right, bottom], and its columns.
void DocumentReader::ReadFrameLayout(Fields& fields, const UIDRef& item) {
  // This is the width of the whole box; the inset is not taken off it in the gutter check below.
  const double width = Query<IPathGeometry>(item)->GetPathBounds().Width();
  if (const JSONValue* inset = fields.Find("inset")) {
    KXRect sides;
    if (inset->IsArray()) {
      const JSONElements numbers(*inset);
      if (numbers.size() != 4) Fail(fields.At("inset"), "is one number or [left, top, right, bottom]");
      // The pointers tie the written order left, top, right, bottom to the members by name.
      double* out[] = {&sides.left, &sides.top, &sides.right, &sides.bottom};
      for (std::size_t i = 0; i < 4; ++i)
        *out[i] = Fields::AsNumber(numbers[i], Index(fields.At("inset"), i));
    } else {
      const double all = Fields::AsNumber(*inset, fields.At("inset"));
      sides = {all, all, all, all};
    }
    if (sides.left < 0 || sides.top < 0 || sides.right < 0 || sides.bottom < 0)
      Fail(fields.At("inset"), "is not negative");
    Query<ITextInset>(item)->SetInset(sides);
  }
  if (const JSONValue* columns = fields.Find("columns")) {
    Fields c(*columns, fields.At("columns"));
    const double count = c.Number("count", 1);
    const double gutter = c.Number("gutter", 12);
    const double fixed = c.Number("width", 0);
    // The comparison with floor refuses fractions such as 2.5, so the cast to an integer below
    // loses nothing.
    if (count < 1 || count > 40 || count != std::floor(count))
      Fail(c.At("count"), "is a whole number 1 to 40");
    if (gutter < 0) Fail(c.At("gutter"), "is not negative");
    if (fixed < 0) Fail(c.At("width"), "is not negative");
    // Three columns with a gutter of 12 use 24 for gutters: a width of 24 fails, and 30 leaves 6
    // to share. A fixed column width skips this test.
    if (fixed == 0 && gutter * (count - 1) >= width) Fail(c.At("gutter"), "leaves the columns no room");
    c.Done();
    Query<ITextColumns>(item)->SetColumns(std::int32_t(count), gutter, fixed);
  }
}

}  // namespace host::loader
