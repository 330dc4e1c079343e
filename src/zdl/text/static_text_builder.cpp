#include "static_text_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drw/drw_interfaces.h"
#include "story_text_reader.h"
#include "tessaryn/unicode.h"
#include "text_runs.h"

namespace lumapage::zdl::text {
namespace {

constexpr std::size_t kShortestMap = 8;  // words
constexpr double kTolerance = 1e-8;
constexpr double kGapShare = 0.1;  // of the size: how far spacing may vary inside one record

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }

KXMatrix ToKX(const DRWMatrix& m) { return KXMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// One glyph run, read once.
struct Run {
  ZOVObject text = nullptr;
  zov::Object font;
  DRWMatrix charMatrix;
  std::vector<GlyphEntry> glyphs;
  zov::SharedBuffer utf16, mapBuffer;
  std::span<const std::uint64_t> map;
  zov::Object translator;

  bool Read(ZOVObject t) {
    text = t;
    const auto& texts = zov::Procs<drw::TextProcs>();
    if (texts.GetNumGlyphs(t) == 0) return false;
    zov::Object glyphBuffer, chars, groups;
    zov::Check(texts.GetGlyphs(t, glyphBuffer.Out(), chars.Out(), groups.Out()));
    const auto entries = zov::SharedBuffer::Share(glyphBuffer.get());
    glyphs.resize(entries.size() / sizeof(GlyphEntry));
    if (!glyphs.empty()) std::memcpy(glyphs.data(), entries.data(), glyphs.size() * sizeof(GlyphEntry));
    utf16 = zov::SharedBuffer::Share(chars.get());
    mapBuffer = zov::SharedBuffer::Share(groups.get());
    map = {reinterpret_cast<const std::uint64_t*>(mapBuffer.data()), mapBuffer.size() / 8};
    zov::Check(texts.GetFont(t, font.Out()));
    charMatrix = texts.GetCharMatrix(t);
    if (font) zov::Check(zov::Procs<drw::TranslatorProcs>().NewTranslator(font.get(), translator.Out()));
    return !glyphs.empty();
  }

  // Whether its characters can be read back: its own text, or else every glyph's printable ASCII
  // character.
  bool Readable() const {
    std::u32string decoded;
    if (DecodeUTF16Text(utf16.data(), utf16.size(), decoded)) return true;
    if (!translator) return false;
    const auto& translate = zov::Procs<drw::TranslatorProcs>();
    return std::all_of(glyphs.begin(), glyphs.end(), [&](const GlyphEntry& g) {
      const std::uint32_t c = translate.TranslateGlyphToCharacter(translator.get(), g.id);
      return c >= 0x20 && c <= 0x7E;
    });
  }

  // The glyph's characters: from the map, else from the font; none when neither knows them.
  std::u32string Characters(std::size_t i, bool& supplementary) const {
    std::u32string text;
    supplementary = false;
    if (CollectGlyphRangeText(map, utf16.bytes(), i, i + 1, text, supplementary)) return text;
    text.clear();
    const std::uint32_t c = translator ? zov::Procs<drw::TranslatorProcs>().TranslateGlyphToCharacter(
                                             translator.get(), glyphs[i].id)
                                       : 0;
    if (c >= 0x20 && c <= 0x7E) text.push_back(char32_t(c));
    return text;
  }
};

struct Chunk {
  std::size_t start = 0;
  double previousGap = 0;
  bool gapTaken = false;
  double gapSum = 0;
  std::size_t gapCount = 0;
  WideString text;
  std::uint32_t component = 0;  // of a composite font: the component that draws the chunk
};

// A composite font's glyph whose component is scaled and marked in the font's adjustment table as
// one that static text cannot set.
bool IsSpecialCompositeGlyph(ZOVObject font, std::uint32_t glyph) {
  const auto& fonts = zov::Procs<drw::FontDictProcs>();
  std::uint32_t component = 0;
  DRWMatrix m{};
  zov::Check(fonts.GetComponentIndexAndGlyphID(font, glyph, &component, nullptr));
  zov::Check(fonts.GetNthATCMatrix(font, component, &m));
  const KXMatrix matrix = ToKX(m);
  if (std::abs(matrix.GetXScale() - 1) <= kTolerance && std::abs(matrix.GetYScale() - 1) <= kTolerance)
    return false;
  const std::uint8_t* table = nullptr;
  std::uint32_t size = 0;
  zov::Check(fonts.GetATCCFMA(font, &table, &size));
  if (!table || size < 4 || table[0] != 0 || table[1] != 1 || table[2] != 0 || table[3] != 1) return false;
  const std::size_t at = 8 * std::size_t(component) + 11;
  return at < size && table[at] != 0;
}

}  // namespace

bool CollectGlyphRangeText(std::span<const std::uint64_t> map, std::span<const std::uint8_t> utf16,
                           std::size_t first, std::size_t end, std::u32string& text, bool& supplementary) {
  text.clear();
  supplementary = false;
  if (map.size() < kShortestMap || utf16.size() < 2) return false;
  const std::size_t units = utf16.size() / 2;
  auto unit = [&](std::size_t k) {
    return std::uint32_t(utf16[2 * k]) | (std::uint32_t(utf16[2 * k + 1]) << 8);
  };
  std::size_t word = 0;
  for (std::size_t glyph = 0; glyph < end && word < map.size(); ++glyph) {
    const std::uint64_t count = map[word++];
    for (std::uint64_t k = 0; k < count && word < map.size(); ++k) {
      const std::uint64_t offset = map[word++];
      if (glyph < first) continue;
      const std::size_t at = std::size_t(offset / 2);
      if (at >= units) continue;
      std::uint32_t c = unit(at);
      if (IsHighSurrogate(c)) {
        // A high surrogate with nothing after it is no character.
        if (at + 1 >= units) continue;
        c = (c - 0xD800) * 1024 + (unit(at + 1) - 0xDC00) + 0x10000;
        supplementary = true;
      }
      if (!UnicodeClass::IsIgnoredCharacter(char32_t(c))) text.push_back(char32_t(c));
    }
  }
  return !text.empty();
}

bool StaticTextRecordBuilder(ZOVObject textList, const KXMatrix& matrix, const GState& state,
                             IDataBase* document, bool vertical, std::vector<StaticTextRecord>& records,
                             ZOVObject outlines) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const auto& fonts = zov::Procs<drw::FontDictProcs>();
  // Only one run is read: a list of several goes as outlines rather than losing the others.
  if (lists.GetNumText(textList) != 1) return false;
  zov::Object first;
  zov::Check(lists.GetNthText(textList, 0, first.Out()));
  Run run;
  if (!run.Read(first.get()) || !run.font || !run.Readable()) return false;
  const KXMatrix charMatrix = ToKX(run.charMatrix);
  const double size = std::abs(charMatrix.GetYScale());
  if (std::abs(charMatrix.GetXScale() - size) >= kTolerance || size <= 0) return false;
  DRWFontDesc desc{};
  zov::Check(fonts.GetFontDesc(run.font.get(), &desc));
  if (desc.flags & kDRWFontNoStaticText) return false;
  // A character that its font lacks is drawn as the font's missing glyph, which no character of
  // static text would show.
  constexpr std::uint32_t kMissingGlyph = 0;
  if (std::any_of(run.glyphs.begin(), run.glyphs.end(),
                  [](const GlyphEntry& g) { return (g.id & 0xFFFF) == kMissingGlyph; }))
    return false;
  float ascent = 0.8f, descent = 0.2f, gap = 0;
  if (ZOVError error = fonts.GetPlatformHorizontalMetrics(run.font.get(), &ascent, &descent, &gap))
    zov::Release(error);

