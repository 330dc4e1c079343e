/*
 * Converts errors between the host's codes and the zov library, in both directions. Host codes
 * travel inside zov errors under kHostErrorDomain, so they come back unchanged, while the
 * library's own errors are mapped to a few host codes. Other helpers find a boss's drawing port,
 * put an error on a port and record the reason an export failed.
 */
#include "lumapage/error_conversion.h"

#include "tessaryn/command.h"
#include "tessaryn/drawing.h"

namespace lumapage {
namespace {

constexpr ErrorCode kLibraryFailure = 259;

}  // namespace

zov::CZOVError ErrorCodeToZOVError(ErrorCode code) {
  if (code == kSuccess) return {};
  std::string message = ErrorUtils::KXGetErrorString(code).GetUTF8String();
  if (message.empty()) message = "unknown error";
  return zov::CZOVError(message, kHostErrorDomain, code);
}

zov::String GetZOVErrorDomain(const zov::CZOVError& error) {
  if (!error) return {};
  return zov::String(std::string(error.Domain()));
}

ErrorCode ConvertZOVError(const zov::CZOVError& error) {
  if (!error) return kSuccess;
  // A code that ErrorCodeToZOVError wrapped returns as it was; read as a zov::ErrorID below, it
  // would be mistaken for a library error.
  if (GetZOVErrorDomain(error) == zov::String(kHostErrorDomain)) return error.ID();
  switch (static_cast<zov::ErrorID>(error.ID())) {
    case zov::ErrorID::kFailure: return kLibraryFailure;
    case zov::ErrorID::kCancelled: return kCancel;
    default: return kFailure;
  }
}

ErrorCode ConvertZOVError(ZOVError error) {
  return ConvertZOVError(error ? zov::CZOVError(zov::Object::Share(error).Detach()) : zov::CZOVError());
}

zov::CZOVError SetPortErrorFromErrorCode(const drw::PortHandle& port, ErrorCode code) {
  zov::CZOVError error = ErrorCodeToZOVError(code);
  if (port && error) port->SetZOVError(port.get(), error.get());  // the port keeps a copy
  return error;
}

drw::PortHandle GetBossDRWPort(IKXUnknown* boss) {
  if (!boss) return {};
  // The drawing settings come first; if they are absent or have no port, the port holder is tried.
  if (Ref<IDrawingSettings> settings = Query<IDrawingSettings>(boss))
    if (ZOVObject port = settings->GetDRWPort()) return drw::PortHandle::Share(port);
  if (Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(boss))
    if (ZOVObject port = holder->GetDRWPort()) return drw::PortHandle::Share(port);
  return {};
}

void NoteExportFailureReason(const std::string& reason) {
  // The first reason recorded wins: an existing global string is kept.
  if (reason.empty() || ErrorUtils::KXGetGlobalErrorString()) return;
  KXString text = KXString::FromUTF8(reason);
  text.SetTranslatable(false);
  ErrorUtils::KXSetGlobalErrorCode(ErrorUtils::KXGetGlobalErrorCode(), &text);
}

}  // namespace lumapage
