// The document model's utilities on the utility boss.

#include <set>

#include "document/document_model.h"
#include "object_model/host_registry.h"

namespace host {
namespace {

// Answers questions about a document's items, pages, layers, states, media and links, and makes
// simple edits to them, through small stateless classes bound to the utility boss at the end. The
// queries rest on ClassOf, ParentOf and IsStateRef, which turn a missing database, UID or
// hierarchy into an invalid class or reference, so they can be chained without checks between
// them. Walks up the tree repeat ParentOf until the reference is no longer valid. Edits to the
// document go through `host::commands`. The only changeable state kept here is a static set of
// spreads that refuse transition scripting, and it lies outside the document.
ClassID ClassOf(const UIDRef& ref) {
  return ref.database && ref.database->IsValidUID(ref.uid) ? ref.database->GetClass(ref.uid) : kInvalidClass;
}

// An item without a hierarchy gives an empty reference, which ends the upward loops below and
// makes ClassOf return kInvalidClass.
UIDRef ParentOf(const UIDRef& item) {
  auto hierarchy = Query<IHierarchy>(item);
  return hierarchy ? UIDRef{item.database, hierarchy->GetParentUID()} : UIDRef();
}

// A state has no class of its own: it is a group whose direct parent is a multi-state object or a
// button. A group inside a state is an ordinary group again, because its parent is then a group.
// Code that tests for kGroupClass alone therefore matches states too.
bool IsStateRef(const UIDRef& item) {
  const ClassID parent = ClassOf(ParentOf(item));
  return ClassOf(item) == kGroupClass && (parent == kMultiStateObjectClass || parent == kButtonClass);
}

class DocumentUtils : public CKXUnknown<IDocumentUtils> {
 public:
  explicit DocumentUtils(IBoss* boss) : CKXUnknown(boss) {}
  BindingDirection GetBindingDirection(IDataBase*) const override { return BindingDirection::kLeftToRight; }
  bool RefusesTransitionScripting(const UIDRef& spread) const override {
    return Refusing().contains(Key(spread));
  }
  // Setting the same value twice has no further effect, since the set holds a spread at most once.
  // No command is involved, so undo does not bring the earlier value back.
  void SetRefusesTransitionScripting(const UIDRef& spread, bool refuses) override {
    if (refuses)
      Refusing().insert(Key(spread));
    else
      Refusing().erase(Key(spread));
  }
  // The search starts at the object itself, so a graphic frame is its own enclosing frame. It
  // climbs past groups and other parents until one has IGraphicFrame, and then asks that one for
  // `iid`. Text frames count only if they carry IGraphicFrame.
  IKXUnknown* QueryEnclosingFrame(const IKXUnknown* hierarchy, InterfaceID iid) const override {
    for (Ref<IHierarchy> at = Query<IHierarchy>(hierarchy); at; at = at->QueryParent())
      if (Query<IGraphicFrame>(at)) return at->QueryInterface(iid);
    return nullptr;
  }
  // The page of the spread that holds most of the item's bounds' centre.
  IKXUnknown* QueryPageOf(const IKXUnknown* object, InterfaceID iid) const override {
    // Pages are told apart by their horizontal position alone: the choice is the last page in
    // spread order whose left edge is not to the right of the item's centre.
    auto hierarchy = Query<IHierarchy>(object);
    if (!hierarchy) return nullptr;
    // A page is its own page, so the geometry below is not needed for it.
    if (Query<IPageMaster>(hierarchy)) return hierarchy->QueryInterface(iid);
    // The spread is taken to be the root of the item's hierarchy. An object whose root has no
    // ISpread, or whose spread has no pages, gets null.
    auto root = hierarchy->QueryRoot();
    auto spread = Query<ISpread>(root);
    auto geometry = Query<IGeometry>(hierarchy);
    if (!spread || !geometry || spread->GetNumPages() == 0) return nullptr;
    // The corners are brought to spread coordinates first, so that items in rotated or scaled
    // parents are compared by where they stand on the spread.
    const KXRect bounds = geometry->GetBoundingBox(InnerToSpreadMatrix(geometry.get()));
    const KXPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    IDataBase* database = Query<IBoss>(root)->GetDataBase();
    // The first page is the fallback for an item whose centre lies left of all the pages.
    UID best = spread->GetNthPageUID(0);
    for (std::int32_t i = 0; i < spread->GetNumPages(); ++i) {
      auto page = At<IGeometry>(database, spread->GetNthPageUID(i));
      // Later pages overwrite earlier ones, which relies on pages running from left to right. With
      // left edges at 0 and 600, a centre at 590 gives the first page and one at 650 the second; a
      // centre beyond the right edge of the last page still gives the last page.
      if (page && centre.x >= page->GetBoundingBox().left) best = spread->GetNthPageUID(i);
    }
    return UIDRef{database, best}.Instantiate(iid);
  }