  // The host's font of the run: a composite font sets each chunk in one component's face.
  Ref<IFontManager> manager = QueryFontManager(document);
  Ref<IHostFont> hostFont = manager ? manager->QueryFontOfEngineFont(run.font.get()) : nullptr;
  const bool composite =
      hostFont ? hostFont->GetFontKind() == IHostFont::Kind::kComposite : desc.componentCount > 1;
  auto componentOf = [&](std::size_t i) {
    std::uint32_t component = 0;
    if (composite)
      zov::Check(fonts.GetComponentIndexAndGlyphID(run.font.get(), run.glyphs[i].id, &component, nullptr));
    return component;
  };
  // A plain font is named as its face calls itself.
  auto componentFont = [&](std::uint32_t component) {
    return hostFont && composite ? hostFont->QueryComponentFont(std::int32_t(component)) : nullptr;
  };
  auto componentName = [&](std::uint32_t component) {
    Ref<IHostFont> font = componentFont(component);
    return font ? font->GetFamilyName() : KXString(desc.family ? desc.family : "");
  };

  const DRWMatrix ctm = state.GetMatrix();
  const KXMatrix toOutput = matrix * ToKX(ctm);
  float rgb[4] = {0, 0, 0, 1};
  const PaintWithMatrix paint = state.GetPaint();
  double alpha = state.GetAlpha();
  if (paint.paint) {
    zov::Procs<drw::PaintProcs>().GetConstantColorValues(paint.paint.get(), rgb, 4);
    alpha *= double(zov::Procs<drw::PaintProcs>().GetConstantAlpha(paint.paint.get()));
  }
  const double tolerance = kGapShare * size;
  const std::size_t count = run.glyphs.size();

