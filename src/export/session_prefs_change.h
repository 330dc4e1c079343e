#pragma once
// What the two formats' preference writers share: which command stores a format's preferences in the
// session, and the one road of every change: copy the session's values, change the copy, process it.

#include "lumapage/export_preferences.h"
#include "tessaryn/command.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/session.h"

namespace lumapage {

template <class Prefs>
struct PrefsFormat;
template <>
struct PrefsFormat<ISWFExportPreferences> {
  static constexpr ClassID kCommandBoss = kSetSWFSessionPrefsCmdBoss;
  static constexpr InterfaceID kRangeIID = kSWFPageRangeIID;
  static constexpr const char* kCommandName = "kSetSWFExportPrefs";
};
template <>
struct PrefsFormat<IZDLExportPreferences> {
  static constexpr ClassID kCommandBoss = kSetZDLSessionPrefsCmdBoss;
  static constexpr InterfaceID kRangeIID = kZDLPageRangeIID;
  static constexpr const char* kCommandName = "kSetZDLExportPrefs";
};

template <class Prefs>
Ref<IExportPageRangePrefs> QuerySessionPageRange() {
  return QuerySessionPreferences<IExportPageRangePrefs>(PrefsFormat<Prefs>::kRangeIID);
}

// A set-preferences command, ready to be processed, with the values it will store.
template <class Prefs>
struct PrefsChange {
  Ref<ICommand> command;
  Ref<Prefs> prefs;
  Ref<IExportPageRangePrefs> range;

  explicit operator bool() const { return command && prefs && range; }
  ErrorCode Process() const { return *this ? CmdUtils::ProcessCommand(command) : kFailure; }
};

// The format's command, its preferences and page range still at their defaults; empty when it cannot be
// made or lacks either interface.
template <class Prefs>
PrefsChange<Prefs> MakePrefsCommand() {
  PrefsChange<Prefs> change;
  change.command = CmdUtils::CreateCommand(PrefsFormat<Prefs>::kCommandBoss);
  if (!change.command) return {};
  change.prefs = Query<Prefs>(change.command);
  change.range = Query<IExportPageRangePrefs>(change.command, PrefsFormat<Prefs>::kRangeIID);
  if (!change) return {};
  return change;
}

// The command filled with a copy of the session's preferences and page range.
template <class Prefs>
PrefsChange<Prefs> CopySessionPrefs() {
  PrefsChange<Prefs> change = MakePrefsCommand<Prefs>();
  if (!change) return change;
  change.prefs->CopyFrom(QuerySessionPreferences<Prefs>().get());
  change.range->CopyFrom(QuerySessionPageRange<Prefs>().get());
  return change;
}

// Copy, change, process. When the command cannot be made nothing changes and the answer is 1.
template <class Prefs, class Change>
ErrorCode ChangeSessionPrefs(Change&& apply) {
  PrefsChange<Prefs> change = CopySessionPrefs<Prefs>();
  if (!change) return kFailure;
  apply(*change.prefs, *change.range);
  return change.Process();
}

}  // namespace lumapage