  // The result is depth first, with a parent ahead of its descendants, in the order of the
  // spreads. A null document gives an empty list.
  UIDList GetPageItems(IDataBase* document) const override {
    UIDList items(document);
    if (!document) return items;
    const UIDRef root{document, document->GetRootUID()};
    UIDList spreads(document);
    // ISpreadList is preferred; ISpreadUIDList is asked only when the root does not have it. With
    // neither, no spreads are found and the list stays empty.
    if (auto list = Query<ISpreadList>(root))
      for (std::int32_t i = 0; i < list->GetSpreadCount(); ++i) spreads.push_back(list->GetNthSpreadUID(i));
    else if (auto earlier = Query<ISpreadUIDList>(root))
      spreads = earlier->GetSpreadUIDs();
    for (UID spread : spreads) AppendPageItems({document, spread}, items);
    return items;
  }

 private:
  // Recursion goes on below children that are not page items themselves, so items nested under a
  // structural level without IItemName are still found.
  static void AppendPageItems(const UIDRef& parent, UIDList& items) {
    auto hierarchy = Query<IHierarchy>(parent);
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
      const UIDRef child{parent.database, hierarchy->GetChildUID(i)};
      // Having IItemName is what makes something a page item here, the same test as
      // PageItemTests::IsPageItem; the two have to change together.
      if (Query<IItemName>(child)) items.push_back(child.uid);
      AppendPageItems(child, items);
    }
  }
  // The database is part of the key because UIDs are unique only within one database.
  static std::pair<IDataBase*, std::uint32_t> Key(const UIDRef& ref) { return {ref.database, ref.uid.Get()}; }
  // A setting for tests and for the user interface; not part of the document.
  static std::set<std::pair<IDataBase*, std::uint32_t>>& Refusing() {
    // One set for the whole process, made on first use and shared by all instances of
    // DocumentUtils.
    static std::set<std::pair<IDataBase*, std::uint32_t>> refusing;
    return refusing;
  }
};
TESSARYN_HOST_IMPLEMENTATION(DocumentUtils, impl::kDocumentUtils, false)

class PageUtils : public CKXUnknown<IPageUtils> {
 public:
  explicit PageUtils(IBoss* boss) : CKXUnknown(boss) {}
  // Spreads are replaced by their pages, pages are kept, and anything else is dropped. Each page
  // appears once, where it was first met: a spread with pages 5 and 6 followed by page 6 gives 5,
  // 6.
  UIDList GetPagesOf(const UIDList& list) const override {
    UIDList pages(list.GetDataBase());
    for (UID uid : list) {
      const UIDRef ref{list.GetDataBase(), uid};
      if (auto spread = Query<ISpread>(ref)) {
        for (std::int32_t i = 0; i < spread->GetNumPages(); ++i)
          if (!pages.Contains(spread->GetNthPageUID(i))) pages.push_back(spread->GetNthPageUID(i));
      } else if (Query<IPageMaster>(ref) && !pages.Contains(uid)) {
        pages.push_back(uid);
      }
    }
    return pages;
  }
  UID GetParent(const UIDRef& page) const override { return ParentOf(page).uid; }
};
TESSARYN_HOST_IMPLEMENTATION(PageUtils, impl::kPageUtils, false)

class LayerUtils : public CKXUnknown<ILayerUtils> {
 public:
  explicit LayerUtils(IBoss* boss) : CKXUnknown(boss) {}
  // An item knows only its spread layer, so the document layer is reached in two steps: item to
  // spread layer, then spread layer to document layer. If either step fails the result is
  // kInvalidUID.
  UID GetLayerOf(const UIDRef& item) const override {
    auto hierarchy = Query<IHierarchy>(item);
    auto layer =
        hierarchy ? At<ISpreadLayer>(item.database, hierarchy->GetSpreadLayerUID()) : Ref<ISpreadLayer>();
    return layer ? layer->GetDocLayerUID() : kInvalidUID;
  }
};
TESSARYN_HOST_IMPLEMENTATION(LayerUtils, impl::kLayerUtils, false)

struct DefaultName {
  ClassID cls;
  const char* name;
};
// GetDefaultName searches this by class. States are not listed because their class is kGroupClass,
// which already has an entry.
constexpr DefaultName kDefaultNames[] = {
    {kPathItemClass, "<path>"},
    {kTextFrameClass, "<text frame>"},
    {kGraphicFrameClass, "<graphic frame>"},
    {kImageItemClass, "<image>"},
    {kVideoItemClass, "<video>"},
    {kSoundItemClass, "<sound>"},
    {kGroupClass, "<group>"},
    {kButtonClass, "<button>"},
    {kMultiStateObjectClass, "<multi-state object>"},
};

class ItemNameUtils : public CKXUnknown<IItemNameUtils> {
 public:
  explicit ItemNameUtils(IBoss* boss) : CKXUnknown(boss) {}
  // The first name that is not empty wins: the state name (for states only), then the item name,
  // then the default. A state without a state name can therefore still show its item name.
  KXString GetName(const UIDRef& item) const override {
    if (IsStateRef(item))
      if (auto state = Query<IStateName>(item); state && !state->GetStateName().empty())
        return state->GetStateName();
    auto names = Query<IItemName>(item);
    return names && !names->GetName().empty() ? names->GetName() : GetDefaultName(item);
  }
  KXString GetDefaultName(const UIDRef& item) const override {
    const ClassID cls = ClassOf(item);
    // This has to come before the table, where a state would match kGroupClass and be called
    // "<group>".
    if (IsStateRef(item)) return "<state>";
    for (const DefaultName& entry : kDefaultNames)
      if (entry.cls == cls) return entry.name;
    return "<item>";
  }
  // Goes through the command, so that renaming is an undo step.
  ErrorCode Rename(const UIDRef& item, const KXString& name) const override {
    return commands::RenameItem(item, name);
  }
};
TESSARYN_HOST_IMPLEMENTATION(ItemNameUtils, impl::kItemNameUtils, false)

class PageItemTests : public CKXUnknown<IPageItemTests> {
 public:
  explicit PageItemTests(IBoss* boss) : CKXUnknown(boss) {}
  bool IsPageItem(const UIDRef& item) const override { return bool(Query<IItemName>(item)); }
  // States pass this test too, since they are of kGroupClass; IsAnimatableContainer is the variant
  // that leaves them out. Graphic frames are not containers here, although they hold content.
  bool IsContainer(const UIDRef& item) const override {
    const ClassID cls = ClassOf(item);
    return cls == kGroupClass || cls == kMultiStateObjectClass || cls == kButtonClass;
  }
  bool IsGroup(const UIDRef& item) const override {
    return ClassOf(item) == kGroupClass && !IsStateRef(item);
  }
  bool IsPathItem(const UIDRef& item) const override { return ClassOf(item) == kPathItemClass; }
  bool IsTextFrame(const UIDRef& item) const override { return ClassOf(item) == kTextFrameClass; }
  bool IsGraphicFrame(const UIDRef& item) const override { return ClassOf(item) == kGraphicFrameClass; }
  // True for an empty frame or one that holds an image. A frame around a video or sound is not
  // plain.
  bool IsPlainGraphicFrame(const UIDRef& item) const override {
    auto frame = Query<IGraphicFrame>(item);
    if (!frame) return false;
    const UID content = frame->GetContentUID();
    return !content.IsValid() || ClassOf({item.database, content}) == kImageItemClass;
  }
  bool IsMediaItem(const UIDRef& item) const override { return bool(Query<IMediaData>(item)); }
  bool IsImageItem(const UIDRef& item) const override { return ClassOf(item) == kImageItemClass; }
  bool IsAnimatableContainer(const UIDRef& item) const override {
    return IsContainer(item) && !IsStateRef(item);
  }
  // Refuses three things: objects that are not page items, states, and the content of a graphic
  // frame. An image in a frame is refused while the frame itself is accepted, provided that it is
  // not in turn the content of another graphic frame.
  bool CanBeAnimated(const UIDRef& item) const override {
    if (!IsPageItem(item) || IsStateRef(item)) return false;
    // The content of a graphic frame moves with its frame.
    return !Query<IGraphicFrame>(ParentOf(item));
  }
  // Agrees with MediaUtils::GetRelatedItem, which returns the frame this test finds.
  bool MediaHasRelatedItem(const UIDRef& item) const override {
    return IsMediaItem(item) && bool(Query<IGraphicFrame>(ParentOf(item)));
  }
  bool IsFormField(const UIDRef& item) const override { return ClassOf(item) == kButtonClass; }
  bool IsButton(const UIDRef& item) const override { return ClassOf(item) == kButtonClass; }
  bool IsMultiStateObject(const UIDRef& item) const override {
    return ClassOf(item) == kMultiStateObjectClass;
  }
  bool IsState(const UIDRef& item) const override { return IsStateRef(item); }
  // True for an object directly inside a graphic frame or a text frame; only the immediate parent
  // counts.
  bool SearchesAtOwningObject(const UIDRef& item) const override {
    const UIDRef parent = ParentOf(item);
    return Query<IGraphicFrame>(parent) || Query<ITextFrame>(parent);
  }
};
TESSARYN_HOST_IMPLEMENTATION(PageItemTests, impl::kPageItemTests, false)

class DeletionUtils : public CKXUnknown<IDeletionUtils> {
 public:
  explicit DeletionUtils(IBoss* boss) : CKXUnknown(boss) {}
  ErrorCode DeleteItems(const UIDList& items) const override { return commands::DeleteItems(items); }
};
TESSARYN_HOST_IMPLEMENTATION(DeletionUtils, impl::kDeletionUtils, false)

class MultiStateUtils : public CKXUnknown<IMultiStateUtils> {
 public:
  explicit MultiStateUtils(IBoss* boss) : CKXUnknown(boss) {}
  // Finds the nearest state, starting with the item itself, and returns the object that owns it.
  // That may be a button as well as a multi-state object, unlike GetContainingState and
  // GetStatePath, which pass over button states.
  UID GetContainerOf(const UIDRef& item) const override {
    for (UIDRef at = item; at.IsValid(); at = ParentOf(at))
      if (IsStateRef(at)) return ParentOf(at).uid;
    return kInvalidUID;
  }
  // The object's name and the state's ("Gallery:Open"), for the state that holds the item.
  KXString GetDisplayName(const UIDRef& item) const override {
    for (UIDRef at = item; at.IsValid(); at = ParentOf(at)) {
      // Button states are passed over, so an item in a button inside a multi-state object's state
      // is named after the multi-state object.
      if (!IsStateRef(at) || ClassOf(ParentOf(at)) != kMultiStateObjectClass) continue;
      auto names = Query<IItemName>(ParentOf(at));
      KXString text = names ? names->GetName() : KXString();
      // An unnamed object is told apart by its UID: object 42 with the state "Open" gives
      // "MSO42:Open".
      if (text.empty()) text = KXString("MSO").AppendNumber(std::int64_t(ParentOf(at).uid.Get()));
      return text.Append(":").Append(Query<IStateName>(at)->GetStateName());
    }
    return {};
  }
  // Lists the multi-state objects around the item with the number of the state that holds it in
  // each. Numbers come from GetStateNumberOf and are not positions, so look them up again with
  // GetStateOfNumber and not with GetState.
  std::vector<std::pair<UID, std::int32_t>> GetStatePath(const UIDRef& item) const override {
    std::vector<std::pair<UID, std::int32_t>> path;
    for (UIDRef at = item; at.IsValid(); at = ParentOf(at)) {
      if (!IsStateRef(at) || ClassOf(ParentOf(at)) != kMultiStateObjectClass) continue;
      auto object = Query<IMultiStateObject>(ParentOf(at));
      // The walk runs from the inside out, so each pair goes in at the front and the outermost
      // object ends up first. An item in state number 2 of B, where B lies in state number 1 of A,
      // gives {A, 1}, {B, 2}.
      path.insert(path.begin(), {ParentOf(at).uid, object->GetStateNumberOf(at.uid)});
    }
    return path;
  }
  // The item itself is not considered, even if it is of class `cls`; the search begins at its
  // parent. `out` is left untouched when the result is false.
  bool FindEnclosing(const UIDRef& item, ClassID cls, UIDRef& out) const override {
    for (UIDRef at = ParentOf(item); at.IsValid(); at = ParentOf(at))
      if (ClassOf(at) == cls) {
        out = at;
        return true;
      }
    return false;
  }
  // Gives only the innermost multi-state object, with the state's position in GetStatesInOrder,
  // which is what GetState takes. An item outside of any such state gives kInvalidUID and -1.
  std::pair<UID, std::int32_t> GetContainingState(const UIDRef& item) const override {
    for (UIDRef at = item; at.IsValid(); at = ParentOf(at)) {
      if (!IsStateRef(at) || ClassOf(ParentOf(at)) != kMultiStateObjectClass) continue;
      auto object = Query<IMultiStateObject>(ParentOf(at));
      return {ParentOf(at).uid, std::int32_t(object->GetStatesInOrder().Location(at.uid))};
    }
    return {kInvalidUID, -1};
  }
  // Positions count from 0: an object with three states accepts 0 to 2 and gives kInvalidUID for
  // anything else, as it does for an object without IMultiStateObject.
  UID GetState(const UIDRef& object, std::int32_t position) const override {
    auto data = Query<IMultiStateObject>(object);
    if (!data) return kInvalidUID;
    UIDList states = data->GetStatesInOrder();
    return position >= 0 && std::size_t(position) < states.size() ? states[std::size_t(position)]
                                                                  : kInvalidUID;
  }
  // Compares each state's own number instead of using `number` as an index, so the answer does not
  // depend on the order of the states. The first match is returned.
  UID GetStateOfNumber(const UIDRef& object, std::int32_t number) const override {
    auto data = Query<IMultiStateObject>(object);
    if (!data) return kInvalidUID;
    for (UID state : data->GetStatesInOrder())
      if (data->GetStateNumberOf(state) == number) return state;
    return kInvalidUID;
  }
};
TESSARYN_HOST_IMPLEMENTATION(MultiStateUtils, impl::kMultiStateUtils, false)

class ButtonStateUtils : public CKXUnknown<IButtonStateUtils> {
 public:
  explicit ButtonStateUtils(IBoss* boss) : CKXUnknown(boss) {}
  KXString GetStateName(const UIDRef& object, std::int32_t position) const override {
    auto name = StateName(object, position);
    return name ? name->GetStateName() : KXString();
  }
  // False both for a state without a name and for a position that has no state, two cases
  // GetStateName cannot tell apart either, as it returns an empty string for both.
  bool StateHasName(const UIDRef& object, std::int32_t position) const override {
    auto name = StateName(object, position);
    return name && !name->GetStateName().empty();
  }
  // An object without IFormFieldState counts as visible.
  bool StartsHidden(const UIDRef& button) const override {
    auto state = Query<IFormFieldState>(button);
    return state && state->IsHidden();
  }

