#include <cmath>

#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/page_transition_facade.h"
#include "lumapage/preference_setter.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {

bool BookOptions::SameAs(const BookOptions& other) const {
  return book == other.book && slopeAtRest == other.slopeAtRest && tease == other.tease &&
         std::abs(grabPercent - other.grabPercent) < 1e-8;
}

namespace {

bool IsKnownPageTransition(ClassID transition) {
  if (transition == kDocumentPageTransition || transition == kInvalidClass) return true;
  Ref<Facade::IPageTransitionFacade> facade = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
  return facade && facade->GetTransition(transition);
}

class SWFExportPreferences : public CKXUnknown<ISWFExportPreferences> {
 public:
  explicit SWFExportPreferences(IBoss* boss) : CKXUnknown(boss) {}

  void CopyFrom(const ISWFExportPreferences* other) override {
    if (!other) return;
    SetRasterCompression(other->GetRasterCompression());
    SetJPEGQuality(other->GetJPEGQuality());
    SetResolution(other->GetResolution());
    SetResampleMethod(other->GetResampleMethod());
    SetResampleResolution(other->GetResampleResolution());
    SetExportSpreads(other->GetExportSpreads());
    SetRasterizePages(other->GetRasterizePages());
    SetTextExport(other->GetTextExport());
    SetBookOptions(other->GetBookOptions());
    SetCurveQuality(other->GetCurveQuality());
    SetFlattenerStyle(other->GetFlattenerStyle());
    SetInteractivityMode(other->GetInteractivityMode());
    SetGenerateHTML(other->GetGenerateHTML());
    SetViewAfterExport(other->GetViewAfterExport());
    SetOutputSize(other->GetOutputSize());
    SetPageTransition(other->GetPageTransition());
    SetNetworkAccess(other->GetNetworkAccess());
    SetPreloader(other->GetPreloader());
    SetFrameRate(other->GetFrameRate());
    SetTransparentBackground(other->GetTransparentBackground());
    SetFlattenTransparency(other->GetFlattenTransparency());
  }

  void SetRasterCompression(std::int32_t value) override { Set(rasterCompression_, value); }
  std::int32_t GetRasterCompression() const override { return rasterCompression_; }
  void SetJPEGQuality(std::int32_t value) override { Set(jpegQuality_, value); }
  std::int32_t GetJPEGQuality() const override { return jpegQuality_; }
  void SetResolution(std::int32_t value) override { Set(resolution_, value); }
  std::int32_t GetResolution() const override { return resolution_; }
  void SetResampleMethod(std::int32_t value) override { Set(resampleMethod_, value); }
  std::int32_t GetResampleMethod() const override { return resampleMethod_; }
  void SetResampleResolution(std::int32_t value) override { Set(resampleResolution_, value); }
  std::int32_t GetResampleResolution() const override { return resampleResolution_; }
  void SetExportSpreads(bool value) override { Set(exportSpreads_, value); }
  bool GetExportSpreads() const override { return exportSpreads_; }
  void SetRasterizePages(bool value) override { Set(rasterizePages_, value); }
  bool GetRasterizePages() const override { return rasterizePages_; }
  void SetTextExport(std::int32_t value) override { Set(textExport_, value); }
  std::int32_t GetTextExport() const override { return textExport_; }
  void SetBookOptions(const BookOptions& value) override { Set(book_, value); }
  BookOptions GetBookOptions() const override { return book_; }
  void SetCurveQuality(std::int32_t value) override { Set(curveQuality_, value); }
  std::int32_t GetCurveQuality() const override { return curveQuality_; }
  void SetFlattenerStyle(const UID& value) override { Set(flattenerStyle_, value); }
  UID GetFlattenerStyle() const override { return flattenerStyle_; }
  void SetInteractivityMode(std::int32_t value) override { Set(interactivityMode_, value); }
  std::int32_t GetInteractivityMode() const override { return interactivityMode_; }
  void SetGenerateHTML(bool value) override { Set(generateHTML_, value); }
  bool GetGenerateHTML() const override { return generateHTML_; }
  void SetViewAfterExport(bool value) override { Set(viewAfterExport_, value); }
  bool GetViewAfterExport() const override { return viewAfterExport_; }
  void SetPageTransition(const ClassID& value) override {
    if (value != pageTransition_ && IsKnownPageTransition(value)) Set(pageTransition_, value);
  }
  ClassID GetPageTransition() const override { return pageTransition_; }
  void SetOutputSize(const OutputSize& value) override { Set(outputSize_, value); }
  OutputSize GetOutputSize() const override { return outputSize_; }
  void SetNetworkAccess(bool value) override { Set(networkAccess_, value); }
  bool GetNetworkAccess() const override { return networkAccess_; }
  bool GetPreloader() const override { return preloader_; }
  void SetPreloader(bool value) override { Set(preloader_, value); }
  std::int32_t GetFrameRate() const override { return frameRate_; }
  void SetFrameRate(std::int32_t value) override { Set(frameRate_, value); }
  bool GetTransparentBackground() const override { return transparentBackground_; }
  void SetTransparentBackground(bool value) override { Set(transparentBackground_, value); }
  void SetFlattenTransparency(std::int32_t value) override { Set(flattenTransparency_, value); }
  std::int32_t GetFlattenTransparency() const override { return flattenTransparency_; }

