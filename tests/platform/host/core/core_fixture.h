/*
 * Runs each test against a freshly started session: SetUp starts it with the virtual Options(),
 * makes document_ and empties the logs, and TearDown stops it and removes the private folder.
 * Helpers work on document_ unless a test passes another database. A derived fixture overrides
 * Options() to start differently, and a test that restarts the session passes its options itself,
 * without getting a new document_.
 */
#pragma once
// A running host with the core test plug-in, a fresh document and a private folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tessaryn/command.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/session.h"
#include "test_interfaces.h"

namespace coretest {

inline host::SessionOptions TestOptions() {
  host::SessionOptions options;
  options.plugIns.push_back({CORE_TEST_PLUGIN, kPlugIn});
  return options;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder takes the test's name without its suite, so tests that run at the same time need
    // different names.
    folder_ = std::filesystem::temp_directory_path() /
              ("core-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    host::testing::KeepJournal(true);
    auto started = host::Session::Start(Options());
    ASSERT_TRUE(started) << started.message;
    document_ = host::NewDocument();
    // Starting the session logs "startup", so the logs are emptied last and a test's expected
    // entries begin with its own actions.
    ClearLog();
  }
  void TearDown() override {
    // Lifted before Stop, which may itself save application data.
    host::testing::FailFileWritesAfter(std::nullopt);
    host::Session::Stop();
    std::filesystem::remove_all(folder_);
  }
  virtual host::SessionOptions Options() { return TestOptions(); }

  std::filesystem::path File(const std::string& name) const { return folder_ / name; }

  // A note made outside any command: no undo step.
  UID NewNote(std::int32_t value, IDataBase* database = nullptr) {
    database = database ? database : document_;
    UID uid = database->NewUID(kNoteClass);
    Query<INote>(UIDRef{database, uid})->SetValue(value);
    return uid;
  }
  Ref<INote> NoteOf(UID uid, IDataBase* database = nullptr) const {
    return Query<INote>(UIDRef{database ? database : document_, uid});
  }
  std::int32_t ValueOf(UID uid, IDataBase* database = nullptr) const {
    auto note = NoteOf(uid, database);
    // A missing note reads as -1, so tests should not store -1 as a real value.
    return note ? note->Value() : -1;
  }

  Ref<ICommand> MakeCommand(ClassID cls, std::vector<UID> items, std::int32_t value = 0) const {
    Ref<ICommand> command = CmdUtils::CreateCommand(cls);
    Query<ICommandData>(command)->SetValue(value);
    command->SetItemList(UIDList(document_, std::move(items)));
    command->SetTarget(document_);
    return command;
  }
  ErrorCode Run(ClassID cls, std::vector<UID> items, std::int32_t value = 0) const {
    return CmdUtils::ProcessCommand(MakeCommand(cls, std::move(items), value));
  }

  static std::vector<std::string>& Log() { return UtilsBoss::QueryUtils<ITestLog>()->Entries(); }
  static void ClearLog() {
    Log().clear();
    host::testing::ClearRecorded();
  }

  std::filesystem::path folder_;
  IDataBase* document_ = nullptr;
};

}  // namespace coretest
