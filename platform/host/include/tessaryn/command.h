#pragma once
// Commands: every change to a model is one, so that it can be undone. The host snapshots each
// pre-dirtied implementation through its ReadWrite; commands keep no undo state of their own.

#include <cstdint>
#include <memory>

#include "tessaryn/database.h"
#include "tessaryn/kx_string.h"

enum class CommandState : std::int32_t { kNotDone = -1, kDoing = 0, kDone = 1, kNotifying = 2 };
enum class Undoability : std::int32_t { kNotUndoable = 0, kUndoable = 1 };

class ICommand : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000101};

  virtual void Do() = 0;
  // After Do, and again after undo and redo.
  virtual void DoNotify() = 0;
  virtual KXString CreateName() = 0;
  virtual void SetUpTarget() = 0;

  virtual void SetItemList(UIDList items) = 0;
  virtual const UIDList& GetItemList() const = 0;
  // The database the command changes; null is the host's predefined target.
  virtual void SetTarget(IDataBase* target) = 0;
  virtual IDataBase* GetTarget() const = 0;
  virtual void SetUndoability(Undoability undoability) = 0;
  virtual Undoability GetUndoability() const = 0;
  virtual CommandState GetCommandState() const = 0;
  virtual void SetCommandState(CommandState state) = 0;
  virtual void SetName(const KXString& name) = 0;
  virtual KXString GetName() = 0;

 protected:
  ~ICommand() = default;
};

// Base of every command implementation.
class Command : public CKXUnknown<ICommand> {
 public:
  explicit Command(IBoss* boss) : CKXUnknown(boss) {}

  void DoNotify() override {}
  KXString CreateName() override { return {}; }
  void SetUpTarget() override;

  void SetItemList(UIDList items) override { items_ = std::move(items); }
  const UIDList& GetItemList() const override { return items_; }
  void SetTarget(IDataBase* target) override { target_ = target; }
  IDataBase* GetTarget() const override { return target_; }
  void SetUndoability(Undoability undoability) override { undoability_ = undoability; }
  Undoability GetUndoability() const override { return undoability_; }
  CommandState GetCommandState() const override { return state_; }
  void SetCommandState(CommandState state) override { state_ = state; }
  void SetName(const KXString& name) override { name_ = name; }
  KXString GetName() override;

 private:
  UIDList items_;
  IDataBase* target_ = nullptr;
  Undoability undoability_ = Undoability::kUndoable;
  CommandState state_ = CommandState::kNotDone;
  KXString name_;
};

class ICommandSequence : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000102};
  virtual void SetName(const KXString& name) = 0;
  virtual KXString GetName() const = 0;

 protected:
  ~ICommandSequence() = default;
};

namespace CmdUtils {
Ref<ICommand> CreateCommand(ClassID cls);
// Does the command; answers the global error code. A failure rolls back only when the outermost
// command or sequence ends with the code still set.
ErrorCode ProcessCommand(ICommand* command);
inline ErrorCode ProcessCommand(const Ref<ICommand>& command) { return ProcessCommand(command.get()); }
ICommandSequence* BeginCommandSequence();
ErrorCode EndCommandSequence(ICommandSequence* sequence);
}  // namespace CmdUtils

// Ends its sequence on every way out.
class SequencePtr {
 public:
  SequencePtr() : sequence_(CmdUtils::BeginCommandSequence()) {}
  ~SequencePtr() {
    if (sequence_) CmdUtils::EndCommandSequence(sequence_);
  }
  SequencePtr(const SequencePtr&) = delete;
  SequencePtr& operator=(const SequencePtr&) = delete;
  ICommandSequence* operator->() const { return sequence_; }
  explicit operator bool() const { return sequence_ != nullptr; }
  ErrorCode End() { return CmdUtils::EndCommandSequence(std::exchange(sequence_, nullptr)); }

 private:
  ICommandSequence* sequence_;
};

namespace ErrorUtils {
ErrorCode KXGetGlobalErrorCode();
// `messageKey` is the translatable text shown for the failure, if any.
void KXSetGlobalErrorCode(ErrorCode code, const KXString* messageKey = nullptr);
const KXString* KXGetGlobalErrorString();
// The user text of an error code from the error-string services, or empty.
KXString KXGetErrorString(ErrorCode code);
}  // namespace ErrorUtils
