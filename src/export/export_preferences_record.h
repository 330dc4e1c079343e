/*
 * Keeps the export settings common to both formats in a class template over the format's
 * preference interface. Setters go through Set, which passes the record, the field and the new
 * value to SetPreference, while getters return the field directly. CopyFrom runs the shared
 * setters first and then the derived record's CopyOwnFrom.
 */
#pragma once
// The fields that both formats' preference records share, with their accessors. Each format adds its
// own fields and owns its stored order, which differs between the two.

#include "lumapage/export_preferences.h"
#include "lumapage/preference_setter.h"
#include "tessaryn/stream.h"

namespace lumapage {

template <class Interface>
class ExportPreferencesRecord : public CKXUnknown<Interface> {
 public:
  // Text export has no common default, so each format passes its own; the other fields start from
  // their initialisers.
  ExportPreferencesRecord(IBoss* boss, std::int32_t textExport)
      : CKXUnknown<Interface>(boss), textExport_(textExport) {}

  // Through the getters of `other` and this record's own setters, so each change is dirtied once.
  void CopyFrom(const Interface* other) override {
    // A null source leaves the record as it is.
    if (!other) return;
    CopySharedFrom(*other);
    CopyOwnFrom(*other);
  }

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
  void SetInteractivityMode(std::int32_t value) override { Set(interactivityMode_, value); }
  std::int32_t GetInteractivityMode() const override { return interactivityMode_; }
  void SetFlattenTransparency(std::int32_t value) override { Set(flattenTransparency_, value); }
  std::int32_t GetFlattenTransparency() const override { return flattenTransparency_; }
  void SetFlattenerStyle(const UID& value) override { Set(flattenerStyle_, value); }
  UID GetFlattenerStyle() const override { return flattenerStyle_; }
  void SetOutputSize(const OutputSize& value) override { Set(outputSize_, value); }
  OutputSize GetOutputSize() const override { return outputSize_; }

 protected:
  // The format's own fields.
  virtual void CopyOwnFrom(const Interface& other) = 0;
  // The shared fields, through this record's own setters.
  void CopySharedFrom(const IExportPreferences& other) {
    // A shared field added to this class needs a line here as well, or CopyFrom leaves its old
    // value in place. None of these setters adjusts another field, so the source's combination of
    // settings arrives unchanged.
    SetJPEGQuality(other.GetJPEGQuality());
    SetResolution(other.GetResolution());
    SetResampleMethod(other.GetResampleMethod());
    SetResampleResolution(other.GetResampleResolution());
    SetExportSpreads(other.GetExportSpreads());
    SetRasterizePages(other.GetRasterizePages());
    SetTextExport(other.GetTextExport());
    SetInteractivityMode(other.GetInteractivityMode());
    SetFlattenTransparency(other.GetFlattenTransparency());
    SetFlattenerStyle(other.GetFlattenerStyle());
    SetOutputSize(other.GetOutputSize());
  }

  // The order of these calls is the stored layout: four integers, then the real number. Changing
  // it would make data stored earlier land in the wrong members.
  void XferOutputSize(IKXStream* stream) {
    stream->XferInt32(outputSize_.mode);
    stream->XferInt32(outputSize_.preset);
    stream->XferInt32(outputSize_.width);
    stream->XferInt32(outputSize_.height);
    stream->XferRealNumber(outputSize_.scale);
  }

  // T is deduced from both arguments, so a setter's parameter must have exactly the type of its
  // field; passing an int for a bool field does not compile.
  template <class T>
  void Set(T& field, const T& value) {
    SetPreference(*this, field, value);
  }

  std::int32_t jpegQuality_ = 3;
  // This equals the lowest resolution that the script provider accepts.
  std::int32_t resolution_ = 72;
  std::int32_t resampleMethod_ = 3;
  std::int32_t resampleResolution_ = 72;
  bool exportSpreads_ = true;
  bool rasterizePages_ = false;
  std::int32_t textExport_;
  // Mode 0 is what ReadExportOptions turns into interactive output.
  std::int32_t interactivityMode_ = 0;
  std::int32_t flattenTransparency_ = 0;
  // No style chosen; the script provider then answers with the first style of the workspace's
  // list.
  UID flattenerStyle_ = kInvalidUID;
  OutputSize outputSize_;
};

}  // namespace lumapage
