// Reads and sets spreads' transitions and browses the catalogue. Holds nothing: the catalogue is
// fetched afresh on every call.

#include <optional>

#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"

namespace lumapage {
namespace {

// An empty list stands for every spread of its document.
UIDList EverySpreadIfEmpty(const UIDList& spreads) {
  // The result is a copy in both cases, so callers may index it without regard to the list they
  // were given.
  if (!spreads.empty()) return spreads;
  // An empty list still carries its database, and that alone tells which document is meant. With a
  // null database, or a root without ISpreadList, the result stays empty and callers simply see no
  // spreads.
  UIDList all(spreads.GetDataBase());
  IDataBase* database = spreads.GetDataBase();
  if (!database) return all;
  if (auto list = Query<ISpreadList>(UIDRef{database, database->GetRootUID()}))
    for (std::int32_t i = 0; i < list->GetSpreadCount(); ++i) all.push_back(list->GetNthSpreadUID(i));
  return all;
}

class PageTransitionFacade : public CKXUnknown<Facade::IPageTransitionFacade> {
 public:
  explicit PageTransitionFacade(IBoss* boss) : CKXUnknown(boss) {}

  // A spread without a record and one whose record holds kInvalidClass give the same answer: no
  // transition.
  bool HasPageTransition(const UIDRef& spread) override {
    Ref<IPageTransitionInfo> info = Query<IPageTransitionInfo>(spread);
    return info && info->GetTransitionClass() != kInvalidClass;
  }

  // Stops at the first spread that has one; a document without spreads gives false.
  bool HasAnyPageTransition(const UIDList& spreads) override {
    const UIDList all = EverySpreadIfEmpty(spreads);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (HasPageTransition(all.GetRef(i))) return true;
    return false;
  }

  // The three outputs are optional. They are set to no class, direction 0 and medium speed before
  // the record is looked up, so a caller that ignores kFailure still reads defined values, as
  // GetCommonPageTransition does.
  ErrorCode GetPageTransition(const UIDRef& spread, ClassID* kind, std::int32_t* direction,
                              std::int32_t* speed) override {
    if (kind) *kind = kInvalidClass;
    if (direction) *direction = 0;
    if (speed) *speed = kPageTransitionMedium;
    Ref<IPageTransitionInfo> info = Query<IPageTransitionInfo>(spread);
    if (!info) return kFailure;
    if (kind) *kind = info->GetTransitionClass();
    if (direction) *direction = info->GetDirection();
    if (speed) *speed = info->GetSpeed();
    return kSuccess;
  }

  // Writes no record itself: the values travel in the command's data and the spreads in its item
  // list. An empty list is passed on as it is; ApplyPageTransition is the entry that widens it to
  // the whole document.
  ErrorCode SetPageTransition(const UIDList& spreads, const ClassID& kind, std::int32_t direction,
                              std::int32_t speed) override {
    Ref<ICommand> command = CmdUtils::CreateCommand(kSetPageTransitionCmdBoss);
    Ref<ISetPageTransitionCmdData> data = Query<ISetPageTransitionCmdData>(command);
    if (!command || !data) return kFailure;
    data->Set(kind, direction, speed);
    command->SetItemList(spreads);
    return CmdUtils::ProcessCommand(command);
  }

  // True only if class, direction and speed all agree, though only the class is handed back. Two
  // spreads with the same class but slow and fast speeds give false, with kind left at the first
  // spread's class. No spreads at all give true with kInvalidClass.
  bool GetCommonPageTransition(const UIDList& spreads, ClassID& kind) override {
    const UIDList all = EverySpreadIfEmpty(spreads);
    kind = kInvalidClass;
    struct Record {
      ClassID kind;
      std::int32_t direction, speed;
      bool operator==(const Record&) const = default;
    };
    std::optional<Record> first;
    for (std::size_t i = 0; i < all.size(); ++i) {
      Record record;
      // The result is ignored on purpose of the defaults: a spread without a record compares as no
      // class, direction 0, medium speed.
      GetPageTransition(all.GetRef(i), &record.kind, &record.direction, &record.speed);
      if (!first) {
        first = record;
        kind = record.kind;
      } else if (record != *first) {
        return false;
      }
    }
    return true;
  }

