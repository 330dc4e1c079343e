// Model-to-model messages, subjects and the change broadcast.

#include "core_fixture.h"
#include "tessaryn/notification.h"

namespace coretest {
namespace {

using MessagesTest = HostTest;

std::string Uid(UID uid) { return std::to_string(uid.Get()); }

TEST_F(MessagesTest, StateIsRecordedBeforeTheChangeAndHandledOnceAtTheEnd) {
  UID a = NewNote(1), b = NewNote(2);
  {
    SequencePtr sequence;
    Run(kSetValueCmd, {a, b}, 5);
    Run(kSetValueCmd, {a}, 6);
  }
  // Both commands run in one sequence, yet the first command's messages are handled before the
  // second one starts. That is why the second records 5, the value the first command left, and why
  // its handler sees 5->6 and not 1->6.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "do 0", "record " + Uid(a) + " 1", "record " + Uid(b) + " 2",
                       "handle " + Uid(a) + " 1->5 0x30501", "handle " + Uid(b) + " 2->5 0x30501", "notify 2",
                       "do 0", "record " + Uid(a) + " 5", "handle " + Uid(a) + " 5->6 0x30501", "notify 2"}));
}

TEST_F(MessagesTest, HandlersChangeTheModelAndPostMoreUntilNoneIsLeft) {
  UID a = NewNote(1), b = NewNote(2);
  NoteOf(a)->SetLink(b);
  ASSERT_EQ(Run(kSetValueCmd, {a}, kChainValue), kSuccess);
  // Handling a's change from 1 to 7 sets b from 2 to 3 and posts a further message, 0x30599, on a.
  // That one reads 7->7 because a itself does not change again. The single "notify 2" comes after
  // the last handler.
  EXPECT_EQ(Log(), (std::vector<std::string>{"do 0", "record " + Uid(a) + " 1",
                                             "handle " + Uid(a) + " 1->7 0x30501", "record " + Uid(b) + " 2",
                                             "record " + Uid(a) + " 7", "handle " + Uid(b) + " 2->3 0x30501",
                                             "handle " + Uid(a) + " 7->7 0x30599", "notify 2"}));
  // What the handler changed is part of the same undo step.
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(ValueOf(b), 2);
}

TEST_F(MessagesTest, AnObjectDeletedInTheCommandIsHandledWithoutItsBoss) {
  UID a = NewNote(1);
  ASSERT_EQ(Run(kDeleteCmd, {a}, 4), kSuccess);
  // The old value is recorded while the note still exists; by handling time the object cannot be
  // asked, so the entry says "gone" in place of the values.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"record " + Uid(a) + " 1", "handle " + Uid(a) + " gone 0x30501"}));
}

TEST_F(MessagesTest, NoMessagesDuringUndoRedoRollbackOrLoading) {
  UID a = NewNote(1);
  ASSERT_EQ(Run(kSetValueCmd, {a}, 5), kSuccess);
  ASSERT_TRUE(host::SaveDataBase(document_, File("doc.tsd")));
  ClearLog();
  host::Undo(document_);
  host::Redo(document_);
  {
    // The command fails, so its change is rolled back. It may record a's old value, 5 after the
    // redo, but must not reach a handler.
    SequencePtr sequence;
    Run(kFailCmd, {a}, 8);
  }
  auto opened = host::OpenDocument(File("doc.tsd"));
  ASSERT_TRUE(opened.database);
  for (const auto& entry : Log()) {
    EXPECT_FALSE(entry.starts_with("record ") && !entry.ends_with(" 5"))
        << entry;  // only the failing command's own
    EXPECT_FALSE(entry.starts_with("handle ")) << entry;
  }
}

TEST_F(MessagesTest, BroadcastsReachTheDocumentsObserversWithTheirData) {
  UID a = NewNote(1), b = NewNote(2);
  auto observer = CreateObject<IObserver>(kObserverClass);
  auto subject = Query<ISubject>(UIDRef{document_, document_->GetRootUID()});
  subject->AttachObserver(observer.get(), ProtocolID(INote::kDefaultIID.Get()), IObserver::kDefaultIID);
  ASSERT_EQ(Run(kSetValueCmd, {a, b}, 3), kSuccess);
  // Both arguments must name what was attached; the command after this then has to go unheard.
  subject->DetachObserver(observer.get(), ProtocolID(INote::kDefaultIID.Get()), IObserver::kDefaultIID);
  Run(kSetValueCmd, {a}, 4);
  std::vector<std::string> heard;
  for (const auto& entry : Log())
    if (entry.starts_with("update") || entry.starts_with("lazy")) heard.push_back(entry);
  // One command on two notes gives one update, not one per note, and the command run after
  // detaching adds nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"update 0x30510 0x30501", "lazy 2"}));
  const auto& broadcasts = host::testing::Recorded().broadcasts;
  // The host records both broadcasts, including the one sent when no observer was attached.
  ASSERT_EQ(broadcasts.size(), 2u);
  EXPECT_EQ(broadcasts[0].database, document_);
  EXPECT_EQ(broadcasts[0].protocol, ProtocolID(0x30501));
}

TEST_F(MessagesTest, TheApplicationObserverThatNeverDetachesHearsResumedAndShutdownIsTolerated) {
  host::NotifyApplicationResumed();
  EXPECT_EQ(Log(), std::vector<std::string>{"update 0x101 0x103"});
  host::Session::Stop();  // the observer is still attached; TearDown stops nothing more
}

}  // namespace
}  // namespace coretest
