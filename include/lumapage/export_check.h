#pragma once
// The document check before an export: the host's check command with every iteration provider, one of
// which warns about media that the player cannot play. The check reports its own findings.

#include <cstdint>

#include "tessaryn/uid.h"

class IKXUnknown;
class IDataBase;
class ICheckResultCollector;

namespace lumapage {

// What a check is for, as the iteration providers see it.
inline constexpr std::int32_t kSWFExportCheck = 7;
inline constexpr std::int32_t kZDLExportCheck = 8;
// Left on the check by a provider that warned the user.
inline constexpr std::uint32_t kWarningShownFlag = 0x800000;

// True to go on with the export of `items` by `command`; `warned` learns whether a warning was shown.
bool CheckDocumentBeforeExport(IKXUnknown* command, const UIDList& items, IDataBase* document,
                               std::uint32_t uiFlags, bool* warned = nullptr);

// After the check of an interactive export: a document whose transparency is blended in another space
// than the export's warns the user, who may stop the export (false).
bool CheckBlendSpace(ICheckResultCollector* collector, IDataBase* document);

}  // namespace lumapage
