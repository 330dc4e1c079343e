#pragma once
// Changes the session's HTML preview preferences as a user does: by their command.

#include "lumapage/frame_ids.h"
#include "lumapage/html_preview_preferences.h"
#include "tessaryn/command.h"

namespace lumapage {

inline ErrorCode SetPreviewPrefs(std::int32_t setting, const KXString& text) {
  Ref<ICommand> command = CmdUtils::CreateCommand(kSetHTMLPreviewPrefsCmdBoss);
  Ref<IHTMLPreviewPreferences> values = Query<IHTMLPreviewPreferences>(command);
  if (!values) return kFailure;
  values->SetPreviewSetting(setting);
  values->SetSettingsText(text);
  return CmdUtils::ProcessCommand(command);
}

}  // namespace lumapage
