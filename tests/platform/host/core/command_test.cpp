// Commands and sequences: the global error code, rollback, undo steps, undo and redo.

#include "core_fixture.h"

namespace coretest {
namespace {

using CommandTest = HostTest;

// Makes a missing name print differently from an empty one.
std::string NameOf(std::optional<KXString> name) { return name ? name->GetUTF8String() : "(none)"; }

TEST_F(CommandTest, CommandStateIsZeroInDoAndTwoInEveryDoNotify) {
  UID note = NewNote(1);
  ASSERT_EQ(Run(kSetValueCmd, {note}, 5), kSuccess);
  ASSERT_TRUE(host::Undo(document_));
  ASSERT_TRUE(host::Redo(document_));
  std::vector<std::string> states;
  // Entries of other kinds are skipped, so the list below holds just the order of these two.
  for (const auto& entry : Log())
    if (entry.starts_with("do") || entry.starts_with("notify")) states.push_back(entry);
  // The three notifications come from the command, its undo and its redo. There is one "do"
  // because undo and redo do not run the command again, which also leaves a single recorded
  // command.
  EXPECT_EQ(states, (std::vector<std::string>{"do 0", "notify 2", "notify 2", "notify 2"}));
  const auto& commands = host::testing::Recorded().commands;
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].cls, kSetValueCmd);
  EXPECT_EQ(commands[0].name, "kSetValue");
  EXPECT_EQ(commands[0].result, kSuccess);
}

TEST_F(CommandTest, AFailureInsideASequenceRollsAllOfItBack) {
  UID a = NewNote(1), b = NewNote(2);
  {
    SequencePtr sequence;
    sequence->SetName("kOuter");
    EXPECT_EQ(Run(kSetValueCmd, {a}, 10), kSuccess);
    EXPECT_EQ(Run(kFailCmd, {b}, 20), kFailure);
    EXPECT_EQ(Run(kSetValueCmd, {b}, 30), kFailure);  // does not run while the failure stands
    // The failure alone takes nothing back: the 10 stays until the sequence ends.
    EXPECT_EQ(ValueOf(a), 10);
    EXPECT_EQ(sequence.End(), kFailure);
  }
  EXPECT_EQ(ValueOf(a), 1);
  EXPECT_EQ(ValueOf(b), 2);
  EXPECT_EQ(host::UndoCount(document_), 0u);
  // The code outlives the sequence, so a caller can still read why it failed.
  EXPECT_EQ(ErrorUtils::KXGetGlobalErrorCode(), kFailure);
  const auto& sequences = host::testing::Recorded().sequences;
  ASSERT_EQ(sequences.size(), 1u);
  EXPECT_EQ(sequences[0].name, "kOuter");
  EXPECT_EQ(sequences[0].result, kFailure);
  // The next outermost command starts clean.
  EXPECT_EQ(Run(kSetValueCmd, {a}, 3), kSuccess);
}

TEST_F(CommandTest, AClearedFailureLetsTheRestCommitAsOneUndoStep) {
  UID a = NewNote(1), b = NewNote(2);
  {
    SequencePtr sequence;
    sequence->SetName("kOuter");
    Run(kSetValueCmd, {a}, 10);
    EXPECT_EQ(Run(kFailCmd, {b}, 20), kFailure);
    // While the code stands no further command runs, so it must be cleared before the next one.
    // After that the end of the sequence finds success and commits.
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Run(kNestedCmd, {b}, 30), kSuccess);
    EXPECT_EQ(sequence.End(), kSuccess);
  }
  EXPECT_EQ(ValueOf(a), 10);
  EXPECT_EQ(ValueOf(b), 30);
  EXPECT_EQ(host::UndoCount(document_), 1u);
  EXPECT_EQ(NameOf(host::UndoName(document_)), "kOuter");
  ASSERT_TRUE(host::Undo(document_));
  // One undo takes back every change made in the sequence, also those made before the failure.
  EXPECT_EQ(ValueOf(a), 1);
  EXPECT_EQ(ValueOf(b), 2);
  EXPECT_EQ(NameOf(host::RedoName(document_)), "kOuter");
  ASSERT_TRUE(host::Redo(document_));
  EXPECT_EQ(ValueOf(a), 10);
  EXPECT_EQ(ValueOf(b), 30);
  const auto& commands = host::testing::Recorded().commands;
  // The four are the first change, the failed command, the nested one and the change made inside
  // it.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[2].cls, kNestedCmd);
  EXPECT_EQ(commands[3].cls, kSetValueCmd);
  EXPECT_EQ(commands[3].depth, 2);  // inside the sequence and the nested command
}

