// The user-level commands of the document model. Each is a command of its own class, so that the
// processed commands say what happened; the change itself is the model function it runs.

#include "document/document_model.h"
#include "object_model/host_registry.h"
#include "tessaryn/command.h"
#include "tessaryn/m2m.h"

namespace host {
namespace {

// Turns changes to the document into commands. A function in `commands` checks its arguments and
// wraps the change in a lambda; Process puts that lambda and a name into the command's data, sets
// the target database and has the command processed; ModelCommand::Do then runs the lambda and
// reports failure through the global error code. Most lambdas capture the caller's locals by
// reference, so they have to run before Process returns. Playing on page load goes another way,
// with a flag and an item list in place of a lambda. Listeners are told through messages posted
// from inside the change.
class IModelCommandData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001050};
  virtual void Set(KXString name, std::function<ErrorCode()> change) = 0;
  virtual const KXString& GetName() const = 0;
  virtual ErrorCode Run() = 0;

 protected:
  // Protected and not virtual, so nobody can delete a command's data through this interface.
  ~IModelCommandData() = default;
};

class ModelCommandData : public CKXUnknown<IModelCommandData> {
 public:
  explicit ModelCommandData(IBoss* boss) : CKXUnknown(boss) {}
  void Set(KXString name, std::function<ErrorCode()> change) override {
    name_ = std::move(name);
    change_ = std::move(change);
  }
  const KXString& GetName() const override { return name_; }
  // Calling an empty std::function would throw, so data that was never given a change answers
  // kFailure instead.
  ErrorCode Run() override { return change_ ? change_() : kFailure; }

 private:
  KXString name_;
  std::function<ErrorCode()> change_;
};
TESSARYN_HOST_IMPLEMENTATION(ModelCommandData, impl::kModelCommandData, false)

class ModelCommand : public Command {
 public:
  explicit ModelCommand(IBoss* boss) : Command(boss) {}
  void Do() override {
    auto data = Query<IModelCommandData>(this);
    const ErrorCode result = data ? data->Run() : kFailure;
    // Do returns nothing, so the global error code is the way out for the result. Success does not
    // touch it and therefore does not clear an error set earlier.
    if (result != kSuccess) ErrorUtils::KXSetGlobalErrorCode(result);
  }
  KXString CreateName() override {
    auto data = Query<IModelCommandData>(this);
    return data ? data->GetName() : KXString();
  }
};
TESSARYN_HOST_IMPLEMENTATION(ModelCommand, impl::kModelCommand, false)

class MediaFlagData : public CKXUnknown<IMediaFlagData> {
 public:
  explicit MediaFlagData(IBoss* boss) : CKXUnknown(boss) {}
  void SetFlag(bool on) override { flag_ = on; }
  bool GetFlag() const override { return flag_; }

 private:
  bool flag_ = false;
};
TESSARYN_HOST_IMPLEMENTATION(MediaFlagData, impl::kMediaFlagData, false)

// Sets the page-load flag of the media items of its item list.
class SetMediaFlagCommand : public Command {
 public:
  explicit SetMediaFlagCommand(IBoss* boss) : Command(boss) {}
  void Do() override {
    auto data = Query<IMediaFlagData>(this);
    const UIDList& items = GetItemList();
    // The loop stops at the first item without media attributes; the items before it have their
    // flag set by then. An empty list runs through without an error.
    for (UID item : items) {
      auto attributes = Query<IMediaAttributes>(UIDRef{items.GetDataBase(), item});
      if (!attributes || !data) {
        ErrorUtils::KXSetGlobalErrorCode(kFailure);
        return;
      }
      attributes->SetFlag(media_keys::kPlayOnPageLoad, data->GetFlag());
    }
  }
  KXString CreateName() override { return "Play on Page Load"; }
};
TESSARYN_HOST_IMPLEMENTATION(SetMediaFlagCommand, impl::kSetMediaFlagCommand, false)

