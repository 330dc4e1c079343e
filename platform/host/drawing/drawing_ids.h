#pragma once
// Inside the host only: the implementations and classes of drawing and text.

#include "tessaryn/ids.h"

namespace host {

inline constexpr ClassID kDrawingPortClass{0x7F100080};  // a port boss of the host's own

namespace impl {
inline constexpr ImplementationID kGraphicsPort{0x7F400001};
inline constexpr ImplementationID kDRWPortHolder{0x7F400002};
inline constexpr ImplementationID kDrawingSettings{0x7F400003};
inline constexpr ImplementationID kViewPortAttributes{0x7F400004};
inline constexpr ImplementationID kViewPort{0x7F400005};
inline constexpr ImplementationID kDrawEventDispatcher{0x7F400006};
inline constexpr ImplementationID kTextModel{0x7F400010};
}  // namespace impl

}  // namespace host
