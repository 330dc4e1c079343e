/*
 * Resolves a flattener style name to its UID through the style list on the session's workspace,
 * answering kInvalidUID when the list, the name or the style is absent.
 */
#include "lumapage/item_geometry.h"
#include "tessaryn/database.h"
#include "tessaryn/flattener_style.h"
#include "tessaryn/session.h"

namespace lumapage {

UID FindFlattenerStyleByName(const KXString& name) {
  Ref<IFlattenerStyleList> styles = Query<IFlattenerStyleList>(GetExecutionContextSession()->GetWorkspace());
  // A missing list gives -1 and so takes the same way out as an unknown name.
  const std::int32_t index = styles ? styles->FindByName(name) : -1;
  if (index < 0) return kInvalidUID;
  const UIDRef style = styles->GetNthStyle(index);
  return Query<IFlattenerStyle>(style) ? style.uid : kInvalidUID;
}

UID GetHighResFlattenerStyle() {
  return FindFlattenerStyleByName(KXString::Translated(flattener_styles::kHighName));
}

}  // namespace lumapage
