#pragma once
// The library's drawing objects.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "object.h"

namespace drwlib {

struct Path : ZOVObjectRec {
  explicit Path(PathData path) : data(std::move(path)) {}
  PathData data;
  // GetPathData with the flattened flag keeps its answer here.
  PathData flattened;
};
Ref<Path> NewPath(PathData data);

// A path kept in the shared buffers that its reader holds.
struct SharedBezierPath : ZOVObjectRec {
  Ref<SharedBuffer> points = Make<SharedBuffer>(), kinds = Make<SharedBuffer>();
  void Assign(const PathData& path);
};

struct Profile : ZOVObjectRec {
  std::vector<std::uint8_t> bytes;
  std::uint32_t tag = 0;
};

struct ColorSpace : ZOVObjectRec {
  std::uint32_t family = kDRWRGB;
  bool alpha = false;
  Ref<Profile> profile;
  std::uint32_t ColorComponents() const { return family == kDRWGray ? 1 : 3; }
  std::uint32_t Components() const { return ColorComponents() + (alpha ? 1 : 0); }
};
Ref<ColorSpace> DeviceRGB(bool alpha = false);

struct Image;

// RGBA, 0..1, not premultiplied.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

struct Paint : ZOVObjectRec {
  virtual std::uint32_t Type() const = 0;
};
struct ConstantPaint : Paint {
  std::uint32_t Type() const override { return kDRWConstantPaint; }
  Ref<ColorSpace> space;
  std::vector<float> components;
  Color ToColor() const;
};
struct ImagePaint : Paint {
  std::uint32_t Type() const override { return kDRWImagePaint; }
  Ref<Image> image;
  DRWMatrix matrix;  // image space (pixels, y down from the bounds' origin) to user space
  std::uint32_t flags = 0;
};
struct ShadingPaint : Paint {
  std::uint32_t Type() const override { return kDRWShadingPaint; }
  DRWShadingRecord shading;
};
struct EPSPaint : Paint {
  ~EPSPaint() override;
  std::uint32_t Type() const override { return kDRWEPSPaint; }
  DRWEPSCallbacks callbacks{};
  DRWRect bounds{};
};
Ref<ConstantPaint> NewConstant(const Color& color);

struct SharedBuffer;

struct Image : ZOVObjectRec {
  DRWIntRect bounds{};
  std::uint32_t bitsPerPixel = 32;
  std::uint32_t byteWidth = 0;
  Ref<ColorSpace> space;
  Ref<SharedBuffer> pixels;
  bool hasDecode = false;
  float decode0 = 0, decode1 = 1;
  bool smooth = true;
  std::uint32_t encoding = kDRWRawEncoding;
  // What the pixels were decoded from, kept for formats that can carry it unchanged.
  Ref<SharedBuffer> original;

  std::int32_t Width() const { return bounds.x1 - bounds.x0; }
  std::int32_t Height() const { return bounds.y1 - bounds.y0; }
  std::uint8_t* Row(std::int32_t y);
  const std::uint8_t* Row(std::int32_t y) const;
  // Pixel (x, y) as RGBA 8-bit, not premultiplied, after the decode pair.
  void ReadRGBA(std::int32_t x, std::int32_t y, std::uint8_t rgba[4]) const;
  void WriteRGBA(std::int32_t x, std::int32_t y, const std::uint8_t rgba[4]);
  bool HasAlpha() const { return space && space->alpha; }
};
// Refuses sizes beyond kMaxImageSide on a side or kMaxImageBytes in all.
inline constexpr std::int32_t kMaxImageSide = 32768;
inline constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;
ZOVError NewImage(const DRWIntRect& bounds, std::uint32_t bitsPerPixel, Ref<ColorSpace> space,
                  Ref<Image>& out);

struct Dictionary : ZOVObjectRec {
  ~Dictionary() override;
  struct Entry {
    Ref<Atom> key;
    DRWDictionaryValue value;
  };
  std::map<std::string, Entry> entries;
  ZOVError Set(ZOVObject key, const DRWDictionaryValue* value);
  ZOVError Get(ZOVObject key, DRWDictionaryValue* value) const;
  void CopyFrom(const Dictionary& other);
};

// Fonts and texts.
struct Font;
struct Glyph {
  std::uint32_t id;       // component x 0x10000 + glyph of the component
  float x, y;             // in the text's space
  std::uint32_t cluster;  // index of its first UTF-16 unit
};
struct Text : ZOVObjectRec {
  Ref<Font> font;
  DRWMatrix charMatrix;
  std::u16string characters;
  std::vector<Glyph> glyphs;
  float advance = 0;
  bool vertical = false;  // shaped top to bottom, the glyphs upright
  // The outlines of all glyphs, in the text's space.
  PathData Outline() const;
};
struct TextList : ZOVObjectRec {
  std::vector<Ref<Text>> texts;
};
// The outline of a glyph in em units (y up, 1 = one em), cached per font.
const PathData& GlyphOutline(Font& font, std::uint32_t glyph);
std::uint64_t FontKey(const Font& font);

}  // namespace drwlib
