// Databases: UIDs, references, saving through a temporary file, opening with conversions and
// responders, and damaged files.

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core_fixture.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/notification.h"

namespace coretest {
namespace {

// A file that cannot be opened reads as no bytes, so a comparison with saved content fails instead
// of throwing.
std::vector<char> Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates the old file and closes at the end of the statement, so the bytes
// are complete before the next open, and a short case keeps no tail of a longer one.
void WriteBytes(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

using DataBaseTest = HostTest;

TEST_F(DataBaseTest, NewDocumentHasRootWorkspaceAndCurrentVersions) {
  UID root = document_->GetRootUID();
  EXPECT_EQ(document_->GetClass(root), ClassID(0xE01));
  EXPECT_TRUE(Query<ISubject>(UIDRef{document_, root}));
  EXPECT_EQ(document_->GetClass(host::GetWorkspace(document_).GetUID()), ClassID(0x7F100004));
  EXPECT_EQ(document_->GetPluginVersion(kPlugIn), (VersionID{2, 0}));

  UID a = NewNote(1), b = NewNote(2);
  // Order counts here: the root, then UID 2, which is there before the first note, then the notes
  // as they were made.
  EXPECT_EQ(document_->GetAllUIDs(), (std::vector<UID>{root, UID(2), a, b}));
  EXPECT_EQ(document_->GetHighestUID(), b);
  document_->DeleteUID(a);
  EXPECT_FALSE(document_->IsValidUID(a));
  EXPECT_FALSE(NoteOf(a));
  document_->DeleteUID(root);  // the root stays
  EXPECT_TRUE(document_->IsValidUID(root));
  EXPECT_EQ(document_->NewUID(ClassID(0x39999)), kInvalidUID);  // no such class
  // b was the highest UID given, so a greater one shows that the UID freed by deleting a is not
  // handed out again.
  EXPECT_GT(document_->NewUID(kNoteClass).Get(), b.Get());      // UIDs are never given twice
}

// The link command logs the referrer count while it is still running, so the index has to answer
// for a change made earlier in the same command. Undo, redo and the deletion of the holder must
// then each keep it current.
TEST_F(DataBaseTest, ReferencesAreIndexedByHolderAndCurrentInMidCommand) {
  UID a = NewNote(1), b = NewNote(2);
  ASSERT_EQ(Run(kLinkCmd, {a, b}), kSuccess);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "referrers 1"), Log().end());  // asked inside the command
  using Referrers = std::vector<std::pair<UID, ImplementationID>>;
  // A referrer is a pair: the object that holds the reference and the implementation in it that
  // stores the UID.
  EXPECT_EQ(document_->GetReferrers(b), (Referrers{{a, ImplementationID(0x30501)}}));
  auto iteration = Query<IReferenceIteration>(UIDRef{document_, document_->GetRootUID()});
  EXPECT_EQ(iteration->GetReferrers(b).size(), 1u);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_TRUE(document_->GetReferrers(b).empty());
  ASSERT_TRUE(host::Redo(document_));
  // This deletes the holder, not the target; b lives on and must lose its entry.
  document_->DeleteUID(a);
  EXPECT_TRUE(document_->GetReferrers(b).empty());
}

// Enough objects and changes that the index's list of what to re-read is compacted on the way.
TEST_F(DataBaseTest, TheReferenceIndexHoldsThroughManyObjectsAndChanges) {
  UID target = NewNote(0), other = NewNote(1);
  std::vector<UID> holders;
  for (int i = 0; i < 1500; ++i) {
    holders.push_back(NewNote(i));
    NoteOf(holders.back())->SetLink(target);
  }
  // The changes alternate between holders 0 and 1 and set the same link again until the last two:
  // i = 2998 moves holder 0 to other and i = 2999 moves holder 1. That leaves 1500 - 2 = 1498
  // referrers on target and 2 on other, with repeated links counted once.
  for (int i = 0; i < 3000; ++i) NoteOf(holders[i % 2])->SetLink(i < 2998 ? target : other);
  EXPECT_EQ(document_->GetReferrers(target).size(), 1498u);
  EXPECT_EQ(document_->GetReferrers(other).size(), 2u);
  document_->DeleteUID(holders[2]);
  // Holder 2 is deleted and holder 3 moves, so target falls from 1498 to 1496 while other gains
  // only holder 3 and rises from 2 to 3.
  NoteOf(holders[3])->SetLink(other);
  EXPECT_EQ(document_->GetReferrers(target).size(), 1496u);
  EXPECT_EQ(document_->GetReferrers(other).size(), 3u);
}

TEST_F(DataBaseTest, TheHostsValueDataIsUndoneStoredAndIndexed) {
  UID a = NewNote(1), b = NewNote(2);
  // Kept through the undo below, so the final check on it shows that Undo changes the live object
  // and not just what a new query would find.
  auto list = Query<IUIDListData>(UIDRef{document_, a});
  {
    // Groups the command with the two values set directly after it. One Undo at the end must take
    // back the list and the number, and the block closes the sequence before the save.
    SequencePtr sequence;
    ASSERT_EQ(Run(kSetValueCmd, {a}, 3), kSuccess);
    list->Set(UIDList(document_, {b}));
    Query<IIntData>(UIDRef{document_, a})->Set(12);
  }
  // The pair names 0x104, the implementation that stores the list, although the same object also
  // has a note implementation that can hold a link.
  EXPECT_EQ(document_->GetReferrers(b),
            (std::vector<std::pair<UID, ImplementationID>>{{a, ImplementationID(0x104)}}));
  ASSERT_TRUE(host::SaveDataBase(document_, File("doc.tsd")));
  IDataBase* copy = host::OpenDocument(File("doc.tsd")).database;
  ASSERT_TRUE(copy);
  // UIDs keep their numbers in the file, so a and b also name the objects in the copy; the
  // expected list is built on the copy because a UIDList carries its database.
  EXPECT_EQ(Query<IUIDListData>(UIDRef{copy, a})->Get(), UIDList(copy, {b}));
  EXPECT_EQ(Query<IIntData>(UIDRef{copy, a})->Get(), 12);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_TRUE(list->Get().empty());
  EXPECT_EQ(Query<IIntData>(UIDRef{document_, a})->Get(), 0);
}

TEST_F(DataBaseTest, SaveAndOpenKeepEveryPersistentImplementation) {
  UID a = NewNote(41), b = NewNote(42);
  NoteOf(a)->SetLink(b);
  Query<IObsolete>(UIDRef{document_, b})->SetMarker(9);
  ASSERT_TRUE(host::SaveDataBase(document_, File("doc.tsd")));
  EXPECT_FALSE(document_->IsModified());
  EXPECT_EQ(document_->GetSysFile()->Path(), File("doc.tsd"));

  auto opened = host::OpenDocument(File("doc.tsd"));
  ASSERT_TRUE(opened.database) << opened.error;
  IDataBase* copy = opened.database;
  EXPECT_EQ(copy->GetAllUIDs(), document_->GetAllUIDs());
  EXPECT_EQ(ValueOf(a, copy), 41);
  EXPECT_EQ(NoteOf(a, copy)->Link(), b);
  EXPECT_EQ(Query<IObsolete>(UIDRef{copy, b})->Marker(), 9);
  EXPECT_EQ(copy->GetReferrers(b).size(), 1u);  // the index comes back with the data
  // The recorded version equals the plug-in's current 2.0, so there is no "convert" entry, just
  // the responder's.
  EXPECT_EQ(Log(), std::vector<std::string>{"respond 1 2.0"});
  EXPECT_FALSE(copy->IsModified());
}

TEST_F(DataBaseTest, OpeningConvertsOlderDataAndTellsTheResponder) {
  UID note = NewNote(5);
  Query<IObsolete>(UIDRef{document_, note})->SetMarker(77);
  UID obsolete = document_->NewUID(kObsoleteClass);
  UID other = NewNote(6);
  // The flag makes the plug-in write its old layout, and the version set next records 1.0 in the
  // document. Both are needed: the recorded version decides whether data is converted on opening,
  // so it has to match the layout in the file.
  UtilsBoss::QueryUtils<ITestLog>()->SetWriteVersion1(true);
  document_->SetPluginVersion(kPlugIn, VersionID{1, 0});
  ASSERT_TRUE(host::SaveDataBase(document_, File("old.tsd")));
  // Switched back so that the later save to none.tsd has the current layout, which is then read
  // without conversion.
  UtilsBoss::QueryUtils<ITestLog>()->SetWriteVersion1(false);
  ClearLog();

  auto opened = host::OpenDocument(File("old.tsd"));
  ASSERT_TRUE(opened.database) << opened.error;
  IDataBase* copy = opened.database;
  // Both notes are converted in UID order before the responder runs, and the responder is told the
  // version found in the file, 1.0, not the 2.0 that the copy has afterwards. The obsolete object
  // between them gets no entry.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"convert " + std::to_string(note.Get()) + " 5",
                                      "convert " + std::to_string(other.Get()) + " 6", "respond 1 1.0"}));
  EXPECT_EQ(ValueOf(note, copy), 5);
  EXPECT_EQ(NoteOf(note, copy)->Link(), kInvalidUID);
  EXPECT_EQ(Query<IObsolete>(UIDRef{copy, note})->Marker(), 0);  // its data was dropped
  EXPECT_FALSE(copy->IsValidUID(obsolete));                      // and the object too
  EXPECT_EQ(copy->GetPluginVersion(kPlugIn), (VersionID{2, 0}));

  // Without a recorded version the data is taken as it is.
  document_->SetPluginVersion(kPlugIn, std::nullopt);
  ASSERT_TRUE(host::SaveDataBase(document_, File("none.tsd")));
  ClearLog();
  auto unversioned = host::OpenDocument(File("none.tsd"));
  ASSERT_TRUE(unversioned.database) << unversioned.error;
  EXPECT_EQ(Log(), std::vector<std::string>{"respond 1 none"});
}

