/*
 * Lists DRW's procedures as rows of short name, type name, result and parameters, then turns all
 * the lists except DRW_TRACE_OWN_PROCS into tables of typed procedure pointers. A table has to be
 * filled through a ZOVLookupProc before a call goes through it. What one table creates feeds the
 * others: an image takes a colour space, a raster port draws into an image, a text takes a font.
 * These objects travel as plain ZOVObject handles, so the compiler cannot tell a port from a path.
 * PortProcs is spelled out because the port's rows have a fifth column and leave the port out of
 * their parameters.
 */
#pragma once
// DRW's interfaces other than the port itself, one list each. Creating procedures hand back one
// reference through their last argument; every ZOVError result belongs to the caller.

#include "drw/drw_port_procs.h"
#include "zov/zov_interface.h"

// The graphics-state side of a port: what later calls see.
#define DRW_GSTATE_PROCS(X)                                                              \
  X(NewPort, "DRWGStateNewPortProc", ZOVError, (ZOVObject * port))                       \
  X(IsGStatePort, "DRWGStateIsGStatePortProc", bool, (ZOVObject port))                   \
  X(GetMatrix, "DRWGStateGetMatrixProc", void, (ZOVObject port, DRWMatrix * matrix))     \
  X(GetVSKMatrix, "DRWGStateGetVSKMatrixProc", void, (ZOVObject port, float* sixValues)) \
  X(IteratePathSegs, "DRWGStateIteratePathSegsProc", void,                               \
    (ZOVObject port, const DRWPathSegmentCallbacks* callbacks))                          \
  X(GetPath, "DRWGStateGetPathProc", ZOVError, (ZOVObject port, ZOVObject * path))       \
  X(GetClip, "DRWGStateGetClipProc", ZOVError, (ZOVObject port, ZOVObject * path))       \
  X(GetColorServer, "DRWGStateGetColorServerProc", void,                                 \
    (ZOVObject port, ZOVObject * paint, DRWMatrix * matrix, std::uint32_t * flag))       \
  X(GetAlphaServer, "DRWGStateGetAlphaServerProc", void,                                 \
    (ZOVObject port, ZOVObject * paint, DRWMatrix * matrix, std::uint32_t * flag))       \
  X(GetAlpha, "DRWGStateGetAlphaProc", float, (ZOVObject port, bool* flag))              \
  X(GetBlendingMode, "DRWGStateGetBlendingModeProc", std::uint32_t, (ZOVObject port))    \
  X(GetOverPrint, "DRWGStateGetOverPrintProc", bool, (ZOVObject port))                   \
  X(GetOverPrintMode, "DRWGStateGetOverPrintModeProc", std::uint32_t, (ZOVObject port))  \
  X(GetRenderIntent, "DRWGStateGetRenderIntentProc", std::uint32_t, (ZOVObject port))    \
  X(GetStrokeParams, "DRWGStateGetStrokeParamsProc", void,                               \
    (ZOVObject port, DRWStrokeParams * params, bool* strokeAdjust))

// Custom ports: procedures registered for an interface name override the port's own on every port
// that carries the name. Names are string atoms.
#define DRW_CUSTOM_PORT_PROCS(X)                                                                     \
  X(RegisterProcedure, "DRWCustomRegisterProcedureProc", ZOVError,                                   \
    (ZOVObject interfaceName, ZOVObject shortName, ZOVObject typeName, ZOVProcAddress procedure))    \
  X(RegisterInterface, "DRWCustomRegisterInterfaceProc", ZOVError, (ZOVObject port, ZOVObject name)) \
  X(RegisterInstance, "DRWCustomRegisterInstanceProc", ZOVError,                                     \
    (ZOVObject port, void* record, ZOVObject name, void (*deleter)(void* record)))                   \
  X(GetInstance, "DRWCustomGetInstanceProc", bool, (ZOVObject port, ZOVObject name))                 \
  X(NGetInstance, "DRWCustomNGetInstanceProc", void*, (ZOVObject port, ZOVObject name))              \
  X(GetMethod, "DRWCustomGetMethodProc", ZOVProcAddress,                                             \
    (ZOVObject port, ZOVObject name, ZOVObject shortName, ZOVObject typeName))                       \
  X(GetParentMethod, "DRWCustomGetParentMethodProc", ZOVError,                                       \
    (ZOVObject port, ZOVObject name, ZOVObject shortName, ZOVObject typeName, ZOVProcAddress * parent))

