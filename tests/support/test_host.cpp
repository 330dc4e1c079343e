/*
 * Keeps one host session for the test process in a function-local static, which the helpers here
 * reach through Owner(). The first use starts the session and program exit stops it and deletes
 * the scratch folder. Documents and script requests run inside this process against that session,
 * while RunLumahost starts a separate program and captures what it prints.
 */
#include "support/test_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "document/document_model.h"
#include "document/json_loader.h"
#include "selection/layout_view.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_session.h"
#include "tessaryn/host_testing.h"

namespace lumapage::testing {
namespace {

// A non-empty failure does not mean that nothing runs: the session can start and the script
// elements still fail to load. That is why started is kept apart, and the destructor decides by it
// whether to call Stop.
struct HostOwner {
  host::ScriptElements elements;
  bool started = false;
  std::string failure;
  std::filesystem::path scratch;

  HostOwner() {
    host::testing::KeepJournal(true);
    host::SessionOptions options;
    options.plugIns.push_back({BuildFolder() / "lib" / "lumapage.so"});
    if (host::Status status = host::Session::Start(options); !status) {
      failure = status.message;
      return;
    }
    started = true;
    if (host::Status status = host::LoadScriptElements(elements); !status) failure = status.message;
  }
  // The layout view and the script providers are let go while the session is still up, so Stop has
  // to come after them.
  ~HostOwner() {
    host::ShowInLayoutView(nullptr);
    host::ReleaseScriptProviders();
    if (started) host::Session::Stop();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
  }
};

HostOwner& Owner() {
  static HostOwner owner;
  return owner;
}

// Reads until every write end of the pipe is closed, so a caller that still holds a write end
// itself would wait forever.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  return text;
}

}  // namespace

std::filesystem::path BuildFolder() {
  if (const char* build = std::getenv("LUMAPAGE_BUILD"); build && *build) return build;
  std::error_code error;
  // With an error code the call yields an empty path instead of throwing. Two parents are then
  // taken: /work/build/tests/unit gives /work/build.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path();
}

std::filesystem::path LumahostPath() { return BuildFolder() / "bin" / "lumahost"; }

void StartHost() {
  HostOwner& owner = Owner();
  ASSERT_TRUE(owner.started && owner.failure.empty()) << owner.failure;
}

const host::ScriptElements& Elements() { return Owner().elements; }

IDataBase* MakeDocument(std::string_view json, const std::filesystem::path& folder) {
  StartHost();
  auto loaded = host::LoadJSONDocumentText(json, folder / "test.json");
  if (auto* error = std::get_if<std::string>(&loaded)) {
    ADD_FAILURE() << *error;
    return nullptr;
  }
  return std::get<host::LoadedDocument>(loaded).database;
}

IDataBase* MakeDocumentWithItems(std::string_view items) {
  return MakeDocument(
      std::string(R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": )") +
      std::string(items) + "}]}]}");
}

UIDRef ItemByID(IDataBase* document, std::string_view id) {
  return {document, host::FindItemByLabel(document, KXString::FromUTF8(id))};
}

nlohmann::ordered_json RunRequest(IDataBase* document, std::string_view request) {
  StartHost();
  host::ScriptDispatcher dispatcher(Elements(), document, ScratchFolder());
  return dispatcher.Run(nlohmann::ordered_json::parse(request));
}

ProgramRun RunLumahost(const std::vector<std::string>& arguments, const std::filesystem::path& dataHome) {
  // Never the user's own roaming data.
  const std::string data = (dataHome.empty() ? ScratchFolder() / "data" : dataHome).string();
  int out[2];
  int err[2];
  ProgramRun run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const std::string program = LumahostPath().string();
  // The data folder is settled before the fork because ScratchFolder records a new folder in
  // Owner; done in the child, the parent would never learn of it or remove it.
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips static destructors, so the child's copy of
    // HostOwner cannot delete the scratch folder that the parent still uses.
    _exit(127);
  }
  // The parent's write ends must go before the reads below, or end of file never arrives.
  close(out[1]);
  close(err[1]);
  // Small outputs: reading one pipe to its end before the other cannot fill the second.
  run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives 128 plus its number, so signal 9 reads as 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::filesystem::path ScratchFolder() {
  HostOwner& owner = Owner();
  // The first call makes the folder and later calls return the same one, so tests that write the
  // same file name share that file.
  if (owner.scratch.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumapage-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) owner.scratch = pattern;
  }
  return owner.scratch;
}

std::filesystem::path WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::path path = file.is_absolute() ? file : ScratchFolder() / file;
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace lumapage::testing
