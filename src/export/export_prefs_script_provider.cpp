/*
 * Lets scripts read and write the session's export preferences one property at a time, and adjusts
 * the settings that depend on the one being written. AccessProperty offers the ID to the format's
 * own handler first, then sends the shared IDs to a generic field accessor or to the handlers for
 * flattener style, page range and output size, and leaves the rest to the base class. Changes are
 * stored through ChangePrefs or ChangeSessionPrefs, with ApplyCoupling supplying the dependent
 * changes. The output size handler also measures the pages of the stored range, so that width,
 * height and scale fit together.
 */
#include "export_prefs_script_provider.h"

#include <array>
#include <cmath>

#include "lumapage/factory_record.h"
#include "lumapage/item_geometry.h"
#include "lumapage/output_size.h"
#include "tessaryn/document.h"
#include "tessaryn/flattener_style.h"

namespace lumapage {
namespace {

using namespace id_literals;

constexpr ErrorCode kFormatError = kScriptBadValueError;                // 0x770D
// Both refusals arise when the page range is a selection: writing a preset or an explicit size
// gives this code, and writing the size mode gives the next one.
constexpr ErrorCode kSizeRefusedError = kScriptNotApplicableNowError;   // 0x7797
constexpr ErrorCode kModeRefusedError = kScriptNotApplicableHereError;  // 0x7798

constexpr std::array kQualityValues{"enMn"_id, "enLw"_id, "enMd"_id, "enHi"_id, "enMx"_id};
constexpr std::array kResampleValues{"none"_id, "dnSm"_id, "sbSm"_id, "bdSm"_id};
constexpr std::array kTextValues{"tepl"_id, "tepr"_id, "tepv"_id, "tept"_id};
constexpr std::array kInteractivityValues{"IcAl"_id, "AppO"_id};
constexpr std::array kSizeModeValues{"ddfs"_id, "ddwh"_id, "ddsc"_id};
constexpr std::array kPresetValues{"ftoe"_id, "fttw"_id, "ftof"_id, "ftnf"_id,
                                   "ftes"_id, "ftsf"_id, "ftsi"_id, "ftst"_id};

constexpr ScriptEnumeration kJPEGQuality{kQualityValues, 2};
constexpr ScriptEnumeration kResampleMethod{kResampleValues, 0};
constexpr ScriptEnumeration kTextExport{kTextValues, 0};
constexpr ScriptEnumeration kInteractivity{kInteractivityValues, 0};
constexpr ScriptEnumeration kSizeMode{kSizeModeValues, 1};
constexpr ScriptEnumeration kPreset{kPresetValues, std::nullopt};

// The two range kinds that a script names by enumerator; a text range is passed as the string
// itself.
constexpr ScriptID kAllPages = "prna"_id;
constexpr ScriptID kSelectedItems = "prns"_id;

constexpr std::int32_t kMinimumResolution = 72;
constexpr std::int32_t kMaximumResolution = 300;
constexpr std::int32_t kMinimumSide = 10;
constexpr std::int32_t kMaximumSide = 4096;
// Scales are percentages, and the limits lie just outside 1 and 1000 so that a computed scale is
// not refused for a tiny rounding error: 0.999999995 passes, 0.99 does not.
constexpr double kMinimumScale = 0.99999999;
constexpr double kMaximumScale = 1000.00000001;

bool ScaleInRange(double scale) { return scale >= kMinimumScale && scale <= kMaximumScale; }
// The parameter has 64 bits so that a computed side is compared before it is narrowed to 32 bits.
bool SideInRange(std::int64_t side) { return side >= kMinimumSide && side <= kMaximumSide; }

struct PageSize {
  double width = 0;
  double height = 0;
};

// The largest width and height among the pages that the page range names, measured on their spreads when
// spreads are exported; none without an active document.
std::optional<PageSize> MeasureRangePages(const IExportPageRangePrefs* range, bool spreads) {
  ISession* session = GetExecutionContextSession();
  IDataBase* document = session ? session->GetActiveDocument() : nullptr;
  // An empty result tells the callers to store the requested values without fitting them to any
  // page.
  if (!document) return std::nullopt;
  const UIDRef root{document, document->GetRootUID()};
  Ref<IPageList> pageList = Query<IPageList>(root);
  UIDList pages(document);
  if (pageList && range && range->GetRangeKind() == std::int32_t(PageRangeKind::kRangeText))
    pageList->AppendPagesOfRange(range->GetRange(), pages);
  // All pages are measured for the other range kinds, a selection included, and also when the
  // range text yielded no page.
  if (pages.empty() && pageList)
    for (std::int32_t i = 0; i < pageList->GetPageCount(); ++i) pages.push_back(pageList->GetNthPageUID(i));

  const ItemsSize size = MeasureItemList(pages, spreads);
  return PageSize{size.width, size.height};
}

Ref<IScriptErrorUtils> ErrorUtils() { return UtilsBoss::QueryUtils<IScriptErrorUtils>(); }

}  // namespace

// Writes only the dependent settings, not the one that triggered the coupling. No case leads on to
// another, so each must list everything that its trigger affects.
void ApplyCoupling(ISWFExportPreferences& prefs, Coupling coupling) {
  switch (coupling) {
    case Coupling::kTextNotRaster: prefs.SetRasterizePages(false); break;
    // Rasterised, interactive and flattened output exclude each other: this case and the next two
    // each switch the other two off, so the setting written last wins.
    case Coupling::kRasterizePagesOn:
      prefs.SetFlattenTransparency(0);
      prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kAppearanceOnly));
      prefs.SetTransparentBackground(false);
      prefs.SetTextExport(std::int32_t(TextExportMode::kRaster));
      break;
    case Coupling::kInteractive:
      prefs.SetFlattenTransparency(0);
      prefs.SetRasterizePages(false);
      break;
    case Coupling::kFlattenOn:
      prefs.SetTransparentBackground(false);
      prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kAppearanceOnly));
      prefs.SetRasterizePages(false);
      break;
    case Coupling::kTransparentBackgroundOn: {
      // The options are read and written as one value, so that only book changes and whatever else
      // they hold is kept.
      BookOptions book = prefs.GetBookOptions();
      book.book = false;
      prefs.SetBookOptions(book);
      prefs.SetPageTransition(kInvalidClass);
      prefs.SetFlattenTransparency(0);
      prefs.SetRasterizePages(false);
      break;
    }
    case Coupling::kPageTransitionOn:
    // This is the reverse of the case above: a transparent background clears the transition and
    // the book, and setting either of those clears the background.
    case Coupling::kBookOn: prefs.SetTransparentBackground(false); break;
    // Viewing after export needs the HTML page, so it is switched on as well; switching viewing
    // off has no coupling here.
    case Coupling::kViewAfterExportOn: prefs.SetGenerateHTML(true); break;
    case Coupling::kSelectionRange: {
      OutputSize size = prefs.GetOutputSize();
      // A selection is exported by scale. A scale already in use survives, so 250 stays 250, while
      // either fit mode is replaced by 100 percent. Width and height are left as they were.
      if (size.mode != std::int32_t(OutputSizeMode::kScale)) {
        size.mode = std::int32_t(OutputSizeMode::kScale);
        size.scale = 100.0;
        prefs.SetOutputSize(size);
      }
      prefs.SetRasterizePages(false);
      prefs.SetPageTransition(kInvalidClass);
      BookOptions book = prefs.GetBookOptions();
      book.book = false;
      prefs.SetBookOptions(book);
      break;
    }
  }
}