// Get fills a DRWDictionaryValue that the caller provides, and its result carries only the error,
// so look at the error before using the value. Count returns its number directly and has no way to
// report a failure. The port's Clone row hands back a dictionary and its CopyEntries row takes
// one, which makes these procedures the way to look into or prepare what those two exchange.
#define DRW_DICTIONARY_PROCS(X)                                                                              \
  X(NewDictionary, "DRWDictNewProc", ZOVError, (ZOVObject * dictionary))                                     \
  X(Set, "DRWDictSetProc", ZOVError, (ZOVObject dictionary, ZOVObject key, const DRWDictionaryValue* value)) \
  X(Get, "DRWDictGetProc", ZOVError, (ZOVObject dictionary, ZOVObject key, DRWDictionaryValue * value))      \
  X(Remove, "DRWDictRemoveProc", ZOVError, (ZOVObject dictionary, ZOVObject key))                            \
  X(Count, "DRWDictCountProc", std::uint32_t, (ZOVObject dictionary))

// NewPath reads two parallel arrays with one shared count: a path of four points passes four
// points, four kinds and a count of 4. GetPathData takes no capacities, because it hands back
// pointers instead of filling the caller's arrays; the data is const and must not be written
// through them. Transform, Optimize, Intersect and Stroke deliver their result through a separate
// `out` handle, which is one more object for the caller to release. InPath puts its answer in
// `where`; its ZOVError says only whether the test itself worked, so a null error does not mean
// that the rectangle is inside.
#define DRW_PATH_PROCS(X)                                                                                   \
  X(NewPath, "DRWPathNewPathProc", ZOVError,                                                                \
    (const DRWPoint* points, const std::uint32_t* kinds, std::uint32_t count, std::uint32_t rule,           \
     ZOVObject* path))                                                                                      \
  X(GetPathData, "DRWPathGetPathDataProc", ZOVError,                                                        \
    (ZOVObject path, std::uint32_t flags, const DRWPoint** points, const std::uint32_t** kinds,             \
     std::uint32_t* count, std::uint32_t* rule))                                                            \
  X(GetBoundingBox, "DRWPathGetBoundingBoxProc", ZOVError,                                                  \
    (ZOVObject path, const DRWMatrix* matrix, DRWRect* bounds))                                             \
  X(Transform, "DRWPathTransformProc", ZOVError, (ZOVObject path, const DRWMatrix* matrix, ZOVObject* out)) \
  X(Optimize, "DRWPathOptimizeProc", ZOVError, (ZOVObject path, ZOVObject * out))                           \
  X(Intersect, "DRWPathIntersectProc", ZOVError, (ZOVObject first, ZOVObject second, ZOVObject * out))      \
  X(Stroke, "DRWPathStrokeProc", ZOVError, (ZOVObject path, const DRWStrokeParams* params, ZOVObject* out)) \
  X(InPath, "DRWPathInPathProc", ZOVError,                                                                  \
    (ZOVObject path, const DRWIntRect* rect, const DRWMatrix* matrix, std::int32_t* where))

// A Bezier path whose points ({f32 x, f32 y} each) and kinds (u32 each, one per point, as in NewPath)
// live in shared buffers that GetState hands out: what is later written into the path, such as a
// text's outlines, shows in those buffers. Read a buffer's bytes after the writing.
#define DRW_SHARED_BEZIER_PATH_PROCS(X)                                                              \
  X(NewPath, "DRWSharedBezierPathNewPathProc", ZOVError, (std::uint32_t capacity, ZOVObject * path)) \
  X(GetState, "DRWSharedBezierPathGetStateProc", ZOVError,                                           \
    (ZOVObject path, ZOVObject * points, ZOVObject * kinds))

