#include "document/item_limits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "tessaryn/document.h"
#include "tessaryn/page_item.h"

namespace host {

namespace {

// `bounds` grown by `reach`: "its bounds are not finite numbers" or "<outside> the pasteboard (...)".
std::optional<std::string> OutsideThePasteboard(const KXRect& r, double reach, std::string_view outside) {
  for (const double edge : {r.left - reach, r.top - reach, r.right + reach, r.bottom + reach}) {
    if (!std::isfinite(edge)) return "its bounds are not finite numbers";
    if (std::abs(edge) > kPasteboardExtent)
      return fmt::format("{} the pasteboard ({} pt each way from the spread's origin)", outside,
                         kPasteboardExtent);
  }
  return std::nullopt;
}

}  // namespace

std::string ItemReference(const UIDRef& item) {
  auto label = [](const UIDRef& ref) {
    auto names = Query<IItemName>(ref);
    return names ? names->GetLabel().GetUTF8String() : std::string();
  };
  if (std::string own = label(item); !own.empty()) return "item " + own;
  // Parts of an item are named by the item that has an id: a frame's picture by its frame, deeper
  // ones as lying inside it.
  auto hierarchy = Query<IHierarchy>(item);
  bool direct = true;
  for (UID up = hierarchy ? hierarchy->GetParentUID() : kInvalidUID; up.IsValid(); direct = false) {
    const UIDRef parent{item.database, up};
    if (std::string id = label(parent); !id.empty()) return (direct ? "item " : "an item inside item ") + id;
    auto next = Query<IHierarchy>(parent);
    up = next ? next->GetParentUID() : kInvalidUID;
  }
  auto spreads = Query<ISpreadList>(UIDRef{item.database, item.database->GetRootUID()});
  if (hierarchy && spreads && hierarchy->GetSpreadUID().IsValid())
    return fmt::format("item #{} of spread {}", item.uid.Get(),
                       spreads->GetSpreadIndex(hierarchy->GetSpreadUID()) + 1);
  return fmt::format("item #{}", item.uid.Get());
}

std::optional<std::string> CheckItemBounds(const UIDRef& item) {
  auto geometry = Query<IGeometry>(item);
  if (!geometry) return std::nullopt;
  const KXMatrix toSpread = InnerToSpreadMatrix(geometry.get());
  const KXRect r = geometry->GetBoundingBox(toSpread);
  // A stroke reaches half its width beyond the path.
  double reach = 0;
  if (auto style = Query<IGraphicStyle>(item); style && style->GetStroke().paint.kind != Paint::Kind::kNone)
    reach = style->GetStroke().width / 2 *
            std::max({std::hypot(toSpread[0], toSpread[1]), std::hypot(toSpread[2], toSpread[3])});
  if (!std::isfinite(reach)) return "its stroke is not a finite width";
  return OutsideThePasteboard(r, reach, "lies outside");
}

std::optional<std::string> CheckSpreadBounds(const UIDRef& spread) {
  auto pages = Query<ISpread>(spread);
  if (!pages) return std::nullopt;
  return OutsideThePasteboard(pages->GetPagesBounds(), 0, "its pages reach beyond");
}

std::optional<std::string> CheckStoredItems(IDataBase* database) {
  struct Pending {
    UID uid;
    int depth;  // 0 for a spread or a layer, 1 for the items on a layer
  };
  std::vector<Pending> pending;
  const UIDRef root{database, database->GetRootUID()};
  if (auto spreads = Query<ISpreadList>(root))
    for (std::int32_t i = 0; i < spreads->GetSpreadCount(); ++i)
      pending.push_back({spreads->GetNthSpreadUID(i), -1});
  if (auto masters = Query<IMasterSpreadList>(root))
    for (std::int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i)
      pending.push_back({masters->GetNthMasterSpreadUID(i), -1});
  // Walked with a list of its own: a tree as deep as the file makes it must not reach the stack.
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const UIDRef item{database, next.uid};
    if (next.depth < 0)
      if (auto outside = CheckSpreadBounds(item))
        return fmt::format("spread #{}: {}", item.uid.Get(), *outside);
    if (next.depth > kMaxItemNesting)
      return fmt::format("{}: nested deeper than {}", ItemReference(item), kMaxItemNesting);
    if (next.depth > 0)
      if (auto outside = CheckItemBounds(item)) return fmt::format("{}: {}", ItemReference(item), *outside);
    auto hierarchy = Query<IHierarchy>(item);
    if (!hierarchy) continue;
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
      pending.push_back({hierarchy->GetChildUID(i), next.depth + 1});
  }
  return std::nullopt;
}

}  // namespace host
