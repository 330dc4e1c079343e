/*
 * Binds the methods of a port's custom interface by name at run time and forwards interactive
 * export calls to them. FromPort gives either an object with every required method and the port,
 * or an empty one. The page calls test the port and hand back the raw ZOVError, while the other
 * calls go through CallConverted and give an ErrorCode. Callers can therefore make the calls
 * without first asking whether the port supports them.
 */
#include "lumapage/interactive_port_procs.h"

#include <string>

#include "lumapage/error_conversion.h"
#include "tessaryn/drawing.h"

namespace lumapage {
namespace {

template <class Proc, class... Args>
ErrorCode CallConverted(ZOVObject port, Proc proc, Args... args) {
  // A method that the port does not offer stays null and counts as success, so an optional feature
  // can be absent without stopping the export.
  if (!proc) return kSuccess;
  return ConvertZOVError(zov::CZOVError(proc(port, args...)));
}

}  // namespace

InteractivePortProcs InteractivePortProcs::FromPort(const drw::PortHandle& port) {
  InteractivePortProcs procs;
  if (!port) return procs;
  const zov::String interfaceName(kLumoDRWPortInterface);
  if (!drw::HasCustomPort(port.get(), interfaceName)) return procs;
  bool complete = true;
// For the name BeginPage this asks the port for "BeginPage" with "BeginPageProc" and casts the
// answer to interactive_procs::BeginPageProc. The names in the list are thus part of the contract
// with the port, and renaming one breaks its lookup.
#define LUMAPAGE_INTERACTIVE_FETCH_(name, required, params, args)                               \
  procs.procs_.name = reinterpret_cast<interactive_procs::name##Proc>(                          \
      drw::GetMethod(port.get(), interfaceName, #name, (std::string(#name) + "Proc").c_str())); \
  if ((required) && !procs.procs_.name) complete = false;
  LUMAPAGE_INTERACTIVE_PROCS(LUMAPAGE_INTERACTIVE_FETCH_)
#undef LUMAPAGE_INTERACTIVE_FETCH_
  if (!complete) return {};
  // The port is stored only after the check for required methods, so an incomplete table never
  // comes with a port to call.
  procs.port_ = port.object();
  return procs;
}

// If the boss yields no port, the null test in FromPort turns that into the empty object.
InteractivePortProcs InteractivePortProcs::FromBoss(IKXUnknown* boss) {
  return FromPort(GetBossDRWPort(boss));
}

ZOVError InteractivePortProcs::BeginPage(const UIDRef& spread, const DRWIntRect& bounds, bool prepared,
                                         bool perLayer) const {
  return port_ ? procs_.BeginPage(port_.get(), &spread, &bounds, prepared, perLayer) : nullptr;
}
ZOVError InteractivePortProcs::EndPage() const { return port_ ? procs_.EndPage(port_.get()) : nullptr; }

// The item travels as a pointer to the caller's UIDRef, so the port's method has to copy whatever
// it needs after the call returns.
ErrorCode InteractivePortProcs::AddMediaItem(const UIDRef& item, std::int32_t kind) const {
  return CallConverted(port_.get(), procs_.AddMediaItem, &item, kind);
}
ErrorCode InteractivePortProcs::BeginButtonPageItem(const UIDRef& item) const {
  return CallConverted(port_.get(), procs_.BeginButtonPageItem, &item);
}
ErrorCode InteractivePortProcs::BeginButtonState(std::int32_t state) const {
  return CallConverted(port_.get(), procs_.BeginButtonState, state);
}
ErrorCode InteractivePortProcs::EndButtonState(std::int32_t state) const {
  return CallConverted(port_.get(), procs_.EndButtonState, state);
}
ErrorCode InteractivePortProcs::EndButtonPageItem(const UIDRef& item) const {
  return CallConverted(port_.get(), procs_.EndButtonPageItem, &item);
}
ErrorCode InteractivePortProcs::BeginMSOPageItem(const UIDRef& item) const {
  return CallConverted(port_.get(), procs_.BeginMSOPageItem, &item);
}
ErrorCode InteractivePortProcs::BeginMSOState(std::int32_t state) const {
  return CallConverted(port_.get(), procs_.BeginMSOState, state);
}
ErrorCode InteractivePortProcs::EndMSOState(std::int32_t state) const {
  return CallConverted(port_.get(), procs_.EndMSOState, state);
}
ErrorCode InteractivePortProcs::EndMSOPageItem(const UIDRef& item) const {
  return CallConverted(port_.get(), procs_.EndMSOPageItem, &item);
}
ErrorCode InteractivePortProcs::BeginMotionPreset(const void* data, std::size_t size) const {
  return CallConverted(port_.get(), procs_.BeginMotionPreset, data, size);
}
ErrorCode InteractivePortProcs::EndMotionPreset() const {
  return CallConverted(port_.get(), procs_.EndMotionPreset);
}
ErrorCode InteractivePortProcs::BeginLayer(const UIDRef& layer) const {
  return CallConverted(port_.get(), procs_.BeginLayer, &layer);
}
ErrorCode InteractivePortProcs::EndLayer(const UIDRef& layer) const {
  return CallConverted(port_.get(), procs_.EndLayer, &layer);
}

}  // namespace lumapage
