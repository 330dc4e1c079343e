#pragma once
// Pictures as bitmap fills of shapes and as bitmap instances: each distinct image is stored once in
// the package and listed once in the library.

#include "graphics_state.h"
#include "symbol.h"

namespace lumapage::zdl {

class ZDLPort;

inline constexpr ErrorCode kImageWriteCancelled = 2;

// Width and height in twentieths of an image pixel.
GraphicsSmartPtr<ExternalObject> CreateBitmapObject(std::string name, std::string path,
                                                    std::uint32_t rasterFormat, std::uint32_t width,
                                                    std::uint32_t height);

// `matrix` maps image pixels into output space. They throw on a library failure.
zov::CZOVError WriteBitmapFill(ZDLPort& port, Symbol& symbol, ZOVObject image, const DRWMatrix& matrix);
zov::CZOVError WriteBitmapInstance(ZDLPort& port, Symbol& symbol, ZOVObject image, const DRWMatrix& matrix);

// a then b, in the row-vector convention of DRW matrices.
DRWMatrix Multiply(const DRWMatrix& a, const DRWMatrix& b);

}  // namespace lumapage::zdl