// Each kind of paint has its own constructor, and the matching getters give back what it was built
// from: the matrix and flags given to NewImageServer return through GetImageParameters, and a
// shading record through GetShadingParameters. GetType returns a number by which a caller can
// choose among those getters. GetConstantColorValues is told how many floats fit in the caller's
// array, so pass the array's real length as `capacity`. An EPS paint is built from callbacks and
// is drawn with DrawEPS into a port that the caller names. Finished paints go to the port's
// SetColorServer, SetAlphaServer and ShadingFill rows.
#define DRW_PAINT_PROCS(X)                                                                           \
  X(NewConstantServer, "DRWPaintNewConstantServerProc", ZOVError,                                    \
    (ZOVObject colorSpace, const float* components, std::uint32_t count, ZOVObject* paint))          \
  X(NewImageServer, "DRWPaintNewImageServerProc", ZOVError,                                          \
    (ZOVObject image, const DRWMatrix* matrix, std::uint32_t flags, ZOVObject* paint))               \
  X(NewShadingServer, "DRWPaintNewShadingServerProc", ZOVError,                                      \
    (const DRWShadingRecord* shading, ZOVObject* paint))                                             \
  X(NewEPSServer, "DRWPaintNewEPSServerProc", ZOVError,                                              \
    (const DRWEPSCallbacks* callbacks, const DRWRect* bounds, ZOVObject* paint))                     \
  X(GetType, "DRWPaintGetTypeProc", std::uint32_t, (ZOVObject paint))                                \
  X(GetConstantColorValues, "DRWPaintGetConstantColorValuesProc", std::uint32_t,                     \
    (ZOVObject paint, float* components, std::uint32_t capacity))                                    \
  X(GetConstantAlpha, "DRWPaintGetConstantAlphaProc", float, (ZOVObject paint))                      \
  X(GetImageParameters, "DRWPaintGetImageParametersProc", ZOVError,                                  \
    (ZOVObject paint, ZOVObject * image, DRWMatrix * matrix, std::uint32_t * flags))                 \
  X(GetShadingParameters, "DRWPaintGetShadingParametersProc", ZOVError,                              \
    (ZOVObject paint, DRWShadingRecord * shading))                                                   \
  X(GetColorSpace, "DRWPaintGetColorSpaceProc", ZOVError, (ZOVObject paint, ZOVObject * colorSpace)) \
  X(GetBoundingBox, "DRWPaintGetBoundingBoxProc", bool, (ZOVObject paint, DRWRect * bounds))         \
  X(DrawEPS, "DRWPaintDrawEPSProc", ZOVError, (ZOVObject paint, ZOVObject port))

// There are two ways to a colour space. NewBaseColorSpace needs only a family number and flags.
// NewCalColorSpace needs a profile, so one of the two profile procedures has to succeed first:
// GetStandardProfile by tag, or NewICCProfileV2 from `size` bytes of profile data. The profile and
// the colour space are separate results, and each needs its own release. GetFamily, HasAlpha, the
// two component counts and ColorSpaceEqual return plain values, so a failure in them cannot be
// told from an answer by looking at the result.
#define DRW_COLOR_SPACE_PROCS(X)                                                                             \
  X(NewBaseColorSpace, "DRWColorNewBaseColorSpaceProc", ZOVError,                                            \
    (std::uint32_t family, std::uint32_t flags, ZOVObject * colorSpace))                                     \
  X(GetStandardProfile, "DRWColorGetStandardProfileProc", ZOVError,                                          \
    (std::uint32_t tag, ZOVObject * profile))                                                                \
  X(NewICCProfileV2, "DRWColorNewICCProfileV2Proc", ZOVError,                                                \
    (const void* data, std::size_t size, ZOVObject* profile))                                                \
  X(NewCalColorSpace, "DRWColorNewCalColorSpaceProc", ZOVError,                                              \
    (ZOVObject profile, std::uint32_t flags, ZOVObject * colorSpace))                                        \
  X(GetProfile, "DRWColorGetProfileProc", ZOVError, (ZOVObject colorSpace, ZOVObject * profile))             \
  X(GetFamily, "DRWColorGetFamilyProc", std::uint32_t, (ZOVObject colorSpace))                               \
  X(HasAlpha, "DRWColorHasAlphaProc", bool, (ZOVObject colorSpace))                                          \
  X(NumComponents, "DRWColorNumComponentsProc", std::uint32_t, (ZOVObject colorSpace))                       \
  X(NumSpotComponents, "DRWColorNumSpotComponentsProc", std::uint32_t, (ZOVObject colorSpace))               \
  X(ColorSpaceEqual, "DRWColorColorSpaceEqualProc", bool, (ZOVObject first, ZOVObject second))               \
  X(CreatePatternDecoderSegment, "DRWColorCreatePatternDecoderSegmentProc", ZOVError, (ZOVObject * segment)) \
  X(CreateColorConvCacheMUXSegment, "DRWColorCreateColorConvCacheMUXSegmentProc", ZOVError,                  \
    (ZOVObject * segment))

