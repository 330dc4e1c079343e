/*
 * Holds the SWF export preferences and moves them to and from a stream. Values shared with the
 * other format live in the base record, while this class adds its own fields, their setters and
 * their part of the copy. Setters go through Set, and the page transition is checked first;
 * ReadWrite works on the fields directly and bypasses both.
 */
#include <cmath>

#include "export_preferences_record.h"
#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {

// The grab percentage is compared with a tolerance, so rounding noise does not count as a change:
// 0.1 + 0.2 and 0.3 are the same here, 0.3 and 0.301 are not.
bool BookOptions::SameAs(const BookOptions& other) const {
  return book == other.book && slopeAtRest == other.slopeAtRest && tease == other.tease &&
         std::abs(grabPercent - other.grabPercent) < 1e-8;
}

namespace {

bool IsKnownPageTransition(ClassID transition) {
  // These two values are accepted without asking the facade. Any other needs a facade that knows
  // it, so without a facade it is refused.
  if (transition == kDocumentPageTransition || transition == kInvalidClass) return true;
  Ref<Facade::IPageTransitionFacade> facade = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
  return facade && facade->GetTransition(transition);
}

class SWFExportPreferences : public ExportPreferencesRecord<ISWFExportPreferences> {
 public:
  explicit SWFExportPreferences(IBoss* boss)
      : ExportPreferencesRecord(boss, std::int32_t(TextExportMode::kLive)) {}

  // Copies only this class's own fields, through the setters. The transition is therefore checked
  // here too: if the source holds an unknown one, this object keeps its present transition while
  // the other values are still copied. A new field has to be added here as well as in ReadWrite.
  void CopyOwnFrom(const ISWFExportPreferences& other) override {
    SetRasterCompression(other.GetRasterCompression());
    SetBookOptions(other.GetBookOptions());
    SetCurveQuality(other.GetCurveQuality());
    SetGenerateHTML(other.GetGenerateHTML());
    SetViewAfterExport(other.GetViewAfterExport());
    SetPageTransition(other.GetPageTransition());
    SetNetworkAccess(other.GetNetworkAccess());
    SetPreloader(other.GetPreloader());
    SetFrameRate(other.GetFrameRate());
    SetTransparentBackground(other.GetTransparentBackground());
  }

  void SetRasterCompression(std::int32_t value) override { Set(rasterCompression_, value); }
  std::int32_t GetRasterCompression() const override { return rasterCompression_; }
  void SetBookOptions(const BookOptions& value) override { Set(book_, value); }
  BookOptions GetBookOptions() const override { return book_; }
  void SetCurveQuality(std::int32_t value) override { Set(curveQuality_, value); }
  std::int32_t GetCurveQuality() const override { return curveQuality_; }
  void SetGenerateHTML(bool value) override { Set(generateHTML_, value); }
  bool GetGenerateHTML() const override { return generateHTML_; }
  void SetViewAfterExport(bool value) override { Set(viewAfterExport_, value); }
  bool GetViewAfterExport() const override { return viewAfterExport_; }
  void SetPageTransition(const ClassID& value) override {
    // An unknown transition is dropped silently, so a caller that must know whether it was taken
    // has to read the value back. The cheap comparison comes first and spares the facade lookup
    // when nothing changes.
    if (value != pageTransition_ && IsKnownPageTransition(value)) Set(pageTransition_, value);
  }
  ClassID GetPageTransition() const override { return pageTransition_; }
  void SetNetworkAccess(bool value) override { Set(networkAccess_, value); }
  bool GetNetworkAccess() const override { return networkAccess_; }
  bool GetPreloader() const override { return preloader_; }
  void SetPreloader(bool value) override { Set(preloader_, value); }
  std::int32_t GetFrameRate() const override { return frameRate_; }
  void SetFrameRate(std::int32_t value) override { Set(frameRate_, value); }
  bool GetTransparentBackground() const override { return transparentBackground_; }
  void SetTransparentBackground(bool value) override { Set(transparentBackground_, value); }

  // The page transition comes last in the stream, although it sits among the others; no version is
  // written, so this order is the stored format.
  void ReadWrite(IKXStream* stream, ImplementationID) override {
    // Fields of the base record and of this class are interleaved, and each transfer relies on the
    // ones before it having the same type and place. Leaving out jpegQuality_, for example, would
    // make its stored number arrive in resolution_ and shift everything after it.
    stream->XferInt32(rasterCompression_);
    stream->XferInt32(jpegQuality_);
    stream->XferInt32(resolution_);
    stream->XferInt32(resampleMethod_);
    stream->XferInt32(resampleResolution_);
    stream->XferBool(exportSpreads_);
    stream->XferBool(rasterizePages_);
    stream->XferInt32(textExport_);
    // The book options are transferred member by member, so a member added to the struct is not
    // stored until it gets a line of its own; SameAs needs it too.
    stream->XferBool(book_.book);
    stream->XferBool(book_.slopeAtRest);
    stream->XferBool(book_.tease);
    stream->XferRealNumber(book_.grabPercent);
    stream->XferInt32(interactivityMode_);
    stream->XferInt32(curveQuality_);
    stream->XferReference(flattenerStyle_);
    stream->XferBool(generateHTML_);
    stream->XferBool(viewAfterExport_);
    XferOutputSize(stream);
    stream->XferBool(networkAccess_);
    stream->XferBool(preloader_);
    stream->XferInt32(frameRate_);
    stream->XferBool(transparentBackground_);
    stream->XferInt32(flattenTransparency_);
    // Read without the check in SetPageTransition, so a stored transition that the facade does not
    // know stays in the field.
    stream->XferID(pageTransition_);
  }

 private:
  // These defaults hold until a setter, a copy or a stream replaces them.
  std::int32_t rasterCompression_ = 0;
  BookOptions book_;
  std::int32_t curveQuality_ = 7;
  bool generateHTML_ = true;
  ClassID pageTransition_ = kDocumentPageTransition;
  bool viewAfterExport_ = true;
  bool networkAccess_ = false;
  bool preloader_ = true;
  std::int32_t frameRate_ = 24;
  bool transparentBackground_ = false;
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(SWFExportPreferences, kSWFExportPreferencesImpl)

}  // namespace lumapage
