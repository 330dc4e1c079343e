#pragma once
// A font of FreeType and HarfBuzz, or a composite of such fonts.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <unordered_map>

#include "graphics.h"

namespace drwlib {

struct Font : ZOVObjectRec {
  ~Font() override {
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
  }
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  std::string family, style, postScriptName, file;
  std::vector<Ref<Font>> components;     // a composite font's; empty for a plain font
  std::vector<GQCharacterRange> ranges;  // a composite font's own choice of component, if any
  std::unordered_map<std::uint32_t, PathData> outlines;
  std::vector<std::uint8_t> atccfma;
  std::vector<DRWMatrix> componentMatrices;  // in ems of the text, one a component

  // The component's own matrix; the identity for a plain font.
  DRWMatrix ComponentMatrix(std::uint32_t glyph) const {
    const std::uint32_t index = glyph >> 16;
    return Composite() && index < componentMatrices.size() ? componentMatrices[index] : DRWMatrix{};
  }

  bool Composite() const { return !components.empty(); }
  Font& Component(std::uint32_t glyph) {
    std::uint32_t index = glyph >> 16;
    return Composite() && index < components.size() ? *components[index] : *this;
  }
  std::uint32_t StyleCode() const {
    const Font& base = Composite() ? *components.front() : *this;
    if (!base.face) return kDRWRegular;
    std::uint32_t code = 0;
    if (base.face->style_flags & FT_STYLE_FLAG_ITALIC) code |= kDRWItalic;
    if (base.face->style_flags & FT_STYLE_FLAG_BOLD) code |= kDRWBold;
    return code;
  }
};

}  // namespace drwlib
