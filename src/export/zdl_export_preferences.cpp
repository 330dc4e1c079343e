#include "lumapage/export_preferences.h"
#include "lumapage/factory_record.h"
#include "lumapage/preference_setter.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

class ZDLExportPreferences : public CKXUnknown<IZDLExportPreferences> {
 public:
  explicit ZDLExportPreferences(IBoss* boss) : CKXUnknown(boss) {}

  void CopyFrom(const IZDLExportPreferences* other) override {
    if (!other) return;
    SetRasterFormat(other->GetRasterFormat());
    SetJPEGQuality(other->GetJPEGQuality());
    SetResolution(other->GetResolution());
    SetResampleMethod(other->GetResampleMethod());
    SetResampleResolution(other->GetResampleResolution());
    SetExportSpreads(other->GetExportSpreads());
    SetRasterizePages(other->GetRasterizePages());
    SetInteractivityMode(other->GetInteractivityMode());
    SetTextExport(other->GetTextExport());
    SetIhftFlag(other->GetIhftFlag());
    SetFlattenTransparency(other->GetFlattenTransparency());
    SetFlattenerStyle(other->GetFlattenerStyle());
    SetOutputSize(other->GetOutputSize());
  }

  void SetRasterFormat(std::int32_t value) override { Set(rasterFormat_, value); }
  std::int32_t GetRasterFormat() const override { return rasterFormat_; }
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
  void SetInteractivityMode(std::int32_t value) override { Set(interactivityMode_, value); }
  std::int32_t GetInteractivityMode() const override { return interactivityMode_; }
  void SetTextExport(std::int32_t value) override { Set(textExport_, value); }
  std::int32_t GetTextExport() const override { return textExport_; }
  void SetIhftFlag(bool value) override { Set(ihftFlag_, value); }
  bool GetIhftFlag() const override { return ihftFlag_; }
  void SetFlattenTransparency(std::int32_t value) override { Set(flattenTransparency_, value); }
  std::int32_t GetFlattenTransparency() const override { return flattenTransparency_; }
  void SetFlattenerStyle(const UID& value) override { Set(flattenerStyle_, value); }
  UID GetFlattenerStyle() const override { return flattenerStyle_; }
  void SetOutputSize(const OutputSize& value) override { Set(outputSize_, value); }
  OutputSize GetOutputSize() const override { return outputSize_; }

  void ReadWrite(IKXStream* stream, ImplementationID) override {
    stream->XferInt32(rasterFormat_);
    stream->XferInt32(jpegQuality_);
    stream->XferInt32(resolution_);
    stream->XferInt32(resampleMethod_);
    stream->XferInt32(resampleResolution_);
    stream->XferBool(exportSpreads_);
    stream->XferBool(rasterizePages_);
    stream->XferInt32(interactivityMode_);
    stream->XferInt32(textExport_);
    stream->XferBool(ihftFlag_);
    stream->XferInt32(flattenTransparency_);
    stream->XferReference(flattenerStyle_);
    stream->XferInt32(outputSize_.mode);
    stream->XferInt32(outputSize_.preset);
    stream->XferInt32(outputSize_.width);
    stream->XferInt32(outputSize_.height);
    stream->XferRealNumber(outputSize_.scale);
  }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    SetPreference(*this, field, value);
  }

  std::int32_t rasterFormat_ = 0;
  std::int32_t jpegQuality_ = 3;
  std::int32_t resolution_ = 72;
  std::int32_t resampleMethod_ = 3;
  std::int32_t resampleResolution_ = 72;
  bool exportSpreads_ = true;
  bool rasterizePages_ = false;
  std::int32_t interactivityMode_ = 0;
  std::int32_t textExport_ = 3;
  bool ihftFlag_ = true;
  std::int32_t flattenTransparency_ = 0;
  UID flattenerStyle_ = kInvalidUID;
  OutputSize outputSize_;
};

// Not persistent: a new boss starts from the defaults.
class SWFPreviewPreferences : public CKXUnknown<ISWFPreviewPreferences> {
 public:
  explicit SWFPreviewPreferences(IBoss* boss) : CKXUnknown(boss) {}
  void SetPreviewMode(const std::int32_t& mode) override { mode_ = mode; }
  const std::int32_t& GetPreviewMode() const override { return mode_; }

 private:
  std::int32_t mode_ = 1;
};

class SWFExportPrivatePreferences : public CKXUnknown<ISWFExportPrivatePreferences> {
 public:
  explicit SWFExportPrivatePreferences(IBoss* boss) : CKXUnknown(boss) {}
  void SetIsPreview(bool preview) override { preview_ = preview; }
  bool GetIsPreview() const override { return preview_; }

 private:
  bool preview_ = false;
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(ZDLExportPreferences, kZDLExportPreferencesImpl)
LUMAPAGE_IMPLEMENTATION(SWFPreviewPreferences, kSWFPreviewPreferencesImpl)
LUMAPAGE_IMPLEMENTATION(SWFExportPrivatePreferences, kSWFExportPrivatePreferencesImpl)

}  // namespace lumapage
