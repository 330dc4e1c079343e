#pragma once
// The plug-in's own utilities, shared by its drawing and export parts: tests on a drawing's graphics
// port, the export's colour space, painting an item as EPS, the drawing's current matrix and the
// header of an SWF file.

#include <memory>

#include "lumapage/swf_file_info.h"
#include "tessaryn/drawing.h"
#include "tessaryn/stream.h"
#include "zov/zov_handle.h"

namespace lumapage {

inline constexpr InterfaceID kLumoUtilsIID{0x20501};
inline constexpr ImplementationID kLumoUtilsImpl{0x20502};

class ILumoUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kLumoUtilsIID;

  // Paints what an EPS paint stands for when the port plays it.
  class EPSPaintCallback {
   public:
    virtual ~EPSPaintCallback() = default;
    virtual bool Paint(GraphicsData* graphics, std::uint32_t flags) = 0;
  };

  // Values under text keys, over a DRW dictionary that ports and groups can carry. A stored value is
  // retained once and released once when its entry goes or the dictionary is deleted. A DRW error
  // raises the binding's exception.
  class Dictionary {
   public:
    using Retain = void (*)(void* value);
    using Release = void (*)(void* value);
    virtual ~Dictionary() = default;
    virtual void Set(const char* key, void* value, Retain retain, Release release) = 0;
    // The value under `key`, or null.
    virtual void* Get(const char* key) const = 0;
    virtual ZOVObject GetHandle() const = 0;
  };

  virtual std::unique_ptr<Dictionary> NewDictionary() const = 0;
  // A drawing into an export's port boss.
  virtual bool IsExportViewPort(IGraphicsPort* port) const = 0;
  // The port's current DRW port is a flattener, which takes items as EPS paints.
  virtual bool IsEPSPort(IGraphicsPort* port) const = 0;
  virtual bool IsInteractiveExportPort(IGraphicsPort* port) const = 0;
  virtual bool HasGStatePort(IGraphicsPort* port) const = 0;
  // The document's export colour space; for raster, the calibrated or plain space of its family.
  virtual zov::Object NewExportColorSpace(const UIDRef& object, bool forRaster) const = 0;
  // Fills `bounds` with one EPS paint whose drawing is `callback`; false when none can be made.
  virtual bool PaintEPS(GraphicsData* graphics, const KXRect& bounds, std::int32_t drawingValue,
                        std::unique_ptr<EPSPaintCallback> callback) const = 0;
  // The drawing's matrix as its DRW graphics-state port holds it; the identity elsewhere.
  virtual KXMatrix GetPortMatrix(const GraphicsData* graphics) const = 0;
  virtual bool GetSWFFileInfo(IKXStream* stream, SWFFileInfo& info) const = 0;

 protected:
  ~ILumoUtils() = default;
};

}  // namespace lumapage
