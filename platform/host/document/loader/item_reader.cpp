/*
 * Turns each element of an item list into a database item. ReadItem finds the parent, looks up the
 * kind by its type, makes the item, and lets ReadCommon and then the kind's own reader fill it
 * from the same Fields. Kinds that hold items come back to ReadItems, which awaits ReadItem for
 * each child, and nesting_ limits how deep this goes.
 */
#include "document/item_limits.h"
#include "document/loader/document_reader.h"
#include "tessaryn/host_database.h"

namespace host::loader {

// Each row sets exactly one of read and nesting; ReadItem calls nesting without a check when read
// is null.
const DocumentReader::ItemKind DocumentReader::kItemKinds[] = {
    {"rect", kPathItemClass, &DocumentReader::ReadShape},
    {"path", kPathItemClass, &DocumentReader::ReadShape},
    {"text", kTextFrameClass, nullptr, &DocumentReader::ReadText},
    {"image", kGraphicFrameClass, &DocumentReader::ReadImage},
    {"video", kGraphicFrameClass, &DocumentReader::ReadVideo},
    {"sound", kGraphicFrameClass, &DocumentReader::ReadSound},
    {"swf", kGraphicFrameClass, &DocumentReader::ReadSWF},
    {"group", kGroupClass, nullptr, &DocumentReader::ReadGroup},
    {"button", kButtonClass, nullptr, &DocumentReader::ReadButton},
    {"states", kMultiStateObjectClass, nullptr, &DocumentReader::ReadStates},
};

const DocumentReader::ItemKind& DocumentReader::KindNamed(const std::string& type, const std::string& place) {
  for (const ItemKind& kind : kItemKinds)
    if (type == kind.name) return kind;
  std::string names;
  for (const ItemKind& kind : kItemKinds)
    names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", kind.name);
  Fail(place, fmt::format("\"{}\" is none of {}", type, names));
}

// An item under `parent`, or on its layer of the current spread when `parent` is invalid.
NestedRead<UID> DocumentReader::ReadItem(JSONValue value, std::string place, UID parent) {
  // Drawing and writing walk items by recursion: the nesting stops here, where it has a place.
  if (nesting_ == kMaxItemNesting) Fail(place, fmt::format("nested deeper than {}", kMaxItemNesting));
  // Counts this item until its coroutine ends, also when a child throws.
  const Nesting nested(nesting_);
  Fields fields(value, place);
  const std::string type = fields.Text("type");
  // Taken before parent is replaced by the spread layer, as ReadCommon needs the answer
  // afterwards.
  const bool topLevel = !parent.IsValid();
  if (topLevel) {
    UID layer = firstLayer_;
    if (const JSONValue* name = fields.Find("layer")) {
      const std::string text = Fields::AsText(*name, fields.At("layer"));
      auto found = layers_.find(text);
      if (found == layers_.end()) Fail(fields.At("layer"), fmt::format("no layer is named \"{}\"", text));
      layer = found->second;
    }
    parent = SpreadLayerFor(db_, spread_, layer);
  } else if (fields.Find("layer")) {
    Fail(fields.At("layer"), "only a top-level item has a layer");
  }

  // Looked up before MakeItem, so an unknown type fails without making an item.
  const ItemKind& kind = KindNamed(type, fields.At("type"));
  UID item = MakeItem(db_, kind.cls, parent);
  const UIDRef ref{db_, item};
  ReadCommon(fields, ref, topLevel);
  if (kind.read)
    (this->*kind.read)(fields, ref);
  else
    co_await (this->*kind.nesting)(fields, ref);
  // Checked last, when the shared fields, the kind's own and any children have been read.
  if (auto outside = CheckItemBounds(ref)) Fail(place, *outside);
  co_return item;
}

NestedRead<void> DocumentReader::ReadItems(JSONValue items, std::string place, UID parent) {
  if (!items.IsArray()) Fail(place, "is not a list");
  const JSONElements list(items);
  // One child is finished before the next starts, so nesting_ counts enclosing items and not
  // siblings.
  for (std::size_t i = 0; i < list.size(); ++i) co_await ReadItem(list[i], Index(place, i), parent);
}

}  // namespace host::loader
