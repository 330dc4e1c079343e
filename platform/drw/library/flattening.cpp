// The flattening port records what is drawn, in its device space, and plays it into another port.
// Played, every area where something is drawn with opacity, a blend mode, a soft mask or as a
// knockout group becomes one picture of all that the area shows, composed at the port's
// resolution; what lies outside those areas is played as it was drawn, cut at their edges.

#include <algorithm>
#include <cmath>

#include "drw/drw_interfaces.h"
#include "modules.h"
#include "raster.h"

namespace drwlib {
namespace {

// One recorded operation with a copy of the graphics state it was drawn under. Its matrices
// already include the transformation of that moment, so playing it does not depend on what the
// port's state became later.
struct Item {
  enum Kind { kFill, kShow, kBeginGroup, kEndGroup, kStartTransparency, kEndTransparency };
  Kind kind = kFill;
  PathData path;  // device space
  Ref<Paint> color;
  DRWMatrix colorMatrix;  // paint to device
  std::uint32_t colorFlag = 0;
  Ref<Paint> alphaPaint;
  DRWMatrix alphaMatrix;
  std::uint32_t alphaFlag = 0;
  float alpha = 1;
  std::uint32_t blend = kDRWBlendNormal;
  Ref<Path> clip;
  Ref<TextList> texts;
  DRWMatrix textMatrix;  // text to device
  std::uint32_t flags = 0;
  Ref<Atom> name;
  Ref<Dictionary> dictionary;
  std::optional<DRWRect> bounds;
  Ref<ColorSpace> space;
  bool isolated = false, knockout = false;
  // What a fill or a text covers, clip included; none for marks and for what covers nothing.
  std::optional<DRWRect> covers;