// For this format only the selection rule has an effect and every other coupling is ignored. The
// overload lets the shared template call ApplyCoupling for both formats, but AccessProperty must
// then make some dependent changes itself.
void ApplyCoupling(IZDLExportPreferences& prefs, Coupling coupling) {
  if (coupling != Coupling::kSelectionRange) return;
  OutputSize size = prefs.GetOutputSize();
  if (size.mode == std::int32_t(OutputSizeMode::kScale)) return;
  size.mode = std::int32_t(OutputSizeMode::kScale);
  size.scale = 100.0;
  prefs.SetOutputSize(size);
}

template <class Prefs>
ExportPrefsScriptProvider<Prefs>::ExportPrefsScriptProvider(IBoss* boss, ScriptID objectClass,
                                                            ScriptID property)
    : PrefsScriptProvider(boss) {
  constexpr ClassID kPreferenceProxyClass{0x770A};
  // Both formats use the same proxy class and differ in the object class and property passed in.
  DefinePreference(objectClass, property, kPreferenceProxyClass);
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::Answer(IScriptRequestData* request, IScript* target, ScriptID id,
                                                   const ScriptData& value) {
  return request->AppendReturnData(target, id, value);
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::BadValue(IScriptRequestData* request, ScriptID id) {
  Ref<IScriptErrorUtils> errors = ErrorUtils();
  // Without the error utility the bare code is returned, so the request still fails.
  return errors ? errors->SetError(request, id, kFormatError) : kFormatError;
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::GetEnumeration(IScriptRequestData* request, IScript* target,
                                                           ScriptID id, const ScriptEnumeration& table,
                                                           std::int32_t stored) {
  std::optional<ScriptID> value = table.ToScript(stored);
  // A stored number that has no script value is reported as an error instead of being answered
  // with a guess.
  if (!value) return BadValue(request, id);
  return Answer(request, target, id, ScriptData(*value));
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::ExtractEnumeration(IScriptRequestData* request, ScriptID id,
                                                               const ScriptEnumeration& table,
                                                               std::int32_t& out) {
  ScriptID value;
  if (ErrorCode error = Extract(request, id, value)) return error;
  std::optional<std::int32_t> stored = table.FromScript(value);
  if (!stored) return BadValue(request, id);
  // Written only on success, so the caller's value survives a failed extraction.
  out = *stored;
  return kSuccess;
}

template <class Prefs>
bool ExportPrefsScriptProvider<Prefs>::SizeRefused(IScriptRequestData* request) const {
  // Size settings are refused only for a selection range, and then only if the script utility does
  // not allow them in this request's context. Missing range preferences count as no refusal; a
  // missing utility counts as a refusal.
  Ref<IExportPageRangePrefs> range = QuerySessionPageRange<Prefs>();
  if (!range || range->GetRangeKind() != std::int32_t(PageRangeKind::kSelection)) return false;
  Ref<IScriptUtils> utils = UtilsBoss::QueryUtils<IScriptUtils>();
  return !(utils && utils->AllowsSizeWithSelectionRange(request->GetRequestContext()));
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::AccessProperty(ScriptID id, IScriptRequestData* request,
                                                           IScript* target) {
  // The format comes first and can therefore take over a shared ID. An empty optional means the
  // property is not one of its own, whereas any error code, success included, ends the request.
  if (std::optional<ErrorCode> own = AccessFormatProperty(id, request, target)) return *own;
  Ref<Prefs> session = SessionPrefs();
  // The SessionPrefs calls further down are dereferenced without a test of their own and rely on
  // this one.
  if (!session) return PrefsScriptProvider::AccessProperty(id, request, target);
  const bool get = request->IsPropertyGet();

  switch (id.Get()) {
    case "pdjq"_id.Get():
      return this->AccessEnumeratedField(id, request, target, kJPEGQuality, &Prefs::GetJPEGQuality,
                                         &Prefs::SetJPEGQuality);
    case "pdrt"_id.Get():
      return this->AccessEnumeratedField(id, request, target, kResampleMethod, &Prefs::GetResampleMethod,
                                         &Prefs::SetResampleMethod);
    case "pdte"_id.Get():
      return this->AccessEnumeratedField(id, request, target, kTextExport, &Prefs::GetTextExport,
                                         &Prefs::SetTextExport, [](Prefs& prefs, std::int32_t value) {
                                           // The coupling runs one way: live text switches page
                                           // rasterising off, but choosing raster text does not
                                           // switch it on.
                                           if (value != std::int32_t(TextExportMode::kRaster))
                                             ApplyCoupling(prefs, Coupling::kTextNotRaster);
                                         });
    case "pddm"_id.Get(): {
      ErrorCode result =
          this->AccessEnumeratedField(id, request, target, kInteractivity, &Prefs::GetInteractivityMode,
                                      &Prefs::SetInteractivityMode, [](Prefs& prefs, std::int32_t value) {
                                        if (value == 0) ApplyCoupling(prefs, Coupling::kInteractive);
                                      });
      if (get || result != kSuccess) return result;
      // This looks at what is stored after the write. The SWF coupling clears the flag itself, but
      // the ZDL overload ignores kInteractive, so this second change keeps interactive output and
      // rasterised pages apart there too.
      if (SessionPrefs()->GetInteractivityMode() == 0 && SessionPrefs()->GetRasterizePages())
        result = ChangePrefs([](Prefs& prefs) { prefs.SetRasterizePages(false); });
      return result;
    }
    case "pder"_id.Get(): {
      if (get) return this->AccessField(id, request, target, &Prefs::GetResolution, &Prefs::SetResolution);
      ScriptData data;
      if (ErrorCode error = request->ExtractRequestData(id, data)) return error;
      std::int32_t value = 0;
      if (ErrorCode error = data.GetInt32(value)) return error;
      // Both limits are accepted: 72 and 300 pass, 71 and 301 give the out-of-range error. This
      // test is why a write does not go through AccessField as the read does.
      if (value < kMinimumResolution || value > kMaximumResolution) {
        Ref<IScriptErrorUtils> errors = ErrorUtils();
        return errors ? errors->SetOutOfRangeError(request, id, data) : kScriptOutOfRangeError;
      }
      return ChangePrefs([&](Prefs& prefs) { prefs.SetResolution(value); });
    }
    case "pdet"_id.Get():
      return this->AccessField(id, request, target, &Prefs::GetResampleResolution,
                               &Prefs::SetResampleResolution);
    case "pdrs"_id.Get():
      return this->AccessField(id, request, target, &Prefs::GetExportSpreads, &Prefs::SetExportSpreads);
    case "pdrp"_id.Get(): {
      ErrorCode result = this->AccessField(id, request, target, &Prefs::GetRasterizePages,
                                           &Prefs::SetRasterizePages, WhenOn{Coupling::kRasterizePagesOn});
      // Reads, failed writes and writes that leave rasterising off need no follow-up.
      if (get || result != kSuccess || !SessionPrefs()->GetRasterizePages()) return result;
      // Rasterised pages are neither interactive nor live text.
      if (SessionPrefs()->GetInteractivityMode() == 0)
        result = ChangePrefs([](Prefs& prefs) {
          prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kAppearanceOnly));
        });
      // Skipped if the interactivity change failed, so that its error is the one returned.
      if (result == kSuccess && SessionPrefs()->GetTextExport() != std::int32_t(TextExportMode::kRaster))
        result =
            ChangePrefs([](Prefs& prefs) { prefs.SetTextExport(std::int32_t(TextExportMode::kRaster)); });
      return result;
    }
    case "pdfs"_id.Get(): return AccessFlattenerStyle(id, request, target);
    case "pcty"_id.Get(): return AccessPageRange(id, request, target);
    // These four share a handler because they work on the same OutputSize value, and writing one
    // can change the others.
    case "pdss"_id.Get():
    case "ftop"_id.Get():
    case "dstf"_id.Get():
    case "ftwh"_id.Get(): return AccessOutputSize(id, request, target);
    default: return PrefsScriptProvider::AccessProperty(id, request, target);
  }
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::AccessFlattenerStyle(ScriptID id, IScriptRequestData* request,
                                                                 IScript* target) {
  const UIDRef workspace = GetExecutionContextSession()->GetWorkspace();
  Ref<IFlattenerStyleList> styles = Query<IFlattenerStyleList>(workspace);
  if (request->IsPropertyGet()) {
    const UID stored = SessionPrefs()->GetFlattenerStyle();
    // The preferences keep only a UID, so the workspace's database is added to make a full
    // reference. With no style chosen the first one in the list is answered, or an empty reference
    // if there is no list.
    const UIDRef style = stored != kInvalidUID ? UIDRef{workspace.database, stored}
                         : styles              ? styles->GetNthStyle(0)
                                               : UIDRef{};
    // The stored UID need not name a style any more, so the flattener interface is checked before
    // the script object is handed out.
    Ref<IScript> object = Query<IFlattenerStyle>(style) ? Query<IScript>(style) : nullptr;
    if (!object) return BadValue(request, id);
    return Answer(request, target, id, ScriptData(object.get()));
  }
  ScriptData data;
  if (ErrorCode error = request->ExtractRequestData(id, data)) return error;
  // A string is reported as a bad value for this property; other data that is not an object gives
  // the general failure.
  if (data.GetType() == ScriptData::Type::kString) return BadValue(request, id);
  if (!data.IsObject()) return kFailure;
  // No object returns to the default style; an object must be a live style of the workspace.
  Ref<IScript> object = data.QueryObject();
  UID uid = kInvalidUID;
  if (object) {
    Ref<IBoss> boss = Query<IBoss>(object);
    const UIDRef style = boss ? boss->GetUIDRef() : UIDRef{};
    // The database has to match because only the UID is stored: a style from a document could
    // carry a number that names something else in the workspace.
    if (object->HasBeenDeleted() || style.database != workspace.database || !Query<IFlattenerStyle>(style))
      return BadValue(request, id);
    uid = style.uid;
  }
  return ChangePrefs([&](Prefs& prefs) { prefs.SetFlattenerStyle(uid); });
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::AccessPageRange(ScriptID id, IScriptRequestData* request,
                                                            IScript* target) {
  Ref<IExportPageRangePrefs> range = QuerySessionPageRange<Prefs>();
  if (!range) return kSuccess;
  if (request->IsPropertyGet()) {
    // The type of the answer follows the kind: the range text as a string, the other two as
    // enumerators.
    switch (PageRangeKind(range->GetRangeKind())) {
      case PageRangeKind::kAllPages: return Answer(request, target, id, ScriptData(kAllPages));
      case PageRangeKind::kRangeText: return Answer(request, target, id, ScriptData(range->GetRange()));
      case PageRangeKind::kSelection: return Answer(request, target, id, ScriptData(kSelectedItems));
    }
    // Reached when the stored number matches none of the three kinds.
    return BadValue(request, id);
  }
  ScriptData data;
  if (ErrorCode error = request->ExtractRequestData(id, data)) return error;
  PageRangeKind kind;
  KXString text;
  ScriptID value;
  // Text is tried first and is not parsed here, so a range is accepted whatever pages it names.
  // Otherwise only the two known enumerators pass.
  if (data.GetKXString(text) == kSuccess)
    kind = PageRangeKind::kRangeText;
  else if (data.GetEnumeration(value) == kSuccess && (value == kAllPages || value == kSelectedItems))
    kind = value == kAllPages ? PageRangeKind::kAllPages : PageRangeKind::kSelection;
  else
    return BadValue(request, id);
  return ChangeSessionPrefs<Prefs>([&](Prefs& prefs, IExportPageRangePrefs& newRange) {
    // Range and preferences change in one callback. For all pages and for a selection text is
    // still empty, so an earlier range text is cleared and does not come back when the kind
    // changes again.
    newRange.SetRangeKind(std::int32_t(kind));
    newRange.SetRange(text);
    if (kind == PageRangeKind::kSelection) ApplyCoupling(prefs, Coupling::kSelectionRange);
  });
}

template <class Prefs>
ErrorCode ExportPrefsScriptProvider<Prefs>::AccessOutputSize(ScriptID id, IScriptRequestData* request,
                                                             IScript* target) {
  Ref<Prefs> session = SessionPrefs();
  // A working copy: the branches edit it freely, and only store makes the result permanent, so an
  // early return leaves the stored size alone.
  OutputSize size = session->GetOutputSize();
  const bool get = request->IsPropertyGet();
  auto store = [&](const OutputSize& changed) {
    return ChangePrefs([&](Prefs& prefs) { prefs.SetOutputSize(changed); });
  };
  auto measure = [&] {
    // Measures the range stored in the session, on spreads if those are exported.
    return MeasureRangePages(QuerySessionPageRange<Prefs>().get(), session->GetExportSpreads());
  };

  switch (id.Get()) {
    case "pdss"_id.Get(): {
      if (get) return GetEnumeration(request, target, id, kSizeMode, size.mode);
      if (SizeRefused(request)) return kModeRefusedError;
      // Only the mode changes; preset, width, height and scale keep their stored values.
      if (ErrorCode error = ExtractEnumeration(request, id, kSizeMode, size.mode)) return error;
      return store(size);
    }
    case "ftop"_id.Get(): {
      if (get) return GetEnumeration(request, target, id, kPreset, size.preset);
      if (SizeRefused(request)) return kSizeRefusedError;
      std::int32_t preset = 0;
      if (ErrorCode error = ExtractEnumeration(request, id, kPreset, preset)) return error;
      size.preset = preset;
      // Choosing a preset also selects the preset mode, even when no document is there to measure.
      size.mode = std::int32_t(OutputSizeMode::kFitPreset);
      if (std::optional<PageSize> page = measure()) {
        // The stored number serves directly as the index, so the kPreset values and kOutputPresets
        // must be kept in step.
        const PresetSize target = kOutputPresets[preset];
        const double ratio = FitRatio(target.width, target.height, page->width, page->height);
        // The minimum stops rounding up from exceeding the preset. With a ratio of 0.5, a page of
        // 595 by 842 gives 298 by 421, as 297.5 is rounded up, and a scale of 50.
        size.width = std::min<std::int64_t>(target.width, RoundUp(ratio * page->width));
        size.height = std::min<std::int64_t>(target.height, RoundUp(ratio * page->height));
        size.scale = ratio * 100;
      }
      return store(size);
    }
    case "dstf"_id.Get(): {
      if (get) return Answer(request, target, id, ScriptData(size.scale));
      double scale = 0;
      // There is no SizeRefused test here, because scale is the very mode that a selection range
      // is put into.
      if (ErrorCode error = Extract(request, id, scale)) return error;
      if (!ScaleInRange(scale)) return BadValue(request, id);
      size.mode = std::int32_t(OutputSizeMode::kScale);
      size.scale = scale;
      if (std::optional<PageSize> page = measure()) {
        const std::int64_t width = RoundUp(page->width * scale / 100);
        const std::int64_t height = RoundUp(page->height * scale / 100);
        // The scale alone does not guarantee a usable size: a page of 600 by 800 gives 300 by 400
        // at 50 percent, but 6 by 8 at 1 percent, which is below the minimum side and refused.
        if (!SideInRange(width) || !SideInRange(height)) return BadValue(request, id);
        size.width = std::int32_t(width);
        size.height = std::int32_t(height);
      }
      return store(size);
    }
    default: {  // ftwh
      if (get)
        return Answer(request, target, id,
                      ScriptData(ScriptData::List{ScriptData(size.width), ScriptData(size.height)}));
      if (SizeRefused(request)) return kSizeRefusedError;
      ScriptData::List list;
      if (ErrorCode error = Extract(request, id, list)) return error;
      std::int32_t width = 0;
      std::int32_t height = 0;
      // The list must hold exactly two integers, width first, each from 10 to 4096.
      if (list.size() != 2 || list[0].GetInt32(width) != kSuccess || list[1].GetInt32(height) != kSuccess ||
          !SideInRange(width) || !SideInRange(height))
        return BadValue(request, id);
      size.mode = std::int32_t(OutputSizeMode::kFitSize);
      size.width = width;
      size.height = height;
      // With a document the width follows the height, so the stage keeps the pages' proportions.
      if (std::optional<PageSize> page = measure()) {
        // For a request of 500 by 400 and a page of 600 by 800 the ratio is 0.5, so the stored
        // size is 300 by 400 with a scale of 50, and the requested 500 is dropped.
        const double ratio = height / page->height;
        if (!ScaleInRange(ratio * 100)) return BadValue(request, id);
        const std::int64_t fitted = RoundUp(ratio * page->width);
        // The fitted width is tested again because it can leave the range when the requested one
        // did not: a page of 2000 by 100 at height 400 has ratio 4 and would be 8000 wide.
        if (!SideInRange(fitted)) return BadValue(request, id);
        size.width = std::int32_t(fitted);
        size.scale = ratio * 100;
      }
      return store(size);
    }
  }
}

// The template's members are defined in this source file, so each format is instantiated here for
// other files to link against. A further format would need its own line and an ApplyCoupling
// overload.
template class ExportPrefsScriptProvider<ISWFExportPreferences>;
template class ExportPrefsScriptProvider<IZDLExportPreferences>;

}  // namespace lumapage
