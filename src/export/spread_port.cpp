/*
 * Wraps the calls on a spread's port boss: a page opened and closed by an object's lifetime, the
 * port's pending error as a host code, and bounds widened to whole units.
 */
#include "spread_port.h"

#include <cmath>

#include "lumapage/error_conversion.h"
#include "lumapage/ids.h"
#include "lumapage/output_size.h"

namespace lumapage {
namespace {

void Unread(ZOVError answer) { [[maybe_unused]] const zov::CZOVError released(answer); }

}  // namespace

InteractivePage::InteractivePage(IKXUnknown* boss, const UIDRef& item, const DRWIntRect& bounds,
                                 bool prepared, bool perLayer)
    : procs_(InteractivePortProcs::FromPort(GetBossDRWPort(boss))) {
  // Without the interactive procedures, constructor and destructor both do nothing.
  if (procs_) Unread(procs_.BeginPage(item, bounds, prepared, perLayer));
}

InteractivePage::~InteractivePage() {
  if (procs_) Unread(procs_.EndPage());
}

ErrorCode CheckBossPortError(IKXUnknown* boss) {
  drw::PortHandle port = GetBossDRWPort(boss);
  if (!port) return kGenericFailure;
  return ConvertZOVError(zov::CZOVError(port->GetZOVError(port.get())));
}

DRWIntRect RoundOutward(const KXRect& r) {
  // Floor, unlike a plain cast, also moves negative edges outward: a left of -0.3 becomes -1, not
  // 0.
  return {std::int32_t(std::floor(r.left)), std::int32_t(std::floor(r.top)), std::int32_t(RoundUp(r.right)),
          std::int32_t(RoundUp(r.bottom))};
}

}  // namespace lumapage
