#include "document/document_files.h"

#include <fmt/format.h>

#include <fstream>

#include "document/item_limits.h"
#include "document/json_loader.h"
#include "scripting/script_dispatcher.h"
#include "tessaryn/host_database.h"

namespace host {

bool IsStoredDocument(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char c = 0;
  while (in.get(c))
    if (!std::isspace(static_cast<unsigned char>(c))) return c != '{';
  return false;
}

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
  ScriptDispatcher dispatcher(elements, document.database, file.parent_path());
  for (std::size_t i = 0; i < document.script.size(); ++i) {
    nlohmann::ordered_json answer = dispatcher.Run(document.script[i]);
    if (answer.contains("error")) {
      CloseDocument(document.database);
      return fmt::format("{}: script[{}]: {}", file.string(), i, answer["message"].get<std::string>());
    }
  }
  return document.database;
}

}  // namespace host
