#pragma once
// Failures cross between host code (error codes, 0 is success) and the drawing ports (ZOV errors,
// kept by a port until it is asked) without losing the host's code.

#include <string>

#include "drw/custom_port.h"
#include "tessaryn/ids.h"
#include "tessaryn/unknown.h"
#include "zov/zov_handle.h"

namespace lumapage {

// The domain of every ZOV error made from a host code; its ID is the code.
inline constexpr const char* kHostErrorDomain = "Qyr";

// No error for 0.
zov::CZOVError ErrorCodeToZOVError(ErrorCode code);
// A host code comes back as it was; the library's own errors become 259 (ID 1), 2 (a cancel, ID 2)
// or 1.
ErrorCode ConvertZOVError(const zov::CZOVError& error);
ErrorCode ConvertZOVError(ZOVError error);
zov::String GetZOVErrorDomain(const zov::CZOVError& error);
// Stores the error of `code` as the port's pending error (nothing for 0) and answers it.
zov::CZOVError SetPortErrorFromErrorCode(const drw::PortHandle& port, ErrorCode code);
// The DRW port that a port boss draws into: its drawing settings' port, else its port holder's
// current one; empty when it has neither or the port does not bind.
drw::PortHandle GetBossDRWPort(IKXUnknown* boss);

// Keeps `reason` as the text of the failure that is ending the export, for the caller that learns of
// it from the host's global error code; the global code stays as it is, and the first reason stays.
void NoteExportFailureReason(const std::string& reason);

}  // namespace lumapage