HostDeclaration modelCommandClasses{[] {
  // This class carries a flag in place of a closure, so it cannot be run through Process, which
  // asks for IModelCommandData.
  DeclareHostClass({commands::kSetMediaPageLoad,
                    kInvalidClass,
                    {{ICommand::kDefaultIID, impl::kSetMediaFlagCommand},
                     {IMediaFlagData::kDefaultIID, impl::kMediaFlagData}}});
  // These classes share both implementations and differ by class ID alone, which is what tells an
  // observer one kind of change from another. A new command meant for Process has to be added
  // here, or Process finds no data on it and returns kFailure.
  for (ClassID cls :
       {commands::kCreateItems, commands::kDeleteItems, commands::kMoveItems, commands::kDuplicateItems,
        commands::kRenameItem, commands::kAddBehavior, commands::kRemoveBehavior, commands::kReorderBehavior,
        commands::kEditBehavior, commands::kSetBehaviorEnabled, commands::kEditNavigationPoints,
        commands::kEditItem, commands::kAddSpread, commands::kCopyItemsToDataBase, commands::kBuildDocument})
    DeclareHostClass({cls,
                      kInvalidClass,
                      {{ICommand::kDefaultIID, impl::kModelCommand},
                       {IModelCommandData::kDefaultIID, impl::kModelCommandData}}});
}};

// AnnounceArrivals posts the first entry alone and AnnounceHierarchyChange posts both, so the
// order matters.
inline constexpr ProtocolID kItemHierarchyProtocols[] = {ProtocolID{0x2C67}, ProtocolID{0x2C68}};
// The protocol has the same number as the interface ID, so the two change together.
inline constexpr ProtocolID kMediaAttributesProtocol{IMediaAttributes::kDefaultIID.Get()};

// Listeners hear of an item and its descendants that go in, move or go out, while they are still
// where they were.
void AnnounceHierarchyChange(IDataBase* database, UID item) {
  // Messages are posted through the root boss of the database. If it has no posting interface,
  // nothing is announced and the change itself goes on.
  auto posting = Query<IM2MMessagePosting>(UIDRef{database, database->GetRootUID()});
  auto hierarchy = At<IHierarchy>(database, item);
  if (!posting || !hierarchy) return;
  // The item itself is included, unlike in AnnounceArrivals, which leaves the parent out. An item
  // with two descendants gives three UIDs and, with two protocols, six messages.
  for (UID uid : hierarchy->GetDescendants(IHierarchy::kDefaultIID, true)) {
    auto boss = At<IBoss>(database, uid);
    for (ProtocolID protocol : kItemHierarchyProtocols) posting->Post(boss.get(), protocol);
  }
}

// Every item under `parent` arrives, as the item that CreateItem made does.
void AnnounceArrivals(IDataBase* database, UID parent) {
  auto posting = Query<IM2MMessagePosting>(UIDRef{database, database->GetRootUID()});
  auto hierarchy = At<IHierarchy>(database, parent);
  if (!posting || !hierarchy) return;
  for (UID uid : hierarchy->GetDescendants(IHierarchy::kDefaultIID, false))
    posting->Post(At<IBoss>(database, uid).get(), kItemHierarchyProtocols[0]);
}

}  // namespace

