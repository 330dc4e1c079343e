#pragma once
// Fills and strokes as shape elements of a symbol: one path and, inside it, a solid colour or a
// stroke. A stroke that a ZDL stroke cannot draw exactly becomes its filled outline.

#include "graphics_state.h"
#include "symbol.h"
#include "tervalo/kxb_error.h"

namespace lumapage::zdl {

class ZDLPort;

zov::CZOVError WriteFillShape(ZDLPort& port, Symbol& symbol, ZOVObject path, const GState& state);
zov::CZOVError WriteStrokeShape(ZDLPort& port, Symbol& symbol, ZOVObject path, const GState& state);
// A shape whose path, in the symbol's space, is filled with the picture; `matrix` maps its pixels
// there. Throws on a library failure.
void WritePictureShape(ZDLPort& port, Symbol& symbol, ZOVObject outputPath, ZOVObject image,
                       const DRWMatrix& matrix);

enum class StrokeVisibility { kInvisible = 0, kInside = 1, kPartlyClipped = 2 };
StrokeVisibility ClassifyStrokeVisibility(ZOVObject path, const GState& state);
bool PathNeedsStrokeOutline(ZOVObject path);
tvlo::CZDLStrokeAttr StrokeAttributes(const DRWStrokeParams& stroke, const DRWMatrix& matrix);
tvlo::CTVColor ColorValuesToCTVColor(const float* rgb);

}  // namespace lumapage::zdl