// NewAlloc builds an image from bounds, depth and colour space; NewFromRecord builds one from a
// filled DRWImageRecord, the same type that GetRecord writes. When walking the bytes from
// GetPixels, step from row to row by GetByteWidth and do not work the step out from the depth: ten
// pixels of 24 bits fill 30 bytes, but a row may be padded beyond that. GetDecode is given no
// capacity, so the caller must make both float arrays long enough. Despite the names, Decode is
// unrelated to it: Decode makes an image from encoded bytes, and Encode writes one into a stream
// that the caller supplies.
#define DRW_IMAGE_PROCS(X)                                                                                  \
  X(NewAlloc, "DRWImageNewAllocProc", ZOVError,                                                             \
    (const DRWIntRect* bounds, std::uint32_t bitsPerPixel, ZOVObject colorSpace, ZOVObject* image))         \
  X(NewFromRecord, "DRWImageNewFromRecordProc", ZOVError, (const DRWImageRecord* record, ZOVObject* image)) \
  X(GetRecord, "DRWImageGetRecordProc", ZOVError, (ZOVObject image, DRWImageRecord * record))               \
  X(GetBounds, "DRWImageGetBoundsProc", DRWIntRect, (ZOVObject image))                                      \
  X(GetBufferSize, "DRWImageGetBufferSizeProc", std::size_t, (ZOVObject image))                             \
  X(GetBitsPerPixel, "DRWImageGetBitsPerPixelProc", std::uint32_t, (ZOVObject image))                       \
  X(GetByteWidth, "DRWImageGetByteWidthProc", std::uint32_t, (ZOVObject image))                             \
  X(GetColorSpace, "DRWImageGetColorSpaceProc", ZOVError, (ZOVObject image, ZOVObject * colorSpace))        \
  X(GetEncoding, "DRWImageGetEncodingProc", std::uint32_t, (ZOVObject image))                               \
  X(IsSmoothImage, "DRWImageIsSmoothImageProc", bool, (ZOVObject image))                                    \
  X(GetDecode, "DRWImageGetDecodeProc", bool, (ZOVObject image, float* decode0, float* decode1))            \
  X(GetPixels, "DRWImageGetPixelsProc", std::uint8_t*, (ZOVObject image))                                   \
  X(GetExistingCompressionParams, "DRWImageGetExistingCompressionParamsProc", ZOVError,                     \
    (ZOVObject image, ZOVObject * dictionary))                                                              \
  X(GetExistingCompressionStream, "DRWImageGetExistingCompressionStreamProc", ZOVError,                     \
    (ZOVObject image, ZOVObject * buffer))                                                                  \
  X(Decode, "DRWImageDecodeProc", ZOVError, (const void* data, std::size_t size, ZOVObject* image))         \
  X(Encode, "DRWImageEncodeProc", ZOVError,                                                                 \
    (ZOVObject image, std::uint32_t format, std::uint32_t quality, ZOVObject stream))

// A software rasteriser drawing into an image.
#define DRW_RASTER_PORT_PROCS(X)                                                              \
  X(NewImagePort, "DRWRasterNewImagePortProc", ZOVError, (ZOVObject image, ZOVObject * port)) \
  X(IsRasterPort, "DRWRasterIsRasterPortProc", bool, (ZOVObject port))                        \
  X(Erase, "DRWRasterEraseProc", ZOVError, (ZOVObject port))                                  \
  X(GetImage, "DRWRasterGetImageProc", ZOVError, (ZOVObject port, ZOVObject * image, ZOVObject * colorSpace))

