/*
 * Keeps named proxy ports on a stack that belongs to the wrapper around the current drawing port.
 * Each method fetches that port from the holder anew and passes the work to port_wrapper.
 * InstallPortWrapper has to succeed before a push has any effect.
 */
#include "drw/drw_interfaces.h"
#include "lumapage/error_conversion.h"
#include "lumapage/port_context_handler.h"
#include "port_wrapper.h"
#include "tessaryn/drawing.h"

namespace lumapage {
namespace {

ZOVObject CurrentPort(const IKXUnknown* boss) {
  Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(boss);
  return holder ? holder->GetDRWPort() : nullptr;
}

}  // namespace

bool BaseLumapagePortContextHandler::InstallPortWrapper() {
  Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(this);
  ZOVObject port = holder ? holder->GetDRWPort() : nullptr;
  // Without a port, or with a flattening one, nothing is wrapped and later pushes do nothing.
  if (!port || zov::Procs<drw::FlatteningProcs>().IsFlatteningPort(port)) return false;
  if (!port_wrapper::Install(port, this)) return false;
  // The holder hands out the port anew, so that the host fetches the wrapped procedures.
  zov::Object held = zov::Object::Share(port);
  holder->SetDRWPort(held.get());
  // Told last, when the holder already has the port set again.
  if (Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(this)) graphics->PortChanged();
  return true;
}

void BaseLumapagePortContextHandler::ClearProxyPorts() { port_wrapper::Clear(CurrentPort(this)); }

ErrorCode BaseLumapagePortContextHandler::PushProxyPort(ZOVObject proxy, const KXString& name) {
  if (!drw::PortHandle::Share(proxy)) return kFailure;
  ZOVObject port = CurrentPort(this);
  // Without a wrapper the push reports success but stacks nothing, so success does not prove that
  // the proxy is on top.
  if (!port_wrapper::IsInstalled(port)) return kSuccess;
  return ConvertZOVError(zov::CZOVError(port_wrapper::Push(port, proxy, name.GetUTF8String().c_str())));
}

ZOVObject BaseLumapagePortContextHandler::PopProxyPort() { return port_wrapper::Pop(CurrentPort(this)); }

ZOVObject BaseLumapagePortContextHandler::PeekProxyPort() { return port_wrapper::Peek(CurrentPort(this)); }

KXString BaseLumapagePortContextHandler::GetProxyPortName() {
  const char* name = port_wrapper::TopName(CurrentPort(this));
  return name ? KXString::FromUTF8(name) : KXString();
}

ErrorCode BaseLumapagePortContextHandler::PushGStateProxyPort(const KXString& name) {
  zov::Object proxy;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(proxy.Out()));
  return PushProxyPort(proxy.get(), name);
}

// A popped proxy is the caller's to release, which a caller of PopProxyPort must do itself.
void BaseLumapagePortContextHandler::PopAndReleaseProxyPort() { zov::Release(PopProxyPort()); }

}  // namespace lumapage
