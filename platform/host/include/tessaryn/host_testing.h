#pragma once
// What tests may watch and steer in the host.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/host_session.h"

namespace host::testing {

struct ProcessedCommand {
  ClassID cls;
  std::string name;  // the command's name key
  ErrorCode result;
  int depth;  // 0 for a command outside any other command or sequence
};
struct EndedSequence {
  std::string name;
  ErrorCode result;
  int depth;
};
struct PreDirtyCall {
  IDataBase* database;
  UID uid;
  InterfaceID iid;
  ImplementationID implementation;
};
struct Broadcast {
  IDataBase* database;
  ChangeID change;
  ProtocolID protocol;
  const void* changedBy;
};
struct Registration {
  PluginID plugin;
  ImplementationID implementation;
  bool hasReadWrite;
  bool hasSnapshot;
  bool hasReset;
};

// A selection suite told the host that its data changed.
struct SuiteNotice {
  ImplementationID implementation;
  bool flag;
};

// A line end that drew itself: its class, which end, and the two points it was given.
struct LineEndDraw {
  ClassID cls;
  std::int32_t number;
  double fromX, fromY, toX, toY;
};

struct Journal {
  std::vector<ProcessedCommand> commands;
  std::vector<EndedSequence> sequences;
  std::vector<PreDirtyCall> preDirty;
  std::vector<Broadcast> broadcasts;
  std::vector<Registration> registrations;
  std::vector<SuiteNotice> suiteNotices;
  std::vector<LineEndDraw> lineEnds;
};

// The host writes the journal only after KeepJournal(true): it grows with every change.
const Journal& Recorded();
void ClearRecorded();
void KeepJournal(bool keep);

// Database files fail after this many bytes have been written, as on a full disk; none = never.
void FailFileWritesAfter(std::optional<std::size_t> bytes);

// Writes the document as older hosts stored it: its root lists its spreads in a plain UID list
// (ISpreadUIDList) and answers no ISpreadList until it is opened.
Status SaveInEarlierForm(IDataBase* document, const std::filesystem::path& file);
// Turns an open document into that earlier form, as it stands while the responders repair it.
void TakeEarlierForm(IDataBase* document);

// Lets the responders repair an open document as though it had just been opened from a file that
// recorded `version` for `plugin` (none: recorded nothing), without the stream conversions.
void RespondAsOpened(IDataBase* document, PluginID plugin, std::optional<VersionID> version);

// How many (event, handler) registrations the session's draw-event dispatcher holds.
std::size_t CountDrawEventHandlers();

// No object of `cls` can be made, as when the plug-in that gives the class failed to load; none =
// every class can be made again.
void RefuseToCreate(std::optional<ClassID> cls);

}  // namespace host::testing
