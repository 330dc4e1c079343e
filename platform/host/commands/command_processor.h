#pragma once
// Inside the host only: runs commands and sequences, keeps the global error code's meaning, rolls
// back failed work and keeps one undo step for each outermost command or sequence.

#include <map>
#include <optional>
#include <vector>

#include "model_messages.h"
#include "undo_step.h"

namespace host {

class DataBase;

class CommandProcessor {
 public:
  static CommandProcessor& Get();

  ErrorCode Process(ICommand* command);
  ICommandSequence* BeginSequence();
  ErrorCode EndSequence(ICommandSequence* sequence);

  // Whether a change to `database` now belongs to a command: false outside commands, during undo,
  // redo and rollback, while the database loads and between its BeginTransaction and EndTransaction.
  bool Records(const DataBase& database) const;
  // The step that records such a change (made on first use).
  UndoStep& StepFor(DataBase& database);
  bool InCommand() const { return transaction_.has_value(); }
  bool IsRestoring() const { return restoring_ > 0; }

  bool Undo(DataBase& database);
  bool Redo(DataBase& database);
  // A database closes: it drops out of the running transaction.
  void Forget(DataBase& database);
  ModelMessages& Messages() { return messages_; }
  // The session ends.
  void Reset();

 private:
  struct Transaction {
    // User-provided, so that the type counts as constructible inside this class for every compiler.
    Transaction() {}  // NOLINT(modernize-use-equals-default)
    std::map<DataBase*, UndoStep> steps;
    std::vector<Ref<ICommand>> notified;
    bool undoable = false;
    std::optional<KXString> firstCommandName;
    const ICommandSequence* owner = nullptr;  // the outermost sequence, when one began it
  };

  void Begin();
  ErrorCode End(ErrorCode code, const KXString* sequenceName);
  void Commit(const KXString& name);
  void Rollback();
  void NotifyAgain(const std::vector<Ref<ICommand>>& commands, bool backwards);

  std::optional<Transaction> transaction_;
  std::vector<Ref<ICommandSequence>> sequences_;
  int commandDepth_ = 0;
  int restoring_ = 0;
  ModelMessages messages_;
};

}  // namespace host
