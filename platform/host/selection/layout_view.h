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

// The view's selection manager goes with the document it was made for.
void ReleaseViewSelectionManager();

}  // namespace host
