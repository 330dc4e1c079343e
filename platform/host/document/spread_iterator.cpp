// The walk over what a spread shows: its items and, page by page, those of the pages' masters.

#include "document/document_model.h"
#include "object_model/host_registry.h"

namespace host {

bool IsLayerShown(const UIDRef& spreadLayer) {
  auto layer = Query<ISpreadLayer>(spreadLayer);
  if (!layer) return false;
  auto docLayer = Query<IDocumentLayer>(UIDRef{spreadLayer.database, layer->GetDocLayerUID()});
  return !docLayer || docLayer->IsDrawn();
}

namespace {

// Each child of `parent`, then its descendants, in stacking order.
void VisitDescendants(const UIDRef& parent, ICallback& callback) {
  auto hierarchy = Query<IHierarchy>(parent);
  for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
    const UIDRef child{parent.database, hierarchy->GetChildUID(i)};
    callback.Visit(child);
    VisitDescendants(child, callback);
  }
}

class SpreadIterator : public CKXUnknown<ISpreadIterator> {
 public:
  explicit SpreadIterator(IBoss* boss) : CKXUnknown(boss) {}

  void Iterate(const UIDRef& spread, ICallback* callback, std::int32_t flags) const override {
    auto layers = Query<IHierarchy>(spread);
    auto pages = Query<ISpread>(spread);
    if (!callback || !layers || !pages) return;
    for (std::int32_t l = 0; l < layers->GetChildCount(); ++l) {
      const UIDRef layer{spread.database, layers->GetChildUID(l)};
      if (!IsLayerShown(layer)) continue;
      if (flags & kMasterItems) VisitMasterItems(*pages, spread.database, layer, *callback);
      if (flags & kPageItems) VisitDescendants(layer, *callback);
    }
  }

 private:
  // The items that each page's master puts on the layer's document layer, a master once for
  // each page that shows it, as the pages draw them.
  static void VisitMasterItems(const ISpread& pages, IDataBase* database, const UIDRef& layer,
                               ICallback& callback) {
    const UID docLayer = Query<ISpreadLayer>(layer)->GetDocLayerUID();
    for (std::int32_t p = 0; p < pages.GetNumPages(); ++p) {
      auto page = At<IPageMaster>(database, pages.GetNthPageUID(p));
      const UID master = page ? page->GetMasterSpreadUID() : kInvalidUID;
      auto masterSpread = At<ISpread>(database, master);
      if (masterSpread) VisitDescendants({database, masterSpread->GetSpreadLayer(docLayer)}, callback);
    }
  }
};
TESSARYN_HOST_IMPLEMENTATION(SpreadIterator, impl::kSpreadIterator, false)

HostDeclaration spreadIteratorClass{[] {
  DeclareHostClass({kSpreadIteratorClass,
                    kInvalidClass,
                    {{ISpreadIterator::kDefaultIID, impl::kSpreadIterator}},
                    "spread iterator"});
}};

}  // namespace
}  // namespace host
