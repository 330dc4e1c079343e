#pragma once
// The movie as the encoder keeps it until Export2: timelines of frames, characters and the
// placements that use them. Nothing is written before Export2, so late additions to earlier frames
// are kept; a finished shape is kept as the bytes of its definition, which are a fraction of its
// outlines.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drw/swf_interfaces.h"
#include "graphics.h"

namespace drwlib::swf {

inline constexpr std::uint32_t kMaxDepth = 65535;
inline constexpr std::uint32_t kMaxCharacterID = 65535;
// Glyph shapes are kept at this many pixels to the em.
inline constexpr double kGlyphEm = 1024;

struct RGBA {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct GradientStop {
  std::uint8_t ratio;
  RGBA color;
};

struct Character;

struct FillStyle {
  enum Kind : std::uint8_t {
    kSolid = 0x00,
    kLinear = 0x10,
    kRadial = 0x12,
    kFocal = 0x13,
    kClippedBitmap = 0x41,
    kHardClippedBitmap = 0x43
  };
  Kind kind = kSolid;
  RGBA color;
  DRWMatrix matrix;  // gradient square or bitmap pixels to shape twips
  std::vector<GradientStop> stops;
  float focal = 0;
  Character* bitmap = nullptr;
};

struct LineStyle {
  std::uint16_t width = 20;  // twips
  std::uint8_t cap = 0;      // 0 round, 1 none, 2 square
  std::uint8_t join = 0;     // 0 round, 1 bevel, 2 miter
  float miterLimit = 3;
  RGBA color;
};

// One outline of a shape, in twips with y down, painted by one style.
struct ShapePart {
  PathData path;
  std::optional<FillStyle> fill;
  std::optional<LineStyle> line;
};

struct Timeline;

struct Character {
  enum Kind { kShape, kBitmap, kSprite, kButton, kBinary };
  explicit Character(Kind k) : kind(k) {}
  virtual ~Character() = default;
  Kind kind;
  std::uint16_t id = 0;  // given when it is written
  bool written = false;
  bool open = false;  // a clip's or a button's definition has begun and not ended
};

struct ShapeCharacter : Character {
  ShapeCharacter() : Character(kShape) {}
  std::vector<ShapePart> parts;
  bool nonZero = true;
  // Once encoded (EncodeShape), the parts are gone: what follows the ID in the shape's definition,
  // and the bounds of what the parts paint, in twips.
  std::vector<std::uint8_t> encoded;
  DRWRect painted{1, 1, 0, 0};
};

struct BitmapCharacter : Character {
  BitmapCharacter() : Character(kBitmap) {}
  Ref<Image> image;
};

struct Placement {
  enum Op { kPlace, kRemove };
  Op op = kPlace;
  std::uint32_t depth = 0;
  Character* character = nullptr;
  // In the device space of the timeline's port (y up); turned over when written.
  std::optional<DRWMatrix> deviceMatrix;
  // Already in the movie's twips.
  std::optional<DRWMatrix> movieMatrix;
  bool colorTransform = false;
  float multiply[4] = {1, 1, 1, 1};  // r, g, b, a
  float add[4] = {0, 0, 0, 0};       // 0..255
  std::string name;
  std::uint32_t clipDepth = 0;
  std::uint32_t blendMode = 0;  // the movie's numbering; 0 = none
};

struct FrameData {
  std::vector<Placement> placements;
  std::vector<std::pair<Character*, std::string>> symbols;  // null = the main timeline
  std::vector<std::vector<std::uint8_t>> abcs;
  std::vector<Character*> definedHere;  // clips and buttons made on this frame
  std::uint32_t maxDepth = 0;
};

struct Timeline {
  std::vector<FrameData> frames;
  double height = 0;  // of the device space whose matrices the frames take
};

struct SpriteCharacter : Character {
  SpriteCharacter() : Character(kSprite) {}
  Timeline timeline;
};

struct ButtonCharacter : Character {
  ButtonCharacter() : Character(kButton) {}
  Character* up = nullptr;
  Character* over = nullptr;
  Character* down = nullptr;
  Character* hit = nullptr;
};

struct BinaryCharacter : Character {
  BinaryCharacter() : Character(kBinary) {}
  std::vector<std::uint8_t> bytes;
};

// Everything of one movie; every handle holds it.
struct Movie : ZOVObjectRec {
  float background[3] = {1, 1, 1};
  float tolerance = 5;  // twips by which a quadratic may stray from its cubic
  std::uint32_t width = 550, height = 400;
  float rate = 24;
  bool network = false;
  std::uint32_t version = 10;
  std::uint32_t compression = kDRWSWFRasterAuto;
  std::uint32_t jpegQuality = 80;
  bool as3 = false;
  bool preserveGradients = false;
  Timeline main;
  std::vector<std::unique_ptr<Character>> characters;
  std::map<const Image*, BitmapCharacter*> bitmaps;
  std::map<std::pair<std::uint64_t, std::uint32_t>, ShapeCharacter*> glyphs;
  std::vector<Ref<Font>> fonts;  // keeps cached glyphs' fonts alive

