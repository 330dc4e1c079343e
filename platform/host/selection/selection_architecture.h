#pragma once
// Inside the host only: the session's selection bosses, and the events that reach their
// extensions.

#include <optional>
#include <vector>

#include "tessaryn/selection.h"

namespace host::selection {

enum class Concrete { kDefault, kLayout };

// Which concrete selections answer the abstract one; none: the layout selection while a layout
// view is shown, else the default one. Tests give zero, one or both.
void SetAnswering(std::optional<std::vector<Concrete>> answering);
// The concrete selection boss of a kind.
Ref<IKXUnknown> QueryConcreteSelection(Concrete kind);

// Selects `items` in the layout view (none: deselects) and tells every extension.
void Select(const UIDList& items);
// A broadcast model change: extensions that observe its protocol hear of it.
void ModelChanged(IDataBase* database, ChangeID change, ProtocolID protocol);
// After an undo or a redo: the layout suites take a snapshot and reset their state.
void AfterUndoOrRedo();
// Shuts the extensions down and lets the bosses go, before the session stops.
void Release();

}  // namespace host::selection
