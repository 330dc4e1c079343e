/*
 * Tells whether an item or one of its descendants has a drawing feature, by a depth-first search
 * that stops at the first match.
 */
#include "lumapage/item_tree_feature.h"

#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"

namespace lumapage {

bool QueryItemTreeFeature(const UIDRef& item, ItemTreeFeature feature) {
  constexpr std::uint32_t kAlways = 0x204;
  std::uint32_t flags = kAlways;
  if (feature == ItemTreeFeature::kDepth) flags |= drawing_features::kDepth;
  if (feature == ItemTreeFeature::kTransparency) flags |= drawing_features::kTransparency;
  if (!item.database) return false;
  // The lambda takes itself as a parameter, since it cannot call itself by name. A node is tested
  // before its children, and one without a hierarchy ends its branch.
  auto test = [&](auto& self, const UIDRef& at) -> bool {
    if (Ref<IDrawable> drawable = Query<IDrawable>(at); drawable && drawable->HasDrawingFeature(flags))
      return true;
    Ref<IHierarchy> hierarchy = Query<IHierarchy>(at);
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
      if (self(self, UIDRef{at.database, hierarchy->GetChildUID(i)})) return true;
    return false;
  };
  return test(test, item);
}

}  // namespace lumapage
