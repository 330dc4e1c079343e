#pragma once
// Inside the host only: the host's own binding to DRW, and small helpers over it.

#include <optional>

#include "drw/custom_port.h"
#include "tessaryn/geometry.h"
#include "tessaryn/ids.h"
#include "tessaryn/page_item.h"

class IDrawManager;
#include "zov/zov_handle.h"

namespace host::drawing {

// Binds the host to DRW once; false when the library cannot be reached.
bool BindDRW();

DRWMatrix ToDRW(const KXMatrix& matrix);
// A DRW failure as a host code: DRW's failure 1 is 259, cancelling stays 2, the rest 1.
ErrorCode ToErrorCode(ZOVError error);
// The device RGB colour space, shared.
ZOVObject RGBColorSpace();
// A linear or radial paint as a shading server, in the current user space, covering `bounds` when
// they are given; none for other paints.
ErrorCode NewGradientServer(const Paint& paint, zov::Object& server,
                            const std::optional<KXRect>& bounds = std::nullopt);

// The one draw manager: it keeps no state of its own.
IDrawManager* TheDrawManager();

}  // namespace host::drawing