// A port that records what is drawn and plays it into another port: every transparent area, with
// what lies under and over it, becomes one picture of `resolution` pixels per inch (a device unit
// being a point), and what lies outside those areas stays as it was drawn.
#define DRW_FLATTENING_PROCS(X)                                                  \
  X(NewFlatteningPort, "DRWFlattenNewPortProc", ZOVError,                        \
    (const DRWRect* bounds, float resolution, ZOVObject* port))                  \
  X(IsFlatteningPort, "DRWFlattenIsFlatteningPortProc", bool, (ZOVObject port))  \
  X(GetItemCount, "DRWFlattenGetItemCountProc", std::uint32_t, (ZOVObject port)) \
  X(Play, "DRWFlattenPlayProc", ZOVError, (ZOVObject port, ZOVObject target, ZOVObject progress))

// Stacks a port that logs each call as text into a stream.
#define DRW_TRACING_PROCS(X)                                  \
  X(InstallDRWTracingPort, "DRWTracingInstallProc", ZOVError, \
    (ZOVObject port, const DRWTracingPortSettings* settings, ZOVObject stream))

// The procedures that a tracing port adds: GetMethod(port, kDRWTracingInterface, short, type).
#define DRW_TRACE_OWN_PROCS(X)                                                                             \
  X(TracingPort_Write, "DRWTracingPort_WriteProc", void, (ZOVObject port, const char* text))               \
  X(TracingPort_Indent, "DRWTracingPort_IndentProc", void, (ZOVObject port))                               \
  X(TracingPort_Outdent, "DRWTracingPort_OutdentProc", void, (ZOVObject port))                             \
  X(TracingPort_DumpPaint, "DRWTracingPort_DumpPaintProc", void, (ZOVObject port, ZOVObject paint))        \
  X(TracingPort_DumpPath, "DRWTracingPort_DumpPathProc", void, (ZOVObject port, ZOVObject path))           \
  X(TracingPort_DumpColorSpace, "DRWTracingPort_DumpColorSpaceProc", void, (ZOVObject port, ZOVObject cs)) \
  X(TracingPort_DumpImage, "DRWTracingPort_DumpImageProc", void, (ZOVObject port, ZOVObject image))

// GetMethod takes its names as string atoms, so this C string has to be made into an atom before
// it is passed. What GetMethod returns is an untyped ZOVProcAddress; cast it to the result and
// parameters of the matching DRW_TRACE_OWN_PROCS row, because calling through another signature is
// undefined. Do not mix this name up with "DRWTracingInterface", the name of the table that
// installs a tracing port.
inline constexpr const char* kDRWTracingInterface = "DRWTracingPort";

// Texts: one shaped run of one font. Glyph positions are in the text's space; the char matrix maps
// the em square (y up, 1 = one em) into that space.
#define GQ_TEXT_PROCS(X)                                                                               \
  X(NewText, "GQTextNewTextProc", ZOVError,                                                            \
    (ZOVObject font, const char16_t* text, std::uint32_t length, const DRWMatrix* charMatrix, float x, \
     float y, ZOVObject* out))                                                                         \
  X(GetFont, "GQTextGetFontProc", ZOVError, (ZOVObject text, ZOVObject * font))                        \
  X(GetCharMatrix, "GQTextGetCharMatrixProc", DRWMatrix, (ZOVObject text))                             \
  X(GetNumGlyphs, "GQTextGetNumGlyphsProc", std::uint32_t, (ZOVObject text))                           \
  X(GetAdvance, "GQTextGetAdvanceProc", float, (ZOVObject text))                                       \
  X(HasVertGlyphs, "GQTextHasVertGlyphsProc", bool, (ZOVObject text))                                  \
  X(GetBoundingBox, "GQTextGetBoundingBoxProc", ZOVError,                                              \
    (ZOVObject text, const DRWMatrix* matrix, DRWIntRect* bounds))                                     \
  X(GetOutlines, "GQTextGetOutlinesProc", ZOVError,                                                    \
    (ZOVObject text, const DRWMatrix* matrix, const DRWStrokeParams* stroke, ZOVObject* path))         \
  X(WriteOutlines, "GQTextWriteOutlinesProc", ZOVError,                                                \
    (ZOVObject text, std::uint32_t flags, ZOVObject sharedPath))                                       \
  X(GetGlyphs, "GQTextGetGlyphsProc", ZOVError,                                                        \
    (ZOVObject text, ZOVObject * glyphs, ZOVObject * utf16, ZOVObject * map))                          \
  X(NewTextWithOptions, "GQTextNewTextWithOptionsProc", ZOVError,                                      \
    (ZOVObject font, const char16_t* text, std::uint32_t length, const DRWMatrix* charMatrix, float x, \
     float y, const GQTextOptions* options, ZOVObject* out))                                           \
  /* A text of glyphs already placed: a shared buffer of entries {u32 ID, f32 x, f32 y}, no        */  \
  /* characters. Flags as GQTextOptions's.                                                         */  \
  X(NewGlyphText, "GQTextNewGlyphTextProc", ZOVError,                                                  \
    (ZOVObject font, const DRWMatrix* charMatrix, ZOVObject glyphs, std::uint32_t flags, ZOVObject* out))

