#pragma once
// One-call access to the export preferences of any object that carries them (usually the session
// workspace). A change always goes through a set-preferences command.

#include <cstdint>

#include "lumapage/export_preferences.h"
#include "tessaryn/export_provider.h"

namespace lumapage::Facade {

// What both formats' facades offer, on that format's preferences and page range.
template <class Prefs>
class IExportFacade : public IKXUnknown {
 public:
  virtual std::int32_t GetOutputSizeMode(IKXUnknown* object) const = 0;
  virtual std::int32_t GetOutputSizePreset(IKXUnknown* object) const = 0;
  virtual void GetOutputSizeDimensions(IKXUnknown* object, std::int32_t& width,
                                       std::int32_t& height) const = 0;
  virtual double GetOutputScale(IKXUnknown* object) const = 0;
  // Both outputs stay as they are when the object has no page range.
  virtual void GetPageRange(IKXUnknown* object, KXString& range, std::int32_t& kind) const = 0;
  virtual bool GetRasterizePages(IKXUnknown* object) const = 0;
  virtual std::int32_t GetInteractivityMode(IKXUnknown* object) const = 0;
  virtual std::int32_t GetFlattenTransparency(IKXUnknown* object) const = 0;
  virtual std::int32_t GetTextExport(IKXUnknown* object) const = 0;
  // Nothing happens without a target or when the object has no preferences.
  virtual void GetPreferences(IKXUnknown* object, Prefs* target) const = 0;
  // Stores both in the session through one set-preferences command; answers its result, and 1 when
  // an argument is missing or the command cannot be made.
  virtual ErrorCode SetPreferences(const Prefs* preferences, const IExportPageRangePrefs* range) const = 0;

 protected:
  ~IExportFacade() = default;
};

// The two facades keep the names under which other modules know them.
// NOLINTNEXTLINE(readability-identifier-naming)
class IVexalSWF_ExportFacade : public IExportFacade<ISWFExportPreferences> {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFExportFacadeIID;

  virtual bool GetGenerateHTML(IKXUnknown* object) const = 0;
  virtual bool GetViewAfterExport(IKXUnknown* object) const = 0;
  virtual std::int32_t GetFrameRate(IKXUnknown* object) const = 0;
  virtual ClassID GetPageTransition(IKXUnknown* object) const = 0;
  virtual bool GetBook(IKXUnknown* object) const = 0;
  virtual bool GetTransparentBackground(IKXUnknown* object) const = 0;
  virtual std::int32_t GetRasterCompression(IKXUnknown* object) const = 0;
  virtual std::int32_t GetJPEGQuality(IKXUnknown* object) const = 0;
  virtual std::int32_t GetResolution(IKXUnknown* object) const = 0;

 protected:
  ~IVexalSWF_ExportFacade() = default;
};

// NOLINTNEXTLINE(readability-identifier-naming)
class IVexalZDL_ExportFacade : public IExportFacade<IZDLExportPreferences> {
 public:
  static constexpr InterfaceID kDefaultIID = kZDLExportFacadeIID;

  virtual bool GetExportSpreads(IKXUnknown* object) const = 0;
  virtual bool GetIhftFlag(IKXUnknown* object) const = 0;

 protected:
  ~IVexalZDL_ExportFacade() = default;
};

}  // namespace lumapage::Facade
