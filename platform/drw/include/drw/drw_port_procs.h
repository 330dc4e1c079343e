/*
 * Keeps the port's procedures in one macro list and expands it into an enum, a signature type for
 * each row and a table of names. All three follow the order of the rows, so a PortProc value
 * serves as the index of its own names. Two helper macros put the port in front of a row's
 * parameters or arguments, which lets a forwarding port declare a procedure and call the next one
 * from the same row. Adding, removing or moving a row renumbers the enum, so code built against
 * the old order must be rebuilt.
 */
#pragma once
// The port's procedures, declared once. Every row is (short name, type name, result, parameters
// after the port, arguments after the port). The library's base port, its tracing port, the
// client's typed table and every forwarding port are made from these rows.

#include "drw/drw_types.h"

#define DRW_PORT_PROCS(X)                                                                                    \
  /* named groups and clips */                                                                               \
  X(BeginGroup, "DRWPortBeginGroupProc", ZOVError, (ZOVObject name, ZOVObject dictionary),                   \
    (name, dictionary))                                                                                      \
  X(EndGroup, "DRWPortEndGroupProc", ZOVError, (ZOVObject name), (name))                                     \
  X(Clip, "DRWPortClipProcV2", ZOVError, (), ())                                                             \
  X(EOClip, "DRWPortEOClipProcV2", ZOVError, (), ())                                                         \
  X(ClipPath, "DRWPortClipPathProc", ZOVError, (ZOVObject path), (path))                                     \
  X(StartTransparencyGroup, "DRWPortStartTransparencyGroupProcV2", ZOVError,                                 \
    (const DRWRect* bounds, ZOVObject colorSpace, bool isolated, bool knockout),                             \
    (bounds, colorSpace, isolated, knockout))                                                                \
  X(EndTransparencyGroup, "DRWPortEndTransparencyGroupProcV2", ZOVError, (), ())                             \
  /* painting */                                                                                             \
  X(Fill, "DRWPortFillProcV2", ZOVError, (), ())                                                             \
  X(EOFill, "DRWPortEOFillProcV2", ZOVError, (), ())                                                         \
  X(Stroke, "DRWPortStrokeProcV2", ZOVError, (), ())                                                         \
  X(FillPath, "DRWPortFillPathProc", ZOVError, (ZOVObject path), (path))                                     \
  X(StrokePath, "DRWPortStrokePathProc", ZOVError, (ZOVObject path), (path))                                 \
  X(Image, "DRWPortImageProcV2", ZOVError, (ZOVObject image, const DRWMatrix* matrix, std::uint32_t flags),  \
    (image, matrix, flags))                                                                                  \
  X(Show, "DRWPortShowProcV5", ZOVError, (ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags), \
    (textList, matrix, flags))                                                                               \
  X(TextClip, "DRWPortTextListClipProc", ZOVError,                                                           \
    (ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags), (textList, matrix, flags))           \
  X(ShowNoList, "DRWPortShowNoListProcV5", ZOVError,                                                         \
    (ZOVObject text, const DRWMatrix* matrix, std::uint32_t flags), (text, matrix, flags))                   \
  X(TextClipNoList, "DRWPortTextNoListClipProc", ZOVError,                                                   \
    (ZOVObject text, const DRWMatrix* matrix, std::uint32_t flags), (text, matrix, flags))                   \
  X(ShadingFill, "DRWPortShadingFillProcV2", ZOVError, (ZOVObject paint), (paint))                           \
  /* graphics state */                                                                                       \
  X(GSave, "DRWPortGSaveProc", ZOVError, (), ())                                                             \
  X(GRestore, "DRWPortGRestoreProc", ZOVError, (), ())                                                       \
  X(SetRenderIntent, "DRWPortSetRenderIntentProc", ZOVError, (std::uint32_t intent), (intent))               \
  X(SetOverPrintMode, "DRWPortSetOverPrintModeProc", ZOVError, (std::uint32_t mode), (mode))                 \
  X(NewPath, "DRWPortNewPathProc", void, (), ())                                                             \
  X(MoveTo, "DRWPortMoveToProc", void, (float x, float y), (x, y))                                           \
  X(RMoveTo, "DRWPortRMoveToProc", void, (float dx, float dy), (dx, dy))                                     \
  X(LineTo, "DRWPortLineToProc", void, (float x, float y), (x, y))                                           \
  X(CurveTo, "DRWPortCurveToProc", void, (float x1, float y1, float x2, float y2, float x3, float y3),       \
    (x1, y1, x2, y2, x3, y3))                                                                                \
  X(CurveToV, "DRWPortCurveToVProc", void, (float x2, float y2, float x3, float y3), (x2, y2, x3, y3))       \
  X(ClosePath, "DRWPortClosePathProc", void, (), ())                                                         \
  X(Rect, "DRWPortRectProc", void, (float x, float y, float width, float height), (x, y, width, height))     \
  X(SetAlpha, "DRWPortSetAlphaProc", void, (float alpha, bool flag), (alpha, flag))                          \
  X(SetAlphaServer, "DRWPortSetAlphaServerProcV4", void,                                                     \
    (ZOVObject paint, const DRWMatrix* matrix, std::uint32_t flag), (paint, matrix, flag))                   \
  X(RemoveAlphaServer, "DRWPortRemoveAlphaServerProc", void, (), ())                                         \
  X(SetOverPrint, "DRWPortSetOverPrintProc", void, (bool overprint), (overprint))                            \
  X(SetBlendingMode, "DRWPortSetBlendingModeProc", void, (std::uint32_t mode), (mode))                       \
  X(SetFlat, "DRWPortSetFlatProc", void, (float flatness), (flatness))                                       \
  X(SetSmoothness, "DRWPortSetSmoothnessProc", void, (float smoothness), (smoothness))                       \
  X(Translate, "DRWPortTranslateProc", void, (float tx, float ty), (tx, ty))                                 \
  X(Scale, "DRWPortScaleProc", void, (float sx, float sy), (sx, sy))                                         \
  X(Concat, "DRWPortConcatProc", void, (const DRWMatrix* matrix), (matrix))                                  \
  X(Rotate, "DRWPortRotateProc", void, (float degrees), (degrees))                                           \
  X(SetLineWidth, "DRWPortSetLineWidthProc", void, (float width), (width))                                   \
  X(SetLineDash, "DRWPortSetLineDashProc", void, (std::uint32_t count, const float* dashes, float phase),    \
    (count, dashes, phase))                                                                                  \
  X(SetLineCap, "DRWPortSetLineCapProc", void, (std::uint32_t cap), (cap))                                   \
  X(SetLineJoin, "DRWPortSetLineJoinProc", void, (std::uint32_t join), (join))                               \
  X(SetMiterLimit, "DRWPortSetMiterLimitProc", void, (float limit), (limit))                                 \
  X(SetStrokeAdjust, "DRWPortSetStrokeAdjustProc", void, (bool adjust), (adjust))                            \
  X(SetColorServer, "DRWPortSetColorServerProcV4", void,                                                     \
    (ZOVObject paint, const DRWMatrix* matrix, std::uint32_t flag), (paint, matrix, flag))                   \
  /* the port itself */                                                                                      \
  X(GetPortType, "DRWPortGetPortTypeProc", std::uint32_t, (), ())                                            \
  X(GetZOVError, "DRWPortGetZOVErrorProc", ZOVError, (), ())                                                 \
  X(SetZOVError, "DRWPortSetZOVErrorProc", void, (ZOVError error), (error))                                  \
  X(PortOptions, "DRWPortPortOptionsProc", void, (std::uint32_t option, std::uint32_t value),                \
    (option, value))                                                                                         \
  X(SetLinearizationFunction, "DRWPortSetLinearizationFunctionProc", void, (const void* function),           \
    (function))                                                                                              \
  X(IsSpotColorPlate, "DRWPortIsSpotColorPlateProc", bool, (), ())                                           \
  X(IsSpotColorCs, "DRWPortIsSpotColorCsProc", bool, (ZOVObject colorSpace), (colorSpace))                   \
  X(SetTextGridSize, "DRWPortSetTextGridSizeProc", void, (float size), (size))                               \
  X(SetTransfer, "DRWPortSetTransferProc", void, (const void* transfer), (transfer))                         \
  X(SetHalftone, "DRWPortSetHalftoneProc", void, (const void* halftone), (halftone))                         \
  X(SetColorConvertOptions, "DRWPortSetColorConvertOptionsProc", void, (std::uint32_t options), (options))   \
  X(GetColorConvertOptions, "DRWPortGetColorConvertOptionsProc", std::uint32_t, (), ())                      \
  X(SetUnderColorRemoval, "DRWPortSetUnderColorRemovalProc", void, (const void* function), (function))       \
  X(SetBlackGeneration, "DRWPortSetBlackGenerationProc", void, (const void* function), (function))           \
  /* the port's own dictionary */                                                                            \
  X(Get, "DRWPortGetProc", ZOVError, (ZOVObject key, DRWDictionaryValue * value), (key, value))              \
  X(Set, "DRWPortSetProc", ZOVError, (ZOVObject key, const DRWDictionaryValue* value), (key, value))         \
  X(Clone, "DRWPortCloneProc", ZOVError, (ZOVObject * dictionary), (dictionary))                             \
  X(CopyEntries, "DRWPortCopyEntriesProc", ZOVError, (ZOVObject dictionary), (dictionary))

