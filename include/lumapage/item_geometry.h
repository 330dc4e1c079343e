#pragma once
// What the export asks of the items it exports: their parents, their bounds and the texts that name
// their pages.

#include <array>
#include <optional>

#include "lumapage/output_size.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"

namespace lumapage {

// The item's spread (a page's, an item's), or an invalid UID.
UIDRef GetParentItem(const UIDRef& item);
// The distinct parents of the items, in the order first seen.
UIDList MapItemsToParents(const UIDList& items);

// The names of the item's pages: those of its spread when `spreads`, else its own.
KXString GetSpreadPagesText(const UIDRef& item, bool spreads);
// "Exporting pages ..." for the progress bar, or empty when the pages have no names.
KXString MakeExportPagesTaskText(const UIDRef& item, bool spreads);

// Whole units outwards: the floor of left and top; right and bottom rounded up when positive and not
// whole, else truncated.
KXRect RoundRectOutwardDouble(const KXRect& rect);

// The largest width and the largest height among the items' bounds.
struct ItemsSize {
  double width = 0;
  double height = 0;
};
ItemsSize MeasureItemList(const UIDList& items, bool byGeometry);

// What an export of the item covers: a spread's pages; with `spreads`, the pages of an item's spread;
// else the item's own bounding box.
KXRect ExportBoundsOf(const UIDRef& item, bool spreads);
// The union of ExportBoundsOf over the items; empty for none.
KXRect UnionExportBounds(const UIDList& items, bool spreads);

// What the item paints, in the coordinates that `innerTo` takes its inner coordinates to: its drawable
// bounds, stroke included, where it has them, else its geometry's; none without either.
std::optional<KXRect> GetItemDrawBounds(const UIDRef& item, const KXMatrix& innerTo);

// What an animated item covers on its spread over its whole motion (moves, scales and rotations
// about its reference point), or none for an item without an animation.
std::optional<KXRect> GetItemMotionBounds(const UIDRef& item);
// The union of the selected items' bounds on their spread, an animated item's over its motion; an
// item inside a form field counts as the nearest such field.
KXRect UnionSelectionBounds(const UIDList& items);

// The stage of an export: what it covers, its size in pixels and the scale from points to pixels. A
// selection's stage fits its bounds; pages' stage fits the largest of them.
struct ExportStage {
  KXRect bounds;
  std::int32_t width = 0;
  std::int32_t height = 0;
  double scale = 1.0;
};
ExportStage MeasureExportStage(const UIDList& items, bool selection, bool spreads, const OutputSize& size);

// The document's paper as red, green and blue from 0 to 1, or none when it has no paper colour.
std::optional<std::array<double, 3>> GetDocumentPaperColor(IDataBase* document);

// The flattener style of that name in the session's workspace, or an invalid UID.
UID FindFlattenerStyleByName(const KXString& name);
// The high-resolution default style.
UID GetHighResFlattenerStyle();

}  // namespace lumapage