 private:
  // Serves both kinds of object with states. Multi-state objects are read in the order of
  // GetStatesInOrder; others, such as buttons, have no such list, so the position is that of the
  // child in the hierarchy. A position out of range gives an empty reference in both cases.
  static Ref<IStateName> StateName(const UIDRef& object, std::int32_t position) {
    if (auto states = Query<IMultiStateObject>(object)) {
      UIDList order = states->GetStatesInOrder();
      if (position < 0 || std::size_t(position) >= order.size()) return {};
      return At<IStateName>(object.database, order[std::size_t(position)]);
    }
    auto hierarchy = Query<IHierarchy>(object);
    if (!hierarchy || position < 0 || position >= hierarchy->GetChildCount()) return {};
    return At<IStateName>(object.database, hierarchy->GetChildUID(position));
  }
};
TESSARYN_HOST_IMPLEMENTATION(ButtonStateUtils, impl::kButtonStateUtils, false)

class MediaUtils : public CKXUnknown<IMediaUtils> {
 public:
  explicit MediaUtils(IBoss* boss) : CKXUnknown(boss) {}
  // Cuts the query and fragment, then trailing slashes, and keeps what follows the last slash
  // left. "media/clip.mp4?t=5" gives "clip.mp4", "media/clips/" gives "clips", and text without a
  // slash is returned whole.
  KXString GetNameFromURL(const KXString& url) const override {
    std::string text = url.GetUTF8String();
    // This has to come first, because a query may contain slashes of its own: "clip.mp4?from=a/b"
    // would otherwise end in "b". Without either mark find_first_of gives npos, and substr keeps
    // the whole text.
    text = text.substr(0, text.find_first_of("?#"));
    while (!text.empty() && text.back() == '/') text.pop_back();
    return KXString::FromUTF8(
        text.substr(text.find_last_of('/') == std::string::npos ? 0 : text.find_last_of('/') + 1));
  }
  UID GetRelatedItem(const UIDRef& media) const override {
    const UIDRef parent = ParentOf(media);
    return Query<IGraphicFrame>(parent) ? parent.uid : kInvalidUID;
  }
  // An empty link text means no link. The file is not checked for existence here; IsUnsupported
  // does that.
  std::optional<TsFile> GetLinkedFile(const UIDRef& media) const override {
    auto link = Query<ILinkedFile>(media);
    if (!link || link->GetLinkText().empty()) return std::nullopt;
    return link->GetFile();
  }
  // `url` is written only when the result is true.
  bool PlaysFromURL(const UIDRef& media, KXString& url) const override {
    auto data = Query<IMediaData>(media);
    if (!data || data->GetURL().empty()) return false;
    url = data->GetURL();
    return true;
  }
  std::optional<TsFile> GetSkinFile(const KXString& skin) const override {
    if (skin.empty()) return std::nullopt;
    // Append works on a copy, as `skin` is const. The skin "Dark" gives "Dark.swf" in the presets
    // folder, whether or not the file exists.
    return FileUtils::GetPresetsFolder("Video Skins").AppendPath(KXString(skin).Append(".swf"));
  }
  // A linked file that does not exist cannot be carried.
  bool IsUnsupported(const UIDRef& media) const override {
    // This is needed because an object that is not media has no URL and may have no file, and
    // would otherwise be reported as unsupported.
    if (!Query<IMediaData>(media)) return false;  // not media at all
    KXString url;
    // A URL takes precedence, so a missing linked file does not matter for media that has one.
    // Media with neither a URL nor a link is unsupported.
    if (PlaysFromURL(media, url)) return false;
    auto file = GetLinkedFile(media);
    return !file || !FileUtils::DoesFileExist(*file);
  }
};
TESSARYN_HOST_IMPLEMENTATION(MediaUtils, impl::kMediaUtils, false)

class LinkUtils : public CKXUnknown<ILinkUtils> {
 public:
  explicit LinkUtils(IBoss* boss) : CKXUnknown(boss) {}
  std::optional<TsFile> GetLinkedFile(const UIDRef& item) const override {
    auto link = Query<ILinkedFile>(item);
    if (!link || link->GetLinkText().empty()) return std::nullopt;
    return link->GetFile();
  }
};
TESSARYN_HOST_IMPLEMENTATION(LinkUtils, impl::kLinkUtils, false)

class BoundsUtils : public CKXUnknown<IBoundsUtils> {
 public:
  explicit BoundsUtils(IBoss* boss) : CKXUnknown(boss) {}
  KXRect GetBounds(const UIDRef& item, const CoordinateSpace& space) const override {
    auto geometry = Query<IGeometry>(item);
    return geometry ? geometry->GetBoundingBox(InnerToSpaceMatrix(geometry.get(), space)) : KXRect();
  }
};
TESSARYN_HOST_IMPLEMENTATION(BoundsUtils, impl::kBoundsUtils, false)

class TransformUtils : public CKXUnknown<ITransformUtils> {
 public:
  explicit TransformUtils(IBoss* boss) : CKXUnknown(boss) {}
  // Returns exactly one matrix per item, in the order of the list, so that callers can match them
  // by index.
  std::vector<KXMatrix> GetMatrices(const UIDList& items, const CoordinateSpace& space) const override {
    std::vector<KXMatrix> matrices;
    for (UID item : items) {
      auto transform = At<ITransform>(items.GetDataBase(), item);
      // An item without a transform gets the matrix of the space itself in place of being skipped,
      // which would shift the entries after it.
      matrices.push_back(transform ? InnerToSpaceMatrix(transform.get(), space) : space.matrix);
    }
    return matrices;
  }
  // `delta` is in spread coordinates. The items move within one command, so a single undo step
  // covers them all.
  ErrorCode Translate(const UIDList& items, KXPoint delta) const override {
    IDataBase* database = items.GetDataBase();
    if (!database) return kFailure;
    return commands::Process(commands::kEditItem, "Move", database, [&] {
      for (UID item : items) {
        auto transform = At<ITransform>(database, item);
        auto hierarchy = At<IHierarchy>(database, item);
        if (!transform || !hierarchy) return kFailure;
        // The distance in the parent's coordinates.
        KXPoint step = delta;
        // The stored matrix maps to the parent, so the distance has to be undone by the parent's
        // own scale and rotation. Inside a parent scaled by 2, a delta of (10, 0) becomes a step
        // of (5, 0). TransformDistance is used because the parent's offset must not enter into a
        // distance.
        if (auto parent = hierarchy->QueryParent())
          step = InnerToSpreadMatrix(parent.get()).Inverse().TransformDistance(delta);
        KXMatrix matrix = transform->GetInnerToParentMatrix();
        transform->SetInnerToParentMatrix(matrix.Translate(step.x, step.y));
      }
      return kSuccess;
    });
  }
};
TESSARYN_HOST_IMPLEMENTATION(TransformUtils, impl::kTransformUtils, false)

class PathCreationUtils : public CKXUnknown<IPathCreationUtils> {
 public:
  explicit PathCreationUtils(IBoss* boss) : CKXUnknown(boss) {}
  // `points` are given in `space`. `made` is set only on success, and an empty list of points or a
  // parent without a hierarchy fails before any command starts.
  ErrorCode CreatePathItem(UIDRef& made, const UIDRef& parent, const std::vector<KXPathPoint>& points,
                           bool closed, const CoordinateSpace& space) const override {
    auto parentHierarchy = Query<IHierarchy>(parent);
    if (!parentHierarchy || points.empty()) return kFailure;
    // The new item's inner coordinates are its parent's.
    const KXMatrix toParent = InnerToSpaceMatrix(parentHierarchy.get(), space).Inverse();
    PathData path{points, closed};
    // The path holds its own copy of the points, so the caller's stay in `space`.
    for (KXPathPoint& point : path.points) point.TransformPoints(toParent);
    UID item;
    const ErrorCode result = commands::CreateItem(
        parent, kPathItemClass,
        [&](const UIDRef& ref) { Query<IPathGeometry>(ref)->SetPaths({path}, FillRule::kNonZero); }, &item);
    if (result == kSuccess) made = {parent.database, item};
    return result;
  }
};
TESSARYN_HOST_IMPLEMENTATION(PathCreationUtils, impl::kPathCreationUtils, false)

class PageItemStyleUtils : public CKXUnknown<IPageItemStyleUtils> {
 public:
  explicit PageItemStyleUtils(IBoss* boss) : CKXUnknown(boss) {}
  // A null `fill` or `stroke` leaves that part of the style as it is. Items without IGraphicStyle
  // are skipped and do not make the command fail, whereas an empty list fails without starting
  // one.
  ErrorCode ApplyStyle(const UIDList& items, const Paint* fill, const Stroke* stroke) const override {
    IDataBase* database = items.GetDataBase();
    if (!database || items.empty()) return kFailure;
    return commands::Process(commands::kEditItem, "Style", database, [&] {
      for (UID item : items)
        if (auto style = Query<IGraphicStyle>(UIDRef{database, item})) {
          if (fill) style->SetFill(*fill);
          if (stroke) style->SetStroke(*stroke);
        }
      return kSuccess;
    });
  }
  // Resets one field to the value a newly made Stroke has and keeps the rest, such as width and
  // paint. A kind other than these three fails without changing anything.
  ErrorCode ClearStrokeAttribute(const UIDList& items, ClassID kind) const override {
    const Stroke defaults;
    if (kind == kStrokeStartKind) return EditStrokes(items, [&](Stroke& s) { s.start = defaults.start; });
    if (kind == kStrokeEndKind) return EditStrokes(items, [&](Stroke& s) { s.end = defaults.end; });
    if (kind == kStrokeDashKind) return EditStrokes(items, [&](Stroke& s) { s.dash = defaults.dash; });
    return kFailure;
  }
  ErrorCode SetStrokeWidth(const UIDList& items, double width) const override {
    // Written as a negated comparison so that NaN is refused along with negative widths; a width
    // of 0 is accepted.
    if (!(width >= 0)) return kFailure;
    return EditStrokes(items, [&](Stroke& s) { s.width = width; });
  }
  ErrorCode SetStrokePaint(const UIDList& items, const Paint& paint) const override {
    return EditStrokes(items, [&](Stroke& s) { s.paint = paint; });
  }
  // Only the kind is set; the colour is the one a new Paint starts with.
  Paint GetDefaultStrokePaint(IDataBase*) const override {
    Paint black;
    black.kind = Paint::Kind::kSolid;
    return black;
  }

