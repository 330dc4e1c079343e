#pragma once
// The text filter that an export puts on a DRW port before the host draws into it: text mode 1
// rasterises text frames, every other mode turns text into outlines (all of it with 2, none with 3,
// marked spans otherwise).

#include <cstdint>

#include "drw/custom_port.h"

class IDataBase;

namespace lumapage {

inline constexpr const char* kTextVectorizingFilter = "Ts_Lumo_TextVectorizing_DRWPort";
inline constexpr const char* kTextRasterizingFilter = "Ts_Lumo_TextRasterizing_DRWPort";

// Installs (or, for rasterising, updates) the filter; `port` is bound anew so that it sees the
// filter's procedures. False without a port.
bool InstallTextPortFilter(drw::PortHandle& port, std::int32_t textMode, IDataBase* document, double scale);

// The matrix that stands for a list of glyph runs, as outlined text records it: the character
// matrix of its only text, else a uniform scale by the largest scale of any text's; all zeros
// for a list without texts.
DRWMatrix GlyphRunListMatrix(ZOVObject list);

}  // namespace lumapage