TEST_F(DataBaseTest, ADamagedFileIsOneClearErrorNeverACrash) {
  NewNote(1);
  NoteOf(NewNote(2))->SetLink(UID(3));
  ASSERT_TRUE(host::SaveDataBase(document_, File("good.tsd")));
  // The base of the damaged cases; each works on its own copy of these bytes.
  const std::vector<char> good = Bytes(File("good.tsd"));

  struct Case {
    const char* what;
    std::vector<char> bytes;
    const char* message;
  };
  std::vector<Case> cases = {
      {"empty", {}, "is not a stored database"},
      {"not ours", std::vector<char>(64, 'x'), "is not a stored database"},
      {"flipped byte", good, "is damaged: its checksum does not match"},
      {"an earlier build's", good,
       "was stored by an earlier build of lumahost (stored format 1; this one reads"},
      {"a later build's", good, "was stored in an unknown format (99)"},
  };
  // XOR with a nonzero mask changes the byte whatever it held, so this case really differs from
  // the good file.
  cases[2].bytes[good.size() / 2] ^= 0x20;
  // The format is the word after the magic number.
  cases[3].bytes[4] = 1;
  // These two edits also break the checksum, yet the expected messages speak of the format. The
  // format must therefore be checked before the checksum, or files of another format would be
  // reported as damaged.
  cases[4].bytes[4] = 99;
  // The guard keeps the end iterator inside the good bytes. An empty message is found in any text,
  // so the truncated cases check just the form of the error and that no database comes back.
  for (std::size_t length : {8, 12, 20, 40, 100})
    if (length < good.size())
      cases.push_back(
          {"truncated", std::vector<char>(good.begin(), good.begin() + std::ptrdiff_t(length)), ""});
  cases.push_back({"one byte short", std::vector<char>(good.begin(), good.end() - 1), ""});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(File("bad.tsd"), c.bytes);
    auto opened = host::OpenDocument(File("bad.tsd"));
    EXPECT_FALSE(opened.database);
    // Searching backwards from position 0 matches at the start or not at all, so the error has to
    // begin with the file's path.
    EXPECT_EQ(opened.error.rfind(File("bad.tsd").string() + ": ", 0), 0u) << opened.error;
    EXPECT_NE(opened.error.find(c.message), std::string::npos) << opened.error;
    EXPECT_EQ(opened.error.find('\n'), std::string::npos);
  }
  EXPECT_NE(host::OpenDocument(File("missing.tsd")).error.find("cannot be read"), std::string::npos);
  // This file is well formed but holds the application's database, so it gets past the storage
  // checks and is refused for its kind.
  ASSERT_TRUE(host::SaveDataBase(host::ApplicationDataBase(), File("application.tsd")));
  EXPECT_NE(host::OpenDocument(File("application.tsd")).error.find("is not a document"), std::string::npos);
  // The fixture's document is the one still open: no failed attempt above may leave a database
  // behind.
  EXPECT_EQ(host::OpenDocuments().size(), 1u);
}

