/*
 * Defines and registers a command sequence class that only stores a name, supplies commands with a
 * default target and name, and forwards the CmdUtils functions to the single command processor,
 * which keeps the running state.
 */
#include "../object_model/host_classes.h"
#include "../object_model/host_implementations.h"
#include "../object_model/host_registry.h"
#include "command_processor.h"

namespace host {
namespace {

class CommandSequence final : public CKXUnknown<ICommandSequence> {
 public:
  explicit CommandSequence(IBoss* boss) : CKXUnknown(boss) {}
  void SetName(const KXString& name) override { name_ = name; }
  KXString GetName() const override { return name_; }

 private:
  KXString name_;
};

}  // namespace
}  // namespace host

TESSARYN_HOST_IMPLEMENTATION(host::CommandSequence, host::kCommandSequenceImpl.Get(), false)

namespace {
::host::HostDeclaration sequenceClass{[] {
  host::DeclareHostClass({host::kCommandSequenceClass,
                          kInvalidClass,
                          {{ICommandSequence::kDefaultIID, host::kCommandSequenceImpl}},
                          "command sequence"});
}};
}  // namespace

// A target set earlier wins; otherwise the database of the items is used. When the items have no
// database the target stays null.
void Command::SetUpTarget() {
  if (!target_ && items_.GetDataBase()) target_ = items_.GetDataBase();
}

// An empty stored name counts as no name, so this falls back to CreateName instead of returning an
// empty string.
KXString Command::GetName() { return name_.empty() ? CreateName() : name_; }

namespace CmdUtils {

Ref<ICommand> CreateCommand(ClassID cls) { return CreateObject<ICommand>(cls); }

ErrorCode ProcessCommand(ICommand* command) { return host::CommandProcessor::Get().Process(command); }

ICommandSequence* BeginCommandSequence() { return host::CommandProcessor::Get().BeginSequence(); }

ErrorCode EndCommandSequence(ICommandSequence* sequence) {
  return host::CommandProcessor::Get().EndSequence(sequence);
}

}  // namespace CmdUtils