  // A record's characters stand upright in its own space, x to the right and y down the page. A
  // horizontal run's space is the text's own. An upright run of a vertical line is set turned into
  // the line, its glyphs down the run's x: the record's space is the run's without its em's scale
  // and turn, and a record stands where its first glyph's em box does, which the glyph's place
  // (its own origin, half its width left of the box's top centre) tells. A component of a
  // composite font draws through its own matrix after the run's: the record keeps that matrix's
  // scales over the run's, and its top follows the component's ascent.
  // The host's glyph places already hold a component's baseline shift, which only tells records
  // apart: where a record stands comes from the component's scales alone.
  auto chunkMatrix = [&](std::uint32_t component, bool withShift = true) {
    if (!composite) return charMatrix;
    DRWMatrix own{};
    zov::Check(fonts.GetNthATCMatrix(run.font.get(), component, &own));
    if (!withShift) own.tx = own.ty = 0;
    return ToKX(own) * charMatrix;
  };
  auto computeRunOrigin = [&](const KXMatrix& chunk, const GlyphEntry& g, StaticTextRecord& r) {
    auto rowLength = [](const KXMatrix& m, int row) { return std::hypot(m[2 * row], m[2 * row + 1]); };
    const double xs = rowLength(chunk, 0), ys = rowLength(chunk, 1);
    double xRatio = xs / rowLength(charMatrix, 0), yRatio = ys / rowLength(charMatrix, 1);
    if (vertical) std::swap(xRatio, yRatio);
    // The engine's em runs y up: the record's space turns it down the page.
    const KXMatrix unscaled(chunk[0] / xs, chunk[1] / xs, -chunk[2] / ys, -chunk[3] / ys, chunk[4], chunk[5]);
    const KXMatrix intoRecord = unscaled.Inverse();
    const double offset = double(ascent) * ys;
    KXPoint at{g.x, g.y};
    if (vertical) {
      const KXPoint mapped = intoRecord.Transform(at);
      const double halfWidth = double(fonts.GetGlyphAdvance(run.font.get(), g.id)) * size / 2;
      at = {mapped.x + halfWidth - xs / 2, mapped.y - offset};
    } else {
      if (g.y < -kTolerance) at = intoRecord.Transform(at);
      at.y -= offset;
    }
    // The record's matrix scales its own space by the ratios: the origin is given in that space,
    // so that the record stands where the host draws its first glyph.
    r.x = at.x / xRatio;
    r.y = at.y / yRatio;
    const KXMatrix own(unscaled[0] * xRatio, unscaled[1] * xRatio, unscaled[2] * yRatio, unscaled[3] * yRatio,
                       vertical ? chunk[4] : 0, vertical ? chunk[5] : 0);
    r.matrix = own * toOutput;
  };

