/*
 * Reads the children, clip path and mask of a group, and the items of one named state, leaving
 * nested items to ReadItems.
 */
#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

NestedRead<void> DocumentReader::ReadGroup(Fields& fields, const UIDRef& group) {
  co_await ReadItems(fields.Need("items"), fields.At("items"), group.uid);
  auto clip = Query<IClipData>(group);
  if (const JSONValue* d = fields.Find("clip"))
    clip->SetClip(ParsePathText(Fields::AsText(*d, fields.At("clip")), fields.At("clip")),
                  FillRule::kNonZero);
  if (const JSONValue* mask = fields.Find("mask")) {
    // The mask is a group that the item owns, outside its children.
    UID maskGroup = db_->NewUID(kGroupClass);
    Query<IHierarchy>(UIDRef{db_, maskGroup})->SetParentUID(group.uid);
    // Items under maskGroup have a valid parent, so they count as nested and ReadItem refuses a
    // "layer" on them.
    co_await ReadItems(*mask, fields.At("mask"), maskGroup);
    clip->SetMaskUID(maskGroup);
  }
}

// Takes items and place by value, so the suspended coroutine keeps its own copies.
NestedRead<UID> DocumentReader::ReadState(JSONValue items, std::string place, UID owner, KXString name) {
  UID state = MakeItem(db_, kGroupClass, owner);
  Query<IStateName>(UIDRef{db_, state})->SetStateName(name);
  co_await ReadItems(items, place, state);
  co_return state;
}

}  // namespace host::loader