  // The page transition comes last in the stream, although it sits among the others; no version is
  // written, so this order is the stored format.
  void ReadWrite(IKXStream* stream, ImplementationID) override {
    stream->XferInt32(rasterCompression_);
    stream->XferInt32(jpegQuality_);
    stream->XferInt32(resolution_);
    stream->XferInt32(resampleMethod_);
    stream->XferInt32(resampleResolution_);
    stream->XferBool(exportSpreads_);
    stream->XferBool(rasterizePages_);
    stream->XferInt32(textExport_);
    stream->XferBool(book_.book);
    stream->XferBool(book_.slopeAtRest);
    stream->XferBool(book_.tease);
    stream->XferRealNumber(book_.grabPercent);
    stream->XferInt32(interactivityMode_);
    stream->XferInt32(curveQuality_);
    stream->XferReference(flattenerStyle_);
    stream->XferBool(generateHTML_);
    stream->XferBool(viewAfterExport_);
    stream->XferInt32(outputSize_.mode);
    stream->XferInt32(outputSize_.preset);
    stream->XferInt32(outputSize_.width);
    stream->XferInt32(outputSize_.height);
    stream->XferRealNumber(outputSize_.scale);
    stream->XferBool(networkAccess_);
    stream->XferBool(preloader_);
    stream->XferInt32(frameRate_);
    stream->XferBool(transparentBackground_);
    stream->XferInt32(flattenTransparency_);
    stream->XferID(pageTransition_);
  }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    SetPreference(*this, field, value);
  }

  std::int32_t rasterCompression_ = 0;
  std::int32_t jpegQuality_ = 3;
  std::int32_t resolution_ = 72;
  std::int32_t resampleMethod_ = 3;
  std::int32_t resampleResolution_ = 72;
  bool exportSpreads_ = true;
  bool rasterizePages_ = false;
  std::int32_t textExport_ = 0;
  BookOptions book_;
  std::int32_t interactivityMode_ = 0;
  std::int32_t curveQuality_ = 7;
  UID flattenerStyle_ = kInvalidUID;
  bool generateHTML_ = true;
  ClassID pageTransition_ = kDocumentPageTransition;
  bool viewAfterExport_ = true;
  OutputSize outputSize_;
  bool networkAccess_ = false;
  bool preloader_ = true;
  std::int32_t frameRate_ = 24;
  bool transparentBackground_ = false;
  std::int32_t flattenTransparency_ = 0;
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(SWFExportPreferences, kSWFExportPreferencesImpl)

}  // namespace lumapage
