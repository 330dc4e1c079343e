#pragma once
// Documents and the application database: making, saving, opening, closing, undo and redo.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tessaryn/host_session.h"
#include "tessaryn/kx_string.h"

namespace host {

// A new, empty document: its root (class 0xE01) and its workspace. Owned by the session until
// closed. Records the data version of every loaded plug-in.
IDataBase* NewDocument();

struct OpenResult {
  IDataBase* database = nullptr;  // null on failure
  std::string error;
};
// Opens a stored document: conversions, then responders.
OpenResult OpenDocument(const std::filesystem::path& file);
// Writes every persistent implementation through its ReadWrite, into a temporary file that then
// replaces `file`: a failure leaves the old file as it was.
Status SaveDataBase(IDataBase* database, const std::filesystem::path& file);
void CloseDocument(IDataBase* document);
std::vector<IDataBase*> OpenDocuments();

IDataBase* ApplicationDataBase();
// The workspace of a document or of the application database.
UIDRef GetWorkspace(const IDataBase* database);

// Per database; false when there is nothing to undo or redo, or while a command runs.
bool Undo(IDataBase* database);
bool Redo(IDataBase* database);
std::size_t UndoCount(const IDataBase* database);
std::size_t RedoCount(const IDataBase* database);
// The name of the step that Undo or Redo would take back or do again (a key, as given).
std::optional<KXString> UndoName(const IDataBase* database);
std::optional<KXString> RedoName(const IDataBase* database);

}  // namespace host
