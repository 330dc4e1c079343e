// The behaviour services: providers that make behaviours, and the commands of behaviours.

#include "document/document_model.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/data_interfaces.h"

namespace host {
namespace {

// These IDs are local to this file; BehaviorCommandFactory is what makes commands of these three
// classes here.
inline constexpr ClassID kCreateBehaviorCmdBoss{0x7F10010D};
inline constexpr ClassID kEditBehaviorCmdBoss{0x7F10010E};
inline constexpr ClassID kDeleteBehaviorCmdBoss{0x7F10010F};

// Do returns nothing, so a command reports failure through the global error code. Callers write
// `return Refuse()`, which also ends the loop: later items stay untouched.
void Refuse() { ErrorUtils::KXSetGlobalErrorCode(kFailure); }

// Makes one behaviour for each button of its item list, from its own behaviour's values.
class CreateBehaviorCommand : public Command {
 public:
  explicit CreateBehaviorCommand(IBoss* boss) : Command(boss) {}
  void Do() override {
    auto values = Query<IBehavior>(this);
    const UIDList buttons = GetItemList();
    IDataBase* database = buttons.GetDataBase();
    UIDList made(database);
    for (UID button : buttons) {
      // Both conditions are tested inside the loop, so an empty item list succeeds and makes
      // nothing. The button is tested before NewUID, so an item without a behaviour list leaves no
      // new object behind.
      if (!values || !At<IBehaviorList>(database, button)) return Refuse();
      // The class is fixed when the object is made, so the type has to be read from the command's
      // values first: kMotion gets the motion class, every other type the plain one.
      const ClassID cls =
          values->GetType() == behavior_types::kMotion ? kMotionBehaviorClass : kBehaviorClass;
      UID behavior = database->NewUID(cls);
      auto data = At<IBehavior>(database, behavior);
      data->CopyFrom(values.get());
      // Set after CopyFrom, so that the new behaviour names this button whatever the copy brought
      // along.
      data->SetButtonUID(button);
      made.push_back(behavior);
    }
    // The item list changes meaning here: buttons go in, and the new behaviours come out in the
    // same order. A refusal leaves the buttons in place. The behaviours aren't yet in any button's
    // list; AttachBehaviorCommand takes such a list and does that.
    SetItemList(made);
  }
  KXString CreateName() override { return "New Behavior"; }
};
TESSARYN_HOST_IMPLEMENTATION(CreateBehaviorCommand, impl::kCreateBehaviorCommand, false)

// Puts the behaviours of its item list under its event of the button that its UIDRef data names.
class AttachBehaviorCommand : public Command {
 public:
  explicit AttachBehaviorCommand(IBoss* boss) : Command(boss) {}
  void Do() override {
    auto event = Query<IBehaviorEventData>(this);
    auto button = Query<IUIDRefData>(this);
    const UIDList behaviors = GetItemList();
    // The list comes from the button's own UIDRef, while the behaviours are looked up in the item
    // list's database. A behaviour records just the button's UID, so both have to belong to the
    // same database.
    auto list = button ? Query<IBehaviorList>(button->Get()) : Ref<IBehaviorList>();
    if (!event || !list) return Refuse();
    for (UID behavior : behaviors) {
      auto data = At<IBehavior>(behaviors.GetDataBase(), behavior);
      if (!data) return Refuse();
      // The behaviour's link to its button and the button's list entry are two records of one fact
      // and are changed together.
      data->SetButtonUID(button->Get().uid);
      list->Insert(event->GetEvent(), behavior, -1);
    }
  }
  KXString CreateName() override { return "Add Behavior"; }
};
TESSARYN_HOST_IMPLEMENTATION(AttachBehaviorCommand, impl::kAttachBehaviorCommand, false)

class EditBehaviorCommand : public Command {
 public:
  explicit EditBehaviorCommand(IBoss* boss) : Command(boss) {}
  void Do() override {
    auto values = Query<IBehavior>(this);
    const UIDList behaviors = GetItemList();
    for (UID behavior : behaviors) {
      auto data = At<IBehavior>(behaviors.GetDataBase(), behavior);
      // Each behaviour receives the full set of values, so a caller who wants to change one
      // setting has to start from the current ones, as CreateEditCommand does on a behaviour.
      if (!values || !data) return Refuse();
      data->CopyFrom(values.get());
    }
  }
  KXString CreateName() override { return "Edit Behavior"; }
};
TESSARYN_HOST_IMPLEMENTATION(EditBehaviorCommand, impl::kEditBehaviorCommand, false)

class DeleteBehaviorCommand : public Command {
 public:
  explicit DeleteBehaviorCommand(IBoss* boss) : Command(boss) {}
  void Do() override {
    auto flag = Query<IBoolData>(this);
    // Without a true flag the command ends quietly, with no error and nothing deleted.
    // CreateDeleteCommand doesn't set the flag, so whoever processes its command must do so first.
    if (!flag || !flag->Get()) return;
    const UIDList behaviors = GetItemList();
    for (UID behavior : behaviors) {
      if (!At<IBehavior>(behaviors.GetDataBase(), behavior)) return Refuse();
      RemoveBehavior(behaviors.GetDataBase(), behavior);
    }
  }
  KXString CreateName() override { return "Delete Behavior"; }
};
TESSARYN_HOST_IMPLEMENTATION(DeleteBehaviorCommand, impl::kDeleteBehaviorCommand, false)

// On a behaviour, its commands start from its own values; on a provider, from the provider's.
class BehaviorCommandFactory : public CKXUnknown<IBehaviorCommandFactory> {
 public:
  explicit BehaviorCommandFactory(IBoss* boss) : CKXUnknown(boss) {}
  Ref<ICommand> CreateNewBehaviorCommand() const override { return WithValues(kCreateBehaviorCmdBoss); }
  Ref<ICommand> CreateEditCommand() const override {
    Ref<ICommand> command = WithValues(kEditBehaviorCmdBoss);
    // A factory on a stored behaviour has a valid UIDRef and makes that behaviour the target. On a
    // provider there may be none, and then the caller has to set the item list.
    if (command && GetUIDRef().IsValid()) command->SetItemList(UIDList(GetUIDRef()));
    return command;
  }
  Ref<ICommand> CreateDeleteCommand() const override {
    // Made directly rather than through WithValues, since the delete command's class binds no
    // IBehavior to copy into.
    Ref<ICommand> command = CmdUtils::CreateCommand(kDeleteBehaviorCmdBoss);
    if (command && GetUIDRef().IsValid()) command->SetItemList(UIDList(GetUIDRef()));
    return command;
  }

