/*
 * Keeps the session's single layout view and its active context, and hands out their interfaces.
 * ShowInLayoutView creates both on first use, points the view at a document and clears what
 * belonged to the previous one; given null, it lets both go. The document, selection and tool are
 * separate interfaces on one view boss, so the selection and the context ask the view data for the
 * document and hold no copy that could go stale.
 */
#include "selection/layout_view.h"

#include "document/document_ids.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/host_session.h"

namespace host {
namespace {

inline constexpr ClassID kActiveContextClass{0x7F10001B};

// Both are let go before the session ends (ShowInLayoutView with null); never destroyed, so that
// the order in which static objects die does not matter.
Ref<IKXUnknown>& View() {
  static auto* view = new Ref<IKXUnknown>;
  return *view;
}
Ref<IKXUnknown>& Context() {
  static auto* context = new Ref<IKXUnknown>;
  return *context;
}

// `document_` is a plain pointer, so the view does not keep the document open; it has to be shown
// another document, or closed, before this one goes.
class LayoutViewData : public CKXUnknown<ILayoutViewData> {
 public:
  explicit LayoutViewData(IBoss* boss) : CKXUnknown(boss) {}
  IDataBase* GetDocument() const override { return document_; }
  UIDRef GetCurrentSpread() const override { return {document_, spread_}; }
  void SetCurrentSpread(UID spread) override { spread_ = spread; }
  UIDRef GetFocusObject() const override { return focus_; }
  void SetFocusObject(const UIDRef& object) override { focus_ = object; }
  // Not part of ILayoutViewData, so it is reached only through the cast in ShowInLayoutView. A
  // document without spreads leaves the current spread at kInvalidUID. The focus is cleared
  // because it refers to the document shown before.
  void Show(IDataBase* document) {
    document_ = document;
    auto spreads = Query<ISpreadList>(UIDRef{document, document ? document->GetRootUID() : kInvalidUID});
    spread_ = spreads && spreads->GetSpreadCount() > 0 ? spreads->GetNthSpreadUID(0) : kInvalidUID;
    focus_ = {};
  }

 private:
  IDataBase* document_ = nullptr;
  UID spread_ = kInvalidUID;
  UIDRef focus_;
};
TESSARYN_HOST_IMPLEMENTATION(LayoutViewData, impl::kLayoutViewData, false)

class LayoutSelection : public CKXUnknown<ILayoutSelection> {
 public:
  explicit LayoutSelection(IBoss* boss) : CKXUnknown(boss) {}
  // Deleted items are filtered out on reading, not removed: with 10, 11 and 12 selected and 11
  // deleted, the answer is 10 and 12. If 11 becomes valid again, it is back in the answer. Without
  // a document the list is empty.
  UIDList GetSelectedItems() const override {
    auto view = Query<ILayoutViewData>(this);
    UIDList live(view->GetDocument());
    for (UID item : selected_)
      if (view->GetDocument() && view->GetDocument()->IsValidUID(item)) live.push_back(item);
    return live;
  }
  // Replaces the selection instead of adding to it. Only the UIDs are kept, so the items are taken
  // to belong to the document in the view.
  void Select(const UIDList& items) override { selected_ = items.Values(); }
  void Deselect() override { selected_.clear(); }

 private:
  std::vector<UID> selected_;
};
TESSARYN_HOST_IMPLEMENTATION(LayoutSelection, impl::kLayoutSelection, false)

class ActiveContext : public CKXUnknown<IActiveContext> {
 public:
  explicit ActiveContext(IBoss* boss) : CKXUnknown(boss) {}
  IDataBase* GetContextDocument() const override {
    // Reads the session's view at each call, so after the view is closed a context that is still
    // held answers null.
    auto view = Query<ILayoutViewData>(View());
    return view ? view->GetDocument() : nullptr;
  }
  IKXUnknown* QueryContextView(InterfaceID iid) const override { return QueryLayoutView(iid); }
};
TESSARYN_HOST_IMPLEMENTATION(ActiveContext, impl::kActiveContext, false)

// Each view starts with the selection tool.
class ToolBox : public CKXUnknown<IToolBox> {
 public:
  explicit ToolBox(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetActiveTool() const override { return active_; }
  // Accepts the tools from kSelectionTool to kPenTool, both included. Any other number returns
  // false and leaves the active tool as it was.
  bool SetActiveTool(std::int32_t tool) override {
    if (tool < kSelectionTool || tool > kPenTool) return false;
    active_ = tool;
    return true;
  }

 private:
  // Lives on the view boss, which is reused from one document to the next, so the chosen tool
  // survives a change of document and starts over only when the view is closed.
  std::int32_t active_ = kSelectionTool;
};
TESSARYN_HOST_IMPLEMENTATION(ToolBox, impl::kToolBox, false)

// Its presence makes the boss a layout view.
class LayoutView : public CKXUnknown<ILayoutView> {
 public:
  explicit LayoutView(IBoss* boss) : CKXUnknown(boss) {}
};
TESSARYN_HOST_IMPLEMENTATION(LayoutView, impl::kLayoutView, false)

HostDeclaration layoutViewClasses{[] {
  DeclareHostClass({kLayoutViewClass,
                    kInvalidClass,
                    {{ILayoutView::kDefaultIID, impl::kLayoutView},
                     {ILayoutViewData::kDefaultIID, impl::kLayoutViewData},
                     {ILayoutSelection::kDefaultIID, impl::kLayoutSelection},
                     {IToolBox::kDefaultIID, impl::kToolBox}}});
  DeclareHostClass(
      {kActiveContextClass, kInvalidClass, {{IActiveContext::kDefaultIID, impl::kActiveContext}}});
}};

}  // namespace

void ShowInLayoutView(IDataBase* document) {
  ReleaseViewSelectionManager();
  if (!document) {
    // The session lets go of the context before the last reference here is dropped, so it is never
    // left pointing at a released object.
    SetActiveContext(nullptr);
    View().reset();
    Context().reset();
    return;
  }
  if (!View()) View() = CreateObject<IKXUnknown>(kLayoutViewClass, ILayoutView::kDefaultIID);
  // The session's active context is the one that shows this view.
  if (!Context()) Context() = CreateObject<IKXUnknown>(kActiveContextClass, IActiveContext::kDefaultIID);
  SetActiveContext(Context().get());
  // The cast holds only as long as kLayoutViewClass binds ILayoutViewData to LayoutViewData in the
  // declaration above; another implementation there would break it.
  if (auto data = Query<ILayoutViewData>(View())) static_cast<LayoutViewData*>(data.get())->Show(document);
  // The stored UIDs carry no database, so without this an old UID could match an unrelated item of
  // the new document and appear selected.
  if (auto selection = Query<ILayoutSelection>(View())) selection->Deselect();
}

// The pointer comes from QueryInterface already counted: the caller must release or adopt it.
IKXUnknown* QueryLayoutView(InterfaceID iid) { return View() ? View()->QueryInterface(iid) : nullptr; }

// Makes the context when it is first needed, but only while a view exists, since the context
// answers from the view. It does not make it the session's active one; ShowInLayoutView does that.
IKXUnknown* QueryActiveContextObject(InterfaceID iid) {
  if (!View()) return nullptr;
  if (!Context()) Context() = CreateObject<IKXUnknown>(kActiveContextClass, IActiveContext::kDefaultIID);
  return Context() ? Context()->QueryInterface(iid) : nullptr;
}

}  // namespace host
