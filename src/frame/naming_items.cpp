#include "lumapage/naming.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {

KXString GetPageItemName(const KXString& prefix, const UIDRef& item) {
  Ref<IItemNameUtils> names = UtilsBoss::QueryUtils<IItemNameUtils>();
  KXString name;
  if (names) {
    name = names->GetName(item);
    if (name.IsEmpty()) {
      name = names->GetDefaultName(item);
      if (!name.IsEmpty()) name.Translate();
    }
  }
  return name.IsEmpty() ? AppendUIDToName(prefix, item) : name;
}

KXString GetMSOStateLabel(const UIDRef& object, std::uint32_t state) {
  auto decimal = [](std::int64_t number) { return KXString().AppendNumber(number); };
  Ref<IMultiStateObject> mso = Query<IMultiStateObject>(object);
  if (!mso) return decimal(state);
  std::int32_t position = std::int32_t(state);
  Ref<IButtonStateUtils> states = UtilsBoss::QueryUtils<IButtonStateUtils>();
  if (states && states->StateHasName(object, position)) return states->GetStateName(object, position);
  std::int32_t shown = mso->GetDisplayNumber(UID(state));
  return decimal(shown >= 0 ? shown : state);
}

KXString MakeMSOStateName(const UIDRef& object, std::uint32_t state) {
  return GetPageItemName("MSO", object).Append(":").Append(GetMSOStateLabel(object, state));
}

KXString MakeMSOStateUIDName(const UIDRef& object, std::uint32_t state) {
  return AppendUIDToName("MSO", object).Append(":").Append(GetMSOStateLabel(object, state));
}

}  // namespace lumapage
