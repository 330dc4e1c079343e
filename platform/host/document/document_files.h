#pragma once
// Inside the host only: what lumahost and the tests open as DOC, a JSON description or a stored
// document, with the description's script run after loading.

#include <filesystem>
#include <string>
#include <variant>

#include "scripting/script_elements.h"
#include "tessaryn/database.h"

namespace host {

// A stored document starts with the bytes that the database writes; anything else is read as JSON.
bool IsStoredDocument(const std::filesystem::path& file);

// Opens DOC and runs its script; the first failing request fails the load. A failure is one line
// "FILE: PLACE: what", and no document stays open.
std::variant<IDataBase*, std::string> OpenDocumentFile(const std::filesystem::path& file,
                                                       const ScriptElements& elements);

}  // namespace host