  template <class T>
  T* Add() {
    auto made = std::make_unique<T>();
    T* raw = made.get();
    characters.push_back(std::move(made));
    return raw;
  }
  BitmapCharacter* Bitmap(const Ref<Image>& image);
};

// The handles the client holds.
struct AnimationHandle : ZOVObjectRec {
  Ref<Movie> movie;
  ZOVError exportError = nullptr;
  ~AnimationHandle() override { Release(exportError); }
};
struct FrameHandle : ZOVObjectRec {
  Ref<Movie> movie;
  Timeline* timeline = nullptr;
  std::size_t index = 0;
  FrameData& Data() const { return timeline->frames[index]; }
};
// A new handle on one frame of a timeline.
inline ZOVObject FrameOf(const Ref<Movie>& movie, Timeline* timeline, std::size_t index) {
  auto frame = Make<FrameHandle>();
  frame->movie = movie;
  frame->timeline = timeline;
  frame->index = index;
  return frame.Detach();
}
struct ClipHandle : ZOVObjectRec {
  Ref<Movie> movie;
  SpriteCharacter* sprite = nullptr;
};
struct ButtonHandle : ZOVObjectRec {
  Ref<Movie> movie;
  ButtonCharacter* button = nullptr;
};
struct ObjectHandle : ZOVObjectRec {
  Ref<Movie> movie;
  Character* character = nullptr;
  std::uint32_t depth = 0;
  std::optional<DRWMatrix> matrix;
  std::string name;
};
struct SymbolContext : ZOVObjectRec {
  explicit SymbolContext(const DRWSWFSymbolContextCallbacks& calls) : callbacks(calls) {}
  ~SymbolContext() override {
    if (callbacks.release) callbacks.release(callbacks.client);
  }
  DRWSWFSymbolContextCallbacks callbacks;
};

// Encodes a finished shape with the movie's curve tolerance as it is now and lets go of its parts;
// false (the parts kept) when the definition depends on other characters or cannot be written, so
// that writing the movie reports why.
bool EncodeShape(const Movie& movie, ShapeCharacter& shape);

// Writes the movie; the error tells why it could not.
ZOVError WriteMovie(Movie& movie, std::vector<std::uint8_t>& out);

// The movie's blend mode that composes a clip's children into one picture and changes nothing else.
inline constexpr std::uint32_t kLayerBlendMode = 2;
// The movie's blend mode that multiplies what lies below in the composed clip by the object's alpha.
inline constexpr std::uint32_t kAlphaBlendMode = 11;

// The movie's blend mode for a DRW one; 0 when it has none.
std::uint32_t MovieBlendMode(std::uint32_t drwMode);

}  // namespace drwlib::swf