// A list is created from its first text, and there is no row that makes an empty one; further
// texts go in with Append. The port's Show and TextClip rows take such a list, while ShowNoList
// and TextClipNoList take a single text with the same matrix and flags. Both kinds are ZOVObject,
// so passing a text where a list belongs compiles without complaint. GetNthText returns its text
// through the last argument, and GetNumText gives the bound for a loop over them.
#define GQ_TEXT_LIST_PROCS(X)                                                       \
  X(NewTextList, "GQTextListNewProc", ZOVError, (ZOVObject text, ZOVObject * list)) \
  X(Append, "GQTextListAppendProc", ZOVError, (ZOVObject list, ZOVObject text))     \
  X(GetNumText, "GQTextListGetNumTextProc", std::uint32_t, (ZOVObject list))        \
  X(GetNthText, "GQTextListGetNthTextProc", ZOVError, (ZOVObject list, std::uint32_t index, ZOVObject * text))

// Fonts. A composite font is an ordered list of component fonts; a character takes the component
// that its range names, or, without ranges, the first component that has a glyph for it. Its glyph
// ID is component x 0x10000 + component glyph.
#define GQ_FONT_DICT_PROCS(X)                                                                               \
  X(FindFont, "GQFontDictFindFontProc", ZOVError, (const char* family, const char* style, ZOVObject* font)) \
  X(NewCompositeFont, "GQFontDictNewCompositeFontProc", ZOVError,                                           \
    (const ZOVObject* components, std::uint32_t count, ZOVObject* font))                                    \
  X(NewRangedCompositeFont, "GQFontDictNewRangedCompositeFontProc", ZOVError,                               \
    (const ZOVObject* components, std::uint32_t count, const GQCharacterRange* ranges,                      \
     std::uint32_t rangeCount, ZOVObject* font))                                                            \
  X(GetFontDesc, "GQFontDictGetFontDescProc", ZOVError, (ZOVObject font, DRWFontDesc * desc))               \
  X(GetComponentIndexAndGlyphID, "GQFontDictGetComponentIndexAndGlyphIDProc", ZOVError,                     \
    (ZOVObject font, std::uint32_t glyph, std::uint32_t * component, std::uint32_t * componentGlyph))       \
  X(GetNthATCMatrix, "GQFontDictGetNthATCMatrixProc", ZOVError,                                             \
    (ZOVObject font, std::uint32_t component, DRWMatrix * matrix))                                          \
  /* A component's own size, scales and baseline shift, in ems of the text: its glyphs are drawn */         \
  /* through it, after the shift, and advance by its scaled widths. */                                      \
  X(SetNthATCMatrix, "GQFontDictSetNthATCMatrixProc", ZOVError,                                             \
    (ZOVObject font, std::uint32_t component, const DRWMatrix* matrix))                                     \
  X(GetATCCFMA, "GQFontDictGetATCCFMAProc", ZOVError,                                                       \
    (ZOVObject font, const std::uint8_t** bytes, std::uint32_t* size))                                      \
  /* The height of capitals and of a lowercase x above the baseline, in ems. */                             \
  X(GetCapAndXHeight, "GQFontDictGetCapAndXHeightProc", ZOVError,                                           \
    (ZOVObject font, float* capHeight, float* xHeight))                                                     \
  X(GetPlatformHorizontalMetrics, "GQFontDictGetPlatformHorizontalMetricsProc", ZOVError,                   \
    (ZOVObject font, float* ascent, float* descent, float* lineGap))                                        \
  X(GetGlyphAdvance, "GQFontDictGetGlyphAdvanceProc", float, (ZOVObject font, std::uint32_t glyph))         \
  X(GetGlyphVerticalAdvance, "GQFontDictGetGlyphVerticalAdvanceProc", float,                                \
    (ZOVObject font, std::uint32_t glyph))                                                                  \
  X(GetStyleCode, "GQFontDictGetStyleCodeProc", std::uint32_t, (ZOVObject font))