TEST_F(DataBaseTest, AFailedSaveLeavesTheOldFileAsItWas) {
  UID note = NewNote(1);
  ASSERT_TRUE(host::SaveDataBase(document_, File("doc.tsd")));
  const std::vector<char> saved = Bytes(File("doc.tsd"));
  // Memory now differs from the file, so a save that wrongly went through would show in the byte
  // comparison below.
  NoteOf(note)->SetValue(2);

  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"the disk fills up", [] { host::testing::FailFileWritesAfter(10); }, "cannot be written"},
      {"an implementation cannot write", [&] { NoteOf(note)->SetValue(INote::kUnwritable); },
       "cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    auto saved_again = host::SaveDataBase(document_, File("doc.tsd"));
    EXPECT_FALSE(saved_again);
    EXPECT_NE(saved_again.message.find(c.message), std::string::npos) << saved_again.message;
    EXPECT_EQ(Bytes(File("doc.tsd")), saved);
    // The folder holds doc.tsd and nothing else, hence exactly one entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1)
        << "a temporary file was left";
    // Takes back both kinds of arrangement, so the second case fails for its own reason and the
    // final save can succeed.
    host::testing::FailFileWritesAfter(std::nullopt);
    NoteOf(note)->SetValue(2);
  }
  ASSERT_TRUE(host::SaveDataBase(document_, File("doc.tsd")));
  EXPECT_EQ(ValueOf(note, host::OpenDocument(File("doc.tsd")).database), 2);
}

