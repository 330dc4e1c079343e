#pragma once
// The events that start timing sequences, as stored, scripted and exported.

#include <cstdint>

namespace lumapage {

enum EventCode : std::int32_t {
  kNoEvent = 0,
  kPageLoad = 1,  // state load in a multi-state-object state
  kPageClick = 2,
  kSelfClick = 3,
  kSelfRollover = 4,
  kClick = 5,
  kRelease = 6,
  kRollover = 7,
  kRolloff = 8,
};

// Host behaviour events.
inline constexpr std::int32_t kBehaviorNoEvent = 0x15600;

}  // namespace lumapage
