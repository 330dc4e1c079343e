#pragma once
// The SWF encoder. Every object is counted; a creating call that answers null has failed. Nothing is
// written before Export2, so later additions to earlier frames are kept.
//
// Coordinates: a drawing port made by NewPort5(width, height, ...) has a device space of `width` by
// `height` units with y going UP from the bottom edge, as every DRW port; the encoder turns it over
// into the movie's y-down space. Object matrices (SetMatrix) are in the device space of the port
// that draws into the frame where the object is shown; an object without SetMatrix is placed
// unchanged.

#include "drw/drw_types.h"
#include "zov/zov_interface.h"

// The plug-in's side of a drawing port: asked for the instance name of every blend-mode group.
struct DRWSWFSymbolContextCallbacks {
  void* client;
  // A string atom with a reference for the caller, or null for an unnamed group.
  ZOVObject (*getNameForBlendmodeSymbol)(void* client, std::uint32_t blendMode);
  void (*release)(void* client);  // may be null
};

// SetRasterCompression.
enum DRWSWFRasterCompression : std::uint32_t {
  kDRWSWFRasterAuto = 0,      // JPEG sources stay JPEG, everything else is lossless
  kDRWSWFRasterJPEG = 1,      // every opaque image as JPEG
  kDRWSWFRasterLossless = 2,  // every image lossless
};

#define SWF_ANIMATION_PROCS(X)                                                                         \
  X(NewSWFAnimation, "SWFPortNewSWFAnimationProc", ZOVObject, ())                                      \
  X(SetBackgroundColor, "SWFPortSetBackgroundColorProc", void,                                         \
    (ZOVObject animation, float r, float g, float b))                                                  \
  X(SetCubicCurveTolerance, "SWFPortSetCubicCurveToleranceProc", void,                                 \
    (ZOVObject animation, float tolerance))                                                            \
  X(SetFrameDimensions, "SWFPortSetFrameDimensionsProc", void,                                         \
    (ZOVObject animation, std::uint32_t width, std::uint32_t height))                                  \
  X(SetFrameRate, "SWFPortSetFrameRateProc", void, (ZOVObject animation, float rate))                  \
  X(SetNetworkAccess, "SWFPortSetNetworkAccessProc", void, (ZOVObject animation, bool network))        \
  X(SetSwfVersion, "SWFPortSetSwfVersionProc", bool, (ZOVObject animation, std::uint32_t version))     \
  X(SetRasterCompression, "SWFPortSetRasterCompressionProc", void,                                     \
    (ZOVObject animation, std::uint32_t compression))                                                  \
  X(SetJPEGQuality, "SWFPortSetJPEGQualityProc", void, (ZOVObject animation, std::uint32_t quality))   \
  X(EnableAS3Support, "SWFPortEnableAS3SupportProc", void, (ZOVObject animation))                      \
  X(SetPreserveGradientsAsNative, "SWFPortSetPreserveGradientsAsNativeProc", void,                     \
    (ZOVObject animation, bool preserve))                                                              \
  X(NewFrame, "SWFPortAnimationNewFrameProc", ZOVObject, (ZOVObject animation))                        \
  X(GetFrame, "SWFPortAnimationGetFrameProc", ZOVObject, (ZOVObject animation, std::uint32_t index))   \
  X(GetFrameCount, "SWFPortAnimationGetFrameCountProc", std::uint32_t, (ZOVObject animation))          \
  X(GetGZB, "SWFPortGetGZBProc", ZOVObject, (std::int32_t shader))                                     \
  X(Export2, "SWFPortExport2Proc", bool, (ZOVObject animation, ZOVObject stream, std::uint32_t flags)) \
  X(GetExportError, "SWFPortGetExportErrorProc", ZOVError, (ZOVObject animation))

#define SWF_FRAME_PROCS(X)                                                                                  \
  X(NewMovieClip, "SWFPortFrameNewMovieClipProc", ZOVObject, (ZOVObject frame))                             \
  X(NewButton, "SWFPortFrameNewButtonProc", ZOVObject, (ZOVObject frame))                                   \
  X(Show, "SWFPortFrameShowProc", bool, (ZOVObject frame, ZOVObject object))                                \
  X(Remove, "SWFPortFrameRemoveProc", bool, (ZOVObject frame, ZOVObject object))                            \
  X(AddSymbol, "SWFPortFrameAddSymbolProc", bool, (ZOVObject frame, ZOVObject object, ZOVObject className)) \
  X(AddABC, "SWFPortFrameAddABCProc", bool, (ZOVObject frame, ZOVObject buffer))                            \
  X(AddBinaryData, "SWFPortFrameAddBinaryDataProc", bool,                                                   \
    (ZOVObject frame, ZOVObject buffer, ZOVObject className))

