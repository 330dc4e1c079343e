/*
 * Looks up DRW procedure tables and wraps their creating calls, so that a test gets a color, path
 * or box in one expression. The helpers reach their tables through P, so BindDRW has to run first,
 * as a fixture's SetUp or a test's first line does. New objects come back as owning handles, and
 * status results go through zov::Check.
 */
#pragma once
// DRW bound for a test, and the few objects that the tests paint with.

#include <gtest/gtest.h>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "zov/zov_binding.h"
#include "zov/zov_handle.h"

namespace lumapage::testing {

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

inline void BindDRW() { ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure)); }

inline zov::Object RGBSpace(bool alpha = false) {
  zov::Object space;
  zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(
      kDRWRGB, kDRWColorSpaceStandard | (alpha ? kDRWColorSpaceAlpha : 0), space.Out()));
  return space;
}

inline zov::Object Color(float r, float g, float b) {
  const zov::Object space = RGBSpace();
  const float rgb[3] = {r, g, b};
  zov::Object paint;
  zov::Check(P<drw::PaintProcs>().NewConstantServer(space.get(), rgb, 3, paint.Out()));
  return paint;
}

inline zov::Object RectPath(float x0, float y0, float x1, float y1) {
  // The close takes a point too, the start again, so both arrays have five entries.
  const DRWPoint points[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  const std::uint32_t kinds[] = {kDRWMoveTo, kDRWLineTo, kDRWLineTo, kDRWLineTo, kDRWClosePath};
  zov::Object path;
  zov::Check(P<drw::PathProcs>().NewPath(points, kinds, 5, kDRWNonZero, path.Out()));
  return path;
}

// The box of a path, or of nothing: all zeros.
inline DRWRect Box(ZOVObject path) {
  DRWRect box{0, 0, 0, 0};
  if (path) zov::Check(P<drw::PathProcs>().GetBoundingBox(path, nullptr, &box));
  return box;
}

// The tolerance absorbs float rounding from matrix round trips.
inline void ExpectBox(const DRWRect& box, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(box.x0, x0, 1e-3);
  EXPECT_NEAR(box.y0, y0, 1e-3);
  EXPECT_NEAR(box.x1, x1, 1e-3);
  EXPECT_NEAR(box.y1, y1, 1e-3);
}

}  // namespace lumapage::testing
