#include "document/document_model.h"

#include "object_model/host_classes.h"
#include "tessaryn/command.h"
#include "tessaryn/text.h"

namespace host {
namespace {

Ref<IDocument> DocumentOf(IDataBase* database) { return At<IDocument>(database, database->GetRootUID()); }

UID MakeSpreadLayer(IDataBase* database, UID spread, UID docLayer, std::int32_t at) {
  UID layer = database->NewUID(kSpreadLayerClass);
  At<ISpreadLayer>(database, layer)->SetDocLayerUID(docLayer);
  At<IHierarchy>(database, layer)->SetParentUID(spread);
  At<IHierarchy>(database, spread)->AddChild(layer, at);
  return layer;
}

// Gives a spread its layers and pages.
void FillSpread(IDataBase* database, UID spread, std::int32_t pageCount) {
  auto layers = At<ILayerList>(database, database->GetRootUID());
  for (std::int32_t i = 0; layers && i < layers->GetCount(); ++i)
    MakeSpreadLayer(database, spread, layers->GetNthLayerUID(i), -1);
  const KXRect size = DocumentOf(database)->GetPageSize();
  auto spreadData = At<ISpread>(database, spread);
  for (std::int32_t p = 0; p < pageCount; ++p) {
    UID page = database->NewUID(kPageClass);
    At<IHierarchy>(database, page)->SetParentUID(spread);
    const double x = size.Width() * p;
    At<IPathGeometry>(database, page)
        ->SetPaths({RectanglePath({x, 0, x + size.Width(), size.Height()})}, FillRule::kNonZero);
    spreadData->InsertPage(page, -1);
  }
}

void ForEachSpread(IDataBase* database, const std::function<void(UID)>& visit) {
  if (auto spreads = At<ISpreadList>(database, database->GetRootUID()))
    for (std::int32_t i = 0; i < spreads->GetSpreadCount(); ++i) visit(spreads->GetNthSpreadUID(i));
  if (auto masters = At<IMasterSpreadList>(database, database->GetRootUID()))
    for (std::int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i)
      visit(masters->GetNthMasterSpreadUID(i));
}

void DetachFromStory(IDataBase* database, UID frame) {
  auto text = At<ITextFrame>(database, frame);
  if (!text) return;
  UID storyUID = text->GetStoryUID();
  auto story = At<IStoryText>(database, storyUID);
  if (!story) return;
  UIDList frames = story->GetFrames();
  if (std::ptrdiff_t at = frames.Location(frame); at >= 0) frames.Remove(std::size_t(at));
  if (frames.empty())
    database->DeleteUID(storyUID);
  else
    story->SetFrames(frames);
}

void RemoveOwned(IDataBase* database, UID item) {
  if (auto clip = At<IClipData>(database, item); clip && clip->GetMaskUID().IsValid()) {
    UID mask = clip->GetMaskUID();
    clip->SetMaskUID(kInvalidUID);
    RemoveItem(database, mask);
  }
  if (auto ref = At<IHyperlinkSourceRef>(database, item); ref && ref->GetSourceUID().IsValid()) {
    UID source = ref->GetSourceUID();
    ref->SetSourceUID(kInvalidUID);
    if (auto data = At<IHyperlinkSource>(database, source)) {
      UID link = data->GetHyperlinkUID();
      if (auto hyperlink = At<IHyperlink>(database, link)) {
        if (database->IsValidUID(hyperlink->GetDestinationUID()))
          database->DeleteUID(hyperlink->GetDestinationUID());
        database->DeleteUID(link);
      }
    }
    database->DeleteUID(source);
  }
  if (auto behaviors = At<IBehaviorList>(database, item))
    for (const auto& [event, behavior] : behaviors->GetAll()) RemoveBehavior(database, behavior);
  DetachFromStory(database, item);
}

}  // namespace

PathData RectanglePath(const KXRect& r) {
  auto corner = [](double x, double y) {
    KXPathPoint point;
    point.anchor = point.left = point.right = {x, y};
    return point;
  };
  return {
      {corner(r.left, r.top), corner(r.right, r.top), corner(r.right, r.bottom), corner(r.left, r.bottom)},
      true};
}

UID MakeDocumentLayer(IDataBase* database, const KXString& name, const RGBColor* color) {
  UID layer = database->NewUID(kDocumentLayerClass);
  auto layers = At<ILayerList>(database, database->GetRootUID());
  auto data = At<IDocumentLayer>(database, layer);
  data->SetName(name);
  data->SetColor(MakeColor(database, color ? *color : InterfaceColorAt(layers->GetCount())));
  layers->InsertLayer(layer, -1);
  ForEachSpread(database, [&](UID spread) { MakeSpreadLayer(database, spread, layer, -1); });
  return layer;
}

UID MakeSpread(IDataBase* database, std::int32_t pageCount, std::int32_t at) {
  UID spread = database->NewUID(kSpreadClass);
  auto spreads = At<ISpreadList>(database, database->GetRootUID());
  const std::int32_t index = at < 0 ? spreads->GetSpreadCount() : at;
  FillSpread(database, spread, pageCount);
  // Spreads lie one below the other on the pasteboard.
  const KXRect size = DocumentOf(database)->GetPageSize();
  At<ITransform>(database, spread)
      ->SetInnerToParentMatrix(KXMatrix(1, 0, 0, 1, 0, index * (size.Height() + 36)));
  spreads->InsertSpread(spread, at);
  return spread;
}

UID MakeMasterSpread(IDataBase* database, const KXString& name, std::int32_t pageCount) {
  UID master = database->NewUID(kMasterSpreadClass);
  At<IMasterSpread>(database, master)->SetName(name);
  FillSpread(database, master, pageCount);
  At<IMasterSpreadList>(database, database->GetRootUID())->InsertMasterSpread(master, -1);
  return master;
}

UID MakeItem(IDataBase* database, ClassID cls, UID parent, std::int32_t at) {
  UID item = database->NewUID(cls);
  At<IHierarchy>(database, item)->SetParentUID(parent);
  if (auto parentHierarchy = At<IHierarchy>(database, parent)) parentHierarchy->AddChild(item, at);
  return item;
}

void RemoveItem(IDataBase* database, UID item) {
  if (!database->IsValidUID(item)) return;
  if (auto hierarchy = At<IHierarchy>(database, item)) {
    while (hierarchy->GetChildCount() > 0)
      RemoveItem(database, hierarchy->GetChildUID(hierarchy->GetChildCount() - 1));
    if (auto parent = hierarchy->QueryParent()) parent->RemoveChild(item);
  }
  RemoveOwned(database, item);
  database->DeleteUID(item);
}

void MoveItem(IDataBase* database, UID item, UID parent, std::int32_t at) {
  auto hierarchy = At<IHierarchy>(database, item);
  auto target = At<IHierarchy>(database, parent);
  if (!hierarchy || !target) return;
  if (auto old = hierarchy->QueryParent()) old->RemoveChild(item);
  hierarchy->SetParentUID(parent);
  target->AddChild(item, at);
}

UID MakeBehavior(IDataBase* database, UID button, BehaviorEventID event, BehaviorTypeID type,
                 std::int32_t at) {
  const ClassID cls = type == behavior_types::kMotion ? kMotionBehaviorClass : kBehaviorClass;
  UID behavior = database->NewUID(cls);
  auto data = At<IBehavior>(database, behavior);
  data->SetType(type);
  data->SetButtonUID(button);
  At<IBehaviorList>(database, button)->Insert(event, behavior, at);
  return behavior;
}

void RemoveBehavior(IDataBase* database, UID behavior) {
  auto data = At<IBehavior>(database, behavior);
  if (!data) return;
  if (auto list = At<IBehaviorList>(database, data->GetButtonUID())) list->Remove(behavior);
  database->DeleteUID(behavior);
}

UID MakeURLDestination(IDataBase* database, const KXString& url) {
  UID destination = database->NewUID(kURLDestinationClass);
  At<IHyperlinkDestination>(database, destination)->SetURL(url);
  return destination;
}

UID MakeHyperlink(IDataBase* database, UID item, const KXString& url, UID page) {
  UID destination;
  if (page.IsValid()) {
    destination = database->NewUID(kPageDestinationClass);
    At<IPageDestination>(database, destination)->SetPageUID(page);
  } else {
    destination = MakeURLDestination(database, url);
  }
  return MakeItemHyperlink(database, item, destination);
}

UID MakeItemHyperlink(IDataBase* database, UID item, UID destination) {
  UID source = database->NewUID(kHyperlinkSourceClass);
  UID hyperlink = database->NewUID(kHyperlinkClass);
  At<IHyperlink>(database, hyperlink)->Set(source, destination);
  At<IHyperlinkSource>(database, source)->Set(hyperlink, item);
  At<IHyperlinkSourceRef>(database, item)->SetSourceUID(source);
  return hyperlink;
}

UID MakeTextHyperlink(IDataBase* database, UID destination) {
  UID source = database->NewUID(kHyperlinkSourceClass);
  UID hyperlink = database->NewUID(kHyperlinkClass);
  At<IHyperlink>(database, hyperlink)->Set(source, destination);
  At<IHyperlinkSource>(database, source)->Set(hyperlink, kInvalidUID);
  return source;
}

UID MakeTextAnchor(IDataBase* database, const KXString& name) {
  UID marker = database->NewUID(kTextMarkerClass);
  UID destination = database->NewUID(kTextDestinationClass);
  At<ITextAnchorDestination>(database, destination)->Set(marker, name);
  return destination;
}

void ForEachRun(std::vector<Paragraph>& paragraphs, const std::function<void(TextRun&)>& visit) {
  for (Paragraph& paragraph : paragraphs) {
    for (TextRun& run : paragraph.runs) {
      visit(run);
      ForEachRun(run.footnote, visit);
    }
    for (TextTable& table : paragraph.table)
      for (auto& row : table.rows)
        for (auto& cell : row) ForEachRun(cell, visit);
  }
}

UID MakeStory(IDataBase* database, std::vector<Paragraph> paragraphs, const UIDList& frames) {
  UID story = database->NewUID(kStoryClass);
  ForEachRun(paragraphs, [&](TextRun& run) {
    if (auto source = At<IHyperlinkSource>(database, run.linkSource))
      source->Set(source->GetHyperlinkUID(), story);
    if (auto marker = At<ITextMarker>(database, run.anchor)) marker->SetStoryUID(story);
  });
  auto text = At<IStoryText>(database, story);
  text->SetParagraphs(std::move(paragraphs));
  text->SetFrames(frames);
  for (UID frame : frames)
    if (auto data = At<ITextFrame>(database, frame)) data->SetStoryUID(story);
  return story;
}

UID SpreadLayerFor(IDataBase* database, UID spread, UID docLayer) {
  auto data = At<ISpread>(database, spread);
  return data ? data->GetSpreadLayer(docLayer) : kInvalidUID;
}

UIDList AllPageItems(IDataBase* database) {
  UIDList items(database);
  ForEachSpread(database, [&](UID spread) {
    auto hierarchy = At<IHierarchy>(database, spread);
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
      if (auto layer = At<IHierarchy>(database, hierarchy->GetChildUID(i)))
        for (UID item : layer->GetDescendants(IItemName::kDefaultIID)) items.push_back(item);
  });
  return items;
}

UID FindItemByLabel(IDataBase* database, const KXString& label) {
  for (UID item : AllPageItems(database))
    if (auto name = At<IItemName>(database, item); name && name->GetLabel() == label) return item;
  return kInvalidUID;
}

}  // namespace host
