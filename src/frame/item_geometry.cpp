/*
 * Measures items, pages and spreads for export and derives the output stage from the result.
 * Selections are measured by what they paint, including the full sweep of an animation, while page
 * exports use page or geometry bounds through ExportBoundsOf. MeasureExportStage joins the two
 * paths, taking its position from a union of bounds and its pixel size from a measured width and
 * height. Other helpers map items to their spreads and form the page names shown for an export.
 */
#include "lumapage/item_geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_core.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/output_size.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"

namespace lumapage {
namespace {

// One frame's value of a track, or the last one given when the track ends earlier.
double ValueAt(const std::vector<double>& values, std::size_t frame, double held) {
  return frame < values.size() ? values[frame] : held;
}

}  // namespace

std::optional<KXRect> GetItemMotionBounds(const UIDRef& item) {
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
  if (!geometry || !attribute || !attribute->HasAnimation()) return std::nullopt;
  constexpr std::int32_t kFrameRate = 24;
  Ref<IAnimationCore> core = BuildItemAnimationCore(geometry.get(), &kFrameRate, 0);
  if (!core) return std::nullopt;
  std::vector<double> xs, ys, rotations, xScales, yScales;
  core->GetPathValuesPerFrame(xs, ys);
  core->GetRotationValuesPerFrame(rotations);
  core->GetScaleValuesPerFrame(xScales, yScales);

  // The motion turns and scales about a point of the item's geometry, and carries all that it paints.
  const KXMatrix toSpread = InnerToSpreadMatrix(geometry.get());
  const KXRect start = geometry->GetBoundingBox(toSpread);
  const KXRect painted = GetItemDrawBounds(item, toSpread).value_or(start);
  // The reference point is a fraction of the geometry box, not of the painted one. With left 100,
  // width 200 and reference.x 0.5, px is 200, however far a stroke reaches outside.
  const KXPoint reference = attribute->GetReferencePoint();
  const double px = start.left + reference.x * start.Width();
  const double py = start.top + reference.y * start.Height();
  const std::size_t frames =
      std::max({xs.size(), ys.size(), rotations.size(), xScales.size(), yScales.size()});
  // Starting from the resting place keeps the item's own area in the result, also when the tracks
  // hold no frames.
  KXRect bounds = painted;
  double x = 0, y = 0, sx = 1, sy = 1, r = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    x = ValueAt(xs, i, x);
    y = ValueAt(ys, i, y);
    // The track holds percentages while sx is a factor, so the held value is turned back into a
    // percentage before the division. A value of 150 gives 1.5, and once the track has ended 1.5 *
    // 100 / 100 stays 1.5.
    sx = ValueAt(xScales, i, sx * 100) / 100;
    sy = ValueAt(yScales, i, sy * 100) / 100;
    r = ValueAt(rotations, i, r);
    const KXRect moved{painted.left + x, painted.top + y, painted.right + x, painted.bottom + y};
    const double cx = px + x, cy = py + y;
    KXMatrix matrix;
    // Scaling comes first and turning second, both about the moved reference point. With cx = 50
    // and sx = 2, x = 60 goes to 10, then 20, then 70. Swapping the two steps would change the
    // outcome when sx and sy differ.
    matrix.Translate(-cx, -cy).Scale(sx, sy).Translate(cx, cy);
    matrix.Translate(-cx, -cy).Rotate(r).Translate(cx, cy);
    bounds = bounds.Union(matrix.TransformBounds(moved));
  }
  return bounds;
}

// Prefers the bounds that the item draws and falls back to its geometry box; nullopt means that it
// has neither interface.
std::optional<KXRect> GetItemDrawBounds(const UIDRef& item, const KXMatrix& innerTo) {
  if (Ref<IDrawable> drawable = Query<IDrawable>(item)) return drawable->GetDrawBounds(innerTo);
  if (Ref<IGeometry> geometry = Query<IGeometry>(item)) return geometry->GetBoundingBox(innerTo);
  return std::nullopt;
}

// The answer is the spread that holds the item, not its direct parent in the hierarchy. An item
// without a hierarchy gives kInvalidUID in the same database.
UIDRef GetParentItem(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
  if (!hierarchy) return {item.database, kInvalidUID};
  return {item.database, hierarchy->GetSpreadUID()};
}

// Two pages of one spread yield that spread once, at the place of the first. Items without a
// hierarchy share a single kInvalidUID entry.
UIDList MapItemsToParents(const UIDList& items) {
  UIDList parents(items.GetDataBase());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UID parent = GetParentItem(items.GetRef(i)).uid;
    if (!parents.Contains(parent)) parents.push_back(parent);
  }
  return parents;
}

// Without spreads the item itself is named as a page; with them, all pages of its spread are
// named. A missing interface gives an empty text, which makes MakeExportPagesTaskText return an
// empty text too.
KXString GetSpreadPagesText(const UIDRef& item, bool spreads) {
  if (!item.database) return {};
  Ref<IPageList> pages = Query<IPageList>(UIDRef{item.database, item.database->GetRootUID()});
  if (!pages) return {};
  if (!spreads) return pages->GetPageName(item.uid);
  Ref<ISpread> spread = Query<ISpread>(GetParentItem(item));
  if (!spread) return {};
  UIDList list(item.database);
  for (std::int32_t i = 0; i < spread->GetNumPages(); ++i) list.push_back(spread->GetNthPageUID(i));
  return pages->GetPageListName(list);
}

