/*
 * Turns characters into positioned glyphs and glyphs into paths, and answers questions about
 * fonts. Fontconfig finds a font file, FreeType opens it for outlines and metrics, and HarfBuzz
 * opens the same file for shaping. Outlines are cached in units of one em, and a text's char
 * matrix scales them when its glyphs are placed. A composite font is a list of plain fonts: a
 * glyph ID holds the component's index in its upper 16 bits and that component's own glyph in the
 * lower 16. The functions reach callers through RegisterTextProcs.
 */
#include <fontconfig/fontconfig.h>

#include "font.h"
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "drw/drw_interfaces.h"
#include "font.h"
#include "graphics.h"
#include "modules.h"
#include "port.h"

namespace drwlib {

namespace {

// A configuration of the library's own, released at exit so that nothing of it outlives the process.
FcConfig* FontConfig() {
  // Loading scans the installed fonts, so it happens once, on first use. Callers borrow the
  // pointer and must not destroy it.
  static std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
  return config.get();
}

// One library serves each face that OpenFont makes. It stays open for the life of the process,
// because closing it would destroy those faces too. If initialisation fails the handle stays null,
// FT_New_Face reports an error and OpenFont returns null.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    FT_Init_FreeType(&made);
    return made;
  }();
  return library;
}

// The state that FreeType passes back to each callback below through its user pointer. The scale
// turns font units into ems: at 1000 units per em, x = 500 becomes 0.5. The last point is kept
// because FreeType gives a curve without its start, which OutlineConic needs.
struct OutlineBuilder {
  PathData path;
  double scale;
  DRWPoint last{};
  DRWPoint At(const FT_Vector* v) const { return {float(v->x * scale), float(v->y * scale)}; }
};

// FreeType announces the start of a contour but not its end, so each move closes the contour
// before it; GlyphOutline closes the final one. In all four callbacks a return of 0 tells FreeType
// to go on, and another value would stop the decomposition.
int OutlineMove(const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  builder->path.Close();
  builder->last = builder->At(to);
  builder->path.MoveTo(builder->last);
  return 0;
}
int OutlineLine(const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  builder->last = builder->At(to);
  builder->path.LineTo(builder->last);
  return 0;
}
// Paths hold cubic curves only, so a quadratic is raised to the cubic of the same shape, with each
// control point two thirds of the way from an end to the old one. From (0, 0) by (0.3, 0.6) to
// (0.6, 0), the controls become (0.2, 0.4) and (0.4, 0.4).
int OutlineConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  DRWPoint c = builder->At(control), p = builder->At(to), from = builder->last;
  builder->path.CurveTo({from.x + 2 * (c.x - from.x) / 3, from.y + 2 * (c.y - from.y) / 3},
                        {p.x + 2 * (c.x - p.x) / 3, p.y + 2 * (c.y - p.y) / 3}, p);
  builder->last = p;
  return 0;
}
int OutlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  builder->last = builder->At(to);
  builder->path.CurveTo(builder->At(c1), builder->At(c2), builder->last);
  return 0;
}

// Opens one face of a font file for FreeType and for HarfBuzz; the index picks the face in a file
// that holds several. Returns null if FreeType cannot open it, and FindFont turns that into an
// error.
Ref<Font> OpenFont(const std::string& file, int index) {
  auto font = Make<Font>();
  if (FT_New_Face(Library(), file.c_str(), index, &font->face) != 0) return nullptr;
  // HarfBuzz reads the font file itself, so that shaping does not depend on a FreeType size.
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, unsigned(index));
  font->shaper = hb_font_create(face);
  // HarfBuzz objects are reference counted: the font holds the face and the face holds the blob,
  // so the local references can go here without ending either.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  // With this scale HarfBuzz gives its positions in font units, and that is why ShapeRun and
  // GetGlyphVerticalAdvance divide by the units per em.
  hb_font_set_scale(font->shaper, font->face->units_per_EM, font->face->units_per_EM);
  font->family = font->face->family_name ? font->face->family_name : "";
  font->style = font->face->style_name ? font->face->style_name : "";
  const char* ps = FT_Get_Postscript_Name(font->face);
  // A font without a PostScript name goes by its family, which may itself be empty.
  font->postScriptName = ps ? ps : font->family;
  font->file = file;
  return font;
}

// The fallback of 1000 keeps the divisions by this value from dividing by zero when there is no
// face or the face gives no em size.
double UnitsPerEm(const Font& font) {
  return font.face && font.face->units_per_EM ? font.face->units_per_EM : 1000;
}

}  // namespace

// The key is the font's address, so it tells fonts apart only while they are alive; a later font
// may be given the address of one that was freed.
std::uint64_t FontKey(const Font& font) { return reinterpret_cast<std::uintptr_t>(&font); }

