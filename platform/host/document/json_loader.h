#pragma once
// Inside the host only: documents described in JSON (docs/documents.md lists every field).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "tessaryn/database.h"

namespace host {

struct LoadedDocument {
  IDataBase* database = nullptr;
  nlohmann::ordered_json script = nlohmann::ordered_json::array();  // the requests to run after loading
};

// A failure is one line: "FILE: PLACE: what".
std::variant<LoadedDocument, std::string> LoadJSONDocument(const std::filesystem::path& file);
// The same from text; `file` names it in messages and is the folder that files are relative to.
std::variant<LoadedDocument, std::string> LoadJSONDocumentText(std::string_view text,
                                                               const std::filesystem::path& file);
// Why `text` is no JSON, with the line and column where it stops being JSON.
std::string DescribeMalformedJSON(std::string_view text);

}  // namespace host