  bool Paints() const { return kind == kFill || kind == kShow; }
  // Whether it mixes with what lies under it, rather than covering it.
  bool Composes() const {
    // Marks copy the state's alpha too but draw nothing, so they are ruled out first. A group that
    // is merely isolated, with alpha 1 and normal blending, does not count, and its content is
    // then judged item by item.
    if (kind != kFill && kind != kShow && kind != kStartTransparency) return false;
    return alpha < 1 || blend != kDRWBlendNormal || alphaPaint || (kind == kStartTransparency && knockout);
  }
};

// Written as a negation so that a NaN edge counts as empty, like a zero or inverted width.
bool IsEmpty(const DRWRect& r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }
bool Overlap(const DRWRect& a, const DRWRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool Within(const DRWRect& inner, const DRWRect& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}
DRWRect Join(const DRWRect& a, const DRWRect& b) {
  // An empty box adds nothing, so a sum may start from {0, 0, 0, 0} without being drawn towards
  // the origin.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
DRWRect Meet(const DRWRect& a, const DRWRect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
std::optional<DRWRect> CoverOf(const PathData& device, const Ref<Path>& clip) {
  // A path without points yields an inverted box and so no cover. The clip counts by its bounding
  // box, so the cover can be larger than what really shows.
  DRWRect box = Bounds(device);
  if (clip) box = Meet(box, Bounds(clip->data));
  if (IsEmpty(box)) return std::nullopt;
  return box;
}

// Overlapping areas become one, until none overlap; each is widened to whole device units first.
std::vector<DRWRect> Merged(std::vector<DRWRect> areas) {
  for (DRWRect& r : areas) r = {std::floor(r.x0), std::floor(r.y0), std::ceil(r.x1), std::ceil(r.y1)};
  for (bool merging = true; merging;) {
    merging = false;
    for (std::size_t i = 0; i < areas.size() && !merging; ++i)
      for (std::size_t j = i + 1; j < areas.size() && !merging; ++j)
        if (Overlap(areas[i], areas[j])) {
          areas[i] = Join(areas[i], areas[j]);
          areas.erase(areas.begin() + std::ptrdiff_t(j));
          // The scan starts over, since the joined box may reach one already passed: of 0 to 2, 5
          // to 6 and 1 to 8 in a row, the first and third join to 0 to 8, which now takes in the
          // second. Each merge removes a box, so this ends.
          merging = true;
        }
  }
  return areas;
}

// Reports each step to a progress object and answers its cancel.
class Steps {
 public:
  Steps(ZOVObject progress, std::size_t total) : progress_(As<Progress>(progress)), total_(total) {}
  ZOVError Next() {
    if (!progress_) return nullptr;
    // Reports what was done before this step: four steps give 0, 0.25, 0.5 and 0.75, and Finish
    // gives 1. Items skipped along with their group are not counted, so the fraction can jump at
    // the end.
    Report(double(done_++) / double(std::max<std::size_t>(total_, 1)));
    return Stopped();
  }
  // The cancel asked for within a step.
  ZOVError Stopped() const {
    if (progress_ && progress_->callbacks.cancelled &&
        progress_->callbacks.cancelled(progress_->callbacks.client))
      return MakeError(zov::ErrorID::kCancelled, "cancelled");
    return nullptr;
  }
  void Finish() {
    if (progress_) Report(1);
  }

 private:
  void Report(double fraction) {
    if (progress_->callbacks.report) progress_->callbacks.report(progress_->callbacks.client, fraction);
  }
  Progress* progress_;
  std::size_t total_, done_ = 0;
};

// Records in device space and leaves drawing to PlayInto. Strokes become filled outlines at once,
// while the line settings and user space they depend on are still current.
struct FlatteningPort : Port {
  FlatteningPort(DRWRect area, float ppi) : Port(kDRWFlatteningPort), bounds(area), resolution(ppi) {}

  DRWRect DeviceExtent() const override { return bounds; }

  Item Snapshot(Item::Kind kind) const {
    Item item;
    item.kind = kind;
    item.color = state.color;
    item.colorMatrix = Multiply(state.colorMatrix, state.ctm);
    item.colorFlag = state.colorFlag;
    item.alphaPaint = state.alphaPaint;
    item.alphaMatrix = Multiply(state.alphaMatrix, state.ctm);
    item.alphaFlag = state.alphaFlag;
    item.alpha = state.alpha;
    item.blend = state.blend;
    item.clip = state.clip;
    return item;
  }
  ZOVError Record(Item item) {
    if (stored_) return Sticky();
    return Guard([&] {
      items.push_back(std::move(item));
      return ZOVError{};
    });
  }
  ZOVError RecordFill(PathData device) {
    Item item = Snapshot(Item::kFill);
    item.covers = CoverOf(device, item.clip);
    item.path = std::move(device);
    return Record(std::move(item));
  }

  ZOVError OnFill() override { return RecordFill(DevicePath(kDRWNonZero)); }
  ZOVError OnEOFill() override { return RecordFill(DevicePath(kDRWEvenOdd)); }
  ZOVError OnStroke() override {
    return Guard([&] { return RecordFill(DeviceStroke(*this, DevicePath(kDRWNonZero))); });
  }
  ZOVError OnFillPath(ZOVObject path) override {
    Path* held = As<Path>(path);
    return held ? RecordFill(ToDevice(held->data)) : WrongObject("path");
  }
  ZOVError OnStrokePath(ZOVObject path) override {
    Path* held = As<Path>(path);
    if (!held) return WrongObject("path");
    return Guard([&] { return RecordFill(DeviceStroke(*this, ToDevice(held->data))); });
  }
  ZOVError OnShow(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) override {
    TextList* list = As<TextList>(textList);
    if (!list) return WrongObject("text list");
    Item item = Snapshot(Item::kShow);
    item.texts = Ref<TextList>::Share(list);
    item.textMatrix = Multiply(matrix ? *matrix : DRWMatrix{}, state.ctm);
    item.flags = flags;
    if (flags & kDRWTextStroke) {
      // Stroked text is kept as its outline, since the stroke lies in this port's user space.
      PathData outline = TextListOutline(*list, item.textMatrix, nullptr);
      if (ZOVError error = RecordFill(DeviceStroke(*this, outline))) return error;
      // Text both stroked and filled becomes two items, the stroke first, so that the fill lies
      // over it. The second carries the fill flag alone, or its stroke would be drawn twice.
      if (!(flags & kDRWTextFill)) return nullptr;
      item.flags = kDRWTextFill;
    }
    item.covers = CoverOf(TextListOutline(*list, item.textMatrix, nullptr), item.clip);
    return Record(std::move(item));
  }
  ZOVError OnBeginGroup(ZOVObject name, ZOVObject dictionary) override {
    if (ZOVError error = Port::OnBeginGroup(name, dictionary)) return error;
    Item item = Snapshot(Item::kBeginGroup);
    item.name = ShareAs<Atom>(name);
    item.dictionary = ShareAs<Dictionary>(dictionary);
    return Record(std::move(item));
  }
  ZOVError OnEndGroup(ZOVObject name) override {
    if (ZOVError error = Port::OnEndGroup(name)) return error;
    Item item = Snapshot(Item::kEndGroup);
    item.name = ShareAs<Atom>(name);
    return Record(std::move(item));
  }
  ZOVError OnStartTransparencyGroup(const DRWRect* area, ZOVObject colorSpace, bool isolated,
                                    bool knockout) override {
    if (stored_) return Sticky();
    Item item = Snapshot(Item::kStartTransparency);
    if (area) item.bounds = *area;
    item.space = ShareAs<ColorSpace>(colorSpace);
    item.isolated = isolated;
    item.knockout = knockout;
    if (ZOVError error = Port::OnStartTransparencyGroup(area, colorSpace, isolated, knockout)) return error;
    return Record(std::move(item));
  }
  ZOVError OnEndTransparencyGroup() override {
    if (ZOVError error = Port::OnEndTransparencyGroup()) return error;
    return Record(Snapshot(Item::kEndTransparency));
  }

  // Works in two passes. The first plays the items in order but leaves out the drawing that falls
  // in a transparent area; the second lays one picture over each area, holding the opaque and the
  // composed items there together. The passes do not draw over each other, because the first is
  // cut at the edges of the areas.
  ZOVError PlayInto(ZOVObject target, ZOVObject progress) {
    const std::vector<DRWRect> areas = TransparentAreas();
    // Whatever was drawn counts, also beyond the bounds that the port was made with.
    DRWRect all = bounds;
    for (const Item& item : items)
      if (item.covers) all = Join(all, *item.covers);
    PathData outside;
    // Under the even-odd rule the areas are holes in the large rectangle: a point in an area lies
    // in two rectangles and is out, a point elsewhere in one and is in. This needs areas that do
    // not overlap, since a point in two of them would count three and be in again; Merged sees to
    // that.
    outside.rule = kDRWEvenOdd;
    // The margin of 1 keeps the areas inside the rectangle although they were widened to whole
    // units: a cover up to 10.3 gives an area up to 11 and a rectangle up to 11.3.
    outside.AddRect(all.x0 - 1, all.y0 - 1, all.x1 + 1, all.y1 + 1);
    for (const DRWRect& area : areas) outside.AddRect(area.x0, area.y0, area.x1, area.y1);

    const std::vector<DRWRect> extents = GroupExtents();
    Steps steps(progress, items.size() + areas.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (ZOVError error = steps.Next()) return error;
      const Item& item = items[i];
      if (item.kind == Item::kStartTransparency && item.Composes()) {
        i = EndOf(i);  // all of it lies in an area
        continue;
      }
      // Marks and drawing clear of the areas are played as recorded. With an area from 40 to 60, a
      // fill from 0 to 100 is cut, and one from 45 to 55 is dropped here because the picture shows
      // it. A fill or text that composes lies within an area and so is dropped as well.
      if (!item.Paints() || !item.covers || !Touches(*item.covers, areas)) {
        if (ZOVError error = PlayItem(item, target)) return error;
      } else if (!InOne(*item.covers, areas)) {
        if (ZOVError error = PlayCut(item, target, outside)) return error;
      }
    }
    for (const DRWRect& area : areas) {
      if (ZOVError error = steps.Next()) return error;
      if (ZOVError error = PlayPicture(area, extents, target, steps)) return error;
    }
    steps.Finish();
    return nullptr;
  }

  // The index of the end of the transparency group that starts at `start`, or the last item.
  std::size_t EndOf(std::size_t start) const {
    // The item at `start` must be a group's start, so that depth is 1 before an end can lower it.
    // With starts at 2 and 4 and ends at 6 and 9, EndOf(2) is 9 and EndOf(4) is 6.
    std::size_t depth = 0;
    for (std::size_t i = start; i < items.size(); ++i) {
      if (items[i].kind == Item::kStartTransparency) ++depth;
      if (items[i].kind == Item::kEndTransparency && --depth == 0) return i;
    }
    return items.size() - 1;
  }

  // For each start of a transparency group, what its content covers; empty elsewhere.
  std::vector<DRWRect> GroupExtents() const {
    std::vector<DRWRect> extents(items.size(), DRWRect{0, 0, 0, 0});
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      if (item.kind == Item::kStartTransparency) open.push_back(i);
      if (item.kind == Item::kEndTransparency && !open.empty()) open.pop_back();
      // A cover is added to each open group, so an outer group's extent takes in those nested in
      // it.
      if (item.covers)
        for (std::size_t at : open) extents[at] = Join(extents[at], *item.covers);
    }
    return extents;
  }

  std::vector<DRWRect> TransparentAreas() const {
    std::vector<DRWRect> areas;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      if (!item.Composes()) continue;
      DRWRect area{0, 0, 0, 0};
      if (item.kind == Item::kStartTransparency) {
        const std::size_t end = EndOf(i);
        for (std::size_t k = i + 1; k < end; ++k)
          if (items[k].covers) area = Join(area, *items[k].covers);
        if (item.clip) area = Meet(area, Bounds(item.clip->data));
        // Composing items nested in the group are not looked at again: what they cover is already
        // in its area.
        i = end;
      } else if (item.covers) {
        area = *item.covers;
      }
      if (!IsEmpty(area)) areas.push_back(area);
    }
    return Merged(std::move(areas));
  }

  static bool Touches(const DRWRect& box, const std::vector<DRWRect>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const DRWRect& area) { return Overlap(box, area); });
  }
  static bool InOne(const DRWRect& box, const std::vector<DRWRect>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const DRWRect& area) { return Within(box, area); });
  }

  // What of an opaque item lies outside the areas, as a plain fill.
  static ZOVError PlayCut(const Item& item, ZOVObject target, const PathData& outside) {
    const PathData shape =
        item.kind == Item::kFill ? item.path : TextListOutline(*item.texts, item.textMatrix, nullptr);
    const PathData kept = Intersect(shape, outside);
    if (kept.empty()) return nullptr;
    Item cut = item;
    cut.kind = Item::kFill;
    cut.path = kept;
    return PlayItem(cut, target);
  }

  // Everything that the area shows, composed into one picture laid over it.
  ZOVError PlayPicture(const DRWRect& area, const std::vector<DRWRect>& extents, ZOVObject target,
                       const Steps& steps) const {
    const double width = area.x1 - area.x0, height = area.y1 - area.y0;
    // Pixels per device unit, at 72 units an inch: 300 ppi gives 4.17, so an area of 612 by 792
    // units takes 2550 by 3300 pixels.
    double perUnit = std::max(resolution, 1.0f) / 72.0;
    // A picture too large to keep is made coarser rather than refused.
    const double largest = std::max(width, height) * perUnit;
    constexpr double kLargestSide = 32767;  // what the raster port draws into
    if (largest > kLargestSide) perUnit *= kLargestSide / largest;
    const double pixels = width * height * perUnit * perUnit * 4;
    if (pixels > double(kMaxImageBytes)) perUnit *= std::sqrt(double(kMaxImageBytes) / pixels);
    // The small subtraction keeps rounding noise from adding a pixel: 2550.0000001 stays 2550. A
    // sliver still gets one pixel.
    const DRWIntRect size{0, 0, std::max(1, std::int32_t(std::ceil(width * perUnit - 1e-6))),
                          std::max(1, std::int32_t(std::ceil(height * perUnit - 1e-6)))};
    Ref<Image> picture;
    if (ZOVError error = NewImage(size, 32, DeviceRGB(true), picture)) return error;
    Ref<RasterPort> raster = Make<RasterPort>(picture);
    raster->Erase();
    // Taken from the rounded size rather than from perUnit, so the pixels fill the area exactly:
    // 10 units at 1.05 give 11 pixels and a scale of 1.1.
    const float sx = float(size.x1 / width), sy = float(size.y1 / height);
    raster->state.ctm = {sx, 0, 0, sy, -area.x0 * sx, -area.y0 * sy};
    std::size_t narrowed = 0;  // groups open on the raster, each clipped to what it covers
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      if (item.Paints() && (!item.covers || !Overlap(*item.covers, area))) continue;
      if (item.kind == Item::kStartTransparency) {
        if (IsEmpty(extents[i]) || !Overlap(extents[i], area)) {
          // Skips start and end together; an end without its start would unbalance the raster's
          // saved states.
          i = EndOf(i);
          continue;
        }
        // A group is composed over what it covers, not over the whole picture.
        cairo_save(raster->cr);
        cairo_identity_matrix(raster->cr);
        const DRWRect& e = extents[i];
        // In pixels, rounded outwards with one more to spare: an extent from 12.3 to 20 in an area
        // that starts at 10, at scale 2, is clipped from 3 to 21.
        const double x0 = std::floor((e.x0 - area.x0) * sx) - 1, y0 = std::floor((e.y0 - area.y0) * sy) - 1;
        cairo_rectangle(raster->cr, x0, y0, std::ceil((e.x1 - area.x0) * sx) + 1 - x0,
                        std::ceil((e.y1 - area.y0) * sy) + 1 - y0);
        cairo_clip(raster->cr);
        ++narrowed;
      }
      if (ZOVError error = steps.Stopped()) return error;
      if (ZOVError error = PlayItem(item, raster.get())) return error;
      if (item.kind == Item::kEndTransparency && narrowed > 0) {
        // Done after PlayItem has ended the group, because laying the group down must still happen
        // under the narrowed clip.
        cairo_restore(raster->cr);
        --narrowed;
      }
    }
    raster->Sync();
    // The inverse of the raster's matrix: it takes pixel 0 back to area.x0 and the last pixel's
    // far edge to area.x1.
    const DRWMatrix place{1 / sx, 0, 0, 1 / sy, area.x0, area.y0};
    return CallImage(target, picture.get(), &place, 0);
  }

  // Draws an item in the target's current user space, which stands for this port's device space.
  static void SetUp(const Item& item, ZOVObject target) {
    // Changes the target's clip and paint state and does not put it back, so PlayItem calls it
    // after a save.
    if (item.clip) CallClipPath(target, item.clip.get());
    CallSetAlpha(target, item.alpha, false);
    CallSetBlendingMode(target, item.blend);
    CallSetColorServer(target, item.color.get(), &item.colorMatrix, item.colorFlag);
    // Without a paint of its own the item must remove the target's, or it would be drawn through a
    // mask left from before.
    if (item.alphaPaint)
      CallSetAlphaServer(target, item.alphaPaint.get(), &item.alphaMatrix, item.alphaFlag);
    else
      CallRemoveAlphaServer(target);
  }

  static ZOVError PlayItem(const Item& item, ZOVObject target) {
    switch (item.kind) {
      case Item::kFill:
      case Item::kShow: {
        CallGSave(target);
        SetUp(item, target);
        // Held until after the restore, so that a failing draw leaves the target's saved states
        // paired.
        ZOVError error = nullptr;
        if (item.kind == Item::kFill) {
          auto path = NewPath(item.path);
          error = CallFillPath(target, path.get());
        } else {
          error = CallShow(target, item.texts.get(), &item.textMatrix, item.flags);
        }
        CallGRestore(target);
        return error;
      }
      case Item::kBeginGroup: return CallBeginGroup(target, item.name.get(), item.dictionary.get());
      case Item::kEndGroup: return CallEndGroup(target, item.name.get());
      case Item::kStartTransparency:
        // This save stays open across the group's content and is undone at its end item, so start
        // and end must both be played into the same target.
        CallGSave(target);
        SetUp(item, target);
        return CallStartTransparencyGroup(target, item.bounds ? &*item.bounds : nullptr, item.space.get(),
                                          item.isolated, item.knockout);
      case Item::kEndTransparency: {
        ZOVError error = CallEndTransparencyGroup(target);
        CallGRestore(target);
        return error;
      }
    }
    return nullptr;
  }

  DRWRect bounds;
  float resolution;
  // In drawing order. Playing leaves them unchanged, so a port can be played more than once.
  std::vector<Item> items;
};

