#pragma once
// Inside the host only: the layout view's pointer. A press on a handle of a selected item starts
// the handle's tracker, and the whole gesture up to the release is one command sequence; a press
// elsewhere selects the topmost item under the pointer, or nothing.

#include <memory>
#include <optional>
#include <string>

#include "tessaryn/command.h"
#include "tessaryn/tracker.h"

namespace host {

class PointerTool {
 public:
  enum class Event { kDown, kMove, kUp };
  struct Answer {
    bool tracking = false;  // a tracker holds the gesture
    std::string cursor;     // the pointer's shape over a handle, or empty
  };

  PointerTool() = default;
  PointerTool(const PointerTool&) = delete;
  PointerTool& operator=(const PointerTool&) = delete;
  ~PointerTool();

  // `at` is in the spread's coordinates. An error is a failure of the gesture's commands.
  ErrorCode Handle(Event event, const UIDRef& spread, KXPoint at, Answer& answer);
  bool InGesture() const { return sequence_ != nullptr; }
  // Ends an open gesture as a release where the pointer last was.
  ErrorCode EndGesture() { return InGesture() ? Release(last_) : kSuccess; }

 private:
  void Press(const UIDRef& spread, KXPoint at);
  ErrorCode Release(KXPoint at);
  static void SelectAt(const UIDRef& spread, KXPoint at);
  static std::string CursorAt(const UIDRef& spread, KXPoint at);

  std::unique_ptr<SequencePtr> sequence_;
  Ref<ITracker> tracker_;
  KXPoint last_;
};

}  // namespace host
