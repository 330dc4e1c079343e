// Button events and the timing events that stand for them.

#include <array>
#include <utility>

#include "lumapage/facades/animation_utils.h"
#include "tessaryn/interactive.h"

namespace lumapage {
namespace {

// Read in both directions, so each event and each behavior may appear once; with a duplicate, the
// first row would win.
constexpr std::array<std::pair<std::int32_t, BehaviorEventID>, 4> kButtonEvents{{
    {kClick, behavior_events::kPress},
    {kRelease, behavior_events::kRelease},
    {kRollover, behavior_events::kRollover},
    {kRolloff, behavior_events::kRolloff},
}};

}  // namespace

std::int32_t EventCodeToBehaviorEventID(std::int32_t code) {
  for (const auto& [event, behavior] : kButtonEvents)
    if (event == code) return std::int32_t(behavior.Get());
  // An event without a row, such as a page event, becomes kNone.
  return std::int32_t(behavior_events::kNone.Get());
}

std::int32_t BehaviorEventIDToEventCode(std::int32_t id) {
  for (const auto& [event, behavior] : kButtonEvents)
    if (std::int32_t(behavior.Get()) == id) return event;
  return kNoEvent;
}

}  // namespace lumapage

namespace lumapage {

// Both ends belong to the range, widened by 1e-8 for rounding. For 0 to 1, 1.000000001 passes and
// 1.1 does not.
bool IsValueInRange(const double& value, const double& low, const double& high) {
  return low - 1e-8 <= value && value <= high + 1e-8;
}

bool IsSelfEventCode(const std::int32_t& code) { return code == kSelfClick || code == kSelfRollover; }

}  // namespace lumapage