// Returns the outline of a glyph in ems, y upward, loading it on the first request. The cache sits
// in the component rather than the composite, so a plain font and the composites that share it use
// the same entries. The reference points into that cache.
const PathData& GlyphOutline(Font& font, std::uint32_t glyph) {
  Font& component = font.Component(glyph);
  // The upper half has served its purpose in choosing the component; FreeType and the cache know
  // only the component's own glyph ID.
  std::uint32_t id = glyph & 0xFFFF;
  if (auto found = component.outlines.find(id); found != component.outlines.end()) return found->second;
  OutlineBuilder builder{{}, 1.0 / UnitsPerEm(component)};
  builder.path.rule = kDRWNonZero;
  // Loading without scale gives coordinates in font units, so no size has to be set on the face
  // first. A glyph that fails to load, or that is not an outline, such as a bitmap, skips this
  // block and is cached as an empty path, so it is not tried again.
  if (component.face && FT_Load_Glyph(component.face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
      component.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The two zeros are FreeType's shift and delta: the coordinates arrive unaltered, and
    // OutlineBuilder does all the scaling.
    FT_Outline_Funcs funcs{OutlineMove, OutlineLine, OutlineConic, OutlineCubic, 0, 0};
    FT_Outline_Decompose(&component.face->glyph->outline, &funcs, &builder);
    builder.path.Close();
    // TrueType outlines wind the other way from PostScript ones; both fill under even-odd as well.
    if (component.face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) builder.path.rule = kDRWEvenOdd;
  }
  return component.outlines.emplace(id, std::move(builder.path)).first->second;
}

// Glyph positions had the char matrix applied during shaping, so they replace the matrix's
// translation instead of adding to it. With a = d = 12 and a glyph at (100, 50), the outline point
// (0.5, 0.7) lands at (106, 58.4).
PathData Text::Outline() const {
  PathData out;
  for (const Glyph& glyph : glyphs) {
    DRWMatrix place = charMatrix;
    place.tx = glyph.x;
    place.ty = glyph.y;
    out.Append(Transformed(GlyphOutline(*font, glyph.id), place));
  }
  // One rule has to serve for all the glyphs together. Under nonzero, glyphs of the same winding
  // that overlap fill as one shape, where even-odd would leave a hole.
  out.rule = kDRWNonZero;
  return out;
}

// Joins the outlines of all texts in a list; a null stroke means the filled shapes. The stroke is
// applied before the matrix, so the pen is transformed with the text: a line of width 1 under a
// scale of 2 comes out 2 wide.
PathData TextListOutline(const TextList& list, const DRWMatrix& matrix, const DRWStrokeParams* stroke) {
  PathData out;
  for (const Ref<Text>& text : list.texts) out.Append(text->Outline());
  if (stroke) out = StrokeOutline(out, *stroke);
  out = Transformed(out, matrix);
  out.rule = kDRWNonZero;
  return out;
}

namespace {

// The font features that the text options switch from their defaults.
std::vector<hb_feature_t> ShapingFeatures(std::uint32_t flags) {
  std::vector<hb_feature_t> features;
  // Each feature covers the whole buffer, from global start to global end. The length of -1 says
  // that the tag is a null-terminated string.
  auto set = [&](const char* tag, std::uint32_t value) {
    features.push_back({hb_tag_from_string(tag, -1), value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
  };
  if (flags & kGQTextNoKerning) set("kern", 0);
  // Turning ligatures off wins if both ligature flags are set. It covers all four kinds, while
  // turning them all on names only the discretionary and historical ones, because HarfBuzz applies
  // the standard and contextual ones by default.
  if (flags & kGQTextNoLigatures)
    for (const char* tag : {"liga", "clig", "dlig", "hlig"}) set(tag, 0);
  else if (flags & kGQTextAllLigatures)
    for (const char* tag : {"dlig", "hlig"}) set(tag, 1);
  return features;
}

// The direction that the text options give; invalid where it is left to the script.
hb_direction_t ShapingDirection(std::uint32_t flags) {
  // Vertical is tested first, so it overrides either horizontal direction.
  if (flags & kGQTextVertical) return HB_DIRECTION_TTB;
  if (flags & kGQTextRightToLeft) return HB_DIRECTION_RTL;
  if (flags & kGQTextLeftToRight) return HB_DIRECTION_LTR;
  return HB_DIRECTION_INVALID;
}

// Shapes `text` with one component; glyph IDs carry the component's index. The script and language
// are guessed, and so is the direction unless one is given. Answers whether the run went right to left.
bool ShapeRun(Font& font, std::uint32_t componentIndex, const std::u16string& text, std::size_t begin,
              std::size_t end, const DRWMatrix& em, hb_direction_t direction,
              const std::vector<hb_feature_t>& features, DRWPoint& pen, std::vector<Glyph>& out) {
  // HarfBuzz gets the whole text and a range within it, not a cut-out piece. It can then see the
  // neighbours of the run, which matters for scripts whose letters join, and the clusters it
  // reports index the whole text, as Track and GetGlyphs expect.
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), int(text.size()),
                      unsigned(begin), int(end - begin));
  hb_buffer_guess_segment_properties(buffer);
  // This has to follow the guess: the script and language still come from the text, and only the
  // direction is replaced.
  if (direction != HB_DIRECTION_INVALID) hb_buffer_set_direction(buffer, direction);
  const bool rightToLeft = hb_buffer_get_direction(buffer) == HB_DIRECTION_RTL;
  // Shaping works in place. Afterwards the buffer holds glyphs instead of characters, the
  // codepoint field is a glyph ID, and a right-to-left run stands in visual order, so its clusters
  // descend while the pen still advances to the right.
  hb_shape(font.shaper, buffer, features.data(), unsigned(features.size()));
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  double unit = 1.0 / UnitsPerEm(font);
  for (unsigned i = 0; i < count; ++i) {
    // The offset moves this glyph alone, and the advance below moves the pen for those that
    // follow. Both go through the linear part of the matrix: at 1000 units per em with a = 12, an
    // advance of 600 moves the pen by 7.2.
    DRWPoint offset{float(positions[i].x_offset * unit), float(positions[i].y_offset * unit)};
    // Glyph 5 of component 1 becomes 0x10005. For a plain font the index is 0 and the ID is left
    // as it was.
    out.push_back({(componentIndex << 16) | info[i].codepoint, pen.x + em.a * offset.x + em.c * offset.y,
                   pen.y + em.b * offset.x + em.d * offset.y, info[i].cluster});
    DRWPoint advance{float(positions[i].x_advance * unit), float(positions[i].y_advance * unit)};
    pen.x += em.a * advance.x + em.c * advance.y;
    pen.y += em.b * advance.x + em.d * advance.y;
  }
  hb_buffer_destroy(buffer);
  return rightToLeft;
}

// Widens every cluster of the shaped glyphs by `tracking` ems along the direction of the pen: after
// each cluster, or before it when the text runs right to left. Answers the number of clusters.
std::size_t Track(std::vector<Glyph>& glyphs, float tracking, const DRWMatrix& em, bool vertical,
                  bool rightToLeft, DRWPoint& pen) {
  // Vertical text runs down the em's y axis, hence the minus signs. With tracking 0.1 and a = 10
  // the step is 1: three clusters shift by 0, 1 and 2 from left to right, or by 1, 2 and 3 from
  // right to left, and the pen moves by 3 either way.
  const DRWPoint step =
      vertical ? DRWPoint{-em.c * tracking, -em.d * tracking} : DRWPoint{em.a * tracking, em.b * tracking};
  DRWPoint shift{0, 0};
  std::size_t clusters = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Glyphs of one cluster, such as a letter and its accent, must keep their places relative to
    // each other, so the shift grows only where the cluster changes.
    const bool starts = i == 0 || glyphs[i].cluster != glyphs[i - 1].cluster;
    if (starts && (rightToLeft || i > 0)) {
      shift.x += step.x;
      shift.y += step.y;
    }
    clusters += starts;
    glyphs[i].x += shift.x;
    glyphs[i].y += shift.y;
  }
  // From left to right the space after the last cluster is still owed to the pen. With no glyphs
  // nothing is owed, and the pen stays where it was.
  if (!rightToLeft && !glyphs.empty()) {
    shift.x += step.x;
    shift.y += step.y;
  }
  pen.x += shift.x;
  pen.y += shift.y;
  return clusters;
}

// FreeType answers 0, the glyph for missing characters, when the character map has no entry.
bool Covers(const Font& font, char32_t character) {
  return font.face && FT_Get_Char_Index(font.face, FT_ULong(character)) != 0;
}

// The component that draws `c`: the one its range names, else the first that has a glyph for it.
std::uint32_t ComponentOf(const Font& font, char32_t c) {
  if (!font.ranges.empty()) {
    // Both ends of a range are included and the first range that matches wins, so the order of the
    // ranges matters. A character outside all of them goes to component 0.
    for (const GQCharacterRange& range : font.ranges)
      if (c >= range.first && c <= range.last) return range.component;
    return 0;
  }
  // The loop stops at the last component without testing it, so the return line tests once more.
  // If no component has the character, component 0 draws its missing-character glyph. There must
  // be at least one component, which NewCompositeFont ensures.
  std::uint32_t component = 0;
  while (component + 1 < font.components.size() && !Covers(*font.components[component], c)) ++component;
  return Covers(*font.components[component], c) ? component : 0;
}

namespace text {

// Shapes a string into a new Text whose glyphs start at (x, y). The length counts UTF-16 units,
// not characters, and null options stand for the defaults. All arguments are checked before
// anything is made.
ZOVError NewTextWithOptions(ZOVObject fontObject, const char16_t* characters, std::uint32_t length,
                            const DRWMatrix* charMatrix, float x, float y, const GQTextOptions* options,
                            ZOVObject* out) {
  Font* font = As<Font>(fontObject);
  if (!font) return WrongObject("font");
  // A null string is accepted as long as the length is 0.
  if (!out || (length && !characters) || !charMatrix)
    return BadArgument("NewText needs text and a char matrix");
  const GQTextOptions settings = options ? *options : GQTextOptions{};
  // Unknown bits are refused, so a caller learns that an option has no effect here instead of
  // having it silently ignored.
  if (settings.flags & ~kGQTextKnownFlags) return BadArgument("unknown text options");
  if ((settings.flags & kGQTextLeftToRight) && (settings.flags & kGQTextRightToLeft))
    return BadArgument("text is shaped either left to right or right to left, not both");
  // An infinite or undefined tracking would spread through Track into the glyph positions and the
  // advance.
  if (!std::isfinite(settings.tracking)) return BadArgument("tracking is not a number");
  return Guard([&] {
    auto held = Make<Text>();
    held->font = Ref<Font>::Share(font);
    held->charMatrix = *charMatrix;
    held->vertical = (settings.flags & kGQTextVertical) != 0;
    held->characters.assign(characters, characters + length);
    // Every run is given the same pen by reference, so each one starts where the run before it
    // ended.
    DRWPoint pen{x, y};
    const std::u16string& chars = held->characters;
    const std::vector<hb_feature_t> features = ShapingFeatures(settings.flags);
    const hb_direction_t direction = ShapingDirection(settings.flags);
    bool rightToLeft = false;
    if (!font->Composite()) {
      rightToLeft =
          ShapeRun(*font, 0, chars, 0, chars.size(), *charMatrix, direction, features, pen, held->glyphs);
    } else {
      // Runs of characters that take the same component.
      std::size_t begin = 0;
      std::uint32_t current = 0;
      for (std::size_t i = 0; i < chars.size();) {
        char32_t c = chars[i];
        std::size_t width = 1;
        // A surrogate pair is joined so that ComponentOf sees the real character: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. The width of 2 keeps both halves in one run. A high
        // surrogate at the very end is looked up as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars.size()) {
          c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
          width = 2;
        }
        const std::uint32_t component = ComponentOf(*font, c);
        // The first test matters at the start of the text, where the current component has not
        // been set by any character yet. If two characters take component 0 and the third takes
        // component 1, units 0 to 2 are shaped here and a new run begins at 2.
        if (i > begin && component != current) {
          rightToLeft |= ShapeRun(*font->components[current], current, chars, begin, i, *charMatrix,
                                  direction, features, pen, held->glyphs);
          begin = i;
        }
        current = component;
        i += width;
      }
      // The loop shapes a run only when the next one begins, so the last is still waiting. An
      // empty text has none.
      if (begin < chars.size())
        rightToLeft |= ShapeRun(*font->components[current], current, chars, begin, chars.size(), *charMatrix,
                                direction, features, pen, held->glyphs);
    }
    // The advance is the straight distance from the start to the pen, whatever way the matrix
    // turns the text. It is taken before Track moves the pen, since tracking is added separately.
    float advance = std::hypot(pen.x - x, pen.y - y);
    if (settings.tracking != 0) {
      const DRWPoint axis =
          held->vertical ? DRWPoint{charMatrix->c, charMatrix->d} : DRWPoint{charMatrix->a, charMatrix->b};
      const std::size_t clusters =
          Track(held->glyphs, settings.tracking, *charMatrix, held->vertical, rightToLeft, pen);
      // Adding the tracking as a signed amount lets a negative value shorten the advance: 20 with
      // three clusters, tracking -0.1 and an axis of length 10 gives 17. The distance to the moved
      // pen could not go below zero.
      advance += float(clusters) * settings.tracking * std::hypot(axis.x, axis.y);
    }
    held->advance = advance;
    return Out(held, out);
  });
}

ZOVError NewText(ZOVObject fontObject, const char16_t* characters, std::uint32_t length,
                 const DRWMatrix* charMatrix, float x, float y, ZOVObject* out) {
  return NewTextWithOptions(fontObject, characters, length, charMatrix, x, y, nullptr, out);
}

// Makes a Text from glyphs that are already chosen and placed, without shaping. It stores no
// characters and computes no advance, and vertical is the only option that still means something.
ZOVError NewGlyphText(ZOVObject fontObject, const DRWMatrix* charMatrix, ZOVObject glyphs,
                      std::uint32_t flags, ZOVObject* out) {
  Font* font = As<Font>(fontObject);
  if (!font) return WrongObject("font");
  auto* entries = As<SharedBuffer>(glyphs);
  if (!entries) return WrongObject("shared buffer");
  if (!out || !charMatrix) return BadArgument("NewGlyphText needs a char matrix");
  if (flags & ~kGQTextVertical) return BadArgument("unknown text options");
  // An entry is a 32-bit glyph ID and two 32-bit floats, the layout that GetGlyphs writes. So 36
  // bytes are three glyphs, and 40 are refused.
  constexpr std::size_t kEntry = 12;
  if (entries->bytes.size() % kEntry) return BadArgument("glyph entries are 12 bytes each");
  return Guard([&] {
    auto held = Make<Text>();
    held->font = Ref<Font>::Share(font);
    held->charMatrix = *charMatrix;
    held->vertical = (flags & kGQTextVertical) != 0;
    for (std::size_t at = 0; at < entries->bytes.size(); at += kEntry) {
      Glyph glyph{};
      // Copying avoids reading numbers through a byte pointer that may not be aligned for them.
      // The bytes are taken in the machine's own order.
      std::memcpy(&glyph.id, &entries->bytes[at], 4);
      std::memcpy(&glyph.x, &entries->bytes[at + 4], 4);
      std::memcpy(&glyph.y, &entries->bytes[at + 8], 4);
      if (!std::isfinite(glyph.x) || !std::isfinite(glyph.y)) return BadArgument("a glyph lies nowhere");
      held->glyphs.push_back(glyph);
    }
    return Out(held, out);
  });
}

ZOVError GetFont(ZOVObject object, ZOVObject* font) {
  Text* held = As<Text>(object);
  if (!held) return WrongObject("text");
  if (!font) return BadArgument("no result");
  return Out(held->font, font);
}
// This getter and those after it that return a plain value cannot report an error, so an object
// that is not a text gives a default, zero or false.
DRWMatrix GetCharMatrix(ZOVObject object) {
  Text* held = As<Text>(object);
  return held ? held->charMatrix : DRWMatrix{};
}
std::uint32_t GetNumGlyphs(ZOVObject object) {
  Text* held = As<Text>(object);
  return held ? std::uint32_t(held->glyphs.size()) : 0;
}
float GetAdvance(ZOVObject object) {
  Text* held = As<Text>(object);
  return held ? held->advance : 0;
}
bool HasVertGlyphs(ZOVObject object) {
  Text* held = As<Text>(object);
  return held && held->vertical;
}

ZOVError GetBoundingBox(ZOVObject object, const DRWMatrix* matrix, DRWIntRect* bounds) {
  Text* held = As<Text>(object);
  if (!held) return WrongObject("text");
  if (!bounds) return BadArgument("no result");
  return Guard([&] {
    // The box is rounded outward so that it covers the whole outline: 1.2 to 5.1 becomes 1 to 6,
    // and -0.3 becomes -1. A box whose left edge lies beyond its right has nothing in it, and is
    // answered as all zeros.
    DRWRect box = Bounds(Transformed(held->Outline(), matrix ? *matrix : DRWMatrix{}));
    *bounds = box.x0 > box.x1 ? DRWIntRect{0, 0, 0, 0}
                              : DRWIntRect{std::int32_t(std::floor(box.x0)), std::int32_t(std::floor(box.y0)),
                                           std::int32_t(std::ceil(box.x1)), std::int32_t(std::ceil(box.y1))};
    return ZOVError{};
  });
}

ZOVError GetOutlines(ZOVObject object, const DRWMatrix* matrix, const DRWStrokeParams* stroke,
                     ZOVObject* path) {
  Text* held = As<Text>(object);
  if (!held) return WrongObject("text");
  if (!path) return BadArgument("no result");
  return Guard([&] {
    // A list of one lets a single text share TextListOutline's order of stroke, then matrix.
    TextList one;
    one.texts.push_back(Ref<Text>::Share(held));
    return Out(NewPath(TextListOutline(one, matrix ? *matrix : DRWMatrix{}, stroke)), path);
  });
}

ZOVError WriteOutlines(ZOVObject object, std::uint32_t flags, ZOVObject sharedPath) {
  Text* held = As<Text>(object);
  if (!held) return WrongObject("text");
  auto* target = As<SharedBezierPath>(sharedPath);
  if (!target) return WrongObject("shared Bezier path");
  if (flags & ~kGQOutlinesScaled) return BadArgument("unknown outline flags");
  return Guard([&] {
    TextList one;
    one.texts.push_back(Ref<Text>::Share(held));
    float scale = (flags & kGQOutlinesScaled) ? kGQOutlineScale : 1;
    target->Assign(TextListOutline(one, {scale, 0, 0, scale, 0, 0}, nullptr));
    return ZOVError{};
  });
}

// Each of the three results is optional; a null pointer skips the work for it.
ZOVError GetGlyphs(ZOVObject object, ZOVObject* glyphs, ZOVObject* utf16, ZOVObject* map) {
  Text* held = As<Text>(object);
  if (!held) return WrongObject("text");
  return Guard([&] {
    auto append = [](std::vector<std::uint8_t>& bytes, const void* data, std::size_t size) {
      auto* p = static_cast<const std::uint8_t*>(data);
      bytes.insert(bytes.end(), p, p + size);
    };
    if (glyphs) {
      // {u32 ID, f32 x, f32 y} per glyph.
      auto buffer = Make<SharedBuffer>();
      for (const Glyph& glyph : held->glyphs) {
        append(buffer->bytes, &glyph.id, 4);
        append(buffer->bytes, &glyph.x, 4);
        append(buffer->bytes, &glyph.y, 4);
      }
      *glyphs = buffer.Detach();
    }
    if (utf16) {
      auto buffer = Make<SharedBuffer>();
      for (char16_t c : held->characters) {
        // The text is written low byte first on any machine, whereas glyph IDs, positions and the
        // map are copied in the machine's own order.
        std::uint8_t le[2] = {std::uint8_t(c & 0xFF), std::uint8_t(c >> 8)};
        append(buffer->bytes, le, 2);
      }
      *utf16 = buffer.Detach();
    }
    if (map) {
      // Per glyph: a count of characters, then the byte offset of each in the UTF-16 text.
      auto buffer = Make<SharedBuffer>();
      const auto& g = held->glyphs;
      for (std::size_t i = 0; i < g.size(); ++i) {
        // A cluster reaches to the next greater cluster found among all the glyphs, or to the end
        // of the text. The next glyph will not do, because clusters descend in right-to-left runs.
        // For five characters and clusters 0, 0, 2, 4 the counts are 2, 0, 2, 1 and the byte
        // offsets 0 2, none, 4 6, 8.
        std::uint32_t begin = g[i].cluster, end = std::uint32_t(held->characters.size());
        for (const Glyph& other : g)
          if (other.cluster > begin) end = std::min(end, other.cluster);
        // Only the first glyph of a cluster lists its characters, so that they are not counted
        // again for the others.
        bool firstOfCluster = i == 0 || g[i - 1].cluster != begin;
        std::uint64_t count = firstOfCluster ? end - begin : 0;
        append(buffer->bytes, &count, 8);
        for (std::uint64_t k = 0; k < count; ++k) {
          std::uint64_t offset = (begin + k) * 2;
          append(buffer->bytes, &offset, 8);
        }
      }
      *map = buffer.Detach();
    }
    return ZOVError{};
  });
}

}  // namespace text

