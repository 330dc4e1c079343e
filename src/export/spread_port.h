#pragma once
// What the export step asks of a spread's port boss: its page announcement and its pending error.

#include "drw/drw_interfaces.h"
#include "lumapage/interactive_port_procs.h"
#include "tessaryn/geometry.h"
#include "tessaryn/uid.h"

namespace lumapage {

// Announces the item as a page to a port that carries the interactive procedures, and ends the page
// on every way out. The page procedures report nothing: what they answer is released unread.
class InteractivePage {
 public:
  InteractivePage(IKXUnknown* boss, const UIDRef& item, const DRWIntRect& bounds, bool prepared,
                  bool perLayer);
  ~InteractivePage();
  InteractivePage(const InteractivePage&) = delete;
  InteractivePage& operator=(const InteractivePage&) = delete;

 private:
  InteractivePortProcs procs_;
};

// The pending error of the boss's DRW port as a host code; 0x20501 when the boss has no port.
ErrorCode CheckBossPortError(IKXUnknown* boss);

DRWIntRect RoundOutward(const KXRect& rect);

}  // namespace lumapage
