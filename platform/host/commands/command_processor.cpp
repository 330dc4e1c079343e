/*
 * Runs commands and sequences inside one transaction at a time and turns the outcome into undo
 * steps or a rollback. The outermost command or sequence opens the transaction with Begin and
 * closes it through End, while nested ones join it. Success is judged by the global error code,
 * which Begin clears and later steps read again. Undo and Redo replay stored steps with restoring_
 * raised, so that Records answers false and the replay is not recorded in turn.
 */
#include "command_processor.h"

#include <algorithm>

#include "../database/data_base.h"
#include "../object_model/host_classes.h"
#include "../session/session_state.h"
#include "selection/selection_architecture.h"
#include "tessaryn/host_session.h"

namespace host {

namespace {

ErrorCode CurrentError() { return ErrorUtils::KXGetGlobalErrorCode(); }

ClassID ClassOf(const IKXUnknown* object) {
  auto boss = Query<IBoss>(object);
  return boss ? boss->GetClass() : kInvalidClass;
}

}  // namespace

CommandProcessor& CommandProcessor::Get() {
  static CommandProcessor processor;
  return processor;
}

bool CommandProcessor::Records(const DataBase& database) const {
  return transaction_ && restoring_ == 0 && !database.IsLoading() && !database.InTransaction();
}

// Needs an open transaction, because the optional is dereferenced without a check; a true result
// from Records guarantees one.
UndoStep& CommandProcessor::StepFor(DataBase& database) { return transaction_->steps[&database]; }

void CommandProcessor::Begin() {
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  transaction_.emplace();
}

ErrorCode CommandProcessor::Process(ICommand* command) {
  // A command run while undo or redo notifies (a getter's, say) changes the model but records nothing.
  if (!command) return kFailure;
  // Holds a reference for the whole run, so the command survives its own Do and DoNotify even if
  // its other owners let go.
  Ref<ICommand> keep(command);
  bool outermost = !transaction_;
  if (outermost)
    Begin();
  else if (CurrentError() != kSuccess)
    return CurrentError();  // nothing more runs until the caller clears the failure
  // Depth counts running commands and open sequences together: a command run by another command
  // inside one sequence gets 1 + 1 = 2.
  int depth = commandDepth_ + int(sequences_.size());
  bool topLevel = commandDepth_ == 0;
  testing::Journal* journal = KeptJournal();
  const std::size_t journalEntry = journal ? journal->commands.size() : 0;
  if (journal) journal->commands.push_back({ClassOf(command), {}, kSuccess, depth});

  // While a command does its work, the session names it as the export that runs (the innermost one,
  // so that an export that a script asks for is found): what an export draws asks its command for
  // the format.
  ISession* session = GetExecutionContextSession();
  const Ref<IKXUnknown> enclosing =
      session ? Ref<IKXUnknown>::Adopt(session->QueryRunningExport()) : Ref<IKXUnknown>();
  SetRunningExport(command);
  ++commandDepth_;
  command->SetUpTarget();
  command->SetCommandState(CommandState::kDoing);
  try {
    command->Do();
  } catch (...) {
    // An exception counts as failure, but a more precise code set before the throw is kept.
    if (CurrentError() == kSuccess) ErrorUtils::KXSetGlobalErrorCode(kFailure);
  }
  --commandDepth_;
  SetRunningExport(enclosing.get());

  // Only a command with no other command around it delivers, so nested changes are gathered first.
  // Handlers can set the error code, which is why it is read again below.
  if (CurrentError() == kSuccess && commandDepth_ == 0) messages_.Deliver();
  KXString name = command->GetName();
  if (topLevel && !transaction_->firstCommandName) transaction_->firstCommandName = name;
  ErrorCode code = CurrentError();
  if (code == kSuccess) {
    // One undoable command is enough to make the whole transaction undoable.
    if (command->GetUndoability() != Undoability::kNotUndoable) transaction_->undoable = true;
    command->SetCommandState(CommandState::kNotifying);
    try {
      command->DoNotify();
    } catch (...) {
    }
    command->SetCommandState(CommandState::kDone);
    // Commands enter the list as they finish, so a nested command stands before the one that ran
    // it. If A runs B the list is B, A, and walking it backwards gives A, B.
    transaction_->notified.push_back(keep);
  } else {
    command->SetCommandState(CommandState::kNotDone);
  }
  // The journal gets the code from End, since a delivery there can still turn success into
  // failure.
  if (outermost) code = End(code, nullptr);
  // The journal may have been replaced or shortened while the command ran, so both the pointer and
  // the index are checked before writing.
  if (journal && journal == KeptJournal() && journalEntry < journal->commands.size()) {
    journal->commands[journalEntry].name = name.GetUTF8String();
    journal->commands[journalEntry].result = code;
  }
  return code;
}

ICommandSequence* CommandProcessor::BeginSequence() {
  Ref<ICommandSequence> sequence = CreateObject<ICommandSequence>(kCommandSequenceClass);
  if (!sequence) return nullptr;
  // Only the sequence that opens the transaction becomes its owner. One begun inside a command or
  // another sequence leaves the transaction open when it ends.
  if (!transaction_) {
    Begin();
    transaction_->owner = sequence.get();
  }
  sequences_.push_back(sequence);
  return sequence.get();
}

ErrorCode CommandProcessor::EndSequence(ICommandSequence* sequence) {
  auto open =
      std::find_if(sequences_.begin(), sequences_.end(), [&](const auto& s) { return s.get() == sequence; });
  // A sequence that is not open, null included, ends nothing and just yields the current error.
  if (open == sequences_.end()) return CurrentError();
  // A caller that forgot to end an inner sequence: end it first.
  while (sequences_.back().get() != sequence) EndSequence(sequences_.back().get());
  // Taken out of the list before the pop, so that the sequence stays alive for its name and for
  // the owner check.
  Ref<ICommandSequence> ended = std::move(sequences_.back());
  sequences_.pop_back();
  KXString name = ended->GetName();
  ErrorCode code = CurrentError();
  int depth = commandDepth_ + int(sequences_.size());
  if (transaction_ && transaction_->owner == ended.get()) code = End(code, &name);
  if (testing::Journal* journal = KeptJournal())
    journal->sequences.push_back({name.GetUTF8String(), code, depth});
  return code;
}

ErrorCode CommandProcessor::End(ErrorCode code, const KXString* sequenceName) {
  // Messages posted after the last delivery, for example during DoNotify, are handled while the
  // transaction is open, so their changes join the same step and a failure still rolls back.
  if (code == kSuccess && messages_.Pending()) {
    messages_.Deliver();
    code = CurrentError();
  }
  if (code == kSuccess) {
    KXString name = sequenceName && !sequenceName->empty()
                        ? *sequenceName
                        : transaction_->firstCommandName.value_or(KXString());
    Commit(name);
  } else {
    Rollback();
  }
  transaction_.reset();
  return code;
}

void CommandProcessor::Commit(const KXString& name) {
  Transaction& transaction = *transaction_;
  // The changes stay in the model here; they just get no undo step.
  if (!transaction.undoable) return;
  // A command that changed nothing leaves nothing to undo.
  for (auto& [database, step] : transaction.steps) {
    if (step.Empty()) continue;
    step.name = name;
    // Each changed database gets the full list, so undo in one of them notifies every command of
    // the transaction.
    step.commands = transaction.notified;
    step.snapshotted.clear();
    step.created.clear();
    database->PushUndoStep(std::move(step));
  }
}

void CommandProcessor::Rollback() {
  Transaction& transaction = *transaction_;
  // Pending messages describe changes that are about to be taken back, so they are dropped before
  // the revert.
  messages_.Discard();
  ++restoring_;
  for (auto& [database, step] : transaction.steps) database->Revert(step, false);
  NotifyAgain(transaction.notified, true);
  --restoring_;
}

void CommandProcessor::NotifyAgain(const std::vector<Ref<ICommand>>& commands, bool backwards) {
  auto notify = [](const Ref<ICommand>& command) {
    command->SetCommandState(CommandState::kNotifying);
    // Exceptions stop here so that the remaining commands are still notified and the caller gets
    // to lower restoring_ again.
    try {
      command->DoNotify();
    } catch (...) {
    }
    command->SetCommandState(CommandState::kDone);
  };
  if (backwards)
    std::for_each(commands.rbegin(), commands.rend(), notify);
  else
    std::for_each(commands.begin(), commands.end(), notify);
}

bool CommandProcessor::Undo(DataBase& database) {
  if (transaction_ || restoring_ > 0 || database.UndoSteps().empty()) return false;
  // The step leaves its list before the revert and joins the redo list only after the
  // notifications, so meanwhile it is in neither.
  UndoStep step = std::move(database.UndoSteps().back());
  database.UndoSteps().pop_back();
  ++restoring_;
  database.Revert(step, true);
  NotifyAgain(step.commands, true);
  --restoring_;
  selection::AfterUndoOrRedo();
  database.RedoSteps().push_back(std::move(step));
  return true;
}

bool CommandProcessor::Redo(DataBase& database) {
  if (transaction_ || restoring_ > 0 || database.RedoSteps().empty()) return false;
  UndoStep step = std::move(database.RedoSteps().back());
  database.RedoSteps().pop_back();
  ++restoring_;
  database.Reapply(step);
  NotifyAgain(step.commands, false);
  --restoring_;
  selection::AfterUndoOrRedo();
  database.UndoSteps().push_back(std::move(step));
  return true;
}

void CommandProcessor::Forget(DataBase& database) {
  messages_.Forget(database);
  if (!transaction_) return;
  // The map is keyed by address, so an entry left behind would make Commit or Rollback call a
  // closed database.
  transaction_->steps.erase(&database);
}

void CommandProcessor::Reset() {
  transaction_.reset();
  sequences_.clear();
  commandDepth_ = 0;
  restoring_ = 0;
  messages_.Reset();
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
}

}  // namespace host
