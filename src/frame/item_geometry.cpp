#include "lumapage/item_geometry.h"

#include <optional>

#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/page_item.h"

namespace lumapage {

UIDRef GetParentItem(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
  if (!hierarchy) return {item.database, kInvalidUID};
  return {item.database, hierarchy->GetSpreadUID()};
}

UIDList MapItemsToParents(const UIDList& items) {
  UIDList parents(items.GetDataBase());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UID parent = GetParentItem(items.GetRef(i)).uid;
    if (!parents.Contains(parent)) parents.push_back(parent);
  }
  return parents;
}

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

ItemsSize MeasureItemList(const UIDList& items, bool byGeometry) {
  ItemsSize size;
  for (std::size_t i = 0; i < items.size(); ++i) {
    KXRect bounds;
    const UIDRef item = items.GetRef(i);
    Ref<ISpread> spread = Query<ISpread>(byGeometry ? GetParentItem(item) : UIDRef{});
    if (Ref<ISpread> own = Query<ISpread>(item)) spread = own;
    if (byGeometry && spread)
      bounds = spread->GetPagesBounds();
    else if (Ref<IGeometry> geometry = Query<IGeometry>(item))
      bounds = geometry->GetBoundingBox();
    if (bounds.Width() > size.width + 1e-8) size.width = bounds.Width();
    if (bounds.Height() > size.height + 1e-8) size.height = bounds.Height();
  }
  return size;
}

KXRect ExportBoundsOf(const UIDRef& item, bool spreads) {
  if (Ref<ISpread> spread = Query<ISpread>(item)) return spread->GetPagesBounds();
  if (spreads)
    if (Ref<ISpread> parent = Query<ISpread>(GetParentItem(item))) return parent->GetPagesBounds();
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  return geometry ? geometry->GetBoundingBox() : KXRect{};
}

KXRect UnionExportBounds(const UIDList& items, bool spreads) {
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
    if (database && database->GetClass(item.uid) != kFormFieldClass)
      for (Ref<IHierarchy> at = Query<IHierarchy>(item); at; at = at->QueryParent()) {
        const UID parent = at->GetParentUID();
        if (parent == kInvalidUID) break;
        if (database->GetClass(parent) == kFormFieldClass) {
          item = {database, parent};
          break;
        }
      }
    Ref<IGeometry> geometry = Query<IGeometry>(item);
    if (!geometry) continue;
    const KXRect itemBounds = geometry->GetBoundingBox(InnerToSpreadMatrix(geometry.get()));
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