namespace list {

ZOVError NewTextList(ZOVObject text, ZOVObject* out) {
  if (!out) return BadArgument("no result");
  // A null text is allowed and gives an empty list; another kind of object is refused.
  if (text && !As<Text>(text)) return WrongObject("text");
  auto held = Make<TextList>();
  if (text) held->texts.push_back(ShareAs<Text>(text));
  return Out(held, out);
}
ZOVError Append(ZOVObject object, ZOVObject text) {
  TextList* held = As<TextList>(object);
  if (!held) return WrongObject("text list");
  if (!As<Text>(text)) return WrongObject("text");
  return Guard([&] {
    held->texts.push_back(ShareAs<Text>(text));
    return ZOVError{};
  });
}
std::uint32_t GetNumText(ZOVObject object) {
  TextList* held = As<TextList>(object);
  return held ? std::uint32_t(held->texts.size()) : 0;
}
ZOVError GetNthText(ZOVObject object, std::uint32_t index, ZOVObject* text) {
  TextList* held = As<TextList>(object);
  if (!held) return WrongObject("text list");
  if (!text || index >= held->texts.size()) return BadArgument("no such text");
  return Out(held->texts[index], text);
}

}  // namespace list

namespace font {

// Finds a font by family and, optionally, style. Results stay cached by the names asked for, so a
// repeated request gets the same Font and with it the outlines already loaded. A null style and an
// empty one share an entry, and failures are not cached.
ZOVError FindFont(const char* family, const char* style, ZOVObject* out) {
  if (!family || !out) return BadArgument("FindFont needs a family");
  static std::map<std::pair<std::string, std::string>, Ref<Font>> cache;
  std::pair<std::string, std::string> key{family, style ? style : ""};
  if (auto found = cache.find(key); found != cache.end()) return Out(found->second, out);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (style && *style) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  // Fontconfig expects both substitutions before a match. The match is the nearest font it has, so
  // success does not mean that the family asked for is installed.
  FcConfigSubstitute(FontConfig(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(FontConfig(), pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return MakeError(zov::ErrorID::kFailure, std::string("no font for ") + family);
  FcChar8* file = nullptr;
  int index = 0;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // The file name belongs to the match, so the font has to be opened before the match is
  // destroyed.
  Ref<Font> font = file ? OpenFont(reinterpret_cast<const char*>(file), index) : nullptr;
  FcPatternDestroy(match);
  if (!font) return MakeError(zov::ErrorID::kFailure, std::string("cannot open a font for ") + family);
  cache.emplace(key, font);
  return Out(font, out);
}

ZOVError NewCompositeFont(const ZOVObject* components, std::uint32_t count, ZOVObject* out) {
  // The component index must fit in the upper 16 bits of a glyph ID, which bounds the count.
  if (!components || count == 0 || count > 0xFFFF || !out)
    return BadArgument("a composite font needs components");
  auto font = Make<Font>();
  for (std::uint32_t i = 0; i < count; ++i) {
    Font* component = As<Font>(components[i]);
    // A composite cannot be a component, since a glyph ID has room for one index only.
    if (!component || component->Composite()) return WrongObject("plain font");
    font->components.push_back(Ref<Font>::Share(component));
  }
  const Font& base = *font->components.front();
  font->family = base.family;
  font->style = base.style;
  font->postScriptName = base.postScriptName + "-Composite";
  // A header 0, 1, 0, 1, then eight bytes per component whose last says that it is the base font.
  font->atccfma = {0, 1, 0, 1};
  // Two components give 4 + 16 = 20 bytes, with a 1 at offset 11 for the first and a 0 at offset
  // 19 for the second.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t record[8] = {0, 0, 0, 0, 0, 0, 0, std::uint8_t(i == 0)};
    font->atccfma.insert(font->atccfma.end(), record, record + 8);
  }
  return Out(font, out);
}

ZOVError NewRangedCompositeFont(const ZOVObject* components, std::uint32_t count,
                                const GQCharacterRange* ranges, std::uint32_t rangeCount, ZOVObject* out) {
  if (rangeCount && !ranges) return BadArgument("no ranges");
  // Checking here lets ComponentOf use a range's component as an index without testing it, and a
  // refusal comes before there is a font to release. With no ranges at all, ComponentOf chooses by
  // which component has the glyph.
  for (std::uint32_t i = 0; i < rangeCount; ++i)
    if (ranges[i].first > ranges[i].last || ranges[i].component >= count)
      return BadArgument("a range names no component");
  ZOVObject made = nullptr;
  if (ZOVError error = NewCompositeFont(components, count, &made)) return error;
  As<Font>(made)->ranges.assign(ranges, ranges + rangeCount);
  *out = made;
  return nullptr;
}

ZOVError GetFontDesc(ZOVObject object, DRWFontDesc* desc) {
  Font* held = As<Font>(object);
  if (!held) return WrongObject("font");
  if (!desc) return BadArgument("no result");
  // A composite answers for its face through its first component, but gives its own names. The
  // name pointers in the result refer to strings inside the font and last no longer than it does.
  const Font& base = held->Composite() ? *held->components.front() : *held;
  // Fonts that forbid embedding may not become static text.
  bool restricted = base.face && (FT_Get_FSType_Flags(base.face) & FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING);
  *desc = {held->family.c_str(),
           held->style.c_str(),
           held->postScriptName.c_str(),
           restricted ? kDRWFontNoStaticText : 0u,
           held->StyleCode(),
           std::uint32_t(held->Composite() ? held->components.size() : 1),
           float(UnitsPerEm(base))};
  return nullptr;
}

ZOVError GetComponentIndexAndGlyphID(ZOVObject object, std::uint32_t glyph, std::uint32_t* component,
                                     std::uint32_t* componentGlyph) {
  Font* held = As<Font>(object);
  if (!held) return WrongObject("font");
  // Undoes the packing of ShapeRun: 0x10005 in a composite is component 1, glyph 5.
  if (component) *component = held->Composite() ? glyph >> 16 : 0;
  if (componentGlyph) *componentGlyph = glyph & 0xFFFF;
  return nullptr;
}

ZOVError GetNthATCMatrix(ZOVObject object, std::uint32_t component, DRWMatrix* matrix) {
  Font* held = As<Font>(object);
  if (!held) return WrongObject("font");
  // A plain font has an empty component list but counts as one component, so index 0 is valid for
  // it.
  if (component >= std::max<std::size_t>(1, held->components.size())) return BadArgument("no such component");
  if (matrix) *matrix = {};
  return nullptr;
}

ZOVError GetATCCFMA(ZOVObject object, const std::uint8_t** bytes, std::uint32_t* size) {
  Font* held = As<Font>(object);
  if (!held) return WrongObject("font");
  // The caller borrows these bytes from the font. A font without them gives null and a size of 0.
  if (bytes) *bytes = held->atccfma.empty() ? nullptr : held->atccfma.data();
  if (size) *size = std::uint32_t(held->atccfma.size());
  return nullptr;
}

ZOVError GetPlatformHorizontalMetrics(ZOVObject object, float* ascent, float* descent, float* lineGap) {
  Font* held = As<Font>(object);
  if (!held) return WrongObject("font");
  const Font& base = held->Composite() ? *held->components.front() : *held;
  double unit = 1.0 / UnitsPerEm(base);
  if (ascent) *ascent = float(base.face->ascender * unit);
  // FreeType measures the descender as negative below the baseline, so the sign is turned to give
  // a depth. With 1000 units per em, ascender 800, descender -200 and height 1200, the results are
  // 0.8, 0.2 and a line gap of 0.2.
  if (descent) *descent = float(-base.face->descender * unit);
  if (lineGap) *lineGap = float((base.face->height - base.face->ascender + base.face->descender) * unit);
  return nullptr;
}

// The top of a glyph above the baseline, in font units, or 0 when the font has no such character.
double GlyphTop(FT_Face face, FT_ULong character) {
  const FT_UInt glyph = FT_Get_Char_Index(face, character);
  // The load fills the face's single glyph slot, so the metrics must be read before another glyph
  // is loaded.
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
  return double(face->glyph->metrics.horiBearingY);
}

// From the OS/2 table (version 2 on), else from the glyphs "H" and "x" themselves.
ZOVError GetCapAndXHeight(ZOVObject object, float* capHeight, float* xHeight) {
  Font* held = As<Font>(object);
  if (!held) return WrongObject("font");
  const Font& base = held->Composite() ? *held->components.front() : *held;
  if (!base.face) return BadArgument("no face");
  const double unit = 1.0 / UnitsPerEm(base);
  double cap = 0, x = 0;
  // FreeType marks an absent table with version 0xFFFF, which would otherwise pass the test for
  // version 2.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(base.face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->version >= 2) {
    cap = os2->sCapHeight;
    x = os2->sxHeight;
  }
  // Each height falls back by itself, so a table with a cap height but a zero x-height has only
  // the x measured. A font without the letter gives 0.
  if (cap <= 0) cap = GlyphTop(base.face, 'H');
  if (x <= 0) x = GlyphTop(base.face, 'x');
  if (capHeight) *capHeight = float(cap * unit);
  if (xHeight) *xHeight = float(x * unit);
  return nullptr;
}

float GetGlyphAdvance(ZOVObject object, std::uint32_t glyph) {
  Font* held = As<Font>(object);
  if (!held) return 0;
  Font& component = held->Component(glyph);
  // Unscaled, the advance is in font units, so 600 at 1000 units per em answers 0.6.
  if (!component.face || FT_Load_Glyph(component.face, glyph & 0xFFFF, FT_LOAD_NO_SCALE) != 0) return 0;
  return float(component.face->glyph->advance.x / UnitsPerEm(component));
}

// How far an upright glyph moves the pen down a vertical line, in ems: what vertical shaping uses.
float GetGlyphVerticalAdvance(ZOVObject object, std::uint32_t glyph) {
  Font* held = As<Font>(object);
  if (!held) return 0;
  Font& component = held->Component(glyph);
  if (!component.shaper) return 0;
  // HarfBuzz counts upward as positive, so a move down is negative and the sign is turned: -1000
  // at 1000 units per em gives 1.
  return float(-hb_font_get_glyph_v_advance(component.shaper, glyph & 0xFFFF) / UnitsPerEm(component));
}

std::uint32_t GetStyleCode(ZOVObject object) {
  Font* held = As<Font>(object);
  return held ? held->StyleCode() : kDRWRegular;
}

}  // namespace font

namespace translator {

// Holds a reference to the font, so the font stays alive as long as its translator.
struct Translator : ZOVObjectRec {
  Ref<Font> font;
};
ZOVError NewTranslator(ZOVObject font, ZOVObject* out) {
  Font* held = As<Font>(font);
  if (!held) return WrongObject("font");
  if (!out) return BadArgument("no result");
  auto made = Make<Translator>();
  made->font = Ref<Font>::Share(held);
  return Out(made, out);
}
// The glyph of the component font that draws a glyph of the composite.
std::uint32_t TranslateGlyphID(ZOVObject object, std::uint32_t glyph) {
  Translator* held = As<Translator>(object);
  // A plain font's glyph, or any glyph when the object is not a translator, comes back unchanged.
  return held && held->font->Composite() ? glyph & 0xFFFF : glyph;
}
// The first character of the font's character map that names the glyph.
std::uint32_t TranslateGlyphToCharacter(ZOVObject object, std::uint32_t glyph) {
  Translator* held = As<Translator>(object);
  if (!held) return 0;
  FT_Face face = held->font->Component(glyph).face;
  if (!face) return 0;
  FT_UInt index = 0;
  // FreeType walks the character map in ascending order and sets the index to 0 at its end, so the
  // lowest character wins. A glyph that no character maps to gives 0.
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
    if (index == (glyph & 0xFFFF)) return std::uint32_t(c);
  return 0;
}

}  // namespace translator
}  // namespace

void RegisterTextProcs() {
// DRWLIB_NS names the namespace that holds the functions of the list after it, so it has to be
// redefined before each list.
#define DRWLIB_NS text
  DRWLIB_REGISTER_LIST(GQ_TEXT_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS list
  DRWLIB_REGISTER_LIST(GQ_TEXT_LIST_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS font
  DRWLIB_REGISTER_LIST(GQ_FONT_DICT_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS translator
  DRWLIB_REGISTER_LIST(GQ_TRANSLATOR_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
