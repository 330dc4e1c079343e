/*
 * Measures how far one component font carries on through text in a composite font, and turns a
 * single placed glyph into a text object appended to a list. The measuring walks the text by whole
 * code points and compares component fonts by family name alone. The two jobs share no state.
 */
#include "text_runs.h"

#include <algorithm>
#include <span>

#include "drw/drw_interfaces.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl::text {
namespace {

// A pair counts only if both halves lie before `end`; otherwise the high half comes back alone as
// one unit. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600 in two units.
char32_t CodePointAt(const WideString& text, std::int32_t at, std::int32_t end, std::int32_t& units) {
  const char16_t high = text[std::size_t(at)];
  units = 1;
  if (high >= 0xD800 && high <= 0xDBFF && at + 1 < end) {
    const char16_t low = text[std::size_t(at) + 1];
    if (low >= 0xDC00 && low <= 0xDFFF) {
      units = 2;
      return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    }
  }
  return high;
}

KXString ComponentName(const IHostFont& font, char32_t c) {
  Ref<IHostFont> component = font.QueryComponentFont(font.GetComponentIndex(c));
  return component ? component->GetFamilyName() : KXString();
}

}  // namespace

ComponentFontRun ComponentFontRunLength(const WideString& text, const IHostFont& font, std::int32_t start,
                                        std::int32_t end) {
  end = std::min(end, std::int32_t(text.Length()));
  if (start < 0 || start >= end) return {start, 0};
  std::int32_t units = 1;
  const KXString first = ComponentName(font, CodePointAt(text, start, end, units));
  // The first character is counted here, so the loop compares only the later ones with its name.
  ComponentFontRun run{start + units, 1};
  while (run.end < end) {
    if (ComponentName(font, CodePointAt(text, run.end, end, units)) != first) break;
    run.end += units;
    ++run.count;
  }
  return run;
}

void MakeGlyphChunkText(ZOVObject fontDictionary, const KXMatrix& matrix, const IHostFont* font,
                        const GlyphEntry& glyph, bool vertical, ZOVObject list) {
  const DRWMatrix m{float(matrix[0]), float(matrix[1]), float(matrix[2]),
                    float(matrix[3]), float(matrix[4]), float(matrix[5])};
  // The host font's own engine font, when the font engine takes it for a font.
  ZOVObject engine = font ? font->GetEngineFont() : nullptr;
  DRWFontDesc desc{};
  // A nonzero result means the engine font was not accepted, so the glyph falls back to
  // `fontDictionary`; `desc` itself is not used further.
  if (engine && zov::Procs<drw::FontDictProcs>().GetFontDesc(engine, &desc)) engine = nullptr;
  const zov::SharedBuffer entry(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&glyph), sizeof glyph));
  zov::Object text;
  zov::Check(zov::Procs<drw::TextProcs>().NewGlyphText(engine ? engine : fontDictionary, &m, entry.get(),
                                                       vertical ? kGQTextVertical : 0, text.Out()));
  zov::Check(zov::Procs<drw::TextListProcs>().Append(list, text.get()));
}

}  // namespace lumapage::zdl::text
