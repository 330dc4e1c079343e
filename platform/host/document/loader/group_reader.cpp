#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

void DocumentReader::ReadGroup(Fields& fields, const UIDRef& group) {
  ReadItems(fields.Need("items"), fields.At("items"), group.uid);
  auto clip = Query<IClipData>(group);
  if (const JSONValue* d = fields.Find("clip"))
    clip->SetClip(ParsePathText(Fields::AsText(*d, fields.At("clip")), fields.At("clip")),
                  FillRule::kNonZero);
  if (const JSONValue* mask = fields.Find("mask")) {
    // The mask is a group that the item owns, outside its children.
    UID maskGroup = db_->NewUID(kGroupClass);
    Query<IHierarchy>(UIDRef{db_, maskGroup})->SetParentUID(group.uid);
    ReadItems(*mask, fields.At("mask"), maskGroup);
    clip->SetMaskUID(maskGroup);
  }
}

UID DocumentReader::ReadState(JSONValue items, const std::string& place, UID owner, const KXString& name) {
  UID state = MakeItem(db_, kGroupClass, owner);
  Query<IStateName>(UIDRef{db_, state})->SetStateName(name);
  ReadItems(items, place, state);
  return state;
}

}  // namespace host::loader