TEST_F(CommandTest, OnlyTheOutermostEndRollsBack) {
  UID a = NewNote(1);
  SequencePtr outer;
  {
    SequencePtr inner;
    Run(kFailCmd, {a}, 5);
    // The inner end reports the failure but leaves the data as it is, because the outer sequence
    // is still open.
    EXPECT_EQ(inner.End(), kFailure);
  }
  EXPECT_EQ(ValueOf(a), 5);  // still there until the outer sequence ends
  EXPECT_EQ(outer.End(), kFailure);
  EXPECT_EQ(ValueOf(a), 1);
}

TEST_F(CommandTest, UndoAndRedoRestoreCreatedAndDeletedObjectsUnderTheirUIDs) {
  UID kept = NewNote(9);
  // Holding this reference across the delete lets the test compare the object before and after.
  Ref<ICounter> counter = Query<ICounter>(UIDRef{document_, kept});
  counter->Bump();
  // The command is kept in a variable because its item list later gives the UID of the new note.
  Ref<ICommand> create = MakeCommand(kCreateNoteCmd, {}, 3);
  {
    // There is no call to End: leaving the block ends the sequence and makes both commands one
    // undo step.
    SequencePtr sequence;
    sequence->SetName("kReplace");
    ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
    ASSERT_EQ(Run(kDeleteCmd, {kept}), kSuccess);
  }
  UID made = create->GetItemList()[0];
  EXPECT_EQ(ValueOf(made), 3);
  EXPECT_FALSE(document_->IsValidUID(kept));

  ASSERT_TRUE(host::Undo(document_));
  EXPECT_FALSE(document_->IsValidUID(made));
  EXPECT_EQ(ValueOf(kept), 9);
  EXPECT_EQ(Query<ICounter>(UIDRef{document_, kept}).get(), counter.get());  // the same boss came back
  // The first Bump made the count 1, so 2 shows that the object kept its state and was not built
  // anew.
  EXPECT_EQ(counter->Bump(), 2);

  ASSERT_TRUE(host::Redo(document_));
  EXPECT_EQ(ValueOf(made), 3);
  EXPECT_FALSE(document_->IsValidUID(kept));
  ASSERT_TRUE(host::Undo(document_));
  // The sequence was the only step, so a second undo has nothing to do and answers false, and the
  // step stays ready for redo.
  EXPECT_FALSE(host::Undo(document_));
  EXPECT_EQ(host::RedoCount(document_), 1u);
}

TEST_F(CommandTest, WhatLeavesNoUndoStep) {
  UID note = NewNote(1);
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"an empty sequence", [] { SequencePtr sequence; }},
      {"a command that may not be undone",
       [&] {
         Ref<ICommand> command = MakeCommand(kSetValueCmd, {note}, 4);
         command->SetUndoability(Undoability::kNotUndoable);
         CmdUtils::ProcessCommand(command);
       }},
      {"a change between BeginTransaction and EndTransaction",
       [&] {
         document_->BeginTransaction();
         Run(kSetValueCmd, {note}, 5);
         document_->EndTransaction();
       }},
      {"a change outside any command", [&] { NoteOf(note)->SetValue(6); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    // The cases share one document, so a step left by any of them would also fail the ones after
    // it.
    EXPECT_EQ(host::UndoCount(document_), 0u);
  }
  // The value 6 comes from the last case, which shows that a change can take effect without
  // leaving a step.
  EXPECT_EQ(ValueOf(note), 6);
}

TEST_F(CommandTest, PreDirtyCallsAreSeenOncePerChange) {
  UID a = NewNote(1), b = NewNote(2);
  // Clearing here means that only what the next command does is counted.
  host::testing::ClearRecorded();
  ASSERT_EQ(Run(kSetValueCmd, {a, b}, 1), kSuccess);  // a keeps its value: no PreDirty
  // This is a reference into the record, so the size checked further down includes anything added
  // later.
  const auto& calls = host::testing::Recorded().preDirty;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].database, document_);
  EXPECT_EQ(calls[0].uid, b);
  EXPECT_EQ(calls[0].iid, INote::kDefaultIID);
  EXPECT_EQ(calls[0].implementation, ImplementationID(0x30501));

  // Without a test that asks for it, the host keeps no journal of changes and commands.
  const std::size_t commands = host::testing::Recorded().commands.size();
  host::testing::KeepJournal(false);
  ASSERT_EQ(Run(kSetValueCmd, {a, b}, 5), kSuccess);
  host::testing::KeepJournal(true);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(host::testing::Recorded().commands.size(), commands);
  // The command did its work, so the unchanged counts mean that it was not recorded and not that
  // it did not run.
  EXPECT_EQ(ValueOf(b), 5);
}

}  // namespace
}  // namespace coretest