  auto handBack = [&](std::size_t i) {
    const GlyphEntry& g = run.glyphs[i];
    MakeGlyphChunkText(run.font.get(), charMatrix, hostFont.get(), {g.id, g.x, g.y}, vertical, outlines);
  };
  auto flush = [&](const Chunk& chunk) {
    if (chunk.text.IsEmpty()) return;
    StaticTextRecord r;
    r.text = chunk.text;
    computeRunOrigin(chunkMatrix(chunk.component, false), run.glyphs[chunk.start], r);
    r.font = componentName(chunk.component);
    // Bold and italic are the face's: the component's in a composite font.
    Ref<IHostFont> face = componentFont(chunk.component);
    ZOVObject engine = face && face->GetEngineFont() ? face->GetEngineFont() : run.font.get();
    const std::uint32_t style = fonts.GetStyleCode(engine);
    r.pointSize = size;
    r.bold = style == kDRWBold || style == kDRWBoldItalic;
    r.italic = style == kDRWItalic || style == kDRWBoldItalic;
    r.letterSpacing = chunk.gapCount ? chunk.gapSum / double(chunk.gapCount) : 0;
    r.red = rgb[0];
    r.green = rgb[1];
    r.blue = rgb[2];
    r.alpha = float(alpha);
    records.push_back(std::move(r));
  };

  Chunk chunk{0};
  chunk.component = componentOf(0);
  for (std::size_t i = 0; i < count; ++i) {
    bool supplementary = false;
    const std::u32string chars = run.Characters(i, supplementary);
    const std::uint32_t component = componentOf(i);
    // A ligature, a character outside the basic plane, a glyph of unknown characters or one that
    // its composite font marks: drawn as an outline, and the record is split around it.
    if (chars.size() != 1 || supplementary ||
        (composite && IsSpecialCompositeGlyph(run.font.get(), run.glyphs[i].id))) {
      flush(chunk);
      handBack(i);
      chunk = Chunk{i + 1};
      if (i + 1 < count) chunk.component = componentOf(i + 1);
      continue;
    }
    // Another component font, or one drawn at another size, scale or shift, starts a record of its
    // own.
    if (i > chunk.start && component != chunk.component &&
        (componentName(component) != componentName(chunk.component) ||
         chunkMatrix(component) != chunkMatrix(chunk.component))) {
      flush(chunk);
      chunk = Chunk{i};
      chunk.component = component;
    }
    if (i > chunk.start) {
      const GlyphEntry& p = run.glyphs[i - 1];
      // Upright glyphs go down their line, which runs along the run's x, by their vertical advance.
      const double advance = double(vertical ? fonts.GetGlyphVerticalAdvance(run.font.get(), p.id)
                                             : fonts.GetGlyphAdvance(run.font.get(), p.id)) *
                             size;
      const double g = double(run.glyphs[i].x - p.x) - std::abs(advance);
      // The first gap of a run is always taken; later ones must match the one before.
      const double slack = composite
                               ? kGapShare * std::hypot(chunkMatrix(component)[0], chunkMatrix(component)[1])
                               : tolerance;
      const bool fits = i == 1 || std::abs(g - chunk.previousGap) <= slack + kTolerance;
      if (!fits) {
        flush(chunk);
        chunk = Chunk{i};
        chunk.component = component;
      } else {
        chunk.previousGap = g;
        chunk.gapTaken = true;
        chunk.gapSum += g;
        ++chunk.gapCount;
      }
    }
    AppendCodePoint(chunk.text, chars.front());
    if (chars.front() == U'\t') {
      flush(chunk);
      chunk = Chunk{i + 1};
      if (i + 1 < count) chunk.component = componentOf(i + 1);
    }
  }
  flush(chunk);
  return true;
}

}  // namespace lumapage::zdl::text