 private:
  template <class Edit>
  static ErrorCode EditStrokes(const UIDList& items, Edit edit) {
    IDataBase* database = items.GetDataBase();
    if (!database || items.empty()) return kFailure;
    return commands::Process(commands::kEditItem, "Stroke", database, [&] {
      for (UID item : items)
        if (auto style = Query<IGraphicStyle>(UIDRef{database, item})) {
          // The stroke is read, edited and written back whole, because the style is set as one
          // value. Each item starts from its own stroke, so fields that `edit` does not touch keep
          // their differences between items.
          Stroke stroke = style->GetStroke();
          edit(stroke);
          style->SetStroke(stroke);
        }
      return kSuccess;
    });
  }
};
TESSARYN_HOST_IMPLEMENTATION(PageItemStyleUtils, impl::kPageItemStyleUtils, false)

// A dash brings the colour and the tint of its gaps; a mark at either end, its scale.
class AttributeKindUtils : public CKXUnknown<IAttributeKindUtils> {
 public:
  explicit AttributeKindUtils(IBoss* boss) : CKXUnknown(boss) {}
  // Follows the order of kFollowers.
  std::vector<ClassID> GetLeadingKinds() const override {
    std::vector<ClassID> kinds;
    for (const Followers& entry : kFollowers) kinds.push_back(entry.leading);
    return kinds;
  }
  // A kind that leads no others gives an empty list, so callers need not check it against
  // GetLeadingKinds first.
  std::vector<ClassID> GetRelatedKinds(ClassID leading) const override {
    for (const Followers& entry : kFollowers)
      if (entry.leading == leading) return entry.related;
    return {};
  }

