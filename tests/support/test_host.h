#pragma once
// One way for tests to run a host with the real plug-in, build small documents and run script
// requests. The host starts once for the whole test program and stops when it ends.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/script_dispatcher.h"
#include "tessaryn/database.h"

namespace lumapage::testing {

// The build folder: LUMAPAGE_BUILD when set (every registered test has it), else the folder above
// the test program's own.
std::filesystem::path BuildFolder();
std::filesystem::path LumahostPath();

// Starts the host with build/.../lib/lumapage.so, once; fails the test when it cannot.
void StartHost();
const host::ScriptElements& Elements();

// A document from a JSON description; files are relative to `folder`. Fails the test (and answers
// null) when the description is refused.
IDataBase* MakeDocument(std::string_view json, const std::filesystem::path& folder = {});
// A one-page document (800 x 600) holding these items (a JSON list).
IDataBase* MakeDocumentWithItems(std::string_view items);
// The item of an id, or kInvalidUID.
UIDRef ItemByID(IDataBase* document, std::string_view id);

// Runs requests against a document, as lumahost script does.
nlohmann::ordered_json RunRequest(IDataBase* document, std::string_view request);

// Runs lumahost with arguments: its exit status and what it printed.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};
// Its roaming data folder ($XDG_DATA_HOME) is `dataHome`, by default one for the whole test program.
ProgramRun RunLumahost(const std::vector<std::string>& arguments, const std::filesystem::path& dataHome = {});

// A fresh folder for one test's files, removed when the program ends.
std::filesystem::path ScratchFolder();
std::filesystem::path WriteFile(const std::filesystem::path& file, std::string_view text);

}  // namespace lumapage::testing