class ApplicationDataTest : public HostTest {
 protected:
  // File() needs folder_, which SetUp sets before it calls Options(). The folder is empty at the
  // first start, so that session begins with default preferences.
  host::SessionOptions Options() override {
    auto options = TestOptions();
    options.applicationData = File("application.tsd");
    return options;
  }
};

TEST_F(ApplicationDataTest, PreferencesChangeByCommandWithoutUndoAndSurviveSaveAndOpen) {
  {
    // The block ends the command's Ref before the session is stopped below.
    Ref<ICommand> command = CmdUtils::CreateCommand(kPrefsCmd);
    Query<ICommandData>(command)->SetValue(11);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }
  EXPECT_EQ(QuerySessionPreferences<INote>()->Value(), 11);
  EXPECT_EQ(host::UndoCount(host::ApplicationDataBase()), 0u);
  ASSERT_TRUE(host::SaveDataBase(host::ApplicationDataBase(), File("application.tsd")));

  // The new session does not refresh document_, so from here on the test reads and changes
  // preferences alone and leaves the note helpers unused.
  host::Session::Stop();
  ASSERT_TRUE(host::Session::Start(Options()));
  EXPECT_EQ(QuerySessionPreferences<INote>()->Value(), 11);
  // The end of a run that changed the preferences saves them; one that changed nothing leaves the
  // file alone.
  {
    Ref<ICommand> command = CmdUtils::CreateCommand(kPrefsCmd);
    Query<ICommandData>(command)->SetValue(12);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }
  // Nothing saved the 12 by hand, so the next session can read it only if Stop wrote the file.
  host::Session::Stop();
  ASSERT_TRUE(host::Session::Start(Options()));
  EXPECT_EQ(QuerySessionPreferences<INote>()->Value(), 12);
  // Gives the file an artificial time. If Stop wrote it although nothing changed, the time would
  // move and the check after it would fail.
  std::filesystem::last_write_time(File("application.tsd"), std::filesystem::file_time_type{});
  host::Session::Stop();
  EXPECT_EQ(std::filesystem::last_write_time(File("application.tsd")), std::filesystem::file_time_type{});

  // A damaged file is set aside, with one warning, and the run goes on with the defaults.
  std::ofstream(File("application.tsd"), std::ios::trunc) << "damaged";
  ::testing::internal::CaptureStderr();
  auto started = host::Session::Start(Options());
  const std::string warning = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started) << started.message;
  EXPECT_EQ(QuerySessionPreferences<INote>()->Value(), 0);
  EXPECT_EQ(warning.rfind("warning: " + File("application.tsd").string() + ": is not a stored database", 0),
            0u)
      << warning;
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
  EXPECT_FALSE(std::filesystem::exists(File("application.tsd")));
  // The damaged content is kept byte for byte under the new name, and the old name is free for the
  // next save.
  EXPECT_EQ(Bytes(File("application.tsd.damaged")), (std::vector<char>{'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
}

}  // namespace
}  // namespace coretest
