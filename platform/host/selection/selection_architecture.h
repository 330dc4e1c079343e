#pragma once
// Inside the host only: the live concrete selections, and the events that reach their extensions.

#include <optional>
#include <vector>

#include "tessaryn/selection.h"

namespace host::selection {

enum class Concrete { kDefault, kLayout };

// Which concrete selections answer an abstract one; none: the layout selection's suite, else the
// default one's. Tests give zero, one or both.
void SetAnswering(std::optional<std::vector<Concrete>> answering);
const std::optional<std::vector<Concrete>>& Answering();

// A concrete selection comes and goes with its abstract one; its extensions start when it comes.
void ConcreteMade(IKXUnknown* selection);
void ConcreteGone(IKXUnknown* selection);

// Selects `items` in the layout view (none: deselects) and tells every extension.
void Select(const UIDList& items);
// A broadcast model change: extensions that observe its protocol hear of it.
void ModelChanged(IDataBase* database, ChangeID change, ProtocolID protocol);
// After an undo or a redo: the layout suites take a snapshot and reset their state.
void AfterUndoOrRedo();

}  // namespace host::selection
