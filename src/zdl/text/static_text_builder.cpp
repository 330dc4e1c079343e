#include "static_text_builder.h"

#include <cmath>
#include <cstring>

#include "drw/drw_interfaces.h"
#include "story_text_reader.h"
#include "tessaryn/unicode.h"

namespace lumapage::zdl::text {
namespace {

constexpr std::size_t kShortestMap = 8;  // words
constexpr double kTolerance = 1e-8;
constexpr double kGapShare = 0.1;  // of the size: how far spacing may vary inside one record

struct GlyphEntry {
  std::uint32_t id;
  float x, y;
};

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

  // The units that the map names for glyph `i`, however short the map.
  WideString RawCharacters(std::size_t i) const {
    WideString text;
    const std::size_t units = utf16.size() / 2;
    std::size_t word = 0;
    for (std::size_t glyph = 0; glyph <= i && word < map.size(); ++glyph) {
      const std::uint64_t n = map[word++];
      for (std::uint64_t k = 0; k < n && word < map.size(); ++k) {
        const std::size_t at = std::size_t(map[word++] / 2);
        if (glyph == i && at < units)
          text.Append(char16_t(utf16.data()[2 * at] | (utf16.data()[2 * at + 1] << 8)));
      }
    }
    return text;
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
};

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
                             std::vector<StaticTextRecord>& records, std::vector<zov::Object>& outlines) {
  const auto& lists = zov::Procs<drw::TextListProcs>();
  const auto& texts = zov::Procs<drw::TextProcs>();
  const auto& fonts = zov::Procs<drw::FontDictProcs>();
  // Only one run is read: a list of several goes as outlines rather than losing the others.
  if (lists.GetNumText(textList) != 1) return false;
  zov::Object first;
  zov::Check(lists.GetNthText(textList, 0, first.Out()));
  Run run;
  if (!run.Read(first.get()) || !run.font) return false;
  const KXMatrix charMatrix = ToKX(run.charMatrix);
  const double size = std::abs(charMatrix.GetYScale());
  if (std::abs(charMatrix.GetXScale() - size) >= kTolerance || size <= 0) return false;
  DRWFontDesc desc{};
  zov::Check(fonts.GetFontDesc(run.font.get(), &desc));
  if (desc.flags & 0x20000) return false;
  float ascent = 0.8f, descent = 0.2f, gap = 0;
  if (ZOVError error = fonts.GetPlatformHorizontalMetrics(run.font.get(), &ascent, &descent, &gap))
    zov::Release(error);

  const DRWMatrix ctm = state.GetMatrix();
  const KXMatrix toOutput = matrix * ToKX(ctm);
  const std::uint32_t style = fonts.GetStyleCode(run.font.get());
  float rgb[4] = {0, 0, 0, 1};
  const PaintWithMatrix paint = state.GetPaint();
  double alpha = state.GetAlpha();
  if (paint.paint) {
    zov::Procs<drw::PaintProcs>().GetConstantColorValues(paint.paint.get(), rgb, 4);
    alpha *= double(zov::Procs<drw::PaintProcs>().GetConstantAlpha(paint.paint.get()));
  }
  const double tolerance = kGapShare * size;
  const std::size_t count = run.glyphs.size();

  auto handBack = [&](std::size_t i, const std::u32string& chars) {
    WideString text;
    for (char32_t c : chars) AppendCodePoint(text, c);
    // A glyph whose characters neither the map nor the font could tell is drawn from its
    // characters in the run all the same.
    if (text.IsEmpty()) text = run.RawCharacters(i);
    zov::Object glyph;
    if (!text.IsEmpty())
      zov::Check(texts.NewText(run.font.get(), text.GrabUTF16Buffer(), std::uint32_t(text.Length()),
                               &run.charMatrix, run.glyphs[i].x, run.glyphs[i].y, glyph.Out()));
    if (glyph) outlines.push_back(std::move(glyph));
  };
  auto flush = [&](const Chunk& chunk) {
    if (chunk.text.IsEmpty()) return;
    StaticTextRecord r;
    r.text = chunk.text;
    r.x = run.glyphs[chunk.start].x;
    r.y = run.glyphs[chunk.start].y - double(ascent) * size;
    r.font = KXString(desc.family ? desc.family : "");
    r.pointSize = size;
    r.bold = style == 2 || style == 3;
    r.italic = style == 1 || style == 3;
    r.matrix = toOutput;
    r.letterSpacing = chunk.gapCount ? chunk.gapSum / double(chunk.gapCount) : 0;
    r.red = rgb[0];
    r.green = rgb[1];
    r.blue = rgb[2];
    r.alpha = float(alpha);
    records.push_back(std::move(r));
  };

  Chunk chunk;
  for (std::size_t i = 0; i < count; ++i) {
    bool supplementary = false;
    const std::u32string chars = run.Characters(i, supplementary);
    // A ligature, a character outside the basic plane, or a glyph of unknown characters: drawn
    // as an outline, and the record is split around it.
    if (chars.size() != 1 || supplementary) {
      flush(chunk);
      handBack(i, chars);
      chunk = Chunk{i + 1};
      continue;
    }
    if (i > chunk.start) {
      const GlyphEntry& p = run.glyphs[i - 1];
      const double advance = double(fonts.GetGlyphAdvance(run.font.get(), p.id)) * size;
      const double g = double(run.glyphs[i].x - p.x) - std::abs(advance);
      // The first gap of a run is always taken; later ones must match the one before.
      const bool fits = i == 1 || std::abs(g - chunk.previousGap) <= tolerance + kTolerance;
      if (!fits) {
        flush(chunk);
        chunk = Chunk{i};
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
    }
  }
  flush(chunk);
  return true;
}

}  // namespace lumapage::zdl::text
