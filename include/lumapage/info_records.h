#pragma once
// Records that the drawing hands to the format ports inside DRW dictionaries.

#include <array>

#include "lumapage/graphics_ref_counted.h"
#include "zov/zov_core.h"

namespace lumapage {

namespace lumo {
// The matrix from a spread's coordinates to the stage, under "Matrix" of "Ts_Lumo_InitialMatrix".
struct MatrixInfo : GraphicsRefCountedObject {
  explicit MatrixInfo(const std::array<float, 6>& values) : matrix(values) {}
  std::array<float, 6> matrix;  // a, b, c, d, tx, ty
};
}  // namespace lumo

// Stores `object` under `key`; the dictionary holds a reference until the entry goes. A ZOV error of
// the dictionary is raised.
void SetDictionaryObjectEntry(ZOVObject dictionary, const char* key, GraphicsRefCountedObject* object);

}  // namespace lumapage