// A translator is made for one font, and its later calls take only a glyph, so a glyph ID of
// another font must not be given to it. Both translations return their number directly, without an
// error. For TranslateGlyphToCharacter a result of 0 therefore has to be handled as "no character"
// before it is used as text.
#define GQ_TRANSLATOR_PROCS(X)                                                                \
  X(NewTranslator, "GQTranslatorNewProc", ZOVError, (ZOVObject font, ZOVObject * translator)) \
  X(TranslateGlyphID, "GQTranslatorTranslateGlyphIDProc", std::uint32_t,                      \
    (ZOVObject translator, std::uint32_t glyph))                                              \
  /* The character that the font draws with the glyph, or 0. */                               \
  X(TranslateGlyphToCharacter, "GQTranslatorTranslateGlyphToCharacterProc", std::uint32_t,    \
    (ZOVObject translator, std::uint32_t glyph))

namespace drw {

// The list is passed by its bare name. A function-like macro is not expanded until parentheses
// follow it, so the table macro can apply the list to row macros of its own. The getters here read
// back what the port's setter rows store: SetAlpha takes a float and a flag, and GetAlpha returns
// the float and writes the flag through its pointer.
ZOV_DECLARE_TABLE(GStateProcs, "DRWGStatePortInterface", DRW_GSTATE_PROCS);
// An override needs two registrations: RegisterProcedure ties a procedure to an interface name,
// and RegisterInterface puts that name on a port. RegisterInstance adds a record for the name,
// with a plain function pointer to delete it, so a lambda with captures cannot serve as the
// deleter. GetInstance answers only yes or no; NGetInstance returns the record's pointer. An
// override that wants to pass a call on asks GetParentMethod for the procedure beneath it.
ZOV_DECLARE_TABLE(CustomPortProcs, "DRWCustomPortInterface", DRW_CUSTOM_PORT_PROCS);
// Get and Set have exactly the same C++ types here as in PortProcs, where the first handle is a
// port. Calling the wrong table's Get with a dictionary compiles, so check which table a call goes
// through.
ZOV_DECLARE_TABLE(DictionaryProcs, "DRWDictionaryInterface", DRW_DICTIONARY_PROCS);
// Three tables have a NewPath. This one builds a path object from arrays, SharedBezierPathProcs
// makes one from a capacity, and the one in PortProcs returns nothing and takes only the port.
ZOV_DECLARE_TABLE(PathProcs, "DRWPathInterface", DRW_PATH_PROCS);
// To collect a text's outlines, make the path with NewPath, pass it to WriteOutlines of TextProcs
// as `sharedPath`, and read the buffers from GetState after that. GetState hands back two objects,
// one for points and one for kinds, and both need releasing.
ZOV_DECLARE_TABLE(SharedBezierPathProcs, "DRWSharedBezierPathInterface", DRW_SHARED_BEZIER_PATH_PROCS);
// GetBoundingBox returns a bool here, while the paths' and texts' versions return a ZOVError.
// Tests copied from one to the other come out reversed: true is the good answer for a paint, a
// null error for a path. Use `bounds` only after a true result.
ZOV_DECLARE_TABLE(PaintProcs, "DRWPaintInterface", DRW_PAINT_PROCS);
// The objects made through this table are what NewConstantServer, NewAlloc and the port's
// StartTransparencyGroup take as their colour space argument.
ZOV_DECLARE_TABLE(ColorSpaceProcs, "DRWColorSpaceInterface", DRW_COLOR_SPACE_PROCS);
// GetBounds returns its rectangle by value and takes no out argument, unlike the GetBoundingBox
// procedures of paths, paints and texts.
ZOV_DECLARE_TABLE(ImageProcs, "DRWImageInterface", DRW_IMAGE_PROCS);
// Drawing into memory runs across three tables: NewAlloc of ImageProcs makes the image,
// NewImagePort here makes a port over it, and the calls of PortProcs draw. GetImage then hands
// back the image and its colour space as two separate results.
ZOV_DECLARE_TABLE(RasterPortProcs, "DRWRasterPortInterface", DRW_RASTER_PORT_PROCS);
// Drawing goes into the port from NewFlatteningPort first, and Play then sends it on to `target`;
// nothing reaches the target before that. The resolution decides the size of the pictures: with 72
// points to the inch, a transparent area of 144 by 72 points at 300 pixels per inch becomes 600 by
// 300 pixels. Doubling the resolution makes four times as many pixels.
ZOV_DECLARE_TABLE(FlatteningProcs, "DRWFlatteningInterface", DRW_FLATTENING_PROCS);
// InstallDRWTracingPort has no out argument: it works on the port it is given, and the caller goes
// on drawing through the same handle.
ZOV_DECLARE_TABLE(TracingProcs, "DRWTracingInterface", DRW_TRACING_PROCS);
// The char matrix carries the font size: with a plain scale of 12, a glyph 0.5 em wide covers 6
// units of the text's space. An entry in NewGlyphText's buffer takes 4 + 4 + 4 = 12 bytes, so ten
// glyphs need 120 bytes. GetBoundingBox writes a DRWIntRect, not the DRWRect that a path's does.
ZOV_DECLARE_TABLE(TextProcs, "GQTextInterface", GQ_TEXT_PROCS);
// The list's constructor is called NewTextList, but its type name is "GQTextListNewProc"; type
// names do not follow from short names by a fixed rule, so copy them exactly.
ZOV_DECLARE_TABLE(TextListProcs, "GQTextListInterface", GQ_TEXT_LIST_PROCS);
// Glyph IDs of a composite font carry the component in their upper 16 bits: glyph 10 of component
// 2 is 2 x 0x10000 + 10 = 0x2000A. GetComponentIndexAndGlyphID splits such an ID again. Component
// 0 keeps its glyph numbers unchanged, so code that forgets the split seems to work until a second
// component is used. Storing an ID in 16 bits loses the component.
ZOV_DECLARE_TABLE(FontDictProcs, "GQFontDictInterface", GQ_FONT_DICT_PROCS);
// Both rows that translate have the same C++ type, so only the name tells whether a result is a
// glyph or a character.
ZOV_DECLARE_TABLE(TranslatorProcs, "GQTranslatorInterface", GQ_TRANSLATOR_PROCS);

// The port's own procedures, one typed pointer per row of DRW_PORT_PROCS.
struct PortProcs {
  // Plays the part of the second argument that the other tables pass to ZOV_DECLARE_TABLE.
  static constexpr const char* kInterfaceName = "DRWPortInterface";
#define DRW_PORT_MEMBER_(name, type, ret, params, args) \
  ZOV_TABLE_MEMBER_(name, type, ret, DRW_PORT_PARAMS(params))
  // Each row becomes one member, with the port put in front of its parameters. MoveTo's (float x,
  // float y) turns into (ZOVObject port, float x, float y), and Clip's empty list into (ZOVObject
  // port). The row macro drops `args`, since a pointer's type needs no argument names. The member
  // order is the row order in DRW_PORT_PROCS.
  DRW_PORT_PROCS(DRW_PORT_MEMBER_)
#undef DRW_PORT_MEMBER_
  bool Fetch(ZOVLookupProc lookup) {
    // `found` and `lookup` are not passed to the row macro, so ZOV_TABLE_FETCH_ can reach them
    // only by name; do not rename either without checking that macro. The result starts as true
    // and stays so unless a row changes it. Callers should test it before they call through the
    // table.
    bool found = true;
#define DRW_PORT_FETCH_(name, type, ret, params, args) ZOV_TABLE_FETCH_(name, type, ret, params)
    // Runs one fetch per row of the same list that declared the members, so a procedure added to
    // DRW_PORT_PROCS is both declared and fetched without an edit here.
    DRW_PORT_PROCS(DRW_PORT_FETCH_)
#undef DRW_PORT_FETCH_
    return found;
  }
};

}  // namespace drw
