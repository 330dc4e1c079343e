#pragma once
// Package entries written through the host's stream interface.

#include "tessaryn/stream.h"

namespace xkxb {
class IKXBOutputStream;
}

namespace lumapage {

// A host write stream whose bytes go to `stream`, which it takes over; null for null.
Ref<IKXStream> CreateIKXStreamForTervaloStream(xkxb::IKXBOutputStream* stream);

}  // namespace lumapage