namespace flatten {
ZOVError NewFlatteningPort(const DRWRect* bounds, float resolution, ZOVObject* out) {
  if (!out) return BadArgument("no result");
  // Written so that NaN is refused along with zero and negative values.
  if (!(resolution > 0 && resolution <= 4800)) return BadArgument("resolution out of range");
  DRWRect area = bounds ? *bounds : DRWRect{-1e6f, -1e6f, 1e6f, 1e6f};
  if (IsEmpty(area)) return BadArgument("empty bounds");
  return Out(Make<FlatteningPort>(area, resolution), out);
}
bool IsFlatteningPort(ZOVObject port) { return As<FlatteningPort>(port) != nullptr; }
std::uint32_t GetItemCount(ZOVObject port) {
  auto* held = As<FlatteningPort>(port);
  return held ? std::uint32_t(held->items.size()) : 0;
}
ZOVError Play(ZOVObject port, ZOVObject target, ZOVObject progress) {
  auto* held = As<FlatteningPort>(port);
  if (!held) return WrongObject("flattening port");
  // A port played into itself would add to the list that PlayInto is walking and holds references
  // into.
  if (!As<Port>(target) || target == port) return WrongObject("target port");
  if (progress && !As<Progress>(progress)) return WrongObject("progress");
  return Guard([&] { return held->PlayInto(target, progress); });
}
}  // namespace flatten

}  // namespace

void RegisterFlatteningProcs() {
#define DRWLIB_NS flatten
  DRWLIB_REGISTER_LIST(DRW_FLATTENING_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