namespace commands {

// Returns kFailure without running `change` when the command cannot be made or has no place for a
// closure. Otherwise the result is that of ProcessCommand.
ErrorCode Process(ClassID cls, const KXString& name, IDataBase* database, std::function<ErrorCode()> change) {
  Ref<ICommand> command = CmdUtils::CreateCommand(cls);
  auto data = Query<IModelCommandData>(command);
  if (!command || !data) return kFailure;
  // Name and change must be in place before the command is processed, because Do and CreateName
  // read them from there.
  data->Set(name, std::move(change));
  command->SetTarget(database);
  return CmdUtils::ProcessCommand(command);
}

ErrorCode Build(IDataBase* database, std::function<ErrorCode()> change) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kBuildDocument);
  auto data = Query<IModelCommandData>(command);
  if (!command || !data || !database) return kFailure;
  // The closure owns `change` and holds the database pointer by value, so it does not lean on this
  // function's locals.
  data->Set("Build Document", [database, change = std::move(change)] {
    // A failed build returns before anything is announced, so listeners do not hear of items from
    // a build that did not finish.
    if (const ErrorCode built = change(); built != kSuccess) return built;
    const UIDRef root{database, database->GetRootUID()};
    // Spreads and master spreads are walked separately, and a root that lacks one of the lists is
    // skipped for that part without failing the build.
    if (auto spreads = Query<ISpreadList>(root))
      for (std::int32_t i = 0; i < spreads->GetSpreadCount(); ++i)
        AnnounceArrivals(database, spreads->GetNthSpreadUID(i));
    if (auto masters = Query<IMasterSpreadList>(root))
      for (std::int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i)
        AnnounceArrivals(database, masters->GetNthMasterSpreadUID(i));
    return kSuccess;
  });
  command->SetTarget(database);
  // Has to be set before ProcessCommand, which takes the command as it stands.
  command->SetUndoability(Undoability::kNotUndoable);
  return CmdUtils::ProcessCommand(command);
}

// `fill` and `made` may be left empty. `made` is written at the end of the change, so after a
// failure it can still hold the caller's old value.
ErrorCode CreateItem(const UIDRef& parent, ClassID cls, const std::function<void(const UIDRef&)>& fill,
                     UID* made, std::int32_t at) {
  if (!parent.IsValid()) return kFailure;
  IDataBase* database = parent.database;
  return Process(kCreateItems, "Create Item", database, [&] {
    UID item = MakeItem(database, cls, parent.uid, at);
    if (fill) fill({database, item});
    // Comes after `fill`, so listeners meet the item with its contents, including children that
    // `fill` put under it.
    AnnounceHierarchyChange(database, item);
    if (made) *made = item;
    return kSuccess;
  });
}

ErrorCode DeleteItems(const UIDList& items) {
  IDataBase* database = items.GetDataBase();
  // An empty list is a failure here, whereas MoveItems lets one through and processes a command
  // that moves nothing.
  if (!database || items.empty()) return kFailure;
  return Process(kDeleteItems, "Delete", database, [&] {
    for (UID item : items) {
      // Tested inside the loop and not up front, so the test sees the state left by the removals
      // before it. A failure here ends the loop with the earlier items already removed.
      if (!database->IsValidUID(item)) return kFailure;
      // Must precede RemoveItem, since the message goes to the item and its descendants, which are
      // found through the hierarchy.
      AnnounceHierarchyChange(database, item);
      RemoveItem(database, item);
    }
    return kSuccess;
  });
}

ErrorCode MoveItems(const UIDList& items, const UIDRef& parent, std::int32_t at) {
  IDataBase* database = items.GetDataBase();
  if (!database || !parent.IsValid()) return kFailure;
  return Process(kMoveItems, "Move", database, [&] {
    // Keeps the items in list order at the new place. With `at` 2, three items are moved to 2, 3
    // and 4; a fixed index would give them the same position. A negative `at` is passed on
    // unchanged for each item.
    std::int32_t next = at;
    for (UID item : items) {
      if (!At<IHierarchy>(database, item)) return kFailure;
      // Posted before the move, so a listener that looks at the item still finds its old parent.
      AnnounceHierarchyChange(database, item);
      MoveItem(database, item, parent.uid, next);
      if (next >= 0) ++next;
    }
    return kSuccess;
  });
}

ErrorCode RenameItem(const UIDRef& item, const KXString& name) {
  // Looked up before any command is made, so an item that cannot have a name fails without a
  // command being processed.
  auto names = Query<IItemName>(item);
  if (!names) return kFailure;
  return Process(kRenameItem, "Rename", item.database, [&] {
    names->SetName(name);
    return kSuccess;
  });
}

