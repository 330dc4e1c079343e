#pragma once
// One-call access to the export preferences of any object that carries them (usually the session
// workspace). A change always goes through a set-preferences command.

#include <cstdint>

#include "lumapage/export_preferences.h"
#include "tessaryn/export_provider.h"

namespace lumapage::Facade {

class IVexalSWF_ExportFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFExportFacadeIID;

  virtual std::int32_t GetOutputSizeMode(IKXUnknown* object) const = 0;
  virtual std::int32_t GetOutputSizePreset(IKXUnknown* object) const = 0;
  virtual void GetOutputSizeDimensions(IKXUnknown* object, std::int32_t& width,
                                       std::int32_t& height) const = 0;
  virtual double GetOutputScale(IKXUnknown* object) const = 0;
  // Both outputs stay as they are when the object has no page range.
  virtual void GetPageRange(IKXUnknown* object, KXString& range, std::int32_t& kind) const = 0;
  virtual std::int32_t GetFlattenTransparency(IKXUnknown* object) const = 0;
  virtual bool GetRasterizePages(IKXUnknown* object) const = 0;
  virtual bool GetGenerateHTML(IKXUnknown* object) const = 0;
  virtual bool GetViewAfterExport(IKXUnknown* object) const = 0;
  virtual std::int32_t GetFrameRate(IKXUnknown* object) const = 0;
  virtual std::int32_t GetTextExport(IKXUnknown* object) const = 0;
  virtual std::int32_t GetInteractivityMode(IKXUnknown* object) const = 0;
  virtual ClassID GetPageTransition(IKXUnknown* object) const = 0;
  virtual bool GetBook(IKXUnknown* object) const = 0;
  virtual bool GetTransparentBackground(IKXUnknown* object) const = 0;
  virtual std::int32_t GetRasterCompression(IKXUnknown* object) const = 0;
  virtual std::int32_t GetJPEGQuality(IKXUnknown* object) const = 0;
  virtual std::int32_t GetResolution(IKXUnknown* object) const = 0;
  virtual void GetPreferences(IKXUnknown* object, ISWFExportPreferences* target) const = 0;
  // Stores both in the session through one set-preferences command; answers its result.
  virtual ErrorCode SetPreferences(const ISWFExportPreferences* preferences,
                                   const IExportPageRangePrefs* range) const = 0;

 protected:
  ~IVexalSWF_ExportFacade() = default;
};

class IVexalZDL_ExportFacade : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kZDLExportFacadeIID;

  virtual std::int32_t GetOutputSizeMode(IKXUnknown* object) const = 0;
  virtual std::int32_t GetOutputSizePreset(IKXUnknown* object) const = 0;
  virtual void GetOutputSizeDimensions(IKXUnknown* object, std::int32_t& width,
                                       std::int32_t& height) const = 0;
  virtual double GetOutputScale(IKXUnknown* object) const = 0;
  virtual void GetPageRange(IKXUnknown* object, KXString& range, std::int32_t& kind) const = 0;
  virtual bool GetExportSpreads(IKXUnknown* object) const = 0;
  virtual bool GetRasterizePages(IKXUnknown* object) const = 0;
  virtual std::int32_t GetInteractivityMode(IKXUnknown* object) const = 0;
  virtual std::int32_t GetFlattenTransparency(IKXUnknown* object) const = 0;
  virtual std::int32_t GetTextExport(IKXUnknown* object) const = 0;
  virtual bool GetIhftFlag(IKXUnknown* object) const = 0;
  virtual void GetPreferences(IKXUnknown* object, IZDLExportPreferences* target) const = 0;
  virtual ErrorCode SetPreferences(const IZDLExportPreferences* preferences,
                                   const IExportPageRangePrefs* range) const = 0;

 protected:
  ~IVexalZDL_ExportFacade() = default;
};

}  // namespace lumapage::Facade
