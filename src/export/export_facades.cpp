/*
 * Answers questions about the export preferences carried by whatever object the caller passes in,
 * and writes a complete set of preferences back through a command. Each getter queries the object
 * again for the format's preference interface, and the facades declare no fields of their own, so
 * two calls in a row may see different values. A shared template covers what both formats have in
 * common, and each concrete class adds the getters of one format through the same Read helper.
 */
#include "lumapage/export_facades.h"

#include "lumapage/factory_record.h"
#include "session_prefs_change.h"

namespace lumapage {
namespace {

// The getters of both facades: the object must carry the format's preferences.
template <class Prefs, class Facade>
class ExportFacadeBase : public CKXUnknown<Facade> {
 public:
  explicit ExportFacadeBase(IBoss* boss) : CKXUnknown<Facade>(boss) {}

  std::int32_t GetOutputSizeMode(IKXUnknown* object) const override { return Size(object).mode; }
  std::int32_t GetOutputSizePreset(IKXUnknown* object) const override { return Size(object).preset; }
  // Both sides come from one Size call, so they belong to the same stored value.
  void GetOutputSizeDimensions(IKXUnknown* object, std::int32_t& width, std::int32_t& height) const override {
    OutputSize size = Size(object);
    width = size.width;
    height = size.height;
  }
  double GetOutputScale(IKXUnknown* object) const override { return Size(object).scale; }
  bool GetRasterizePages(IKXUnknown* o) const override { return Read(o, &Prefs::GetRasterizePages); }
  std::int32_t GetInteractivityMode(IKXUnknown* o) const override {
    return Read(o, &Prefs::GetInteractivityMode);
  }
  std::int32_t GetFlattenTransparency(IKXUnknown* o) const override {
    return Read(o, &Prefs::GetFlattenTransparency);
  }
  std::int32_t GetTextExport(IKXUnknown* o) const override { return Read(o, &Prefs::GetTextExport); }
  void GetPageRange(IKXUnknown* object, KXString& range, std::int32_t& kind) const override {
    // The page range sits behind its own interface, and the ID from PrefsFormat picks this
    // format's one. Without it the function returns early and both out parameters keep what the
    // caller put in them, so initialise them before the call.
    auto prefs = Query<IExportPageRangePrefs>(object, PrefsFormat<Prefs>::kRangeIID);
    if (!prefs) return;
    range = prefs->GetRange();
    kind = prefs->GetRangeKind();
  }
  void GetPreferences(IKXUnknown* object, Prefs* target) const override {
    Ref<Prefs> prefs = Query<Prefs>(object);
    // With a null target or an object without preferences nothing is copied, and target keeps its
    // former contents.
    if (target && prefs) target->CopyFrom(prefs.get());
  }
  ErrorCode SetPreferences(const Prefs* preferences, const IExportPageRangePrefs* range) const override {
    // Both sources are required, and a null one fails before a command is made. The two copies
    // then fill the same command, so preferences and range are submitted by a single Process call,
    // whose result is returned.
    if (!preferences || !range) return kFailure;
    PrefsChange<Prefs> change = MakePrefsCommand<Prefs>();
    if (!change) return kFailure;
    change.prefs->CopyFrom(preferences);
    change.range->CopyFrom(range);
    return change.Process();
  }

 protected:
  // An object without preferences breaks the callers' contract; it reads as a value-initialised field
  // rather than crashing the host.
  template <class Getter>
  static auto Read(IKXUnknown* object, Getter getter) {
    Ref<Prefs> prefs = Query<Prefs>(object);
    using Value = decltype(((*prefs).*getter)());
    // The dereference inside decltype is not evaluated, so prefs is used only once this test has
    // passed. A bool getter then falls back to false and an integer one to 0.
    return prefs ? ((*prefs).*getter)() : Value{};
  }
  static OutputSize Size(IKXUnknown* object) { return Read(object, &Prefs::GetOutputSize); }
};

class VexalSWFExportFacade : public ExportFacadeBase<ISWFExportPreferences, Facade::IVexalSWF_ExportFacade> {
  using Prefs = ISWFExportPreferences;

 public:
  using ExportFacadeBase::ExportFacadeBase;
  bool GetGenerateHTML(IKXUnknown* o) const override { return Read(o, &Prefs::GetGenerateHTML); }
  bool GetViewAfterExport(IKXUnknown* o) const override { return Read(o, &Prefs::GetViewAfterExport); }
  std::int32_t GetFrameRate(IKXUnknown* o) const override { return Read(o, &Prefs::GetFrameRate); }
  ClassID GetPageTransition(IKXUnknown* o) const override { return Read(o, &Prefs::GetPageTransition); }
  bool GetBook(IKXUnknown* o) const override { return Read(o, &Prefs::GetBookOptions).book; }
  bool GetTransparentBackground(IKXUnknown* o) const override {
    return Read(o, &Prefs::GetTransparentBackground);
  }
  std::int32_t GetRasterCompression(IKXUnknown* o) const override {
    return Read(o, &Prefs::GetRasterCompression);
  }
  std::int32_t GetJPEGQuality(IKXUnknown* o) const override { return Read(o, &Prefs::GetJPEGQuality); }
  std::int32_t GetResolution(IKXUnknown* o) const override { return Read(o, &Prefs::GetResolution); }
};

class VexalZDLExportFacade : public ExportFacadeBase<IZDLExportPreferences, Facade::IVexalZDL_ExportFacade> {
  using Prefs = IZDLExportPreferences;

 public:
  using ExportFacadeBase::ExportFacadeBase;
  bool GetExportSpreads(IKXUnknown* o) const override { return Read(o, &Prefs::GetExportSpreads); }
  bool GetIhftFlag(IKXUnknown* o) const override { return Read(o, &Prefs::GetIhftFlag); }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(VexalSWFExportFacade, kSWFExportFacadeImpl)
LUMAPAGE_IMPLEMENTATION(VexalZDLExportFacade, kZDLExportFacadeImpl)

}  // namespace lumapage
