// The one command that changes spreads' transitions, checked against the catalogue.

#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/notification.h"

namespace lumapage {
namespace {

// Writes one transition class, direction and speed to each spread in the item list, then tells the
// document about it. Do checks the class and direction against the facade before it touches a
// spread, so a refused request sets the global error code and changes nothing. DoNotify uses the
// same item list to report the change.
class SetPageTransitionCmd : public Command {
 public:
  explicit SetPageTransitionCmd(IBoss* boss) : Command(boss) {}

  void Do() override {
    Ref<ISetPageTransitionCmdData> data = Query<ISetPageTransitionCmdData>(this);
    auto facade = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
    if (!data || !facade) return;
    const ClassID kind = data->GetTransitionClass();
    std::int32_t direction = data->GetDirection();
    // kInvalidClass skips both checks and is written to the spreads as it stands.
    if (kind != kInvalidClass) {
      if (facade->IndexOf(kind) < 0) return ErrorUtils::KXSetGlobalErrorCode(kUnknownPageTransition);
      if (!facade->IsValidDirection(kind, direction))
        return ErrorUtils::KXSetGlobalErrorCode(kPageTransitionDirectionRefused);
    }
    // Direction 0 asks for the default. It is replaced only after the validity check, which
    // therefore sees the 0 itself.
    if (direction == 0)
      if (Ref<IPageTransition> found = facade->GetTransition(kind)) direction = found->GetDefaultDirection();

    const UIDList& spreads = GetItemList();
    for (std::size_t i = 0; i < spreads.size(); ++i) {
      Ref<IPageTransitionInfo> info = Query<IPageTransitionInfo>(spreads.GetRef(i));
      // A spread without transition info is passed over; the others still change.
      if (!info) continue;
      info->SetTransitionClass(kind);
      info->SetDirection(direction);
      info->SetSpeed(data->GetSpeed());
    }
  }

  void DoNotify() override {
    const UIDList& spreads = GetItemList();
    if (spreads.empty() || !spreads.GetDataBase()) return;
    IDataBase* database = spreads.GetDataBase();
    Ref<ISubject> subject = Query<ISubject>(UIDRef{database, database->GetRootUID()});
    if (!subject) return;
    // One notice on the database's root carries all the spreads, rather than one notice each.
    ListLazyNotificationData<UID> changed;
    for (UID spread : spreads) changed.ItemChanged(spread);
    subject->ModelChange(kSetPageTransitionChange, kPageTransitionProtocol, this, &changed);
  }

  KXString CreateName() override {
    return KXString("kSetPageTransition", KXString::Translation::kTranslatable);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SetPageTransitionCmd, kSetPageTransitionCmdImpl)

}  // namespace lumapage
