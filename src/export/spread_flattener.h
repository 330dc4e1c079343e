#pragma once
// The transparency flattening of one spread: a flattener records the host's drawing of the spread,
// and a second pass plays it into the spread's own port, its transparent areas as pictures.

#include "drw/custom_port.h"
#include "export_progress.h"
#include "lumapage/export_options.h"
#include "tessaryn/geometry.h"
#include "tessaryn/uid.h"

class IGraphicsPort;

namespace lumapage {

struct SpreadDrawObject {
  drw::PortHandle port;   // the flattener; empty when the spread is drawn straight into its port
  bool prepared = false;  // the document prepared the item's drawing
};

// A flattener for the item when transparency is flattened and something of it is transparent, at
// the style of the options or else the document's high-resolution default. Never with rasterised
// pages.
SpreadDrawObject PrepareSpreadDrawObject(const UIDRef& item, const ExportOptions& options);

// The second pass of a flattened spread, once the host has drawn it into the flattener.
struct FlatteningPass {
  const UIDRef& item;
  IKXUnknown* boss;
  IGraphicsPort* graphics;
  const drw::PortHandle& bossPort;  // the port that the format made for the spread
  const drw::PortHandle& flattener;
  const ExportOptions& options;
  const KXRect& bounds;
  ILumapageExportController& controller;
  ExportProgress* progress;  // none without bars

  // 0; 0x20501 when the drawing cannot be set up; 0x20502 when the flattener fails; 2 when cancelled;
  // else what the port was left with.
  ErrorCode Run() const;
};

}  // namespace lumapage
