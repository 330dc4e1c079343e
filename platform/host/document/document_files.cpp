#include "document/document_files.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>

#include "document/item_limits.h"
#include "document/json_loader.h"
#include "scripting/script_dispatcher.h"
#include "tessaryn/command.h"
#include "tessaryn/host_database.h"

namespace host {

bool IsStoredDocument(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char c = 0;
  while (in.get(c))
    if (!std::isspace(static_cast<unsigned char>(c))) return c != '{';
  return false;
}

namespace {

// The whole script is one sequence: its first failure takes back what the earlier requests did,
// in the application's data as well as in the document.
std::optional<std::string> RunDocumentScript(const LoadedDocument& document, const ScriptElements& elements,
                                             const std::filesystem::path& file) {
  if (document.script.empty()) return std::nullopt;
  ScriptDispatcher dispatcher(elements, document.database, file.parent_path());
  std::optional<std::string> failure;
  {
    SequencePtr sequence;
    if (sequence) sequence->SetName("Script");
    for (std::size_t i = 0; i < document.script.size() && !failure; ++i) {
      nlohmann::ordered_json answer = dispatcher.Run(document.script[i]);
      if (answer.contains("error"))
        failure = fmt::format("{}: script[{}]: {}", file.string(), i, answer["message"].get<std::string>());
    }
    dispatcher.EndGesture();
    if (failure && ErrorUtils::KXGetGlobalErrorCode() == kSuccess) ErrorUtils::KXSetGlobalErrorCode(kFailure);
    const ErrorCode ended = sequence ? sequence.End() : kSuccess;
    if (!failure && ended != kSuccess)
      failure = fmt::format("{}: script: failed with error {}", file.string(), ended);
  }
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  return failure;
}

}  // namespace

std::variant<IDataBase*, std::string> OpenDocumentFile(const std::filesystem::path& file,
                                                       const ScriptElements& elements) {
  if (!std::filesystem::exists(file)) return fmt::format("{}: no such file", file.string());
  if (IsStoredDocument(file)) {
    OpenResult opened = OpenDocument(file);
    if (!opened.database)
      return opened.error.empty() ? fmt::format("{}: cannot be opened", file.string()) : opened.error;
    if (auto refused = CheckStoredItems(opened.database)) {
      CloseDocument(opened.database);
      return fmt::format("{}: {}", file.string(), *refused);
    }
    return opened.database;
  }
  auto loaded = LoadJSONDocument(file);
  if (auto* error = std::get_if<std::string>(&loaded)) return *error;
  LoadedDocument document = std::get<LoadedDocument>(std::move(loaded));
  if (auto failure = RunDocumentScript(document, elements, file)) {
    CloseDocument(document.database);
    return *failure;
  }
  return document.database;
}

}  // namespace host
