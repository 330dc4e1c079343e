#pragma once
// The page-transition facade and its kinds are the timing model's.

#include "lumapage/timing/page_transition.h"