// __VA_OPT__ writes the comma only when something follows the port. A row with () gives (ZOVObject
// port), and (float sx, float sy) gives (ZOVObject port, float sx, float sy); a fixed comma would
// leave the first as a syntax error.
#define DRW_WITH_PORT_(...) (ZOVObject port __VA_OPT__(, ) __VA_ARGS__)
// The same for a call, with names in place of declarations. It writes the bare word `port`, so the
// code around the expansion must have a variable or parameter of that name; DRW_PORT_PARAMS
// declares one.
#define DRW_ARGS_WITH_PORT_(...) (port __VA_OPT__(, ) __VA_ARGS__)
// The full parameter list of a row: DRW_PORT_PARAMS(params) -> (ZOVObject port, ...).
#define DRW_PORT_PARAMS(params) DRW_WITH_PORT_ params
// The row's own parentheses become the inner macro's call: DRW_PORT_ARGS((x, y)) turns into
// DRW_ARGS_WITH_PORT_ (x, y) and then (port, x, y). Written after a procedure pointer, this
// completes the call.
#define DRW_PORT_ARGS(args) DRW_ARGS_WITH_PORT_ args

namespace drw {

// Numbers the rows from 0 in list order: BeginGroup is 0, EndGroup is 1, and CopyEntries, the last
// of 66 rows, is 65. The values depend on the order of the rows, so do not store them where they
// outlive a build.
enum class PortProc : std::uint32_t {
// The trailing comma belongs to the row, which lets kCount follow the last one.
#define DRW_PORT_ENUM_(name, type, ret, params, args) k##name,
  // kCount has to stay directly after this expansion. It takes the next free value, which is the
  // number of rows; an enumerator placed between them would make it one too large.
  DRW_PORT_PROCS(DRW_PORT_ENUM_)
#undef DRW_PORT_ENUM_
      kCount
};
// The enum has a scope, so its count needs this cast before it can size an array or bound a loop.
// With the present rows it is 66.
inline constexpr std::size_t kPortProcCount = static_cast<std::size_t>(PortProc::kCount);

// The typed procedure of each row.
template <PortProc P>
struct PortProcTraits;
// Proc is the full pointer type, port included: for MoveTo it is void (*)(ZOVObject port, float x,
// float y). Cast a looked-up ZOVProcAddress to this type before calling it. The general template
// is only declared, so asking for PortProcTraits<PortProc::kCount> or any value without a row
// stops at compile time instead of giving an empty answer.
#define DRW_PORT_TRAITS_(name, type, ret, params, args) \
  template <>                                           \
  struct PortProcTraits<PortProc::k##name> {            \
    using Proc = ret(*) DRW_PORT_PARAMS(params);        \
    static constexpr const char* kShortName = #name;    \
    static constexpr const char* kTypeName = type;      \
  };
// The specialisations must stand in namespace drw beside the template they specialise, and before
// any code that uses them. The list is expanded after the enum because each one names its k value.
DRW_PORT_PROCS(DRW_PORT_TRAITS_)
#undef DRW_PORT_TRAITS_

struct PortProcName {
  // The row's name turned into text by #name, so it matches the enumerator without the k: "MoveTo"
  // for kMoveTo. Both pointers refer to string literals, which last as long as the program; nobody
  // frees them.
  const char* shortName;
  // Needed together with the short name, since a procedure is looked up by the pair.
  const char* typeName;
};
// Index it with the PortProc value cast to an integer: entry 2 is {"Clip", "DRWPortClipProcV2"},
// as kClip is 2. The length comes from the rows, so it equals kPortProcCount, and kCount itself is
// one past the end. Do not sort this table or add entries by hand, or the index no longer finds
// the right names.
inline constexpr PortProcName kPortProcNames[] = {
#define DRW_PORT_NAME_(name, type, ret, params, args) {#name, type},
    DRW_PORT_PROCS(DRW_PORT_NAME_)
#undef DRW_PORT_NAME_
};

}  // namespace drw
