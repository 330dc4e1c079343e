// The session's draw-event dispatcher: handlers of an event are called by priority, lowest first,
// and in the order they registered within one priority.

#include <algorithm>
#include <map>

#include "drawing/drawing_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/drawing.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/session.h"

namespace host {
namespace {

class DrawEventDispatcher : public CKXUnknown<IDrawEventDispatcher> {
 public:
  explicit DrawEventDispatcher(IBoss* boss) : CKXUnknown(boss) {}

  // A null handler is ignored. Registering a handler again for the same event moves it: the old
  // entry goes first, so an event holds a handler at most once, with its latest priority.
  void RegisterHandler(DrawEventID event, IDrwEvtHandler* handler, std::int32_t priority) override {
    if (!handler) return;
    UnregisterHandler(event, handler);
    auto& entries = handlers_[event];
    // upper_bound finds the first entry of a greater priority, which keeps the order of
    // registration among equals: with priorities 1, 5, 5 and 9, a new 5 goes in just before the 9.
    auto at = std::upper_bound(entries.begin(), entries.end(), priority,
                               [](std::int32_t p, const Entry& entry) { return p < entry.priority; });
    entries.insert(at, {Ref<IDrwEvtHandler>(handler), priority});
  }
  void UnregisterHandler(DrawEventID event, IDrwEvtHandler* handler) override {
    auto found = handlers_.find(event);
    if (found == handlers_.end()) return;
    // An emptied list stays in the map; Dispatch then returns 0 for it, as for an event that was
    // not registered.
    std::erase_if(found->second, [&](const Entry& entry) { return entry.handler.get() == handler; });
  }
  std::int32_t Dispatch(DrawEventID event, DrawEventData* data) override {
    auto found = handlers_.find(event);
    if (found == handlers_.end()) return 0;
    // A handler may unregister itself, or another one, while it handles the event.
    const std::vector<Entry> entries = found->second;
    // The loop runs over the copy, so a handler removed meanwhile is still called in this round
    // and one added waits for the next dispatch. The first result of 1 ends the event and keeps it
    // from the later handlers.
    for (const Entry& entry : entries)
      if (entry.handler->HandleEvent(event, data) == 1) return 1;
    return 0;
  }

  // Counts registrations: a handler registered for two events counts twice.
  std::size_t CountHandlers() const {
    std::size_t count = 0;
    for (const auto& [event, entries] : handlers_) count += entries.size();
    return count;
  }

 private:
  struct Entry {
    Ref<IDrwEvtHandler> handler;
    std::int32_t priority;
  };
  std::map<DrawEventID, std::vector<Entry>> handlers_;
};
TESSARYN_HOST_IMPLEMENTATION(DrawEventDispatcher, impl::kDrawEventDispatcher, false)

HostDeclaration dispatcherAddIn{[] {
  DeclareHostAddIn(kSessionClass, {{IDrawEventDispatcher::kDefaultIID, impl::kDrawEventDispatcher}});
}};

}  // namespace
}  // namespace host

std::size_t host::testing::CountDrawEventHandlers() {
  auto dispatcher = Query<IDrawEventDispatcher>(GetExecutionContextSession());
  auto* own = dynamic_cast<host::DrawEventDispatcher*>(dispatcher.get());
  return own ? own->CountHandlers() : 0;
}