ErrorCode AddBehavior(const UIDRef& button, BehaviorEventID event, BehaviorTypeID type,
                      const std::function<void(IBehavior*)>& fill, UID* made, std::int32_t at) {
  // The interface is asked for just to make sure the target can hold behaviors; MakeBehavior gets
  // the UID and finds its own way.
  if (!Query<IBehaviorList>(button)) return kFailure;
  return Process(kAddBehavior, "Add Behavior", button.database, [&] {
    UID behavior = MakeBehavior(button.database, button.uid, event, type, at);
    if (fill) fill(At<IBehavior>(button.database, behavior).get());
    if (made) *made = behavior;
    return kSuccess;
  });
}

ErrorCode RemoveBehavior(const UIDRef& behavior) {
  if (!Query<IBehavior>(behavior)) return kFailure;
  return Process(kRemoveBehavior, "Remove Behavior", behavior.database, [&] {
    // Qualified to reach the model function, because the function being defined here has the same
    // name.
    host::RemoveBehavior(behavior.database, behavior.uid);
    return kSuccess;
  });
}

ErrorCode ReorderBehavior(const UIDRef& behavior, std::int32_t at, std::optional<BehaviorEventID> event) {
  auto data = Query<IBehavior>(behavior);
  // The list belongs to the button, so it is reached through the button UID that the behavior
  // stores. Either one missing leads to kFailure below.
  auto list = data ? At<IBehaviorList>(behavior.database, data->GetButtonUID()) : Ref<IBehaviorList>();
  if (!list) return kFailure;
  return Process(kReorderBehavior, "Reorder Behaviors", behavior.database, [&] {
    // Without an event the behavior stays under its present one and just changes position. With an
    // event it is inserted under that one, so the same call also moves behaviors between events.
    list->Insert(event.value_or(list->GetEventOf(behavior.uid)), behavior.uid, at);
    return kSuccess;
  });
}

ErrorCode EditBehavior(const UIDRef& behavior, const std::function<void(IBehavior*)>& edit) {
  auto data = Query<IBehavior>(behavior);
  if (!data) return kFailure;
  return Process(kEditBehavior, "Edit Behavior", behavior.database, [&] {
    // Unlike `fill` in AddBehavior, `edit` is called without a test and must hold a function.
    edit(data.get());
    return kSuccess;
  });
}

ErrorCode RetargetBehavior(const UIDRef& behavior, UID target) {
  // Processed as an ordinary edit, so observers see kEditBehavior and no class for retargeting.
  return EditBehavior(behavior, [&](IBehavior* data) { data->SetTargetUID(target); });
}

ErrorCode SetBehaviorEnabled(const UIDRef& behavior, bool enabled) {
  auto data = Query<IBehavior>(behavior);
  if (!data) return kFailure;
  return Process(kSetBehaviorEnabled, "Enable Behavior", behavior.database, [&] {
    data->SetEnabled(enabled);
    return kSuccess;
  });
}

ErrorCode SetPlayOnPageLoad(const UIDList& media, bool on) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kSetMediaPageLoad);
  auto data = Query<IMediaFlagData>(command);
  // Process is not used here, so its checks are repeated, along with one for the database that the
  // item list belongs to.
  if (!command || !data || !media.GetDataBase()) return kFailure;
  data->SetFlag(on);
  command->SetItemList(media);
  command->SetTarget(media.GetDataBase());
  return CmdUtils::ProcessCommand(command);
}

ErrorCode SetNavigationPoints(const UIDRef& media, std::vector<NavigationPoint> points) {
  auto data = Query<INavigationPoints>(media);
  if (!data) return kFailure;
  return Process(kEditNavigationPoints, "Edit Navigation Points", media.database, [&] {
    // Listeners of media items hear of their navigation points on the media attributes' protocol.
    if (auto posting = Query<IM2MMessagePosting>(UIDRef{media.database, media.database->GetRootUID()}))
      posting->Post(Query<IBoss>(media).get(), kMediaAttributesProtocol);
    // Follows the message, so listeners are called while the old points are still in place. The
    // points are moved and not copied, so the body can deliver them once.
    data->SetPoints(std::move(points));
    return kSuccess;
  });
}

}  // namespace commands
}  // namespace host
