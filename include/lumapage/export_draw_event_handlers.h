#pragma once
// The draw-event handlers that an export installs for the length of its drawing.

#include "tessaryn/drawing.h"
#include "tessaryn/uid.h"

namespace lumapage {

// A handler registered with the session's dispatcher; unregistered when the holder goes. A handler
// that cannot be made leaves the holder empty and the export goes on without it.
class DrawEventHandlerHolder {
 public:
  DrawEventHandlerHolder() = default;
  DrawEventHandlerHolder(Ref<IDrwEvtHandler> handler, Ref<IDrawEventDispatcher> dispatcher);
  ~DrawEventHandlerHolder();
  DrawEventHandlerHolder(DrawEventHandlerHolder&& other) noexcept = default;
  DrawEventHandlerHolder& operator=(DrawEventHandlerHolder&& other) noexcept;

  explicit operator bool() const { return handler_ && dispatcher_; }

 private:
  void Unregister();

  Ref<IDrwEvtHandler> handler_;
  Ref<IDrawEventDispatcher> dispatcher_;
};

// A handler of `cls` (answering `IDrwEvtHandler`).
DrawEventHandlerHolder InstallDrawEventHandler(ClassID cls);
// The handler that lets the host draw only `items` and what contains them.
DrawEventHandlerHolder InstallSelectionDrawEventHandler(const UIDList& items);
// The handler that lets only the items of one document layer be drawn.
DrawEventHandlerHolder InstallLayerDrawEventHandler(const UIDRef& layer);
// The handler that lets only what lies on one page of its spread be drawn, its master's items too.
DrawEventHandlerHolder InstallPageDrawEventHandler(const UIDRef& page);

}  // namespace lumapage