 private:
  // Copies the values of the boss this factory sits on into the new command. If either side lacks
  // IBehavior the command is still returned, with its values as they were made.
  Ref<ICommand> WithValues(ClassID cls) const {
    Ref<ICommand> command = CmdUtils::CreateCommand(cls);
    auto values = Query<IBehavior>(command);
    auto own = Query<IBehavior>(this);
    if (values && own) values->CopyFrom(own.get());
    return command;
  }
};
TESSARYN_HOST_IMPLEMENTATION(BehaviorCommandFactory, impl::kBehaviorCommandFactory, false)

class BehaviorEventData : public CKXUnknown<IBehaviorEventData> {
 public:
  explicit BehaviorEventData(IBoss* boss) : CKXUnknown(boss) {}
  void SetEvent(BehaviorEventID event) override { event_ = event; }
  BehaviorEventID GetEvent() const override { return event_; }

 private:
  // An attach command whose caller sets no event puts its behaviours under kRelease.
  BehaviorEventID event_ = behavior_events::kRelease;
};
TESSARYN_HOST_IMPLEMENTATION(BehaviorEventData, impl::kBehaviorEventData, false)

// Not stored: what a session's repairs took, for this session's user.
class DroppedFieldTargets : public CKXUnknown<IDroppedFieldTargets> {
 public:
  explicit DroppedFieldTargets(IBoss* boss) : CKXUnknown(boss) {}
  // Reports pile up in the order they come, repeats included, and nothing here clears them; a
  // reader gets a copy of the whole list.
  void Report(UID field, UID behavior) override { drops_.push_back({field, behavior}); }
  std::vector<Drop> GetReports() const override { return drops_; }

 private:
  std::vector<Drop> drops_;
};
inline constexpr ImplementationID kDroppedFieldTargetsImpl{0x7F3000F4};
TESSARYN_HOST_IMPLEMENTATION(DroppedFieldTargets, kDroppedFieldTargetsImpl, false)

HostDeclaration behaviorServices{[] {
  // An add-in extends a class declared elsewhere, so the document boss gains the report list
  // without its own declaration naming it.
  DeclareHostAddIn(kDocumentClass, {{IDroppedFieldTargets::kDefaultIID, kDroppedFieldTargetsImpl}});
  const InterfaceBinding factory{IBehaviorCommandFactory::kDefaultIID, impl::kBehaviorCommandFactory};
  // The same implementation that holds a behaviour's data also serves the provider and the create
  // and edit commands, which is why CopyFrom can pass values between them.
  const InterfaceBinding values{IBehavior::kDefaultIID, impl::kBehavior};
  DeclareHostAddIn(kBehaviorClass, {factory});
  DeclareHostClass(
      {kMotionBehaviorProviderClass, kInvalidClass, {values, factory}, "motion behavior provider"});
  DeclareHostService(kBehaviorProviderServiceID, kMotionBehaviorProviderClass);
  DeclareHostClass({kCreateBehaviorCmdBoss,
                    kInvalidClass,
                    {{ICommand::kDefaultIID, impl::kCreateBehaviorCommand}, values}});
  DeclareHostClass(
      {kEditBehaviorCmdBoss, kInvalidClass, {{ICommand::kDefaultIID, impl::kEditBehaviorCommand}, values}});
  DeclareHostClass(
      {kDeleteBehaviorCmdBoss,
       kInvalidClass,
       {{ICommand::kDefaultIID, impl::kDeleteBehaviorCommand}, {IBoolData::kDefaultIID, kInvalidImpl}}});
  // The attach command binds an event and a button reference in place of IBehavior: it links
  // existing behaviours and doesn't change their values.
  DeclareHostClass({kAttachBehaviorCmdBoss,
                    kInvalidClass,
                    {{ICommand::kDefaultIID, impl::kAttachBehaviorCommand},
                     {IBehaviorEventData::kDefaultIID, impl::kBehaviorEventData},
                     {IUIDRefData::kDefaultIID, kInvalidImpl}}});
}};

}  // namespace
}  // namespace host
