#pragma once
// Inside the host only: what a document may hold, checked when it is loaded, so that drawing and
// writing never meet an item they cannot handle.

#include <optional>
#include <string>

#include "tessaryn/database.h"

namespace host {

// Items nest inside groups, button states, multi-state objects and text at most this deep.
inline constexpr int kMaxItemNesting = 256;
// The pasteboard: every item lies within this many points of its spread's origin, each way.
inline constexpr double kPasteboardExtent = 100000;

// How failure lines name an item: by its id, or the id of the item it is part of, or its UID.
std::string ItemReference(const UIDRef& item);
// Why the item's bounds do not fit the pasteboard, or none when they do.
std::optional<std::string> CheckItemBounds(const UIDRef& item);
// Why the pages of a spread do not fit the pasteboard, or none when they do.
std::optional<std::string> CheckSpreadBounds(const UIDRef& spread);
// The first spread or item of a stored document that nests too deep or leaves the pasteboard, as
// "spread N: reason" or "item ID: reason", or none.
std::optional<std::string> CheckStoredItems(IDataBase* database);

}  // namespace host
