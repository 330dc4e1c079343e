#pragma once
// Inside the host only: the implementations and classes of drawing and text.

#include "tessaryn/ids.h"

namespace host {

inline constexpr ClassID kDrawingPortClass{0x7F100080};     // a port boss of the host's own
inline constexpr ClassID kFlattenerStyleClass{0x7F100090};  // in the application's database

namespace impl {
inline constexpr ImplementationID kGraphicsPort{0x7F500001};
inline constexpr ImplementationID kDRWPortHolder{0x7F500002};
inline constexpr ImplementationID kDrawingSettings{0x7F500003};
inline constexpr ImplementationID kViewPortAttributes{0x7F500004};
inline constexpr ImplementationID kViewPort{0x7F500005};
inline constexpr ImplementationID kDrawEventDispatcher{0x7F500006};
inline constexpr ImplementationID kDrawable{0x7F500007};
inline constexpr ImplementationID kTransparencyUtils{0x7F500008};
inline constexpr ImplementationID kTextModel{0x7F500010};
inline constexpr ImplementationID kHyphenationUtils{0x7F500011};
inline constexpr ImplementationID kFontManager{0x7F500012};
inline constexpr ImplementationID kSpecialCharacterUtils{0x7F500013};
inline constexpr ImplementationID kTextRenderingPrefs{0x7F500014};
inline constexpr ImplementationID kHyphenationLanguages{0x7F500015};
inline constexpr ImplementationID kHyphenationPrefs{0x7F500016};
inline constexpr ImplementationID kHyphenationProvider{0x7F500017};
inline constexpr ImplementationID kImageWriteUtils{0x7F500020};
}  // namespace impl

}  // namespace host
