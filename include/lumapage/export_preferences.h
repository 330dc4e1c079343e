#pragma once
// The export preferences of both formats. The session's copies lie on the application workspace and
// change only through the set-preferences commands; every export command and every set-preferences
// command carries a copy of its own.

#include <cstdint>

#include "lumapage/export_ids.h"
#include "lumapage/output_size.h"
#include "tessaryn/unknown.h"

class IKXStream;

namespace lumapage {

// The options of the "Book" element of the interactive description.
struct BookOptions {
  bool book = true;
  bool slopeAtRest = false;
  bool tease = true;
  double grabPercent = 10.0;

  // Equal when the flags are and the percentages differ by less than 1e-8.
  bool SameAs(const BookOptions& other) const;
};

enum class RasterCompression : std::int32_t { kJPEG = 0, kLossless = 1, kAutomatic = 2 };
enum class InteractivityMode : std::int32_t { kInteractive = 0, kAppearanceOnly = 1 };
// 1 rasterises text, 2 outlines all text, 3 passes it through; any other value outlines the marked spans.
enum class TextExportMode : std::int32_t { kLive = 0, kRaster = 1, kVector = 2, kPassThrough = 3 };

// The fields that both formats' records have, under the same names and meanings. It has no interface
// ID of its own: it is reached through either format's interface.
class IExportPreferences : public IKXUnknown {
 public:
  virtual void SetJPEGQuality(std::int32_t value) = 0;
  virtual std::int32_t GetJPEGQuality() const = 0;
  virtual void SetResolution(std::int32_t value) = 0;
  virtual std::int32_t GetResolution() const = 0;
  virtual void SetResampleMethod(std::int32_t value) = 0;
  virtual std::int32_t GetResampleMethod() const = 0;
  virtual void SetResampleResolution(std::int32_t value) = 0;
  virtual std::int32_t GetResampleResolution() const = 0;
  virtual void SetExportSpreads(bool value) = 0;
  virtual bool GetExportSpreads() const = 0;
  virtual void SetRasterizePages(bool value) = 0;
  virtual bool GetRasterizePages() const = 0;
  virtual void SetTextExport(std::int32_t value) = 0;
  virtual std::int32_t GetTextExport() const = 0;
  virtual void SetInteractivityMode(std::int32_t value) = 0;
  virtual std::int32_t GetInteractivityMode() const = 0;
  virtual void SetFlattenTransparency(std::int32_t value) = 0;
  virtual std::int32_t GetFlattenTransparency() const = 0;
  virtual void SetFlattenerStyle(const UID& value) = 0;
  virtual UID GetFlattenerStyle() const = 0;
  virtual void SetOutputSize(const OutputSize& value) = 0;
  virtual OutputSize GetOutputSize() const = 0;
  virtual void ReadWrite(IKXStream* stream, ImplementationID implementation) = 0;

 protected:
  ~IExportPreferences() = default;
};

class ISWFExportPreferences : public IExportPreferences {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFExportPreferencesIID;

  // Through the getters of `other` and the setters of this object, so each change is dirtied once and
  // a page transition that no registered kind has is not taken.
  virtual void CopyFrom(const ISWFExportPreferences* other) = 0;
  virtual void SetRasterCompression(std::int32_t value) = 0;
  virtual std::int32_t GetRasterCompression() const = 0;
  virtual void SetBookOptions(const BookOptions& value) = 0;
  virtual BookOptions GetBookOptions() const = 0;
  virtual void SetCurveQuality(std::int32_t value) = 0;
  virtual std::int32_t GetCurveQuality() const = 0;
  virtual void SetGenerateHTML(bool value) = 0;
  virtual bool GetGenerateHTML() const = 0;
  virtual void SetViewAfterExport(bool value) = 0;
  virtual bool GetViewAfterExport() const = 0;
  // Takes the document's transition, none, or a class that the page-transition facade knows; any other
  // class leaves the value as it is.
  virtual void SetPageTransition(const ClassID& value) = 0;
  virtual ClassID GetPageTransition() const = 0;
  virtual void SetNetworkAccess(bool value) = 0;
  virtual bool GetNetworkAccess() const = 0;
  virtual bool GetPreloader() const = 0;
  virtual void SetPreloader(bool value) = 0;
  virtual std::int32_t GetFrameRate() const = 0;
  virtual void SetFrameRate(std::int32_t value) = 0;
  virtual bool GetTransparentBackground() const = 0;
  virtual void SetTransparentBackground(bool value) = 0;

 protected:
  ~ISWFExportPreferences() = default;
};

class IZDLExportPreferences : public IExportPreferences {
 public:
  static constexpr InterfaceID kDefaultIID = kZDLExportPreferencesIID;

  virtual void CopyFrom(const IZDLExportPreferences* other) = 0;
  virtual void SetRasterFormat(std::int32_t value) = 0;
  virtual std::int32_t GetRasterFormat() const = 0;
  virtual void SetIhftFlag(bool value) = 0;
  virtual bool GetIhftFlag() const = 0;

 protected:
  ~IZDLExportPreferences() = default;
};

// What the preview command previews (0 to 3, its own meanings).
class ISWFPreviewPreferences : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFPreviewPreferencesIID;
  virtual void SetPreviewMode(const std::int32_t& mode) = 0;
  virtual const std::int32_t& GetPreviewMode() const = 0;

 protected:
  ~ISWFPreviewPreferences() = default;
};

// Marks an export command as a preview, which gives the movie a light grey background.
class ISWFExportPrivatePreferences : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFExportPrivatePreferencesIID;
  virtual void SetIsPreview(bool preview) = 0;
  virtual bool GetIsPreview() const = 0;

 protected:
  ~ISWFExportPrivatePreferences() = default;
};

}  // namespace lumapage