KXString MakeExportPagesTaskText(const UIDRef& item, bool spreads) {
  const KXString pages = GetSpreadPagesText(item, spreads);
  if (pages.empty()) return {};
  KXString text = KXString::Translated("kLumapageExportPages");
  StringUtils::ReplaceStringParameters(text, pages);
  return text;
}

ExportStage MeasureExportStage(const UIDList& items, bool selection, bool spreads, const OutputSize& size) {
  ExportStage stage;
  stage.bounds = selection ? UnionSelectionBounds(items) : UnionExportBounds(items, spreads);
  // A selection is as large as its union, but pages are sized by the widest and the highest one.
  // Two pages of 600 by 800 side by side, exported without spreads, have bounds 1200 wide and a
  // measured width of 600.
  const ItemsSize measured =
      selection ? ItemsSize{stage.bounds.Width(), stage.bounds.Height()} : MeasureItemList(items, spreads);
  const PixelSize pixels = ComputeOutputPixelSize(measured.width, measured.height, size);
  stage.width = std::int32_t(pixels.width);
  stage.height = std::int32_t(pixels.height);
  // The ratio is taken from the pixel counts after they were cut to whole numbers, so the scale
  // fits the stage that is really made.
  stage.scale = FitRatio(stage.width, stage.height, measured.width, measured.height);
  return stage;
}

// The colour sits on the document's workspace, reached through the root object; nullopt lets
// callers tell a missing colour from a real one.
std::optional<std::array<double, 3>> GetDocumentPaperColor(IDataBase* document) {
  if (!document) return std::nullopt;
  Ref<IDocument> root = Query<IDocument>(UIDRef{document, document->GetRootUID()});
  Ref<IPaperColor> paper = root ? Query<IPaperColor>(root->GetDocWorkspace()) : nullptr;
  if (!paper) return std::nullopt;
  return paper->GetPaperColor();
}

// Width and height are raised separately, so items of 600 by 400 and 300 by 800 give 600 by 800.
// The margin of 1e-8 keeps rounding noise between equal items from changing the size.
ItemsSize MeasureItemList(const UIDList& items, bool byGeometry) {
  ItemsSize size;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const KXRect bounds = ExportBoundsOf(items.GetRef(i), byGeometry);
    if (bounds.Width() > size.width + 1e-8) size.width = bounds.Width();
    if (bounds.Height() > size.height + 1e-8) size.height = bounds.Height();
  }
  return size;
}

// Flooring also holds for negative edges: -0.3 becomes -1, where a plain cast would give 0 and cut
// into the area.
KXRect RoundRectOutwardDouble(const KXRect& r) {
  return {std::floor(r.left), std::floor(r.top), double(RoundUp(r.right)), double(RoundUp(r.bottom))};
}

// A spread gives the bounds of its pages whatever the flag says. With the flag set, another item
// gives those of its spread, and only then does its own geometry count.
KXRect ExportBoundsOf(const UIDRef& item, bool spreads) {
  if (Ref<ISpread> spread = Query<ISpread>(item)) return spread->GetPagesBounds();
  if (spreads)
    if (Ref<ISpread> parent = Query<ISpread>(GetParentItem(item))) return parent->GetPagesBounds();
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  return geometry ? geometry->GetBoundingBox() : KXRect{};
}

KXRect UnionExportBounds(const UIDList& items, bool spreads) {
  // The optional lets the first rectangle stand alone, so that a default one at the origin never
  // takes part in the union.
  std::optional<KXRect> bounds;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const KXRect b = ExportBoundsOf(items.GetRef(i), spreads);
    bounds = bounds ? bounds->Union(b) : b;
  }
  return bounds.value_or(KXRect{});
}

KXRect UnionSelectionBounds(const UIDList& items) {
  constexpr ClassID kFormFieldClass{0x1450C};
  IDataBase* database = items.GetDataBase();
  KXRect bounds;
  bool empty = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    UIDRef item = items.GetRef(i);
    // Climbs to the nearest ancestor of the form field class and measures that instead, so a
    // selected part stands for its whole field. An item that is itself a field is kept.
    if (database && database->GetClass(item.uid) != kFormFieldClass)
      for (Ref<IHierarchy> at = Query<IHierarchy>(item); at; at = at->QueryParent()) {
        const UID parent = at->GetParentUID();
        if (parent == kInvalidUID) break;
        if (database->GetClass(parent) == kFormFieldClass) {
          item = {database, parent};
          break;
        }
      }
    KXRect itemBounds;
    if (std::optional<KXRect> motion = GetItemMotionBounds(item))
      itemBounds = *motion;
    else if (Ref<IGeometry> geometry = Query<IGeometry>(item))
      itemBounds = GetItemDrawBounds(item, InnerToSpreadMatrix(geometry.get())).value_or(KXRect{});
    else
      continue;
    // The first item measured sets the bounds even if its rectangle is empty, so a lone empty item
    // keeps its position. Later empty ones are passed over.
    if (empty) {
      bounds = itemBounds;
      empty = false;
    } else if (!itemBounds.IsEmpty()) {
      bounds = bounds.Union(itemBounds);
    }
  }
  return bounds;
}

}  // namespace lumapage
