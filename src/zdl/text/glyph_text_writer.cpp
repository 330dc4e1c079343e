// Glyphs that are not live text: outlines of the glyph runs, filled with the text's paint.

#include <stdexcept>

#include "bitmap_writer.h"
#include "drw/drw_interfaces.h"
#include "glyph_run_geometry.h"
#include "lumapage/export_preferences.h"
#include "lumapage/offscreen_rendering.h"
#include "shape_writer.h"
#include "static_text_builder.h"
#include "text_flow_node.h"
#include "tlf_run_writer.h"
#include "zdl_port.h"

namespace lumapage::zdl {
namespace {

DRWMatrix ToDRW(const KXMatrix& m) {
  return {float(m[0]), float(m[1]), float(m[2]), float(m[3]), float(m[4]), float(m[5])};
}

}  // namespace

// Stops at the first run that fails and returns its error, without trying the runs after it.
zov::CZOVError WriteGlyphOutlines(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                  const GState& state, std::uint32_t paintMode) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  // In the state's user space, which the shape writer maps to the output; a shape for each run.
  const DRWMatrix placed = ToDRW(matrix);
  const std::uint32_t count = lists.GetNumText(textList);
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object path;
    // The path is declared outside the guarded call because the shape writer needs it afterwards.
    // The throw turns a false from the path builder into an error that can be returned.
    if (zov::CZOVError error = port.Guard([&] {
          zov::Object text, one;
          zov::Check(lists.GetNthText(textList, i, text.Out()));
          // The path builder takes a list, so the run is wrapped in a list of its own; passing the
          // whole list would merge all runs into one shape.
          zov::Check(lists.NewTextList(text.get(), one.Out()));
          if (!text::BuildGlyphRunOutlinePath(path, one.get(), &placed))
            throw std::runtime_error("unreadable glyph outlines");
        }))
      return error;
    // Only the stroke mode strokes; every other paint mode is filled.
    const auto write = paintMode == kDRWTextStroke ? WriteStrokeShape : WriteFillShape;
    if (zov::CZOVError error = write(port, symbol, path.get(), state)) return error;
  }
  // An error that the port already holds is returned even when the list has no runs.
  return port.GetZOVError();
}

// Renders the glyphs to an image in output space, then places it whole, cut by the clip, or not at
// all.
zov::CZOVError WriteGlyphsAsPicture(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                    std::uint32_t paintMode, const GState& state) {
  return port.Guard([&] {
    const RasterizedImage picture = RasterizeTextImage(textList, ToDRW(matrix), paintMode, state, true);
    // No image means nothing to draw, which is not an error.
    if (!picture.image) return;
    const DRWRect& r = picture.bounds;
    // From output space on into the space of the inline item being drawn, if any.
    const DRWMatrix* inlineSpace = port.InlineSpace();
    const DRWMatrix toSymbol = inlineSpace ? *inlineSpace : DRWMatrix{1, 0, 0, 1, 0, 0};
    // The image's own origin goes to the top left of its bounds, then through the inline space.
    // Bounds starting at (30, 40) put it there; an inline space that shifts by (-10, -10) makes
    // that (20, 30).
    const DRWMatrix at = Multiply(DRWMatrix{1, 0, 0, 1, r.x0, r.y0}, toSymbol);
    const zov::Object clip = state.GetClip();
    if (!clip) {
      WriteBitmapInstance(port, symbol, picture.image.get(), at);
      return;
    }
    // The clip is in user space and the picture's bounds are in output space, so the clip is
    // brought over before the two are compared.
    const zov::Object visible = TransformDRWPath(clip.get(), state.GetMatrix());
    // The bounds are rounded outward so that a fraction of a unit at an edge still counts: 10.2 to
    // 19.7 is tested as 10 to 20.
    switch (InPath(visible.get(), RoundRectOutward(r), nullptr)) {
      case 1: WriteBitmapInstance(port, symbol, picture.image.get(), at); return;
      case 2: {
        // The picture's rectangle, cut by the clip.
        const DRWPoint corners[] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}, {r.x0, r.y0}};
        // One kind for each corner above; the closing entry needs a point too, hence the first
        // corner again.
        const std::uint32_t kinds[] = {0, 1, 1, 1, 3};
        zov::Object rectangle;
        zov::Check(zov::Procs<drw::PathProcs>().NewPath(corners, kinds, 5, kDRWNonZero, rectangle.Out()));
        const zov::Object shown = IntersectDRWPaths(rectangle.get(), visible.get());
        // The cut is made in output space, and its result then takes the same last step as the
        // picture, which keeps the two aligned. An empty intersection writes nothing.
        if (shown)
          WritePictureShape(port, symbol, TransformDRWPath(shown.get(), toSymbol).get(), picture.image.get(),
                            at);
        return;
      }
      default: return;
    }
  });
}

