#pragma once
// Values that cross DRW's procedure tables.

#include <cstdint>

#include "zov/zov_core.h"

// x' = a x + c y + tx, y' = b x + d y + ty.
struct DRWMatrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
struct DRWPoint {
  float x, y;
};
struct DRWRect {
  float x0, y0, x1, y1;
};
struct DRWIntRect {
  std::int32_t x0, y0, x1, y1;
};

// Points of a path carry one kind each; a curve takes three points (two controls and the end) and
// a close repeats its subpath's start.
enum DRWPathKind : std::uint32_t { kDRWMoveTo = 0, kDRWLineTo = 1, kDRWCurveTo = 2, kDRWClosePath = 3 };
enum DRWFillRule : std::uint32_t { kDRWNonZero = 0, kDRWEvenOdd = 1 };
// The flags word of a path, beside its fill rule in bit 0 (NewPath takes them together and
// GetPathData gives them back so): a path that only stands for an area, which no format writes out
// as geometry.
inline constexpr std::uint32_t kDRWPathAreaOnly = 2;
// GetPathData flag: curves come back as line segments.
inline constexpr std::uint32_t kDRWPathFlattened = 1;

enum DRWLineCap : std::uint32_t { kDRWButtCap = 0, kDRWRoundCap = 1, kDRWSquareCap = 2 };
enum DRWLineJoin : std::uint32_t { kDRWMiterJoin = 0, kDRWRoundJoin = 1, kDRWBevelJoin = 2 };

struct DRWStrokeParams {
  float width = 1;
  std::uint32_t cap = kDRWButtCap;
  std::uint32_t join = kDRWMiterJoin;
  float miterLimit = 10;
  std::uint32_t dashCount = 0;
  const float* dashes = nullptr;
  float dashPhase = 0;
};

enum DRWBlendMode : std::uint32_t {
  kDRWBlendNormal = 0,
  kDRWBlendMultiply = 1,
  kDRWBlendScreen = 2,
  kDRWBlendDifference = 3,
  kDRWBlendDarken = 4,
  kDRWBlendLighten = 5,
  kDRWBlendHardLight = 9,
  kDRWBlendOverlay = 10,
};

enum DRWPortKind : std::uint32_t {
  kDRWGStatePort = 0,
  kDRWRasterPort = 1,
  kDRWSWFPort = 3,
  kDRWFlatteningPort = 6,
};

// Paint kinds that GetType answers.
enum DRWPaintType : std::uint32_t {
  kDRWConstantPaint = 0,
  kDRWImagePaint = 1,
  kDRWShadingPaint = 5,
  kDRWEPSPaint = 6,
};

// Colour families of NewBaseColorSpace; flag 1 adds an alpha component, which comes FIRST in every
// colour and pixel of the space.
enum DRWColorFamily : std::uint32_t { kDRWGray = 0, kDRWRGB = 1 };
inline constexpr std::uint32_t kDRWColorSpaceStandard = 2;
inline constexpr std::uint32_t kDRWColorSpaceAlpha = 1;

// Image flags of the port's Image procedure.
inline constexpr std::uint32_t kDRWImageInvertDecode = 1 << 0;  // a mask image: becomes the alpha paint
inline constexpr std::uint32_t kDRWImageSmooth = 1 << 3;
inline constexpr std::uint32_t kDRWImageAsAlpha = 1 << 4;

// Show and TextClip flags.
inline constexpr std::uint32_t kDRWTextFill = 1;
inline constexpr std::uint32_t kDRWTextStroke = 2;
// WriteOutlines: the outlines in units of 1/4096 of the text's space, else in that space.
inline constexpr std::uint32_t kGQOutlinesScaled = 4;
inline constexpr float kGQOutlineScale = 4096;

// How NewTextWithOptions sets a text. Vertical: shaped top to bottom with the font's vertical
// metrics, the glyphs upright; the pen starts at the first glyph's vertical origin (the top centre
// of its em box) and goes along the em's downward axis; HasVertGlyphs answers yes. Tracking, in
// ems, is added to the advance of every cluster (after it, or before it in right-to-left text,
// where its room lies on its left), so a tracked run keeps its kerning and its joined forms.
inline constexpr std::uint32_t kGQTextVertical = 1;
// The font's kerning is left out; by default it is applied.
inline constexpr std::uint32_t kGQTextNoKerning = 2;
// Ligatures: none at all, or the discretionary and historical ones besides the standard ones
// (which are the default).
inline constexpr std::uint32_t kGQTextNoLigatures = 4;
inline constexpr std::uint32_t kGQTextAllLigatures = 8;
// The direction the text is shaped in: the caller's bidi level run's, which a run of digits or of
// mirrored marks cannot be told from its script. Without either, the direction is guessed from the
// script; vertical text runs top to bottom whatever these say. Both at once is an error.
inline constexpr std::uint32_t kGQTextLeftToRight = 16;
inline constexpr std::uint32_t kGQTextRightToLeft = 32;
inline constexpr std::uint32_t kGQTextKnownFlags = kGQTextVertical | kGQTextNoKerning | kGQTextNoLigatures |
                                                   kGQTextAllLigatures | kGQTextLeftToRight |
                                                   kGQTextRightToLeft;
