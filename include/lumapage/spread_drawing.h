#pragma once
// The set-up of the host's drawing of one spread into a port boss, and the tidying after it.

#include <array>
#include <cstdint>

#include "lumapage/export_options.h"
#include "tessaryn/drawing.h"
#include "tessaryn/uid.h"
#include "zov/zov_handle.h"

namespace lumapage {

enum class SpreadDrawingMode : std::int32_t { kOwnPort = 0, kIntoFlattener = 2, kFlatteningPass = 3 };

// Makes `port` the boss's current DRW port and sets up the boss's drawing for `item`; false without
// a graphics port.
bool SetUpSpreadDrawing(const UIDRef& item, ZOVObject port, IGraphicsPort* graphicsPort,
                        const ExportOptions& options, SpreadDrawingMode mode);
// Ends the spread's port: its proxy ports go, back to the port from before, then a fresh
// graphics-state port.
void EndSpreadPort(IKXUnknown* portBoss);

// Three groups of {method, resolution, resample resolution, 1, 0}.
std::array<std::int32_t, 15> MakeImageSettings(const ExportOptions& options);
// A new port boss of `cls` that draws into `port`: its graphics port, or none.
Ref<IGraphicsPort> CreateViewPortWithDRWPort(ClassID cls, ZOVObject port);
// The colour space that the item carries into a flattener (a placed image's own), or none.
zov::Object CreateItemDRWObject(const UIDRef& item);
// The export's working colour space: calibrated sRGB, else plain RGB. The document is not consulted.
zov::Object CreateDocumentColorSpace(IDataBase* document);
// The colour space that the document's drawing blends transparency in, or none.
zov::Object GetDocumentServiceColorSpace(IDataBase* document);
// Prepares the document's drawing of the item (its spread's pages with `byGeometry`); true when
// something there is transparent, so that the drawing is best flattened. `plain`: not interactive.
bool PrepareItemDrawing(const UIDRef& item, bool byGeometry, bool plain);

}  // namespace lumapage