#define SWF_MOVIE_CLIP_PROCS(X)                                                     \
  X(BeginDefinition, "SWFPortMovieClipBeginDefinitionProc", bool, (ZOVObject clip)) \
  X(EndDefinition, "SWFPortMovieClipEndDefinitionProc", bool, (ZOVObject clip))     \
  X(NewFrame, "SWFPortMovieClipNewFrameProc", ZOVObject, (ZOVObject clip))          \
  X(NewObject, "SWFPortMovieClipNewObjectProc", ZOVObject, (ZOVObject clip))

#define SWF_BUTTON_PROCS(X)                                                                  \
  X(BeginDefinition, "SWFPortButtonBeginDefinitionProc", bool, (ZOVObject button))           \
  X(EndDefinition, "SWFPortButtonEndDefinitionProc", bool, (ZOVObject button))               \
  X(SetUpMovie, "SWFPortButtonSetUpMovieProc", bool, (ZOVObject button, ZOVObject clip))     \
  X(SetOverMovie, "SWFPortButtonSetOverMovieProc", bool, (ZOVObject button, ZOVObject clip)) \
  X(SetDownMovie, "SWFPortButtonSetDownMovieProc", bool, (ZOVObject button, ZOVObject clip)) \
  X(SetHitArea, "SWFPortButtonSetHitAreaProc", bool,                                         \
    (ZOVObject button, ZOVObject animation, float x, float y, float width, float height))    \
  X(NewObject, "SWFPortButtonNewObjectProc", ZOVObject, (ZOVObject button))

#define SWF_OBJECT_PROCS(X)                                                                    \
  X(SetDepth, "SWFPortObjectSetDepthProc", bool, (ZOVObject object, std::uint32_t depth))      \
  X(GetDepth, "SWFPortObjectGetDepthProc", std::uint32_t, (ZOVObject object))                  \
  X(SetMatrix, "SWFPortObjectSetMatrixProc", void, (ZOVObject object, const float* sixValues)) \
  X(SetName, "SWFPortObjectSetNameProc", void, (ZOVObject object, ZOVObject name))

#define SWF_NEW_PORT_PROCS(X)                                                                  \
  X(NewPort5, "DRWSWFNewPort5Proc", ZOVObject,                                                 \
    (std::uint32_t width, std::uint32_t height, std::uint32_t version, ZOVObject frame,        \
     ZOVObject symbolFrame, ZOVObject animation, ZOVObject symbolContext))                     \
  X(GetCurrentDepth, "DRWSWFGetCurrentDepthProc", std::uint32_t, (ZOVObject port))             \
  X(SetCurrentDepth, "DRWSWFSetCurrentDepthProc", void, (ZOVObject port, std::uint32_t depth)) \
  X(GetCurrentFrame, "DRWSWFGetCurrentFrameProc", ZOVObject, (ZOVObject port))                 \
  X(FlushGraphics, "DRWSWFFlushGraphicsProc", ZOVError, (ZOVObject port))                      \
  X(NewSymbolContext, "DRWSWFNewSymbolContextProc", ZOVObject,                                 \
    (const DRWSWFSymbolContextCallbacks* callbacks))

namespace drw {
ZOV_DECLARE_TABLE(SWFAnimationProcs, "SWFPortAnimationInterface", SWF_ANIMATION_PROCS);
ZOV_DECLARE_TABLE(SWFFrameProcs, "SWFPortFrameInterface", SWF_FRAME_PROCS);
ZOV_DECLARE_TABLE(SWFMovieClipProcs, "SWFPortMovieClipInterface", SWF_MOVIE_CLIP_PROCS);
ZOV_DECLARE_TABLE(SWFButtonProcs, "SWFPortButtonInterface", SWF_BUTTON_PROCS);
ZOV_DECLARE_TABLE(SWFObjectProcs, "SWFPortObjectInterface", SWF_OBJECT_PROCS);
ZOV_DECLARE_TABLE(SWFNewPortProcs, "DRWSWFNewPortInterface", SWF_NEW_PORT_PROCS);
}  // namespace drw