 private:
  struct Followers {
    ClassID leading;
    std::vector<ClassID> related;
  };
  inline static const Followers kFollowers[] = {
      {IPageItemStyleUtils::kStrokeDashKind, {ClassID(0x6E74), ClassID(0x6E75)}},
      {IPageItemStyleUtils::kStrokeStartKind, {ClassID(0x6E79)}},
      {IPageItemStyleUtils::kStrokeEndKind, {ClassID(0x6E7A)}},
  };
};
TESSARYN_HOST_IMPLEMENTATION(AttributeKindUtils, impl::kAttributeKindUtils, false)

template <class Interface>
InterfaceBinding Bind(ImplementationID implementation) {
  return {Interface::kDefaultIID, implementation};
}

// Pairs each interface listed with the implementation ID its class was registered under above.
// Bind takes any ID, so the compiler does not notice an interface paired with the wrong
// implementation; the two names have to be kept in step by hand.
HostDeclaration documentUtilities{[] {
  DeclareHostAddIn(
      kUtilsClass,
      {Bind<IDocumentUtils>(impl::kDocumentUtils), Bind<IPageUtils>(impl::kPageUtils),
       Bind<ILayerUtils>(impl::kLayerUtils), Bind<IItemNameUtils>(impl::kItemNameUtils),
       Bind<IPageItemTests>(impl::kPageItemTests), Bind<IDeletionUtils>(impl::kDeletionUtils),
       Bind<IMultiStateUtils>(impl::kMultiStateUtils), Bind<IButtonStateUtils>(impl::kButtonStateUtils),
       Bind<IMediaUtils>(impl::kMediaUtils), Bind<ILinkUtils>(impl::kLinkUtils),
       Bind<ITransformUtils>(impl::kTransformUtils), Bind<IPathCreationUtils>(impl::kPathCreationUtils),
       Bind<IPageItemStyleUtils>(impl::kPageItemStyleUtils),
       Bind<IAttributeKindUtils>(impl::kAttributeKindUtils)});
}};

}  // namespace
}  // namespace host
