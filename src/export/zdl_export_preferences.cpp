/*
 * Keeps the ZDL export options and two small pieces of SWF state as data on a boss. The ZDL class
 * builds on a shared record, adds two fields and is registered as persistent, so ReadWrite carries
 * its values through a stream. The SWF classes hold one value each and have no stream code.
 */
#include "export_preferences_record.h"
#include "lumapage/factory_record.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

class ZDLExportPreferences : public ExportPreferencesRecord<IZDLExportPreferences> {
 public:
  explicit ZDLExportPreferences(IBoss* boss)
      : ExportPreferencesRecord(boss, std::int32_t(TextExportMode::kPassThrough)) {}

  // Copies the two fields added by this class, through the setters, so that a copied value takes
  // the same path through Set as a direct change.
  void CopyOwnFrom(const IZDLExportPreferences& other) override {
    SetRasterFormat(other.GetRasterFormat());
    SetIhftFlag(other.GetIhftFlag());
  }

  void SetRasterFormat(std::int32_t value) override { Set(rasterFormat_, value); }
  std::int32_t GetRasterFormat() const override { return rasterFormat_; }
  void SetIhftFlag(bool value) override { Set(ihftFlag_, value); }
  bool GetIhftFlag() const override { return ihftFlag_; }

  // The order and types of these transfers are the stored layout, with inherited fields and own
  // fields interleaved. Moving, inserting or dropping one would make data written earlier load
  // into the wrong fields.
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
    XferOutputSize(stream);
  }

 private:
  std::int32_t rasterFormat_ = 0;
  bool ihftFlag_ = true;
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