struct GQTextOptions {
  std::uint32_t flags = 0;
  float tracking = 0;
};

// PortOptions(kDRWOptionAntialias, value): bit 0 of the value switches anti-aliasing on.
inline constexpr std::uint32_t kDRWOptionAntialias = 2;

enum DRWShadingKind : std::uint32_t { kDRWAxialShading = 2, kDRWRadialShading = 3 };
inline constexpr std::uint32_t kDRWMaxShadingStops = 16;
struct DRWShadingStop {
  float offset;
  float rgba[4];  // red, green, blue, alpha; 0..1
};
// Axial: from (x0, y0) to (x1, y1). Radial: circle (x0, y0, r0) to circle (x1, y1, r1).
struct DRWShadingRecord {
  std::uint32_t kind = kDRWAxialShading;
  float x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
  bool extendStart = true, extendEnd = true;
  std::uint32_t stopCount = 0;
  DRWShadingStop stops[kDRWMaxShadingStops];
  bool hasBounds = false;
  DRWRect bounds{};
};

// What a dictionary holds under a key.
enum DRWDictionaryKind : std::uint32_t { kDRWNone = 0, kDRWInteger = 1, kDRWPointer = 2, kDRWObject = 3 };
struct DRWDictionaryValue {
  std::uint32_t kind = kDRWNone;
  std::int64_t integer = 0;
  void* pointer = nullptr;
  // For kDRWObject: called once when stored and once when the entry goes away.
  void (*retain)(void* object) = nullptr;
  void (*release)(void* object) = nullptr;
};

// IteratePathSegs: each callback returns false to stop.
struct DRWPathSegmentCallbacks {
  void* client;
  bool (*moveTo)(void* client, DRWPoint p);
  bool (*lineTo)(void* client, DRWPoint p);
  bool (*curveTo)(void* client, DRWPoint c1, DRWPoint c2, DRWPoint p);
  bool (*closePath)(void* client);
};

// An EPS paint calls its client to draw itself into a port.
struct DRWEPSCallbacks {
  void* client;
  ZOVError (*draw)(void* client, ZOVObject port);
  void (*release)(void* client);  // may be null
};

struct DRWImageRecord {
  DRWIntRect bounds;
  std::uint32_t bitsPerPixel;
  std::uint32_t byteWidth;  // 0: computed
  ZOVObject colorSpace;
  ZOVObject pixels;  // a shared buffer of byteWidth x height bytes, or null for a blank image
  bool hasDecode;
  float decode0, decode1;
  bool smooth;
};

enum DRWImageFormat : std::uint32_t { kDRWPNG = 0, kDRWJPEG = 1, kDRWGIF = 2 };
// GetEncoding: how the image's pixels were stored before they were decoded.
enum DRWImageEncoding : std::uint32_t {
  kDRWRawEncoding = 0,
  kDRWJPEGEncoding = 1,
  kDRWPNGEncoding = 2,
  kDRWGIFEncoding = 3
};

struct DRWTracingPortSettings {
  const char* name;  // written at the top of the trace
  bool dumpPaths;    // each drawing call also dumps its path
  bool dumpImages;   // and its image
};

// GetFontDesc.
inline constexpr std::uint32_t kDRWFontNoStaticText = 0x20000;
enum DRWFontStyle : std::uint32_t { kDRWRegular = 0, kDRWItalic = 1, kDRWBold = 2, kDRWBoldItalic = 3 };
struct DRWFontDesc {
  const char* family;
  const char* style;
  const char* postScriptName;
  std::uint32_t flags;
  std::uint32_t styleCode;
  std::uint32_t componentCount;  // 1 for a plain font
  float unitsPerEm;
};

// NewRangedCompositeFont: the characters first to last (code points, inclusive) are drawn by one
// component; a character of no range by the first component.
struct GQCharacterRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t component;
};
