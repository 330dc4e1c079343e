#pragma once
// The options of one export, as the controllers fill them from their preferences, and the controller
// interface that the export command drives.

#include <cstdint>

#include "lumapage/export_ids.h"
#include "lumapage/output_size.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"

class IKXStream;

namespace lumapage {

class AssetManager;

struct ExportOptions {
  bool exportSpreads = false;
  bool rasterizePages = false;
  bool applyResolution = true;
  double resolution = 72.0;
  double resampleResolution = 72.0;
  std::int32_t resampleMethod = 3;
  std::int32_t flattenTransparency = 1;  // 1 flattens (and paints the paper); anything else does not
  UID flattenerStyle = kInvalidUID;      // none selects the document's high-resolution default style
  bool flattenerKind5 = true;
  bool interactiveDrawing = false;
  OutputSize outputSize;
  bool traceDrawing = false;
  bool traceFlattener = false;
  bool traceFlag1 = false;
  bool traceFlag2 = false;
  bool groupTransparentItems = true;
  bool transparentBackground = false;
  bool saveRasterizedPage = false;
  bool flattenerDocumentObject = false;
  std::int32_t textExport = 0;  // as TextExportMode
  bool interactive = true;
  bool bracketDrawing = true;
  bool drawLayersSeparately = false;

  // Only the SWF export's copies use these; CopyExportOptions leaves them alone.
  bool exportHyperlinks = true;
  bool rasterRootPort = false;
  float curveTolerance = 1.0f;
};

// Every field but the three of the SWF export.
void CopyExportOptions(ExportOptions& to, const ExportOptions& from);

class IExportPreferences;
// The fields that both formats take from their preferences alike; the format sets the rest.
void ReadExportOptions(const IExportPreferences& preferences, ExportOptions& options);

// Drives one export of either format. Export is the shared export step; the rest is the format's.
class ILumapageExportController : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kExportControllerIID;

  // 0 done, 2 cancelled, else an error code.
  virtual ErrorCode Export(IKXStream* stream, const UIDList* items, std::int32_t uiFlags,
                           const KXString& format, bool selection) = 0;
  virtual ErrorCode BeginExport(IKXStream* stream, const UIDList& list, bool selection, bool& preview) = 0;
  // The spread's port boss, or none; `matrix` comes in as the identity.
  virtual Ref<IKXUnknown> CreatePortForSpread(const UIDRef& item, KXMatrix& matrix) = 0;
  virtual void SetUpViewPort(IKXUnknown* graphicsPort) = 0;
  virtual ErrorCode FinishExport() = 0;
  virtual void AbortExport() = 0;
  virtual void GetStageSize(std::int32_t& width, std::int32_t& height) = 0;
  virtual void GetOptions(ExportOptions& options) = 0;
  virtual void GetBounds(KXRect& bounds) = 0;
  virtual bool WantsPaperColor() = 0;
  // Held by the controller; may be none.
  virtual AssetManager* GetAssetManager() = 0;

 protected:
  ~ILumapageExportController() = default;
};

}  // namespace lumapage