namespace {

// Text left as live text becomes static text; as vectors, and live text that has no frame of its
// own, outlines.
bool AsOutlines(std::int32_t textExport) {
  return textExport == std::int32_t(TextExportMode::kPassThrough) ||
         textExport == std::int32_t(TextExportMode::kVector);
}

// Whether the glyphs lie inside the clip (1), partly (2) or wholly outside it (0).
StrokeVisibility ClassifyTextVisibility(ZOVObject textList, const KXMatrix& matrix, const GState& state) {
  const zov::Object clip = state.GetClip();
  if (!clip) return StrokeVisibility::kInside;
  const DRWMatrix m = state.GetMatrix();
  const DRWMatrix toOutput = ConcatMatrices(ToDRW(matrix), m);
  DRWIntRect box{0, 0, 0, 0};
  text::UnionGlyphRunBounds(textList, &toOutput, box);
  // An empty box, as from a list without runs, gives nothing to test against the clip, so it
  // counts as inside and the text is not dropped.
  if (box.x0 >= box.x1 || box.y0 >= box.y1) return StrokeVisibility::kInside;
  // The cast relies on the enum's values being the numbers that InPath returns.
  return StrokeVisibility(InPath(clip.get(), box, &m));
}

// Each record becomes a small tree of its own, written as soon as it is complete, so the records
// reach the writer in the order of the vector. It reports failure by throwing and so must run
// inside the port's Guard.
void WriteStaticTextRecords(IZDLHandler& writer, const std::vector<text::StaticTextRecord>& records,
                            bool vertical) {
  using text::TextFlowKind;
  for (const text::StaticTextRecord& r : records) {
    text::TextFlowNodePtr root;
    text::CreateStaticTextFlowNode(root, r.x, r.y, vertical ? 1 : 0, true);
    if (!root) throw std::bad_alloc();
    root->AddSimpleChild(TextFlowKind::kElementMatrix)->AddMatrixChild(r.matrix);
    text::ITextFlowNode* run =
        root->AddSimpleChild(TextFlowKind::kTextRuns)->AddSimpleChild(TextFlowKind::kTextRun);
    run->AddSimpleChild(TextFlowKind::kRunCharacters)->AddTextDataChild(r.text);
    text::ITextFlowNode::TextAttributes a;
    a.font = r.font;
    a.pointSize = r.pointSize;
    a.bold = r.bold;
    a.italic = r.italic;
    a.red = r.red;
    a.green = r.green;
    a.blue = r.blue;
    a.alpha = r.alpha;
    a.letterSpacing = r.letterSpacing;
    a.position = r.position;
    run->AddSimpleChild(TextFlowKind::kRunAttributes)->AddTextAttributesChild(a);
    root->Write(writer);
  }
}

}  // namespace

// Chooses between static text and outlines for the whole list, then lets outlines fill in for
// single glyphs that static text cannot hold.
zov::CZOVError WriteGlyphsAsText(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                 std::uint32_t paintMode, const GState& state) {
  return port.Guard([&] {
    const auto& lists = zov::Procs<drw::TextListProcs>();
    std::vector<text::StaticTextRecord> records;
    zov::Object handedBack;
    // Starts as an empty list, which the record builder fills with the glyphs it leaves out. For
    // an "a", a ligature and a "b", the records hold "a" and "b" and this list the ligature.
    zov::Check(lists.NewTextList(nullptr, handedBack.Out()));
    bool vertical = false;
    // The first run decides the direction for the whole list; an empty list has no run to ask and
    // stays horizontal.
    if (lists.GetNumText(textList) > 0) {
      zov::Object first;
      zov::Check(lists.GetNthText(textList, 0, first.Out()));
      vertical = zov::Procs<drw::TextProcs>().HasVertGlyphs(first.get());
    }
    // Static text cannot be clipped: glyphs that the clip cuts are outlines, hidden ones nothing.
    const StrokeVisibility visibility = AsOutlines(port.settings().textExport)
                                            ? StrokeVisibility::kPartlyClipped
                                            : ClassifyTextVisibility(textList, matrix, state);
    if (visibility == StrokeVisibility::kInvisible) return;
    // The builder returns false before it adds a record or hands back a glyph, so outlining the
    // full list draws no glyph twice. Text exported as outlines never reaches the builder, as the
    // left side already holds.
    if (visibility == StrokeVisibility::kPartlyClipped ||
        !text::StaticTextRecordBuilder(textList, matrix, state, port.document().database, vertical, records,
                                       handedBack.get())) {
      // The guarded function returns nothing, so the error is handed to the port instead.
      if (zov::CZOVError error = WriteGlyphOutlines(port, symbol, textList, matrix, state, paintMode))
        port.SetZOVError(error);
      return;
    }
    WriteStaticTextRecords(*symbol.writer(), records, vertical);
    // What static text cannot carry follows as outlines.
    if (lists.GetNumText(handedBack.get()) == 0) return;
    // Takes the same matrix, state and paint mode as the full list would, so these glyphs land in
    // the gaps left between the records.
    if (zov::CZOVError error = WriteGlyphOutlines(port, symbol, handedBack.get(), matrix, state, paintMode))
      port.SetZOVError(error);
  });
}

}  // namespace lumapage::zdl