  ErrorCode ApplyPageTransition(const UIDList& spreads, const ClassID& kind, const std::int32_t& direction,
                                const std::int32_t& speed) override {
    return SetPageTransition(EverySpreadIfEmpty(spreads), kind, direction, speed);
  }

  // Without a session list the catalogue counts as empty, so loops over it do nothing.
  std::uint32_t CountTransitions() override {
    Ref<IPageTransitionList> list = GetSessionPageTransitionList();
    return list ? list->Count() : 0;
  }

  // An index outside the catalogue, or no catalogue, leaves out at kInvalidClass.
  void GetNthTransitionClass(ClassID& out, std::int32_t index) override {
    out = kInvalidClass;
    if (Ref<IPageTransitionList> list = GetSessionPageTransitionList()) list->GetNthClass(index, out);
  }

  void GetNthTransitionName(KXString& out, std::int32_t index, bool translate) override {
    out = KXString();
    if (Ref<IPageTransition> kind = GetNthTransition(index)) out = kind->GetName(translate);
  }

  Ref<IPageTransition> GetNthTransition(std::int32_t index) override {
    Ref<IPageTransitionList> list = GetSessionPageTransitionList();
    return list ? list->GetNth(index) : nullptr;
  }

  // Goes from class to index to object; an unknown class gives an empty reference, which callers
  // must test.
  Ref<IPageTransition> GetTransition(const ClassID& kind) override {
    Ref<IPageTransitionList> list = GetSessionPageTransitionList();
    std::int32_t index = -1;
    if (!list || !list->IndexOf(kind, index)) return {};
    return list->GetNth(index);
  }

  // The name must be in the form that translate selects: with true it is compared with translated
  // names, with false with the untranslated keys. The first match wins, and -1 means none.
  std::int32_t IndexOfTransitionName(const KXString& name, bool translate) override {
    Ref<IPageTransitionList> list = GetSessionPageTransitionList();
    if (!list) return -1;
    for (std::int32_t i = 0; i < std::int32_t(list->Count()); ++i)
      if (Ref<IPageTransition> kind = list->GetNth(i); kind && kind->GetName(translate) == name) return i;
    return -1;
  }

  std::int32_t IndexOf(const ClassID& kind) override {
    Ref<IPageTransitionList> list = GetSessionPageTransitionList();
    std::int32_t index = -1;
    return list && list->IndexOf(kind, index) ? index : -1;
  }

  // Chains name to index to class, so a name that matches nothing leaves out at kInvalidClass.
  void GetTransitionClassByName(ClassID& out, const KXString& name, bool translate) override {
    out = kInvalidClass;
    if (std::int32_t index = IndexOfTransitionName(name, translate); index >= 0)
      GetNthTransitionClass(out, index);
  }

  void GetTransitionName(KXString& out, const ClassID& kind, bool translate) override {
    out = KXString();
    if (Ref<IPageTransition> found = GetTransition(kind)) out = found->GetName(translate);
  }

  // Direction 0 passes for every class, even one the catalogue does not know. Other values pass
  // only if the kind lists them: for the box kind kIn passes and kDown does not.
  bool IsValidDirection(const ClassID& kind, std::int32_t direction) override {
    if (direction == 0) return true;
    Ref<IPageTransition> found = GetTransition(kind);
    if (!found) return false;
    for (std::uint32_t i = 0; i < found->CountDirections(); ++i)
      if (found->GetNthDirection(i) == direction) return true;
    return false;
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(PageTransitionFacade, kPageTransitionFacadeImpl)

}  // namespace lumapage
