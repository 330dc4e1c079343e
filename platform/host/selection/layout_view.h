#pragma once
// Inside the host only: the one layout view of the session, on the active document.

#include "tessaryn/layout_view.h"

namespace host {

// Opens the view on `document` (or closes it, for null, as the session must before it stops), on
// its first spread with nothing selected.
void ShowInLayoutView(IDataBase* document);
// The view, or null when no document is shown.
IKXUnknown* QueryLayoutView(InterfaceID iid);
// The session's active context, which gives the view.
IKXUnknown* QueryActiveContextObject(InterfaceID iid);

// The view's selection manager: made with the view (its extensions start up), let go with it.
void StartSelectionManager();
void StopSelectionManager();
// The extensions hear at once that the selection changed.
void NoteSelectionChanged();
// A model change was broadcast; the extensions that observe its protocol hear of it once the
// command, undo or redo is over (DeliverSelectionNotices).
void NoteModelBroadcast(ProtocolID protocol);
void DeliverSelectionNotices();
// At undo: the suites' snapshot is written, they are reset, and the snapshot is read back.
void ResetSelectionSuites();

}  // namespace host
