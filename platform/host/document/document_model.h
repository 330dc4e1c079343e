#pragma once
// Inside the host only: building and changing documents. The Make and Remove functions change the
// model directly and belong inside a command or a database transaction; the functions of
// `host::commands` are the user-level commands, each one undo step.

#include <functional>
#include <optional>
#include <vector>

#include "document/document_ids.h"
#include "document/model_fields.h"
#include "tessaryn/document.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/story.h"

namespace host {

// The model objects of a document.
struct DocumentRef {
  IDataBase* database = nullptr;
  UIDRef Root() const { return {database, database ? database->GetRootUID() : kInvalidUID}; }
  UIDRef Ref(UID uid) const { return {database, uid}; }
};

// Document layers, spreads and pages. A spread gets one spread layer for each document layer; a
// new document layer gets one on every spread.
// A new layer takes the next interface colour, as the layers before it did, unless given one.
UID MakeDocumentLayer(IDataBase* database, const KXString& name, const RGBColor* color = nullptr);
// A colour object of `database`.
UID MakeColor(IDataBase* database, const RGBColor& rgb);
// The interface colour at `index`, counted round the list.
RGBColor InterfaceColorAt(std::int32_t index);
// A spread of `pageCount` pages side by side, each `pageSize` large, at `at` (-1 the end).
UID MakeSpread(IDataBase* database, std::int32_t pageCount, std::int32_t at = -1);
UID MakeMasterSpread(IDataBase* database, const KXString& name, std::int32_t pageCount);

// Whether the document layer of a spread layer is drawn.
bool IsLayerShown(const UIDRef& spreadLayer);

// A new item of class `cls` under `parent` (a spread layer or a container) at `at` (-1 on top).
UID MakeItem(IDataBase* database, ClassID cls, UID parent, std::int32_t at = -1);
// A rectangle path.
PathData RectanglePath(const KXRect& rect);
// Removes the item, its descendants and everything it owns; the UIDs become invalid.
void RemoveItem(IDataBase* database, UID item);
// Moves an item under another parent (or within its own), at `at` (-1 on top).
void MoveItem(IDataBase* database, UID item, UID parent, std::int32_t at);
// A copy of an item with its descendants under `parent` at `at`; it has no id of its own.
UID DuplicateItem(IDataBase* database, UID item, UID parent, std::int32_t at);
// A behaviour of `type` under `event` of a button.
UID MakeBehavior(IDataBase* database, UID button, BehaviorEventID event, BehaviorTypeID type,
                 std::int32_t at = -1);
void RemoveBehavior(IDataBase* database, UID behavior);
// A hyperlink from an item to a URL or to a page.
UID MakeHyperlink(IDataBase* database, UID item, const KXString& url, UID page);
// A hyperlink from an item to a destination.
UID MakeItemHyperlink(IDataBase* database, UID item, UID destination);
// A hyperlink whose source is text, to `destination`: the source, for the runs of the link
// (`TextRun::linkSource`).
UID MakeTextHyperlink(IDataBase* database, UID destination);
// A URL as a hyperlink's destination.
UID MakeURLDestination(IDataBase* database, const KXString& url);
// A named anchor as a hyperlink's destination, with the marker for the run it stands at
// (`TextRun::anchor`, through `ITextAnchorDestination`).
UID MakeTextAnchor(IDataBase* database, const KXString& name);
// Every run of the paragraphs, those of their footnotes and table cells too.
void ForEachRun(std::vector<Paragraph>& paragraphs, const std::function<void(TextRun&)>& visit);
// A story over `frames` in thread order; the link sources and anchors of its runs become its own.
UID MakeStory(IDataBase* database, std::vector<Paragraph> paragraphs, const UIDList& frames);

// The spread layer of an item's spread for a document layer.
UID SpreadLayerFor(IDataBase* database, UID spread, UID docLayer);
// The script label of an item, as documents and requests name it ("logo"), and the item of one.
UID FindItemByLabel(IDataBase* database, const KXString& label);
// Every page item of every spread and master spread, depth first.
UIDList AllPageItems(IDataBase* database);

namespace commands {

// Runs `change` as one undoable command of class `cls` on `database`; its result is the command's.
ErrorCode Process(ClassID cls, const KXString& name, IDataBase* database, std::function<ErrorCode()> change);
// Builds a new document's contents: `change` runs as one command that leaves no undo step, and the
// items it made under the spreads and master spreads are then announced as arriving, so that the
// model listeners hear of everything as they would of the same edits made one by one.
ErrorCode Build(IDataBase* database, std::function<ErrorCode()> change);

ErrorCode CreateItem(const UIDRef& parent, ClassID cls, const std::function<void(const UIDRef&)>& fill,
                     UID* made = nullptr, std::int32_t at = -1);
ErrorCode DeleteItems(const UIDList& items);
ErrorCode MoveItems(const UIDList& items, const UIDRef& parent, std::int32_t at = -1);
// Copies under the same parent, each on top of its original; `made` gets the copies.
ErrorCode DuplicateItems(const UIDList& items, UIDList* made = nullptr);
// Copies into another database, on top of `parent`'s children, as a paste would; `made` gets the
// copies. Refuses text frames and buttons.
ErrorCode CopyItemsToDataBase(const UIDList& items, const UIDRef& parent, UIDList* made = nullptr);
ErrorCode RenameItem(const UIDRef& item, const KXString& name);

ErrorCode AddBehavior(const UIDRef& button, BehaviorEventID event, BehaviorTypeID type,
                      const std::function<void(IBehavior*)>& fill, UID* made = nullptr, std::int32_t at = -1);
ErrorCode RemoveBehavior(const UIDRef& behavior);
// Moves a behaviour to position `at` among the behaviours of an event (its own by default).
ErrorCode ReorderBehavior(const UIDRef& behavior, std::int32_t at, std::optional<BehaviorEventID> event = {});
ErrorCode RetargetBehavior(const UIDRef& behavior, UID target);
ErrorCode SetBehaviorEnabled(const UIDRef& behavior, bool enabled);
ErrorCode EditBehavior(const UIDRef& behavior, const std::function<void(IBehavior*)>& edit);

ErrorCode SetPlayOnPageLoad(const UIDList& media, bool on);
ErrorCode SetNavigationPoints(const UIDRef& media, std::vector<NavigationPoint> points);

}  // namespace commands
}  // namespace host
