#pragma once
// Records that the drawing hands to the format ports inside DRW dictionaries.

#include <array>
#include <cstdint>

#include "lumapage/graphics_ref_counted.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"
#include "zov/zov_core.h"

namespace lumapage {

namespace lumo {
// Every record that names an item starts with the item.
struct ItemInfo : GraphicsRefCountedObject {
  ItemInfo(IDataBase* itemDataBase, UID itemUID) : database(itemDataBase), uid(itemUID) {}
  IDataBase* database;
  UID uid;
};

// The matrix from a spread's coordinates to the stage, under "Matrix" of "Ts_Lumo_InitialMatrix".
struct MatrixInfo : GraphicsRefCountedObject {
  explicit MatrixInfo(const std::array<float, 6>& values) : matrix(values) {}
  std::array<float, 6> matrix;  // a, b, c, d, tx, ty
};
// What a hyperlink source does and how it looks, under "Info" of "Ts_Lumo_Hyperlink".
struct HyperlinkInfo : GraphicsRefCountedObject {
  std::uint32_t kind = 0;  // 0x15605 go to a URL, 0x1561C go to a page
  KXString url;
  IDataBase* destinationDataBase = nullptr;
  UID destination = kInvalidUID;
  KXRect area;
  KXMatrix matrix;
  std::int16_t border = 0;
  std::int32_t borderWidth = 0;
  IDataBase* borderColorDataBase = nullptr;
  UID borderColor = kInvalidUID;
  std::int32_t borderStyle = 0;
  std::int32_t highlight = 0;
  std::int16_t matrixFlag = 0;
};
}  // namespace lumo

// Stores `object` under `key`; the dictionary holds a reference until the entry goes. A ZOV error of
// the dictionary is raised.
void SetDictionaryObjectEntry(ZOVObject dictionary, const char* key, GraphicsRefCountedObject* object);

}  // namespace lumapage
