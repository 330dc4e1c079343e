// Glyphs that are not live text: outlines of the glyph runs, filled with the text's paint.

#include "drw/drw_interfaces.h"
#include "shape_writer.h"
#include "tlf_run_writer.h"
#include "zdl_port.h"

namespace lumapage::zdl {
namespace {

DRWMatrix ToDRW(const KXMatrix& m) {
  return {float(m[0]), float(m[1]), float(m[2]), float(m[3]), float(m[4]), float(m[5])};
}

DRWMatrix Concat(const DRWMatrix& first, const DRWMatrix& then) {
  return {first.a * then.a + first.b * then.c,
          first.a * then.b + first.b * then.d,
          first.c * then.a + first.d * then.c,
          first.c * then.b + first.d * then.d,
          first.tx * then.a + first.ty * then.c + then.tx,
          first.tx * then.b + first.ty * then.d + then.ty};
}

}  // namespace

zov::CZOVError WriteGlyphOutlines(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                  const GState& state) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const auto& texts = zov::Procs<drw::TextProcs>();
  const DRWMatrix toDevice = Concat(ToDRW(matrix), state.GetMatrix());
  const std::uint32_t count = lists.GetNumText(textList);
  for (std::uint32_t i = 0; i < count; ++i) {
    zov::Object text, path;
    zov::Check(lists.GetNthText(textList, i, text.Out()));
    zov::Check(texts.GetOutlines(text.get(), &toDevice, nullptr, path.Out()));
    if (zov::CZOVError error = WriteFillShape(port, symbol, path.get(), state)) return error;
  }
  return port.GetZOVError();
}

zov::CZOVError WriteGlyphsAsText(ZDLPort& port, Symbol& symbol, ZOVObject textList, const KXMatrix& matrix,
                                 std::uint32_t paintMode, const GState& state) {
  (void)paintMode;
  return port.Guard([&] {
    if (zov::CZOVError error = WriteGlyphOutlines(port, symbol, textList, matrix, state))
      port.SetZOVError(error);
  });
}

}  // namespace lumapage::zdl
